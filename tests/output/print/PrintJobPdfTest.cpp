// Whole jobs: the sample project and small projects printed into PDFs and images, the print
// and preview sequences with their dialogs, a pile file that cannot be read while pages are
// drawn, and page bitmaps.
#include "PrintTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QTimer>
#include <QtEndian>
#include <sys/stat.h>

using namespace xoq;
using namespace xoqtest;

namespace {

// "W x H" of the first page of a PDF, in points.
QString pdfPageSize(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QStringLiteral("%1 x %2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble())) : QString();
}

void damage(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("K4WV3.00\0\0garbage", 17);
}

struct PrintJobs : PrintFixture {
    ScriptedPrintDialogs dialogs;
    PrintDialogsGuard dialogsGuard{&dialogs};

    void SetUp() override
    {
        PrintFixture::SetUp();
        setItems({2, 12, 4, 13, 15, 18});
    }
    // The bundled sample project, opened from a copy.
    void openSample()
    {
        const QDir sample(QStringLiteral(XOQ_SAMPLE_DIR));
        for (const QString& name : sample.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(sample.filePath(name), path(name)));
        ASSERT_TRUE(doc.OpenProjectPath(path(QStringLiteral("Sample.DLX"))));
        ASSERT_EQ(doc.m_Project.GetSelectedCount(), 4);
    }
    QStringList pileNumbers()
    {
        QStringList out;
        for (int i = 0; i < doc.m_Project.m_nEntries; ++i) {
            CQevFile pile;
            EXPECT_TRUE(doc.LoadObject(doc.m_Project.GetPileFilePath(doc.m_strProjectDir, i), pile, false));
            out << CQevPileInfo::FieldText(pile.m_Header.m_szPileNo);
        }
        return out;
    }
};

// A target that counts the steps a sequence ran, passing them on to the job.
class CountingTarget : public IPrintTarget {
public:
    explicit CountingTarget(CPrintJob& job) : m_job(job) {}
    int begins = 0, pages = 0, ends = 0;
    bool OnPreparePrinting(CPrintInfo* info) override { return m_job.OnPreparePrinting(info); }
    void OnBeginPrinting(QPaintDevice* dc, CPrintInfo* info) override
    {
        ++begins;
        m_job.OnBeginPrinting(dc, info);
    }
    void OnPrint(QPainter* dc, CPrintInfo* info) override
    {
        ++pages;
        m_job.OnPrint(dc, info);
    }
    void OnEndPrinting(QPaintDevice* dc, CPrintInfo* info) override
    {
        ++ends;
        m_job.OnEndPrinting(dc, info);
    }
    QStringList TakeJobReport() override { return m_job.TakeJobReport(); }

private:
    CPrintJob& m_job;
};

}

// The sample project: summary pages first, with the project's table and every counted pile,
// then a block for every pile, each page numbered; portrait and landscape sheets.
TEST_F(PrintJobs, SampleProjectPortraitAndLandscape)
{
    ASSERT_TRUE(havePdfToText());
    openSample();
    const QStringList numbers = pileNumbers();
    ASSERT_EQ(numbers.size(), 4);
    para().m_bSummaryTable = 1;
    para().m_nRange = 0;
    for (int orientation : {0, 1}) {
        SCOPED_TRACE(orientation ? "landscape" : "portrait");
        para().m_nOrientation = orientation;
        const QString pdf = path(QStringLiteral("sample-%1.pdf").arg(orientation));
        QStringList problems;
        ASSERT_TRUE(printPdf(pdf, &problems)) << problems.join(u'\n').toStdString();
        EXPECT_TRUE(job.TakeJobReport().isEmpty());
        EXPECT_EQ(pdfPageSize(pdf), orientation ? QStringLiteral("842 x 595") : QStringLiteral("595 x 842"));
        EXPECT_EQ(job.m_nSummaryPages, 1);
        EXPECT_EQ(job.m_nWavePages, 1);  // four marked-or-current waves on 5 x 1
        const QStringList pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), 2);
        EXPECT_TRUE(pages[0].contains(QStringLiteral("Description for integrity of pile")));
        EXPECT_TRUE(pages[0].contains(QStringLiteral("Counted Piles")));
        EXPECT_TRUE(pages[0].contains(QStringLiteral(".1.")));
        EXPECT_FALSE(pages[0].contains(QStringLiteral("Pile:")));
        EXPECT_TRUE(pages[1].contains(QStringLiteral(".2.")));
        for (const QString& n : numbers) {
            EXPECT_TRUE(pages[0].contains(n)) << n.toStdString();
            EXPECT_TRUE(pages[1].contains(QStringLiteral("Pile:") + n)) << n.toStdString();
        }
        EXPECT_TRUE(pages[1].contains(QStringLiteral("Project Name")));
        EXPECT_TRUE(pages[1].contains(QStringLiteral("Sampling Para.")));
    }
}

// A small project of waveform pages only: the pages count their waves, each wave's block
// carries its pile and its serial number.
TEST_F(PrintJobs, SmallProjectOfWaveformPages)
{
    ASSERT_TRUE(havePdfToText());
    setProject(piles(3, 2), {1, 1, 1});
    para().m_bSelectedOnly = 0;
    para().m_nRows = 2;
    para().m_nColumns = 2;
    const QString pdf = path(QStringLiteral("small.pdf"));
    ASSERT_TRUE(printPdf(pdf));
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);  // 6 waves on 2 x 2
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pile:P1")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pile:P2")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Pile:P3")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Pile:P3")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("2/2")));
}

// A pile file that can no longer be read when its page is drawn gives an empty block, not
// the previous file's wave, and is told once however often the page is drawn.
TEST_F(PrintJobs, AFileUnreadableAtPageTimeGivesAnEmptyBlockToldOnce)
{
    setProject(piles(3), {1, 1, 1});
    A4Device counting;
    CPrintInfo info;
    job.OnBeginPrinting(&counting, &info);
    ASSERT_TRUE(info.m_bContinuePrinting);
    damage(path(QStringLiteral("P2.QEV")));
    for (int repaint = 0; repaint < 2; ++repaint) {
        A4Device sheet;
        drawPage(sheet, 1);
        EXPECT_EQ(sheet.countText(QStringLiteral("Pile:P1")), 1);
        EXPECT_EQ(sheet.countText(QStringLiteral("Pile:P2")), 0);
        EXPECT_EQ(sheet.countText(QStringLiteral("Pile:P3")), 1);
        EXPECT_EQ(sheet.countText(QStringLiteral(" Project Name ")), 2);  // the empty block has no texts
    }
    EXPECT_EQ(job.TakeJobReport(), QStringList{path(QStringLiteral("P2.QEV")) + QStringLiteral(" can't be opened!")});
    EXPECT_TRUE(scripted.texts().isEmpty());
}

// Print: the dialog's OK prints the chosen pages into the chosen file; the report comes
// after the job, once.
TEST_F(PrintJobs, PrintWritesTheChosenPages)
{
    ASSERT_TRUE(havePdfToText());
    setCurrentPile(namedPile("P1", 3));
    para().m_bSelectedOnly = 0;
    para().m_nRows = 1;
    dialogs.outputFile = path(QStringLiteral("chosen.pdf"));
    dialogs.from = 2;
    dialogs.to = 2;
    RunPrintSequence(job, nullptr);
    EXPECT_EQ(dialogs.printCalls, 1);
    const QStringList pages = pdfPages(dialogs.outputFile);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral(".2.")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("2/3")));
    EXPECT_TRUE(scripted.texts().isEmpty());
    EXPECT_FALSE(job.m_bPrintFont);
    // Pages beyond the job's end print its last page.
    dialogs.from = 7;
    dialogs.to = 9;
    RunPrintSequence(job, nullptr);
    const QStringList last = pdfPages(dialogs.outputFile);
    ASSERT_EQ(last.size(), 1);
    EXPECT_TRUE(last[0].contains(QStringLiteral(".3.")));
}

// Cancel in the print dialog: no file, the parameters and the project as they were.
TEST_F(PrintJobs, CancelChangesNothing)
{
    setProject(piles(1), {1});
    setCurrentPile(namedPile("P1"));
    para().m_bSummaryTable = 1;
    doc.m_bProjectModified = 0;
    dialogs.accept = false;
    dialogs.outputFile = path(QStringLiteral("cancelled.pdf"));
    const QString old = path(QStringLiteral("existing.pdf"));
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    ApplicationPrinter().setOutputFileName(old);
    RunPrintSequence(job, nullptr);
    EXPECT_EQ(dialogs.printCalls, 1);
    EXPECT_FALSE(QFileInfo::exists(dialogs.outputFile));
    EXPECT_EQ(QFileInfo(old).size(), 7);
    EXPECT_EQ(para().m_bSummaryTable, 1);
    EXPECT_EQ(para().m_nRange, 0);
    EXPECT_EQ(doc.m_bProjectModified, 0);
    EXPECT_TRUE(scripted.texts().isEmpty());
}

// A job refused after the dialog leaves an earlier file of the chosen name as it was.
TEST_F(PrintJobs, ARefusedJobLeavesTheEarlierFile)
{
    setCurrentPile(namedPile("P1"));
    para().m_bWaveform = 0;
    dialogs.outputFile = path(QStringLiteral("kept.pdf"));
    {
        QFile f(dialogs.outputFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    RunPrintSequence(job, nullptr);
    EXPECT_EQ(QFileInfo(dialogs.outputFile).size(), 7);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("There's no summary table or waveform for printing!")});
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("kept.pdf.*")}, QDir::Files).size(), 0);
}

// A printed PDF takes the permissions the umask gives a new file, and over an earlier file
// that file's permissions, as an editor's save does (not the 0600 of a temporary file).
TEST_F(PrintJobs, APrintedPdfHasTheUsersPermissions)
{
    setCurrentPile(namedPile("P1"));
    const mode_t oldMask = ::umask(027);
    auto modeOf = [](const QString& file) {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(0);
    };
    dialogs.outputFile = path(QStringLiteral("new.pdf"));
    RunPrintSequence(job, nullptr);
    EXPECT_EQ(modeOf(dialogs.outputFile), mode_t(0640));
    EXPECT_EQ(::chmod(QFile::encodeName(dialogs.outputFile).constData(), 0664), 0);
    RunPrintSequence(job, nullptr);
    EXPECT_EQ(modeOf(dialogs.outputFile), mode_t(0664));
    ::umask(oldMask);
    EXPECT_GT(QFileInfo(dialogs.outputFile).size(), 1000);
    EXPECT_TRUE(scripted.texts().isEmpty());
}

// Preview: every paint request draws every page; a file that cannot be read is told once,
// before the window opens, however often the window paints.
TEST_F(PrintJobs, PreviewPaintsEveryPageAndTellsOnce)
{
    ASSERT_TRUE(havePdfToText());
    setProject(piles(4), {1, 1, 1, 1});
    damage(path(QStringLiteral("P3.QEV")));
    para().m_nRows = 1;
    dialogs.paintRequests = 2;
    dialogs.previewFile = path(QStringLiteral("preview.pdf"));
    CountingTarget target(job);
    RunPreviewSequence(target, nullptr);
    EXPECT_EQ(dialogs.printCalls, 0);  // no print dialog for the preview
    EXPECT_EQ(dialogs.previewCalls, 1);
    EXPECT_EQ(target.begins, 3);  // the first count and one per paint request
    EXPECT_EQ(target.ends, 3);
    EXPECT_EQ(target.pages, 6);
    EXPECT_EQ(scripted.texts(), QStringList{path(QStringLiteral("P3.QEV")) + QStringLiteral(" can't be opened!")});
    const QStringList pages = pdfPages(dialogs.previewFile);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Pile:P4")));
}

// Qt's own preview window runs the job when it shows its pages and pages through them.
TEST_F(PrintJobs, QtPreviewWindowDrawsThePages)
{
    setPrintDialogs(nullptr);  // Qt's dialogs; the guard puts the scripted ones back
    setCurrentPile(namedPile("P1", 2));
    para().m_bSelectedOnly = 0;
    para().m_nRows = 1;
    bool closed = false;
    QTimer::singleShot(0, [&closed] {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, &closed] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) {
                    timer->stop();
                    timer->deleteLater();
                    closed = true;
                    d->reject();
                }
        });
        timer->start(20);
    });
    CountingTarget target(job);
    RunPreviewSequence(target, nullptr);
    EXPECT_TRUE(closed);
    EXPECT_GE(target.begins, 2);
    EXPECT_EQ(target.pages % 2, 0);
    EXPECT_GE(target.pages, 2);
    EXPECT_EQ(target.begins, target.ends);
    EXPECT_FALSE(job.m_bPrintFont);
}

// A page drawn into an A4 image at 300 dpi: ink inside the mapped page only.
TEST_F(PrintJobs, PageIntoAnImage)
{
    setCurrentPile(namedPile("P1", 2));
    para().m_bSelectedOnly = 0;
    QImage img(2480, 3508, QImage::Format_RGB32);
    img.setDotsPerMeterX(11811);
    img.setDotsPerMeterY(11811);
    img.fill(Qt::white);
    ASSERT_TRUE(job.CreatePrintFonts(img, false));
    drawPage(img, 1);
    // The usable area starts 20 + 5 mm from the left edge, 295 pixels, and ends 15 mm from
    // the right one.
    const int x0 = job.MMToDevice(25 - (210 - job.m_nPrintableWidthMM) / 2, false);
    EXPECT_NEAR(x0, 295, 1);
    int inkOutside = 0;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < x0 - 2; ++x)
            inkOutside += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(inkOutside, 0);
    EXPECT_GT(countColour(img, QRect(x0, 0, img.width() - x0, img.height()), qRgb(0, 0, 0)), 5000);
}

// A page bitmap: the 4-bit file of the bitmap page's size, with its white margin.
TEST_F(PrintJobs, PageBitmapFile)
{
    setCurrentPile(namedPile("P1"));
    A4Device dev;
    ASSERT_TRUE(job.CreatePrintFonts(dev, true));
    const QString bmp = path(QStringLiteral("page-P1.bmp"));
    job.DrawPrintPage(bmp, 1, 1);
    QFile f(bmp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_GT(bytes.size(), 54);
    auto u32 = [&bytes](int at) { return qFromLittleEndian<qint32>(bytes.constData() + at); };
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(u32(18), 1385 - 10 + 20);
    EXPECT_EQ(u32(22), 2170 - 10 + 20);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 4);
}
