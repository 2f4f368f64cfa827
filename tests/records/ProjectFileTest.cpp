/*
 * Checks the project file, a 1892-byte record followed by 202-byte entries, and the functions that
 * work on the loaded list. ComInfoImage and projectBytes give the expected bytes, while
 * loadProject and storeProject both go through CDlxFile::Serialize, which reads or writes
 * according to the archive. The number of entries written comes from m_Info.m_nEntryCount, but the
 * selection functions go by m_nEntries, which loading fills in. BuildSelectedList sets
 * m_nValidCount, and UpdateStatistics uses it with the headers in m_arrPileInfo to fill the
 * figures in m_Info.
 */
#include "DlxFile.h"
#include "FileIo.h"
#include "ProjectFixtures.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

using namespace xoq;
using namespace xoqtest;

namespace {

// The field is cleared first, so no bytes of an earlier name remain behind the new one. The name
// must be shorter than the field to leave room for the terminator.
void setName(CQevFileInfo& e, const char* name)
{
    std::memset(e.m_szFileName, 0, sizeof e.m_szFileName);
    std::memcpy(e.m_szFileName, name, std::strlen(name));
}

CQevFileInfo entry(const char* name, int16_t valid)
{
    CQevFileInfo e;
    setName(e, name);
    e.m_nValid = valid;
    return e;
}

// Serialize serves both directions and changes the object when loading, so the project is passed
// by plain reference even for storing.
QByteArray storeProject(CDlxFile& p)
{
    return storeToBytes([&p](Archive& ar) { p.Serialize(ar); });
}

void loadProject(CDlxFile& p, const QByteArray& bytes)
{
    loadFromBytes(bytes, [&p](Archive& ar) { p.Serialize(ar); });
}

CQevPileInfo header(const char* pileNo, int16_t velocity, int16_t cls)
{
    CQevPileInfo h;
    std::memset(h.m_szPileNo, 0, sizeof h.m_szPileNo);
    std::memcpy(h.m_szPileNo, pileNo, std::strlen(pileNo));
    h.m_nVelocity = velocity;
    h.m_nIntegrityClass = cls;
    return h;
}

template <size_t N>
std::string text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

}

TEST(ProjectFile, WithoutEntriesIsExactlyTheRecord)
{
    ComInfoImage img;
    img.entryCount = 0;
    CDlxFile p;
    // This entry from before the load must go, even though the file brings none to replace it.
    p.m_arrEntries.push_back(entry("old.QEV", 1));
    loadProject(p, img.bytes());
    EXPECT_EQ(p.m_nEntries, 0);
    EXPECT_TRUE(p.m_arrEntries.empty());
    EXPECT_EQ(storeProject(p).size(), 1892);
}

TEST(ProjectFile, LoadReadsTheEntriesThatFollowTheRecord)
{
    ComInfoImage img;
    img.entryCount = 3;
    // The second name is in GBK bytes. Its literal is split because a hex escape takes in as many
    // hex digits as follow, so the 2 would become part of \xAE. The flags 0 and 2 must come back
    // unchanged, not turned into a plain yes or no.
    const std::vector<EntryImage> entries = {
        {"", "P1.QEV", 1}, {"note", "\xD7\xAE" "2.QEV", 0}, {"", "P3.QEV", 2}};  // 桩2.QEV
    const QByteArray bytes = projectBytes(img, entries);
    ASSERT_EQ(bytes.size(), 1892 + 3 * 202);
    CDlxFile p;
    loadProject(p, bytes);
    ASSERT_EQ(p.m_nEntries, 3);
    ASSERT_EQ(p.m_arrEntries.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(text(p.m_arrEntries[k].m_szReserved), entries[k].reserved);
        EXPECT_EQ(text(p.m_arrEntries[k].m_szFileName), entries[k].fileName);
        EXPECT_EQ(p.m_arrEntries[k].m_nValid, entries[k].valid);
    }
    EXPECT_EQ(text(p.m_Info.m_szProjectName), img.projectName);
    EXPECT_EQ(storeProject(p), bytes);
}

TEST(ProjectFile, StoresOnlyAsManyEntriesAsTheRecordCounts)
{
    CDlxFile p;
    for (const char* n : {"A.QEV", "B.QEV", "C.QEV", "D.QEV", "E.QEV"})
        p.m_arrEntries.push_back(entry(n, 1));
    // Five entries are held, yet the count of 3 decides. The third one starts at 1892 + 404 =
    // 2296, its name lies 100 bytes in at 2396 and its flag 200 bytes in at 2496.
    p.m_Info.m_nEntryCount = 3;
    const QByteArray bytes = storeProject(p);
    ASSERT_EQ(bytes.size(), 1892 + 3 * 202);
    EXPECT_EQ(leAt(bytes, 1362, 2), 3);
    EXPECT_EQ(bytes.mid(1892 + 2 * 202 + 100, 6), QByteArray("C.QEV\0", 6));
    EXPECT_EQ(leAt(bytes, 1892 + 2 * 202 + 200, 2), 1);

    CDlxFile back;
    loadProject(back, bytes);
    EXPECT_EQ(back.m_nEntries, 3);
    EXPECT_EQ(back.m_arrEntries.size(), 3u);
}

TEST(ProjectFile, DamagedFilesFailAndLeaveTheProjectAsItWas)
{
    ComInfoImage img;
    const std::vector<EntryImage> two = {{"", "P1.QEV", 1}, {"", "P2.QEV", 1}};
    img.entryCount = -1;
    const QByteArray negative = projectBytes(img, two);
    img.entryCount = 5;
    const QByteArray lying = projectBytes(img, two);
    img.entryCount = 2;
    const QByteArray whole = projectBytes(img, two);
    // The cuts fall 150 bytes into the second entry, inside the record, and before any data. In
    // the first three cases the record itself is whole, so reading straight into p would already
    // have replaced the project name.
    const QByteArray cases[] = {negative, lying, whole.left(1892 + 202 + 150), whole.left(1000), QByteArray()};
    for (const QByteArray& bytes : cases) {
        CDlxFile p;
        p.m_arrEntries.push_back(entry("mine.QEV", 1));
        p.m_Info.m_nEntryCount = 1;
        p.m_nEntries = 1;
        std::memcpy(p.m_Info.m_szProjectName, "mine", 5);
        EXPECT_THROW(loadProject(p, bytes), ArchiveError) << bytes.size();
        EXPECT_EQ(p.m_nEntries, 1);
        ASSERT_EQ(p.m_arrEntries.size(), 1u);
        EXPECT_EQ(text(p.m_arrEntries[0].m_szFileName), "mine.QEV");
        EXPECT_EQ(text(p.m_Info.m_szProjectName), "mine");
    }
}

TEST(ProjectFile, ACountBeyondTheEntriesIsNotStoredAndTheOldFileStays)
{
    const QString path = testHome() + "/refused.DLX";
    ComInfoImage img;
    img.entryCount = 1;
    const QByteArray old = projectBytes(img, {{"", "P1.QEV", 1}});
    ASSERT_TRUE(writeFileAtomically(path, old));

    CDlxFile p;
    p.m_arrEntries.push_back(entry("P1.QEV", 1));
    // A count of 2 asks for an entry that is not held. The refusal comes back as a failed status,
    // not as an exception, and the bytes on disk stay.
    for (int16_t count : {int16_t(2), int16_t(-1)}) {
        p.m_Info.m_nEntryCount = count;
        const FileStatus st = storeWithArchive(path, [&p](Archive& ar) { p.Serialize(ar); });
        EXPECT_FALSE(st);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), old);
    }
}

TEST(ProjectFile, AWriteThatFailsHalfwayKeepsTheOldFile)
{
    const QString path = testHome() + "/halfway.DLX";
    ComInfoImage img;
    img.entryCount = 1;
    const QByteArray old = projectBytes(img, {{"", "OLD.QEV", 1}});
    ASSERT_TRUE(writeFileAtomically(path, old));
    CDlxFile p;
    for (int i = 0; i < 20; ++i)
        p.m_arrEntries.push_back(entry("NEW.QEV", 1));
    p.m_Info.m_nEntryCount = 20;
    FileStatus st;
    {
        // Twenty entries need 1892 + 4040 = 5932 bytes, so a limit of 3000 stops the write partway
        // through them. The limit object lives for the store alone, and st is declared outside the
        // block to outlast it.
        FileSizeLimit limit(3000);
        ASSERT_TRUE(limit.active());
        st = storeWithArchive(path, [&p](Archive& ar) { p.Serialize(ar); });
    }
    EXPECT_FALSE(st);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
}

TEST(ProjectFile, RoundTripThroughAFile)
{
    const QString path = testHome() + "/round.DLX";
    CDlxFile p;
    p.m_arrEntries = {entry("P1.QEV", 1), entry("P2.QEV", 0)};
    p.m_Info.m_nEntryCount = 2;
    std::memcpy(p.m_Info.m_szTester, "Zhao", 5);
    ASSERT_TRUE(storeWithArchive(path, [&p](Archive& ar) { p.Serialize(ar); }));
    CDlxFile q;
    ASSERT_TRUE(loadWithArchive(path, [&q](Archive& ar) { q.Serialize(ar); }));
    EXPECT_EQ(q.m_nEntries, 2);
    EXPECT_EQ(text(q.m_arrEntries[1].m_szFileName), "P2.QEV");
    EXPECT_EQ(q.m_arrEntries[1].m_nValid, 0);
    EXPECT_EQ(text(q.m_Info.m_szTester), "Zhao");
}

TEST(ProjectFile, ValidEntriesAreThoseFlaggedExactlyOne)
{
    CDlxFile p;
    // Flag 2 does not count as valid, so of the first four entries a and d remain, at indexes 0
    // and 3. Entry e is flagged 1 but lies past m_nEntries, so it is neither listed nor changed by
    // SetAllSelected.
    p.m_arrEntries = {entry("a", 1), entry("b", 0), entry("c", 2), entry("d", 1), entry("e", 1)};
    p.m_nEntries = 4;  // the fifth is not in use
    EXPECT_EQ(p.BuildSelectedList(), 2);
    EXPECT_EQ(p.m_nValidCount, 2);
    EXPECT_EQ(p.m_arrValid, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(p.GetSelectedCount(), 2);

    p.SetAllSelected(0);
    EXPECT_EQ(p.GetSelectedCount(), 0);
    EXPECT_EQ(p.m_arrEntries[4].m_nValid, 1);
    p.SetAllSelected(1);
    EXPECT_EQ(p.BuildSelectedList(), 4);
    EXPECT_EQ(p.m_arrValid, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(ProjectFile, FindFileComparesNamesExactly)
{
    CDlxFile p;
    p.m_arrEntries = {entry("p1.qev", 1), entry("P1.QEV", 1), entry("\xD7\xAE" "1.QEV", 1)};
    EXPECT_EQ(p.FindFile("P1.QEV"), 1);
    EXPECT_EQ(p.FindFile("p1.qev"), 0);
    // The query is Unicode text while the entry holds GBK bytes, so a match needs a conversion
    // before the comparison.
    EXPECT_EQ(p.FindFile(QString::fromUtf8("桩1.QEV")), 2);
    EXPECT_EQ(p.FindFile("P1.qev"), -1);
    EXPECT_EQ(p.FindFile("P1"), -1);
}

TEST(ProjectFile, PilePathsStayInsideTheProjectFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // What follows the last slash or backslash is kept, and the path is refused if that part is
    // empty, "." or "..". So "a\.." ends in ".." and gives nothing, while "C:\data\P3.QEV" gives
    // P3.QEV inside the folder.
    const struct {
        const char* stored;
        QString expected;  // relative to the folder; empty: refused
    } cases[] = {
        {"P1.QEV", "P1.QEV"},
        {"..\\..\\etc\\passwd", "passwd"},
        {"../../etc/passwd", "passwd"},
        {"sub/dir\\P2.QEV", "P2.QEV"},
        {"C:\\data\\P3.QEV", "P3.QEV"},
        {"/abs/P4.QEV", "P4.QEV"},
        {"..", ""},
        {".", ""},
        {"a\\..", ""},
        {"sub/", ""},
        {"", ""},
    };
    CDlxFile p;
    for (const auto& c : cases)
        p.m_arrEntries.push_back(entry(c.stored, 1));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const QString got = p.GetPileFilePath(folder, int32_t(k));
        if (cases[k].expected.isEmpty())
            EXPECT_TRUE(got.isEmpty()) << cases[k].stored << " gave " << got.toStdString();
        else
            EXPECT_EQ(got, folder + "/" + cases[k].expected) << cases[k].stored;
    }
    // An index outside the list, on either side, gives the same empty path as a refused name.
    EXPECT_TRUE(p.GetPileFilePath(folder, -1).isEmpty());
    EXPECT_TRUE(p.GetPileFilePath(folder, int32_t(std::size(cases))).isEmpty());
}

TEST(ProjectFile, APileFileWhoseNameDiffersOnlyInCaseIsFound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    touch(folder + "/p1.qev");
    // This needs a file system that tells case apart, since P2.QEV and p2.qev have to exist side
    // by side.
    touch(folder + "/P2.QEV");
    touch(folder + "/p2.qev");
    CDlxFile p;
    p.m_arrEntries = {entry("P1.QEV", 1), entry("P2.QEV", 1), entry("p2.qev", 1), entry("P9.QEV", 1)};
    EXPECT_EQ(p.GetPileFilePath(folder, 0), folder + "/p1.qev");
    EXPECT_EQ(p.GetPileFilePath(folder, 1), folder + "/P2.QEV");  // the exact name wins
    EXPECT_EQ(p.GetPileFilePath(folder, 2), folder + "/p2.qev");
    EXPECT_EQ(p.GetPileFilePath(folder, 3), folder + "/P9.QEV");  // missing: the name as stored

    // A gone file's entry never takes a namesake that another entry names exactly, except
    // for the opening's check, which merges the two.
    touch(folder + "/p4.qev");
    // Above, p1.qev could stand in for P1.QEV because no other entry names it; here p4.qev belongs
    // to entry 1.
    p.m_arrEntries = {entry("P4.QEV", 1), entry("p4.qev", 1)};
    EXPECT_EQ(p.GetPileFilePath(folder, 0), folder + "/P4.QEV");
    EXPECT_EQ(p.GetPileFilePath(folder, 1), folder + "/p4.qev");
    EXPECT_EQ(p.GetPileFilePath(folder, 0, true), folder + "/p4.qev");
}

TEST(ProjectFile, VelocityStatisticsOfTheGatheredHeaders)
{
    CDlxFile p;
    p.m_arrPileInfo = {header("1", 3600, 0), header("2", 3500, 1), header("3", 3600, 0), header("4", 3700, 2)};
    p.m_nValidCount = 4;
    p.UpdateStatistics();
    const CQevComInfo& r = p.m_Info;
    EXPECT_EQ(r.m_nPilesCounted, 4);
    EXPECT_EQ(r.m_nMinVelocity, 3500);
    EXPECT_EQ(text(r.m_szMinVelocityPiles), "2");
    EXPECT_EQ(r.m_nMaxVelocity, 3700);
    EXPECT_EQ(text(r.m_szMaxVelocityPiles), "4");
    EXPECT_FLOAT_EQ(r.m_fMeanVelocity, 3600.0f);
    // The squared distances from 3600 sum to 20000. Divided by 3 and rooted this gives 81.65,
    // while dividing by 4 would give 70.71.
    EXPECT_NEAR(r.m_fVelocityDeviation, 81.65f, 0.001f);  // sample deviation, two decimals
    const int16_t counts[4] = {2, 1, 1, 0};
    const float means[4] = {3600.0f, 3500.0f, 3700.0f, 0.0f};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(r.m_nClassCount[c], counts[c]) << c;
        EXPECT_FLOAT_EQ(r.m_fClassMeanVelocity[c], means[c]) << c;
    }
}

TEST(ProjectFile, EqualVelocitiesPutEveryPileInBothLists)
{
    CDlxFile p;
    // Both piles are slowest and fastest at once, so each number goes into both lists, joined by a
    // comma without a space.
    p.m_arrPileInfo = {header("1", 3600, 3), header("2", 3600, 3)};
    p.m_nValidCount = 2;
    p.UpdateStatistics();
    EXPECT_EQ(p.m_Info.m_nMinVelocity, 3600);
    EXPECT_EQ(p.m_Info.m_nMaxVelocity, 3600);
    EXPECT_EQ(text(p.m_Info.m_szMinVelocityPiles), "1,2");
    EXPECT_EQ(text(p.m_Info.m_szMaxVelocityPiles), "1,2");
    EXPECT_EQ(p.m_Info.m_fVelocityDeviation, 0.0f);
    EXPECT_EQ(p.m_Info.m_nClassCount[3], 2);
    EXPECT_FLOAT_EQ(p.m_Info.m_fClassMeanVelocity[3], 3600.0f);
}

TEST(ProjectFile, AListedFileThatCouldNotBeReadDoesNotCount)
{
    // Three valid entries, but only two headers could be read.
    CDlxFile p;
    p.m_arrPileInfo = {header("1", 3800, 0), header("3", 3600, 0)};
    // The figures are divided by the two headers present, so the mean is (3800 + 3600) / 2 = 3700.
    // Dividing by the 3 valid entries would give about 2467.
    p.m_nValidCount = 3;
    p.UpdateStatistics();
    EXPECT_EQ(p.m_Info.m_nPilesCounted, 2);
    EXPECT_EQ(p.m_Info.m_nMinVelocity, 3600);
    EXPECT_FLOAT_EQ(p.m_Info.m_fMeanVelocity, 3700.0f);
    EXPECT_EQ(p.m_Info.m_nClassCount[0], 2);
    EXPECT_FLOAT_EQ(p.m_Info.m_fClassMeanVelocity[0], 3700.0f);
}

TEST(ProjectFile, NoValidEntryClearsTheStatistics)
{
    CDlxFile p;
    p.m_Info.m_nPilesCounted = 7;
    p.m_Info.m_nClassCount[1] = 4;
    p.m_Info.m_fMeanVelocity = 3000.0f;
    std::memcpy(p.m_Info.m_szMaxVelocityPiles, "9", 2);
    p.m_arrPileInfo = {header("1", 3800, 1)};  // left over from an earlier count
    // The zero wins over the header still held, so the old figures are reset instead of being
    // worked out from it.
    p.m_nValidCount = 0;
    p.UpdateStatistics();
    EXPECT_EQ(p.m_Info.m_nPilesCounted, 0);
    EXPECT_EQ(p.m_Info.m_nClassCount[1], 0);
    EXPECT_EQ(p.m_Info.m_fMeanVelocity, 0.0f);
    EXPECT_EQ(text(p.m_Info.m_szMaxVelocityPiles), "");
}

TEST(ProjectFile, ALongPileListIsCutToNinetyNineCharacters)
{
    CDlxFile p;
    std::string joined;
    // Thirty names of 3 characters and 29 commas make 119. The first 99 are 25 names and 24
    // commas, so the cut falls right after P34. The equal velocities put the full list on both
    // sides.
    for (int i = 10; i < 40; ++i) {
        const std::string no = "P" + std::to_string(i);
        p.m_arrPileInfo.push_back(header(no.c_str(), 3600, 0));
        joined += (joined.empty() ? "" : ",") + no;
    }
    p.m_nValidCount = 30;
    p.UpdateStatistics();
    ASSERT_GT(joined.size(), 100u);
    EXPECT_EQ(text(p.m_Info.m_szMinVelocityPiles), joined.substr(0, 99));
    EXPECT_EQ(text(p.m_Info.m_szMaxVelocityPiles), joined.substr(0, 99));
}
