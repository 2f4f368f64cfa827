#include "FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace xoq;

namespace {
bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}
}

TEST(FileIdentity, OneFileHoweverItIsReachedAndNoneForWhatIsNotThere)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.qev");
    const QString other = dir.filePath("b.qev");
    ASSERT_TRUE(writeText(a, "same bytes"));
    ASSERT_TRUE(writeText(other, "same bytes"));
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(dir.filePath("hard.qev")).constData()), 0);
    ASSERT_TRUE(QFile::link(a, dir.filePath("soft.qev")));
    ASSERT_TRUE(QFile::link(dir.filePath("never.qev"), dir.filePath("dangling.qev")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("linked")));
    struct Case {
        const char* first;
        const char* second;
        bool same;
    };
    const Case cases[] = {
        {"a.qev", "a.qev", true},
        {"a.qev", "hard.qev", true},
        {"soft.qev", "a.qev", true},
        {"hard.qev", "soft.qev", true},
        {"a.qev", "b.qev", false},  // another file of the same bytes
        {"a.qev", "never.qev", false},
        {"sub/../hard.qev", "linked/a.qev", true},
        // A file not written yet is the place its path names, its folder resolved.
        {"never.qev", "never.qev", true},
        {"sub/../never.qev", "linked/never.qev", true},
        {"sub/never.qev", "never.qev", false},
        {"NEVER.qev", "never.qev", false},
        {"dangling.qev", "never.qev", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        const QString first = *c.first ? dir.filePath(c.first) : QString();
        const QString second = *c.second ? dir.filePath(c.second) : QString();
        EXPECT_EQ(isSameFile(first, second), c.same) << c.first << " and " << c.second;
        EXPECT_EQ(isSameFile(second, first), c.same) << c.second << " and " << c.first;
    }
    EXPECT_FALSE(fileIdentity(dir.filePath("never.qev")));
    EXPECT_FALSE(fileIdentity(QString()));
    ASSERT_TRUE(fileIdentity(a));
    EXPECT_EQ(*fileIdentity(a), *fileIdentity(dir.filePath("hard.qev")));
}

// The file of a folder a name names in another letter case: a file or a link to one, the
// first by name of several, never a folder or a link to nothing.
TEST(FileIdentity, AFileNamedLikeANameInAnyLetterCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeText(dir.filePath("p2.qev"), "x"));
    ASSERT_TRUE(writeText(dir.filePath("P2.QEV"), "y"));
    ASSERT_TRUE(writeText(dir.filePath("Q3.QEV"), "z"));
    ASSERT_TRUE(QFile::link(dir.filePath("Q3.QEV"), dir.filePath("l4.qev")));
    ASSERT_TRUE(QFile::link(dir.filePath("never.qev"), dir.filePath("d5.qev")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("F6.QEV"));
    const struct {
        const char* name;
        const char* found;
    } cases[] = {
        {"P2.qev", "P2.QEV"}, {"q3.qev", "Q3.QEV"}, {"L4.QEV", "l4.qev"},
        {"D5.QEV", ""},       {"f6.qev", ""},       {"P7.QEV", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileNamedLike(dir.path(), QString::fromLatin1(c.name)), QString::fromLatin1(c.found)) << c.name;
    EXPECT_EQ(fileNamedLike(dir.filePath("gone"), QStringLiteral("P2.QEV")), QString());
}

// A file's content read no further than a length: a longer file is told from every content of
// that length or less without being read to its end; a file of that length or less is read
// whole, as without a limit.
TEST(FileIdentity, AContentReadNoFurtherThanItsLimitIsNoneOfThatLength)
{
    QTemporaryDir dir;
    const struct {
        const char* what;
        qsizetype length;
        int64_t atMost;
        bool whole;  // else cut after atMost + 1 bytes
    } cases[] = {
        {"empty, no limit", 0, -1, true},
        {"empty, limit 0", 0, 0, true},
        {"as long as the limit", 5, 5, true},
        {"shorter than the limit", 4, 5, true},
        {"one byte longer", 6, 5, false},
        {"longer than a read's chunk, small limit", 200000, 10, false},
        {"longer than a read's chunk, no limit", 200000, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes(c.length, Qt::Uninitialized);
        for (qsizetype i = 0; i < c.length; ++i)
            bytes[i] = char(i * 7 + 3);
        const QString path = dir.filePath(QStringLiteral("f.bin"));
        ASSERT_TRUE(writeText(path, bytes));
        const std::optional<FileContent> got = fileContent(path, c.atMost);
        ASSERT_TRUE(got);
        if (c.whole) {
            EXPECT_EQ(*got, contentOf(bytes));
            EXPECT_EQ(got->size, c.length);
            EXPECT_EQ(got->digest.size(), 32);
            continue;
        }
        EXPECT_EQ(got->size, c.atMost + 1);
        EXPECT_NE(*got, contentOf(bytes.left(c.atMost)));
        EXPECT_NE(*got, contentOf(bytes.left(c.atMost + 1)));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    EXPECT_EQ(fileContent(dir.filePath("sub"), 10), FileContent{});
    EXPECT_FALSE(fileContent(dir.filePath("never.bin"), 10));
}
