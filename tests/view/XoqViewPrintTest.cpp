// Printing from the waveform view: which print commands the view enables itself and which
// the document decides, and a print through the view's entry points into a PDF.
#include "XoqViewFixture.h"
#include "app/CommandIds.h"
#include "output/print/PrintSequence.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

using namespace xoq;
using xoqtest::ViewFixture;

namespace {

// A print dialog that answers OK with the given output file.
class FileDialogs : public CPrintDialogs {
public:
    QString file;
    int prints = 0;
    bool Print(QPrinter& printer, CPrintInfo& info, QWidget*) override
    {
        ++prints;
        printer.setOutputFileName(file);
        info.m_nFromPage = info.m_nToPage = 0;
        return true;
    }
    void Preview(QPrinter&, const std::function<void(QPrinter*)>&, QWidget*) override {}
};

struct XoqViewPrint : ViewFixture {
    FileDialogs dialogs;
    CPrintDialogs* previous = nullptr;
    QTemporaryDir dir;
    void SetUp() override
    {
        ViewFixture::SetUp();
        previous = setPrintDialogs(&dialogs);
        dialogs.file = dir.filePath(QStringLiteral("view.pdf"));
    }
    void TearDown() override
    {
        setPrintDialogs(previous);
        ViewFixture::TearDown();
    }
    bool enabled(CommandId id) { return view->ViewRouter().IsEnabled(id); }
};

}

// Print Setup and Print to Bitmaps follow the view while a pile is present, also an acquired
// one; Print and Print Preview follow the document, which wants a pile read from a file.
TEST_F(XoqViewPrint, EnablingOfThePrintCommands)
{
    EXPECT_TRUE(view->HasUpdateHandler(ID_FILE_PRINT_SETUP));
    EXPECT_TRUE(view->HasUpdateHandler(ID_PRINT_TO_BITMAPS));
    EXPECT_FALSE(view->HasUpdateHandler(ID_FILE_PRINT));
    EXPECT_FALSE(view->HasUpdateHandler(ID_FILE_PRINT_PREVIEW));
    struct Case {
        int state;
        bool setup, bitmaps, print, preview;
    };
    for (const Case& c : {Case{NoPile, false, false, false, false}, Case{PileOnDisk, true, true, true, true},
                          Case{PileAcquired, true, true, false, false}}) {
        SCOPED_TRACE(testing::Message() << "pile state " << c.state);
        loadWaves(2);
        doc->m_nPileState = c.state;
        EXPECT_EQ(enabled(ID_FILE_PRINT_SETUP), c.setup);
        EXPECT_EQ(enabled(ID_PRINT_TO_BITMAPS), c.bitmaps);
        EXPECT_EQ(enabled(ID_FILE_PRINT), c.print);
        EXPECT_EQ(enabled(ID_FILE_PRINT_PREVIEW), c.preview);
    }
}

// Print from the view's own command and through the document's forwarder: the pile's waves
// go into the chosen PDF, and the view's print job keeps the counts.
TEST_F(XoqViewPrint, PrintWritesThePilesWaves)
{
    loadWaves(3);
    doc->m_Settings.m_PrnPara.m_bSelectedOnly = 0;
    EXPECT_TRUE(view->RunCommand(ID_FILE_PRINT));
    EXPECT_EQ(dialogs.prints, 1);
    EXPECT_TRUE(QFile::exists(dialogs.file));
    EXPECT_EQ(view->m_PrintJob.m_nPrintWaves, 3);
    EXPECT_EQ(view->m_PrintJob.m_nTotalPages, 1);
    EXPECT_FALSE(view->m_PrintJob.m_bPrintFont);
    QFile::remove(dialogs.file);
    doc->m_Settings.m_PrnPara.m_nRows = 1;
    ASSERT_TRUE(doc->OnCmdMsg(ID_FILE_PRINT, nullptr));
    EXPECT_EQ(dialogs.prints, 2);
    EXPECT_TRUE(QFile::exists(dialogs.file));
    EXPECT_EQ(view->m_PrintJob.m_nTotalPages, 3);
    EXPECT_TRUE(shown().isEmpty());
}

// The view's drawing for the bitmap commands reaches the job's state and drawers. An A4
// image at 150 dpi (1240 x 1754 pixels) with the default margins, 20 + 15 mm and a 5 mm
// gutter across, 20 + 15 mm down: 1240 - 236 = 1004 by 1754 - 206 = 1548 usable pixels, a
// logical page 2048 x 3158 and, in bitmap mode, two thirds of it, 1365 x 2105. 10 mm are
// 59 pixels; 25 mm are 147 pixels, 199 logical units down.
TEST_F(XoqViewPrint, TheViewsPrintStateIsTheJobs)
{
    loadWaves(2);
    QImage page(1240, 1754, QImage::Format_RGB32);
    page.setDotsPerMeterX(5906);
    page.setDotsPerMeterY(5906);
    ASSERT_TRUE(view->CreatePrintFonts(page, true));
    EXPECT_EQ(view->m_PrintJob.m_nDeviceWidth, 1004);
    EXPECT_EQ(view->m_PrintJob.m_nDeviceHeight, 1548);
    EXPECT_EQ(view->m_PrintJob.m_nPageWidth, 1365);
    EXPECT_EQ(view->m_PrintJob.m_nPageHeight, 2105);
    EXPECT_EQ(view->MMToDevice(10, false), 59);
    EXPECT_EQ(view->MMToLogical(25, true), 199);
    const QString bmp = dir.filePath(QStringLiteral("p.bmp"));
    view->DrawPrintPage(bmp, 1, 1);
    // The page bitmap: the page and a margin of 10 on each side of the page rectangle, which
    // starts at (10, 10).
    EXPECT_EQ(QImage(bmp).size(), QSize(1365 + 30, 2105 + 30));
}
