#include "QtPrompt.h"

#include <QFileDialog>
#include <QMessageBox>

namespace xoq {
namespace {

const QString kTitle = QStringLiteral("xoq");

QMessageBox::Icon toIcon(Prompt::Icon i)
{
    switch (i) {
    case Prompt::Icon::Information: return QMessageBox::Information;
    case Prompt::Icon::Warning: return QMessageBox::Warning;
    case Prompt::Icon::Error: return QMessageBox::Critical;
    case Prompt::Icon::Question: return QMessageBox::Question;
    case Prompt::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

}

void QtPrompt::message(const QString& text, Icon icon)
{
    QMessageBox box(toIcon(icon == Icon::None ? Icon::Warning : icon), kTitle, text, QMessageBox::Ok, m_parent);
    box.exec();
}

Prompt::Answer QtPrompt::ask(const QString& text, Buttons buttons, Icon icon)
{
    QMessageBox::StandardButtons b = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok: b = QMessageBox::Ok; break;
    case Buttons::OkCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: b = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox box(toIcon(icon), kTitle, text, b, m_parent);
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

QString QtPrompt::chooseOpenFile(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(m_parent, caption.isEmpty() ? kTitle : caption, dir, toQtFilter(filter));
}

QStringList QtPrompt::chooseOpenFiles(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileNames(m_parent, caption.isEmpty() ? kTitle : caption, dir, toQtFilter(filter));
}

QString QtPrompt::chooseSaveFile(const QString& caption, const QString& path, const QString& filter)
{
    return QFileDialog::getSaveFileName(m_parent, caption.isEmpty() ? kTitle : caption, path, toQtFilter(filter));
}

QString QtPrompt::chooseFolder(const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(m_parent, caption.isEmpty() ? kTitle : caption, dir);
}

}
