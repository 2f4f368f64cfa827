#pragma once
// The project's pile list: the left pane under the information area, one row per entry of the
// open project (number, file name, validity with a check box). From it the user opens a pile
// file, adds and removes files, switches their validity, renames a file on disk, sorts the
// rows and drags them into another order; the rows' order is the project's order.
#include "MultiColumnSortListView.h"

#include <QBasicTimer>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenu;

namespace xoq {

class CCmdUI;
class CDlxFile;

class CPileView : public CMultiColumnSortListView {
    Q_OBJECT
public:
    static constexpr int IDR_PILE_MENU = 152;
    static constexpr int kScrollTimerId = 1;
    static constexpr int kScrollTimerMs = 100;

    explicit CPileView(QWidget* parent = nullptr);
    ~CPileView() override;
    const char* ClassName() const override { return "CPileView"; }

    void OnInitialUpdate() override;
    // Rebuilds the rows from the project.
    void OnUpdate(CDocView* sender, intptr_t hint) override;
    void SetReportView();

    // --- Commands.
    void OnAddFiles();
    void OnRemovePiles();
    void OnToggleValidity();
    void OnUpdateProjectCommand(CCmdUI* ui);

    // --- Notifications and input.
    void OnClick(const QPoint& point, bool checkBoxHit) override;
    void OnDblClick(const QPoint& point) override;
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void OnContextMenu(const QPoint& screenPoint) override;
    // The context menu with its items enabled by the commands' update handlers.
    std::unique_ptr<QMenu> BuildContextMenu();
    void OnHeaderClick(int column, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;
    bool OnBeginLabelEdit(int row, const QPoint& point) override;
    void OnEndLabelEdit(int row, const QString& text) override;
    void OnBeginDrag(const QPoint& point) override;
    bool OnMouseMove(const QPoint& point) override;
    void OnTimer(int id);
    bool OnLButtonUp(const QPoint& point) override;

    // --- Helpers of the handlers.
    int CollectSelection();
    bool CreateDragImage(const QPoint& point);
    void SetDropTarget(int row);
    void StartScrollTimer(int direction);
    void StopScrollTimer();
    void MoveSelectedRows();
    void StoreListOrder();
    bool IsDragging() const { return m_pDragImage != nullptr; }

    CXoqDoc* m_pDoc = nullptr;
    CDlxFile* m_pProject = nullptr;
    int m_nCurIndex = 0;        // the open file's entry, as the list knows it
    QString m_strRememberedName;
    int m_nRenameEntry = -1;   // the entry being renamed
    QString m_strEditedName;  // the name the row being renamed showed
    // The highlight, what Remove Files, Delete for ever and Space act on: the entries of the
    // selected rows, by their keys. It belongs to the entries, not to row numbers: every
    // rebuild selects the rows where they now stand. The user's own selection sets it; so
    // does the document when another entry comes to be open or another project, or when a
    // highlighted entry goes (then the pile shown's row, or none).
    std::vector<uint64_t> m_arrHighlight;
    int m_bAllValid = 1;        // what the next click on the number column's header sets
    int m_nSelected = 0;
    std::vector<int32_t> m_arrSelected;  // item data of the selected rows, in row order
    int m_nEditColumnCopy = -1;

    // Drag state.
    QPixmap m_dragImage;
    QPoint m_dragHotSpot;
    int m_nDropRow = -1;
    int m_nMarkedRow = -1;
    bool m_bMarkedSelected = false;
    int m_nScrollDirection = 0;  // 0 none, 1 up, 2 down
    bool m_bScrollTimerRunning = false;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    CXoqDoc* Doc();
    bool HasProject();
    int EntryCount() const;
    // The entry a row shows: its index and its name both the list's; -1 when the row shows
    // another entry than the list holds there (or none).
    int EntryOfRow(int row) const;
    // Opens the entry of the first selected row; name and row to select only on a click.
    void OpenSelected(bool remember);
    // Ends a drag without moving anything.
    void AbortDrag();
    // A change of the project's list from the list's own input, as one command of the
    // document's: the list shows what the document holds afterwards.
    void ChangeList(const std::function<void()>& change);
    int m_nUpdates = 0;  // the updates the list has had
    // The highlight after the document changed: see m_arrHighlight.
    void FollowTheDocument(int entries);
    // A change of the selection that the list did not make itself is the user's choice.
    void OnSelectionChanged();
    // While set, the list changes its selection itself (a rebuild, a drag, an edit's end).
    class OwnSelection;
    int m_nOwnSelection = 0;
    uint64_t m_nOpenKey = 0;        // the open entry at the last rebuild, 0 for none
    uint32_t m_nProjectSerial = 0;  // the project at the last rebuild
    QMetaObject::Connection m_selectionWatch;
    void DiscardDragImage();

    std::unique_ptr<QLabel> m_pDragImage;  // the drag image on show
    std::vector<int> m_arrSelectedRows;    // the selected rows themselves
    QBasicTimer m_scrollTimer;
};

}
