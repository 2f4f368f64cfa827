// The conversions between pile files, PIT record files and sample texts: the bytes of the PIT
// records against a record built here from the layout, the round trip through all three
// forms, and the refusals that must leave no file behind.
#include "ByteWriter.h"
#include "output/export/DataConversion.h"
#include "platform/FileIo.h"
#include "platform/Prompt.h"
#include "records/QevFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace xoq;
using xoqtest::ByteWriter;

namespace {

// One PIT record in the documented layout, every field written by hand.
struct PitFields {
    // A record carries both names twice, in 8-byte and in 20-byte fields, so a test can fill one
    // pair and leave the other empty to see which one the reader uses. The date has a fixed width
    // of 8 bytes, such as 20190307, and is blank by default.
    QByteArray project8, pileNo8, date8 = QByteArray(8, ' ');
    // The units differ from those of the pile header: a header velocity of 3800 is stored here as
    // 3.8, and an interval of 20 us becomes a rate of 1e6 / 20 = 50000 samples per second.
    float length = 0, velocity = 4000.0f, rate = 16384.0f;
    std::vector<int16_t> samples;  // the rest of the 1024 are 0
    int16_t waveNo = 0;
    // Index of the sample where the head lies, counted from 0, whereas a pile wave holds its head
    // as a time in ms.
    int32_t head = 0;
    QByteArray project20, pileNo20;
};

// Writes the fields in file order, so the order of these calls is the layout. The offsets that
// follow from it are used by the tests: date at 32, length 40, velocity 44, rate 48, samples 52 to
// 2099, wave number 2100, head 2110, the long project name 2134 and the long pile number 2154.
QByteArray pitRecord(const PitFields& f)
{
    ByteWriter w;
    w.text(f.project8.toStdString(), 8).text(f.pileNo8.toStdString(), 8).text("Descrip ", 8).text("Infor   ", 8);
    // No width is given here, so date8 must hold exactly 8 bytes; otherwise each later field would
    // shift.
    w.raw(f.date8);
    w.f32(f.length).f32(f.velocity).f32(f.rate);
    // Writes 1024 values whatever the vector holds: missing ones become 0 and extra ones are left
    // out, which keeps the record length fixed.
    for (int i = 0; i < 1024; ++i)
        w.i16(i < int(f.samples.size()) ? f.samples[size_t(i)] : int16_t(0));
    w.i16(f.waveNo).f32(0.089f).f32(1.12305e-4f).i32(f.head);
    w.text(CPitData::MakerName, 20).text(f.project20.toStdString(), 20).text(f.pileNo20.toStdString(), 20);
    w.text("Description", 20).text("Information", 20).raw("08:08:08");
    w.i32(3).f32(4.0f).f32(4.0f).f32(0.089f).f32(1.0f).zeros(16).zeros(242);
    // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that returns
    // void.
    EXPECT_EQ(w.size(), 2500);
    return w.bytes();
}

// Takes the sample count from the vector, so the count and the array agree. The head is in ms, and
// the toe is the same for each wave because the PIT record expected here has no field that follows
// it.
CPileData wave(const std::vector<float>& samples, float head)
{
    CPileData d;
    d.m_nSamples = int16_t(samples.size());
    d.m_arrSamples = samples;
    d.m_fHeadTime = head;
    d.m_fToeTime = 4.0f;
    return d;
}

// Serialize serves for both storing and loading and so needs an object it may change. Taking the
// pile by value lets a caller pass a temporary such as threeWavePile() and keeps the caller's own
// pile as it was.
bool writePile(const QString& path, CQevFile pile)
{
    return bool(storeWithArchive(path, [&pile](Archive& ar) { pile.Serialize(ar); }));
}

bool readPile(const QString& path, CQevFile& pile)
{
    return bool(loadWithArchive(path, [&pile](Archive& ar) { pile.Serialize(ar); }));
}

// A file that cannot be opened reads as empty, the same as an empty one. A test that must tell
// them apart has to check the size or the existence as well.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Copies the bytes instead of casting the pointer, since a field need not be aligned: the head at
// 2110 is not on a multiple of 4. The offset is not checked, so a test asserts the size of the
// file first.
float f32At(const QByteArray& b, int at)
{
    float v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
int16_t i16At(const QByteArray& b, int at)
{
    int16_t v;
    std::memcpy(&v, b.constData() + at, 2);
    return v;
}
int32_t i32At(const QByteArray& b, int at)
{
    int32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

struct ConversionTest : ::testing::Test {
    QTemporaryDir dir;
    ScriptedPrompt scripted;
    // Must stay below scripted: members are built in order and destroyed in reverse, so the guard
    // is gone before the prompt it points to.
    PromptGuard guard{&scripted};

    QString path(const QString& name) const { return dir.path() + "/" + name; }
    // Folders are listed too, because one test puts folders where outputs would go and compares
    // the listing before and after.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
    // Builds lines of time in seconds, value and a constant 0. Six decimals keep a step of 0.00002
    // exact, but a step below a microsecond would be rounded, and the values are rounded to 1e-6
    // as well. The plain function pointer accepts only lambdas without a capture.
    QString text(int lines, double step, double (*value)(int)) const
    {
        QString t;
        for (int i = 0; i < lines; ++i)
            t += QString::asprintf("%.6f,%.6f,%d\n", i * step, value(i), 0);
        return t;
    }
};

// A pile of three raw waves: a short one with values at the edges of the 16-bit range, one
// longer than a record, and an empty one. The processed waves differ, to show that the raw
// waves are written.
CQevFile threeWavePile()
{
    CQevFile p;
    CQevPileInfo& h = p.m_Header;
    // Both names are longer than the 7 characters that fit the short fields and shorter than 20,
    // so the short fields show the cut and the long ones the whole name.
    CQevPileInfo::SetField(h.m_szProjectName, QStringLiteral("Bridge-North-7"));
    CQevPileInfo::SetField(h.m_szPileNo, QStringLiteral("P-123456789"));
    CQevPileInfo::SetField(h.m_szTestDate, QStringLiteral("2019年03月07日"));
    h.m_fLength = 12.5f;
    h.m_nVelocity = 3800;
    h.m_fInterval = 20.0f;
    h.m_nSamples = 1024;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> longWave(1100);
    for (int i = 0; i < 1100; ++i)
        longWave[size_t(i)] = float(i % 7);
    // The pattern i % 7 never exceeds 6, so 7 marks the last sample that fits a record. Taking the
    // samples one place too late would put the 500 there instead.
    longWave[1023] = 7.0f;
    longWave[1024] = 500.0f;  // beyond the record
    p.m_arrRaw = {wave({1.0f, -1.0f, 0.0f, 2500.0f, -3000.0f, nan, 100.0f, -0.05f}, 0.5f), wave(longWave, 1.23f),
                  wave({}, -0.01f)};
    // A 9 would be stored as 117, while the raw waves start with 13, 0 and 0, so a writer that
    // took these waves would fail at the first sample.
    p.m_arrProcessed = {wave({9.0f}, 0.0f), wave({9.0f}, 0.0f), wave({9.0f}, 0.0f)};
    p.m_nWaves = 3;
    return p;
}

TEST_F(ConversionTest, PileFileBecomesPitRecordsByteForByte)
{
    const QString in = path("a.QEV");
    ASSERT_TRUE(writePile(in, threeWavePile()));
    ASSERT_TRUE(CDataConversion::ConvertPileFileToPit(in));
    EXPECT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join('|').toStdString();

    PitFields f;
    f.project8 = "Bridge-";  // seven bytes and the NUL of the 8-byte field
    f.pileNo8 = "P-12345";
    f.date8 = "20190307";
    f.length = 12.5f;
    f.velocity = 3.8f;
    f.rate = 50000.0f;
    f.project20 = "Bridge-North-7";
    f.pileNo20 = "P-123456789";

    QByteArray expected;
    // The scale is 32768 / 2500 = 13.1072 per unit. 1 gives 13.1 and is cut to 13, 100 gives
    // 1310.72 and is cut to 1310, 2500 gives 32768, one more than fits, and -3000 gives about
    // -39322, which is held at -32768.
    f.samples = {13, -13, 0, 32767, -32768, 0, 1310, 0};  // saturated, NaN 0, -0.655 toward 0
    f.waveNo = 1;
    f.head = 25;  // 0.5 ms at 20 us
    expected += pitRecord(f);
    f.samples.assign(1024, 0);
    // The values 0 to 6 times 13.1072, cut to whole numbers: 6 gives 78.64 and so 78. Rounding
    // would give 79 there, so the pattern also tells truncation from rounding.
    const int16_t scaled[7] = {0, 13, 26, 39, 52, 65, 78};
    for (int i = 0; i < 1024; ++i)
        f.samples[size_t(i)] = scaled[i % 7];
    f.samples[1023] = 91;
    f.waveNo = 2;
    f.head = 61;  // 61.5 truncated
    expected += pitRecord(f);
    f.samples.clear();  // an empty wave is all zeros
    f.waveNo = 3;
    f.head = 0;  // -0.5 truncated toward zero
    expected += pitRecord(f);

    const QByteArray got = readAll(path("a.A"));
    // Three records of 2500 bytes. The size is asserted first because the loop below indexes both
    // arrays without a check of its own.
    ASSERT_EQ(got.size(), 7500);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 2500; ++i)
            ASSERT_EQ(uint8_t(got[r * 2500 + i]), uint8_t(expected[r * 2500 + i])) << "record " << r << " byte " << i;
}

TEST_F(ConversionTest, SampleScalingTruncatesAndSaturates)
{
    // The two limits are not symmetric: -2500 scales to exactly -32768 and fits, while 2500 scales
    // to 32768 and must be held at 32767. 2499.9 gives 32766.7 and is cut, not rounded up. 0.076
    // and -0.0762 both stay just short of one step and become 0.
    const struct {
        double v;
        int16_t stored;
    } cases[] = {{1.0, 13},           {-1.0, -13},          {0.076, 0},          {2499.9, 32766},
                 {2500.0, 32767},     {1e9, 32767},         {-2500.0, -32768},   {-1e9, -32768},
                 {std::nan(""), 0},   {HUGE_VAL, 32767},    {-HUGE_VAL, -32768}, {-0.0762, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CDataConversion::PitSample(c.v), c.stored) << c.v;
}

TEST_F(ConversionTest, TextToPileToPitAndBack)
{
    // 1024 lines at 20 us.
    const QString txt = path("Pile 7.txt");
    // An amplitude of 100 is far inside the range of 2500, so nothing saturates and the way back
    // can be compared with this same function.
    auto value = [](int i) { return 100.0 * std::sin(i * 0.03); };
    ASSERT_TRUE(writeBytes(txt, text(1024, 0.00002, value).toLatin1()));
    ASSERT_EQ(CDataConversion::ConvertTextFiles({txt}), 1);
    EXPECT_TRUE(scripted.texts().isEmpty());

    CQevFile pile;
    ASSERT_TRUE(readPile(path("Pile 7.qev"), pile));
    const CQevPileInfo& h = pile.m_Header;
    EXPECT_NEAR(h.m_fInterval, 20.0f, 1e-3);
    // A text file has no header, so the pile number comes from the file name without its
    // extension, and the date, length and velocity checked below are fixed defaults.
    EXPECT_EQ(CQevPileInfo::FieldText(h.m_szPileNo), QStringLiteral("Pile 7"));
    EXPECT_EQ(CQevPileInfo::FieldText(h.m_szTestDate), QStringLiteral("2007年01月03日"));
    EXPECT_EQ(CQevPileInfo::FieldText(h.m_szPourDate), QStringLiteral("2007年01月03日"));
    EXPECT_EQ(h.m_fLength, 45.0f);
    EXPECT_EQ(h.m_nVelocity, 4200);
    EXPECT_EQ(h.m_nSamples, 1024);
    EXPECT_EQ(h.m_nSensorType, 0);
    EXPECT_FLOAT_EQ(h.m_fSensitivity, 196.133f);
    EXPECT_EQ(h.m_nDelayPoints, -100);
    EXPECT_EQ(h.m_nBlowCount, 1);
    EXPECT_EQ(h.m_nFilterType, -1);
    EXPECT_EQ(h.m_nWaveletMode, 1);
    EXPECT_EQ(h.m_nFlawCount, 0);
    ASSERT_EQ(pile.m_nWaves, 1);
    for (const auto* arr : {&pile.m_arrRaw, &pile.m_arrProcessed}) {
        const CPileData& w = arr->at(0);
        ASSERT_EQ(w.m_arrSamples.size(), 1024u);
        // The text carried six decimals, so the expected value is rounded to 1e-6 before it is
        // compared.
        EXPECT_FLOAT_EQ(w.m_arrSamples[500], float(std::round(value(500) * 1e6) / 1e6));
        EXPECT_EQ(w.m_fHeadTime, 0.0f);
        // The toe follows from the default length and velocity as the time there and back: 2 * 45
        // / 4200 s = 21.43 ms.
        EXPECT_NEAR(w.m_fToeTime, 21.43f, 0.01f);
        EXPECT_EQ(w.m_fHorzRatio, 1.0f);
        EXPECT_EQ(w.m_fDisplayFactor, 1.0f);
    }

    ASSERT_TRUE(CDataConversion::ConvertPileFileToPit(path("Pile 7.qev")));
    const QByteArray pit = readAll(path("Pile 7.A"));
    ASSERT_EQ(pit.size(), 2500);
    EXPECT_EQ(pit.mid(0, 4), QByteArray("TXT\0", 4));
    EXPECT_EQ(pit.mid(32, 8), QByteArray("20070103"));
    EXPECT_EQ(f32At(pit, 40), 45.0f);
    EXPECT_FLOAT_EQ(f32At(pit, 44), 4.2f);
    EXPECT_NEAR(f32At(pit, 48), 50000.0f, 0.5f);
    EXPECT_EQ(i16At(pit, 2100), 1);
    EXPECT_EQ(i32At(pit, 2110), 0);
    EXPECT_EQ(pit.mid(2154, 7), QByteArray("Pile 7\0", 7));
    // Samples are two bytes each from offset 52, so index 1023 lies at 2098, right before the wave
    // number. The expected value starts from the float stored in the pile, because the conversion
    // reads that and not the sine.
    for (int i : {0, 1, 100, 500, 1023})
        EXPECT_EQ(i16At(pit, 52 + 2 * i), int16_t(std::trunc(double(pile.m_arrRaw[0].m_arrSamples[size_t(i)]) * 32768.0 / 2500.0)))
            << i;

    // And back: the PIT records become a pile again, within one step of the 16-bit scale.
    ASSERT_TRUE(QFile::remove(path("Pile 7.qev")));
    ASSERT_TRUE(CDataConversion::ConvertPitFile(path("Pile 7.A")));
    CQevFile back;
    ASSERT_TRUE(readPile(path("Pile 7.QEV"), back));
    EXPECT_NEAR(back.m_Header.m_fInterval, 20.0f, 1e-3);
    EXPECT_EQ(back.m_Header.m_nVelocity, 4200);
    EXPECT_EQ(back.m_Header.m_fLength, 45.0f);
    EXPECT_EQ(CQevPileInfo::FieldText(back.m_Header.m_szProjectName), QStringLiteral("TXT"));
    EXPECT_EQ(CQevPileInfo::FieldText(back.m_Header.m_szPileNo), QStringLiteral("Pile 7"));
    EXPECT_EQ(CQevPileInfo::FieldText(back.m_Header.m_szTestDate), QStringLiteral("2007年01月03日"));
    ASSERT_EQ(back.m_nWaves, 1);
    ASSERT_EQ(back.m_arrRaw[0].m_arrSamples.size(), 1024u);
    // Truncation loses less than one step, 2500 / 32768 = 0.0763; the extra 1e-5 covers the
    // rounding in the text and in the floats.
    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR(back.m_arrRaw[0].m_arrSamples[size_t(i)], value(i), 2500.0 / 32768.0 + 1e-5) << i;
    EXPECT_EQ(back.m_arrProcessed[0].m_arrSamples, back.m_arrRaw[0].m_arrSamples);
}

TEST_F(ConversionTest, PitRecordsGiveOneWavePerRecordWithTheirHeads)
{
    PitFields f;
    // The 8-byte names stay empty, so the names read back below can come only from the 20-byte
    // fields.
    f.project20 = "Quay";
    f.pileNo20 = "Q-3";
    f.date8 = "20210915";
    f.length = 9.5f;
    f.velocity = 3.6f;
    f.rate = 25000.0f;  // 40 us
    f.samples = {13, -26, 32767};
    f.head = 10;
    f.waveNo = 1;
    QByteArray bytes = pitRecord(f);
    f.samples = {-32768};
    // The valid indices end at 1023, so 5000 points at no sample.
    f.head = 5000;  // outside the record: the first sample
    f.waveNo = 2;
    bytes += pitRecord(f);
    ASSERT_TRUE(writeBytes(path("q.A"), bytes));

    ASSERT_TRUE(CDataConversion::ConvertPitFile(path("q.A")));
    CQevFile p;
    ASSERT_TRUE(readPile(path("q.QEV"), p));
    EXPECT_EQ(CQevPileInfo::FieldText(p.m_Header.m_szProjectName), QStringLiteral("Quay"));
    EXPECT_EQ(CQevPileInfo::FieldText(p.m_Header.m_szPileNo), QStringLiteral("Q-3"));
    EXPECT_EQ(CQevPileInfo::FieldText(p.m_Header.m_szTestDate), QStringLiteral("2021年09月15日"));
    // 3.6 as a float lies slightly below 3.6, so cutting its exact product with 1000 would give
    // 3599; the expected 3600 needs rounding.
    EXPECT_EQ(p.m_Header.m_nVelocity, 3600);
    EXPECT_EQ(p.m_Header.m_fLength, 9.5f);
    EXPECT_NEAR(p.m_Header.m_fInterval, 40.0f, 1e-4);
    // The blow count follows the number of records in the file, here two.
    EXPECT_EQ(p.m_Header.m_nBlowCount, 2);
    ASSERT_EQ(p.m_nWaves, 2);
    EXPECT_NEAR(p.m_arrRaw[0].m_arrSamples[1], -26 * 2500.0 / 32768.0, 1e-5);
    EXPECT_NEAR(p.m_arrRaw[0].m_arrSamples[2], 32767 * 2500.0 / 32768.0, 1e-3);
    EXPECT_EQ(p.m_arrRaw[0].m_arrSamples[3], 0.0f);
    EXPECT_NEAR(p.m_arrRaw[0].m_fHeadTime, 0.4f, 1e-6);  // sample 10 at 40 us
    EXPECT_EQ(p.m_arrRaw[1].m_fHeadTime, 0.0f);
    // Worked out from the length and velocity of the record: 2 * 9.5 / 3600 s = 5.28 ms.
    EXPECT_NEAR(p.m_arrRaw[1].m_fToeTime, 9.5 * 2000 / 3600, 1e-4);
}

TEST_F(ConversionTest, ShortTextIsPaddedWithZeros)
{
    const QString txt = path("short.txt");
    ASSERT_TRUE(writeBytes(txt, "0.0,1.5,0\n0.00002,-2.25,0\n\n0.00004,3.0,0"));  // a blank line, no final break
    ASSERT_TRUE(CDataConversion::ConvertTextFile(txt));
    CQevFile p;
    ASSERT_TRUE(readPile(path("short.qev"), p));
    ASSERT_EQ(p.m_arrRaw[0].m_arrSamples.size(), 1024u);
    const std::vector<float>& s = p.m_arrRaw[0].m_arrSamples;
    // These three values are exact in binary, so they can be compared without a tolerance. The 3.0
    // at index 2 shows that the blank line took no place among the samples and that the
    // unterminated last line counted.
    EXPECT_EQ(s[0], 1.5f);
    EXPECT_EQ(s[1], -2.25f);
    EXPECT_EQ(s[2], 3.0f);
    for (size_t i = 3; i < s.size(); ++i)
        ASSERT_EQ(s[i], 0.0f) << i;
    EXPECT_EQ(p.m_arrProcessed[0].m_arrSamples, s);
    EXPECT_NEAR(p.m_Header.m_fInterval, 20.0f, 1e-3);
}

TEST_F(ConversionTest, ATextLongerThanARecordKeepsItsFirstSamples)
{
    const QString txt = path("long.txt");
    ASSERT_TRUE(writeBytes(txt, text(1500, 0.00001, [](int i) { return double(i); }).toLatin1()));
    ASSERT_TRUE(CDataConversion::ConvertTextFile(txt));
    CQevFile p;
    ASSERT_TRUE(readPile(path("long.qev"), p));
    ASSERT_EQ(p.m_arrRaw[0].m_arrSamples.size(), 1024u);
    // Each value equals its line index, so 1023 in the last place proves that the first 1024 lines
    // were kept in order, without thinning or a shift.
    EXPECT_EQ(p.m_arrRaw[0].m_arrSamples[1023], 1023.0f);
    EXPECT_NEAR(p.m_Header.m_fInterval, 10.0f, 1e-3);
}

TEST_F(ConversionTest, ANonPositiveTimeStepIsRefused)
{
    // In "equal" the third time is later, so a positive span over the file is not enough. "single"
    // and "empty" have no second time to take a step from. In "underflow" the step is positive as
    // a double, but 1e-300 s is 1e-294 us, which becomes 0 in the float interval.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"equal", "0.001,1,0\n0.001,2,0\n0.002,3,0\n"},
        {"backwards", "0.002,1,0\n0.001,2,0\n"},
        {"single", "0.0,1,0\n"},
        {"empty", ""},
        {"underflow", "0,1,0\n1e-300,2,0\n"},
    };
    for (const auto& c : cases) {
        scripted.clear();
        const QString txt = path(QString::fromLatin1(c.name) + ".txt");
        ASSERT_TRUE(writeBytes(txt, c.text));
        EXPECT_FALSE(CDataConversion::ConvertTextFile(txt)) << c.name;
        EXPECT_EQ(scripted.texts(), QStringList{CDataConversion::kBadTimeStep.arg(txt)}) << c.name;
        EXPECT_FALSE(QFile::exists(path(QString::fromLatin1(c.name) + ".qev"))) << c.name;
    }

    // A pile file without a usable sampling interval gives no PIT file, nor a record without
    // a sampling rate a pile file.
    for (float interval : {0.0f, -5.0f, 1e-40f, std::numeric_limits<float>::quiet_NaN()}) {
        scripted.clear();
        CQevFile pile = threeWavePile();
        // Two of these intervals would pass a plain test for zero or less: NaN fails every ordered
        // comparison, and 1e-40 is positive but gives a rate of 1e46, beyond the range of a float.
        pile.m_Header.m_fInterval = interval;
        ASSERT_TRUE(writePile(path("z.QEV"), pile));
        EXPECT_FALSE(CDataConversion::ConvertPileFileToPit(path("z.QEV"))) << interval;
        EXPECT_EQ(scripted.texts(), QStringList{CDataConversion::kBadTimeStep.arg(path("z.QEV"))});
        EXPECT_FALSE(QFile::exists(path("z.A")));
    }
    scripted.clear();
    PitFields f;
    f.rate = 0.0f;
    ASSERT_TRUE(writeBytes(path("r.A"), pitRecord(f)));
    EXPECT_FALSE(CDataConversion::ConvertPitFile(path("r.A")));
    EXPECT_EQ(scripted.texts(), QStringList{CDataConversion::kBadTimeStep.arg(path("r.A"))});
    EXPECT_FALSE(QFile::exists(path("r.QEV")));
}

TEST_F(ConversionTest, BadInputIsReportedAndWritesNothing)
{
    const QString txt = path("bad.txt");
    ASSERT_TRUE(writeBytes(txt, "0.0,1,0\n0.00002;2;0\n"));
    const QString longLine = path("wide.txt");
    ASSERT_TRUE(writeBytes(longLine, "0.0,1,0\n" + QByteArray(5000, '7') + "\n"));
    const QString nanText = path("nan.txt");
    ASSERT_TRUE(writeBytes(nanText, "0.0,nan,0\n0.00002,1,0\n"));
    ASSERT_TRUE(writePile(path("whole.QEV"), threeWavePile()));
    QByteArray pileBytes = readAll(path("whole.QEV"));
    ASSERT_TRUE(writeBytes(path("trunc.QEV"), pileBytes.left(pileBytes.size() - 100)));
    PitFields f;
    f.rate = 20000.0f;
    // One byte short of a record. The next file has a whole record and 100 bytes more and is
    // refused as a whole, without converting the good record. The empty one holds no record,
    // although its size divides evenly by 2500.
    ASSERT_TRUE(writeBytes(path("cut.A"), pitRecord(f).left(2499)));
    ASSERT_TRUE(writeBytes(path("long.A"), pitRecord(f) + QByteArray(100, '\0')));
    ASSERT_TRUE(writeBytes(path("none.A"), QByteArray()));

    const struct {
        // Direction of the conversion: 0 from PIT to pile, 1 from pile to PIT, 2 from text to
        // pile.
        int mode;
        QString input;
        QString shown;
        QString output;
    } cases[] = {
        {2, txt, CDataConversion::kBadTextLine.arg(txt).arg(2), path("bad.qev")},
        {2, longLine, CDataConversion::kBadTextLine.arg(longLine).arg(2), path("wide.qev")},
        {2, nanText, CDataConversion::kBadTextLine.arg(nanText).arg(1), path("nan.qev")},
        {2, path("missing.txt"), QStringLiteral("读文本文件失败！"), path("missing.qev")},
        {1, path("missing.QEV"), path("missing.QEV") + QStringLiteral("无法打开!"), path("missing.A")},
        {1, path("trunc.QEV"), CDataConversion::kBadFormat.arg(path("trunc.QEV")), path("trunc.A")},
        {0, path("cut.A"), CDataConversion::kBadFormat.arg(path("cut.A")), path("cut.QEV")},
        {0, path("long.A"), CDataConversion::kBadFormat.arg(path("long.A")), path("long.QEV")},
        {0, path("none.A"), CDataConversion::kBadFormat.arg(path("none.A")), path("none.QEV")},
        {0, path("missing.A"), path("missing.A") + QStringLiteral("无法打开!"), path("missing.QEV")},
    };
    for (const auto& c : cases) {
        scripted.clear();
        // For the missing inputs this is empty both before and after, so the comparison at the end
        // says something only about files that exist.
        const QByteArray before = readAll(c.input);
        EXPECT_EQ(CDataConversion::Convert(c.mode, {c.input}), 0) << c.input.toStdString();
        EXPECT_EQ(scripted.texts(), QStringList{c.shown}) << c.input.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.output)) << c.output.toStdString();
        EXPECT_EQ(readAll(c.input), before);
    }
}

TEST_F(ConversionTest, AnOutputThatCannotBeWrittenIsReportedAndLeftAlone)
{
    // A folder where each output would go: nothing can replace it.
    ASSERT_TRUE(writePile(path("a.QEV"), threeWavePile()));
    ASSERT_TRUE(QDir().mkpath(path("a.A")));
    const QString txt = path("t.txt");
    ASSERT_TRUE(writeBytes(txt, "0,1,0\n0.00002,2,0\n"));
    ASSERT_TRUE(QDir().mkpath(path("t.qev")));
    PitFields f;
    f.rate = 20000.0f;
    ASSERT_TRUE(writeBytes(path("p.A"), pitRecord(f)));
    ASSERT_TRUE(QDir().mkpath(path("p.QEV")));
    // Taken after the inputs and folders are in place, so any difference later comes from the
    // conversions.
    const QStringList before = files();

    EXPECT_EQ(CDataConversion::ConvertPileFilesToPit({path("a.QEV")}), 0);
    EXPECT_EQ(CDataConversion::ConvertTextFiles({txt}), 0);
    EXPECT_EQ(CDataConversion::ConvertPitFiles({path("p.A")}), 0);
    // The prompt is not cleared between the three calls, so the messages stand in call order.
    // Writing a PIT file has a message of its own; both ways of writing a pile file share one.
    EXPECT_EQ(scripted.texts(), (QStringList{QStringLiteral("写Pit文件失败!"), QStringLiteral("打开保存文件失败!"),
                                             QStringLiteral("打开保存文件失败!")}));
    // No temporary or partial file stays behind, and the folders stay empty.
    EXPECT_EQ(files(), before);
    for (const char* d : {"a.A", "t.qev", "p.QEV"})
        EXPECT_TRUE(QDir(path(QString::fromLatin1(d))).isEmpty()) << d;
}

TEST_F(ConversionTest, CountsOnlyTheFilesWrittenAndGoesOnAfterAFailure)
{
    ASSERT_TRUE(writeBytes(path("1.txt"), "0,1,0\n0.00002,2,0\n"));
    ASSERT_TRUE(writeBytes(path("2.txt"), "0,1,0\n"));
    ASSERT_TRUE(writeBytes(path("3.txt"), "0,1,0\n0.00005,2,0\n"));
    // The last good file comes after both failures, so a loop that stopped at the first one would
    // return 1. Each failure shows one message and a success shows none.
    EXPECT_EQ(CDataConversion::Convert(2, {path("1.txt"), path("2.txt"), path("missing.txt"), path("3.txt")}), 2);
    EXPECT_EQ(scripted.texts().size(), 2);
    EXPECT_TRUE(QFile::exists(path("1.qev")));
    EXPECT_FALSE(QFile::exists(path("2.qev")));
    EXPECT_TRUE(QFile::exists(path("3.qev")));
}

TEST_F(ConversionTest, AnInputIsNeverItsOwnOutput)
{
    // A text file that carries the pile file's extension would be replaced by its conversion.
    const QString same = path("x.qev");
    ASSERT_TRUE(writeBytes(same, "0,1,0\n0.00002,2,0\n"));
    const QByteArray before = readAll(same);
    EXPECT_FALSE(CDataConversion::ConvertTextFile(same));
    EXPECT_EQ(scripted.texts(), QStringList{CDataConversion::kSameFile.arg(same)});
    EXPECT_EQ(readAll(same), before);
}

// A pile file where the conversion would write holds field data: it is replaced only after a
// Yes to the question naming it; Enter keeps it.
TEST_F(ConversionTest, AnExistingPileFileIsReplacedOnlyOnYes)
{
    // Both files are written anew in each round, so the Yes round does not depend on what the No
    // round left.
    for (const Prompt::Answer answer : {Prompt::Answer::No, Prompt::Answer::Yes}) {
        const QString txt = path("t.txt");
        ASSERT_TRUE(writeBytes(txt, "0,1,0\n0.00002,2,0\n"));
        const QString pile = path("t.qev");
        ASSERT_TRUE(writeBytes(pile, "a pile of the field"));
        scripted.clear();
        scripted.answers = {answer};
        EXPECT_EQ(CDataConversion::ConvertTextFile(txt), answer == Prompt::Answer::Yes);
        // Asserted before shown[0] is used. One entry also means that neither answer is followed
        // by a further message.
        ASSERT_EQ(scripted.shown.size(), 1u);
        EXPECT_TRUE(scripted.shown[0].question);
        EXPECT_EQ(scripted.shown[0].text, CDataConversion::kReplace.arg(pile));
        EXPECT_EQ(scripted.shown[0].defaultAnswer, Prompt::Answer::No);
        // Compares two truths: the old bytes must still be there after No and must be gone after
        // Yes.
        EXPECT_EQ(readAll(pile) == "a pile of the field", answer == Prompt::Answer::No);
    }
}

TEST_F(ConversionTest, OutputPathsReplaceTheExtension)
{
    // The case of the new extension depends on the direction: text gives .qev and PIT gives .QEV.
    // Only the part after the last dot is replaced, so a.b.qev keeps its a.b, and a name without a
    // dot gets the extension added.
    EXPECT_EQ(CDataConversion::OutputPath(1, "/d/a.QEV"), "/d/a.A");
    EXPECT_EQ(CDataConversion::OutputPath(1, "/d/a.b.qev"), "/d/a.b.A");
    EXPECT_EQ(CDataConversion::OutputPath(2, "/d/a.txt"), "/d/a.qev");
    EXPECT_EQ(CDataConversion::OutputPath(2, "/d/noext"), "/d/noext.qev");
    EXPECT_EQ(CDataConversion::OutputPath(0, "/d/a.A"), "/d/a.QEV");
}

}
