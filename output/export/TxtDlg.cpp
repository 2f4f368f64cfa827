#include "TxtDlg.h"

#include "common/LangTable.h"
#include "platform/CtrlId.h"
#include "platform/DialogUnits.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace xoq {

CTxtDlg::CTxtDlg(const QString& iniPath, QWidget* parent) : CInitDialog(parent), m_strIniPath(iniPath)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Export Text File"));
    setFont(dialogFont());
    const DialogUnits du(font());
    setFixedSize(du.size(186, 104));

    auto* group = new QGroupBox(QStringLiteral("Export Range"), this);
    setCtrlId(group, -1);
    du.place(group, 7, 7, 112, 42);
    group->lower();
    m_pRange = new QButtonGroup(this);
    auto radio = [&](int id, const char* text, int index, int y) {
        auto* r = new QRadioButton(QString::fromUtf8(text), this);
        setCtrlId(r, id);
        m_pRange->addButton(r, index);
        du.place(r, 16, y, 96, 10);
    };
    radio(IDC_CURRENT_PILE, "Current Pile", 0, 19);
    radio(IDC_ALL_PILES, "All Piles", 1, 33);

    auto check = [&](int id, const char* text, int y) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        setCtrlId(c, id);
        du.place(c, 12, y, 104, 10);
        return c;
    };
    m_pTestData = check(IDC_TEST_DATA, "Test data", 56);
    m_pResultData = check(IDC_RESULT_DATA, "Result data", 70);
    m_pAllChannels = check(IDC_ALL_CHANNELS, "All channels", 84);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    setCtrlId(ok, 1);
    ok->setDefault(true);
    du.place(ok, 129, 7, 50, 14);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    setCtrlId(cancel, 2);
    cancel->setAutoDefault(false);
    du.place(cancel, 129, 26, 50, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    SetTemplateTabOrder(this, {IDC_CURRENT_PILE, IDC_ALL_PILES, IDC_TEST_DATA, IDC_RESULT_DATA, IDC_ALL_CHANNELS, 1, 2});
}

CTxtDlg::~CTxtDlg() = default;

void CTxtDlg::OnInitDialog()
{
    SetDialogLanguage(this, IDD, m_strIniPath);
    FitDialogTexts(this);
    // A range that cannot be chosen is not shown as chosen.
    if (m_nProject == 0 && m_nRange == 1)
        m_nRange = 0;
    if (QAbstractButton* b = m_pRange->button(m_nRange))
        b->setChecked(true);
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
    CInitDialog::paintEvent(event);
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
