#pragma once
// A report-style list whose columns come from one headings string ("Name,100;Size,60") and
// whose rows sort when a column heading is clicked: by number when both cells are all
// digits, by date when both are dd/mm/yyyy dates, otherwise as text. The header draws an
// arrow in the sorted column's heading.
#include <QHeaderView>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace xoq {

class Archive;

class CSortHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    explicit CSortHeaderCtrl(QWidget* parent = nullptr);
    ~CSortHeaderCtrl() override;

    // Shows the arrow in column's heading; a heading once drawn by us stays so.
    void SetSortColumn(int column, bool ascending);
    int SortColumn() const { return m_nSortColumn; }
    bool IsAscending() const { return m_bAscending; }
    bool IsOwnerDrawn(int column) const { return m_OwnerDrawn.count(column) != 0; }

    // Column count, then each width, as 32-bit integers. A stored layout with another column
    // count is ignored. Throws ArchiveError when the data ends early.
    void Serialize(Archive& ar);

    int m_nSortColumn = -1;
    bool m_bAscending = true;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DrawItem(QPainter* painter, const QRect& rect, int logicalIndex) const;

    std::set<int> m_OwnerDrawn;
    int m_nPressed = -1;
};

// Per row: copies of the cell texts (what sorting reads) and the caller's item data.
struct SortRowData {
    QStringList texts;
    uint32_t userData = 0;
};

class CSortListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CSortListCtrl(QWidget* parent = nullptr);
    ~CSortListCtrl() override;

    // Appends one left-aligned column per "heading,width" pair; pairs are separated by ';'.
    // Text after the last ';' without a comma is ignored.
    bool SetHeadings(const QString& headings);
    int ColumnCount() const { return m_nColumns; }

    // Appends a row with one text per column (missing texts are empty, extra ones ignored);
    // answers its index, or -1 when the list has no column.
    int AddItem(const QStringList& texts);
    template <typename... More>
    int AddItem(const QString& first, const More&... more)
    {
        return AddItem(QStringList{first, QString(more)...});
    }
    bool DeleteItem(int row);
    bool DeleteAllItems();
    bool SetItemText(int row, int column, const QString& text);
    bool SetItemData(int row, uint32_t data);
    uint32_t GetItemData(int row) const;

    int GetItemCount() const { return topLevelItemCount(); }
    QString GetItemText(int row, int column) const;
    // Selected rows in ascending order.
    std::vector<int> GetSelectedRows() const;
    bool SetItemSelected(int row, bool selected);
    bool SetFocusedItem(int row);

    void SortByColumn(int column, bool ascending);
    int SortColumn() const { return m_nSortColumn; }
    bool IsAscending() const { return m_bAscending; }

    // Column widths in the application profile, section "ListCtrls", entry the control id.
    void SaveColumnInfo();
    void LoadColumnInfo();

    // The order of two cell texts: -1, 0 or 1.
    static int CompareTexts(const QString& a, const QString& b);
    // Rows by the sorted column, in the sort direction.
    int CompareRows(const SortRowData& a, const SortRowData& b) const;

    CSortHeaderCtrl* m_Header;  // owned by the view

signals:
    // A double click on a row.
    void rowDoubleClicked(int row);

private:
    void OnColumnClick(int column);
    const SortRowData* RowData(int row) const;
    SortRowData* RowData(int row);

    int m_nColumns = 0;
    int m_nSortColumn = -1;
    bool m_bAscending = true;
};

}
