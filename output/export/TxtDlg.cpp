#include "TxtDlg.h"

#include "platform/Ddx.h"
#include "platform/DialogBuilder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>

namespace xoq {

CTxtDlg::CTxtDlg(const QString& iniPath, QWidget* parent) : CLangDialog(IDD, iniPath, parent)
{
    DialogBuilder b(this, QStringLiteral("Export Text File"), 186, 104);
    b.add<QGroupBox>(-1, {7, 7, 112, 42}, QStringLiteral("Export Range"))->lower();
    m_pRange = new QButtonGroup(this);
    b.addRadio(m_pRange, 0, IDC_CURRENT_PILE, {16, 19, 96, 10}, QStringLiteral("Current Pile"));
    b.addRadio(m_pRange, 1, IDC_ALL_PILES, {16, 33, 96, 10}, QStringLiteral("All Piles"));
    m_pTestData = b.addCheck(IDC_TEST_DATA, {12, 56, 104, 10}, QStringLiteral("Test data"));
    m_pResultData = b.addCheck(IDC_RESULT_DATA, {12, 70, 104, 10}, QStringLiteral("Result data"));
    m_pAllChannels = b.addCheck(IDC_ALL_CHANNELS, {12, 84, 104, 10}, QStringLiteral("All channels"));
    b.addOkCancel({129, 7, 50, 14}, {129, 26, 50, 14});
    SetTemplateTabOrder(this, {IDC_CURRENT_PILE, IDC_ALL_PILES, IDC_TEST_DATA, IDC_RESULT_DATA, IDC_ALL_CHANNELS, 1, 2});
}

CTxtDlg::~CTxtDlg() = default;

void CTxtDlg::OnInitDialog()
{
    // A range that cannot be chosen is not shown as chosen.
    if (m_nProject == 0 && m_nRange == 1)
        m_nRange = 0;
    ddx::setRadio(m_pRange, m_nRange);
    m_pTestData->setChecked(m_bTestData != 0);
    m_pResultData->setChecked(m_bResultData != 0);
    m_pAllChannels->setChecked(m_bAllChannels != 0);
    UpdateRangeEnabling();
}

void CTxtDlg::UpdateRangeEnabling()
{
    if (QAbstractButton* all = m_pRange->button(1))
        all->setEnabled(m_nProject != 0);
}

// Only the enabling follows at each paint: filling the controls again from the members here
// would take back the engineer's clicks, since a box's repaint repaints the dialog too.
void CTxtDlg::paintEvent(QPaintEvent* event)
{
    UpdateRangeEnabling();
    CLangDialog::paintEvent(event);
}

void CTxtDlg::accept()
{
    m_nRange = m_pRange->checkedId();
    m_bTestData = m_pTestData->isChecked() ? 1 : 0;
    m_bResultData = m_pResultData->isChecked() ? 1 : 0;
    m_bAllChannels = m_pAllChannels->isChecked() ? 1 : 0;
    QDialog::accept();
}

}
