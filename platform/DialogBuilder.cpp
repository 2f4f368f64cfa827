#include "DialogBuilder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

namespace xoq {

namespace {

QWidget* framed(QDialog* dialog, const QString& caption, int w, int h)
{
    dialog->setWindowTitle(caption);
    dialog->setFont(dialogFont());
    dialog->setFixedSize(DialogUnits(dialog->font()).size(w, h));
    return dialog;
}

}

DialogBuilder::DialogBuilder(QDialog* dialog, const QString& caption, int w, int h)
    : DialogBuilder(framed(dialog, caption, w, h))
{
}

QRadioButton* DialogBuilder::addRadio(QButtonGroup* group, int value, int id, DialogRect r, const QString& text,
                                      bool multiLine)
{
    QRadioButton* radio = multiLine ? add<CWrapRadioButton>(id, r, text) : add<QRadioButton>(id, r, text);
    group->addButton(radio, value);
    return radio;
}

QCheckBox* DialogBuilder::addCheck(int id, DialogRect r, const QString& text, bool multiLine)
{
    return multiLine ? add<CWrapCheckBox>(id, r, text) : add<QCheckBox>(id, r, text);
}

QRadioButton* DialogBuilder::addRadio(QButtonGroup* group, int value, const TemplateButton& button)
{
    return addRadio(group, value, button.id, button.r, QString::fromUtf8(button.text), button.multiLine);
}

QCheckBox* DialogBuilder::addCheck(const TemplateButton& button)
{
    return addCheck(button.id, button.r, QString::fromUtf8(button.text), button.multiLine);
}

void DialogBuilder::addOkCancel(DialogRect ok, DialogRect cancel)
{
    auto* okButton = add<QPushButton>(1, ok, QStringLiteral("OK"));
    okButton->setDefault(true);
    auto* cancelButton = add<QPushButton>(2, cancel, QStringLiteral("Cancel"));
    cancelButton->setAutoDefault(false);
    auto* dialog = qobject_cast<QDialog*>(m_pParent);
    XOQ_ASSERT(dialog, return);  // built on a part of a dialog: nothing to accept or reject
    QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
}

}
