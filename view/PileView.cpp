#include "PileView.h"

#include "DlgRemove.h"
#include "app/CommandIds.h"
#include "app/CommandRouter.h"
#include "app/MainFrame.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/Helpers.h"
#include "common/TextConvert.h"
#include "common/TextFormat.h"
#include "platform/Prompt.h"
#include "platform/SoftAssert.h"
#include "records/DlxFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimerEvent>
#include <algorithm>
#include <cstring>

namespace xoq {

namespace {

struct MenuItem {
    CommandId id;
    const char* english;
    const char* chinese;
};

// Menu 152, its first submenu.
const MenuItem kPileMenu[] = {
    {ID_VALIDITY, "Validity Modification\tSpace", "有效性修改\tSpace"},
    {ID_ADD_FILES, "Add Files...", "添加文件..."},
    {ID_REMOVE_FILES, "Remove Files...\tShift+Del", "移除文件\tShift+Del"},
};

QString entryName(const CQevFileInfo& e)
{
    QString s;
    AnsiToCString(s, e.m_szFileName);
    return s;
}


}

class CPileView::OwnSelection {
public:
    explicit OwnSelection(CPileView& view) : m_view(view) { ++m_view.m_nOwnSelection; }
    ~OwnSelection() { --m_view.m_nOwnSelection; }
    OwnSelection(const OwnSelection&) = delete;
    OwnSelection& operator=(const OwnSelection&) = delete;

private:
    CPileView& m_view;
};

CPileView::CPileView(QWidget* parent) : CMultiColumnSortListView(parent)
{
    m_selectionWatch = connect(GetListCtrl().selectionModel(), &QItemSelectionModel::selectionChanged, this,
                               [this] { OnSelectionChanged(); });
    // The first click on any header sorts ascending.
    m_arrAscending.assign(3, true);
    OnCommand(ID_ADD_FILES, [this] { OnAddFiles(); });
    OnCommand(ID_REMOVE_FILES, [this] { OnRemovePiles(); });
    OnCommand(ID_VALIDITY, [this] { OnToggleValidity(); });
    for (CommandId id : {ID_ADD_FILES, ID_REMOVE_FILES, ID_VALIDITY})
        OnUpdateCommand(id, [this](CCmdUI* ui) { OnUpdateProjectCommand(ui); });
}

CPileView::~CPileView()
{
    // The list control goes after this part of the view: it tells nothing more.
    disconnect(m_selectionWatch);
    m_scrollTimer.stop();
    m_bScrollTimerRunning = false;
    DiscardDragImage();
    m_arrSelected.clear();
    m_arrSelectedRows.clear();
    m_nSelected = 0;
}

CXoqDoc* CPileView::Doc()
{
    m_pDoc = GetXoqDoc();
    m_pProject = m_pDoc ? &m_pDoc->m_Project : nullptr;
    return m_pDoc;
}

bool CPileView::HasProject()
{
    CXoqDoc* doc = Doc();
    return doc && doc->m_nProjectState != NoProject;
}

int CPileView::EntryCount() const
{
    if (!m_pProject)
        return 0;
    return int(std::clamp<qsizetype>(m_pProject->m_nEntries, 0, qsizetype(m_pProject->m_arrEntries.size())));
}

void CPileView::SetReportView()
{
    CListViewCtrl& list = GetListCtrl();
    list.setHeaderHidden(false);
    list.setRootIsDecorated(false);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
}

void CPileView::OnInitialUpdate()
{
    SetProfileEntryName(QStringLiteral("PILEVIEW"));
    if (GetColumnCount() == 0) {
        InsertColumn(0, CXoqDoc::Msg(76), 10);
        InsertColumn(1, CXoqDoc::Msg(77), 118);
        InsertColumn(2, CXoqDoc::Msg(78), 20);
    }
    SetReportView();
    SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LoadColumnWidths();
    CMultiColumnSortListView::OnInitialUpdate();
}

void CPileView::OnUpdate(CDocView*, intptr_t)
{
    ++m_nUpdates;
    // A change of the project while rows are dragged ends the drag.
    if (IsDragging())
        AbortDrag();
    const OwnSelection own(*this);
    SetColumnWidth(0, 50);
    SetColumnText(0, CXoqDoc::Msg(76));
    SetColumnText(1, CXoqDoc::Msg(77));
    SetColumnText(2, CXoqDoc::Msg(78));

    CXoqDoc* doc = Doc();
    DeleteAllItems();
    if (!doc || doc->m_nProjectState == NoProject) {
        m_nCurIndex = -1;
        m_arrHighlight.clear();
        m_nOpenKey = 0;
        m_nProjectSerial = doc ? doc->ProjectSerial() : 0;
        return;
    }
    const int n = EntryCount();
    FollowTheDocument(n);
    if (n == 0)
        return;
    m_nCurIndex = doc->m_nCurProjectIndex;
    const QString valid = CXoqDoc::Msg(73);
    const QString invalid = CXoqDoc::Msg(74);
    int first = -1;
    for (int i = 0; i < n; ++i) {
        const CQevFileInfo& e = m_pProject->m_arrEntries[size_t(i)];
        const int row = InsertItem(i, FormatC("%d", {i + 1}));
        SetItemText(row, 1, entryName(e));
        SetItemText(row, 2, e.m_nValid == 1 ? valid : invalid);
        SetCheck(row, e.m_nValid == 1);
        SetItemData(row, uint32_t(i));
        SetItemKey(row, e.m_nKey);
        if (std::find(m_arrHighlight.begin(), m_arrHighlight.end(), e.m_nKey) != m_arrHighlight.end()) {
            SetItemSelected(row, true);
            if (first < 0)
                first = row;
        }
    }
    // The arrow keys go on from the highlight, and its first row stands near the top.
    SetItemFocused(first);
    if (first - 5 > 0)
        ScrollBy(GetItemRect(first - 5).top());
}

void CPileView::FollowTheDocument(int entries)
{
    const int32_t open = m_pDoc->m_nCurProjectIndex;
    const uint64_t openKey = open >= 0 && open < entries ? m_pDoc->EntryKey(open) : 0;
    const auto listed = [&](uint64_t key) {
        for (int i = 0; i < entries; ++i)
            if (m_pDoc->EntryKey(i) == key)
                return true;
        return false;
    };
    const std::vector<uint64_t> shown = openKey != 0 ? std::vector<uint64_t>{openKey} : std::vector<uint64_t>{};
    // Another project starts on the pile shown's row; another entry open is highlighted; a
    // highlighted entry that went leaves the highlight on the pile shown's row. A pile shown
    // that is no entry leaves the highlight where it is.
    if (m_pDoc->ProjectSerial() != m_nProjectSerial || (openKey != 0 && openKey != m_nOpenKey) ||
        !std::all_of(m_arrHighlight.begin(), m_arrHighlight.end(), listed))
        m_arrHighlight = shown;
    m_nProjectSerial = m_pDoc->ProjectSerial();
    m_nOpenKey = openKey;
}

void CPileView::OnSelectionChanged()
{
    if (m_nOwnSelection > 0)
        return;
    m_arrHighlight.clear();
    for (int row = GetNextSelected(0); row >= 0; row = GetNextSelected(row + 1))
        if (const uint64_t key = GetItemKey(row))
            m_arrHighlight.push_back(key);
}

void CPileView::OnUpdateProjectCommand(CCmdUI* ui)
{
    CXoqDoc* doc = Doc();
    ui->Enable(doc && doc->m_nProjectState != NoProject);
}

// --- Opening

int CPileView::EntryOfRow(int row) const
{
    if (row < 0 || row >= GetItemCount())
        return -1;
    const int entry = int(GetItemData(row));
    // The row's number, its name and its key must all be the entry's: a row that shows
    // another entry than the list now holds there acts on none.
    if (entry < 0 || entry >= EntryCount())
        return -1;
    const CQevFileInfo& e = m_pProject->m_arrEntries[size_t(entry)];
    if (GetItemText(row, 1) != entryName(e) || GetItemKey(row) != e.m_nKey)
        return -1;
    return entry;
}

void CPileView::OpenSelected(bool remember)
{
    const int row = GetNextSelected(0);
    if (row < 0)
        return;
    const int a = EntryOfRow(row);
    if (a < 0) {
        OnUpdate(nullptr, 0);
        return;
    }
    if (remember)
        m_strRememberedName = GetItemText(row, 1);
    {
        CCommandScope command(*m_pDoc);
        m_pDoc->OpenProjectFile(a);
    }
    // Opened, the document told the list, which highlights the open row; not opened, the
    // rows the user chose stay highlighted, and the keys go on from there.
    Doc();
    m_nCurIndex = m_pDoc->m_nCurProjectIndex;
    if (IsItemSelected(m_nCurIndex))
        SetItemFocused(m_nCurIndex);
}

void CPileView::OnDblClick(const QPoint&)
{
    if (!HasProject())
        return;
    OpenSelected(true);
}

void CPileView::OnClick(const QPoint& point, bool checkBoxHit)
{
    if (!HasProject())
        return;
    if (checkBoxHit) {
        const int entry = EntryOfRow(HitTest(point));
        if (entry < 0) {
            OnUpdate(nullptr, 0);
            return;
        }
        m_pDoc->ToggleEntriesValid({entry});
        return;
    }
    if (m_pDoc->m_Settings.m_bSingleClickOpen)
        OpenSelected(true);
}

bool CPileView::OnKeyDown(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!HasProject())
            return true;
        OpenSelected(false);
        return false;
    case Qt::Key_Space:
        // The list's own toggle of one check box would leave the entries behind.
        OnToggleValidity();
        return true;
    default:
        return false;
    }
}

// --- Validity

int CPileView::CollectSelection()
{
    m_arrSelected.clear();
    m_arrSelectedRows.clear();
    for (int row = GetNextSelected(0); row >= 0; row = GetNextSelected(row + 1)) {
        const int entry = EntryOfRow(row);
        if (entry < 0)
            continue;
        m_arrSelectedRows.push_back(row);
        m_arrSelected.push_back(int32_t(entry));
    }
    m_nSelected = int(m_arrSelected.size());
    return m_nSelected;
}

void CPileView::OnToggleValidity()
{
    if (!HasProject())
        return;
    if (CollectSelection() == 0)
        return;
    m_pDoc->ToggleEntriesValid(m_arrSelected);
}

// --- Adding and removing

void CPileView::OnAddFiles()
{
    if (CXoqDoc* doc = Doc())
        doc->AddFilesToProject();
}

void CPileView::OnRemovePiles()
{
    if (!HasProject())
        return;
    if (CollectSelection() == 0)
        return;
    const int n = EntryCount();
    std::vector<int32_t> entries;
    for (int32_t index : m_arrSelected)
        if (index >= 0 && index < n)
            entries.push_back(index);
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    if (entries.empty())
        return;
    if (int(entries.size()) >= n) {
        prompt().message(CXoqDoc::Msg(79), Prompt::Icon::Warning);
        return;
    }
    CDlgRemove dlg(ActiveLanguageIni(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Highlighted entries that go leave the highlight on the pile shown's row.
    ChangeList([&] {
        m_pDoc->RemoveFilesFromProject(entries, dlg.m_nChoice == CDlgRemove::kDeleteForEver);
        m_nCurIndex = m_pDoc->m_nCurProjectIndex;
    });
}

void CPileView::ChangeList(const std::function<void()>& change)
{
    const int told = m_nUpdates;
    {
        CCommandScope command(*m_pDoc);
        change();
    }
    // The list may have changed its own rows on the way (a sort, a drop, an edit): unless the
    // document told it of a change, it shows the document's list again.
    if (m_nUpdates == told)
        OnUpdate(nullptr, 0);
}

// --- Context menu

std::unique_ptr<QMenu> CPileView::BuildContextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    const CXoqApp* app = AfxGetApp();
    const bool chinese = app && app->m_nLanguageFlag == 0;
    const CCommandRouter router = ViewRouter();
    for (const MenuItem& item : kPileMenu) {
        QAction* a = menu->addAction(QString::fromUtf8(chinese ? item.chinese : item.english));
        a->setData(uint(item.id));
        CCmdUI ui(item.id);
        router.Update(ui);
        a->setEnabled(ui.m_bEnabled);
    }
    return menu;
}

void CPileView::OnContextMenu(const QPoint& screenPoint)
{
    CXoqDoc* doc = Doc();
    if (!doc || doc->m_bNothingShown != 0 || doc->m_nProjectState != ProjectOnDisk)
        return;
    std::unique_ptr<QMenu> menu = BuildContextMenu();
    QAction* chosen = menu->exec(screenPoint);
    if (!chosen || !chosen->isEnabled())
        return;
    const CommandId id = CommandId(chosen->data().toUInt());
    menu.reset();
    ViewRouter().Execute(id);
    if (CMainFrame* frame = AfxGetMainFrame())
        frame->UpdateCommandStates();
}

// --- Sorting and the validity of all

void CPileView::OnHeaderClick(int column, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (button != Qt::LeftButton || !HasProject())
        return;
    if (column == 1 || column == 2) {
        if (prompt().ask(CXoqDoc::Msg(83), Prompt::Buttons::YesNo, Prompt::Icon::Question) != Prompt::Answer::Yes)
            return;
        ChangeList([&] {
            const OwnSelection own(*this);
            CMultiColumnSortListView::OnHeaderClick(column, button, modifiers);
            StoreListOrder();
        });
    } else if (column == 0) {
        const int question = m_bAllValid == 1 ? 81 : 82;
        if (prompt().ask(CXoqDoc::Msg(question), Prompt::Buttons::YesNo, Prompt::Icon::Question) != Prompt::Answer::Yes)
            return;
        m_pDoc->SetAllEntriesValid(int16_t(m_bAllValid));
        m_bAllValid = m_bAllValid == 1 ? 0 : 1;
    }
}

void CPileView::StoreListOrder()
{
    const int rows = GetItemCount();
    // Each row carries its entry's index: the document moves the entries whole. Rows that
    // show other entries than the list holds move none.
    std::vector<int32_t> order;
    for (int row = 0; row < rows; ++row)
        order.push_back(int32_t(EntryOfRow(row)));
    const int32_t current = m_nCurIndex;
    if (!m_pDoc->ReorderProjectEntries(order))
        return;
    for (int row = 0; row < rows; ++row)
        if (order[size_t(row)] == current)
            m_nCurIndex = row;
}

// --- Renaming

bool CPileView::OnBeginLabelEdit(int row, const QPoint& point)
{
    if (!HasProject())
        return false;
    // The entry to rename is the row being edited, as long as it holds the name shown.
    const int entry = EntryOfRow(row);
    if (entry < 0)
        return false;
    m_nRenameEntry = entry;
    m_strEditedName = GetItemText(row, 1);
    const bool ok = CMultiColumnSortListView::OnBeginLabelEdit(row, point);
    m_nEditColumnCopy = m_nEditColumn;
    return ok;
}

void CPileView::OnEndLabelEdit(int row, const QString& text)
{
    {
        // The edit's end takes the row's selection away; the highlight stays with its entries.
        const OwnSelection own(*this);
        CMultiColumnSortListView::OnEndLabelEdit(row, text);
    }
    const int column = m_nEditColumnCopy;
    m_nEditColumnCopy = -1;
    if (!HasProject())
        return;
    // The entry renamed is the one the row showed when the edit began, if the list still
    // holds it there.
    const int entry = m_nRenameEntry;
    m_nRenameEntry = -1;
    const bool same = entry >= 0 && entry < EntryCount() && entryName(m_pProject->m_arrEntries[size_t(entry)]) == m_strEditedName;
    // The edit wrote the typed text into the row: the row shows what the list holds, renamed
    // or not.
    ChangeList([&] {
        if (column == 1 && !text.isEmpty() && same)
            m_pDoc->RenameProjectEntry(entry, text);
    });
}

// --- Reordering by dragging

void CPileView::OnBeginDrag(const QPoint& point)
{
    if (!HasProject())
        return;
    m_nMarkedRow = -1;
    m_bMarkedSelected = false;
    m_nDropRow = -1;
    if (CollectSelection() == 0)
        return;
    DiscardDragImage();
    if (!CreateDragImage(point))
        return;
    m_pDragImage = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    m_pDragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pDragImage->setAttribute(Qt::WA_ShowWithoutActivating);
    m_pDragImage->setPixmap(m_dragImage);
    m_pDragImage->setMask(m_dragImage.mask());
    m_pDragImage->resize(m_dragImage.size());
    m_pDragImage->move(GetListCtrl().viewport()->mapToGlobal(point) - m_dragHotSpot);
    m_pDragImage->show();
}

bool CPileView::CreateDragImage(const QPoint& point)
{
    QRect all;
    for (int row : m_arrSelectedRows)
        all = all.united(GetItemRect(row));
    if (all.isEmpty())
        return false;
    QPixmap image(all.size());
    image.fill(QColor(0, 255, 0));
    {
        QPainter p(&image);
        QWidget* viewport = GetListCtrl().viewport();
        for (int row : m_arrSelectedRows) {
            const QRect r = GetItemRect(row);
            p.drawPixmap(r.topLeft() - all.topLeft(), viewport->grab(r));
        }
    }
    image.setMask(image.createMaskFromColor(QColor(0, 255, 0), Qt::MaskInColor));
    m_dragImage = image;
    m_dragHotSpot = point - all.topLeft();
    return !m_dragImage.isNull();
}

void CPileView::SetDropTarget(int row)
{
    if (row < 0 || row >= GetItemCount())
        return;
    // The drop row's mark is no choice of the user's.
    const OwnSelection own(*this);
    if (m_nMarkedRow >= 0)
        SetItemSelected(m_nMarkedRow, m_bMarkedSelected);
    m_nMarkedRow = row;
    m_bMarkedSelected = IsItemSelected(row);
    SetItemSelected(row, true);
    m_nDropRow = row;
    GetListCtrl().viewport()->repaint();
}

void CPileView::StartScrollTimer(int direction)
{
    if (!m_bScrollTimerRunning) {
        m_scrollTimer.start(kScrollTimerMs, this);
        m_bScrollTimerRunning = true;
    }
    m_nScrollDirection = direction;
}

void CPileView::StopScrollTimer()
{
    if (m_bScrollTimerRunning) {
        m_scrollTimer.stop();
        m_bScrollTimerRunning = false;
    }
    m_nScrollDirection = 0;
}

bool CPileView::OnMouseMove(const QPoint& point)
{
    if (!IsDragging()) {
        StopScrollTimer();
        return false;
    }
    QWidget* viewport = GetListCtrl().viewport();
    m_pDragImage->move(viewport->mapToGlobal(point) - m_dragHotSpot);
    const QPoint probe(8, point.y());
    if (viewport->rect().contains(probe))
        SetDropTarget(HitTest(probe));
    // Above the rows (over the header) or below them the list scrolls.
    if (point.y() < 0)
        StartScrollTimer(1);
    else if (point.y() > viewport->height())
        StartScrollTimer(2);
    else
        StopScrollTimer();
    return true;
}

void CPileView::OnTimer(int id)
{
    if (id != kScrollTimerId || !IsDragging())
        return;
    if (m_nScrollDirection == 1) {
        ScrollLines(-1);
        SetDropTarget(m_nDropRow - 1);
    } else if (m_nScrollDirection == 2) {
        ScrollLines(1);
        SetDropTarget(m_nDropRow + 1);
    }
}

void CPileView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_scrollTimer.timerId()) {
        OnTimer(kScrollTimerId);
        return;
    }
    CMultiColumnSortListView::timerEvent(event);
}

void CPileView::DiscardDragImage()
{
    if (m_pDragImage) {
        m_pDragImage->hide();
        m_pDragImage.reset();
    }
    m_dragImage = QPixmap();
}

void CPileView::AbortDrag()
{
    const OwnSelection own(*this);
    StopScrollTimer();
    DiscardDragImage();
    if (m_nMarkedRow >= 0)
        SetItemSelected(m_nMarkedRow, m_bMarkedSelected);
    m_nMarkedRow = -1;
    m_nDropRow = -1;
}

bool CPileView::OnLButtonUp(const QPoint&)
{
    if (!IsDragging())
        return false;
    StopScrollTimer();
    DiscardDragImage();
    // A drop that never reached a row moves nothing.
    if (m_nDropRow < 0 || !HasProject()) {
        AbortDrag();
        return true;
    }
    ChangeList([this] {
        const OwnSelection own(*this);
        MoveSelectedRows();
        StoreListOrder();
        m_nMarkedRow = -1;
        m_nDropRow = -1;
    });
    return true;
}

void CPileView::MoveSelectedRows()
{
    if (m_nMarkedRow >= 0)
        SetItemSelected(m_nMarkedRow, m_bMarkedSelected);
    m_strRememberedName = GetItemText(m_nDropRow, 1);
    const int columns = std::max(GetColumnCount(), 1);
    int insertAt = m_nDropRow + 1;
    if (insertAt < 0 || insertAt >= GetItemCount())
        insertAt = GetItemCount();
    std::vector<int> rows = m_arrSelectedRows;
    for (size_t k = 0; k < rows.size(); ++k) {
        int j = rows[k];
        // Selected rows, kept in step with each move below.
        XOQ_ASSERT(j >= 0 && j < GetItemCount(), continue);
        const int from = j;
        const int at = InsertItem(insertAt, GetItemText(j, 0));
        // The insertion pushes row j down when it stands at or below the insertion point.
        if (j >= at)
            ++j;
        SetItemData(at, GetItemData(j));
        SetItemKey(at, GetItemKey(j));
        SetCheck(at, GetCheck(j));
        SetItemSelected(at, IsItemSelected(j));
        SetItemSelected(j, false);
        for (int c = 1; c < columns; ++c)
            SetItemText(at, c, GetItemText(j, c));
        DeleteItem(j);
        for (size_t m = k + 1; m < rows.size(); ++m) {
            if (from < at && rows[m] > from && rows[m] < at)
                --rows[m];
            else if (from >= at && rows[m] >= at && rows[m] < from)
                ++rows[m];
        }
        if (from >= at)
            ++insertAt;
    }
}

}
