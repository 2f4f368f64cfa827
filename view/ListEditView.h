#pragma once
// A view that is a report-style list (a tree widget without branches) whose cells can be
// edited in place, and the list control it wraps. The control hands its clicks, keys, drags
// and edits to the view, the way a list control notifies its parent.
#include "app/View.h"

#include <QBasicTimer>
#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <cstdint>
#include <vector>

namespace xoq {

class CListEditView;

// Extended list styles, with the values the platform list gives them.
inline constexpr uint32_t LVS_EX_GRIDLINES = 0x00000001;
inline constexpr uint32_t LVS_EX_CHECKBOXES = 0x00000004;
inline constexpr uint32_t LVS_EX_HEADERDRAGDROP = 0x00000010;
inline constexpr uint32_t LVS_EX_FULLROWSELECT = 0x00000020;

// The in-place editor of one cell.
class CLVEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CLVEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    // Where the edited cell begins, in list client coordinates.
    int m_x = 0;
    int m_y = 0;
};

class CListViewCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CListViewCtrl(CListEditView* owner, QWidget* parent = nullptr);

    void CancelPendingEdit() { m_editTimer.stop(); }
    // The width the column's content asks for.
    int ContentWidth(int column) const { return sizeHintForColumn(column); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // Qt's own item drag is never used: rows are moved by the view.
    void startDrag(Qt::DropActions) override {}

private:
    CListEditView* m_pOwner;
    QPoint m_pressPos;
    int m_nPressRow = -1;
    bool m_bPressedSelected = false;
    bool m_bDragPending = false;
    bool m_bAfterDoubleClick = false;
    QBasicTimer m_editTimer;
    int m_nEditRow = -1;
    QPoint m_editPos;
};

class CListEditView : public CView {
    Q_OBJECT
public:
    explicit CListEditView(QWidget* parent = nullptr);
    ~CListEditView() override;

    CListViewCtrl& GetListCtrl() const { return *m_pList; }

    // --- The list control's operations, on rows in display order.
    int InsertColumn(int column, const QString& heading, int width);
    int GetColumnCount() const;
    void SetColumnText(int column, const QString& heading);
    QString GetColumnText(int column) const;
    void SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    int GetItemCount() const;
    // Inserts a row at row (clamped to the rows); answers its index.
    int InsertItem(int row, const QString& text);
    bool DeleteItem(int row);
    void DeleteAllItems();
    QString GetItemText(int row, int column) const;
    bool SetItemText(int row, int column, const QString& text);
    uint32_t GetItemData(int row) const;
    bool SetItemData(int row, uint32_t data);
    // A second value of the subclass's own that a row carries wherever it moves (0 none).
    uint64_t GetItemKey(int row) const;
    bool SetItemKey(int row, uint64_t key);
    bool GetCheck(int row) const;
    bool SetCheck(int row, bool checked);
    bool IsItemSelected(int row) const;
    bool SetItemSelected(int row, bool selected);
    bool IsItemFocused(int row) const;
    // Makes row the current one without changing the selection; -1 clears it.
    void SetItemFocused(int row);
    // The first selected row at or after start (in row order), or -1.
    int GetNextSelected(int start = 0) const;
    int GetSelectedCount() const;
    // The row's rectangle in client coordinates; empty outside the rows.
    QRect GetItemRect(int row) const;
    // The row at a client point, or -1.
    int HitTest(const QPoint& point) const;
    // The cell's column at a client x, or -1 outside every column.
    int ColumnAt(int x) const;
    // Scrolls the rows by dy pixels (positive: down).
    void ScrollBy(int dy);
    void ScrollLines(int lines);
    int GetTopIndex() const;
    // Puts the rows in a new order: order[i] is the row that becomes row i. Texts, item
    // data, check boxes, selection and focus go with their rows.
    void ReorderRows(const std::vector<int>& order);
    uint32_t GetExtendedStyle() const { return m_nExStyle; }
    void SetExtendedStyle(uint32_t style);

    // --- In-place editing. Starts an edit of row at a client point (what a click on a
    // selected row does); false when the edit was refused.
    bool EditLabel(int row, const QPoint& point);
    // The editor of the running edit, or nullptr.
    CLVEdit* GetEditControl() const { return m_pEdit; }
    int m_nEditColumn = -1;

    // --- Notifications from the list control. Handlers that return bool answer whether
    // the event was taken (true: the control does nothing more with it).
    // Begin: false refuses the edit. Subclasses call these from their own handlers.
    virtual bool OnBeginLabelEdit(int row, const QPoint& point);
    // End: text is empty when the edit was cancelled.
    virtual void OnEndLabelEdit(int row, const QString& text);
    virtual void OnClick(const QPoint&, bool /*checkBoxHit*/) {}
    virtual void OnDblClick(const QPoint&) {}
    virtual bool OnKeyDown(int /*key*/, Qt::KeyboardModifiers) { return false; }
    virtual void OnContextMenu(const QPoint& /*screenPoint*/) {}
    virtual void OnBeginDrag(const QPoint& /*point*/) {}
    // Mouse moves and the release while a drag runs; false lets the control handle them.
    virtual bool OnMouseMove(const QPoint& /*point*/) { return false; }
    virtual bool OnLButtonUp(const QPoint& /*point*/) { return false; }

private:
    friend class CListEditDelegate;
    friend class CListViewCtrl;
    QTreeWidgetItem* item(int row) const;
    // The delegate's report of a finished or cancelled edit.
    void EditCommitted(const QString& text);
    void EditClosed();

    CListViewCtrl* m_pList = nullptr;
    CLVEdit* m_pEdit = nullptr;
    int m_nEditRow = -1;
    bool m_bCommitted = false;
    QString m_strCommitted;
    uint32_t m_nExStyle = 0;
};

// Draws the grid lines and makes the cell editor.
class CListEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CListEditDelegate(CListEditView* view) : QStyledItemDelegate(view), m_pView(view) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    // A cell that shows its text cut, by its column or by the pane's edge, shows it whole as its
    // tool tip; a cell that shows it whole has none.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    CListEditView* m_pView;
};

}
