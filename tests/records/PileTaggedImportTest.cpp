#include "PileFixtures.h"
#include "QevFile.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace xoq;
using namespace piletest;

namespace {

// Tagged records written from the record layout: tag, length, payload.
class Pte {
public:
    Pte& rec(uint16_t tag, uint16_t length, const QByteArray& payload)
    {
        m_w.u16(tag).u16(length).raw(payload);
        return *this;
    }
    // Text tags count 16-bit characters.
    Pte& text(uint16_t tag, const QString& s)
    {
        QByteArray p(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        return rec(tag, uint16_t(s.size()), p);
    }
    Pte& real(uint16_t tag, double v) { return rec(tag, 8, ByteWriter().f64(v).bytes()); }
    Pte& int16(uint16_t tag, int16_t v) { return rec(tag, 2, ByteWriter().i16(v).bytes()); }
    Pte& int32(uint16_t tag, int32_t v) { return rec(tag, 4, ByteWriter().i32(v).bytes()); }
    Pte& end(int32_t samples, uint16_t tag = 0x508) { return int32(tag, samples); }
    Pte& samples(const std::vector<double>& v)
    {
        for (double d : v)
            m_w.f64(d);
        return *this;
    }
    Pte& checks() { return rec(0x501, 2, QByteArray(2, 'a')).rec(0x401, 0, {}).rec(0x301, 4, QByteArray(4, 'b')); }
    Pte& block(const std::vector<double>& v) { return end(int32_t(v.size())).samples(v); }
    Pte& raw(const QByteArray& b)
    {
        m_w.raw(b);
        return *this;
    }
    const QByteArray& bytes() const { return m_w.bytes(); }
    qsizetype size() const { return m_w.size(); }

private:
    ByteWriter m_w;
};

CQevFile importPte(const QByteArray& bytes)
{
    CQevFile f;
    f.m_nKind = KindPteFile;
    withLoad(bytes, [&](Archive& ar) { f.Serialize(ar); });
    return f;
}

CQevPileInfo readGroup(const QByteArray& bytes, bool* ok = nullptr)
{
    CQevPileInfo h;
    h.SetDefaults();
    withLoad(bytes, [&](Archive& ar) {
        const bool r = h.ReadPteRecord(ar);
        if (ok)
            *ok = r;
    });
    return h;
}

std::string field(const char* f, int width)
{
    return std::string(f, strnlen(f, size_t(width)));
}

}

TEST(PileTaggedImport, EveryBlockIsAWaveWhenTheCheckRecordsFollow)
{
    Pte p;
    p.text(0x303, QStringLiteral("A-7")).real(0x506, 2.0).real(0x404, 12.0).real(0x403, 4000.0).real(0x414, 20000.0);
    p.block({1.0, 2.0, 3.0}).checks();
    p.int32(0x504, 100).block({4.0, 5.0}).checks();
    p.real(0x606, 0.001).block({6.0}).checks();
    CQevFile f = importPte(p.bytes());

    ASSERT_EQ(f.m_nWaves, 3);
    ASSERT_EQ(f.m_arrRaw.size(), 3u);
    ASSERT_EQ(f.m_arrProcessed.size(), 3u);
    EXPECT_EQ(f.m_Header.m_nBlowCount, 3);
    EXPECT_EQ(field(f.m_Header.m_szPileNo, 20), "A-7");
    EXPECT_EQ(f.m_arrRaw[0].m_arrSamples, (std::vector<float>{2.0f, 4.0f, 6.0f}));
    EXPECT_EQ(f.m_arrRaw[0].m_nSamples, 3);  // never more than the block holds
    EXPECT_EQ(f.m_arrRaw[0].m_fToeTime, 6.0f);
    EXPECT_EQ(f.m_arrRaw[0].m_fHeadTime, 0.0f);
    EXPECT_EQ(f.m_arrRaw[0].m_fDisplayFactor, 1.0f);
    EXPECT_EQ(f.m_arrRaw[1].m_fHeadTime, 5.0f);  // 100 x 50 us
    EXPECT_EQ(f.m_arrRaw[1].m_arrSamples, (std::vector<float>{8.0f, 10.0f}));
    EXPECT_FLOAT_EQ(f.m_arrRaw[2].m_arrSamples[0], float(6.0 * 0.001 * 3355443.199868));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(f.m_arrProcessed[i].m_arrSamples, f.m_arrRaw[i].m_arrSamples);
    EXPECT_EQ(f.m_Header.m_nDelayPoints, -95);
    EXPECT_EQ(f.m_Header.m_fInterval, 50.0f);
    EXPECT_EQ(f.m_Header.m_nCurWave, -1);
}

TEST(PileTaggedImport, ALeadBlockIsFollowedByTheBlowCountOfWaves)
{
    Pte p;
    p.int16(0x406, 2).block({99.0, 99.0}).rec(0x502, 0, {}).rec(0x401, 0, {}).rec(0x301, 0, {});
    p.block({1.0}).block({2.0, 3.0});
    CQevFile f = importPte(p.bytes());
    ASSERT_EQ(f.m_nWaves, 2);
    EXPECT_EQ(f.m_arrRaw[0].m_arrSamples, (std::vector<float>{1.0f}));
    EXPECT_EQ(f.m_arrRaw[1].m_arrSamples, (std::vector<float>{2.0f, 3.0f}));
    EXPECT_EQ(f.m_Header.m_nBlowCount, 2);
}

TEST(PileTaggedImport, AGroupThatFailsEndsTheImportWithoutEmptyWaves)
{
    // Lead arrangement claiming three blows, but the file ends inside the second group.
    Pte p;
    p.int16(0x406, 3).block({9.0}).rec(0x111, 0, {}).rec(0x222, 0, {}).rec(0x333, 0, {});
    p.block({1.0, 2.0});
    p.rec(0x404, 8, QByteArray(3, '\0'));  // cut inside a payload, then nothing
    CQevFile f = importPte(p.bytes());
    EXPECT_EQ(f.m_nWaves, 1);
    ASSERT_EQ(f.m_arrRaw.size(), 1u);
    EXPECT_EQ(f.m_arrRaw[0].m_nSamples, 2);
    EXPECT_EQ(f.m_Header.m_nBlowCount, 1);

    // Per-block arrangement cut inside the third group: two waves.
    Pte q;
    q.block({1.0}).checks().block({2.0}).checks();
    q.rec(0x403, 8, {});
    CQevFile g = importPte(q.bytes());
    EXPECT_EQ(g.m_nWaves, 2);

    // Nothing readable: no waves, no error.
    CQevFile empty = importPte(QByteArray("\x01", 1));
    EXPECT_EQ(empty.m_nWaves, 0);
    EXPECT_EQ(empty.m_Header.m_nBlowCount, 0);
}

TEST(PileTaggedImport, SampleBlocksAreBoundedByTheSampleCount)
{
    // A block that claims far more samples than the file holds (lead arrangement, one blow):
    // it keeps the header's 1024 samples, the ones the file lacks read as zero.
    Pte p;
    p.int16(0x406, 1).block({}).rec(0x111, 0, {}).rec(0x222, 0, {}).rec(0x333, 0, {});
    p.end(int32_t(0x7FFFFFFF)).samples({1.0, 2.0, 3.0});
    CQevFile f = importPte(p.bytes());
    ASSERT_EQ(f.m_nWaves, 1);
    std::vector<float> expected(1024, 0.0f);
    expected[0] = 1.0f;
    expected[1] = 2.0f;
    expected[2] = 3.0f;
    EXPECT_EQ(f.m_arrRaw[0].m_nSamples, 1024);
    EXPECT_EQ(f.m_arrRaw[0].m_arrSamples, expected);

    // More values than the header's 1024 samples: the wave takes 1024, the rest is read past.
    std::vector<double> many(1030);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = double(i);
    Pte q;
    q.block(many).checks().block({7.0}).checks();
    CQevFile g = importPte(q.bytes());
    ASSERT_EQ(g.m_nWaves, 2);
    EXPECT_EQ(g.m_arrRaw[0].m_nSamples, 1024);
    EXPECT_EQ(g.m_arrRaw[0].m_arrSamples.size(), 1024u);
    EXPECT_EQ(g.m_arrRaw[0].m_arrSamples[1023], 1023.0f);
    EXPECT_EQ(g.m_arrRaw[1].m_arrSamples, (std::vector<float>{7.0f}));
}

namespace {

// The doubles of a block of values.size() samples of which only the first `arrived` bytes are
// in the file: what is missing reads as zero bytes, little-endian, so a value cut in the
// middle keeps its low bytes.
std::vector<double> cutBlock(const std::vector<double>& values, int arrived)
{
    ByteWriter w;
    for (double v : values)
        w.f64(v);
    QByteArray bytes = w.bytes().left(arrived);
    bytes.append(QByteArray(w.size() - bytes.size(), '\0'));
    std::vector<double> out(values.size());
    std::memcpy(out.data(), bytes.constData(), size_t(bytes.size()));
    return out;
}

// Values of about 1e-289 and the scale 2^960 that brings them back to x: a partly read
// value (exponent bits missing) then gives a small but non-zero float, and no product
// overflows.
constexpr int ScaleExponent = 960;

double tiny(double x)
{
    return std::ldexp(x, -ScaleExponent);
}

}

TEST(PileTaggedImport, ALastBlockCutShortKeepsItsSizeWithZerosForTheMissingBytes)
{
    const std::vector<double> full = {tiny(1.0 / 3.0), tiny(-2.0 / 7.0), tiny(1234.5678), tiny(-98.765)};
    const double scale = std::ldexp(1.0, ScaleExponent);
    // Byte offsets into the last block's 32 bytes: none, inside the first value, at a value's
    // end, inside later values, one byte short.
    for (int arrived : {0, 1, 2, 6, 7, 8, 13, 24, 31}) {
        Pte p;
        p.real(0x506, scale).int16(0x406, 2).block({99.0}).rec(0x111, 0, {}).rec(0x222, 0, {}).rec(0x333, 0, {});
        p.block({tiny(5.0), tiny(-6.0)});
        p.end(4).raw(ByteWriter().f64(full[0]).f64(full[1]).f64(full[2]).f64(full[3]).bytes().left(arrived));
        CQevFile f = importPte(p.bytes());

        ASSERT_EQ(f.m_nWaves, 2) << arrived;
        EXPECT_EQ(f.m_arrRaw[0].m_arrSamples, (std::vector<float>{5.0f, -6.0f}));
        const CPileData& last = f.m_arrRaw[1];
        ASSERT_EQ(last.m_nSamples, 4) << arrived;
        ASSERT_EQ(last.m_arrSamples.size(), 4u) << arrived;
        const std::vector<double> read = cutBlock(full, arrived);
        for (size_t i = 0; i < 4; ++i) {
            const int have = std::clamp(arrived - int(i) * 8, 0, 8);
            const float want = float(read[i] * scale);
            EXPECT_EQ(last.m_arrSamples[i], want) << "arrived " << arrived << ", value " << i;
            if (have == 8)
                EXPECT_FLOAT_EQ(last.m_arrSamples[i], float(std::ldexp(full[i], ScaleExponent)));
            else if (have == 0)
                EXPECT_EQ(last.m_arrSamples[i], 0.0f);
            else
                EXPECT_NE(last.m_arrSamples[i], 0.0f) << "a value cut after " << have << " bytes keeps them";
        }
        EXPECT_EQ(f.m_arrProcessed[1].m_arrSamples, last.m_arrSamples);
    }

    // A value cut after two bytes: only its two low bytes are there.
    const double two = cutBlock({full[0]}, 2)[0];
    uint64_t bits = 0, fullBits = 0;
    std::memcpy(&bits, &two, 8);
    std::memcpy(&fullBits, &full[0], 8);
    EXPECT_EQ(bits, fullBits & 0xFFFF);
}

TEST(PileTaggedImport, ABlockCutShortWithinTheSampleCapKeepsTheCap)
{
    // 2000 values declared, the file ends three bytes into value 1023: the wave takes the
    // header's 1024 samples, the last of them cut.
    std::vector<double> values(2000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = tiny(double(i) + 1.0 / 3.0);
    ByteWriter samples;
    for (double v : values)
        samples.f64(v);
    const int arrived = 1023 * 8 + 3;
    const double scale = std::ldexp(1.0, ScaleExponent);
    Pte p;
    p.real(0x506, scale).int16(0x406, 1).block({}).rec(0x111, 0, {}).rec(0x222, 0, {}).rec(0x333, 0, {});
    p.end(2000).raw(samples.bytes().left(arrived));
    CQevFile f = importPte(p.bytes());
    ASSERT_EQ(f.m_nWaves, 1);
    const CPileData& w = f.m_arrRaw[0];
    ASSERT_EQ(w.m_nSamples, 1024);
    ASSERT_EQ(w.m_arrSamples.size(), 1024u);
    EXPECT_FLOAT_EQ(w.m_arrSamples[0], float(1.0 / 3.0));
    EXPECT_FLOAT_EQ(w.m_arrSamples[1022], float(1022.0 + 1.0 / 3.0));
    const std::vector<double> read = cutBlock(std::vector<double>(values.begin(), values.begin() + 1024), arrived);
    EXPECT_EQ(w.m_arrSamples[1023], float(read[1023] * scale));
    EXPECT_NE(w.m_arrSamples[1023], 0.0f);  // its three low bytes arrived
    EXPECT_LT(std::fabs(w.m_arrSamples[1023]), 1.0e-20f);
}

TEST(PileTaggedImport, CheckRecordsBeyondTheEndReadAsZeros)
{
    Pte p;
    p.block({1.0, 2.0}).rec(0x501, 0, {});  // two of the three records are missing
    CQevFile f = importPte(p.bytes());
    // Not the per-block arrangement: a lead block and a blow count of 0 give no wave.
    EXPECT_EQ(f.m_nWaves, 0);
}

TEST(PileTaggedImport, TagEffects)
{
    Pte p;
    p.text(0x202, QString(60, QLatin1Char('x')))
        .real(0x413, 0.1257)
        .real(0x405, 2.5)
        .real(0x407, 3.0)
        .real(0x40A, 12.9)
        .real(0x40E, 1.75)
        .real(0x40F, 100.0)
        .real(0x403, 3999.9)
        .rec(0x503, 16, ByteWriter().u16(2015).u16(3).u16(2).u16(4).u16(13).u16(14).u16(15).u16(0).bytes())
        .real(0x404, 12.0)
        .real(0x414, 20000.0)
        .end(1024);
    CQevPileInfo h = readGroup(p.bytes());
    EXPECT_EQ(field(h.m_szProjectName, 50), std::string(49, 'x'));
    EXPECT_EQ(h.m_nDiameter, 400);
    EXPECT_EQ(h.m_fAmpStart, 2.5f);
    EXPECT_EQ(h.m_fAmpFactor, 3.0f);
    EXPECT_EQ(h.m_nRotation, 12);
    EXPECT_EQ(h.m_fSensitivity, 1.75f);
    EXPECT_EQ(h.m_nGain, 100);
    EXPECT_EQ(h.m_nVelocity, 3999);
    EXPECT_EQ(field(h.m_szTestDate, 16), "2015\xC4\xEA" "03\xD4\xC2" "04\xC8\xD5");
    EXPECT_EQ(field(h.m_szPourDate, 16), "2015\xC4\xEA" "03\xD4\xC2" "04\xC8\xD5");
    EXPECT_EQ(h.m_nTestHour, 13);
    EXPECT_EQ(h.m_nTestMinute, 14);
    EXPECT_EQ(h.m_nTestSecond, 15);
    EXPECT_EQ(h.m_fInterval, 50.0f);
    EXPECT_FLOAT_EQ(h.m_fToeTime, 12.0f * 2000.0f / 3999.0f);
    EXPECT_EQ(h.m_nPteSampleBytes, 8192u);
    EXPECT_DOUBLE_EQ(h.m_dPteBaseScale, 3355443.199868);

    // The velocity record after the frequency: the toe time uses the velocity held before.
    Pte q;
    q.real(0x404, 12.0).real(0x414, 20000.0).real(0x403, 4000.0).end(0);
    CQevPileInfo later = readGroup(q.bytes());
    EXPECT_FLOAT_EQ(later.m_fToeTime, 12.0f * 2000.0f / 3600.0f);
    EXPECT_EQ(later.m_nVelocity, 4000);

    Pte r;
    r.real(0x606, 0.001).end(1, 0x608);
    EXPECT_DOUBLE_EQ(readGroup(r.bytes()).m_dPteScale, 0.001 * 3355443.199868);
}

TEST(PileTaggedImport, FloatToIntegerConversionsSaturate)
{
    struct Case {
        double value;
        int16_t expected;
    } cases[] = {{1.0e9, 32767}, {-1.0e9, -32768}, {std::nan(""), 0}, {-3.9, -3}};
    for (const Case& c : cases) {
        Pte p;
        p.real(0x403, c.value).real(0x40F, c.value).end(0);
        CQevPileInfo h = readGroup(p.bytes());
        EXPECT_EQ(h.m_nVelocity, c.expected) << c.value;
        EXPECT_EQ(h.m_nGain, c.expected) << c.value;
    }
    Pte big;
    big.real(0x413, 1.0e12).end(0);
    EXPECT_EQ(readGroup(big.bytes()).m_nDiameter, 32767);
    Pte delay;
    delay.int32(0x504, 0x8000).end(0);  // 5 - (-32768) does not fit
    EXPECT_EQ(readGroup(delay.bytes()).m_nDelayPoints, 32767);

    // A zero frequency leaves the interval alone; a zero velocity the toe time.
    Pte zero;
    zero.real(0x403, 0.0).real(0x414, 0.0).end(0);
    CQevPileInfo z = readGroup(zero.bytes());
    EXPECT_EQ(z.m_fInterval, 5.0f);
    EXPECT_EQ(z.m_fToeTime, 0.0f);
}

TEST(PileTaggedImport, VersionRecordDecidesHowWideTheTextsOfTwoTagsAre)
{
    // With "1, 4, 3, 0" the length of 0x204 counts bytes: four bytes, then the pile number.
    Pte bytesCounted;
    bytesCounted.text(0x102, QStringLiteral("1, 4, 3, 0")).rec(0x204, 4, QByteArray(4, 'z'))
        .text(0x303, QStringLiteral("N1")).end(0);
    CQevPileInfo a = readGroup(bytesCounted.bytes());
    EXPECT_EQ(a.m_bPteWideTexts, 0);
    EXPECT_EQ(field(a.m_szVersion, 10), "1, 4, 3, ");  // the field keeps 9 of the 10 characters
    EXPECT_EQ(field(a.m_szPileNo, 20), "N1");

    // Any other version: the length counts characters (eight bytes).
    Pte charsCounted;
    charsCounted.text(0x102, QStringLiteral("2, 0, 0, 0")).rec(0x205, 4, QByteArray(8, 'z'))
        .text(0x303, QStringLiteral("N2")).end(0);
    CQevPileInfo b = readGroup(charsCounted.bytes());
    EXPECT_EQ(b.m_bPteWideTexts, 1);
    EXPECT_EQ(field(b.m_szPileNo, 20), "N2");
}

TEST(PileTaggedImport, PayloadsBeyondTheBufferAreReadPast)
{
    Pte p;
    p.text(0x202, QString(100, QLatin1Char('q')))  // 200 bytes
        .rec(0x40B, 300, QByteArray(300, '\x7F'))
        .text(0x303, QStringLiteral("after"))
        .end(2)
        .samples({1.0, 2.0})
        .checks();
    CQevFile f = importPte(p.bytes());
    EXPECT_EQ(field(f.m_Header.m_szProjectName, 50), std::string(49, 'q'));
    EXPECT_EQ(field(f.m_Header.m_szPileNo, 20), "after");
    ASSERT_EQ(f.m_nWaves, 1);
    EXPECT_EQ(f.m_arrRaw[0].m_arrSamples, (std::vector<float>{1.0f, 2.0f}));
}

TEST(PileTaggedImport, AnEmptyEndRecordTakesThePreviousPayload)
{
    Pte p;
    p.int32(0x40B, 16).rec(0x508, 0, {});
    bool ok = false;
    CQevPileInfo h = readGroup(p.bytes(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(h.m_nPteSampleBytes, 128u);

    bool unended = true;
    readGroup(Pte().int32(0x40B, 16).bytes(), &unended);
    EXPECT_FALSE(unended);  // a group without its end record fails
}

TEST(PileTaggedImport, CutOffsBecomeFrequenciesAndChooseTheFilter)
{
    struct Case {
        double high, low;
        float expectHigh, expectLow;
        int16_t filter;
    } cases[] = {
        {2.0, 0.5, 1000.0f, 4000.0f, 2},
        {2.0, 0.0, 1000.0f, 0.0f, 0},
        {0.0, 0.5, 0.0f, 4000.0f, 1},
        {0.0, 0.0, 0.0f, 0.0f, -1},
        {0.005, 0.0, 0.005f, 0.0f, -1},
    };
    for (const Case& c : cases) {
        Pte p;
        p.real(0x403, 4000.0).real(0x408, c.high).real(0x409, c.low).block({1.0}).checks();
        CQevFile f = importPte(p.bytes());
        EXPECT_FLOAT_EQ(f.m_Header.m_fHighCut, c.expectHigh);
        EXPECT_FLOAT_EQ(f.m_Header.m_fLowCut, c.expectLow);
        EXPECT_EQ(f.m_Header.m_nFilterType, c.filter) << c.high << " " << c.low;
    }
}

TEST(PileTaggedImport, ImportReplacesThePileOnlyThroughTheLoad)
{
    // The import starts from defaults, whatever the pile held.
    CQevFile f;
    f.m_nKind = KindPteFile;
    CQevPileInfo::SetField(f.m_Header.m_szPileNo, QStringLiteral("old"));
    f.m_Header.m_nDiameter = 123;
    Pte p;
    p.block({1.0}).checks();
    withLoad(p.bytes(), [&](Archive& ar) { f.Serialize(ar); });
    EXPECT_EQ(field(f.m_Header.m_szPileNo, 20), "");
    EXPECT_EQ(f.m_Header.m_nDiameter, 1000);
    EXPECT_EQ(f.m_nWaves, 1);
    EXPECT_EQ(f.m_nKind, KindPteFile);
}

TEST(PileTaggedImport, FormatPteDateDoesNotPadTheYear)
{
    SystemTime t;
    t.wYear = 15;
    t.wMonth = 3;
    t.wDay = 4;
    EXPECT_EQ(CQevPileInfo::FormatPteDate(t), QStringLiteral("15年03月04日"));
}
