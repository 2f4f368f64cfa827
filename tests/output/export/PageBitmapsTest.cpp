// Page and waveform bitmaps: the names of the files, the files themselves read back by their
// header bytes and as pictures, what happens to piles that cannot be read and files that
// cannot be written, the insertion into the word processor, and the question dialog.
#include "PrintTestSupport.h"
#include "RecordingWordApp.h"
#include "TestEnv.h"
#include "output/export/BmpToWordDialog.h"
#include "output/export/PageBitmaps.h"
#include "output/office/WordRoutines.h"
#include "common/LangTable.h"
#include "common/TextFormat.h"
#include "platform/CtrlId.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtEndian>

using namespace xoq;
using namespace xoqtest;

namespace {

// The parts of a 4-bit bitmap file that the format fixes, read from its bytes.
struct BmpHeader {
    bool ok = false;
    QByteArray magic;
    quint32 fileSize = 0, pixelOffset = 0, infoSize = 0, compression = 0, colours = 0;
    qint32 width = 0, height = 0;
    quint16 planes = 0, bits = 0;
    QList<QRgb> palette;
    qint64 actualSize = 0;
};

BmpHeader readHeader(const QString& path)
{
    BmpHeader h;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return h;
    const QByteArray b = f.readAll();
    h.actualSize = b.size();
    if (b.size() < 118)
        return h;
    const char* p = b.constData();
    h.magic = b.left(2);
    h.fileSize = qFromLittleEndian<quint32>(p + 2);
    h.pixelOffset = qFromLittleEndian<quint32>(p + 10);
    h.infoSize = qFromLittleEndian<quint32>(p + 14);
    h.width = qFromLittleEndian<qint32>(p + 18);
    h.height = qFromLittleEndian<qint32>(p + 22);
    h.planes = qFromLittleEndian<quint16>(p + 26);
    h.bits = qFromLittleEndian<quint16>(p + 28);
    h.compression = qFromLittleEndian<quint32>(p + 30);
    h.colours = qFromLittleEndian<quint32>(p + 46);
    for (int i = 0; i < 16; ++i) {
        const auto* e = reinterpret_cast<const uchar*>(p + 54 + 4 * i);
        h.palette << qRgb(e[2], e[1], e[0]);
    }
    h.ok = true;
    return h;
}

// The file is a 16-colour bitmap of width x height pixels, bottom-up, rows padded to 4 bytes.
void expectFourBitBitmap(const QString& path, int width, int height)
{
    SCOPED_TRACE(path.toStdString());
    const BmpHeader h = readHeader(path);
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(h.magic, QByteArray("BM"));
    EXPECT_EQ(h.infoSize, 40u);
    EXPECT_EQ(h.width, width);
    EXPECT_EQ(h.height, height);
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.bits, 4);
    EXPECT_EQ(h.compression, 0u);
    EXPECT_EQ(h.pixelOffset, 14u + 40u + 64u);
    const qint64 rowBytes = ((qint64(width) * 4 + 31) / 32) * 4;
    EXPECT_EQ(h.fileSize, quint32(118 + rowBytes * height));
    EXPECT_EQ(h.actualSize, qint64(h.fileSize));
    ASSERT_EQ(h.palette.size(), 16);
    EXPECT_EQ(h.palette[0], qRgb(0, 0, 0));
    EXPECT_EQ(h.palette[15], qRgb(255, 255, 255));
    const QImage img(path);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(width, height));
}

int darkPixels(const QImage& img, const QRect& r)
{
    int n = 0;
    const QRect area = r.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(img.pixel(x, y)) < 64;
    return n;
}

bool allWhite(const QImage& img, const QRect& r)
{
    const QRect area = r.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return false;
    return true;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder, const QString& pattern = QStringLiteral("*"))
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
}

struct PageBitmaps : PrintFixture {
    CPageBitmaps bitmaps{job};

    void SetUp() override
    {
        PrintFixture::SetUp();
        para().m_bSelectedOnly = 0;
        para().m_nRows = 1;
        para().m_nColumns = 1;
    }
    QString report() { return job.TakeJobReport().join(u'\n'); }
    QString msg(int n) { return LoadLangString(n, QString::fromLatin1(kEnglishTable)); }
};

}

// --- Names

TEST(BitmapNames, ProjectNameAsOneFolderName)
{
    struct Case {
        const char* name;
        const char* folder;
    };
    for (const Case& c : {Case{"Bridge", "Bridge"}, Case{"", "project"}, Case{"   ", "project"}, Case{".", "project"},
                          Case{"..", "project"}, Case{"a/b", "a_b"}, Case{"..\\..\\x", ".._.._x"}, Case{"桥梁", "桥梁"}}) {
        CXoqDoc doc;
        CQevPileInfo::SetField(doc.m_Project.m_Info.m_szProjectName, QString::fromUtf8(c.name));
        EXPECT_EQ(BitmapProjectName(doc), QString::fromUtf8(c.folder)) << c.name;
    }
}

TEST(BitmapNames, BaseOfThePageBitmaps)
{
    CXoqDoc doc;
    doc.SetTitle(QStringLiteral("/data/A12.QEV"));
    EXPECT_EQ(PageBitmapBase(doc), QStringLiteral("/data/A12"));
    EXPECT_EQ(PageBitmapName(PageBitmapBase(doc), 1), QStringLiteral("/data/A12-P1.bmp"));
    doc.m_nProjectState = ProjectOnDisk;
    doc.m_strProjectDir = QStringLiteral("/prj");
    CQevPileInfo::SetField(doc.m_Project.m_Info.m_szProjectName, QStringLiteral("Bridge"));
    EXPECT_EQ(PageBitmapName(PageBitmapBase(doc), 5), QStringLiteral("/prj/Bridge-P5.bmp"));
    CQevPileInfo::SetField(doc.m_Project.m_Info.m_szProjectName, QString());
    EXPECT_EQ(PageBitmapBase(doc), QStringLiteral("/prj/project"));
}

TEST(BitmapNames, WaveBitmapNamesCountWavesFromOne)
{
    EXPECT_EQ(WaveBitmapName(QStringLiteral("/out/"), QStringLiteral("/data/A12.QEV"), 0), QStringLiteral("/out/A12-1.bmp"));
    EXPECT_EQ(WaveBitmapName(QStringLiteral("/out/"), QStringLiteral("/data/A12.QEV"), 2), QStringLiteral("/out/A12-3.bmp"));
    // Only the last dot of the name ends the title; a dot in a folder does not.
    EXPECT_EQ(WaveBitmapName(QStringLiteral("/o/"), QStringLiteral("/d.x/1-2.b.QEV"), 1), QStringLiteral("/o/1-2.b-2.bmp"));
}

TEST(BitmapNames, WaveBitmapRectangle)
{
    struct Case {
        int height, width;
        bool spectrum;
        CDrawRect rect;
    };
    for (const Case& c : {Case{0, 0, false, {10, 10, 1034, 330}}, Case{0, 0, true, {10, 10, 1034, 490}},
                          Case{-5, -1, false, {10, 10, 1034, 330}}, Case{200, 600, false, {10, 10, 610, 210}},
                          Case{201, 600, true, {10, 10, 610, 311}}, Case{1, 1, false, {10, 10, 11, 11}}}) {
        CIniData s;
        s.m_nBitmapHeight = int16_t(c.height);
        s.m_nBitmapWidth = int16_t(c.width);
        const CDrawRect r = WaveBitmapRect(s, c.spectrum);
        EXPECT_EQ(r, c.rect) << c.height << 'x' << c.width << (c.spectrum ? " with spectrum" : "");
    }
}

// Information rows may take the settings' height down to the least band of the wave: half
// that height, at least 200 pixels (340 with the spectrum, of which the wave has 60 percent)
// but not more than the height; beyond that the picture grows by what they take.
TEST(BitmapNames, WaveBitmapGrowsForManyRows)
{
    struct Case {
        int height;
        bool spectrum;
        int rows, bottom;
    };
    for (const Case& c : {Case{320, false, 0, 330}, Case{320, false, 75, 330}, Case{320, false, 120, 330},
                          Case{320, false, 121, 331}, Case{320, false, 275, 485}, Case{320, true, 140, 490},
                          Case{320, true, 141, 491}, Case{320, true, 275, 625}, Case{100, false, 50, 160}, Case{1000, false, 275, 1010},
                          Case{1000, false, 600, 1110}, Case{0, false, 275, 485}}) {
        CIniData s;
        s.m_nBitmapHeight = int16_t(c.height);
        s.m_nBitmapWidth = 1024;
        EXPECT_EQ(WaveBitmapRect(s, c.spectrum, c.rows), CDrawRect(10, 10, 1034, c.bottom))
            << c.height << (c.spectrum ? " with spectrum, " : ", ") << c.rows << " for the rows";
    }
}

// --- Print to Bitmaps

// A project named Bridge with two summary pages and three waveform pages: Bridge-P1 to P5 in
// the project folder, the summary pages first.
TEST_F(PageBitmaps, ProjectPagesSummaryFirst)
{
    setProject(piles(3), {1, 1, 1});
    para().m_bSummaryTable = 1;
    para().m_bWaveform = 1;
    // Rows so tall that the three piles' summary takes two pages.
    para().m_nRowHeight = 25;
    QStringList names;
    QString base;
    ASSERT_TRUE(bitmaps.PrintToBitmaps(names, base));
    ASSERT_EQ(job.m_nSummaryPages, 2);
    ASSERT_EQ(job.m_nWavePages, 3);
    EXPECT_EQ(base, path(QStringLiteral("Bridge")));
    QStringList expected;
    for (int k = 1; k <= 5; ++k)
        expected << path(QStringLiteral("Bridge-P%1.bmp").arg(k));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(filesIn(dir.path(), QStringLiteral("*.bmp")).size(), 5);
    EXPECT_FALSE(job.m_bPrintFont);
    EXPECT_TRUE(report().isEmpty());

    // Each file is the page of its number: summary pages 1 and 2, then the waveform pages.
    QPrinter& printer = ApplicationPrinter();
    ASSERT_TRUE(job.CreatePrintFonts(printer, true));
    const struct {
        int page, kind;
    } pages[] = {{1, 0}, {2, 0}, {3, 1}, {5, 1}};
    for (const auto& pg : pages) {
        const QString ref = path(QStringLiteral("ref%1.bmp").arg(pg.page));
        ASSERT_TRUE(job.DrawPrintPage(ref, pg.page, pg.kind));
        EXPECT_EQ(bytesOf(names[pg.page - 1]), bytesOf(ref)) << "page " << pg.page;
    }
    EXPECT_NE(bytesOf(names[0]), bytesOf(names[2]));
    job.DeletePrintFont();

    const int w = job.m_rectBitmapPage.right - job.m_rectBitmapPage.left + 20;
    const int h = job.m_rectBitmapPage.bottom - job.m_rectBitmapPage.top + 20;
    EXPECT_EQ(w, job.m_nPageWidth + 30);
    expectFourBitBitmap(names[2], w, h);
    const QImage page(names[2]);
    EXPECT_TRUE(allWhite(page, QRect(0, 0, 10, page.height())));
    EXPECT_GT(darkPixels(page, page.rect()), 1000);
}

// The straight pieces of what a recording stroked: its lines and the segments of its paths.
std::vector<QLineF> strokesOf(const RecordingDevice& rec)
{
    std::vector<QLineF> out;
    for (const RecLine& l : rec.rec().lines)
        out.push_back(l.line);
    for (const RecPath& p : rec.rec().paths) {
        if (p.brush.style() != Qt::NoBrush)
            continue;
        for (int i = 1; i < p.path.elementCount(); ++i)
            if (!p.path.elementAt(i).isMoveTo())
                out.emplace_back(QPointF(p.path.elementAt(i - 1)), QPointF(p.path.elementAt(i)));
    }
    return out;
}

// Whether a stroke runs through the inside of a box; within a pixel of its edges it only
// touches it (a thin line leaves out its last pixel, a text's line box its leading).
bool runsThrough(const QLineF& l, const QRectF& box)
{
    const QRectF in = box.adjusted(1, 1, -1, -1);
    if (in.isEmpty())
        return false;
    // The part of the stroke inside the box's x range, then its y range there.
    double t0 = 0, t1 = 1;
    const double dx = l.dx(), dy = l.dy();
    for (const auto& [p, q] : {std::pair{-dx, l.x1() - in.left()}, std::pair{dx, in.right() - l.x1()},
                               std::pair{-dy, l.y1() - in.top()}, std::pair{dy, in.bottom() - l.y1()}}) {
        if (p == 0) {
            if (q < 0)
                return false;
            continue;
        }
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Every header item and five rows a page leave each wave a band of about 70 pixels on a page
// bitmap, 34 with the spectrum under it. The page as it went into the file, with the defect
// labels of the view (depths in m), a normalised curve that reaches its band's edges and
// defects at tick places and close together: no stroke (curve, marker and defect lines,
// ticks) runs through a text and no text runs into another, and the X values are as tall as
// the page's Y values (10 points) or left out: the 70 pixels keep them, the 34 have no room
// for them. The page is drawn in the bitmap mode: the printer's sizes do not fit it.
TEST_F(PageBitmaps, PageAxesStayClearOfTheTraces)
{
    CQevFile pile = namedPile("A12", 5);
    for (CPileData& w : pile.m_arrProcessed) {
        w.m_arrSamples = pile.m_arrProcessed[0].m_arrSamples;
        w.m_fToeTime = 4.0f;  // 8 m, on a tick
    }
    pile.m_Header.m_nFlawCount = 4;
    // 6.00 m and 2.00 m stand on ticks; 2.10 m is too close to 2.00 m for both labels.
    pile.m_Header.m_Flaws = {CFlaw{0, 3.0f, 0}, CFlaw{2, 1.0f, 2}, CFlaw{5, 1.05f, 0}, CFlaw{1, 3.75f, 1}};
    setCurrentPile(pile, QStringLiteral("A12.QEV"));
    setAllItems();
    para().m_nRows = 5;
    para().m_bSummaryTable = 0;
    para().m_bDefectsDiagram = 1;
    doc.m_Settings.m_bYScale = 1;
    drawer.m_bFlawAsLength = 1;
    drawer.m_bNormalized = 1;
    for (int spectrum : {0, 1}) {
        for (int kind : {0, 1}) {
            SCOPED_TRACE(testing::Message() << (spectrum ? "with the spectrum, " : "") << (kind ? "length axis" : "time axis"));
            para().m_bSpectrum = spectrum;
            drawer.m_nXAxisKind = kind;
            QStringList names;
            QString base;
            ASSERT_TRUE(bitmaps.PrintToBitmaps(names, base));
            ASSERT_EQ(names, QStringList{path("A12-P1.bmp")});
            EXPECT_EQ(job.m_nOutputMode, OutputBitmap);

            // The page drawn again, recorded and as a picture; the picture is the file's.
            ASSERT_TRUE(job.CreatePrintFonts(ApplicationPrinter(), true));
            const QImage file(names[0]);
            ASSERT_FALSE(file.isNull());
            QImage again(file.size(), QImage::Format_RGB32);
            again.fill(Qt::white);
            RecordingDevice rec(file.width(), file.height());
            for (QPaintDevice* dev : {static_cast<QPaintDevice*>(&again), static_cast<QPaintDevice*>(&rec)}) {
                QPainter painter(dev);
                CDrawDC dc(painter);
                job.DrawBitmapPage(dc, 1, 1);
            }
            job.DeletePrintFont();
            int differ = 0;
            for (int y = 0; y < file.height(); ++y)
                for (int x = 0; x < file.width(); ++x)
                    differ += (qGray(file.pixel(x, y)) < 64) != (qGray(again.pixel(x, y)) < 64);
            EXPECT_EQ(differ, 0);

            const QString overlaps = overlappingTexts(rec).join(u'\n');
            EXPECT_TRUE(overlaps.isEmpty()) << overlaps.toStdString();
            const std::vector<QLineF> strokes = strokesOf(rec);
            for (const RecText& t : rec.rec().texts) {
                if (t.text.trimmed().isEmpty())
                    continue;
                const QRectF box = textBox(t);
                const auto through = std::find_if(strokes.begin(), strokes.end(),
                                                  [&box](const QLineF& l) { return runsThrough(l, box); });
                EXPECT_TRUE(through == strokes.end())
                    << "'" << t.text.toStdString() << "' at (" << box.left() << ", " << box.top() << ", " << box.width()
                    << " x " << box.height() << ") crossed by (" << through->x1() << ", " << through->y1() << ")-("
                    << through->x2() << ", " << through->y2() << ")";
            }

            // Each trace band (the smallest frame around a curve) has its X values in its lowest
            // third, 13 pixels tall at 96 dpi, or none.
            const std::vector<QRectF> boxes = outlineBoxes(rec);
            int bands = 0;
            for (const RecPath& curve : rec.rec().paths) {
                if (curve.brush.style() != Qt::NoBrush || curve.path.elementCount() < 100)
                    continue;
                const QRectF reach = curve.path.boundingRect();
                const QRectF* band = nullptr;
                for (const QRectF& b : boxes)
                    if (b.contains(reach) && (!band || b.height() < band->height()))
                        band = &b;
                ASSERT_TRUE(band);
                ++bands;
                const QRectF lowestThird(band->left(), band->bottom() - band->height() / 3, band->width(),
                                         band->height() / 3 + 0.5);
                int values = 0;
                for (const RecText& t : rec.rec().texts) {
                    if (!t.text.front().isDigit() || !lowestThird.contains(textBox(t)))
                        continue;
                    ++values;
                    EXPECT_GE(t.font.pixelSize(), 13) << t.text.toStdString();
                }
                if (spectrum) {
                    EXPECT_EQ(values, 0) << "band from " << band->top() << " to " << band->bottom();
                } else {
                    EXPECT_GE(values, 8) << "band from " << band->top() << " to " << band->bottom();
                }
            }
            EXPECT_EQ(bands, 5);
            if (spectrum) {
                // Every spectrum band keeps its Y unit; its X axis, as short, has no texts.
                for (const auto& [unit, count] : {std::pair{"A", 5}, std::pair{"F(kHz)", 0}})
                    EXPECT_EQ(std::count_if(rec.rec().texts.begin(), rec.rec().texts.end(),
                                            [unit](const RecText& t) { return t.text == QLatin1String(unit); }),
                              count)
                        << unit;
            }
            // The defect labels: 6.00m and the other two that have room, in every band.
            for (const char* label : {"6.00m", "2.00m", "7.50m"})
                EXPECT_EQ(rec.countText(QString::fromLatin1(label)), 5) << label;
            EXPECT_EQ(rec.countText(QStringLiteral("2.10m")), 0);
        }
    }
}

// Only the waveform switch: the first waveform page is P1.
TEST_F(PageBitmaps, WaveformsOnlyCountFromOne)
{
    setProject(piles(3), {1, 1, 1});
    para().m_bSummaryTable = 0;
    para().m_bWaveform = 1;
    QStringList names;
    QString base;
    ASSERT_TRUE(bitmaps.PrintToBitmaps(names, base));
    EXPECT_EQ(names, QStringList({path("Bridge-P1.bmp"), path("Bridge-P2.bmp"), path("Bridge-P3.bmp")}));
    for (const QString& n : names)
        EXPECT_TRUE(QFile::exists(n));
}

// Without a project the pages are named after the pile file.
TEST_F(PageBitmaps, NoProjectNamedAfterThePile)
{
    setCurrentPile(namedPile("A12", 2), QStringLiteral("A12.QEV"));
    para().m_bSummaryTable = 1;  // turned off without a project
    QStringList names;
    QString base;
    ASSERT_TRUE(bitmaps.PrintToBitmaps(names, base));
    EXPECT_EQ(base, path("A12"));
    EXPECT_EQ(names, QStringList({path("A12-P1.bmp"), path("A12-P2.bmp")}));
    EXPECT_EQ(job.m_nSummaryPages, 0);
}

// Neither summary nor waveforms: message 211, nothing written.
TEST_F(PageBitmaps, NothingToPrint)
{
    setProject(piles(3), {1, 1, 1});
    para().m_bSummaryTable = 0;
    para().m_bWaveform = 0;
    QStringList names{QStringLiteral("stale")};
    QString base;
    EXPECT_FALSE(bitmaps.PrintToBitmaps(names, base));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(report(), msg(211));
    EXPECT_TRUE(filesIn(dir.path(), QStringLiteral("*.bmp")).isEmpty());
    EXPECT_FALSE(job.m_bPrintFont);
}

// A custom sheet so long that its page bitmap would be more than 8192 pixels tall: refused
// before any page is drawn.
TEST_F(PageBitmaps, TooLongAPageIsRefused)
{
    setCurrentPile(namedPile("A12", 1), QStringLiteral("A12.QEV"));
    para().m_nPaper = 2;
    para().m_nPaperWidth = 210;
    QList<int> heights;
    for (int height : {1000, 1200}) {
        para().m_nPaperHeight = height;
        QStringList names;
        QString base;
        const bool drawn = bitmaps.PrintToBitmaps(names, base);
        const int tall = job.m_rectBitmapPage.Height();
        SCOPED_TRACE(testing::Message() << height << " mm, " << tall << " pixels");
        EXPECT_EQ(drawn, tall <= 8192);
        EXPECT_EQ(names.size(), tall <= 8192 ? 1 : 0);
        if (tall > 8192) {
            EXPECT_TRUE(report().contains(QStringLiteral("8192")));
        }
        EXPECT_FALSE(job.m_bPrintFont);
        QFile::remove(path("A12-P1.bmp"));
        heights << tall;
    }
    // One sheet on either side of the limit.
    ASSERT_EQ(heights.size(), 2);
    EXPECT_LE(heights[0], 8192);
    EXPECT_GT(heights[1], 8192);
}

// A page that cannot be written is named once at the end, leaves nothing behind, and is not
// among the names; the other pages are written.
TEST_F(PageBitmaps, UnwritablePageIsReported)
{
    setCurrentPile(namedPile("A12", 3), QStringLiteral("A12.QEV"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("A12-P2.bmp")));  // a folder stands in the way
    QStringList names;
    QString base;
    ASSERT_TRUE(bitmaps.PrintToBitmaps(names, base));
    EXPECT_EQ(names, QStringList({path("A12-P1.bmp"), path("A12-P3.bmp")}));
    EXPECT_EQ(report(), msg(195) + u'\n' + path("A12-P2.bmp"));
    EXPECT_EQ(filesIn(dir.path()), QStringList({QStringLiteral("A12-P1.bmp"), QStringLiteral("A12-P3.bmp")}));
}

// --- Generate Bitmaps

// One bitmap per wave at the settings' size: 1024 x 320 (+ 20) by default, half as tall
// again with the spectrum; a dark trace inside, white margins.
TEST_F(PageBitmaps, WaveBitmapsAtTheSettingsSize)
{
    struct Case {
        int height, width;
        bool spectrum;
        int fileWidth, fileHeight;
    };
    for (const Case& c : {Case{0, 0, false, 1044, 340}, Case{0, 0, true, 1044, 500}, Case{200, 600, false, 620, 220}}) {
        SCOPED_TRACE(testing::Message() << c.width << 'x' << c.height << (c.spectrum ? " spectrum" : ""));
        setCurrentPile(namedPile("A12", 3), QStringLiteral("A12.QEV"));
        doc.m_Settings.m_nBitmapHeight = int16_t(c.height);
        doc.m_Settings.m_nBitmapWidth = int16_t(c.width);
        para().m_bSpectrum = c.spectrum;
        const QString out = path(QStringLiteral("out%1/").arg(c.fileHeight + c.fileWidth));
        ASSERT_TRUE(QDir().mkpath(out));
        QStringList names;
        ASSERT_TRUE(bitmaps.GenerateBitmapFiles(out, names));
        EXPECT_EQ(names, QStringList({out + "A12-1.bmp", out + "A12-2.bmp", out + "A12-3.bmp"}));
        EXPECT_EQ(job.m_nPrintRowHeight, job.MMToLogical(job.m_Para.m_nRowHeight, true));  // restored
        for (const QString& n : names)
            expectFourBitBitmap(n, c.fileWidth, c.fileHeight);
        const QImage img(names[0]);
        ASSERT_FALSE(img.isNull());
        EXPECT_TRUE(allWhite(img, QRect(0, 0, 10, img.height())));
        EXPECT_TRUE(allWhite(img, QRect(img.width() - 10, 0, 10, img.height())));
        EXPECT_TRUE(allWhite(img, QRect(0, img.height() - 10, img.width(), 10)));
        // The trace: ink in the middle of the wave box, well away from its frame.
        const int boxBottom = c.spectrum ? 10 + int((c.fileHeight - 20) * 0.6) : c.fileHeight - 10;
        EXPECT_GT(darkPixels(img, QRect(40, 30, img.width() - 80, boxBottom - 60)), 50);
        EXPECT_TRUE(report().isEmpty());
    }
}

// Every header item chosen: eleven rows of 25 pixels would leave the default 320-pixel
// picture 45 pixels for the wave. The picture grows instead: the wave keeps a band of 200
// pixels with its curve, axes and defect labels inside it, and no text runs into another.
TEST_F(PageBitmaps, ManyInformationRowsLeaveTheWaveItsBand)
{
    CQevFile pile = namedPile("A12", 1);
    pile.m_Header.m_nFlawCount = 2;
    pile.m_Header.m_Flaws = {CFlaw{0, 2.0f, 0}, CFlaw{2, 3.0f, 2}};
    setCurrentPile(pile, QStringLiteral("A12.QEV"));
    setAllItems();
    para().m_bDefectsDiagram = 1;
    doc.m_Settings.m_bYScale = 1;
    drawer.m_bNormalized = 1;
    const QString out = dir.path() + u'/';
    QStringList names;
    ASSERT_TRUE(bitmaps.GenerateBitmapFiles(out, names));
    ASSERT_EQ(names.size(), 1);
    const int rows = 11 * 25;
    expectFourBitBitmap(names[0], 1044, 10 + rows + 200 + 10);

    // The same block, recorded: the rows, then the wave box below them.
    ASSERT_TRUE(job.CreatePrintFonts(ApplicationPrinter(), true));
    job.m_nPrintRowHeight = 25;
    job.m_nOutputMode = OutputBitmap;
    job.m_strDrawPath = doc.GetTitle();
    ASSERT_EQ(job.m_Block.CountInfoLines(), 11);
    const CDrawRect r = WaveBitmapRect(doc.m_Settings, false, rows);
    RecordingDevice rec(1100, 600);
    {
        QPainter painter(&rec);
        CDrawDC dc(painter);
        job.m_Block.DrawPileBlock(dc, r.left, r.top, r.right, r.bottom, &doc.m_PileFile, 0);
    }
    job.DeletePrintFont();
    const QString overlaps = overlappingTexts(rec).join(u'\n');
    EXPECT_TRUE(overlaps.isEmpty()) << overlaps.toStdString();
    // Whatever is no cell text (axis values, units, defect labels, the label row) stands in
    // the wave box under the rows.
    const int boxTop = r.top + rows - 11 - 1;  // the last row's bottom border
    const QRectF wave(r.left, boxTop, r.Width(), r.bottom - boxTop);
    int waveTexts = 0;
    for (const RecText& t : rec.rec().texts) {
        const QRectF b = textBox(t);
        if (b.bottom() <= r.top + rows)
            continue;  // a cell of the rows
        ++waveTexts;
        EXPECT_TRUE(wave.adjusted(-0.5, -0.5, 0.5, 0.5).contains(b)) << t.text.toStdString();
    }
    EXPECT_GT(waveTexts, 10);
    // The curve spans a good part of the band.
    double curveHeight = 0;
    for (const RecPath& p : rec.rec().paths)
        if (p.brush.style() == Qt::NoBrush && p.path.elementCount() > 100)
            curveHeight = std::max(curveHeight, p.path.boundingRect().height());
    EXPECT_GT(curveHeight, 100);
}

// A pile file that cannot be read when its turn comes gets no bitmap, none drawn from the file
// before it; the file is named in the report, the others are written.
TEST_F(PageBitmaps, UnreadablePileGetsNoBitmap)
{
    setProject(piles(3), {1, 1, 1});
    para().m_bSummaryTable = 0;
    ASSERT_TRUE(job.CreatePrintFonts(ApplicationPrinter(), true));
    ASSERT_EQ(job.m_nPrintWaves, 3);
    QFile damaged(path("P2.QEV"));
    ASSERT_TRUE(damaged.resize(100));
    const QString out = path("out/");
    ASSERT_TRUE(QDir().mkpath(out));
    QStringList names;
    EXPECT_EQ(bitmaps.WriteWaveBitmaps(out, names), 2);
    EXPECT_EQ(names, QStringList({out + "P1-1.bmp", out + "P3-1.bmp"}));
    EXPECT_EQ(filesIn(out), QStringList({QStringLiteral("P1-1.bmp"), QStringLiteral("P3-1.bmp")}));
    EXPECT_EQ(report(), FormatLang(msg(199), {path("P2.QEV")}));
    job.DeletePrintFont();

    // Unreadable before the list is made: not in the list, named once.
    QStringList again;
    ASSERT_TRUE(bitmaps.GenerateBitmapFiles(path("out2/"), again));
    EXPECT_EQ(job.m_nPrintWaves, 2);
    EXPECT_EQ(report(), FormatLang(msg(199), {path("P2.QEV")}) + u'\n' + msg(195) + u'\n' + path("out2/P1-1.bmp")
                            + u'\n' + path("out2/P3-1.bmp"));
    EXPECT_TRUE(again.isEmpty());  // out2 does not exist: nothing could be written
    EXPECT_FALSE(QDir(path("out2")).exists());
}

// --- Into the word processor

namespace {

// Keeps the calls of the substitute after the insertion has let it go.
class KeptWordApp : public RecordingWordApp {
public:
    explicit KeptWordApp(QStringList& out, QString failOn = {}) : m_out(out), m_failOn(std::move(failOn)) {}
    ~KeptWordApp() override { m_out = calls; }
    void AddPicture(const QString& file) override
    {
        if (file == m_failOn)
            throw office::COfficeError(QStringLiteral("The picture cannot be read."));
        RecordingWordApp::AddPicture(file);
    }

private:
    QStringList& m_out;
    QString m_failOn;
};

struct WordFactoryGuard {
    ~WordFactoryGuard() { office::SetWordAppFactory({}); }
};

}

TEST_F(PageBitmaps, PicturesGoInLastFirst)
{
    WordFactoryGuard restore;
    QStringList calls;
    office::SetWordAppFactory([&calls] { return std::make_unique<KeptWordApp>(calls); });
    QStringList names;
    for (int i = 1; i <= 5; ++i)
        names << path(QStringLiteral("B-P%1.bmp").arg(i));
    EXPECT_EQ(InsertBitmapsIntoWord(names, 5, testHome()), 1);
    const QString tmpl = office::OfficeTemplatePath(testHome(), QStringLiteral("blank.doc"));
    EXPECT_EQ(calls, QStringList({"Add " + tmpl, "Picture " + names[4], "Picture " + names[3], "Picture " + names[2],
                                  "Picture " + names[1], "Picture " + names[0], "Save " + path("Bitmaps.docx"),
                                  "Visible 1"}));
    EXPECT_TRUE(scripted.texts().isEmpty());

    // An existing document is not written over; a count beyond the list stops at its end.
    QFile existing(path("Bitmaps.docx"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    EXPECT_EQ(InsertBitmapsIntoWord(names.mid(0, 2), 9, testHome()), 1);
    EXPECT_EQ(calls.mid(1), QStringList({"Picture " + names[1], "Picture " + names[0], "Save " + path("Bitmaps-1.docx"),
                                         "Visible 1"}));
}

TEST_F(PageBitmaps, WordFailures)
{
    WordFactoryGuard restore;
    office::SetWordAppFactory([] { return std::unique_ptr<office::IWordApp>(); });
    const QStringList names{path("a.bmp"), path("b.bmp")};
    EXPECT_EQ(InsertBitmapsIntoWord(names, 2, testHome()), 0);
    EXPECT_EQ(scripted.texts(), QStringList({QStringLiteral("Fail to create ms_word sevice!")}));

    scripted.clear();
    QStringList calls;
    office::SetWordAppFactory([&calls, &names] { return std::make_unique<KeptWordApp>(calls, names[0]); });
    EXPECT_EQ(InsertBitmapsIntoWord(names, 2, testHome()), 1);
    EXPECT_EQ(scripted.texts(), QStringList({QStringLiteral("The picture cannot be read.")}));
    EXPECT_EQ(calls.size(), 2);  // the document and the first picture; nothing saved
    EXPECT_FALSE(calls.join(u'\n').contains(QStringLiteral("Save")));
}

// --- The question

TEST(BmpToWordDialog, TextsFromTheLanguageTable)
{
    struct Case {
        const char* table;
        const char* caption;
        const char* question;
        const char* yes;
        const char* no;
    };
    for (const Case& c : {Case{kEnglishTable, "Insert Bitmaps to Word", "Insert the bitmaps into a Word document?", "Yes", "No"},
                          Case{kChineseTable, "插入位图到Word", "是否将位图插入到Word文档中？", "是", "否"}}) {
        CBmpToWordDialog dlg(QString::fromLatin1(c.table));
        dlg.InitDialog();
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.caption));
        QString question, yes, no;
        for (QWidget* w : dlg.findChildren<QWidget*>()) {
            if (ctrlId(w) == 65535)
                question = qobject_cast<QLabel*>(w)->text();
            else if (ctrlId(w) == 1)
                yes = qobject_cast<QPushButton*>(w)->text();
            else if (ctrlId(w) == 2)
                no = qobject_cast<QPushButton*>(w)->text();
        }
        EXPECT_EQ(question, QString::fromUtf8(c.question));
        EXPECT_EQ(yes, QString::fromUtf8(c.yes));
        EXPECT_EQ(no, QString::fromUtf8(c.no));
    }
}

// Each button closes the shown dialog, once, with its own answer: a dialog no button closed
// would report no answer at all.
TEST(BmpToWordDialog, YesAcceptsNoRejects)
{
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        CBmpToWordDialog dlg(QString::fromLatin1(kEnglishTable));
        dlg.InitDialog();
        std::vector<int> answers;
        QObject::connect(&dlg, &QDialog::finished, [&answers](int r) { answers.push_back(r); });
        dlg.show();
        QPushButton* button = nullptr;
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            if (ctrlId(b) == id)
                button = b;
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(answers, std::vector<int>{id == 1 ? QDialog::Accepted : QDialog::Rejected});
        EXPECT_FALSE(dlg.isVisible());
    }
}

// No wave to draw (a pile without waves): message 211 and no file. A size the settings take
// but that no picture should have: refused before anything is drawn.
TEST_F(PageBitmaps, NothingToDrawAndTooLargeAPicture)
{
    setCurrentPile(namedPile("A12", 0), QStringLiteral("A12.QEV"));
    const QString out = dir.path() + u'/';
    QStringList names;
    ASSERT_TRUE(bitmaps.GenerateBitmapFiles(out, names));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(report(), msg(211));

    setCurrentPile(namedPile("A12", 2), QStringLiteral("A12.QEV"));
    struct Case {
        int width, height;
        bool spectrum, written;
    };
    for (const Case& c : {Case{32767, 32767, false, false}, Case{8192, 100, false, true}, Case{8193, 100, false, false},
                          Case{100, 5462, true, false}, Case{100, 5461, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << 'x' << c.height << (c.spectrum ? " spectrum" : ""));
        doc.m_Settings.m_nBitmapWidth = int16_t(c.width);
        doc.m_Settings.m_nBitmapHeight = int16_t(c.height);
        para().m_bSpectrum = c.spectrum;
        ASSERT_TRUE(bitmaps.GenerateBitmapFiles(out, names));
        EXPECT_EQ(names.size(), c.written ? 2 : 0);
        if (!c.written) {
            EXPECT_TRUE(report().contains(QStringLiteral("8192")));
            EXPECT_TRUE(filesIn(dir.path(), QStringLiteral("*.bmp")).isEmpty());
        }
        for (const QString& n : names)
            QFile::remove(n);
    }
}
