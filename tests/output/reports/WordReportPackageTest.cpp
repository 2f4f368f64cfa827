// The two Word reports written by the package writer from the built-in templates for a small
// project: the package read back, opened in the office suite, and the report's own failures
// (a damaged template, a place the document cannot be written to) ending with one message
// and no file.
#include "OfficeSuiteCheck.h"
#include "PrintTestSupport.h"
#include "TestEnv.h"
#include "WordReportTestSupport.h"
#include "ZipParts.h"
#include "output/export/PageBitmaps.h"
#include "output/reports/WordReportChinese.h"
#include "output/reports/WordReportEnglish.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <functional>
#include <map>

using namespace xoq;
using namespace xoqtest;

namespace {

// Runs the English and the Chinese Word report end to end on a project of three piles and judges
// them by the document they leave and the messages they raise. Every test starts from the
// fixture's SetUp, gets its reports through english() or chinese(), and takes an empty returned
// path for a report that failed. Successful documents are unzipped and read as XML, and two tests
// also have the office suite lay them out, to count real pages. Messages gather in scripted, which
// has to be cleared between two runs in one test if each is to be held to its own message.
struct WordReportPackage : PrintFixture {
    QStringList bitmapNames;
    QString outputDir;
    int resultRow = 0;
    CWordReportLists lists;

    void SetUp() override
    {
        PrintFixture::SetUp();
        // Keeps a finished document from being handed to the desktop. It is set again before each
        // test, because the desktop test unsets it for itself.
        qputenv("XOQ_NO_DESKTOP_OPEN", "1");
        para().m_bWaveform = 1;
        para().m_bSummaryTable = 0;
        para().m_nRange = 0;
        para().m_bSelectedOnly = 0;
        // Two rows and one column put two piles on a page of the Chinese report, so three piles
        // fill two pages; its test counts on that.
        para().m_nRows = 2;
        para().m_nColumns = 1;
        std::vector<CQevFile> ps = piles(3);
        const int classes[] = {0, 1, 3};
        for (size_t i = 0; i < ps.size(); ++i) {
            CQevPileInfo& h = ps[i].m_Header;
            // The index runs from 0, so the dates are 1, 2 and 3 April 2020. The Chinese report
            // shows them as a range, the English one each by itself without leading zeros
            // (2020-4-2).
            CQevPileInfo::SetField(h.m_szTestDate, QStringLiteral("2020年04月0%1日").arg(i + 1));
            // Gives 600, 800 and 1000, which the Chinese report turns into the range 0.6米~1.0米 and
            // the English one into BP800Φ and BP1000.
            h.m_nDiameter = int16_t(600 + 200 * int(i));
            h.m_nStrengthGrade = 30;
            h.m_nIntegrityClass = int16_t(classes[i]);
            // The count and the list are emptied together so that they agree.
            h.m_nFlawCount = 0;
            h.m_Flaws.clear();
        }
        // Texts that XML cannot hold as they are: markup characters and control characters.
        setProject(ps, {1, 1, 1}, "Bridge <A&B>\x01\x1f");
        CQevComInfo& info = doc.m_Project.m_Info;
        CQevPileInfo::SetField(info.m_szContractor, QStringLiteral("Smith & \"Sons\" <Ltd>"));
        // Two literals, because in one the escape would take the digit with it: \x029 is the
        // single character 0x29, a closing bracket, and no control character would be tested.
        CQevPileInfo::SetField(info.m_szReportNo, QStringLiteral("R-\x02") + QStringLiteral("9"));
        CQevPileInfo::SetField(info.m_szCommissioningUnit, QStringLiteral("青岚公路公司"));
    }
    QString english()
    {
        CWordReportEnglish report(job, bitmapNames, outputDir);
        report.ExportWordFiles();
        return report.m_strSavedPath;
    }
    QString chinese()
    {
        // The report names the folder and the callback draws the pages into it from the fixture's
        // job, whose m_nTotalPages the tests read after chinese() has returned.
        auto pages = [this](const QString& folder) { return DrawReportPages(job, folder); };
        CWordReportChinese report(doc, resultRow, lists, pages);
        report.OutputToWord();
        return report.m_strSavedPath;
    }
    // Folders are listed too, so a working folder left behind shows up like a stray file. Names
    // come sorted, so two lists can be compared directly; what lies inside a folder is not seen.
    QStringList projectFiles() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
};

}

TEST_F(WordReportPackage, EnglishReportReadBackAndOpened)
{
    const QString docx = english();
    // The markup characters stay in the file name and the control characters at the end of the
    // project name drop out.
    ASSERT_EQ(docx, path(QStringLiteral("Bridge <A&B> Report.docx"))) << scripted.texts().join(u'|').toStdString();
    EXPECT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join(u'|').toStdString();
    const QString body = packagePart(docx, QStringLiteral("word/document.xml"));
    ASSERT_FALSE(body.isEmpty());
    const QString text = partText(body);
    // Markup characters arrive as text, control characters not at all.
    EXPECT_TRUE(text.contains(QStringLiteral("Bridge <A&B>\n"))) << qPrintable(text.left(300));
    EXPECT_TRUE(text.contains(QStringLiteral("Smith & \"Sons\" <Ltd>")));
    EXPECT_TRUE(text.contains(QStringLiteral("R-9")));
    EXPECT_FALSE(text.contains(QChar(1)));
    EXPECT_TRUE(text.contains(QStringLiteral("Piles tested: P1,P2,P3")));
    // The line break inside a cell becomes a paragraph of the cell.
    EXPECT_TRUE(text.contains(QStringLiteral("P2\n(2020-4-2)\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("4000\n(BP800Φ)\n"))) << qPrintable(text);
    const std::vector<int> rows = tableRows(body);
    // Has to stop the test when it fails, since the next line reads the fourth table by index.
    ASSERT_EQ(rows.size(), 4u);
    // Three of the ten rows belong to the piles, one each.
    EXPECT_EQ(rows[3], 7 + 3);
    expectPicturesReferenced(docx, 3);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.bmp")}, QDir::Files).isEmpty());

    const OfficePdf pdf = convertWithOfficeSuite(docx);
    ASSERT_TRUE(pdf.converted) << qPrintable(pdf.error);
    EXPECT_EQ(pdf.pages, 2 + 3);
    for (const char* t : {"Bridge <A&B>", "TEST SUMMARY", "P1,P2,P3", "BP1000"})
        EXPECT_TRUE(pdf.text.contains(QString::fromUtf8(t))) << t;
}

TEST_F(WordReportPackage, ChineseReportReadBackAndOpened)
{
    const QString docx = chinese();
    ASSERT_EQ(docx, path(QStringLiteral("Bridge <A&B> 检测报告.docx"))) << scripted.texts().join(u'|').toStdString();
    EXPECT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join(u'|').toStdString();
    const int pages = job.m_nTotalPages;
    // The counts below are built on this number: captions, pictures, page breaks and pages of the
    // PDF.
    ASSERT_EQ(pages, 2);  // three piles, two to a page
    const QString body = packagePart(docx, QStringLiteral("word/document.xml"));
    const QString text = partText(body);
    for (const char* t : {"0.6米~1.0米", "C30", "2020年04月01日至2020年04月03日 ", "桩身存在严重缺陷。", "Ⅱ", "青岚公路公司"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(count(text, QStringLiteral("基 桩 测 试 曲 线 图")), pages);
    EXPECT_EQ(tableRows(body)[2], 2 + 3 + 1);
    expectPicturesReferenced(docx, pages);
    // Breaks stand between the picture pages, so these need one fewer than there are pages: 2 + 2
    // - 1 = 3 here.
    EXPECT_EQ(count(body, QStringLiteral("w:type=\"page\"")), 2 + pages - 1);
    // The page bitmaps were drawn elsewhere and are gone.
    QDirIterator it(dir.path(), {QStringLiteral("*.bmp")}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext());

    const OfficePdf pdf = convertWithOfficeSuite(docx);
    ASSERT_TRUE(pdf.converted) << qPrintable(pdf.error);
    EXPECT_EQ(pdf.pages, 3 + pages);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("本报告共\\s*(\\d+)\\s*页")).match(pdf.text);
    ASSERT_TRUE(m.hasMatch());
    // The page total the report prints about itself must agree with what the office suite really
    // lays out, 3 + 2 = 5 pages.
    EXPECT_EQ(m.captured(1).toInt(), pdf.pages);
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("工程名称：Bridge <A&B>")));
}

namespace {

// The package writer, with a copy of each picture file taken as it is added (the reports
// delete theirs right after), under the file's name.
class PictureKeepingWordApp : public ForwardingWordApp {
public:
    // The base class is set up first and keeps a reference to the object behind real; moving the
    // pointer afterwards changes its owner, not its address. real must not be null, as it is
    // dereferenced here.
    PictureKeepingWordApp(std::unique_ptr<office::IWordApp> real, std::map<QString, QImage>& kept)
        : ForwardingWordApp(*real), m_real(std::move(real)), m_kept(kept)
    {
    }
    void AddPicture(const QString& file) override
    {
        // Comparing two QImages takes their format into account, so this and picturesInOrder()
        // convert to the same one. A second picture of the same file name would replace the first,
        // which the test notices by the size of the map.
        m_kept[QFileInfo(file).fileName()] = QImage(file).convertToFormat(QImage::Format_RGB32);
        ForwardingWordApp::AddPicture(file);
    }

private:
    std::unique_ptr<office::IWordApp> m_real;
    // Belongs to the test and has to outlive the writer.
    std::map<QString, QImage>& m_kept;
};

// The pictures of the package's main story in the order it shows them, through the
// relationships of their references.
std::vector<QImage> picturesInOrder(const QString& docx)
{
    const ZipParts parts = readZip(docx);
    std::vector<QImage> out;
    if (!parts.count("word/document.xml") || !parts.count("word/_rels/document.xml.rels"))
        return out;
    const QString body = QString::fromStdString(parts.at("word/document.xml"));
    const QString rels = QString::fromStdString(parts.at("word/_rels/document.xml.rels"));
    std::map<QString, QString> targets;
    static const QRegularExpression relationship(QStringLiteral("<Relationship [^>]*>"));
    // Id and Target are looked for separately, so their order within the element does not matter.
    static const QRegularExpression id(QStringLiteral("Id=\"([^\"]+)\"")), target(QStringLiteral("Target=\"([^\"]+)\""));
    for (auto it = relationship.globalMatch(rels); it.hasNext();) {
        const QString r = it.next().captured(0);
        targets[id.match(r).captured(1)] = target.match(r).captured(1);
    }
    static const QRegularExpression embed(QStringLiteral("r:embed=\"([^\"]+)\""));
    for (auto it = embed.globalMatch(body); it.hasNext();) {
        // Targets are relative to the word folder: media/a.png is read from word/media/a.png.
        const std::string part = "word/" + targets[it.next().captured(1)].toStdString();
        const std::string bytes = parts.count(part) ? parts.at(part) : std::string();
        // A reference without a part gives a null image but still takes its place, so the number
        // and order of the references are kept.
        out.push_back(QImage::fromData(QByteArray::fromStdString(bytes)).convertToFormat(QImage::Format_RGB32));
    }
    return out;
}

}

TEST_F(WordReportPackage, PicturesStandInTheOrderOfTheWavesAndPagesTheyShow)
{
    std::map<QString, QImage> kept;
    // Its own factory, which yields no word processor, is replaced on the next line; what counts
    // is the destructor, which resets the factory even when an ASSERT leaves the test early.
    // Declared after kept, it goes first, so no factory holds a reference to a dead map.
    WordFactoryGuard restore(nullptr);  // the real word processor again at the end
    office::SetWordAppFactory([&kept] { return std::make_unique<PictureKeepingWordApp>(office::CreatePackageWordApp(), kept); });
    // Two waves a pile: the English report has a picture a wave, named after its pile and
    // wave, in the order of the piles and their waves.
    std::vector<CQevFile> ps = piles(3, 2);
    setProject(ps, {1, 1, 1});
    QStringList waveNames;
    for (int p = 1; p <= 3; ++p)
        for (int w = 1; w <= 2; ++w)
            waveNames << QStringLiteral("P%1-%2.bmp").arg(p).arg(w);
    // The document of bitmaps takes any pictures: three of different sizes, in list order.
    QStringList bitmaps;
    for (int i = 1; i <= 3; ++i) {
        // Widths of 31, 32 and 33 and reds of 40, 80 and 120 make the three distinguishable by
        // their pixels.
        QImage image(30 + i, 20, QImage::Format_RGB32);
        image.fill(QColor(40 * i, 0, 0));
        bitmaps << path(QStringLiteral("W-%1.bmp").arg(i));
        ASSERT_TRUE(image.save(bitmaps.back(), "BMP"));
    }
    const struct {
        const char* what;
        std::function<QString()> write;
        // A function, not a list, because the Chinese names are known only after write has filled
        // kept.
        std::function<QStringList()> expected;
    } documents[] = {
        {"English report", [this] { return english(); }, [&] { return waveNames; }},
        // The Chinese report has a page a picture: "-P1.bmp" and on, in page order.
        {"Chinese report", [this] { return chinese(); },
         [&] {
             QStringList pages;
             // Goes by page number because the map sorts by name, where -P10.bmp would come before
             // -P2.bmp.
             for (int k = 1; k <= job.m_nTotalPages; ++k)
                 for (const auto& [name, image] : kept)
                     if (name.endsWith(QStringLiteral("-P%1.bmp").arg(k)))
                         pages << name;
             return pages;
         }},
        {"bitmaps",
         [&] {
             // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
             EXPECT_EQ(InsertBitmapsIntoWord(bitmaps, 3, testHome()), 1);
             return path(QStringLiteral("Bitmaps.docx"));
         },
         [] { return QStringList({"W-1.bmp", "W-2.bmp", "W-3.bmp"}); }},
    };
    for (const auto& d : documents) {
        kept.clear();
        const QString docx = d.write();
        ASSERT_FALSE(docx.isEmpty()) << d.what << ": " << scripted.texts().join(u'|').toStdString();
        const QStringList expected = d.expected();
        // With fewer than two pictures the order would prove nothing.
        ASSERT_GE(expected.size(), 2) << d.what;
        ASSERT_EQ(kept.size(), size_t(expected.size())) << d.what;
        // Pictures are recognised below by their pixels alone, so two that look alike could be
        // given each other's name.
        for (const auto& [a, imageA] : kept)
            for (const auto& [b, imageB] : kept)
                ASSERT_TRUE(a == b || imageA != imageB) << d.what << ": " << a.toStdString() << " looks like " << b.toStdString();
        const std::vector<QImage> shown = picturesInOrder(docx);
        ASSERT_EQ(shown.size(), size_t(expected.size())) << d.what;
        QStringList order;
        for (const QImage& image : shown) {
            // Stays for a picture that matches none of those added, and so spoils the comparison
            // of the joined names.
            QString name = QStringLiteral("?");
            for (const auto& [n, k] : kept)
                if (k == image)
                    name = n;
            order << name;
        }
        EXPECT_EQ(order.join(u' ').toStdString(), expected.join(u' ').toStdString()) << d.what;
    }
}

TEST_F(WordReportPackage, DamagedTemplateEndsWithOneMessageAndNoFile)
{
    const QString tools = testHome() + QStringLiteral("/Tools/");
    QDir().mkpath(tools);
    const QStringList names = {QStringLiteral("PitTestReport.dotx"), QStringLiteral("青岚公路低应变检测报告.dotx")};
    const QStringList before = projectFiles();
    auto replaceWith = [](const QByteArray& bytes) {
        // Captures the bytes by value, since the returned function runs after replaceWith's
        // argument is gone. An empty array counts as success: 0 bytes written equal its size of 0.
        return [bytes](const QString& file) {
            QFile f(file);
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
        };
    };
    // Done to a copy of the built-in template in the Tools folder, where a user may put another.
    struct Damage {
        const char* what;
        // The zeros are five parts of 20 MiB, 100 MiB unpacked though small when packed. The
        // thousand small parts come on top of the template's own, which carries the total past
        // 1000.
        std::function<bool(const QString& file)> apply;
        // Expected from both reports. The last damage leaves a package that still opens, so its
        // message is known by the relationship id instead.
        const char* inMessage;
    } damages[] = {
        {"no package", replaceWith("not a package at all"), "cannot be opened"},
        {"an empty file", replaceWith(QByteArray()), "cannot be opened"},
        {"parts of zeros that unpack past the caps",
         [](const QString& file) { return addRepeatedParts(file, 5, std::string(size_t(20) << 20, '\0')); }, "cannot be opened"},
        {"more parts than a document needs",
         [](const QString& file) { return addRepeatedParts(file, 1000, "<a/>", ZIP_CM_STORE); },
         "cannot be opened: it has more than 1000 parts"},
        {"a part name leading out of the document's folder",
         [](const QString& file) { return addPart(file, "word/../../evil.xml", "<a/>"); },
         "cannot be opened: the part name \"word/../../evil.xml\" is no path inside the package"},
        {"a part name that another one's takes where case does not count",
         [](const QString& file) { return addPart(file, "word/Document.xml", "<a/>"); },
         "cannot be opened: the part name \"word/Document.xml\" is no path inside the package"},
        {"no relationships of the main part",
         [](const QString& file) { return removePart(file, "word/_rels/document.xml.rels"); }, "rIdH1"},
    };
    for (const Damage& d : damages) {
        for (const QString& n : names) {
            QFile builtIn(QStringLiteral(":/templates/") + n);
            ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
            // Written afresh for each damage, so that they do not add up. QFile::copy would refuse
            // to replace the file of the round before.
            ASSERT_TRUE(replaceWith(builtIn.readAll())(tools + n));
            ASSERT_TRUE(d.apply(tools + n)) << d.what;
        }
        scripted.clear();
        EXPECT_TRUE(english().isEmpty()) << d.what;
        ASSERT_EQ(scripted.texts().size(), 1) << d.what << ": " << scripted.texts().join(u'|').toStdString();
        EXPECT_TRUE(scripted.texts()[0].contains(QString::fromUtf8(d.inMessage))) << scripted.texts()[0].toStdString();
        scripted.clear();
        EXPECT_TRUE(chinese().isEmpty()) << d.what;
        ASSERT_EQ(scripted.texts().size(), 1) << d.what << ": " << scripted.texts().join(u'|').toStdString();
        EXPECT_TRUE(scripted.texts()[0].contains(QString::fromUtf8(d.inMessage))) << scripted.texts()[0].toStdString();
        // Covers both reports at once, as nothing is removed between them.
        EXPECT_EQ(projectFiles(), before) << d.what;
    }
    // Without them the built-in templates come back.
    for (const QString& n : names)
        QFile::remove(tools + n);
    scripted.clear();
    EXPECT_FALSE(english().isEmpty()) << scripted.texts().join(u'|').toStdString();
}

TEST_F(WordReportPackage, ADocumentTheDesktopCannotShowIsNamedInAMessage)
{
    // The offscreen platform takes no document, as a desktop without a program for it.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        GTEST_SKIP() << "needs the offscreen platform, where nothing is opened";
    // Comes after the skip; from here on the reports do try to open what they write.
    qunsetenv("XOQ_NO_DESKTOP_OPEN");
    QStringList pictures;
    for (int i = 1; i <= 2; ++i) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        pictures << path(QStringLiteral("B-P%1.bmp").arg(i));
        ASSERT_TRUE(image.save(pictures.back(), "BMP"));
    }
    const struct {
        const char* what;
        std::function<QString()> write;
    } documents[] = {
        {"English report", [this] { return english(); }},
        {"Chinese report", [this] { return chinese(); }},
        {"bitmaps",
         [&] {
             EXPECT_EQ(InsertBitmapsIntoWord(pictures, 2, testHome()), 1);
             return path(QStringLiteral("Bitmaps.docx"));
         }},
    };
    for (const auto& d : documents) {
        scripted.clear();
        const QString written = d.write();
        // Failing to show the document does not undo it: the path is still returned and the file
        // is there.
        ASSERT_TRUE(QFileInfo(written).isFile()) << d.what;
        ASSERT_EQ(scripted.texts().size(), 1) << d.what;
        EXPECT_TRUE(scripted.texts()[0].contains(QDir::toNativeSeparators(written))) << scripted.texts()[0].toStdString();
    }
}

TEST_F(WordReportPackage, PlaceThatCannotBeWrittenEndsWithOneMessageAndNoFile)
{
    // A folder stands where the documents would go.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Bridge <A&B> Report.docx"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Bridge <A&B> 检测报告.docx"))));
    // Taken after the two folders are made, so they are part of the comparison.
    const QStringList before = projectFiles();
    EXPECT_TRUE(english().isEmpty());
    ASSERT_EQ(scripted.texts().size(), 1);
    EXPECT_TRUE(scripted.texts()[0].contains(QStringLiteral("cannot be saved"))) << scripted.texts()[0].toStdString();
    scripted.clear();
    EXPECT_TRUE(chinese().isEmpty());
    EXPECT_EQ(scripted.texts().size(), 1);
    EXPECT_EQ(projectFiles(), before);
    // projectFiles() does not look into folders, so a file put inside this one has to be searched
    // for separately.
    EXPECT_TRUE(QDir(path(QStringLiteral("Bridge <A&B> Report.docx"))).isEmpty());
}
