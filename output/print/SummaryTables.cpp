/*
 * Draws the summary pages of a print job: nine rows about the project open page 1, and the pile
 * table fills the rest of it and the pages after. CountSummaryPages and DrawSummaryPage both page
 * by RowsPerPage, so they must agree on the nine rows. PrintSummaryPage settles the font,
 * DrawSummaryPage gives each part its place, and the cells are drawn through box. Sizes and data
 * come from the shared m_job, whose character width sets the label and column widths and may be
 * lowered while a page is drawn.
 */
#include "SummaryTables.h"

#include "PrintJob.h"
#include "PrintText.h"
#include "app/XoqDoc.h"
#include "common/TextConvert.h"
#include "common/TextFormat.h"
#include "platform/SoftAssert.h"
#include "records/QevComInfo.h"
#include "records/QevPileInfo.h"

#include <algorithm>

namespace xoq {

namespace {

template <int N>
QString field(const char (&text)[N])
{
    return CQevPileInfo::FieldText(text, N);
}

}

// A body of 800 with rows of 30 holds 26 rows, so 25 are left under the heading. A row height of 0
// or less gives 0, which CountSummaryPages takes as no pages.
int CSummaryTables::RowsPerPage() const
{
    if (m_job.m_nPrintRowHeight <= 0)
        return 0;
    return m_job.m_nBodyHeight / m_job.m_nPrintRowHeight - 1;
}

int CSummaryTables::CountSummaryPages() const
{
    const CQevComInfo* info = m_job.ProjectInfo();
    const int g = RowsPerPage();
    if (!info || g < 1)
        return 0;
    // The project table's 9 rows are paged together with the piles. At 25 rows a page, 40 piles
    // make 49 rows: 49 / 25 is 1 with 24 left over, so 2 pages.
    const int rows = std::max<int>(info->m_nPilesCounted, 0) + 9;
    return rows / g + (rows % g ? 1 : 0);
}

void CSummaryTables::PrintSummaryPage(CDrawDC& dc, CPrintInfo* info)
{
    XOQ_ASSERT(info, return);
    if (!m_job.ProjectInfo())
        return;
    const int r = m_job.m_nPrintRowHeight;
    const int savedCw = m_job.m_nCharWidth;
    const CDrawFont oldFont = dc.GetFont();
    // Text taller than 0.7 of the row is set smaller, and the character width must follow because
    // label and column widths are multiples of it. Rows of 25 give a font height of 17 and a
    // character width of 17 * 3 / 5 = 10.
    if (float(m_job.m_nTextHeight) > float(r) * 0.7f) {
        CDrawFont f = m_job.m_PrintFont;
        f.height = int(float(r) * 0.7f);
        dc.SelectFont(f);
        m_job.m_nCharWidth = f.height * 3 / 5;
    }
    const int oldBk = dc.SetBkMode(BkTransparent);
    const CDrawRect& rc = info->m_rectDraw;
    DrawSummaryPage(dc, rc.left, rc.top, rc.right, rc.bottom, info->m_nCurPage);
    // The lowered character width must not outlast the page, since the job shares it. The pen was
    // not saved, so it goes back to a default one.
    dc.SetBkMode(oldBk);
    dc.SelectFont(oldFont);
    dc.SelectPen(CDrawPen());
    m_job.m_nCharWidth = savedCw;
}

void CSummaryTables::DrawSummaryPage(CDrawDC& dc, int left, int top, int right, int bottom, int page)
{
    const int r = m_job.m_nPrintRowHeight;
    const int g = RowsPerPage();
    if (page < 1 || r <= 0)
        return;
    int first = 0;
    int last = 0;
    if (page == 1) {
        DrawSummaryTable(dc, left, top, right, top + 9 * r);
        top += 9 * r;
        first = 0;
        last = g - 9;
    } else {
        // Page 1 has only g - 9 rows for piles, and later pages start that much earlier. With g =
        // 25, page 1 takes indexes 0 to 15 and page 2 asks for 16 to 40.
        first = (page - 1) * g - 9;
        last = first + g;
    }
    DrawTableFrame(dc, left, top, right, top + r);
    DrawResultRowRange(dc, left, top + r, right, bottom, first, last);
}

void CSummaryTables::box(CDrawDC& dc, int left, int top, int right, int bottom, const QString& text)
{
    // The rectangle comes first, as its brush could otherwise cover the text. An empty text leaves
    // the bare frame.
    dc.Rectangle(left, top, right, bottom);
    DrawFittedBoxText(dc, CDrawRect(left, top, right, bottom), text, BoxAlignOf(m_job.m_Para.m_nTableAlign));
}

QString CSummaryTables::classCell(int count) const
{
    const CQevComInfo* info = m_job.ProjectInfo();
    const int counted = info ? info->m_nPilesCounted : 0;
    // 3 of 8 counted piles print as 3 ( 37.50% ); with none counted the share is 0 instead of a
    // division by zero.
    const float percent = counted < 1 ? 0.0f : float(double(count) * 100.0 / counted);
    return FormatC(" %d ( %-.2f%% ) ", {count, percent});
}

// The nine rows drawn here are the 9 in CountSummaryPages and DrawSummaryPage, so a row added here
// must be added there too. The row helpers count from 0.
void CSummaryTables::DrawSummaryTable(CDrawDC& dc, int left, int top, int right, int)
{
    const CQevComInfo* info = m_job.ProjectInfo();
    if (!info)
        return;
    const int r = m_job.m_nPrintRowHeight;
    const int cw = m_job.m_nCharWidth;
    const int label = 16 * cw;
    const int w = right - left;
    auto rowTop = [&](int k) { return top + k * r; };
    auto msg = [this](int n) { return m_job.Msg(n); };
    auto text = [](const QString& s) { return FormatC(" %s ", {s}); };

    // Row 1: the project and the test basis.
    {
        const int t = rowTop(0);
        const int split = left + 2 * w / 3;
        box(dc, left, t, left + label, t + r, msg(249));
        // Each box starts one unit before its neighbour's right edge. A rectangle draws its right
        // line just inside that edge, so the two borders fall on one line.
        box(dc, left + label - 1, t, split, t + r, text(field(info->m_szProjectName)));
        box(dc, split - 1, t, split - 1 + label, t + r, msg(250));
        box(dc, split - 1 + label - 1, t, right, t + r, text(field(info->m_szTestBasis)));
    }
    auto row = [&](int k) { return CDrawRect(left, rowTop(k), right, rowTop(k) + r); };
    // Type 7 takes its name from the record, types 0 to 6 are themselves the message numbers of
    // their names, and any other value leaves the cell blank.
    const QString pileType = info->m_nPileType == 7 ? field(info->m_szOtherPileType)
        : info->m_nPileType >= 0 && info->m_nPileType <= 6 ? msg(info->m_nPileType) : QString();
    DrawThreePairRow(dc, row(1), msg(251), FormatC(" %-.2f ", {info->m_fDesignLength}), msg(252),
                     FormatC(" %-.0f ", {info->m_fDiameter}), msg(253), text(pileType));
    DrawThreePairRow(dc, row(2), msg(254),
                     info->m_nStrengthGrade >= 1 ? FormatC(" C%d ", {int(info->m_nStrengthGrade)}) : QStringLiteral("C20"),
                     msg(255), text(DateStringToSlashed(field(info->m_szStartDate))), msg(256),
                     FormatC(" %d ", {int(info->m_nTotalPiles)}));
    DrawThreePairRow(dc, row(3), msg(257), classCell(info->m_nClassCount[0]), msg(258), classCell(info->m_nClassCount[1]),
                     msg(259), FormatC(" %d ", {int(info->m_nEntryCount)}));
    DrawThreePairRow(dc, row(4), msg(260), classCell(info->m_nClassCount[2]), msg(261), classCell(info->m_nClassCount[3]),
                     msg(262), FormatC(" %d ", {int(info->m_nPilesCounted)}));
    DrawThreePairRow(dc, row(5), msg(263), FormatC(" %-.0fm/s ", {info->m_fMeanVelocity}), msg(264),
                     FormatC(" %dm/s ", {int(info->m_nMinVelocity)}), msg(265),
                     FormatC(" %dm/s ", {int(info->m_nMaxVelocity)}));
    DrawThreePairRow(dc, row(6), msg(266), FormatC(" %-.2fm/s ", {info->m_fVelocityDeviation}), msg(267),
                     text(field(info->m_szMinVelocityPiles)), msg(268), text(field(info->m_szMaxVelocityPiles)));
    // Row 8: the tester and the qualification number.
    {
        const int t = rowTop(7);
        const int split = left + w / 2;
        box(dc, left, t, left + label, t + r, msg(269));
        box(dc, left + label - 1, t, split, t + r, text(field(info->m_szTester)));
        box(dc, split - 1, t, split - 1 + label, t + r, msg(270));
        box(dc, split - 1 + label - 1, t, right, t + r, text(field(info->m_szTesterCertNo)));
    }
    DrawThreePairRow(dc, row(8), msg(271), text(field(info->m_szInstrumentModel)), msg(272),
                     text(field(info->m_szInstrumentNo)), msg(273), text(field(info->m_szVerificationNo)));
}

void CSummaryTables::DrawThreePairRow(CDrawDC& dc, CDrawRect row, const QString& label1, const QString& value1,
                                      const QString& label2, const QString& value2, const QString& label3,
                                      const QString& value3)
{
    const int l = row.left;
    const int t = row.top;
    const int b = row.bottom;
    const int label = 16 * m_job.m_nCharWidth;
    // A row 1000 wide gives thirds of 333, with the pairs starting at 0, 332 and 665. The last
    // value box runs to row.right and so takes up what the rounding lost.
    const int third = int((row.right - l) / 3.0);
    box(dc, l, t, l + label, b, label1);
    box(dc, l + label - 1, t, l + third, b, value1);
    const int l2 = l + third - 1;
    box(dc, l2, t, l2 + label, b, label2);
    box(dc, l2 + label - 1, t, l + 2 * third, b, value2);
    const int l3 = l + 2 * third - 1;
    box(dc, l3, t, l3 + label, b, label3);
    box(dc, l3 + label - 1, t, row.right, b, value3);
}

// Heading and pile rows both get their boxes here, which keeps them in line. Six columns have
// fixed shares (52 and 12 character widths) and the sixth takes the rest, so the row must be wider
// than 64. At 1000 wide with a character width of 10 the sixth gets 360; the six overlaps of one
// unit go to the last column, which runs from 874 to 1000.
void CSummaryTables::ResultColumns(CDrawRect row, CDrawRect (&cells)[7]) const
{
    const int cw = m_job.m_nCharWidth;
    const int widths[6] = {6 * cw, 16 * cw, 10 * cw, 10 * cw, 10 * cw, (row.right - row.left) - 52 * cw - 12 * cw};
    int x = row.left;
    for (int c = 0; c < 6; ++c) {
        cells[c] = CDrawRect(x, row.top, x + widths[c], row.bottom);
        x += widths[c] - 1;
    }
    cells[6] = CDrawRect(x, row.top, row.right, row.bottom);
}

void CSummaryTables::DrawTableFrame(CDrawDC& dc, int left, int top, int right, int bottom)
{
    CDrawRect cells[7];
    ResultColumns(CDrawRect(left, top, right, bottom), cells);
    for (int c = 0; c < 7; ++c)
        box(dc, cells[c].left, cells[c].top, cells[c].right, cells[c].bottom, FormatLang(m_job.Msg(229 + c), {}));
}

void CSummaryTables::DrawResultRowRange(CDrawDC& dc, int left, int top, int right, int, int first, int last)
{
    CXoqDoc* doc = m_job.m_pDoc;
    const CQevComInfo* info = m_job.ProjectInfo();
    if (!doc || !info)
        return;
    const int r = m_job.m_nPrintRowHeight;
    // Only headers that were read are in the list; a count that says more is not followed
    // past its end.
    const std::vector<CQevPileInfo>& headers = doc->m_Project.m_arrPileInfo;
    // With fewer than 9 rows a page the range can start below 0: for g = 5, page 2 asks for -4 to
    // 1, which becomes 0 to 1.
    first = std::max(first, 0);
    last = std::min({last, int(info->m_nPilesCounted), int(headers.size())});
    for (int i = first; i < last; ++i) {
        // Rows are placed from the start of the range, while the printed number counts through the
        // whole project.
        const int t = top + (i - first) * r;
        DrawPileResultRows(dc, CDrawRect(left, t, right, t + r), headers[size_t(i)], i + 1);
    }
}

QString CSummaryTables::ResultCell(const CQevPileInfo& info, int number, int column) const
{
    switch (column) {
    case 0: return FormatC(" %d ", {number});
    case 1: return FormatC(" %s ", {field(info.m_szPileNo)});
    case 2:
        // A second diameter of 1 or more marks a section with two measures, printed like 400×300.
        return info.m_nDiameter2 >= 1 ? FormatC(" %d×%d ", {int(info.m_nDiameter), int(info.m_nDiameter2)})
                                      : FormatC(" %d ", {int(info.m_nDiameter)});
    case 3: return FormatC(" %-.2f ", {info.m_fLength});
    case 4: return FormatC(" %d ", {int(info.m_nVelocity)});
    case 5: {
        if (info.m_nFlawCount < 1)
            return m_job.Msg(274);
        // The sentence is made on a copy: the project's list keeps the headers as read.
        CQevPileInfo copy = info;
        const CIniData* settings = m_job.Settings();
        copy.GetFlawDescription(settings ? settings->m_nDecimals : 2, m_job.LangIni());
        return FormatC(" %s ", {field(copy.m_szEvaluation)});
    }
    case 6:
        // Classes 0 to 3 are messages 148 to 151; any other value gives an empty cell.
        return info.m_nIntegrityClass >= 0 && info.m_nIntegrityClass <= 3 ? m_job.Msg(148 + info.m_nIntegrityClass)
                                                                          : QString();
    default: return QString();
    }
}

void CSummaryTables::DrawPileResultRows(CDrawDC& dc, CDrawRect row, const CQevPileInfo& info, int number)
{
    CDrawRect cells[7];
    ResultColumns(row, cells);
    for (int c = 0; c < 7; ++c)
        box(dc, cells[c].left, cells[c].top, cells[c].right, cells[c].bottom, ResultCell(info, number, c));
}

}
