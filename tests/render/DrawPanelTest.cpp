// The analysis panel, the pile sketch with its symbols, and the pile box of printed pages.
#include "DrawQevWave.h"
#include "FileOpenCounter.h"
#include "PileFixture.h"
#include "RecordingDevice.h"
#include "TestEnv.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

using xoq::CDrawDC;
using xoq::CDrawQevWave;
using xoq::CDrawRect;
using xoq::CQevFile;
using xoqtest::RecordingDevice;

namespace {

// The fixture holds one pile and one drawer; tests change them in place, draw into a
// RecordingDevice and compare the recorded shapes with pixels worked out by hand. The panel is
// 1000 pixels wide for a record of 10 ms, so 1 ms is 100 pixels: the head at 1 ms gives 10 + 100 =
// 110, the toe at 5 ms gives 510. Depths run through the wave speed there and back, so at 4000 m/s
// the 8 m pile takes 2 x 8 / 4000 = 4 ms.
class PanelTest : public xoqtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        pile = xoqtest::makePile(2, 1000);  // head 1 ms -> x 110, toe 4 ms later -> x 510
        // The drawer keeps plain pointers into the fixture's pile, so a test can alter the pile
        // between two draws without setting them again.
        drawer.m_pPileFile = &pile;
        drawer.m_pPileInfo = &pile.m_Header;
    }
    // Painter and device context live just for this call, the context going first as it was made
    // last. Painting has therefore ended before a test looks at what dev recorded.
    void record(RecordingDevice& dev, const std::function<void(CDrawDC&)>& f)
    {
        QPainter p(&dev);
        CDrawDC dc(p);
        f(dc);
    }
    // Draws the first trace's panel at kPanel. With box 0 it is the panel of the screen view, with
    // 1 that of a pile box, which obeys m_bShowFlaws.
    void panel(RecordingDevice& dev, int box = 0)
    {
        record(dev, [&](CDrawDC& dc) { drawer.DrawAnalysisPanel(dc, kPanel, &pile.m_arrProcessed[0], box); });
    }
    // A rectangle drawn as the device context draws one: interior filled, outline without its
    // right and bottom edge.
    static bool hasOutline(const RecordingDevice& dev, int l, int t, int r, int b)
    {
        // A one pixel pen covers one column and one row more than the rectangle's size, hence the
        // - 1: the outline 110..510 by 265..278 is recorded as 399 by 12.
        for (const auto& rc : dev.rec().rects)
            if (rc.pen.style() != Qt::NoPen && rc.brush.style() == Qt::NoBrush && rc.rect == QRectF(l, t, r - l - 1, b - t - 1))
                return true;
        return false;
    }
    // A fill has no pen to widen it, so its size is the full r - l by b - t; for the same corners
    // it differs by one from what hasOutline looks for. Style and colour must match too.
    static bool hasFill(const RecordingDevice& dev, int l, int t, int r, int b, Qt::BrushStyle style, QColor c)
    {
        for (const auto& rc : dev.rec().rects)
            if (rc.brush.style() == style && rc.brush.color() == c && rc.rect == QRectF(l, t, r - l, b - t))
                return true;
        // A patterned fill on an opaque background comes as a filled path.
        for (const auto& p : dev.rec().paths)
            if (p.brush.style() == style && p.brush.color() == c && p.path.boundingRect() == QRectF(l, t, r - l, b - t))
                return true;
        return false;
    }
    // Compares the end points in the order they were drawn: a line recorded from bottom to top
    // does not match the same line given from top to bottom.
    static bool hasLine(const RecordingDevice& dev, QLineF l)
    {
        for (const auto& r : dev.rec().lines)
            if (r.line == l)
                return true;
        return false;
    }
    // Gives the largest y, which is the lowest point on the screen, among lines that start right
    // of xFrom and end no further than xTo, or -1 if there are none.
    static int lowestLineY(const RecordingDevice& dev, int xFrom, int xTo)
    {
        int y = -1;
        // The strict x1 > xFrom leaves out an upright line standing at xFrom itself, such as the
        // start tick at 110, which could otherwise hide a curve that stays too high.
        for (const auto& r : dev.rec().lines)
            if (r.line.x1() >= xFrom && r.line.x2() <= xTo && r.line.x1() > xFrom)
                y = std::max(y, int(std::max(r.line.y1(), r.line.y2())));
        return y;
    }
    // The values have no quotes and no leading spaces, so the expected texts start directly with
    // their first letter. The path comes back even if the file could not be opened.
    QString writeLanguageFile()
    {
        const QString path = xoqtest::testHome() + "/Panel_Eng.ini";
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("[MSG]\r\nMSG_58=Vel\r\nMSG_59=Acc\r\nMSG_60=Pile Name: %s\r\nMSG_61=Pile Dia.: %dmm\r\n"
                    "MSG_62=Exp: x%-.1f\r\nMSG_63=Lin: x%-.1f\r\nMSG_64=Full-scale\r\nMSG_65=Date: %s\r\n");
        return path;
    }

    // Sketch top 260 + 5 = 265, height 80 / 6 = 13, so its bottom is 278; most y values in the
    // tests below follow from these.
    const CDrawRect kPanel{10, 260, 1010, 340};  // 80 high: sketch 13, span 18
    // Declared before the drawer that points to it, so it is destroyed after the drawer.
    CQevFile pile;
    CDrawQevWave drawer;
};

}

TEST_F(PanelTest, ScreenSketchIsHatchedFromHeadToToe)
{
    RecordingDevice dev;
    panel(dev);
    // Toe type 0: the sketch reaches the toe column; top 265, height 13.
    EXPECT_TRUE(hasFill(dev, 110, 265, 510, 278, Qt::BDiagPattern, QColor(169, 169, 169)));
    EXPECT_TRUE(hasOutline(dev, 110, 265, 510, 278));
    const xoqtest::RecText* length = dev.findText("8.00m");
    ASSERT_TRUE(length);
    // 5 right of the sketch's end at 510. The length starts 5 above the sketch's top, the velocity
    // 5 above its bottom, so the two stand one below the other.
    EXPECT_NEAR(length->topLeft().x(), 515, 0.01);
    EXPECT_NEAR(length->topLeft().y(), 260, 0.01);
    EXPECT_EQ(length->colour, QColor(169, 169, 169));
    const xoqtest::RecText* velocity = dev.findText("4000m/s");
    ASSERT_TRUE(velocity);
    EXPECT_NEAR(velocity->topLeft().y(), 273, 0.01);
    EXPECT_EQ(velocity->font.pixelSize(), 11);  // 8 pt
}

// Any type but 0 ends the hatching at 500 instead of 510, and the 10 pixels gained hold the
// symbol. Type -1 shortens the sketch as well but puts nothing there.
TEST_F(PanelTest, ToeTypesShortenTheSketchAndDrawTheirSymbols)
{
    struct Case {
        int type;
        std::function<void(const RecordingDevice&)> check;
    };
    const Case cases[] = {
        {-1, [&](const RecordingDevice& d) { EXPECT_TRUE(hasOutline(d, 110, 265, 500, 278)); EXPECT_EQ(d.rec().lines.size(), 0u); }},
        {1, [&](const RecordingDevice& d) {
             // u = 390 / 78 = 5: a stepped widening beyond the sketch.
             EXPECT_TRUE(hasOutline(d, 500, 263, 505, 280));
             EXPECT_TRUE(hasOutline(d, 505, 262, 510, 281));
         }},
        {2, [&](const RecordingDevice& d) {
             // The two lines meet in a point at half the sketch's height: (265 + 278) / 2 = 271.5,
             // cut to 271.
             EXPECT_TRUE(hasLine(d, QLineF(500, 265, 510, 271)));
             EXPECT_TRUE(hasLine(d, QLineF(500, 278, 510, 271)));
         }},
        {3, [&](const RecordingDevice& d) {
             EXPECT_TRUE(hasOutline(d, 500, 265, 510, 278));
             EXPECT_TRUE(hasLine(d, QLineF(505, 265, 505, 278)));  // 5 x 1 < 10 only
             EXPECT_FALSE(hasLine(d, QLineF(510, 265, 510, 278)));
         }},
    };
    for (const Case& c : cases) {
        pile.m_Header.m_nToeType = int16_t(c.type);
        RecordingDevice dev;
        panel(dev);
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(hasFill(dev, 110, 265, 500, 278, Qt::BDiagPattern, QColor(169, 169, 169)));
        c.check(dev);
        const xoqtest::RecText* length = dev.findText("8.00m");
        ASSERT_TRUE(length);
        // The length stands beside the toe as worked back from the shortened sketch, in whole
        // numbers: 500 x 40 / 39 = 512, plus 5 is 517. That is 2 more than the 515 of toe type 0,
        // and computing it in floating point would miss the tolerance.
        EXPECT_NEAR(length->topLeft().x(), 500 * 40 / 39 + 5, 0.01);
    }
}

// A sampled pile whose record is shorter than the pile: the toe lies past the panel's right
// edge, and the length and velocity, which stand beside the sketch's end, would begin right
// of the panel. They stand whole inside it instead, over the sketch's end on the background.
TEST_F(PanelTest, LengthAndVelocityStayWholeWhenTheToeIsPastTheRecord)
{
    // Length and toe time are set together because they are separate fields: 2 x 30 / 4000 is 15
    // ms, which puts the toe at 10 + 1600 = 1610, far right of the panel's edge at 1010.
    pile.m_Header.m_fLength = 30.0f;
    pile.m_arrProcessed[0].m_fToeTime = 15.0f;  // 30 m at 4000 m/s; the record ends after 10 ms
    for (int toeType : {0, -1, 2}) {
        SCOPED_TRACE(toeType);
        pile.m_Header.m_nToeType = int16_t(toeType);
        RecordingDevice dev;
        panel(dev);
        const QRectF area(kPanel.left, kPanel.top, kPanel.Width(), kPanel.Height());
        QRectF boxes[2];
        int k = 0;
        for (const char* text : {"30.00m", "4000m/s"}) {
            const xoqtest::RecText* t = dev.findText(text);
            ASSERT_TRUE(t) << text;
            const QFontMetricsF m(t->font);
            // The recorder keeps position and font, so the text's extent is measured here with the
            // same font to tell whether it ends inside the panel.
            boxes[k] = QRectF(t->topLeft(), QSizeF(m.horizontalAdvance(t->text), m.height()));
            EXPECT_TRUE(area.contains(boxes[k])) << text << " at " << boxes[k].left() << ".." << boxes[k].right();
            // Drawn on a patch of the background, not on the hatching.
            bool patch = false;
            // The patch may be one pixel shorter than the font's height, hence the -1 at the
            // bottom.
            for (const auto& rc : dev.rec().rects)
                patch = patch || (rc.brush.style() == Qt::SolidPattern && rc.brush.color() == QColor(255, 255, 255)
                                  && rc.rect.contains(boxes[k].adjusted(0, 0, 0, -1)));
            EXPECT_TRUE(patch) << text;
            ++k;
        }
        // The texts are stacked closely, so one row of overlap between the two boxes is allowed.
        EXPECT_FALSE(boxes[0].intersects(boxes[1].adjusted(0, 1, 0, 0)));
    }
}

// Whole pixels are expected: the exponential 13.5 is cut to 13, and the linear curve ends at 17,
// one short of the span.
TEST_F(PanelTest, AmplificationCurveFallsBelowTheSketch)
{
    struct Case {
        int kind;
        float factor;
        int lowest;  // y of the last point at the toe column
    };
    // Span 18 below the sketch bottom 278: exponential 18 x 3 / 4 = 13.5 at the toe, linear 18.
    const Case cases[] = {{0, 4.0f, 278 + 13}, {1, 4.0f, 278 + 17}};
    for (const Case& c : cases) {
        pile.m_Header.m_nAmpType = int16_t(c.kind);
        pile.m_Header.m_fAmpFactor = c.factor;
        pile.m_Header.m_fAmpStart = 0.0f;
        RecordingDevice dev;
        panel(dev);
        SCOPED_TRACE(c.kind);
        EXPECT_TRUE(hasLine(dev, QLineF(110, 278, 110, 283)));  // the start tick
        EXPECT_TRUE(hasLine(dev, QLineF(510, 278, 510, c.lowest)));  // the closing line at the toe
        // Searching up to 509 leaves out the closing line at 510, so this checks the curve itself
        // and the line before checks where it is closed.
        EXPECT_EQ(lowestLineY(dev, 110, 509), c.lowest);
        const xoqtest::RecText* start = dev.findText("0.0");
        ASSERT_TRUE(start);
        // The start depth's text begins 10 left of the start column and at the lower end of the 5
        // pixel tick.
        EXPECT_NEAR(start->topLeft().x(), 100, 0.01);
        EXPECT_NEAR(start->topLeft().y(), 283, 0.01);
    }
}

TEST_F(PanelTest, NoAmplificationCurveWithoutAFactorOrBeyondTheLength)
{
    struct Case {
        int kind;
        float factor;
        float start;
    };
    // A factor must be above 1 and the kind 0 or 1 for a curve. The start depth 6.4 is still
    // inside the 8 m pile, at four fifths of its length, and already gives none.
    const Case cases[] = {{0, 1.0f, 0}, {0, 0.5f, 0}, {2, 4.0f, 0}, {0, 4.0f, 6.4f}, {1, 4.0f, 7.0f}, {-1, 4.0f, 0}};
    for (const Case& c : cases) {
        pile.m_Header.m_nAmpType = int16_t(c.kind);
        pile.m_Header.m_fAmpFactor = c.factor;
        pile.m_Header.m_fAmpStart = c.start;
        RecordingDevice dev;
        panel(dev);
        // With toe type 0 and no flaws the panel has no other lines, so an empty list means that
        // no part of the curve was drawn, tick and closing line included.
        EXPECT_TRUE(dev.rec().lines.empty()) << c.kind << " " << c.factor << " " << c.start;
        EXPECT_FALSE(dev.findText("0.0")) << c.kind;
    }
}

// The start depth of 1 m passes the check against the length of 8 m, so here the columns decide:
// the start falls at 110 + 50 = 160, the toe at 110 + 20 = 130.
TEST_F(PanelTest, AStartColumnNotLeftOfTheToeDrawsNoCurve)
{
    pile.m_Header.m_nAmpType = 0;
    pile.m_Header.m_fAmpFactor = 4.0f;
    pile.m_Header.m_fAmpStart = 1.0f;
    pile.m_arrProcessed[0].m_fToeTime = 0.2f;  // the toe before the start depth's 0.5 ms
    RecordingDevice dev;
    panel(dev);
    EXPECT_TRUE(dev.rec().lines.empty());
}

// The symbol's centre is 100 + 200 = 300, so it spans 290..310. The sketch is 30 high, from which
// the heights follow, such as a third, 10, for the notches of type 0.
TEST_F(PanelTest, DefectSymbolsByType)
{
    // Sketch 760 wide: half-width 10, q 5; the symbol stands 200 right of the sketch's left.
    const CDrawRect s(100, 50, 860, 80);
    struct Case {
        int type;
        std::function<void(const RecordingDevice&)> check;
    };
    const QColor white(255, 255, 255), black(0, 0, 0);
    const Case cases[] = {
        {0, [&](const RecordingDevice& d) {
             EXPECT_TRUE(hasOutline(d, 290, 50, 310, 60));
             // The white fill lies one pixel higher than the outline and inside its sides. It
             // covers the top edge at y 50 but not the sides or the bottom row at 59, so the notch
             // is open to the outside; the lower one mirrors this.
             EXPECT_TRUE(hasFill(d, 291, 49, 309, 59, Qt::SolidPattern, white));
             EXPECT_TRUE(hasOutline(d, 290, 70, 310, 80));
             EXPECT_TRUE(hasFill(d, 291, 71, 309, 81, Qt::SolidPattern, white));
         }},
        {1, [&](const RecordingDevice& d) { EXPECT_TRUE(hasOutline(d, 290, 43, 310, 87)); }},
        {2, [&](const RecordingDevice& d) {
             EXPECT_TRUE(hasFill(d, 290, 50, 310, 80, Qt::SolidPattern, white));
             // Narrower by one pixel at the sides and taller by one at top and bottom, this fill
             // takes in the sketch's two long edges, so the gap runs right through it.
             EXPECT_TRUE(hasFill(d, 291, 49, 309, 81, Qt::SolidPattern, white));
         }},
        {3, [&](const RecordingDevice& d) {
             EXPECT_TRUE(hasOutline(d, 290, 50, 310, 80));
             // Ticks run 10 pixels inwards, from one row inside the edge: downwards from 51 at the
             // top, upwards from 79 at the bottom.
             EXPECT_TRUE(hasLine(d, QLineF(300, 51, 300, 61)));
             EXPECT_TRUE(hasLine(d, QLineF(300, 79, 300, 69)));
             EXPECT_TRUE(hasLine(d, QLineF(295, 52, 295, 62)));
             EXPECT_TRUE(hasLine(d, QLineF(305, 78, 305, 68)));
         }},
        {4, [&](const RecordingDevice& d) {
             EXPECT_TRUE(hasFill(d, 290, 50, 310, 80, Qt::SolidPattern, black));
             EXPECT_TRUE(hasFill(d, 291, 50, 309, 80, Qt::SolidPattern, black));
         }},
        {5, [&](const RecordingDevice& d) {
             // Here the ticks are half the sketch's height, 15, and the middle one rises from the
             // bottom between two that come from the top.
             EXPECT_TRUE(hasLine(d, QLineF(300, 79, 300, 64)));
             EXPECT_TRUE(hasLine(d, QLineF(295, 51, 295, 66)));
             EXPECT_TRUE(hasLine(d, QLineF(305, 51, 305, 66)));
         }},
        {6, [&](const RecordingDevice& d) {
             EXPECT_TRUE(hasOutline(d, 290, 50, 310, 80));
             EXPECT_TRUE(hasLine(d, QLineF(290, 50, 310, 80)));
             EXPECT_TRUE(hasLine(d, QLineF(290, 80, 310, 50)));
         }},
        {7, [&](const RecordingDevice& d) {
             // A type past the known ones must leave the sketch untouched.
             EXPECT_TRUE(d.rec().rects.empty());
             EXPECT_TRUE(d.rec().lines.empty());
         }},
    };
    for (const Case& c : cases) {
        RecordingDevice dev;
        record(dev, [&](CDrawDC& dc) { drawer.DrawDefectSymbol(dc, s, c.type, 200); });
        SCOPED_TRACE(c.type);
        c.check(dev);
    }
}

// Whole-number division makes both widths 0: 70 / 76 for the defect and 30 / 39 for the toe. The
// drawing must cope with that without leaving stray rectangles.
TEST_F(PanelTest, NarrowSketchGivesSymbolsWithoutWidth)
{
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) {
        drawer.DrawDefectSymbol(dc, CDrawRect(100, 50, 170, 80), 6, 20);
        drawer.DrawToeSymbol(dc, CDrawRect(100, 50, 130, 80), 3);
    });
    EXPECT_TRUE(dev.rec().rects.empty());  // half-width 0, toe width 0: no rectangles
    EXPECT_TRUE(hasLine(dev, QLineF(120, 50, 120, 80)));  // the diagonals stand upright
    EXPECT_TRUE(hasLine(dev, QLineF(120, 80, 120, 50)));
}

TEST_F(PanelTest, DefectSymbolsInThePanelFollowShowFlawsInPileBoxesOnly)
{
    pile.m_Header.m_nFlawCount = 1;
    pile.m_Header.m_Flaws.resize(1);
    pile.m_Header.m_Flaws[0].m_nType = 6;
    // The position is laid out like a time: 2.0 gives 200 pixels, the distance of 2 ms. Read as a
    // depth of 2 m it would be 1 ms and give x 210.
    pile.m_Header.m_Flaws[0].m_fPosition = 2.0f;  // x 310, 200 right of the head
    // Sketch 110..510: half-width 400 / 76 = 5.
    for (int box : {0, 1})
        for (int show : {0, 1}) {
            drawer.m_bShowFlaws = show;
            RecordingDevice dev;
            panel(dev, box);
            // The first diagonal of the type 6 cross, 310 - 5 to 310 + 5 over the sketch's height,
            // stands for the whole symbol. It is missing in just one of the four cases, a box with
            // the flaws switched off.
            EXPECT_EQ(hasLine(dev, QLineF(305, 265, 315, 278)), !(box && !show)) << box << show;
        }
}

TEST_F(PanelTest, PileDataLineOnTheScreenOnly)
{
    drawer.m_strLangIni = writeLanguageFile();
    pile.m_Header.m_nAmpType = 0;
    pile.m_Header.m_fAmpFactor = 4.0f;
    pile.m_Header.m_fAmpStart = 7.0f;  // no curve, but the text
    RecordingDevice dev;
    panel(dev);
    // cw = 200, text line min(278 + 20, 340 - 10) = 298.
    struct Expect {
        const char* text;
        int x;
    };
    // From the pile name on, the texts start at 10 + n x 200; the trace number and the kind of
    // signal share the first fifth at fixed distances from the left edge.
    const Expect texts[] = {{"1/2", 12}, {"Acc", 70}, {"Pile Name: P-12", 210}, {"Pile Dia.: 800mm", 410},
                            {"Exp: x4.0", 610}, {"Date: 2005/09/28", 810}};
    for (const Expect& e : texts) {
        const xoqtest::RecText* t = dev.findText(e.text);
        ASSERT_TRUE(t) << e.text;
        EXPECT_NEAR(t->topLeft().x(), e.x, 0.01) << e.text;
        EXPECT_NEAR(t->topLeft().y(), 298, 0.01) << e.text;
        EXPECT_EQ(t->font.pixelSize(), 12) << e.text;
    }
    EXPECT_EQ(dev.findText("1/2")->colour, QColor(169, 169, 169));
    EXPECT_EQ(dev.findText("Acc")->colour, QColor(0, 0, 0));

    // Integration turns the signal's name from Acc to Vel, and amplification type 2 has a text
    // though it has no curve.
    pile.m_Header.m_nIntegrate = 1;
    pile.m_Header.m_nAmpType = 2;
    RecordingDevice vel;
    panel(vel);
    EXPECT_TRUE(vel.findText("Vel"));
    EXPECT_TRUE(vel.findText("Full-scale"));

    drawer.m_nOutputMode = 1;
    RecordingDevice printer;
    panel(printer);
    // In printer mode the length and velocity beside the sketch are gone as well, not just the
    // line of pile data.
    EXPECT_TRUE(printer.rec().texts.empty());
}

// The line of pile data is drawn on every paint of the view: its five texts come from one
// reading of the language file, not one each.
TEST_F(PanelTest, PileDataLineReadsTheLanguageFileOnce)
{
    drawer.m_strLangIni = writeLanguageFile();
    // Made after the language file is written, so that writing it does not count as an opening.
    xoqtest::FileOpenCounter counter(drawer.m_strLangIni);
    // Without a working watch the count would say nothing about the drawing, so the test stops
    // here.
    ASSERT_TRUE(counter.watching());
    RecordingDevice dev;
    panel(dev);
    ASSERT_TRUE(dev.findText("Pile Name: P-12"));
    EXPECT_EQ(counter.opens(), 1);
}

TEST_F(PanelTest, PrinterPanelSketchIsHalfThePanel)
{
    drawer.m_nOutputMode = 1;
    RecordingDevice dev;
    panel(dev);
    // Half of 80 is 40, so the sketch runs from 265 to 305, against 13 high on the screen.
    EXPECT_TRUE(hasFill(dev, 110, 265, 510, 305, Qt::BDiagPattern, QColor(169, 169, 169)));
}

// A page bitmap's cell under many information rows leaves the panel 4 to 8 pixels: the
// sketch fills it instead of hanging below it into the label row, and there is no room for
// the amplification curve. A printed panel keeps its sketch's place.
TEST_F(PanelTest, APanelTooShortForItsSketchHasItFillThePanel)
{
    pile.m_Header.m_nAmpType = 0;
    pile.m_Header.m_fAmpFactor = 4.0f;
    drawer.m_nOutputMode = 2;
    for (int height : {4, 8}) {
        SCOPED_TRACE(height);
        const CDrawRect short_(10, 260, 1010, 260 + height);
        RecordingDevice dev;
        record(dev, [&](CDrawDC& dc) { drawer.DrawAnalysisPanel(dc, short_, &pile.m_arrProcessed[0], 1); });
        EXPECT_TRUE(hasFill(dev, 110, 260, 510, 260 + height, Qt::BDiagPattern, QColor(169, 169, 169)));
        // Nothing may reach the panel's bottom row limit, where the next row of the page begins.
        for (const auto& l : dev.rec().lines)
            EXPECT_LT(std::max(l.line.y1(), l.line.y2()), short_.bottom);
        EXPECT_TRUE(dev.rec().texts.empty());  // no start depth
    }
    drawer.m_nOutputMode = 1;
    RecordingDevice printer;
    record(printer, [&](CDrawDC& dc) { drawer.DrawAnalysisPanel(dc, CDrawRect(10, 260, 1010, 268), &pile.m_arrProcessed[0], 1); });
    // Half of 8 is 4, still placed 5 below the top: 265..269, one pixel past the panel's bottom at
    // 268.
    EXPECT_TRUE(hasFill(printer, 110, 265, 510, 269, Qt::BDiagPattern, QColor(169, 169, 169)));
}

TEST_F(PanelTest, PileBoxSplitsTraceAndPanel)
{
    struct Case {
        int mode;
        int sketch;
        int split;
    };
    // Of the box's 300 pixels the trace gets 210 on the screen and 270 in modes 1 and 2. The last
    // case shows that hiding the sketch does not move the split.
    const Case cases[] = {{0, 1, 210}, {1, 1, 270}, {2, 1, 270}, {1, 0, 270}};
    for (const Case& c : cases) {
        drawer.m_nOutputMode = c.mode;
        drawer.m_bShowSketch = int16_t(c.sketch);
        RecordingDevice dev;
        record(dev, [&](CDrawDC& dc) { drawer.DrawPile(dc, CDrawRect(10, 0, 1010, 300), -3); });
        SCOPED_TRACE(c.mode * 10 + c.sketch);
        EXPECT_TRUE(hasOutline(dev, 10, 0, 1010, c.split));  // the trace frame
        bool hatched = false;
        // The hatching may be recorded as a rectangle or as a path, so both lists are searched, as
        // in hasFill.
        for (const auto& rc : dev.rec().rects)
            hatched |= rc.brush.style() == Qt::BDiagPattern;
        for (const auto& p : dev.rec().paths)
            hatched |= p.brush.style() == Qt::BDiagPattern;
        EXPECT_EQ(hatched, c.sketch == 1);
        // The toe line comes and goes with the sketch, while the head line is there in either
        // case.
        EXPECT_EQ(hasLine(dev, QLineF(510, 0, 510, c.split)), c.sketch == 1);  // toe line
        EXPECT_TRUE(hasLine(dev, QLineF(110, 0, 110, c.split)));                // head line
        EXPECT_FALSE(dev.findText(" 1/ 2"));  // no trace number in a box
    }
}
