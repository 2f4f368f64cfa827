/*
 * Checks the PDF conversion helper on a two-page document that owes nothing to the report code.
 * The three parts that a word-processing package cannot do without are set in a COoxmlPackage,
 * saved to a temporary folder and converted, and then the page count and the texts are compared.
 * It needs the office suite and the PDF tools on the machine and fails without them.
 */
#include "OfficeSuiteCheck.h"
#include "output/office/OoxmlPackage.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xoq::office;

namespace {

// The smallest word-processing package, written part by part, so that a failure of the
// reports' own check points at the reports and not at the check.
TEST(OfficeSuiteCheck, AHandMadeDocumentOpensWithItsText)
{
    // Starts empty and is filled with SetBytes alone, so no template is involved.
    COoxmlPackage pkg;
    // The Override gives the main part its document type; the xml Default alone would make it a
    // plain XML file.
    pkg.SetBytes("[Content_Types].xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                 "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                 "<Override PartName=\"/word/document.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                 "</Types>");
    // A reader starts here: this relationship leads it to the main part, with the target relative
    // to the package root.
    pkg.SetBytes("_rels/.rels",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" "
                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                 "Target=\"word/document.xml\"/></Relationships>");
    // The explicit page break between the paragraphs makes the page count predictable: one page
    // before it and one after.
    pkg.SetBytes("word/document.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                 "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                 "<w:p><w:r><w:t>Pile 1-2 sound</w:t></w:r></w:p>"
                 "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>"
                 "<w:p><w:r><w:t>second page</w:t></w:r></w:p>"
                 "</w:body></w:document>");
    // Has to outlive the conversion, since the document lies in it.
    QTemporaryDir dir;
    const QString file = dir.filePath("check.docx");
    ASSERT_TRUE(pkg.Save(file));
    const xoqtest::OfficePdf pdf = xoqtest::convertWithOfficeSuite(file);
    ASSERT_TRUE(pdf.converted) << pdf.error.toStdString();
    // Exactly 2 shows that the count is really read from the PDF, as a failed match would give 0.
    EXPECT_EQ(pdf.pages, 2);
    EXPECT_TRUE(pdf.text.contains("Pile 1-2 sound")) << pdf.text.toStdString();
    EXPECT_TRUE(pdf.text.contains("second page"));
}

}
