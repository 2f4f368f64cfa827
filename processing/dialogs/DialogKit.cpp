#include "DialogKit.h"

#include "DialogBuilder.h"
#include "Prompt.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace xoq {

CProcessingDialog::CProcessingDialog(int idd, const QString& iniPath, QWidget* parent)
    : CLangDialog(idd, iniPath, parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

CProcessingDialog::~CProcessingDialog() = default;

QLabel* CProcessingDialog::MakeLabel(const QString& text, int id)
{
    return DialogBuilder(this).add<QLabel>(id, text);
}

QLineEdit* CProcessingDialog::MakeEdit(int id) { return DialogBuilder(this).add<QLineEdit>(id); }

QPushButton* CProcessingDialog::MakeButton(int id, const QString& text)
{
    auto* button = DialogBuilder(this).add<QPushButton>(id, text);
    button->setAutoDefault(false);
    return button;
}

QRadioButton* CProcessingDialog::MakeRadio(QButtonGroup* group, int value, int id, const QString& text)
{
    return DialogBuilder(this).addRadio(group, value, id, text);
}

QGroupBox* CProcessingDialog::MakeGroup(const QString& title, int id)
{
    return DialogBuilder(this).add<QGroupBox>(id, title);
}

QHBoxLayout* CProcessingDialog::MakeOkCancelRow()
{
    return DialogBuilder(this).addOkCancelRow(TemplateText("确定", "OK"), TemplateText("取消", "Cancel"));
}

void CProcessingDialog::ShowLangMessage(int n) const
{
    prompt().message(LoadLangString(n, m_strIniPath), Prompt::Icon::Warning);
}

}
