/*
 * Holds the settings record to a fixed byte layout by comparing what it reads and writes with byte
 * images and with offsets in the file. An image is stored in the test home and read into a record,
 * and the members are compared with the image; records are also written and the file's bytes
 * checked. A read that fails must set the first-use flag, put back the display options and leave
 * the other settings alone, while a file that merely ends early counts as read. A write that is
 * refused or breaks off must show message 70 and leave the old file as it was.
 */
#include "FileIo.h"
#include "IniData.h"
#include "ProfileFile.h"
#include "ProjectFixtures.h"
#include "Prompt.h"
#include "TestEnv.h"

#include <QFile>
#include <optional>
#include <cstring>
#include <gtest/gtest.h>

using namespace xoq;
using namespace xoqtest;

namespace {

// Taking the field by array reference lets the compiler supply N, so strnlen stops at the field's
// end even when no terminating zero is stored. A plain pointer does not compile here.
template <size_t N>
std::string text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

QString settingsPath(const char* name)
{
    return testHome() + "/" + name;
}

QString put(const char* name, const QByteArray& bytes)
{
    const QString path = settingsPath(name);
    // gtest's ASSERT macros return without a value and cannot stand in a function that returns
    // something, hence EXPECT. A failed store is recorded, but the path still comes back and the
    // test goes on.
    EXPECT_TRUE(writeFileAtomically(path, bytes));
    return path;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    // An unreadable file gives the same empty array as an empty one, so tests that pick bytes by
    // offset assert the size first.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A language file whose message 70 is recognisably its own.
QString languageFile()
{
    const QString path = testHome() + "/Language_Test.ini";
    // The tests recognise a failed write by this exact text in the scripted prompt, so the wording
    // must stay equal in both places.
    ProfileFile::writeString(path, "MSG", "MSG_70", "Could not write the settings!");
    return path;
}

// The settings fields as the record's constructor has them (after a write).
SettingsFieldsImage defaultFields()
{
    // The bytes of this image are compared with the 338 bytes from 2204 to 2542 of a freshly
    // written file. A changed default has to be changed here too, and in expectDisplayDefaults
    // when it is a display option.
    SettingsFieldsImage f;
    f.fillMode = 0, f.allChannels = 1, f.reverse = 0, f.xAxis = 1, f.autoIdentify = 1, f.normalized = 1;
    f.reserved1 = f.reserved2 = f.reserved3 = "";
    f.reserved = 5, f.nonPitMode = 0, f.macroWaveletMode = 1, f.macroWaveletFactor = 0.0f;
    // A write stores the print flag as 1 even when the record held 0, because the print parameters
    // go into the file with it.
    f.hasPrintPara = 1, f.xGrid = 0, f.yGrid = 0;
    for (int i = 0; i < 3; ++i)
        f.sensitivity1[i] = f.sensitivity2[i] = 1.0f;
    f.overlapSampling = 0, f.acceptMode = 0, f.sampleMethod = 1, f.comInfoConfirmed = 0, f.traceHeight = 120;
    f.lockLengthVelocity = 0, f.defectLocation = 1, f.bitmapHeight = 320, f.bitmapWidth = 1024;
    std::memset(f.batch, 0, sizeof f.batch);
    f.showGivenLength = 0, f.yScale = 0, f.decimals = 2, f.askToeType = 0, f.strengthGrade = 20;
    f.originalVelocity = 0, f.velocityToTens = 0, f.singleClickOpen = 0, f.spectrumLength = 0, f.macroOn = 0;
    f.macroAmpStart = f.macroHighCut = f.macroLowCut = f.macroAmpFactor = 0.0f;
    f.macroRotation = 0, f.macroSmoothPoints = 0;
    // Without operations the step count is 0 and the print parameters follow the option fields
    // directly.
    f.steps.clear();
    return f;
}

// Checks the display options that a failed read restores.
void expectDisplayDefaults(const CIniData& s)
{
    // Non-pit mode, the macro, the print parameters and the two templates are not checked here,
    // since a failed read leaves them as they were; expectNonDisplayKept covers those.
    EXPECT_EQ(s.m_nFillMode, 0);
    EXPECT_EQ(s.m_bAllChannels, 1);
    EXPECT_EQ(s.m_bReverse, 0);
    EXPECT_EQ(s.m_nXAxis, 1);
    EXPECT_EQ(s.m_bAutoIdentify, 1);
    EXPECT_EQ(s.m_bNormalized, 1);
    EXPECT_EQ(s.m_nTraceHeight, 120);
    EXPECT_EQ(s.m_bLockLengthVelocity, 0);
    EXPECT_EQ(s.m_nDefectLocation, 1);
    EXPECT_EQ(s.m_nBitmapHeight, 320);
    EXPECT_EQ(s.m_nBitmapWidth, 1024);
    for (uint8_t b : s.m_BatchFlags)
        EXPECT_EQ(b, 0);
    EXPECT_EQ(s.m_bShowGivenLength, 0);
    EXPECT_EQ(s.m_bYScale, 0);
    EXPECT_EQ(s.m_nDecimals, 2);
    EXPECT_EQ(s.m_bAskToeType, 0);
    EXPECT_EQ(s.m_nStrengthGrade, 20);
    EXPECT_EQ(s.m_nOriginalVelocity, 0);
    EXPECT_EQ(s.m_bVelocityToTens, 0);
    EXPECT_EQ(s.m_bSingleClickOpen, 0);
    EXPECT_EQ(s.m_nSpectrumLength, 0);
}

// A record whose display options all differ from the defaults and whose other settings are
// recognisable.
CIniData customised()
{
    // A display value equal to its default would hide a read that forgot to restore it, so the
    // trace height is 99 against 120 and the strength grade 40 against 20.
    CIniData s;
    s.m_nFillMode = 1, s.m_bAllChannels = 0, s.m_bReverse = 1, s.m_nXAxis = 0, s.m_bAutoIdentify = 0;
    s.m_bNormalized = 0, s.m_nTraceHeight = 99, s.m_bLockLengthVelocity = 1, s.m_nDefectLocation = 0;
    s.m_nBitmapHeight = 250, s.m_nBitmapWidth = 300, s.m_BatchFlags[4] = 1, s.m_bShowGivenLength = 1;
    s.m_bYScale = 1, s.m_nDecimals = 0, s.m_bAskToeType = 1, s.m_nStrengthGrade = 40, s.m_nOriginalVelocity = 1;
    s.m_bVelocityToTens = 1, s.m_bSingleClickOpen = 1, s.m_nSpectrumLength = 1;
    s.m_bNonPitMode = 1;
    s.m_bMacroOn = 1;
    // The count has to equal the length of the vector, 2 here, since Write refuses a record in
    // which the two disagree.
    s.m_nMacroStepCount = 2;
    s.m_MacroSteps = {3, 4};
    s.m_fMacroAmpFactor = 6.0f;
    s.m_PrnPara.m_nMarginTop = 33;
    // Nine bytes are the eight letters and the terminating zero; the pile number below takes three
    // and its zero.
    std::memcpy(s.m_ComInfo.m_szProjectName, "template", 9);
    std::memcpy(s.m_PileInfo.m_szPileNo, "T-1", 4);
    return s;
}

// The values repeat those set in customised, so the two must be changed together. They differ from
// the constructor's, which tells a setting that was kept from one that was reset: a top margin of
// 33 against 20.
void expectNonDisplayKept(const CIniData& s)
{
    EXPECT_EQ(s.m_bNonPitMode, 1);
    EXPECT_EQ(s.m_bMacroOn, 1);
    EXPECT_EQ(s.m_nMacroStepCount, 2);
    EXPECT_EQ(s.m_MacroSteps, (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(s.m_fMacroAmpFactor, 6.0f);
    EXPECT_EQ(s.m_PrnPara.m_nMarginTop, 33);
    EXPECT_EQ(text(s.m_ComInfo.m_szProjectName), "template");
    EXPECT_EQ(text(s.m_PileInfo.m_szPileNo), "T-1");
}

}

// Without operations and print items the file is just its fixed part: the file magic at 0, a
// template with its own magic from 10, the pile template from 1902, the option fields from 2204
// and the print parameters from 2542. The write sets the print flag in the record as well as in
// the file.
TEST(Settings, WrittenDefaultsAreTheDocumentedBytes)
{
    CIniData s;
    const QString path = settingsPath("defaults.ini");
    ASSERT_TRUE(s.Write(path, languageFile()));
    const QByteArray b = contents(path);
    ASSERT_EQ(b.size(), CIniData::FixedSize);
    // The explicit length of 10 takes the terminating zero into the comparison; a QByteArray made
    // from the literal alone would stop before it.
    EXPECT_EQ(b.left(10), QByteArray("K4INI-100\0", 10));
    EXPECT_EQ(b.mid(10, 17), QByteArray("KVN-K460DLXV1.00\0", 17));
    EXPECT_EQ(leAt(b, 10 + 1358, 2), 20);                      // the template's strength grade
    EXPECT_EQ(leAt(b, 1902 + 226, 2), 1000);                   // the pile template's diameter
    EXPECT_EQ(b.mid(2204, 2542 - 2204), defaultFields().bytes());
    EXPECT_EQ(b.mid(2542), PrintImage().bytes());
    EXPECT_EQ(s.m_bHasPrintPara, 1);
}

TEST(Settings, ReadTakesEveryFieldFromItsOffset)
{
    SettingsImage img;
    // 0 and 24 are the lowest and highest ids that are read; 25 is refused in a later test.
    img.print.ids = {7, 0, 24};
    img.print.header = "print header";
    const QByteArray bytes = img.bytes();
    // Three operations and three print ids take 4 bytes each, so the file has 3762 + 12 + 12 =
    // 3786 bytes.
    ASSERT_EQ(bytes.size(), 3762 + 4 * 3 + 4 * 3);
    CIniData s;
    // A new record already holds 0, so the flag is set first to show that the read itself clears
    // it.
    s.m_bFirstUse = 1;
    s.Read(put("full.ini", bytes));

    const SettingsFieldsImage& f = img.fields;
    EXPECT_EQ(s.m_bFirstUse, 0);
    EXPECT_EQ(text(s.m_szMagic), "K4INI-100");
    EXPECT_EQ(text(s.m_ComInfo.m_szProjectName), img.comInfo.projectName);
    EXPECT_EQ(text(s.m_ComInfo.m_szTestBasis), img.comInfo.testBasis);
    EXPECT_EQ(text(s.m_PileInfo.m_szProjectName), img.pile.projectName);
    EXPECT_EQ(text(s.m_PileInfo.m_szPileNo), img.pile.pileNo);
    EXPECT_EQ(s.m_PileInfo.m_nDiameter2, img.pile.diameter2);
    EXPECT_EQ(s.m_PileInfo.m_nRemoveDC, img.pile.removeDC);
    EXPECT_EQ(s.m_nFillMode, f.fillMode);
    EXPECT_EQ(s.m_bAllChannels, f.allChannels);
    EXPECT_EQ(s.m_bReverse, f.reverse);
    EXPECT_EQ(s.m_nXAxis, f.xAxis);
    EXPECT_EQ(s.m_bAutoIdentify, f.autoIdentify);
    EXPECT_EQ(s.m_bNormalized, f.normalized);
    EXPECT_EQ(text(s.m_szReserved1), f.reserved1);
    EXPECT_EQ(text(s.m_szReserved2), f.reserved2);
    EXPECT_EQ(s.m_nReserved, f.reserved);
    EXPECT_EQ(s.m_bNonPitMode, f.nonPitMode);
    EXPECT_EQ(s.m_nMacroWaveletMode, f.macroWaveletMode);
    EXPECT_EQ(s.m_fMacroWaveletFactor, f.macroWaveletFactor);
    EXPECT_EQ(s.m_bHasPrintPara, f.hasPrintPara);
    EXPECT_EQ(s.m_bXGrid, f.xGrid);
    EXPECT_EQ(s.m_bYGrid, f.yGrid);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.m_fSensitivity1[i], f.sensitivity1[i]);
        EXPECT_EQ(s.m_fSensitivity2[i], f.sensitivity2[i]);
    }
    EXPECT_EQ(s.m_bOverlapSampling, f.overlapSampling);
    EXPECT_EQ(s.m_nAcceptMode, f.acceptMode);
    EXPECT_EQ(s.m_nSampleMethod, f.sampleMethod);
    EXPECT_EQ(s.m_bComInfoConfirmed, f.comInfoConfirmed);
    EXPECT_EQ(s.m_nTraceHeight, f.traceHeight);
    EXPECT_EQ(s.m_bLockLengthVelocity, f.lockLengthVelocity);
    EXPECT_EQ(s.m_nDefectLocation, f.defectLocation);
    EXPECT_EQ(s.m_nBitmapHeight, f.bitmapHeight);
    EXPECT_EQ(s.m_nBitmapWidth, f.bitmapWidth);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(s.m_BatchFlags[i], f.batch[i]) << i;
    EXPECT_EQ(s.m_bShowGivenLength, f.showGivenLength);
    EXPECT_EQ(s.m_bYScale, f.yScale);
    EXPECT_EQ(s.m_nDecimals, f.decimals);
    EXPECT_EQ(s.m_bAskToeType, f.askToeType);
    EXPECT_EQ(s.m_nStrengthGrade, f.strengthGrade);
    EXPECT_EQ(s.m_nOriginalVelocity, f.originalVelocity);
    EXPECT_EQ(s.m_bVelocityToTens, f.velocityToTens);
    EXPECT_EQ(text(s.m_szReserved3), f.reserved3);
    EXPECT_EQ(s.m_bSingleClickOpen, f.singleClickOpen);
    EXPECT_EQ(s.m_nSpectrumLength, f.spectrumLength);
    EXPECT_EQ(s.m_bMacroOn, f.macroOn);
    EXPECT_EQ(s.m_fMacroAmpStart, f.macroAmpStart);
    EXPECT_EQ(s.m_fMacroHighCut, f.macroHighCut);
    EXPECT_EQ(s.m_fMacroLowCut, f.macroLowCut);
    EXPECT_EQ(s.m_nMacroRotation, f.macroRotation);
    EXPECT_EQ(s.m_nMacroSmoothPoints, f.macroSmoothPoints);
    EXPECT_EQ(s.m_fMacroAmpFactor, f.macroAmpFactor);
    EXPECT_EQ(s.m_nMacroStepCount, 3);
    EXPECT_EQ(s.m_MacroSteps, f.steps);
    EXPECT_EQ(s.m_PrnPara.m_nItemCount, 3);
    EXPECT_EQ(s.m_PrnPara.m_ItemIds, img.print.ids);
    EXPECT_EQ(text(s.m_PrnPara.m_szHeader), "print header");

    // Written back, the file is the same bytes.
    const QString again = settingsPath("full-again.ini");
    ASSERT_TRUE(s.Write(again, languageFile()));
    // This holds only while the image keeps to values that a read does not correct, such as
    // positive bitmap sizes, and has its print flag at 1.
    EXPECT_EQ(contents(again), bytes);
}

TEST(Settings, TheOlderLayoutIsReadAndWrittenBackInTheCurrentOne)
{
    SettingsImage img;
    img.print.ids = {1};
    const QByteArray older = img.bytes(false);
    // The older file lacks 60 bytes: the 10 of the file magic and 50 more, the project name of the
    // pile being absent. Three operations and one print id make it 3762 - 60 + 12 + 4 = 3718
    // bytes.
    ASSERT_EQ(older.size(), 3762 - 60 + 4 * 3 + 4);
    ASSERT_EQ(older.left(16), QByteArray("KVN-K460DLXV1.00"));  // starts with the record's own magic

    CIniData s;
    // A name set beforehand shows that the read leaves alone what the older file does not hold,
    // instead of clearing it.
    std::memcpy(s.m_PileInfo.m_szProjectName, "kept name", 10);
    s.Read(put("older.ini", older));
    EXPECT_EQ(s.m_bFirstUse, 0);
    EXPECT_EQ(text(s.m_PileInfo.m_szProjectName), "kept name");
    EXPECT_EQ(text(s.m_PileInfo.m_szPileNo), img.pile.pileNo);
    EXPECT_EQ(s.m_nFillMode, img.fields.fillMode);
    EXPECT_EQ(s.m_nMacroStepCount, 3);
    EXPECT_EQ(s.m_PrnPara.m_ItemIds, img.print.ids);
    EXPECT_EQ(s.m_fMacroAmpFactor, img.fields.macroAmpFactor);

    const QString path = settingsPath("older-rewritten.ini");
    ASSERT_TRUE(s.Write(path, languageFile()));
    SettingsImage expected = img;
    // The rewritten file has room for the project name again and fills it from the record, so the
    // image matches only with the kept name in it.
    expected.pile.projectName = "kept name";
    EXPECT_EQ(contents(path).size(), older.size() + 60);
    EXPECT_EQ(contents(path), expected.bytes(true));
}

TEST(Settings, TheTenthByteOfTheMagicDoesNotMatter)
{
    SettingsImage img;
    // The X takes the place of the terminating zero. That the pile's project name is still read
    // shows that the current layout was chosen, as the older one has none.
    img.magic = std::string("K4INI-100X");
    CIniData s;
    s.Read(put("tenth.ini", img.bytes()));
    EXPECT_EQ(s.m_bFirstUse, 0);
    EXPECT_EQ(text(s.m_PileInfo.m_szProjectName), img.pile.projectName);
    EXPECT_EQ(s.m_nTraceHeight, img.fields.traceHeight);
}

TEST(Settings, ReadCorrectsSizesGradeAndReservedTexts)
{
    // The rules differ: a trace height is replaced only when it is 0, so -5 stays, while the
    // bitmap sizes and the grade are replaced when 0 or negative.
    const struct {
        int16_t trace, height, width, grade;
        int16_t wantTrace, wantHeight, wantWidth, wantGrade;
    } cases[] = {
        {0, 0, 0, 0, 120, 320, 1024, 20},
        {-5, -5, -1, -3, -5, 320, 1024, 20},
        {1, 1, 1, 1, 1, 1, 1, 1},
        {300, 500, 2048, 50, 300, 500, 2048, 50},
    };
    for (const auto& c : cases) {
        SettingsImage img;
        img.fields.traceHeight = c.trace;
        img.fields.bitmapHeight = c.height;
        img.fields.bitmapWidth = c.width;
        img.fields.strengthGrade = c.grade;
        // The texts fill their fields of 100 and 12 bytes and leave no room for a terminating
        // zero. The read ends each within its field, so 99 and 11 characters remain.
        img.fields.reserved1 = std::string(100, 'a');
        img.fields.reserved3 = std::string(12, 'c');
        CIniData s;
        s.Read(put("corrections.ini", img.bytes()));
        EXPECT_EQ(s.m_nTraceHeight, c.wantTrace);
        EXPECT_EQ(s.m_nBitmapHeight, c.wantHeight);
        EXPECT_EQ(s.m_nBitmapWidth, c.wantWidth);
        EXPECT_EQ(s.m_nStrengthGrade, c.wantGrade);
        EXPECT_EQ(text(s.m_szReserved1), std::string(99, 'a'));
        EXPECT_EQ(text(s.m_szReserved3), std::string(11, 'c'));
    }
}

TEST(Settings, WithoutThePrintFlagThePrintParametersStayAndWriteAppendsThem)
{
    SettingsImage img;
    img.fields.hasPrintPara = 0;
    const QByteArray bytes = img.bytes();
    // With the flag at 0 the file stops after its three operations, at 2554 bytes.
    ASSERT_EQ(bytes.size(), 2542 + 12);
    CIniData s;
    s.m_PrnPara.m_nMarginTop = 44;
    s.m_PrnPara.m_ItemIds = {9};
    s.m_PrnPara.m_nItemCount = 1;
    s.Read(put("noprint.ini", bytes));
    EXPECT_EQ(s.m_bFirstUse, 0);
    EXPECT_EQ(s.m_bHasPrintPara, 0);
    EXPECT_EQ(s.m_PrnPara.m_nMarginTop, 44);

    const QString path = settingsPath("noprint-rewritten.ini");
    ASSERT_TRUE(s.Write(path, languageFile()));
    const QByteArray written = contents(path);
    // The print parameters add 1220 fixed bytes and 4 for the one id, so the file grows from 2554
    // to 3778 bytes. They start at 2554 with the top margin, and the flag at 2426 has become 1.
    ASSERT_EQ(written.size(), 3762 + 12 + 4);
    EXPECT_EQ(leAt(written, 2426, 2), 1);
    EXPECT_EQ(leAt(written, 2554, 4), 44);
    EXPECT_EQ(leAt(written, 2554 + 1116, 4), 1);
}

TEST(Settings, FileSizeGrowsByFourPerMacroOperationAndPrintItem)
{
    CIniData s;
    s.m_nMacroStepCount = 3;
    s.m_MacroSteps = {0, 12, 5};
    s.m_PrnPara.m_ItemIds = {2, 12, 4, 13, 15};
    s.m_PrnPara.m_nItemCount = 5;
    const QString path = settingsPath("sizes.ini");
    ASSERT_TRUE(s.Write(path, languageFile()));
    const QByteArray b = contents(path);
    ASSERT_EQ(b.size(), 3762 + 4 * 3 + 4 * 5);
    // The step count is the last two bytes of the option fields and the operations follow at 2542,
    // so the second stands at 2546. Three of them push the print parameters from 2542 to 2554.
    EXPECT_EQ(leAt(b, 2540, 2), 3);
    EXPECT_EQ(leAt(b, 2546, 4), 12);
    // The item count lies 1116 bytes into the print parameters and the ids start at 1120, which
    // puts the fifth id at 2554 + 1120 + 16 = 3690.
    EXPECT_EQ(leAt(b, 2554 + 1116, 4), 5);
    EXPECT_EQ(leAt(b, 2554 + 1120 + 16, 4), 15);
    CIniData back;
    back.Read(path);
    EXPECT_EQ(back.m_MacroSteps, s.m_MacroSteps);
    EXPECT_EQ(back.m_PrnPara.m_ItemIds, s.m_PrnPara.m_ItemIds);
}

TEST(Settings, CountsAndCodesOutOfRangeMakeTheFileUnreadable)
{
    // Left empty, these make the image store the length of its own list as the count, so that the
    // code or id alone is at fault. A number given instead is stored whatever the list holds.
    const std::optional<int16_t> own;
    const std::optional<int32_t> ownItems;
    // Code 12 and id 24 are read in other tests, so 13 and 25 are the first ones refused. The
    // count of 32767 would ask for 131068 bytes of operations, far more than the file has.
    const struct {
        const char* what;
        std::optional<int16_t> stepCount;
        std::vector<uint32_t> steps;
        std::optional<int32_t> itemCount;
        std::vector<uint32_t> ids;
    } cases[] = {
        {"negative step count", int16_t(-1), {}, ownItems, {}},
        {"21 steps", int16_t(21), {}, ownItems, {}},
        {"huge step count", int16_t(32767), {}, ownItems, {}},
        {"code 13", own, {1, 13}, ownItems, {}},
        {"negative item count", own, {1}, int32_t(-1), {}},
        {"26 items", own, {1}, int32_t(26), {}},
        {"id 25", own, {1}, ownItems, {3, 25}},
    };
    for (const auto& c : cases) {
        SettingsImage img;
        img.fields.stepCount = c.stepCount;
        img.fields.steps = c.steps;
        img.print.itemCount = c.itemCount;
        img.print.ids = c.ids;
        // Every row needs a new record, as the failed read of the row before has already reset the
        // display options.
        CIniData s = customised();
        s.Read(put("bounds.ini", img.bytes()));
        EXPECT_EQ(s.m_bFirstUse, 1) << c.what;
        // A bad item count or id stands behind the option fields in the file, yet none of the
        // options before it may remain in the record.
        expectDisplayDefaults(s);
        expectNonDisplayKept(s);
    }
}

TEST(Settings, AMissingFileLeavesTheFirstUseDefaults)
{
    CIniData s = customised();
    // No field is read at all here, but the outcome must be the same as for a file refused for its
    // contents.
    s.Read(settingsPath("no-such-file.ini"));
    EXPECT_EQ(s.m_bFirstUse, 1);
    expectDisplayDefaults(s);
    expectNonDisplayKept(s);

    // A later read that succeeds clears the flag.
    s.Read(put("good.ini", SettingsImage().bytes()));
    EXPECT_EQ(s.m_bFirstUse, 0);
}

TEST(Settings, AFileThatEndsEarlyKeepsTheFieldsBeyondItsEnd)
{
    SettingsImage img;
    img.fields.traceHeight = 0x0203;
    const QByteArray bytes = img.bytes();
    CIniData s = customised();
    s.m_nTraceHeight = int16_t(0x7F7F);
    // The trace height starts at 2464, so only its low byte 0x03 is in the file. It replaces the
    // low byte of 0x7F7F and the high byte stays, which gives 0x7F03.
    s.Read(put("short.ini", bytes.left(2465)));  // one byte of the trace height
    EXPECT_EQ(s.m_bFirstUse, 0);
    EXPECT_EQ(s.m_nFillMode, img.fields.fillMode);
    EXPECT_EQ(s.m_nSampleMethod, img.fields.sampleMethod);
    EXPECT_EQ(s.m_nTraceHeight, 0x7F03);
    EXPECT_EQ(s.m_nBitmapWidth, 300);
    EXPECT_EQ(s.m_nSpectrumLength, 1);
    // The step count at 2540 lies beyond the cut as well, so the record's own count of 2 and its
    // list stay together.
    EXPECT_EQ(s.m_MacroSteps, (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(s.m_PrnPara.m_nMarginTop, 33);
}

TEST(Settings, AFileThatCannotBeCreatedShowsMessage70)
{
    const QString lang = languageFile();
    // A plain file stands where the path below needs a directory, so the settings file cannot be
    // created whatever rights the user has.
    put("a-file", "x");
    ScriptedPrompt sp;
    PromptGuard guard(&sp);
    CIniData s;
    EXPECT_FALSE(s.Write(settingsPath("a-file/qevpar.ini"), lang));
    EXPECT_EQ(sp.texts(), QStringList{"Could not write the settings!"});
}

TEST(Settings, AWriteThatFailsHalfwayKeepsTheOldFile)
{
    const QString lang = languageFile();
    const QString path = put("kept.ini", SettingsImage().bytes());
    const QByteArray old = contents(path);

    ScriptedPrompt sp;
    PromptGuard guard(&sp);
    CIniData s;
    bool ok = true;
    {
        // Even a record without lists takes 3762 bytes, so a limit of 1000 stops the write
        // partway. The inner block confines the limit to the write.
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.active());
        ok = s.Write(path, lang);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(sp.texts(), QStringList{"Could not write the settings!"});
    EXPECT_EQ(contents(path), old);
}

TEST(Settings, ARecordWithCountsOutOfRangeIsNotWritten)
{
    const QString lang = languageFile();
    const QString path = put("refused.ini", SettingsImage().bytes());
    const QByteArray old = contents(path);
    ScriptedPrompt sp;
    PromptGuard guard(&sp);

    // The first record claims 4 operations but holds 2, so writing by the count would run past the
    // vector. The others have matching counts and break a limit: 21 operations, code 13 and 26
    // items.
    CIniData lying;
    lying.m_nMacroStepCount = 4;
    lying.m_MacroSteps = {1, 2};
    CIniData tooMany;
    tooMany.m_nMacroStepCount = 21;
    tooMany.m_MacroSteps.assign(21, 1);
    CIniData badCode;
    badCode.m_nMacroStepCount = 1;
    badCode.m_MacroSteps = {13};
    CIniData badItems;
    badItems.m_PrnPara.m_nItemCount = 26;
    badItems.m_PrnPara.m_ItemIds.assign(26, 0);
    for (CIniData* s : {&lying, &tooMany, &badCode, &badItems}) {
        // Cleared for each record, so that the comparison below sees exactly the one message of
        // this write.
        sp.clear();
        EXPECT_FALSE(s->Write(path, lang));
        EXPECT_EQ(sp.texts(), QStringList{"Could not write the settings!"});
        EXPECT_EQ(contents(path), old);
    }
}

TEST(Settings, CopiesHoldEveryBatchChoiceAndTheMacro)
{
    CIniData src;
    src.m_BatchFlags[1] = 1;
    src.m_BatchFlags[3] = 1;
    src.m_MacroSteps = {1, 2, 3};
    src.m_nMacroStepCount = 3;
    src.m_PrnPara.m_nRows = 8;
    std::memcpy(src.m_PileInfo.m_szPileNo, "C-5", 4);
    const CIniData copy(src);
    CIniData assigned;
    assigned = src;
    // The cast gives both entries the type const CIniData*; with two different pointer types the
    // braced list has no single element type and does not compile.
    for (const CIniData* s : {&copy, static_cast<const CIniData*>(&assigned)}) {
        const uint8_t want[12] = {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(s->m_BatchFlags, want, 12), 0);
        EXPECT_EQ(s->m_MacroSteps, src.m_MacroSteps);
        EXPECT_EQ(s->m_PrnPara.m_nRows, 8);
        EXPECT_EQ(text(s->m_PileInfo.m_szPileNo), "C-5");
    }
}

TEST(Settings, AssignTakesOnlyTheProcessingState)
{
    // The source differs from a new record in its options, macro and templates, so a member taken
    // by mistake shows up against the constructor's values expected below.
    CIniData other = customised();
    std::memcpy(other.m_szMagic, "OTHER", 6);
    other.m_bFirstUse = 1;
    other.m_nMacroWaveletMode = 4;
    other.m_fMacroWaveletFactor = 2.5f;
    other.m_nDecimals = 3;
    other.m_nSpectrumLength = 2;
    other.m_PileInfo.m_nVelocity = 4100;
    other.m_PileInfo.m_fLength = 21.5f;
    other.m_PileInfo.m_nSmoothPoints = 9;
    other.m_PileInfo.m_nIntegrityClass = 3;

    CIniData s;
    std::memcpy(s.m_PileInfo.m_szPileNo, "mine", 5);
    s.Assign(other);
    EXPECT_EQ(text(s.m_szMagic), "K4INI-100");
    // Only some members of the pile template are taken: velocity, length and smoothing points come
    // over, while the pile number and integrity class stay.
    EXPECT_EQ(s.m_PileInfo.m_nVelocity, 4100);
    EXPECT_EQ(s.m_PileInfo.m_fLength, 21.5f);
    EXPECT_EQ(s.m_PileInfo.m_nSmoothPoints, 9);
    // Everything else stays, the options, the spectrum length and the macro among it: they are
    // the program's, and an Undo leaves them.
    EXPECT_EQ(s.m_bFirstUse, 0);
    EXPECT_EQ(s.m_bReverse, 0);
    EXPECT_EQ(s.m_bAutoIdentify, 1);
    EXPECT_EQ(s.m_bNormalized, 1);
    EXPECT_EQ(s.m_bNonPitMode, 0);
    EXPECT_EQ(s.m_nMacroWaveletMode, 1);
    EXPECT_EQ(s.m_fMacroWaveletFactor, 0.0f);
    EXPECT_EQ(s.m_nDecimals, 2);
    EXPECT_EQ(s.m_nSpectrumLength, 0);
    EXPECT_EQ(text(s.m_PileInfo.m_szPileNo), "mine");
    EXPECT_EQ(s.m_PileInfo.m_nIntegrityClass, 0);
    EXPECT_EQ(s.m_nFillMode, 0);
    EXPECT_EQ(s.m_nTraceHeight, 120);
    EXPECT_EQ(s.m_bMacroOn, 0);
    EXPECT_TRUE(s.m_MacroSteps.empty());
    EXPECT_EQ(s.m_PrnPara.m_nMarginTop, 20);
    EXPECT_EQ(text(s.m_ComInfo.m_szProjectName), "");
    EXPECT_EQ(s.m_nStrengthGrade, 20);
}
