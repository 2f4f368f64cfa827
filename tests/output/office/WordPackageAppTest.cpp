/*
 * Checks the package-based word processor against report templates built in memory. A test writes
 * the template parts as a zip into a temporary folder, opens it, moves the selection to bookmarks,
 * cells or the page header, types there, saves, and reads the saved parts back as XML. Typing and
 * inserting act at the current selection, so the call that places it has to come first. The
 * template builder is shared, and its options vary the header, the styles, the main type and the
 * text before the report. The last two tests pass the saved file to an office suite and check the
 * resulting PDF.
 */
#include "OfficeSuiteCheck.h"
#include "ZipParts.h"
#include "output/office/WordPackageApp.h"
#include "output/office/WordRoutines.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <set>
#include <pugixml.hpp>
#include <string>

using namespace xoq::office;

namespace {

using Parts = xoqtest::ZipParts;
using xoqtest::readZip;
using xoqtest::writeZip;

const std::string kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// Also the stem of the relationship types: the hyperlink relationship below is this with
// "/hyperlink" added.
const std::string kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Opening a template with this main type and saving it has to give the document type below; left
// as it is, the .docx would still declare itself a template.
const std::string kCtTemplate = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
const std::string kCtDocument = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// The page total as a complex field: begin, instruction, separator, stored result, end. The stored
// 9 differs from the page counts the tests expect, so a result that was not refreshed shows up.
const char* kHeaderWithTotal =
    "<w:p><w:r><w:t xml:space=\"preserve\">共 </w:t></w:r>"
    "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
    "<w:r><w:instrText xml:space=\"preserve\"> NUMPAGES \\* MERGEFORMAT </w:instrText></w:r>"
    "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>9</w:t></w:r>"
    "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
    "<w:r><w:t xml:space=\"preserve\"> 页</w:t></w:r></w:p>";

// The content has to end with a paragraph, as the format demands of a table cell; that is why the
// nested table below is followed by an empty one.
std::string cell(const std::string& width, const std::string& content)
{
    return "<w:tc><w:tcPr><w:tcW w:w=\"" + width + "\" w:type=\"dxa\"/></w:tcPr>" + content + "</w:tc>";
}

// The text goes in unescaped and must already be valid XML. The size 18 is in half points, and the
// row test looks for it again on text typed into a copied cell.
std::string para(const std::string& text)
{
    return "<w:p><w:r><w:rPr><w:sz w:val=\"18\"/></w:rPr><w:t>" + text + "</w:t></w:r></w:p>";
}

// A report template as a word processor saves one: run formatting around the bookmarks, a
// nested table that the document's table count leaves out, a summary table whose bookmark
// row takes new rows above it, an empty picture bookmark and a header with the page total.
std::string reportBody(bool header)
{
    // The tests count on this layout. Of the body's tables, the first holds the nested one and the
    // second is the summary, with two columns and three rows, the bookmark in row 2. The bookmarks
    // use the ids 0 to 3. The page is 11906 wide with margins of 1440, which leaves 9026
    // twentieths of a point for text. The header's rId1 must match the relationship written by
    // templateParts.
    return "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:sz w:val=\"28\"/></w:rPr>"
           "<w:t xml:space=\"preserve\">Project: </w:t></w:r>"
           "<w:bookmarkStart w:id=\"0\" w:name=\"Project\"/><w:bookmarkEnd w:id=\"0\"/>"
           "<w:r><w:t xml:space=\"preserve\"> end</w:t></w:r></w:p>"
           "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"Filled\"/><w:r><w:rPr><w:b/></w:rPr><w:t>old text</w:t></w:r>"
           "<w:bookmarkEnd w:id=\"1\"/></w:p>"
           "<w:tbl><w:tblGrid><w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr>"
           + cell("4000", "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr>" + cell("2000", para("inner"))
                              + "</w:tr></w:tbl><w:p/>")
           + "</w:tr></w:tbl><w:p/>"
             "<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"dxa\"/></w:tblPr>"
             "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
             "<w:tr>"
           + cell("2000", para("No")) + cell("3000", para("Name"))
           + "</w:tr><w:tr><w:trPr><w:trHeight w:val=\"400\"/></w:trPr>"
           + cell("2000",
                  "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:bookmarkStart w:id=\"2\" w:name=\"TestSummary\"/>"
                  "<w:r><w:rPr><w:sz w:val=\"18\"/></w:rPr><w:t>total</w:t></w:r><w:bookmarkEnd w:id=\"2\"/></w:p>")
           + cell("3000", para("x")) + "</w:tr><w:tr>" + cell("2000", para("last")) + cell("3000", para("row"))
           + "</w:tr></w:tbl>"
             "<w:p><w:bookmarkStart w:id=\"3\" w:name=\"Pic\"/><w:bookmarkEnd w:id=\"3\"/></w:p>"
             "<w:sectPr>"
           + std::string(header ? "<w:headerReference w:type=\"default\" r:id=\"rId1\"/>" : "")
           + "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
             "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" "
             "w:gutter=\"0\"/></w:sectPr>";
}

// The same total as a simple field, as some word processors write it.
const char* kHeaderWithSimpleTotal =
    "<w:p><w:r><w:t xml:space=\"preserve\">共 </w:t></w:r>"
    "<w:fldSimple w:instr=\" NUMPAGES \\* MERGEFORMAT \"><w:r><w:t>1</w:t></w:r></w:fldSimple>"
    "<w:r><w:t xml:space=\"preserve\"> 页</w:t></w:r></w:p>";

// What a test may vary in the template. The defaults give a template with a header and with styles
// that name a Latin face but no East Asian one.
struct TemplateOptions {
    bool header = true;
    // Used only while header is true.
    std::string headerXml = kHeaderWithTotal;
    // It shifts what follows: with a table in here, the summary table is number 3 instead of 2.
    // Bookmarks in here need ids other than 0 to 3.
    std::string leadingBody;  // paragraphs before the report's own
    std::string mainType = kCtTemplate;
    std::string styles = "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\"/></w:rPr></w:rPrDefault></w:docDefaults>";
};

// Builds the smallest package the tests need. The header option has to switch four places
// together: the content type, the relationship, the reference in the section and the part itself.
// A reference whose relationship is absent makes the template unreadable for AddDocument, as a
// later test shows.
Parts templateParts(const TemplateOptions& o = {})
{
    Parts p;
    p["[Content_Types].xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\""
        + o.mainType
        + "\"/>"
          "<Override PartName=\"/word/styles.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        + std::string(o.header ? "<Override PartName=\"/word/header1.xml\" "
                                 "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
                               : "")
        + "</Types>";
    // This relationship leads from the package to its main part; the "no main part" case below
    // removes it and expects a refusal.
    p["_rels/.rels"] = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" "
                       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                       "Target=\"word/document.xml\"/></Relationships>";
    p["word/_rels/document.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        + std::string(o.header ? "<Relationship Id=\"rId1\" "
                                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" "
                                 "Target=\"header1.xml\"/>"
                               : "")
        + "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
          "Target=\"styles.xml\"/></Relationships>";
    // The prefixes w and r are declared on the root, so the body fragments can use them
    // undeclared. A fragment with another prefix has to declare it itself.
    p["word/document.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"" + kW + "\" xmlns:r=\"" + kR
        + "\"><w:body>" + o.leadingBody + reportBody(o.header) + "</w:body></w:document>";
    p["word/styles.xml"] = "<w:styles xmlns:w=\"" + kW + "\">" + o.styles + "</w:styles>";
    if (o.header)
        p["word/header1.xml"] = "<w:hdr xmlns:w=\"" + kW + "\" xmlns:r=\"" + kR + "\">" + o.headerXml + "</w:hdr>";
    return p;
}

// A 4-bit bitmap file from its byte layout: the left half palette entry 1 (red), the right
// half entry 0 (white).
QByteArray bitmap4(int width, int height)
{
    // Bitmap rows are padded to a multiple of four bytes. A width of 40 gives 160 bits, (160 + 31)
    // / 32 = 5 words, so 20 bytes.
    const int rowBytes = ((width * 4 + 31) / 32) * 4;
    // The pixels start after the file header of 14 bytes, the info header of 40 and 16 palette
    // entries of 4 bytes, at 118.
    const int offset = 14 + 40 + 16 * 4;
    QByteArray b;
    // Both helpers write the low byte first, the byte order of the bitmap format, whatever the
    // machine's own order is.
    auto u16 = [&](quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    b.append("BM");
    // The size of the whole file; for 40 by 20 pixels it is 118 + 20 * 20 = 518.
    u32(quint32(offset + rowBytes * height));
    u16(0);
    u16(0);
    u32(offset);
    u32(40);
    u32(quint32(width));
    // A positive height means that the rows are stored from the bottom up. As all rows here are
    // alike, the picture looks the same either way.
    u32(quint32(height));
    u16(1);
    u16(4);
    u32(0);
    u32(quint32(rowBytes * height));
    // Pixels per metre, about 72 to the inch. The picture test expects 9525 units a pixel, which
    // is 96 to the inch, so these two values do not decide the size in the document.
    u32(2835);
    u32(2835);
    u32(16);
    u32(0);
    for (int i = 0; i < 16; ++i) {
        // The entries from 2 on are black, so a pixel index read wrongly shows as a colour that
        // the picture does not contain.
        const QColor c = i == 0 ? QColor(Qt::white) : i == 1 ? QColor(Qt::red) : QColor(Qt::black);
        // A palette entry is stored as blue, green, red and a reserved zero byte.
        b.append(char(c.blue())).append(char(c.green())).append(char(c.red())).append('\0');
    }
    for (int y = 0; y < height; ++y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const int index = x < width / 2 ? 1 : 0;
            // Two pixels share a byte, the left one in the high half. At width 40, pixels 18 and
            // 19 make byte 9 equal 0x11, and pixels 20 and 21 leave byte 10 at zero.
            row[x / 2] = char(uchar(row[x / 2]) | (x % 2 == 0 ? index << 4 : index));
        }
        b += row;
    }
    return b;
}

pugi::xml_document parse(const std::string& xml)
{
    pugi::xml_document doc;
    // The default parsing drops text nodes made up of blanks alone; the extra flag keeps them, so
    // that a run holding just a blank still counts in the comparisons.
    doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
    return doc;
}

// Joins the text runs below a node in document order, with nothing between them. Paragraph and
// cell ends do not show, so a cell with the paragraphs "3600" and "(BP600Φ)" gives "3600(BP600Φ)".
// Field instructions are left out, as they stand in another element.
std::string texts(pugi::xml_node n)
{
    std::string out;
    for (const pugi::xpath_node& t : n.select_nodes("descendant::w:t"))
        out += t.node().text().get();
    return out;
}

// Gives each test its own temporary folder, which goes away with the fixture. Templates and
// results are named relative to it.
class WordPackageApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variable holds for the whole test process, not just for this fixture.
        qputenv("XOQ_NO_DESKTOP_OPEN", "1");
        // A fatal failure here keeps the test body from running without a folder to write to.
        ASSERT_TRUE(dir.isValid());
    }
    QString writeTemplate(const Parts& parts, const QString& name = QStringLiteral("report.dotx"))
    {
        const QString path = dir.filePath(name);
        // A fatal assertion needs a function that returns nothing, so a failed write is merely
        // noted here and the path is still returned.
        EXPECT_TRUE(writeZip(path, parts));
        return path;
    }
    // Goes through the file on disk, so the checks see what was written and not the state in
    // memory. An error from SaveAs leaves this function as an exception and fails the test.
    Parts saveAndRead(CWordPackageApp& word, const QString& name = QStringLiteral("out.docx"))
    {
        const QString path = dir.filePath(name);
        word.SaveAs(path);
        return readZip(path);
    }
    QTemporaryDir dir;
};

TEST_F(WordPackageApp, BookmarksTakeTheTextWithTheTemplatesRunProperties)
{
    CWordPackageApp word;
    word.AddDocument(writeTemplate(templateParts()));
    // Covers the characters that XML must escape and a control character that XML 1.0 cannot hold,
    // which is expected to be dropped. The blank after \x01 also ends the escape; with the B right
    // behind it, the B would be read as another hex digit.
    WriteWordBookmark(word, "Project", QString::fromUtf8("A<&>\x01 B"));
    WriteWordBookmark(word, "Filled", "new");
    const Parts out = saveAndRead(word);

    // The main type has to change from template to document, and the old one must be gone, not
    // merely joined by the new one.
    EXPECT_NE(out.at("[Content_Types].xml").find(kCtDocument), std::string::npos);
    EXPECT_EQ(out.at("[Content_Types].xml").find(kCtTemplate), std::string::npos);
    const std::string& xml = out.at("word/document.xml");
    EXPECT_NE(xml.find("A&lt;&amp;&gt; B"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("xoq-"), std::string::npos) << "selection markers must not be written";

    pugi::xml_document doc = parse(xml);
    pugi::xml_node p1 = doc.select_node("//w:body/w:p[1]").node();
    // "Project: " and " end" are the template's own runs, and the typed text stands between them.
    EXPECT_EQ(texts(p1), "Project: A<&> B end");
    // The bookmark stays empty, before the text typed at it; the text has the run before it's look.
    pugi::xml_node typed = p1.select_node("w:bookmarkEnd/following-sibling::w:r[1]").node();
    EXPECT_EQ(texts(typed), "A<&> B");
    EXPECT_STREQ(typed.child("w:rPr").child("w:rFonts").attribute("w:ascii").value(), "Arial");
    EXPECT_STREQ(typed.child("w:rPr").child("w:sz").attribute("w:val").value(), "28");

    pugi::xml_node p2 = doc.select_node("//w:body/w:p[2]").node();
    EXPECT_EQ(texts(p2), "new");
    pugi::xml_node inside = p2.select_node("w:bookmarkStart/following-sibling::*[1]").node();
    EXPECT_EQ(texts(inside), "new") << "a filled bookmark keeps its text inside";
    EXPECT_TRUE(inside.child("w:rPr").child("w:b")) << "typing over text keeps its formatting";
    EXPECT_STREQ(inside.next_sibling().name(), "w:bookmarkEnd");

    // The styles had no East Asian face: Chinese text needs one.
    EXPECT_NE(out.at("word/styles.xml").find("w:eastAsia=\"宋体\""), std::string::npos) << out.at("word/styles.xml");
}

TEST_F(WordPackageApp, TemplateStylesThatNameAnEastAsianFaceKeepIt)
{
    TemplateOptions o;
    // Names just the East Asian face, with no Latin one, so the check depends on that single
    // attribute.
    o.styles = "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:eastAsia=\"黑体\"/></w:rPr></w:rPrDefault></w:docDefaults>";
    CWordPackageApp word;
    word.AddDocument(writeTemplate(templateParts(o)));
    const std::string styles = saveAndRead(word).at("word/styles.xml");
    EXPECT_NE(styles.find("w:eastAsia=\"黑体\""), std::string::npos);
    // This is the face that the test above expects to be added when the styles name none.
    EXPECT_EQ(styles.find("宋体"), std::string::npos);
}

TEST_F(WordPackageApp, RowsGoInAboveTheBookmarkRowAndCellsAreWrittenByNumber)
{
    CWordPackageApp word;
    word.AddDocument(writeTemplate(templateParts()));
    // The report has three tables in all; the one inside a cell of the first is left out, and the
    // summary is therefore table 2 in the calls below.
    EXPECT_EQ(word.TablesCount(), 2) << "a table inside a cell is not counted";
    word.GoToBookmark("TestSummary");
    word.InsertRows(2);
    word.TypeText("first");  // the selection is in the first new row
    // Rows count from 1. The two new rows go in as 2 and 3 and push the bookmark row from 2 to 4,
    // so this writes into the second new row.
    WriteWordCell(word, 2, 3, 1, "P1\r\n(2018-5-9)");
    WriteWordCell(word, 2, 3, 2, "3600\r\n(BP600Φ)");
    const Parts out = saveAndRead(word);
    pugi::xml_document doc = parse(out.at("word/document.xml"));
    pugi::xml_node table = doc.select_node("//w:body/w:tbl[2]").node();
    const pugi::xpath_node_set rows = table.select_nodes("w:tr");
    // Three rows from the template and two new ones.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(texts(rows[0].node()), "NoName");
    EXPECT_EQ(texts(rows[3].node()), "totalx");
    EXPECT_TRUE(rows[3].node().select_node(".//w:bookmarkStart[@w:name='TestSummary']"));
    EXPECT_EQ(texts(rows[4].node()), "lastrow");
    // Indexes from 0, so these are the two new rows. Their height of 400 can come from the
    // bookmark row alone, since the other template rows set none.
    for (int r : {1, 2}) {
        pugi::xml_node row = rows[size_t(r)].node();
        EXPECT_STREQ(row.child("w:trPr").child("w:trHeight").attribute("w:val").value(), "400");
        EXPECT_FALSE(row.select_node(".//w:bookmarkStart")) << "bookmarks are not copied";
        const pugi::xpath_node_set cells = row.select_nodes("w:tc");
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_STREQ(cells[0].node().child("w:tcPr").child("w:tcW").attribute("w:w").value(), "2000");
        EXPECT_STREQ(cells[1].node().child("w:tcPr").child("w:tcW").attribute("w:w").value(), "3000");
    }
    // The copied row held "total" and "x"; finding just "first" shows that the copies start empty.
    EXPECT_EQ(texts(rows[1].node()), "first");
    pugi::xml_node c1 = rows[2].node().select_node("w:tc[1]").node();
    const pugi::xpath_node_set paras = c1.select_nodes("w:p");
    // The carriage return and line feed count as one break; taken singly they would give three
    // paragraphs here.
    ASSERT_EQ(paras.size(), 2u) << "a line break in the text starts a new paragraph";
    EXPECT_EQ(texts(paras[0].node()), "P1");
    EXPECT_EQ(texts(paras[1].node()), "(2018-5-9)");
    // The second paragraph, made by the line break, has to carry the alignment of the template's
    // paragraph as well.
    EXPECT_STREQ(paras[1].node().child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
    // The template's cells set no vertical alignment, so this value comes from the writing of the
    // cell.
    EXPECT_STREQ(c1.child("w:tcPr").child("w:vAlign").attribute("w:val").value(), "center");
    pugi::xml_node typed = paras[0].node().child("w:r");
    EXPECT_STREQ(typed.child("w:rPr").child("w:sz").attribute("w:val").value(), "18") << "the cell's text size holds";
    EXPECT_EQ(texts(rows[2].node().select_node("w:tc[2]").node()), "3600(BP600Φ)");
    // Every cell ends with a paragraph and has its properties first.
    for (const pugi::xpath_node& tc : doc.select_nodes("//w:tc")) {
        EXPECT_STREQ(tc.node().first_child().name(), "w:tcPr");
        EXPECT_STREQ(tc.node().last_child().name(), "w:p");
    }
}

TEST_F(WordPackageApp, ABookmarkOverSeveralParagraphsIsTypedOverAsOne)
{
    TemplateOptions o;
    // The Span bookmark begins in the middle of one paragraph and ends in the middle of another,
    // with a whole paragraph and a table between them. The Between bookmark stands directly in the
    // body, outside any paragraph.
    o.leadingBody = "<w:p><w:r><w:t xml:space=\"preserve\">keep1 </w:t></w:r><w:bookmarkStart w:id=\"7\" w:name=\"Span\"/>"
                    "<w:r><w:rPr><w:i/></w:rPr><w:t>gone1</w:t></w:r></w:p>"
                    "<w:p><w:r><w:t>gone2</w:t></w:r></w:p>"
                    "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>gone3</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
                    "<w:p><w:r><w:t>gone4</w:t></w:r><w:bookmarkEnd w:id=\"7\"/>"
                    "<w:r><w:t xml:space=\"preserve\"> keep2</w:t></w:r></w:p>"
                    "<w:bookmarkStart w:id=\"8\" w:name=\"Between\"/><w:bookmarkEnd w:id=\"8\"/>"
                    "<w:p><w:r><w:t>next</w:t></w:r></w:p>";
    CWordPackageApp word;
    word.AddDocument(writeTemplate(templateParts(o)));
    // The table in the leading text and the report's two.
    EXPECT_EQ(word.TablesCount(), 3);
    // Removes gone1 to gone4 and joins what is left of the first and last paragraphs around the
    // new text, which gives "keep1 new keep2".
    WriteWordBookmark(word, "Span", "new");
    EXPECT_EQ(word.TablesCount(), 2) << "the table inside the range went with it";
    // There is no paragraph at this bookmark, so the text goes to the start of the one that
    // follows: "first next".
    WriteWordBookmark(word, "Between", "first ");
    const Parts out = saveAndRead(word);
    pugi::xml_document doc = parse(out.at("word/document.xml"));
    pugi::xml_node p1 = doc.select_node("//w:body/w:p[1]").node();
    EXPECT_EQ(texts(p1), "keep1 new keep2");
    // The new run must be the first after the bookmark's start and must be italic, like the first
    // of the runs it replaced.
    EXPECT_TRUE(p1.select_node("w:bookmarkStart[@w:name='Span']/following-sibling::w:r[1][w:t='new'][w:rPr/w:i]"));
    // The end mark stood in the last paragraph of the range and has to move into the first with
    // the rest; otherwise the bookmark would lose its end.
    EXPECT_TRUE(p1.select_node("w:bookmarkEnd[@w:id='7']"));
    EXPECT_EQ(texts(doc.select_node("//w:body/w:p[2]").node()), "first next") << "a bookmark between paragraphs";
}

TEST_F(WordPackageApp, ARangeFromTheBodyIntoACellIsRefusedAndChangesNothing)
{
    TemplateOptions o;
    // The bookmark begins in a body paragraph and ends inside a table cell. Joining the two ends
    // into one paragraph would tear the table apart.
    o.leadingBody = "<w:p><w:bookmarkStart w:id=\"7\" w:name=\"Cross\"/><w:r><w:t>out</w:t></w:r></w:p>"
                    "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>in</w:t></w:r><w:bookmarkEnd w:id=\"7\"/></w:p></w:tc></w:tr></w:tbl>";
    CWordPackageApp word;
    word.AddDocument(writeTemplate(templateParts(o)));
    word.WholeStory();
    // The text of the whole body is taken before and after, to show that the refusal comes before
    // anything has been removed.
    const QString before = word.SelectionText();
    // Going to the bookmark is allowed; the refusal is expected from the typing alone.
    word.GoToBookmark("Cross");
    EXPECT_THROW(word.TypeText("all"), COfficeError);
    word.WholeStory();
    EXPECT_EQ(word.SelectionText(), before);
    EXPECT_EQ(word.TablesCount(), 3);
}

TEST_F(WordPackageApp, TypingOverTheWholeBodyLeavesOneParagraph)
{
    CWordPackageApp word;
    word.AddDocument(writeTemplate(templateParts()));
    word.WholeStory();
    word.TypeText("all");
    EXPECT_EQ(word.TablesCount(), 0);
    word.WholeStory();
    // One paragraph end and nothing else: no empty paragraph remains behind the text.
    EXPECT_EQ(word.SelectionText(), "all\r");
    const Parts out = saveAndRead(word);
    pugi::xml_document doc = parse(out.at("word/document.xml"));
    // Counts the paragraphs directly in the body of the saved file, since the text read back above
    // does not show the structure.
    EXPECT_EQ(doc.select_nodes("//w:body/w:p").size(), 1u);
    EXPECT_TRUE(doc.select_node("//w:body/w:sectPr")) << "the section stays";
    // Project, Filled, TestSummary and Pic. TestSummary stood inside a table that was removed, so
    // its marks had to be moved out first.
    EXPECT_EQ(doc.select_nodes("//w:bookmarkStart").size(), 4u) << "bookmarks stay where the text was";
}

TEST_F(WordPackageApp, WhatDoesNotExistThrowsWithADescription)
{
    const QString good = writeTemplate(templateParts());
    Parts badXml = templateParts();
    // The body and the paragraph are left open, so the archive can be read but its main part
    // cannot be parsed.
    badXml["word/document.xml"] = "<w:document xmlns:w=\"" + kW + "\"><w:body><w:p>";
    Parts sheet = templateParts();
    // Changes nothing but the declared type of the main part, so the refusal has to come from that
    // type and not from a missing part.
    sheet["[Content_Types].xml"].replace(sheet["[Content_Types].xml"].find(kCtTemplate), kCtTemplate.size(),
                                        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    Parts noMain = templateParts();
    // Without the package relationships nothing says which part is the main one, although the part
    // itself is still there.
    noMain.erase("_rels/.rels");
    QFile cut(good);
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    // A zip keeps its directory at the end, so the first 200 bytes are an archive without one.
    const QByteArray cutBytes = cut.readAll().left(200);
    {
        QFile f(dir.filePath("cut.dotx"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cutBytes);
    }
    QFile bad(dir.filePath("bad.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Begins with the two letters of a bitmap, but what follows is no bitmap header.
    bad.write("BM this is no picture");
    bad.close();

    // One failing call for each row of the list. Tables, rows and columns count from 1, so 0 is as
    // much out of range as a number past the end. The calls refer to the locals above by reference
    // and have to run while those exist.
    struct Case {
        const char* what;
        std::function<void(CWordPackageApp&)> call;
    } cases[] = {
        {"missing template", [&](CWordPackageApp& w) { w.AddDocument(dir.filePath("none.dotx")); }},
        {"cut template", [&](CWordPackageApp& w) { w.AddDocument(dir.filePath("cut.dotx")); }},
        {"malformed main part", [&](CWordPackageApp& w) { w.AddDocument(writeTemplate(badXml, "bad.dotx")); }},
        {"a workbook", [&](CWordPackageApp& w) { w.AddDocument(writeTemplate(sheet, "sheet.xltx")); }},
        {"no main part", [&](CWordPackageApp& w) { w.AddDocument(writeTemplate(noMain, "nomain.dotx")); }},
        {"no document yet", [&](CWordPackageApp& w) { w.GoToBookmark("Project"); }},
        {"missing bookmark", [&](CWordPackageApp& w) { w.AddDocument(good), w.GoToBookmark("Nowhere"); }},
        {"table 3 of 2", [&](CWordPackageApp& w) { w.AddDocument(good), w.SelectCell(3, 1, 1); }},
        {"table 0", [&](CWordPackageApp& w) { w.AddDocument(good), w.SelectCell(0, 1, 1); }},
        {"row 6 of 3", [&](CWordPackageApp& w) { w.AddDocument(good), w.SelectCell(2, 6, 1); }},
        {"column 3 of 2", [&](CWordPackageApp& w) { w.AddDocument(good), w.SetCellVerticalAlignment(2, 1, 3, 1); }},
        {"rows outside a table", [&](CWordPackageApp& w) { w.AddDocument(good), w.GoToBookmark("Pic"), w.InsertRows(1); }},
        {"unreadable picture", [&](CWordPackageApp& w) { w.AddDocument(good), w.AddPicture(bad.fileName()); }},
        {"missing picture", [&](CWordPackageApp& w) { w.AddDocument(good), w.AddPicture(dir.filePath("none.bmp")); }},
        {"save into a missing folder", [&](CWordPackageApp& w) { w.AddDocument(good), w.SaveAs(dir.filePath("no/such/x.docx")); }},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that no document is left open from the case before; "no
        // document yet" depends on this.
        CWordPackageApp word;
        try {
            c.call(word);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const COfficeError& e) {
            EXPECT_FALSE(e.Description().isEmpty()) << c.what;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no"))) << "a failed save leaves nothing behind";
}

TEST_F(WordPackageApp, TemplatesWhoseReferencesLeadNowhereAreRefused)
{
    const std::string rels = "word/_rels/document.xml.rels";
    // Both helpers take the parts by value, so a case changes its own copy.
    auto without = [](Parts p, const std::string& part) {
        p.erase(part);
        return p;
    };
    auto with = [](Parts p, const std::string& part, const std::string& bytes) {
        p[part] = bytes;
        return p;
    };
    // The reference uses the prefix rel instead of r, bound to the same namespace. Finding it
    // means going by the namespace, not by the prefix. The header part has no relationships of its
    // own, so rId9 leads nowhere.
    const std::string picture = "<w:p><w:r><w:drawing><wp:inline xmlns:wp=\"urn:wp\"><a:graphic xmlns:a=\"urn:a\">"
                                "<a:blip xmlns:rel=\"" + kR + "\" rel:embed=\"rId9\"/></a:graphic></wp:inline>"
                                "</w:drawing></w:r></w:p>";
    TemplateOptions noHeader;
    // With the header gone the body holds no reference, and the relationships part can be left out
    // altogether without a refusal.
    noHeader.header = false;
    TemplateOptions pictureInHeader;
    pictureInHeader.headerXml = picture;
    TemplateOptions hyperlink;
    hyperlink.leadingBody = "<w:p><w:hyperlink r:id=\"rId5\"><w:r><w:t>site</w:t></w:r></w:hyperlink></w:p>";
    Parts external = templateParts(hyperlink);
    // The target lies outside the package, so there is no part to be found for it. Having the
    // relationship is enough.
    external[rels].insert(external[rels].find("</Relationships>"),
                          "<Relationship Id=\"rId5\" Type=\"" + kR + "/hyperlink\" Target=\"http://example.org/\" "
                          "TargetMode=\"External\"/>");
    Parts noHeaderId = templateParts();
    // Renames the header's relationship while the section still refers to rId1. The 9 is the
    // length of Id="rId1" with its quotes.
    noHeaderId[rels].replace(noHeaderId[rels].find("Id=\"rId1\""), 9, "Id=\"rId7\"");

    struct Case {
        const char* what;
        Parts parts;
        const char* refusal;  // in the message; nullptr: taken
    } cases[] = {
        {"no relationships for the header", without(templateParts(), rels), "rId1"},
        {"relationships not well-formed", with(templateParts(), rels, "<Relationships><Relationship"), "not well-formed"},
        {"relationships of another kind", with(templateParts(), rels, "<Types/>"), "no relationships"},
        {"the header's relationship under another id", noHeaderId, "rId1"},
        {"a picture in the header without its relationship", templateParts(pictureInHeader), "rId9"},
        {"no references and no relationships", without(templateParts(noHeader), rels), nullptr},
        {"a hyperlink to an external target", external, nullptr},
    };
    for (const Case& c : cases) {
        CWordPackageApp word;
        try {
            word.AddDocument(writeTemplate(c.parts));
            // Reached when the template was taken, which is right just for the cases without a
            // refusal text.
            EXPECT_EQ(c.refusal, nullptr) << c.what << ": taken";
        } catch (const COfficeError& e) {
            // Ends the test when a template that should be taken was refused, before the null
            // refusal is used as text.
            ASSERT_NE(c.refusal, nullptr) << c.what << ": " << e.Description().toStdString();
            EXPECT_TRUE(e.Description().contains(QString::fromUtf8(c.refusal))) << c.what << ": " << e.Description().toStdString();
        }
    }
}

// A reference id comes from the template: however long, the message quotes only its start.
TEST_F(WordPackageApp, ADanglingReferenceOfAnyLengthIsQuotedShort)
{
    // Far longer than a message should be, so quoting it whole would be seen at once.
    const std::string id(60000, 'x');
    TemplateOptions o;
    o.leadingBody = "<w:p><w:hyperlink r:id=\"" + id + "\"><w:r><w:t>site</w:t></w:r></w:hyperlink></w:p>";
    CWordPackageApp word;
    try {
        word.AddDocument(writeTemplate(templateParts(o)));
        ADD_FAILURE() << "a reference to nothing was taken";
    } catch (const COfficeError& e) {
        const QString text = e.Description();
        // The quote is the first 255 characters of the id and then an ellipsis; the next check
        // makes sure that there is no 256th.
        EXPECT_TRUE(text.contains(QString(255, u'x') + QChar(0x2026))) << text.left(600).toStdString();
        EXPECT_FALSE(text.contains(QString(256, u'x')));
        // Leaves room for the words around the quote, but not for a second copy of it at this
        // length.
        EXPECT_LT(text.size(), 600);
    }
}

// A part whose data fails its checksum is refused as damaged, not as text that does not parse.
TEST_F(WordPackageApp, ATemplatePartThatFailsItsChecksumIsRefusedAsDamaged)
{
    TemplateOptions o;
    o.leadingBody = "<w:p><w:r><w:t>UNIQUE-TEXT</w:t></w:r></w:p>";
    const QString path = dir.filePath(QStringLiteral("damaged.dotx"));
    // The parts are stored without compression, so their text stands in the file as plain bytes
    // and can be found and changed there.
    ASSERT_TRUE(xoqtest::writeStoredZip(path, templateParts(o)));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf("UNIQUE-TEXT");
    // The search gives -1 when the text is not found, and writing at that index would be out of
    // range.
    ASSERT_GT(at, 0);
    // "XNIQUE-TEXT" is still well-formed XML of the same length, so the checksum is the one thing
    // that tells the damage.
    bytes[at] = 'X';
    // Reading left the position at the end; without going back, the changed bytes would be
    // appended to the file.
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(bytes), bytes.size());
    // Closing writes out what is still buffered, before the file is opened as a template.
    f.close();

    CWordPackageApp word;
    try {
        word.AddDocument(path);
        ADD_FAILURE() << "a damaged template was taken";
    } catch (const COfficeError& e) {
        EXPECT_TRUE(e.Description().contains(QStringLiteral("damaged archive entry word/document.xml")))
            << e.Description().toStdString();
    }
}

TEST_F(WordPackageApp, AFailedTemplateLeavesTheOpenDocumentAsItWas)
{
    CWordPackageApp word;
    word.AddDocument(writeTemplate(templateParts()));
    WriteWordBookmark(word, "Project", "kept");
    // The failed call must not close or empty the document that is already open, so the new one
    // has to be read in full before it takes the old one's place.
    EXPECT_THROW(word.AddDocument(dir.filePath("none.dotx")), COfficeError);
    const Parts out = saveAndRead(word);
    EXPECT_NE(out.at("word/document.xml").find("kept"), std::string::npos);
}

TEST_F(WordPackageApp, ADocumentTemplateKeepsItsContentType)
{
    TemplateOptions o;
    // A main part that already has the document type is taken as well and keeps that type on
    // saving.
    o.mainType = kCtDocument;
    CWordPackageApp word;
    word.AddDocument(writeTemplate(templateParts(o), "report.docx"));
    EXPECT_NE(saveAndRead(word).at("[Content_Types].xml").find(kCtDocument), std::string::npos);
}

TEST_F(WordPackageApp, PageBreaksCountTowardsThePageTotalInTheHeader)
{
    // Runs the same steps for both forms of the field, as they keep the instruction and the result
    // in different elements.
    for (const char* header : {kHeaderWithTotal, kHeaderWithSimpleTotal}) {
        SCOPED_TRACE(header);
        TemplateOptions o;
        o.headerXml = header;
        CWordPackageApp word;
        word.AddDocument(writeTemplate(templateParts(o)));
        // Writing the header moves to the header and back, so the bookmark of the main document
        // can be reached right after it.
        WriteWordPageHeader(word, QString::fromUtf8("工程名称：桥梁"));
        word.GoToBookmark("Pic");
        word.InsertBreak(IWordApp::kPageBreak);
        word.InsertBreak(IWordApp::kPageBreak);
        // One page and the two breaks.
        EXPECT_EQ(word.EstimatedPageCount(), 3);
        // The number is followed by the blank that stands before the last character of the header.
        EXPECT_EQ(ReadWordPageTotal(word), "3 ");
        // Back in the main document where the selection was: after the two breaks.
        word.TypeText("after");

        const Parts out = saveAndRead(word);
        pugi::xml_document doc = parse(out.at("word/document.xml"));
        pugi::xml_node pic = doc.select_node("//w:p[w:bookmarkStart[@w:name='Pic']]").node();
        EXPECT_EQ(pic.select_nodes("w:r/w:br[@w:type='page']").size(), 2u);
        // The text must follow the second break. Had the trip to the header lost the selection, it
        // would stand elsewhere.
        EXPECT_TRUE(pic.select_node("w:r[w:br][2]/following-sibling::w:r[1][w:t='after']"));

        pugi::xml_document hdr = parse(out.at("word/header1.xml"));
        // The header text is filled up with blanks to 56 characters. These are 7, so 49 blanks
        // follow. The padding comes before the conversion to UTF-8, where a Chinese character
        // takes three bytes and the count would differ.
        const std::string typed = QString::fromUtf8("工程名称：桥梁").leftJustified(56, u' ').toStdString();
        EXPECT_EQ(texts(hdr), typed + "共 3 页") << "typed at the header's start; the field shows the estimate";
        // The instruction is text in the complex field and an attribute in the simple one, so
        // either is accepted.
        EXPECT_TRUE(hdr.select_node("//w:instrText[contains(., 'NUMPAGES')] | //w:fldSimple[contains(@w:instr, 'NUMPAGES')]"))
            << "the field stays for the office suite";
        pugi::xml_node first = hdr.select_node("//w:p/w:r[1]").node();
        // The hint makes a word processor take the East Asian face for characters that belong to
        // both Latin and Chinese fonts.
        EXPECT_STREQ(first.child("w:rPr").child("w:rFonts").attribute("w:hint").value(), "eastAsia");
    }
}

TEST_F(WordPackageApp, ASectionWithoutHeaderGetsOne)
{
    TemplateOptions o;
    o.header = false;
    CWordPackageApp word;
    word.AddDocument(writeTemplate(templateParts(o)));
    WriteWordPageHeader(word, "Header text");
    word.SeekView(IWordApp::kSeekCurrentPageHeader);
    word.WholeStory();
    // Eleven characters and 45 blanks, then the end of the paragraph.
    EXPECT_EQ(word.SelectionText(), QString("Header text").leftJustified(56, u' ') + u'\r');
    // Selecting the whole header must leave the main document's own selection alone. It is still
    // at the start, where "Start " then goes in.
    word.SeekView(IWordApp::kSeekMainDocument);
    word.TypeText("Start ");

    const Parts out = saveAndRead(word);
    pugi::xml_document doc = parse(out.at("word/document.xml"));
    // The two blanks before "end" are those on either side of the empty Project bookmark.
    EXPECT_EQ(texts(doc.select_node("//w:body/w:p[1]").node()), "Start Project:  end");
    pugi::xml_node ref = doc.select_node("//w:body/w:sectPr/w:headerReference[@w:type='default']").node();
    ASSERT_TRUE(ref);
    // The format wants header references at the start of the section's properties, before the page
    // size and margins.
    EXPECT_STREQ(ref.parent().first_child().name(), "w:headerReference");
    pugi::xml_document rels = parse(out.at("word/_rels/document.xml.rels"));
    // Follows the new header as a reader would, from the reference by its id to the relationship,
    // then to the part and to its content type. If one of these is missing, the header is lost.
    pugi::xml_node rel = rels.select_node(("//Relationship[@Id='" + std::string(ref.attribute("r:id").value()) + "']").c_str()).node();
    ASSERT_TRUE(rel);
    EXPECT_NE(std::string(rel.attribute("Type").value()).find("/header"), std::string::npos);
    // The target is relative to the folder of the main part.
    const std::string part = "word/" + std::string(rel.attribute("Target").value());
    ASSERT_TRUE(out.count(part)) << part;
    EXPECT_EQ(texts(parse(out.at(part))), QString("Header text").leftJustified(56, u' ').toStdString());
    EXPECT_NE(out.at("[Content_Types].xml").find("/" + part + "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"),
              std::string::npos);
}

TEST_F(WordPackageApp, WholeStoryGivesTheBodyTextWithParagraphAndCellEnds)
{
    CWordPackageApp word;
    word.AddDocument(writeTemplate(templateParts()));
    word.WholeStory();
    const QString t = word.SelectionText();
    // A paragraph ends with \r and a cell adds \a. After "inner" come the end of the nested cell,
    // the empty paragraph and the end of the outer cell, and the empty paragraph after the table.
    EXPECT_TRUE(t.startsWith("Project:  end\rold text\rinner\r\a\r\a\r")) << t.toStdString();
    EXPECT_TRUE(t.contains("No\r\aName\r\a")) << t.toStdString();
}

TEST_F(WordPackageApp, PicturesAreEmbeddedReferencedAndStandInReverseOrder)
{
    const QString small = dir.filePath("small.bmp");
    {
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Forty pixels wide and twenty high: smaller than the text width, so it keeps its size.
        f.write(bitmap4(40, 20));
    }
    const QString wide = dir.filePath("wide.png");
    // At 9525 units a pixel, 2000 pixels would be 19050000 wide, more than three times the text
    // width.
    QImage big(2000, 1000, QImage::Format_RGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(wide));

    CWordPackageApp word;
    word.AddDocument(writeTemplate(templateParts()));
    word.GoToBookmark("Pic");
    // A picture goes in after the selection, which stays where it is. The second one therefore
    // stands before the first, and the caption before both.
    word.AddPicture(small);
    word.AddPicture(wide);
    word.TypeText("caption");
    const Parts out = saveAndRead(word);

    EXPECT_NE(out.at("[Content_Types].xml").find("Extension=\"png\" ContentType=\"image/png\""), std::string::npos);
    pugi::xml_document doc = parse(out.at("word/document.xml"));
    // The template does not declare this prefix, so it has to be added to the root for the
    // drawings to be well-formed.
    EXPECT_STREQ(doc.document_element().attribute("xmlns:wp").value(),
                 "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
    pugi::xml_node p = doc.select_node("//w:p[w:bookmarkStart[@w:name='Pic']]").node();
    const pugi::xpath_node_set inlines = p.select_nodes(".//wp:inline");
    ASSERT_EQ(inlines.size(), 2u);
    EXPECT_EQ(texts(p.select_node("w:r[1]").node()), "caption") << "the selection stayed before the pictures";
    pugi::xml_document rels = parse(out.at("word/_rels/document.xml.rels"));
    std::vector<QImage> stored;
    std::set<std::string> ids;
    for (const pugi::xpath_node& in : inlines) {
        ids.insert(in.node().child("wp:docPr").attribute("id").value());
        // From here the picture is followed by its id to the relationship and on to the stored
        // part.
        const std::string id = in.node().select_node(".//a:blip").node().attribute("r:embed").value();
        pugi::xml_node rel = rels.select_node(("//Relationship[@Id='" + id + "']").c_str()).node();
        ASSERT_TRUE(rel) << id;
        EXPECT_STREQ(rel.attribute("Type").value(), "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");
        const std::string part = "word/" + std::string(rel.attribute("Target").value());
        ASSERT_TRUE(out.count(part)) << part;
        // The PNG signature. The first file was a bitmap, so it must have been converted when it
        // was added.
        EXPECT_EQ(out.at(part).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        stored.push_back(QImage::fromData(QByteArray::fromStdString(out.at(part)), "PNG"));
    }
    EXPECT_EQ(ids.size(), 2u) << "each drawing has its own id";
    ASSERT_EQ(stored.size(), 2u);
    // Added second, standing first: the wide one, scaled to the text width (page less margins).
    EXPECT_EQ(stored[0].size(), QSize(2000, 1000));
    EXPECT_EQ(stored[1].size(), QSize(40, 20));
    // One pixel from each half: the top left one is red and the bottom right one white. A swapped
    // pixel order or palette would show.
    EXPECT_EQ(stored[1].pixelColor(0, 0), QColor(Qt::red)) << "the 4-bit palette read right";
    EXPECT_EQ(stored[1].pixelColor(39, 19), QColor(Qt::white));
    // The page less both margins is 9026 twentieths of a point, each of them 635 drawing units,
    // which makes 5731510.
    const long long textWidth = (11906LL - 1440 - 1440) * 635;
    pugi::xml_node wideExtent = inlines[0].node().child("wp:extent");
    EXPECT_EQ(wideExtent.attribute("cx").as_llong(), textWidth);
    // The height follows the width in the picture's ratio of 2 to 1.
    EXPECT_EQ(wideExtent.attribute("cy").as_llong(), textWidth / 2);
    pugi::xml_node smallExtent = inlines[1].node().child("wp:extent");
    // Not scaled: 40 pixels at 9525 units each, 381000 in all.
    EXPECT_EQ(smallExtent.attribute("cx").as_llong(), 40LL * 9525);
    EXPECT_EQ(smallExtent.attribute("cy").as_llong(), 20LL * 9525);
}

TEST_F(WordPackageApp, AFilledReportOpensInTheOfficeSuite)
{
    const QString picture = dir.filePath("p.png");
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picture));

    CWordPackageApp word;
    word.AddDocument(writeTemplate(templateParts()));
    WriteWordBookmark(word, "Project", QString::fromUtf8("桥梁工程"));
    WriteWordPageHeader(word, QString::fromUtf8("工程名称：桥梁工程"));
    word.GoToBookmark("TestSummary");
    // As above, the new rows are 2 and 3 of table 2, where the next two calls write.
    word.InsertRows(2);
    WriteWordCell(word, 2, 2, 1, "P-17");
    WriteWordCell(word, 2, 3, 1, "P-18");
    WriteWordBookmark(word, "Pic", QString::fromUtf8("基 桩 测 试 曲 线 图"));
    word.AddPicture(picture);
    // The selection has moved since the bookmark was filled, so it is set again for the break.
    word.GoToBookmark("Pic");
    word.InsertBreak(IWordApp::kPageBreak);
    // One break makes two pages; the count in the PDF below has to agree with this estimate.
    EXPECT_EQ(ReadWordPageTotal(word), "2 ");
    const QString out = dir.filePath("filled.docx");
    word.SaveAs(out);

    // The file is laid out by another program here, which finds mistakes in the package that
    // reading our own XML back would not.
    const xoqtest::OfficePdf pdf = xoqtest::convertWithOfficeSuite(out);
    ASSERT_TRUE(pdf.converted) << pdf.error.toStdString();
    // The suite does its own page layout, so this checks the estimate against a real count.
    EXPECT_EQ(pdf.pages, 2);
    // The PDF's text reader drops the blanks between Chinese characters: compare without blanks.
    const QString text = QString(pdf.text).remove(QRegularExpression("\\s"));
    for (const char* key : {"桥梁工程", "P-17", "P-18", "total", "基桩测试曲线图", "共2页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(key))) << key << "\n" << pdf.text.toStdString();
}

TEST_F(WordPackageApp, TheBuiltInBlankTemplateTakesPicturesAndChineseText)
{
    const QString page = dir.filePath("page.bmp");
    QImage image(800, 1100, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(page, "BMP"));

    CWordPackageApp word;
    // The folder holds nothing but the picture, so the path leads to the built-in template.
    word.AddDocument(OfficeTemplatePath(dir.path(), "blank.doc"));
    word.AddPicture(page);
    // The same file twice, to be shown twice.
    word.AddPicture(page);
    word.TypeText(QString::fromUtf8("图片 Pictures"));
    const QString out = dir.filePath("bitmaps.docx");
    word.SaveAs(out);
    word.SetVisible(true);  // with XOQ_NO_DESKTOP_OPEN set nothing is opened

    const xoqtest::OfficePdf pdf = xoqtest::convertWithOfficeSuite(out);
    ASSERT_TRUE(pdf.converted) << pdf.error.toStdString();
    EXPECT_EQ(pdf.pages, 2) << "each page-sized picture fills a page";
    EXPECT_TRUE(pdf.text.contains(QString::fromUtf8("图片 Pictures"))) << pdf.text.toStdString();
}

}
