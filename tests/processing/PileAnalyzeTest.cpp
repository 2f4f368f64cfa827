/*
 * Drives the CPileAnalyze engine on small generated piles and compares the resulting waves and
 * header with expected values, mostly worked out by hand or by a plain reference calculation. A
 * Pile bundles a header, raw waves, processed waves and a bound engine; a test changes some of
 * these, calls the engine, then reads the same objects back. The raw waves are the source for
 * restores and replays, while head marks, display state and spectra live on the processed waves.
 * The tests move from restoring through replaying the saved steps to finding the pile head,
 * computing spectra and picking their peaks. Each test builds its own objects, so the order of the
 * tests does not matter.
 */
#include "PileAnalyze.h"
#include "PileAnalyzeTestSupport.h"
#include "TestEnv.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

using namespace xoq;
using namespace xoqtest;


TEST(Engine, UnboundOrHeaderlessDoesNothing)
{
    // An engine that was never bound to a pile must return from each of these calls without
    // touching a wave; reaching the next block is the whole check.
    CPileAnalyze e;
    e.RunStep(0);
    e.ReprocessAll();
    e.RestoreChannels(0);
    e.ReverseWaves();
    e.ComputeAllSpectra(0);

    Pile p;
    // The waves stay bound and only the header goes, so a step that needs the interval or the
    // parameters has to notice that by itself.
    p.engine.m_pHeader = nullptr;
    const std::vector<float> before = p.wave(0).m_arrSamples;
    for (int16_t step = 0; step <= 6; ++step)
        p.engine.RunStep(step);
    p.engine.ReprocessAll();
    p.engine.ComputeAllSpectra(0);
    p.engine.FindPileHead(p.wave(0));
    EXPECT_EQ(p.wave(0).m_arrSamples, before);
    EXPECT_EQ(p.wave(0).m_nSpectrumValid, 0);
    EXPECT_EQ(p.wave(0).m_fHeadTime, 0.0f);
    // The vertical offset needs no header.
    p.wave(0).m_fOffset = 0.5f;
    p.engine.m_bAllWaves = 0;
    p.engine.RunStep(StepOffset);
    EXPECT_FLOAT_EQ(p.wave(0).m_arrSamples[0], before[0] + 0.5f);
    // The offset is used up by the step. If it stayed at 0.5, a second run would raise the same
    // samples again.
    EXPECT_EQ(p.wave(0).m_fOffset, 0.0f);
}

TEST(Restore, GainAndSensitivityDivisors)
{
    struct Case {
        int16_t waveGain, headerGain, mode;
        float s1, s2;
        int index;
        double divisor;
    };
    // The divisor is gain times sensitivity. A gain of 0 or less on the wave gives way to the
    // header's, and that in turn to 1: {0, 10} with sensitivity 2 gives 20, {0, 0} gives 2. Mode 1
    // takes the second sensitivity for each index tried, mode 2 takes it for index 1 but not 0,
    // and modes 0 and 3 take the first in their cases. A negative or tiny sensitivity such as
    // 0.00005 counts as 1, so the division cannot blow up the samples.
    const Case cases[] = {
        {4, 10, 0, 2, 3, 0, 8},    {0, 10, 0, 2, 3, 0, 20},     {0, 0, 0, 2, 3, 0, 2},   {-1, -5, 1, 2, 3, 1, 3},
        {1, 1, 2, 2, 3, 0, 2},     {1, 1, 2, 2, 3, 1, 3},       {1, 1, 3, 2, 3, 2, 2},   {1, 1, 0, 0.00005f, 3, 0, 1},
        {1, 1, 1, 2, -1, 0, 1},    {100, 10, 1, 2, 0.5f, 2, 50},
    };
    for (const Case& c : cases) {
        Pile p;
        p.header().m_nGain = c.headerGain;
        p.header().m_nChannelMode = c.mode;
        p.header().m_fSensitivity = c.s1;
        p.header().m_fSensitivity2 = c.s2;
        // The gain is set on the raw wave, since a restore reads it from there and not from the
        // processed wave it overwrites.
        p.raw(c.index).m_nGain = c.waveGain;
        p.engine.RestoreChannel(int16_t(c.index));
        const std::vector<float>& raw = p.raw(c.index).m_arrSamples;
        const std::vector<float>& got = p.wave(c.index).m_arrSamples;
        for (size_t i = 0; i < raw.size(); ++i)
            ASSERT_FLOAT_EQ(got[i], float(raw[i] / c.divisor)) << "case divisor " << c.divisor << " at " << i;
    }
}

TEST(Restore, KeepsCursorsAndDisplayStateButTakesTheRawWavesMarks)
{
    Pile p(2);
    CPileData& w = p.wave(1);
    w.m_fHeadTime = 1.5f;
    w.m_fToeTime = 5.0f;
    w.m_nSelected = 1;
    w.m_nOldDecimation = 3;
    w.m_fHorzRatio = 2.0f;
    w.m_fDisplayFactor = 2.0f;
    // The state set here falls in two groups: cursors, selection and scaling belong to the user's
    // view and survive, while the offset, peaks and spectrum describe the old samples and must go
    // with them.
    w.m_fOffset = 7.0f;
    w.m_nPeakCount = 2;
    w.m_fPeak[0] = 100;
    w.m_arrSpectrum = {1, 2, 3};
    for (float& v : w.m_arrSamples)
        v *= 4;  // processed wave four times the restored one
    p.raw(1).m_nExcluded = 1;
    p.raw(1).m_nGain = 2;
    p.engine.RestoreChannel(1);
    EXPECT_EQ(w.m_fHeadTime, 1.5f);
    EXPECT_EQ(w.m_fToeTime, 5.0f);
    EXPECT_EQ(w.m_nSelected, 1);
    EXPECT_EQ(w.m_nOldDecimation, 3);
    EXPECT_EQ(w.m_fHorzRatio, 2.0f);
    EXPECT_EQ(w.m_fOffset, 0.0f);
    EXPECT_EQ(w.m_nExcluded, 1);
    EXPECT_EQ(w.m_nPeakCount, 0);
    // Unused peak slots hold -1 after a restore, which cannot be taken for a frequency.
    EXPECT_EQ(w.m_fPeak[0], -1.0f);
    EXPECT_TRUE(w.m_arrSpectrum.empty());
    // Before: 4 x the raw peak; after: the raw peak / 2. The drawn height is kept.
    const float rawPeak = maxAbs(p.raw(1).m_arrSamples);
    // With raw peak P the old height was 2 x 4P = 8P. The gain of 2 leaves samples of P / 2, so
    // the factor has to become 16 to reach 8P again.
    EXPECT_FLOAT_EQ(w.m_fDisplayFactor, 2.0f * (4 * rawPeak) / (rawPeak / 2));
}

// A wave moved by the alignment in a file written before its own head was kept: the samples
// and the head mark stand later by a number of samples; the raw samples come back where they
// were, and the mark with them, by as many samples at the header's interval (20 us). The wave
// is then no longer moved.
TEST(Restore, TakesTheHeadMarkBackByTheAlignmentShift)
{
    struct Case {
        float head;
        int16_t shift;
        float interval;
        float headAfter;
    } cases[] = {
        {3.0f, 50, 20.0f, 2.0f},     // 50 samples of 20 us: 1 ms earlier
        {2.56f, 23, 20.0f, 2.1f},    // a mark between samples keeps its fraction
        {0.5f, 50, 20.0f, 0.0f},     // not before the first sample
        {3.0f, 0, 20.0f, 3.0f},      // never moved
        {3.0f, 50, 0.0f, 3.0f},      // no interval to count samples by
        {3.0f, 50, std::nanf(""), 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.head << " ms moved by " << c.shift << " samples of " << c.interval);
        Pile p(2);
        p.header().m_fInterval = c.interval;
        p.wave(1).m_fHeadTime = c.head;
        p.wave(1).m_fToeTime = 5.0f;
        p.wave(1).m_nAlignShift = c.shift;
        p.raw(1).m_fHeadTime = 7.0f;  // the raw wave's own mark plays no part
        p.engine.RestoreChannel(1);
        // The mark moves by shift x interval / 1000 ms: 23 samples of 20 us are 0.46 ms, so 2.56
        // becomes 2.10. For 0.5 ms and 50 samples the result would be -0.5, which is held at 0.
        EXPECT_NEAR(p.wave(1).m_fHeadTime, c.headAfter, 1e-6);
        EXPECT_EQ(p.wave(1).m_fToeTime, 5.0f) << "counted from the head";
        // The shift is cleared even when the interval could not be used. Left in place, it would
        // move the mark back once more at the next restore.
        EXPECT_EQ(p.wave(1).m_nAlignShift, 0);
        EXPECT_EQ(p.wave(1).m_arrSamples, p.raw(1).m_arrSamples);
    }
    // Every rebuild from the raw waves goes through the restore of one wave.
    for (int path = 0; path < 2; ++path) {
        Pile p(2);
        p.bind(1, 0);
        p.wave(0).m_fHeadTime = 3.0f;
        p.wave(0).m_nAlignShift = 50;
        // Path 0 also replays the saved steps after restoring; the mark must still read 2 ms, so
        // the replay may neither search for a new head here nor subtract the shift twice.
        if (path == 0)
            p.engine.ReprocessAll();
        else
            p.engine.RestoreChannels(1);
        EXPECT_FLOAT_EQ(p.wave(0).m_fHeadTime, 2.0f) << path;
        EXPECT_EQ(p.wave(0).m_nAlignShift, 0) << path;
    }
}

TEST(Restore, TheDrawnHeightTakesTheLargestMagnitudeWhereverItLies)
{
    // The processed wave's largest magnitude, against a restored wave of ones: the display
    // factor 1 becomes that magnitude. Lengths around the scan's blocks of 16 values, the peak
    // at the start, inside and in the last values; NaNs never win, -0.0 counts as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int n : {1, 7, 15, 16, 17, 31, 33, 100}) {
        // For a length of 1 the three positions coincide at 0; for 17 the last one is index 16,
        // the single value left over after a full block.
        for (int at : {0, n / 2, n - 1}) {
            for (float peak : {-7.5f, 7.5f, -0.0f}) {
                Pile p(1, n);
                CPileData& w = p.wave(0);
                // Background by i % 3: small negative values of at most 0.004, then NaN, then
                // -0.0. Negative values make sure that magnitudes are compared and not signed
                // samples.
                for (int i = 0; i < n; ++i)
                    w.m_arrSamples[size_t(i)] = i % 3 == 1 ? nan : i % 3 == 2 ? -0.0f : -1e-3f * float(i % 5);
                w.m_arrSamples[size_t(at)] = peak;
                // A NaN right behind the peak would wipe it out in a scan whose comparison lets a
                // NaN replace the running maximum.
                if (at + 1 < n)
                    w.m_arrSamples[size_t(at + 1)] = nan;
                w.m_fDisplayFactor = 1.0f;
                // Raw samples of 1 give a restored peak of 1, so the new display factor is the old
                // peak itself, with no rounding, and can be compared exactly.
                p.raw(0).m_arrSamples.assign(size_t(n), 1.0f);
                p.engine.RestoreChannel(0);
                float expected = 0.0f;
                // The background is scanned again without the two overwritten places. It decides
                // the result when the peak is -0.0: with n = 15 and the peak at 0 the answer is
                // 0.004, from index 9. With n = 1 nothing is left and the factor becomes 0.
                for (int i = 0; i < n; ++i)
                    if (i != at && i != at + 1 && i % 3 == 0)
                        expected = std::max(expected, 1e-3f * float(i % 5));
                expected = std::max(expected, std::fabs(peak));
                ASSERT_EQ(w.m_fDisplayFactor, expected) << "n " << n << " peak " << peak << " at " << at;
            }
        }
    }
}

TEST(Restore, ChannelsKeepOrClearTheParameters)
{
    // The argument decides whether the processing parameters outlive the restore. The
    // amplification factor ends at 1 and the wavelet mode stays at 1 either way, so those two are
    // checked outside the branches.
    for (int32_t keep : {1, 0}) {
        Pile p;
        p.allStepsOn();
        p.header().m_nWaveletMode = 1;
        p.header().m_fLowCut = 50;
        p.engine.RestoreChannels(keep);
        const CQevPileInfo& h = p.header();
        EXPECT_EQ(h.m_fAmpFactor, 1.0f);
        EXPECT_EQ(h.m_nWaveletMode, 1);
        if (keep) {
            EXPECT_EQ(h.m_nIntegrate, 1);
            EXPECT_EQ(h.m_nRemoveDC, 1);
            EXPECT_EQ(h.m_nSmoothPoints, 5);
            EXPECT_EQ(h.m_nFilterType, 0);
            EXPECT_EQ(h.m_fHighCut, 2000.0f);
            EXPECT_EQ(h.m_fLowCut, 50.0f);
            EXPECT_EQ(h.m_fAmpStart, 1.0f);
            EXPECT_EQ(h.m_nRotation, 5);
            EXPECT_EQ(h.m_fWaveletFactor, 1.0f);
        } else {
            EXPECT_EQ(h.m_nIntegrate, 0);
            EXPECT_EQ(h.m_nRemoveDC, 0);
            EXPECT_EQ(h.m_nSmoothPoints, 0);
            // A cleared filter type is -1 and not 0, because 0 is a filter type in its own right,
            // the one kept in the branch above.
            EXPECT_EQ(h.m_nFilterType, -1);
            EXPECT_EQ(h.m_fHighCut, 0.0f);
            EXPECT_EQ(h.m_fLowCut, 0.0f);
            EXPECT_EQ(h.m_nAmpType, 0);
            EXPECT_EQ(h.m_fAmpStart, 0.0f);
            EXPECT_EQ(h.m_nRotation, 0);
            EXPECT_EQ(h.m_fWaveletFactor, 0.0f);
        }
    }
}

TEST(Restore, ScopeOfRestoresAndReversal)
{
    for (int32_t all : {0, 1}) {
        Pile p;
        // The first argument selects all waves or just the current one, and the second makes wave
        // 1 current. Wave 1 is therefore restored and reversed in both passes, waves 0 and 2 only
        // when all is 1.
        p.bind(all, 1, 1);
        for (int i = 0; i < 3; ++i)
            for (float& v : p.wave(i).m_arrSamples)
                v = 9.0f;
        p.engine.RestoreChannels(1);
        for (int i = 0; i < 3; ++i) {
            const bool restored = all || i == 1;
            EXPECT_EQ(p.wave(i).m_arrSamples == p.raw(i).m_arrSamples, restored) << all << " wave " << i;
        }
        // Copies are needed because the reversal changes the arrays in place. They are taken after
        // the restore, so without the all-waves flag wave 0 is still filled with 9 in pro0.
        const std::vector<float> raw0 = p.raw(0).m_arrSamples, raw1 = p.raw(1).m_arrSamples;
        const std::vector<float> pro0 = p.wave(0).m_arrSamples;
        p.engine.ReverseWaves();
        // The raw wave is negated along with the processed one. If only the processed wave were,
        // the next restore would bring back the old polarity.
        EXPECT_FLOAT_EQ(p.raw(1).m_arrSamples[100], -raw1[100]);
        // Comparing the processed wave with the raw copy works because wave 1 was restored just
        // before, and the fixture's gain and sensitivity leave the samples undivided.
        EXPECT_FLOAT_EQ(p.wave(1).m_arrSamples[100], -raw1[100]);
        EXPECT_EQ(p.raw(0).m_arrSamples[100] == -raw0[100], bool(all));
        EXPECT_EQ(p.wave(0).m_arrSamples[100] == -pro0[100], bool(all));
    }
}


TEST(Replay, WritesTheHeaderAsDescribed)
{
    Pile p;
    // Baseline removal is switched off here, yet a replay writes it back as 1: the header is an
    // output of ApplySavedSteps as well as its input.
    p.header().m_nRemoveDC = 0;
    p.header().m_nAmpType = 0;
    p.header().m_fAmpFactor = 3.0f;
    p.header().m_fAmpStart = 9.0f;  // above 0.8 x 10 m
    p.engine.ApplySavedSteps(p.wave(0));
    EXPECT_EQ(p.header().m_nRemoveDC, 1);
    EXPECT_EQ(p.header().m_fAmpStart, 0.0f);
    // The header keeps the interval in microseconds, while the engine's own copy is in seconds.
    EXPECT_DOUBLE_EQ(p.engine.m_dInterval, 20e-6);

    // The single step keeps the start depth, and the ramp starts there (9 m = 225 samples
    // below a head at 0; the toe at 250 is the end).
    Pile q(1);
    q.bind(1, 0);
    q.header().m_nAmpType = 0;
    q.header().m_fAmpFactor = 3.0f;
    q.header().m_fAmpStart = 9.0f;
    CPileData& w = q.wave(0);
    // A wave of ones shows the gain curve directly: each sample after the step equals the factor
    // applied to it. The toe at 5 ms is sample 250 and stands for 10 m, so 9 m falls on sample
    // 225, which still has factor 1.
    w.m_arrSamples.assign(1024, 1.0f);
    w.m_fHeadTime = 0.0f;
    w.m_fToeTime = 5.0f;
    q.engine.RunStep(StepAmplify);
    EXPECT_EQ(q.header().m_fAmpStart, 9.0f);
    EXPECT_EQ(w.m_arrSamples[225], 1.0f);
    EXPECT_GT(w.m_arrSamples[226], 1.0f);
}

TEST(Replay, VelocitySensorRemovesABaselineAndNeverIntegrates)
{
    Pile p(1), q(1);
    for (Pile* s : {&p, &q}) {
        s->bind(1, 0);
        s->header().m_nSensorType = 1;
        s->header().m_nIntegrate = 1;
        s->header().m_nRemoveDC = 1;
        s->wave(0).m_fHeadTime = 2.0f;
    }
    p.engine.ApplySavedSteps(p.wave(0));
    // The second pile starts from the same generated samples and gets baseline removal alone, in
    // mode 2. Exact equality then proves that the replay did that and nothing more, although
    // m_nIntegrate is 1.
    q.engine.RemoveDCChannel(q.wave(0), 2);
    EXPECT_EQ(p.wave(0).m_arrSamples, q.wave(0).m_arrSamples);

    // The single step integrates it all the same.
    Pile r(1);
    r.bind(1, 0);
    r.header().m_nSensorType = 1;
    r.header().m_nRemoveDC = 0;
    const std::vector<float> x = r.wave(0).m_arrSamples;
    r.engine.RunStep(StepIntegrate);
    // The expected integral at sample 500 is the sum of samples 0 to 499, without sample 500
    // itself, times the interval in milliseconds (20 / 1000). The sum runs in double so that its
    // own rounding stays below the tolerance.
    EXPECT_NEAR(r.wave(0).m_arrSamples[500], [&] {
        double s = 0;
        for (int i = 0; i < 500; ++i)
            s += x[size_t(i)];
        return float(s) * 20.0f / 1000.0f;
    }(), 1e-6);
}

TEST(Replay, ReprocessAllRebuildsEveryWaveFromItsRawWave)
{
    Pile p;
    p.allStepsOn();
    // Only wave 1 is in scope here, yet the loop below expects all three waves to be rebuilt,
    // unlike RestoreChannels, which follows the scope.
    p.bind(0, 1, 0);  // the scope does not matter
    p.engine.ReprocessAll();
    std::vector<std::vector<float>> first;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(p.wave(i).m_arrSamples, p.raw(i).m_arrSamples) << i;
        EXPECT_TRUE(allFinite(p.wave(i))) << i;
        EXPECT_GT(p.wave(i).m_fHeadTime, 0.0f);
        EXPECT_FLOAT_EQ(p.wave(i).m_fToeTime, 5.0f);
        first.push_back(p.wave(i).m_arrSamples);
    }
    // Scribbling over the processed waves changes nothing: they come from the raw waves.
    for (int i = 0; i < 3; ++i)
        std::fill(p.wave(i).m_arrSamples.begin(), p.wave(i).m_arrSamples.end(), 42.0f);
    // The second replay starts with the head marks the first one left behind. Exact equality shows
    // that repeating it does not drift.
    p.engine.ReprocessAll();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p.wave(i).m_arrSamples, first[size_t(i)]) << i;
}

TEST(Replay, ArraysShorterThanTheCountAreNotOverrun)
{
    Pile p;
    // The file now claims 7 waves, with fewer raw ones and only 2 processed ones. Loops have to
    // stop at the arrays' real sizes and not at this count.
    p.file.m_nWaves = 7;
    p.file.m_arrProcessed.pop_back();
    p.engine.ReprocessAll();
    p.engine.RestoreChannels(0);
    p.engine.ReverseWaves();
    p.engine.ComputeAllSpectra(0);
    // Index 5 lies below the claimed 7 but past both arrays, as does the 6 given to
    // RestoreChannel, so checking against the count alone would not catch either.
    p.engine.m_nCurWave = 5;
    p.engine.m_bAllWaves = 0;
    p.engine.RunStep(StepSmooth);
    p.engine.RestoreChannel(6);
    // Out-of-range calls must not grow the array to fit the count.
    EXPECT_EQ(p.file.m_arrProcessed.size(), 2u);
}

TEST(PileHead, LobeCases)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> samples;  // index, value; others 0
        int16_t delay;
        float headMs;  // at 20 us
    };
    // A lobe needs several samples above the level; a lone spike is too short, and the head falls
    // back to the trigger at minus the delay, 100 x 0.02 = 2 ms. One low sample (54) is bridged,
    // so the peak at 55 wins. Two low samples (54 and 55) drop the lobe begun at 50, and the next
    // one is flat, so its first sample, 56, is the head.
    const Case cases[] = {
        {"single spike: trigger sample", {{100, 1.0f}}, -100, 2.0f},
        {"one dip inside a pulse: one lobe",
         {{50, 0.5f}, {51, 0.6f}, {52, 0.7f}, {53, 0.8f}, {54, 0.05f}, {55, 1.0f}, {56, 0.9f}, {57, 0.8f}, {58, 0.7f}, {59, 0.6f}},
         -100,
         55 * 0.02f},
        {"two dips restart the search",
         {{50, 1}, {51, 1}, {52, 1}, {53, 1}, {56, 0.5f}, {57, 0.5f}, {58, 0.5f}, {59, 0.5f}, {60, 0.5f}, {61, 0.5f}, {62, 0.5f}, {63, 0.5f}, {64, 0.5f}},
         -100,
         56 * 0.02f},
        {"negative pulse: most negative sample",
         {{60, -0.3f}, {61, -0.5f}, {62, -0.7f}, {63, -0.9f}, {64, -1.0f}, {65, -0.8f}, {66, -0.6f}, {67, -0.4f}, {68, -0.2f}, {69, 0.3f}},
         -100,
         64 * 0.02f},
        {"no lobe and no delay", {{100, 1.0f}}, 0, 0.0f},
        {"no lobe and a delay beyond the wave: its first sample", {{100, 1.0f}}, -30000, 0.0f},
        {"no lobe and a delay at the wave's end: its first sample", {{100, 1.0f}}, 400, 0.0f},
    };
    for (const Case& c : cases) {
        Pile p(1, 400);
        p.header().m_nDelayPoints = c.delay;
        CPileData& w = p.wave(0);
        w.m_arrSamples.assign(400, 0.0f);
        for (const auto& [i, v] : c.samples)
            w.m_arrSamples[size_t(i)] = v;
        p.engine.FindPileHead(w);
        EXPECT_FLOAT_EQ(w.m_fHeadTime, c.headMs) << c.name;
        // The toe stays at 5 ms wherever the head lands, since it is counted from the head.
        EXPECT_FLOAT_EQ(w.m_fToeTime, 5.0f) << c.name;
    }
}

TEST(PileHead, LobeStillRisingAtHalfTheWaveFallsBackToTheTrigger)
{
    Pile p(1, 200);
    p.header().m_nDelayPoints = -30;
    CPileData& w = p.wave(0);
    w.m_arrSamples.assign(200, 0.0f);
    // The ramp climbs from 0.1 at sample 80 to 2.0 at sample 99, the last one in the first half of
    // 200. No fall is seen within that half, so the peak is not accepted and the head is the
    // trigger sample 30, 0.6 ms.
    for (int i = 80; i < 100; ++i)
        w.m_arrSamples[size_t(i)] = 0.1f * (i - 79);
    p.engine.FindPileHead(w);
    EXPECT_FLOAT_EQ(w.m_fHeadTime, 30 * 0.02f);
}

TEST(PileHead, FirstLobeRanges)
{
    // The lobe search works on a bare sample pointer and a range, so an unbound engine is enough.
    CPileAnalyze e;
    const std::vector<float> x(20, 0.01f);
    // A range whose end lies before its start holds no lobe; the result is -1 and the samples are
    // not read past it.
    EXPECT_EQ(e.FindFirstLobe(x.data(), 0.5f, 5, 4), -1);
    // The range is valid here, but 0.01 never reaches the level of 0.5, which also gives -1.
    EXPECT_EQ(e.FindFirstLobe(x.data(), 0.5f, 0, 20), -1);
    std::vector<float> y(20, 1.0f);
    y[3] = 2.0f;
    y[12] = -1.0f;
    // A lobe from 0; its peak at 3 is held for 8 samples before the sign change at 12.
    EXPECT_EQ(e.FindFirstLobe(y.data(), 0.5f, 0, 20), 3);
}

TEST(Spectrum, FirstMSamplesOfTheWave)
{
    struct Case {
        int n;
        int16_t M;
        int32_t kind;
    };
    // The cases cover a wave longer than the transform (cut at M), two shorter ones (filled up
    // with zeros) and one of equal length. Kind 2 asks for squared magnitudes instead of
    // magnitudes.
    for (const Case c : {Case{2048, 1024, 0}, Case{512, 1024, 0}, Case{1024, 1024, 2}, Case{700, 2048, 0}}) {
        Pile p(1, c.n);
        p.engine.m_nSpectrumKind = c.kind;
        p.engine.m_bAutoIdentify = 0;
        CPileData& w = p.wave(0);
        p.engine.ComputeSpectrum(w, c.M, 0);
        std::vector<double> padded(size_t(c.M), 0.0);
        for (int i = 0; i < std::min<int>(c.n, c.M); ++i)
            padded[size_t(i)] = w.m_arrSamples[size_t(i)];
        // The reference is a plain transform without scaling, so the engine may not divide its
        // amplitudes by M either.
        const auto X = plainDftReal(padded);
        // Only bins 0 to M / 2 - 1 are stored; the bin at half the sampling rate is left out.
        ASSERT_EQ(w.m_arrSpectrum.size(), size_t(c.M / 2));
        EXPECT_EQ(w.m_nFftLength, c.M);
        EXPECT_EQ(w.m_nSpectrumValid, 1);
        // For M = 1024 and 20 us this is 48.828125 Hz. The equality below is exact, so the formula
        // has to keep its float arithmetic and order of operations.
        const float df = 1000000.0f / (float(c.M) * 20.0f);
        EXPECT_EQ(w.m_fFreqStep, df);
        int best = 0;
        for (int k = 0; k < c.M / 2; ++k) {
            const double v = c.kind == 0 ? std::abs(X[size_t(k)]) : std::norm(X[size_t(k)]);
            // The tolerance is relative for values above 1 and absolute below, since squared
            // magnitudes grow large while bins near 0 have no useful relative error.
            ASSERT_NEAR(w.m_arrSpectrum[size_t(k)], v, 1e-3 * std::max(1.0, v)) << c.n << " " << k;
            // A strict comparison keeps the lowest bin among equal ones, which the reported peak
            // frequency has to match.
            if (w.m_arrSpectrum[size_t(k)] > w.m_arrSpectrum[size_t(best)])
                best = k;
        }
        EXPECT_EQ(w.m_fPeakValue, w.m_arrSpectrum[size_t(best)]);
        EXPECT_EQ(w.m_fPeakFreq, best * df);
        EXPECT_EQ(w.m_arrSamples.size(), size_t(c.n));  // the samples are untouched
    }
}

TEST(Spectrum, AllSpectraUseTheLengthIndex)
{
    // Indices 0, 1 and 2 select 1024, 2048 and 4096 points; others, such as 7 or -1, fall back to
    // 1024.
    const std::pair<int16_t, int> cases[] = {{0, 1024}, {1, 2048}, {2, 4096}, {7, 1024}, {-1, 1024}};
    for (const auto& [index, M] : cases) {
        Pile p(2, 1024);
        // An exclusion mark of -1 has to count just as 1 does, so a test for values above 0 would
        // not do.
        p.wave(1).m_nExcluded = -1;
        p.engine.ComputeAllSpectra(index);
        EXPECT_EQ(p.wave(0).m_nFftLength, M) << index;
        EXPECT_EQ(p.wave(0).m_arrSpectrum.size(), size_t(M / 2)) << index;
        EXPECT_EQ(p.wave(0).m_fFreqStep, 1000000.0f / (float(M) * 20.0f)) << index;
        EXPECT_EQ(p.wave(1).m_nSpectrumValid, 0) << index;  // excluded
    }
}

TEST(Spectrum, FlatWavePeaksAtZero)
{
    Pile p(1, 256);
    // With all amplitudes 0 no bin stands out: the peak stays at bin 0 and no marks are set, but
    // the spectrum is still valid, because silence is not an invalid record.
    p.wave(0).m_arrSamples.assign(256, 0.0f);
    p.engine.ComputeSpectrum(p.wave(0), 1024, 0);
    EXPECT_EQ(p.wave(0).m_fPeakFreq, 0.0f);
    EXPECT_EQ(p.wave(0).m_fPeakValue, 0.0f);
    EXPECT_EQ(p.wave(0).m_nSpectrumValid, 1);
    EXPECT_EQ(p.wave(0).m_nPeakCount, 0);
}

TEST(Spectrum, InvalidRecordLeavesTheWavesAndWarnsOncePerCommand)
{
    const QString ini = testHome() + "/lang-engine.ini";
    // Entry 65 is a neighbour with a different text, so a lookup that is off by one fails the
    // comparison with kMsg66.
    ASSERT_TRUE(writeLanguageFile(ini, {{65, QStringLiteral("other")}, {66, kMsg66}}));
    // The interval 1e-9 is positive and still refused, so the check needs a lower bound and not
    // just a test for 0 or less.
    for (float interval : {0.0f, -20.0f, 1e-9f}) {
        ScriptedPrompt script;
        PromptGuard guard(&script);
        Pile p(3, 1024);
        p.engine.SetLanguageFile(ini);
        p.header().m_fInterval = interval;
        // Each wave gets an old spectrum, which has to survive: the record is checked before
        // anything is cleared or resized.
        for (int i = 0; i < 3; ++i)
            p.wave(i).m_arrSpectrum = {1, 2};
        p.engine.ComputeAllSpectra(0);
        ASSERT_EQ(script.texts().size(), 1) << interval;
        EXPECT_EQ(script.texts()[0], kMsg66);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p.wave(i).m_nSpectrumValid, 0);
            EXPECT_EQ(p.wave(i).m_arrSpectrum, (std::vector<float>{1, 2}));
            EXPECT_EQ(p.wave(i).m_nFftLength, 0);
        }
        // Every command warns again, once.
        p.engine.ComputeAllSpectra(1);
        p.engine.ComputeSpectrum(p.wave(0), 1024, 0);
        // One warning from each of the three calls: the first and second over three waves each,
        // the third for a single spectrum. The warned state must be reset between commands.
        EXPECT_EQ(script.texts().size(), 3);
    }
    // A caller's own bracket over single spectra warns once too.
    {
        ScriptedPrompt script;
        PromptGuard guard(&script);
        Pile p(3, 1024);
        p.engine.SetLanguageFile(ini);
        p.header().m_fInterval = 0.0f;
        // Between BeginCommand and EndCommand the three calls count as one command. Without the
        // bracket each would warn by itself, giving three texts.
        p.engine.BeginCommand();
        for (int i = 0; i < 3; ++i)
            p.engine.ComputeSpectrum(p.wave(i), 1024, 0);
        p.engine.EndCommand();
        EXPECT_EQ(script.texts().size(), 1);
    }
    // A one-sample wave is not a record either.
    ScriptedPrompt script;
    PromptGuard guard(&script);
    Pile q(1, 1);
    q.engine.SetLanguageFile(ini);
    q.engine.ComputeSpectrum(q.wave(0), 1024, 0);
    EXPECT_EQ(q.wave(0).m_nSpectrumValid, 0);
    EXPECT_EQ(script.texts().size(), 1);
}

TEST(SpectrumPeaks, MarksInAscendingOrder)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::vector<float>>> bumps;  // start index, values
        std::vector<float> marks;                                // Hz, at 10 Hz per value
    };
    // The background is 1 and a mark is start index plus offset, times 10 Hz: the bump at 10 peaks
    // at index 11, so 110. In the first case the limit is a quarter of 10, and 2.4 stays below
    // 2.5. The plateau 9, 9 ends the whole search, so even the higher peak at 41 gets no mark. In
    // the last case the fall after 97 runs into the end of the 100 values and is still accepted.
    const Case cases[] = {
        {"three peaks above a quarter, one below", {{10, {5, 10, 5}}, {30, {4, 8, 4}}, {50, {3, 6, 3}}, {70, {2, 2.4f, 2}}}, {110, 310, 510}},
        {"a sixth peak is never marked",
         {{10, {5, 10, 5}}, {20, {5, 9, 5}}, {30, {5, 9, 5}}, {40, {5, 9, 5}}, {50, {5, 9, 5}}, {60, {5, 9, 5}}},
         {110, 210, 310, 410, 510}},
        {"a flat top that then falls ends the search", {{10, {5, 9, 9, 7, 5, 3}}, {40, {5, 10, 5}}}, {}},
        {"a fall to the end of the range counts", {{96, {5, 10, 8, 6}}}, {970}},
    };
    for (const Case& c : cases) {
        CPileAnalyze e;
        CPileData w;
        // The transform length has to be twice the number of stored values, as ComputeSpectrum
        // leaves it.
        w.m_nFftLength = 200;
        w.m_arrSpectrum.assign(100, 1.0f);
        for (const auto& [start, values] : c.bumps)
            for (size_t i = 0; i < values.size(); ++i)
                w.m_arrSpectrum[size_t(start) + i] = values[i];
        // Calling the peak search directly means supplying what ComputeSpectrum would have stored:
        // the largest value, on which the quarter limit rests, and the frequency step.
        w.m_fPeakValue = *std::max_element(w.m_arrSpectrum.begin(), w.m_arrSpectrum.end());
        w.m_fFreqStep = 10.0f;
        w.m_fPeak[4] = 77.0f;
        e.FindSpectrumPeaks(w);
        ASSERT_EQ(w.m_nPeakCount, int16_t(c.marks.size())) << c.name;
        for (size_t i = 0; i < c.marks.size(); ++i)
            EXPECT_FLOAT_EQ(w.m_fPeak[i], c.marks[i]) << c.name;
        // With five marks the last slot is in use, so the marker value 77 can only be checked when
        // there are fewer.
        if (c.marks.size() < 5) {
            EXPECT_EQ(w.m_fPeak[4], 77.0f) << c.name;  // slots beyond the count keep their values
        }
    }
}

TEST(SpectrumPeaks, PickedAfterTheSpectrumWithAutomaticIdentification)
{
    // 50 kHz sampling, 1024 points: a 1953.125 Hz sine sits exactly on bin 40.
    for (int32_t autoId : {1, 0}) {
        Pile p(1, 1024);
        p.engine.m_bAutoIdentify = autoId;
        std::vector<float>& x = p.wave(0).m_arrSamples;
        // Exactly 40 periods fit into the 1024 samples, so the energy stays in one bin and does
        // not leak into its neighbours. That is why exactly one mark is expected, at the peak
        // frequency.
        for (int i = 0; i < 1024; ++i)
            x[size_t(i)] = float(std::sin(2 * M_PI * 40 * i / 1024.0));
        p.engine.ComputeSpectrum(p.wave(0), 1024, 0);
        EXPECT_FLOAT_EQ(p.wave(0).m_fPeakFreq, 40 * 1000000.0f / (1024 * 20.0f));
        if (autoId == 1) {
            ASSERT_EQ(p.wave(0).m_nPeakCount, 1);
            EXPECT_FLOAT_EQ(p.wave(0).m_fPeak[0], p.wave(0).m_fPeakFreq);
        } else {
            EXPECT_EQ(p.wave(0).m_nPeakCount, 0);
        }
    }
}

TEST(SpectrumPeaks, FloatRouteGivesTheSameAmplitudes)
{
    Pile p(1, 1024);
    p.engine.m_bAutoIdentify = 0;
    // Both copies come from the same wave before any spectrum is computed, so the last argument,
    // which selects the float route, is the only difference between the two results.
    CPileData a = p.wave(0);
    CPileData b = p.wave(0);
    p.engine.ComputeSpectrum(a, 1024, 0);
    p.engine.ComputeSpectrum(b, 1024, 1);
    ASSERT_EQ(a.m_arrSpectrum.size(), b.m_arrSpectrum.size());
    for (size_t k = 0; k < a.m_arrSpectrum.size(); ++k)
        ASSERT_NEAR(a.m_arrSpectrum[k], b.m_arrSpectrum[k], 1e-3) << k;
}
