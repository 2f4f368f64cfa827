/*
 * Checks the conversions between QString and code page 936 in both directions, including
 * characters the code page lacks, a broken byte pair and input that ends at a NUL.
 */
#include "Codec.h"

#include <gtest/gtest.h>

using namespace xoq;

TEST(Codec, RoundTripsChineseAndAscii)
{
    // "2005年09月28日" in code page 936: 年 C4EA, 月 D4C2, 日 C8D5.
    const QByteArray bytes("2005\xC4\xEA" "09\xD4\xC2" "28\xC8\xD5");
    const QString wide = QString::fromUtf8("2005年09月28日");
    EXPECT_EQ(fromCp936(bytes), wide);
    EXPECT_EQ(toCp936(wide), bytes);
}

TEST(Codec, UnmappableCharacterBecomesQuestionMark)
{
    EXPECT_EQ(toCp936(QString::fromUtf8("a\u20ACb")), QByteArray("a\x80" "b"));  // euro is 0x80 in CP936
    EXPECT_EQ(toCp936(QString::fromUtf8("a\U0001F600b")), QByteArray("a?b"));
    EXPECT_EQ(toCp936(QString::fromUtf8("\u0E01")), QByteArray("?"));  // Thai
}

TEST(Codec, DanglingLeadByteDoesNotCrash)
{
    const char data[] = {'a', char(0xC4)};
    EXPECT_EQ(fromCp936(data, 2), QStringLiteral("a?"));
    // 0x20 cannot complete a character that 0xC4 begins. Just the ending is asserted, so what the
    // bad pair itself decodes to stays open.
    const char bad[] = {char(0xC4), char(0x20), 'x'};
    const QString s = fromCp936(bad, 3);
    EXPECT_TRUE(s.endsWith(u'x'));
}

TEST(Codec, StopsAtNulWhenNoLengthGiven)
{
    EXPECT_EQ(fromCp936("ab\0cd", -1), QStringLiteral("ab"));
    EXPECT_EQ(fromCp936(nullptr, -1), QString());
}
