// The English Word report against a recording word processor: the bookmarks and their texts,
// the summary rows and cells, the pictures drawn for the listed waves and where they live,
// and how the report ends when the word processor cannot start, the template has no table
// or a call fails.
#include "PrintTestSupport.h"
#include "WordReportTestSupport.h"
#include "output/reports/WordReportEnglish.h"

#include <QDir>
#include <QFileInfo>

using namespace xoq;
using namespace xoqtest;

namespace {

// Runs the report on the print job of the base fixture, with the recorder in place of the word
// processor. Tests set up a project or a current pile, change parameters if needed, call run() and
// compare the recorded calls.
struct WordReportEnglish : PrintFixture {
    ReportRecorder word;
    // Handed to the report and expected to be empty again afterwards, whether it succeeded or
    // failed, as the picture files no longer exist then.
    QStringList bitmapNames;
    // No test sets this. The report is still expected beside the project, or beside the pile file
    // when there is no project.
    QString outputDir;

    void SetUp() override
    {
        PrintFixture::SetUp();
        // The summary rows are addressed as cells of table 4, so the document needs at least four
        // tables.
        word.tables = 4;
        qputenv("XOQ_NO_DESKTOP_OPEN", "1");
        para().m_bWaveform = 1;
        para().m_nRange = 0;  // every valid pile of the project
        // Without the spectrum a picture is 1020 high, and with it 1520. The size test switches it
        // on for some of its cases.
        para().m_bSpectrum = 0;
    }
    // The guard outlives the report because it is declared first. Neither the calls nor the
    // picture sizes are cleared here, so a test that runs repeatedly does that itself.
    void run()
    {
        WordFactoryGuard factory(&word);
        CWordReportEnglish report(job, bitmapNames, outputDir);
        report.ExportWordFiles();
        saved = report.m_strSavedPath;
    }
    QString saved;

    // Makes a pile without flaws by resetting both the count and the list. A test that wants a
    // flaw has to set both again, so that they agree.
    static CQevFile pile(const QString& no, const QString& date, int diameter, int velocity, float length)
    {
        CQevFile p = namedPile(no);
        CQevPileInfo::SetField(p.m_Header.m_szTestDate, date);
        p.m_Header.m_nDiameter = int16_t(diameter);
        p.m_Header.m_nVelocity = int16_t(velocity);
        p.m_Header.m_fLength = length;
        p.m_Header.m_nFlawCount = 0;
        p.m_Header.m_Flaws.clear();
        return p;
    }
    // Writes into the current project, so it is called after setProject(). The dates are
    // zero-padded here and expected without padding in the report: 2019年03月07日 becomes 2019-3-7.
    void setInfo()
    {
        CQevComInfo& i = doc.m_Project.m_Info;
        CQevPileInfo::SetField(i.m_szContractor, QStringLiteral("Builders & Sons"));
        CQevPileInfo::SetField(i.m_szTestingUnit, QStringLiteral("Testing Lab"));
        CQevPileInfo::SetField(i.m_szDesignUnit, QStringLiteral("Design Office"));
        CQevPileInfo::SetField(i.m_szReportDate, QStringLiteral("2019年03月07日"));
        CQevPileInfo::SetField(i.m_szStartDate, QStringLiteral("2018年12月25日"));
        CQevPileInfo::SetField(i.m_szReportNo, QStringLiteral("R-17"));
    }
    // The files of the project folder, other than the piles and the project.
    QStringList strayFiles() const { return filesBesidePiles(dir.path()); }
};

TEST_F(WordReportEnglish, ThreePilesFillBookmarksRowsCellsAndPictures)
{
    CQevFile a = pile(QStringLiteral("A1"), QStringLiteral("2018年05月09日"), 600, 3600, 12.0f);
    CQevFile b = pile(QStringLiteral("A2"), QStringLiteral("2018年11月20日"), 800, 4000, 15.3f);
    CQevFile c = pile(QStringLiteral("A3"), QStringLiteral("2019年01月02日"), 1000, 3800, 9.0f);
    b.m_Header.m_nFlawCount = 1;
    // The time covers the way down and back, so the depth is half of 0.002 s × 4000 m/s = 8 m.
    b.m_Header.m_Flaws = {CFlaw{2, 2.0f, 2}};  // 2 ms at 4000 m/s: 4 m
    setProject({a, b, c}, {1, 1, 1});
    setInfo();
    run();

    const QStringList& calls = word.calls;
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("Add ")));
    EXPECT_TRUE(calls[0].endsWith(QStringLiteral("/Tools/PitTestReport.dotx"))) << calls[0].toStdString();
    // The Client bookmark takes the testing unit and Consultant the design unit. The rows are
    // inserted in one call, whose count equals the three piles.
    const QStringList bookmarks = {
        QStringLiteral("GoTo Project"), QStringLiteral("Type Bridge"),
        QStringLiteral("GoTo Contractor"), QStringLiteral("Type Builders & Sons"),
        QStringLiteral("GoTo Client"), QStringLiteral("Type Testing Lab"),
        QStringLiteral("GoTo Consultant"), QStringLiteral("Type Design Office"),
        QStringLiteral("GoTo IssuedDate"), QStringLiteral("Type 2019-3-7"),
        QStringLiteral("GoTo TimeStarted"), QStringLiteral("Type 2018-12-25"),
        QStringLiteral("GoTo ReportNo"), QStringLiteral("Type R-17"),
        QStringLiteral("GoTo TestSummary"), QStringLiteral("Rows 3"),
    };
    EXPECT_EQ(calls.mid(1, bookmarks.size()), bookmarks);

    // Rows 7 to 9 of table 4, each cell selected, centred, then typed.
    const QString sentence = QStringLiteral("No apparent velocity reflection detected. Pile integrity acceptable.");
    // The first two cells hold two lines each, split by \r\n: pile number over date, then velocity
    // over diameter. The length appears in two columns. The flaw of A2 replaces the standard
    // sentence with its depth.
    const std::vector<std::pair<int, QStringList>> rows = {
        {7, {QStringLiteral("A1\r\n(2018-5-9)"), QStringLiteral("3600\r\n(BP600Φ)"), QStringLiteral("12.0"), QStringLiteral("12.0"), sentence}},
        {8, {QStringLiteral("A2\r\n(2018-11-20)"), QStringLiteral("4000\r\n(BP800Φ)"), QStringLiteral("15.3"), QStringLiteral("15.3"),
             QStringLiteral("From the pile head, about 4.0m is a Serious Broken Pile.")}},
        {9, {QStringLiteral("A3\r\n(2019-1-2)"), QStringLiteral("3800\r\n(BP1000Φ)"), QStringLiteral("9.0"), QStringLiteral("9.0"), sentence}},
    };
    // Starting at the row insertion and moving on from match to match also checks the order: the
    // cells must come after it, row by row and column by column.
    qsizetype at = callIndex(calls, QStringLiteral("Rows 3"));
    ASSERT_GE(at, 0);
    for (const auto& [r, texts] : rows)
        for (int col = 1; col <= 5; ++col) {
            at = callIndex(calls, QStringLiteral("Cell 4,%1,%2").arg(r).arg(col), at);
            ASSERT_GE(at, 0) << r << "," << col;
            EXPECT_EQ(calls[at + 1], QStringLiteral("VAlign 1"));
            EXPECT_EQ(calls[at + 2], QStringLiteral("Type ") + texts[col - 1]) << r << "," << col;
        }
    // After the loop this index is at the last cell, 4,9,5. Its alignment and text take the next
    // two calls, so the following bookmark is at + 3.
    EXPECT_EQ(calls[at + 3], QStringLiteral("GoTo PileNum"));
    EXPECT_EQ(calls[at + 4], QStringLiteral("Type A1,A2,A3"));
    EXPECT_EQ(calls[at + 5], QStringLiteral("GoTo PitPic"));

    // One picture per listed wave, the last first (each goes in before those added already, so
    // the document shows them in list order), drawn outside the project folder and gone.
    QStringList pictures;
    for (const QString& c : calls)
        if (c.startsWith(QStringLiteral("Picture ")))
            pictures << c.mid(8);
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_TRUE(pictures[0].endsWith(QStringLiteral("/A3-1.bmp")));
    EXPECT_TRUE(pictures[1].endsWith(QStringLiteral("/A2-1.bmp")));
    EXPECT_TRUE(pictures[2].endsWith(QStringLiteral("/A1-1.bmp")));
    for (const QString& p : pictures) {
        EXPECT_NE(QFileInfo(p).absolutePath(), QFileInfo(dir.path()).absoluteFilePath()) << p.toStdString();
        EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
        // The folder is checked as well as the file, since deleting just the pictures would leave
        // an empty folder behind after each report.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(p).absolutePath())) << "the pictures' folder stays";
    }
    for (const QSize& s : word.pictureSizes)
        EXPECT_EQ(s, QSize(1044, 1020));
    EXPECT_TRUE(bitmapNames.isEmpty());
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(u' ').toStdString();

    // Written beside the project, then shown.
    ASSERT_GE(calls.size(), 2);
    // The order matters: the document is saved before it is shown, so a failed save cannot leave
    // an unsaved report on screen.
    EXPECT_EQ(calls[calls.size() - 2], QStringLiteral("Save ") + path(QStringLiteral("Bridge Report.docx")));
    EXPECT_EQ(calls.last(), QStringLiteral("Visible 1"));
    EXPECT_EQ(saved, path(QStringLiteral("Bridge Report.docx")));
    EXPECT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join(u'|').toStdString();
}

TEST_F(WordReportEnglish, AnEarlierReportIsNotOverwritten)
{
    setProject(piles(2), {1, 1});
    // Takes the name the report would choose, so the report has to move on to the next free one by
    // adding -1.
    QFile earlier(path(QStringLiteral("Bridge Report.docx")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("keep");
    earlier.close();
    run();
    EXPECT_EQ(saved, path(QStringLiteral("Bridge Report-1.docx")));
    EXPECT_TRUE(word.calls.contains(QStringLiteral("Save ") + saved));
}

TEST_F(WordReportEnglish, PictureSizeFollowsBitmapWidthAndSpectrum)
{
    struct Case {
        int width;
        int spectrum;
        QSize size;
    };
    // A positive width gains 20 pixels, so 640 gives 660 and 800 gives 820. Zero or a negative
    // width falls back to 1044. The spectrum adds 500 to the height.
    const Case cases[] = {{0, 0, {1044, 1020}}, {-5, 1, {1044, 1520}}, {640, 0, {660, 1020}}, {800, 1, {820, 1520}}};
    setProject(piles(2), {1, 1});
    for (const Case& c : cases) {
        word.calls.clear();
        // Sizes of earlier cases would otherwise be counted again: the second case would find four
        // instead of the two its piles give.
        word.pictureSizes.clear();
        doc.m_Settings.m_nBitmapWidth = int16_t(c.width);
        para().m_bSpectrum = c.spectrum;
        run();
        ASSERT_EQ(word.pictureSizes.size(), 2u) << c.width;
        for (const QSize& s : word.pictureSizes)
            EXPECT_EQ(s, c.size) << c.width << " " << c.spectrum;
    }
}

// A bitmap width the settings allow but no picture should have (32767 pixels) is refused with
// one message before anything is drawn; the report is written without pictures.
TEST_F(WordReportEnglish, AnOversizedBitmapWidthDrawsNoPicture)
{
    setProject(piles(2), {1, 1});
    doc.m_Settings.m_nBitmapWidth = 32767;
    run();
    EXPECT_TRUE(word.pictureSizes.empty());
    // Two piles each want a picture, yet there is a single message, so the refusal is not repeated
    // for each wave.
    ASSERT_EQ(scripted.texts().size(), 1);
    EXPECT_TRUE(scripted.texts()[0].contains(QStringLiteral("8192"))) << scripted.texts()[0].toStdString();
    EXPECT_FALSE(saved.isEmpty());
}

TEST_F(WordReportEnglish, TwoWavesOfOnePileMakeTwoNumberedPictures)
{
    setCurrentPile(namedPile(QStringLiteral("K7"), 2), QStringLiteral("K7.QEV"));
    para().m_nRange = 1;  // the current pile only
    // With this at 0 both waves of the pile are pictured, not just the selected one.
    para().m_bSelectedOnly = 0;
    // Without a project the pile's name takes the place of the project's name in the file name,
    // giving "K7 Report.docx".
    doc.m_nProjectState = NoProject;
    run();
    QStringList pictures;
    for (const QString& c : word.calls)
        if (c.startsWith(QStringLiteral("Picture ")))
            pictures << QFileInfo(c.mid(8)).fileName();
    EXPECT_EQ(pictures, (QStringList{QStringLiteral("K7-2.bmp"), QStringLiteral("K7-1.bmp")}));
    // Without a project the report goes beside the pile file.
    EXPECT_EQ(saved, path(QStringLiteral("K7 Report.docx")));
}

TEST_F(WordReportEnglish, AnUnreadablePileIsNamedOnceAndGetsNoPicture)
{
    setProject(piles(3), {1, 1, 1});
    QFile damaged(path(QStringLiteral("P2.QEV")));
    // Truncating leaves four bytes in place of the pile. The project still lists it as valid, so
    // the report meets the damage when it reads the file.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("K4WV");
    damaged.close();
    run();
    EXPECT_EQ(scripted.texts(), QStringList{path(QStringLiteral("P2.QEV")) + QStringLiteral(" can't be opened!")});
    QStringList pictures;
    for (const QString& c : word.calls)
        if (c.startsWith(QStringLiteral("Picture ")))
            pictures << QFileInfo(c.mid(8)).fileName();
    // The missing pile leaves no gap: the others keep their last-first order, and the report is
    // still saved and shown.
    EXPECT_EQ(pictures, (QStringList{QStringLiteral("P3-1.bmp"), QStringLiteral("P1-1.bmp")}));
    EXPECT_FALSE(saved.isEmpty());
    EXPECT_EQ(word.calls.last(), QStringLiteral("Visible 1"));
}

TEST_F(WordReportEnglish, OneValidPileGivesNoRowsAndAnEmptyPileList)
{
    setProject(piles(3), {0, 1, 0});
    run();
    EXPECT_FALSE(word.calls.contains(QStringLiteral("Rows 1")));
    for (const QString& c : word.calls)
        EXPECT_FALSE(c.startsWith(QStringLiteral("Cell "))) << c.toStdString();
    // The bookmark is visited even though there are no summary rows, and an empty text is typed
    // there, so the pile list stays blank although one pile is valid.
    const qsizetype at = callIndex(word.calls, QStringLiteral("GoTo PileNum"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(word.calls[at + 1], QStringLiteral("Type "));
    EXPECT_EQ(word.calls.last(), QStringLiteral("Visible 1"));
}

// The renderer is the view's: after the report it shows the view's pile again, its header
// included, not the piles the report read and let go.
TEST_F(WordReportEnglish, TheRendererIsGivenBackBoundToTheViewsPile)
{
    setProject({pile(QStringLiteral("A1"), QStringLiteral("2018年05月09日"), 600, 3600, 12.0f)}, {1});
    CDrawQevWave& d = job.m_Drawer;
    // Binds the renderer to the document's pile before the run, as the view would. The report
    // points it at piles of its own while drawing, and those pointers must not outlast them.
    d.m_pPileFile = &doc.m_PileFile;
    d.m_pPileInfo = &doc.m_PileFile.m_Header;
    run();
    // Makes sure something was drawn. Had the renderer not been used, the unchanged pointers below
    // would prove nothing.
    ASSERT_FALSE(word.pictureSizes.empty());
    EXPECT_EQ(d.m_pPileFile, &doc.m_PileFile);
    EXPECT_EQ(d.m_pPileInfo, &doc.m_PileFile.m_Header);
}

TEST_F(WordReportEnglish, NoTableStopsAfterTheBookmarksUnshown)
{
    setProject(piles(2), {1, 1});
    // The bookmarks come before the table is needed, so they are still filled. The report then
    // ends without a message, unsaved and not shown.
    word.tables = 0;
    run();
    ASSERT_FALSE(word.calls.isEmpty());
    EXPECT_EQ(word.calls.last(), QStringLiteral("Type "));  // the report number, empty here
    EXPECT_EQ(word.calls[word.calls.size() - 2], QStringLiteral("GoTo ReportNo"));
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(strayFiles().isEmpty());
    EXPECT_TRUE(scripted.texts().isEmpty());
}

TEST_F(WordReportEnglish, WordThatCannotStartShowsOneMessage)
{
    setProject(piles(2), {1, 1});
    {
        // Without a word processor the report has to return normally, with exactly one message, an
        // empty saved path and no files in the project folder.
        WordFactoryGuard none(nullptr);
        CWordReportEnglish report(job, bitmapNames, outputDir);
        report.ExportWordFiles();
        EXPECT_TRUE(report.m_strSavedPath.isEmpty());
    }
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Fail to create ms_word sevice!")});
    EXPECT_TRUE(strayFiles().isEmpty());
}

TEST_F(WordReportEnglish, AFailingCallEndsWithItsDescriptionAndLeavesNothing)
{
    setProject(piles(3), {1, 1, 1});
    // Every bookmark but the pictures' one.
    word.bookmarks = {QStringLiteral("Project"), QStringLiteral("Contractor"), QStringLiteral("Client"),
                      QStringLiteral("Consultant"), QStringLiteral("IssuedDate"), QStringLiteral("TimeStarted"),
                      QStringLiteral("ReportNo"), QStringLiteral("TestSummary"), QStringLiteral("PileNum")};
    run();
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("The requested member of the collection does not exist.")});
    for (const QString& c : word.calls) {
        EXPECT_FALSE(c.startsWith(QStringLiteral("Save"))) << c.toStdString();
        EXPECT_FALSE(c.startsWith(QStringLiteral("Visible"))) << c.toStdString();
    }
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(bitmapNames.isEmpty());
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(u' ').toStdString();
    // A table smaller than the rows the summary needs fails at its first missing cell.
    scripted.clear();
    // Emptied so that all bookmarks exist again and the second failure can come from the table
    // alone.
    word.bookmarks.clear();
    word.calls.clear();
    // Three piles need rows 7 to 9. With eight rows the first two fit, and the third fails at its
    // first cell, which therefore never appears among the calls.
    word.tableRows[4] = 8;
    run();
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("The requested member of the collection does not exist.")});
    EXPECT_FALSE(word.calls.contains(QStringLiteral("Cell 4,9,1")));
    EXPECT_TRUE(saved.isEmpty());
}

}
