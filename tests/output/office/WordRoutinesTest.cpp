/*
 * Checks the Word output routines against a recording Word object that notes each call as text,
 * and the template lookup against real files in a temporary folder. The Word tests compare the
 * whole call list, so an extra, missing or reordered call fails as surely as a wrong text. Each
 * table row gets a new recorder, which keeps the calls of one case out of the next.
 */
#include "RecordingWordApp.h"
#include "output/office/WordRoutines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xoq::office;

namespace {

TEST(WordRoutines, PageHeaderIsPaddedToFiftySixCharacters)
{
    // Nine characters get 47 spaces (9 + 47 = 56), while a text of 60 stays whole: padding must
    // not cut.
    struct Case {
        QString text, typed;
    } cases[] = {
        {"Pile 1-12", QString("Pile 1-12") + QString(47, ' ')},
        {QString(56, 'x'), QString(56, 'x')},
        {QString(60, 'y'), QString(60, 'y')},
        {"", QString(56, ' ')},
    };
    for (const Case& c : cases) {
        xoqtest::RecordingWordApp word;
        WriteWordPageHeader(word, c.text);
        EXPECT_EQ(word.calls, QStringList({"Seek 9", "Type " + c.typed, "Seek 0"})) << c.text.toStdString();
    }
}

TEST(WordRoutines, PageTotalIsReadAfterTheCharacterForTotal)
{
    // The total is the two characters starting two places after the last 共. In the second case it
    // stands at position 6, so positions 8 and 9 give "5 "; without the spaces the same window
    // lands on "2页".
    struct Case {
        QString header, total;
    } cases[] = {
        {QString::fromUtf8("第 3 页 共 12 页"), "12"},
        {QString::fromUtf8("第 3 页 共 5 页"), "5 "},
        {QString::fromUtf8("第3页共12页"), QString::fromUtf8("2页")},
        {"abcdef", "bc"},  // no such character: positions 1 and 2
        {"", ""},
        {QString::fromUtf8("共 7"), "7"},
        // A project name typed into the header before the template's total.
        {QString::fromUtf8("工程名称：公共广场   第 1 页 共 23 页"), "23"},
    };
    for (const Case& c : cases) {
        xoqtest::RecordingWordApp word;
        word.headerText = c.header;
        EXPECT_EQ(ReadWordPageTotal(word), c.total) << c.header.toStdString();
        EXPECT_EQ(word.calls, QStringList({"Seek 9", "WholeStory", "Seek 0"}));
    }
}

TEST(WordRoutines, CellIsSelectedCentredAndTyped)
{
    xoqtest::RecordingWordApp word;
    word.tables = 4;
    WriteWordCell(word, 4, 7, 2, "1-2");
    EXPECT_EQ(word.calls, QStringList({"Cell 4,7,2", "VAlign 1", "Type 1-2"}));
    // The recorder has tables 1 to 4, so table 5 must throw.
    EXPECT_THROW(WriteWordCell(word, 5, 1, 1, "x"), COfficeError);
}

TEST(WordRoutines, TemplateNamesTakeTheNewExtensions)
{
    EXPECT_EQ(OfficeTemplateName("blank.doc"), QString("blank.dotx"));
    // A leading backslash is dropped, and the old extension matches in either case.
    EXPECT_EQ(OfficeTemplateName("\\blank.doc"), QString("blank.dotx"));
    EXPECT_EQ(OfficeTemplateName("Qev.xlt"), QString("Qev.xltx"));
    EXPECT_EQ(OfficeTemplateName("Report.DOT"), QString("Report.dotx"));
    EXPECT_EQ(OfficeTemplateName("own.docx"), QString("own.docx"));
}

TEST(WordRoutines, TemplateInTheToolsFolderIsTakenFirst)
{
    QTemporaryDir home;
    const QString tools = home.filePath("Tools");
    ASSERT_TRUE(QDir().mkpath(tools));
    auto touch = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    // A name no built-in template has: found where it lies, the Tools folder first.
    EXPECT_EQ(OfficeTemplatePath(home.path(), "mine.doc"), home.path() + "/mine.dotx");
    ASSERT_TRUE(touch(home.filePath("mine.dotx")));
    EXPECT_EQ(OfficeTemplatePath(home.path(), "mine.doc"), home.path() + "/mine.dotx");
    ASSERT_TRUE(touch(tools + "/mine.dotx"));
    EXPECT_EQ(OfficeTemplatePath(home.path(), "mine.doc"), tools + "/mine.dotx");
}

}
