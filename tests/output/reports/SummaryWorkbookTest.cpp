/*
 * Runs the summary command on small projects written to a temporary folder and reads the resulting
 * workbook back through an xlsx reader. A PileSpec becomes a pile file through makePile,
 * setProject stores the files and points the document at them, and run() sends the command, so
 * setProject or OpenProjectPath has to come before run(). Messages and questions go to a scripted
 * prompt, which the tests inspect, clear and load with answers. A successful run leaves the
 * project marked as modified, which is why tests that run again reset that flag. The last two
 * tests skip files and commands and call the sheet-filling functions directly on a recording
 * spreadsheet object.
 */
#include "OfficeSuiteCheck.h"
#include "RecordingExcelApp.h"
#include "XlsxReader.h"
#include "ZipParts.h"
#include "app/CommandIds.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "output/OutputCommands.h"
#include "output/reports/SummaryWorkbook.h"
#include "output/office/ExcelPackageApp.h"
#include "platform/FileIo.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>
#include <unistd.h>

using namespace xoq;
using xoqtest::RecordingExcelApp;
using xoqtest::XlsxBook;

namespace {

// The two sheet names, which the template has to supply. The second also follows the project's
// base name in the workbook's file name, as in Bridge-汇总表.xlsx.
const QString kInfo = QString::fromUtf8("工程信息");
const QString kRows = QString::fromUtf8("汇总表");
// The refusal asks for more than two valid piles, so three readable piles make the smallest
// project that gets a workbook.
const QString kTooFew = QString::fromUtf8("有效桩必须大于2，否则无法生成汇总表");

// An unreadable file yields a marker instead of an empty array, so a comparison can tell a
// vanished file from one that was emptied.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A short write counts as failure. An existing file is truncated first, and the folder must
// already exist because opening a file does not create it.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One pile in the terms the tests vary. diameter2 0 means a round pile, otherwise both sizes are
// shown as 400×400. grade 0 leaves the pile without its own strength grade, so the project's is
// used, and C20 if that is 0 too. cls counts from 0: 0 is shown as Ⅰ类桩 and 3 as Ⅳ类桩.
struct PileSpec {
    const char* no;
    float length;
    int velocity, diameter, diameter2, grade, cls;
    float flawAt = -1;  // ms; below 0 no defect mark
    // Shown in place of the measured velocity only when the print settings ask for it; a value
    // below 1 leaves the measured one in place.
    int preset = 0;
    int flaws = 1;  // defect marks from flawAt on, 1 ms apart, of changing kinds
};

// Builds the pile in memory only; setProject writes it to disk. The numbers are narrowed to 16
// bits, so a spec has to stay within that range.
CQevFile makePile(const PileSpec& s)
{
    CQevFile f;
    CQevPileInfo& h = f.m_Header;
    CQevPileInfo::SetField(h.m_szPileNo, QString::fromUtf8(s.no));
    CQevPileInfo::SetField(h.m_szPourDate, QString::fromUtf8("2024年03月01日"));
    CQevPileInfo::SetField(h.m_szTestDate, QString::fromUtf8("2024年04月02日"));
    h.m_fLength = s.length;
    h.m_nVelocity = int16_t(s.velocity);
    h.m_nPresetVelocity = int16_t(s.preset);
    h.m_nDiameter = int16_t(s.diameter);
    h.m_nDiameter2 = int16_t(s.diameter2);
    h.m_nStrengthGrade = int16_t(s.grade);
    h.m_nIntegrityClass = int16_t(s.cls);
    h.m_fInterval = 20.0f;
    if (s.flawAt >= 0) {
        // With flawAt 1.0 and five marks the positions are 1, 2, 3, 4 and 5 ms, the types 0 to 4
        // and the severities 1, 2, 0, 1, 2, so neighbouring marks differ in kind and degree.
        for (int k = 0; k < s.flaws; ++k) {
            CFlaw flaw;
            flaw.m_nType = int16_t(k % 7);
            flaw.m_fPosition = s.flawAt + float(k);
            flaw.m_nSeverity = int16_t((k + 1) % 3);
            h.m_Flaws.push_back(flaw);
        }
        // Kept equal to the length of m_Flaws; without marks both stay as a new header has them.
        h.m_nFlawCount = int16_t(s.flaws);
    }
    return f;
}

// The member order matters: the guard takes the address of the scripted prompt, so the prompt is
// built before it and destroyed after it.
struct SummaryCommand : ::testing::Test {
    ScriptedPrompt scripted;
    PromptGuard guard{&scripted};
    CXoqApp app;
    CXoqDoc doc;
    QTemporaryDir dir;
    // Counts how often a spreadsheet object was requested; 0 shows that the command stopped before
    // it got that far.
    int excelStarts = 0;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Keeps a finished workbook from being handed to the desktop. One test removes the
        // variable, and setting it here for each test brings it back.
        setenv("XOQ_NO_DESKTOP_OPEN", "1", 1);
        // The expected texts are those of the Chinese language table, such as Ⅰ类桩 and 桩身完整.
        app.m_strLanguageIni = QStringLiteral(":/lang/2052/Language_Ch.ini");
        RegisterOutputCommands();
        // Still creates the real package writer, so true xlsx files result; the wrapper only adds
        // the counting.
        office::SetExcelAppFactory([this] {
            ++excelStarts;
            return office::CreatePackageExcelApp();
        });
    }
    // The installed lambda holds a pointer to this fixture, so it has to be taken out before the
    // fixture is destroyed.
    void TearDown() override { office::SetExcelAppFactory({}); }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Checks only that the command was handled, not that a workbook came out. A failed ASSERT in
    // here ends run(), not the test that called it.
    void run() { ASSERT_TRUE(doc.OnCmdMsg(ID_SUMMARY_TABLE, nullptr)); }
    // The extra patterns and the Hidden flag also catch names such as x.xlsx.tmp or .x.xlsx, so an
    // empty list means that no partly written file was left behind either.
    QStringList workbooks() const { return QDir(dir.path()).entryList({"*.xlsx", "*.xlsx.*", ".*xlsx*"}, QDir::Files | QDir::Hidden); }

    // A project "Bridge" in the temporary folder; a pile given as nullptr gets a file that is
    // no pile file. valid[i] 0 leaves entry i out.
    void setProject(const std::vector<const PileSpec*>& piles, const std::vector<int>& valid = {})
    {
        // Starts from an empty project, so entries of an earlier call do not add up.
        doc.m_Project = CDlxFile();
        CQevComInfo& info = doc.m_Project.m_Info;
        // The angle brackets and the ampersand are special in XML, so this name also tests that
        // cell texts are escaped on writing.
        CQevPileInfo::SetField(info.m_szProjectName, QString::fromUtf8("桥梁 <北> & Co"));
        for (size_t i = 0; i < piles.size(); ++i) {
            const QString file = QString("P%1.QEV").arg(i + 1);
            if (piles[i]) {
                CQevFile pile = makePile(*piles[i]);
                ASSERT_TRUE(storeWithArchive(path(file), [&pile](Archive& ar) { pile.Serialize(ar); }));
            } else {
                ASSERT_TRUE(writeBytes(path(file), "not a pile file at all"));
            }
            // An entry is added even when its file is unreadable, so the entry count can exceed
            // the number of headers that get read.
            CQevFileInfo entry;
            CQevPileInfo::SetField(entry.m_szFileName, file);
            // Entries beyond the end of the valid list count as valid, so an empty list makes the
            // whole project valid.
            entry.m_nValid = int16_t(i < valid.size() ? valid[i] : 1);
            doc.m_Project.m_arrEntries.push_back(entry);
        }
        doc.m_Project.m_nEntries = int16_t(piles.size());
        info.m_nEntryCount = doc.m_Project.m_nEntries;
        // Deliberately unlike the number of entries and of readable piles, so that a mix-up of the
        // three counts on the info sheet shows.
        info.m_nTotalPiles = 40;
        doc.m_strProjectDir = dir.path();
        // Only the path is set; the project file itself is not written, which lets tests check
        // that the command did not create it.
        doc.m_strProjectPath = path("Bridge.DLX");
        doc.m_nProjectState = ProjectOnDisk;
        // Points into the document's own project, so it stays valid when m_Project is assigned
        // anew.
        doc.m_pProjectInfo = &doc.m_Project.m_Info;
    }

    // The program folder for one test: the templates are looked for there.
    struct Home {
        QTemporaryDir folder;
        QByteArray old = qgetenv("XOQ_HOME");
        // The members are initialised before this body runs, so old already holds the previous
        // value when the variable is replaced.
        Home() { setenv("XOQ_HOME", folder.path().toLocal8Bit().constData(), 1); }
        ~Home() { setenv("XOQ_HOME", old.constData(), 1); }
    };
};

// The time shown for a pile is twice its length over its velocity: 2 × 10 m / 4000 m/s = 5.000 ms
// here and 2 × 12.5 / 3613 = 6.919 ms for kC. kB has velocity 0 and shows 0.000.
const PileSpec kA{"A-1", 10.0f, 4000, 800, 0, 0, 0};
const PileSpec kB{"B-2", 8.0f, 0, 400, 400, 35, 2, 2.0f};
const PileSpec kC{"C-3", 12.5f, 3613, 600, 0, 0, 1, -1, 3700};
const PileSpec kD{"D-4", 9.0f, 3500, 500, 0, 25, 3};

// Covers gaps in the entry list: a skipped pile must leave neither an empty row nor a hole in the
// running numbers.
TEST_F(SummaryCommand, SmallProjectRowsAreContiguousWithTheirValues)
{
    // The third file cannot be read and the fifth entry is not valid: three rows from row 3.
    setProject({&kA, &kB, nullptr, &kC, &kD}, {1, 1, 1, 1, 0});
    // With no project grade, A-1 and C-3 fall back to C20 while B-2 keeps its own C35.
    doc.m_Project.m_Info.m_nStrengthGrade = 0;
    run();
    // The unreadable third file is passed over without a message as long as enough piles remain.
    EXPECT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join('|').toStdString();
    ASSERT_EQ(workbooks(), QStringList({QString::fromUtf8("Bridge-汇总表.xlsx")}));
    // Collected, not saved: the project file is written only when the user saves it.
    EXPECT_EQ(doc.m_bProjectModified, 1);
    EXPECT_FALSE(QFileInfo::exists(path("Bridge.DLX")));

    XlsxBook book;
    ASSERT_TRUE(book.open(path(QString::fromUtf8("Bridge-汇总表.xlsx"))));
    // A workbook made from an .xltx template has to declare the type of an ordinary workbook; with
    // the template's type, spreadsheet programs would treat it as a template.
    EXPECT_EQ(book.contentTypeOf("xl/workbook.xml"),
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    const auto rows = book.cells(kRows);
    // Columns A to P of one row. A null pointer means that the value is not compared in the loop;
    // the defect sentence in I4 is checked separately below.
    struct Row {
        const char* cells[16];
    } expected[] = {
        {{"1", "A-1", "800", "10.00", "4000", "2024年03月01日", "2024年04月02日", "C20", "桩身完整", "", "", "", "",
          "Ⅰ类桩", "5.000", ""}},
        {{"2", "B-2", "400×400", "8.00", "0", "2024年03月01日", "2024年04月02日", "C35", nullptr, "", "", "", "",
          "Ⅲ类桩", "0.000", "2.000"}},
        {{"3", "C-3", "600", "12.50", "3613", "2024年03月01日", "2024年04月02日", "C20", "桩身完整", "", "", "", "",
          "Ⅱ类桩", "6.919", ""}},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 16; ++c) {
            // The data starts in row 3: r = 0, c = 0 gives A3 and r = 2, c = 15 gives P5.
            const QString ref = QString("%1%2").arg(QChar('A' + c)).arg(r + 3);
            ASSERT_TRUE(rows.count(ref)) << ref.toStdString();
            if (expected[r].cells[c]) {
                EXPECT_EQ(rows.at(ref).value, QString::fromUtf8(expected[r].cells[c])) << ref.toStdString();
            }
            // Only the velocity in column E is a number. J to M are the blank remainder of the
            // merged range and carry the numeric type; the other columns are text, including the
            // running number and the length.
            EXPECT_EQ(rows.at(ref).type, c == 4 ? "n" : c >= 9 && c <= 12 ? "n" : "inlineStr") << ref.toStdString();
            if (c >= 8 && c <= 12) {
                EXPECT_EQ(book.horizontal(rows.at(ref).style), "center") << ref.toStdString();
            }
        }
    // The defect sentence of the pile with a mark, not the sound pile's text.
    EXPECT_FALSE(rows.at("I4").value.isEmpty());
    EXPECT_NE(rows.at("I4").value, QString::fromUtf8("桩身完整"));
    EXPECT_FALSE(rows.count("A6"));
    const QStringList merges = book.merges(kRows);
    // One arg() call fills both %1 places, giving I3:M3, I4:M4 and I5:M5. Row 6 must not be
    // merged, as no pile stands there.
    for (int r = 3; r <= 5; ++r)
        EXPECT_TRUE(merges.contains(QString("I%1:M%1").arg(r))) << r;
    EXPECT_FALSE(merges.contains("I6:M6"));
    EXPECT_EQ(book.orderProblem(kRows), "");

    const auto info = book.cells(kInfo);
    EXPECT_EQ(info.at("C1").value, QString::fromUtf8("桥梁 <北> & Co"));
    EXPECT_EQ(info.at("C3").value, "C20");
    EXPECT_EQ(info.at("K3").value, "40");
    EXPECT_EQ(info.at("K3").type, "n");
    // K4 counts all five entries, including the unreadable one and the one marked invalid, unlike
    // K5 below it.
    EXPECT_EQ(info.at("K4").value, "5");
    EXPECT_EQ(info.at("K5").value, "3");  // the headers that were read
    EXPECT_EQ(info.at("C2").type, "n");
}

// Takes a project through the normal opening path instead of building it in memory, then checks
// the values, a second run and how the office suite renders the result.
TEST_F(SummaryCommand, SampleProjectFillsBothSheetsAndOpensInTheOfficeSuite)
{
    const QDir sample(QStringLiteral(XOQ_SAMPLE_DIR));
    // Works on copies because the workbook is written next to the project, which would otherwise
    // change the sample folder.
    for (const QString& name : sample.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(sample.filePath(name), path(name)));
    ASSERT_TRUE(doc.OpenProjectPath(path("Sample.DLX")));
    // Drops whatever opening the project reported, so the check after run() sees only the
    // command's own messages.
    scripted.clear();
    run();
    EXPECT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join('|').toStdString();
    const QString file = path(QString::fromUtf8("Sample-汇总表.xlsx"));
    XlsxBook book;
    ASSERT_TRUE(book.open(file));

    const auto info = book.cells(kInfo);
    // Each of the four piles falls in a different class, so every class shows 1 of 4, or 25.00%.
    // The lowest and highest velocities, 3550 and 4050, belong to piles 1-4 and 1-3 in the row
    // below them.
    const std::pair<const char*, const char*> infoCells[] = {
        {"C1", "Sample Project"}, {"K1", "JGJ106-2014"}, {"C2", "15"}, {"G2", "1000"},
        {"K2", "钻孔灌注桩"}, {"C3", "C30"}, {"G3", "2019年09月02日"}, {"K3", "4"},
        {"C4", "1 ( 25.00% )"}, {"G4", "1 ( 25.00% )"}, {"K4", "4"}, {"C5", "1 ( 25.00% )"},
        {"G5", "1 ( 25.00% )"}, {"K5", "4"}, {"G6", "3550m/s"}, {"K6", "4050m/s"},
        {"G7", "1-4"}, {"K7", "1-3"}, {"B8", "J. Smith"}, {"B9", "K460"}};
    for (const auto& [ref, value] : infoCells) {
        ASSERT_TRUE(info.count(ref)) << ref;
        EXPECT_EQ(info.at(ref).value, QString::fromUtf8(value)) << ref;
    }
    // For these two velocity cells only the unit is checked, not the figure.
    EXPECT_TRUE(info.at("C6").value.endsWith("m/s"));
    EXPECT_TRUE(info.at("C7").value.endsWith("m/s"));

    const auto rows = book.cells(kRows);
    // The seventh value is again the two-way time: for 1-1, 2 × 12 / 3800 gives 6.316 ms, and for
    // 1-4, 2 × 18 / 3550 gives 10.141 ms. The last value is the defect time and stays empty for
    // the pile without a defect.
    const char* const expected[4][8] = {
        {"1-1", "800", "12.00", "3800", "C30", "Ⅰ类桩", "6.316", ""},
        {"1-2", "1000", "15.00", "3650", "C30", "Ⅲ类桩", "8.219", "3.288"},
        {"1-3", "600", "9.50", "4050", "C30", "Ⅱ类桩", "4.691", "1.975"},
        {"1-4", "1200", "18.00", "3550", "C30", "Ⅳ类桩", "10.141", "4.056"},
    };
    const char* const columns[8] = {"B", "C", "D", "E", "H", "N", "O", "P"};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(rows.at(QString("A%1").arg(r + 3)).value, QString::number(r + 1));
        for (int c = 0; c < 8; ++c) {
            const QString ref = QString("%1%2").arg(columns[c]).arg(r + 3);
            EXPECT_EQ(rows.at(ref).value, QString::fromUtf8(expected[r][c])) << ref.toStdString();
        }
    }
    EXPECT_EQ(rows.at("I3").value, QString::fromUtf8("桩身完整"));
    for (const char* ref : {"I4", "I5", "I6"})
        EXPECT_NE(rows.at(ref).value, QString::fromUtf8("桩身完整")) << ref;
    EXPECT_FALSE(rows.count("A7"));

    // A second run does not touch the first workbook.
    const QByteArray first = readAll(file);
    // The existing name is not reused: the next free one, with (2) added, is taken, so a workbook
    // the user may have edited survives.
    run();
    EXPECT_EQ(readAll(file), first);
    EXPECT_TRUE(QFileInfo::exists(path(QString::fromUtf8("Sample-汇总表(2).xlsx"))));

    const xoqtest::OfficePdf pdf = xoqtest::convertWithOfficeSuite(file);
    ASSERT_TRUE(pdf.converted) << pdf.error.toStdString();
    EXPECT_GE(pdf.pages, 2);  // one page per sheet at least
    // The upper limit catches a page setup that would scatter the columns over many sheets of
    // paper.
    EXPECT_LE(pdf.pages, 4);
    for (const char* text : {"Sample Project", "钻孔灌注桩", "基桩低应变检测结果汇总表", "桩身完整", "Ⅳ类桩", "10.141",
                             "1 ( 25.00% )", "J. Smith"})
        EXPECT_TRUE(pdf.text.contains(QString::fromUtf8(text))) << text;
}

// Showing the workbook is a separate last step: if it fails, the file must still be there and the
// single message has to say where.
TEST_F(SummaryCommand, AWorkbookTheDesktopCannotShowIsNamedInAMessage)
{
    // The offscreen platform takes no document, as a desktop without a program for it.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        GTEST_SKIP() << "needs the offscreen platform, where nothing is opened";
    unsetenv("XOQ_NO_DESKTOP_OPEN");
    setProject({&kA, &kB, &kC});
    run();
    const QString written = path(QString::fromUtf8("Bridge-汇总表.xlsx"));
    ASSERT_TRUE(QFileInfo(written).isFile());
    ASSERT_EQ(scripted.texts().size(), 1) << scripted.texts().join('|').toStdString();
    EXPECT_TRUE(scripted.texts()[0].contains(QDir::toNativeSeparators(written))) << scripted.texts()[0].toStdString();
}

TEST_F(SummaryCommand, LongDefectTextsGetRowsTheyFitInWhenOpened)
{
    // Five defect marks make a sentence of three lines in the merged cells; the defect
    // positions stay on one line.
    const PileSpec piles[] = {{"L-1", 10.0f, 4000, 800, 0, 30, 2, 1.0f, 0, 5}, {"L-2", 12.0f, 3800, 800, 0, 30, 3, 1.5f, 0, 5},
                              {"L-3", 9.0f, 3600, 600, 0, 30, 2, 0.5f, 0, 5}, {"L-4", 11.0f, 3900, 700, 0, 30, 1, 2.0f, 0, 5},
                              {"L-5", 8.0f, 3700, 600, 0, 30, 0}};
    setProject({&piles[0], &piles[1], &piles[2], &piles[3], &piles[4]});
    run();
    ASSERT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join('|').toStdString();
    const QString file = path(QString::fromUtf8("Bridge-汇总表.xlsx"));
    XlsxBook book;
    ASSERT_TRUE(book.open(file));
    // Makes sure the sentence is long enough to need wrapping; with a short text the overlap check
    // below would prove nothing.
    ASSERT_GT(book.cells(kRows).at("I3").value.size(), 30);

    const xoqtest::OfficePdf pdf = xoqtest::convertWithOfficeSuite(file);
    ASSERT_TRUE(pdf.converted) << pdf.error.toStdString();
    // Without any words the loops below would find no overlap and the test would pass for nothing.
    ASSERT_FALSE(pdf.words.empty());
    // Lines of one cell touch at most; text that runs out of its row lies over its neighbour's.
    int overlapping = 0;
    // Compares each pair of words once, since j starts after i.
    for (size_t i = 0; i < pdf.words.size(); ++i)
        for (size_t j = i + 1; j < pdf.words.size(); ++j) {
            const xoqtest::OfficeWord &a = pdf.words[i], &b = pdf.words[j];
            const QRectF both = a.box.intersected(b.box);
            // Boxes count as overlapping when the shared height exceeds 40% of the lower box. For
            // two boxes 10 high, a shared strip of 3 is accepted and one of 5 is not. The counter
            // goes on after the third hit, but only the first three are printed.
            if (a.page == b.page && !both.isEmpty() && both.height() > 0.4 * std::min(a.box.height(), b.box.height()))
                if (++overlapping <= 3)
                    ADD_FAILURE() << "over each other: " << a.text.toStdString() << " | " << b.text.toStdString();
        }
    EXPECT_EQ(overlapping, 0);
}

TEST_F(SummaryCommand, TwoValidPilesAreRefusedAfterTheHeadersWereRead)
{
    // All three files exist and are readable; only the flag of the last entry brings the number of
    // piles down to two.
    setProject({&kA, &kB, &kC}, {1, 1, 0});
    run();
    EXPECT_EQ(scripted.texts(), QStringList({kTooFew}));
    EXPECT_EQ(excelStarts, 0);
    // The headers of the two valid piles are in the document even though the command then refused.
    EXPECT_EQ(doc.m_Project.m_arrPileInfo.size(), 2u);
    EXPECT_TRUE(workbooks().isEmpty());
}

TEST_F(SummaryCommand, EnabledExactlyWhileAProjectIsOpen)
{
    for (int state : {NoProject, ProjectOnDisk, ProjectNew}) {
        doc.m_nProjectState = state;
        CCmdUI ui(ID_SUMMARY_TABLE);
        // Passing a CCmdUI only asks for the command's state; run() passes a null pointer, which
        // carries the command out.
        ASSERT_TRUE(doc.OnCmdMsg(ID_SUMMARY_TABLE, &ui));
        EXPECT_EQ(ui.m_bEnabled, state != NoProject) << state;
    }
    // Without a project the command does nothing at all.
    doc.m_nProjectState = NoProject;
    run();
    EXPECT_EQ(excelStarts, 0);
    EXPECT_TRUE(scripted.texts().isEmpty());
}

TEST_F(SummaryCommand, NoSpreadsheetProgramShowsTheMessageAndTheProgramGoesOn)
{
    setProject({&kA, &kB, &kC});
    // Replaces the counting factory from SetUp with one that returns a null pointer, as when no
    // spreadsheet program can be started.
    office::SetExcelAppFactory([] { return std::unique_ptr<office::IExcelApp>(); });
    run();
    EXPECT_EQ(scripted.texts(), QStringList({QString::fromUtf8("创建Excel服务失败!")}));
    EXPECT_FALSE(QFileInfo::exists(path("Bridge.DLX")));
    EXPECT_TRUE(workbooks().isEmpty());
}

// A writable copy of the built-in template where the user may put another; its path.
QString builtInTemplate(const QString& home)
{
    QDir().mkpath(home + "/Tools");
    const QString file = home + "/Tools/Qev.xltx";
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(file);
    QFile::copy(":/templates/Qev.xltx", file);
    // A file copied out of the Qt resources is read-only, and the callers still have to add parts
    // to it.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file;
}

// Each case prepares its own program folder and names a piece of the message it must cause. The
// project is shared, since a failed run leaves no workbook that could disturb the next case.
TEST_F(SummaryCommand, UnusableTemplatesShowTheirMessageAndLeaveNoWorkbook)
{
    setProject({&kA, &kB, &kC});
    struct Case {
        const char* what;
        std::function<void(const QString& home)> setUp;
        const char* inMessage;
    } cases[] = {
        // "Tools" is a file: the built-in template cannot be put there, and none lies beside.
        {"missing", [](const QString& home) { writeBytes(home + "/Tools", "x"); }, "cannot be found"},
        {"damaged",
         [](const QString& home) {
             QDir().mkpath(home + "/Tools");
             writeBytes(home + "/Tools/Qev.xltx", "PK\x03\x04 cut short");
         },
         "cannot be used"},
        {"without the summary sheet",
         [](const QString& home) {
             QDir().mkpath(home + "/Tools");
             // A readable template with only the first of the two sheets; the message has to name
             // the missing one.
             xoqtest::writeZip(home + "/Tools/Qev.xltx", xoqtest::templateParts({QString::fromUtf8("工程信息")}));
         },
         "汇总表"},
        {"with parts that unpack past the caps",
         [](const QString& home) {
             // Each part holds 20 × 1024 × 1024 zero bytes. They compress to almost nothing, so
             // the limit has to be applied to the unpacked size and not to the size of the file.
             xoqtest::addRepeatedParts(builtInTemplate(home), 5, std::string(size_t(20) << 20, '\0'));
         },
         "cannot be used"},
        {"with more parts than a workbook needs",
         [](const QString& home) {
             // The template already has parts of its own, so 1000 more take it over the limit of
             // 1000; their tiny contents keep the size limit out of play.
             xoqtest::addRepeatedParts(builtInTemplate(home), 1000, "<a/>", ZIP_CM_STORE);
         },
         "cannot be used: it has more than 1000 parts"},
        {"with a part name leading out of the workbook's folder",
         [](const QString& home) { xoqtest::addPart(builtInTemplate(home), "../../evil.xml", "<a/>"); },
         "cannot be used: the part name \"../../evil.xml\" is no path inside the package"},
    };
    for (const Case& c : cases) {
        // Created anew in each round, so a template from the previous case cannot be found by the
        // next one.
        Home home;
        c.setUp(home.folder.path());
        scripted.clear();
        // The statistics the last run gathered are no change to ask about here.
        doc.m_bProjectModified = 0;
        run();
        ASSERT_EQ(scripted.texts().size(), 1) << c.what;
        EXPECT_TRUE(scripted.texts()[0].contains(QString::fromUtf8(c.inMessage))) << scripted.texts()[0].toStdString();
        EXPECT_TRUE(workbooks().isEmpty()) << c.what;
    }
}

TEST_F(SummaryCommand, FolderThatCannotTakeTheWorkbookLeavesNoFile)
{
    setProject({&kA, &kB, &kC});
    // The permission half is skipped for the superuser; the missing folder below is tested for
    // every user.
    if (geteuid() != 0) {
        // A folder without write permission (the superuser writes anyway).
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        run();
        // Write permission comes back before the checks, since the temporary folder could not be
        // emptied at the end without it.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_TRUE(workbooks().isEmpty());
        EXPECT_FALSE(scripted.texts().isEmpty());
        scripted.clear();
    }
    // The project folder gone: the project's save and the workbook's both fail with their
    // messages.
    const QString gone = path("gone");
    doc.m_strProjectDir = gone;
    doc.m_strProjectPath = gone + "/Bridge.DLX";
    run();
    // The workbook's own message comes last; nothing was written anywhere.
    ASSERT_FALSE(scripted.texts().isEmpty());
    EXPECT_TRUE(scripted.texts().last().contains(QString::fromUtf8("汇总表"))) << scripted.texts().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(workbooks().isEmpty());
}

// The workbook is made from the files: unsaved edits are asked about first. Yes saves them;
// No writes nothing and the edits stay marked; an unchanged pile is not asked about.
TEST_F(SummaryCommand, UnsavedEditsAreAskedAboutFirst)
{
    setProject({&kA, &kB, &kC});
    const QString settings = CXoqDoc::SettingsPath();
    QFile::remove(settings);
    CQevFile pile = makePile(kA);
    CQevPileInfo::SetField(pile.m_Header.m_szPileNo, "A-1 new");
    // Read before the first run, as the reference that shows that answering No left the pile file
    // alone.
    const QByteArray onDisk = readAll(path("P1.QEV"));
    // No has to come first: Yes overwrites P1.QEV, and after that the old pile number could no
    // longer turn up in the workbook.
    const struct {
        Prompt::Answer answer;
        const char* row;
        int modifiedAfter;
    } cases[] = {{Prompt::Answer::No, "A-1", 1}, {Prompt::Answer::Yes, "A-1 new", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        doc.m_PileFile = pile;
        doc.BindPile(CXoqDoc::PileBinding::FileWritten, path("P1.QEV"), 1);
        // A project still marked as modified would bring a question of its own, but exactly one
        // question, the one about the pile, is expected.
        doc.m_bProjectModified = 0;
        // With the earlier workbook still there the new one would get (2) in its name, and the
        // check below would read the old file.
        for (const QString& made : workbooks())
            QFile::remove(path(made));
        scripted.clear();
        scripted.answers = {c.answer};
        run();
        EXPECT_EQ(scripted.texts(), QStringList{CXoqDoc::Msg(198)});
        EXPECT_EQ(doc.m_bPileModified, c.modifiedAfter);
        if (c.modifiedAfter) {
            EXPECT_EQ(readAll(path("P1.QEV")), onDisk);
        }
        XlsxBook book;
        ASSERT_TRUE(book.open(path(QString::fromUtf8("Bridge-汇总表.xlsx"))));
        EXPECT_EQ(book.cells(kRows).at("B3").value, c.row);
    }

    // An unchanged one is left as it lies, unasked.
    const QByteArray second = readAll(path("P2.QEV"));
    // The pile in memory differs from P2.QEV but is bound as unmodified, so it is the flag and not
    // a comparison of contents that decides about asking and saving.
    CQevPileInfo::SetField(doc.m_PileFile.m_Header.m_szPileNo, "not saved");
    doc.BindPile(CXoqDoc::PileBinding::FileWritten, path("P2.QEV"), 0);
    doc.m_bProjectModified = 0;
    scripted.clear();
    run();
    EXPECT_TRUE(scripted.texts().isEmpty());
    EXPECT_EQ(readAll(path("P2.QEV")), second);

    // A foreign tagged file is never written over: its pile is saved as the pile file beside it.
    const QByteArray tagged = "TAGGED FOREIGN FILE\r\n";
    ASSERT_TRUE(writeBytes(path("X.PTE"), tagged));
    doc.BindPile(CXoqDoc::PileBinding::ForeignRead, path("X.PTE"), 1);
    doc.m_bProjectModified = 0;
    scripted.clear();
    scripted.answers = {Prompt::Answer::Yes};
    run();
    EXPECT_EQ(readAll(path("X.PTE")), tagged);
    EXPECT_TRUE(QFileInfo::exists(path("X.qev")));
    EXPECT_EQ(doc.m_bPileModified, 0);
}

// Calls the fill function directly, without a project on disk. Positions are written as row,column
// counted from 1, so 2,11 is cell K2.
TEST(SummarySheets, ProjectInfoCellsAndTheirKinds)
{
    ScriptedPrompt scripted;
    PromptGuard guard{&scripted};
    CXoqApp app;
    app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Eng.ini");
    CQevComInfo info;
    CQevPileInfo::SetField(info.m_szOtherPileType, "Screw piles");
    // Type 7 takes the free text set above, whereas type 3 further down takes its name from the
    // language table.
    info.m_nPileType = 7;
    info.m_nStrengthGrade = 0;
    info.m_nPilesCounted = 10;
    info.m_nClassCount[0] = 7;
    info.m_nClassCount[1] = 3;
    // Shown rounded to whole metres per second: 3612.6 becomes 3613m/s.
    info.m_fMeanVelocity = 3612.6f;
    info.m_fVelocityDeviation = 12.5f;
    info.m_nMinVelocity = 3400;
    info.m_nMaxVelocity = 3900;
    info.m_fDesignLength = 12.5f;
    info.m_nTotalPiles = 120;
    RecordingExcelApp excel;
    FillProjectInfoSheet(excel, 0, info);
    const std::pair<const char*, const char*> cells[] = {
        {"2,11", "Screw piles"}, {"3,3", "C20"}, {"4,3", "7 ( 70.00% )"}, {"4,7", "3 ( 30.00% )"},
        {"5,3", "0 ( 0.00% )"}, {"6,3", "3613m/s"}, {"6,7", "3400m/s"}, {"6,11", "3900m/s"}, {"7,3", "12.50m/s"},
        {"2,3", "12.5"}, {"3,11", "120"}, {"5,11", "10"}};
    for (const auto& [at, value] : cells) {
        const QStringList rc = QString(at).split(',');
        EXPECT_EQ(excel.value(0, rc[0].toInt(), rc[1].toInt()), QString::fromUtf8(value)) << at;
    }
    EXPECT_EQ(excel.kindOf(0, 2, 3), "Float");
    EXPECT_EQ(excel.kindOf(0, 2, 7), "Float");
    EXPECT_EQ(excel.kindOf(0, 3, 11), "Short");
    EXPECT_EQ(excel.kindOf(0, 4, 11), "Short");
    EXPECT_EQ(excel.kindOf(0, 5, 11), "Short");
    EXPECT_EQ(excel.kindOf(0, 1, 3), "Text");
    // Every cell once: 25 cells.
    EXPECT_EQ(excel.calls.size(), 25);

    // No pile counted: every class is 0 per cent; a standard type takes its name.
    info.m_nPilesCounted = 0;
    info.m_nPileType = 3;
    info.m_nStrengthGrade = 40;
    // Forgets the first fill, so the values below can only come from the second.
    excel.calls.clear();
    FillProjectInfoSheet(excel, 0, info);
    // The count itself stays at 7; only its share becomes 0.00%, as there is nothing to divide by.
    EXPECT_EQ(excel.value(0, 4, 3), "7 ( 0.00% )");
    EXPECT_EQ(excel.value(0, 3, 3), "C40");
    EXPECT_EQ(excel.value(0, 2, 11), CXoqDoc::Msg(3));
}

TEST(SummarySheets, PileRowsInTheirOrderWithThePresetVelocityWhenAsked)
{
    ScriptedPrompt scripted;
    PromptGuard guard{&scripted};
    CXoqApp app;
    app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Eng.ini");
    CIniData settings;
    settings.m_nDecimals = 2;
    // C-3 stands before B-2, so the rows have to follow the order of the list and not that of the
    // pile numbers.
    const std::vector<CQevPileInfo> headers = {makePile(kC).m_Header, makePile(kB).m_Header};

    RecordingExcelApp excel;
    FillPileSummarySheet(excel, 1, headers, 0, settings);
    // Row by row: A to H, the merged and centred range, then I, N, O and P.
    QStringList kinds;
    // Reduces each recorded call to its kind and position. The second word is dropped throughout;
    // for cell writes the value goes too, while Merge and Align keep everything after the second
    // word.
    for (const QString& c : excel.calls.mid(0, 14))
        kinds << c.section(' ', 0, 0) + (c.startsWith("Merge") || c.startsWith("Align") ? " " + c.section(' ', 2) : " " + c.section(' ', 2, 2));
    EXPECT_EQ(kinds, QStringList({"Text 3,1", "Text 3,2", "Text 3,3", "Text 3,4", "Short 3,5", "Text 3,6", "Text 3,7",
                                  "Text 3,8", "Merge I3:M3 1", "Align I3:M3 3", "Text 3,9", "Text 3,14", "Text 3,15",
                                  "Text 3,16"}));
    // Two piles with 14 calls each; nothing is written before, between or after the rows.
    EXPECT_EQ(excel.calls.size(), 28);
    // The measured velocity, although this pile also has a preset of 3700, because the setting is
    // still off.
    EXPECT_EQ(excel.value(1, 3, 5), "3613");
    EXPECT_EQ(excel.value(1, 3, 9), CXoqDoc::Msg(138));
    EXPECT_EQ(excel.value(1, 3, 14), "Type B");
    EXPECT_EQ(excel.value(1, 4, 15), "0.000");  // no velocity, whatever the row above showed
    EXPECT_EQ(excel.value(1, 4, 3), QString::fromUtf8("400×400"));

    settings.m_PrnPara.m_bPrintInitialVelocity = 1;
    excel.calls.clear();
    FillPileSummarySheet(excel, 1, headers, 30, settings);
    EXPECT_EQ(excel.value(1, 3, 5), "3700");
    EXPECT_EQ(excel.value(1, 4, 5), "0");  // a preset below 1 stands for the measured velocity
    EXPECT_EQ(excel.value(1, 3, 8), "C30");  // the project's grade for a pile without one
    EXPECT_EQ(excel.value(1, 4, 8), "C35");
}

}
