/*
 * Checks the fixed 2500-byte PIT record and the file object that holds a row of them. PitImage
 * builds the expected bytes field by field without CPitData, so a layout mistake in Load or Store
 * cannot hide in the expectation. distinct gives records that differ by number, and withRamp gives
 * a default record with the samples PitImage writes. The file carries no record count: m_nCount
 * must be set before Serialize, for reading as well as for writing.
 */
#include "FileIo.h"
#include "PitData.h"
#include "ProjectFixtures.h"
#include "TestEnv.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

using namespace xoq;
using namespace xoqtest;

namespace {

// One 2500-byte record from the documented layout.
struct PitImage {
    std::string labels[5] = {"1997-01 ", "        ", "Descrip ", "Infor   ", "        "};
    float length = 0.0f, velocity = 4000.0f, sampleRate = 16384.0f;
    int16_t firstSample = 0, lastSample = 0;
    int16_t waveNo = 0;
    float param1 = 0.089f, param2 = 1.12305e-4f;
    int32_t headIndex = 0;
    std::string texts[5] = {CPitData::MakerName, "", "", "Description", "Information"};
    std::string time = "08:08:08";
    int32_t value = 3;
    float values[8] = {4.0f, 4.0f, 0.089f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    std::string reserved;

    QByteArray bytes() const
    {
        // The running sizes place the sections: 40 bytes of labels, 12 of floats and 2048 of
        // samples end at 2100, the next fields at 2226, the eight floats at 2258 and the reserved
        // text at 2500.
        ByteWriter w;
        for (const std::string& l : labels) {
            // A label fills its 8 bytes without a terminator, so shorter text has to be padded
            // with spaces.
            EXPECT_EQ(l.size(), 8u);
            w.text(l, 8);
        }
        w.f32(length).f32(velocity).f32(sampleRate);
        w.i16(firstSample);
        for (int i = 1; i < 1023; ++i)
            w.i16(int16_t(i - 512));
        w.i16(lastSample);
        EXPECT_EQ(w.size(), 2100);
        w.i16(waveNo).f32(param1).f32(param2).i32(headIndex);
        for (const std::string& t : texts)
            w.text(t, 20);
        w.text(time, 8).i32(value);
        EXPECT_EQ(w.size(), 2226);
        for (float v : values)
            w.f32(v);
        w.text(reserved, 242);
        EXPECT_EQ(w.size(), 2500);
        return w.bytes();
    }
};

// n must stay within 0 to 899, or the first label is no longer exactly 8 characters long.
PitImage distinct(int n)
{
    PitImage p;
    p.labels[0] = "PILE-" + std::to_string(100 + n);
    p.labels[4] = "ABCDEFGH";
    p.length = 12.5f + float(n);
    p.velocity = 3700.0f;
    p.sampleRate = 20000.0f;
    // Extreme values at both ends reveal a sample lost or shifted at the edges, or a lost sign.
    p.firstSample = int16_t(-32768);
    p.lastSample = int16_t(32767);
    p.waveNo = int16_t(n + 1);
    p.param1 = 0.5f;
    p.param2 = 2.0e-3f;
    p.headIndex = 70000;
    p.texts[1] = "Project";
    p.texts[2] = "P-" + std::to_string(n);
    p.time = "23:59:58";
    p.value = -7;
    for (int i = 0; i < 8; ++i)
        p.values[i] = float(i) + 0.25f;
    p.reserved = "tail";
    return p;
}

// A default record with the test image's sample ramp.
CPitData withRamp()
{
    CPitData r;
    // Indexes 0 and 1023 keep their constructed values, which PitImage expects to be 0.
    for (int i = 1; i < 1023; ++i)
        r.m_Samples[i] = int16_t(i - 512);
    return r;
}

}

TEST(PitFile, ANewRecordHoldsTheDocumentedDefaults)
{
    const CPitData r = withRamp();
    const QByteArray stored = storeToBytes([&r](Archive& ar) { r.Store(ar); });
    ASSERT_EQ(stored.size(), CPitData::StoredSize);
    EXPECT_EQ(stored, PitImage().bytes());
    EXPECT_EQ(stored.mid(2258), QByteArray(242, '\0'));
    EXPECT_EQ(stored.left(40), QByteArray("1997-01         Descrip Infor           "));
}

TEST(PitFile, LoadTakesEveryFieldAndStoreGivesTheSameBytes)
{
    const QByteArray bytes = distinct(0).bytes();
    CPitData r;
    loadFromBytes(bytes, [&r](Archive& ar) { r.Load(ar); });
    EXPECT_EQ(std::string(r.m_szLabel[0], 8), "PILE-100");
    EXPECT_EQ(std::string(r.m_szLabel[4], 8), "ABCDEFGH");
    EXPECT_EQ(r.m_fLength, 12.5f);
    EXPECT_EQ(r.m_fVelocity, 3700.0f);
    EXPECT_EQ(r.m_fSampleRate, 20000.0f);
    EXPECT_EQ(r.m_Samples[0], -32768);
    EXPECT_EQ(r.m_Samples[600], 88);
    EXPECT_EQ(r.m_Samples[1023], 32767);
    EXPECT_EQ(r.m_nWaveNo, 1);
    EXPECT_EQ(r.m_fParam1, 0.5f);
    EXPECT_EQ(r.m_fParam2, 2.0e-3f);
    EXPECT_EQ(r.m_nHeadIndex, 70000);
    EXPECT_STREQ(r.m_szText[0], CPitData::MakerName);
    EXPECT_STREQ(r.m_szText[2], "P-0");
    EXPECT_STREQ(r.m_szText[4], "Information");
    EXPECT_EQ(std::string(r.m_szTime, 8), "23:59:58");
    EXPECT_EQ(r.m_nValue, -7);
    EXPECT_EQ(r.m_fValues[7], 7.25f);
    EXPECT_EQ(std::memcmp(r.m_Reserved, "tail", 4), 0);

    EXPECT_EQ(storeToBytes([&r](Archive& ar) { r.Store(ar); }), bytes);
    // WriteRaw and ReadRaw must agree with Store and Load byte for byte, so a record read one way
    // can be written the other.
    EXPECT_EQ(storeToBytes([&r](Archive& ar) { r.WriteRaw(ar); }), bytes);
    CPitData raw;
    loadFromBytes(bytes, [&raw](Archive& ar) { raw.ReadRaw(ar); });
    EXPECT_EQ(storeToBytes([&raw](Archive& ar) { raw.Store(ar); }), bytes);
}

TEST(PitFile, TheCallerSaysHowManyRecordsToRead)
{
    const QString path = testHome() + "/three.A";
    ASSERT_TRUE(writeFileAtomically(path, distinct(0).bytes() + distinct(1).bytes() + distinct(2).bytes()));
    ASSERT_EQ(QFile(path).size(), 7500);

    CPitFile f;
    // Two of the three records are asked for; the third stays unread and is no error.
    f.m_nCount = 2;
    ASSERT_TRUE(loadWithArchive(path, [&f](Archive& ar) { f.Serialize(ar); }));
    ASSERT_EQ(f.m_arrRecords.size(), 2u);
    EXPECT_EQ(f.m_arrRecords[0].m_nWaveNo, 1);
    EXPECT_EQ(f.m_arrRecords[1].m_nWaveNo, 2);

    const QString copy = testHome() + "/two.A";
    ASSERT_TRUE(storeWithArchive(copy, [&f](Archive& ar) { f.Serialize(ar); }));
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), distinct(0).bytes() + distinct(1).bytes());
}

TEST(PitFile, ShortFilesAndBadCountsFailWithoutChangingTheRecords)
{
    const QByteArray two = distinct(0).bytes() + distinct(1).bytes();
    // The counts ask for 7500 bytes where 5000 exist, for 5000 where the last one is cut off, for
    // a full record out of 10 bytes, and for a negative number. The record marked 42 must survive,
    // so what is read may replace the held array only once the whole load has succeeded.
    const struct {
        int16_t count;
        QByteArray bytes;
    } cases[] = {{3, two}, {2, two.left(4999)}, {1, two.left(10)}, {-1, two}};
    for (const auto& c : cases) {
        CPitFile f;
        f.m_arrRecords.resize(1);
        f.m_arrRecords[0].m_nWaveNo = 42;
        f.m_nCount = c.count;
        EXPECT_THROW(loadFromBytes(c.bytes, [&f](Archive& ar) { f.Serialize(ar); }), ArchiveError) << c.count;
        ASSERT_EQ(f.m_arrRecords.size(), 1u);
        EXPECT_EQ(f.m_arrRecords[0].m_nWaveNo, 42);
    }
}

TEST(PitFile, StoringMoreRecordsThanHeldWritesNothing)
{
    const QString path = testHome() + "/kept.A";
    // The old content differs from the default records in f, so even a partly written file would
    // show. A count of 3 exceeds the two records held, and -2 is negative.
    const QByteArray old = distinct(5).bytes();
    ASSERT_TRUE(writeFileAtomically(path, old));
    CPitFile f;
    f.m_arrRecords.resize(2);
    for (int16_t count : {int16_t(3), int16_t(-2)}) {
        f.m_nCount = count;
        EXPECT_FALSE(storeWithArchive(path, [&f](Archive& ar) { f.Serialize(ar); }));
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), old);
    }
}
