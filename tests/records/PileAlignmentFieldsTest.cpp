// What the pile-head alignment keeps in the reserved bytes of a processed wave (the shift in
// bytes 0 and 1; with byte 10 set to 1, the own head time in bytes 2 to 5 and the largest
// magnitude moved out in bytes 6 to 9) is read from a pile file only where it can be true of
// the wave: damaged or foreign bytes read as a wave without them, and are never written back.
// The files are written here from the byte layouts.
#include "PileFixtures.h"
#include "QevFile.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace xoq;
using namespace piletest;

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kSamples = 1024;
constexpr float kInterval = 13.0f;  // us: a 13.3 ms record
constexpr float kShown = 1.235f;    // ms, sample 95

float bitsOf(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The reserved block as the alignment writes it: the shift, then, when kept, the own head, the
// largest magnitude moved out and the flag byte; zeros after.
QByteArray reserved(int16_t shift, bool kept = false, float own = kNan, float dropped = 0.0f)
{
    ByteWriter w;
    w.i16(shift);
    if (kept)
        w.f32(own).f32(dropped).u8(1);
    w.zeros(34 - int(w.size()));
    return w.bytes();
}

// A velocity record as the board gives it: a pulse of half-height 0.5 (raw 100: gain 10 times
// sensitivity 20), its head at sample 95.
std::vector<float> pulse(float height)
{
    std::vector<float> x(size_t(kSamples), 0.0f);
    for (int i = 85; i <= 105; ++i)
        x[size_t(i)] = height * float(std::sin(M_PI * (i - 85) / 20.0));
    return x;
}

struct Row {
    const char* what;
    QByteArray block;      // processed wave 0's reserved bytes
    int16_t shift;         // as read
    float own;             // as read; NaN none
    float dropped;         // as read
    float shown = kShown;  // wave 0's head as stored
    float interval = kInterval;
    float ampFactor = 1.0f;
    bool zeroed = false;  // wave 0's processed samples all zero, as a zeroing leaves them
};

QByteArray fileOf(const Row& r)
{
    HeaderFields h;
    h.samples = kSamples;
    h.interval = r.interval;
    h.sensorType = 1;
    h.gain = 10;
    h.sensitivity = 20.0f;
    h.channelMode = 0;
    h.integrate = 0;
    h.filter = -1;
    h.ampType = 0;
    h.ampFactor = r.ampFactor;
    h.blowCount = 2;
    ByteWriter w;
    w.raw(headerBytes(h)).i16(2);
    for (int i = 0; i < 2; ++i) {
        WaveFields raw;
        raw.samples = pulse(100.0f);
        raw.headTime = kShown;
        raw.gain = 10;
        w.raw(waveBytes(raw, 3, false));
    }
    for (int i = 0; i < 2; ++i) {
        WaveFields p;
        p.samples = i == 0 && r.zeroed ? std::vector<float>(size_t(kSamples), 0.0f) : pulse(0.5f);
        p.headTime = i == 0 ? r.shown : kShown;
        p.gain = 10;
        p.fftLength = 8;
        if (i == 0)
            p.reservedBlock = r.block;
        w.raw(waveBytes(p, 3, true));
    }
    return w.bytes();
}

QByteArray storedReserved(CPileData w)
{
    return storedBytes([&](Archive& ar) { w.Store(ar, true); }).mid(36, 34);
}

}

// At 13 us a sample, the own head may lie on the wave (0 to 13.312 ms), no later than the shown
// head and at most the shift's samples and one and a half more before it (a head between two
// samples, a shift rounded from a mean); a wave not moved has its shown head as its own, and
// moves nothing out. The largest magnitude moved out is finite, and at most 1024 times the
// wave's own largest (0.5 here, in the processed samples or the raw wave as restored) times the
// amplification's gain. What cannot be true is dropped and not written back.
TEST(PileAlignmentFields, AreBelievedOnlyWhereTheyCanBeTrueOfTheWave)
{
    const float sample = kInterval / 1000.0f;
    QByteArray abc = reserved(0);
    abc.replace(2, 8, "ABCDEFGH");
    abc[10] = 1;
    QByteArray abcMoved = abc;
    abcMoved[0] = 5;
    const Row rows[] = {
        {"moved 5 samples, all true", reserved(5, true, kShown - 5 * sample, 0.3f), 5, kShown - 5 * sample, 0.3f},
        {"the shift alone, as written before", reserved(5), 5, kNan, 0.0f},
        {"an own head between samples, most of a sample more", reserved(5, true, kShown - 6.4f * sample, 0.3f), 5,
         kShown - 6.4f * sample, 0.3f},
        {"an own head at the first sample, the head shown in front of the wave",
         reserved(100, true, 0.0f, 0.3f), 100, 0.0f, 0.3f, 38 * sample},
        {"not moved, an own head within a sample (a mean of waves)", reserved(0, true, kShown - 0.4f * sample), 0,
         kShown - 0.4f * sample, 0.0f},
        {"a dropped peak of 1e38", reserved(5, true, kShown - 5 * sample, 1e38f), 5, kShown - 5 * sample, 0.0f},
        {"a dropped peak of 1e38 on a wave not moved", reserved(0, true, kNan, 1e38f), 0, kNan, 0.0f},
        {"an own head of 1e30 ms", reserved(0, true, 1e30f), 0, kNan, 0.0f},
        {"an own head of 1e30 ms on a moved wave", reserved(5, true, 1e30f, 0.3f), 5, kNan, 0.3f},
        {"an own head of -5 ms", reserved(5, true, -5.0f, 0.3f), 5, kNan, 0.3f},
        {"an own head of 1000 ms", reserved(0, true, 1000.0f), 0, kNan, 0.0f},
        {"an own head of 1000 ms on a moved wave", reserved(5, true, 1000.0f, 0.3f), 5, kNan, 0.3f},
        {"an own head after the shown one", reserved(5, true, kShown + 2 * sample, 0.3f), 5, kNan, 0.3f},
        {"an own head past the shift's reach", reserved(5, true, kShown - 7 * sample, 0.3f), 5, kNan, 0.3f},
        {"text in bytes 2 to 9", abc, 0, kNan, 0.0f},
        {"text in bytes 2 to 9 of a moved wave", abcMoved, 5, kNan, 0.0f},
        {"plausible values on a wave not moved", reserved(0, true, 0.5f, 3.0f), 0, kNan, 0.0f},
        {"quiet NaN bits in both", reserved(5, true, bitsOf(0x7FC00000), bitsOf(0x7FC00000)), 5, kNan, 0.0f},
        {"signalling NaN and negative NaN bits", reserved(5, true, bitsOf(0x7F800001), bitsOf(0xFFC00000)), 5, kNan,
         0.0f},
        {"infinities", reserved(5, true, kInf, kInf), 5, kNan, 0.0f},
        {"negative infinities", reserved(5, true, -kInf, -kInf), 5, kNan, 0.0f},
        {"a shift with no sampling interval", reserved(5, true, kShown - 5 * sample, 0.3f), 0, kNan, 0.0f, kShown,
         0.0f},
        {"a shift whose head is no number", reserved(5, true, kShown - 5 * sample, 0.3f), 0, kNan, 0.0f, kNan},
        {"a dropped peak 2000 times the wave", reserved(5, true, kNan, 1000.0f), 5, kNan, 0.0f},
        {"a dropped peak 2000 times the wave, amplified 3 times", reserved(5, true, kNan, 1000.0f), 5, kNan, 1000.0f,
         kShown, kInterval, 3.0f},
        {"a dropped peak of samples shown all zeroed since", reserved(5, true, kNan, 0.3f), 5, kNan, 0.3f, kShown,
         kInterval, 1.0f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CQevFile f;
        withLoad(fileOf(r), [&](Archive& ar) { f.Serialize(ar); });
        ASSERT_EQ(f.m_nWaves, 2);
        const CPileData& w = f.m_arrProcessed[0];
        EXPECT_EQ(w.m_nAlignShift, r.shift);
        if (std::isnan(r.own))
            EXPECT_TRUE(std::isnan(w.m_fOwnHeadTime)) << w.m_fOwnHeadTime;
        else
            EXPECT_TRUE(sameBits(w.m_fOwnHeadTime, r.own)) << w.m_fOwnHeadTime;
        EXPECT_TRUE(sameBits(w.m_fDroppedPeak, r.dropped)) << w.m_fDroppedPeak;
        // Written back: what was believed, and nothing else.
        const bool kept = !std::isnan(r.own) || r.dropped > 0.0f;
        EXPECT_EQ(storedReserved(w), reserved(r.shift, kept, r.own, r.dropped));
        // The other wave came without fields and stays so.
        EXPECT_EQ(f.m_arrProcessed[1].m_nAlignShift, 0);
        EXPECT_TRUE(std::isnan(f.m_arrProcessed[1].m_fOwnHeadTime));
        EXPECT_EQ(f.m_arrProcessed[1].m_fDroppedPeak, 0.0f);
    }
}

// The same cases in the reader's fuzz corpus (written by tests/fuzz/make_corpus.py): two
// 256-sample blows at 52 us, both heads shown at 1 ms, the first wave's fields as named, the
// second's true of it (moved 3 samples, its own head at 0.844 ms, 0.5 moved out).
TEST(PileAlignmentFields, TheCorpusFilesReadAsTheirCasesSay)
{
    const float moved = float(1.0 - 3 * 52.0 / 1000.0);
    struct File {
        const char* name;
        int16_t shift;
        float own;
        float dropped;
    };
    const File files[] = {
        {"kept", 3, moved, 0.5f},
        {"shift-alone", 3, kNan, 0.0f},
        {"peak-1e38", 3, moved, 0.0f},
        {"own-1e30", 0, kNan, 0.0f},
        {"own-minus-5", 3, kNan, 0.5f},
        {"own-1000", 3, kNan, 0.5f},
        {"own-after-shown", 3, kNan, 0.5f},
        {"text", 0, kNan, 0.0f},
        {"no-shift-plausible", 0, kNan, 0.0f},
        {"nan-inf", 3, kNan, 0.0f},
        {"snan-minus-inf", 3, kNan, 0.0f},
    };
    for (const File& c : files) {
        SCOPED_TRACE(c.name);
        QFile in(QStringLiteral(XOQ_FUZZ_CORPUS_DIR "/qev/align-%1.qev").arg(QLatin1String(c.name)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        CQevFile f;
        withLoad(in.readAll(), [&](Archive& ar) { f.Serialize(ar); });
        ASSERT_EQ(f.m_nWaves, 2);
        for (int i = 0; i < 2; ++i) {
            const CPileData& w = f.m_arrProcessed[size_t(i)];
            const int16_t shift = i == 0 ? c.shift : 3;
            const float own = i == 0 ? c.own : moved;
            const float dropped = i == 0 ? c.dropped : 0.5f;
            EXPECT_EQ(w.m_nAlignShift, shift);
            if (std::isnan(own))
                EXPECT_TRUE(std::isnan(w.m_fOwnHeadTime)) << w.m_fOwnHeadTime;
            else
                EXPECT_TRUE(sameBits(w.m_fOwnHeadTime, own)) << w.m_fOwnHeadTime;
            EXPECT_TRUE(sameBits(w.m_fDroppedPeak, dropped)) << w.m_fDroppedPeak;
            EXPECT_EQ(storedReserved(w), reserved(shift, !std::isnan(own) || dropped > 0.0f, own, dropped));
        }
    }
}
