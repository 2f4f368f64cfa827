// The .SSS and .PRT files of the other makers' formats, compared byte for byte with files
// built here from the layouts, and the conversion commands over a project's pile files.
#include "ByteWriter.h"
#include "PrintTestSupport.h"
#include "output/export/ForeignExport.h"
#include "output/OutputCommands.h"
#include "app/CommandIds.h"
#include "app/OutputHooks.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstring>
#include <limits>

using namespace xoq;
using xoqtest::ByteWriter;

namespace {

// Texts of the header as they stand in the pile file (code page 936 bytes).
const char kProjectName[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";      // longer than the 16 bytes taken
const char kPileNo[] = "PILE-0123456789XYZ";                 // 16 bytes to .SSS, 8 to .PRT
// "2015年09月28日" in code page 936, a NUL, and a stray byte at 15 that the rewrite keeps.
const char kTestDate[16] = {'2', '0', '1', '5', char(0xC4), char(0xEA), '0', '9', char(0xD4), char(0xC2),
                            '2', '8', char(0xC8), char(0xD5), 0, 'Z'};

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A pile whose raw wave w holds samples[w] and gain 10 + w; the processed waves differ, so a
// writer that took them would be seen.
CQevFile foreignPile(const std::vector<std::vector<float>>& samples)
{
    CQevFile pile;
    CQevPileInfo& h = pile.m_Header;
    std::memset(h.m_szProjectName, 0, sizeof h.m_szProjectName);
    std::memcpy(h.m_szProjectName, kProjectName, sizeof kProjectName);
    std::memset(h.m_szPileNo, 0, sizeof h.m_szPileNo);
    std::memcpy(h.m_szPileNo, kPileNo, sizeof kPileNo);
    std::memcpy(h.m_szTestDate, kTestDate, 16);
    h.m_nSamples = 1024;
    h.m_fInterval = 20.0f;
    h.m_nVelocity = 3800;
    h.m_fLength = 12.5f;
    h.m_nDiameter = 800;
    h.m_fLowCut = 123.7f;
    h.m_fHighCut = 2000.9f;
    h.m_nCurWave = 0;
    for (size_t w = 0; w < samples.size(); ++w) {
        CPileData raw;
        raw.m_nSamples = int16_t(samples[w].size());
        raw.m_arrSamples = samples[w];
        raw.m_nGain = int16_t(10 + w);
        CPileData processed = raw;
        for (float& v : processed.m_arrSamples)
            v = 777.0f;
        processed.m_nGain = 99;
        pile.m_arrRaw.push_back(raw);
        pile.m_arrProcessed.push_back(processed);
    }
    pile.m_nWaves = int16_t(samples.size());
    pile.m_Header.m_nBlowCount = pile.m_nWaves;
    return pile;
}

std::vector<std::vector<float>> ramps(int waves, int n)
{
    std::vector<std::vector<float>> out;
    for (int w = 0; w < waves; ++w) {
        std::vector<float> s;
        for (int i = 0; i < n; ++i)
            s.push_back(float(w * 100 + i));
        out.push_back(s);
    }
    return out;
}

// The .SSS header of the table for the pile above.
QByteArray sssHeader(int channels)
{
    ByteWriter b;
    b.i16(0).i16(1).i16(0).i16(int16_t(channels)).i16(1024);
    b.text("ABCDEFGHIJKLMNOP", 16);
    b.raw(QByteArray("2015-09-28\0\0\0", 13)).u8(0xD5).u8(0).u8('Z');
    b.raw(QByteArray::fromHex("ACAD583DACAD583DE926713F00401C45CDCCCC3E00002040000000C03FCDCC4C"));
    b.f32(3800.0f).f32(3800.0f).f32(12.5f).f32(12.5f);
    b.zeros(14);
    b.text("PILE-0123456789X", 16);
    b.i16(0).f32(800.0f).f32(30.0f).zeros(32);
    EXPECT_EQ(b.size(), 162);
    return b.bytes();
}

QByteArray sssChannel(int gain, const std::vector<int16_t>& values)
{
    ByteWriter b;
    b.f32(20.0f).i16(int16_t(gain)).f32(300.0f).f32(0.0f).f32(1.0f).f32(1.0f).i16(0).zeros(64);
    EXPECT_EQ(b.size(), 88);
    for (int16_t v : values)
        b.i16(v);
    return b.bytes();
}

QByteArray prtHeader(int channels)
{
    ByteWriter b;
    b.raw(QByteArray("RSMPRT"));
    QByteArray gap(44, '\0');
    gap[4] = 3;
    gap[8] = 50;
    gap[12] = char(153);
    b.raw(gap);
    b.raw(QByteArray("  000050")).u8(0);
    b.f32(12.5f).i32(800).i32(3800).i32(123).i32(2000);
    b.zeros(28).f32(20.0f).zeros(4).i32(channels).i32(1024).zeros(21);
    b.text("PILE-012", 8).u8(0);
    EXPECT_EQ(b.size(), 153);
    return b.bytes();
}

QByteArray prtChannel(const std::vector<float>& values)
{
    ByteWriter b;
    for (float v : values)
        b.f32(v);
    for (size_t i = values.size(); i < 1024; ++i)
        b.f32(0.0f);
    return b.bytes();
}

// The ramp wave w of n samples as .SSS values.
std::vector<int16_t> sssRamp(int w, int n)
{
    std::vector<int16_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(int16_t(-std::trunc((w * 100 + i) * 32768.0 / 10000.0)));
    return out;
}

std::vector<float> prtRamp(int w, int n)
{
    std::vector<float> out;
    for (int i = 0; i < std::min(n, 1024); ++i)
        out.push_back(float((w * 100 + i) / 1000.0));
    return out;
}

struct ForeignFixture : xoqtest::PrintFixture {
    QString pilePath(const QString& name) const { return path(name); }
    void writeAt(const QString& name, const CQevFile& pile) { ASSERT_TRUE(xoqtest::writePile(path(name), pile)); }
    void project(const std::vector<std::pair<QString, int>>& entries)
    {
        doc.m_Project = CDlxFile();
        for (const auto& [file, valid] : entries) {
            CQevFileInfo entry;
            CQevPileInfo::SetField(entry.m_szFileName, file);
            entry.m_nValid = int16_t(valid);
            doc.m_Project.m_arrEntries.push_back(entry);
        }
        doc.m_Project.m_nEntries = int16_t(entries.size());
        doc.m_Project.m_Info.m_nEntryCount = doc.m_Project.m_nEntries;
        doc.m_strProjectDir = dir.path();
        doc.m_nProjectState = ProjectOnDisk;
        doc.m_nPileState = PileOnDisk;
    }
    QStringList outputs(const char* pattern) const
    {
        QStringList names = QDir(dir.path()).entryList({QString::fromLatin1(pattern)}, QDir::Files);
        names.sort();
        return names;
    }
};

}

// The sample values of the examples, and what wrapping would have got wrong.
TEST(SssSample, ScalesTruncatesAndSaturates)
{
    struct Case {
        float v;
        int16_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{1.0f, -3}, Case{-1.0f, 3}, Case{0.5f, -1}, Case{0.2f, 0}, Case{-0.2f, 0},
                          Case{10000.0f, -32768}, Case{-10000.0f, 32767}, Case{9999.0f, -32764},
                          Case{-9999.0f, 32764}, Case{1.0e9f, -32768}, Case{-1.0e9f, 32767}, Case{nan, 0},
                          Case{inf, -32768}, Case{-inf, 32767}}) {
        SCOPED_TRACE(testing::Message() << "v = " << c.v);
        EXPECT_EQ(SssSample(c.v), c.expected);
    }
}

TEST(SssDate, RewritesTheChineseDateToDashes)
{
    const QByteArray b = SssDate(kTestDate);
    ASSERT_EQ(b.size(), 16);
    EXPECT_EQ(b.left(11), QByteArray("2015-09-28\0", 11));
    EXPECT_EQ(b.mid(11, 2), QByteArray(2, '\0'));
    EXPECT_EQ(uint8_t(b[13]), 0xD5);  // bytes 13 to 15 keep what the field held
    EXPECT_EQ(b[15], 'Z');
}

// One .SSS file against the table: the header, then per channel its header and samples,
// with the examples' scaling.
TEST(SssFile, MatchesTheLayoutByteForByte)
{
    const std::vector<float> examples = {1.0f, -1.0f, 0.5f, 0.2f, 10000.0f, -10000.0f,
                                         std::numeric_limits<float>::quiet_NaN(), 1234.0f};
    CQevFile pile = foreignPile({examples, {2.0f, 3.0f}});
    const QByteArray expected = sssHeader(2) + sssChannel(10, {-3, 3, -1, 0, -32768, 32767, 0, -4043}) +
                                sssChannel(11, {-6, -9});
    EXPECT_EQ(SssFileBytes(pile, 0).toHex(), expected.toHex());
    // A negative first channel counts as 0.
    EXPECT_EQ(SssFileBytes(pile, -5), expected);
}

// A wave's own sample count decides how many samples are written; one that lies about its
// array writes only what is there.
TEST(SssFile, WritesEachWavesOwnSamples)
{
    CQevFile pile = foreignPile({{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}});
    pile.m_arrRaw[1].m_nSamples = 30000;
    const QByteArray expected = sssHeader(2) + sssChannel(10, {-3, -3, -3}) + sssChannel(11, {-3, -3, -3, -3, -3});
    EXPECT_EQ(SssFileBytes(pile, 0), expected);
}

TEST(PrtFile, MatchesTheLayoutByteForByte)
{
    std::vector<float> longWave(2000), shortWave(800);
    for (int i = 0; i < 2000; ++i)
        longWave[size_t(i)] = float(i);
    for (int i = 0; i < 800; ++i)
        shortWave[size_t(i)] = float(-i);
    longWave[5] = 1234.0f;
    CQevFile pile = foreignPile({longWave, shortWave});
    std::vector<float> first, second;
    for (int i = 0; i < 1024; ++i)
        first.push_back(float(double(longWave[size_t(i)]) / 1000.0));
    for (int i = 0; i < 800; ++i)
        second.push_back(float(-i / 1000.0));
    ASSERT_EQ(first[5], 1.234f);
    const QByteArray expected = prtHeader(2) + prtChannel(first) + prtChannel(second);
    const QByteArray bytes = PrtFileBytes(pile, 0);
    ASSERT_EQ(bytes.size(), 153 + 2 * 4096);
    EXPECT_EQ(bytes.toHex(), expected.toHex());
}

// How many waves go into each file, and the names of the files, through the pile file on disk.
TEST_F(ForeignFixture, ChannelsAreSplitIntoNumberedFiles)
{
    struct Case {
        int waves;
        int format;
        std::vector<std::pair<const char*, std::vector<int>>> files;  // name, its waves
    };
    const std::vector<Case> cases = {
        {6, ForeignSss, {{"A.SSS", {0, 1, 2, 3}}, {"A-01.SSS", {4, 5}}}},
        {9, ForeignSss, {{"A.SSS", {0, 1, 2, 3}}, {"A-01.SSS", {4, 5, 6, 7}}, {"A-02.SSS", {8}}}},
        {4, ForeignSss, {{"A.SSS", {0, 1, 2, 3}}}},
        {6, ForeignPrt, {{"A.PRT", {0, 1, 2}}, {"A-01.PRT", {3, 4, 5}}}},
        {7, ForeignPrt, {{"A.PRT", {0, 1, 2}}, {"A-01.PRT", {3, 4, 5}}, {"A-02.PRT", {6}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.waves << " waves, format " << c.format);
        for (const QString& f : outputs("A*.???"))
            QFile::remove(path(f));
        writeAt(QStringLiteral("A.QEV"), foreignPile(ramps(c.waves, 6)));
        const ConvertResult r = c.format == ForeignSss ? ExportSssFiles(doc, path(QStringLiteral("A.QEV")))
                                                       : ExportPrtFiles(doc, path(QStringLiteral("A.QEV")));
        EXPECT_EQ(r, ConvertResult::Written);
        QStringList names;
        for (const auto& [name, waves] : c.files) {
            names << QString::fromLatin1(name);
            QByteArray expected = c.format == ForeignSss ? sssHeader(int(waves.size())) : prtHeader(int(waves.size()));
            for (int w : waves)
                expected += c.format == ForeignSss ? sssChannel(10 + w, sssRamp(w, 6)) : prtChannel(prtRamp(w, 6));
            EXPECT_EQ(fileBytes(path(QString::fromLatin1(name))), expected) << name;
        }
        names.sort();
        EXPECT_EQ(outputs(c.format == ForeignSss ? "A*.SSS" : "A*.PRT"), names);
    }
}

// The file names keep everything before the last dot of the file name.
TEST(ForeignFileNames, CutAtTheLastDotOfTheName)
{
    EXPECT_EQ(ForeignFileNames(QStringLiteral("/d/P1.ABC.QEV"), 5, ForeignSss),
              QStringList({QStringLiteral("/d/P1.ABC.SSS"), QStringLiteral("/d/P1.ABC-01.SSS")}));
    EXPECT_EQ(ForeignFileNames(QStringLiteral("/d.x/P1"), 1, ForeignPrt), QStringList({QStringLiteral("/d.x/P1.PRT")}));
    EXPECT_TRUE(ForeignFileNames(QStringLiteral("/d/P1.QEV"), 0, ForeignPrt).isEmpty());
}

// Five entries, one missing and one empty: three converted, valid or not, and 3 reported.
TEST_F(ForeignFixture, ConvertsTheExistingListedFilesAndCountsThem)
{
    writeAt(QStringLiteral("P1.QEV"), foreignPile(ramps(1, 4)));
    writeAt(QStringLiteral("P2.QEV"), foreignPile(ramps(2, 4)));
    writeAt(QStringLiteral("P5.QEV"), foreignPile(ramps(5, 4)));
    QFile empty(path(QStringLiteral("P4.QEV")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    project({{QStringLiteral("P1.QEV"), 1}, {QStringLiteral("P2.QEV"), 0}, {QStringLiteral("P3.QEV"), 1},
             {QStringLiteral("P4.QEV"), 1}, {QStringLiteral("P5.QEV"), 0}});
    EXPECT_EQ(OnConvertSss(doc), 3);
    EXPECT_EQ(scripted.texts(), QStringList({QStringLiteral("共转换 3 个文件!")}));
    EXPECT_EQ(outputs("*.SSS"), QStringList({QStringLiteral("P1.SSS"), QStringLiteral("P2.SSS"),
                                             QStringLiteral("P5-01.SSS"), QStringLiteral("P5.SSS")}));
    scripted.clear();
    EXPECT_EQ(OnConvertPrt(doc), 3);
    EXPECT_EQ(outputs("*.PRT"), QStringList({QStringLiteral("P1.PRT"), QStringLiteral("P2.PRT"),
                                             QStringLiteral("P5-01.PRT"), QStringLiteral("P5.PRT")}));
    EXPECT_EQ(fileBytes(path(QStringLiteral("P5-01.PRT"))),
              prtHeader(2) + prtChannel(prtRamp(3, 4)) + prtChannel(prtRamp(4, 4)));
}

// A pile file that cannot be read gives no output (never one of the pile read before it), is
// named in one message at the end and is not counted.
TEST_F(ForeignFixture, UnreadablePilesAreNamedOnceAndNotCounted)
{
    writeAt(QStringLiteral("P1.QEV"), foreignPile(ramps(2, 4)));
    for (const char* name : {"Bad.QEV", "Cut.QEV"}) {
        QFile f(path(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name[0] == 'B' ? QByteArray("not a pile file at all") : fileBytes(path(QStringLiteral("P1.QEV"))).chopped(10));
    }
    writeAt(QStringLiteral("P3.QEV"), foreignPile(ramps(1, 4)));
    project({{QStringLiteral("P1.QEV"), 1}, {QStringLiteral("Bad.QEV"), 1}, {QStringLiteral("Cut.QEV"), 1},
             {QStringLiteral("P3.QEV"), 1}});
    EXPECT_EQ(OnConvertPrt(doc), 2);
    EXPECT_EQ(scripted.texts(), QStringList({QStringLiteral("Bad.QEV, Cut.QEV can't be opened!"),
                                             QStringLiteral("共转换 2 个文件!")}));
    EXPECT_EQ(outputs("*.PRT"), QStringList({QStringLiteral("P1.PRT"), QStringLiteral("P3.PRT")}));
}

// An output that cannot be written is reported with MSG_195, leaves no part of a file, does
// not stop the next outputs and keeps its pile out of the count.
TEST_F(ForeignFixture, AnUnwritableOutputIsReportedAndLeavesNoFile)
{
    writeAt(QStringLiteral("P1.QEV"), foreignPile(ramps(6, 4)));
    writeAt(QStringLiteral("P2.QEV"), foreignPile(ramps(1, 4)));
    // A folder where the second output of P1 would go.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("P1-01.SSS")));
    project({{QStringLiteral("P1.QEV"), 1}, {QStringLiteral("P2.QEV"), 1}});
    EXPECT_EQ(OnConvertSss(doc), 1);
    EXPECT_EQ(scripted.texts(), QStringList({QStringLiteral("Fail to open the file for storage!"),
                                             QStringLiteral("共转换 1 个文件!")}));
    EXPECT_EQ(fileBytes(path(QStringLiteral("P1.SSS"))).size(), 162 + 4 * (88 + 8));
    EXPECT_EQ(fileBytes(path(QStringLiteral("P2.SSS"))).size(), 162 + 88 + 8);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
}

// Without entries the open pile file is converted; with a project open, the path name is the
// project's and the pile's own path is used.
TEST_F(ForeignFixture, WithoutEntriesTheOpenPileFileIsConverted)
{
    writeAt(QStringLiteral("Alone.QEV"), foreignPile(ramps(2, 4)));
    doc.m_nPileState = PileOnDisk;
    doc.SetPathName(path(QStringLiteral("Alone.QEV")), false);
    doc.SetTitle(path(QStringLiteral("Alone.QEV")));
    EXPECT_EQ(OnConvertSss(doc), 1);
    EXPECT_EQ(fileBytes(path(QStringLiteral("Alone.SSS"))),
              sssHeader(2) + sssChannel(10, sssRamp(0, 4)) + sssChannel(11, sssRamp(1, 4)));
    project({});
    doc.SetPathName(path(QStringLiteral("Bridge.DLX")), false);
    scripted.clear();
    EXPECT_EQ(OnConvertPrt(doc), 1);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Alone.PRT"))));
    EXPECT_EQ(scripted.texts(), QStringList({QStringLiteral("共转换 1 个文件!")}));
}

// The document's two commands reach the output layer once it is installed, and follow the
// pile state.
TEST_F(ForeignFixture, TheDocumentsCommandsRunTheConversion)
{
    RegisterOutputCommands();
    writeAt(QStringLiteral("P1.QEV"), foreignPile(ramps(1, 4)));
    project({{QStringLiteral("P1.QEV"), 1}});
    for (int state : {NoPile, PileOnDisk, PileAcquired}) {
        doc.m_nPileState = state;
        for (CommandId id : {ID_DATA_CONVERSION_1, ID_DATA_CONVERSION_2}) {
            CCmdUI ui(id);
            ASSERT_TRUE(doc.OnCmdMsg(id, &ui));
            EXPECT_EQ(ui.m_bEnabled, state == PileOnDisk) << id << " state " << state;
        }
    }
    doc.m_nPileState = PileOnDisk;
    ASSERT_TRUE(doc.OnCmdMsg(ID_DATA_CONVERSION_1, nullptr));
    ASSERT_TRUE(doc.OnCmdMsg(ID_DATA_CONVERSION_2, nullptr));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("P1.SSS"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("P1.PRT"))));
}
