/*
 * Moves the General page's print settings between the CPrnPara record, the page's own members and
 * the controls. OnInitDialog brings the record into the members within their limits and shows
 * them, ReadValues takes the controls back into the members, and StoreValues writes the members to
 * the record. Number edits go through the Fields table and Value; lists, radio buttons and check
 * boxes go through ReadChoices and ShowChoices. A click handler that changes a setting reads the
 * choices first, adjusts what depends on them and shows them again, leaving the record alone.
 */
#include "PGeneralPage.h"

#include "app/XoqDoc.h"
#include "platform/CtrlId.h"
#include "platform/Ddx.h"
#include "records/PrnPara.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

namespace xoq {

namespace {

// The check boxes that ReadChoices and ShowChoices walk. Each id needs a box in buildControls and
// a case in Value, whose result both loops dereference without a test.
const int kGeneralChecks[] = {1205, 1206, 1207, 1208, 1200, 1201, 1283, 1297};

// An id without a button leaves the group as it is.
void setRadio(QButtonGroup* group, int id)
{
    if (QAbstractButton* b = group->button(id))
        b->setChecked(true);
}

}

// The controls exist once the constructor is done, but hold no settings until OnInitDialog, which
// needs the record, m_nProjectState and m_nValidPiles to be set by then.
CPGeneralPage::CPGeneralPage(const QString& iniPath, int languageFlag, QWidget* parent)
    : CPrintSetPage(IDD, iniPath, languageFlag, parent)
{
    buildControls();
}

// One row for each number edit: the edit, its spin (0 for the paper's width and height, which have
// none) and its limits. The limits with a spin are repeated in the clamps of OnInitDialog, so a
// change here needs the same change there; rows, for instance, run from 1 to 10 in both.
const std::vector<PrintSetField>& CPGeneralPage::Fields()
{
    static const std::vector<PrintSetField> fields = {
        {1209, 1215, 2, 50, true}, {1210, 1216, 2, 50, true}, {1211, 1217, 2, 50, true},
        {1212, 1218, 2, 50, true}, {1213, 1219, 2, 50, true}, {1233, 0, 1, 0, true},
        {1234, 0, 1, 0, true},     {1220, 1221, 1, 10, false}, {1222, 1223, 1, 2, false},
        {1224, 1225, 0, 10, true}, {1226, 1227, 0, 10, true},  {1228, 1229, 0, 5, true},
    };
    return fields;
}

// Ties a control id to the member behind it, so that edits and check boxes can be handled in
// loops. The two lists and the radio groups are not here, as ReadChoices and ShowChoices name
// their members directly; such an id gives null.
int* CPGeneralPage::Value(int ctrl)
{
    switch (ctrl) {
    case 1209: return &m_nMarginTop;
    case 1210: return &m_nMarginBottom;
    case 1211: return &m_nMarginLeft;
    case 1212: return &m_nMarginRight;
    case 1213: return &m_nGutter;
    case 1233: return &m_nPaperWidth;
    case 1234: return &m_nPaperHeight;
    case 1220: return &m_nRows;
    case 1222: return &m_nColumns;
    case 1224: return &m_nRowSpacing;
    case 1226: return &m_nColumnSpacing;
    case 1228: return &m_nCurveWidth;
    case 1205: return &m_bWaveform;
    case 1206: return &m_bSpectrum;
    case 1207: return &m_bSummaryTable;
    case 1208: return &m_bDefectsDiagram;
    case 1200: return &m_bXGrid;
    case 1201: return &m_bYGrid;
    case 1283: return &m_bSelectedOnly;
    case 1297: return &m_bPileShape;
    default: return nullptr;
    }
}

void CPGeneralPage::buildControls()
{
    DialogBuilder b(this);
    // Margins, then the paper, on the left; the layout of the blocks and what is printed on
    // the right.
    AddGroup(1420, "Margins(mm)", {7, 7, 160, 110});
    struct Row {
        int label, edit, spin;
        const char* text;
    };
    const Row margins[] = {{1421, 1209, 1215, "Top:"},
                           {1422, 1210, 1216, "Bottom:"},
                           {1423, 1211, 1217, "Left:"},
                           {1424, 1212, 1218, "Right:"},
                           {1425, 1213, 1219, "Gutter:"}};
    // Each row is 15 lower than the last, so the five margins stand at 20, 35, 50, 65 and 80, and
    // y leaves the loop at 95, where the gutter position list goes. A sixth margin would push that
    // list down by itself, but not the Paper group, which is placed by fixed numbers.
    int y = 20;
    for (const Row& r : margins) {
        auto* e = b.add<QLineEdit>(r.edit, {84, y, 30, 12});
        AddSpin(r.spin, e, {114, y, 10, 12});
        AddLabel(r.label, r.text, {14, y + 2, 66, 8}, e);
        y += 15;
    }
    m_pGutterPos = b.add<QComboBox>(1214, {84, y, 76, 12});
    AddLabel(1426, "Gutter Position", {14, y + 2, 66, 8}, m_pGutterPos);

    AddGroup(1433, "Paper", {7, 122, 160, 104});
    m_pPaper = b.add<QComboBox>(1230, {84, 135, 76, 12});
    AddLabel(1434, "Paper Type", {14, 137, 66, 8}, m_pPaper);
    AddLabel(1436, "Direction", {14, 153, 66, 8}, nullptr);
    m_pOrientation = new QButtonGroup(this);
    // The button's number in the group is the value kept in m_nOrientation: 0 upright, 1 on its
    // side. UpdatePaperSize and the record rely on it.
    b.addRadio(m_pOrientation, 0, 1231, {84, 152, 76, 10}, "Longitudinal");
    b.addRadio(m_pOrientation, 1, 1232, {84, 166, 76, 10}, "Horizontal");
    auto* width = b.add<QLineEdit>(1233, {84, 185, 36, 12});
    AddLabel(1435, "Width", {14, 187, 66, 8}, width);
    auto* height = b.add<QLineEdit>(1234, {84, 203, 36, 12});
    AddLabel(1437, "Height", {14, 205, 66, 8}, height);

    AddGroup(1427, "Print Format", {174, 7, 160, 92});
    const Row format[] = {{1429, 1220, 1221, "Number of Lines"},
                          {1430, 1222, 1223, "Number of Columns"},
                          {1386, 1224, 1225, "Line Spacing"},
                          {1428, 1226, 1227, "Column Spacing"},
                          {1431, 1228, 1229, "Curve Width"}};
    y = 20;
    for (const Row& r : format) {
        auto* e = b.add<QLineEdit>(r.edit, {268, y, 30, 12});
        AddSpin(r.spin, e, {298, y, 10, 12});
        AddLabel(r.label, r.text, {181, y + 2, 84, 8}, e);
        y += 15;
    }

    AddGroup(1432, "Print Range and Content", {174, 104, 160, 122});
    m_pRange = new QButtonGroup(this);
    // Here too the group's numbers are the stored values: 0 prints all piles, 1 the current one.
    b.addRadio(m_pRange, 0, 1204, {181, 117, 80, 10}, "All Piles");
    b.addRadio(m_pRange, 1, 1203, {264, 117, 66, 10}, "Current Pile");
    b.addCheck(1205, {181, 133, 80, 10}, "Waveform");
    b.addCheck(1206, {264, 133, 66, 10}, "Spectrum");
    b.addCheck(1207, {181, 147, 80, 10}, "Summary Table");
    b.addCheck(1200, {264, 147, 66, 10}, "Print X Grid");
    b.addCheck(1297, {181, 161, 80, 10}, "Pile-shape Diagram");
    b.addCheck(1201, {264, 161, 66, 10}, "Print Y Grid");
    b.addCheck(1208, {181, 175, 80, 10}, "Defects Diagram");
    b.addCheck(1283, {181, 195, 149, 10}, "Print Only the Selected Waveform");

    // These signals come from the user's clicks and picks, not from setChecked or a list index set
    // in code, so the handlers can call ShowChoices without setting themselves off again.
    connect(m_pOrientation, &QButtonGroup::idClicked, this, [this](int) { OnOrientation(); });
    connect(m_pPaper, qOverload<int>(&QComboBox::activated), this, [this](int) { OnPaperChanged(); });
    connect(findControlAs<QRadioButton>(this, 1204), &QRadioButton::clicked, this, &CPGeneralPage::OnAllPiles);
    connect(findControlAs<QRadioButton>(this, 1203), &QRadioButton::clicked, this, &CPGeneralPage::OnCurrentPile);
    connect(findControlAs<QCheckBox>(this, 1297), &QCheckBox::clicked, this, &CPGeneralPage::OnPileShape);
}

void CPGeneralPage::OnInitDialog()
{
    // The ranges give as many entries as the clamps below allow: 46 to 47 for gutter positions 0
    // and 1, 48 to 50 for papers 0 to 2.
    FillList(m_pGutterPos, m_strIniPath, 46, 47);
    FillList(m_pPaper, m_strIniPath, 48, 50);

    // Values the pages do not offer come in at the nearest one they do.
    const CPrnPara& p = *m_pPrnPara;
    // A stored margin of 0 comes in as 2 and one of 80 as 50; StoreValues then writes the clamped
    // value back.
    m_nMarginTop = ClampTo(p.m_nMarginTop, 2, 50);
    m_nMarginBottom = ClampTo(p.m_nMarginBottom, 2, 50);
    m_nMarginLeft = ClampTo(p.m_nMarginLeft, 2, 50);
    m_nMarginRight = ClampTo(p.m_nMarginRight, 2, 50);
    m_nGutter = ClampTo(p.m_nGutter, 2, 50);
    m_nGutterPos = ClampTo(p.m_nGutterPos, 0, 1);
    m_nPaper = ClampTo(p.m_nPaper, 0, 2);
    m_nOrientation = p.m_nOrientation != 0 ? 1 : 0;
    m_nPaperHeight = std::max(0, p.m_nPaperHeight);
    m_nPaperWidth = std::max(0, p.m_nPaperWidth);
    // Has to follow the paper, the orientation and the stored size: for A4 and B5 it replaces that
    // size, for custom paper it keeps it.
    UpdatePaperSize();
    m_nRows = ClampTo(p.m_nRows, 1, 10);
    m_nColumns = ClampTo(p.m_nColumns, 1, 2);
    m_nRowSpacing = ClampTo(p.m_nRowSpacing, 0, 10);
    m_nColumnSpacing = ClampTo(p.m_nColumnSpacing, 0, 10);
    m_nCurveWidth = ClampTo(p.m_nCurveWidth, 0, 5);

    // The waveform is a fixed part of the print: its box is ticked and disabled here, and
    // StoreValues writes 1 whatever the record held.
    m_bWaveform = 1;
    findControl(this, 1205)->setEnabled(false);
    m_bSpectrum = p.m_bSpectrum != 0;
    m_bSummaryTable = p.m_bSummaryTable != 0;

    m_bPileShape = p.m_bPileShape != 0;
    m_bDefectsDiagram = p.m_bDefectsDiagram != 0;
    // The defects diagram depends on the pile-shape diagram, so without the latter its box is
    // disabled and its tick dropped. OnPileShape keeps the same rule after a click.
    findControl(this, 1208)->setEnabled(m_bPileShape != 0);
    if (!m_bPileShape)
        m_bDefectsDiagram = 0;

    m_bXGrid = p.m_bXGrid != 0;
    m_bYGrid = p.m_bYGrid != 0;
    m_bSelectedOnly = p.m_bSelectedOnly != 0;
    m_nRange = p.m_nRange != 0 ? 1 : 0;

    findControl(this, 1204)->setEnabled(m_nProjectState != NoProject);
    // Without a project there is just the current pile to print, so a stored range of all piles
    // and a stored summary table are overruled.
    if (m_nProjectState == NoProject) {
        m_nRange = 1;
        m_bSummaryTable = 0;
    }
    // The summary table's box needs at least two valid piles: with m_nValidPiles at 1 it is
    // disabled, at 2 enabled.
    findControl(this, 1207)->setEnabled(m_nValidPiles > 1);

    SetSpinRanges(Fields());
    ShowValues();
}

// Sets the members and enables the two edits for custom paper (2); the caller has to show the new
// numbers. A4 (0) gives 210 by 297 upright and 297 by 210 on its side.
void CPGeneralPage::UpdatePaperSize()
{
    findControl(this, 1233)->setEnabled(m_nPaper == 2);
    findControl(this, 1234)->setEnabled(m_nPaper == 2);
    // B5 is 180 by 250 here, not the 176 by 250 of the standard.
    if (m_nPaper == 0) {
        m_nPaperWidth = m_nOrientation == 0 ? 210 : 297;
        m_nPaperHeight = m_nOrientation == 0 ? 297 : 210;
    } else if (m_nPaper == 1) {
        m_nPaperWidth = m_nOrientation == 0 ? 180 : 250;
        m_nPaperHeight = m_nOrientation == 0 ? 250 : 180;
    }
}

// Takes over what the user has clicked, leaving the number edits unread, so a half-typed number
// cannot stop a click handler.
void CPGeneralPage::ReadChoices()
{
    GetList(m_pGutterPos, m_nGutterPos);
    GetList(m_pPaper, m_nPaper);
    // checkedId is -1 while no button of the group is checked; the member then keeps its value
    // instead of taking one that UpdatePaperSize and the record do not know.
    if (m_pOrientation->checkedId() >= 0)
        m_nOrientation = m_pOrientation->checkedId();
    if (m_pRange->checkedId() >= 0)
        m_nRange = m_pRange->checkedId();
    for (int id : kGeneralChecks)
        *Value(id) = findControlAs<QCheckBox>(this, id)->isChecked() ? 1 : 0;
}

// The numbers come first because they are the part that can fail; on false the choices have not
// been read.
bool CPGeneralPage::ReadValues()
{
    if (!ReadFields(Fields()))
        return false;
    ReadChoices();
    return true;
}

// Leaves the number edits alone, so a handler can call it without wiping out what is being typed
// there.
void CPGeneralPage::ShowChoices()
{
    SetList(m_pGutterPos, m_nGutterPos);
    SetList(m_pPaper, m_nPaper);
    setRadio(m_pOrientation, m_nOrientation);
    setRadio(m_pRange, m_nRange);
    for (int id : kGeneralChecks)
        findControlAs<QCheckBox>(this, id)->setChecked(*Value(id) != 0);
}

void CPGeneralPage::ShowPaperSize()
{
    ddx::setInt(findControlAs<QLineEdit>(this, 1233), m_nPaperWidth);
    ddx::setInt(findControlAs<QLineEdit>(this, 1234), m_nPaperHeight);
}

void CPGeneralPage::ShowValues()
{
    ShowFields(Fields());
    ShowChoices();
}

// Writes the members unchecked, so ReadValues has to succeed first if the record is to get what
// the controls show.
void CPGeneralPage::StoreValues()
{
    CPrnPara& p = *m_pPrnPara;
    p.m_nMarginTop = m_nMarginTop;
    p.m_nMarginBottom = m_nMarginBottom;
    p.m_nMarginLeft = m_nMarginLeft;
    p.m_nMarginRight = m_nMarginRight;
    p.m_nGutter = m_nGutter;
    p.m_nGutterPos = m_nGutterPos;
    p.m_nPaper = m_nPaper;
    p.m_nOrientation = m_nOrientation;
    p.m_nPaperHeight = m_nPaperHeight;
    p.m_nPaperWidth = m_nPaperWidth;
    p.m_nRange = m_nRange;
    p.m_nRows = m_nRows;
    p.m_nColumns = m_nColumns;
    p.m_nRowSpacing = m_nRowSpacing;
    p.m_nColumnSpacing = m_nColumnSpacing;
    p.m_nCurveWidth = m_nCurveWidth;
    p.m_bWaveform = 1;
    p.m_bSpectrum = m_bSpectrum;
    p.m_bSummaryTable = m_bSummaryTable;
    // The page's flags are 0 or 1, so narrowing them to 16 bits loses nothing.
    p.m_bPileShape = int16_t(m_bPileShape);
    p.m_bDefectsDiagram = m_bDefectsDiagram;
    p.m_bXGrid = m_bXGrid;
    p.m_bYGrid = m_bYGrid;
    p.m_bSelectedOnly = int16_t(m_bSelectedOnly);
}

// Repeats the initial values of the members in the header, so the two have to change together. The
// record keeps its old values until StoreValues.
void CPGeneralPage::SetDefaults()
{
    m_nMarginTop = 20;
    m_nMarginBottom = 15;
    m_nMarginLeft = 20;
    m_nMarginRight = 15;
    m_nGutter = 5;
    m_nGutterPos = 0;
    m_nPaper = 0;
    m_nOrientation = 0;
    m_nPaperHeight = 297;
    m_nPaperWidth = 210;
    m_nRows = 5;
    m_nColumns = 1;
    m_nRowSpacing = 2;
    m_nColumnSpacing = 2;
    m_nCurveWidth = 1;
    m_nRange = 0;
    m_bWaveform = 1;
    m_bSpectrum = 0;
    m_bSummaryTable = 0;
    m_bDefectsDiagram = 0;
    m_bXGrid = 0;
    m_bYGrid = 0;
    m_bSelectedOnly = 1;
    m_bPileShape = 1;
    ShowValues();
}

// Reads first, because UpdatePaperSize works from the members and ShowChoices would otherwise put
// old ticks back. Turning A4 to Horizontal reads orientation 1 and shows 297 by 210.
void CPGeneralPage::OnOrientation()
{
    ReadChoices();
    UpdatePaperSize();
    ShowChoices();
    // Custom paper keeps the width and height as they stand in the edits.
    if (m_nPaper != 2)
        ShowPaperSize();
}

// A new paper needs the same steps: its size depends on the orientation too, and the edits open or
// close with custom paper.
void CPGeneralPage::OnPaperChanged() { OnOrientation(); }

// Undoes the disabling done by OnCurrentPile, but not its clearing of the tick, which the user has
// to set again. The range itself is picked up by the next ReadChoices.
void CPGeneralPage::OnAllPiles() { findControl(this, 1207)->setEnabled(m_nValidPiles > 1); }

void CPGeneralPage::OnCurrentPile()
{
    // Has to come before the table's flag is cleared, or it would read the old tick back into it.
    ReadChoices();
    findControl(this, 1207)->setEnabled(false);
    m_bSummaryTable = 0;
    ShowChoices();
}

// Switching the pile shape off drops the defects tick for good: switching it on again enables the
// box but leaves it empty.
void CPGeneralPage::OnPileShape()
{
    ReadChoices();
    findControl(this, 1208)->setEnabled(m_bPileShape != 0);
    if (!m_bPileShape)
        m_bDefectsDiagram = 0;
    ShowChoices();
}

}
