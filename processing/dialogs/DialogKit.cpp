/*
 * Builds dialog controls by handing each request to a short-lived DialogBuilder bound to this
 * dialog, so the makers keep no state between calls. The calling dialog still has to put the
 * returned control into a layout.
 */
#include "DialogKit.h"

#include "DialogBuilder.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace xoq {

CProcessingDialog::CProcessingDialog(int idd, const QString& iniPath, QWidget* parent)
    : CLangDialog(idd, iniPath, parent)
{
}

CProcessingDialog::~CProcessingDialog() = default;

QLabel* CProcessingDialog::MakeLabel(const QString& text, int id)
{
    return DialogBuilder(this).add<QLabel>(id, text);
}

QLineEdit* CProcessingDialog::MakeEdit(int id) { return DialogBuilder(this).add<QLineEdit>(id); }

QPushButton* CProcessingDialog::MakeButton(int id, const QString& text)
{
    return DialogBuilder(this).add<QPushButton>(id, text);
}

QRadioButton* CProcessingDialog::MakeRadio(QButtonGroup* group, int value, int id, const QString& text)
{
    return DialogBuilder(this).addRadio(group, value, id, text);
}

QGroupBox* CProcessingDialog::MakeGroup(const QString& title, int id)
{
    return DialogBuilder(this).add<QGroupBox>(id, title);
}

// The texts are fixed here, so a dialog that wants other wording calls addOkCancelRow itself.
QHBoxLayout* CProcessingDialog::MakeOkCancelRow()
{
    return DialogBuilder(this).addOkCancelRow(TemplateText("确定", "OK"), TemplateText("取消", "Cancel"));
}

}
