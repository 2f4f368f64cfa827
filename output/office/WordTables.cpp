// The document's tables: counted as the word processor counts them, their cells selected and
// aligned, and rows inserted like the selection's.
#include "WordPackageApp.h"

#include "WordXml.h"

namespace xoq::office {

using namespace wordxml;

namespace {

// Tables in document order, without those nested in another table's cells. Content controls and
// custom XML wrappers are looked through at any depth, so a table, a control holding one table and
// another table count as three.
std::vector<pugi::xml_node> topLevelTables(pugi::xml_node container)
{
    std::vector<pugi::xml_node> tables;
    for (pugi::xml_node n : container.children()) {
        if (is(n, "w:tbl")) {
            tables.push_back(n);
        } else if (is(n, "w:sdt") || is(n, "w:customXml")) {
            pugi::xml_node inner = is(n, "w:sdt") ? n.child("w:sdtContent") : n;
            for (pugi::xml_node t : topLevelTables(inner))
                tables.push_back(t);
        }
    }
    return tables;
}

// The cell emptied down to one paragraph that keeps the formatting of its first text.
void emptyCell(pugi::xml_node tc)
{
    // Looked up before the new paragraph is appended, so that it can only be one of the cell's old
    // paragraphs, or none.
    pugi::xml_node oldP = tc.child("w:p");
    pugi::xml_node p = tc.append_child("w:p");
    if (pugi::xml_node ppr = oldP.child("w:pPr"))
        p.append_copy(ppr);
    // An empty paragraph has no run to take formatting from, and typing then falls back on the
    // paragraph mark's properties. The first formatted run's properties are therefore copied to
    // the mark, unless the mark has its own.
    pugi::xml_node firstRun;
    for (pugi::xml_node n = oldP.first_child(); n && !firstRun; n = nextInOrder(n, oldP))
        if (is(n, "w:r") && n.child("w:rPr"))
            firstRun = n;
    if (firstRun && !p.child("w:pPr").child("w:rPr"))
        childOrFirst(p, "w:pPr").append_copy(firstRun.child("w:rPr"));
    for (pugi::xml_node c = tc.first_child(); c;) {
        // The next sibling is fetched first, since removing c ends its links. Nested tables and
        // further paragraphs go too; only the new paragraph and the cell's properties stay.
        pugi::xml_node next = c.next_sibling();
        if (c != p && !is(c, "w:tcPr"))
            tc.remove_child(c);
        c = next;
    }
}

// One empty row like the given one, above it: its properties, its cells with theirs, no
// bookmarks and no ids of its own.
pugi::xml_node insertEmptyRowLike(pugi::xml_node row)
{
    pugi::xml_node proto = row.parent().insert_copy_before(row, row);
    // Bookmarks and paragraph ids must be unique in a document, so the copy may not repeat them.
    for (const char* name : {kMark, "w:bookmarkStart", "w:bookmarkEnd"})
        removeAll(proto, name);
    for (const char* name : {"w14:paraId", "w14:textId"})
        proto.remove_attribute(name);
    for (pugi::xml_node tc : proto.children("w:tc"))
        emptyCell(tc);
    return proto;
}

}

int CWordPackageApp::TablesCount()
{
    RequireDocument();
    return int(topLevelTables(Body()).size());
}

pugi::xml_node CWordPackageApp::TableAt(int table)
{
    // Tables are numbered from 1: table 2 is tables[1], and 0 is refused.
    const std::vector<pugi::xml_node> tables = topLevelTables(Body());
    if (table < 1 || table > int(tables.size()))
        throw COfficeError(QStringLiteral("The document has no table %1; it has %2.").arg(table).arg(tables.size()));
    return tables[size_t(table - 1)];
}

pugi::xml_node CWordPackageApp::CellAt(int table, int row, int column)
{
    pugi::xml_node t = TableAt(table);
    const std::vector<pugi::xml_node> rows = elementChildren(t, "w:tr");
    if (row < 1 || row > int(rows.size()))
        throw COfficeError(QStringLiteral("Table %1 has no row %2; it has %3.").arg(table).arg(row).arg(rows.size()));
    // Counts the cell elements of this row, not grid columns: after a cell that spans two columns,
    // the next one is cell 2.
    const std::vector<pugi::xml_node> cells = elementChildren(rows[size_t(row - 1)], "w:tc");
    if (column < 1 || column > int(cells.size()))
        throw COfficeError(
            QStringLiteral("Row %2 of table %1 has no cell %3; it has %4.").arg(table).arg(row).arg(column).arg(cells.size()));
    return cells[size_t(column - 1)];
}

void CWordPackageApp::SelectCell(int table, int row, int column)
{
    RequireDocument();
    // Found before the selection is touched, so a wrong index throws and leaves the old selection
    // standing.
    pugi::xml_node tc = CellAt(table, row, column);
    // Must come before the clearing: it brings back the main selection saved while in the header,
    // whose markers are then removed as well. The other way round they would stay in the document.
    MoveToMain();
    ClearSelection(m_sel);
    // The cell's content runs from its first paragraph to its last, which the format keeps last.
    pugi::xml_node first;
    for (pugi::xml_node c : tc.children())
        if (c.type() == pugi::node_element && !is(c, "w:tcPr")) {
            first = c;
            break;
        }
    // A cell that is empty or begins with a nested table gets a paragraph in front, because the
    // start marker needs one to stand in.
    if (!is(first, "w:p")) {
        pugi::xml_node pr = tc.child("w:tcPr");
        first = pr ? tc.insert_child_after("w:p", pr) : tc.prepend_child("w:p");
    }
    pugi::xml_node last = tc.last_child();
    while (last && last.type() != pugi::node_element)
        last = last.previous_sibling();
    if (!is(last, "w:p"))
        last = tc.append_child("w:p");
    pugi::xml_node s = markAtStart(first);
    m_sel = {m_mainPart, s, markAtEnd(last), false};
}

void CWordPackageApp::SetCellVerticalAlignment(int table, int row, int column, int alignment)
{
    RequireDocument();
    // 2 is refused like any other value not listed here.
    const char* value = alignment == 0 ? "top" : alignment == 1 ? "center" : alignment == 3 ? "bottom" : nullptr;
    if (!value)
        throw COfficeError(QStringLiteral("%1 is no vertical alignment of a cell.").arg(alignment));
    pugi::xml_node tc = CellAt(table, row, column);
    pugi::xml_node pr = childOrFirst(tc, "w:tcPr");
    // The old setting goes first, so that the cell ends up with exactly one.
    while (pugi::xml_node old = pr.child("w:vAlign"))
        pr.remove_child(old);
    // The format fixes the order of cell properties. The new element goes before the first of
    // these found, or at the end when there is none.
    pugi::xml_node before;
    for (const char* later : {"w:hideMark", "w:headers", "w:cellIns", "w:cellDel", "w:cellMerge", "w:tcPrChange"})
        if ((before = pr.child(later)))
            break;
    pugi::xml_node v = before ? pr.insert_child_before("w:vAlign", before) : pr.append_child("w:vAlign");
    v.append_attribute("w:val") = value;
}

void CWordPackageApp::InsertRows(int count)
{
    RequireDocument();
    if (count < 1)
        throw COfficeError(QStringLiteral("%1 rows cannot be inserted.").arg(count));
    // The row is found through the marker, and the part is noted below, before the selection is
    // cleared and both are lost.
    pugi::xml_node row = ancestor(m_sel.start, "w:tr");
    if (!row)
        throw COfficeError(QStringLiteral("The selection is not in a table; no rows can be inserted."));
    if (!row.child("w:tc"))
        throw COfficeError(QStringLiteral("The selection's table row has no cells of its own to copy."));
    const QString part = m_sel.part;
    ClearSelection(m_sel);
    pugi::xml_node table = row.parent();
    pugi::xml_node proto = insertEmptyRowLike(row);
    // With a count of 3, the first new row is already in place and two copies follow between it
    // and the original row. The new rows thus stand together above the original, with proto on
    // top.
    for (int i = 1; i < count; ++i)
        table.insert_copy_before(proto, row);
    // The rows are written cell by cell next: the selection waits at the first new cell.
    m_sel = {part, markAtStart(proto.child("w:tc").child("w:p")), {}, false};
}

}
