/*
 * Fills a copy of a workbook template by editing the XML of its package parts directly, with no
 * spreadsheet program involved. AddWorkbook has to come first: it opens the package, finds the
 * workbook part through the relationships and lists the worksheets. Worksheet then loads one by
 * name and returns the index that the cell and range calls take. Those calls change the sheet's
 * XML tree in place and note the rows they touch, and SaveAs uses the notes to raise row heights
 * before the package is written. The cell reference functions at the end translate between texts
 * such as "I3" and row and column numbers counted from 1.
 */
#include "ExcelPackageApp.h"

#include "CellTextHeight.h"
#include "OoxmlPackage.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace xoq::office {

namespace {

// The limits of an .xlsx sheet: 2^20 rows and 2^14 columns, the last one being XFD (24 * 676 + 6 *
// 26 + 4 = 16384).
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// MakeWorkbook accepts this type and the template type below for the main part, and leaves this
// one in the copy.
constexpr const char* kWorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr const char* kTemplateType = "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
constexpr const char* kStylesType = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

std::function<std::unique_ptr<IExcelApp>()>& factory()
{
    // Built on the first call, so a factory may be set even while other static objects are still
    // being initialised.
    static std::function<std::unique_ptr<IExcelApp>()> f;
    return f;
}

bool endsWith(const char* s, const char* tail)
{
    // The length test comes first: with a tail longer than s, s + n - m would point before the
    // string.
    const size_t n = std::strlen(s), m = std::strlen(tail);
    return n >= m && std::strcmp(s + n - m, tail) == 0;
}

// A relationship's target as a part name, resolved against the folder of its source part.
QString resolveTarget(const QString& sourcePart, const QString& target)
{
    // A leading slash counts from the package root. Part names are kept without it, so
    // "/xl/styles.xml" becomes "xl/styles.xml".
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = sourcePart.lastIndexOf(u'/');
    // The folder keeps its slash: "xl/workbook.xml" with target "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml". A source without a folder leaves the target as it is.
    const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
    QString path = QDir::cleanPath(folder + target);
    // A target that climbs out of the package gives an empty name, which callers treat as no part:
    // FindWorkbookPart throws and ReadSheetParts passes over the sheet.
    return path.startsWith(QStringLiteral("../")) ? QString() : path;
}

QString horizontalName(int alignment)
{
    // Both numberings lead to the words the styles part uses. An unknown number gives an empty
    // string, which SetRangeHorizontalAlignment turns into an exception.
    switch (alignment) {
    case 1: return QStringLiteral("general");
    case 2:
    case -4131: return QStringLiteral("left");
    case 3:
    case -4108: return QStringLiteral("center");
    case 4:
    case -4152: return QStringLiteral("right");
    case 5: return QStringLiteral("fill");
    case 6:
    case -4130: return QStringLiteral("justify");
    case 7: return QStringLiteral("centerContinuous");
    case -4117: return QStringLiteral("distributed");
    default: return {};
    }
}

// The shortest decimal text that reads back as the same float.
std::string floatText(float value)
{
    // to_chars ignores the locale, so the decimal sign is a point, and 0.1f is written as 0.1 and
    // not with the extra digits it would show as a double. It sets no terminating null, hence the
    // string is cut at r.ptr.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// The sheet's relationship id, whatever prefix the workbook gave the relationships namespace.
QString relationshipId(pugi::xml_node sheet)
{
    // The colon keeps the sheet's own sheetId attribute from matching.
    for (pugi::xml_attribute a : sheet.attributes())
        if (endsWith(a.name(), ":id"))
            return QString::fromUtf8(a.value());
    return {};
}

// Gives 0 for a missing number, which no real row has, as rows count from 1.
int rowNumber(pugi::xml_node row) { return row.attribute("r").as_int(0); }

int cellColumn(pugi::xml_node c)
{
    // ParseCellReference sets its results only on success, so an unreadable reference leaves
    // column 0. updateDimension relies on that to pass over such cells.
    int row = 0, column = 0;
    ParseCellReference(QString::fromUtf8(c.attribute("r").value()), &row, &column);
    return column;
}

// Its sheets hold pugi nodes, which own nothing and only point into documents reached through
// m_pkg. They must not be used once the package holds another workbook, so AddWorkbook drops them
// before it opens one.
class CExcelPackageApp : public IExcelApp {
public:
    void AddWorkbook(const QString& templatePath) override
    {
        // A second workbook would be a second document; the reports need one at a time.
        m_sheets.clear();
        m_sheetParts.clear();
        m_alignedStyles.clear();
        m_savedPath.clear();
        // Set again only after every step below has succeeded, so a template that fails halfway
        // leaves later calls throwing instead of working on a half-read workbook.
        m_open = false;
        const QFileInfo info(templatePath);
        if (!info.isFile())
            throw COfficeError(QStringLiteral("The workbook template %1 cannot be found.").arg(templatePath));
        QString error;
        if (!m_pkg.Open(templatePath, &error))
            throw COfficeError(damaged(templatePath, error));
        // The order matters: the first step finds m_workbookPart, by which the second looks up the
        // content type and the third resolves the sheets.
        FindWorkbookPart(templatePath);
        MakeWorkbook(templatePath);
        ReadSheetParts(templatePath);
        m_strTemplate = templatePath;
        m_open = true;
    }

    int Worksheet(const QString& name) override
    {
        requireWorkbook();
        // A sheet asked for twice gives the same index. Callers get an index and not a pointer
        // because the push_back below can move the Sheet records.
        for (size_t i = 0; i < m_sheets.size(); ++i)
            if (m_sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        for (const auto& [sheetName, part] : m_sheetParts) {
            if (sheetName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            QString error;
            pugi::xml_document* xml = m_pkg.Xml(part, &error);
            // The root element is checked as well, since a workbook can also list sheets of other
            // kinds, such as chart sheets, which have no cells.
            pugi::xml_node root = xml ? xml->document_element() : pugi::xml_node();
            if (!root || std::strcmp(root.name(), "worksheet") != 0)
                throw COfficeError(damaged(m_strTemplate, QStringLiteral("the worksheet \"%1\" cannot be read %2")
                                                              .arg(name, error)
                                                              .trimmed()));
            Sheet sheet{sheetName, part, root, sheetDataOf(root), {}};
            // Must run before the first findCell, which finds rows and cells by their r attributes
            // alone.
            numberRowsAndCells(sheet.data);
            m_sheets.push_back(sheet);
            return int(m_sheets.size() - 1);
        }
        throw COfficeError(QStringLiteral("The workbook has no worksheet \"%1\".").arg(name));
    }

    void SetCellText(int sheet, int row, int column, const QString& text) override
    {
        pugi::xml_node c = clearedCell(sheet, row, column);
        // An inline string keeps the text inside the cell, so the workbook's table of shared
        // strings needs no change.
        c.append_attribute("t") = "inlineStr";
        pugi::xml_node t = c.append_child("is").append_child("t");
        // Without this, spaces at the start or end of the text could be lost when the file is
        // read.
        t.append_attribute("xml:space") = "preserve";
        t.text().set(XmlSafeUtf8(text).c_str());
    }

    void SetCellFloat(int sheet, int row, int column, float value) override
    {
        pugi::xml_node c = clearedCell(sheet, row, column);
        // A cell has no way to write infinity or NaN as a number, so it gets an error value; the
        // text "inf" in a numeric cell would make the file unreadable.
        if (!std::isfinite(value)) {
            c.append_attribute("t") = "e";
            c.append_child("v").text().set("#NUM!");
            return;
        }
        c.append_child("v").text().set(floatText(value).c_str());
    }

    void SetCellShort(int sheet, int row, int column, int16_t value) override
    {
        pugi::xml_node c = clearedCell(sheet, row, column);
        // A cell without a t attribute is a number, and clearedCell has removed whatever type the
        // cell had before.
        c.append_child("v").text().set(int(value));
    }

    void SetRangeMergeCells(int sheet, const QString& first, const QString& last, bool merge) override
    {
        Sheet& s = sheetAt(sheet);
        const Area a = area(first, last);
        pugi::xml_node merges = s.root.child("mergeCells");
        // Merged areas may not overlap: those that meet the range go, as when the range is
        // merged or unmerged in the spreadsheet program.
        if (merges) {
            // Gathered first and removed afterwards, because removing an element during the loop
            // would break the iteration over its siblings.
            std::vector<pugi::xml_node> overlapping;
            for (pugi::xml_node m : merges.children("mergeCell")) {
                Area b;
                if (parseMergeCell(m, &b) && a.meets(b))
                    overlapping.push_back(m);
            }
            for (pugi::xml_node m : overlapping)
                merges.remove_child(m);
        }
        // A range of one cell is never written as merged, though it still dissolves the merged
        // areas it meets. Covered cells are looked up without creating them, so merging adds no
        // cells to the sheet.
        if (merge && !(a.top == a.bottom && a.left == a.right)) {
            // The element may be missing, or may have stood there with other areas in it; the new
            // area is added to those.
            if (!merges)
                merges = insertInOrder(s.root, "mergeCells");
            merges.append_child("mergeCell").append_attribute("ref") =
                (CellReference(a.top, a.left) + u':' + CellReference(a.bottom, a.right)).toUtf8().constData();
            // Only the top left cell of a merged area keeps its value.
            for (int r = a.top; r <= a.bottom; ++r)
                for (int col = a.left; col <= a.right; ++col)
                    if (r != a.top || col != a.left)
                        if (pugi::xml_node c = findCell(s, r, col, false))
                            clearValue(c);
        }
        // The count has to match the entries, and an empty mergeCells element is not allowed by
        // the schema, so it goes with its last entry.
        if (merges) {
            const auto n = std::distance(merges.children("mergeCell").begin(), merges.children("mergeCell").end());
            if (n == 0)
                s.root.remove_child(merges);
            else {
                merges.remove_attribute("count");
                merges.prepend_attribute("count") = int(n);
            }
        }
    }

    void SetRangeHorizontalAlignment(int sheet, const QString& first, const QString& last, int alignment) override
    {
        Sheet& s = sheetAt(sheet);
        const Area a = area(first, last);
        const QString horizontal = horizontalName(alignment);
        if (horizontal.isEmpty())
            throw COfficeError(QStringLiteral("%1 is no horizontal alignment.").arg(alignment));
        // Missing cells are made, so that blank cells of the range carry the alignment too. Each
        // cell gets a variant of its own format, so fonts and borders that differ within the range
        // stay as they are.
        for (int r = a.top; r <= a.bottom; ++r)
            for (int col = a.left; col <= a.right; ++col) {
                pugi::xml_node c = findCell(s, r, col, true);
                const int style = alignedStyle(c.attribute("s").as_int(0), horizontal);
                // A cell without s uses format 0, which is the base passed to alignedStyle in that
                // case.
                if (!c.attribute("s"))
                    c.insert_attribute_after("s", c.attribute("r"));
                c.attribute("s") = style;
            }
    }

    void SaveAs(const QString& path) override
    {
        requireWorkbook();
        // Only sheets loaded through Worksheet are visited. Saving twice does no harm to the
        // heights, as rows are only ever raised.
        for (Sheet& s : m_sheets) {
            fitRowHeights(s);
            updateDimension(s);
        }
        QString error;
        if (!m_pkg.Save(path, &error))
            throw COfficeError(QStringLiteral("The workbook cannot be written to %1: %2").arg(path, error));
        // Kept only after a successful write, so SetVisible opens the last workbook that was
        // really written.
        m_savedPath = path;
    }

    bool SetVisible(bool visible) override { return !visible || OpenWithDesktop(m_savedPath); }

    void SetSaved(bool saved) override { m_bSaved = saved; }

private:
    // A loaded worksheet: root is its worksheet element and data the sheetData element inside it,
    // which holds the rows.
    struct Sheet {
        QString name, part;
        pugi::xml_node root, data;
        std::set<int> written;  // rows with cells written or formatted here
    };
    // What row fitting needs to know of a cell format. The position in the list from cellLooks is
    // the number in a cell's s attribute.
    struct CellLook {
        CellFont font;
        bool wrap = false;
    };
    // A block of cells with both ends included, counted from 1. parseArea sorts the corners, so
    // top <= bottom and left <= right hold, and meets depends on that.
    struct Area {
        int top = 0, left = 0, bottom = 0, right = 0;
        bool meets(const Area& o) const
        {
            // True when the blocks share at least one cell: I3:M3 and M3:N4 meet in M3, while
            // I3:M3 and I4:M4 do not.
            return top <= o.bottom && o.top <= bottom && left <= o.right && o.left <= right;
        }
    };

    static QString damaged(const QString& path, const QString& why)
    {
        return QStringLiteral("The workbook template %1 cannot be used: %2.").arg(path, why);
    }

    // The part the package's relationships name as its main document.
    void FindWorkbookPart(const QString& templatePath)
    {
        QString error;
        pugi::xml_document* rootRels = m_pkg.Xml(QStringLiteral("_rels/.rels"), &error);
        if (!rootRels)
            throw COfficeError(damaged(templatePath, error.isEmpty() ? QStringLiteral("no package relationships") : error));
        // Only the tail of the type is compared, as the transitional and strict forms of the
        // format use different addresses before it.
        for (pugi::xml_node r : rootRels->child("Relationships").children("Relationship"))
            if (endsWith(r.attribute("Type").value(), "/officeDocument"))
                m_workbookPart = resolveTarget(QString(), QString::fromUtf8(r.attribute("Target").value()));
        if (m_workbookPart.isEmpty() || !m_pkg.Has(m_workbookPart))
            throw COfficeError(damaged(templatePath, QStringLiteral("no workbook part")));
    }

    // The new workbook is a workbook, whatever the template was.
    void MakeWorkbook(const QString& templatePath)
    {
        QString error;
        pugi::xml_document* types = m_pkg.Xml(QStringLiteral("[Content_Types].xml"), &error);
        if (!types)
            throw COfficeError(damaged(templatePath, error));
        if (!types->child("Types"))
            throw COfficeError(damaged(templatePath, QStringLiteral("[Content_Types].xml lists no content types")));
        // The word override has its special meaning only after a member function's declarator;
        // here it is an ordinary variable.
        pugi::xml_node override;
        for (pugi::xml_node o : types->child("Types").children("Override"))
            if (QString::fromUtf8(o.attribute("PartName").value()) == u'/' + m_workbookPart)
                override = o;
        // On an empty node pugi gives an empty string and not a null pointer, so the comparisons
        // below can run before anything is known to exist.
        const char* type = override.attribute("ContentType").value();
        if (!override || (std::strcmp(type, kWorkbookType) != 0 && std::strcmp(type, kTemplateType) != 0))
            throw COfficeError(damaged(templatePath, QStringLiteral("the main part is no workbook")));
        // A file with the extension .xlsx that still declared itself a template would be refused
        // by the spreadsheet program.
        override.attribute("ContentType") = kWorkbookType;
    }

    // The worksheets the workbook lists, by name, and its styles part.
    void ReadSheetParts(const QString& templatePath)
    {
        QString error;
        pugi::xml_document* workbook = m_pkg.Xml(m_workbookPart, &error);
        if (!workbook || std::strcmp(workbook->document_element().name(), "workbook") != 0)
            throw COfficeError(damaged(templatePath, error.isEmpty() ? QStringLiteral("no workbook") : error));
        const QString wbRels = RelsPartOf(m_workbookPart);
        pugi::xml_document* rels = m_pkg.Xml(wbRels, &error);
        if (!rels)
            throw COfficeError(damaged(templatePath, error.isEmpty() ? QStringLiteral("no workbook relationships") : error));
        // Relationship id to part name. The workbook lists its sheets by id only, so this map is
        // what joins a sheet's name to its part.
        std::map<QString, QString> targets;
        for (pugi::xml_node r : rels->child("Relationships").children("Relationship")) {
            const QString target = resolveTarget(m_workbookPart, QString::fromUtf8(r.attribute("Target").value()));
            targets[QString::fromUtf8(r.attribute("Id").value())] = target;
            if (endsWith(r.attribute("Type").value(), "/styles"))
                m_stylesPart = target;
        }
        for (pugi::xml_node s : workbook->document_element().child("sheets").children("sheet")) {
            // A sheet whose relationship is missing or has no usable target is left out, and
            // asking for it later throws as for a name the workbook lacks.
            const auto it = targets.find(relationshipId(s));
            if (it != targets.end() && !it->second.isEmpty())
                m_sheetParts.push_back({QString::fromUtf8(s.attribute("name").value()), it->second});
        }
    }

    void requireWorkbook() const
    {
        if (!m_open)
            throw COfficeError(QStringLiteral("No workbook is open."));
    }

    Sheet& sheetAt(int sheet)
    {
        requireWorkbook();
        if (sheet < 0 || size_t(sheet) >= m_sheets.size())
            throw COfficeError(QStringLiteral("No such worksheet."));
        // The reference is good only until the next Worksheet call, whose push_back may move the
        // vector's elements.
        return m_sheets[size_t(sheet)];
    }

    static bool parseArea(const QString& first, const QString& last, Area* a)
    {
        // The corners may come in any order: "M5" and "I3" give top 3, left 9, bottom 5, right 13.
        // The area is written only when both corners can be read.
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        if (!ParseCellReference(first, &r1, &c1) || !ParseCellReference(last, &r2, &c2))
            return false;
        *a = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
        return true;
    }

    static Area area(const QString& first, const QString& last)
    {
        Area a;
        if (!parseArea(first, last, &a))
            throw COfficeError(QStringLiteral("%1:%2 is no range of cells.").arg(first, last));
        return a;
    }

    // The worksheet's elements in the order the schema gives them; a new one goes before the
    // first present element that follows it.
    static pugi::xml_node insertInOrder(pugi::xml_node root, const char* name)
    {
        // The order is part of the format, and the spreadsheet program reports a sheet with
        // misplaced elements as damaged.
        static const char* const order[] = {
            "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
            "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate",
            "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations",
            "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
            "customProperties", "cellWatches", "ignoredErrors", "smartTags", "drawing", "legacyDrawing",
            "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls", "webPublishItems", "tableParts",
            "extLst"};
        // A name not in the table ranks after all the others, so known elements are put before it.
        auto rank = [](const char* n) {
            for (size_t i = 0; i < std::size(order); ++i)
                if (std::strcmp(order[i], n) == 0)
                    return int(i);
            return int(std::size(order));
        };
        const int mine = rank(name);
        // With sheetData (5) and pageMargins (20) present, a new mergeCells (14) passes the first
        // and goes before the second. Text and comment nodes are passed over.
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element && rank(child.name()) > mine)
                return root.insert_child_before(name, child);
        return root.append_child(name);
    }

    static pugi::xml_node sheetDataOf(pugi::xml_node root)
    {
        pugi::xml_node data = root.child("sheetData");
        return data ? data : insertInOrder(root, "sheetData");
    }

    // Rows and cells may leave out their numbers, counting on from the one before; numbered
    // here once so that every lookup can read them.
    static void numberRowsAndCells(pugi::xml_node data)
    {
        // A row without a number after row 3 becomes row 4. Columns start afresh in each row, so a
        // cell without a reference after B4 becomes C4.
        int r = 0;
        for (pugi::xml_node row : data.children("row")) {
            r = row.attribute("r") ? rowNumber(row) : r + 1;
            if (!row.attribute("r"))
                row.prepend_attribute("r") = r;
            int col = 0;
            for (pugi::xml_node c : row.children("c")) {
                if (c.attribute("r")) {
                    col = cellColumn(c);
                    continue;
                }
                ++col;
                c.prepend_attribute("r") = CellReference(r, col).toUtf8().constData();
            }
        }
    }

    // The style a new cell takes: its row's when the row carries one, else its column's.
    static int defaultStyle(const Sheet& s, pugi::xml_node row, int column)
    {
        // A row's s attribute counts only together with customFormat; without it the column's
        // style applies.
        if (row.attribute("customFormat").as_bool() && row.attribute("s"))
            return row.attribute("s").as_int();
        // One col element covers the columns from min to max, both included.
        for (pugi::xml_node col : s.root.child("cols").children("col"))
            if (column >= col.attribute("min").as_int() && column <= col.attribute("max").as_int())
                return col.attribute("style").as_int(0);
        return 0;
    }

    // The cell's element, made in its place (rows and cells in ascending order) when missing.
    // The summary writes in ascending order, so the search starts from the end.
    pugi::xml_node findCell(Sheet& s, int row, int column, bool create)
    {
        // Checked even when nothing is to be created, so a position outside the sheet throws
        // instead of passing for an empty cell.
        if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
            throw COfficeError(QStringLiteral("The cell (%1, %2) is outside the worksheet.").arg(row).arg(column));
        // Stops at the last row that is not below the wanted one. With rows 1, 2 and 5, a search
        // for 4 ends at row 2 and the new row goes between 2 and 5; if all rows lie below, it goes
        // first.
        pugi::xml_node r = s.data.last_child();
        while (r && !(std::strcmp(r.name(), "row") == 0 && rowNumber(r) <= row))
            r = r.previous_sibling();
        if (!r || rowNumber(r) != row) {
            if (!create)
                return {};
            r = r ? s.data.insert_child_after("row", r) : s.data.prepend_child("row");
            r.append_attribute("r") = row;
        }
        // The same walk within the row, by column. Keeping the order matters beyond the search:
        // the format wants rows and cells ascending.
        pugi::xml_node c = r.last_child();
        while (c && !(std::strcmp(c.name(), "c") == 0 && cellColumn(c) <= column))
            c = c.previous_sibling();
        // Only a call that may create counts as writing. Clearing the covered cells of a merged
        // area does not mark their rows for SaveAs.
        if (c && cellColumn(c) == column) {
            if (create)
                s.written.insert(row);
            return c;
        }
        if (!create)
            return {};
        s.written.insert(row);
        c = c ? r.insert_child_after("c", c) : r.prepend_child("c");
        c.append_attribute("r") = CellReference(row, column).toUtf8().constData();
        // Format 0 is what a cell without s has anyway, so it is not written out.
        if (const int style = defaultStyle(s, r, column))
            c.append_attribute("s") = style;
        return c;
    }

    static void clearValue(pugi::xml_node c)
    {
        // Formulas, values and inline texts all go, while the s attribute stays and with it the
        // cell's format.
        while (c.first_child())
            c.remove_child(c.first_child());
        // A type left behind would change the meaning of the next value: with t="s" a number would
        // be read as an index into the shared strings.
        c.remove_attribute("t");
    }

    pugi::xml_node clearedCell(int sheet, int row, int column)
    {
        pugi::xml_node c = findCell(sheetAt(sheet), row, column, true);
        clearValue(c);
        return c;
    }

    pugi::xml_node stylesRoot()
    {
        // With no styles part named, the smallest usable one is made: a single font, fill, border
        // and cell format, so that format 0, which unformatted cells use, exists.
        if (m_stylesPart.isEmpty()) {
            m_stylesPart = resolveTarget(m_workbookPart, QStringLiteral("styles.xml"));
            pugi::xml_node root = m_pkg.NewXml(m_stylesPart).append_child("styleSheet");
            root.append_attribute("xmlns") = kMainNs;
            root.append_child("fonts").append_attribute("count") = 1;
            root.child("fonts").append_child("font").append_child("sz").append_attribute("val") = 11;
            root.append_child("fills").append_attribute("count") = 1;
            root.child("fills").append_child("fill").append_child("patternFill").append_attribute("patternType") = "none";
            root.append_child("borders").append_attribute("count") = 1;
            root.child("borders").append_child("border");
            root.append_child("cellXfs").append_attribute("count") = 1;
            root.child("cellXfs").append_child("xf");
            // The part counts only once the workbook's relationships point to it and the content
            // types declare it; both entries belong to making it.
            AddRelationship(m_pkg, RelsPartOf(m_workbookPart), ns::kStylesRel, QStringLiteral("styles.xml"));
            AddOverrideContentType(m_pkg, m_stylesPart, kStylesType);
        }
        QString error;
        pugi::xml_document* styles = m_pkg.Xml(m_stylesPart, &error);
        pugi::xml_node root = styles ? styles->document_element() : pugi::xml_node();
        if (!root || std::strcmp(root.name(), "styleSheet") != 0)
            throw COfficeError(damaged(m_strTemplate, QStringLiteral("the styles cannot be read %1").arg(error).trimmed()));
        return root;
    }

    // A cell format like base with the horizontal alignment, added once per pair.
    int alignedStyle(int base, const QString& horizontal)
    {
        // With 12 formats in the list, centring format 3 appends a copy as number 12 and sets the
        // count to 13. The next cell with format 3 gets 12 again from the map, so a long range
        // does not fill the list with equal formats.
        const auto key = std::make_pair(base, horizontal);
        if (const auto it = m_alignedStyles.find(key); it != m_alignedStyles.end())
            return it->second;
        pugi::xml_node root = stylesRoot();
        pugi::xml_node xfs = root.child("cellXfs");
        if (!xfs) {
            // The formats for cells follow cellStyleXfs in the schema, or the borders when that is
            // absent.
            xfs = root.insert_child_after("cellXfs", root.child("cellStyleXfs") ? root.child("cellStyleXfs")
                                                                               : root.child("borders"));
            // A first plain format keeps index 0 for cells without s; the aligned one then becomes
            // number 1.
            xfs.append_child("xf");
        }
        // Taken before the copy is appended, so its size is the index of the new format.
        std::vector<pugi::xml_node> list;
        for (pugi::xml_node xf : xfs.children("xf"))
            list.push_back(xf);
        // A base number outside the list gets an empty format to carry the alignment.
        pugi::xml_node copy = base >= 0 && size_t(base) < list.size()
            ? xfs.append_copy(list[size_t(base)])
            : xfs.append_child("xf");
        if (!copy.attribute("applyAlignment"))
            copy.append_attribute("applyAlignment");
        copy.attribute("applyAlignment") = "1";
        // An alignment copied from the base keeps its other settings, such as wrapping. A new one
        // is put first because the schema wants it before any protection element.
        pugi::xml_node align = copy.child("alignment");
        if (!align)
            align = copy.prepend_child("alignment");
        if (!align.attribute("horizontal"))
            align.append_attribute("horizontal");
        align.attribute("horizontal") = horizontal.toUtf8().constData();
        xfs.remove_attribute("count");
        xfs.prepend_attribute("count") = int(list.size() + 1);
        const int index = int(list.size());
        m_alignedStyles[key] = index;
        return index;
    }

    // The font and wrapping of each cell format; empty without styles.
    std::vector<CellLook> cellLooks()
    {
        std::vector<CellLook> looks;
        pugi::xml_document* styles = m_stylesPart.isEmpty() ? nullptr : m_pkg.Xml(m_stylesPart);
        if (!styles)
            return looks;
        pugi::xml_node root = styles->document_element();
        std::vector<CellFont> fonts;
        // Fonts are gathered first, as the formats below refer to them by position.
        for (pugi::xml_node f : root.child("fonts").children("font")) {
            CellFont font;
            font.family = QString::fromUtf8(f.child("name").attribute("val").as_string("Calibri"));
            // The bounds keep a senseless size in the styles from giving rows without height or of
            // enormous height.
            font.points = std::clamp(f.child("sz").attribute("val").as_double(11), 1.0, 409.0);
            // The element alone means bold; only an explicit false value, as in val="0", switches
            // it off.
            font.bold = f.child("b") && f.child("b").attribute("val").as_bool(true);
            fonts.push_back(font);
        }
        for (pugi::xml_node xf : root.child("cellXfs").children("xf")) {
            CellLook look;
            const unsigned id = xf.attribute("fontId").as_uint(0);
            // Every format adds exactly one entry, even with a bad font number, since a gap would
            // shift the formats after it.
            if (id < fonts.size())
                look.font = fonts[id];
            else if (!fonts.empty())
                look.font = fonts[0];
            look.wrap = xf.child("alignment").attribute("wrapText").as_bool(false);
            looks.push_back(look);
        }
        return looks;
    }

    static QString cellText(pugi::xml_node c)
    {
        const char* type = c.attribute("t").value();
        if (std::strcmp(type, "inlineStr") == 0) {
            QString text;
            // The search goes to any depth, so a text split into runs of different formatting is
            // joined in order.
            for (pugi::xpath_node t : c.child("is").select_nodes(".//t"))
                text += QString::fromUtf8(t.node().text().get());
            return text;
        }
        // Numbers do not wrap; shared strings are not written here.
        return std::strcmp(type, "str") == 0 ? QString::fromUtf8(c.child("v").text().get()) : QString();
    }

    // The cell formats' fonts, each measured once it is first asked for.
    class CellMeasures {
    public:
        // Keeps a reference to the looks, which must outlive it; fitRowHeights holds both. The
        // list of measures never changes its size, so references returned by Of stay good.
        explicit CellMeasures(const std::vector<CellLook>& looks)
            : m_looks(looks), m_measures(looks.size())
        {
        }
        // The style must lie within the looks: wrappedTextPoints checks it for each cell, and
        // fitRowHeights asks for format 0 only after seeing that the list is not empty.
        const CCellTextMeasure& Of(size_t style)
        {
            if (!m_measures[style])
                m_measures[style].emplace(m_looks[style].font);
            return *m_measures[style];
        }

    private:
        const std::vector<CellLook>& m_looks;
        std::vector<std::optional<CCellTextMeasure>> m_measures;
    };

    // The sheet's column widths in pixels, from characters of the default font's widest digit.
    class ColumnPixels {
    public:
        ColumnPixels(pugi::xml_node root, int digit)
            : m_cols(root.child("cols")), m_digit(digit)
        {
            // With a digit of 7 pixels and no default width given, a column is 8 * 7 + 5 = 61
            // pixels wide. The 5 pixels of padding are added only here, as a stated width already
            // includes them.
            pugi::xml_node format = root.child("sheetFormatPr");
            const double defaultWidth = format.attribute("defaultColWidth").as_double(0);
            m_default = defaultWidth > 0 ? defaultWidth * digit
                                         : format.attribute("baseColWidth").as_double(8) * digit + 5;
        }
        double operator()(int column) const
        {
            // A width of 20 with a digit of 7 gives 140 pixels. Hidden columns add nothing to a
            // merged cell, and columns not listed take the default.
            for (pugi::xml_node col : m_cols.children("col"))
                if (column >= col.attribute("min").as_int() && column <= col.attribute("max").as_int())
                    return col.attribute("hidden").as_bool(false) ? 0.0
                        : col.attribute("width") ? col.attribute("width").as_double() * m_digit
                                                 : m_default;
            return m_default;
        }

    private:
        pugi::xml_node m_cols;
        int m_digit;
        double m_default = 0;
    };

    static bool parseMergeCell(pugi::xml_node mergeCell, Area* a)
    {
        // A reference without a colon, such as "A1", splits into one piece and is refused.
        const QStringList ends = QString::fromUtf8(mergeCell.attribute("ref").value()).split(u':');
        return ends.size() == 2 && parseArea(ends[0], ends[1], a);
    }

    static std::vector<Area> mergedAreas(pugi::xml_node root)
    {
        std::vector<Area> merged;
        for (pugi::xml_node m : root.child("mergeCells").children("mergeCell")) {
            Area a;
            if (parseMergeCell(m, &a))
                merged.push_back(a);
        }
        return merged;
    }

    // The points the row's wrapped texts need, in whole pixels; a text merged over several
    // rows has their heights together and is left alone.
    static double wrappedTextPoints(pugi::xml_node row, const std::vector<CellLook>& looks,
                                    CellMeasures& measures, const ColumnPixels& columnPixels,
                                    const std::vector<Area>& merged)
    {
        const int r = rowNumber(row);
        double need = 0;
        for (pugi::xml_node c : row.children("c")) {
            const int style = c.attribute("s").as_int(0);
            // Texts that do not wrap take one line whatever their length and ask for no extra
            // height. The range check also guards the index into looks.
            if (style < 0 || size_t(style) >= looks.size() || !looks[size_t(style)].wrap)
                continue;
            const QString text = cellText(c);
            if (text.isEmpty())
                continue;
            const int column = cellColumn(c);
            // Starts as the cell alone and is replaced by the merged area it lies in, if there is
            // one.
            Area area{r, column, r, column};
            for (const Area& a : merged)
                if (a.meets(area))
                    area = a;
            // Only the top left cell of a merged area shows its text, so covered cells are passed
            // over together with areas of several rows.
            if (area.top != r || area.left != column || area.bottom != r)
                continue;
            // The text wraps within the whole merged area: five columns of 61 pixels under I3:M3
            // make a line of 305.
            double width = 0;
            for (int k = area.left; k <= area.right; ++k)
                width += columnPixels(k);
            // The tallest text decides for the row. A need of 31.3 points is then 41.73 pixels,
            // rounded up to 42, which makes 31.5 points.
            need = std::max(need, measures.Of(size_t(style)).WrappedTextPoints(text, width));
        }
        // Rows go by whole pixels, three quarters of a point.
        return std::ceil(need / 0.75) * 0.75;
    }

    static void raiseRowHeight(pugi::xml_node row, double points, double defaultHeight)
    {
        // With a default of 15, a row without ht that needs 31.5 points gets 31.5, while a row
        // already at 40 stays. A row whose texts fit is given no ht at all and keeps its automatic
        // height.
        if (points <= row.attribute("ht").as_double(defaultHeight))
            return;
        if (!row.attribute("ht"))
            row.append_attribute("ht");
        row.attribute("ht") = points;
        if (!row.attribute("customHeight"))
            row.append_attribute("customHeight");
        // Marks the height as set by hand, so the spreadsheet program keeps it instead of working
        // out its own, which would leave out merged cells.
        row.attribute("customHeight") = "1";
    }

    // Every row written here stands as tall as its wrapped texts need, merged cells included;
    // a row is never made lower than it was.
    void fitRowHeights(Sheet& s)
    {
        // A sheet that was only looked up has no rows to fit, and reading the styles is spared.
        if (s.written.empty())
            return;
        const std::vector<CellLook> looks = cellLooks();
        if (looks.empty())
            return;
        CellMeasures measures(looks);
        // Format 0 stands for the workbook's default font, in whose digits the column widths are
        // counted.
        const ColumnPixels columnPixels(s.root, measures.Of(0).ColumnCharacterPixels());
        const std::vector<Area> merged = mergedAreas(s.root);
        const double defaultHeight = s.root.child("sheetFormatPr").attribute("defaultRowHeight").as_double(15);
        for (pugi::xml_node row : s.data.children("row")) {
            if (!s.written.count(rowNumber(row)))
                continue;
            const double need = wrappedTextPoints(row, looks, measures, columnPixels, merged);
            raiseRowHeight(row, need, defaultHeight);
        }
    }

    static void updateDimension(Sheet& s)
    {
        // The element is optional in the format, so a sheet without one gets none.
        pugi::xml_node dim = s.root.child("dimension");
        if (!dim)
            return;
        int top = 0, bottom = 0, left = 0, right = 0;
        for (pugi::xml_node row : s.data.children("row"))
            for (pugi::xml_node c : row.children("c")) {
                const int r = rowNumber(row), col = cellColumn(c);
                if (r < 1 || col < 1)
                    continue;
                // 0 means that no cell has been seen yet, which works because rows and columns
                // count from 1.
                top = top ? std::min(top, r) : r;
                bottom = std::max(bottom, r);
                left = left ? std::min(left, col) : col;
                right = std::max(right, col);
            }
        // Cells B2 and D7 give "B2:D7", a single cell gives its own reference and an empty sheet
        // "A1".
        const QString ref = top == 0 ? QStringLiteral("A1")
            : top == bottom && left == right
            ? CellReference(top, left)
            : CellReference(top, left) + u':' + CellReference(bottom, right);
        dim.attribute("ref") = ref.toUtf8().constData();
    }

    COoxmlPackage m_pkg;
    bool m_open = false;
    bool m_bSaved = false;
    QString m_strTemplate, m_workbookPart, m_stylesPart, m_savedPath;
    // Every usable sheet of the workbook, whereas m_sheets holds only those already loaded through
    // Worksheet.
    std::vector<std::pair<QString, QString>> m_sheetParts;  // name, part
    std::vector<Sheet> m_sheets;
    // Base format and alignment to the number of the format made for them. The numbers belong to
    // one styles part, so the map is emptied for each new workbook.
    std::map<std::pair<int, QString>, int> m_alignedStyles;
};

}

std::unique_ptr<IExcelApp> CreateExcelApp() { return factory() ? factory()() : CreatePackageExcelApp(); }

// An empty function brings back the package writer, as CreateExcelApp tests for one.
void SetExcelAppFactory(std::function<std::unique_ptr<IExcelApp>()> f) { factory() = std::move(f); }

std::unique_ptr<IExcelApp> CreatePackageExcelApp() { return std::make_unique<CExcelPackageApp>(); }

QString CellReference(int row, int column)
{
    // A position outside the sheet gives an empty string.
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        return {};
    QString letters;
    // Letters run from 1 to 26 with no zero, hence the n - 1. Column 28 gives B (27 % 26 = 1) and
    // leaves 27 / 26 = 1, which gives A: "AB". Column 26 gives Z and leaves 0.
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row);
}

bool ParseCellReference(const QString& reference, int* row, int* column)
{
    qsizetype i = 0;
    const qsizetype n = reference.size();
    // Absolute references are taken too: "$I$3" reads the same as "I3".
    auto skipDollar = [&] {
        if (i < n && reference[i] == u'$')
            ++i;
    };
    skipDollar();
    long long col = 0;
    const qsizetype lettersStart = i;
    // Letters of either case are taken. The limit of four keeps the number small: "AAAA" is 18279
    // and fails the range check, and a fifth letter stops the digit loop at once.
    while (i < n && reference[i].toUpper() >= u'A' && reference[i].toUpper() <= u'Z' && i - lettersStart < 4) {
        // "AB" gives 1, then 1 * 26 + 2 = 28, the reverse of CellReference.
        col = col * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    if (i == lettersStart)
        return false;
    skipDollar();
    long long r = 0;
    const qsizetype digitsStart = i;
    while (i < n && reference[i] >= u'0' && reference[i] <= u'9' && i - digitsStart < 8) {
        r = r * 10 + (reference[i].unicode() - u'0');
        ++i;
    }
    // i != n refuses anything left over, such as the rest of "A1:B2" or a ninth digit. The results
    // are set only after this test, so a failed call leaves the caller's values alone.
    if (i == digitsStart || i != n || r < 1 || r > kMaxRows || col < 1 || col > kMaxColumns)
        return false;
    *row = int(r);
    *column = int(col);
    return true;
}

}
