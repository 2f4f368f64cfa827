/*
 * Builds the main window and joins its menus, toolbar, accelerators and views to one command path.
 * Menu items, toolbar buttons and matched keys all end in ExecuteCommand, which sends the id along
 * a chain made from the active view, the document, the frame and the application, then refreshes
 * the enabled and checked states. The active view follows the keyboard focus, so moving the focus
 * changes who is asked first. Create must run after construction: it makes the bars before the
 * views, and ActivateFrame later picks the command set and refills the recent entries.
 */
#include "MainFrame.h"

#include "CommandIds.h"
#include "MruFile.h"
#include "NewsFeed.h"
#include "SplitterPane.h"
#include "ToolbarIcons.h"
#include "UploadParams.h"
#include "View.h"
#include "ViewRegistry.h"
#include "WaveViewEntry.h"
#include "XoqApp.h"
#include "XoqDoc.h"
#include "platform/CtrlId.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

namespace xoq {

namespace {

const char* const kDescriptiveTitle = "xoq - Low-Strain Pile Integrity Analysis";

// Separators and submenu entries carry no id; their empty data converts to 0, the same result as
// for a null action. Callers can therefore treat 0 as "no command".
CommandId actionId(const QAction* a)
{
    return a ? CommandId(a->data().toUInt()) : 0;
}

// Walks depth first, so the result is in menu order. The action that opens a submenu is listed
// too, just before its items; callers that want commands only must skip actions with a menu().
void collectActions(const QList<QAction*>& actions, QList<QAction*>& out)
{
    for (QAction* a : actions) {
        out << a;
        if (a->menu())
            collectActions(a->menu()->actions(), out);
    }
}

}

CMainFrame::CMainFrame(CXoqDoc* doc, QWidget* parent) : QMainWindow(parent), m_pDoc(doc)
{
    setWindowTitle(QLatin1String(kDescriptiveTitle));
    // The chain is a function, not a fixed list, because the active view changes while the program
    // runs. With no active view the first link is null.
    m_router.SetChain([this] {
        CCmdTarget* view = m_pActiveView ? m_pActiveView->CommandTarget() : nullptr;
        return WindowChain(view, m_pDoc, this, AfxGetApp());
    });
    RegisterCommands();
    // Installed on the application, the filter sees the events of every widget, dialogs included;
    // eventFilter narrows them down to this window.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &CMainFrame::OnFocusChanged);
    // Five times a second only the toolbar is refreshed, since it is in sight all the time. Menus
    // are brought up to date when they open.
    m_idleTimer.setInterval(200);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        for (QAction* a : m_toolActions)
            UpdateAction(a);
    });
    if (m_pDoc)
        m_pDoc->SetChangeObserver([this] {
            UpdateCommandStates();
            UpdateCaption();
        });
}

CMainFrame::~CMainFrame()
{
    // The filter and the document's observer both lead back into this object, so they are cut
    // before anything is taken down. Otherwise a key event or a document change during the
    // teardown would reach a half-destroyed frame.
    qApp->removeEventFilter(this);
    m_idleTimer.stop();
    if (m_pDoc)
        m_pDoc->SetChangeObserver({});
    // The splitters write their state as they go; the views leave the document with them.
    delete m_pOuterSplitter;
    // The inner splitter sits inside the outer one, so a single delete ends both and both pointers
    // must be reset. RightPaneView and IsInfoAreaShown test them for null.
    m_pOuterSplitter = m_pInnerSplitter = nullptr;
    m_pActiveView = nullptr;
    if (m_bKeepAwake)
        m_PowerInhibitor.Release();
}

// The order matters: OnCreateClient activates a view, which refreshes the menu and toolbar actions
// that OnCreate has built. On failure no view is made.
bool CMainFrame::Create()
{
    if (!OnCreate())
        return false;
    OnCreateClient();
    return true;
}

bool CMainFrame::OnCreate()
{
    const CCommandTable& table = CCommandTable::Instance();
    if (table.Menu(IDR_MAINFRAME).empty() || table.Toolbar(IDR_MAINFRAME).empty() ||
        table.Accelerators(IDR_MAINFRAME).empty())
        return false;
    // The frame's own resource gives the first menu and accelerator table.
    m_nMenuSet = IDR_MAINFRAME;
    // Points into the table held by the CCommandTable singleton; the frame does not own it.
    // ApplyMenuMode moves the pointer when the set changes.
    m_pAccel = &table.Accelerators(IDR_MAINFRAME);
    BuildMenuBar(IDR_MAINFRAME);

    m_wndToolBar = new QToolBar(QStringLiteral("ToolBar"), this);
    m_wndToolBar->setObjectName(QStringLiteral("ToolBar"));
    setCtrlId(m_wndToolBar, AFX_IDW_TOOLBAR);
    m_wndToolBar->setIconSize(QSize(16, 16));
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    LoadToolBar(IDR_MAINFRAME);

    // One pane: menu prompts and the views' readouts.
    m_wndStatusBar = new QStatusBar(this);
    setCtrlId(m_wndStatusBar, AFX_IDW_STATUS_BAR);
    m_wndStatusBar->setMinimumWidth(100);
    setStatusBar(m_wndStatusBar);

    // The feed is made before the thread that is given its pointer. With the switch off, the timer
    // id stays 0 and the pointers stay null, which timerEvent relies on.
    if (kNewsSwitch) {
        m_nNewsTimer = startTimer(kNewsTimerMs);
        m_pNewsFeed = std::make_unique<CNewsFeed>();
        m_pNewsThread = StartNewsThread(m_pNewsFeed.get());
        m_pLink = AddLinkPane(m_wndStatusBar, 1);
    }
    m_idleTimer.start();
    return true;
}

void CMainFrame::OnCreateClient()
{
    // Two splitters are nested: pane 0 of the outer one holds the information view and pane 1
    // holds the inner splitter, whose pane 0 is the pile list.
    m_pOuterSplitter = new CSplitterPane(0, true, this);
    setCtrlId(m_pOuterSplitter, AFX_IDW_PANE_FIRST);
    m_pInfoView = CreateViewOfRole(ViewRole::InfoArea, nullptr);
    m_pOuterSplitter->AddView(0, m_pInfoView);
    m_pInnerSplitter = new CSplitterPane(1, false, nullptr);
    m_pOuterSplitter->AddView(1, m_pInnerSplitter);
    m_pOuterSplitter->SetSubSplitter(m_pInnerSplitter);
    m_pPileView = CreateViewOfRole(ViewRole::PileList, nullptr);
    m_pInnerSplitter->AddView(0, m_pPileView);
    m_pOverlapView = CreateViewOfRole(ViewRole::OverlapView, nullptr);
    // The overlap and waveform views share pane 1 of the inner splitter, which shows one of them
    // at a time. The index AddView returns is kept because SwitchRightPane names the view by it.
    m_nOverlapViewIndex = m_pInnerSplitter->AddView(1, m_pOverlapView);
    m_pWaveView = CreateViewOfRole(ViewRole::WaveView, nullptr);
    m_nWaveViewIndex = m_pInnerSplitter->AddView(1, m_pWaveView);
    setCentralWidget(m_pOuterSplitter);
    if (m_pDoc)
        for (CView* v : {m_pInfoView, m_pPileView, m_pOverlapView, m_pWaveView})
            m_pDoc->AddView(v);
    // The waveform view, the template's view, starts as the active one.
    SetActiveView(m_pWaveView, false);
    setWindowState(windowState() | Qt::WindowMaximized);
    // Comes last, when both splitters have their panes and the outer one knows its sub-splitter.
    m_pOuterSplitter->RestoreState();
}

void CMainFrame::RegisterCommands()
{
    // These handlers are registered in the constructor, before the bars and panes exist. The
    // update handlers therefore cope with null pointers, while the command handlers expect a
    // created window.
    OnCommand(ID_TOGGLE_INFO_AREA, [this] { OnToggleInfoPane(); });
    OnUpdateCommand(ID_TOGGLE_INFO_AREA, [this](CCmdUI* ui) { ui->SetCheck(IsInfoAreaShown() ? 1 : 0); });
    OnCommand(ID_SHOW_WAVE_VIEW, [this] { OnShowWaveView(); });
    // The command is available only while the right pane shows something other than a waveform
    // view. The test is by interface, so any view that implements IWaveViewEntry counts.
    OnUpdateCommand(ID_SHOW_WAVE_VIEW, [this](CCmdUI* ui) {
        ui->Enable(dynamic_cast<IWaveViewEntry*>(RightPaneView()) == nullptr);
    });
    OnCommand(ID_SHOW_OVERLAP_VIEW, [this] { OnShowOverlapView(); });
    OnUpdateCommand(ID_SHOW_OVERLAP_VIEW, [this](CCmdUI* ui) { ui->Enable(RightPaneView() != m_pOverlapView); });
    // isHidden tells whether the bar itself was hidden. isVisible would also be false while the
    // whole window is not shown, and the check mark would then be wrong.
    OnCommand(ID_VIEW_TOOLBAR, [this] { m_wndToolBar->setVisible(m_wndToolBar->isHidden()); });
    OnUpdateCommand(ID_VIEW_TOOLBAR, [this](CCmdUI* ui) { ui->SetCheck(m_wndToolBar && !m_wndToolBar->isHidden()); });
    OnCommand(ID_VIEW_STATUS_BAR, [this] { m_wndStatusBar->setVisible(m_wndStatusBar->isHidden()); });
    OnUpdateCommand(ID_VIEW_STATUS_BAR,
                    [this](CCmdUI* ui) { ui->SetCheck(m_wndStatusBar && !m_wndStatusBar->isHidden()); });
}

// The id is stored in the action's data, where actionId finds it again, and is copied into the
// click handler. The parent owns the action, so it goes with its menu or toolbar unless deleted
// earlier.
QAction* CMainFrame::MakeAction(CommandId id, const QString& text, QObject* parent)
{
    auto* a = new QAction(text, parent);
    a->setData(uint(id));
    const CCommandTable& table = CCommandTable::Instance();
    a->setStatusTip(table.Prompt(id));
    connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    return a;
}

// Recurses into popups, and each submenu gets its own aboutToShow refresh, because UpdateMenu
// covers a single level only.
void CMainFrame::FillMenu(QMenu* menu, const std::vector<MenuNode>& nodes)
{
    for (const MenuNode& n : nodes) {
        switch (n.kind) {
        case MenuNode::Separator:
            menu->addSeparator();
            break;
        case MenuNode::Popup: {
            QMenu* sub = menu->addMenu(n.text);
            FillMenu(sub, n.children);
            connect(sub, &QMenu::aboutToShow, this, [this, sub] { UpdateMenu(sub); });
            break;
        }
        case MenuNode::Item:
            menu->addAction(MakeAction(n.id, n.text, menu));
            break;
        }
    }
}

void CMainFrame::BuildMenuBar(int set)
{
    auto* bar = new QMenuBar(this);
    for (const MenuNode& top : CCommandTable::Instance().Menu(set)) {
        QMenu* menu = bar->addMenu(top.text);
        FillMenu(menu, top.children);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    }
    // The old bar goes later: a command from its own menu may be running.
    setMenuBar(bar);
}

// Taking actions off the bar does not delete them. They are deleted later rather than at once,
// since the command now running may have come from one of them, and the list is emptied right away
// so the idle timer cannot touch a dying action.
void CMainFrame::LoadToolBar(int set)
{
    m_wndToolBar->clear();
    for (QAction* a : m_toolActions)
        a->deleteLater();
    m_toolActions.clear();
    const CCommandTable& table = CCommandTable::Instance();
    for (CommandId id : table.Toolbar(set)) {
        // Id 0 in the toolbar table marks a separator, not a command.
        if (id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        const QString tip = table.Tooltip(id);
        QAction* a = MakeAction(id, tip, m_wndToolBar);
        a->setToolTip(tip);
        a->setIcon(ToolbarIcon(id, tip));
        m_wndToolBar->addAction(a);
        m_toolActions.push_back(a);
    }
    m_wndToolBar->update();
}

// Zero selects the IDR_MAINFRAME set and any other value the IDR_NONPIT_SET one. The states are
// refreshed last because freshly made actions start enabled and unticked. The menu is rebuilt from
// the table, so recent entries put into the old menu are lost until they are inserted again.
void CMainFrame::ApplyMenuMode(int32_t nonPit)
{
    const int set = nonPit != 0 ? IDR_NONPIT_SET : IDR_MAINFRAME;
    m_pAccel = &CCommandTable::Instance().Accelerators(set);
    LoadToolBar(set);
    BuildMenuBar(set);
    m_nMenuSet = set;
    UpdateCommandStates();
}

// The set is applied first because loading the recent lists writes them into the menu that is then
// in place. The CMruFile here is temporary: it serves to fill the menu, and its lists end with
// this call. A window that is not visible is not brought up.
void CMainFrame::ActivateFrame()
{
    CIniData settings;
    settings.Read(CXoqDoc::SettingsPath());
    ApplyMenuMode(settings.m_bNonPitMode);
    CMruFile recent;
    const CXoqApp* app = AfxGetApp();
    recent.SetIniPath(app ? app->ProgramFile(QStringLiteral("MruFile.ini")) : QString());
    recent.LoadProjects();
    recent.LoadFiles();
    UpdateCaption();
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

// Does not touch m_bKeepAwake. The destructor calls Release only when that flag is set, so the
// caller's setting it is part of the contract.
void CMainFrame::KeepSystemAwake()
{
    m_PowerInhibitor.Acquire(QStringLiteral("A pile is being sampled"));
}

// Takes the first menu of the bar as the File menu and searches its direct submenus for the one
// holding clearId. Only the first match is rebuilt; if there is none, nothing changes.
void CMainFrame::RebuildRecentItems(CommandId clearId, CommandId firstId, const QStringList& paths)
{
    QMenuBar* bar = menuBar();
    if (!bar || bar->actions().isEmpty() || !bar->actions().first()->menu())
        return;
    QMenu* file = bar->actions().first()->menu();
    for (QAction* sub : file->actions()) {
        QMenu* menu = sub->menu();
        if (!menu)
            continue;
        QAction* clear = nullptr;
        for (QAction* a : menu->actions())
            if (actionId(a) == clearId)
                clear = a;
        if (!clear)
            continue;
        for (QAction* a : menu->actions()) {
            const CommandId id = actionId(a);
            // The range is half open: with firstId 100 and four slots, ids 100 to 103 are removed
            // and 104 stays. The loop runs over a copy of the action list, so removing items
            // inside it is allowed.
            if (id >= firstId && id < firstId + CMruFile::kSize) {
                menu->removeAction(a);
                a->deleteLater();
            }
        }
        for (int i = 0; i < paths.size() && i < CMruFile::kSize; ++i) {
            QString text = paths[i];
            // In a menu text a single & marks the mnemonic letter and is not shown. Doubling it
            // makes a path such as "R&D" appear unchanged.
            text.replace(u'&', QStringLiteral("&&"));
            // Inserting each item before the clear entry keeps the order of the paths, so id
            // firstId + i stands for entry i of the list.
            menu->insertAction(clear, MakeAction(CommandId(firstId + i), text, menu));
        }
        return;
    }
}

// The states are refreshed even when the command did not run. A checkable action flips its own
// tick when clicked, and the refresh puts the real state back.
bool CMainFrame::ExecuteCommand(CommandId id)
{
    const bool ran = m_router.Execute(id);
    UpdateCommandStates();
    return ran;
}

void CMainFrame::UpdateAction(QAction* action) const
{
    const CommandId id = actionId(action);
    if (id == 0)
        return;
    CCmdUI ui(id);
    m_router.Update(ui);
    action->setEnabled(ui.m_bEnabled);
    // Only a handler that sets a check makes the action checkable, so plain commands never gain a
    // tick. Checkable has to be set first, because Qt ignores setChecked on an action that is not
    // checkable.
    if (ui.m_bCheckChanged) {
        action->setCheckable(true);
        action->setChecked(ui.m_nCheck != 0);
    }
}

// Entries that open a submenu are skipped; that submenu refreshes itself when it opens.
void CMainFrame::UpdateMenu(QMenu* menu) const
{
    for (QAction* a : menu->actions())
        if (!a->menu())
            UpdateAction(a);
}

void CMainFrame::UpdateCommandStates()
{
    // menuBar() creates an empty bar when none has been set, so a call before BuildMenuBar simply
    // finds no actions.
    if (QMenuBar* bar = menuBar()) {
        QList<QAction*> all;
        collectActions(bar->actions(), all);
        for (QAction* a : all)
            if (!a->menu())
                UpdateAction(a);
    }
    for (QAction* a : m_toolActions)
        UpdateAction(a);
}

QList<QAction*> CMainFrame::MenuActions(CommandId id) const
{
    QList<QAction*> all, out;
    if (QMenuBar* bar = menuBar())
        collectActions(bar->actions(), all);
    for (QAction* a : all)
        if (!a->menu() && actionId(a) == id)
            out << a;
    return out;
}

QAction* CMainFrame::ToolbarAction(CommandId id) const
{
    for (QAction* a : m_toolActions)
        if (actionId(a) == id)
            return a;
    return nullptr;
}

CommandId CMainFrame::AcceleratorCommand(int key, Qt::KeyboardModifiers modifiers) const
{
    return m_pAccel ? MatchAccelerator(*m_pAccel, key, modifiers) : 0;
}

// Shown without a time limit, the text stays until another message replaces it. The prompts of
// menu and toolbar actions use the same place.
void CMainFrame::SetStatusText(const QString& text)
{
    if (m_wndStatusBar)
        m_wndStatusBar->showMessage(text);
}

// An untitled document, or none at all, falls back to the descriptive title.
void CMainFrame::UpdateCaption()
{
    const QString title = m_pDoc ? m_pDoc->GetTitle() : QString();
    setWindowTitle(title.isEmpty() ? QLatin1String(kDescriptiveTitle) : title);
}

QWidget* CMainFrame::RightPaneView() const
{
    return m_pInnerSplitter ? m_pInnerSplitter->CurrentView(1) : nullptr;
}

bool CMainFrame::IsInfoAreaShown() const
{
    return m_pOuterSplitter && !m_pOuterSplitter->IsPaneHidden(0);
}

void CMainFrame::SetActiveView(CView* view, bool notify)
{
    CView* old = m_pActiveView;
    if (view == old)
        return;
    // Stored before the views are told. The setFocus below can come back through OnFocusChanged
    // with the same view, and the comparison above then ends that second call at once.
    m_pActiveView = view;
    if (notify) {
        // The old view is told first, then the new one. A null view only deactivates the old one.
        if (old)
            old->OnActivateView(false, view, old);
        if (view) {
            view->OnActivateView(true, view, old);
            // A control inside the view that took the focus keeps it.
            QWidget* focus = QApplication::focusWidget();
            if (!view->hasFocus() && !(focus && view->isAncestorOf(focus)) && view->isVisible())
                view->setFocus(Qt::OtherFocusReason);
        }
    }
    UpdateCommandStates();
}

// Climbs from the widget through its parents, so an edit field deep inside the pile list yields
// the pile view. Null comes back for a null widget and for one outside the four views, such as the
// toolbar.
CView* CMainFrame::ViewOf(QWidget* widget) const
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        for (CView* v : {m_pInfoView, m_pPileView, m_pOverlapView, m_pWaveView})
            if (v && w == v)
                return v;
    return nullptr;
}

void CMainFrame::OnFocusChanged(QWidget*, QWidget* now)
{
    // When the focus goes to a bar, to another window or nowhere, the active view stays, and
    // commands still reach the view last used.
    if (CView* v = ViewOf(now))
        SetActiveView(v);
}

void CMainFrame::OnToggleInfoPane()
{
    // The pile list becomes active before the pane is toggled, so the information view is not the
    // active one when it disappears.
    SetActiveView(m_pPileView, true);
    m_pOuterSplitter->TogglePane(0);
}

void CMainFrame::SwitchRightPane(int index)
{
    QWidget* before = RightPaneView();
    m_pInnerSplitter->SwitchView(1, index);
    // The activation moves only if the view just replaced was the active one. If the pile list is
    // active, it stays so while the right pane changes.
    if (before == m_pActiveView && RightPaneView() != before)
        SetActiveView(ViewOf(RightPaneView()), true);
}

void CMainFrame::OnShowWaveView()
{
    SwitchRightPane(m_nWaveViewIndex);
}

void CMainFrame::OnShowOverlapView()
{
    SwitchRightPane(m_nOverlapViewIndex);
}

// The accelerator table is applied before Qt's own shortcuts and menu mnemonics, after the
// view that holds the focus had the key.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::KeyPress && t != QEvent::ShortcutOverride)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Key events also pass through objects that are not widgets, and through widgets of dialogs;
    // both keep their normal handling.
    if (!w || w->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The view is offered the key on the press only. The ShortcutOverride that comes before it
    // would otherwise make the view handle one key twice.
    if (t == QEvent::KeyPress)
        if (CView* v = ViewOf(w))
            if (v->PreTranslateKeyEvent(key))
                return true;
    const CommandId id = AcceleratorCommand(key->key(), key->modifiers());
    if (id == 0)
        return false;
    if (t == QEvent::ShortcutOverride) {
        event->accept();  // comes back as a key press, which runs the command
        return true;
    }
    // The key counts as used even when the command is disabled and does not run, so it does not
    // reach the focused control as ordinary input.
    ExecuteCommand(id);
    return true;
}

QString CMainFrame::StopUploadQuestion()
{
    // Flag 0 selects the Chinese text; any other value, or no application object, selects the
    // English one.
    const CXoqApp* app = AfxGetApp();
    if (app && app->m_nLanguageFlag == 0)
        return QStringLiteral("桩文件仍在上传到服务器。停止上传并退出吗？");
    return QStringLiteral("The pile file is still being uploaded to the server. Stop the upload and exit?");
}

bool CMainFrame::MayStopUploads()
{
    // A stray Enter must not stop the upload. The question is about the uploads that run:
    // when they have all ended meanwhile it goes away, and the window closes as without them.
    const std::optional<Prompt::Answer> answer =
        prompt().askWhile(StopUploadQuestion(), Prompt::Buttons::YesNo, Prompt::Icon::Question, Prompt::Answer::No,
                          [this] { return RunningUploads(this) > 0; });
    // No answer means the condition turned false while the question was open: no upload runs any
    // more, so nothing stands in the way of closing.
    if (!answer)
        return true;
    if (*answer != Prompt::Answer::Yes)
        return false;
    // The user said stop: the uploads end now, whatever the closing meets next.
    StopUploads(this);
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A running upload would end with the window. It is asked about before the save
    // questions, so that No leaves everything as it was, and once more for an upload that
    // the closing's own save started.
    if (RunningUploads(this) > 0 && !MayStopUploads()) {
        event->ignore();
        return;
    }
    // The count is taken before the document's own closing steps. If it is 3 here and a save
    // starts another upload, it reads 4 below, and the question is asked for that one.
    const int started = StartedUploads();
    if (m_pDoc && !m_pDoc->CanCloseFrame()) {
        event->ignore();
        return;
    }
    if (StartedUploads() > started && RunningUploads(this) > 0 && !MayStopUploads()) {
        event->ignore();
        return;
    }
    StopUploads(this);
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // One local file among the dragged items is enough to accept the drag; dropEvent then leaves
    // out the items that are not local.
    if (event->mimeData()->hasUrls())
        for (const QUrl& u : event->mimeData()->urls())
            if (u.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& u : event->mimeData()->urls())
        if (u.isLocalFile())
            paths << u.toLocalFile();
    event->acceptProposedAction();
    // One after the other, as Open Project and Open File would open them.
    for (const QString& p : paths)
        if (m_pDoc)
            m_pDoc->OpenDroppedFile(p);
    // Runs once after all files, whether or not a document took them: it applies the stored
    // command set again, refills the recent entries and brings the window forward.
    ActivateFrame();
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The focus starts in the active view, so the view the window shows first stays active.
    if (!m_bShown && m_pActiveView) {
        m_bShown = true;
        m_pActiveView->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    // startTimer ids are never 0 when valid, so the second test keeps the ticker off while no news
    // timer exists. The index goes in by reference and advances with each item shown.
    if (event->timerId() == m_nNewsTimer && m_nNewsTimer != 0)
        NewsTickerStep(m_pNewsFeed.get(), m_nNewsIndex, m_pLink);
    QMainWindow::timerEvent(event);
}

}
