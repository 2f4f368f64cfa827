#include "DialogKit.h"

#include "CtrlId.h"
#include "LangTable.h"
#include "Prompt.h"

#include <QButtonGroup>
#include <QGroupBox>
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
    auto* label = new QLabel(text, this);
    setCtrlId(label, id);
    return label;
}

QLineEdit* CProcessingDialog::MakeEdit(int id)
{
    auto* edit = new QLineEdit(this);
    setCtrlId(edit, id);
    return edit;
}

QPushButton* CProcessingDialog::MakeButton(int id, const QString& text)
{
    auto* button = new QPushButton(text, this);
    setCtrlId(button, id);
    button->setAutoDefault(false);
    return button;
}

QRadioButton* CProcessingDialog::MakeRadio(QButtonGroup* group, int value, int id, const QString& text)
{
    auto* radio = new QRadioButton(text, this);
    setCtrlId(radio, id);
    group->addButton(radio, value);
    return radio;
}

QGroupBox* CProcessingDialog::MakeGroup(const QString& title, int id)
{
    auto* box = new QGroupBox(title, this);
    setCtrlId(box, id);
    return box;
}

void CProcessingDialog::MakeOkCancel(QPushButton*& ok, QPushButton*& cancel, const QString& okText,
                                     const QString& cancelText)
{
    ok = MakeButton(1, okText);
    ok->setDefault(true);
    cancel = MakeButton(2, cancelText);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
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
