/*
 * Lists one row per channel and turns the selected rows into channel indexes; m_nChannels must be
 * set before OnInitDialog runs, because the rows are built there.
 */
#include "AddDlg.h"

#include "common/LangTable.h"
#include "common/TextFormat.h"
#include "platform/DialogBuilder.h"

#include <QListWidget>

namespace xoq {

CAddDlg::CAddDlg(const QString& iniPath, QWidget* parent) : CLangDialog(IDD, iniPath, parent)
{
    DialogBuilder b(this, "Overlapping", 186, 126);
    m_pList = b.add<QListWidget>(1128, {7, 7, 110, 112});
    m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
    b.addOkCancel({129, 7, 50, 14}, {129, 24, 50, 14});
}

CAddDlg::~CAddDlg() = default;

void CAddDlg::OnInitDialog()
{
    // Labels count from 1 but rows from 0: the third row reads channel 3, and accept() stores it
    // as 2.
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
        ShowLangMessage(52);
        return;
    }
    QDialog::accept();
}

}
