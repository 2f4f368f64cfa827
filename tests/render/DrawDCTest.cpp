// The device-context meanings the drawing code relies on, seen in pixels.
#include "DrawDC.h"
#include "PileFixture.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using xoq::CDrawBrush;
using xoq::CDrawDC;
using xoq::CDrawFont;
using xoq::CDrawPen;
using xoq::CDrawRect;

namespace {

// The background differs from both the default black pen and the default white brush, so a pixel
// that was not painted can be told from either.
const QRgb kGrey = qRgb(90, 90, 90);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

class DrawDCPixels : public ::testing::Test {
protected:
    DrawDCPixels() { img.fill(kGrey); }
    // Format_RGB32 has no meaningful alpha; setting it to 255 makes the value comparable with
    // those of qRgb.
    QRgb at(int x, int y) const { return img.pixel(x, y) | 0xFF000000u; }
    QImage img{80, 60, QImage::Format_RGB32};
};

}

TEST_F(DrawDCPixels, RectangleOutlineLeavesOutRightAndBottomEdge)
{
    {
        // The inner block ends the painter before the pixels are read. The device context is
        // declared after the painter it uses and so goes first.
        QPainter p(&img);
        CDrawDC dc(p);
        dc.Rectangle(10, 10, 20, 20);
    }
    // Corners 10 and 20 cover the pixels 10 to 19, so the far edges are drawn at 19 and column and
    // row 20 stay grey.
    for (int i = 10; i < 20; ++i) {
        EXPECT_EQ(at(i, 10), kBlack) << i;
        EXPECT_EQ(at(i, 19), kBlack) << i;
        EXPECT_EQ(at(10, i), kBlack) << i;
        EXPECT_EQ(at(19, i), kBlack) << i;
        EXPECT_EQ(at(20, i), kGrey) << i;
        EXPECT_EQ(at(i, 20), kGrey) << i;
    }
    EXPECT_EQ(at(15, 15), kWhite);  // the default brush is white
    EXPECT_EQ(at(11, 11), kWhite);
}

TEST_F(DrawDCPixels, LineLeavesOutItsEndPoint)
{
    {
        QPainter p(&img);
        CDrawDC dc(p);
        dc.MoveTo(5, 5);
        dc.LineTo(15, 5);
        dc.LineTo(15, 12);
    }
    for (int x = 5; x < 15; ++x)
        EXPECT_EQ(at(x, 5), kBlack) << x;
    // The first line leaves out the corner (15, 5), but the second starts there and draws it, so a
    // joined run has no hole and only its last point is missing.
    for (int y = 5; y < 12; ++y)
        EXPECT_EQ(at(15, y), kBlack) << y;
    EXPECT_EQ(at(15, 12), kGrey);
    EXPECT_EQ(at(4, 5), kGrey);
}

TEST_F(DrawDCPixels, FillRectCoversLeftTopButNotRightBottom)
{
    {
        QPainter p(&img);
        CDrawDC dc(p);
        dc.FillSolidRect(CDrawRect(2, 3, 6, 8), QColor(255, 0, 0));
        dc.FillSolidRect(CDrawRect(30, 30, 30, 40), QColor(255, 0, 0));  // empty: nothing
    }
    // Columns 2 to 5 and rows 3 to 7 make 20 pixels. Counting over the whole image also shows that
    // the rectangle of zero width painted nothing.
    EXPECT_EQ(xoqtest::countColour(img, img.rect(), qRgb(255, 0, 0)), 4 * 5);
    EXPECT_EQ(at(2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(at(5, 7), qRgb(255, 0, 0));
    EXPECT_EQ(at(6, 7), kGrey);
}

TEST_F(DrawDCPixels, ThinDashedPenHasGapsWideDashedPenIsSolid)
{
    {
        QPainter p(&img);
        CDrawDC dc(p);
        dc.SelectPen(CDrawPen(xoq::PenDash, 0, QColor(0, 0, 0)));
        dc.MoveTo(0, 10);
        dc.LineTo(79, 10);
        dc.SelectPen(CDrawPen(xoq::PenDot, 2, QColor(0, 0, 0)));
        dc.MoveTo(0, 30);
        dc.LineTo(79, 30);
    }
    int thinInk = 0;
    for (int x = 0; x < 79; ++x)
        thinInk += at(x, 10) == kBlack;
    EXPECT_GT(thinInk, 40);
    EXPECT_LT(thinInk, 79);  // some gaps
    int wideInk = 0;
    // A pen 2 wide centred on row 30 may cover rows 29 and 30, so ink in either counts. The
    // outermost columns are skipped, which leaves 1 to 77.
    for (int x = 1; x < 78; ++x)
        wideInk += at(x, 30) == kBlack || at(x, 29) == kBlack;
    EXPECT_EQ(wideInk, 77);
}

TEST_F(DrawDCPixels, TextIsPlacedByItsTopLeftCorner)
{
    {
        QPainter p(&img);
        CDrawDC dc(p);
        CDrawFont f;
        f.face = "Arial";
        f.height = -20;
        dc.SelectFont(f);
        dc.SetBkMode(xoq::BkTransparent);
        dc.TextOut(10, 30, "H");
    }
    // The starting values lie outside the 80 by 60 image, so a bottom still at -1 means that no
    // black pixel was found. Softened edge pixels are not pure black and do not count.
    int top = 1000, left = 1000, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (at(x, y) == kBlack) {
                top = std::min(top, y);
                left = std::min(left, x);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0) << "no text drawn";
    // Placed by its base line instead, the letter would stand above row 30 and fail here.
    EXPECT_GE(top, 30);
    EXPECT_LT(top, 30 + 8);
    EXPECT_LT(bottom, 30 + 22);
    EXPECT_GE(left, 10);
    EXPECT_LT(left, 14);
}

TEST_F(DrawDCPixels, SelectingGivesBackThePreviousObjects)
{
    QPainter p(&img);
    CDrawDC dc(p);
    const CDrawPen red(xoq::PenSolid, 3, QColor(255, 0, 0));
    const CDrawPen old = dc.SelectPen(red);
    // The first selection returns the default pen and the second the red one, so code that puts
    // back what it was given restores the earlier state.
    EXPECT_EQ(old, CDrawPen());
    EXPECT_EQ(dc.SelectPen(old), red);
    const CDrawBrush oldBrush = dc.SelectBrush(CDrawBrush::Hollow());
    EXPECT_EQ(oldBrush, CDrawBrush::Solid(QColor(255, 255, 255)));
    EXPECT_EQ(dc.SetTextColor(QColor(1, 2, 3)), QColor(0, 0, 0));
    EXPECT_EQ(dc.SetBkMode(xoq::BkTransparent), xoq::BkOpaque);
}

TEST_F(DrawDCPixels, HatchedBrushDrawsDiagonalsRisingToTheRight)
{
    {
        QPainter p(&img);
        CDrawDC dc(p);
        dc.SetBkMode(xoq::BkTransparent);
        dc.FillRect(CDrawRect(0, 0, 40, 40), CDrawBrush::BDiagonal(QColor(0, 0, 0)));
    }
    const int ink = xoqtest::countColour(img, QRect(0, 0, 40, 40), kBlack);
    // The bounds are 100 and 800 of the 1600 pixels: enough ink for a pattern, too little for a
    // solid fill.
    EXPECT_GT(ink, 40 * 40 / 16);
    EXPECT_LT(ink, 40 * 40 / 2);
    EXPECT_EQ(xoqtest::countColour(img, QRect(40, 0, 40, 60), kBlack), 0);
    // Along a rising diagonal the ink continues up and to the right.
    int rising = 0, falling = 0;
    // Staying at 1 to 38 keeps the diagonal neighbours inside the filled square of 0 to 39. Rows
    // count downwards, so up and to the right is (x + 1, y - 1).
    for (int y = 1; y < 39; ++y)
        for (int x = 1; x < 39; ++x)
            if (at(x, y) == kBlack) {
                rising += at(x + 1, y - 1) == kBlack;
                falling += at(x + 1, y + 1) == kBlack;
            }
    EXPECT_GT(rising, falling);
}

TEST(DrawDCPath, ThePathIsTheOneEveryStepWouldBuild)
{
    // The path bracket's figures as a painter path built step by step, repeats and all: a
    // line to the point it stands on adds nothing, a move after a move replaces it.
    struct Step {
        bool move;
        int x, y;
    };
    // In the first case six steps leave three elements: the move to (3, 4) and the lines to (9, 4)
    // and (9, 7).
    const std::vector<std::vector<Step>> cases = {
        {{true, 3, 4}, {false, 3, 4}, {false, 3, 4}, {false, 9, 4}, {false, 9, 4}, {false, 9, 7}},
        {{false, 0, 0}, {false, 0, 0}, {false, 5, 5}},
        {{false, 2, 2}, {true, 5, 5}, {true, 5, 5}, {false, 5, 5}, {false, 6, 5}, {true, 6, 5}, {false, 6, 5}},
        {{true, 1, 1}, {false, 2, 2}, {false, 1, 1}, {false, 1, 1}, {false, 2, 2}},
        {{false, 2, 2}, {true, 5, 5}, {false, 2, 2}, {false, 2, 2}},
    };
    for (const std::vector<Step>& steps : cases) {
        QImage img(20, 20, QImage::Format_RGB32);
        QPainter p(&img);
        // A new device context for each case puts the current point back at the origin, on which
        // the cases that open with a line depend.
        CDrawDC dc(p);
        QPainterPath expected;
        QPoint cur;
        dc.BeginPath();
        for (const Step& s : steps) {
            if (s.move) {
                dc.MoveTo(s.x, s.y);
                expected.moveTo(s.x, s.y);
            } else {
                // Applies only to a line that comes before any move. In the second case it gives a
                // start at (0, 0), the two lines to that point add nothing, and the line to (5, 5)
                // follows.
                if (cur == QPoint() && expected.elementCount() == 0)
                    expected.moveTo(0, 0);  // the current point the bracket starts from
                dc.LineTo(s.x, s.y);
                expected.lineTo(s.x, s.y);
            }
            cur = QPoint(s.x, s.y);
        }
        dc.EndPath();
        EXPECT_EQ(xoqtest::describePath(dc.Path()), xoqtest::describePath(expected));
    }
}
