// The Chinese Word report against a recording word processor: the bookmarks in their order
// with the two page-header writes, the result rows, the ranges of dates, diameters, lengths
// and grades, the page pictures with their captions and breaks and their size limit, the page
// total typed on the cover, and how the report ends when something fails.
#include "PrintTestSupport.h"
#include "WordReportTestSupport.h"
#include "output/reports/WordReportChinese.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace xoq;
using namespace xoqtest;

namespace {

// One pile's header values as project() takes them. The strings are UTF-8 literals, and the
// integers are narrowed to int16_t there, so values have to stay within 16 bits.
struct PileSpec {
    const char* no;
    const char* date;
    int diameter;
    float length;
    int grade;
    int velocity;
    // 0 to 3 give the numerals Ⅰ to Ⅳ. Any other value, such as the 7 of K3, is expected to leave
    // the sentence and numeral cells blank.
    int integrityClass;
};

// Holds what a report is built from and what it leaves behind. A test fills the document with
// project(), adjusts the recorder or the page count, calls run(), then reads word.calls, saved and
// the scripted messages.
struct WordReportChinese : PrintFixture {
    // Calls pile up over several runs, because run() does not clear them. A test that runs more
    // than once clears them itself.
    ReportRecorder word;
    // Handed to the report, which leaves the next free table row in it: three piles in rows 3 to 5
    // leave 6.
    int resultRow = 0;
    CWordReportLists lists;
    QString saved;
    // The page-bitmap step: writes pages files into the folder it is given.
    int pages = 0;
    // Stays empty until the page step is called, so an empty value after a run shows that the
    // report ended before drawing pages.
    QString pageFolder;
    // Returns the names in page order, 1 to pages, and creates each file with just two bytes in
    // it. With pages at 0 it still notes the folder but returns an empty list.
    CWordReportChinese::PageBitmaps pageStep = [this](const QString& folder) {
        pageFolder = folder;
        QStringList names;
        for (int i = 1; i <= pages; ++i) {
            const QString name = folder + QStringLiteral("/page-P%1.bmp").arg(i);
            QFile f(name);
            if (f.open(QIODevice::WriteOnly))
                f.write("BM");
            names << name;
        }
        return names;
    };

    void SetUp() override
    {
        PrintFixture::SetUp();
        // The result rows are addressed as cells of table 3, so the document needs at least three
        // tables. The test without a table sets this back to 0.
        word.tables = 3;
        qputenv("XOQ_NO_DESKTOP_OPEN", "1");
    }
    // The guard is declared before the report, so the recorder stays installed until the report is
    // destroyed. The saved path is copied out first and is empty when the report was not finished.
    void run()
    {
        WordFactoryGuard factory(&word);
        CWordReportChinese report(doc, resultRow, lists, pageStep);
        report.OutputToWord();
        saved = report.m_strSavedPath;
    }
    // Builds one pile file per spec and makes them the current project. The project's own texts
    // are written last, so a test that needs a different one has to change it after this call.
    void project(const std::vector<PileSpec>& specs, std::vector<int> valid = {})
    {
        std::vector<CQevFile> ps;
        for (const PileSpec& s : specs) {
            CQevFile p = namedPile(QString::fromUtf8(s.no));
            CQevPileInfo& h = p.m_Header;
            CQevPileInfo::SetField(h.m_szTestDate, QString::fromUtf8(s.date));
            h.m_nDiameter = int16_t(s.diameter);
            h.m_fLength = s.length;
            h.m_nStrengthGrade = int16_t(s.grade);
            h.m_nVelocity = int16_t(s.velocity);
            h.m_nIntegrityClass = int16_t(s.integrityClass);
            ps.push_back(p);
        }
        // No flags means that all piles are valid: kThree gives {1, 1, 1}. A caller's own list has
        // one flag per spec, so {0, 1, 0} keeps just K2.
        if (valid.empty())
            valid.assign(specs.size(), 1);
        setProject(ps, valid, "青岚大桥");
        CQevComInfo& i = doc.m_Project.m_Info;
        CQevPileInfo::SetField(i.m_szReportNo, QStringLiteral("QL-2019-08"));
        CQevPileInfo::SetField(i.m_szCommissioningUnit, QStringLiteral("青岚公路公司"));
        CQevPileInfo::SetField(i.m_szContractor, QStringLiteral("路桥一局"));
        CQevPileInfo::SetField(i.m_szDesignUnit, QStringLiteral("交通设计院"));
        CQevPileInfo::SetField(i.m_szProjectAddress, QStringLiteral("青岚县"));
        // The spaces at both ends are deliberate: the bookmarks are expected to receive the
        // trimmed text "JTG 3512".
        CQevPileInfo::SetField(i.m_szTestBasis, QStringLiteral("  JTG 3512  "));
    }
    // The text typed right after the last visit of bookmark; a null text when never visited.
    QString typedAt(const QString& bookmark) const
    {
        QString out;
        // The loop runs to the end instead of stopping at a match, so the last visit wins. The
        // bound i + 1 keeps a GoTo that is the final call from reading past the list, and mid(5)
        // drops the "Type " prefix.
        for (qsizetype i = 0; i + 1 < word.calls.size(); ++i)
            if (word.calls[i] == QStringLiteral("GoTo ") + bookmark && word.calls[i + 1].startsWith(QStringLiteral("Type ")))
                out = word.calls[i + 1].mid(5);
        return out;
    }
    QStringList strayFiles() const { return filesBesidePiles(dir.path()); }
};

// The list order differs from the sorted order on purpose: the earliest date is the second pile's
// and the latest the first's, so a range made from the first and last entries would be wrong. K3
// has a class outside 0 to 3.
const std::vector<PileSpec> kThree = {
    {"K1", "2019年06月03日", 800, 12.5f, 30, 3800, 0},
    {"K2", "2019年05月28日", 1200, 18.0f, 35, 4100, 3},
    {"K3", "2019年06月01日", 1000, 15.0f, 30, 3900, 7},
};

TEST_F(WordReportChinese, BookmarksInOrderWithTheTwoHeaderWrites)
{
    project(kThree);
    run();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
    // The text has 9 characters, so 47 spaces are added to reach 56. leftJustified() does not
    // shorten a longer text, which is why the length is asserted before the comparison relies on
    // it.
    const QString header = QStringLiteral("工程名称：青岚大桥").leftJustified(56, u' ');
    ASSERT_EQ(header.size(), 56);
    // Each header write is Seek 9, the padded text and Seek 0, and the second one falls between
    // the counts of the first and second class. Those counts add up to 2, not 3, because class 7
    // of K3 belongs to none of the four.
    const QStringList expected = {
        QStringLiteral("GoTo 报告编号2"), QStringLiteral("Type QL-2019-08"),
        QStringLiteral("GoTo 项目名称1"), QStringLiteral("Type 青岚大桥"),
        QStringLiteral("GoTo 项目名称2"), QStringLiteral("Type 青岚大桥"),
        QStringLiteral("Seek 9"), QStringLiteral("Type ") + header, QStringLiteral("Seek 0"),
        QStringLiteral("GoTo 委托单位"), QStringLiteral("Type 青岚公路公司"),
        QStringLiteral("GoTo 施工单位"), QStringLiteral("Type 路桥一局"),
        QStringLiteral("GoTo 设计单位"), QStringLiteral("Type 交通设计院"),
        QStringLiteral("GoTo 项目名称3"), QStringLiteral("Type 青岚大桥"),
        QStringLiteral("GoTo 项目名称4"), QStringLiteral("Type 青岚大桥"),
        QStringLiteral("GoTo 项目名称5"), QStringLiteral("Type 青岚大桥"),
        QStringLiteral("GoTo 项目名称6"), QStringLiteral("Type 青岚大桥"),
        QStringLiteral("GoTo 报告日期"), QStringLiteral("Type ") + today,
        QStringLiteral("GoTo 报告日期2"), QStringLiteral("Type ") + today,
        QStringLiteral("GoTo 委托单位2"), QStringLiteral("Type 青岚公路公司"),
        QStringLiteral("GoTo 施工单位2"), QStringLiteral("Type 路桥一局"),
        QStringLiteral("GoTo 检测数量"), QStringLiteral("Type  3 "),
        QStringLiteral("GoTo 检测依据"), QStringLiteral("Type JTG 3512"),
        QStringLiteral("GoTo 检测依据2"), QStringLiteral("Type JTG 3512"),
        QStringLiteral("GoTo 检测地点"), QStringLiteral("Type 青岚县"),
        QStringLiteral("GoTo 委托单位3"), QStringLiteral("Type 青岚公路公司"),
        QStringLiteral("GoTo 总桩数"), QStringLiteral("Type  3 "),
        QStringLiteral("GoTo 总桩数2"), QStringLiteral("Type  3 "),
        QStringLiteral("GoTo 一类根数"), QStringLiteral("Type  1 "),
        QStringLiteral("Seek 9"), QStringLiteral("Type ") + header, QStringLiteral("Seek 0"),
        QStringLiteral("GoTo 二类根数"), QStringLiteral("Type  0 "),
        QStringLiteral("GoTo 三类根数"), QStringLiteral("Type  0 "),
        QStringLiteral("GoTo 四类根数"), QStringLiteral("Type  1 "),
        QStringLiteral("GoTo 报告编号"), QStringLiteral("Type QL-2019-08"),
    };
    // One more than the expected calls, for the opening call at index 0, which the comparison
    // below skips with mid(1).
    ASSERT_GE(word.calls.size(), expected.size() + 1);
    // Just the end of the template path is compared, since the folder above Tools depends on where
    // the test runs.
    EXPECT_TRUE(word.calls[0].endsWith(QStringLiteral("/Tools/青岚公路低应变检测报告.dotx"))) << word.calls[0].toStdString();
    EXPECT_EQ(word.calls.mid(1, expected.size()), expected);
    EXPECT_EQ(word.calls.last(), QStringLiteral("Visible 1"));
    EXPECT_EQ(saved, path(QStringLiteral("青岚大桥 检测报告.docx")));
    EXPECT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join(u'|').toStdString();
}

TEST_F(WordReportChinese, ResultRowsOnePerPileWithClassTexts)
{
    project(kThree);
    run();
    const QStringList& c = word.calls;
    // Pile 1 into row 3 without an inserted row; piles 2 and 3 each after one inserted row.
    const qsizetype first = callIndex(c, QStringLiteral("GoTo 检测结果表"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(c[first + 1], QStringLiteral("Cell 3,3,1"));
    // Searching from first + 1 finds the next visit instead of the same one again. The same step
    // after the third visit must give -1, which rules out a fourth row.
    const qsizetype second = callIndex(c, QStringLiteral("GoTo 检测结果表"), first + 1);
    ASSERT_GE(second, 0);
    EXPECT_EQ(c[second + 1], QStringLiteral("Rows 1"));
    EXPECT_EQ(c[second + 2], QStringLiteral("Cell 3,4,1"));
    const qsizetype third = callIndex(c, QStringLiteral("GoTo 检测结果表"), second + 1);
    ASSERT_GE(third, 0);
    EXPECT_EQ(c[third + 1], QStringLiteral("Rows 1"));
    EXPECT_EQ(c[third + 2], QStringLiteral("Cell 3,5,1"));
    EXPECT_EQ(callIndex(c, QStringLiteral("GoTo 检测结果表"), third + 1), -1);

    // Diameters are stored in millimetres and shown in metres with one decimal, so 800 becomes "
    // 0.8". The leading space in columns 3 to 6 is part of the expected text. The blank texts of
    // K3 are still typed, as a "Type " with nothing after it.
    const std::vector<std::pair<int, QStringList>> rows = {
        {3, {QStringLiteral("1"), QStringLiteral("K1"), QStringLiteral(" 0.8"), QStringLiteral(" 12.5"), QStringLiteral(" C30"),
             QStringLiteral(" 3800"), QStringLiteral("桩身连续，完整，桩质量好。"), QStringLiteral("Ⅰ")}},
        {4, {QStringLiteral("2"), QStringLiteral("K2"), QStringLiteral(" 1.2"), QStringLiteral(" 18.0"), QStringLiteral(" C35"),
             QStringLiteral(" 4100"), QStringLiteral("桩身存在严重缺陷。"), QStringLiteral("Ⅳ")}},
        {5, {QStringLiteral("3"), QStringLiteral("K3"), QStringLiteral(" 1.0"), QStringLiteral(" 15.0"), QStringLiteral(" C30"),
             QStringLiteral(" 3900"), QString(), QString()}},
    };
    for (const auto& [r, texts] : rows)
        for (int col = 1; col <= 8; ++col) {
            // Cell is followed directly by VAlign and Type, so the two calls after the match
            // belong to this cell. Columns count from 1 and the texts from 0, hence col - 1 below.
            const qsizetype at = callIndex(c, QStringLiteral("Cell 3,%1,%2").arg(r).arg(col));
            ASSERT_GE(at, 0) << r << "," << col;
            EXPECT_EQ(c[at + 1], QStringLiteral("VAlign 1"));
            EXPECT_EQ(c[at + 2], QStringLiteral("Type ") + texts[col - 1]) << r << "," << col;
        }
    // The last pile went into row 5, and the counter has moved one past it.
    EXPECT_EQ(resultRow, 6);
    EXPECT_EQ(QString(QChar(0x2163)), QStringLiteral("Ⅳ"));
}

// Calls the two static functions directly, without a report. The values 4 and -1 lie just outside
// the range on either side and must give empty texts, not a neighbouring class.
TEST_F(WordReportChinese, ClassTexts)
{
    const std::vector<std::tuple<int, QString, QString>> cases = {
        {0, QStringLiteral("桩身连续，完整，桩质量好。"), QString(QChar(0x2160))},
        {1, QStringLiteral("桩身连续，桩质量较好。"), QString(QChar(0x2161))},
        {2, QStringLiteral("桩身有明显缺陷。"), QString(QChar(0x2162))},
        {3, QStringLiteral("桩身存在严重缺陷。"), QString(QChar(0x2163))},
        {4, QString(), QString()},
        {-1, QString(), QString()},
    };
    for (const auto& [k, sentence, numeral] : cases) {
        EXPECT_EQ(CWordReportChinese::ClassSentence(k), sentence) << k;
        EXPECT_EQ(CWordReportChinese::ClassNumeral(k), numeral) << k;
    }
}

TEST_F(WordReportChinese, RangesOfDatesDiametersLengthsAndGrades)
{
    struct Case {
        std::vector<PileSpec> piles;
        QString dates, diameters, lengths, grades;
    };
    // Equal values collapse to one without a separator, and a date range ends in a space that a
    // single date lacks. In the third case 9.5 must come before 30.2, which a comparison as text
    // would reverse, and December 2019 before February 2020 although its month is larger.
    const std::vector<Case> cases = {
        {kThree, QStringLiteral("2019年05月28日至2019年06月03日 "), QStringLiteral("0.8米~1.2米"), QStringLiteral("12.5米~18.0米"),
         QStringLiteral("C30~C35")},
        {{{"A", "2020年01月09日", 600, 10.0f, 30, 4000, 0}, {"B", "2020年01月09日", 600, 10.0f, 30, 4000, 1}},
         QStringLiteral("2020年01月09日"), QStringLiteral("0.6米"), QStringLiteral("10.0米"), QStringLiteral("C30")},
        {{{"A", "2020年02月01日", 1500, 9.5f, 40, 4000, 0}, {"B", "2019年12月31日", 600, 30.2f, 25, 4000, 0}},
         QStringLiteral("2019年12月31日至2020年02月01日 "), QStringLiteral("0.6米~1.5米"), QStringLiteral("9.5米~30.2米"),
         QStringLiteral("C25~C40")},
    };
    // The lists and the row counter are kept from one case to the next, so these expectations also
    // cover that an earlier case's dates and sizes do not leak into a later one.
    for (const Case& k : cases) {
        word.calls.clear();
        project(k.piles);
        run();
        EXPECT_EQ(typedAt(QStringLiteral("检测日期1")), k.dates);
        EXPECT_EQ(typedAt(QStringLiteral("检测日期2")), k.dates);
        EXPECT_EQ(typedAt(QStringLiteral("桩径")), k.diameters);
        EXPECT_EQ(typedAt(QStringLiteral("桩长")), k.lengths);
        EXPECT_EQ(typedAt(QStringLiteral("强度等级")), k.grades);
    }
}

// With {0, 1, 0} a single pile is valid. The result table and the diameter bookmark are then never
// visited, while the date bookmark is visited without anything being typed there.
TEST_F(WordReportChinese, OnePileGivesNoRowsNoRangesButVisitsTheDate)
{
    project(kThree, {0, 1, 0});
    run();
    for (const QString& c : word.calls) {
        EXPECT_FALSE(c.startsWith(QStringLiteral("Cell "))) << c.toStdString();
        EXPECT_NE(c, QStringLiteral("GoTo 检测结果表"));
        EXPECT_NE(c, QStringLiteral("GoTo 桩径"));
    }
    const qsizetype at = callIndex(word.calls, QStringLiteral("GoTo 检测日期1"));
    ASSERT_GE(at, 0);
    EXPECT_FALSE(word.calls[at + 1].startsWith(QStringLiteral("Type ")));
    EXPECT_TRUE(lists.m_arrDates.isEmpty());
    EXPECT_EQ(typedAt(QStringLiteral("检测数量")), QStringLiteral(" 1 "));
}

TEST_F(WordReportChinese, BlankTestBasisGivesTheStandardText)
{
    project(kThree);
    // Set after project(), which would otherwise put its own basis back. A lone space counts as
    // blank, so the fallback is chosen on the trimmed text.
    CQevPileInfo::SetField(doc.m_Project.m_Info.m_szTestBasis, QStringLiteral(" "));
    run();
    const QString standard = QStringLiteral("《公路工程基桩动测技术规程》(JTG/T F81-01-2004)");
    EXPECT_EQ(typedAt(QStringLiteral("检测依据")), standard);
    EXPECT_EQ(typedAt(QStringLiteral("检测依据2")), standard);
}

TEST_F(WordReportChinese, PagesLastFirstWithCaptionsAndBreaksThenThePageTotal)
{
    project(kThree);
    pages = 5;
    // The total typed on the cover is the 12 found in this header text, not the 5 pages pictured.
    word.headerText = QStringLiteral("工程名称：青岚大桥    共 12 页");
    run();
    const QStringList& c = word.calls;
    const qsizetype start = callIndex(c, QStringLiteral("GoTo Pic"));
    ASSERT_GE(start, 0);
    QStringList expected;
    // All pages go in at the same bookmark, so they are added from 5 down to 1. A break follows
    // each page except page 1, which makes four breaks for five pages.
    for (int k = 5; k >= 1; --k) {
        expected << QStringLiteral("GoTo Pic") << QStringLiteral("Type 基 桩 测 试 曲 线 图")
                 << QStringLiteral("Picture ") + pageFolder + QStringLiteral("/page-P%1.bmp").arg(k);
        if (k != 1)
            expected << QStringLiteral("GoTo Pic") << QStringLiteral("Break 7");
    }
    expected << QStringLiteral("Seek 9") << QStringLiteral("WholeStory") << QStringLiteral("Seek 0")
             << QStringLiteral("GoTo 页码总数") << QStringLiteral("Type 12");
    // Compared as one unbroken run of calls, so an extra call between two pages or before the
    // total also fails the test.
    EXPECT_EQ(c.mid(start, expected.size()), expected);
    // The pages were drawn away from the project and are gone with their folder.
    EXPECT_NE(QFileInfo(pageFolder).absoluteFilePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(pageFolder));
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(u' ').toStdString();
    EXPECT_EQ(c.last(), QStringLiteral("Visible 1"));
}

// The page pictures go by the page bitmaps' size limit: one message, no page drawn.
TEST_F(WordReportChinese, TooLongAPageDrawsNoReportPage)
{
    setCurrentPile(namedPile("A12", 1), QStringLiteral("A12.QEV"));
    para().m_nPaper = 2;
    para().m_nPaperWidth = 210;
    para().m_nPaperHeight = 1200;
    QTemporaryDir folder;
    // Calls the drawing step itself, with no report around it, so the message and the empty list
    // have to come from there.
    EXPECT_TRUE(DrawReportPages(job, folder.path()).isEmpty());
    ASSERT_EQ(scripted.texts().size(), 1);
    EXPECT_TRUE(scripted.texts()[0].contains(QStringLiteral("8192"))) << scripted.texts()[0].toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.bmp")}, QDir::Files).isEmpty());
}

TEST_F(WordReportChinese, WordThatCannotStartShowsOneMessage)
{
    project(kThree);
    {
        // A null recorder stands for a word processor that cannot be created. OutputToWord() must
        // then return normally, with one message and without asking for page pictures.
        WordFactoryGuard none(nullptr);
        CWordReportChinese report(doc, resultRow, lists, pageStep);
        report.OutputToWord();
    }
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("创建Word服务失败!")});
    EXPECT_TRUE(pageFolder.isEmpty());
}

TEST_F(WordReportChinese, NoTableStopsAfterTheReportNumberUnshown)
{
    project(kThree);
    word.tables = 0;
    // Pages are offered so that the empty pageFolder below means something: the report stopped
    // before the page step.
    pages = 2;
    run();
    ASSERT_GE(word.calls.size(), 2);
    // The report number is the last bookmark filled before the tables are needed. Being the final
    // call, it also shows that the document was neither saved nor made visible.
    EXPECT_EQ(word.calls.last(), QStringLiteral("Type QL-2019-08"));
    EXPECT_EQ(word.calls[word.calls.size() - 2], QStringLiteral("GoTo 报告编号"));
    EXPECT_TRUE(pageFolder.isEmpty());
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(WordReportChinese, AFailingCallEndsWithItsDescriptionAndLeavesNothing)
{
    project(kThree);
    pages = 3;
    // The result table has only its first four rows: the third pile's row is missing.
    word.tableRows[3] = 4;
    run();
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("The requested member of the collection does not exist.")});
    // K1 and K2 fit into rows 3 and 4, and K3 needs row 5. The recorder does not list a cell that
    // could not be selected, so the failing call itself is absent.
    EXPECT_FALSE(word.calls.contains(QStringLiteral("Cell 3,5,1")));
    for (const QString& c : word.calls) {
        EXPECT_FALSE(c.startsWith(QStringLiteral("Save"))) << c.toStdString();
        EXPECT_FALSE(c.startsWith(QStringLiteral("Visible"))) << c.toStdString();
    }
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(strayFiles().isEmpty());

    // A failure among the pictures leaves none of the page files behind.
    scripted.clear();
    word.calls.clear();
    word.tableRows.clear();
    word.bookmarks = {};
    // Throws at the first picture, when the page step has already written its files, so the
    // clean-up has something to remove.
    struct FailingPictures : ReportRecorder {
        void AddPicture(const QString&) override { throw office::COfficeError(QStringLiteral("Picture cannot be read.")); }
    } failing;
    // SetUp() prepared the other recorder, so this one needs its own table count. Without it the
    // report would end before the pictures.
    failing.tables = 3;
    {
        WordFactoryGuard factory(&failing);
        CWordReportChinese report(doc, resultRow, lists, pageStep);
        report.OutputToWord();
        EXPECT_TRUE(report.m_strSavedPath.isEmpty());
    }
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Picture cannot be read.")});
    // Checked first because an empty name would let the next check pass without proving anything.
    EXPECT_FALSE(pageFolder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pageFolder));
    EXPECT_TRUE(strayFiles().isEmpty());
}

}
