/*
 * Checks that a CQevFile reads pile files of four header versions, writes them back in the newest
 * layout, and keeps its header, wave pairs and toe times consistent when edited. The reading tests
 * build file bytes with pileFileBytes, load them through loadFile and compare either single fields
 * or the bytes that storeFile returns. The editing tests go without bytes and set up raw and
 * processed waves with fileWith, where equal indexes form a pair. Objects are built afresh in each
 * test; the last test also writes a file under the test home directory.
 */
#include "PileFixtures.h"
#include "FileIo.h"
#include "QevFile.h"
#include "TestEnv.h"

#include <gtest/gtest.h>
#include <cstring>

using namespace xoq;
using namespace piletest;

namespace {

// A whole pile file of the given header version; the waves use the header's archive version.
QByteArray pileFileBytes(const HeaderFields& h, const std::vector<WaveFields>& raw, const std::vector<WaveFields>& processed,
                         int a, int16_t count)
{
    ByteWriter w;
    w.raw(a == 0 ? unversionedHeaderBytes(h) : headerBytes(h));
    // The count is written as given, whatever the number of waves passed, so that a test can make
    // the two disagree. Version 0 has no such field, and there the argument is ignored.
    if (a >= 1)
        w.i16(count);
    // All raw waves come first, then all processed ones; the last argument of waveBytes selects
    // the processed layout.
    for (const WaveFields& s : raw)
        w.raw(waveBytes(s, a, false));
    for (const WaveFields& s : processed)
        w.raw(waveBytes(s, a, true));
    return w.bytes();
}

const char* versionText(int a)
{
    switch (a) {
    case 3:
        return "K4WV3.00";
    case 2:
        return "K4WV2.00";
    case 1:
        return "K4WV1.00";
    default:
        return "";
    }
}

// An ArchiveError from Serialize passes through to the caller, which the failed-load test relies
// on.
void loadFile(CQevFile& f, const QByteArray& bytes)
{
    withLoad(bytes, [&](Archive& ar) { f.Serialize(ar); });
}

// Stores a copy, so nothing Serialize may change while storing reaches f. The copy does not take
// over the export flags or the kind, so equal bytes from two calls say nothing about those; a test
// that cares must check them on the object itself.
QByteArray storeFile(CQevFile& f)
{
    return storedBytes([&](Archive& ar) {
        CQevFile copy(f);
        copy.Serialize(ar);
    });
}

// Two waves of different length and gain, so that a reader that mixes them up or loses its place
// between them is noticed. The second has a percentage of 0, the value for which the newest layout
// falls back on the raw wave.
std::vector<WaveFields> twoWaves()
{
    WaveFields a, b;
    b.samples = {9.0f};
    b.headTime = 2.0f;
    b.percent = 0.0f;
    b.gain = 100;
    return {a, b};
}

// The sample count and the sample array are set together and agree. A count of 0 gives the empty
// wave that the compaction test needs.
CPileData wave(int samples, float head = 0.0f, float toe = 0.0f)
{
    CPileData w;
    w.m_nSamples = int16_t(samples);
    w.m_arrSamples.assign(size_t(samples), 1.0f);
    w.m_fHeadTime = head;
    w.m_fToeTime = toe;
    return w;
}

CQevFile fileWith(std::vector<CPileData> raw, std::vector<CPileData> processed)
{
    CQevFile f;
    // The count has to be taken before raw is moved from. It follows the raw list alone, so
    // callers pass lists of equal length; the header's blow count is left as constructed.
    f.m_nWaves = int16_t(raw.size());
    f.m_arrRaw = std::move(raw);
    f.m_arrProcessed = std::move(processed);
    return f;
}

}

TEST(PileFile, ConstructionAndCopiesLeaveExportFlagsAndKind)
{
    CQevFile f;
    EXPECT_EQ(f.m_nWaves, 0);
    EXPECT_EQ(f.m_bExportAllWaves, 0);
    EXPECT_EQ(f.m_bExportProcessed, 1);
    EXPECT_EQ(f.m_bExportRaw, 1);
    EXPECT_EQ(f.m_nKind, KindPileFile);

    // These values differ from the constructed ones checked above, so a copy that took them over
    // would show.
    f.m_bExportAllWaves = 1;
    f.m_bExportRaw = 0;
    f.m_nKind = KindPteFile;
    f.m_arrRaw.push_back(wave(3));
    f.m_arrProcessed.push_back(wave(3));
    f.m_nWaves = 1;
    CQevFile copy(f);
    EXPECT_EQ(copy.m_nWaves, 1);
    EXPECT_EQ(copy.m_arrRaw.size(), 1u);
    EXPECT_EQ(copy.m_bExportAllWaves, 0);
    EXPECT_EQ(copy.m_bExportRaw, 1);
    EXPECT_EQ(copy.m_nKind, KindPileFile);

    CQevFile target;
    // Set to 0, unlike the constructed 1, to tell an assignment that leaves the target's flag
    // alone from one that resets it. The copy constructor has no earlier value to keep and ends
    // with the defaults.
    target.m_bExportProcessed = 0;
    target = f;
    EXPECT_EQ(target.m_nWaves, 1);
    EXPECT_EQ(target.m_bExportProcessed, 0);
    EXPECT_EQ(target.m_bExportAllWaves, 0);
    EXPECT_EQ(target.m_nKind, KindPileFile);
}

// Without a stored count the reader must take the number of waves from the blow count, here 3 raw
// and 3 processed. The wave's old decimation of 4 is not kept: it reads as 1, with a horizontal
// ratio of 1. The gain comes from the header, where 1 is an index and gives the factor 10.
TEST(PileFile, VersionZeroHasNoCountAndTakesTheBlowCount)
{
    HeaderFields h;
    h.blowCount = 3;
    h.gain = 1;  // index: factor 10
    WaveFields s;
    s.oldDecimation = 4;
    std::vector<WaveFields> three(3, s);
    // A last wave of another length shows that each wave is read by its own sample count.
    three[2].samples = {7.0f, 8.0f};
    CQevFile f;
    loadFile(f, pileFileBytes(h, three, three, 0, 0));
    ASSERT_EQ(f.m_nWaves, 3);
    ASSERT_EQ(f.m_arrRaw.size(), 3u);
    ASSERT_EQ(f.m_arrProcessed.size(), 3u);
    for (const auto* arr : {&f.m_arrRaw, &f.m_arrProcessed}) {
        for (const CPileData& w : *arr) {
            EXPECT_EQ(w.m_nOldDecimation, 1);
            EXPECT_EQ(w.m_fHorzRatio, 1.0f);
            EXPECT_EQ(w.m_nGain, 10);
            EXPECT_EQ(w.m_fDisplayFactor, float(s.oldDisplay));
        }
    }
    EXPECT_EQ(f.m_arrProcessed[2].m_arrSamples, (std::vector<float>{7.0f, 8.0f}));
    EXPECT_EQ(f.m_arrProcessed[0].m_fPeak[1], 80.0f);
}

// A processed percentage of 0 counts as not set and is taken from the raw wave of the same index:
// 0 becomes 33, while 4 stays. In the same way a blow count of 0 is filled from the wave count.
TEST(PileFile, CountFillsAMissingBlowCountAndPercentagesFollowTheRawWave)
{
    HeaderFields h;
    h.blowCount = 0;
    std::vector<WaveFields> raw = twoWaves();
    raw[1].percent = 33.0f;
    std::vector<WaveFields> processed = twoWaves();
    processed[0].percent = 4.0f;
    processed[1].percent = 0.0f;
    CQevFile f;
    loadFile(f, pileFileBytes(h, raw, processed, 3, 2));
    EXPECT_EQ(f.m_nWaves, 2);
    EXPECT_EQ(f.m_Header.m_nBlowCount, 2);
    EXPECT_EQ(f.m_arrProcessed[0].m_fPercent, 4.0f);
    EXPECT_EQ(f.m_arrProcessed[1].m_fPercent, 33.0f);
    EXPECT_EQ(f.m_arrProcessed[1].m_nGain, 100);  // the newest layout keeps each wave's gain
    EXPECT_EQ(f.m_arrRaw[1].m_arrSamples, (std::vector<float>{9.0f}));

    // A blow count that is set stays, even where it differs from the number of waves: 5 with two
    // waves in the file.
    h.blowCount = 5;
    CQevFile g;
    loadFile(g, pileFileBytes(h, raw, processed, 3, 2));
    EXPECT_EQ(g.m_Header.m_nBlowCount, 5);
}

// In versions 1 and 2 the header's gain replaces the gain in each wave, so the second wave's 100
// proves nothing alone; the first has to read 100 too. Version 2 keeps the percentage and the
// transform length from the wave, while version 1 reads as 0 and 1024.
TEST(PileFile, OlderVersionsTakeTheHeaderGainAndNoPercentage)
{
    for (int a : {1, 2}) {
        HeaderFields h;
        h.version = versionText(a);
        h.gain = 2;  // index: factor 100
        std::vector<WaveFields> raw = twoWaves();
        raw[1].percent = 33.0f;
        std::vector<WaveFields> processed = twoWaves();
        CQevFile f;
        loadFile(f, pileFileBytes(h, raw, processed, a, 2));
        ASSERT_EQ(f.m_nWaves, 2);
        for (const CPileData& w : f.m_arrRaw)
            EXPECT_EQ(w.m_nGain, 100) << a;
        for (const CPileData& w : f.m_arrProcessed)
            EXPECT_EQ(w.m_nGain, 100) << a;
        EXPECT_EQ(f.m_arrProcessed[1].m_fPercent, 0.0f);  // not taken from the raw wave
        EXPECT_EQ(f.m_arrProcessed[0].m_fPercent, a == 2 ? 12.5f : 0.0f);
        EXPECT_EQ(f.m_arrProcessed[0].m_nFftLength, a == 1 ? 1024 : 8);
    }
}

// The input is already in the newest layout, so loading and storing must give back the same bytes.
// A field that is skipped, changed or written in another order breaks the equality.
TEST(PileFile, StoringWritesTheNewestLayoutByteForByte)
{
    HeaderFields h;
    const QByteArray bytes = pileFileBytes(h, twoWaves(), twoWaves(), 3, 2);
    CQevFile f;
    loadFile(f, bytes);
    EXPECT_EQ(storeFile(f), bytes);
}

TEST(PileFile, EveryVersionRoundTripsThroughTheNewestLayout)
{
    for (int a : {0, 1, 2, 3}) {
        HeaderFields h;
        h.version = versionText(a);
        // Version 0 finds its waves by this number, so it has to match the two waves written.
        h.blowCount = 2;
        CQevFile first;
        loadFile(first, pileFileBytes(h, twoWaves(), twoWaves(), a, 2));
        ASSERT_EQ(first.m_nWaves, 2) << a;
        const QByteArray stored = storeFile(first);
        CQevFile second;
        loadFile(second, stored);
        EXPECT_EQ(second.m_Header.m_nVersionCode, 2);
        EXPECT_EQ(second.m_nWaves, 2);
        // The one change a second read makes: an unset transform length (older layouts have
        // none) is written as 0 and reads back as 1024.
        CQevFile expected(first);
        for (auto* arr : {&expected.m_arrRaw, &expected.m_arrProcessed})
            for (CPileData& w : *arr)
                if (w.m_nFftLength == 0)
                    w.m_nFftLength = 1024;
        // Comparing stored bytes covers all the fields the layout holds, not just those picked out
        // below.
        EXPECT_EQ(storeFile(second), storeFile(expected)) << a;
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(second.m_arrProcessed[i].m_arrSamples, first.m_arrProcessed[i].m_arrSamples);
            EXPECT_EQ(second.m_arrProcessed[i].m_nGain, first.m_arrProcessed[i].m_nGain);
            EXPECT_EQ(second.m_arrRaw[i].m_fHorzRatio, first.m_arrRaw[i].m_fHorzRatio);
        }
    }
}

TEST(PileFile, AFailedLoadLeavesThePileFileAsItWas)
{
    HeaderFields h;
    const QByteArray good = pileFileBytes(h, twoWaves(), twoWaves(), 3, 2);

    CQevFile f;
    loadFile(f, good);
    // Kept apart from the byte comparison, since storeFile works on a copy that does not take this
    // flag.
    f.m_bExportAllWaves = 1;
    const QByteArray before = storeFile(f);

    std::vector<QByteArray> bad;
    // The cuts run from an empty file to one that lacks just its last byte, so the load breaks off
    // at different depths, the last time with nearly everything read.
    for (int cut : {0, 100, 300, 560, 561, 600, int(good.size()) - 1})
        bad.push_back(good.left(cut));
    bad.push_back(pileFileBytes(h, twoWaves(), twoWaves(), 3, -1));      // negative count
    bad.push_back(pileFileBytes(h, twoWaves(), twoWaves(), 3, 32767));   // a count that lies
    WaveFields lying;
    lying.countField = 30000;
    bad.push_back(pileFileBytes(h, {lying}, {lying}, 3, 1));             // samples beyond the data
    WaveFields negative;
    negative.countField = -5;
    bad.push_back(pileFileBytes(h, {negative}, {negative}, 3, 1));
    HeaderFields v0;
    v0.blowCount = -2;
    bad.push_back(pileFileBytes(v0, {}, {}, 0, 0));                     // negative blow count
    HeaderFields marks;
    marks.flawCount = 20000;
    bad.push_back(headerBytes(marks));

    // The same object goes through all the bad files, and its state is compared after each one. A
    // load that filled in the header or some waves before it threw would change the stored bytes,
    // so the new content may replace the old only once the whole file has been read.
    for (const QByteArray& b : bad) {
        EXPECT_THROW(loadFile(f, b), ArchiveError) << b.size();
        EXPECT_EQ(storeFile(f), before);
        EXPECT_EQ(f.m_nWaves, 2);
        EXPECT_EQ(f.m_bExportAllWaves, 1);
    }
}

TEST(PileFile, ResetEmptiesWavesAndMarks)
{
    HeaderFields h;
    CQevFile f;
    loadFile(f, pileFileBytes(h, twoWaves(), twoWaves(), 3, 2));
    f.Reset();
    EXPECT_EQ(f.m_nWaves, 0);
    EXPECT_TRUE(f.m_arrRaw.empty());
    EXPECT_TRUE(f.m_arrProcessed.empty());
    EXPECT_EQ(f.m_Header.m_nCurWave, -1);
    EXPECT_EQ(f.m_Header.m_nBlowCount, 0);
    EXPECT_EQ(f.m_Header.m_nFlawCount, 0);
    EXPECT_TRUE(f.m_Header.m_Flaws.empty());
    EXPECT_EQ(f.m_Header.m_nVelocity, h.velocity);  // the rest of the header stays
}

// From pair 1 on, CompactWaves removes a pair whose waves are both empty and fills an empty
// processed wave from its raw wave. The result is the number of pairs filled plus the number
// removed, not the number left. Here pair 1 is filled and pair 2 removed, which gives 2; pair 0
// stays although it is empty.
TEST(PileFile, CompactWavesNeverLooksAtPairZero)
{
    CQevFile f = fileWith({wave(0), wave(1024), wave(0)}, {wave(0), wave(0), wave(0)});
    f.m_arrRaw[1].m_fHeadTime = 2.5f;
    EXPECT_EQ(f.CompactWaves(), 2);
    EXPECT_EQ(f.m_nWaves, 2);
    EXPECT_EQ(f.m_Header.m_nBlowCount, 2);
    ASSERT_EQ(f.m_arrRaw.size(), 2u);
    ASSERT_EQ(f.m_arrProcessed.size(), 2u);
    EXPECT_EQ(f.m_arrProcessed[0].m_nSamples, 0);
    EXPECT_EQ(f.m_arrProcessed[1].m_nSamples, 1024);
    EXPECT_EQ(f.m_arrProcessed[1].m_fHeadTime, 2.5f);

    // A raw wave with samples beside an empty processed one would be filled at any higher index;
    // at index 0 it is left alone and the result is 0.
    CQevFile only = fileWith({wave(8)}, {wave(0)});
    EXPECT_EQ(only.CompactWaves(), 0);
    EXPECT_EQ(only.m_arrProcessed[0].m_nSamples, 0);
    EXPECT_EQ(only.m_nWaves, 1);

    // Removals move the pairs above down.
    CQevFile mid = fileWith({wave(1), wave(0), wave(3)}, {wave(1), wave(0), wave(3)});
    // One pair removed and none filled gives 1, with two pairs left.
    EXPECT_EQ(mid.CompactWaves(), 1);
    ASSERT_EQ(mid.m_nWaves, 2);
    EXPECT_EQ(mid.m_arrRaw[1].m_nSamples, 3);
    EXPECT_EQ(mid.m_arrProcessed[1].m_nSamples, 3);

    // Mixed: the survivors keep their order and each fill copies its own raw wave.
    std::vector<CPileData> raw, processed;
    // Pairs 2 and 4 are removed, 1 and 5 are filled, 3 has both waves and 0 is not looked at: 2 +
    // 2 = 4 changes, and 6 - 2 = 4 pairs left. Raw heads are i and processed heads 10 + i, so a
    // processed head below 10 marks a copy of the raw wave.
    const int rawSamples[6] = {0, 4, 0, 2, 0, 5};
    const int processedSamples[6] = {0, 0, 0, 2, 0, 0};
    for (int i = 0; i < 6; ++i) {
        raw.push_back(wave(rawSamples[i], float(i)));
        processed.push_back(wave(processedSamples[i], float(10 + i)));
    }
    CQevFile mixed = fileWith(raw, processed);
    EXPECT_EQ(mixed.CompactWaves(), 4);
    ASSERT_EQ(mixed.m_nWaves, 4);
    ASSERT_EQ(mixed.m_arrRaw.size(), 4u);
    const float rawHeads[4] = {0.0f, 1.0f, 3.0f, 5.0f};
    const float processedHeads[4] = {10.0f, 1.0f, 13.0f, 5.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mixed.m_arrRaw[size_t(i)].m_fHeadTime, rawHeads[i]);
        EXPECT_EQ(mixed.m_arrProcessed[size_t(i)].m_fHeadTime, processedHeads[i]);
    }
    EXPECT_EQ(mixed.m_arrProcessed[3].m_nSamples, 5);
}

TEST(PileFile, HeadAndToeTimes)
{
    CQevFile empty;
    // With no waves the minimum stays at its large starting value and the maximum at 0, so a
    // caller that may have an empty file must expect 1.0e7.
    EXPECT_EQ(empty.GetMinHeadTime(), 1.0e7f);
    EXPECT_EQ(empty.GetMaxHeadTime(), 0.0f);

    // The raw heads are 0, so a minimum of 1.5 shows that the processed waves are the ones
    // searched.
    CQevFile f = fileWith({wave(1), wave(1)}, {wave(1, 3.0f, 5.0f), wave(1, 1.5f, 6.0f)});
    EXPECT_EQ(f.GetMinHeadTime(), 1.5f);
    EXPECT_EQ(f.GetMaxHeadTime(), 3.0f);
    EXPECT_EQ(f.GetToeTime(1), 6.0f);
    // An index outside the list gives 0 instead of a read beyond the array.
    EXPECT_EQ(f.GetToeTime(-1), 0.0f);
    EXPECT_EQ(f.GetToeTime(2), 0.0f);
    f.SetToeTime(4.0f);
    EXPECT_EQ(f.m_arrProcessed[0].m_fToeTime, 4.0f);
    EXPECT_EQ(f.m_arrProcessed[1].m_fToeTime, 4.0f);
    EXPECT_EQ(f.m_arrRaw[1].m_fToeTime, 0.0f);
}

// Length in m, velocity in m/s and toe time in ms are tied by length = velocity x toe / 2000, the
// wave running down and back. Mode 0 works out the velocity, mode 1 the length and mode 2 the toe
// times; the toe time of the current wave goes into the header first. The second wave starts with
// another toe time, so reading the wrong wave would give other numbers.
TEST(PileFile, UpdateVelocityLength)
{
    auto make = [](float length, int16_t velocity, float toe) {
        CQevFile f = fileWith({wave(1), wave(1)}, {wave(1, 0.0f, toe), wave(1, 0.0f, 1.0f)});
        f.m_Header.m_fLength = length;
        f.m_Header.m_nVelocity = velocity;
        f.m_Header.m_nCurWave = -1;  // counts as wave 0
        return f;
    };

    // 12.3 x 2000 / 6.5 is 3784.6, which becomes 3780 in tens. The processed toe times are then
    // worked out again from the stored velocity, about 6.508 ms, so that the three values agree
    // after the rounding; the header keeps the measured 6.5.
    CQevFile tens = make(12.3f, 0, 6.5f);
    tens.UpdateVelocityLength(0, true);
    EXPECT_EQ(tens.m_Header.m_fToeTime, 6.5f);
    EXPECT_EQ(tens.m_Header.m_nVelocity, 3780);
    EXPECT_FLOAT_EQ(tens.m_arrProcessed[1].m_fToeTime, 12.3f * 2000.0f / 3780.0f);

    // Without tens the fraction is cut off, not rounded: 3784.6 gives 3784.
    CQevFile whole = make(12.3f, 0, 6.5f);
    whole.UpdateVelocityLength(0, false);
    EXPECT_EQ(whole.m_Header.m_nVelocity, 3784);

    CQevFile length = make(0.0f, 3600, 5.0f);
    length.UpdateVelocityLength(1, true);
    EXPECT_EQ(length.m_Header.m_fLength, 9.0f);
    CQevFile tenth = make(0.0f, 3333, 5.0f);  // 8.3325 m to the nearest tenth
    tenth.UpdateVelocityLength(1, false);
    EXPECT_FLOAT_EQ(tenth.m_Header.m_fLength, 8.3f);

    CQevFile toes = make(10.0f, 4000, 9.0f);
    toes.UpdateVelocityLength(2, true);
    EXPECT_EQ(toes.m_arrProcessed[0].m_fToeTime, 5.0f);
    EXPECT_EQ(toes.m_arrProcessed[1].m_fToeTime, 5.0f);

    // Zero divisors change nothing beyond the header's toe time.
    CQevFile noToe = make(10.0f, 4000, 0.0f);
    noToe.UpdateVelocityLength(0, true);
    EXPECT_EQ(noToe.m_Header.m_nVelocity, 4000);
    CQevFile noVelocity = make(10.0f, 0, 3.0f);
    noVelocity.UpdateVelocityLength(2, true);
    EXPECT_EQ(noVelocity.m_arrProcessed[0].m_fToeTime, 3.0f);

    // A velocity beyond 16 bits saturates.
    CQevFile huge = make(1000.0f, 0, 0.001f);
    huge.UpdateVelocityLength(0, false);
    EXPECT_EQ(huge.m_Header.m_nVelocity, 32767);

    // An unknown mode still copies the toe time into the header but works out nothing else.
    CQevFile other = make(10.0f, 4000, 2.0f);
    other.UpdateVelocityLength(7, true);
    EXPECT_EQ(other.m_Header.m_fToeTime, 2.0f);
    EXPECT_EQ(other.m_Header.m_nVelocity, 4000);
    EXPECT_EQ(other.m_arrProcessed[0].m_fToeTime, 2.0f);
}

// With the first argument true the list holds the selected processed waves, or the current wave
// when none is selected, or wave 0 when the current index is out of range, as 7 is for three
// waves. With false it holds all of them. The list passed in is replaced, not added to.
TEST(PileFile, WaveListsAndSelection)
{
    CQevFile f = fileWith({wave(1), wave(1), wave(1)}, {wave(1), wave(1), wave(1)});
    QList<int16_t> list;
    f.m_Header.m_nCurWave = 7;
    EXPECT_EQ(f.GetWaveList(true, list), 1);
    EXPECT_EQ(list, (QList<int16_t>{0}));
    f.m_Header.m_nCurWave = 2;
    EXPECT_EQ(f.GetWaveList(true, list), 1);
    EXPECT_EQ(list, (QList<int16_t>{2}));
    f.m_arrProcessed[0].m_nSelected = 1;
    f.m_arrProcessed[2].m_nSelected = 1;
    EXPECT_EQ(f.GetWaveList(true, list), 2);
    EXPECT_EQ(list, (QList<int16_t>{0, 2}));
    EXPECT_EQ(f.GetWaveList(false, list), 3);
    EXPECT_EQ(list, (QList<int16_t>{0, 1, 2}));

    // The index is brought into range, not refused: 99 clears the last wave and -4 the first.
    f.UnselectWave(99);
    EXPECT_EQ(f.m_arrProcessed[2].m_nSelected, 0);
    f.UnselectWave(-4);
    EXPECT_EQ(f.m_arrProcessed[0].m_nSelected, 0);

    CQevFile none;
    // The list still holds three entries from the call above, so this also shows that it is
    // emptied.
    EXPECT_EQ(none.GetWaveList(true, list), 0);
    EXPECT_TRUE(list.isEmpty());
    none.UnselectWave(0);  // nothing to do, no crash
}

// The second argument chooses the value: 1 sets the spectrum zoom, 0 the horizontal ratio. Both go
// to all processed waves and not to the raw ones. The zoom is an integer, so -3.7 is cut towards
// zero to -3, and 1.0e9 stops at 32767.
TEST(PileFile, SetWaveParam)
{
    CQevFile f = fileWith({wave(1), wave(1)}, {wave(1), wave(1)});
    f.SetWaveParam(-3.7f, 1);
    EXPECT_EQ(f.m_arrProcessed[1].m_nSpectrumZoom, -3);
    EXPECT_EQ(f.m_arrRaw[1].m_nSpectrumZoom, 1);
    f.SetWaveParam(1.7f, 0);
    EXPECT_EQ(f.m_arrProcessed[0].m_fHorzRatio, 1.7f);
    EXPECT_EQ(f.m_arrProcessed[0].m_nSpectrumZoom, -3);
    f.SetWaveParam(1.0e9f, 1);
    EXPECT_EQ(f.m_arrProcessed[0].m_nSpectrumZoom, 32767);
}

TEST(PileFile, CopyHeaderGroupsCopiesEachGroup)
{
    CQevPileInfo tmpl;
    CQevPileInfo::SetField(tmpl.m_szProjectName, QStringLiteral("sub"));
    CQevPileInfo::SetField(tmpl.m_szTestDate, QStringLiteral("T"));
    CQevPileInfo::SetField(tmpl.m_szPourDate, QStringLiteral("P"));
    CQevPileInfo::SetField(tmpl.m_szOtherPileType, QStringLiteral("O"));
    tmpl.m_nPileType = 7;
    tmpl.m_nDiameter = 500;
    tmpl.m_nDiameter2 = 400;
    tmpl.m_nIntegrityClass = 3;
    tmpl.m_nIntegrate = 1;
    tmpl.m_nRemoveDC = 1;
    tmpl.m_fWaveletFactor = 2.0f;
    tmpl.m_nSensorType = 2;
    tmpl.m_fSensitivity2 = 9.0f;
    tmpl.m_nStrengthGrade = 35;
    tmpl.m_nPresetVelocity = 3900;

    for (int g = 0; g < 12; ++g) {
        // Groups 5 and 6, length and velocity, also cause other values to be worked out again and
        // have their own test below.
        if (g == 5 || g == 6)
            continue;
        CQevFile f;
        uint8_t groups[12] = {};
        groups[g] = 1;
        f.CopyHeaderGroups(tmpl, 0, groups, true);
        const CQevPileInfo& h = f.m_Header;
        // Each line compares "was copied" with "was the chosen group", so it fails both when the
        // chosen group is missing and when another group's values come along. This works because
        // the template's values differ from those of a new header.
        EXPECT_EQ(CQevPileInfo::FieldText(h.m_szProjectName) == QStringLiteral("sub"), g == 0);
        EXPECT_EQ(CQevPileInfo::FieldText(h.m_szTestDate) == QStringLiteral("T"), g == 1);
        EXPECT_EQ(CQevPileInfo::FieldText(h.m_szPourDate) == QStringLiteral("P"), g == 2);
        EXPECT_EQ(h.m_nPileType == 7 && CQevPileInfo::FieldText(h.m_szOtherPileType) == QStringLiteral("O"), g == 3);
        EXPECT_EQ(h.m_nDiameter == 500 && h.m_nDiameter2 == 400, g == 4);
        EXPECT_EQ(h.m_nIntegrityClass == 3, g == 7);
        EXPECT_EQ(h.m_nIntegrate == 1 && h.m_nRemoveDC == 1 && h.m_fWaveletFactor == 2.0f, g == 8);
        EXPECT_EQ(h.m_nSensorType == 2 && h.m_fSensitivity2 == 9.0f, g == 9);
        EXPECT_EQ(h.m_nStrengthGrade == 35, g == 10);
        EXPECT_EQ(h.m_nPresetVelocity == 3900, g == 11);
    }

    // A flag other than 1 copies nothing.
    CQevFile f;
    uint8_t two[12] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    f.CopyHeaderGroups(tmpl, 0, two, true);
    EXPECT_EQ(f.m_Header.m_nDiameter, 1000);
}

// Copying just one of length and velocity would leave it at odds with the toe time, so the other
// is worked out from the 6.5 ms of the wave. With both copied, or with the velocity held by mode
// 1, the toe time gives way instead.
TEST(PileFile, CopyHeaderGroupsKeepsLengthAndVelocityConsistent)
{
    CQevPileInfo tmpl;
    tmpl.m_fLength = 12.3f;
    tmpl.m_nVelocity = 4000;
    auto make = [] {
        CQevFile f = fileWith({wave(1)}, {wave(1, 0.0f, 6.5f)});
        f.m_Header.m_fLength = 10.0f;
        f.m_Header.m_nVelocity = 3600;
        f.m_Header.m_nCurWave = 0;
        return f;
    };
    auto groupsOf = [](bool length, bool velocity) {
        std::array<uint8_t, 12> g{};
        // A bool converts to exactly 0 or 1, and 1 is the flag value that copies; the other groups
        // stay 0.
        g[5] = length;
        g[6] = velocity;
        return g;
    };

    CQevFile velocityOnly = make();
    // The temporary array lives until the end of this statement, so the pointer is valid during
    // the call; it must not be kept longer.
    velocityOnly.CopyHeaderGroups(tmpl, 0, groupsOf(false, true).data(), true);
    EXPECT_EQ(velocityOnly.m_Header.m_nVelocity, 4000);
    EXPECT_FLOAT_EQ(velocityOnly.m_Header.m_fLength, 13.0f);  // 6.5 ms x 4000 / 2000

    CQevFile lengthOnly = make();
    lengthOnly.CopyHeaderGroups(tmpl, 0, groupsOf(true, false).data(), false);
    // The template's length of 12.3 with 6.5 ms gives 3784.6, cut to 3784 since the last argument
    // turns tens off. The template's own 4000 is not used.
    EXPECT_EQ(lengthOnly.m_Header.m_nVelocity, 3784);

    CQevFile locked = make();
    // Mode 1 holds the velocity at 3600, so the new length moves the toe time from 6.5 to about
    // 6.83 ms.
    locked.CopyHeaderGroups(tmpl, 1, groupsOf(true, false).data(), true);
    EXPECT_EQ(locked.m_Header.m_nVelocity, 3600);
    EXPECT_FLOAT_EQ(locked.m_arrProcessed[0].m_fToeTime, 12.3f * 2000.0f / 3600.0f);

    CQevFile both = make();
    both.CopyHeaderGroups(tmpl, 0, groupsOf(true, true).data(), true);
    EXPECT_FLOAT_EQ(both.m_arrProcessed[0].m_fToeTime, 12.3f * 2000.0f / 4000.0f);

    CQevFile neither = make();
    neither.CopyHeaderGroups(tmpl, 0, groupsOf(false, false).data(), true);
    EXPECT_EQ(neither.m_arrProcessed[0].m_fToeTime, 6.5f);
    // A recalculation would have put 6.5 here, so the 0 shows that none was run.
    EXPECT_EQ(neither.m_Header.m_fToeTime, 0.0f);
}

TEST(PileFile, AssignProcessingBringsBackWavesButNotIdentification)
{
    CQevFile src = fileWith({wave(2), wave(3)}, {wave(2), wave(3)});
    CQevPileInfo::SetField(src.m_Header.m_szPileNo, QStringLiteral("12"));
    src.m_Header.m_nVelocity = 4100;
    src.m_Header.m_Flaws = {CFlaw{1, 2.0f, 1}};
    src.m_Header.m_nFlawCount = 1;
    src.m_Header.m_nBlowCount = 2;
    src.m_Header.m_nCurWave = 1;

    // The target differs from the source in pile number, number of waves, blow count and current
    // wave, so each check below tells which side a value came from.
    CQevFile dst = fileWith({wave(9)}, {wave(9)});
    CQevPileInfo::SetField(dst.m_Header.m_szPileNo, QStringLiteral("7"));
    dst.m_Header.m_nBlowCount = 1;
    dst.m_Header.m_nCurWave = -1;
    dst.m_bExportAllWaves = 1;
    dst.AssignProcessing(src);
    EXPECT_EQ(CQevPileInfo::FieldText(dst.m_Header.m_szPileNo), QStringLiteral("7"));
    EXPECT_EQ(dst.m_nWaves, 2);
    // The blow count and the marked wave count and index the waves and come with them.
    EXPECT_EQ(dst.m_Header.m_nBlowCount, 2);
    EXPECT_EQ(dst.m_Header.m_nCurWave, 1);
    EXPECT_EQ(dst.m_arrProcessed[1].m_nSamples, 3);
    EXPECT_EQ(dst.m_Header.m_nVelocity, 4100);
    ASSERT_EQ(dst.m_Header.m_Flaws.size(), 1u);
    EXPECT_EQ(dst.m_Header.m_Flaws[0].m_fPosition, 2.0f);
    EXPECT_EQ(dst.m_bExportAllWaves, 1);
}

TEST(PileFile, SavedAndReadThroughTheFileFunctions)
{
    const QString path = xoqtest::testHome() + QStringLiteral("/roundtrip.qev");
    HeaderFields h;
    CQevFile f;
    loadFile(f, pileFileBytes(h, twoWaves(), twoWaves(), 3, 2));
    ASSERT_TRUE(storeWithArchive(path, [&](Archive& ar) { f.Serialize(ar); }));

    CQevFile back;
    ASSERT_TRUE(loadWithArchive(path, [&](Archive& ar) { back.Serialize(ar); }));
    // Compared as stored bytes, so the trip through the disk must preserve all that the layout
    // holds.
    EXPECT_EQ(storeFile(back), storeFile(f));

    // A truncated file on disk: a clear failure, the pile in memory untouched.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(700));
    file.close();
    const QByteArray before = storeFile(back);
    // Unlike loadFile, where the ArchiveError reaches the test, loadWithArchive reports the broken
    // file as a status with a message. The target is the pile already loaded, to show that this
    // path too leaves it unchanged.
    const FileStatus status = loadWithArchive(path, [&](Archive& ar) { back.Serialize(ar); });
    EXPECT_EQ(status.code, FileStatus::Failed);
    EXPECT_FALSE(status.message.isEmpty());
    EXPECT_EQ(storeFile(back), before);
}
