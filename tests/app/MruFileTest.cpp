#include "MruFile.h"
#include "Fixtures.h"
#include "TestEnv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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
};

}

TEST_F(MruFixture, AddingMovesToTheFrontAndDropsTheOldest)
{
    for (const char* p : {"/d/A.qev", "/d/B.qev", "/d/C.qev"})
        mru.AddFile(p);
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
    mru.AddFile("/d/p1.QEV");
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_EQ(mru.FileCount(), 2);
    EXPECT_FALSE(before.isEmpty());
}

TEST_F(MruFixture, EveryChangeWritesAllFourKeys)
{
    mru.AddProject("/p/One.DLX");
    CMruFile other;
    other.SetIniPath(ini);
    other.LoadProjects();
    EXPECT_EQ(other.Projects(), QStringList({"/p/One.DLX"}));
    const QString t = text();
    EXPECT_TRUE(t.contains("[Mru Project]"));
    EXPECT_TRUE(t.contains("ProjectNum=1"));
    for (const char* key : {"2=", "3=", "4="})
        EXPECT_TRUE(t.contains(QLatin1String(key))) << key;

    mru.ClearProjects();
    other.LoadProjects();
    EXPECT_EQ(other.ProjectCount(), 0);
    EXPECT_TRUE(text().contains("ProjectNum=0"));
    EXPECT_TRUE(text().contains(QStringLiteral("1=\r\n")) || text().contains(QStringLiteral("1=\n")));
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
