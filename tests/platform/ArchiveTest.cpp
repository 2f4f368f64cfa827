#include "Archive.h"
#include "ByteWriter.h"
#include "FileIo.h"
#include "TestEnv.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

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
