/*
 * Creates a dialog's controls as children of one parent, tagged with their ids and measured in
 * dialog units. The overloads funnel into add(), with table rows going through the forms that take
 * an id and a rectangle. The plain addOkCancel makes and wires the two buttons; the variant with
 * rectangles and the row variant build on it and differ in how the buttons are positioned.
 */
#include "DialogBuilder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace xoq {

namespace {

QWidget* framed(QDialog* dialog, const QString& caption, int w, int h)
{
    dialog->setWindowTitle(caption);
    // The font must come before the size, because w and h count in units of that font. framed()
    // runs as the argument of the delegated constructor, so m_Units is measured from the same font
    // and the controls match the window.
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
    // value becomes the button's id within the group, which is what ddx::setRadio looks up; it is
    // separate from the control id.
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

QRadioButton* DialogBuilder::addRadio(QButtonGroup* group, int value, int id, const QString& text)
{
    auto* radio = add<QRadioButton>(id, text);
    group->addButton(radio, value);
    return radio;
}

DialogBuilder::OkCancel DialogBuilder::addOkCancel(const QString& okText, const QString& cancelText)
{
    const OkCancel buttons{add<QPushButton>(1, okText), add<QPushButton>(2, cancelText)};
    // Both stay auto-default: Enter presses the focused one, and OK from any other control.
    buttons.ok->setDefault(true);
    auto* dialog = qobject_cast<QDialog*>(m_pParent);
    // On a parent that is no dialog the buttons still come back, but unconnected.
    XOQ_ASSERT(dialog, return buttons);  // built on a part of a dialog: nothing to accept or reject
    QObject::connect(buttons.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

DialogBuilder::OkCancel DialogBuilder::addOkCancel(DialogRect ok, DialogRect cancel, const QString& okText,
                                                   const QString& cancelText)
{
    const OkCancel buttons = addOkCancel(okText, cancelText);
    // The buttons were made without a rectangle, so they get their places only now.
    m_Units.place(buttons.ok, ok.x, ok.y, ok.w, ok.h);
    m_Units.place(buttons.cancel, cancel.x, cancel.y, cancel.w, cancel.h);
    return buttons;
}

QHBoxLayout* DialogBuilder::addOkCancelRow(const QString& okText, const QString& cancelText)
{
    const OkCancel buttons = addOkCancel(okText, cancelText);
    // The row has no parent yet: the caller adds it to a layout, which then owns it. The stretch
    // in front pushes both buttons to the far end.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    return row;
}

}
