/*
 * Drives the project-information dialog through its controls and checks both what it shows and
 * what reaches the record behind it. A fixture gives a test its own sample record, a scripted
 * prompt and a language file; the dialog gets a pointer to that record, so a test types or presses
 * buttons by control id and then looks at the record directly. Edits stay in the dialog until OK
 * (button 1) accepts them. The tests named ComInfoValues check the grade, date and text
 * conversions without a dialog. Read and Default are fed project and settings files that helpers
 * here build field by field.
 */
#include "ByteWriter.h"
#include "ComInfoDlg.h"
#include "DlgTestSupport.h"
#include "Prompt.h"
#include "QevComInfo.h"
#include "StoredBytes.h"
#include "TestEnv.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using dlgtest::control;
using xoq::CQevComInfo;
using xoq::ScriptedPrompt;
using xoqtest::ByteWriter;

namespace {

// Date texts in code page 936: 年 C4EA, 月 D4C2, 日 C8D5.
std::string cpDate(const char* y, const char* m, const char* d)
{
    // With a four-digit year and two-digit month and day this is 14 bytes: eight digits and three
    // two-byte characters. A 16-byte date field therefore keeps two zero bytes at its end.
    return std::string(y) + "\xC4\xEA" + m + "\xD4\xC2" + d + "\xC8\xD5";
}

// Zeroes the field first, so nothing of an earlier value remains behind a shorter text. A text of
// width bytes or more fills the field and leaves no NUL, which fieldBytes allows for.
void setField(char* field, int width, const std::string& bytes)
{
    std::memset(field, 0, size_t(width));
    std::memcpy(field, bytes.data(), std::min(bytes.size(), size_t(width)));
}

// strnlen stops at the first NUL or at width, so a field without a NUL is read whole and not
// beyond its end.
std::string fieldBytes(const char* field, int width) { return std::string(field, strnlen(field, size_t(width))); }

// Has to give the same record at each call, because recordUnchanged compares the fixture's record
// with a newly made sample. Fields not set here keep what the CQevComInfo constructor leaves in
// them.
CQevComInfo sampleRecord()
{
    CQevComInfo r;
    setField(r.m_szProjectName, 50, "Harbour \xC2\xA5\xB8\xF3");  // "Harbour 楼阁"
    setField(r.m_szProjectAddress, 100, "1 Quay Road");
    setField(r.m_szTester, 20, "Li");
    setField(r.m_szStartDate, 16, cpDate("2010", "05", "06"));
    setField(r.m_szCommissionDate, 16, cpDate("2010", "04", "31"));  // no such day
    setField(r.m_szReportDate, 16, cpDate("2012", "12", "24"));
    r.m_nStoreys = 12;
    r.m_fBuildingArea = 1234.5f;
    r.m_nTotalPiles = 80;
    r.m_fDesignLength = 18.5f;
    r.m_fDiameter = 800;
    r.m_fBearingValue = 2500;
    r.m_nStrengthGrade = 25;
    r.m_nPileType = 2;
    // This count and the next are set so that an OK which overwrote them would be noticed; they
    // belong to the record, not to the dialog.
    r.m_nEntryCount = 7;
    r.m_nPilesCounted = 5;
    return r;
}

// A project file of the documented layout: the 1892-byte information record and no entries.
QByteArray projectFile(const std::string& name, int16_t totalPiles, int16_t pileType)
{
    // The order and widths of these writes are the layout: a field added or resized moves those
    // after it. The first three fields and the nine of 100 bytes end at 20 + 50 + 100 + 900 =
    // 1070.
    ByteWriter w;
    w.text("KVN-K460DLXV1.00", 20).text(name, 50).text("Read Address", 100);
    for (int i = 0; i < 9; ++i)
        w.text("", 100);  // design .. testing unit
    w.text("Q-1", 20).text("", 100).text("", 20).text("", 20).text("", 10);
    w.text(cpDate("2011", "02", "03"), 16).text("Frame", 50).i16(6).f32(99.5f);
    w.text(cpDate("2011", "03", "04"), 16).i16(pileType).text("Screw", 20).f32(600).f32(1800);
    w.i16(35).i16(totalPiles).i16(0).f32(21.25f).text("Rock", 100).text("R-9", 20);
    w.text(cpDate("2011", "05", "06"), 16);
    for (int i = 0; i < 5; ++i)
        w.text("", 20);
    // The fields above end at byte 1604. The zeros carry on to 1842, and the last 30 + 20 bytes
    // bring the record to 1892.
    w.zeros(1842 - 1604).text("JGJ106-2014", 30).zeros(20);
    return w.bytes();
}

// A settings file of the current layout whose project-information template names the project.
QByteArray settingsFile(const std::string& templateName)
{
    ByteWriter w;
    w.text("K4INI-100", 10);
    const QByteArray info = projectFile(templateName, 44, 1);
    w.raw(info);
    // Pads the file to 3762 bytes: 10 of tag and 1892 of record leave 1860 zeros. Taking the size
    // from info keeps the total right if the record changes.
    w.zeros(3762 - 10 - int(info.size()));
    return w.bytes();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A write that takes fewer bytes than given counts as a failure too, so a test does not go on
    // with a cut file.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The dialog keeps a pointer to record, so record has to outlive it; it does, because the tests
// hold the dialog in a local variable of the test body.
struct ComInfoFixture : ::testing::Test {
    // Declared before guard, which takes its address: members are built in this order and
    // destroyed in reverse, so the prompt outlives the guard.
    ScriptedPrompt scripted;
    xoq::PromptGuard guard{&scripted};
    QString lang = dlgtest::writeLanguageFile();
    CQevComInfo record = sampleRecord();

    // Sets the record before show, so the dialog has it when it first appears. A test that opens
    // the dialog twice sees in the second one what the first stored.
    std::unique_ptr<CDIALOGCOMINFO> open()
    {
        auto dlg = std::make_unique<CDIALOGCOMINFO>(lang);
        dlg->m_pComInfo = &record;
        dlg->show();
        return dlg;
    }
    // Never returns null: control ends the run with qFatal when the dialog has no such control.
    static QLineEdit* edit(QWidget* dlg, int id) { return control<QLineEdit>(dlg, id); }
    bool recordUnchanged() const { return stored(record) == stored(sampleRecord()); }
    // Compares records by the bytes Store writes rather than member by member. The parameter is a
    // copy, so storing cannot touch the fixture's record.
    static QByteArray stored(CQevComInfo r)
    {
        return xoqtest::storedBytes([&r](xoq::Archive& ar) { r.Store(ar); });
    }
};

}

TEST(ComInfoValues, GradeNumbersFollowTheLeadingDigits)
{
    // The number has to stand at the start, after blanks at most: "25MPa" gives 25, but "C30"
    // starts with a letter and gives 0, as does an empty text.
    const struct {
        const char* text;
        int grade;
    } cases[] = {{"30", 30}, {"C30", 0}, {" 45", 45}, {"25MPa", 25}, {"", 0}, {"-5", -5}};
    for (const auto& c : cases)
        EXPECT_EQ(GradeNumber(QString::fromUtf8(c.text)), c.grade) << c.text;
}

TEST(ComInfoValues, DatesGoBothWays)
{
    // The two NULs bring the 14-byte text to the 16 bytes of a record's date field.
    const std::string may6 = cpDate("2010", "05", "06") + std::string(2, '\0');
    EXPECT_EQ(DateFromRecordText(may6.c_str()), QDate(2010, 5, 6));
    const std::string april31 = cpDate("2010", "04", "31") + std::string(2, '\0');
    // April has 30 days, so the day falls back to 1 while year and month are kept.
    EXPECT_EQ(DateFromRecordText(april31.c_str()), QDate(2010, 4, 1));
    const char noDate[16] = " ";
    EXPECT_EQ(DateFromRecordText(noDate), QDate::currentDate()) << "no calendar date: today";
    EXPECT_EQ(RecordDateText(QDate(2010, 5, 6)), QStringLiteral("2010年05月06日"));
}

TEST(ComInfoValues, StoringCutsTextsThatReachTheirLimit)
{
    // Text is addressed by the id of the edit that shows the field, so the limits can be tested
    // without a dialog.
    ComInfoValues v = ComInfoValues::FromRecord(sampleRecord());
    v.Text(1041) = QString(50, QLatin1Char('n'));
    v.Text(1039) = QStringLiteral("123456789");   // 9 of 10: kept
    v.Text(1171) = QString(30, QLatin1Char('b'));  // test basis, 30
    CQevComInfo r;
    v.StoreInto(r);
    // One byte of the field stays free for the NUL: 50 characters in a 50-byte field are cut to
    // 49, and 30 in a 30-byte field to 29.
    EXPECT_EQ(fieldBytes(r.m_szProjectName, 50), std::string(49, 'n'));
    EXPECT_EQ(fieldBytes(r.m_szZipCode, 10), "123456789");
    EXPECT_EQ(fieldBytes(r.m_szTestBasis, 30), std::string(29, 'b'));
    EXPECT_EQ(fieldBytes(r.m_szContact, 20), " ") << "an empty text is stored as a blank";
}

TEST_F(ComInfoFixture, OpeningShowsTheRecord)
{
    // Index 7 is the eighth and last item, "Other", the type that enables edit 1114.
    record.m_nPileType = 7;
    setField(record.m_szOtherPileType, 20, "Screw");
    auto dlg = open();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Project Information (table)"));
    EXPECT_EQ(edit(dlg.get(), 1041)->text(), QStringLiteral("Harbour 楼阁"));
    EXPECT_EQ(edit(dlg.get(), 1030)->text(), QStringLiteral("12"));
    EXPECT_EQ(edit(dlg.get(), 1031)->text(), QStringLiteral("1234.5"));
    EXPECT_EQ(edit(dlg.get(), 1056)->text(), QStringLiteral("18.5"));
    EXPECT_EQ(control<QComboBox>(dlg.get(), 1104)->currentText(), QStringLiteral("25"));
    auto* type = control<QComboBox>(dlg.get(), 1014);
    ASSERT_EQ(type->count(), 8);
    EXPECT_EQ(type->itemText(0), QStringLiteral("Bored filling piles"));
    EXPECT_EQ(type->currentText(), QStringLiteral("Other"));
    EXPECT_TRUE(edit(dlg.get(), 1114)->isEnabled());
    EXPECT_EQ(edit(dlg.get(), 1114)->text(), QStringLiteral("Screw"));
    auto* start = control<QDateEdit>(dlg.get(), 1068);
    EXPECT_EQ(start->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(start->date(), QDate(2010, 5, 6));
    // The sample's 31 April is shown as the first of that month, not as today.
    EXPECT_EQ(control<QDateEdit>(dlg.get(), 1069)->date(), QDate(2010, 4, 1));
}

TEST_F(ComInfoFixture, ChoosingOtherEnablesTheOtherTypeEdit)
{
    auto dlg = open();
    auto* type = control<QComboBox>(dlg.get(), 1014);
    EXPECT_FALSE(edit(dlg.get(), 1114)->isEnabled());
    type->setCurrentIndex(7);
    // Qt emits activated on a user's choice but not from setCurrentIndex, so the test emits it
    // itself to run the dialog's reaction.
    emit type->activated(7);
    EXPECT_TRUE(edit(dlg.get(), 1114)->isEnabled());
    type->setCurrentIndex(3);
    emit type->activated(3);
    EXPECT_FALSE(edit(dlg.get(), 1114)->isEnabled());
    dlgtest::press(dlg.get(), 1);
    EXPECT_EQ(record.m_nPileType, 3);
}

TEST_F(ComInfoFixture, TheGradeIsTheNumberTypedOrChosen)
{
    {
        // The inner blocks end the first dialog before the second opens. That one starts from the
        // stored grade 0, so the 30 at the end can come only from the chosen item.
        auto dlg = open();
        auto* grade = control<QComboBox>(dlg.get(), 1104);
        dlgtest::typeInto(grade->lineEdit(), QStringLiteral("C30"));
        dlgtest::press(dlg.get(), 1);
        EXPECT_EQ(record.m_nStrengthGrade, 0);
    }
    {
        auto dlg = open();
        auto* grade = control<QComboBox>(dlg.get(), 1104);
        const int at = grade->findText(QStringLiteral("30"));
        ASSERT_GE(at, 0);
        grade->setCurrentIndex(at);
        emit grade->activated(at);
        dlgtest::press(dlg.get(), 1);
        EXPECT_EQ(record.m_nStrengthGrade, 30);
    }
}

TEST_F(ComInfoFixture, OkWithoutAProjectNameStoresNothing)
{
    auto dlg = open();
    // A second edit is changed as well, to show that the refusal comes before any field is stored.
    dlgtest::typeInto(edit(dlg.get(), 1029), QStringLiteral("Elsewhere"));
    dlgtest::clearByKey(edit(dlg.get(), 1041));
    dlgtest::press(dlg.get(), 1);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Please input the project name!")});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->m_bModified, 0);
    EXPECT_TRUE(recordUnchanged());
}

TEST_F(ComInfoFixture, OkStoresEveryFieldAndReportsTheChange)
{
    auto dlg = open();
    dlgtest::typeInto(edit(dlg.get(), 1041), QString(50, QLatin1Char('P')));
    dlgtest::typeInto(edit(dlg.get(), 1054), QStringLiteral("张三"));
    dlgtest::typeInto(edit(dlg.get(), 1045), QStringLiteral("120"));
    dlgtest::typeInto(edit(dlg.get(), 1012), QStringLiteral("1000.5"));
    control<QDateEdit>(dlg.get(), 1070)->setDate(QDate(2015, 1, 2));
    dlgtest::press(dlg.get(), 1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->m_bModified, 1);
    EXPECT_TRUE(scripted.texts().isEmpty());
    EXPECT_EQ(fieldBytes(record.m_szProjectName, 50), std::string(49, 'P'));
    // The two characters are stored in code page 936, two bytes each.
    EXPECT_EQ(fieldBytes(record.m_szTester, 20), "\xD5\xC5\xC8\xFD");
    EXPECT_EQ(record.m_nTotalPiles, 120);
    EXPECT_FLOAT_EQ(record.m_fDiameter, 1000.5f);
    EXPECT_EQ(fieldBytes(record.m_szReportDate, 16), cpDate("2015", "01", "02"));
    // The invalid commission date goes back in the stored form of the day it showed.
    EXPECT_EQ(fieldBytes(record.m_szCommissionDate, 16), cpDate("2010", "04", "01"));
    EXPECT_EQ(record.m_nEntryCount, 7) << "the entry count is not the dialog's";
    EXPECT_EQ(record.m_nPilesCounted, 5) << "nor are the statistics";
    EXPECT_EQ(record.m_nStoreys, 12);
    EXPECT_EQ(record.m_nStrengthGrade, 25);
}

TEST_F(ComInfoFixture, ANumberFieldRefusesTextThatIsNotANumber)
{
    // The check runs at each key. With "8a" the 8 replaces the old 80 and passes, then the a is
    // refused, and the field returns to 80, the number it opened with, not to 8. In the refused
    // cases the last key is the wrong one, so a single message appears. "12.5" passes in 1045
    // because whole numbers are asked for at OK.
    const struct {
        int ctrl;
        const char* typed;
        bool refused;
        const char* shown;
    } cases[] = {
        {1045, "8a", true, "80"},
        {1045, "12.5", false, "12.5"},
        {1056, "1.2.", true, "18.5"},
        {1012, "3-", true, "800"},
        {1061, "3000", false, "3000"},
    };
    for (const auto& c : cases) {
        scripted.clear();
        auto dlg = open();
        auto* e = edit(dlg.get(), c.ctrl);
        dlgtest::typeInto(e, QString::fromUtf8(c.typed));
        if (c.refused) {
            EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Please enter a number!")}) << c.typed;
        } else {
            EXPECT_TRUE(scripted.texts().isEmpty()) << c.typed;
        }
        EXPECT_EQ(e->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST_F(ComInfoFixture, AnEmptyNumberFieldIsRefusedAndTheFormerNumberReturns)
{
    auto dlg = open();
    dlgtest::clearByKey(edit(dlg.get(), 1045));
    // The message comes with the key that empties the field, before OK is pressed.
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Please enter a number!")});
    EXPECT_EQ(edit(dlg.get(), 1045)->text(), QStringLiteral("80"));
}

TEST_F(ComInfoFixture, ADecimalTotalIsRefusedByOk)
{
    auto dlg = open();
    dlgtest::typeInto(edit(dlg.get(), 1045), QStringLiteral("12.5"));
    dlgtest::press(dlg.get(), 1);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Please enter an integer.")});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(recordUnchanged());
}

TEST_F(ComInfoFixture, NumbersTheRecordCannotHoldAreRefusedByOk)
{
    // Both go into 16-bit numbers, whose largest value is 32767, so 40000 passes as a number while
    // typed and is stopped at OK.
    for (int ctrl : {1045, 1030}) {
        scripted.clear();
        auto dlg = open();
        dlgtest::typeInto(edit(dlg.get(), ctrl), QStringLiteral("40000"));
        dlgtest::press(dlg.get(), 1);
        EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Please enter an integer between -32768 and 32767!")});
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(recordUnchanged());
    }
}

TEST_F(ComInfoFixture, ReadFillsTheDialogFromAProjectFileAndOkStoresIt)
{
    const QString path = xoqtest::testHome() + QStringLiteral("/Other.DLX");
    ASSERT_TRUE(writeFile(path, projectFile("Other project", 33, 7)));
    auto dlg = open();
    // The path the scripted prompt hands back when the dialog asks for a file.
    scripted.files = {path};
    dlgtest::press(dlg.get(), 1084);
    EXPECT_TRUE(scripted.texts().isEmpty());
    EXPECT_TRUE(recordUnchanged()) << "Read changes only the dialog";
    EXPECT_EQ(edit(dlg.get(), 1041)->text(), QStringLiteral("Other project"));
    EXPECT_EQ(edit(dlg.get(), 1045)->text(), QStringLiteral("33"));
    EXPECT_EQ(control<QComboBox>(dlg.get(), 1104)->currentText(), QStringLiteral("35"));
    EXPECT_TRUE(edit(dlg.get(), 1114)->isEnabled());
    // The file holds three dates; the start date is the second, 4 March 2011.
    EXPECT_EQ(control<QDateEdit>(dlg.get(), 1068)->date(), QDate(2011, 3, 4));
    dlgtest::press(dlg.get(), 1);
    EXPECT_EQ(fieldBytes(record.m_szProjectName, 50), "Other project");
    EXPECT_EQ(record.m_nTotalPiles, 33);
    EXPECT_EQ(record.m_nPileType, 7);
    EXPECT_EQ(record.m_nStrengthGrade, 35);
    EXPECT_FLOAT_EQ(record.m_fDesignLength, 21.25f);
    EXPECT_EQ(fieldBytes(record.m_szStartDate, 16), cpDate("2011", "03", "04"));
}

TEST_F(ComInfoFixture, ReadOfAFileThatCannotBeUsedKeepsTheDialogValues)
{
    const QString shortPath = xoqtest::testHome() + QStringLiteral("/Short.DLX");
    // 700 bytes end inside the 1892-byte record but after the project name, so a dialog filled
    // before the length was known to suffice would show "Cut".
    ASSERT_TRUE(writeFile(shortPath, projectFile("Cut", 1, 1).left(700)));
    const QString missing = xoqtest::testHome() + QStringLiteral("/Missing.DLX");
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {shortPath, QStringLiteral("Unexpected file format.")},
        {missing, missing + QStringLiteral(" can't be opened!")},
    };
    for (const auto& c : cases) {
        scripted.clear();
        auto dlg = open();
        dlgtest::typeInto(edit(dlg.get(), 1029), QStringLiteral("typed"));
        scripted.files = {c.path};
        dlgtest::press(dlg.get(), 1084);
        EXPECT_EQ(scripted.texts(), QStringList{c.message});
        EXPECT_EQ(edit(dlg.get(), 1041)->text(), QStringLiteral("Harbour 楼阁"));
        EXPECT_EQ(edit(dlg.get(), 1029)->text(), QStringLiteral("typed"));
    }
    // Cancelling the file dialog does nothing at all.
    scripted.clear();
    auto dlg = open();
    dlgtest::press(dlg.get(), 1084);
    EXPECT_TRUE(scripted.texts().isEmpty());
    EXPECT_EQ(edit(dlg.get(), 1041)->text(), QStringLiteral("Harbour 楼阁"));
}

TEST_F(ComInfoFixture, DefaultFillsTheDialogFromTheSettingsTemplate)
{
    const QString settings = xoqtest::testHome() + QStringLiteral("/qevpar.ini");
    ASSERT_TRUE(writeFile(settings, settingsFile("Template project")));
    auto dlg = open();
    dlgtest::press(dlg.get(), 1083);
    EXPECT_EQ(edit(dlg.get(), 1041)->text(), QStringLiteral("Template project"));
    // 44 and the pile type 1 below are the values settingsFile puts into its template; the sample
    // record has 80 and 2.
    EXPECT_EQ(edit(dlg.get(), 1045)->text(), QStringLiteral("44"));
    EXPECT_EQ(control<QComboBox>(dlg.get(), 1014)->currentIndex(), 1);
    EXPECT_TRUE(recordUnchanged());
    dlgtest::press(dlg.get(), 2);
    EXPECT_TRUE(recordUnchanged()) << "Cancel after Default stores nothing";
    QFile::remove(settings);
}
