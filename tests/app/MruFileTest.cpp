#include "MruFile.h"
#include "Fixtures.h"
#include "QtWarningRecorder.h"
#include "TestEnv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace xoq;

namespace {

struct MruFixture : ::testing::Test {
    QTemporaryDir dir;
    QString ini;
    CMruFile mru;
    void SetUp() override
    {
        ini = dir.path() + "/MruFile.ini";
        mru.SetIniPath(ini);
    }
    QString text() const { return QString::fromLocal8Bit(xoqtest::readBytes(ini)); }

    // The keys of one section of the list file with their values, each key once.
    using Keys = std::map<std::string, std::string>;
    Keys section(const QString& name) const
    {
        Keys keys;
        bool inside = false;
        for (const QString& line : text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (line.startsWith(u'[')) {
                inside = line == u'[' + name + u']';
            } else if (inside) {
                const qsizetype eq = line.indexOf(u'=');
                EXPECT_GT(eq, 0) << qPrintable(line);
                const std::string key = line.left(eq).toStdString();
                EXPECT_EQ(keys.count(key), 0u) << "twice: " << key;
                keys[key] = line.mid(eq + 1).toStdString();
            }
        }
        return keys;
    }
};

}

TEST_F(MruFixture, AddingMovesToTheFrontAndDropsTheOldest)
{
    for (const char* p : {"/d/A.qev", "/d/B.qev", "/d/C.qev"})
        EXPECT_TRUE(mru.AddFile(p)) << p;
    EXPECT_EQ(mru.Files(), QStringList({"/d/C.qev", "/d/B.qev", "/d/A.qev"}));
    // Entry 2 of three to the front; the others keep their order.
    mru.AddFile("/d/A.qev");
    EXPECT_EQ(mru.Files(), QStringList({"/d/A.qev", "/d/C.qev", "/d/B.qev"}));
    mru.AddFile("/d/D.qev");
    mru.AddFile("/d/E.qev");
    EXPECT_EQ(mru.Files(), QStringList({"/d/E.qev", "/d/D.qev", "/d/A.qev", "/d/C.qev"}));
}

TEST_F(MruFixture, PathsCompareWithLetterCase)
{
    mru.AddFile("/d/P1.qev");
    mru.AddFile("/d/p1.QEV");
    EXPECT_EQ(mru.Files(), QStringList({"/d/p1.QEV", "/d/P1.qev"}));
    // The same path again as the newest entry changes nothing, not even the file.
    const QByteArray before = xoqtest::readBytes(ini);
    QFile::remove(ini);
    EXPECT_TRUE(mru.AddFile("/d/p1.QEV"));  // nothing to write is no failure
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_EQ(mru.FileCount(), 2);
    EXPECT_FALSE(before.isEmpty());
}

TEST_F(MruFixture, EveryChangeWritesAllFourKeys)
{
    // A list file from an earlier run: the project list once held four paths, the pile list
    // holds two. Only the project section is the one to change.
    ASSERT_TRUE(xoqtest::writeBytes(ini, "[Mru File]\r\nFileNum=2\r\n1=/d/A.qev\r\n2=/d/B.qev\r\n3=\r\n4=\r\n"
                                         "[Mru Project]\r\nProjectNum=0\r\n2=/p/old2\r\n4=/p/old4\r\n"));
    const Keys piles = section("Mru File");
    mru.AddProject("/p/One.DLX");
    EXPECT_EQ(section("Mru Project"),
              (Keys{{"ProjectNum", "1"}, {"1", "/p/One.DLX"}, {"2", ""}, {"3", ""}, {"4", ""}}));
    EXPECT_EQ(section("Mru File"), piles);
    CMruFile other;
    other.SetIniPath(ini);
    other.LoadProjects();
    EXPECT_EQ(other.Projects(), QStringList({"/p/One.DLX"}));

    mru.AddProject("/p/Two.DLX");
    EXPECT_EQ(section("Mru Project"),
              (Keys{{"ProjectNum", "2"}, {"1", "/p/Two.DLX"}, {"2", "/p/One.DLX"}, {"3", ""}, {"4", ""}}));
    mru.ClearProjects();
    EXPECT_EQ(section("Mru Project"), (Keys{{"ProjectNum", "0"}, {"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}}));
    EXPECT_EQ(section("Mru File"), piles);
    other.LoadProjects();
    EXPECT_EQ(other.ProjectCount(), 0);
}

TEST_F(MruFixture, CountsOutsideTheRangeAreClamped)
{
    struct Case {
        const char* count;
        int expected;
    };
    const Case cases[] = {{"9", 4}, {"-3", 0}, {"4", 4}, {"2", 2}, {"x", 0}};
    for (const Case& c : cases) {
        const QString body = QStringLiteral("[Mru File]\r\nFileNum=%1\r\n1=/a\r\n2=/b\r\n3=/c\r\n4=/d\r\n5=/e\r\n").arg(c.count);
        ASSERT_TRUE(xoqtest::writeBytes(ini, body.toLatin1()));
        CMruFile m;
        m.SetIniPath(ini);
        m.LoadFiles();
        EXPECT_EQ(m.FileCount(), c.expected) << c.count;
        EXPECT_EQ(m.Files(), QStringList({"/a", "/b", "/c", "/d"}).mid(0, c.expected)) << c.count;
    }
}

TEST_F(MruFixture, RemovingAnEntryMovesTheLaterOnesUp)
{
    for (const char* p : {"/d/A", "/d/B", "/d/C", "/d/D"})
        mru.AddFile(p);
    mru.RemoveFile(1);
    EXPECT_EQ(mru.Files(), QStringList({"/d/D", "/d/B", "/d/A"}));
    EXPECT_TRUE(mru.File(3).isEmpty());
    mru.RemoveFile(3);  // beyond the entries in use: nothing
    EXPECT_EQ(mru.FileCount(), 3);
    CMruFile other;
    other.SetIniPath(ini);
    other.LoadFiles();
    EXPECT_EQ(other.FileCount(), 3);
    EXPECT_TRUE(text().contains("FileNum=3"));
}

TEST_F(MruFixture, AMissingFileReadsAsEmptyLists)
{
    mru.SetIniPath(dir.path() + "/none.ini");
    mru.LoadFiles();
    mru.LoadProjects();
    EXPECT_EQ(mru.FileCount(), 0);
    EXPECT_EQ(mru.ProjectCount(), 0);
}

// A list file that cannot be written, or none named at all: the lists still change in memory,
// every change says that it was not saved, and no file is touched.
TEST_F(MruFixture, AChangeThatCannotBeWrittenSaysSo)
{
    const QString plain = dir.path() + "/plain";
    ASSERT_TRUE(xoqtest::writeBytes(plain, "x"));
    for (const QString& path : {QString(), plain + "/MruFile.ini"}) {
        xoqtest::QtWarningRecorder warnings;
        CMruFile m;
        m.SetIniPath(path);
        EXPECT_FALSE(m.AddFile("/d/A.qev")) << qPrintable(path);
        EXPECT_FALSE(m.AddProject("/p/One.DLX"));
        EXPECT_EQ(m.Files(), QStringList{"/d/A.qev"});
        EXPECT_EQ(m.Projects(), QStringList{"/p/One.DLX"});
        EXPECT_FALSE(m.SaveFiles());
        EXPECT_FALSE(m.SaveProjects());
        EXPECT_FALSE(m.RemoveFile(0));
        EXPECT_EQ(m.FileCount(), 0);
        EXPECT_FALSE(m.ClearProjects());
        EXPECT_EQ(m.ProjectCount(), 0);
        EXPECT_EQ(warnings.warnings().join(u'\n').toStdString(), "") << qPrintable(path);
    }
    EXPECT_EQ(xoqtest::readBytes(plain), QByteArray("x"));
}
