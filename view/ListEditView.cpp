/*
 * Builds a list of selectable rows with in-place cell editing on a QTreeWidget, behind calls
 * modelled on the Windows list control. CListViewCtrl turns mouse, key and timer events into calls
 * on its owner, CListEditView, which can consume some of them. An edit runs from EditLabel through
 * OnBeginLabelEdit to the delegate's editor; the delegate hands back the text and then reports the
 * close, which ends in OnEndLabelEdit. An m_nEditRow of 0 or more marks a running edit, and code
 * that removes rows resets it first, so that a late close has no effect.
 */
#include "ListEditView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <QToolTip>
#include <QVBoxLayout>

namespace xoq {

namespace {
// The 64-bit key has its own role beside Qt::UserRole, which holds the 32-bit item data, so
// setting one leaves the other alone.
constexpr int kKeyRole = Qt::UserRole + 1;
}

// --- The list control

CListViewCtrl::CListViewCtrl(CListEditView* owner, QWidget* parent) : QTreeWidget(parent), m_pOwner(owner)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // The view itself never opens an editor; edits start only through EditLabel, which can refuse
    // them.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAutoScroll(false);
    // Presses on a selected row keep the other selected rows, so several rows can be dragged.
    setDragEnabled(true);
    setSortingEnabled(false);
}

void CListViewCtrl::mousePressEvent(QMouseEvent* event)
{
    // A new press cancels an edit that still waits for its timer.
    m_editTimer.stop();
    m_bAfterDoubleClick = false;
    m_pressPos = event->position().toPoint();
    QTreeWidgetItem* it = itemAt(m_pressPos);
    m_nPressRow = it ? indexOfTopLevelItem(it) : -1;
    // A click on the one selected row edits it, as a label editor does.
    m_bPressedSelected = it && it->isSelected() && selectedItems().size() == 1;
    m_bDragPending = event->button() == Qt::LeftButton && it != nullptr;
    // The base handler may change the selection, so whether the row was already the only selected
    // one had to be noted before this call.
    QTreeWidget::mousePressEvent(event);
}

void CListViewCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // The owner sees each move first; when it consumes one, neither the drag check nor the base
    // class runs.
    if (m_pOwner->OnMouseMove(pos))
        return;
    if (m_bDragPending && (event->buttons() & Qt::LeftButton)) {
        if ((pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared so that OnBeginDrag is called once per press.
            m_bDragPending = false;
            m_editTimer.stop();
            m_pOwner->OnBeginDrag(pos);
        }
        // Moves with the left button down are kept from the base class, so its own drag and drop
        // and its selection by dragging do not start.
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CListViewCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    m_bDragPending = false;
    if (event->button() != Qt::LeftButton) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    // A release that the owner consumes is no click: no check box turns and no edit starts.
    if (m_pOwner->OnLButtonUp(pos))
        return;
    QTreeWidgetItem* it = itemAt(pos);
    const int row = it ? indexOfTopLevelItem(it) : -1;
    const bool checkable = it && (it->flags() & Qt::ItemIsUserCheckable);
    // Noted before the base handler runs, since a check box hit is recognized only by the changed
    // state.
    const Qt::CheckState before = checkable ? it->checkState(0) : Qt::Unchecked;
    // Code triggered by this call may remove rows, so the next test first confirms that the row
    // still holds the same item before reading it.
    QTreeWidget::mouseReleaseEvent(event);
    // The control turns a hit check box over itself; a change tells the hit.
    const bool checkHit = checkable && topLevelItem(row) == it && it->checkState(0) != before;
    // The second release of a double click ends here, so it neither starts an edit nor counts as
    // another click.
    if (m_bAfterDoubleClick) {
        m_bAfterDoubleClick = false;
        return;
    }
    if (!checkHit && row >= 0 && row == m_nPressRow && m_bPressedSelected && event->modifiers() == Qt::NoModifier) {
        // Waits for a possible double click, which cancels the edit.
        m_nEditRow = row;
        m_editPos = pos;
        // The edit needs press and release on the same row, that row as the only selected one
        // before the press, no modifier key and no check box hit.
        m_editTimer.start(QApplication::doubleClickInterval(), this);
    }
    m_pOwner->OnClick(pos, checkHit);
}

void CListViewCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click of the pair may have started the edit timer; it must not fire after the
    // double click.
    m_editTimer.stop();
    m_bAfterDoubleClick = true;
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pOwner->OnDblClick(event->position().toPoint());
}

void CListViewCtrl::keyPressEvent(QKeyEvent* event)
{
    // The keys that end a cell edit come here too once the editor passed them on.
    if (state() == QAbstractItemView::EditingState || m_pOwner->GetEditControl()) {
        // Accepted and dropped, so that a key that closes the editor does not also act as a
        // command in the owner.
        event->accept();
        return;
    }
    if (m_pOwner->OnKeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CListViewCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    m_pOwner->OnContextMenu(event->globalPos());
    event->accept();
}

void CListViewCtrl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_editTimer.timerId()) {
        // A basic timer repeats until stopped, and one click must open one edit.
        m_editTimer.stop();
        m_pOwner->EditLabel(m_nEditRow, m_editPos);
        return;
    }
    QTreeWidget::timerEvent(event);
}

// --- The delegate

void CListEditDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cell is drawn first so that its background does not cover the grid lines.
    QStyledItemDelegate::paint(painter, option, index);
    if (!(m_pView->GetExtendedStyle() & LVS_EX_GRIDLINES))
        return;
    painter->save();
    painter->setPen(QColor(192, 192, 192));
    const QRect r = option.rect;
    // Only the right and bottom edges are drawn, so neighbouring cells share one line instead of
    // doubling it.
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

QWidget* CListEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* edit = new CLVEdit(parent);
    // EditLabel learns from this pointer whether the view really opened an editor.
    m_pView->m_pEdit = edit;
    return edit;
}

void CListEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(index.data(Qt::DisplayRole).toString());
}

void CListEditDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const
{
    // The view decides what is written back.
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        m_pView->EditCommitted(edit->text());
}

void CListEditDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    QStyledItemDelegate::destroyEditor(editor, index);
    // Committed and cancelled edits both come through here; the view tells them apart by whether
    // EditCommitted ran before.
    m_pView->EditClosed();
}

bool CListEditDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem opt = option;
    // Fills in the text and font of this cell, which the measurement below needs.
    initStyleOption(&opt, index);
    const QWidget* widget = view->viewport();
    const QStyle* style = widget->style();
    // The style draws the text inside these margins and cuts it when it needs more.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(margin, 0, -margin, 0);
    const QRect shown = room.intersected(widget->rect());
    // The tip appears when the text starts left of the visible area or is wider than its visible
    // part: a text of 80 pixels in a cell with 60 in view is cut.
    const bool cut = !opt.text.isEmpty() && (shown.left() > room.left() || opt.fontMetrics.horizontalAdvance(opt.text) > shown.width());
    if (cut)
        QToolTip::showText(event->globalPos(), opt.text, view->viewport(), option.rect);
    else
        QToolTip::hideText();
    // The event counts as handled even without a tip, so the base class does not show one of its
    // own.
    return true;
}

// --- The view

CListEditView::CListEditView(QWidget* parent) : CView(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pList = new CListViewCtrl(this, this);
    m_pList->setItemDelegate(new CListEditDelegate(this));
    // A tree widget starts with one column; with 0 the first InsertColumn creates column 0.
    m_pList->setColumnCount(0);
    // The pane may be made as narrow as the splitter allows.
    m_pList->setMinimumSize(1, 1);
    layout->addWidget(m_pList);
    setFocusProxy(m_pList);
}

CListEditView::~CListEditView()
{
    // The list goes first, while the view can still hear of an edit that it ends.
    m_nEditRow = -1;
    // With m_nEditRow at -1, a close reported during this deletion returns from EditClosed before
    // it reaches the list.
    delete m_pList;
    m_pList = nullptr;
}

// Gives null for a negative row and for one past the end; the row methods rely on this single
// check.
QTreeWidgetItem* CListEditView::item(int row) const
{
    return row >= 0 ? m_pList->topLevelItem(row) : nullptr;
}

int CListEditView::InsertColumn(int column, const QString& heading, int width)
{
    const int n = GetColumnCount();
    // An out-of-range position is moved to the nearest end, so callers should use the returned
    // index.
    column = std::clamp(column, 0, n);
    QStringList labels;
    for (int c = 0; c < n; ++c)
        labels << GetColumnText(c);
    // Only the headings are shifted. Texts of existing rows keep their column numbers, so columns
    // belong in place before the rows are filled.
    labels.insert(column, heading);
    m_pList->setColumnCount(n + 1);
    m_pList->setHeaderLabels(labels);
    m_pList->headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
    m_pList->setColumnWidth(column, width);
    return column;
}

int CListEditView::GetColumnCount() const
{
    return m_pList->columnCount();
}

void CListEditView::SetColumnText(int column, const QString& heading)
{
    if (column >= 0 && column < GetColumnCount())
        m_pList->headerItem()->setText(column, heading);
}

QString CListEditView::GetColumnText(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_pList->headerItem()->text(column) : QString();
}

void CListEditView::SetColumnWidth(int column, int width)
{
    if (column >= 0 && column < GetColumnCount())
        m_pList->setColumnWidth(column, width);
}

int CListEditView::GetColumnWidth(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_pList->columnWidth(column) : 0;
}

int CListEditView::GetItemCount() const
{
    return m_pList->topLevelItemCount();
}

int CListEditView::InsertItem(int row, const QString& text)
{
    // A position past the end appends the row; the returned row is the real one.
    row = std::clamp(row, 0, GetItemCount());
    auto* it = new QTreeWidgetItem;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
    if (m_nExStyle & LVS_EX_CHECKBOXES)
        flags |= Qt::ItemIsUserCheckable;
    it->setFlags(flags);
    it->setText(0, text);
    if (m_nExStyle & LVS_EX_CHECKBOXES)
        it->setCheckState(0, Qt::Unchecked);
    it->setData(0, Qt::UserRole, 0u);
    m_pList->insertTopLevelItem(row, it);
    return row;
}

bool CListEditView::DeleteItem(int row)
{
    if (!item(row))
        return false;
    // Any running edit is dropped without a result, whichever row it is in, since the removal can
    // shift the row number it holds.
    if (m_nEditRow >= 0) {
        m_nEditRow = -1;
        m_nEditColumn = -1;
        m_bCommitted = false;
    }
    // Taking the item out passes its ownership to this code, which therefore deletes it.
    delete m_pList->takeTopLevelItem(row);
    return true;
}

void CListEditView::DeleteAllItems()
{
    // A click still waiting for its timer would otherwise open an editor on an old row number in
    // the refilled list.
    m_pList->CancelPendingEdit();
    // A rebuild ends a running edit without a result.
    if (m_nEditRow >= 0) {
        m_nEditRow = -1;
        m_nEditColumn = -1;
        m_bCommitted = false;
    }
    m_pList->clear();
    // An emptied list starts again from its top.
    m_pList->verticalScrollBar()->setValue(0);
}

QString CListEditView::GetItemText(int row, int column) const
{
    QTreeWidgetItem* it = item(row);
    return it && column >= 0 ? it->text(column) : QString();
}

bool CListEditView::SetItemText(int row, int column, const QString& text)
{
    QTreeWidgetItem* it = item(row);
    if (!it || column < 0)
        return false;
    it->setText(column, text);
    return true;
}

uint32_t CListEditView::GetItemData(int row) const
{
    QTreeWidgetItem* it = item(row);
    // A missing row and a row without data both give 0.
    return it ? it->data(0, Qt::UserRole).toUInt() : 0u;
}

bool CListEditView::SetItemData(int row, uint32_t data)
{
    QTreeWidgetItem* it = item(row);
    if (!it)
        return false;
    it->setData(0, Qt::UserRole, data);
    return true;
}

uint64_t CListEditView::GetItemKey(int row) const
{
    QTreeWidgetItem* it = item(row);
    return it ? it->data(0, kKeyRole).toULongLong() : 0u;
}

bool CListEditView::SetItemKey(int row, uint64_t key)
{
    QTreeWidgetItem* it = item(row);
    if (!it)
        return false;
    it->setData(0, kKeyRole, qulonglong(key));
    return true;
}

bool CListEditView::GetCheck(int row) const
{
    QTreeWidgetItem* it = item(row);
    return it && it->checkState(0) == Qt::Checked;
}

bool CListEditView::SetCheck(int row, bool checked)
{
    QTreeWidgetItem* it = item(row);
    if (!it)
        return false;
    it->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    return true;
}

bool CListEditView::IsItemSelected(int row) const
{
    QTreeWidgetItem* it = item(row);
    return it && it->isSelected();
}

bool CListEditView::SetItemSelected(int row, bool selected)
{
    QTreeWidgetItem* it = item(row);
    if (!it)
        return false;
    it->setSelected(selected);
    return true;
}

bool CListEditView::IsItemFocused(int row) const
{
    QTreeWidgetItem* it = item(row);
    return it && m_pList->currentItem() == it;
}

// A missing row, such as -1, leaves no row focused. NoUpdate moves the focus without changing the
// selection.
void CListEditView::SetItemFocused(int row)
{
    QTreeWidgetItem* it = item(row);
    const QModelIndex index = it ? m_pList->model()->index(row, 0) : QModelIndex();
    m_pList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

// The start row itself is included, so a caller goes on with the last result plus one, as
// GetSelectedCount does. -1 means there is none.
int CListEditView::GetNextSelected(int start) const
{
    const int n = GetItemCount();
    for (int row = std::max(start, 0); row < n; ++row)
        if (m_pList->topLevelItem(row)->isSelected())
            return row;
    return -1;
}

int CListEditView::GetSelectedCount() const
{
    int count = 0;
    for (int row = GetNextSelected(0); row >= 0; row = GetNextSelected(row + 1))
        ++count;
    return count;
}

QRect CListEditView::GetItemRect(int row) const
{
    QTreeWidgetItem* it = item(row);
    return it ? m_pList->visualItemRect(it) : QRect();
}

// Takes a point in viewport coordinates; -1 means it hits no row.
int CListEditView::HitTest(const QPoint& point) const
{
    QTreeWidgetItem* it = m_pList->itemAt(point);
    return it ? m_pList->indexOfTopLevelItem(it) : -1;
}

int CListEditView::ColumnAt(int x) const
{
    return m_pList->header()->logicalIndexAt(x);
}

void CListEditView::ScrollBy(int dy)
{
    // Values are pixels because the list scrolls per pixel, and the bar itself stops at its ends.
    QScrollBar* bar = m_pList->verticalScrollBar();
    bar->setValue(bar->value() + dy);
}

void CListEditView::ScrollLines(int lines)
{
    // Rows have uniform heights, so the top row's height serves for all: 3 lines of 20 pixels
    // scroll by 60. An empty list counts 1 pixel per line.
    const int height = GetItemCount() > 0 ? std::max(GetItemRect(GetTopIndex() < 0 ? 0 : GetTopIndex()).height(), 1) : 1;
    ScrollBy(lines * height);
}

int CListEditView::GetTopIndex() const
{
    return HitTest(QPoint(1, 1));
}

// order[i] names the old row that moves to place i, so {2, 0, 1} puts old row 2 first. The items
// themselves are moved, which keeps their texts, data, keys and check states.
void CListEditView::ReorderRows(const std::vector<int>& order)
{
    const int n = GetItemCount();
    if (int(order.size()) != n)
        return;
    // The order must name each row exactly once. This is settled before a row is taken out,
    // because a duplicate or a gap would insert one item twice and lose another.
    std::vector<bool> seen(static_cast<size_t>(n), false);
    for (int r : order) {
        if (r < 0 || r >= n || seen[size_t(r)])
            return;
        seen[size_t(r)] = true;
    }
    // Taking items out of the list loses focus and selection, so both are noted first and restored
    // at the end.
    QTreeWidgetItem* current = m_pList->currentItem();
    std::vector<QTreeWidgetItem*> items(static_cast<size_t>(n));
    std::vector<bool> selected(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        items[size_t(r)] = m_pList->topLevelItem(r);
        selected[size_t(r)] = items[size_t(r)]->isSelected();
    }
    while (m_pList->topLevelItemCount() > 0)
        m_pList->takeTopLevelItem(m_pList->topLevelItemCount() - 1);
    for (int i = 0; i < n; ++i)
        m_pList->addTopLevelItem(items[size_t(order[size_t(i)])]);
    // The focus returns without touching the selection, which the loop below restores by item and
    // so independently of the new order.
    if (current)
        m_pList->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (int r = 0; r < n; ++r)
        items[size_t(r)]->setSelected(selected[size_t(r)]);
}

// Applies the style to rows that already exist; InsertItem uses the stored value for later ones.
void CListEditView::SetExtendedStyle(uint32_t style)
{
    m_nExStyle = style;
    m_pList->header()->setSectionsMovable((style & LVS_EX_HEADERDRAGDROP) != 0);
    const int n = GetItemCount();
    for (int row = 0; row < n; ++row) {
        QTreeWidgetItem* it = m_pList->topLevelItem(row);
        Qt::ItemFlags flags = it->flags();
        if (style & LVS_EX_CHECKBOXES) {
            flags |= Qt::ItemIsUserCheckable;
            // A box appears only once a check state exists. A state that is already there is kept,
            // so setting the style again does not clear any checks.
            if (it->data(0, Qt::CheckStateRole).isNull())
                it->setCheckState(0, Qt::Unchecked);
        } else {
            flags &= ~Qt::ItemIsUserCheckable;
            // Removing the state is what makes the box disappear; clearing the flag alone would
            // only stop the user from changing it.
            it->setData(0, Qt::CheckStateRole, QVariant());
        }
        it->setFlags(flags);
    }
    // The delegate reads the grid line style while painting, so a change shows only after a
    // repaint.
    m_pList->viewport()->update();
}

// Opens an editor for the cell at the point, in viewport coordinates. Returns false when the row
// is missing, an edit is already running, the start is refused or no editor appears.
bool CListEditView::EditLabel(int row, const QPoint& point)
{
    if (!item(row) || m_nEditRow >= 0)
        return false;
    if (!OnBeginLabelEdit(row, point))
        return false;
    // An OnBeginLabelEdit that accepts must have set both the row and the column.
    if (m_nEditRow < 0 || m_nEditColumn < 0)
        return false;
    const QModelIndex index = m_pList->model()->index(row, m_nEditColumn);
    m_pList->setCurrentItem(item(row), m_nEditColumn, QItemSelectionModel::NoUpdate);
    // The delegate's createEditor runs inside this call and sets m_pEdit.
    m_pList->edit(index);
    if (!m_pEdit) {
        // Without this reset the row would go on marking a running edit and every later EditLabel
        // would be refused.
        m_nEditRow = -1;
        m_nEditColumn = -1;
        return false;
    }
    m_pEdit->m_x = m_pList->header()->sectionViewportPosition(m_nEditColumn);
    m_pEdit->m_y = GetItemRect(row).top() - 1;
    return true;
}

bool CListEditView::OnBeginLabelEdit(int row, const QPoint& point)
{
    const QRect rowRect = GetItemRect(row);
    if (rowRect.isEmpty() || GetColumnCount() == 0)
        return false;
    const QHeaderView* header = m_pList->header();
    // The label is the cell of column 0 in this row, and it is tested by its full rectangle.
    const QRect label(header->sectionViewportPosition(0), rowRect.top(), header->sectionSize(0), rowRect.height());
    int column = -1;
    if (label.contains(point)) {
        column = 0;
    } else {
        // Outside the label only the other columns' spans count.
        column = ColumnAt(point.x());
        // The horizontal position lies in column 0 but the point is above or below the row, so it
        // hits no cell of it.
        if (column == 0)
            column = -1;
    }
    if (column < 0)
        return false;
    m_nEditColumn = column;
    m_nEditRow = row;
    // Clears what an earlier edit left, so that a cancelled edit cannot return an old text.
    m_bCommitted = false;
    m_strCommitted.clear();
    return true;
}

void CListEditView::OnEndLabelEdit(int row, const QString& text)
{
    // Only column 1 takes the text. An empty text, which also stands for a cancelled edit, leaves
    // the cell as it was.
    if (!text.isEmpty() && m_nEditColumn == 1)
        SetItemText(row, 1, text);
    m_nEditColumn = -1;
    // The finished row loses selection and focus, so the next click on it selects it rather than
    // opening another edit.
    SetItemSelected(row, false);
    if (IsItemFocused(row))
        SetItemFocused(-1);
}

void CListEditView::EditCommitted(const QString& text)
{
    // A commit that arrives after the edit was dropped, for example by DeleteAllItems, is ignored.
    if (m_nEditRow < 0)
        return;
    // Only stored here; the cell is written when the editor closes.
    m_bCommitted = true;
    m_strCommitted = text;
}

void CListEditView::EditClosed()
{
    m_pEdit = nullptr;
    if (m_nEditRow < 0)
        return;
    const int row = m_nEditRow;
    const QString text = m_bCommitted ? m_strCommitted : QString();
    // The row is reset before OnEndLabelEdit, so that the edit counts as over while that runs. The
    // column stays, because OnEndLabelEdit still reads it and then clears it.
    m_nEditRow = -1;
    m_bCommitted = false;
    m_strCommitted.clear();
    OnEndLabelEdit(row, text);
}

}
