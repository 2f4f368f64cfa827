#include "DialogKit.h"

#include "DialogBuilder.h"
#include "LangTable.h"
#include "Prompt.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace xoq {

bool ChineseTemplates() { return uiLanguageId() == 2052; }

CProcessingDialog::CProcessingDialog(int idd, const QString& iniPath, bool withLanguage, QWidget* parent)
    : CInitDialog(parent)
    , m_nIDD(idd)
    , m_strIniPath(iniPath)
    , m_bWithLanguage(withLanguage)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

CProcessingDialog::~CProcessingDialog() = default;

void CProcessingDialog::OnPrepareDialog()
{
    if (m_bWithLanguage)
        SetDialogLanguage(this, m_nIDD, m_strIniPath);
}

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
    auto* radio = DialogBuilder(this).add<QRadioButton>(id, text);
    group->addButton(radio, value);
    return radio;
}

QGroupBox* CProcessingDialog::MakeGroup(const QString& title, int id)
{
    return DialogBuilder(this).add<QGroupBox>(id, title);
}

QHBoxLayout* CProcessingDialog::MakeOkCancelRow()
{
    return MakeOkCancelRow(TemplateText("确定", "OK"), TemplateText("取消", "Cancel"));
}

QHBoxLayout* CProcessingDialog::MakeOkCancelRow(const QString& okText, const QString& cancelText)
{
    QPushButton* ok = MakeButton(1, okText);
    ok->setDefault(true);
    QPushButton* cancel = MakeButton(2, cancelText);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void CProcessingDialog::SetRadio(QButtonGroup* group, int value)
{
    if (QAbstractButton* b = group->button(value)) {
        b->setChecked(true);
        return;
    }
    const bool exclusive = group->exclusive();
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(exclusive);
}

int CProcessingDialog::GetRadio(const QButtonGroup* group) { return group->checkedId(); }

void CProcessingDialog::ShowLangMessage(int n) const
{
    prompt().message(LoadLangString(n, m_strIniPath), Prompt::Icon::Warning);
}

}
