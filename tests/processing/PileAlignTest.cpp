// Lining the processed waves up on their latest pile head, and the shift of a wave made as
// the mean of aligned waves.
#include "ByteWriter.h"
#include "PileAnalyze.h"
#include "PileAnalyzeTestSupport.h"
#include "StoredBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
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
        // Moved, its mark would stand on its own head before the wave's first sample.
        {"a head before the first sample", {{1024, -0.05f, 0, 0, -0.05f}, {1024, 2.15f, 0, 0, 2.15f}}},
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

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}

// What a rebuild reads is held apart from what the alignment shows: each moved wave keeps its
// own head time exactly as it stood (on a sample or between two, moved once or twice), and the
// largest magnitude of the samples moved out at its end. Sample i of a counting wave holds
// i + 1: the last k samples' largest is the sample count. A wave moved in a file written
// before this was kept (a shift, no own head) has its own head worked back from the shift.
TEST(Align, KeepsEachWavesOwnHeadAndTheLargestMagnitudeItMovesOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float head;          // ms, as shown
        int16_t shiftBefore;
        float ownBefore;     // NaN: none kept
        float droppedBefore;
        int moved;
        float own;           // ms, afterwards
        float dropped;
    } cases[] = {
        {"on a sample", 1.15f, 0, nan, 0.0f, 100, 1.15f, 1024.0f},
        {"between samples", 1.1537f, 0, nan, 0.0f, 99, 1.1537f, 1024.0f},
        {"a trifle short of a whole distance", 2.13f, 0, nan, 0.0f, 2, 2.13f, 1024.0f},
        {"moved before, its own head kept", 1.15f, 50, 0.6463f, 1024.0f, 100, 0.6463f, 1024.0f},
        {"moved before in a file of before", 1.15f, 50, nan, 0.0f, 100, 0.65f, 1024.0f},
        {"the head already on the latest", 2.15f, 50, 1.6463f, 3.0f, 0, 1.6463f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQevFile f = pileOf({{1024, c.head, c.shiftBefore, 0, 0.0f}, {1024, 2.15f, 0, 0, 2.15f}});
        CPileData& w = f.m_arrProcessed[0];
        w.m_fOwnHeadTime = c.ownBefore;
        w.m_fDroppedPeak = c.droppedBefore;
        CPileAnalyze::AlignPileHeads(f);
        EXPECT_EQ(w.m_nAlignShift, c.shiftBefore + c.moved);
        EXPECT_EQ(w.m_fHeadTime, c.moved > 0 ? 2.15f : c.head) << "shown on the latest";
        EXPECT_NEAR(CPileAnalyze::OwnHeadTime(w, kInterval), c.own, 1e-6);
        if (!std::isnan(c.ownBefore) || c.shiftBefore == 0) {
            EXPECT_TRUE(sameBits(CPileAnalyze::OwnHeadTime(w, kInterval), c.own)) << CPileAnalyze::OwnHeadTime(w, kInterval);
        }
        EXPECT_EQ(w.m_fDroppedPeak, c.dropped);
        EXPECT_EQ(f.m_arrProcessed[1].m_nAlignShift, 0);
        EXPECT_TRUE(std::isnan(f.m_arrProcessed[1].m_fOwnHeadTime)) << "a wave never moved has its head as its own";
    }
}

// A head mark set by hand at a time on the samples shown: the wave's own head is on the same
// place of the wave, as many whole samples earlier as the wave stands moved (10 us a sample).
// A mark on a sample gives an own head on a sample, as the head search writes one; a mark
// between samples keeps its fraction; a mark on the samples repeated in front of a moved wave
// gives its first sample; a wave never moved has the mark as its own head.
TEST(Align, AMarkSetByHandOnAMovedWaveGivesItsOwnHeadOnTheSamePlace)
{
    struct Case {
        const char* what;
        int16_t shift;
        float mark;  // ms, shown
        float own;   // ms
    } cases[] = {
        {"on a sample", 18, 35 * 10.0f / 1000, 17 * 10.0f / 1000},
        {"on a sample, from the time of the sample", 100, 2.15f, 115 * 10.0f / 1000},
        {"between samples", 18, 0.355f, 0.175f},
        {"on the samples repeated in front", 18, 0.12f, 0.0f},
        {"never moved", 0, 0.355f, 0.355f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPileData w = countingWave(1024, 2.15f, c.shift);
        w.m_fOwnHeadTime = 1.0f;
        CPileAnalyze::SetHeadMark(w, c.mark, kInterval);
        EXPECT_EQ(w.m_fHeadTime, c.mark) << "shown where it was set";
        const float own = CPileAnalyze::OwnHeadTime(w, kInterval);
        EXPECT_NEAR(own, c.own, 1e-6);
        if (c.shift == 0 || std::fabs(c.mark * 100.0f - std::round(c.mark * 100.0f)) < 1e-3f) {
            EXPECT_TRUE(sameBits(own, c.own)) << own;
        }
    }
    // No interval to count samples by: the mark stands for the own head too.
    CPileData w = countingWave(1024, 2.15f, 18);
    CPileAnalyze::SetHeadMark(w, 0.355f, 0.0f);
    EXPECT_EQ(CPileAnalyze::OwnHeadTime(w, 0.0f), 0.355f);
}

// The head search on moved samples (a step in Non-PIT mode with identification on) finds the
// head shown; the wave's own head is the sample as many samples earlier, not before the first.
TEST(Align, AHeadFoundOnMovedSamplesIsOwnAsManySamplesEarlier)
{
    struct Case {
        int16_t shift;
        int peak;
        float own;  // ms at 10 us
    } cases[] = {{40, 140, 100 * 10.0f / 1000}, {0, 140, 140 * 10.0f / 1000}, {200, 140, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        CQevFile f = pileOf({{1024, 1.0f, c.shift, 0, 0.0f}});
        f.m_Header.m_fLength = 10.0f;
        f.m_Header.m_nVelocity = 4000;
        CPileData& w = f.m_arrProcessed[0];
        w.m_fOwnHeadTime = 0.3f;
        for (int i = 0; i < 1024; ++i)
            w.m_arrSamples[size_t(i)] = std::fabs(i - c.peak) < 12 ? float(12 - std::abs(i - c.peak)) : 0.0f;
        CPileAnalyze e;
        e.m_pPile = &f;
        e.m_pHeader = &f.m_Header;
        e.FindPileHead(w);
        EXPECT_EQ(w.m_fHeadTime, float(c.peak) * kInterval / 1000);
        EXPECT_TRUE(sameBits(CPileAnalyze::OwnHeadTime(w, kInterval), c.own)) << CPileAnalyze::OwnHeadTime(w, kInterval);
    }
}

namespace {

// One processed wave of two samples in the newest layout, its reserved block as given.
QByteArray processedWave(const QByteArray& reserved, float head)
{
    xoqtest::ByteWriter w;
    w.i16(2).f32(head).i16(0).i16(1).f32(5.0f).i16(0).i16(1);
    w.f32(1.0f).f32(1.0f).f32(0.0f).i16(1).f32(0.0f).raw(reserved).i16(2);
    w.f32(1.5f).f32(-2.5f);
    w.i16(0);
    for (int i = 0; i < 5; ++i)
        w.f32(-1.0f);
    w.f32(0.0f).f32(0.0f).f32(0.0f).f32(0.25f).i16(1).i16(0);
    return w.bytes();
}

QByteArray reservedBlock(int16_t shift, bool kept, float own, float dropped)
{
    xoqtest::ByteWriter w;
    w.i16(shift);
    if (kept)
        w.f32(own).f32(dropped).u8(1);
    w.zeros(34 - int(w.size()));
    return w.bytes();
}

}

// A pile file saved while aligned keeps what the alignment holds apart in the reserved bytes of
// each processed wave, all little-endian: the shift in bytes 0 and 1 (as before), the own head
// time and the largest magnitude moved out as floats in bytes 2 to 5 and 6 to 9, and 1 in byte
// 10 to say they are there; read again, the rebuild gets the own head exactly. A file written
// before (the shift alone) reads as moved, its own head worked back from the shift; bytes of
// another writer read as not moved.
TEST(Align, WhatItHoldsApartTravelsInTheReservedBytes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        QByteArray reserved;
        int16_t shift;
        float own;  // NaN: none kept
        float dropped;
        bool writtenBack;  // stored again as read
    } cases[] = {
        {"kept with the shift", reservedBlock(1, true, 0.0137f, 7.5f), 1, 0.0137f, 7.5f, true},
        {"an own head at the first sample", reservedBlock(1, true, 0.0f, 0.0f), 1, 0.0f, 0.0f, true},
        {"an own head of a wave not moved", reservedBlock(0, true, 0.0137f, 0.0f), 0, 0.0137f, 0.0f, true},
        {"the shift alone, as written before", reservedBlock(1, false, 0.0f, 0.0f), 1, nan, 0.0f, true},
        {"a shift the wave cannot hold", reservedBlock(2, true, 0.0137f, 7.5f), 0, nan, 0.0f, false},
        {"an own head that is no number", reservedBlock(1, true, nan, 7.5f), 1, nan, 7.5f, true},
        {"another writer's byte after them",
         reservedBlock(1, true, 0.0137f, 7.5f).replace(20, 1, QByteArray(1, '\x07')), 0, nan, 0.0f, false},
        {"another writer's bytes where they go", reservedBlock(1, false, 0.0f, 0.0f).replace(3, 1, QByteArray(1, '\x07')),
         0, nan, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPileData w;
        xoqtest::withLoad(processedWave(c.reserved, 0.03f), [&](Archive& ar) { w.Load(ar, 3, true); });
        EXPECT_EQ(w.m_nAlignShift, c.shift);
        if (std::isnan(c.own))
            EXPECT_TRUE(std::isnan(w.m_fOwnHeadTime)) << w.m_fOwnHeadTime;
        else
            EXPECT_TRUE(sameBits(w.m_fOwnHeadTime, c.own)) << w.m_fOwnHeadTime;
        EXPECT_EQ(w.m_fDroppedPeak, c.dropped);
        const QByteArray back = xoqtest::storedBytes([&](Archive& ar) { w.Store(ar, true); });
        if (c.writtenBack)
            EXPECT_EQ(back, processedWave(c.reserved, 0.03f));
        else
            EXPECT_EQ(back, processedWave(QByteArray(34, '\0'), 0.03f)) << "never another writer's bytes";
    }
    // A raw wave never moves: zeros, whatever it holds.
    CPileData raw;
    xoqtest::withLoad(processedWave(reservedBlock(1, true, 0.0137f, 7.5f), 0.03f), [&](Archive& ar) { raw.Load(ar, 3, true); });
    const QByteArray stored = xoqtest::storedBytes([&](Archive& ar) { raw.Store(ar, false); });
    EXPECT_EQ(stored.mid(36, 34), QByteArray(34, '\0'));
}

namespace {

// The pile's own head marks, shift by shift: the own head of every moved wave lies as many whole
// samples before the shown head as the wave is moved, and less than one sample more.
void expectOwnHeadsWithinASampleOfTheShift(const CQevFile& f)
{
    for (int i = 0; i < f.m_nWaves; ++i) {
        const CPileData& w = f.m_arrProcessed[size_t(i)];
        const double lead = (double(w.m_fHeadTime) - CPileAnalyze::OwnHeadTime(w, kInterval)) * 1000.0 / kInterval;
        EXPECT_GE(lead, w.m_nAlignShift - 1e-3) << "wave " << i;
        EXPECT_LT(lead, w.m_nAlignShift + 1.0) << "wave " << i;
    }
}

}

// A wave moved again and again, as the latest head moves later (heads set by hand between
// samples on the wave that was latest, 0.7 samples past a whole distance each time): each move
// is measured from the wave's own head, so what each leaves of a sample does not add up. Saved
// and read again, the own heads stand as they were.
TEST(Align, AWaveMovedAgainKeepsItsOwnHeadWithinASampleOfItsShift)
{
    CQevFile f = pileOf({{1024, 1.153f, 0, 0, 0.0f}, {1024, 1.5f, 0, 0, 0.0f}});
    CPileAnalyze::AlignPileHeads(f);
    ASSERT_EQ(f.m_arrProcessed[0].m_nAlignShift, 34);
    const float own = f.m_arrProcessed[0].m_fOwnHeadTime;
    for (float later : {1.707f, 1.814f, 2.521f}) {
        SCOPED_TRACE(later);
        CPileAnalyze::SetHeadMark(f.m_arrProcessed[1], later, kInterval);
        CPileAnalyze::AlignPileHeads(f);
        EXPECT_EQ(f.m_arrProcessed[0].m_fHeadTime, later);
        EXPECT_EQ(f.m_arrProcessed[0].m_fOwnHeadTime, own);
        expectOwnHeadsWithinASampleOfTheShift(f);
    }
    EXPECT_EQ(f.m_arrProcessed[0].m_nAlignShift, 136) << "136.8 samples from its own head";
    f.m_Header.m_fInterval = kInterval;
    CQevFile read;
    const QByteArray bytes = xoqtest::storedBytes([&](Archive& ar) { f.Serialize(ar); });
    xoqtest::withLoad(bytes, [&](Archive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.m_arrProcessed[0].m_nAlignShift, 136);
    EXPECT_EQ(read.m_arrProcessed[0].m_fOwnHeadTime, own) << "read again as true";
}

// A processing that makes a sample no float can hold (an amplification of the raw wave's last
// samples, near the largest float) leaves a wave whose height cannot be measured, also when the
// alignment moves that sample out: no processing after it makes a display factor that is no
// finite number, every one keeps the factor the first gave, and a file never holds the
// infinity as the largest magnitude moved out.
TEST(Align, AnInfinityAProcessingMakesIsNoHeightToKeep)
{
    xoqtest::Pile p(2);
    for (int i = 0; i < 2; ++i)
        p.wave(i).m_fHeadTime = i == 0 ? 1.0f : 3.0f;
    for (int j = 974; j < 1024; ++j)
        p.raw(0).m_arrSamples[size_t(j)] = 3e38f;
    p.header().m_nAmpType = 0;
    p.header().m_fAmpFactor = 3.0f;
    p.bind(1, 0, 0);
    p.engine.ReprocessAll();
    ASSERT_TRUE(std::isinf(p.wave(0).m_arrSamples.back())) << "the amplification overflowed";
    EXPECT_TRUE(std::isfinite(p.wave(0).m_fDisplayFactor));
    const float first = p.wave(0).m_fDisplayFactor;
    for (int k = 0; k < 3; ++k) {
        CPileAnalyze::AlignPileHeads(p.file);
        ASSERT_EQ(p.wave(0).m_nAlignShift, 100);
        const QByteArray stored = xoqtest::storedBytes([&](Archive& ar) { p.wave(0).Store(ar, true); });
        float dropped;
        std::memcpy(&dropped, stored.constData() + 36 + 6, sizeof dropped);
        EXPECT_TRUE(std::isfinite(dropped)) << "stored " << dropped;
        p.engine.ReprocessAll();
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(std::isfinite(p.wave(i).m_fDisplayFactor)) << "processing " << k << " wave " << i;
        EXPECT_EQ(p.wave(0).m_fDisplayFactor, first) << "processing " << k;
    }
}

// A drawn height a float cannot hold (a factor of 1e30 on a wave that its rebuild makes 1e10
// times smaller) leaves the factor as it was; a factor that is no number, as a damaged file may
// hold one, starts again from 1 at the rebuild, and a step then keeps the height from there.
TEST(Align, ADisplayFactorStaysAFiniteNumber)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float factor, largest;  // of the processed wave before the rebuild
        float from;             // the factor the rebuild's rescale starts from
    } cases[] = {
        {"out of a float's range", 1e30f, 1e10f, nan},
        {"no number", nan, 1.0f, 1.0f},
        {"an infinity", inf, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rebuilt = [&](float factor) {
            auto p = std::make_unique<xoqtest::Pile>(1);
            CPileData& w = p->wave(0);
            w.m_fDisplayFactor = factor;
            const float raw = xoqtest::maxAbs(p->raw(0).m_arrSamples);
            for (float& x : w.m_arrSamples)
                x *= c.largest / raw;
            p->engine.ReprocessAll();
            return p;
        };
        const auto p = rebuilt(c.factor);
        CPileData& w = p->wave(0);
        if (std::isnan(c.from))
            EXPECT_EQ(w.m_fDisplayFactor, c.factor) << "kept";
        else
            EXPECT_EQ(w.m_fDisplayFactor, rebuilt(c.from)->wave(0).m_fDisplayFactor);
        p->header().m_nSmoothPoints = 5;
        p->engine.RunStep(StepSmooth);
        EXPECT_TRUE(std::isfinite(w.m_fDisplayFactor)) << w.m_fDisplayFactor;
    }
}
