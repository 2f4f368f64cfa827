/*
 * Lets the user put together a macro, an ordered list of processing operations with their
 * parameters. OnInitDialog copies the bound settings into the members and fills the lists, the
 * handlers edit m_StepNames together with m_ChosenList, and accept turns the names back into codes
 * and stores them. The first m_nStepCount entries of m_StepNames are the macro and the chosen rows
 * mirror them, so an edit has to change both.
 */
#include "HongDlg.h"

#include "CtrlId.h"
#include "Ddx.h"
#include "DialogBuilder.h"
#include "Helpers.h"
#include "IniData.h"
#include "SortListCtrl.h"
#include "TextConvert.h"
#include "TextFormat.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>

namespace xoq {
namespace {

// The names as the program stores them, in the Chinese code page, by code.
const char* const kOperationNames[kMacroOperationCount] = {
    "\xC0\xAD\xC9\xEC",                  // stretch
    "\xD1\xB9\xCB\xF5",                  // compress
    "\xBB\xFD\xB7\xD6",                  // integrate
    "\xC8\xA5\xD6\xB1\xC1\xF7",          // remove DC
    "\xC6\xBD\xBB\xAC",                  // smooth
    "\xD0\xFD\xD7\xAA",                  // rotate
    "\xB5\xCD\xCD\xA8\xC2\xCB\xB2\xA8",  // low-pass
    "\xB8\xDF\xCD\xA8\xC2\xCB\xB2\xA8",  // high-pass
    "\xB4\xF8\xCD\xA8\xC2\xCB\xB2\xA8",  // band-pass
    "\xD6\xB8\xCA\xFD\xB7\xC5\xB4\xF3",  // exponential amplification
    "\xCF\xDF\xD0\xD4\xB7\xC5\xB4\xF3",  // linear amplification
    "\xC2\xFA\xB7\xF9\xB7\xC5\xB4\xF3",  // full-scale amplification
    "\xD0\xA1\xB2\xA8\xB7\xD6\xCE\xF6",  // wavelet analysis
};

}

// A code is the index into kOperationNames and is what the settings hold, so reordering the table
// would change the meaning of macros already stored. A code past the end gives an empty name.
QString MacroOperationName(uint32_t code)
{
    QString name;
    if (code < uint32_t(kMacroOperationCount))
        AnsiToCString(name, kOperationNames[code]);
    return name;
}

// Compares the converted names one by one, so the table's names must stay distinct: of two alike,
// the lower code would win. Returns -1 for a name the table lacks.
int MacroOperationCode(const QString& name)
{
    for (int code = 0; code < kMacroOperationCount; ++code)
        if (MacroOperationName(uint32_t(code)) == name)
            return code;
    return -1;
}

CHongDlg::CHongDlg(QWidget* parent)
    : CProcessingDialog(IDD, QString(), parent)
{
    setWindowTitle(TemplateText("宏定义", "Macro Definition"));

    m_AvailableList = new CSortListCtrl(this);
    setCtrlId(m_AvailableList, 1169);
    m_ChosenList = new CSortListCtrl(this);
    setCtrlId(m_ChosenList, 1170);
    // The name array follows the rows' order, so the chosen rows must not be resorted.
    m_ChosenList->m_Header->setSectionsClickable(false);

    QPushButton* add = MakeButton(1165, QStringLiteral("->"));
    QPushButton* remove = MakeButton(1166, QStringLiteral("<-"));
    QPushButton* up = MakeButton(1167, TemplateText("上移", "Move Up"));
    QPushButton* down = MakeButton(1168, TemplateText("下移", "Move Down"));

    m_pLowCut = MakeEdit(1045);
    m_pHighCut = MakeEdit(1046);
    m_pRotation = MakeEdit(1153);
    m_pSmoothPoints = MakeEdit(1152);
    m_pAmpStart = MakeEdit(1017);
    m_pAmpFactor = MakeEdit(1151);
    m_pWaveletFactor = MakeEdit(1181);

    auto* lists = new QHBoxLayout;
    lists->addWidget(m_AvailableList);
    auto* moveBetween = new QVBoxLayout;
    moveBetween->addStretch();
    moveBetween->addWidget(add);
    moveBetween->addWidget(remove);
    moveBetween->addStretch();
    lists->addLayout(moveBetween);
    lists->addWidget(m_ChosenList);
    auto* reorder = new QVBoxLayout;
    reorder->addStretch();
    reorder->addWidget(up);
    reorder->addWidget(down);
    reorder->addStretch();
    lists->addLayout(reorder);

    auto* params = new QGridLayout;
    int row = 0;
    // Fills one grid row per call. The row number is captured by reference and moves on each time,
    // so the order of the calls below is the order on screen.
    auto param = [&](const char* chinese, const char* english, QLineEdit* edit, bool hz) {
        params->addWidget(MakeLabel(TemplateText(chinese, english)), row, 0);
        params->addWidget(edit, row, 1);
        if (hz)
            params->addWidget(MakeLabel(QStringLiteral("(Hz)")), row, 2);
        ++row;
    };
    param("低截止频率:", "Low Cut-off:", m_pLowCut, true);
    param("高截止频率:", "High Cut-off:", m_pHighCut, true);
    param("旋转百分比:", "Rotation Percentage:", m_pRotation, false);
    param("平滑点数:", "Smoothing Points:", m_pSmoothPoints, false);
    param("放大起点:", "Amplification Start:", m_pAmpStart, false);
    param("放大倍数:", "Amplification Factor:", m_pAmpFactor, false);
    param("小波因子:", "Wavelet Factor:", m_pWaveletFactor, false);
    lists->addLayout(params);

    QHBoxLayout* buttons =
        DialogBuilder(this).addOkCancelRow(TemplateText("确  定", "OK"), TemplateText("取  消", "Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &CHongDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CHongDlg::OnRemove);
    connect(up, &QPushButton::clicked, this, &CHongDlg::OnMoveUp);
    connect(down, &QPushButton::clicked, this, &CHongDlg::OnMoveDown);
    // The handlers take no row, so a double click acts on the list's whole selection, as the
    // buttons do.
    connect(m_AvailableList, &CSortListCtrl::rowDoubleClicked, this, &CHongDlg::OnAdd);
    connect(m_ChosenList, &CSortListCtrl::rowDoubleClicked, this, &CHongDlg::OnRemove);
}

CHongDlg::~CHongDlg() = default;

void CHongDlg::OnInitDialog()
{
    m_nStepCount = 0;
    m_Steps.clear();
    if (m_pSettings) {
        const CIniData& s = *m_pSettings;
        m_fAmpStart = s.m_fMacroAmpStart;
        m_fHighCut = s.m_fMacroHighCut;
        m_fLowCut = s.m_fMacroLowCut;
        m_nRotation = s.m_nMacroRotation;
        m_nSmoothPoints = s.m_nMacroSmoothPoints;
        m_fAmpFactor = s.m_fMacroAmpFactor;
        m_fWaveletFactor = s.m_fMacroWaveletFactor;
        // A stored macro may hold more steps than the editor has room for, or codes it does
        // not know: unknown codes are skipped and at most 20 steps are kept.
        const size_t stored = std::min(size_t(std::max<int>(s.m_nMacroStepCount, 0)), s.m_MacroSteps.size());
        // The stored count is bounded by the vector as well: a count of 5 over 3 codes reads 3, a
        // count of -1 reads none.
        for (size_t i = 0; i < stored && m_Steps.size() < size_t(kMaxMacroSteps); ++i)
            if (s.m_MacroSteps[i] < uint32_t(kMacroOperationCount))
                m_Steps.push_back(s.m_MacroSteps[i]);
        m_nStepCount = int32_t(m_Steps.size());
    }

    m_AvailableList->SetHeadings(QStringLiteral("供选处理方式,85"));
    m_ChosenList->SetHeadings(QStringLiteral("已选处理方式,85"));
    for (int code = 0; code < kMacroOperationCount; ++code)
        m_AvailableList->AddItem(MacroOperationName(uint32_t(code)));
    for (QString& name : m_StepNames)
        name.clear();
    for (int i = 0; i < m_nStepCount; ++i) {
        m_StepNames[size_t(i)] = MacroOperationName(m_Steps[size_t(i)]);
        m_ChosenList->AddItem(m_StepNames[size_t(i)]);
    }

    // Zero counts as not set for these three, so a cut-off or factor stored as 0 comes back as
    // 800, 100 or 5. The other four parameters keep a zero.
    if (m_fHighCut == 0.0f)
        m_fHighCut = 800.0f;
    if (m_fLowCut == 0.0f)
        m_fLowCut = 100.0f;
    if (m_fAmpFactor == 0.0f)
        m_fAmpFactor = 5.0f;
    WriteEdits();
}

void CHongDlg::WriteEdits()
{
    ddx::setFloat(m_pAmpStart, m_fAmpStart);
    ddx::setFloat(m_pHighCut, m_fHighCut);
    ddx::setFloat(m_pLowCut, m_fLowCut);
    ddx::setInt(m_pRotation, m_nRotation);
    ddx::setInt(m_pSmoothPoints, m_nSmoothPoints);
    ddx::setFloat(m_pAmpFactor, m_fAmpFactor);
    ddx::setFloat(m_pWaveletFactor, m_fWaveletFactor);
}

bool CHongDlg::ReadEdits()
{
    // The chain stops at the first read that returns false: members read before it may already
    // have changed, later ones keep their old values.
    return ddx::getFloat(m_pAmpStart, m_fAmpStart) && ddx::getFloat(m_pHighCut, m_fHighCut) &&
           ddx::getFloat(m_pLowCut, m_fLowCut) && ddx::getInt(m_pRotation, m_nRotation) &&
           ddx::getInt(m_pSmoothPoints, m_nSmoothPoints) && ddx::getFloat(m_pAmpFactor, m_fAmpFactor) &&
           ddx::getFloat(m_pWaveletFactor, m_fWaveletFactor);
}

// Appends the selected operations at index m_nStepCount, the first free entry. Nothing checks for
// duplicates, so an operation can occur several times in a macro. With 19 steps chosen and three
// rows selected, the first is added and the loop ends at 20.
void CHongDlg::OnAdd()
{
    for (int row : m_AvailableList->GetSelectedRows()) {
        if (m_nStepCount >= kMaxMacroSteps)
            break;
        const QString name = m_AvailableList->GetItemText(row, 0);
        m_ChosenList->AddItem(name);
        m_StepNames[size_t(m_nStepCount)] = name;
        ++m_nStepCount;
    }
}

void CHongDlg::OnRemove()
{
    m_Selected = m_ChosenList->GetSelectedRows();
    // Goes from the back so that, with the rows in ascending order, a deletion does not shift a
    // row still to be handled: for rows 1 and 3 of 5, row 3 goes first and row 1 keeps its number.
    for (auto it = m_Selected.rbegin(); it != m_Selected.rend(); ++it) {
        const int row = *it;
        m_ChosenList->DeleteItem(row);
        if (row < 0 || row >= m_nStepCount)
            continue;
        // The later names move up; the freed place at the end stays empty.
        for (int i = row; i + 1 < kMaxMacroSteps; ++i)
            m_StepNames[size_t(i)] = m_StepNames[size_t(i + 1)];
        m_StepNames[size_t(kMaxMacroSteps - 1)].clear();
        --m_nStepCount;
    }
}

void CHongDlg::OnMoveUp() { Move(-1); }

void CHongDlg::OnMoveDown() { Move(1); }

// Moves a single step, the last row of the selection, by swapping it with its neighbour. Both rows
// must lie within the macro: with 3 steps, moving row 2 down gives 3 and nothing happens.
void CHongDlg::Move(int delta)
{
    const std::vector<int> selected = m_ChosenList->GetSelectedRows();
    if (selected.empty())
        return;
    const int r = selected.back();
    const int other = r + delta;
    if (r < 0 || r >= m_nStepCount || other < 0 || other >= m_nStepCount)
        return;
    std::swap(m_StepNames[size_t(r)], m_StepNames[size_t(other)]);
    RebuildChosenList();
}

// Numbers the rows from 1 in the displayed text only. The entries of m_StepNames stay bare, as
// MacroOperationCode would return -1 for a name with a number in front.
void CHongDlg::RebuildChosenList()
{
    m_ChosenList->DeleteAllItems();
    for (int i = 0; i < m_nStepCount; ++i)
        m_ChosenList->AddItem(FormatC("%d:", {i + 1}) + m_StepNames[size_t(i)]);
}

// The edits are read before the settings change, so a failed read leaves the dialog open and the
// settings as they were.
void CHongDlg::accept()
{
    if (!ReadEdits())
        return;
    std::vector<uint32_t> codes;
    for (int i = 0; i < m_nStepCount; ++i) {
        // Taken from m_StepNames, whose order is the macro's order. A name without a code is
        // dropped, which is why the count is set again from codes below.
        const int code = MacroOperationCode(m_StepNames[size_t(i)]);
        if (code >= 0)
            codes.push_back(uint32_t(code));
    }
    m_Steps = codes;
    m_nStepCount = int32_t(codes.size());
    if (m_pSettings) {
        CIniData& s = *m_pSettings;
        s.m_fMacroAmpStart = m_fAmpStart;
        s.m_fMacroHighCut = m_fHighCut;
        s.m_fMacroLowCut = m_fLowCut;
        s.m_nMacroRotation = ClampToInt16(m_nRotation);
        s.m_nMacroSmoothPoints = ClampToInt16(m_nSmoothPoints);
        s.m_fMacroAmpFactor = m_fAmpFactor;
        s.m_fMacroWaveletFactor = m_fWaveletFactor;
        s.m_nMacroStepCount = int16_t(codes.size());
        s.m_MacroSteps = codes;
        // Storing an empty macro also switches it off, and storing one with steps switches it on,
        // whatever the flag was before.
        s.m_bMacroOn = codes.empty() ? 0 : 1;
    }
    QDialog::accept();
}

}
