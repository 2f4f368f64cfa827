// Dash patterns walked one logical unit at a time, seen through the steps on a path.
#include "DrawDC.h"
#include "PileFixture.h"
#include "StyledLine.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

using xoq::CDrawDC;
using xoq::CStyledLine;
using xoqtest::describePath;

namespace {

// One row of the pattern table. The size of expected is also the count that BuildPattern must
// return, so an empty list stands for a solid line.
struct PatternCase {
    int style;
    int width;
    bool round;
    std::vector<int> expected;
};

class StyledLineSteps : public ::testing::Test {
protected:
    // The order of these members matters: each is built on the one before, and destruction in
    // reverse ends the painter while its image still exists.
    QImage img{64, 64, QImage::Format_RGB32};
    QPainter painter{&img};
    CDrawDC dc{painter};
};

}

TEST(StyledLinePattern, BuildPatternByStyleWidthAndRoundFlag)
{
    // Without the round flag a dash is 3 widths and a dot or gap 1 width; styles 6 to 10 repeat 1
    // to 5 with doubled gaps. With it, a dash is 2 widths, a dot 1 unit and a gap 2 widths, again
    // doubled from 6 on: style 7 at width 3 gives 1 and 12.
    const PatternCase cases[] = {
        {0, 2, false, {}},
        {1, 2, false, {6, 2}},
        {6, 2, false, {6, 4}},
        {2, 3, false, {3, 3}},
        {7, 1, false, {1, 2}},
        {3, 2, false, {6, 2, 2, 2}},
        {8, 1, false, {3, 2, 1, 2}},
        {4, 1, false, {3, 1, 1, 1, 1, 1}},
        {9, 2, false, {6, 4, 2, 4, 2, 4}},
        {5, 1, false, {3, 1, 1, 1, 1, 1, 1, 1}},
        {10, 1, false, {3, 2, 1, 2, 1, 2, 1, 2}},
        {-1, 1, false, {3, 2, 1, 2, 1, 2, 1, 2}},  // taken as unsigned: above 5
        {1, 3, true, {6, 6}},
        {2, 3, true, {1, 6}},
        {7, 3, true, {1, 12}},
        {3, 2, true, {4, 4, 1, 4}},
    };
    for (const PatternCase& c : cases) {
        int p[8] = {};
        const unsigned n = CStyledLine::BuildPattern(p, c.round, c.width, c.style);
        // Must stop the test on a mismatch, as the next line reads n entries from an array of 8.
        ASSERT_EQ(n, c.expected.size()) << "style " << c.style;
        EXPECT_EQ(std::vector<int>(p, p + n), c.expected) << "style " << c.style << " width " << c.width;
    }
}

TEST_F(StyledLineSteps, SolidStyleIsOnePlainLine)
{
    int p[8];
    const unsigned n = CStyledLine::BuildPattern(p, false, 2, 0);
    EXPECT_EQ(n, 0u);
    CStyledLine line(&dc, p, n);
    dc.BeginPath();
    line.MoveTo(3, 4);
    line.LineTo(40, 9);
    dc.EndPath();
    EXPECT_EQ(describePath(dc.Path()), "M3,4 L40,9");
}

TEST_F(StyledLineSteps, DashesOfSixAndGapsOfTwoAlongX)
{
    int p[8];
    // The arguments are evaluated before the constructor runs, so p is already filled when the
    // line object receives it.
    CStyledLine line(&dc, p, CStyledLine::BuildPattern(p, false, 2, 1));
    dc.BeginPath();
    line.MoveTo(0, 0);
    line.LineTo(20, 0);
    dc.EndPath();
    // Dashes cover 0 to 6 and 8 to 14; the third starts at 16 and is cut at 20 after 4 of its 6
    // units.
    EXPECT_EQ(describePath(dc.Path()), "M0,0 L6,0 M8,0 L14,0 M16,0 L20,0");
    EXPECT_EQ(line.CurrentX(), 20);
    EXPECT_EQ(line.CurrentY(), 0);
}

TEST_F(StyledLineSteps, DotsOfOneAndDoubledGapsForStyleSeven)
{
    int p[8];
    CStyledLine line(&dc, p, CStyledLine::BuildPattern(p, false, 1, 7));
    dc.BeginPath();
    line.MoveTo(0, 0);
    line.LineTo(7, 0);
    dc.EndPath();
    EXPECT_EQ(describePath(dc.Path()), "M0,0 L1,0 M3,0 L4,0 M6,0 L7,0");
}

TEST_F(StyledLineSteps, PatternContinuesAcrossLinesAndRestartsOnMove)
{
    const int p[2] = {4, 2};
    CStyledLine line(&dc, p, 2);
    dc.BeginPath();
    line.MoveTo(0, 0);
    line.LineTo(3, 0);  // 3 of the 4-unit dash
    line.LineTo(6, 0);  // dash ends at 4, gap to 6
    line.LineTo(8, 0);  // the next dash
    line.MoveTo(10, 0);
    line.LineTo(13, 0);
    dc.EndPath();
    // The first call stops inside a dash, so L3,0 is a vertex of its own and L4,0 goes on without
    // a move.
    EXPECT_EQ(describePath(dc.Path()), "M0,0 L3,0 L4,0 M6,0 L8,0 M10,0 L13,0");
    EXPECT_EQ(line.Remaining(), 1);  // a fresh dash of 4, 3 walked
}

TEST_F(StyledLineSteps, ZeroLengthLineTakesNoStepAndKeepsThePattern)
{
    const int p[2] = {4, 2};
    CStyledLine line(&dc, p, 2);
    dc.BeginPath();
    line.MoveTo(5, 5);
    line.LineTo(5, 5);
    EXPECT_EQ(line.Remaining(), 4);
    EXPECT_EQ(line.Index(), 0u);
    line.LineTo(9, 5);  // the whole first dash
    dc.EndPath();
    EXPECT_EQ(describePath(dc.Path()), "M5,5 L9,5");
    // Walking the last unit of the dash selects the gap at once, before any of the gap is walked.
    EXPECT_EQ(line.Index(), 1u);
}

TEST_F(StyledLineSteps, SteepLineWalksAlongYAndEndsExactly)
{
    const int p[2] = {3, 2};
    CStyledLine line(&dc, p, 2);
    dc.BeginPath();
    line.MoveTo(0, 0);
    line.LineTo(-2, 10);
    dc.EndPath();
    // x steps at y 5 and 10; the dashes end at y 3 and 8, the gaps at 5 and 10.
    EXPECT_EQ(describePath(dc.Path()), "M0,0 L0,3 M-1,5 L-1,8 M-2,10");
    // The last gap ends exactly on the end point, so the path closes with a move there and no dash
    // after it.
    EXPECT_EQ(line.CurrentX(), -2);
    EXPECT_EQ(line.CurrentY(), 10);
}

TEST_F(StyledLineSteps, DiagonalLineWalksAlongX)
{
    const int p[2] = {2, 1};
    CStyledLine line(&dc, p, 2);
    dc.BeginPath();
    line.MoveTo(0, 0);
    line.LineTo(4, -4);
    dc.EndPath();
    // Units are steps along x, not true length: the 2-unit dash reaches 2,-2, the gap 3,-3, and
    // the next dash is cut after 1 unit.
    EXPECT_EQ(describePath(dc.Path()), "M0,0 L2,-2 M3,-3 L4,-4");
}
