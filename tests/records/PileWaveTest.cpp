/*
 * Checks how a wave record is read from and written to an archive, and the small calculations made
 * on a loaded wave. waveBytes turns a WaveFields value into bytes of a chosen layout, loadWave
 * reads them into a CPileData, and storeWave writes the result back for a byte comparison. Layouts
 * 0 to 3 are read, while the stored bytes match layout 3. There the samples start at byte 72, and
 * a processed wave adds 34 bytes, the spectrum and 4 closing bytes.
 */
#include "PileData.h"
#include "PileFixtures.h"

#include <gtest/gtest.h>

using namespace xoq;
using namespace piletest;

namespace {

// An ArchiveError from Load passes through to the caller, which the tests of bad counts rely on.
CPileData loadWave(const QByteArray& bytes, int a, bool processed)
{
    CPileData w;
    withLoad(bytes, [&](Archive& ar) { w.Load(ar, a, processed); });
    return w;
}

// Taking the wave by value stores from a copy, which carries the samples, spectrum, reserved bytes
// and shift but not m_fOffset and m_fScale.
QByteArray storeWave(CPileData w, bool processed)
{
    return storedBytes([&](Archive& ar) { w.Store(ar, processed); });
}

CPileData withSamples(std::vector<float> v)
{
    CPileData w;
    // The count is taken before the move, because v may be empty afterwards. As an int16_t it can
    // hold at most 32767 samples.
    w.m_nSamples = int16_t(v.size());
    w.m_arrSamples = std::move(v);
    return w;
}

}

TEST(PileWave, Construction)
{
    CPileData w;
    EXPECT_EQ(w.m_nSamples, 0);
    EXPECT_EQ(w.m_nOldDecimation, 1);
    EXPECT_EQ(w.m_nOldDisplayFactor, 1);
    EXPECT_EQ(w.m_fDisplayFactor, 1.0f);
    EXPECT_EQ(w.m_fHorzRatio, 1.0f);
    EXPECT_EQ(w.m_nGain, 1);
    EXPECT_EQ(w.m_nFftLength, 0);
    for (float p : w.m_fPeak)
        EXPECT_EQ(p, -1.0f);
    EXPECT_EQ(w.m_nSpectrumZoom, 1);
    EXPECT_EQ(w.m_nSpectrumValid, 0);
}

TEST(PileWave, CurrentLayoutReadsEveryFieldAndStoresTheSameBytes)
{
    WaveFields s;
    s.selected = 1;
    for (int a : {2, 3}) {
        for (bool processed : {false, true}) {
            const QByteArray bytes = waveBytes(s, a, processed);
            // Three samples take 12 bytes, so a raw wave has 84. A processed one adds 34 bytes, 4
            // spectrum floats for a transform length of 8, and 4 closing bytes, which makes 138.
            EXPECT_EQ(bytes.size(), processed ? 72 + 12 + 34 + 16 + 4 : 72 + 12);
            CPileData w = loadWave(bytes, a, processed);
            EXPECT_EQ(w.m_nSamples, 3);
            EXPECT_EQ(w.m_fHeadTime, s.headTime);
            EXPECT_EQ(w.m_nSelected, 1);
            EXPECT_EQ(w.m_nOldDecimation, s.oldDecimation);
            EXPECT_EQ(w.m_fToeTime, s.toeTime);
            EXPECT_EQ(w.m_nOldDisplayFactor, s.oldDisplay);
            EXPECT_EQ(w.m_fDisplayFactor, s.display);
            EXPECT_EQ(w.m_fHorzRatio, s.horz);
            EXPECT_EQ(w.m_fReserved, s.reserved);
            EXPECT_EQ(w.m_nGain, s.gain);
            EXPECT_EQ(w.m_fPercent, s.percent);
            EXPECT_EQ(w.m_nFftLength, 8);
            EXPECT_EQ(w.m_arrSamples, s.samples);
            if (processed) {
                EXPECT_EQ(w.m_nPeakCount, 2);
                EXPECT_EQ(w.m_fPeak[1], 80.0f);
                EXPECT_EQ(w.m_fFreqStep, s.freqStep);
                EXPECT_EQ(w.m_fPeakFreq, s.peakFreq);
                EXPECT_EQ(w.m_fPeakValue, s.peakValue);
                EXPECT_EQ(w.m_arrSpectrum, s.spectrum);
                EXPECT_EQ(w.m_nSpectrumZoom, 2);
                EXPECT_EQ(w.m_nSpectrumValid, 1);
            } else {
                EXPECT_TRUE(w.m_arrSpectrum.empty());
            }
            // Storing has one output layout, so a record read as layout 2 is expected back as
            // layout 3.
            EXPECT_EQ(storeWave(w, processed), waveBytes(s, 3, processed)) << a << processed;
        }
    }
}

TEST(PileWave, OlderLayouts)
{
    WaveFields s;
    s.oldDisplay = 4;
    s.spectrum = {5.0f, 6.0f};
    // Version 1: the processed tail holds 512 spectrum values, transform length 1024.
    CPileData v1 = loadWave(waveBytes(s, 1, true), 1, true);
    EXPECT_EQ(v1.m_fDisplayFactor, 4.0f);
    EXPECT_EQ(v1.m_nFftLength, 1024);
    ASSERT_EQ(v1.m_arrSpectrum.size(), 512u);
    EXPECT_EQ(v1.m_arrSpectrum[1], 6.0f);
    EXPECT_EQ(v1.m_arrSpectrum[511], 0.0f);
    EXPECT_EQ(v1.m_nSpectrumZoom, 2);
    EXPECT_EQ(v1.m_fPeakValue, s.peakValue);
    EXPECT_EQ(v1.m_nGain, 1);  // not stored in this version
    EXPECT_EQ(v1.m_fHorzRatio, 1.0f);

    // Version 0: only the peaks follow the samples.
    QByteArray bytes = waveBytes(s, 0, true);
    EXPECT_EQ(bytes.size(), 18 + 12 + 2 + 20);
    // The extra 77 sits right behind the 52 bytes of the record. It comes out as the next value if
    // Load consumed the record exactly; reading too much or too little would give something else.
    bytes.append(ByteWriter().i16(77).bytes());
    CPileData v0;
    int16_t after = 0;
    withLoad(bytes, [&](Archive& ar) {
        v0.Load(ar, 0, true);
        ar >> after;
    });
    EXPECT_EQ(after, 77);
    EXPECT_EQ(v0.m_fDisplayFactor, 4.0f);
    EXPECT_EQ(v0.m_nPeakCount, 2);
    EXPECT_EQ(v0.m_fPeak[0], 40.0f);
    EXPECT_EQ(v0.m_nFftLength, 0);
    EXPECT_TRUE(v0.m_arrSpectrum.empty());
    EXPECT_EQ(v0.m_arrSamples, s.samples);
}

TEST(PileWave, SelectedFlagAndHorizontalRatioFixUps)
{
    // A selected value of 10 is read as 0, while 1 and 2 pass unchanged. A horizontal ratio of
    // 0.001 is too small to be kept and gives way to the old decimation, here 3, whereas 0.0011
    // stays. With a ratio and a decimation of 0 the result is 1.
    struct Case {
        int16_t selected, expectSelected;
        float horz;
        int16_t oldDecimation;
        float expectHorz;
    } cases[] = {
        {10, 0, 1.0f, 1, 1.0f}, {1, 1, 1.0f, 1, 1.0f}, {2, 2, 1.0f, 1, 1.0f},
        {0, 0, 0.0f, 0, 1.0f}, {0, 0, 0.0f, 3, 3.0f}, {0, 0, 0.001f, 3, 3.0f}, {0, 0, 0.0011f, 3, 0.0011f},
    };
    for (const Case& c : cases) {
        WaveFields s;
        s.selected = c.selected;
        s.horz = c.horz;
        s.oldDecimation = c.oldDecimation;
        for (int a : {2, 3}) {
            CPileData w = loadWave(waveBytes(s, a, false), a, false);
            EXPECT_EQ(w.m_nSelected, c.expectSelected);
            EXPECT_EQ(w.m_fHorzRatio, c.expectHorz) << c.horz << " " << c.oldDecimation;
        }
    }
}

TEST(PileWave, ZeroTransformLengthReadsAs1024)
{
    WaveFields s;
    s.fftLength = 0;
    CPileData raw = loadWave(waveBytes(s, 3, false), 3, false);
    EXPECT_EQ(raw.m_nFftLength, 1024);
}

TEST(PileWave, EmptyWavesTakeTheDocumentedSizes)
{
    CPileData raw;
    EXPECT_EQ(storeWave(raw, false).size(), 72);

    CPileData processed;
    // With a held length of 0 the spectrum still takes 512 floats, so the total is 2158 bytes.
    // This agrees with reading, where a stored 0 becomes 1024 and half of that, 512 values, is
    // expected after the samples.
    const QByteArray b = storeWave(processed, true);
    ASSERT_EQ(b.size(), 72 + 34 + 2048 + 4);
    EXPECT_EQ(i16At(b, 70), 0);  // the transform length is written as held
    for (int off = 72 + 34; off < 72 + 34 + 2048; off += 4)
        ASSERT_EQ(f32At(b, off), 0.0f);
    CPileData back = loadWave(b, 3, true);
    EXPECT_EQ(back.m_nFftLength, 1024);
    EXPECT_EQ(back.m_arrSpectrum.size(), 512u);
}

TEST(PileWave, StoreZeroesTheReservedBytesAndPadsMissingValues)
{
    CPileData w = withSamples({1.0f, 2.0f});
    w.m_nSamples = 4;  // claims more than it holds
    w.m_Reserved[5] = 9;
    // Half the transform length is the number of spectrum values written, so 8 calls for 4. One is
    // held and the other three become zeros.
    w.m_nFftLength = 8;
    w.m_arrSpectrum = {7.0f};
    const QByteArray b = storeWave(w, true);
    ASSERT_EQ(b.size(), 72 + 16 + 34 + 16 + 4);
    EXPECT_EQ(b.mid(36, 34), QByteArray(34, '\0'));
    EXPECT_EQ(f32At(b, 72 + 4), 2.0f);
    EXPECT_EQ(f32At(b, 72 + 12), 0.0f);
    EXPECT_EQ(f32At(b, 72 + 16 + 34), 7.0f);
    EXPECT_EQ(f32At(b, 72 + 16 + 34 + 4), 0.0f);
}

// A processed wave keeps how far the pile-head alignment moved its samples in the first two
// reserved bytes, a little-endian count; a raw wave never moves and keeps zeros there. Bytes of
// another writer (anything else in the block, a count that is no sample position of the wave:
// 3 samples here) mean not moved. Once loaded, a count lives in the wave's shift alone: the
// reserved bytes in memory no longer hold it, another writer's bytes stay as they came.
TEST(PileWave, TheAlignmentShiftOfAProcessedWaveLivesInTheReservedBytes)
{
    // With 3 samples a count of 1 or 2 is a real shift. A count of 3 is too large, 0xFF 0xFF reads
    // as -1, and the bytes 2 and 1 read as 2 + 256 = 258. These three still clear the bytes in
    // memory because the other 32 are zero; a value at index 20 or 33 leaves the whole block
    // alone.
    struct Case {
        const char* what;
        std::vector<std::pair<int, uint8_t>> bytes;  // reserved byte index, value
        bool processed;
        int16_t shift;
        bool taken;  // the count leaves the bytes in memory: the shift is its one copy
    } cases[] = {
        {"moved 2 samples", {{0, 2}}, true, 2, true},
        {"moved 1 sample", {{0, 1}}, true, 1, true},
        {"not moved", {}, true, 0, true},
        {"as many as the wave has", {{0, 3}}, true, 0, true},
        {"negative", {{0, 0xFF}, {1, 0xFF}}, true, 0, true},
        {"high byte", {{0, 2}, {1, 1}}, true, 0, true},
        {"another byte set", {{0, 2}, {20, 7}}, true, 0, false},
        {"the last byte set", {{0, 2}, {33, 1}}, true, 0, false},
        {"raw wave", {{0, 2}}, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaveFields s;
        for (const auto& [at, v] : c.bytes)
            s.reservedBlock[at] = char(v);
        for (int a : {2, 3}) {
            const CPileData w = loadWave(waveBytes(s, a, c.processed), a, c.processed);
            EXPECT_EQ(w.m_nAlignShift, c.shift) << a;
            const QByteArray held(reinterpret_cast<const char*>(w.m_Reserved), CPileData::ReservedSize);
            EXPECT_EQ(held, c.taken ? QByteArray(CPileData::ReservedSize, '\0') : s.reservedBlock) << a;
            // Written back: the count alone, never another writer's bytes.
            WaveFields back;
            back.reservedBlock[0] = char(c.shift);
            EXPECT_EQ(storeWave(w, c.processed), waveBytes(back, 3, c.processed)) << a;
        }
    }
    // The older layouts have no reserved bytes.
    WaveFields s;
    for (int a : {0, 1})
        EXPECT_EQ(loadWave(waveBytes(s, a, true), a, true).m_nAlignShift, 0);

    // Storing: a processed wave writes its count, a raw wave zeros, a count the wave cannot
    // hold zeros.
    CPileData moved = withSamples(std::vector<float>(600, 1.0f));
    moved.m_nAlignShift = 300;
    const QByteArray processed = storeWave(moved, true);
    EXPECT_EQ(i16At(processed, 36), 300);
    EXPECT_EQ(processed.mid(38, 32), QByteArray(32, '\0'));
    EXPECT_EQ(storeWave(moved, false).mid(36, 34), QByteArray(34, '\0'));
    moved.m_nAlignShift = 600;
    EXPECT_EQ(storeWave(moved, true).mid(36, 34), QByteArray(34, '\0'));
}

TEST(PileWave, BadCountsFailCleanly)
{
    WaveFields s;
    s.countField = -1;
    EXPECT_THROW(loadWave(waveBytes(s, 3, false), 3, false), ArchiveError);
    // These samples would need 131068 bytes. The cause is checked to tell running out of data from
    // the format error that the negative transform length must give.
    s.countField = 32767;  // far more samples than the data holds
    try {
        loadWave(waveBytes(s, 3, false), 3, false);
        ADD_FAILURE();
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.cause(), ArchiveError::EndOfFile);
    }
    WaveFields f;
    f.fftLength = -8;
    try {
        loadWave(waveBytes(f, 3, true), 3, true);
        ADD_FAILURE();
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.cause(), ArchiveError::BadFormat);
    }
}

TEST(PileWave, CopiesLeaveTheDisplayValuesOut)
{
    CPileData src = withSamples({1.0f, 2.0f});
    src.m_fOffset = 5.0f;
    src.m_fScale = 6.0f;
    src.m_Reserved[33] = 4;
    src.m_nAlignShift = 1;
    src.m_arrSpectrum = {3.0f};
    // Copy construction starts the new wave with zero offset and scale, while the assignment
    // further down keeps the target's own values.
    CPileData copy(src);
    EXPECT_EQ(copy.m_fOffset, 0.0f);
    EXPECT_EQ(copy.m_fScale, 0.0f);
    EXPECT_EQ(copy.m_arrSamples, src.m_arrSamples);
    EXPECT_EQ(copy.m_Reserved[33], 4);
    EXPECT_EQ(copy.m_nAlignShift, 1);
    EXPECT_EQ(copy.m_arrSpectrum, src.m_arrSpectrum);

    CPileData target;
    target.m_fOffset = 1.5f;
    target.m_fScale = 2.5f;
    target = src;
    EXPECT_EQ(target.m_nAlignShift, 1);
    EXPECT_EQ(target.m_fOffset, 1.5f);
    EXPECT_EQ(target.m_fScale, 2.5f);
    EXPECT_EQ(target.m_nSamples, 2);

    // Moving (array growth, removals) keeps them with the wave.
    std::vector<CPileData> arr;
    arr.push_back(src);
    arr[0].m_fOffset = 3.0f;
    // Growing to 51 elements reallocates the array. std::vector moves its elements then if their
    // move constructor is noexcept, and otherwise copies them where it can; a copy would reset the
    // offset to 0.
    for (int i = 0; i < 50; ++i)
        arr.emplace_back();
    EXPECT_EQ(arr[0].m_fOffset, 3.0f);
}

TEST(PileWave, FindMaxFindMinAndOrder)
{
    // The search starts from 0 and writes idx if a sample beats that, so a wave without a positive
    // sample returns 0 and leaves the index alone. The odd values put into idx beforehand make an
    // untouched index visible.
    int idx = 42;
    EXPECT_EQ(withSamples({-3.0f, -1.0f}).FindMax(false, idx), 0.0f);
    EXPECT_EQ(idx, 42);
    EXPECT_EQ(withSamples({-3.0f, -1.0f}).FindMax(true, idx), 3.0f);
    EXPECT_EQ(idx, 0);
    idx = -1;
    EXPECT_EQ(withSamples({2.0f, 5.0f, 5.0f}).FindMax(false, idx), 5.0f);
    EXPECT_EQ(idx, 1);  // ties keep the first
    idx = 9;
    EXPECT_EQ(withSamples({-2.0f, 4.0f}).FindMin(true, idx), 0.0f);
    EXPECT_EQ(idx, 9);
    EXPECT_EQ(withSamples({1.0f, -2.0f, -7.0f}).FindMin(false, idx), -7.0f);
    EXPECT_EQ(idx, 2);

    EXPECT_FALSE(withSamples({1.0f, 5.0f, -2.0f}).IsMaxAfterMin());
    EXPECT_TRUE(withSamples({-2.0f, 5.0f}).IsMaxAfterMin());
}

TEST(PileWave, MarksToggleAndSort)
{
    CPileData w;
    // The mark is 0.00005 away from the toggled position, near enough to count as the same mark
    // and be removed.
    w.m_fPeak[0] = 50.00005f;
    w.m_nPeakCount = 1;
    w.ToggleMark(50.0f);
    EXPECT_EQ(w.m_fPeak[0], -1.0f);
    EXPECT_EQ(w.m_nPeakCount, 0);

    w.ToggleMark(30.0f);
    w.ToggleMark(10.0f);
    EXPECT_EQ(w.m_fPeak[0], 30.0f);
    EXPECT_EQ(w.m_fPeak[1], 10.0f);
    EXPECT_EQ(w.m_nPeakCount, 2);

    CPileData full;
    for (int i = 0; i < 5; ++i)
        full.m_fPeak[i] = 100.0f + float(i);
    full.m_nPeakCount = 5;
    full.ToggleMark(50.0f);
    EXPECT_EQ(full.m_nPeakCount, 5);
    EXPECT_EQ(full.m_fPeak[0], 100.0f);

    CPileData s;
    // A plain ascending sort would put the -1 of the free slots first; the marks have to be packed
    // in front of them instead.
    const float marks[5] = {-1.0f, 80.0f, -1.0f, 20.0f, -1.0f};
    std::copy(marks, marks + 5, s.m_fPeak);
    s.m_nPeakCount = 2;
    s.SortMarks();
    const float want[5] = {20.0f, 80.0f, -1.0f, -1.0f, -1.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.m_fPeak[i], want[i]);
    EXPECT_EQ(s.m_nPeakCount, 2);

    CPileData one;
    one.m_fPeak[2] = 5.0f;
    one.m_nPeakCount = 1;
    one.SortMarks();  // below two marks nothing moves
    EXPECT_EQ(one.m_fPeak[2], 5.0f);
}

TEST(PileWave, MeanRange)
{
    // The start is included and the end is not, so 1 to 3 averages 2 and 3. Bounds outside the
    // wave are clamped: -5 to 1000 gives 12 / 4 = 3. An end equal to the start stands for the end
    // of the wave, so 2, 2 averages 3 and 6, and a start past the last sample gives 0.
    CPileData w = withSamples({1.0f, 2.0f, 3.0f, 6.0f});
    EXPECT_FLOAT_EQ(w.MeanRange(-5, 1000), 3.0f);
    EXPECT_FLOAT_EQ(w.MeanRange(2, 2), 4.5f);
    EXPECT_FLOAT_EQ(w.MeanRange(1, 3), 2.5f);
    EXPECT_EQ(w.MeanRange(4, 9), 0.0f);
}

TEST(PileWave, CopyMarksAndSpectrumLeavesTheFiguresAlone)
{
    CPileData src;
    src.m_fPeak[0] = 12.0f;
    src.m_nPeakCount = 1;
    src.m_arrSpectrum = {1.0f, 2.0f};
    src.m_nFftLength = 4;
    src.m_fPeakValue = 9.0f;
    // After the call dst holds a mark and a spectrum while its peak count and transform length are
    // still 0. Code that depends on these figures has to set them itself.
    CPileData dst;
    dst.CopyMarksAndSpectrum(src);
    EXPECT_EQ(dst.m_fPeak[0], 12.0f);
    EXPECT_EQ(dst.m_arrSpectrum, src.m_arrSpectrum);
    EXPECT_EQ(dst.m_nPeakCount, 0);
    EXPECT_EQ(dst.m_nFftLength, 0);
    EXPECT_EQ(dst.m_fPeakValue, 0.0f);
}
