/*
 * Draws one pile's block on a print page: a table of information rows, the wave trace with a row
 * of labels and, if switched on, the spectrum. DrawPileBlock divides the rectangle, using
 * CountInfoLines for the height of the table that DrawPileInfoLines then fills cell by cell
 * through CellTexts. A missing pile or wave gets the same frame without contents. Font measures,
 * drawer and analyzer belong to the print job and are shared, so methods here put back the
 * character width and the drawer's record pointers after use.
 */
#include "PileBlock.h"

#include "PrintJob.h"
#include "PrintText.h"
#include "app/XoqDoc.h"
#include "common/Helpers.h"
#include "common/TextConvert.h"
#include "common/TextFormat.h"
#include "platform/SoftAssert.h"
#include "records/IniData.h"
#include "records/QevComInfo.h"
#include "records/QevFile.h"

#include <algorithm>
#include <array>

namespace xoq {

namespace {

// The array size is deduced from the field, so the length passed on follows a change of the
// record's declaration.
template <int N>
QString field(const char (&text)[N])
{
    return CQevPileInfo::FieldText(text, N);
}

// The processed waves that can be indexed.
int usableWaves(const CQevFile& pile)
{
    // Takes the smaller of the stated count and the waves really there: 5 stated with 3 processed
    // gives 3, and a negative count gives 0.
    return int(std::min(size_t(std::max<int16_t>(pile.m_nWaves, 0)), pile.m_arrProcessed.size()));
}

// Two decimals without settings; otherwise the setting is held to a single digit.
int decimalsOf(const CIniData* settings) { return settings ? std::clamp<int>(settings->m_nDecimals, 0, 9) : 2; }

// The height of the cell texts of a row: 0.7 of the row, 0.7 as a single-precision value.
int cellFontHeight(int rowHeight) { return int(float(rowHeight) * 0.7f); }

// How many of the items fall into each group, by group.
std::array<int, 3> groupCounts(const std::vector<int>& ids)
{
    // Group constants serve as indexes here, so they have to stay within 0 to 2 unless the arrays
    // grow with them.
    std::array<int, 3> counts{};
    for (int id : ids)
        ++counts[size_t(CPileBlock::GroupOf(id))];
    return counts;
}

}

// The group sets the cell width: long items stand two to a row, short ones three, full ones alone.
// Both the row count and the drawing go by it, and ids without a case, such as the titles from 19
// on, are short.
int CPileBlock::GroupOf(int id)
{
    switch (id) {
    case 1:
    case 2:
    case 10:
    case 16: return GroupLong;
    case 17:
    case 18: return GroupFull;
    default: return GroupShort;
    }
}

// Applies the same limits as CPTableHeadPage::ChosenIds, so the page prints the items that the
// setup lists, in the same order.
std::vector<int> CPileBlock::ChosenItems() const
{
    std::vector<int> ids;
    const CPrnPara& p = m_job.m_Para;
    const int n = std::clamp<int>(p.m_nItemCount, 0, std::min<int>(CPrnPara::MaxItems, int(p.m_ItemIds.size())));
    for (int i = 0; i < n; ++i)
        if (p.m_ItemIds[size_t(i)] < uint32_t(CPrnPara::MaxItems))
            ids.push_back(int(p.m_ItemIds[size_t(i)]));
    return ids;
}

// Has to agree with the row layout in DrawPileInfoLines, because the trace is placed below by this
// count. Items 2, 12, 4, 13, 15, 18 are one long, four short and one full: one row for the long
// and a short item, one for the other three short ones, one for the full one, 3 in all.
int16_t CPileBlock::CountInfoLines() const
{
    const std::array<int, 3> counts = groupCounts(ChosenItems());
    const int longItems = counts[GroupLong];
    const int fullItems = counts[GroupFull];
    int shortItems = counts[GroupShort];
    int rows = longItems / 2;
    if (longItems % 2) {
        ++rows;
        --shortItems;  // shares the row of the last long item
    }
    // With an odd long item and no short one, shortItems is -1 by now, which this test keeps out
    // of the division.
    if (shortItems > 0)
        rows += shortItems / 3 + (shortItems % 3 ? 1 : 0);
    rows += fullItems;
    return int16_t(rows);
}

// --- Texts

QString CPileBlock::GetOtherItemText(int id, bool content) const
{
    // Ids 19 to 24 are the six free titles: id 21 gives index 2. Other ids give an empty text.
    const int n = id - 19;
    if (n < 0 || n > 5)
        return QString();
    const CPrnPara& p = m_job.m_Para;
    return content ? field(p.m_szContent[n]) : field(p.m_szTitle[n]);
}

// Writes the value of the built-in items. Id 1 and those from 19 on leave out empty, as CellTexts
// supplies them itself. Without project information the items taken from it are empty as well.
void CPileBlock::FormatInfoItem(CQevFile* pile, int id, QString& out)
{
    out.clear();
    XOQ_ASSERT(pile, return);
    CQevPileInfo& h = pile->m_Header;
    const CQevComInfo* info = m_job.ProjectInfo();
    auto date = [this](const QString& d) { return m_job.EnglishInterface() ? DateStringToSlashed(d) : d; };
    switch (id) {
    case 0: {
        QString today;
        MakeDateString(today, 0);
        out = date(today);
        break;
    }
    case 2: out = info ? field(info->m_szProjectName).left(50) : QString(); break;
    // A grade of 30 prints as C30; zero or less falls back to C20.
    case 3: out = h.m_nStrengthGrade > 0 ? FormatC("C%d", {int(h.m_nStrengthGrade)}) : QStringLiteral("C20"); break;
    case 4: out = info ? field(info->m_szTestBasis) : QString(); break;
    case 5: out = info ? field(info->m_szInstrumentModel) : QString(); break;
    case 6: out = info ? field(info->m_szInstrumentNo) : QString(); break;
    case 7: out = info ? field(info->m_szVerificationNo) : QString(); break;
    case 8: out = info ? field(info->m_szTester) : QString(); break;
    case 9: out = info ? field(info->m_szTesterCertNo) : QString(); break;
    case 10: out = field(h.m_szProjectName).left(50); break;
    case 11: out = date(field(h.m_szPourDate)); break;
    case 12: out = date(field(h.m_szTestDate)); break;
    // A second diameter of at least 1 makes it a pair, such as 800mm×600mm; otherwise the first
    // stands alone.
    case 13:
        out = h.m_nDiameter2 >= 1 ? FormatC("%dmm×%dmm", {int(h.m_nDiameter), int(h.m_nDiameter2)})
                                  : FormatC("%dmm", {int(h.m_nDiameter)});
        break;
    case 14:
        // A pile type outside the list has no name.
        out = h.m_nPileType == 7 ? field(h.m_szOtherPileType)
            : h.m_nPileType >= 0 && h.m_nPileType <= 6 ? m_job.Msg(h.m_nPileType) : QString();
        break;
    case 15:
        // Classes 0 to 3 are the messages 148 to 151; any other value prints nothing.
        out = h.m_nIntegrityClass >= 0 && h.m_nIntegrityClass <= 3 ? m_job.Msg(148 + h.m_nIntegrityClass) : QString();
        break;
    case 16:
        // The description is read from m_szEvaluation after GetFlawDescription has run on the
        // pile's own header, so the two lines must keep their order. A pile without flaws gets
        // message 138.
        if (h.m_nFlawCount >= 1) {
            h.GetFlawDescription(int16_t(decimalsOf(m_job.Settings())), m_job.LangIni());
            out = field(h.m_szEvaluation);
        } else {
            out = m_job.Msg(138);
        }
        break;
    case 17: out = FormatProcessingLine(h); break;
    case 18: out = FormatSamplingLine(h); break;
    default: break;
    }
}

// Lists just the processing that has an effect; a step with neutral settings adds no piece.
QString CPileBlock::FormatProcessingLine(const CQevPileInfo& h) const
{
    auto msg = [this](int n) { return m_job.Msg(n); };
    QStringList s;
    if (h.m_fWaveletFactor > 0)
        s << FormatLang(msg(215), {h.m_fWaveletFactor});
    // Type 0 shows the high cut, type 1 the low cut and type 2 both, provided the band is not
    // reversed: 100 and 2000 print, 2000 and 100 do not.
    if (h.m_nFilterType == 0 && h.m_fHighCut > 0)
        s << FormatLang(msg(216), {h.m_fHighCut});
    else if (h.m_nFilterType == 1 && h.m_fLowCut > 0)
        s << FormatLang(msg(217), {h.m_fLowCut});
    else if (h.m_nFilterType == 2 && h.m_fLowCut > 0 && h.m_fHighCut > h.m_fLowCut)
        s << FormatLang(msg(218), {h.m_fLowCut, h.m_fHighCut});
    // A factor of 1 changes nothing, so amplification shows from above 1. Type 2 has no factor to
    // test.
    if (h.m_nAmpType == 0 && h.m_fAmpFactor > 1)
        s << FormatLang(msg(219), {h.m_fAmpFactor, h.m_fAmpStart});
    else if (h.m_nAmpType == 1 && h.m_fAmpFactor > 1)
        s << FormatLang(msg(220), {h.m_fAmpFactor, h.m_fAmpStart});
    else if (h.m_nAmpType == 2)
        s << msg(221);
    if (h.m_nSmoothPoints > 0)
        s << FormatLang(msg(222), {int(h.m_nSmoothPoints)});
    if (h.m_nRotation != 0)
        s << FormatLang(msg(223), {int(h.m_nRotation)});
    return JoinLinePieces(s);
}

QString CPileBlock::FormatSamplingLine(const CQevPileInfo& h) const
{
    auto msg = [this](int n) { return m_job.Msg(n); };
    // Names of values outside their lists stay empty rather than borrowing a neighbour's.
    auto named = [&msg](int base, int value, int count) { return value >= 0 && value < count ? msg(base + value) : QString(); };
    QStringList s;
    s << FormatLang(msg(224), {h.m_fInterval});
    // Filter 0 means no piece; 1 to 3 are named by the messages 145 to 147.
    if (h.m_nAnalogFilter > 0)
        s << FormatLang(msg(225), {named(144, h.m_nAnalogFilter, 4)});
    s << FormatLang(msg(226), {named(19, h.m_nSensorType, 3)});
    s << FormatLang(msg(227), {int(h.m_nGain)});
    s << FormatLang(msg(228), {named(28, h.m_nTriggerLevel, 3)});
    s << named(24, h.m_nChannelMode, 4);
    return JoinLinePieces(s);
}

QString CPileBlock::JoinLinePieces(const QStringList& pieces)
{
    // The language texts bring no spacing of their own (a few bring trailing blanks): the
    // pieces are set apart evenly, or they would read as one word.
    QStringList kept;
    // Blank pieces are dropped before joining, so an empty name leaves no double gap in the line.
    for (const QString& piece : pieces)
        if (const QString t = piece.trimmed(); !t.isEmpty())
            kept << t;
    return kept.join(QStringLiteral("   "));
}

// Finds the nth chosen item of a group, counted from 0 in print order. A negative nth, or one past
// the group's last item, leaves both texts empty, which is how the blank cells of a row are made.
void CPileBlock::CellTexts(CQevFile* pile, int nth, int group, QString& label, QString& value)
{
    label.clear();
    value.clear();
    if (nth < 0)
        return;
    int id = -1;
    int seen = 0;
    for (int c : ChosenItems()) {
        if (GroupOf(c) != group)
            continue;
        // With 2, 12, 4, 13 chosen, nth 1 of the short group passes over 2, counts 12 and stops at
        // 4.
        if (seen++ == nth) {
            id = c;
            break;
        }
    }
    if (id < 0)
        return;
    // The file name comes from the job's current path and not from the pile, so m_strDrawPath must
    // match the pile being drawn.
    if (id == 1) {
        label = m_job.Msg(163);
        value = GetFileName(m_job.m_strDrawPath);
    } else if (id <= 18) {
        label = m_job.Msg(CPrnPara::ItemTextBase + id);
        FormatInfoItem(pile, id, value);
    } else {
        label = GetOtherItemText(id, false);
        value = GetOtherItemText(id, true);
    }
}

// --- Information rows

void CPileBlock::DrawInfoCell(CDrawDC& dc, int left, int top, int right, int, CQevFile* pile, int16_t nth, int group)
{
    QString label;
    QString value;
    CellTexts(pile, nth, group, label, value);
    // With a character width of 10, a label of 4 characters asks for 60 and gets the minimum of
    // 100; in a cell 120 wide the two-thirds limit cuts that to 80.
    const int cw = m_job.m_nCharWidth;
    const int r = m_job.m_nPrintRowHeight;
    // A long label gives way to its value: it never takes more than two thirds of the cell,
    // so the value keeps a box of its own (the label then draws smaller or on two lines).
    const int labelWidth = std::min(std::max(cw * int(label.size() + 2), 10 * cw), std::max(0, right - left) * 2 / 3);
    const int align = BoxAlignOf(m_job.m_Para.m_nTableAlign);
    dc.Rectangle(left, top, left + labelWidth, top + r);
    DrawFittedBoxText(dc, CDrawRect(left, top, left + labelWidth, top + r), FormatC(" %s ", {label}), align);
    // Starts one unit inside the label box, so the two borders fall on one line.
    dc.Rectangle(left + labelWidth - 1, top, right, top + r);
    DrawFittedBoxText(dc, CDrawRect(left + labelWidth - 1, top, right, top + r), FormatC(" %s ", {value}), align);
}

void CPileBlock::DrawPileInfoLines(CDrawDC& dc, int left, int top, int right, int, CQevFile* pile)
{
    const int r = m_job.m_nPrintRowHeight;
    const int savedCw = m_job.m_nCharWidth;
    CDrawFont font = m_job.m_PrintFont;
    font.height = cellFontHeight(r);
    const CDrawFont oldFont = dc.SelectFont(font);
    // DrawInfoCell sizes labels by the job's character width, so it is set to suit the smaller
    // cell font and put back at the end. An early return in between would leave later drawing with
    // the wrong width.
    m_job.m_nCharWidth = font.height * 3 / 5;
    const int oldBk = dc.SetBkMode(BkTransparent);

    const std::array<int, 3> counts = groupCounts(ChosenItems());
    const int longItems = counts[GroupLong];
    const int shortItems = counts[GroupShort];
    const int fullItems = counts[GroupFull];
    int row = 0;
    // Rows overlap by one unit to share a border: with r = 40 they start at 0, 39 and 78 below
    // top.
    auto rowTop = [&](int k) { return top + k * (r - 1); };
    const int half = (right - left) / 2;
    for (int k = 0; k < longItems / 2; ++k, ++row) {
        DrawInfoCell(dc, left, rowTop(row), left + half, 0, pile, int16_t(2 * k), GroupLong);
        DrawInfoCell(dc, left + half - 1, rowTop(row), right, 0, pile, int16_t(2 * k + 1), GroupLong);
    }
    int nextShort = 0;
    // The last long item of an odd number takes the left half and the first short item the right;
    // without a short item, nth -1 draws an empty cell.
    if (longItems % 2) {
        DrawInfoCell(dc, left, rowTop(row), left + half, 0, pile, int16_t(longItems - 1), GroupLong);
        const int nth = shortItems > 0 ? nextShort++ : -1;
        DrawInfoCell(dc, left + half - 1, rowTop(row), right, 0, pile, int16_t(nth), GroupShort);
        ++row;
    }
    const int third = (right - left) / 3;
    for (; nextShort < shortItems; ++row) {
        for (int c = 0; c < 3; ++c) {
            // Each column moves left by its number so that borders coincide, and the last one runs
            // to right to take up the remainder of the division. A width of 1000 gives 0 to 333,
            // 332 to 665 and 664 to 1000.
            const int l = left + c * third - c;
            const int rr = c == 2 ? right : l + third;
            // A last row that is not full is completed with empty cells, so the table keeps its
            // outline.
            const int nth = nextShort < shortItems ? nextShort : -1;
            ++nextShort;
            DrawInfoCell(dc, l, rowTop(row), rr, 0, pile, int16_t(nth), GroupShort);
        }
    }
    for (int k = 0; k < fullItems; ++k, ++row)
        DrawInfoCell(dc, left, rowTop(row), right, 0, pile, int16_t(k), GroupFull);

    dc.SetBkMode(oldBk);
    dc.SelectFont(oldFont);
    dc.SelectPen(CDrawPen());
    m_job.m_nCharWidth = savedCw;
}

// --- The block

void CPileBlock::DrawPileBlock(CDrawDC& dc, int left, int top, int right, int bottom, CQevFile* pile, int wave)
{
    // The wave is a zero-based index into the processed waves; an unusable one still gets the
    // frame, so the page keeps its layout.
    if (!pile || wave < 0 || wave >= usableWaves(*pile)) {
        DrawEmptyBlock(dc, left, top, right, bottom);
        return;
    }
    const int r = m_job.m_nPrintRowHeight;
    const int n = CountInfoLines();
    int y = top;
    if (n > 0) {
        DrawPileInfoLines(dc, left, top, right, top + n * r, pile);
        // Moves the frame up by the shared borders of the rows. With three rows of 40 the table
        // ends 118 below top and the frame begins at 116, so no gap opens.
        y = top + n * r - n - 1;
    }
    const int space = bottom - top - n * r;
    // With a spectrum, the trace and its labels get six tenths of the space: a block 1000 high
    // with three rows of 40 leaves 880, of which 528 go to them.
    const int h = m_job.m_Para.m_bSpectrum ? int(space * 6.0 / 10.0) : space;
    dc.Rectangle(left, y, right, y + h);
    // The renderer keeps no pointer to a record that lives only for this page.
    const CQevFile* const keptPile = m_job.m_Drawer.m_pPileFile;
    const CQevPileInfo* const keptInfo = m_job.m_Drawer.m_pPileInfo;
    // The trace stops one row height above the bottom of its frame, and that strip holds the
    // labels.
    DrawPrintTrace(dc, left, y, right, y + h - r, pile, wave);
    DrawTraceLabels(dc, left, y + h - r - 1, right, y + h - 1, pile, wave);
    if (m_job.m_Para.m_bSpectrum)
        DrawPrintSpectrum(dc, left, y + h - 2, right, bottom, pile, wave);
    // Put back after both drawings, as each of them points the shared drawer at this pile.
    m_job.m_Drawer.m_pPileFile = keptPile;
    m_job.m_Drawer.m_pPileInfo = keptInfo;
}

// Repeats the measures of DrawPileBlock so that empty and filled blocks line up; change the row
// and frame arithmetic in both. Each row gets a plain label and value box whatever its group.
void CPileBlock::DrawEmptyBlock(CDrawDC& dc, int left, int top, int right, int bottom)
{
    const int r = m_job.m_nPrintRowHeight;
    const int n = CountInfoLines();
    int y = top;
    if (n > 0) {
        // The cells of the rows without their texts.
        const int savedCw = m_job.m_nCharWidth;
        m_job.m_nCharWidth = cellFontHeight(r) * 3 / 5;
        for (int k = 0; k < n; ++k) {
            const int t = top + k * (r - 1);
            dc.Rectangle(left, t, left + 10 * m_job.m_nCharWidth, t + r);
            dc.Rectangle(left + 10 * m_job.m_nCharWidth - 1, t, right, t + r);
        }
        m_job.m_nCharWidth = savedCw;
        y = top + n * r - n - 1;
    }
    const int space = bottom - top - n * r;
    const int h = m_job.m_Para.m_bSpectrum ? int(space * 6.0 / 10.0) : space;
    dc.Rectangle(left, y, right, y + h);
    dc.SelectPen(CDrawPen());
}

void CPileBlock::DrawPrintTrace(CDrawDC& dc, int left, int top, int right, int bottom, CQevFile* pile, int wave)
{
    CDrawQevWave& d = m_job.m_Drawer;
    const CPrnPara& p = m_job.m_Para;
    const CIniData* s = m_job.Settings();
    d.m_nOutputMode = m_job.m_nOutputMode;
    d.m_nPenWidth = p.m_nCurveWidth;
    d.m_bShowSketch = p.m_bPileShape;
    d.m_bShowFlaws = p.m_bDefectsDiagram;
    d.m_bXGrid = p.m_bXGrid;
    d.m_bYGrid = p.m_bYGrid;
    d.m_pPileFile = pile;
    if (s) {
        d.m_bYLabels = s->m_bYScale;
        d.m_nDecimals = s->m_nDecimals;
    }
    d.DrawPile(dc, CDrawRect(left, top, right, bottom), wave);
    // The print grid choices were lent to the shared drawer for this drawing; the grids then go
    // back to the settings. Without settings the print choices stay in place.
    if (s) {
        d.m_bXGrid = s->m_bXGrid;
        d.m_bYGrid = s->m_bYGrid;
    }
}

void CPileBlock::DrawPrintSpectrum(CDrawDC& dc, int left, int top, int right, int bottom, CQevFile* pile, int wave)
{
    XOQ_ASSERT(pile && wave >= 0 && wave < usableWaves(*pile), return);
    CDrawQevWave& d = m_job.m_Drawer;
    const CPrnPara& p = m_job.m_Para;
    const CIniData* s = m_job.Settings();
    CPileData& w = pile->m_arrProcessed[size_t(wave)];
    const int length = s ? s->m_nSpectrumLength : 0;
    // Length setting 1 gives 2048 points and 2 gives 4096; other values, or no settings, give
    // 1024.
    const int16_t fft = length == 1 ? 2048 : length == 2 ? 4096 : 1024;
    CPileAnalyze& a = m_job.m_Analyzer;
    a.m_pPile = pile;
    a.m_pHeader = &pile->m_Header;
    a.m_nCurWave = wave;
    a.m_nSpectrumKind = 0;
    a.m_bAutoIdentify = s ? s->m_bAutoIdentify : 0;
    a.SetLanguageFile(m_job.LangIni());
    a.ComputeSpectrum(w, fft, 0);
    // The analyzer is shared by the job, so it lets go of the pile once the spectrum is computed
    // and before the record can go away.
    a.m_pPile = nullptr;
    a.m_pHeader = nullptr;
    d.m_nOutputMode = m_job.m_nOutputMode;
    d.m_nPenWidth = p.m_nCurveWidth;
    d.m_bShowFlaws = p.m_bDefectsDiagram;
    d.m_bXGrid = p.m_bXGrid;
    d.m_bYGrid = p.m_bYGrid;
    d.m_pPileFile = pile;
    if (s)
        d.m_bYLabels = s->m_bYScale;
    d.DrawSpectrum(dc, CDrawRect(left, top, right, bottom), &w);
    if (s) {
        d.m_bXGrid = s->m_bXGrid;
        d.m_bYGrid = s->m_bYGrid;
    }
}

// The first four places are fixed: a part that is switched off leaves an empty text, so the others
// keep their cells. Signal type and serial number are appended when on, in the order in which
// DrawTraceLabels reads them.
QStringList CPileBlock::TraceLabelTexts(CQevFile* pile, int wave) const
{
    QStringList parts;
    XOQ_ASSERT(pile, return parts);
    const CPrnPara& p = m_job.m_Para;
    const CQevPileInfo& h = pile->m_Header;
    auto msg = [this](int n) { return m_job.Msg(n); };
    parts << FormatLang(msg(236), {field(h.m_szPileNo)});
    // Formatted twice: the first pass puts the number of decimals into the message, the second
    // uses the result as the format for the length.
    parts << (p.m_bPrintLength ? FormatLang(FormatLang(msg(237), {decimalsOf(m_job.Settings())}), {h.m_fLength}) : QString());
    parts << (p.m_bPrintVelocity
                  ? FormatLang(msg(238), {int(p.m_bPrintInitialVelocity ? h.m_nPresetVelocity : h.m_nVelocity)})
                  : QString());
    QString amp;
    if (h.m_nAmpType == 0 || h.m_nAmpType == 1) {
        if (h.m_fAmpFactor > 1)
            amp = FormatLang(msg(h.m_nAmpType == 0 ? 239 : 240), {h.m_fAmpFactor});
    } else {
        amp = msg(221);
    }
    parts << amp;
    if (p.m_bPrintSignalType)
        parts << msg(h.m_nSensorType == 1 || h.m_nIntegrate == 1 ? 20 : 21);
    // Counts from 1 for the reader: wave 0 of 3 prints as 1/3. The total is the pile's stated
    // number of waves.
    if (p.m_bPrintSerialNo)
        parts << FormatC(" %d/%d", {wave + 1, int(pile->m_nWaves)});
    return parts;
}

void CPileBlock::DrawTraceLabels(CDrawDC& dc, int left, int top, int right, int bottom, CQevFile* pile, int wave)
{
    XOQ_ASSERT(pile, return);
    const CPrnPara& p = m_job.m_Para;
    // Signal type and serial number share a fifth part. In a width of 1000 the parts are 200 wide;
    // the type takes 802 to 902 and the number the rest up to right.
    const int parts = p.m_bPrintSerialNo || p.m_bPrintSignalType ? 5 : 4;
    const int w = (right - left) / parts;
    CDrawFont font = m_job.m_PrintFont;
    font.height = cellFontHeight(m_job.m_nPrintRowHeight);
    const int charWidth = std::min(m_job.m_nCharWidth, font.height * 3 / 5);
    const CDrawFont oldFont = dc.SelectFont(font);
    const int oldBk = dc.SetBkMode(BkTransparent);
    const QStringList texts = TraceLabelTexts(pile, wave);
    auto draw = [&](int l, int r, const QString& text) { DrawBoxText(dc, CDrawRect(l, top, r, bottom), text, BoxLeft, false, charWidth); };
    int x = left + 2;
    for (int k = 0; k < 4; ++k, x += w)
        draw(x, x + w, texts.value(k));
    // The serial number is text 4 or 5 depending on whether the signal type came before it, so the
    // index advances along with the drawing.
    int next = 4;
    if (p.m_bPrintSignalType) {
        draw(x, x + w / 2, texts.value(next++));
        x += w / 2;
    }
    if (p.m_bPrintSerialNo)
        draw(x, right, texts.value(next));
    dc.SetBkMode(oldBk);
    dc.SelectFont(oldFont);
}

}
