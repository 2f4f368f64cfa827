/*
 * Drives the spreadsheet backend through its interface and checks the workbook that it leaves on
 * disk. Most tests follow one path: a template is zipped into the fixture's temporary folder,
 * AddWorkbook loads it, Worksheet turns a sheet name into the number that the cell and range calls
 * take, and SaveAs writes a file that XlsxBook reads back for comparison. AddWorkbook has to
 * succeed before Worksheet or SaveAs is called, and refusals arrive as COfficeError. Folder and
 * backend object are new for each test, so tests do not depend on each other's order.
 */
#include "OfficeSuiteCheck.h"
#include "XlsxReader.h"
#include "output/office/ExcelPackageApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>

using namespace xoq::office;
using xoqtest::XlsxBook;

namespace {

// Default namespace for the sheet that the merge test writes by hand; without it the elements
// would not count as spreadsheet markup.
const char* const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Members are destroyed in reverse order, so the backend goes before the folder that holds its
// files, and the folder is then removed with all that the test wrote.
struct ExcelPackage : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<IExcelApp> excel = CreatePackageExcelApp();

    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with paths
        // into a folder that was not created.
        ASSERT_TRUE(dir.isValid());
        // Stays set for the rest of the process, as nothing here unsets it; the last argument
        // overwrites a value already present.
        setenv("XOQ_NO_DESKTOP_OPEN", "1", 1);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Entries of xml stand for the sheets' own markup. The path comes back even when the zip could
    // not be written, because a function that returns a value can only use the non-fatal EXPECT.
    // Two calls without a name write the same t.xltx.
    QString writeTemplate(const QStringList& sheets, const QStringList& xml = {}, const QString& name = "t.xltx")
    {
        const QString p = path(name);
        EXPECT_TRUE(xoqtest::writeZip(p, xoqtest::templateParts(sheets, xml)));
        return p;
    }
    // The backend keeps its workbook after the save, so a test may go on editing and save again
    // under another name.
    XlsxBook saveAndRead(const QString& name = "out.xlsx")
    {
        excel->SaveAs(path(name));
        XlsxBook book;
        EXPECT_TRUE(book.open(path(name)));
        return book;
    }
};

TEST(ExcelCellReference, RowsAndColumnsBothWays)
{
    // Column letters count in base 26 without a zero digit: AZ is 1*26 + 26 = 52, AAA is 676 + 26
    // + 1 = 703, and XFD is 24*676 + 6*26 + 4 = 16384, the last column. 1048576 is the last row.
    struct Case {
        int row, column;
        const char* ref;
    } cases[] = {{1, 1, "A1"}, {3, 9, "I3"}, {12, 26, "Z12"}, {1, 27, "AA1"}, {7, 52, "AZ7"},
                 {1, 703, "AAA1"}, {1048576, 16384, "XFD1048576"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CellReference(c.row, c.column), QString(c.ref));
        int r = 0, col = 0;
        // Fatal, because r and col would hold nothing worth comparing after a failed parse.
        ASSERT_TRUE(ParseCellReference(c.ref, &r, &col)) << c.ref;
        EXPECT_EQ(r, c.row);
        EXPECT_EQ(col, c.column);
    }
    int r = 0, col = 0;
    // The dollar signs of an absolute reference are skipped; M is the 13th letter, and the pair is
    // row first.
    ASSERT_TRUE(ParseCellReference("$M$3", &r, &col));
    EXPECT_EQ(std::make_pair(r, col), std::make_pair(3, 13));
    // XFE is column 16385 and 1048577 is one row too many, so each fails by one. A range, a sign,
    // letters after the digits and a letter outside A to Z fail as well; fromUtf8 keeps that last
    // one a single character.
    for (const char* bad : {"", "A", "3", "A0", "XFE1", "A1048577", "I3:M3", "A-1", "AB12C", "ÄA1"}) {
        EXPECT_FALSE(ParseCellReference(QString::fromUtf8(bad), &r, &col)) << bad;
    }
    // Row 0 and column 16385 lie just outside the sheet; the answer is an empty string and not an
    // exception.
    EXPECT_TRUE(CellReference(0, 1).isEmpty());
    EXPECT_TRUE(CellReference(1, 16385).isEmpty());
}

TEST_F(ExcelPackage, TemplateBecomesAWorkbookWithTheCellsInOrder)
{
    excel->AddWorkbook(writeTemplate({"Info", "Rows"}));
    // Asked for in the reverse of the template's order, and both numbers are then used in turn, so
    // one lookup must not invalidate the other.
    const int rows = excel->Worksheet("Rows");
    const int info = excel->Worksheet("Info");
    // Written out of order on purpose: the package keeps rows and cells ascending.
    excel->SetCellText(rows, 4, 2, "second");
    excel->SetCellFloat(rows, 3, 16, 12.3f);
    excel->SetCellShort(rows, 3, 5, int16_t(-3650));
    excel->SetCellText(rows, 3, 1, " 1 ");
    // Column 27 tells a numeric order from a textual one: compared as text, AA3 would come before
    // E3 and P3.
    excel->SetCellText(rows, 3, 27, "AA");
    excel->SetCellText(info, 1, 3, QString::fromUtf8("工程 <A&B> \"q\""));
    excel->SetCellFloat(info, 2, 7, 1000.0f);
    excel->SetCellText(rows, 3, 1, "1");  // written again: one cell, the last value
    const XlsxBook book = saveAndRead();

    // A template and a workbook differ in the content type of their main part, so saving a
    // template as .xlsx has to end with the sheet.main type.
    EXPECT_EQ(book.contentTypeOf("xl/workbook.xml"),
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    EXPECT_EQ(book.orderProblem("Rows"), "");
    const auto cells = book.cells("Rows");
    // Six writes went to this sheet, two of them to A3, which leaves A3, E3, P3, AA3 and B4.
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells.at("A3").type, "inlineStr");
    EXPECT_EQ(cells.at("A3").value, "1");
    EXPECT_EQ(cells.at("E3").type, "n");
    EXPECT_EQ(cells.at("E3").value, "-3650");
    EXPECT_EQ(cells.at("P3").type, "n");
    // Widened to double, 12.3f is about 12.30000019, and those extra digits would show in the cell
    // if the value were formatted as a double.
    EXPECT_EQ(cells.at("P3").value, "12.3");  // the float's own shortest decimal
    EXPECT_EQ(cells.at("AA3").value, "AA");
    EXPECT_EQ(cells.at("B4").value, "second");
    const auto infoCells = book.cells("Info");
    // The markup characters are escaped in the part and have to come back as they were given,
    // neither lost nor escaped twice.
    EXPECT_EQ(infoCells.at("C1").value, QString::fromUtf8("工程 <A&B> \"q\""));
    EXPECT_EQ(infoCells.at("G2").value, "1000");
}

TEST_F(ExcelPackage, TextsLoseWhatXmlCannotHoldAndKeepTheirBlanks)
{
    excel->AddWorkbook(writeTemplate({"S"}));
    const int s = excel->Worksheet("S");
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, \x01b would be a single character and the b would be gone.
    QString text = QString::fromUtf8("a\x01" "b\tc");
    // U+FFFE is a valid QChar, but XML 1.0 excludes it from its character range.
    text += QChar(0xFFFE);
    text += QChar(0xD800);  // a lone surrogate
    text += "  ";
    excel->SetCellText(s, 1, 1, text);
    excel->SetCellFloat(s, 1, 2, std::numeric_limits<float>::quiet_NaN());
    const XlsxBook book = saveAndRead();
    const auto cells = book.cells("S");
    // Three characters are dropped: 0x01, U+FFFE and the surrogate. The tab inside and the two
    // blanks at the end are legal and must survive.
    EXPECT_EQ(cells.at("A1").value, "ab\tc  ");
    EXPECT_EQ(cells.at("B1").type, "e");  // no number can stand for it
}

TEST_F(ExcelPackage, MergedRangeIsCentredOnACopyOfEachCellsStyle)
{
    // Row 3 exists with a styled cell at J3 (style 1: border and bold font).
    const QString sheet = QString("<worksheet xmlns=\"%1\"><sheetData><row r=\"3\"><c r=\"J3\" s=\"1\"/></row>"
                                  "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                                  "header=\"0.3\" footer=\"0.3\"/></worksheet>")
                              .arg(kMain);
    // The second argument replaces the generated markup of sheet S, so J3 starts out with style 1
    // while the other cells of the range do not exist yet.
    excel->AddWorkbook(writeTemplate({"S"}, {sheet}));
    const int s = excel->Worksheet("S");
    // H3 lies directly left of the merged range and serves as the control: its style must stay
    // without alignment.
    excel->SetCellText(s, 3, 8, "H");
    excel->SetRangeMergeCells(s, "I3", "M3", true);
    excel->SetRangeHorizontalAlignment(s, "I3", "M3", IExcelApp::kAlignCenter);
    // Written after the range was merged and aligned, so setting a text must keep the style that
    // the cell already has.
    excel->SetCellText(s, 3, 9, "defect");
    // Row 4 is not in the template at all, so merging and aligning have to create the row as well
    // as its cells.
    excel->SetRangeMergeCells(s, "I4", "M4", true);
    excel->SetRangeHorizontalAlignment(s, "I4", "M4", IExcelApp::kAlignCenter);
    const XlsxBook book = saveAndRead();

    EXPECT_EQ(book.merges("S"), QStringList({"I3:M3", "I4:M4"}));
    // mergeCells stands after sheetData and before pageMargins, as the schema orders them.
    EXPECT_EQ(book.elementOrder("S"), QStringList({"sheetData", "mergeCells", "pageMargins"}));
    EXPECT_EQ(book.orderProblem("S"), "");
    const auto cells = book.cells("S");
    for (const char* ref : {"I3", "J3", "K3", "L3", "M3", "I4", "M4"}) {
        // Fatal, since the at() below would throw for a cell that was not created.
        ASSERT_TRUE(cells.count(ref)) << ref;
        EXPECT_EQ(book.horizontal(cells.at(ref).style), "center") << ref;
    }
    EXPECT_EQ(cells.at("I3").value, "defect");
    // J3 keeps its border and font; the plain cells share one new style.
    EXPECT_EQ(book.borderOf(cells.at("J3").style), 1);
    // Alignment is added to a copy of style 1, so J3 ends up centred and still has the template's
    // font.
    EXPECT_EQ(book.fontOf(cells.at("J3").style), 1);
    EXPECT_EQ(book.borderOf(cells.at("I3").style), 0);
    // I3 and M4 lie in different ranges and were aligned by separate calls, yet both start from
    // style 0, so the second call has to find the style that the first one added.
    EXPECT_EQ(cells.at("I3").style, cells.at("M4").style);
    EXPECT_EQ(book.horizontal(cells.at("H3").style), "");
    // Ten cells are centred. The nine plain ones share style 0 with centring and J3 alone takes
    // style 1 with centring, so two styles are added and not ten.
    EXPECT_EQ(book.styleCount(), 4);  // two of the template, one per base style aligned
}

TEST_F(ExcelPackage, MergingOverAMergedAreaReplacesItAndUnmergingRemovesIt)
{
    excel->AddWorkbook(writeTemplate({"S"}));
    const int s = excel->Worksheet("S");
    excel->SetCellText(s, 1, 2, "kept");
    excel->SetCellText(s, 1, 3, "dropped");
    // A merge keeps only its first cell's value, so the text in C1 is cleared here and not when
    // the file is saved.
    excel->SetRangeMergeCells(s, "B1", "D1", true);
    // Touches neither of the other ranges and so must come through the next merge unchanged.
    excel->SetRangeMergeCells(s, "F2", "G5", true);
    excel->SetRangeMergeCells(s, "C1", "C2", true);  // meets B1:D1
    XlsxBook book = saveAndRead("a.xlsx");
    // Merged areas may not overlap. C1 belongs to B1:D1, so that whole area is given up; the
    // untouched one stays first and the new one follows it.
    EXPECT_EQ(book.merges("S"), QStringList({"F2:G5", "C1:C2"}));
    EXPECT_EQ(book.cells("S").at("B1").value, "kept");
    EXPECT_EQ(book.cells("S").at("C1").value, "");  // merged once into B1:D1, where only B1 keeps its value

    // Unmerging takes any area that covers the merges: A1:Z9 was never merged itself, but both
    // remaining areas lie inside it.
    excel->SetRangeMergeCells(s, "A1", "Z9", false);
    book = saveAndRead("b.xlsx");
    EXPECT_TRUE(book.merges("S").isEmpty());
    // The element has to go along with its last entry, because the schema wants at least one
    // mergeCell inside mergeCells.
    EXPECT_FALSE(book.elementOrder("S").contains("mergeCells"));
}

TEST_F(ExcelPackage, WrongCallsThrowWithADescription)
{
    EXPECT_THROW(excel->Worksheet("S"), COfficeError);  // no workbook yet
    EXPECT_THROW(excel->SaveAs(path("none.xlsx")), COfficeError);
    excel->AddWorkbook(writeTemplate({"S"}));
    // Caught by hand because the message is checked too: it has to name the sheet that was asked
    // for.
    try {
        excel->Worksheet(QString::fromUtf8("汇总表"));
        FAIL() << "a missing sheet was found";
    } catch (const COfficeError& e) {
        EXPECT_TRUE(e.Description().contains(QString::fromUtf8("汇总表"))) << e.Description().toStdString();
    }
    const int s = excel->Worksheet("s");  // sheet names are found whatever their letter case
    // Rows and columns count from 1, so row 0 is refused; column 16385 on the next line is one
    // past XFD.
    EXPECT_THROW(excel->SetCellText(s, 0, 1, "x"), COfficeError);
    EXPECT_THROW(excel->SetCellShort(s, 1, 16385, 1), COfficeError);
    // A sheet number that Worksheet did not hand out is refused and does not fall back to some
    // other sheet.
    EXPECT_THROW(excel->SetCellText(s + 1, 1, 1, "x"), COfficeError);
    // The second corner has no row number, so it does not parse as a cell reference.
    EXPECT_THROW(excel->SetRangeMergeCells(s, "I3", "M", true), COfficeError);
    EXPECT_THROW(excel->SetRangeHorizontalAlignment(s, "I3", "M3", 99), COfficeError);
}

TEST_F(ExcelPackage, UnusableTemplatesAreRefused)
{
    // Builds the parts of a good template with one fault: the part named drop is left out, or the
    // part named replace gets other bytes. An empty drop matches no part name, which is how a case
    // asks for a replacement alone.
    auto parts = [](const char* drop, const char* replace = nullptr, const QByteArray& with = {}) {
        auto p = xoqtest::templateParts({"S"});
        std::vector<std::pair<QString, QByteArray>> out;
        for (auto& [name, bytes] : p) {
            if (name == drop)
                continue;
            out.push_back({name, replace && name == replace ? with : bytes});
        }
        return out;
    };
    // Each case either has zip parts or raw bytes; an empty zip list selects raw, even when raw is
    // empty too, as for the empty file.
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> zip;
        QByteArray raw;  // written as it is when zip is empty
    } cases[] = {
        {"not a zip archive", {}, "PK\x03\x04 this is no archive"},
        {"an empty file", {}, ""},
        {"no content types", parts("[Content_Types].xml"), {}},
        {"no package relationships", parts("_rels/.rels"), {}},
        {"no workbook part", parts("xl/workbook.xml"), {}},
        {"workbook not well-formed", parts("", "xl/workbook.xml", "<workbook><sheets>"), {}},
        {"no workbook relationships", parts("xl/_rels/workbook.xml.rels"), {}},
        {"a document instead of a workbook",
         parts("", "[Content_Types].xml",
               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
               "PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
               "wordprocessingml.document.main+xml\"/></Types>"),
         {}},
    };
    for (const Case& c : cases) {
        const QString p = path(QString("bad-%1.xltx").arg(c.what));
        if (c.zip.empty()) {
            // Leaving this block closes the file, so its bytes are on disk before AddWorkbook
            // reads it.
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.raw);
        } else {
            ASSERT_TRUE(xoqtest::writeZip(p, c.zip));
        }
        EXPECT_THROW(excel->AddWorkbook(p), COfficeError) << c.what;
        // A refused template must not leave a half-loaded workbook behind: asking for a sheet
        // fails as if nothing had been added.
        EXPECT_THROW(excel->Worksheet("S"), COfficeError) << c.what;
    }
    EXPECT_THROW(excel->AddWorkbook(path("missing.xltx")), COfficeError);

    // Content types that cannot be read are named as such, with the reason.
    const struct {
        // The first entry breaks off inside a tag. The second is well-formed but has the wrong
        // root element, so the two take different refusals.
        QByteArray types;
        const char* inMessage;
    } unreadable[] = {{"<Types><Override PartName=\"/xl/workbook.xml\"", "not well-formed"},
                      {"<Relationships/>", "lists no content types"}};
    for (const auto& u : unreadable) {
        ASSERT_TRUE(xoqtest::writeZip(path("types.xltx"), parts("", "[Content_Types].xml", u.types)));
        try {
            excel->AddWorkbook(path("types.xltx"));
            // Non-fatal on purpose, so that the next entry is still tried.
            ADD_FAILURE() << u.inMessage << ": taken";
        } catch (const COfficeError& e) {
            EXPECT_TRUE(e.Description().contains("[Content_Types].xml")) << e.Description().toStdString();
            EXPECT_TRUE(e.Description().contains(u.inMessage)) << e.Description().toStdString();
        }
    }

    // A sheet part that cannot be read is refused when the sheet is asked for.
    ASSERT_TRUE(xoqtest::writeZip(path("badsheet.xltx"), parts("", "xl/worksheets/sheet1.xml", "<worksheet><sheetData>")));
    // This call has to succeed: the broken markup of sheet1.xml comes to light only when Worksheet
    // needs that part.
    excel->AddWorkbook(path("badsheet.xltx"));
    EXPECT_THROW(excel->Worksheet("S"), COfficeError);
}

// The relationships may name a worksheet or styles part that the template lacks, by a name of
// any length: the message quotes its first 255 bytes at most, marked as cut.
TEST_F(ExcelPackage, AMissingPartOfAnyLengthIsQuotedShort)
{
    // The limit counts the resolved name with its folder: "xl/" takes 3 bytes, which leaves 252
    // for the target. The last entry is exactly 3 + 252 = 255 bytes and is therefore quoted whole,
    // without the ellipsis.
    const struct {
        const char* what;
        QString target;  // relative to xl/
        QString quoted;  // as the message names it
    } names[] = {
        {"60,000 bytes", QString(60000, u'w'), QStringLiteral("xl/") + QString(252, u'w') + QChar(0x2026)},
        {"300 bytes", QString(297, u'v') + QStringLiteral(".x"), QStringLiteral("xl/") + QString(252, u'v') + QChar(0x2026)},
        {"255 bytes", QString(252, u'u'), QStringLiteral("xl/") + QString(252, u'u')},
    };
    // Both kinds of part are reached through the workbook's relationships; each is redirected in
    // turn while the other keeps its good target.
    const struct {
        const char* part;
        QString oldTarget;
    } parts[] = {{"worksheet", "worksheets/sheet1.xml"}, {"styles", "styles.xml"}};
    for (const auto& part : parts)
        for (const auto& n : names) {
            SCOPED_TRACE(std::string(part.part) + ", " + n.what);
            auto zip = xoqtest::templateParts({"S"});
            for (auto& [name, bytes] : zip)
                if (name == "xl/_rels/workbook.xml.rels") {
                    const QByteArray from = "Target=\"" + part.oldTarget.toUtf8() + "\"";
                    // Guards the test itself: if the template's markup were spelled otherwise,
                    // replace would change nothing and the part would not be missing.
                    ASSERT_TRUE(bytes.contains(from));
                    bytes.replace(from, "Target=\"" + n.target.toUtf8() + "\"");
                }
            ASSERT_TRUE(xoqtest::writeZip(path("t.xltx"), zip));
            // The three calls share one try block because a missing part may be noticed at any of
            // them; aligning a cell is what calls for the styles part.
            try {
                excel->AddWorkbook(path("t.xltx"));
                const int sheet = excel->Worksheet("S");
                excel->SetRangeHorizontalAlignment(sheet, "A1", "A1", IExcelApp::kAlignCenter);
                ADD_FAILURE() << "taken";
            } catch (const COfficeError& e) {
                const QString text = e.Description();
                EXPECT_TRUE(text.contains(QStringLiteral("missing part ") + n.quoted)) << text.left(600).toStdString();
                // The message may add the template's path and up to about 200 characters of its
                // own, but it must not grow with the length of the name.
                EXPECT_LT(text.size(), 255 + 200 + path("t.xltx").size());
            }
        }
}

TEST_F(ExcelPackage, FailedSaveLeavesNoFile)
{
    excel->AddWorkbook(writeTemplate({"S"}));
    excel->SetCellText(excel->Worksheet("S"), 1, 1, "new");
    EXPECT_THROW(excel->SaveAs(path("no-such-folder/out.xlsx")), COfficeError);
    // The missing folder must not be created on the way to the failure.
    EXPECT_FALSE(QFileInfo::exists(path("no-such-folder")));
    // A folder standing where the file should go: refused, the folder stays.
    ASSERT_TRUE(QDir().mkpath(path("taken.xlsx")));
    EXPECT_THROW(excel->SaveAs(path("taken.xlsx")), COfficeError);
    EXPECT_TRUE(QFileInfo(path("taken.xlsx")).isDir());
    // The trailing star also catches a leftover temporary file whose name extends the target's.
    // The folder taken.xlsx does not count under QDir::Files, and the template ends in .xltx.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.xlsx*"}, QDir::Files), QStringList());
}

TEST_F(ExcelPackage, BuiltInTemplateHasBothSheetsAndTheirTitles)
{
    // A Qt resource path, so the template has to be compiled into the test program.
    excel->AddWorkbook(":/templates/Qev.xltx");
    // The returned numbers are not needed: a sheet that is missing would throw here and fail the
    // test.
    excel->Worksheet(QString::fromUtf8("工程信息"));
    excel->Worksheet(QString::fromUtf8("汇总表"));
    // Saved without an edit, so the values below are those of the template itself.
    const XlsxBook book = saveAndRead();
    const auto info = book.cells(QString::fromUtf8("工程信息"));
    EXPECT_EQ(info.at("A1").value, QString::fromUtf8("工程名称"));
    EXPECT_EQ(info.at("A8").value, QString::fromUtf8("检测人员"));
    const auto rows = book.cells(QString::fromUtf8("汇总表"));
    EXPECT_EQ(rows.at("A2").value, QString::fromUtf8("序号"));
    EXPECT_EQ(rows.at("I2").value, QString::fromUtf8("缺陷描述"));
    EXPECT_EQ(rows.at("P2").value, QString::fromUtf8("缺陷位置(ms)"));
    // The value cells the command writes are left free.
    for (const char* ref : {"C1", "K1", "C2", "K7", "B8", "I8", "B9", "F9", "J9"})
        EXPECT_EQ(info.at(ref).value, "") << ref;
    EXPECT_EQ(book.orderProblem(QString::fromUtf8("汇总表")), "");
}

TEST_F(ExcelPackage, WrittenRowsStandAsTallAsTheirWrappedTexts)
{
    // The built-in template: on "汇总表" the columns I to M are 9 characters wide each and
    // wrap, in an 11-point face. A character of column width is at most 8 pixels (6 points),
    // so the merged cells hold at most 270 points a line, column I alone 54; a Chinese
    // character is one em, 11 points, wide and every line at least that tall.
    const QString rows = QString::fromUtf8("汇总表"), info = QString::fromUtf8("工程信息");
    excel->AddWorkbook(":/templates/Qev.xltx");
    const int s = excel->Worksheet(rows);
    const QString sixty(60, QChar(0x6869));  // 660 points of text
    auto merged = [&](int row, const QString& text) {
        const QString first = CellReference(row, 9), last = CellReference(row, 13);
        excel->SetRangeMergeCells(s, first, last, true);
        excel->SetRangeHorizontalAlignment(s, first, last, IExcelApp::kAlignCenter);
        excel->SetCellText(s, row, 9, text);
    };
    // 660 points on lines of at most 270 need 660 / 270 = 2.4, so three lines and at least 33
    // points.
    merged(3, sixty);
    merged(4, QString::fromUtf8("桩身完整"));
    // The same text without a merge has only column I: 660 / 54 = 12.2, so at least 13 lines and
    // 143 points.
    excel->SetCellText(s, 5, 9, sixty);
    excel->SetCellText(s, 2, 9, QString::fromUtf8("缺陷"));  // a template row taller than this needs
    excel->SetCellText(excel->Worksheet(info), 1, 3, sixty);  // the project's name does not wrap
    const XlsxBook book = saveAndRead();

    const auto [three, own3] = book.rowHeight(rows, 3);
    EXPECT_GE(three, 3 * 11.0);
    EXPECT_LE(three, 5 * 2 * 11.0);
    EXPECT_TRUE(own3) << "the spreadsheet program keeps a height only when it is the row's own";
    // Four characters are 44 points wide and fit on one line, so the row must not grow beyond one
    // generous line.
    EXPECT_LE(book.rowHeight(rows, 4).first, 2 * 11.0);
    const double five = book.rowHeight(rows, 5).first;
    EXPECT_GE(five, 13 * 11.0);
    // Ties the two cases together: the same text needs a taller row when it has one column instead
    // of five.
    EXPECT_GT(five, three);
    // The column titles: "桩底反射时间(ms)" is wider than its column of 11 characters.
    EXPECT_GE(book.rowHeight(rows, 2).first, 2 * 11.0);
    // Replacing I2 by two characters must not shrink the row, whose other titles still need the
    // height.
    EXPECT_EQ(book.rowHeight(rows, 2).first, 33.0);
    // The long name in C1 does not wrap, so it adds no lines however wide it is.
    EXPECT_EQ(book.rowHeight(info, 1).first, 24.0);
}

TEST_F(ExcelPackage, OfficeSuiteOpensAWorkbookMadeFromASmallTemplate)
{
    // Two sheets are made and only the second is filled, so the suite also has to accept a sheet
    // that was left as the template had it.
    excel->AddWorkbook(writeTemplate({"Info", "Rows"}));
    const int s = excel->Worksheet("Rows");
    excel->SetCellText(s, 3, 1, "Pile 1-7");
    excel->SetCellShort(s, 3, 5, 3650);
    excel->SetRangeMergeCells(s, "I3", "M3", true);
    excel->SetRangeHorizontalAlignment(s, "I3", "M3", IExcelApp::kAlignCenter);
    excel->SetCellText(s, 3, 9, QString::fromUtf8("桩身完整 <ok>"));
    excel->SaveAs(path("small.xlsx"));
    const xoqtest::OfficePdf pdf = xoqtest::convertWithOfficeSuite(path("small.xlsx"));
    // Without the office suite installed the test fails here, with the reason, and is not skipped.
    ASSERT_TRUE(pdf.converted) << pdf.error.toStdString();
    EXPECT_GE(pdf.pages, 1);
    EXPECT_TRUE(pdf.text.contains("Pile 1-7"));
    EXPECT_TRUE(pdf.text.contains("3650"));
    // The angle brackets show that the suite reads the escaped text as text and not as markup.
    EXPECT_TRUE(pdf.text.contains(QString::fromUtf8("桩身完整 <ok>"))) << pdf.text.toStdString();
}

}
