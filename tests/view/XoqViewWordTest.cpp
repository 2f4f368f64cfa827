// The two Word reports through the waveform view on a copy of the sample project: the
// commands reach the view from any pane while a pile is loaded, the pictures are made and gone
// again, and the documents the package writer produces are read back (bookmarks filled, rows
// inserted, pictures embedded and referenced, page breaks, the page header) and opened in the
// office suite.
#include "OfficeSuiteCheck.h"
#include "WindowFixture.h"
#include "WordReportTestSupport.h"
#include "app/CommandIds.h"

#include <QDirIterator>

using namespace xoq;
using namespace xoqtest;

namespace {

struct XoqViewWord : XoqViewWindow {
    void SetUp() override
    {
        XoqViewWindow::SetUp();
        qputenv("XOQ_NO_DESKTOP_OPEN", "1");
        // Every valid pile of the project, every wave.
        CPrnPara& p = doc->m_Settings.m_PrnPara;
        p.m_nRange = 0;
        p.m_bSelectedOnly = 0;
        p.m_bWaveform = 1;
        p.m_bSpectrum = 0;
    }
    // Bitmap files anywhere below the project folder.
    QStringList bitmaps() const
    {
        QStringList out;
        QDirIterator it(dir.path(), {QStringLiteral("*.bmp"), QStringLiteral("*.BMP")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }
    int listedWaves() { return view->PrintJob().m_nPrintWaves; }
};

}

TEST_F(XoqViewWord, CommandsNeedAPileAndReachTheViewFromAnyPane)
{
    frame->SetActiveView(frame->PileView());
    EXPECT_TRUE(frame->Router().IsEnabled(ID_EXPORT_WORD_FILES));
    EXPECT_TRUE(frame->Router().IsEnabled(ID_OUTPUT_TO_WORD));
    ReportRecorder word;
    word.tables = 4;
    {
        WordFactoryGuard factory(&word);
        ASSERT_TRUE(frame->ExecuteCommand(ID_EXPORT_WORD_FILES));
    }
    const QString english = dir.filePath(QStringLiteral("Sample Project Report.docx"));
    EXPECT_TRUE(word.calls.contains(QStringLiteral("Save ") + english));
    EXPECT_EQ(view->m_strWordReportPath, english);
    int pictures = 0;
    for (const QString& c : word.calls)
        pictures += c.startsWith(QStringLiteral("Picture ")) ? 1 : 0;
    EXPECT_EQ(pictures, listedWaves());
    EXPECT_GE(pictures, 4);
    EXPECT_TRUE(bitmaps().isEmpty()) << bitmaps().join(u' ').toStdString();
    EXPECT_TRUE(view->m_arrBitmapNames.isEmpty());

    ReportRecorder chinese;
    chinese.tables = 3;
    chinese.headerText = QStringLiteral("共 9 页");
    {
        WordFactoryGuard factory(&chinese);
        ASSERT_TRUE(frame->ExecuteCommand(ID_OUTPUT_TO_WORD));
    }
    int pages = 0;
    for (const QString& c : chinese.calls)
        pages += c.startsWith(QStringLiteral("Picture ")) ? 1 : 0;
    EXPECT_EQ(pages, view->PrintJob().m_nTotalPages);
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(chinese.calls.contains(QStringLiteral("Type 9 ")));
    EXPECT_EQ(view->m_PrintJob.m_bInteractiveBitmaps, 1);
    EXPECT_EQ(view->m_nResultRow, 3 + 4);
    EXPECT_TRUE(bitmaps().isEmpty()) << bitmaps().join(u' ').toStdString();
    EXPECT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join(u'|').toStdString();

    doc->m_nPileState = NoPile;
    EXPECT_FALSE(frame->Router().IsEnabled(ID_EXPORT_WORD_FILES));
    EXPECT_FALSE(frame->Router().IsEnabled(ID_OUTPUT_TO_WORD));
}

TEST_F(XoqViewWord, EnglishReportOfTheSampleProject)
{
    view->ExportWordFiles();
    const QString docx = view->m_strWordReportPath;
    ASSERT_EQ(docx, dir.filePath(QStringLiteral("Sample Project Report.docx"))) << scripted.texts().join(u'|').toStdString();
    ASSERT_TRUE(QFileInfo::exists(docx));
    EXPECT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join(u'|').toStdString();
    EXPECT_TRUE(bitmaps().isEmpty());

    const QString body = packagePart(docx, QStringLiteral("word/document.xml"));
    const QString text = partText(body);
    for (const char* t : {"Sample Project", "Foundation Testing Centre", "North Design Institute", "2019-10-21", "2019-9-2",
                          "LS-2019-017", "1-1,1-2,1-3,1-4", "(2019-10-15)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    // Four pile rows above the bookmark's row of the summary table.
    const std::vector<int> rows = tableRows(body);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[3], 7 + 4);
    EXPECT_FALSE(body.contains(QStringLiteral("xoq-selection"))) << "no marker of the selection is saved";
    const int pictures = listedWaves();
    expectPicturesReferenced(docx, pictures);

    const OfficePdf pdf = convertWithOfficeSuite(docx);
    ASSERT_TRUE(pdf.converted) << qPrintable(pdf.error);
    // Cover, summary, then the appendix with one picture a page.
    EXPECT_EQ(pdf.pages, 2 + pictures);
    for (const char* t : {"Sample Project", "LS-2019-017", "TEST SUMMARY", "1-4"})
        EXPECT_TRUE(pdf.text.contains(QString::fromUtf8(t))) << t;
}

TEST_F(XoqViewWord, ChineseReportOfTheSampleProject)
{
    view->OutputToWord();
    const QString docx = view->m_strWordReportPath;
    ASSERT_EQ(docx, dir.filePath(QStringLiteral("Sample Project 检测报告.docx"))) << scripted.texts().join(u'|').toStdString();
    ASSERT_TRUE(QFileInfo::exists(docx));
    EXPECT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join(u'|').toStdString();
    EXPECT_TRUE(bitmaps().isEmpty());
    const int pages = view->PrintJob().m_nTotalPages;
    ASSERT_GE(pages, 1);

    const QString body = packagePart(docx, QStringLiteral("word/document.xml"));
    const QString text = partText(body);
    for (const char* t : {"Sample Project", "LS-2019-017", "12 Harbour Road", "North Design Institute", "2019年10月15日",
                          "基 桩 测 试 曲 线 图"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(count(text, QStringLiteral("基 桩 测 试 曲 线 图")), pages);
    // Result table: two heading rows, the four piles, the bookmark's row.
    const std::vector<int> rows = tableRows(body);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[2], 2 + 4 + 1);
    for (const char* t : {"1-1", "1-2", "1-3", "1-4", "Ⅰ", "Ⅳ"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    expectPicturesReferenced(docx, pages);
    // The template's three page breaks and one between every two pictures.
    EXPECT_EQ(count(body, QStringLiteral("w:type=\"page\"")), 2 + pages - 1);

    // The page header of the report's section carries the project and the page total.
    QString headers;
    for (const QString& part : packageParts(docx))
        if (part.startsWith(QStringLiteral("word/header")))
            headers += partText(packagePart(docx, part));
    EXPECT_EQ(count(headers, QStringLiteral("工程名称：Sample Project")), 2) << qPrintable(headers);
    EXPECT_TRUE(headers.contains(QStringLiteral("共 "))) << qPrintable(headers);

    const OfficePdf pdf = convertWithOfficeSuite(docx);
    ASSERT_TRUE(pdf.converted) << qPrintable(pdf.error);
    // Cover, survey, results, then one page per print page.
    EXPECT_EQ(pdf.pages, 3 + pages);
    const QRegularExpression total(QStringLiteral("本报告共\\s*(\\d+)\\s*页"));
    const QRegularExpressionMatch m = total.match(pdf.text);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(pdf.text.left(400));
    EXPECT_EQ(m.captured(1).toInt(), pdf.pages);
    for (const char* t : {"基桩低应变完整性检测报告", "Sample Project", "桩身"})
        EXPECT_TRUE(pdf.text.contains(QString::fromUtf8(t))) << t;
}
