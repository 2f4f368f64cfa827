// Page geometry of a print job: the usable area, the logical page, the bands, the body and
// the rows, worked by hand from the margins and the printer's metrics; the clamping of the
// print parameters; the jobs that are refused instead of dividing by nothing.
#include "PrintTestSupport.h"

#include <QFileInfo>
#include <QImage>

using namespace xoq;
using namespace xoqtest;

namespace {

struct Geometry {
    int deviceWidth, deviceHeight, pageWidth, pageHeight, header, footer, body, bodyBottom, row, lineSpacing;
};

void expectGeometry(const CPrintJob& job, const Geometry& g)
{
    EXPECT_EQ(job.m_nDeviceWidth, g.deviceWidth);
    EXPECT_EQ(job.m_nDeviceHeight, g.deviceHeight);
    EXPECT_EQ(job.m_nPageWidth, g.pageWidth);
    EXPECT_EQ(job.m_nPageHeight, g.pageHeight);
    EXPECT_EQ(job.m_nHeaderHeight, g.header);
    EXPECT_EQ(job.m_nFooterHeight, g.footer);
    EXPECT_EQ(job.m_nBodyHeight, g.body);
    EXPECT_EQ(job.m_nBodyBottom, g.bodyBottom);
    EXPECT_EQ(job.m_nPrintRowHeight, g.row);
    EXPECT_EQ(job.m_nLineSpacing, g.lineSpacing);
    EXPECT_EQ(job.m_nColumnSpacing, g.lineSpacing);  // the vertical scale serves both
}

using PrintGeometry = PrintFixture;

}

// Portrait A4 with the default margins: h = 20 + 15 - (210 - 200) + 5 (gutter left) = 30 mm
// = 708 pixels, v = 20 + 15 - (297 - 287) = 25 mm = 590 pixels; the page is 2048 across and
// 2048 x 6189 / 4016 = 3156.1 down; 5 mm bands are 118 pixels = 60 units, 1 mm 11 units, so
// the body is 3156 - (60 + 60 + 22) = 3014 and ends at 3156 - 60 - 11 = 3085; 3 mm rows are
// 70 pixels = 35 units, 2 mm spacings 23 units.
TEST_F(PrintGeometry, PortraitA4WorkedFromTheMargins)
{
    setCurrentPile(namedPile("P1"));
    A4Device dev;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    EXPECT_EQ(job.m_nPrintableWidthMM, 200);
    EXPECT_EQ(job.m_nLogPixelsY, 600);
    expectGeometry(job, {4016, 6189, 2048, 3156, 60, 60, 3014, 3085, 35, 23});
    EXPECT_EQ(job.MMToDevice(30, false), 708);
    EXPECT_EQ(job.MMToLogical(5, true), 60);
}

// Landscape: the page is 3500 across, 3500 x 4134 / 6071 = 2383.3 down.
TEST_F(PrintGeometry, LandscapePageIs3500Across)
{
    setCurrentPile(namedPile("P1"));
    para().m_nOrientation = 1;
    PageDevice dev(6779, 4724, 287, 200, 600);
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    expectGeometry(job, {6071, 4134, 3500, 2383, 68, 68, 2221, 2302, 40, 27});
}

// Bitmaps keep the printer's unprintable edge in the margins (h = 40 mm, v = 35 mm), use two
// thirds of the page and leave room for the top margin: t = 20 mm = 472 pixels = 170 units.
TEST_F(PrintGeometry, BitmapModeUsesTwoThirdsOfThePage)
{
    setCurrentPile(namedPile("P1"));
    {
        A4Device dev;
        ASSERT_TRUE(job.CreatePrintFonts(dev, true));
        expectGeometry(job, {3780, 5953, 1365, 2150, 42, 42, 1880, 2100, 25, 16});
        EXPECT_EQ(job.m_rectBitmapPage, CDrawRect(10, 10, 1385, 2170));
    }
    para().m_nOrientation = 1;
    PageDevice land(6779, 4724, 287, 200, 600);
    ASSERT_TRUE(job.CreatePrintFonts(land, true));
    EXPECT_EQ(job.m_nPageWidth, 2333);
    EXPECT_EQ(job.m_nPageHeight, 1558);
}

// The Chinese report's quiet bitmaps take 200 units off the page, which shortens the
// millimetres down the page too: 5 mm = 118 x 2956 / 6189 = 56 units, 1 mm 10 units, so the
// body is 2956 - (112 + 20) = 2824.
TEST_F(PrintGeometry, QuietBitmapsTake200UnitsOffThePage)
{
    setCurrentPile(namedPile("P1"));
    A4Device dev;
    job.m_bInteractiveBitmaps = 0;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    EXPECT_EQ(job.m_nPageHeight, 3156 - 200);
    EXPECT_EQ(job.m_nHeaderHeight, 56);
    EXPECT_EQ(job.m_nBodyHeight, 2824);
}

// The header band is there for a page number at the top even with the header off, and the
// footer band goes when neither the footer nor a page number at the bottom needs it.
TEST_F(PrintGeometry, BandsFollowThePageNumberPosition)
{
    setCurrentPile(namedPile("P1"));
    para().m_bHeader = 0;
    para().m_bFooter = 0;
    para().m_nPageNumberPos = 4;
    A4Device dev;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    EXPECT_EQ(job.m_nHeaderHeight, 60);
    EXPECT_EQ(job.m_nFooterHeight, 0);
    EXPECT_EQ(job.m_nBodyHeight, 3156 - (60 + 22));
    para().m_bPageNumber = 0;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    EXPECT_EQ(job.m_nHeaderHeight, 0);
    EXPECT_EQ(job.m_nBodyHeight, 3156 - 22);
}

// At 8 dpi a 3 mm row is 0 pixels: the row is then one and a half text heights.
TEST_F(PrintGeometry, RowTooSmallForTheDeviceTakesOneAndAHalfTextHeights)
{
    setCurrentPile(namedPile("P1"));
    PageDevice dev(62, 90, 200, 287, 8);
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    ASSERT_GT(job.m_nTextHeight, 0);
    EXPECT_EQ(job.m_nLineHeight, int(job.m_nTextHeight * 1.5));
    EXPECT_EQ(job.m_nPrintRowHeight, job.m_nLineHeight);
}

// The print font is 33 units high (35 for bitmaps, whose character width is halved), in the
// table font of the parameters.
TEST_F(PrintGeometry, PrintFontAndItsMeasurements)
{
    setCurrentPile(namedPile("P1"));
    A4Device dev;
    ASSERT_TRUE(job.CreatePrintFonts(dev, false));
    EXPECT_TRUE(job.m_bPrintFont);
    EXPECT_EQ(job.m_PrintFont.height, -33);
    EXPECT_EQ(job.m_PrintFont.face, QStringLiteral("楷体"));
    const int printerWidth = job.m_nCharWidth;
    EXPECT_GT(printerWidth, 5);
    EXPECT_GE(job.m_nTextHeight, 33);
    ASSERT_TRUE(job.CreatePrintFonts(dev, true));
    EXPECT_EQ(job.m_PrintFont.height, -35);
    EXPECT_LE(job.m_nCharWidth, printerWidth);  // the wider font's width, halved
    EXPECT_GE(job.m_nCharWidth * 2 + 1, printerWidth);
    job.OnEndPrinting(&dev, nullptr);
    EXPECT_FALSE(job.m_bPrintFont);
}

// Values outside the setup's ranges are used clamped; the record keeps what it holds.
TEST_F(PrintGeometry, ParametersAreClampedToTheSetupRanges)
{
    CPrnPara p;
    p.m_nMarginTop = 0;
    p.m_nMarginLeft = 900;
    p.m_nGutter = -4;
    p.m_nRows = 40;
    p.m_nColumns = 7;
    p.m_nRowSpacing = -1;
    p.m_nColumnSpacing = 11;
    p.m_nCurveWidth = 9;
    p.m_nFirstPageNumber = 0;
    p.m_nHeaderHeight = 1;
    p.m_nFooterHeight = 99;
    p.m_nRowHeight = 1000;
    p.m_nItemCount = 40;
    p.m_ItemIds.assign(30, 3);
    p.m_nPaper = 1;
    p.m_nOrientation = 1;
    p.m_nPaperWidth = 5;
    const CPrnPara c = CPrintJob::ClampedParameters(p);
    EXPECT_EQ(c.m_nMarginTop, 2);
    EXPECT_EQ(c.m_nMarginLeft, 50);
    EXPECT_EQ(c.m_nGutter, 2);
    EXPECT_EQ(c.m_nRows, 10);
    EXPECT_EQ(c.m_nColumns, 2);
    EXPECT_EQ(c.m_nRowSpacing, 0);
    EXPECT_EQ(c.m_nColumnSpacing, 10);
    EXPECT_EQ(c.m_nCurveWidth, 5);
    EXPECT_EQ(c.m_nFirstPageNumber, 1);
    EXPECT_EQ(c.m_nHeaderHeight, 2);
    EXPECT_EQ(c.m_nFooterHeight, 10);
    EXPECT_EQ(c.m_nRowHeight, 50);
    EXPECT_EQ(c.m_nItemCount, 25);  // never more items than there are
    EXPECT_EQ(c.m_nPaperWidth, 250);  // B5 on its side
    EXPECT_EQ(c.m_nPaperHeight, 180);
    p.m_nRows = 0;
    EXPECT_EQ(CPrintJob::ClampedParameters(p).m_nRows, 0);  // refused, not made 1
}

TEST_F(PrintGeometry, MulDivRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(CPrintJob::MulDiv(2048, 6189, 4016), 3156);
    EXPECT_EQ(CPrintJob::MulDiv(5, 1, 2), 3);
    EXPECT_EQ(CPrintJob::MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(CPrintJob::MulDiv(7, 1, 3), 2);
    EXPECT_EQ(CPrintJob::MulDiv(1, 1, 0), -1);
}

// Parameters that leave no room refuse the job with a message and draw nothing: no division
// by an empty area, an empty body or no cells, and no file written.
TEST_F(PrintGeometry, JobsWithoutRoomAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(CPrnPara&)> set;
        int widthMM, heightMM;
    };
    const std::vector<Case> cases = {
        {"margins wider than the sheet",
         [](CPrnPara& p) {
             p.m_nPaper = 2;
             p.m_nPaperWidth = 90;
             p.m_nMarginLeft = p.m_nMarginRight = 50;
         },
         90, 287},
        {"bands taller than the sheet",
         [](CPrnPara& p) {
             p.m_nPaper = 2;
             p.m_nPaperWidth = 100;
             p.m_nPaperHeight = 25;
             p.m_nMarginTop = p.m_nMarginBottom = 2;
             p.m_nHeaderHeight = p.m_nFooterHeight = 10;
         },
         100, 25},
        {"no lines", [](CPrnPara& p) { p.m_nRows = 0; }, 200, 287},
        {"no columns", [](CPrnPara& p) { p.m_nColumns = -3; }, 200, 287},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        job.StartReportSession();  // each case is a job of its own
        para() = CPrnPara();
        c.set(para());
        setCurrentPile(namedPile("P1"));
        const CPrnPara before = para();
        PageDevice dev(c.widthMM * 600 * 10 / 254, c.heightMM * 600 * 10 / 254, c.widthMM, c.heightMM, 600);
        EXPECT_FALSE(job.CreatePrintFonts(dev, false));
        const QStringList report = job.TakeJobReport();
        ASSERT_EQ(report.size(), 1);
        EXPECT_TRUE(report[0].contains(QStringLiteral("print settings"))) << report[0].toStdString();
        EXPECT_EQ(para().m_nRange, before.m_nRange);  // counting never started
        job.StartReportSession();

        const QString pdf = path(QStringLiteral("refused.pdf"));
        QStringList problems;
        EXPECT_FALSE(printPdf(pdf, &problems));
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_EQ(job.TakeJobReport().size(), 1);
    }
}

// Summary pages need a heading and one more row: a row height that fills the body refuses.
TEST_F(PrintGeometry, SummaryRowsThatDoNotFitAreRefused)
{
    setProject(piles(3), {1, 1, 1});
    para().m_bSummaryTable = 1;
    para().m_nRowHeight = 50;  // 1181 pixels = 602 units; the body of 882 units holds one
    para().m_nPaper = 2;
    para().m_nPaperWidth = 210;
    para().m_nPaperHeight = 120;
    PageDevice dev(4724, 2598, 200, 110, 600);
    EXPECT_FALSE(job.CreatePrintFonts(dev, false));
    EXPECT_EQ(job.TakeJobReport().size(), 1);
    para().m_bSummaryTable = 0;
    EXPECT_TRUE(job.CreatePrintFonts(dev, false));
}

// A page on the printer: the logical page is mapped onto the usable area, which starts at
// the left margin plus the gutter less half the unprintable width: 20 + 5 - 5 = 20 mm =
// 472 pixels across, 20 - 5 = 15 mm = 354 pixels down. The footer's rule lies on the top of
// the footer band, 3156 - 60 = 3096 units down: 472 + 0 and 354 + 3096 x 6189 / 3156.
TEST_F(PrintGeometry, PagesAreMappedOntoTheUsableArea)
{
    setCurrentPile(namedPile("P1"));
    para().m_bHeader = 0;
    para().m_nPageNumberPos = 0;
    A4Device dev;
    CPrintInfo info;
    job.OnBeginPrinting(&dev, &info);
    ASSERT_TRUE(info.m_bContinuePrinting);
    EXPECT_EQ(int(info.GetMaxPage()), 1);
    drawPage(dev, 1);
    const auto& lines = dev.rec().lines;
    const QPointF start(472, 354 + 3096.0 * 6189 / 3156);
    const QPointF end(472 + 4016, start.y());
    bool found = false;
    for (const RecLine& l : lines)
        found = found || (QLineF(l.line.p1(), start).length() < 1.5 && QLineF(l.line.p2(), end).length() < 1.5);
    EXPECT_TRUE(found) << "no footer rule from (472, 6421) to (4488, 6421)";
}
