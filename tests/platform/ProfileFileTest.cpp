/*
 * Checks how ProfileFile reads and writes INI files, comparing the values it returns and, after
 * writes, the exact bytes on disk. A test puts its input below testHome() with writeUtf16 or
 * writeBytes, passes the path to ProfileFile, and uses readAll where the stored encoding and line
 * ends matter. Each test has its own file names there, so none overwrites the input of another.
 */
#include "ProfileFile.h"
#include "QtWarningRecorder.h"
#include "TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

// Writes the mark FF FE and then the string's code units as they lie in memory, two bytes each, so
// the file is UTF-16LE only on a little-endian machine.
QString writeUtf16(const QString& name, const QString& text)
{
    const QString path = xoqtest::testHome() + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("\xFF\xFE", 2);
    f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return path;
}

// Stores the bytes as given, with no mark, and truncates first: a second call with the same name
// replaces the whole file, which the same-size test relies on.
QString writeBytes(const QString& name, const QByteArray& bytes)
{
    const QString path = xoqtest::testHome() + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}

TEST(ProfileFile, ReadsUtf16FileWithTrimmingQuotesAndCaseInsensitiveNames)
{
    const QString path = writeUtf16("lang.ini", QString::fromUtf8(
        "[String]\r\nIDD130_Title=项目信息\r\n\r\n[MSG]\r\nMSG_1=  padded  \r\nMSG_2=\" kept blanks \"\r\n"
        "msg_3=x=y\r\nMSG_4=last"));
    EXPECT_EQ(ProfileFile::getString(path, "string", "idd130_title"), QString::fromUtf8("项目信息"));
    EXPECT_EQ(ProfileFile::getString(path, "MSG", "MSG_1"), "padded");
    EXPECT_EQ(ProfileFile::getString(path, "MSG", "MSG_2"), " kept blanks ");
    // The name ends at the first equals sign, so msg_3=x=y has the value x=y.
    EXPECT_EQ(ProfileFile::getString(path, "MSG", "MSG_3"), "x=y");
    EXPECT_EQ(ProfileFile::getString(path, "MSG", "MSG_4"), "last");
    // IDD130_Title exists, but under [String]; the lookup stays in the named section, so the
    // default comes back.
    EXPECT_EQ(ProfileFile::getString(path, "MSG", "IDD130_Title", "dflt"), "dflt");
    EXPECT_EQ(ProfileFile::getString(path + ".missing", "MSG", "MSG_1", "dflt"), "dflt");
}

TEST(ProfileFile, ReadsNarrowCp936File)
{
    // [a] k=中文 in code page 936 (中 D6D0, 文 CEC4), LF line ends.
    const QString path = writeBytes("narrow.ini", "[a]\nk=\xD6\xD0\xCE\xC4\nn=-12abc\n");
    EXPECT_EQ(ProfileFile::getString(path, "A", "K"), QString::fromUtf8("中文"));
    // Reading stops at the first character that is no digit: -12abc gives -12. A value without a
    // leading number gives 0, not the default 5, which stands for a missing key.
    EXPECT_EQ(ProfileFile::getInt(path, "a", "n", 5), -12);
    EXPECT_EQ(ProfileFile::getInt(path, "a", "k", 5), 0);
    EXPECT_EQ(ProfileFile::getInt(path, "a", "none", 5), 5);
}

TEST(ProfileFile, BufferSizeCutsTheValue)
{
    const QString path = writeUtf16("cut.ini", "[s]\r\nk=abcdefghij\r\n");
    // The size counts a terminating zero, so 5 leaves room for four characters and 1 for none.
    EXPECT_EQ(ProfileFile::getString(path, "s", "k", "", 5), "abcd");
    EXPECT_EQ(ProfileFile::getString(path, "s", "k", "", 1), "");
    EXPECT_EQ(ProfileFile::getString(path, "s", "k", "", 1000), "abcdefghij");
}

TEST(ProfileFile, WriteKeepsOtherLinesAndEncoding)
{
    const QString path = writeUtf16("write.ini", "[One]\r\na=1\r\n\r\n[Two]\r\nb=2\r\n");
    // The key is rewritten as passed, a=1 becoming A=10, while the header stays [One]. The new key
    // c lands after the section's last key, before the blank line, and the unknown section Three
    // goes to the end of the file.
    ASSERT_TRUE(ProfileFile::writeString(path, "one", "A", "10"));
    ASSERT_TRUE(ProfileFile::writeString(path, "One", "c", QString::fromUtf8("三")));
    ASSERT_TRUE(ProfileFile::writeString(path, "Three", "d", "4"));
    const QByteArray raw = readAll(path);
    ASSERT_TRUE(raw.startsWith("\xFF\xFE"));
    const QString text(reinterpret_cast<const QChar*>(raw.constData() + 2), (raw.size() - 2) / 2);
    EXPECT_EQ(text, QString::fromUtf8("[One]\r\nA=10\r\nc=三\r\n\r\n[Two]\r\nb=2\r\n[Three]\r\nd=4\r\n"));
    // A null value takes the key out, so the next read falls back to its default.
    ASSERT_TRUE(ProfileFile::writeString(path, "Two", "b", QString()));
    EXPECT_EQ(ProfileFile::getString(path, "Two", "b", "gone"), "gone");
}

TEST(ProfileFile, NewFileIsNarrow)
{
    const QString path = xoqtest::testHome() + "/new.ini";
    // A leftover file would bring its own content and encoding, so it has to go first.
    QFile::remove(path);
    ASSERT_TRUE(ProfileFile::writeString(path, "Mru File", "1", QString::fromUtf8("/d/中.qev")));
    EXPECT_EQ(readAll(path), QByteArray("[Mru File]\r\n1=/d/\xD6\xD0.qev\r\n"));
    EXPECT_EQ(ProfileFile::getString(path, "mru file", "1"), QString::fromUtf8("/d/中.qev"));
}

// A path that names no file, or one in a place that cannot hold a file: the reads give the
// defaults and the writes fail, and nothing asks Qt to open a file without a name.
TEST(ProfileFile, AFileThatCannotBeThereReadsAsMissingAndRefusesWrites)
{
    const QString plain = writeBytes("plain.ini", "[s]\r\nk=1\r\n");
    // The last path treats a regular file as a folder, so it can be neither opened nor created.
    for (const QString& path : {QString(), QString(""), plain + "/below.ini"}) {
        xoqtest::QtWarningRecorder warnings;
        EXPECT_EQ(ProfileFile::getString(path, "s", "k", "def"), "def") << qPrintable(path);
        EXPECT_EQ(ProfileFile::getInt(path, "s", "k", 7), 7) << qPrintable(path);
        EXPECT_EQ(ProfileFile::Snapshot(path).getString("s", "k", "def"), "def") << qPrintable(path);
        EXPECT_FALSE(ProfileFile::writeString(path, "s", "k", "2")) << qPrintable(path);
        if (path.isEmpty()) {
            // No file at all: not even taking out a key is a success.
            EXPECT_FALSE(ProfileFile::writeString(path, "s", "k", QString()));
        }
        EXPECT_EQ(warnings.warnings().join(u'\n').toStdString(), "") << qPrintable(path);
    }
    // The refused write below plain.ini must leave plain.ini itself as it was.
    EXPECT_EQ(readAll(plain), QByteArray("[s]\r\nk=1\r\n"));
}

TEST(ProfileFile, ALookupSeesAFileRewrittenAtOnceWithTheSameSize)
{
    // Rewrites within one time-stamp tick and of equal length, as a program that writes its
    // settings twice in a row makes them.
    const QString path = writeBytes("same-size.ini", "[A]\r\nkey=1\r\n");
    EXPECT_EQ(ProfileFile::getString(path, "A", "key", "", 16), QStringLiteral("1"));
    // Both versions are 12 bytes long, so size and time stamp may not tell them apart; an answer
    // kept from the first read would still be 1.
    writeBytes("same-size.ini", "[A]\r\nkey=2\r\n");
    EXPECT_EQ(ProfileFile::getString(path, "A", "key", "", 16), QStringLiteral("2"));
    QFile::remove(path);
    EXPECT_EQ(ProfileFile::getString(path, "A", "key", "gone", 16), QStringLiteral("gone"));
}

TEST(ProfileFile, TheFirstKeyOfTheFirstSectionOfANameIsTheOneFound)
{
    const QString path = writeBytes("first.ini", "loose=0\r\n[Sec]\r\nk=1\r\nK=2\r\n[Other]\r\nk=3\r\n[SEC]\r\nk=4\r\nonly=5\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"sec", "k", "1"},      // first key, whatever the case of the names
        {"Other", "K", "3"},
        {"Sec", "only", "-"},   // in a later section of the same name: not seen
        {"", "loose", "-"},     // before any section
        {"Missing", "k", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileFile::getString(path, c.section, c.key, "-", 16), QString::fromLatin1(c.expected))
            << c.section << "/" << c.key;
}
