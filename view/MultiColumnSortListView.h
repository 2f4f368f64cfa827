#pragma once
// The list view that sorts its rows by one or several columns when a header is clicked (Ctrl
// adds a sort key) and keeps its column widths in the profile; its header with the sort
// arrows; and the sorter that orders the rows by the natural order of one column's texts.
#include "ListEditView.h"

#include <QHeaderView>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <vector>

namespace xoq {

// Natural order of two texts: 1 when a sorts after b, else -1 (never 0). Runs of digits
// compare by value, a shorter run of equal value first; other characters by code unit.
int CompareNatural(const QString& a, const QString& b);

class CSortableHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int IDB_HDRDOWN = 156;
    static constexpr int IDB_HDRUP = 157;

    explicit CSortableHeaderCtrl(QWidget* parent = nullptr);
    ~CSortableHeaderCtrl() override;

    void SetSortImage(int column, bool ascending);
    void RemoveSortImage(int column);
    void RemoveAllSortImages();
    // 0 no arrow, IDB_HDRUP or IDB_HDRDOWN.
    int SortImage(int column) const;
    // The column's heading while the header cannot show it whole (its column is too narrow,
    // or the list's edge cuts it off), for the tool tip; empty while it shows whole.
    QString CutHeading(int column) const;

    // The keys held at the last release on the header, for the click handler.
    Qt::KeyboardModifiers m_lastModifiers;

signals:
    // An item click: the column, the button and the keys held.
    void itemClicked(int column, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    QPixmap m_bmpUp;
    QPixmap m_bmpDown;
    std::vector<int> m_images;  // per column
};

class CSortClass {
public:
    // A row's key text, its own item data and where it stood before the sort.
    struct CSortItem {
        QString text;
        uint32_t data = 0;
        int row = 0;
    };

    CSortClass(CListEditView* list, int column);
    ~CSortClass();
    CSortClass(const CSortClass&) = delete;
    CSortClass& operator=(const CSortClass&) = delete;

    // Stable: rows of equal text keep their order in both directions.
    void Sort(bool ascending);

private:
    CListEditView* m_pList;
    [[maybe_unused]] int m_nColumn;
    std::vector<CSortItem> m_items;
};

class CMultiColumnSortListView : public CListEditView {
    Q_OBJECT
public:
    static constexpr int kMaxSortKeys = 64;

    explicit CMultiColumnSortListView(QWidget* parent = nullptr);
    ~CMultiColumnSortListView() override;

    CSortableHeaderCtrl* GetHeader() const { return m_pHeader; }
    void SetProfileEntryName(const QString& name) { m_strEntry = name; }
    const QString& ProfileEntryName() const { return m_strEntry; }
    bool LoadColumnWidths();
    void SaveColumnWidths();
    void FitColumnWidth(int column);
    void RestoreColumnWidth(int column);

    // The header's item click: sorts by the column when the left button was used.
    virtual void OnHeaderClick(int column, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void SortByColumn(int column, bool addKey);

    // Per column: true when its next sort is ascending.
    std::vector<bool> m_arrAscending;
    // The sort keys, primary first; at most kMaxSortKeys.
    std::vector<int> m_arrSortKeys;

    static constexpr const char* kProfileSection = "ColumnWidths";

private:
    bool IsAscending(int column) const;
    void SetAscending(int column, bool ascending);
    void SortPass(int column, bool ascending);

    CSortableHeaderCtrl* m_pHeader = nullptr;
    QString m_strEntry;
};

}
