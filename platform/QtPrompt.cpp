#include "QtPrompt.h"

#include "DefaultExtension.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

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

QMessageBox::StandardButton toButton(Prompt::Answer a)
{
    switch (a) {
    case Prompt::Answer::Ok: return QMessageBox::Ok;
    case Prompt::Answer::Cancel: return QMessageBox::Cancel;
    case Prompt::Answer::Yes: return QMessageBox::Yes;
    case Prompt::Answer::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// Qt's own dialog rather than the desktop's: it adds the default suffix to a typed name
// before it checks that the file exists or asks before replacing it.
QStringList runFileDialog(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                          const QString& ext, QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
    QFileDialog dlg(parent, title, start, toQtFilter(filter));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(accept);
    dlg.setFileMode(mode);
    dlg.setDefaultSuffix(ext);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    QStringList files = dlg.selectedFiles();
    for (QString& f : files)
        f = withDefaultExtension(f, ext);
    return files;
}

}

void QtPrompt::message(const QString& text, Icon icon)
{
    QMessageBox box(toIcon(icon == Icon::None ? Icon::Warning : icon), kTitle, text, QMessageBox::Ok, m_parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

namespace {

QMessageBox::StandardButtons toButtons(Prompt::Buttons buttons)
{
    switch (buttons) {
    case Prompt::Buttons::Ok: return QMessageBox::Ok;
    case Prompt::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompt::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Prompt::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

Prompt::Answer toAnswer(int button, Prompt::Buttons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return Prompt::Answer::Ok;
    case QMessageBox::Yes: return Prompt::Answer::Yes;
    case QMessageBox::No: return Prompt::Answer::No;
    case QMessageBox::Cancel: return Prompt::Answer::Cancel;
    default: return Prompt::escapeAnswerOf(buttons);
    }
}

// The result a question that went away unanswered closes with; no button has it.
constexpr int kWithdrawn = -2;
// How often an open question looks whether it is still asked.
constexpr int kStillAskedPollMs = 100;

}

Prompt::Answer QtPrompt::ask(const QString& text, Buttons buttons, Icon icon, std::optional<Answer> defaultAnswer)
{
    return *askWhile(text, buttons, icon, defaultAnswer, {});
}

std::optional<Prompt::Answer> QtPrompt::askWhile(const QString& text, Buttons buttons, Icon icon,
                                                 std::optional<Answer> defaultAnswer,
                                                 const std::function<bool()>& stillAsked)
{
    if (stillAsked && !stillAsked())
        return std::nullopt;
    QMessageBox box(toIcon(icon), kTitle, text, toButtons(buttons), m_parent);
    box.setDefaultButton(toButton(defaultAnswerOf(buttons, defaultAnswer)));
    box.setEscapeButton(toButton(escapeAnswerOf(buttons)));
    QTimer poll;
    if (stillAsked) {
        QObject::connect(&poll, &QTimer::timeout, &box, [&box, &stillAsked] {
            if (!stillAsked())
                box.done(kWithdrawn);
        });
        poll.start(kStillAskedPollMs);
    }
    const int result = box.exec();
    if (result == kWithdrawn)
        return std::nullopt;
    return toAnswer(result, buttons);
}

QString QtPrompt::chooseOpenFile(const QString& caption, const QString& dir, const QString& filter, const QString& ext)
{
    const QStringList files = runFileDialog(m_parent, caption.isEmpty() ? QStringLiteral("Open") : caption, dir, filter,
                                            ext, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
    return files.isEmpty() ? QString() : files.first();
}

QStringList QtPrompt::chooseOpenFiles(const QString& caption, const QString& dir, const QString& filter,
                                      const QString& ext)
{
    return runFileDialog(m_parent, caption.isEmpty() ? QStringLiteral("Open") : caption, dir, filter, ext,
                         QFileDialog::ExistingFiles, QFileDialog::AcceptOpen);
}

QString QtPrompt::chooseSaveFile(const QString& caption, const QString& path, const QString& filter, const QString& ext)
{
    const QStringList files = runFileDialog(m_parent, caption.isEmpty() ? QStringLiteral("Save As") : caption, path,
                                            filter, ext, QFileDialog::AnyFile, QFileDialog::AcceptSave);
    return files.isEmpty() ? QString() : files.first();
}

QString QtPrompt::chooseFolder(const QString& caption, const QString& dir)
{
    // Without a caption Qt's own says what the dialog does.
    return QFileDialog::getExistingDirectory(m_parent, caption, dir);
}

}
