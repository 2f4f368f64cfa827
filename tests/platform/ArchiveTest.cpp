#include "Archive.h"
#include "ByteWriter.h"
#include "FileIo.h"
#include "TestEnv.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>

using namespace xoq;

TEST(Archive, ReadsLittleEndianFieldsOfExplicitWidth)
{
    QByteArray bytes = xoqtest::ByteWriter().i16(-2).u16(0xBEEF).i32(-100000).f32(1.5f).f64(-2.25).u8(7).bytes();
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    Archive ar(&buf, Archive::Load);
    int16_t a; uint16_t b; int32_t c; float d; double e; uint8_t f;
    ar >> a >> b >> c >> d >> e >> f;
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 0xBEEF);
    EXPECT_EQ(c, -100000);
    EXPECT_EQ(d, 1.5f);
    EXPECT_EQ(e, -2.25);
    EXPECT_EQ(f, 7);
    EXPECT_TRUE(ar.atEnd());
}

TEST(Archive, WritesTheSameBytesAcrossBufferBoundaries)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    xoqtest::ByteWriter expected;
    {
        Archive ar(&buf, Archive::Store);
        for (int i = 0; i < 3000; ++i) {  // 3000 * 6 bytes crosses the 4096-byte buffer
            ar << int16_t(i) << float(i * 0.5f);
            expected.i16(int16_t(i)).f32(i * 0.5f);
        }
        ar.flush();
    }
    EXPECT_EQ(out, expected.bytes());
}

TEST(Archive, NumberPastTheEndThrowsAndLeavesTargetUntouched)
{
    QByteArray bytes("\x01\x02\x03", 3);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    Archive ar(&buf, Archive::Load);
    int16_t a;
    ar >> a;
    int32_t b = 42;
    try {
        ar >> b;
        FAIL() << "no error on a truncated number";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.cause(), ArchiveError::EndOfFile);
    }
    EXPECT_EQ(b, 42);
}

TEST(Archive, ShortBlockReadKeepsOldBytes)
{
    QByteArray bytes("AB", 2);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    Archive ar(&buf, Archive::Load);
    char block[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(ar.read(block, 5), 2);
    EXPECT_EQ(QByteArray(block, 5), QByteArray("ABxxx"));
}

TEST(FileIo, FailedWriteKeepsTheOldFile)
{
    const QString path = xoqtest::testHome() + "/atomic.bin";
    ASSERT_TRUE(writeFileAtomically(path, "old contents"));
    FileStatus st = storeWithArchive(path, [](Archive& ar) {
        ar << int32_t(1);
        throw ArchiveError(ArchiveError::BadFormat, "stop half-way");
    });
    EXPECT_EQ(st.code, FileStatus::Failed);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old contents"));
}

TEST(FileIo, StoresAndLoadsThroughArchive)
{
    const QString path = xoqtest::testHome() + "/roundtrip.bin";
    ASSERT_TRUE(storeWithArchive(path, [](Archive& ar) { ar << uint16_t(0x1234) << double(3.25); }));
    uint16_t a = 0;
    double b = 0;
    ASSERT_TRUE(loadWithArchive(path, [&](Archive& ar) { ar >> a >> b; }));
    EXPECT_EQ(a, 0x1234);
    EXPECT_EQ(b, 3.25);
    // A truncated file is a failure with a message, not a crash.
    int32_t c;
    FileStatus st = loadWithArchive(path, [&](Archive& ar) { ar >> a >> b >> c; });
    EXPECT_EQ(st.code, FileStatus::Failed);
    EXPECT_FALSE(st.message.isEmpty());
    EXPECT_EQ(loadWithArchive(xoqtest::testHome() + "/missing.bin", [](Archive&) {}).code, FileStatus::CannotOpen);
}

TEST(FileIo, UnwritableFolderIsReportedAndNothingAppears)
{
    const QString path = xoqtest::testHome() + "/no/such/folder/x.bin";
    EXPECT_EQ(storeWithArchive(path, [](Archive& ar) { ar << int32_t(1); }).code, FileStatus::CannotOpen);
    EXPECT_FALSE(QFile::exists(path));
}

namespace {

// The process's umask for the length of a test.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskGuard() { ::umask(m_old); }

private:
    mode_t m_old;
};

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}

// A file filled by another writer is made with the mode the umask gives a new file (0644
// under 022, 0640 under 027), not a temporary file's 0600, and keeps it in the target's place.
TEST(FileIo, AStagedFileTakesTheUmasksPermissions)
{
    for (const auto& [mask, mode] : {std::pair<mode_t, mode_t>{022, 0644}, std::pair<mode_t, mode_t>{027, 0640}}) {
        SCOPED_TRACE(testing::Message() << std::oct << mask);
        UmaskGuard guard(mask);
        const QString target = xoqtest::testHome() + QStringLiteral("/staged%1.pdf").arg(mask);
        CStagedFile staged(target);
        ASSERT_TRUE(staged.Create());
        ASSERT_TRUE(staged.Path().startsWith(target + u'.'));
        EXPECT_EQ(modeOf(staged.Path()), mode);
        {
            QFile f(staged.Path());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("%PDF-1.4");
        }
        const QString path = staged.Path();
        ASSERT_TRUE(staged.Commit());
        EXPECT_EQ(modeOf(target), mode);
        EXPECT_FALSE(QFile::exists(path));
    }
}

// Over an existing file the staged one takes that file's permissions, as an editor's save
// does; one left empty is no file: the old one stays and the staged one goes.
TEST(FileIo, AStagedFileKeepsTheTargetsPermissionsAndNeedsContents)
{
    UmaskGuard guard(022);
    const QString target = xoqtest::testHome() + QStringLiteral("/kept.pdf");
    ASSERT_TRUE(writeFileAtomically(target, "earlier"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0604), 0);
    QString path;
    {
        CStagedFile staged(target);
        ASSERT_TRUE(staged.Create());
        path = staged.Path();
        EXPECT_EQ(modeOf(path), mode_t(0604));
        EXPECT_FALSE(staged.Commit());  // nothing was written into it
    }
    EXPECT_FALSE(QFile::exists(path));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier"));
    EXPECT_EQ(modeOf(target), mode_t(0604));
    // Beside a folder that does not exist there is no staged file.
    CStagedFile nowhere(xoqtest::testHome() + QStringLiteral("/no/such/folder/x.pdf"));
    EXPECT_FALSE(nowhere.Create());
}

// The bytes a store handed over and a load read are known as they passed: another program's
// save right after the write, or while the file is read, is no part of them.
TEST(FileIo, TheBytesWrittenAndReadAreTheOnesThatPassed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.bin"));
    // Past the archive's buffer, so that the digest spans several writes and reads.
    const int n = 3000;
    QByteArray mine;
    for (int i = 0; i < n; ++i)
        mine.append(char(i & 0xFF)).append(char(i >> 8));
    const QByteArray theirs("another program's save");
    QStringList committed;
    setCommittedHook([&](const QString& p) {
        committed << p;
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(theirs);
    });
    FileContent written;
    const FileStatus st = storeWithArchive(
        path,
        [](Archive& ar) {
            for (int i = 0; i < n; ++i)
                ar << uint16_t(i);
        },
        &written);
    setCommittedHook({});
    ASSERT_TRUE(st);
    EXPECT_EQ(committed, QStringList{path});
    EXPECT_EQ(written, contentOf(mine));
    EXPECT_EQ(fileContent(path), contentOf(theirs));

    // A reader that stops early: what it left unread counts too.
    ASSERT_TRUE(writeFileAtomically(path, mine));
    FileContent read;
    uint16_t first = 0;
    ASSERT_TRUE(loadWithArchive(path, [&](Archive& ar) { ar >> first; }, &read));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(read, contentOf(mine));

    // Another program's save while the file is read: the bytes read are those of the file
    // that was opened.
    const QString other = dir.filePath(QStringLiteral("other.bin"));
    ASSERT_TRUE(writeFileAtomically(other, theirs));
    ASSERT_TRUE(loadWithArchive(
        path,
        [&](Archive& ar) {
            ar >> first;
            ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        },
        &read));
    EXPECT_EQ(read, contentOf(mine));
    EXPECT_EQ(fileContent(path), contentOf(theirs));
}
