#include "AddDlg.h"

#include "platform/DialogUnits.h"
#include "common/LangTable.h"
#include "common/TextFormat.h"
#include "platform/CtrlId.h"
#include "platform/Prompt.h"

#include <QListWidget>
#include <QPushButton>

namespace xoq {

CAddDlg::CAddDlg(const QString& iniPath, QWidget* parent) : CInitDialog(parent), m_strIniPath(iniPath)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Overlapping"));
    setFont(dialogFont());
    const DialogUnits du(font());
    setFixedSize(du.size(186, 126));
    m_pList = new QListWidget(this);
    setCtrlId(m_pList, 1128);
    m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
    du.place(m_pList, 7, 7, 110, 112);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    setCtrlId(ok, 1);
    ok->setDefault(true);
    du.place(ok, 129, 7, 50, 14);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    setCtrlId(cancel, 2);
    cancel->setAutoDefault(false);
    du.place(cancel, 129, 24, 50, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CAddDlg::~CAddDlg() = default;

void CAddDlg::OnInitDialog()
{
    SetDialogLanguage(this, IDD, m_strIniPath);
    FitDialogTexts(this);
    const QString format = LoadLangString(51, m_strIniPath);  // "Channel %d"
    for (int i = 0; i < m_nChannels; ++i)
        m_pList->addItem(FormatLang(format, {i + 1}));
}

void CAddDlg::accept()
{
    m_arrChosen.clear();
    for (int i = 0; i < m_pList->count(); ++i)
        if (m_pList->item(i)->isSelected())
            m_arrChosen.push_back(i);
    m_nChosen = int32_t(m_arrChosen.size());
    if (m_nChosen == 0) {
        prompt().message(LoadLangString(52, m_strIniPath), Prompt::Icon::Warning);
        return;
    }
    QDialog::accept();
}

}
