#include "PileAnalyze.h"
#include "PileAnalyzeTestSupport.h"
#include "TestEnv.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace xoq;
using namespace xoqtest;

TEST(Steps, ScopeOfRunStep)
{
    for (int32_t all : {0, 1}) {
        Pile p;
        p.bind(all, 0, 2);
        p.header().m_nSmoothPoints = 7;
        std::vector<std::vector<float>> before;
        for (int i = 0; i < 3; ++i)
            before.push_back(p.wave(i).m_arrSamples);
        p.engine.RunStep(StepSmooth);
        for (int i = 0; i < 3; ++i) {
            const bool changed = all || i == 2;
            EXPECT_EQ(p.wave(i).m_arrSamples != before[size_t(i)], changed) << all << " wave " << i;
        }
    }
}

TEST(Steps, ExcludedWaveIsLeftAloneByEveryStep)
{
    Pile p;
    p.allStepsOn();
    p.header().m_nAmpType = 2;
    p.wave(1).m_nExcluded = -1;
    p.wave(1).m_fDisplayFactor = 3.0f;
    p.wave(1).m_fOffset = 2.0f;
    const std::vector<float> before = p.wave(1).m_arrSamples;
    for (int16_t step = 0; step <= 7; ++step)
        p.engine.RunStep(step);
    p.engine.ApplySavedSteps(p.wave(1));
    EXPECT_EQ(p.wave(1).m_arrSamples, before);
    EXPECT_EQ(p.wave(1).m_fDisplayFactor, 3.0f);
    // Restoring and reversing still act on it.
    p.raw(1).m_nExcluded = -1;
    p.engine.ReverseWaves();
    EXPECT_FLOAT_EQ(p.wave(1).m_arrSamples[100], -before[100]);
    p.engine.RestoreChannel(1);
    EXPECT_EQ(p.wave(1).m_arrSamples, p.raw(1).m_arrSamples);
}

TEST(Steps, DisplayFactorFollowsTheLargestMagnitude)
{
    Pile p(1, 64);
    CPileData& w = p.wave(0);
    w.m_arrSamples.assign(64, 0.0f);
    w.m_arrSamples[30] = 3.0f;
    w.m_fDisplayFactor = 2.0f;
    p.bind(1, 0);
    p.engine.SmoothChannel(w, 3);
    const float after = maxAbs(w.m_arrSamples);
    EXPECT_FLOAT_EQ(after, 1.0f);
    EXPECT_FLOAT_EQ(w.m_fDisplayFactor, 2.0f * 3.0f / after);
    // A flat result gives 1.0 instead of a division by zero.
    w.m_arrSamples.assign(64, 0.00001f);
    w.m_fDisplayFactor = 5.0f;
    p.engine.SmoothChannel(w, 3);
    EXPECT_EQ(w.m_fDisplayFactor, 1.0f);
}

TEST(Steps, IntegrationKeepsTheDrawnHeightOnceWithTheBaselineRemoval)
{
    // The same wave integrated without and with the baseline removal.
    Pile a(1), b(1);
    a.bind(1, 0);
    b.bind(1, 0);
    a.header().m_nRemoveDC = 0;
    b.header().m_nRemoveDC = 1;
    const float B = maxAbs(a.wave(0).m_arrSamples);
    a.engine.IntegrateChannel(a.wave(0));
    b.engine.IntegrateChannel(b.wave(0));
    const float b1 = maxAbs(a.wave(0).m_arrSamples);  // after integration, before the baseline
    const float a1 = maxAbs(b.wave(0).m_arrSamples);  // at the end
    ASSERT_NE(b1, a1);
    EXPECT_FLOAT_EQ(a.wave(0).m_fDisplayFactor, B / b1);
    // From before the integration to its end; the removal inside it does not rescale again.
    EXPECT_FLOAT_EQ(b.wave(0).m_fDisplayFactor, B / a1);
    // Run on its own, the baseline removal keeps the height it found.
    Pile c(1);
    c.wave(0) = a.wave(0);
    c.engine.RemoveDCChannel(c.wave(0), 2);
    EXPECT_EQ(c.wave(0).m_arrSamples, b.wave(0).m_arrSamples);
    EXPECT_FLOAT_EQ(c.wave(0).m_fDisplayFactor, (B / b1) * b1 / a1);
}

// The integral is scaled by the interval. The marks move to the head found on the integrated
// wave with automatic identification, or where the caller says no one placed the head; without
// either the marks the wave has stand.
TEST(Steps, IntegrationScalesByTheIntervalAndMovesTheMarksOnlyWhereTheyAreFound)
{
    const struct {
        int32_t autoIdentify;
        bool search;
        bool found;
    } cases[] = {{0, false, false}, {0, true, true}, {1, false, true}, {1, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "identification " << c.autoIdentify << ", search " << c.search);
        Pile p(1);
        p.bind(1, c.autoIdentify);
        p.header().m_nRemoveDC = 0;
        const std::vector<float> x = p.wave(0).m_arrSamples;
        p.wave(0).m_fHeadTime = 0.5f;
        p.wave(0).m_fToeTime = 3.0f;
        {
            const IntegratedHeadSearch search(p.engine, c.search);
            p.engine.RunStep(StepIntegrate);
        }
        EXPECT_EQ(p.engine.m_bIntegrationFindsHead, 0) << "the search ends with its scope";
        double sum = 0.0;
        for (size_t i = 0; i < x.size(); ++i) {
            ASSERT_NEAR(p.wave(0).m_arrSamples[i], float(sum) * 20.0f / 1000.0f, 1e-6) << i;
            sum += x[i];
        }
        if (c.found) {
            Pile q(1);
            q.wave(0).m_arrSamples = p.wave(0).m_arrSamples;
            q.engine.FindPileHead(q.wave(0));
            EXPECT_NE(q.wave(0).m_fHeadTime, 0.5f);
            EXPECT_EQ(p.wave(0).m_fHeadTime, q.wave(0).m_fHeadTime);
            EXPECT_FLOAT_EQ(p.wave(0).m_fToeTime, 10.0f * 2000 / 4000);
        } else {
            EXPECT_EQ(p.wave(0).m_fHeadTime, 0.5f);
            EXPECT_EQ(p.wave(0).m_fToeTime, 3.0f);
        }
    }
}

TEST(Steps, RemoveDcWindowAndSensor)
{
    struct Case {
        int16_t sensor;
        int16_t delay;
        int32_t mode;
        float mean;  // expected mean removed
    };
    // 100 samples: the first 20 are 1, the rest 3 (mean of all 2.6).
    const Case cases[] = {
        {1, -40, 1, 1.0f},     // velocity sensor: first |delay| / 2 samples
        {0, -40, 1, 2.6f},     // otherwise the mode (1) removes the mean of all
        {1, -6, 1, 2.6f},      // window 3 is below 5: all samples
        {1, -2000, 1, 2.6f},   // a window past the wave is cut to the wave
        {1, 0, 1, 2.6f},
    };
    for (const Case& c : cases) {
        Pile p(1, 100);
        p.header().m_nSensorType = c.sensor;
        p.header().m_nDelayPoints = c.delay;
        std::vector<float>& x = p.wave(0).m_arrSamples;
        std::fill(x.begin(), x.end(), 3.0f);
        std::fill(x.begin(), x.begin() + 20, 1.0f);
        p.engine.RemoveDCChannel(p.wave(0), c.mode);
        EXPECT_NEAR(x[0], 1.0f - c.mean, 1e-5) << c.sensor << " " << c.delay;
        EXPECT_NEAR(x[99], 3.0f - c.mean, 1e-5) << c.sensor << " " << c.delay;
    }
}

TEST(Steps, RampEndsAtFactorPlusOneForLinearAndFactorForExponential)
{
    struct Case {
        int16_t kind;
        float start;
        float tail;
        int firstRaised;
    };
    // Head at 0, toe 5 ms = 250 samples at 20 us; a start depth of 2 m is 1000 us = 50 samples.
    for (const Case c : {Case{0, 0, 4, 1}, Case{1, 0, 5, 1}, Case{0, 2, 4, 51}, Case{1, 2, 5, 51}}) {
        Pile p(1);
        CPileData& w = p.wave(0);
        w.m_arrSamples.assign(1024, 1.0f);
        w.m_fHeadTime = 0.0f;
        w.m_fToeTime = 5.0f;
        p.engine.AmplifyChannel(w, c.kind, c.start, 4.0f);
        EXPECT_FLOAT_EQ(w.m_arrSamples[300], c.tail) << c.kind;
        EXPECT_FLOAT_EQ(w.m_arrSamples[size_t(c.firstRaised - 1)], 1.0f) << c.kind << " " << c.start;
        EXPECT_GT(w.m_arrSamples[size_t(c.firstRaised)], 1.0f) << c.kind << " " << c.start;
        EXPECT_FLOAT_EQ(w.m_fDisplayFactor, 1.0f / c.tail);
    }
}

TEST(Steps, FullScaleGainAndItsSkips)
{
    Pile p(1, 400);
    CPileData& w = p.wave(0);
    w.m_arrSamples.assign(400, 1.0f);
    w.m_arrSamples[50] = 8.0f;   // head at 1 ms = 50 samples
    w.m_arrSamples[300] = 2.0f;  // toe 250 samples later
    w.m_fHeadTime = 1.0f;
    w.m_fToeTime = 5.0f;
    p.engine.AmplifyChannel(w, 2, 0.0f, 1.0f);
    // Gain |8 / 2| = 4, exponential from the head to the toe.
    EXPECT_FLOAT_EQ(w.m_arrSamples[301], 4.0f);
    EXPECT_FLOAT_EQ(w.m_arrSamples[49], 1.0f);

    // A zero sample at the toe leaves the wave and its factor alone.
    w.m_arrSamples.assign(400, 1.0f);
    w.m_arrSamples[300] = 0.0f;
    w.m_fDisplayFactor = 2.0f;
    p.engine.AmplifyChannel(w, 2, 0.0f, 1.0f);
    EXPECT_EQ(w.m_arrSamples[350], 1.0f);
    EXPECT_EQ(w.m_fDisplayFactor, 2.0f);
    // So does an overflowing gain.
    w.m_arrSamples[50] = 3e38f;
    w.m_arrSamples[300] = 1e-3f;
    p.engine.AmplifyChannel(w, 2, 0.0f, 1.0f);
    EXPECT_EQ(w.m_arrSamples[350], 1.0f);
    EXPECT_EQ(w.m_fDisplayFactor, 2.0f);
}

namespace {

// 400 samples falling evenly from 2 towards 1: every multiplication shows, and a ratio of
// an earlier to a later sample is above 1.
std::vector<float> fallingLine()
{
    std::vector<float> x(400);
    for (int i = 0; i < 400; ++i)
        x[size_t(i)] = 2.0f - float(i) / 400.0f;
    return x;
}

// The gain of a ramp at sample i: 1 before from, rising to to, g (exponential) or g + 1
// (linear) from to on.
float rampGain(int kind, int from, int to, float g, int i)
{
    if (i >= to)
        return kind == 0 ? g : g + 1.0f;
    if (i < from)
        return 1.0f;
    if (kind == 0)
        return float(std::exp((i - from) * (std::log(double(g)) / (to - from))));
    return float((i - from) * (double(g) / (to - from)) + 1.0);
}

}

TEST(Steps, HeadAndToeOutsideTheWaveAreClamped)
{
    // 20 us sampling and 4000 m/s: a start depth of 1 m is 500 us, 25 samples below the head;
    // the toe at 5 ms is 250 samples below it. Head and toe indexes are clamped into 0..399;
    // a ramp whose start passes its end starts at the head.
    struct Case {
        float head, toe;
        int h, from, to;
    };
    const Case cases[] = {
        {1e6f, 5, 399, 399, 399},  // head 50,000,000 samples in: the last sample, and the toe with it
        {-50, 5, 0, 25, 250},      // head before the record: its first sample
        {1, 1e9f, 50, 75, 399},    // toe beyond the record: the last sample
        {1, -80, 50, 50, 0},       // toe before the record: the first sample, so the final gain covers all
    };
    const std::vector<float> x0 = fallingLine();
    for (const Case& c : cases) {
        for (int16_t kind : {0, 1, 2}) {
            Pile p(1, 400);
            CPileData& w = p.wave(0);
            w.m_arrSamples = x0;
            w.m_fHeadTime = c.head;
            w.m_fToeTime = c.toe;
            p.engine.AmplifyChannel(w, kind, 1.0f, 3.0f);
            // Full scale: the exponential ramp with the gain |x[head] / x[toe]|; below 1 it does nothing.
            const float g = kind == 2 ? std::fabs(x0[size_t(c.h)] / x0[size_t(c.to)]) : 3.0f;
            const int form = kind == 2 ? 0 : kind;
            for (int i = 0; i < 400; ++i) {
                const float want = g < 1.0f ? x0[size_t(i)] : x0[size_t(i)] * rampGain(form, c.from, c.to, g, i);
                ASSERT_NEAR(w.m_arrSamples[size_t(i)], want, 1e-6f * want)
                    << "head " << c.head << " toe " << c.toe << " kind " << kind << " sample " << i;
            }
        }
    }
}

TEST(Steps, RotationAndBaselineRemovalTakeTheHeadClampedToTheRecord)
{
    const std::vector<float> x0 = fallingLine();
    // Rotation by 10 %: the falling line has no zero crossing, so the drift starts at the head
    // index and grows by 10 % of the peak 2 over the rest of the wave.
    for (float head : {1e6f, -50.0f}) {
        Pile p(1, 400);
        CPileData& w = p.wave(0);
        w.m_arrSamples = x0;
        w.m_fHeadTime = head;
        p.engine.RotateChannel(w, 10.0f);
        const int start = head > 0 ? 399 : 0;
        for (int i = 0; i < 400; ++i) {
            const float want = i < start ? x0[size_t(i)] : x0[size_t(i)] - float(i - start) * 0.2f / float(400 - start);
            ASSERT_NEAR(w.m_arrSamples[size_t(i)], want, 1e-6f) << "head " << head << " sample " << i;
        }
    }
    // Baseline removal fades the baseline in towards the head: a head far beyond the record
    // fades it out everywhere, a head before it removes it whole (the first knot is sample 0).
    {
        Pile p(1, 400);
        CPileData& w = p.wave(0);
        w.m_arrSamples = x0;
        w.m_fHeadTime = 1e6f;
        p.engine.RemoveDCChannel(w, 2);
        EXPECT_EQ(w.m_arrSamples, x0);
        w.m_fHeadTime = -50.0f;
        p.engine.RemoveDCChannel(w, 2);
        EXPECT_EQ(w.m_arrSamples[0], 0.0f);
        // The last knot is the last sample, the one before it the mean of samples 133..399.
        const float b2 = 2.0f - 266.0f / 400.0f, b3 = x0[399];
        EXPECT_NEAR(w.m_arrSamples[399], x0[399] - ((399 - 266) * (b3 - b2) / 134 + b2), 1e-5f);
    }
}

TEST(Steps, AHeadOrToeThatIsNotANumberLeavesTheWaveAlone)
{
    struct Case {
        float head, toe;
    };
    for (const Case c : {Case{NAN, 5}, Case{1, NAN}}) {
        Pile p(1, 400);
        CPileData& w = p.wave(0);
        w.m_arrSamples = fallingLine();
        w.m_fDisplayFactor = 2.5f;
        w.m_fHeadTime = c.head;
        w.m_fToeTime = c.toe;
        for (int16_t kind : {0, 1, 2})
            p.engine.AmplifyChannel(w, kind, 1.0f, 3.0f);
        if (std::isnan(c.head)) {
            p.engine.RotateChannel(w, 10.0f);
            p.engine.RemoveDCChannel(w, 2);
        }
        EXPECT_EQ(w.m_arrSamples, fallingLine()) << c.head << " " << c.toe;
        EXPECT_EQ(w.m_fDisplayFactor, 2.5f) << c.head << " " << c.toe;
    }
}

TEST(Steps, NoIntervalOrVelocitySkipsTheConversions)
{
    struct Case {
        float interval;
        int16_t velocity;
    };
    for (const Case c : {Case{0, 4000}, Case{-5, 4000}, Case{NAN, 4000}, Case{20, 0}, Case{20, -10}}) {
        Pile p(1);
        CPileData& w = p.wave(0);
        w.m_fHeadTime = 2.0f;
        w.m_fToeTime = 5.0f;
        p.header().m_fInterval = c.interval;
        p.header().m_nVelocity = c.velocity;
        const std::vector<float> x = w.m_arrSamples;
        p.engine.AmplifyChannel(w, 1, 1.0f, 4.0f);
        EXPECT_EQ(w.m_arrSamples, x) << c.interval << " " << c.velocity;
        if (!(c.interval > 0)) {
            p.engine.RotateChannel(w, 20.0f);
            p.engine.RemoveDCChannel(w, 2);
            p.engine.m_dInterval = c.interval / 1e6;
            p.engine.FilterChannel(0, 0, 1000, w);
            EXPECT_EQ(w.m_arrSamples, x) << c.interval;
        }
        // A whole replay with every step stays finite.
        p.allStepsOn();
        p.engine.ReprocessAll();
        EXPECT_TRUE(allFinite(p.wave(0))) << c.interval << " " << c.velocity;
    }
}

TEST(Steps, FilterThatFailsItsTestChangesNothing)
{
    struct Case {
        int16_t kind;
        float low, high;
    };
    const Case cases[] = {{0, 100, 0}, {1, 0, 500}, {2, 500, 500}, {2, 600, 500}, {3, 0, 500}, {2, 100, -1}, {4, 100, 500}, {-1, 100, 500}};
    for (const Case& c : cases) {
        Pile p(1);
        p.wave(0).m_fDisplayFactor = 3.0f;
        p.header().m_nFilterType = c.kind;
        p.header().m_fLowCut = c.low;
        p.header().m_fHighCut = c.high;
        const std::vector<float> x = p.wave(0).m_arrSamples;
        p.engine.RunStep(StepFilter);
        EXPECT_EQ(p.wave(0).m_arrSamples, x) << c.kind << " " << c.low << " " << c.high;
        EXPECT_EQ(p.wave(0).m_fDisplayFactor, 3.0f);
    }
}

TEST(Steps, LowPassFilterRemovesTheHighComponent)
{
    // 50 kHz sampling: 200 Hz kept, 10 kHz removed by a 1 kHz low-pass.
    Pile p(1, 2048);
    std::vector<float>& x = p.wave(0).m_arrSamples;
    for (int i = 0; i < 2048; ++i)
        x[size_t(i)] = float(std::sin(2 * M_PI * 200 * i / 50000.0) + std::sin(2 * M_PI * 10000 * i / 50000.0));
    p.header().m_nFilterType = 0;
    p.header().m_fHighCut = 1000.0f;
    p.bind(1, 0);
    p.engine.RunStep(StepFilter);
    for (int i = 200; i < 1800; ++i)
        ASSERT_NEAR(x[size_t(i)], std::sin(2 * M_PI * 200 * i / 50000.0), 0.03) << i;
    EXPECT_DOUBLE_EQ(p.engine.m_dInterval, 20e-6);
    EXPECT_EQ(p.engine.m_nWorkCount, 2048);
    EXPECT_DOUBLE_EQ(p.engine.m_dWorkLength, 2048 * 20e-6);
}

TEST(Steps, WaveletOnAShortWaveStaysInsideIt)
{
    for (int n : {60, 200}) {
        Pile p(1, n);
        p.bind(1, 0);
        p.header().m_fWaveletFactor = 1.0f;
        p.header().m_nWaveletMode = 0;
        const std::vector<float> x = p.wave(0).m_arrSamples;
        p.engine.RunStep(StepWavelet);
        EXPECT_EQ(p.header().m_nWaveletMode, 1);
        std::vector<double> k(255);
        CDsp::MexicanHatKernel(1.0, 1, 0.05, 255, k.data(), nullptr);
        const std::vector<double> ref = mirrorConvolution(std::vector<double>(x.begin(), x.end()), k);
        for (int i = 0; i < n; ++i)
            ASSERT_FLOAT_EQ(p.wave(0).m_arrSamples[size_t(i)], float(ref[size_t(i)])) << n << " " << i;
    }
}

TEST(Steps, RotationStartsAtTheHeadIndex)
{
    Pile p(1, 7);
    CPileData& w = p.wave(0);
    w.m_arrSamples = {1, 2, 5, 4, 3, 3, 3};
    w.m_fHeadTime = 0.06f;  // 60 us = sample 3
    p.header().m_nRotation = 20;
    p.engine.RunStep(StepRotate);
    const std::vector<float> want = {1, 2, 5, 4, 3 - 0.25f, 3 - 0.5f, 3 - 0.75f};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(w.m_arrSamples[size_t(i)], want[size_t(i)], 1e-6) << i;
}

TEST(Steps, PolarityOfTheSensorAndIntegration)
{
    struct Case {
        int16_t sensor, integrate;
        std::vector<float> x;
        int16_t want;
    };
    const Case cases[] = {
        {1, 0, {-2, 5}, 1}, {1, 0, {1, 5, -2}, 0}, {0, 1, {-2, 5}, 1}, {0, 0, {-2, 5}, 0}, {2, 1, {5, -2}, 0},
    };
    for (const Case& c : cases) {
        Pile p(1);
        p.header().m_nSensorType = c.sensor;
        p.header().m_nIntegrate = c.integrate;
        EXPECT_EQ(p.engine.GetPolarity(makeWave(c.x)), c.want) << c.sensor << " " << c.integrate;
    }
}