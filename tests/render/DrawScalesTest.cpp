// Scales, tick places and tick texts as pure functions.
#include "DrawScales.h"
#include "PileFixture.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace xoq;

namespace {

struct TickRow {
    int pos;
    bool major;
    const char* text;  // nullptr: no text
};

void expectTicks(const std::vector<AxisTick>& got, const std::vector<TickRow>& want, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].pos, want[i].pos) << what << " tick " << i;
        EXPECT_EQ(got[i].major, want[i].major) << what << " tick " << i;
        EXPECT_EQ(got[i].labelled, want[i].text != nullptr) << what << " tick " << i;
        if (want[i].text) {
            EXPECT_EQ(got[i].text, QString(want[i].text)) << what << " tick " << i;
        }
    }
}

// The major ticks of a list only.
std::vector<AxisTick> majors(const std::vector<AxisTick>& all)
{
    std::vector<AxisTick> out;
    for (const AxisTick& t : all)
        if (t.major)
            out.push_back(t);
    return out;
}

}

TEST(DrawScales, SpectrumValuesPerUnitByZoom)
{
    struct Row {
        int fft, zoom, width;
        double bpp;
    };
    const Row rows[] = {
        {1024, 1, 400, 1.28},   // 512 values over 400 units
        {1024, -2, 400, 0.64},  // 256 values over the band
        {1024, 2, 400, 2.56},   // the spectrum fills the left half
        {2048, -4, 512, 0.5},
        {1024, 0, 400, 0.0},    // no values
        {1024, 1, 0, 0.0},      // no width
        {0, 1, 400, 0.0},
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(BinsPerUnit(r.fft, r.zoom, r.width), r.bpp) << r.fft << " " << r.zoom << " " << r.width;
}

TEST(DrawScales, SampleAndAmplitudeScales)
{
    EXPECT_DOUBLE_EQ(SamplesPerUnit(1024, 1.0, 512), 2.0);
    EXPECT_DOUBLE_EQ(SamplesPerUnit(1000, 0.5, 1000), 0.5);
    EXPECT_EQ(SamplesPerUnit(1000, 1.0, 0), 0.0);
    EXPECT_EQ(SamplesPerUnit(1000, 1.0, -5), 0.0);
    EXPECT_EQ(SamplesPerUnit(0, 1.0, 100), 0.0);
    EXPECT_EQ(SamplesPerUnit(1000, 0.0, 100), 0.0);
    EXPECT_DOUBLE_EQ(AmplitudePerUnit(120, false, 0, 1), 32768.0 / 60);
    EXPECT_DOUBLE_EQ(AmplitudePerUnit(121, false, 0, 1), 32768.0 / 60);  // integer half
    EXPECT_DOUBLE_EQ(AmplitudePerUnit(90, true, 4500, 3), 4500.0 * 3 / 45);
    EXPECT_EQ(AmplitudePerUnit(1, false, 0, 1), 0.0);
    EXPECT_EQ(AmplitudePerUnit(-40, false, 0, 1), 0.0);
    EXPECT_DOUBLE_EQ(UnitsPerAmplitude(100, 50), 2.0);
    EXPECT_EQ(UnitsPerAmplitude(100, 0), 0.0);
    EXPECT_DOUBLE_EQ(PixelToValueOf(25, 2, 10), 125.0);
    EXPECT_EQ(PixelToValueOf(25, 0, 10), 0.0);
}

TEST(DrawScales, TimeToXTruncatesAndRefusesImpossibleScales)
{
    // 10 us per sample, 1 sample per unit: 1 ms is 100 units.
    EXPECT_EQ(TimeToXPos(10, 1.0, 1.0, 0.0, 10.0), 110);
    EXPECT_EQ(TimeToXPos(10, 1.0, 1.0, 4.0, 10.0), 510);
    EXPECT_EQ(TimeToXPos(10, 3.0, 0.0, 0.1, 10.0), 13);  // 3.33 truncated
    EXPECT_EQ(TimeToXPos(10, 1.0, -0.5, 0.0, 10.0), -40);
    EXPECT_EQ(TimeToXPos(10, 0.0, 1.0, 0.0, 10.0), 10);
    EXPECT_EQ(TimeToXPos(10, 1.0, 1.0, 0.0, 0.0), 10);
    EXPECT_EQ(TimeToXPos(10, 1.0, 1.0, 0.0, -3.0), 10);
    EXPECT_EQ(TruncCoord(-2.7), -2);
    EXPECT_EQ(TruncCoord(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(TruncCoord(std::numeric_limits<double>::infinity()), 1000000000);
}

// The one conversion of times to columns: a far or undefined time lands off the picture (never
// beyond +-1e9), Shows takes both edges, Column puts a place beyond an edge just off the
// picture, and Columns hands out only the picture's own columns, each counted.
TEST(DrawScales, PixelMapKeepsFarPlacesOffThePicture)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Columns 10..400; head 1 ms in, 10 us a sample, a sample a unit: 1 ms is 100 units.
    PixelMap m;
    m.left = 10;
    m.right = 400;
    m.spp = 1.0;
    m.headMs = 1.0;
    m.intervalUs = 10.0;
    struct TimeRow {
        double dt;
        int x;
        bool shown;
    };
    for (const TimeRow& r : {TimeRow{0, 110, true}, TimeRow{-1, 10, true}, TimeRow{2.9, 400, true},
                             TimeRow{2.91, 401, false}, TimeRow{-1.01, 9, false}, TimeRow{-1e38, -1000000000, false},
                             TimeRow{1e38, 1000000000, false}, TimeRow{inf, 1000000000, false}, TimeRow{nan, 0, false}}) {
        EXPECT_EQ(m.X(r.dt), r.x) << r.dt;
        EXPECT_EQ(m.Shows(m.X(r.dt)), r.shown) << r.dt;
    }
    struct ColumnRow {
        double units;
        int x;
    };
    for (const ColumnRow& r : {ColumnRow{0, 10}, ColumnRow{3.7, 13}, ColumnRow{390, 400}, ColumnRow{390.5, 401},
                               ColumnRow{-0.5, 9}, ColumnRow{1e300, 401}, ColumnRow{inf, 401}, ColumnRow{nan, 401}})
        EXPECT_EQ(m.Column(r.units), r.x) << r.units;
    struct RangeRow {
        int from, to;
        int first, count;
    };
    for (const RangeRow& r : {RangeRow{-1000000000, 50, 10, 40}, RangeRow{300, 1000000000, 300, 101},
                              RangeRow{20, 30, 20, 10}, RangeRow{50, 20, 0, 0}, RangeRow{401, 500, 0, 0}}) {
        const std::uint64_t before = DrawSteps();
        std::vector<int> got;
        for (const int x : m.Columns(r.from, r.to))
            got.push_back(x);
        EXPECT_EQ(int(got.size()), r.count) << r.from << ".." << r.to;
        EXPECT_EQ(DrawSteps() - before, std::uint64_t(r.count)) << r.from << ".." << r.to;
        if (r.count > 0) {
            EXPECT_EQ(got.front(), r.first);
            EXPECT_EQ(got.back(), r.first + r.count - 1);
        }
    }
    // Without a time scale every time is the left edge.
    m.spp = 0;
    EXPECT_EQ(m.X(-1e38), 10);
    // A level kept within 0..10: truncated toward zero, no number at its own level (3 here).
    struct LevelRow {
        double v;
        int y;
    };
    for (const LevelRow& r : {LevelRow{5.7, 5}, LevelRow{10, 10}, LevelRow{10.9, 10}, LevelRow{-0.5, 0},
                              LevelRow{1e300, 10}, LevelRow{-inf, 0}, LevelRow{inf, 10}, LevelRow{nan, 3}})
        EXPECT_EQ(LevelIn(r.v, 0, 10, 3), r.y) << r.v;
    EXPECT_EQ(LevelIn(-3.7, -5, 5, 0), -3);
}

TEST(DrawScales, LengthAxisRoundsFiveSpacingsToMetresOrTenths)
{
    struct Row {
        double velocity;
        double expectedMetres;  // what five spacings span after rounding; 0 no ticks
    };
    // spacing 10, 1 sample per unit, 10 us: five spacings are 0.5 ms, velocity / 4000 m.
    const Row rows[] = {
        {600, 0.2},    // 0.15 m: 0 m, then 0.2 m
        {10400, 3.0},  // 2.6 m
        {10000, 2.0},  // 2.5 m goes to the even neighbour
        {14000, 4.0},  // 3.5 m
        {2000, 0.5},   // 0.5 m: 0 m, then 0.5 m
        {160, 0.0},    // 0.04 m: nothing to tick
        {0, 0.0},
    };
    for (const Row& r : rows) {
        const double s = LengthAxisSpacing(10, r.velocity, 1.0, 10.0);
        if (r.expectedMetres == 0) {
            EXPECT_EQ(s, 0.0) << r.velocity;
            continue;
        }
        EXPECT_NEAR(r.velocity * 5 * s * 1.0 * 10.0 / 2000000.0, r.expectedMetres, 1e-6) << r.velocity;
    }
}

TEST(DrawScales, TimeAxisStartsAtTheHead)
{
    XAxisInput in;
    in.kind = XAxisTime;
    in.left = 0;
    in.right = 400;
    in.origin = 100;  // the head, 100 units right of the band's left
    in.spacing = 10;
    in.spp = 1.0;
    in.intervalUs = 10.0;
    const auto ticks = ComputeXTicks(in);
    ASSERT_EQ(ticks.size(), 23u);  // (400 - 100 - 70) / 10
    EXPECT_EQ(ticks.front().pos, 100);
    EXPECT_EQ(ticks.back().pos, 320);
    expectTicks(majors(ticks), {{100, true, "0.00"}, {150, true, "0.50"}, {200, true, "1.00"}, {250, true, "1.50"},
                                {300, true, "2.00"}},
                "time");
    EXPECT_FALSE(ticks[1].labelled);
}

// A head far left of the band (a time no record has): the ticks start inside the band, as
// many as its width holds, keep their places and values counted from the head, and the
// places walked are the ticks made, not those between the head and the band.
TEST(DrawScales, TicksOfAFarHeadStayInsideTheBand)
{
    // Band 100..500, a tick every 10 units of one 10 us sample each (0.1 ms); the count is
    // (500 - origin - 70) / 10.
    struct Case {
        int origin;
        size_t ticks;
        int firstIndex, firstPos;
        const char* firstText;  // index x 0.1 ms
        int lastPos;
    };
    const Case cases[] = {
        // Count 52.5 -> 52; the first place at or right of 100 is -95 + 20 x 10 = 105; the
        // last, index 51, -95 + 510 = 415: 32 ticks.
        {-95, 32, 20, 105, "2.00", 415},
        // Where the scale puts a head of -1e38 ms. Count 100000043; the first place inside is
        // index 100000010 at 100 (10000001 ms from the head), the last, index 100000042, at
        // 420: 33 ticks.
        {-1000000000, 33, 100000010, 100, "10000001.00", 420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        XAxisInput in;
        in.kind = XAxisTime;
        in.left = 100;
        in.right = 500;
        in.origin = c.origin;
        in.spacing = 10;
        in.spp = 1.0;
        in.intervalUs = 10.0;
        const std::uint64_t before = DrawSteps();
        const std::vector<AxisTick> ticks = ComputeXTicks(in);
        EXPECT_EQ(DrawSteps() - before, c.ticks);
        ASSERT_EQ(ticks.size(), c.ticks);
        EXPECT_EQ(ticks.front().index, c.firstIndex);
        EXPECT_EQ(ticks.front().pos, c.firstPos);
        EXPECT_TRUE(ticks.front().major);
        EXPECT_EQ(ticks.front().text, QString::fromLatin1(c.firstText));
        EXPECT_EQ(ticks[1].pos, c.firstPos + 10);
        EXPECT_EQ(ticks.back().pos, c.lastPos);
    }
}

TEST(DrawScales, LengthAxisTicksAreRespaced)
{
    XAxisInput in;
    in.kind = XAxisLength;
    in.left = 0;
    in.right = 400;
    in.origin = 0;
    in.spacing = 10;
    in.spp = 1.0;
    in.intervalUs = 10.0;
    in.velocity = 600;  // five spacings 0.15 m, rounded to 0.2 m: spacing 13.33
    const auto ticks = ComputeXTicks(in);
    ASSERT_EQ(ticks.size(), 24u);  // (400 - 70) / 13.33
    expectTicks(majors(ticks), {{0, true, "0.0"}, {66, true, "0.2"}, {133, true, "0.4"}, {200, true, "0.6"},
                                {266, true, "0.8"}},
                "length");
    EXPECT_EQ(ticks[1].pos, 13);

    in.velocity = 160;  // 0.04 m: no tick at all
    EXPECT_TRUE(ComputeXTicks(in).empty());
}

TEST(DrawScales, FrequencyAxisLeavesOutTheFirstValue)
{
    XAxisInput in;
    in.kind = XAxisFrequency;
    in.left = 20;
    in.right = 420;
    in.origin = 20;
    in.spacing = 10;
    in.bpp = 1.28;
    in.freqStep = 97.65625;  // 100 kHz over 1024 points
    const auto ticks = ComputeXTicks(in);
    ASSERT_EQ(ticks.size(), 33u);
    expectTicks(majors(ticks), {{20, true, nullptr}, {70, true, "6.250"}, {120, true, "12.500"},
                                {170, true, "18.750"}, {220, true, "25.000"}, {270, true, "31.250"},
                                {320, true, "37.500"}},
                "frequency");
    in.bpp = 0;  // zoom 0: no values per unit
    EXPECT_TRUE(ComputeXTicks(in).empty());
}

TEST(DrawScales, ImpossibleTimeScalesGiveNoTicks)
{
    XAxisInput in;
    in.kind = XAxisTime;
    in.left = 0;
    in.right = 400;
    in.spacing = 10;
    in.spp = 1.0;
    in.intervalUs = 0;
    EXPECT_TRUE(ComputeXTicks(in).empty());
    in.intervalUs = 10;
    in.spp = 0;
    EXPECT_TRUE(ComputeXTicks(in).empty());
    in.spp = 1;
    in.origin = 350;  // no room right of the head
    EXPECT_TRUE(ComputeXTicks(in).empty());
}

TEST(DrawScales, TraceYTicksEveryFifthSpacingBelowThenAbove)
{
    // A band 60 high: (30 - 10) / 5 = 4 positions, none of them a fifth one.
    EXPECT_TRUE(ComputeTraceYTicks(0, 60, 5, 100.0, 1.0).empty());
    // 120 high: count 10, j = 5 only; 25 units from the zero line at 60.
    expectTicks(ComputeTraceYTicks(0, 120, 5, 100.0, 1.0), {{85, true, "-2500.00"}, {35, true, "2500.00"}}, "120");
    // 200 high, factor 2: count 18, j = 5, 10, 15.
    expectTicks(ComputeTraceYTicks(10, 210, 5, 10.0, 2.0),
                {{135, true, "-125.00"}, {160, true, "-250.00"}, {185, true, "-375.00"},
                 {85, true, "125.00"}, {60, true, "250.00"}, {35, true, "375.00"}},
                "200");
    // A display factor of 0 leaves the ticks without values.
    expectTicks(ComputeTraceYTicks(0, 120, 5, 100.0, 0.0), {{85, true, nullptr}, {35, true, nullptr}}, "factor 0");
    EXPECT_TRUE(ComputeTraceYTicks(50, 50, 5, 1, 1).empty());
}

TEST(DrawScales, SpectrumAndReportYTicks)
{
    // Spectrum: (b - t - 10) / d = 19 positions, every fifth up from the bottom.
    expectTicks(ComputeSpectrumYTicks(0, 200, 10, 0.5), {{150, true, "100"}, {100, true, "200"}, {50, true, "300"}},
                "spectrum");
    expectTicks(ComputeSpectrumYTicks(0, 200, 10, 0.0), {{150, true, nullptr}, {100, true, nullptr}, {50, true, nullptr}},
                "spectrum without peak");
    // Report: zero line at two thirds of 150; below (50 - 10) / 5 = 8, above (100 - 10) / 5 = 18.
    expectTicks(ComputeReportYTicks(0, 150, 5, 2.0, 1.0),
                {{125, true, "-50.0"}, {75, true, "50.0"}, {50, true, "100.0"}, {25, true, "150.0"}}, "report");
}
