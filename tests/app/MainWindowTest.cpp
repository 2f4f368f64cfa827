#include "CommandIds.h"
#include "SplitterPane.h"
#include "View.h"
#include "WaveViewEntry.h"
#include "WindowFixture.h"
#include "output/print/PrintSequence.h"
#include "records/IniData.h"
#include "view/XoqView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QKeyEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>

using namespace xoq;
using namespace xoqtest;

namespace {

QStringList menuTitles(QMenuBar* bar)
{
    QStringList t;
    for (QAction* a : bar->actions())
        t << a->text();
    return t;
}

QMenu* subMenu(QMenu* menu, const QString& title)
{
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

QStringList itemTexts(QMenu* menu)
{
    QStringList t;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            t << a->text();
    return t;
}

// Pixels of the area drawn in the trace colours (blue, the current channel red).
int tracePixels(const QImage& img, const QRect& area)
{
    int n = 0;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = img.pixel(x, y) & 0xFFFFFF;
            n += c == 0x0000FF || c == 0xFF0000;
        }
    return n;
}

void press(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent ev(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &ev);
}

}

TEST_F(WindowFixture, TheFourPanesOnAFirstRun)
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
    EXPECT_EQ(doc->m_nProjectState, 1);
    EXPECT_EQ(doc->m_nPileState, 0);
    EXPECT_EQ(doc->m_Project.m_nEntries, 4);
    EXPECT_EQ(frame->windowTitle(), project());
    EXPECT_EQ(app->m_strCommandLineFile, project());
    EXPECT_EQ(app->m_nLanguageFlag, 1);
}

TEST_F(WindowFixture, BothMenuSetsWithTheirRecentEntries)
{
    EXPECT_EQ(menuTitles(frame->menuBar()),
              QStringList({"File(&F)", "Edit(&E)", "View(&V)", "Setting(&S)", "Process(&P)", "Tools(T)", "Help(&H)"}));
    QMenu* file = frame->menuBar()->actions()[0]->menu();
    ASSERT_TRUE(file);
    // The opened project is the one recent project; no recent pile yet.
    EXPECT_EQ(itemTexts(subMenu(file, "Recent Project Files")), QStringList({project(), "Clear record"}));
    EXPECT_EQ(itemTexts(subMenu(file, "Recent Pile Files")), QStringList({"Clear record"}));
    EXPECT_TRUE(enabled(ID_CLEAR_RECENT_PROJECTS));
    EXPECT_FALSE(enabled(ID_CLEAR_RECENT_PILES));
    EXPECT_EQ(frame->AcceleratorCommand(Qt::Key_F5, Qt::NoModifier), ID_AMP_INCREASE);
    ASSERT_TRUE(frame->ToolbarAction(ID_AMP_INCREASE));
    EXPECT_FALSE(frame->ToolbarAction(ID_MAGNIFY));

    // The settings file's Non-PIT switch chooses the other set at activation.
    CIniData settings;
    settings.m_bNonPitMode = 1;
    ASSERT_TRUE(settings.Write(CXoqDoc::SettingsPath(), app->m_strLanguageIni));
    frame->ActivateFrame();
    EXPECT_EQ(frame->CurrentMenuSet(), IDR_NONPIT_SET);
    EXPECT_EQ(menuTitles(frame->menuBar()),
              QStringList({"文件(&F)", "编辑(&E)", "查看(&V)", "设置(&S)", "处理(&P)", "工具(&T)", "帮助(&H)"}));
    file = frame->menuBar()->actions()[0]->menu();
    EXPECT_EQ(itemTexts(subMenu(file, "最近工程文件")), QStringList({project(), "清除最近工程文件"}));
    EXPECT_EQ(frame->AcceleratorCommand(Qt::Key_F5, Qt::NoModifier), ID_MAGNIFY);
    EXPECT_EQ(frame->AcceleratorCommand(Qt::Key_F11, Qt::NoModifier), ID_BATCH_BY_MACRO);
    EXPECT_EQ(frame->ToolBar()->actions().size(), 34 + 8);
    EXPECT_TRUE(frame->ToolbarAction(ID_ZOOM_AREA));

    QFile::remove(CXoqDoc::SettingsPath());
    frame->ActivateFrame();
    EXPECT_EQ(frame->CurrentMenuSet(), IDR_MAINFRAME);
    EXPECT_EQ(frame->AcceleratorCommand(Qt::Key_F11, Qt::NoModifier), 0);
}

TEST_F(WindowFixture, CommandsFollowTheDocumentsState)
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
        {ID_INTEGRATE, false, false, false, false},  // the sample's first pile has a velocity sensor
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

    ASSERT_TRUE(doc->OpenProjectFile(0));
    EXPECT_EQ(doc->m_PileFile.m_Header.m_nSensorType, 1);
    check("loaded", &Row::loaded);
    EXPECT_EQ(checked(ID_ALIGN_PILE_HEAD), 1);
    EXPECT_EQ(checked(ID_AMPLITUDE_SPECTRUM), 0);

    doc->m_nPileState = 2;
    check("acquired", &Row::acquired);

    doc->m_nPileState = 1;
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
TEST_F(WindowFixture, PrintingBitmapAndExportCommandsReachTheirWaveformViewEntries)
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
    doc->m_nPileState = 2;
    for (const auto& r : rows) {
        recorder.calls.clear();
        EXPECT_FALSE(frame->ExecuteCommand(r.id)) << r.id;
        EXPECT_TRUE(recorder.calls.isEmpty()) << r.id;
    }
    doc->RemoveView(&recorder);
}

TEST_F(WindowFixture, AnAccelerationPileCanBeIntegratedButFullScaleStopsTheAmplificationSteps)
{
    ASSERT_TRUE(doc->OpenProjectFile(1));
    EXPECT_EQ(doc->m_PileFile.m_Header.m_nSensorType, 2);
    EXPECT_TRUE(enabled(ID_INTEGRATE));
    EXPECT_EQ(checked(ID_INTEGRATE), 1);
    doc->m_PileFile.m_Header.m_nAmpType = 2;
    EXPECT_FALSE(enabled(ID_AMP_INCREASE));
    EXPECT_FALSE(enabled(ID_AMP_DECREASE));
    EXPECT_TRUE(enabled(ID_WAVELET_INCREASE));
}

TEST_F(WindowFixture, F5WorksTheSameWhicheverPaneIsActive)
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

TEST_F(WindowFixture, AKeyOfADisabledCommandDoesNothing)
{
    // No pile: F5 is eaten by the table but its command is disabled.
    press(frame->PileView(), Qt::Key_F5);
    EXPECT_EQ(doc->m_bPileModified, 0);
    EXPECT_EQ(doc->m_pUndo->Count(), 0);
}

TEST_F(WindowFixture, AltOneAndAltTwoSwitchTheRightPane)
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

TEST_F(WindowFixture, TheInformationAreaToggleIsKeptForTheNextRun)
{
    EXPECT_EQ(checked(ID_TOGGLE_INFO_AREA), 1);
    ASSERT_TRUE(frame->ExecuteCommand(ID_TOGGLE_INFO_AREA));
    EXPECT_FALSE(frame->InfoView()->isVisible());
    EXPECT_EQ(checked(ID_TOGGLE_INFO_AREA), 0);
    EXPECT_EQ(frame->GetActiveView(), frame->PileView());
    QAction* item = frame->MenuActions(ID_TOGGLE_INFO_AREA).value(0);
    ASSERT_TRUE(item);
    frame->UpdateCommandStates();
    EXPECT_FALSE(item->isChecked());

    Restart();
    EXPECT_EQ(GetProfileString("SplitterWnd", "Panes_0").section(u' ', 2, 3), "0 150");
    EXPECT_FALSE(frame->InfoView()->isVisible());
    EXPECT_EQ(checked(ID_TOGGLE_INFO_AREA), 0);
    ASSERT_TRUE(frame->ExecuteCommand(ID_TOGGLE_INFO_AREA));
    settle();
    EXPECT_TRUE(frame->InfoView()->isVisible());
    EXPECT_EQ(frame->InfoView()->height(), 150);
}

TEST_F(WindowFixture, SplitterSizesComeBackFromTheProfile)
{
    frame->m_pInnerSplitter->setSizes({220, frame->m_pInnerSplitter->width() - 220});
    Restart();
    EXPECT_EQ(frame->PileView()->width(), 220);
    EXPECT_EQ(GetProfileString("SplitterWnd", "Panes_1").section(u' ', 0, 1), "-1 220");
}

TEST_F(WindowFixture, ClosingAsksAboutTheProjectAndStaysOpenWhenTheSaveFails)
{
    doc->m_bProjectModified = 1;
    // The project's folder is gone: the save that the answer asks for fails.
    doc->m_strProjectPath = dir.path() + QStringLiteral("/gone/Sample.DLX");
    scripted.answers = {Prompt::Answer::Yes};
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(doc->m_bProjectModified, 1);

    scripted.clear();
    scripted.answers = {Prompt::Answer::No};
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(scripted.shown.size(), 1u);
}

// New Pile and Start Sampling both go through the document's guard (the sampling tests
// press their keys); however often it runs, the system is asked once.
TEST_F(WindowFixture, KeepingAwakeIsAskedOnceByItsCallers)
{
    ASSERT_EQ(frame->m_bKeepAwake, 0);
    ASSERT_EQ(frame->m_PowerInhibitor.Requests(), 0);
    for (int i = 0; i < 3; ++i)
        CXoqDoc::KeepSystemAwakeOnce();
    EXPECT_EQ(frame->m_bKeepAwake, 1);
    EXPECT_EQ(frame->m_PowerInhibitor.Requests(), 1);
}

// The window's picture holds the waveform pane as that pane draws itself, nothing over it,
// with a trace in the band of every channel of the opened pile.
TEST_F(WindowFixture, AScreenshotOfTheWindow)
{
    ASSERT_TRUE(doc->OpenProjectFile(0));
    settle();
    CQevFile stored;
    CXoqDoc reader;
    ASSERT_TRUE(reader.LoadObject(dir.path() + "/1-1.QEV", stored, false));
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

namespace {
void drop(QWidget* target, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    // A drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent ev(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &ev);
}
}

TEST_F(WindowFixture, DroppedFilesOpenAsOpenFileAndOpenProjectWould)
{
    ASSERT_TRUE(doc->OpenProjectFile(0));
    doc->m_pUndo->Push(*doc);
    const QString pile = dir.path() + "/1-3.QEV";
    drop(frame, {pile});
    EXPECT_EQ(doc->m_nProjectState, 0);  // Open File closes the project
    EXPECT_EQ(doc->m_nPileState, 1);
    EXPECT_EQ(doc->GetTitle(), pile);
    EXPECT_EQ(frame->windowTitle(), pile);
    EXPECT_FALSE(doc->m_pUndo->CanUndo());
    EXPECT_TRUE(scripted.shown.empty());  // the folder holds a project file: no question

    // A modified pile is asked about; the project is opened with its first pile.
    doc->m_bPileModified = 1;
    scripted.answers = {Prompt::Answer::No};
    drop(frame, {project()});
    EXPECT_TRUE(scripted.texts().contains(CXoqDoc::Msg(198)));
    EXPECT_EQ(doc->m_nProjectState, 1);
    EXPECT_EQ(doc->m_nPileState, 1);
    EXPECT_EQ(doc->GetTitle(), dir.path() + "/1-1.QEV");
    EXPECT_EQ(doc->GetPathName(), project());
}

TEST(SplitterPane, StoredStatesParseOrFallBack)
{
    struct Case {
        const char* text;
        bool ok;
        int hiddenCol, colSize, hiddenRow, rowSize;
    };
    const Case cases[] = {
        {"-1 150 -1 150", true, -1, 150, -1, 150},
        {"-1 800 0 210", true, -1, 800, 0, 210},
        {" 0  40 -1 9 ", true, 0, 40, -1, 9},
        {"-1 150 -1", false, 0, 0, 0, 0},
        {"-1 150 x 150", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int hc = 0, cs = 0, hr = 0, rs = 0;
        EXPECT_EQ(CSplitterPane::ParseState(c.text, hc, cs, hr, rs), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(hc, c.hiddenCol) << c.text;
            EXPECT_EQ(cs, c.colSize) << c.text;
            EXPECT_EQ(hr, c.hiddenRow) << c.text;
            EXPECT_EQ(rs, c.rowSize) << c.text;
        }
    }
}

TEST_F(WindowFixture, AMalformedOrTinySplitterEntryGivesSanePanes)
{
    app.reset();
    WriteProfileString("SplitterWnd", "Panes_0", "garbage");
    WriteProfileString("SplitterWnd", "Panes_1", "-1 2 -1 150");
    Start({QStringLiteral("xoq"), project()});
    EXPECT_EQ(frame->InfoView()->height(), 150);
    EXPECT_EQ(frame->PileView()->width(), 10);  // at least 10 pixels
}
