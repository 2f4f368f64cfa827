/*
 * Unpacks an archive into a map from part name to bytes, then answers each question by parsing the
 * XML it needs afresh. Opening comes first, since the queries see nothing but that map. A sheet
 * query turns the sheet name into a part name through the workbook and its relationships, then
 * walks that part; a name that leads nowhere ends in an empty or marked result, not an error. In
 * the other direction, one function builds the list of parts for a small workbook and another
 * packs such a list into a file.
 */
#pragma once
// Reads a produced .xlsx back on its own (libzip and pugixml, nothing of the writer): its
// parts, its sheets by name, their cells, merged ranges and the alignment of a cell's style;
// and writes small packages from part texts for the tests' templates.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <pugixml.hpp>
#include <utility>
#include <vector>
#include <zip.h>

namespace xoqtest {

struct XlsxCell {
    QString type;   // the t attribute: "inlineStr", "s", "n" (also when left out), "e", "str"
    QString value;  // the text (shared strings resolved) or the number as written
    // Position in cellXfs counted from 0, as horizontal, fontOf and borderOf take it; 0 also when
    // the cell has no s attribute.
    int style = 0;
};

// Column letters to a number and back, counted from 1.
inline int columnNumber(const QString& letters)
{
    // Base 26 with digits 1 to 26 and no zero: "Z" is 26, "AA" is 1 * 26 + 1 = 27, "AB" is 28.
    // Letters must be capitals, and an empty text gives 0.
    int n = 0;
    for (QChar c : letters)
        n = n * 26 + (c.unicode() - 'A' + 1);
    return n;
}

// Gives the row first, then the column: "AB12" becomes {12, 28}. A reference with no letters has
// column 0, one with no digits row 0, and neither is a valid position.
inline std::pair<int, int> splitReference(const QString& ref)
{
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    return {ref.mid(i).toInt(), columnNumber(ref.left(i))};
}

// Keeps only the unpacked bytes between calls, no open archive and no parsed document, so a change
// to parts shows in the next query.
class XlsxBook {
public:
    // Keys are archive names without a leading slash, such as "xl/workbook.xml".
    std::map<QString, QByteArray> parts;

    // Succeeds only if the archive holds a workbook part, so a zip of another kind is refused even
    // though it unpacks.
    bool open(const QString& path)
    {
        int err = 0;
        zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
        if (!z)
            return false;
        const zip_int64_t n = zip_get_num_entries(z, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            zip_stat_t st;
            // An entry that cannot be examined or opened is passed over; it is then absent from
            // parts, and load fails for it later.
            if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0)
                continue;
            // st.size is the unpacked length, which is what zip_fread delivers, so one read is
            // enough for the entry.
            QByteArray data(qsizetype(st.size), '\0');
            zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
            if (!f)
                continue;
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
            parts[QString::fromUtf8(st.name)] = data;
        }
        zip_close(z);
        return parts.count("xl/workbook.xml") != 0;
    }

    // Looks at Override entries alone. A part typed only by the Default of its extension gives an
    // empty text. PartName starts with a slash that the keys of parts lack, hence the "/" put in
    // front for the comparison.
    QString contentTypeOf(const QString& part) const
    {
        pugi::xml_document d;
        if (!load(d, "[Content_Types].xml"))
            return {};
        for (pugi::xml_node o : d.child("Types").children("Override"))
            if (QString::fromUtf8(o.attribute("PartName").value()) == "/" + part)
                return QString::fromUtf8(o.attribute("ContentType").value());
        return {};
    }

    // The part of the sheet of that name, through the workbook and its relationships.
    QString sheetPart(const QString& name) const
    {
        pugi::xml_document wb, rels;
        if (!load(wb, "xl/workbook.xml") || !load(rels, "xl/_rels/workbook.xml.rels"))
            return {};
        for (pugi::xml_node s : wb.child("workbook").child("sheets").children("sheet")) {
            if (QString::fromUtf8(s.attribute("name").value()) != name)
                continue;
            // pugixml does not resolve namespaces, so the attribute is found by its literal prefix
            // "r:".
            const char* id = s.attribute("r:id").value();
            for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
                if (std::string(r.attribute("Id").value()) == id) {
                    const QString target = QString::fromUtf8(r.attribute("Target").value());
                    // A target with a leading slash counts from the package root and just loses
                    // the slash; others are relative to the workbook's folder, so
                    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
                    return target.startsWith('/') ? target.mid(1) : "xl/" + target;
                }
        }
        return {};
    }

    // Maps each reference, such as "B3", to its cell. An unreadable sheet gives an empty map, the
    // same as a sheet without cells; if a reference occurs twice the later cell stays, and
    // orderProblem is what reports the repeat.
    std::map<QString, XlsxCell> cells(const QString& sheet) const
    {
        std::map<QString, XlsxCell> out;
        pugi::xml_document d;
        if (!load(d, sheetPart(sheet)))
            return out;
        // Fetched once before the loops, because each call parses the whole shared string part.
        const QStringList shared = sharedStrings();
        for (pugi::xml_node row : d.child("worksheet").child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c")) {
                XlsxCell cell;
                cell.type = c.attribute("t") ? QString::fromUtf8(c.attribute("t").value()) : QString("n");
                cell.style = c.attribute("s").as_int(0);
                if (cell.type == "inlineStr") {
                    // Formatted text is split over several runs with a t element each; joining
                    // them all gives the full text.
                    for (pugi::xpath_node t : c.child("is").select_nodes(".//t"))
                        cell.value += QString::fromUtf8(t.node().text().get());
                } else if (cell.type == "s") {
                    // A missing index becomes -1, so it fails the range check like one past the
                    // end and shows up as a marked value.
                    const int i = c.child("v").text().as_int(-1);
                    cell.value = i >= 0 && i < shared.size() ? shared[i] : QString("<bad index>");
                } else {
                    cell.value = QString::fromUtf8(c.child("v").text().get());
                }
                out[QString::fromUtf8(c.attribute("r").value())] = cell;
            }
        return out;
    }

    // "" when the rows and the cells of each row stand in ascending order, else the first
    // reference out of order.
    QString orderProblem(const QString& sheet) const
    {
        pugi::xml_document d;
        if (!load(d, sheetPart(sheet)))
            return "unreadable";
        // Starting from 0 with "<=" below rejects repeats as well as steps back, and also a row
        // without a number, which reads as 0.
        int lastRow = 0;
        for (pugi::xml_node row : d.child("worksheet").child("sheetData").children("row")) {
            const int r = row.attribute("r").as_int();
            if (r <= lastRow)
                return QString("row %1").arg(r);
            lastRow = r;
            int lastCol = 0;
            for (pugi::xml_node c : row.children("c")) {
                // Columns are compared as numbers, since as text "AA" would sort before "Z"
                // although 27 follows 26. The row in the reference must also match the row element
                // around it.
                const auto [cr, col] = splitReference(QString::fromUtf8(c.attribute("r").value()));
                if (cr != r || col <= lastCol)
                    return QString::fromUtf8(c.attribute("r").value());
                lastCol = col;
            }
        }
        return {};
    }

    QStringList merges(const QString& sheet) const
    {
        QStringList out;
        pugi::xml_document d;
        if (!load(d, sheetPart(sheet)))
            return out;
        pugi::xml_node m = d.child("worksheet").child("mergeCells");
        for (pugi::xml_node c : m.children("mergeCell"))
            out << QString::fromUtf8(c.attribute("ref").value());
        // The marker makes a wrong count attribute fail a plain comparison of the list. A sheet
        // with no mergeCells element skips the check and gives an empty list.
        if (m && m.attribute("count").as_int() != out.size())
            out << "<count does not match>";
        return out;
    }

    // The height in points a row of the sheet is given (0 when it has none) and whether it is
    // a height of its own (customHeight).
    std::pair<double, bool> rowHeight(const QString& sheet, int row) const
    {
        pugi::xml_document d;
        if (load(d, sheetPart(sheet)))
            for (pugi::xml_node r : d.child("worksheet").child("sheetData").children("row"))
                if (r.attribute("r").as_int() == row)
                    return {r.attribute("ht").as_double(0), r.attribute("customHeight").as_bool(false)};
        // An unreadable sheet, a row that is not there and a row without a height all look alike
        // to the caller.
        return {0, false};
    }

    // The names of the worksheet's elements in document order.
    QStringList elementOrder(const QString& sheet) const
    {
        QStringList out;
        pugi::xml_document d;
        if (load(d, sheetPart(sheet)))
            for (pugi::xml_node c : d.child("worksheet").children())
                out << QString::fromUtf8(c.name());
        return out;
    }

    // The cell format style of cellXfs: its horizontal alignment ("" when none) and its
    // font and border ids.
    QString horizontal(int style) const { return QString::fromUtf8(xf(style).child("alignment").attribute("horizontal").value()); }
    // -1 for a style that does not exist as well as for a missing attribute: pugixml's null node
    // hands out null attributes, which return the default.
    int fontOf(int style) const { return xf(style).attribute("fontId").as_int(-1); }
    int borderOf(int style) const { return xf(style).attribute("borderId").as_int(-1); }
    // Counts the xf elements and returns -1 if the part is unreadable or its count attribute
    // disagrees, so a test of the number also checks that attribute.
    int styleCount() const
    {
        pugi::xml_document d;
        if (!load(d, "xl/styles.xml"))
            return -1;
        pugi::xml_node xfs = d.child("styleSheet").child("cellXfs");
        const int n = int(std::distance(xfs.children("xf").begin(), xfs.children("xf").end()));
        return xfs.attribute("count").as_int() == n ? n : -1;
    }

    // False when the part is absent or its XML does not parse. load_buffer works on a copy of the
    // bytes, so parts stays unchanged and d does not depend on it.
    bool load(pugi::xml_document& d, const QString& part) const
    {
        const auto it = parts.find(part);
        return it != parts.end() && d.load_buffer(it->second.constData(), size_t(it->second.size()));
    }

private:
    // Strings in file order, since cells refer to them by position. An si without text still adds
    // an empty entry, which keeps the later indexes right.
    QStringList sharedStrings() const
    {
        QStringList out;
        pugi::xml_document d;
        if (!load(d, "xl/sharedStrings.xml"))
            return out;
        for (pugi::xml_node si : d.child("sst").children("si")) {
            QString s;
            for (pugi::xpath_node t : si.select_nodes(".//t"))
                s += QString::fromUtf8(t.node().text().get());
            out << s;
        }
        return out;
    }
    pugi::xml_node xf(int style) const
    {
        // The returned node is only a handle into this document, so the document must outlive the
        // call; a local one would leave the handle dangling. It is shared by all books and reset
        // on each call, so a node must be used up before xf is called again.
        static pugi::xml_document d;
        d.reset();
        if (!load(d, "xl/styles.xml"))
            return {};
        // Position decides, counted from 0: style 1 is the second xf. A negative or too large
        // style falls through to the null node.
        int i = 0;
        for (pugi::xml_node x : d.child("styleSheet").child("cellXfs").children("xf"))
            if (i++ == style)
                return x;
        return {};
    }
};

// Writes a zip archive of the given parts (name, text); false when it cannot be written.
inline bool writeZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& parts)
{
    int err = 0;
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    // libzip gets just a pointer to the bytes and reads them in zip_close, so the arrays are held
    // here until then. The final 0 of zip_source_buffer tells it not to free them.
    std::vector<QByteArray> keep;
    keep.reserve(parts.size());
    for (const auto& [name, bytes] : parts) {
        keep.push_back(bytes);
        zip_source_t* src = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        // ZIP_FL_OVERWRITE lets a later part replace an earlier one of the same name. The archive
        // owns the source only once the add succeeds, so on failure it is freed here, and
        // zip_discard drops the archive unwritten.
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// A small template of the spreadsheet kind with the named sheets; sheet i's part holds
// sheetXml[i] (an empty sheet when not given). Styles: 0 default, 1 with border 1 and font 1.
inline std::vector<std::pair<QString, QByteArray>> templateParts(const QStringList& sheets,
                                                                 const QStringList& sheetXml = {},
                                                                 const char* mainType =
                                                                     "application/vnd.openxmlformats-officedocument."
                                                                     "spreadsheetml.template.main+xml")
{
    const QString main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QString rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // types, book and rels stay open here; the loop adds one entry per sheet to each, and their
    // end tags follow after it.
    QString types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
                    QString(mainType) +
                    "\"/><Override PartName=\"/xl/styles.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    QString book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                   "\"><sheets>";
    QString rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                   "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::vector<std::pair<QString, QByteArray>> parts;
    for (int i = 0; i < sheets.size(); ++i) {
        // One number ties the entries together: the first sheet is sheet1.xml, sheetId 1 and rId1
        // in all three texts. The sheet name goes in unescaped, so it must already be valid inside
        // an XML attribute.
        const QString n = QString::number(i + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        book += "<sheet name=\"" + sheets[i] + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" + n +
                ".xml\"/>";
        // An empty entry counts as not given, so {"", xml} fills the second sheet alone.
        const QString xml = i < sheetXml.size() && !sheetXml[i].isEmpty()
            ? sheetXml[i]
            : "<worksheet xmlns=\"" + main + "\"><sheetData/><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" "
                                             "bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>";
        parts.push_back({"xl/worksheets/sheet" + n + ".xml", xml.toUtf8()});
    }
    // Sheets take rId1 upwards, so 100 stays clear of them for up to 99 sheets.
    rels += "<Relationship Id=\"rId100\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/></Relationships>";
    types += "</Types>";
    book += "</sheets></workbook>";
    // Each count must match its elements, as styleCount compares the one on cellXfs and would
    // return 2 here. Font 1 is the bold one.
    const QString styles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"" + main +
                           "\"><fonts count=\"2\"><font><sz val=\"11\"/></font><font><b/><sz val=\"11\"/></font></fonts>"
                           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
                           "patternType=\"gray125\"/></fill></fills><borders count=\"2\"><border/><border><left "
                           "style=\"thin\"/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" "
                           "fillId=\"0\" borderId=\"0\"/></cellStyleXfs><cellXfs count=\"2\"><xf numFmtId=\"0\" "
                           "fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\" "
                           "fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\"/></cellXfs></styleSheet>";
    // Each insert goes to the front, so the last comes first: content types, package
    // relationships, workbook, its relationships, styles, then the sheets.
    parts.insert(parts.begin(), {"xl/styles.xml", styles.toUtf8()});
    parts.insert(parts.begin(), {"xl/_rels/workbook.xml.rels", rels.toUtf8()});
    parts.insert(parts.begin(), {"xl/workbook.xml", book.toUtf8()});
    parts.insert(parts.begin(),
                 {"_rels/.rels", QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                                            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                                            "officeDocument/2006/relationships/officeDocument\" "
                                            "Target=\"xl/workbook.xml\"/></Relationships>")});
    parts.insert(parts.begin(), {"[Content_Types].xml", types.toUtf8()});
    return parts;
}

}
