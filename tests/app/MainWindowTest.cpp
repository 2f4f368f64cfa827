#include "CommandIds.h"
#include "NewsFeed.h"
#include "SplitterPane.h"
#include "View.h"
#include "WindowFixture.h"
#include "platform/CtrlId.h"
#include "records/IniData.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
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

// The news switch is off: no feed, no thread fetching it, no link pane in the status bar.
TEST_F(WindowFixture, TheNewsTickerIsNotStarted)
{
    EXPECT_FALSE(frame->m_pNewsFeed);
    EXPECT_FALSE(frame->m_pNewsThread);
    EXPECT_EQ(frame->m_pLink, nullptr);
    EXPECT_EQ(findControl(frame->m_wndStatusBar, kNewsPaneId), nullptr);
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
    EXPECT_EQ(doc->m_nProjectState, NoProject);  // Open File closes the project
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->GetTitle(), pile);
    EXPECT_EQ(frame->windowTitle(), pile);
    EXPECT_FALSE(doc->m_pUndo->CanUndo());
    EXPECT_TRUE(scripted.shown.empty());  // the folder holds a project file: no question

    // A modified pile is asked about; the project is opened with its first pile.
    doc->m_bPileModified = 1;
    scripted.answers = {Prompt::Answer::No};
    drop(frame, {project()});
    EXPECT_TRUE(scripted.texts().contains(CXoqDoc::Msg(198)));
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->GetTitle(), dir.path() + "/1-1.QEV");
    EXPECT_EQ(doc->GetPathName(), project());
}

// The caption is the document's title: with no pile shown (the project given on the command
// line), the project's file, so after Save Project As the file just written, in another folder
// or under another name; with a pile shown, the pile, named by its copy where the project went.
TEST_F(WindowFixture, TheCaptionNamesTheProjectSavedAsWhileNoPileIsShown)
{
    const struct {
        const char* what;
        bool pileShown;
        const char* to;       // the project saved as
        const char* caption;  // the caption then
    } cases[] = {
        {"no pile shown, another folder", false, "moved/Bridge.DLX", "moved/Bridge.DLX"},
        {"no pile shown, another name", false, "Other.DLX", "Other.DLX"},
        {"a pile shown, another folder", true, "moved2/Bridge.DLX", "moved2/1-1.QEV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        ASSERT_EQ(frame->windowTitle(), project());
        if (c.pileShown) {
            ASSERT_TRUE(doc->OpenProjectFile(0));
            settle();
        }
        const QString to = dir.path() + u'/' + QString::fromUtf8(c.to);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
        scripted.files = {to};
        ASSERT_TRUE(frame->Router().Execute(ID_SAVE_PROJECT_AS));
        settle();
        ASSERT_TRUE(QFile::exists(to));
        EXPECT_EQ(frame->windowTitle(), dir.path() + u'/' + QString::fromUtf8(c.caption));
        if (c.pileShown)
            continue;
        // Until a pile is opened, which the caption names then.
        ASSERT_TRUE(doc->OpenProjectFile(0));
        settle();
        EXPECT_EQ(frame->windowTitle(), QFileInfo(to).path() + QStringLiteral("/1-1.QEV"));
    }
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
