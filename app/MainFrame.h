#pragma once
// The program's one frame window: the information area on top, below it the pile list on the
// left and, on the right, the waveform view or the overlapping-waveform view; the toolbar,
// the one-pane status bar, the two menu, accelerator and toolbar sets chosen by the Non-PIT
// switch, the recent-file entries, and keeping the system awake once acquisition was used.
#include "CmdTarget.h"
#include "CommandRouter.h"
#include "CommandTable.h"
#include "PowerInhibitor.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;
class CHyperLink;
class CNewsFeed;
class CNewsThread;

namespace xoq {

class CSplitterPane;
class CView;
class CXoqDoc;

class CMainFrame : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    // The news ticker stays off: no timer, no feed, no link pane.
    static constexpr bool kNewsSwitch = false;

    explicit CMainFrame(CXoqDoc* doc, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The window's creation: the bars and menus, then the client area with its views. False
    // when the command tables cannot be loaded.
    bool Create();
    bool OnCreate();
    void OnCreateClient();
    // Chooses the command set from the stored settings and rebuilds the recent-file entries.
    void ActivateFrame();
    // Loads the accelerator table, the toolbar and the menu of the set (128 when nonPit is
    // non-zero, 155 otherwise) and puts them in place.
    void ApplyMenuMode(int32_t nonPit);
    void ReloadMenus(int32_t nonPit) { ApplyMenuMode(nonPit); }
    // Keeps the computer and the display running; callers test and set m_bKeepAwake first.
    void KeepSystemAwake();
    // Puts paths as the items firstId, firstId + 1, ... in front of clearId in the File
    // menu's submenu that holds clearId, after removing the old items.
    void RebuildRecentItems(CommandId clearId, CommandId firstId, const QStringList& paths);

    CXoqDoc* Document() const { return m_pDoc; }
    const CCommandRouter& Router() const { return m_router; }
    // Runs a command along the active view, the document, this window and the application,
    // unless its update handler disables it; then refreshes the command states.
    bool ExecuteCommand(CommandId id);
    // Enables and ticks every menu and toolbar item.
    void UpdateCommandStates();

    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* view, bool notify = true);
    CView* InfoView() const { return m_pInfoView; }
    CView* PileView() const { return m_pPileView; }
    CView* WaveView() const { return m_pWaveView; }
    CView* OverlapView() const { return m_pOverlapView; }
    // The view the right pane shows.
    QWidget* RightPaneView() const;
    bool IsInfoAreaShown() const;

    int CurrentMenuSet() const { return m_nMenuSet; }
    QToolBar* ToolBar() const { return m_wndToolBar; }
    // The menu items (and submenus' items) with the command, in menu order.
    QList<QAction*> MenuActions(CommandId id) const;
    QAction* ToolbarAction(CommandId id) const;
    // The key press the accelerator table of the current set turns into a command (0: none).
    CommandId AcceleratorCommand(int key, Qt::KeyboardModifiers modifiers) const;

    // Pane 0 of the status bar: menu prompts and the views' readouts.
    void SetStatusText(const QString& text);
    // Asked when Exit or closing the window would end a running upload.
    static QString StopUploadQuestion();

    QStatusBar* m_wndStatusBar = nullptr;
    CHyperLink* m_pLink = nullptr;
    int16_t m_bKeepAwake = 0;
    CSplitterPane* m_pOuterSplitter = nullptr;
    CSplitterPane* m_pInnerSplitter = nullptr;
    int32_t m_nOverlapViewIndex = 0;
    int32_t m_nWaveViewIndex = 1;
    int32_t m_nNewsIndex = 0;
    std::unique_ptr<CNewsFeed> m_pNewsFeed;
    // Declared after the feed it reads, so that it is stopped before the feed goes.
    std::unique_ptr<CNewsThread> m_pNewsThread;
    QToolBar* m_wndToolBar = nullptr;
    PowerInhibitor m_PowerInhibitor;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RegisterCommands();
    void BuildMenuBar(int set);
    void FillMenu(QMenu* menu, const std::vector<MenuNode>& nodes);
    QAction* MakeAction(CommandId id, const QString& text, QObject* parent);
    void LoadToolBar(int set);
    void UpdateAction(QAction* action) const;
    void UpdateMenu(QMenu* menu) const;
    void UpdateCaption();
    CView* ViewOf(QWidget* widget) const;
    void OnFocusChanged(QWidget* old, QWidget* now);
    void OnToggleInfoPane();
    void OnShowWaveView();
    void OnShowOverlapView();
    void SwitchRightPane(int index);
    // The stop question: true for Yes, which stops the running uploads at once, and when they
    // all ended while it showed, which takes the question away.
    bool MayStopUploads();

    CXoqDoc* m_pDoc;
    CCommandRouter m_router;
    int m_nMenuSet = 0;
    const std::vector<Accelerator>* m_pAccel = nullptr;
    std::vector<QAction*> m_toolActions;
    CView* m_pInfoView = nullptr;
    CView* m_pPileView = nullptr;
    CView* m_pOverlapView = nullptr;
    CView* m_pWaveView = nullptr;
    CView* m_pActiveView = nullptr;
    QTimer m_idleTimer;
    int m_nNewsTimer = 0;
    bool m_bShown = false;
};

}
