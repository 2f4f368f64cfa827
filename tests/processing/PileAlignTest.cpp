// Lining the processed waves up on their latest pile head, and the shift of a wave made as
// the mean of aligned waves.
#include "PileAnalyze.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xoq;

namespace {

constexpr float kInterval = 10.0f;  // us a sample

// A wave whose sample i holds i + 1, so that a move shows in every sample.
CPileData countingWave(int n, float head, int16_t shift = 0)
{
    CPileData w;
    w.m_nSamples = int16_t(n);
    w.m_arrSamples.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        w.m_arrSamples[size_t(i)] = float(i + 1);
    w.m_fHeadTime = head;
    w.m_nAlignShift = shift;
    return w;
}

struct WaveRow {
    int samples;
    float head;          // ms
    int16_t shiftBefore;
    int moved;           // samples the alignment moves it; 0 left alone
    float headAfter;     // ms
};

CQevFile pileOf(const std::vector<WaveRow>& rows, float interval = kInterval)
{
    CQevFile f;
    f.m_Header.m_fInterval = interval;
    for (const WaveRow& r : rows) {
        f.m_arrProcessed.push_back(countingWave(r.samples, r.head, r.shiftBefore));
        f.m_arrRaw.push_back(countingWave(r.samples, 0.0f));
    }
    f.m_nWaves = int16_t(rows.size());
    return f;
}

}

// At 10 us a sample. A wave is moved as far as its head lies before the latest, when that
// head lands on one of its samples; a short wave that cannot hold it keeps its samples and its
// mark on its own head.
TEST(Align, MovesAWaveOnlyWhenTheLatestHeadLandsInsideIt)
{
    struct Case {
        const char* what;
        std::vector<WaveRow> waves;
    } cases[] = {
        {"equal lengths", {{1024, 1.15f, 0, 100, 2.15f}, {1024, 2.15f, 0, 0, 2.15f}}},
        {"a short wave the latest head lies past",
         {{200, 1.99f, 0, 0, 1.99f}, {1024, 2.15f, 0, 0, 2.15f}}},
        {"a short wave that holds it", {{300, 1.99f, 0, 16, 2.15f}, {1024, 2.15f, 0, 0, 2.15f}}},
        {"landing on the last sample", {{216, 1.99f, 0, 16, 2.15f}, {1024, 2.15f, 0, 0, 2.15f}}},
        {"landing one past the last sample", {{215, 1.99f, 0, 0, 1.99f}, {1024, 2.15f, 0, 0, 2.15f}}},
        {"short and long waves between", {{1024, 1.15f, 0, 100, 2.15f}, {200, 1.99f, 0, 0, 1.99f},
                                          {1024, 2.15f, 0, 0, 2.15f}, {400, 2.0f, 0, 15, 2.15f}}},
        // 2.13 and 2.15 ms as floats lie a trifle less than 2 samples apart.
        {"a whole distance a trifle short", {{1024, 2.13f, 0, 2, 2.15f}, {1024, 2.15f, 0, 0, 2.15f}}},
        {"moved before: the shifts add up", {{200, 1.0f, 7, 50, 1.5f}, {200, 1.5f, 0, 0, 1.5f}}},
        {"moved before nearly the whole wave", {{200, 1.0f, 160, 0, 1.0f}, {200, 1.5f, 0, 0, 1.5f}}},
        {"a head further back than the wave is long", {{200, -1.0f, 0, 0, -1.0f}, {200, 1.5f, 0, 0, 1.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQevFile f = pileOf(c.waves);
        CPileAnalyze::AlignPileHeads(f);
        for (size_t w = 0; w < c.waves.size(); ++w) {
            SCOPED_TRACE("wave " + std::to_string(w));
            const WaveRow& r = c.waves[w];
            const CPileData& got = f.m_arrProcessed[w];
            ASSERT_EQ(got.m_arrSamples.size(), size_t(r.samples));
            for (int i = 0; i < r.samples; ++i)
                ASSERT_EQ(got.m_arrSamples[size_t(i)], float(i < r.moved ? 1 : i - r.moved + 1)) << i;
            EXPECT_FLOAT_EQ(got.m_fHeadTime, r.headAfter);
            EXPECT_EQ(got.m_nAlignShift, r.shiftBefore + r.moved);
            EXPECT_EQ(f.m_arrRaw[w].m_arrSamples, countingWave(r.samples, 0.0f).m_arrSamples) << "raw waves stay";
        }
    }
}

TEST(Align, WithoutAnIntervalNothingMoves)
{
    for (float interval : {0.0f, -10.0f}) {
        CQevFile f = pileOf({{1024, 1.15f, 0, 0, 1.15f}, {1024, 2.15f, 0, 0, 2.15f}}, interval);
        CPileAnalyze::AlignPileHeads(f);
        EXPECT_FLOAT_EQ(f.m_arrProcessed[0].m_fHeadTime, 1.15f) << interval;
        EXPECT_EQ(f.m_arrProcessed[0].m_nAlignShift, 0) << interval;
        EXPECT_EQ(f.m_arrProcessed[0].m_arrSamples, countingWave(1024, 0.0f).m_arrSamples) << interval;
    }
}

// The mean of the chosen waves' shifts, not their sum; a shift the record cannot hold (below
// 0, or from the new wave's sample count on) is never the result.
TEST(Align, AMeanWaveStandsShiftedByTheMeanOfTheChosenWaves)
{
    struct Case {
        const char* what;
        std::vector<int16_t> shifts;  // of the pile's processed waves
        std::vector<int32_t> chosen;
        int samples;
        int16_t expected;
    } cases[] = {
        {"two shifts", {100, 50, 0}, {0, 1}, 1024, 75},
        {"three shifts", {100, 50, 0}, {0, 1, 2}, 1024, 50},
        {"one of them", {100, 50, 0}, {1}, 1024, 50},
        {"a half rounds up", {100, 51}, {0, 1}, 1024, 76},
        {"none moved", {0, 0}, {0, 1}, 1024, 0},
        {"a negative shift counts as none", {-40, 10}, {0, 1}, 1024, 5},
        {"at most the last sample", {300, 300}, {0, 1}, 200, 199},
        {"an empty wave", {300, 300}, {0, 1}, 0, 0},
        {"nothing chosen", {100}, {}, 1024, 0},
        {"a channel the pile lacks is not counted", {100, 50}, {0, 7, -1}, 1024, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQevFile f;
        for (int16_t s : c.shifts)
            f.m_arrProcessed.push_back(countingWave(1024, 1.0f, s));
        f.m_nWaves = int16_t(c.shifts.size());
        EXPECT_EQ(CPileAnalyze::MeanAlignShift(f, c.chosen, c.samples), c.expected);
    }
}
