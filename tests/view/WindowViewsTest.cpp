// The program's window with the four views of this layer in its panes: what the panes are
// on a first run, the commands that the waveform view enables and runs from whichever pane
// is active, and the window's picture.
#include "../app/UploadRecorder.h"
#include "../app/WindowFixture.h"
#include "PileFixture.h"
#include "RegisterViews.h"
#include "StoredPile.h"
#include "XoqView.h"
#include "app/CommandIds.h"
#include "app/SplitterPane.h"
#include "app/View.h"
#include "app/WaveViewEntry.h"
#include "output/print/PrintSequence.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

using namespace xoq;
using namespace xoqtest;

namespace {

struct ViewsWindow : WindowFixture {
    void SetUp() override
    {
        RegisterViews();
        WindowFixture::SetUp();
    }
};

struct ViewsStartupWindow : StartupWindow {
    void SetUp() override
    {
        RegisterViews();
        StartupWindow::SetUp();
    }
};

// Pixels of the area drawn in the trace colours (blue, the current channel red).
int tracePixels(const QImage& img, const QRect& area)
{
    return countColour(img, area, qRgb(0, 0, 255)) + countColour(img, area, qRgb(255, 0, 0));
}

}

TEST_F(ViewsWindow, TheFourPanesOnAFirstRun)
{
    ASSERT_TRUE(frame->isVisible());
    CView* info = frame->InfoView();
    CView* pile = frame->PileView();
    CView* wave = frame->WaveView();
    CView* overlap = frame->OverlapView();
    EXPECT_STREQ(info->ClassName(), "CInfoView");
    EXPECT_STREQ(pile->ClassName(), "CPileView");
    EXPECT_STREQ(wave->ClassName(), "CXoqView");
    EXPECT_STREQ(overlap->ClassName(), "CAddWaveView");
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(pile->isVisible());
    EXPECT_TRUE(wave->isVisible());
    EXPECT_FALSE(overlap->isVisible());
    EXPECT_EQ(frame->RightPaneView(), wave);
    EXPECT_EQ(info->height(), 150);
    EXPECT_EQ(pile->width(), 150);
    EXPECT_GT(wave->width(), 150);
    // Every view, hidden or not, belongs to the document, in the order they were made.
    const std::vector<CDocView*> expected = {info, pile, overlap, wave};
    EXPECT_EQ(doc->Views(), expected);
    EXPECT_EQ(frame->GetActiveView(), wave);
    // One status-bar pane, the default toolbar, the English menu.
    EXPECT_TRUE(frame->m_wndStatusBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size() <= 2);
    EXPECT_EQ(frame->CurrentMenuSet(), IDR_MAINFRAME);
    EXPECT_EQ(frame->ToolBar()->actions().size(), 35);
    EXPECT_EQ(frame->m_bKeepAwake, 0);
    // The project named on the command line is read, no pile of it opened.
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
    EXPECT_EQ(doc->m_nPileState, NoPile);
    EXPECT_EQ(doc->m_Project.m_nEntries, 4);
    EXPECT_EQ(frame->windowTitle(), project());
    EXPECT_EQ(app->m_strCommandLineFile, project());
    EXPECT_EQ(app->m_nLanguageFlag, 1);
}

TEST_F(ViewsWindow, CommandsFollowTheDocumentsState)
{
    struct Row {
        CommandId id;
        bool noPile, loaded, acquired, spectrum;
    };
    const Row rows[] = {
        // Printing, bitmaps and text export: a pile read from a file, not one just acquired.
        {ID_EXPORT_TEXT_FILES, false, true, false, true},
        {ID_FILE_PRINT, false, true, false, true},
        {ID_FILE_PRINT_PREVIEW, false, true, false, true},
        // The waveform view, the active pane here, enables these two for an acquired pile too.
        {ID_FILE_PRINT_SETUP, false, true, true, true},
        {ID_GENERATE_BITMAPS, false, true, false, true},
        {ID_PRINT_TO_BITMAPS, false, true, true, true},
        {ID_OPTIONS, false, true, true, true},
        {ID_AMPLITUDE_SPECTRUM, false, true, true, true},
        {ID_AUTO_POWER_SPECTRUM, false, true, true, true},
        {ID_INTEGRATE, false, true, true, false},  // the sample's second pile has an acceleration sensor
        {ID_OVERLAP, false, true, true, false},
        {ID_REVERSE, false, true, true, false},
        {ID_REMOVE_DC, false, true, true, false},
        {ID_AMP_INCREASE, false, true, true, false},
        {ID_AMP_DECREASE, false, true, true, false},
        {ID_WAVELET_INCREASE, false, true, true, false},
        {ID_WAVELET_DECREASE, false, true, true, false},
        {ID_ROTATE_FORWARD, false, true, true, false},
        {ID_ROTATE_REVERSE, false, true, true, false},
        {ID_BATCH, false, true, false, true},
        {ID_ALIGN_PILE_HEAD, false, true, true, false},
        {ID_ZOOM_AREA, false, true, true, false},
        {ID_UNDO, false, false, false, false},
        {ID_REDO, false, false, false, false},
        {ID_HELP, true, true, true, true},
        {ID_CLOSE_PROJECT, true, true, true, true},
        {ID_SAVE_PROJECT_AS, true, true, true, true},
        {ID_TOGGLE_INFO_AREA, true, true, true, true},
        {ID_SHOW_WAVE_VIEW, false, false, false, false},
        {ID_SHOW_OVERLAP_VIEW, true, true, true, true},
        {ID_APP_ABOUT, true, true, true, true},
        {ID_APP_EXIT, true, true, true, true},
    };
    auto check = [&](const char* state, bool Row::*column) {
        frame->UpdateCommandStates();
        for (const Row& r : rows) {
            EXPECT_EQ(enabled(r.id), r.*column) << state << " " << r.id;
            // The items of the menu and of the toolbar show the same.
            for (QAction* a : frame->MenuActions(r.id))
                EXPECT_EQ(a->isEnabled(), r.*column) << state << " menu " << r.id;
            if (QAction* a = frame->ToolbarAction(r.id)) {
                EXPECT_EQ(a->isEnabled(), r.*column) << state << " toolbar " << r.id;
            }
        }
    };
    ASSERT_EQ(frame->GetActiveView(), frame->WaveView());
    check("no pile", &Row::noPile);

    ASSERT_TRUE(doc->OpenProjectFile(1));
    ASSERT_EQ(doc->m_PileFile.m_Header.m_nSensorType, 2);
    check("loaded", &Row::loaded);
    EXPECT_EQ(checked(ID_ALIGN_PILE_HEAD), 1);
    EXPECT_EQ(checked(ID_AMPLITUDE_SPECTRUM), 0);

    doc->m_nPileState = PileAcquired;
    check("acquired", &Row::acquired);

    doc->m_nPileState = PileOnDisk;
    doc->ShowSpectrum(1);
    EXPECT_EQ(doc->m_nSpectrumKind, 1);
    EXPECT_EQ(doc->m_bForceSpectrum, 0);
    check("spectrum", &Row::spectrum);
    EXPECT_EQ(checked(ID_AMPLITUDE_SPECTRUM), 1);
    // Shown again on request, not toggled off.
    doc->ShowSpectrum(1);
    EXPECT_EQ(doc->m_nSpectrumKind, 1);
    ASSERT_TRUE(frame->ExecuteCommand(ID_AUTO_POWER_SPECTRUM));
    EXPECT_EQ(doc->m_nSpectrumKind, 2);
    EXPECT_EQ(checked(ID_AUTO_POWER_SPECTRUM), 1);
    ASSERT_TRUE(frame->ExecuteCommand(ID_AUTO_POWER_SPECTRUM));
    EXPECT_EQ(doc->m_nSpectrumKind, 0);
}

namespace {

class CancelPrintDialogs : public CPrintDialogs {
public:
    bool Print(QPrinter&, CPrintInfo&, QWidget*) override { return false; }
    void Preview(QPrinter&, const std::function<void(QPrinter*)>&, QWidget*) override {}
};

// A second waveform view on the document that notes which entry points it is called through.
struct EntryRecorder : CDocView, IWaveViewEntry {
    QStringList calls;
    void OnInitialUpdate() override {}
    void OnUpdate(CDocView*, intptr_t) override {}
    CCmdTarget* CommandTarget() override { return nullptr; }
#define XOQ_NOTE(name) \
    void name() override { calls << QStringLiteral(#name); }
    XOQ_NOTE(ExportTextFiles)
    XOQ_NOTE(FilePrint)
    XOQ_NOTE(FilePrintPreview)
    XOQ_NOTE(FilePrintSetup)
    XOQ_NOTE(GenerateBitmaps)
    XOQ_NOTE(PrintToBitmaps)
    XOQ_NOTE(Options)
    XOQ_NOTE(AmplitudeSpectrum)
    XOQ_NOTE(AutoPowerSpectrum)
    XOQ_NOTE(Integrate)
    XOQ_NOTE(Magnify)
    XOQ_NOTE(Filter)
    XOQ_NOTE(Smooth)
    XOQ_NOTE(Overlap)
    XOQ_NOTE(ReverseWaveform)
    XOQ_NOTE(RemoveDC)
    XOQ_NOTE(RecoverWaveform)
    XOQ_NOTE(Rotation)
    XOQ_NOTE(MacroSettings)
    XOQ_NOTE(BatchByMacro)
    XOQ_NOTE(Wavelet)
    XOQ_NOTE(BatchFiles)
    XOQ_NOTE(PileNumbersFromFileNames)
    XOQ_NOTE(ExportWordFiles)
    XOQ_NOTE(OutputToWord)
#undef XOQ_NOTE
    void StepParameter(unsigned index) override { calls << QStringLiteral("StepParameter %1").arg(index); }
};

}

// What these six commands then do is the output layer's; here, that each one reaches its own
// entry point of the waveform view, once, whichever pane is active, and only while enabled.
TEST_F(ViewsWindow, PrintingBitmapAndExportCommandsReachTheirWaveformViewEntries)
{
    ASSERT_TRUE(doc->OpenProjectFile(0));
    EntryRecorder recorder;
    doc->AddView(&recorder);
    // The real waveform view prints too: its print dialogs cancel, its setup sheet is closed.
    CancelPrintDialogs dialogs;
    CPrintDialogs* previous = setPrintDialogs(&dialogs);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    closer.start(10);
    const struct {
        CommandId id;
        const char* entry;
    } rows[] = {
        {ID_EXPORT_TEXT_FILES, "ExportTextFiles"}, {ID_FILE_PRINT, "FilePrint"},
        {ID_FILE_PRINT_PREVIEW, "FilePrintPreview"}, {ID_FILE_PRINT_SETUP, "FilePrintSetup"},
        {ID_GENERATE_BITMAPS, "GenerateBitmaps"}, {ID_PRINT_TO_BITMAPS, "PrintToBitmaps"},
    };
    for (CView* pane : {frame->PileView(), frame->InfoView(), frame->WaveView()}) {
        frame->SetActiveView(pane);
        for (const auto& r : rows) {
            recorder.calls.clear();
            EXPECT_TRUE(frame->ExecuteCommand(r.id)) << pane->ClassName() << " " << r.id;
            // The active waveform view runs its own print commands; the document forwards the
            // others, and all of them from the other panes.
            const bool ownPrint = pane == frame->WaveView()
                && (r.id == ID_FILE_PRINT || r.id == ID_FILE_PRINT_PREVIEW || r.id == ID_FILE_PRINT_SETUP);
            EXPECT_EQ(recorder.calls, ownPrint ? QStringList() : QStringList{QString::fromLatin1(r.entry)})
                << pane->ClassName() << " " << r.id;
        }
    }
    setPrintDialogs(previous);
    // An acquired pile that was never saved: disabled where the document decides (the
    // waveform view itself enables Print Setup and Print to Bitmaps), so nothing is called.
    frame->SetActiveView(frame->PileView());
    doc->m_nPileState = PileAcquired;
    for (const auto& r : rows) {
        recorder.calls.clear();
        EXPECT_FALSE(frame->ExecuteCommand(r.id)) << r.id;
        EXPECT_TRUE(recorder.calls.isEmpty()) << r.id;
    }
    doc->RemoveView(&recorder);
}

TEST_F(ViewsWindow, F5WorksTheSameWhicheverPaneIsActive)
{
    ASSERT_TRUE(doc->OpenProjectFile(0));
    const float start = doc->m_PileFile.m_Header.m_fAmpFactor;
    frame->SetActiveView(frame->PileView());
    ASSERT_EQ(frame->GetActiveView(), frame->PileView());
    press(frame->PileView(), Qt::Key_F5);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_fAmpFactor, start + 1.0f);
    EXPECT_EQ(doc->m_bPileModified, 1);
    EXPECT_TRUE(enabled(ID_UNDO));

    frame->SetActiveView(frame->WaveView());
    press(frame->WaveView(), Qt::Key_F5);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_fAmpFactor, start + 2.0f);
    frame->SetActiveView(frame->InfoView());
    press(frame->InfoView(), Qt::Key_F6);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_fAmpFactor, start + 1.0f);

    // Ctrl+Z through the accelerator table undoes the last step, Ctrl+Y redoes it.
    press(frame->InfoView(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_fAmpFactor, start + 2.0f);
    press(frame->InfoView(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_fAmpFactor, start + 1.0f);
}

// Full scale leaves the amplification steps disabled: their keys, pressed in the pile list or
// in the waveform view, run nothing.
TEST_F(ViewsWindow, AKeyOfADisabledCommandDoesNothing)
{
    ASSERT_TRUE(doc->OpenProjectFile(0));
    doc->m_PileFile.m_Header.m_nAmpType = 2;
    const float factor = doc->m_PileFile.m_Header.m_fAmpFactor;
    ASSERT_FALSE(enabled(ID_AMP_INCREASE));
    ASSERT_FALSE(enabled(ID_AMP_DECREASE));
    for (CView* pane : {frame->PileView(), frame->WaveView()}) {
        frame->SetActiveView(pane);
        for (int key : {Qt::Key_F5, Qt::Key_F6}) {
            press(pane, key);
            EXPECT_EQ(doc->m_PileFile.m_Header.m_fAmpFactor, factor) << pane->ClassName() << " " << key;
            EXPECT_EQ(doc->m_bPileModified, 0) << pane->ClassName() << " " << key;
            EXPECT_EQ(doc->m_pUndo->Count(), 0) << pane->ClassName() << " " << key;
        }
    }
}

TEST_F(ViewsWindow, AltOneAndAltTwoSwitchTheRightPane)
{
    EXPECT_FALSE(enabled(ID_SHOW_WAVE_VIEW));
    EXPECT_FALSE(frame->ExecuteCommand(ID_SHOW_WAVE_VIEW));
    press(frame->WaveView(), Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(frame->RightPaneView(), frame->OverlapView());
    EXPECT_TRUE(frame->OverlapView()->isVisible());
    EXPECT_FALSE(frame->WaveView()->isVisible());
    EXPECT_TRUE(enabled(ID_SHOW_WAVE_VIEW));
    EXPECT_FALSE(enabled(ID_SHOW_OVERLAP_VIEW));
    // The hidden waveform view still gets the document's updates and commands.
    ASSERT_TRUE(doc->OpenProjectFile(0));
    auto* wave = dynamic_cast<IWaveViewEntry*>(frame->WaveView());
    ASSERT_TRUE(wave);
    press(frame->OverlapView(), Qt::Key_F5);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_fAmpFactor, 2.0f);
    press(frame->OverlapView(), Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(frame->RightPaneView(), frame->WaveView());
}

// The window's picture holds the waveform pane as that pane draws itself, nothing over it,
// with a trace in the band of every channel of the opened pile.
TEST_F(ViewsWindow, AScreenshotOfTheWindow)
{
    ASSERT_TRUE(doc->OpenProjectFile(0));
    settle();
    const CQevFile stored = storedPile(dir.path() + "/1-1.QEV");
    ASSERT_GT(stored.m_nWaves, 0);
    auto* wave = dynamic_cast<CXoqView*>(frame->WaveView());
    ASSERT_TRUE(wave);
    const QImage shot = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage pane = wave->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), frame->size());
    const QRect place(wave->mapTo(frame, QPoint(0, 0)), wave->size());
    ASSERT_TRUE(shot.rect().contains(place));
    const QImage shown = shot.copy(place);
    ASSERT_EQ(shown.size(), pane.size());
    int differing = 0;
    for (int y = 0; y < pane.height(); ++y)
        for (int x = 0; x < pane.width(); ++x)
            differing += shown.pixel(x, y) != pane.pixel(x, y);
    EXPECT_EQ(differing, 0);
    for (int i = 0; i < stored.m_nWaves; ++i) {
        const QRect band(wave->m_rcWave.left, wave->m_rcWave.top + i * wave->m_nRowHeight,
                         wave->m_rcWave.right - wave->m_rcWave.left, wave->m_nRowHeight);
        EXPECT_GT(tracePixels(pane, band), band.width() / 2) << "channel " << i;
    }
}


// Started on a pile file whose extension is upper case, Save File writes that file, not a
// second one beside it, and the upload sends the file that was written.
TEST_F(ViewsStartupWindow, SaveFileAfterAHandOverWritesTheOpenedFileAndSendsIt)
{
    UploadRecorder uploads;
    std::vector<CUploadInfo>& jobs = uploads.jobs;
    const QString pile = dir.path() + "/1-2.QEV";
    const QString ini = dir.path() + "/ho.ini";
    ASSERT_TRUE(writeBytes(ini, "[activexinn]\r\nm_FID=F-2\r\nm_Username=u\r\nm_Port=1\r\nm_IP=127.0.0.1\r\nm_Authority=W\r\n"));
    const QByteArray before = readBytes(pile);
    Start({"xoq", pile + "##" + ini});
    ASSERT_EQ(doc->m_nPileState, PileOnDisk);
    const float factor = doc->m_PileFile.m_Header.m_fAmpFactor;
    ASSERT_TRUE(frame->ExecuteCommand(ID_AMP_INCREASE));  // F5
    ASSERT_EQ(doc->m_bPileModified, 1);
    ASSERT_NE(doc->m_PileFile.m_Header.m_fAmpFactor, factor);
    ASSERT_TRUE(frame->ExecuteCommand(ID_SAVE_FILE));  // Alt+S

    EXPECT_FALSE(QFile::exists(dir.path() + "/1-2.qev"));
    EXPECT_NE(readBytes(pile), before);
    EXPECT_EQ(doc->GetTitle(), pile);
    EXPECT_EQ(storedPile(pile).m_Header.m_fAmpFactor, doc->m_PileFile.m_Header.m_fAmpFactor);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].m_strFilePath, pile);
    // The server knows it by the command-line name with ".qev".
    EXPECT_EQ(jobs[0].m_Params.m_Filename, "1-2.qev");
}

