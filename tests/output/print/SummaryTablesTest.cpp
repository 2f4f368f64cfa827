// Summary pages: how many there are, which piles each carries, the project summary table's
// texts and the result table's columns.
#include "PrintTestSupport.h"

#include <QFontMetricsF>
#include <set>

using namespace xoq;
using namespace xoqtest;

namespace {

struct SummaryTables : PrintFixture {
    A4Device dev;

    // n valid piles P1 ... Pn; summary pages only.
    void project(int n)
    {
        setProject(piles(n), std::vector<int>(size_t(n), 1));
        para().m_bSummaryTable = 1;
        para().m_bWaveform = 0;
    }
    // With a 2 mm header and 12 mm rows the body is 3051 units and a row 144: 3051 / 144 - 1
    // = 20 rows per page besides the heading.
    void twentyRowsPerPage()
    {
        para().m_nHeaderHeight = 2;
        para().m_nRowHeight = 12;
    }
    // The pile numbers on page page of the job.
    std::set<QString> pilesOnPage(int page)
    {
        A4Device sheet;
        drawPage(sheet, page);
        std::set<QString> out;
        for (const QString& t : sheet.textList()) {
            const QString s = t.trimmed();
            if (s.size() > 1 && s[0] == u'P' && s[1].isDigit() && !s.contains(u','))  // not the velocity piles
                out.insert(s);
        }
        return out;
    }
    static std::set<QString> range(int first, int last)
    {
        std::set<QString> out;
        for (int i = first; i <= last; ++i)
            out.insert(QStringLiteral("P%1").arg(i));
        return out;
    }
    // The texts of the project summary table drawn on a plain recording device.
    std::vector<QString> summaryTexts()
    {
        RecordingDevice rec(2048, 3000);
        QPainter painter(&rec);
        CDrawDC dc(painter);
        job.m_Tables.DrawSummaryTable(dc, 0, 0, 2048, 9 * job.m_nPrintRowHeight);
        std::vector<QString> out = rec.textList();
        return out;
    }
};

bool has(const std::vector<QString>& texts, const QString& t)
{
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

}

// 30 counted piles with 20 rows a page: 39 rows, two pages; page 1 carries the summary table,
// the heading and piles 1 to 11, page 2 the heading and piles 12 to 30.
TEST_F(SummaryTables, ThirtyPilesOnTwentyRowsAPage)
{
    project(30);
    twentyRowsPerPage();
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    ASSERT_EQ(job.m_Tables.RowsPerPage(), 20);
    EXPECT_EQ(doc.m_Project.m_Info.m_nPilesCounted, 30);
    EXPECT_EQ(job.m_nSummaryPages, 2);
    EXPECT_EQ(job.m_nTotalPages, 2);
    EXPECT_EQ(pilesOnPage(1), range(1, 11));
    EXPECT_EQ(pilesOnPage(2), range(12, 30));
}

// With 9 rows a page the first page holds the summary table and the heading only.
TEST_F(SummaryTables, NineRowsAPageLeaveTheFirstPageWithoutPiles)
{
    project(5);
    para().m_nRowHeight = 23;  // 543 pixels = 276 units: 3014 / 276 - 1 = 9
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    ASSERT_EQ(job.m_Tables.RowsPerPage(), 9);
    EXPECT_EQ(job.m_nSummaryPages, 2);  // 14 rows
    EXPECT_TRUE(pilesOnPage(1).empty());
    EXPECT_EQ(pilesOnPage(2), range(1, 5));
}

// Summary pages come first; the first waveform page after them starts at the list's first
// wave.
TEST_F(SummaryTables, WaveformPagesFollowTheSummaryPages)
{
    project(30);
    twentyRowsPerPage();
    para().m_bWaveform = 1;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    ASSERT_EQ(job.m_nSummaryPages, 2);
    EXPECT_EQ(job.m_nWavePages, 6);
    EXPECT_EQ(job.m_nTotalPages, 8);
    A4Device third;
    drawPage(third, 3);
    EXPECT_EQ(third.countText(QStringLiteral("Pile:P1")), 1);
    EXPECT_EQ(third.countText(QStringLiteral("Pile:P5")), 1);
    EXPECT_EQ(third.countText(QStringLiteral("Pile:P6")), 0);
    EXPECT_EQ(third.countText(QStringLiteral(" No. ")), 0);
    A4Device fourth;
    drawPage(fourth, 4);
    EXPECT_EQ(fourth.countText(QStringLiteral("Pile:P6")), 1);
}

// Result columns are 6, 16, 10, 10 and 10 character widths, the sixth the rest less 64, the
// seventh to the right edge; each box starts one unit left of the previous one's right edge.
TEST_F(SummaryTables, ResultColumnsShareTheirBorders)
{
    job.m_nCharWidth = 10;
    CDrawRect cells[7];
    job.m_Tables.ResultColumns(CDrawRect(100, 40, 1100, 70), cells);
    const CDrawRect expected[7] = {{100, 40, 160, 70}, {159, 40, 319, 70}, {318, 40, 418, 70}, {417, 40, 517, 70},
                                   {516, 40, 616, 70}, {615, 40, 975, 70}, {974, 40, 1100, 70}};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(cells[c], expected[c]) << "column " << c + 1;
}

TEST_F(SummaryTables, ResultRowTexts)
{
    CQevPileInfo h = namedPile("B-7").m_Header;
    h.m_nDiameter = 800;
    h.m_nDiameter2 = 0;
    h.m_fLength = 12.345f;
    h.m_nVelocity = 3850;
    h.m_nIntegrityClass = 1;
    h.m_nFlawCount = 0;
    EXPECT_EQ(job.m_Tables.ResultCell(h, 3, 0), QStringLiteral(" 3 "));
    EXPECT_EQ(job.m_Tables.ResultCell(h, 3, 1), QStringLiteral(" B-7 "));
    EXPECT_EQ(job.m_Tables.ResultCell(h, 3, 2), QStringLiteral(" 800 "));
    EXPECT_EQ(job.m_Tables.ResultCell(h, 3, 3), QStringLiteral(" 12.35 "));
    EXPECT_EQ(job.m_Tables.ResultCell(h, 3, 4), QStringLiteral(" 3850 "));
    EXPECT_EQ(job.m_Tables.ResultCell(h, 3, 5), QStringLiteral(" The body of the pile is integrated. "));
    EXPECT_EQ(job.m_Tables.ResultCell(h, 3, 6), QStringLiteral("Type B"));
    h.m_nDiameter = 400;
    h.m_nDiameter2 = 600;
    EXPECT_EQ(job.m_Tables.ResultCell(h, 3, 2), QStringLiteral(" 400×600 "));
    // A defect: the sentence of its depth (1 ms at 4000 m/s is 2 m), made on a copy.
    h.m_nVelocity = 4000;
    h.m_nFlawCount = 1;
    h.m_Flaws = {CFlaw{0, 1.0f, 0}};
    CQevPileInfo::SetField(h.m_szEvaluation, QStringLiteral("old"));
    const QString sentence = job.m_Tables.ResultCell(h, 3, 5);
    EXPECT_TRUE(sentence.startsWith(u' ') && sentence.endsWith(u' '));
    EXPECT_TRUE(sentence.contains(QStringLiteral("2.00m"))) << sentence.toStdString();
    EXPECT_TRUE(sentence.contains(QStringLiteral("Diameter Reduction"))) << sentence.toStdString();
    EXPECT_EQ(CQevPileInfo::FieldText(h.m_szEvaluation), QStringLiteral("old"));
    h.m_nIntegrityClass = 7;
    EXPECT_EQ(job.m_Tables.ResultCell(h, 3, 6), QString());
}

// The summary table's values: class counts with their share of the counted piles, 0.00
// percent without counted piles, the strength grade without its blanks when it falls back.
TEST_F(SummaryTables, SummaryTableTexts)
{
    project(3);
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    CQevComInfo& info = doc.m_Project.m_Info;
    info.m_nClassCount[0] = 1;
    info.m_nClassCount[1] = 2;
    info.m_nStrengthGrade = 30;
    info.m_fDesignLength = 12.5f;
    info.m_nMinVelocity = 3600;
    CQevPileInfo::SetField(info.m_szTester, QStringLiteral("Wang"));
    CQevPileInfo::SetField(info.m_szStartDate, QStringLiteral("2024年03月05日"));
    std::vector<QString> t = summaryTexts();
    EXPECT_TRUE(has(t, QStringLiteral(" Project Name ")));
    EXPECT_TRUE(has(t, QStringLiteral(" Bridge ")));
    EXPECT_TRUE(has(t, QStringLiteral(" 1 ( 33.33% ) ")));
    EXPECT_TRUE(has(t, QStringLiteral(" 2 ( 66.67% ) ")));
    EXPECT_TRUE(has(t, QStringLiteral(" 0 ( 0.00% ) ")));
    EXPECT_TRUE(has(t, QStringLiteral(" C30 ")));
    EXPECT_TRUE(has(t, QStringLiteral(" 12.50 ")));
    EXPECT_TRUE(has(t, QStringLiteral(" 3600m/s ")));
    EXPECT_TRUE(has(t, QStringLiteral(" Wang ")));
    EXPECT_TRUE(has(t, QStringLiteral(" 2024/03/05 ")));
    EXPECT_TRUE(has(t, QStringLiteral(" 3 ")));  // counted piles
    info.m_nPilesCounted = 0;
    info.m_nStrengthGrade = 0;
    t = summaryTexts();
    EXPECT_TRUE(has(t, QStringLiteral(" 1 ( 0.00% ) ")));
    EXPECT_TRUE(has(t, QStringLiteral("C20")));
}

// A count that says more piles than were read stops at the headers there are.
TEST_F(SummaryTables, RowsStopAtTheHeadersThatWereRead)
{
    project(3);
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    doc.m_Project.m_Info.m_nPilesCounted = 5;
    RecordingDevice rec(2048, 3000);
    {
        QPainter painter(&rec);
        CDrawDC dc(painter);
        job.m_Tables.DrawResultRowRange(dc, 0, 0, 2048, 3000, -4, 40);
    }
    EXPECT_EQ(rec.countText(QStringLiteral(" P3 ")), 1);
    EXPECT_EQ(rec.countText(QStringLiteral(" 3 ")), 1);
    EXPECT_EQ(rec.countText(QStringLiteral(" 4 ")), 0);
}

// On the printer a summary page draws in a font 0.7 of a row high with the character width
// 3/5 of it (35-unit rows: 24 units, 14 wide), and gives the width back afterwards.
TEST_F(SummaryTables, PrinterPagesUseARowHighFont)
{
    project(3);
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    ASSERT_EQ(job.m_nPrintRowHeight, 35);
    const int cw = job.m_nCharWidth;
    ASSERT_NE(cw, 14);
    RecordingDevice rec(2048, 3200);
    {
        QPainter painter(&rec);
        CDrawDC dc(painter);
        CPrintInfo info;
        info.m_nCurPage = 1;
        info.m_rectDraw = CDrawRect(0, 0, 2048, 3000);
        job.m_Tables.PrintSummaryPage(dc, &info);
    }
    EXPECT_EQ(job.m_nCharWidth, cw);
    const RecText* number = rec.findText(QStringLiteral(" No. "));
    ASSERT_NE(number, nullptr);
    const double width = QFontMetricsF(number->font).horizontalAdvance(number->text);
    EXPECT_NEAR(number->topLeft().x() + width / 2, 6 * 14 / 2.0, 1.5);  // centred in the first column
    EXPECT_LE(QFontMetrics(number->font).height(), 25);  // the print font's cell is some 38
}

// Labels and values longer than their boxes ("Wave Velocity Standard Deviation" in 16
// character widths, the seventh column's heading) stay whole inside them, on the printer
// and in the page bitmaps, in both languages: a smaller font or a second line.
TEST_F(SummaryTables, EveryTextStaysWholeInItsBox)
{
    for (const char* table : {kEnglishTable, kChineseTable}) {
        for (bool bitmap : {false, true}) {
            SCOPED_TRACE(testing::Message() << table << (bitmap ? " bitmap" : " printer"));
            app.m_strLanguageIni = QString::fromLatin1(table);
            project(3);
            if (bitmap)
                ASSERT_TRUE(job.CreatePrintFonts(ApplicationPrinter(), true));
            else
                ASSERT_TRUE(job.CreatePrintFonts(dev, false));
            CQevComInfo& info = doc.m_Project.m_Info;
            CQevPileInfo::SetField(info.m_szMinVelocityPiles, QStringLiteral("P1, P2, P3, P14, P15, P16, P17"));
            CQevPileInfo::SetField(info.m_szTestBasis, QStringLiteral("JGJ 106-2014 Technical code for testing"));
            std::vector<CQevPileInfo>& headers = doc.m_Project.m_arrPileInfo;
            ASSERT_EQ(headers.size(), 3u);
            headers[1].m_nFlawCount = 2;
            headers[1].m_Flaws = {CFlaw{0, 1.0f, 0}, CFlaw{2, 2.5f, 2}};
            RecordingDevice rec(2400, 3400);
            {
                QPainter painter(&rec);
                CDrawDC dc(painter);
                if (bitmap) {
                    job.m_Tables.DrawSummaryPage(dc, 0, 0, job.m_nPageWidth, job.m_nBodyBottom, 1);
                } else {
                    CPrintInfo pi;
                    pi.m_nCurPage = 1;
                    pi.m_rectDraw = CDrawRect(0, 0, job.m_nPageWidth, job.m_nBodyBottom);
                    job.m_Tables.PrintSummaryPage(dc, &pi);
                }
            }
            job.DeletePrintFont();
            const QString outside = textsOutsideTheirBoxes(rec).join(u'\n');
            EXPECT_TRUE(outside.isEmpty()) << outside.toStdString();
            if (table == kEnglishTable) {
                const QString read = allTextRead(rec);
                for (const char* label : {"Wave Velocity Standard Deviation", "Pile No. with Minimum Wave Velocity",
                                          "Integrity Evaluation", "P1, P2, P3, P14, P15, P16, P17"})
                    EXPECT_TRUE(read.contains(QString::fromLatin1(label))) << label;
            }
        }
    }
}
