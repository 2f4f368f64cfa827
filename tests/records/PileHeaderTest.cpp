/*
 * Checks how a pile header moves between its file layouts and memory: loading each version, the
 * corrections made on the way in, storing, copying, and the raw settings block. Most tests build
 * bytes from a HeaderFields struct, load them through an archive and compare the header with that
 * same struct. Storing writes the newest layout whatever was loaded, so stored bytes are checked
 * against its sizes and offsets. Where a layout's end matters, a number placed behind the header
 * shows that the reader stopped at the right byte.
 */
#include "PileFixtures.h"
#include "QevPileInfo.h"
#include "common/Helpers.h"

#include <gtest/gtest.h>
#include <cstring>

using namespace xoq;
using namespace piletest;

namespace {

// A text that fills its field has no NUL, so the length is capped at the width instead of running
// into the next member.
std::string field(const char* f, int width)
{
    return std::string(f, strnlen(f, size_t(width)));
}

CQevPileInfo loadHeader(const QByteArray& bytes)
{
    CQevPileInfo h;
    withLoad(bytes, [&](Archive& ar) { h.Load(ar); });
    return h;
}

// Takes the header by value because Store changes it: the version code becomes 2. The caller's
// header keeps the code it was loaded with, which later checks rely on.
QByteArray storeHeader(CQevPileInfo h)
{
    return storedBytes([&](Archive& ar) { h.Store(ar); });
}

// The fields every versioned layout holds.
void expectVersionedFields(const CQevPileInfo& h, const HeaderFields& s)
{
    EXPECT_EQ(field(h.m_szProjectName, 50), s.project);
    EXPECT_EQ(field(h.m_szPileNo, 20), s.pileNo);
    EXPECT_EQ(field(h.m_szEvaluation, 100), s.evaluation);
    EXPECT_EQ(h.m_nIntegrityClass, s.integrityClass);
    EXPECT_EQ(field(h.m_szPourDate, 16), s.pourDate);
    EXPECT_EQ(field(h.m_szOtherPileType, 20), s.otherType);
    EXPECT_EQ(field(h.m_szTestDate, 16), s.testDate);
    EXPECT_EQ(h.m_nPileType, s.pileType);
    EXPECT_EQ(h.m_nDiameter, s.diameter);
    EXPECT_EQ(h.m_fLength, s.length);
    EXPECT_EQ(h.m_nVelocity, s.velocity);
    EXPECT_EQ(h.m_nSamples, s.samples);
    EXPECT_EQ(h.m_fInterval, s.interval);
    EXPECT_EQ(h.m_nTriggerMode, s.triggerMode);
    EXPECT_EQ(h.m_nAnalogFilter, s.analogFilter);
    EXPECT_EQ(h.m_nSensorType, s.sensorType);
    EXPECT_EQ(h.m_fSensitivity, s.sensitivity);
    // Gain is left out before this line, because the older versions store it as an index and the
    // header then holds a translated value. Callers check it themselves.
    EXPECT_EQ(h.m_nTriggerLevel, s.triggerLevel);
    EXPECT_EQ(h.m_nDelayPoints, s.delay);
    EXPECT_EQ(h.m_nBlowCount, s.blowCount);
    EXPECT_EQ(h.m_nCurWave, s.curWave);
    EXPECT_EQ(h.m_nChannelMode, s.channelMode);
    EXPECT_EQ(h.m_fSensitivity2, s.sensitivity2);
    EXPECT_EQ(h.m_nDiameter2, s.diameter2);
    EXPECT_EQ(h.m_nExtra1, s.extra1);
    EXPECT_EQ(h.m_nPresetVelocity, s.preset);
    // The carried blocks are compared at full width, without stopping at a NUL, since they must
    // come through byte for byte.
    EXPECT_EQ(std::string(h.m_szExtra1, 8), s.extra1Bytes);
    EXPECT_EQ(h.m_nIntegrate, s.integrate);
    EXPECT_EQ(h.m_nSmoothPoints, s.smooth);
    EXPECT_EQ(h.m_nFilterType, s.filter);
    EXPECT_EQ(h.m_fLowCut, s.lowCut);
    EXPECT_EQ(h.m_fHighCut, s.highCut);
    EXPECT_EQ(h.m_nAmpType, s.ampType);
    EXPECT_EQ(h.m_fAmpFactor, s.ampFactor);
    EXPECT_EQ(h.m_fAmpStart, s.ampStart);
    EXPECT_EQ(h.m_nRotation, s.rotation);
    EXPECT_EQ(h.m_nWaveletMode, s.waveletMode);
    EXPECT_EQ(h.m_fWaveletFactor, s.waveletFactor);
    EXPECT_EQ(h.m_nRemoveDC, s.removeDC);
    EXPECT_EQ(std::string(h.m_szExtra2, 12), s.extra2Bytes);
    EXPECT_EQ(h.m_fHeadTime, s.headTime);
    EXPECT_EQ(h.m_nExtra2, s.extra2);
    EXPECT_EQ(h.m_fToeTime, s.toeTime);
    EXPECT_EQ(h.m_nExtra3, s.extra3);
    EXPECT_EQ(h.m_nExtra4, s.extra4);
    // These two guard the indexing below. A failed ASSERT leaves only this helper, so the calling
    // test goes on with its next line.
    ASSERT_EQ(h.m_nFlawCount, int16_t(s.flaws.size()));
    ASSERT_EQ(h.m_Flaws.size(), s.flaws.size());
    for (size_t i = 0; i < s.flaws.size(); ++i) {
        EXPECT_EQ(h.m_Flaws[i].m_nType, s.flaws[i].type);
        EXPECT_EQ(h.m_Flaws[i].m_fPosition, s.flaws[i].position);
        EXPECT_EQ(h.m_Flaws[i].m_nSeverity, s.flaws[i].severity);
    }
    EXPECT_EQ(h.m_nToeType, s.toeType);
    EXPECT_EQ(h.m_nStrengthGrade, s.strength);
    EXPECT_EQ(std::string(h.m_szExtra3, 16), s.extra3Bytes);
}

bool isAllZero(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != 0)
            return false;
    return true;
}

// Today's date as the reader forms it; taken before and after the read so midnight cannot
// make the test fail.
std::vector<std::string> todayCandidates(const std::function<void()>& read)
{
    // The first entry is formed before the read and the second after it. If the day changes in
    // between, the reader's date equals one of the two. SetField brings each text into the same
    // 16-byte form as the header's field.
    std::vector<std::string> out;
    char buf[16];
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            read();
        QString s;
        MakeDateString(s, 0);
        CQevPileInfo::SetField(buf, 16, s);
        out.push_back(field(buf, 16));
    }
    return out;
}

}

TEST(PileHeader, ConstructorAndSetDefaultsValues)
{
    // A default-constructed header and one after SetDefaults are different starting points: the
    // constructor leaves length and velocity at 0, SetDefaults gives 10 m and 3600 m/s. Code that
    // needs a usable velocity cannot count on construction alone.
    CQevPileInfo c;
    EXPECT_STREQ(c.m_szVersion, "K4WV3.00");
    EXPECT_EQ(field(c.m_szPourDate, 16), Default2005);
    EXPECT_EQ(field(c.m_szTestDate, 16), Default2005);
    EXPECT_EQ(c.m_nDiameter, 1000);
    EXPECT_EQ(c.m_nSamples, 1024);
    EXPECT_EQ(c.m_fInterval, 5.0f);
    EXPECT_EQ(c.m_fSensitivity, 1.0f);
    EXPECT_EQ(c.m_fSensitivity2, 1.0f);
    EXPECT_EQ(c.m_nFilterType, -1);
    EXPECT_EQ(c.m_fAmpFactor, 1.0f);
    EXPECT_EQ(c.m_nExtra2, 1);
    EXPECT_EQ(c.m_nExtra3, 1);
    EXPECT_EQ(c.m_nStrengthGrade, 20);
    EXPECT_EQ(c.m_nVersionCode, 0);
    EXPECT_EQ(c.m_bPteWideTexts, 1);
    EXPECT_EQ(c.m_dPteScale, 1.0);
    // The four values where the constructor and SetDefaults differ.
    EXPECT_EQ(c.m_fLength, 0.0f);
    EXPECT_EQ(c.m_nVelocity, 0);
    EXPECT_EQ(c.m_nDelayPoints, -100);
    EXPECT_EQ(c.m_nCurWave, 0);

    // Filled first so that the checks below show SetDefaults clearing the list, its count and the
    // sample byte total, not just finding them empty.
    c.m_Flaws.push_back({});
    c.m_nFlawCount = 1;
    c.m_nPteSampleBytes = 64;
    c.SetDefaults();
    EXPECT_EQ(c.m_fLength, 10.0f);
    EXPECT_EQ(c.m_nVelocity, 3600);
    EXPECT_EQ(c.m_nDelayPoints, 0);
    EXPECT_EQ(c.m_nCurWave, -1);
    EXPECT_TRUE(c.m_Flaws.empty());
    EXPECT_EQ(c.m_nFlawCount, 0);
    EXPECT_EQ(c.m_nPteSampleBytes, 0u);
}

TEST(PileHeader, StoringAFreshHeaderWrites544BytesOfTheNewestLayout)
{
    // Stored directly, not through storeHeader, because the version code is checked on this very
    // object: 0 before the store, 2 after it.
    CQevPileInfo h;
    const QByteArray b = storedBytes([&](Archive& ar) { h.Store(ar); });
    ASSERT_EQ(b.size(), 544);
    EXPECT_EQ(b.left(10), QByteArray("K4WV3.00\0\0", 10));
    EXPECT_EQ(h.m_nVersionCode, 2);
    // The offsets from here on hold for an empty mark list. Each mark would push everything from
    // 352 onwards back by 8 bytes, so the strength grade at 354 would move to 362 with one mark.
    EXPECT_EQ(i16At(b, 236), 1000);       // diameter
    EXPECT_EQ(i16At(b, 244), 1024);       // samples
    EXPECT_EQ(f32At(b, 246), 5.0f);       // interval
    EXPECT_EQ(i16At(b, 264), -100);       // delay points
    EXPECT_EQ(i16At(b, 268), 0);          // current wave
    EXPECT_EQ(i16At(b, 294), -1);         // filter type
    EXPECT_EQ(f32At(b, 306), 1.0f);       // amplification factor
    EXPECT_EQ(i16At(b, 340), 1);          // carried value 2
    EXPECT_EQ(i16At(b, 346), 0);          // defect count
    EXPECT_EQ(i16At(b, 348), 1);          // carried value 3
    EXPECT_EQ(i16At(b, 354), 20);         // strength grade
    EXPECT_EQ(b.mid(182, 14), QByteArray::fromStdString(Default2005));
    // The reserved tail starts at 372 + 8 + 64 = 444 and runs to the end of the header.
    EXPECT_TRUE(isAllZero(b.constData() + 444, 100));
}

TEST(PileHeader, NewestLayoutReadsEveryFieldAndStoresTheSameBytes)
{
    HeaderFields s;
    const QByteArray bytes = headerBytes(s);
    // 544 bytes of fixed fields plus two marks of 8 bytes, 560 in all.
    ASSERT_EQ(bytes.size(), 544 + 8 * 2);
    CQevPileInfo h = loadHeader(bytes);
    EXPECT_EQ(h.m_nVersionCode, 2);
    expectVersionedFields(h, s);
    EXPECT_EQ(h.m_nGain, 10);
    EXPECT_EQ(h.m_nTestHour, 10);
    EXPECT_EQ(h.m_nTestMinute, 20);
    EXPECT_EQ(h.m_nTestSecond, 30);
    EXPECT_EQ(h.m_nExtra5, 6);
    EXPECT_EQ(0, std::memcmp(h.m_Gps, s.gps.data(), 64));
    // Byte equality also covers what the field checks pass over, such as the padding behind short
    // texts and the zero tail.
    EXPECT_EQ(storeHeader(h), bytes);
}

TEST(PileHeader, GainIsAnIndexInOlderVersionsOnly)
{
    // Index 0, 1 or 2 stands for a gain of 1, 10 or 100 in the two older versions. The newest
    // version holds the gain itself, so a stored 2 stays 2 there; translating it would turn it
    // into 100.
    struct Case {
        const char* version;
        int16_t stored;
        int16_t expected;
    } cases[] = {
        {"K4WV2.00", 0, 1}, {"K4WV2.00", 1, 10}, {"K4WV2.00", 2, 100}, {"K4WV1.00", 2, 100},
        {"K4WV3.00", 2, 2}, {"K4WV3.00", 100, 100},
        {"K4WV1.00", 7, 7},  // outside the table: kept as stored
    };
    for (const Case& c : cases) {
        HeaderFields s;
        s.version = c.version;
        s.gain = c.stored;
        EXPECT_EQ(loadHeader(headerBytes(s)).m_nGain, c.expected) << c.version << " " << c.stored;
    }
}

TEST(PileHeader, OlderVersionedLayoutsEndAfterTheThirdCarriedBlock)
{
    for (const char* version : {"K4WV2.00", "K4WV1.00"}) {
        HeaderFields s;
        s.version = version;
        s.gain = 1;
        QByteArray bytes = headerBytes(s);
        ASSERT_EQ(bytes.size(), 372 + 8 * 2);
        // If the reader took even one byte of the newer tail, this number would come out wrong or
        // the read would hit the end.
        bytes.append(ByteWriter().i16(0x1234).bytes());  // what follows the header
        CQevPileInfo h;
        // Left over from earlier use of the object. The older layouts have no time or GPS fields,
        // and the load must zero them so that old values do not show up as part of this pile.
        h.m_nTestHour = 9;
        h.m_Gps[3] = 1;
        int16_t after = 0;
        withLoad(bytes, [&](Archive& ar) {
            h.Load(ar);
            ar >> after;
        });
        EXPECT_EQ(after, 0x1234) << version;
        // Both older versions share code 1; 0 is the unversioned layout and 2 the newest.
        EXPECT_EQ(h.m_nVersionCode, 1);
        expectVersionedFields(h, s);
        EXPECT_EQ(h.m_nGain, 10);
        EXPECT_EQ(h.m_nTestHour, 0);
        EXPECT_EQ(h.m_nExtra5, 0);
        EXPECT_TRUE(isAllZero(h.m_Gps, 64));
        // Saved again, the newest layout carries zeros there.
        const QByteArray stored = storeHeader(h);
        ASSERT_EQ(stored.size(), 544 + 16);
        EXPECT_EQ(stored.left(10), QByteArray("K4WV3.00\0\0", 10));
        // The tail starts at 372 plus 16 for the two marks and is 8 + 64 + 100 = 172 bytes long.
        EXPECT_TRUE(isAllZero(stored.constData() + 372 + 16, 172));
    }
}

TEST(PileHeader, UnversionedLayoutIs260BytesWithTenByteNamesAndTenMarks)
{
    HeaderFields s;
    // The reader has to end this name itself. Without a NUL after the tenth byte, the longer name
    // set below would show through as "ABCDEFGHIJger old project name".
    s.project = "ABCDEFGHIJ";  // fills its ten bytes without a NUL
    s.pileNo = "No-7";
    s.gain = 2;
    s.preset = 0;
    // Three real marks, so the builder adds seven of type -1 to fill the ten slots. Just the three
    // may reach the header.
    s.flaws = {{1, 2.0f, 0}, {3, 4.0f, 1}, {5, 6.0f, 2}};
    s.flawCount = 3;
    QByteArray bytes = unversionedHeaderBytes(s);
    ASSERT_EQ(bytes.size(), 260);
    bytes.append(ByteWriter().i16(0x4321).bytes());

    CQevPileInfo h;
    // Evaluation, other pile type, integrity class and the carried values 3 and 4 have no place in
    // this layout. They are set beforehand to show that the load leaves them alone, unlike the
    // time and GPS fields after an older versioned load.
    CQevPileInfo::SetField(h.m_szEvaluation, QStringLiteral("kept evaluation"));
    CQevPileInfo::SetField(h.m_szOtherPileType, QStringLiteral("kept type"));
    CQevPileInfo::SetField(h.m_szProjectName, QStringLiteral("a much longer old project name"));
    h.m_nIntegrityClass = 3;
    h.m_nExtra3 = 41;
    h.m_nExtra4 = 42;
    int16_t after = 0;
    withLoad(bytes, [&](Archive& ar) {
        h.Load(ar);
        ar >> after;
    });
    EXPECT_EQ(after, 0x4321);
    EXPECT_EQ(h.m_nVersionCode, 0);
    EXPECT_EQ(field(h.m_szVersion, 10), "OLD");
    EXPECT_EQ(field(h.m_szProjectName, 50), "ABCDEFGHIJ");
    EXPECT_EQ(field(h.m_szPileNo, 20), "No-7");
    EXPECT_EQ(field(h.m_szTestDate, 16), s.testDate);
    EXPECT_EQ(field(h.m_szPourDate, 16), s.testDate);  // copied from the test date
    EXPECT_EQ(CQevPileInfo::FieldText(h.m_szEvaluation), QStringLiteral("kept evaluation"));
    EXPECT_EQ(CQevPileInfo::FieldText(h.m_szOtherPileType), QStringLiteral("kept type"));
    EXPECT_EQ(h.m_nIntegrityClass, 3);
    EXPECT_EQ(h.m_nExtra3, 41);
    EXPECT_EQ(h.m_nExtra4, 42);
    // Stored as index 2: the unversioned layout translates gain the same way as the older
    // versioned ones.
    EXPECT_EQ(h.m_nGain, 100);
    // A stored preset velocity of 0 is replaced by the measured velocity, 3800 here.
    EXPECT_EQ(h.m_nPresetVelocity, s.velocity);
    EXPECT_EQ(h.m_nDiameter, s.diameter);
    EXPECT_EQ(h.m_fToeTime, s.toeTime);
    ASSERT_EQ(h.m_nFlawCount, 3);
    ASSERT_EQ(h.m_Flaws.size(), 3u);
    EXPECT_EQ(h.m_Flaws[2].m_nType, 5);
    EXPECT_EQ(h.m_Flaws[2].m_fPosition, 6.0f);
    EXPECT_EQ(h.m_nToeType, s.toeType);
    EXPECT_EQ(h.m_nStrengthGrade, s.strength);
}

TEST(PileHeader, ReadFixUps)
{
    // Each value here is accepted but changed by the load: a preset of 0 takes the velocity, a
    // strength grade of 0 becomes 20, and marks of type -1 are dropped. The count follows the
    // shortened list, from 3 down to 1.
    HeaderFields s;
    s.preset = 0;
    s.strength = 0;
    s.flaws = {{-1, 1.0f, 0}, {4, 2.0f, 1}, {-1, 3.0f, 2}};
    CQevPileInfo h = loadHeader(headerBytes(s));
    EXPECT_EQ(h.m_nPresetVelocity, s.velocity);
    EXPECT_EQ(h.m_nStrengthGrade, 20);
    ASSERT_EQ(h.m_nFlawCount, 1);
    ASSERT_EQ(h.m_Flaws.size(), 1u);
    EXPECT_EQ(h.m_Flaws[0].m_nType, 4);
    EXPECT_EQ(h.m_Flaws[0].m_fPosition, 2.0f);
}

TEST(PileHeader, InvalidDatesBecomeToday)
{
    // 2020 is a leap year and 2019 is not, so a reader that let every February have 29 days would
    // fail the second case.
    const std::string feb29of2019 = "2019\xC4\xEA" "02\xD4\xC2" "29\xC8\xD5";
    const std::string feb29of2020 = "2020\xC4\xEA" "02\xD4\xC2" "29\xC8\xD5";
    // A real calendar date that is still refused, so the year has an upper limit of its own.
    const std::string year2100 = "2100\xC4\xEA" "01\xD4\xC2" "01\xC8\xD5";
    struct Case {
        std::string test, pour;
        bool testKept, pourKept;
    } cases[] = {
        {feb29of2020, Date2010, true, true},
        {feb29of2019, Date2010, false, true},
        {Date2010, year2100, true, false},
        {"", "garbage", false, false},
    };
    for (const Case& c : cases) {
        HeaderFields s;
        s.testDate = c.test;
        s.pourDate = c.pour;
        CQevPileInfo h;
        // The load has to happen inside the callback, between the two date samples; moved outside,
        // a change of day could leave neither sample equal to the header's date.
        const auto today = todayCandidates([&] { h = loadHeader(headerBytes(s)); });
        auto check = [&](const char* f, const std::string& stored, bool kept) {
            const std::string got = field(f, 16);
            if (kept)
                EXPECT_EQ(got, stored);
            else
                EXPECT_TRUE(got == today[0] || got == today[1]) << got;
        };
        check(h.m_szTestDate, c.test, c.testKept);
        check(h.m_szPourDate, c.pour, c.pourKept);
    }
}

TEST(PileHeader, EveryVersionRoundTripsThroughTheNewestLayout)
{
    HeaderFields s;
    std::vector<QByteArray> inputs;
    for (const char* v : {"K4WV3.00", "K4WV2.00", "K4WV1.00"}) {
        s.version = v;
        inputs.push_back(headerBytes(s));
    }
    // The same struct also feeds the unversioned builder, which leaves out the texts that layout
    // cannot hold.
    inputs.push_back(unversionedHeaderBytes(s));
    for (const QByteArray& in : inputs) {
        CQevPileInfo first = loadHeader(in);
        // Older inputs are shorter than what is stored, so the input is not the yardstick here.
        // The first stored form is, and loading and storing it again must give the same bytes.
        const QByteArray stored = storeHeader(first);
        CQevPileInfo second = loadHeader(stored);
        EXPECT_EQ(second.m_nVersionCode, 2);
        EXPECT_EQ(storeHeader(second), stored);
        EXPECT_EQ(second.m_nFlawCount, first.m_nFlawCount);
        EXPECT_EQ(second.m_nGain, first.m_nGain);  // translated once, then kept
    }
}

TEST(PileHeader, TextBlocksMayEndShortButNumbersMayNot)
{
    HeaderFields s;
    const QByteArray full = headerBytes(s);
    // Ends inside the GPS block: read without an error.
    CQevPileInfo h = loadHeader(full.left(full.size() - 100 - 30));
    // The cut takes the 100 reserved bytes and the last 30 of GPS. The 34 GPS bytes that remain
    // are read, and the number just before the block is intact.
    EXPECT_EQ(h.m_nExtra5, 6);
    EXPECT_EQ(h.m_Gps[0], 1);

    // Ends inside a number: the archive's end-of-file error.
    for (int cut : {0, 240, 346, 360}) {
        // With two marks, 240 falls in the middle of the pile length, 346 just before the defect
        // count, and 360 between the first and second mark. At 0 there is not even a version text,
        // and the failure comes at the first number.
        CQevPileInfo t;
        try {
            withLoad(full.left(cut), [&](Archive& ar) { t.Load(ar); });
            ADD_FAILURE() << "no error for a header cut at " << cut;
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.cause(), ArchiveError::EndOfFile) << cut;
        }
    }
}

TEST(PileHeader, ALyingDefectCountFailsWithoutAHugeList)
{
    HeaderFields s;
    s.flawCount = -3;
    try {
        loadHeader(headerBytes(s));
        ADD_FAILURE() << "a negative defect count was taken";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.cause(), ArchiveError::BadFormat);
    }
    // Only 208 bytes follow from the start of the mark list, room for 26 marks at most. The reader
    // therefore meets the end of the data long before 32767 and must report that, not BadFormat,
    // which is for a count that cannot be right.
    s.flawCount = 32767;  // far more marks than the file holds
    try {
        loadHeader(headerBytes(s));
        ADD_FAILURE() << "a defect count beyond the data was taken";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.cause(), ArchiveError::EndOfFile);
    }
}

TEST(PileHeader, CopyCarriesEveryStoredFieldTheMarksAndTheVersionCode)
{
    HeaderFields s;
    s.version = "K4WV2.00";
    CQevPileInfo src = loadHeader(headerBytes(s));
    // Both import settings are moved off their constructor values, so the checks can tell a copied
    // value from a reset one.
    src.m_bPteWideTexts = 0;
    src.m_dPteScale = 7.0;
    src.m_szPileNo[15] = 'x';  // bytes after the NUL travel too

    // Copy construction resets both import settings, to 1 and 1.0, whatever the source holds.
    CQevPileInfo copy(src);
    EXPECT_EQ(copy.m_nVersionCode, 1);
    EXPECT_EQ(copy.m_nCurWave, s.curWave);
    EXPECT_EQ(copy.m_bPteWideTexts, 1);
    EXPECT_EQ(copy.m_dPteScale, 1.0);
    EXPECT_EQ(copy.m_szPileNo[15], 'x');
    ASSERT_EQ(copy.m_Flaws.size(), 2u);
    EXPECT_EQ(copy.m_Flaws[0].m_fPosition, 3.5f);
    EXPECT_EQ(copy.m_Flaws[1].m_fPosition, 1.25f);
    // Equal stored bytes cover the fields that are not checked one by one, including the bytes
    // behind the NUL.
    EXPECT_EQ(storeHeader(copy), storeHeader(src));

    CQevPileInfo target;
    // Assignment treats the two settings differently from construction: the target keeps its own
    // scale of 9.0, while the wide text flag goes back to 1 even though both sides held 0.
    target.m_dPteScale = 9.0;
    target.m_bPteWideTexts = 0;
    target = src;
    EXPECT_EQ(target.m_dPteScale, 9.0);  // import state is not carried
    EXPECT_EQ(target.m_bPteWideTexts, 1);
    EXPECT_EQ(storeHeader(target), storeHeader(src));
}

TEST(PileHeader, AssignProcessingCopiesOnlyTheProcessingGroup)
{
    HeaderFields s;
    CQevPileInfo src = loadHeader(headerBytes(s));
    CQevPileInfo dst;
    CQevPileInfo::SetField(dst.m_szPileNo, QStringLiteral("7"));
    dst.m_nIntegrityClass = 0;
    // One mark of a type the source lacks, so the checks can tell whether the list is replaced by
    // the source's two marks or merely added to.
    dst.m_Flaws = {CFlaw{6, 9.0f, 0}};
    dst.m_nFlawCount = 1;
    dst.AssignProcessing(src);

    // From here to the current wave, the target's own identity, dates and acquisition settings
    // must survive.
    EXPECT_EQ(field(dst.m_szPileNo, 20), "7");
    EXPECT_EQ(dst.m_nIntegrityClass, 0);
    EXPECT_EQ(field(dst.m_szTestDate, 16), Default2005);
    EXPECT_EQ(dst.m_nDiameter, 1000);
    EXPECT_EQ(dst.m_nSamples, 1024);
    EXPECT_EQ(dst.m_nGain, 0);
    EXPECT_EQ(dst.m_nTestHour, 0);
    // The blow count and the marked wave belong to the waves: the pile file copies them.
    EXPECT_EQ(dst.m_nBlowCount, 0);
    EXPECT_EQ(dst.m_nCurWave, 0);

    // Everything from here on must equal the source, including the mark list with its count.
    EXPECT_EQ(dst.m_fLength, s.length);
    EXPECT_EQ(dst.m_nVelocity, s.velocity);
    EXPECT_EQ(dst.m_nFilterType, s.filter);
    EXPECT_EQ(dst.m_fWaveletFactor, s.waveletFactor);
    EXPECT_EQ(std::string(dst.m_szExtra2, 12), s.extra2Bytes);
    EXPECT_EQ(dst.m_fHeadTime, s.headTime);
    EXPECT_EQ(dst.m_fToeTime, s.toeTime);
    EXPECT_EQ(dst.m_nExtra4, s.extra4);
    ASSERT_EQ(dst.m_nFlawCount, 2);
    ASSERT_EQ(dst.m_Flaws.size(), 2u);
    EXPECT_EQ(dst.m_Flaws[0].m_nType, 2);
    // The evaluation sentence goes with the defect marks it describes.
    EXPECT_EQ(field(dst.m_szEvaluation, 100), s.evaluation);
    EXPECT_EQ(dst.m_nToeType, s.toeType);
    EXPECT_EQ(dst.m_nStrengthGrade, s.strength);
    EXPECT_EQ(std::string(dst.m_szExtra3, 16), s.extra3Bytes);
}

namespace {

// The raw block written from the layout table.
QByteArray rawBlockBytes(const HeaderFields& s, bool withName)
{
    ByteWriter w;
    if (withName)
        w.text(s.project, 50);
    w.text(s.pileNo, 20).text(s.evaluation, 100).i16(s.integrityClass).text(s.pourDate, 16).text(s.otherType, 20)
        .text(s.testDate, 16);
    // Same order as writeMiddle up to the second diameter, but carried value 1, the preset
    // velocity and the 8-byte carried block behind them are not in this block. It also has no
    // version text and ends at the DC setting, before times and marks.
    w.i16(s.pileType).i16(s.diameter).f32(s.length).i16(s.velocity).i16(s.samples).f32(s.interval)
        .i16(s.triggerMode).i16(s.analogFilter).i16(s.sensorType).f32(s.sensitivity).i16(s.gain)
        .i16(s.triggerLevel).i16(s.delay).i16(s.blowCount).i16(s.curWave).i16(s.channelMode)
        .f32(s.sensitivity2).i16(s.diameter2);
    w.i16(s.integrate).i16(s.smooth).i16(s.filter).f32(s.lowCut).f32(s.highCut).i16(s.ampType)
        .f32(s.ampFactor).f32(s.ampStart).i16(s.rotation).i16(s.waveletMode).f32(s.waveletFactor)
        .i16(s.removeDC);
    return w.bytes();
}

}

TEST(PileHeader, RawBlockHasTheSettingsLayout)
{
    HeaderFields s;
    s.gain = 2;  // no translation in the raw block
    s.preset = 0;
    s.testDate = "bad date";  // no date check either
    const QByteArray withName = rawBlockBytes(s, true);
    // 50 + 20 + 100 + 2 + 16 + 20 + 16 = 224 bytes up to the test date, 44 to the second diameter
    // and 34 to the end. Without the 50-byte name, 252 remain.
    ASSERT_EQ(withName.size(), 302);
    ASSERT_EQ(rawBlockBytes(s, false).size(), 252);

    CQevPileInfo h;
    // Fields outside the block get values of their own first, to show that a raw read does not
    // reset them.
    h.m_nPresetVelocity = 1234;
    h.m_fHeadTime = 8.0f;
    // The second argument of ReadRaw says whether the block starts with the project name. A wrong
    // value would shift every later field by 50 bytes.
    withLoad(withName, [&](Archive& ar) { h.ReadRaw(ar, 1); });
    EXPECT_EQ(field(h.m_szProjectName, 50), s.project);
    EXPECT_EQ(field(h.m_szTestDate, 16), "bad date");
    EXPECT_EQ(h.m_nGain, 2);
    EXPECT_EQ(h.m_nDiameter2, s.diameter2);
    EXPECT_EQ(h.m_nRemoveDC, s.removeDC);
    EXPECT_EQ(h.m_nPresetVelocity, 1234);  // not part of the block
    EXPECT_EQ(h.m_fHeadTime, 8.0f);

    // Written back, the block is the table's bytes again.
    EXPECT_EQ(storedBytes([&](Archive& ar) { h.WriteRaw(ar); }), withName);
}

TEST(PileHeader, RawBlockWithoutNameAndShortBlocks)
{
    HeaderFields s;
    CQevPileInfo h;
    CQevPileInfo::SetField(h.m_szProjectName, QStringLiteral("keep me"));
    withLoad(rawBlockBytes(s, false), [&](Archive& ar) { h.ReadRaw(ar, 0); });
    EXPECT_EQ(CQevPileInfo::FieldText(h.m_szProjectName), QStringLiteral("keep me"));
    EXPECT_EQ(field(h.m_szPileNo, 20), s.pileNo);
    EXPECT_EQ(h.m_fWaveletFactor, s.waveletFactor);

    // A block cut after the pile number leaves everything behind it as it was.
    CQevPileInfo t;
    // 70 bytes hold exactly the name and the pile number. Unlike Load, ReadRaw accepts a block
    // that ends before a number: no error is raised, and diameter and filter type keep their
    // constructor values of 1000 and -1.
    withLoad(rawBlockBytes(s, true).left(70), [&](Archive& ar) { t.ReadRaw(ar, 1); });
    EXPECT_EQ(field(t.m_szPileNo, 20), s.pileNo);
    EXPECT_EQ(field(t.m_szEvaluation, 100), "");
    EXPECT_EQ(t.m_nDiameter, 1000);
    EXPECT_EQ(t.m_nFilterType, -1);
}
