/*
 * Checks the functions beneath the dialog texts: writing a table resource to a file, reading one
 * message from such a file and testing whether a file opens. The extraction tests choose the
 * language version through the XOQ_UI_LANGUAGE environment variable and compare the written bytes.
 * The message tests look up MSG_<number> in a table that their fixture writes.
 */
#include "LangTable.h"
#include "LangTableSupport.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace xoq;

namespace {

// Returns an empty array for a file that does not open, so a comparison with expected content
// fails instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets XOQ_UI_LANGUAGE for one scope and restores it.
class UiLanguage {
public:
    explicit UiLanguage(const char* id)
    {
        const char* old = std::getenv("XOQ_UI_LANGUAGE");
        // Kept apart from the text so that a variable set to an empty string is not confused with
        // one that was not set; the destructor removes only the latter.
        m_had = old != nullptr;
        if (old)
            m_old = old;
        // The old value is copied before this call, because setenv may invalidate the pointer that
        // getenv returned.
        setenv("XOQ_UI_LANGUAGE", id, 1);
    }
    ~UiLanguage()
    {
        if (m_had)
            setenv("XOQ_UI_LANGUAGE", m_old.c_str(), 1);
        else
            unsetenv("XOQ_UI_LANGUAGE");
    }

private:
    bool m_had = false;
    std::string m_old;
};

TEST(ExtractIniResource, WritesTheVersionOfTheUiLanguageByteForByte)
{
    const QString path = xoqtest::testHome() + "/Language_Eng.ini";
    {
        UiLanguage lang("1033");
        ASSERT_TRUE(ExtractIniResource(183, path));
        EXPECT_EQ(readAll(path), QByteArray("[MSG]\r\nMSG_0=English table, US version"));
    }
    {
        // The same resource and path as above: only the language differs, and the new version must
        // replace the file already there.
        UiLanguage lang("2052");
        ASSERT_TRUE(ExtractIniResource(183, path));
        EXPECT_EQ(readAll(path), QByteArray("[MSG]\r\nMSG_0=English table, Chinese version"));
    }
}

TEST(ExtractIniResource, TruncatesALongerOldFile)
{
    UiLanguage lang("1033");
    const QString path = xoqtest::testHome() + "/Language_Ch.ini";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These 500 bytes are more than the table has, so an old tail left in place would break
        // the comparison. The enclosing block closes the file before the extraction opens it.
        f.write(QByteArray(500, 'x'));
    }
    ASSERT_TRUE(ExtractIniResource(182, path));
    EXPECT_EQ(readAll(path), QByteArray("[MSG]\r\nMSG_0=Chinese table, US version"));
}

TEST(ExtractIniResource, UnknownOrMissingResourceIsFalseAndWritesNothing)
{
    const QString path = xoqtest::testHome() + "/none.ini";
    // Removes what an earlier run may have left, so that the last check speaks only of the calls
    // in this test.
    QFile::remove(path);
    EXPECT_FALSE(ExtractIniResource(184, path));
    EXPECT_FALSE(ExtractIniResource(0, path));
    {
        UiLanguage lang("2052"); // the test tables have no Chinese version of 182
        EXPECT_FALSE(ExtractIniResource(182, path));
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ExtractIniResource, UnwritableFileStillCountsAsFound)
{
    UiLanguage lang("1033");
    // True means that the resource was found, not that the file was written, so a caller can't
    // take it as proof of a file.
    EXPECT_TRUE(ExtractIniResource(183, xoqtest::testHome() + "/no-such-folder/Language_Eng.ini"));
}

class LoadLangStringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = xoqtest::testHome() + "/lang-load.ini";
        ASSERT_TRUE(xoqtest::writeLangFile(path,
            { "[String]", "IDD146_Title=Pile Toe Setting", "", "[MSG]",
                QString::fromUtf8("MSG_0=Line one#换行符#line two"),
                QString::fromUtf8("MSG_1=word#换行符##换行符#word"), "MSG_2=", "MSG_223=RO:%d%%",
                "msg_5=Case does not matter", "MSG_6=" + QString(1200, u'a'),
                QString::fromUtf8("MSG_7=  空白  ") }));
    }
    QString path;
};

TEST_F(LoadLangStringTest, ReplacesTheLineBreakToken)
{
    EXPECT_EQ(LoadLangString(0, path), "Line one\nline two");
    EXPECT_EQ(LoadLangString(1, path), "word\n\nword");
    // Percent signs come back as stored; loading does not fill or reduce format fields.
    EXPECT_EQ(LoadLangString(223, path), "RO:%d%%");
    EXPECT_EQ(LoadLangString(5, path), "Case does not matter");
    // Spaces around the value are dropped.
    EXPECT_EQ(LoadLangString(7, path), QString::fromUtf8("空白"));
}

TEST_F(LoadLangStringTest, MissingOrEmptyGivesEmpty)
{
    // An empty value, a missing key and a missing file all give the same result, so a caller can't
    // tell them apart.
    EXPECT_TRUE(LoadLangString(2, path).isEmpty());
    EXPECT_TRUE(LoadLangString(298, path).isEmpty());
    EXPECT_TRUE(LoadLangString(0, xoqtest::testHome() + "/missing.ini").isEmpty());
}

TEST_F(LoadLangStringTest, LongValueIsCutTo999Characters)
{
    EXPECT_EQ(LoadLangString(6, path), QString(999, u'a'));
}

TEST(IsFileOpenable, ExistingFileOnly)
{
    const QString path = xoqtest::testHome() + "/openable.txt";
    {
        // The file stays empty, which is enough to count as openable; a folder, checked last, is
        // not.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(IsFileOpenable(path));
    EXPECT_FALSE(IsFileOpenable(path + ".missing"));
    EXPECT_FALSE(IsFileOpenable(xoqtest::testHome()));
}

}
