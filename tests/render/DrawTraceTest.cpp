// Trace bands of the renderer: what a person sees in pixels, and exact geometry recorded.
#include "DrawQevWave.h"
#include "PileFixture.h"
#include "RecordingDevice.h"
#include "platform/Archive.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <ostream>
#include <set>
#include <vector>

// Readable points in test failures.
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }

using xoq::CDrawDC;
using xoq::CDrawQevWave;
using xoq::CDrawRect;
using xoq::CQevFile;
using xoqtest::RecordingDevice;
using xoqtest::RecPath;

namespace {

const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kBackdrop = qRgb(250, 240, 200);

class TraceTest : public xoqtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // Two waves of 1000 samples at 10 us: head at 1 ms, toe 4 ms after it.
        pile = xoqtest::makePile(2, 1000);
        drawer.m_pPileFile = &pile;
        drawer.m_rcWave = CDrawRect(10, 10, 1010, 10);
        drawer.m_rcPanel = CDrawRect(10, 260, 1010, 340);
        drawer.m_nBandHeight = 120;
    }
    QImage render(const std::function<void(CDrawDC&)>& f)
    {
        QImage img(1100, 400, QImage::Format_RGB32);
        img.fill(kBackdrop);
        QPainter p(&img);
        CDrawDC dc(p);
        f(dc);
        return img;
    }
    void record(RecordingDevice& dev, const std::function<void(CDrawDC&)>& f)
    {
        QPainter p(&dev);
        CDrawDC dc(p);
        f(dc);
    }
    // The curve: the one path stroked with the curve's flat-ended pen.
    static std::vector<RecPath> curves(const RecordingDevice& dev)
    {
        std::vector<RecPath> out;
        for (const RecPath& p : dev.rec().paths)
            if (p.pen.capStyle() == Qt::FlatCap && p.pen.joinStyle() == Qt::SvgMiterJoin && p.brush.style() == Qt::NoBrush)
                out.push_back(p);
        return out;
    }
    // The fill lines of a curve path, as the top ends (x, u) of the two-point subpaths that
    // drop straight to the centre line, in drawing order.
    static std::vector<QPoint> fillLines(const QPainterPath& p, int centre)
    {
        std::vector<QPoint> out;
        for (int i = 0; i + 1 < p.elementCount(); ++i) {
            const QPainterPath::Element a = p.elementAt(i), b = p.elementAt(i + 1);
            const bool ends = i + 2 == p.elementCount() || p.elementAt(i + 2).isMoveTo();
            if (a.isMoveTo() && b.isLineTo() && ends && a.x == b.x && b.y == centre)
                out.emplace_back(int(a.x), int(a.y));
        }
        return out;
    }
    bool hasLine(const RecordingDevice& dev, QLineF l, QRgb colour, int width) const
    {
        for (const auto& r : dev.rec().lines)
            if (r.line == l && (r.pen.color().rgb() & 0xFFFFFF) == (colour & 0xFFFFFF) && r.pen.width() == width)
                return true;
        return false;
    }
    CQevFile pile;
    CDrawQevWave drawer;
};

}

TEST_F(TraceTest, ScreenShowsBlueCurvesOnlyInsideTheirBands)
{
    const QImage img = render([&](CDrawDC& dc) { drawer.Draw(dc); });
    EXPECT_GT(xoqtest::countColour(img, QRect(10, 25, 1000, 91), kBlue), 800);
    EXPECT_GT(xoqtest::countColour(img, QRect(10, 145, 1000, 91), kBlue), 800);
    // Nothing blue outside the two bands (10..1009 x 10..249).
    const int all = xoqtest::countColour(img, img.rect(), kBlue);
    EXPECT_EQ(xoqtest::countColour(img, QRect(10, 10, 1000, 240), kBlue), all);
    // The curve stays inside the inset band, 15 units from top and bottom (the blue trace
    // number " 2/ 2" stands at the band's top left).
    EXPECT_EQ(xoqtest::countColour(img, QRect(80, 10, 930, 15), kBlue), 0);
    EXPECT_EQ(xoqtest::countColour(img, QRect(80, 116, 930, 14), kBlue), 0);
}

TEST_F(TraceTest, MarkersStandWhereTheHeadAndToeTimesPutThem)
{
    const QImage img = render([&](CDrawDC& dc) { drawer.Draw(dc); });
    // Head 1 ms = sample 100 -> x 110; toe 4 ms later = sample 500 -> x 510.
    EXPECT_GT(xoqtest::countColour(img, QRect(109, 10, 2, 120), kRed), 150);
    EXPECT_GT(xoqtest::countColour(img, QRect(509, 10, 2, 120), kRed), 150);
    // Right of the red trace number, red is only in those two columns.
    const int red = xoqtest::countColour(img, QRect(80, 0, 1020, 400), kRed);
    EXPECT_EQ(xoqtest::countColour(img, QRect(108, 0, 4, 400), kRed)
                  + xoqtest::countColour(img, QRect(508, 0, 4, 400), kRed),
              red);

    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.Draw(dc); });
    EXPECT_TRUE(hasLine(dev, QLineF(110, 10, 110, 130), kRed, 2));
    EXPECT_TRUE(hasLine(dev, QLineF(510, 10, 510, 130), kRed, 2));
    EXPECT_TRUE(hasLine(dev, QLineF(110, 130, 110, 250), kRed, 2));
}

TEST_F(TraceTest, ToeLineFollowsShowSketchAndStopsAtTheRightEdge)
{
    RecordingDevice dev;
    pile.m_arrProcessed[0].m_fToeTime = 50.0f;  // far beyond the band
    drawer.m_pPileInfo = &pile.m_Header;
    record(dev, [&](CDrawDC& dc) { drawer.DrawMarkers(dc, CDrawRect(10, 10, 1010, 130), &pile.m_arrProcessed[0]); });
    EXPECT_TRUE(hasLine(dev, QLineF(1010, 10, 1010, 130), kRed, 2));

    RecordingDevice none;
    drawer.m_bShowSketch = 0;
    record(none, [&](CDrawDC& dc) { drawer.DrawMarkers(dc, CDrawRect(10, 10, 1010, 130), &pile.m_arrProcessed[0]); });
    ASSERT_EQ(none.rec().lines.size(), 1u);
    EXPECT_EQ(none.rec().lines[0].line, QLineF(110, 10, 110, 130));
}

TEST_F(TraceTest, PrinterAndBitmapDrawTheCurveBlack)
{
    const CDrawRect band(10, 10, 1010, 130);
    drawer.m_pPileInfo = &pile.m_Header;
    pile.m_Header.m_nFlawCount = 1;
    pile.m_Header.m_Flaws.resize(1);
    pile.m_Header.m_Flaws[0].m_fPosition = 2.0f;
    auto trace = [&](CDrawDC& dc) {
        drawer.DrawTrace(dc, band, &pile.m_arrProcessed[0]);
        drawer.DrawDefectMarks(dc, band, &pile.m_arrProcessed[0]);
    };
    drawer.m_nOutputMode = 0;
    const QImage screen = render(trace);
    ASSERT_GT(xoqtest::countColour(screen, screen.rect(), kGreen), 20);  // the defect line
    for (int mode : {1, 2}) {
        drawer.m_nOutputMode = mode;
        const QImage img = render(trace);
        EXPECT_EQ(xoqtest::countColour(img, img.rect(), kBlue), 0) << mode;
        EXPECT_EQ(xoqtest::countColour(img, img.rect(), kRed), 0) << mode;
        EXPECT_EQ(xoqtest::countColour(img, img.rect(), kGreen), 0) << mode;
        int blue = 0, nowBlack = 0;
        for (int y = 25; y <= 115; ++y)
            for (int x = 10; x < 1010; ++x)
                if ((screen.pixel(x, y) & 0xFFFFFF) == (kBlue & 0xFFFFFF)) {
                    ++blue;
                    nowBlack += (img.pixel(x, y) & 0xFFFFFF) == 0;
                }
        EXPECT_EQ(nowBlack, blue) << "mode " << mode;
    }
}

TEST_F(TraceTest, ARecordLongerThanTheBandEndsAtTheRightEdge)
{
    pile.m_arrProcessed[0].m_fHorzRatio = 0.5f;  // 0.5 samples per unit: 2000 units of record
    drawer.m_pPileInfo = &pile.m_Header;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawCurve(dc, CDrawRect(10, 10, 1010, 130), &pile.m_arrProcessed[0]); });
    const auto c = curves(dev);
    ASSERT_EQ(c.size(), 1u);
    const QRectF bounds = c[0].path.boundingRect();
    EXPECT_EQ(bounds.right(), 1010);
    EXPECT_EQ(bounds.left(), 10);
    EXPECT_EQ(c[0].path.elementCount(), 501);  // samples 0 to 500
    EXPECT_EQ(c[0].pen.width(), 2);
    EXPECT_EQ(c[0].pen.color(), QColor(0, 0, 255));
}

TEST_F(TraceTest, OutOfRangeSamplesLieOnTheInsetEdges)
{
    xoq::CPileData& w = pile.m_arrProcessed[0];
    for (int i = 0; i < 1000; ++i)
        w.m_arrSamples[size_t(i)] = (i % 2 ? 1 : -1) * 40000.0f;  // beyond full scale
    drawer.m_pPileInfo = &pile.m_Header;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawCurve(dc, CDrawRect(10, 10, 1010, 130), &w); });
    const auto c = curves(dev);
    ASSERT_EQ(c.size(), 1u);
    const QRectF bounds = c[0].path.boundingRect();
    EXPECT_EQ(bounds.top(), 25);
    EXPECT_EQ(bounds.bottom(), 115);
}

TEST_F(TraceTest, NormalisedPeakTouchesTheInsetEdgeWhateverTheFactor)
{
    xoq::CPileData& w = pile.m_arrProcessed[0];
    std::fill(w.m_arrSamples.begin(), w.m_arrSamples.end(), 0.0f);
    w.m_arrSamples[300] = 4500.0f;
    w.m_arrSamples[600] = -2250.0f;
    drawer.m_pPileInfo = &pile.m_Header;
    drawer.m_bNormalized = 1;
    for (float factor : {1.0f, 3.0f, 0.25f}) {
        w.m_fDisplayFactor = factor;
        RecordingDevice dev;
        record(dev, [&](CDrawDC& dc) { drawer.DrawCurve(dc, CDrawRect(10, 10, 1010, 130), &w); });
        const auto c = curves(dev);
        ASSERT_EQ(c.size(), 1u);
        const QRectF bounds = c[0].path.boundingRect();
        EXPECT_EQ(bounds.top(), 25) << factor;      // centre 70, half height 45
        EXPECT_EQ(bounds.bottom(), 92) << factor;   // half of the peak below
        EXPECT_FLOAT_EQ(w.m_fScale, 4500.0f * factor / 45.0f);
        // The Y value p units from the zero line of the band: peak x p / (height / 2).
        EXPECT_NEAR(drawer.PixelToValue(CDrawRect(10, 10, 1010, 130), &w, 30.0), 4500.0 * 30 / 60, 1e-3);
    }
}

TEST_F(TraceTest, FillLinesOfARisingSegmentStartAtThePreviousPoint)
{
    // 250 samples over 1000 units: one sample every 4 units, x = 10 + 4i.
    CQevFile small = xoqtest::makePile(1, 250);
    xoq::CPileData& w = small.m_arrProcessed[0];
    std::fill(w.m_arrSamples.begin(), w.m_arrSamples.end(), 0.0f);
    w.m_arrSamples[0] = 2000.0f;  // y 50 (centre 70, 100 per unit)
    w.m_arrSamples[1] = 2300.0f;  // y 47: rising 3 over 4 columns
    w.m_arrSamples[100] = 4500.0f;  // y 25, at x 410
    drawer.m_pPileInfo = &small.m_Header;
    drawer.m_bNormalized = 1;
    drawer.m_nFillMode = 1;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawCurve(dc, CDrawRect(10, 10, 1010, 130), &w); });
    const auto c = curves(dev);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_TRUE(dev.rec().lines.empty()) << "the fill lines belong to the curve's one path";
    // Each fill line starts at u = slope x j + previous y, slope an integer division.
    const std::vector<QPoint> want = {
        {10, 50}, {11, 50}, {12, 50}, {13, 50},  // rising 3 over 4: slope 0, all at the previous y
        {14, 47}, {15, 52}, {16, 57}, {17, 62},  // 47 to 70: slope 23 / 4 = 5
        {407, 59}, {408, 48}, {409, 37},         // 70 to 25: slope -11, u = 70 is not above
        {410, 25}, {411, 36}, {412, 47}, {413, 58},  // 25 to 70: slope 11
    };
    EXPECT_EQ(fillLines(c[0].path, 70), want) << xoqtest::describePath(c[0].path).left(300).toStdString();
}

TEST_F(TraceTest, FillModeTwoFillsBelowTheCentreOnly)
{
    CQevFile small = xoqtest::makePile(1, 250);
    xoq::CPileData& w = small.m_arrProcessed[0];
    std::fill(w.m_arrSamples.begin(), w.m_arrSamples.end(), 0.0f);
    w.m_arrSamples[0] = 2000.0f;   // y 50, above the centre
    w.m_arrSamples[1] = -1000.0f;  // y 80
    w.m_arrSamples[2] = -1000.0f;
    w.m_arrSamples[100] = 4500.0f;  // the peak above the centre gets no fill in mode 2
    drawer.m_pPileInfo = &small.m_Header;
    drawer.m_bNormalized = 1;
    drawer.m_nFillMode = 2;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawCurve(dc, CDrawRect(10, 10, 1010, 130), &w); });
    const auto c = curves(dev);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_TRUE(dev.rec().lines.empty());
    const std::vector<QPoint> want = {
        {13, 71},                                // 50 to 80: slope 7, u = 50, 57, 64, 71
        {14, 80}, {15, 80}, {16, 80}, {17, 80},  // flat at 80
        {18, 80}, {19, 78}, {20, 76}, {21, 74},  // 80 to 70: slope -10 / 4 = -2
    };
    EXPECT_EQ(fillLines(c[0].path, 70), want) << xoqtest::describePath(c[0].path).left(300).toStdString();
}

TEST_F(TraceTest, LabelsOfATraceBand)
{
    pile.m_Header.m_nFlawCount = 1;
    pile.m_Header.m_Flaws.resize(1);
    pile.m_Header.m_Flaws[0].m_fPosition = 2.0f;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.Draw(dc); });
    const xoqtest::RecText* n1 = dev.findText(" 1/ 2");
    ASSERT_TRUE(n1);
    EXPECT_EQ(n1->colour, QColor(255, 0, 0));  // the current trace
    EXPECT_NEAR(n1->topLeft().x(), 12, 0.01);
    EXPECT_NEAR(n1->topLeft().y(), 12, 0.01);
    EXPECT_EQ(n1->font.pixelSize(), 19);  // 14 pt at 96 dpi
    EXPECT_EQ(n1->font.family(), "Arial");
    const xoqtest::RecText* n2 = dev.findText(" 2/ 2");
    ASSERT_TRUE(n2);
    EXPECT_EQ(n2->colour, QColor(0, 0, 255));
    EXPECT_EQ(dev.countText("T(ms)"), 2);
    EXPECT_EQ(dev.countText("A(m/s^2)"), 2);
    EXPECT_EQ(dev.countText("0.00"), 2);  // the head tick of each band
    const xoqtest::RecText* flaw = dev.findText("2.00ms");
    ASSERT_TRUE(flaw);
    EXPECT_EQ(dev.countText("2.00ms"), 1);  // only on the current wave's band
    EXPECT_NEAR(flaw->angle(), 90, 0.01);
    EXPECT_NEAR(flaw->topLeft().x(), 310, 0.01);
    EXPECT_NEAR(flaw->topLeft().y(), 60, 0.01);
    EXPECT_EQ(flaw->font.pixelSize(), 9);
    EXPECT_EQ(flaw->colour, QColor(0, 0, 0));
}

TEST_F(TraceTest, LabelHeightsFollowTheDisplayResolution)
{
    struct Case {
        int dpi;
        int tenths;
        int pixels;
    };
    const Case cases[] = {{96, 70, 9}, {96, 140, 19}, {96, 88, 12}, {120, 70, 12}, {120, 140, 23}, {144, 150, 30}};
    for (const Case& c : cases) {
        xoq::SetDisplayDpiY(c.dpi);
        RecordingDevice dev;
        record(dev, [&](CDrawDC& dc) { drawer.DrawLabel(dc, 5, 6, "x", c.tenths, QColor(1, 2, 3), 0); });
        ASSERT_EQ(dev.rec().texts.size(), 1u);
        EXPECT_EQ(dev.rec().texts[0].font.pixelSize(), c.pixels) << c.dpi << " " << c.tenths;
        EXPECT_EQ(dev.rec().texts[0].colour, QColor(1, 2, 3));
    }
}

TEST_F(TraceTest, DefectLabelsAsDepthOrTime)
{
    struct Case {
        int asLength;
        int decimals;
        int mode;
        const char* text;
        int pixels;
        int offset;
    };
    const Case cases[] = {{1, 2, 0, "2.00m", 9, 50}, {0, 2, 0, "1.00ms", 9, 50}, {1, 1, 1, "2.0m", 15, 60},
                          {0, 3, 2, "1.000ms", 15, 60}, {1, 0, 0, "2m", 9, 50}};
    pile.m_Header.m_nFlawCount = 1;
    pile.m_Header.m_Flaws.resize(1);
    pile.m_Header.m_Flaws[0].m_fPosition = 1.0f;  // 1 ms at 4000 m/s: 2 m
    drawer.m_pPileInfo = &pile.m_Header;
    for (const Case& c : cases) {
        drawer.m_bFlawAsLength = int16_t(c.asLength);
        drawer.m_nDecimals = int16_t(c.decimals);
        drawer.m_nOutputMode = c.mode;
        RecordingDevice dev;
        record(dev, [&](CDrawDC& dc) { drawer.DrawDefectMarks(dc, CDrawRect(10, 10, 1010, 130), &pile.m_arrProcessed[0]); });
        ASSERT_EQ(dev.rec().texts.size(), 1u);
        const xoqtest::RecText& t = dev.rec().texts[0];
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.font.pixelSize(), c.pixels);
        EXPECT_NEAR(t.topLeft().y(), 10 + c.offset, 0.01);
        EXPECT_NEAR(t.topLeft().x(), 210, 0.01);
        // The dotted line; a fresh device context also fills its gaps with the white background.
        ASSERT_FALSE(dev.rec().lines.empty());
        const xoqtest::RecLine& l = dev.rec().lines.back();
        EXPECT_EQ(l.line, QLineF(210, 10, 210, 130));
        EXPECT_EQ(l.pen.color(), c.mode == 0 ? QColor(0, 255, 0) : QColor(0, 0, 0));
        EXPECT_EQ(l.pen.style(), Qt::CustomDashLine);
        EXPECT_EQ(l.pen.width(), 0);
    }
}

TEST_F(TraceTest, PrintMarkTickOnTheScreenOnly)
{
    pile.m_arrProcessed[0].m_nSelected = 1;
    drawer.m_pPileInfo = &pile.m_Header;
    const CDrawRect band(10, 10, 1010, 130);
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawTrace(dc, band, &pile.m_arrProcessed[0]); });
    EXPECT_TRUE(hasLine(dev, QLineF(985, 27, 990, 35), kRed, 3));
    EXPECT_TRUE(hasLine(dev, QLineF(990, 35, 1000, 20), kRed, 3));

    drawer.m_nOutputMode = 1;
    RecordingDevice printer;
    record(printer, [&](CDrawDC& dc) { drawer.DrawTrace(dc, band, &pile.m_arrProcessed[0]); });
    EXPECT_FALSE(hasLine(printer, QLineF(985, 27, 990, 35), kRed, 3));
}

TEST_F(TraceTest, BlowNumberAndExcludedCross)
{
    drawer.m_pPileInfo = &pile.m_Header;
    drawer.m_bBlowNumbers = 1;
    drawer.m_nBlowNumber = 2;
    const CDrawRect band(10, 130, 778, 250);
    for (int current : {0, 1}) {
        drawer.m_bCurrentBlow = int16_t(current);
        pile.m_arrProcessed[0].m_nExcluded = int16_t(current);
        RecordingDevice dev;
        record(dev, [&](CDrawDC& dc) { drawer.DrawTrace(dc, band, &pile.m_arrProcessed[0]); });
        const xoqtest::RecText* t = dev.findText(" 3");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->colour, current ? QColor(255, 0, 0) : QColor(0, 0, 255));
        EXPECT_NEAR(t->topLeft().x(), 758, 0.01);
        EXPECT_NEAR(t->topLeft().y(), 135, 0.01);
        EXPECT_EQ(hasLine(dev, QLineF(20, 140, 35, 155), kRed, 3), current == 1);
        EXPECT_EQ(hasLine(dev, QLineF(35, 140, 20, 155), kRed, 3), current == 1);
    }
}

TEST_F(TraceTest, PercentageBesideATrace)
{
    pile.m_arrProcessed[1].m_fPercent = 12.5f;
    ASSERT_TRUE(drawer.BindPile());
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawAllTraces(dc); });
    const xoqtest::RecText* t = dev.findText("12.5%");
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->topLeft().x(), 962, 0.01);
    EXPECT_NEAR(t->topLeft().y(), 140, 0.01);
    EXPECT_EQ(t->font.pixelSize(), 12);
    EXPECT_EQ(dev.countText("0.0%"), 0);  // wave 0 has none
}

TEST_F(TraceTest, ImpossibleScalesDrawNothingThatNeedsThem)
{
    struct Case {
        const char* what;
        std::function<void()> spoil;
        bool anything;  // band background and frame still drawn
    };
    const Case cases[] = {
        {"band height 0", [&] { drawer.m_nBandHeight = 0; }, false},
        {"band height negative", [&] { drawer.m_nBandHeight = -120; }, false},
        {"band width 0", [&] { drawer.m_rcWave = CDrawRect(10, 10, 10, 10); }, false},
        {"sampling interval 0", [&] { pile.m_Header.m_fInterval = 0; }, true},
        {"sampling interval negative", [&] { pile.m_Header.m_fInterval = -5; }, true},
        {"no samples", [&] { for (auto& w : pile.m_arrProcessed) { w.m_nSamples = 0; w.m_arrSamples.clear(); } }, true},
        {"negative sample count", [&] { for (auto& w : pile.m_arrProcessed) w.m_nSamples = -4; }, true},
        {"horizontal ratio 0", [&] { for (auto& w : pile.m_arrProcessed) w.m_fHorzRatio = 0; }, true},
        {"display factor 0", [&] { for (auto& w : pile.m_arrProcessed) w.m_fDisplayFactor = 0; }, true},
    };
    for (const Case& c : cases) {
        pile = xoqtest::makePile(2, 1000);
        drawer.m_nBandHeight = 120;
        drawer.m_rcWave = CDrawRect(10, 10, 1010, 10);
        c.spoil();
        ASSERT_TRUE(drawer.BindPile());
        RecordingDevice dev;
        record(dev, [&](CDrawDC& dc) {
            drawer.DrawAllTraces(dc);
            drawer.DrawTrace(dc, CDrawRect(5, 5, 5, 100), &pile.m_arrProcessed[0]);  // no width
            drawer.DrawTrace(dc, CDrawRect(5, 100, 900, 100), &pile.m_arrProcessed[0]);  // no height
        });
        EXPECT_EQ(!dev.rec().rects.empty(), c.anything) << c.what;
        if (std::string(c.what) != "display factor 0") {
            EXPECT_TRUE(curves(dev).empty()) << c.what;
        }
    }
}

namespace {

// The bytes a pile is saved as.
QByteArray storedBytes(const CQevFile& f)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    CQevFile copy(f);
    xoq::Archive ar(&buf, xoq::Archive::Store);
    copy.Serialize(ar);
    ar.flush();
    return buf.data();
}

}

// Every picture, in every output mode, with or without spectra, draws from a pile it cannot
// change: one without an analysed wave and with a defect is saved as it was before.
TEST_F(TraceTest, DrawingLeavesWhatIsSavedAlone)
{
    pile.m_Header.m_nCurWave = -1;
    pile.m_Header.m_nFlawCount = 1;
    pile.m_Header.m_Flaws = {xoq::CFlaw{0, 2.0f, 0}};
    const QByteArray before = storedBytes(pile);
    const CQevFile& shown = pile;
    drawer.m_pPileFile = &shown;
    drawer.m_bShowFlaws = 1;
    for (int mode : {xoq::OutputScreen, xoq::OutputPrinter, xoq::OutputBitmap})
        for (int spectrum : {0, 1}) {
            drawer.m_nOutputMode = mode;
            drawer.m_bSpectrum = spectrum;
            RecordingDevice dev;
            record(dev, [&](CDrawDC& dc) {
                drawer.Draw(dc);
                drawer.DrawPile(dc, CDrawRect(10, 10, 800, 300), 1);
                drawer.DrawReportPile(dc, CDrawRect(10, 10, 800, 300), 0);
                drawer.DrawSpectrum(dc, CDrawRect(10, 10, 800, 300), &shown.m_arrProcessed[1]);
            });
            ASSERT_FALSE(dev.rec().texts.empty()) << mode << spectrum;
            EXPECT_EQ(storedBytes(pile), before) << mode << spectrum;
        }
}

TEST_F(TraceTest, APileWithoutWavesDrawsNothingAtAll)
{
    CQevFile empty;
    drawer.m_pPileFile = &empty;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) {
        drawer.Draw(dc);
        drawer.DrawPile(dc, CDrawRect(0, 0, 500, 300), 0);
        drawer.DrawReportPile(dc, CDrawRect(0, 0, 500, 300), 0);
    });
    EXPECT_TRUE(dev.rec().rects.empty());
    EXPECT_TRUE(dev.rec().lines.empty());
    EXPECT_TRUE(dev.rec().paths.empty());
    EXPECT_TRUE(dev.rec().texts.empty());
    drawer.m_pPileFile = nullptr;
    EXPECT_EQ(drawer.BindPile(), 0);
}

TEST_F(TraceTest, DrawingLeavesTheDeviceContextAsItWas)
{
    QImage img(1100, 400, QImage::Format_RGB32);
    QPainter p(&img);
    CDrawDC dc(p);
    const xoq::CDrawPen pen(xoq::PenDot, 0, QColor(9, 8, 7));
    const xoq::CDrawBrush brush = xoq::CDrawBrush::Solid(QColor(1, 1, 1));
    xoq::CDrawFont font;
    font.face = "Tahoma";
    font.height = -13;
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    dc.SelectFont(font);
    dc.SetTextColor(QColor(4, 5, 6));
    pile.m_Header.m_nFlawCount = 1;
    pile.m_Header.m_Flaws.resize(1);
    pile.m_Header.m_Flaws[0].m_fPosition = 2.0f;
    drawer.Draw(dc);
    drawer.DrawPile(dc, CDrawRect(10, 10, 800, 300), 1);
    drawer.DrawReportPile(dc, CDrawRect(10, 10, 800, 300), 0);
    drawer.m_bSpectrum = 1;
    drawer.Draw(dc);
    EXPECT_EQ(dc.GetPen(), pen);
    EXPECT_EQ(dc.GetBrush(), brush);
    EXPECT_EQ(dc.GetFont(), font);
    EXPECT_EQ(dc.GetTextColor(), QColor(4, 5, 6));
    EXPECT_EQ(dc.GetBkMode(), xoq::BkTransparent);
}

// The panel reads a pile without an analysed wave as its first wave; storing that is the
// view's business, the header stays as it was.
TEST_F(TraceTest, CurrentWaveBelowZeroDrawsAsTheFirstAndStaysInTheHeader)
{
    pile.m_Header.m_nCurWave = -1;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.Draw(dc); });
    EXPECT_EQ(pile.m_Header.m_nCurWave, -1);
    EXPECT_EQ(dev.countText("1/2"), 1);
}

// A renderer given nothing but a pile and its rectangles draws the screen's look: bands of
// 120 on white in a black frame, the curve blue and two pixels thick, the head and toe
// markers red and solid (two wide), a defect line green and dotted with its time to two
// decimals, Y values with their unit, and no grid.
TEST_F(TraceTest, ADefaultRendererDrawsTheScreensLook)
{
    CQevFile flawed = xoqtest::makePile(2, 1000);
    flawed.m_Header.m_nFlawCount = 1;
    flawed.m_Header.m_Flaws = {xoq::CFlaw{0, 3.0f, 0}};  // 3 ms after the head: x 410
    std::fill(flawed.m_arrProcessed[0].m_arrSamples.begin() + 600, flawed.m_arrProcessed[0].m_arrSamples.end(), 0.0f);
    CDrawQevWave d;
    d.m_pPileFile = &flawed;
    d.m_rcWave = CDrawRect(10, 10, 1010, 10);
    d.m_rcPanel = CDrawRect(10, 260, 1010, 340);
    const QImage img = render([&](CDrawDC& dc) { d.Draw(dc); });
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { d.Draw(dc); });

    // Two bands, the second 120 below the first, each framed in black.
    std::vector<QRectF> frames;
    for (const auto& r : dev.rec().rects)
        if (r.brush.style() == Qt::NoBrush && (r.pen.color().rgb() & 0xFFFFFF) == (kBlack & 0xFFFFFF))
            frames.push_back(r.rect);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].top(), 10);
    EXPECT_EQ(frames[1].top(), 130);
    EXPECT_EQ(frames[1].height() + 1, 120);
    // White inside, where the first wave lies flat on the centre line.
    EXPECT_EQ(xoqtest::countColour(img, QRect(700, 20, 200, 40), qRgb(255, 255, 255)), 200 * 40);
    // The flat part of the curve: two blue rows at the centre line.
    for (int x : {700, 800, 900})
        EXPECT_EQ(xoqtest::countColour(img, QRect(x, 11, 1, 118), kBlue), 2) << x;
    // Head marker at 1 ms: a solid red column two wide down the whole band.
    EXPECT_EQ(xoqtest::countColour(img, QRect(109, 11, 2, 118), kRed), 2 * 118);
    // The defect line, dotted: about every other pixel of its column is green.
    const int green = xoqtest::countColour(img, QRect(410, 11, 1, 118), kGreen);
    EXPECT_GT(green, 118 * 2 / 5);
    EXPECT_LT(green, 118 * 3 / 5);
    EXPECT_EQ(dev.countText(QStringLiteral("3.00ms")), 1);
    EXPECT_EQ(dev.countText(QStringLiteral("A(m/s^2)")), 2);
    EXPECT_EQ(xoqtest::countColour(img, QRect(10, 10, 1000, 240), qRgb(128, 128, 128)), 0);
}

// The axes by output mode, measured on what is drawn (at 96 dpi a tenth of a point is 96 /
// 720 pixels): X ticks 10, 25 and 15 apart on the screen, the printer and in bitmaps, short
// ones 4, 8, 8 and long ones 8, 15, 15 long, values 9, 20 and 16 pixels high; Y ticks every
// fifth spacing, 25, 50 and 50 apart, 6, 12 and 12 long, values 9, 20 and 13 high; the report
// picture's Y ticks as far apart, 6, 12 and 0 long, values as high. Any other mode draws as a
// bitmap.
TEST_F(TraceTest, AxisTicksAndValueHeightsByOutputMode)
{
    struct Expect {
        int mode;
        int xSpacing, xMinor, xMajor, xPixels;
        int ySpacing, yTick, yPixels;
        int reportTick;
    };
    const CDrawRect band(100, 10, 1100, 250);
    xoq::CPileData& wave = pile.m_arrProcessed[0];
    drawer.m_pPileInfo = &pile.m_Header;
    drawer.m_bYLabels = 1;
    for (const Expect& e : {Expect{0, 10, 4, 8, 9, 25, 6, 9, 6}, Expect{1, 25, 8, 15, 20, 50, 12, 20, 12},
                            Expect{2, 15, 8, 15, 16, 50, 12, 13, 0}, Expect{7, 15, 8, 15, 16, 50, 12, 13, 0}}) {
        SCOPED_TRACE(testing::Message() << "mode " << e.mode);
        drawer.m_nOutputMode = e.mode;
        RecordingDevice x, y, report;
        record(x, [&](CDrawDC& dc) { drawer.DrawXAxis(dc, band, &wave, xoq::XAxisTime); });
        record(y, [&](CDrawDC& dc) { drawer.DrawYAxis(dc, band, &wave, 0); });
        record(report, [&](CDrawDC& dc) { drawer.DrawReportYAxis(dc, band, &wave, 0); });

        // X: upright ticks rising from the band's bottom row, as high above its bottom edge as
        // they are long.
        std::map<int, int> ticks;  // x -> length
        for (const auto& l : x.rec().lines)
            if (l.line.x1() == l.line.x2() && std::max(l.line.y1(), l.line.y2()) == band.bottom - 1)
                ticks[int(l.line.x1())] = band.bottom - int(std::min(l.line.y1(), l.line.y2()));
        ASSERT_GT(ticks.size(), 10u);
        std::set<int> gaps, lengths;
        for (auto it = std::next(ticks.begin()); it != ticks.end(); ++it) {
            gaps.insert(it->first - std::prev(it)->first);
            lengths.insert(it->second);
        }
        EXPECT_EQ(gaps, std::set<int>{e.xSpacing});
        EXPECT_EQ(lengths, (std::set<int>{e.xMinor, e.xMajor}));
        ASSERT_GE(x.rec().texts.size(), 3u);  // values and the unit
        for (const xoqtest::RecText& t : x.rec().texts)
            EXPECT_EQ(t.font.pixelSize(), e.xPixels) << t.text.toStdString();

        // Y: level ticks pointing into the band from its left edge, and out of it in the
        // report; their spacing read off the values beside them (a tick of no length draws
        // nothing).
        for (const auto& [dev, sign, tick] : {std::tuple<const RecordingDevice*, int, int>{&y, 1, e.yTick},
                                              std::tuple<const RecordingDevice*, int, int>{&report, -1, e.reportTick}}) {
            std::set<int> yLengths;
            for (const auto& l : dev->rec().lines)
                if (l.line.y1() == l.line.y2() && l.line.x1() == band.left && (l.line.x2() - l.line.x1()) * sign > 0)
                    yLengths.insert(int(std::abs(l.line.x2() - l.line.x1())));
            EXPECT_EQ(yLengths, tick > 0 ? std::set<int>{tick} : std::set<int>{});
            std::vector<int> tops;
            for (const xoqtest::RecText& t : dev->rec().texts) {
                EXPECT_EQ(t.font.pixelSize(), e.yPixels) << t.text.toStdString();
                if (t.text.startsWith(u'-') || t.text[0].isDigit())
                    tops.push_back(int(std::lround(t.topLeft().y())));
            }
            std::sort(tops.begin(), tops.end());
            ASSERT_GE(tops.size(), 3u);
            std::set<int> yGaps;
            for (size_t i = 1; i < tops.size(); ++i)
                yGaps.insert(tops[i] - tops[i - 1]);
            EXPECT_EQ(*yGaps.begin(), e.ySpacing);  // neighbours on one side of the zero line
        }
    }
}

// A short band (a page cell under many information rows) leaves the X axis little room. On
// the screen and in bitmaps its ticks, values and unit keep to the band's lowest third, the
// values above their ticks; on the screen values that would shrink below 5 points are left
// out, while a bitmap draws them no smaller than its Y values (10 points), below its curve,
// or leaves them out. Printed pages keep the printer's sizes whatever the band. A band tall
// enough keeps the axis at its full size in every mode.
TEST_F(TraceTest, XAxisKeepsToTheLowestThirdOfAShortBand)
{
    struct Case {
        int mode;
        int height;
        bool texts;
        int fullPixels;   // value height when the band has room, 0 when it has not
        int leastPixels;  // 5 points, or a bitmap's 10 points, at 96 dpi
    };
    const Case cases[] = {{0, 40, false, 0, 6},  {0, 60, true, 0, 6},   {0, 120, true, 9, 6},  {1, 40, true, 20, 6},
                          {1, 70, true, 20, 6},  {1, 150, true, 20, 6}, {2, 34, false, 0, 13}, {2, 40, false, 0, 13},
                          {2, 70, true, 0, 13},  {2, 100, true, 0, 13}, {2, 130, true, 16, 13}, {7, 70, true, 0, 13}};
    drawer.m_pPileInfo = &pile.m_Header;
    drawer.m_bYLabels = 0;  // only the X axis labels its band
    drawer.m_bNormalized = 1;  // the curve reaches its strip's edges
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", band " << c.height);
        drawer.m_nOutputMode = c.mode;
        const CDrawRect band(100, 10, 1100, 10 + c.height);
        const bool printer = c.mode == xoq::OutputPrinter;
        const double lowestThird = band.bottom - c.height / 3.0;
        for (int kind : {xoq::XAxisTime, xoq::XAxisLength}) {
            drawer.m_nXAxisKind = kind;
            RecordingDevice dev;
            record(dev, [&](CDrawDC& dc) { drawer.DrawTrace(dc, band, &pile.m_arrProcessed[0]); });
            double tickTop = band.bottom;
            int ticks = 0;
            std::set<int> lengths;
            for (const auto& l : dev.rec().lines)
                if (l.line.x1() == l.line.x2() && std::max(l.line.y1(), l.line.y2()) == band.bottom - 1
                    && l.line.x1() > band.left && l.line.x1() < band.right - 1) {
                    const double top = std::min(l.line.y1(), l.line.y2());
                    if (!printer) {
                        EXPECT_GE(top, lowestThird);
                    }
                    lengths.insert(band.bottom - int(top));
                    tickTop = std::min(tickTop, top);
                    ++ticks;
                }
            EXPECT_GT(ticks, 10);
            if (printer) {
                EXPECT_EQ(lengths, (std::set<int>{8, 15}));
            }
            if (!c.texts) {
                EXPECT_TRUE(dev.rec().texts.empty());
                continue;
            }
            double curveBottom = band.top;
            for (const xoqtest::RecPath& p : dev.rec().paths)
                if (p.brush.style() == Qt::NoBrush && p.path.elementCount() > 100)
                    curveBottom = std::max(curveBottom, p.path.boundingRect().bottom());
            ASSERT_GE(dev.rec().texts.size(), 3u);  // values and the unit
            for (const xoqtest::RecText& t : dev.rec().texts) {
                const QRectF box(t.topLeft(), QSizeF(QFontMetricsF(t.font).horizontalAdvance(t.text),
                                                     QFontMetricsF(t.font).height()));
                if (!printer) {
                    EXPECT_GE(box.top(), lowestThird) << t.text.toStdString();
                }
                EXPECT_GE(t.font.pixelSize(), c.leastPixels) << t.text.toStdString();
                if (t.text.front().isDigit()) {
                    EXPECT_LE(box.bottom(), tickTop + 1) << t.text.toStdString();
                }
                if (c.fullPixels) {
                    EXPECT_EQ(t.font.pixelSize(), c.fullPixels) << t.text.toStdString();
                } else if (c.mode != xoq::OutputScreen) {
                    EXPECT_LT(curveBottom, box.top()) << t.text.toStdString();
                }
            }
        }
    }
}

TEST_F(TraceTest, ReverseDrawsPositiveValuesDownward)
{
    xoq::CPileData& w = pile.m_arrProcessed[0];
    std::fill(w.m_arrSamples.begin(), w.m_arrSamples.end(), 0.0f);
    w.m_arrSamples[10] = 4500.0f;
    drawer.m_pPileInfo = &pile.m_Header;
    drawer.m_bNormalized = 1;
    drawer.m_bReverse = 1;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawCurve(dc, CDrawRect(10, 10, 1010, 130), &w); });
    const QRectF b = curves(dev).at(0).path.boundingRect();
    EXPECT_EQ(b.top(), 70);
    EXPECT_EQ(b.bottom(), 115);
}

TEST_F(TraceTest, DashedCurveStyleCutsTheCurveIntoDashes)
{
    CQevFile flat = xoqtest::makePile(1, 1000);
    std::fill(flat.m_arrProcessed[0].m_arrSamples.begin(), flat.m_arrProcessed[0].m_arrSamples.end(), 0.0f);
    drawer.m_pPileInfo = &flat.m_Header;
    drawer.m_nCurveStyle = 1;  // dashes of 6, gaps of 2 with the pen width 2
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawCurve(dc, CDrawRect(10, 10, 1010, 130), &flat.m_arrProcessed[0]); });
    const QString d = xoqtest::describePath(curves(dev).at(0).path);
    EXPECT_TRUE(d.startsWith("M10,70 L11,70 L12,70 L13,70 L14,70 L15,70 L16,70 M18,70 L19,70")) << d.left(120).toStdString();
}
