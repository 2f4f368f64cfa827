// Page numbers in their six formats, and the header and footer bands: which band carries the
// page number, the blanks that keep a band text clear of it, the alignments and the rules.
#include "FileOpenCounter.h"
#include "PrintTestSupport.h"

#include <QFontMetricsF>
#include <algorithm>
#include <map>

using namespace xoq;
using namespace xoqtest;

namespace {

struct PrintBands : PrintFixture {
    A4Device dev;
    void SetUp() override
    {
        PrintFixture::SetUp();
        setCurrentPile(namedPile("P1"));
    }
    void start()
    {
        ASSERT_TRUE(job.CreatePrintFonts(dev, false));
        job.TakeJobReport();
    }
};

// The texts drawn on dev between top and bottom (logical y of their top-left corner), with the
// x of their left and right edges.
struct Placed {
    QString text;
    double left, right;
};
std::vector<Placed> textsIn(const RecordingDevice& dev, double top, double bottom)
{
    std::vector<Placed> out;
    for (const RecText& t : dev.rec().texts) {
        const QPointF tl = t.topLeft();
        if (tl.y() < top - 2 || tl.y() > bottom)
            continue;
        const double width = QFontMetricsF(t.font).horizontalAdvance(t.text) * t.transform.m11();
        out.push_back({t.text, tl.x(), tl.x() + width});
    }
    return out;
}

}

TEST_F(PrintBands, PageNumbersInTheSixFormats)
{
    struct Case {
        int format, first, page, total;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, 2, 3, ".2."},  {1, 1, 2, 3, "-2-"},  {2, 1, 2, 3, "2"},  {3, 5, 1, 3, "Page 5"},
        {4, 5, 1, 3, "5/7"},  {4, 5, 3, 3, "7/7"},  {5, 1, 2, 4, "Page 2, Pages 4"}, {6, 1, 1, 1, ""},
        {-1, 1, 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", first " << c.first << ", page " << c.page);
        para().m_nPageNumberFormat = c.format;
        para().m_nFirstPageNumber = c.first;
        start();
        EXPECT_EQ(job.FormatPageNumber(c.page, c.total), QString::fromUtf8(c.text));
    }
}

// Every position with every alignment: the page number goes into the header band at the top
// (3 to 5) and into the footer band at the bottom (0 to 2); a band text aligned to the side
// of the page number gets as many blanks as the page text has characters, plus two. A
// centred band text and a centred page number stand side by side, centred together, the
// page number first.
TEST_F(PrintBands, PageNumberPositionsAndBandAlignments)
{
    CQevPileInfo::SetField(para().m_szHeader, QStringLiteral("Header"));
    CQevPileInfo::SetField(para().m_szFooter, QStringLiteral("Footer"));
    const QString pageText = QStringLiteral(".1.");
    const QString pad(5, QLatin1Char(' '));
    for (int pos = 0; pos <= 5; ++pos) {
        for (int align = 0; align <= 2; ++align) {
            SCOPED_TRACE(testing::Message() << "position " << pos << ", alignment " << align);
            para().m_nPageNumberPos = pos;
            para().m_nHeaderAlign = align;
            para().m_nFooterAlign = align;
            start();
            RecordingDevice rec(2048, 3200);
            {
                QPainter painter(&rec);
                CDrawDC dc(painter);
                job.m_Bands.DrawHeaderBand(dc, CDrawRect(0, 0, 2048, job.m_nHeaderHeight), pageText);
                job.m_Bands.DrawFooterBand(dc, CDrawRect(0, 3000, 2048, 3000 + job.m_nFooterHeight), pageText);
            }
            const bool top = pos > 2;
            const std::vector<Placed> header = textsIn(rec, -5, job.m_nHeaderHeight);
            const std::vector<Placed> footer = textsIn(rec, 2990, 3000 + job.m_nFooterHeight);
            auto expectedBand = [&](const char* band, bool numberHere, int numberPos) {
                QString t = QString::fromLatin1(band);
                if (numberHere && align == 1 && pos == numberPos)
                    t = pad + t;
                if (numberHere && align == 2 && pos == numberPos + 1)
                    t += pad;
                return t;
            };
            ASSERT_EQ(header.size(), top ? 2u : 1u);
            ASSERT_EQ(footer.size(), top ? 1u : 2u);
            EXPECT_EQ(header[0].text, expectedBand("Header", top, 4));
            EXPECT_EQ(footer[0].text, expectedBand("Footer", !top, 1));
            const Placed& number = top ? header[1] : footer[1];
            EXPECT_EQ(number.text, pageText);
            const int side = pos % 3;  // 0 centre, 1 left, 2 right
            const Placed& shared = top ? header[0] : footer[0];
            const bool together = side == 0 && align == 0;
            if (together) {
                EXPECT_GT(shared.left, number.right + 10);
                EXPECT_NEAR((number.left + shared.right) / 2, 1024, 3);
            } else if (side == 1) {
                EXPECT_NEAR(number.left, 0, 1);
            } else if (side == 2) {
                EXPECT_NEAR(number.right, 2048, 3);
            } else {
                EXPECT_NEAR((number.left + number.right) / 2, 1024, 3);
            }
            for (const Placed* band : {&header[0], &footer[0]}) {
                if (align == 1) {
                    EXPECT_NEAR(band->left, 0, 1);
                } else if (align == 2) {
                    EXPECT_NEAR(band->right, 2048, 3);
                } else if (!together || band != &shared) {
                    EXPECT_NEAR((band->left + band->right) / 2, 1024, 3);
                }
            }
        }
    }
}

// The default footer is a line of fields to fill in, its last one "Date:"; with the page
// number in the centre too, the number must not stand where the date is written: it comes
// before the first field, set apart from it by more than the fields are from each other, and
// nothing follows "Date:".
TEST_F(PrintBands, ThePageNumberStandsApartFromTheFooterFields)
{
    ASSERT_EQ(para().m_nPageNumberPos, 0);  // bottom centre
    ASSERT_EQ(para().m_nFooterAlign, 0);
    for (int format : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        para().m_nPageNumberFormat = format;
        start();
        const QString pageText = job.FormatPageNumber(1, 1);
        const CDrawRect band(0, 3000, 2048, 3000 + job.m_nFooterHeight);
        RecordingDevice rec(2048, 3200);
        {
            QPainter painter(&rec);
            CDrawDC dc(painter);
            job.m_Bands.DrawFooterBand(dc, band, pageText);
        }
        const std::vector<Placed> texts = textsIn(rec, band.top, band.bottom);
        ASSERT_EQ(texts.size(), 2u);
        const auto number = std::find_if(texts.begin(), texts.end(), [&](const Placed& p) { return p.text == pageText; });
        const auto fields = std::find_if(texts.begin(), texts.end(), [](const Placed& p) { return p.text.contains("Date:"); });
        ASSERT_NE(number, texts.end());
        ASSERT_NE(fields, texts.end());
        EXPECT_LT(number->right, fields->left);
        const QFontMetricsF metrics(rec.rec().texts.front().font);
        const double fieldGap = metrics.horizontalAdvance(QString(8, QLatin1Char(' ')));  // before "Date:"
        EXPECT_GT(fields->left - number->right, fieldGap);
        EXPECT_NEAR((number->left + fields->right) / 2, 1024, 3);
    }
}

// Header off and the page number at the top: the band holds only the page number, and its
// rule along the band's bottom; the footer's rule runs along its top.
TEST_F(PrintBands, HeaderOffStillCarriesTheTopPageNumberAndItsRule)
{
    para().m_bHeader = 0;
    CQevPileInfo::SetField(para().m_szHeader, QStringLiteral("Hidden"));
    para().m_bFooter = 0;
    para().m_nPageNumberPos = 5;
    para().m_nPageNumberFormat = 2;
    start();
    const int h = job.m_nHeaderHeight;
    ASSERT_GT(h, 0);
    RecordingDevice rec(2048, 3200);
    {
        QPainter painter(&rec);
        CDrawDC dc(painter);
        job.m_Bands.DrawHeaderBand(dc, CDrawRect(100, 50, 1900, 50 + h), job.FormatPageNumber(1, 1));
        job.m_Bands.DrawFooterBand(dc, CDrawRect(100, 3000, 1900, 3060), QString());
    }
    EXPECT_EQ(rec.textList(), std::vector<QString>{QStringLiteral("1")});
    std::vector<QLineF> rules;
    for (const RecLine& l : rec.rec().lines)
        rules.push_back(l.line);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0], QLineF(100, 50 + h, 1900, 50 + h));
    EXPECT_EQ(rules[1], QLineF(100, 3000, 1900, 3000));
}

// The bands draw in the header-and-footer face with the band's height as cell height; the
// other fields stay those of the print font.
TEST_F(PrintBands, BandFontTakesTheFaceAndTheBandHeight)
{
    CQevPileInfo::SetField(para().m_szFont, QStringLiteral("Arial"));
    start();
    const CDrawFont f = job.m_Bands.BandFont(job.m_nFooterHeight);
    EXPECT_EQ(f.face, QStringLiteral("Arial"));
    EXPECT_EQ(f.height, 60);
    EXPECT_EQ(f.weight, job.m_PrintFont.weight);
}

// The whole job into a PDF: the page numbers of each page, first number 5 in format 4.
TEST_F(PrintBands, PdfPagesCarryTheirNumbers)
{
    ASSERT_TRUE(havePdfToText());
    setCurrentPile(namedPile("P1", 3));
    para().m_bSelectedOnly = 0;
    para().m_nRows = 1;
    para().m_nPageNumberFormat = 4;
    para().m_nFirstPageNumber = 5;
    const QString pdf = path(QStringLiteral("numbers.pdf"));
    ASSERT_TRUE(printPdf(pdf));
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("5/7")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("6/7")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("7/7")));
}

// Chinese band texts and page numbers come out of the PDF as they went in.
TEST_F(PrintBands, ChineseBandTextsAreReadableInThePdf)
{
    ASSERT_TRUE(havePdfToText());
    app.m_strLanguageIni = QString::fromLatin1(kChineseTable);
    app.m_nLanguageFlag = 0;
    CQevPileInfo::SetField(para().m_szHeader, QStringLiteral("基桩低应变检测报告"));
    CQevPileInfo::SetField(para().m_szFooter, QStringLiteral("检测：张三"));
    para().m_nFooterAlign = 1;  // clear of the page number in the centre
    para().m_nPageNumberFormat = 5;
    const QString pdf = path(QStringLiteral("chinese.pdf"));
    ASSERT_TRUE(printPdf(pdf));
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString page = QString(pages[0]).remove(QLatin1Char(' '));
    EXPECT_TRUE(page.contains(QStringLiteral("基桩低应变检测报告"))) << pages[0].toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("检测：张三"))) << pages[0].toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("第1页共1页"))) << pages[0].toStdString();
}

// A band that is on with an empty text prints the text the print setup shows for it: with a
// project its name and testing unit, always the signature fields of the footer. A text of
// its own prints as it is; a band that is off prints none.
TEST_F(PrintBands, EmptyBandTextsPrintTheirDefaults)
{
    // The painter lays the message's closing tab out as a blank.
    const QString footer = QStringLiteral("Tester:       Approver:       Calculater:        Date: ");
    auto bandTexts = [&] {
        start();
        RecordingDevice rec(2048, 3200);
        {
            QPainter painter(&rec);
            CDrawDC dc(painter);
            job.m_Bands.DrawHeaderBand(dc, CDrawRect(0, 0, 2048, job.m_nHeaderHeight), QString());
            job.m_Bands.DrawFooterBand(dc, CDrawRect(0, 3000, 2048, 3000 + job.m_nFooterHeight), QString());
        }
        return rec.textList();
    };
    EXPECT_EQ(bandTexts(), std::vector<QString>{footer});  // no project: no default header
    setProject(piles(2), {1, 1});
    CQevPileInfo::SetField(doc.m_Project.m_Info.m_szTestingUnit, QStringLiteral("Test Lab"));
    EXPECT_EQ(bandTexts(), (std::vector<QString>{QStringLiteral("Bridge     Test Lab"), footer}));
    CQevPileInfo::SetField(para().m_szHeader, QStringLiteral("Own header"));
    CQevPileInfo::SetField(para().m_szFooter, QStringLiteral("Own footer"));
    EXPECT_EQ(bandTexts(), (std::vector<QString>{QStringLiteral("Own header"), QStringLiteral("Own footer")}));
    CQevPileInfo::SetField(para().m_szHeader, QString());
    CQevPileInfo::SetField(para().m_szFooter, QString());
    para().m_bHeader = 0;
    para().m_bFooter = 0;
    EXPECT_TRUE(bandTexts().empty());
}

// The language file does not change while a job runs: the default footer of every page comes
// from the job's texts, read from the file once, not again for each page.
TEST_F(PrintBands, TheDefaultFooterIsReadFromTheLanguageFileOnceForAllPages)
{
    const QString table = path(QStringLiteral("Language_Eng.ini"));
    ASSERT_TRUE(QFile::copy(QString::fromLatin1(kEnglishTable), table));
    QFile::setPermissions(table, QFile::ReadOwner | QFile::WriteOwner);
    app.m_strLanguageIni = table;
    start();
    FileOpenCounter counter(table);
    ASSERT_TRUE(counter.watching());
    RecordingDevice rec(2048, 3200);
    {
        QPainter painter(&rec);
        CDrawDC dc(painter);
        for (int page = 1; page <= 10; ++page)
            job.m_Bands.DrawFooterBand(dc, CDrawRect(0, 3000, 2048, 3000 + job.m_nFooterHeight), QString());
    }
    EXPECT_LE(counter.opens(), 1);
    const QString footer = QStringLiteral("Tester:       Approver:       Calculater:        Date: ");
    EXPECT_EQ(rec.textList(), std::vector<QString>(10, footer));
}
