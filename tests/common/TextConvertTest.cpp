/*
 * Runs the conversions between QString, code page 936 bytes and UTF-8 bytes against literal byte
 * sequences, along with the small helpers for number texts, paths and dates. Conversion into a
 * fixed-width field is table driven: one test body takes an AnsiCase, converts into a prefilled
 * buffer and checks the returned length, the bytes, the NUL and the untouched rest together. The
 * UTF-8 reading tests install a ScriptedPrompt through a PromptGuard, so a reported error lands in
 * a list that the test can inspect. Everything else is a direct call compared with a known result.
 */
#include "TextConvert.h"
#include "Prompt.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

// 年 月 日 in code page 936.
constexpr const char* kNian = "\xC4\xEA";

// The width counts the whole field including the NUL, so stored can hold at most width - 1 bytes.
struct AnsiCase {
    const char* name;
    QString text;
    int width;
    QByteArray stored; // the bytes before the NUL
    QString after; // the caller's string afterwards
};

class CStringToAnsiCases : public ::testing::TestWithParam<AnsiCase> { };

TEST_P(CStringToAnsiCases, StoresCutTextAndNulWithinWidth)
{
    const AnsiCase& c = GetParam();
    char buf[64];
    // A nonzero fill makes two mistakes visible: a missing NUL cannot pass by luck, and a write
    // past the field changes a byte.
    std::memset(buf, 0x55, sizeof buf);
    // The parameter is const, while the conversion may change the caller's string: an empty text
    // comes back as one blank. Hence the working copy.
    QString s = c.text;
    const int n = CStringToAnsi(s, buf, c.width);
    EXPECT_EQ(n, c.stored.size());
    EXPECT_EQ(QByteArray(buf, n), c.stored);
    EXPECT_EQ(buf[n], '\0');
    // The check starts at the width, not just after the NUL, so the conversion may do as it likes
    // with the unused bytes inside the field.
    for (int i = c.width; i < int(sizeof buf); ++i)
        ASSERT_EQ(uchar(buf[i]), 0x55) << "byte " << i << " beyond the field was written";
    EXPECT_EQ(s, c.after);
}

const QString kTenChinese = QString(10, QChar(0x5E74)); // 年 ten times: 20 bytes

// Width 16 leaves 15 bytes for text: seven two-byte characters take 14, and the eighth would be
// cut in half, so it is dropped whole. Width 15 leaves exactly those 14. In the mixed case width 3
// leaves two bytes, 'a' takes one and the next character no longer fits. The names become test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Widths, CStringToAnsiCases,
    ::testing::Values(AnsiCase { "EmptyBecomesBlank", "", 20, " ", " " },
        AnsiCase { "ExactlyWidthLessOneKept", "abcdefghi", 10, "abcdefghi", "abcdefghi" },
        AnsiCase { "WidthCharactersLoseOne", "abcdefghij", 10, "abcdefghi", "abcdefghij" },
        AnsiCase {
            "ChineseCutBeforeSplitCharacter", kTenChinese, 16, QByteArray(kNian).repeated(7), kTenChinese },
        AnsiCase { "ChineseEvenCutKeepsWholeCharacters", kTenChinese, 15, QByteArray(kNian).repeated(7),
            kTenChinese },
        AnsiCase {
            "MixedCutInsideCharacter", QString("a") + QChar(0x5E74), 3, "a", QString("a") + QChar(0x5E74) },
        AnsiCase { "MixedFits", QString("a") + QChar(0x5E74), 4, QByteArray("a") + kNian,
            QString("a") + QChar(0x5E74) },
        AnsiCase { "WidthOneHoldsOnlyTheNul", "abc", 1, "", "abc" },
        AnsiCase { "DateText", QString::fromUtf8("2005年09月28日"), 16,
            "2005\xC4\xEA"
            "09\xD4\xC2"
            "28\xC8\xD5",
            QString::fromUtf8("2005年09月28日") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CStringToAnsi, NonPositiveWidthWritesNothing)
{
    char buf[4] = { 'x', 'x', 'x', 'x' };
    QString s = "abc";
    // With no room even for the NUL, the result is 0 and the buffer keeps its contents.
    EXPECT_EQ(CStringToAnsi(s, buf, 0), 0);
    EXPECT_EQ(buf[0], 'x');
}

TEST(AnsiToCString, ReadsCp936DateField)
{
    // The literal is split because a hex escape takes in as many hex digits as follow it: joined
    // up, the digits 09 would become part of the escape before them.
    const char field[16] = "2005\xC4\xEA"
                           "09\xD4\xC2"
                           "28\xC8\xD5";
    QString s = "old";
    AnsiToCString(s, field);
    EXPECT_EQ(s, QString::fromUtf8("2005年09月28日"));
    // The count is in characters, eight digits and three signs, although the field holds 14 bytes
    // of text.
    EXPECT_EQ(s.size(), 11);
}

TEST(AnsiToCString, EmptyAndNullGiveEmpty)
{
    QString s = "old";
    AnsiToCString(s, "");
    EXPECT_TRUE(s.isEmpty());
    // The old text is put back so that the null call has to clear the string by itself.
    s = "old";
    AnsiToCString(s, nullptr);
    EXPECT_TRUE(s.isEmpty());
}

TEST(CStringToUtf8, CutNeverSplitsACharacter)
{
    char buf[8];
    QString s = QString::fromUtf8("aé"); // 'a' and two bytes
    // Width 3 leaves two bytes: 'a' takes one and the two-byte character does not fit in the
    // other. Width 4 leaves three, which is exactly enough.
    EXPECT_EQ(CStringToUtf8(s, buf, 3), 1);
    EXPECT_STREQ(buf, "a");
    EXPECT_EQ(CStringToUtf8(s, buf, 4), 3);
    EXPECT_STREQ(buf, "a\xC3\xA9");
    QString empty;
    EXPECT_EQ(CStringToUtf8(empty, buf, 8), 1);
    EXPECT_STREQ(buf, " ");
    EXPECT_EQ(empty, " ");
}

TEST(Utf8ToCString, ValidTextConverts)
{
    ScriptedPrompt sp;
    // Declared after the prompt it points to, so the guard is destroyed first.
    PromptGuard guard(&sp);
    QString s;
    Utf8ToCString(s, "2005\xE5\xB9\xB4");
    EXPECT_EQ(s, QString::fromUtf8("2005年"));
    EXPECT_TRUE(sp.shown.empty());
}

TEST(Utf8ToCString, InvalidSequenceIsReportedAndGivesEmpty)
{
    ScriptedPrompt sp;
    PromptGuard guard(&sp);
    QString s = "old";
    // 0xC3 announces a two-byte character, but 0x28 cannot continue one. The valid "ab" before it
    // is given up as well.
    Utf8ToCString(s, "ab\xC3\x28");
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(sp.texts(), QStringList { "Invalid UTF-8 sequence." });
}

struct NumberCase {
    QString text;
    int expected;
};

class CheckNumberStringCases : public ::testing::TestWithParam<NumberCase> { };

TEST_P(CheckNumberStringCases, Classifies)
{
    EXPECT_EQ(CheckNumberString(GetParam().text), GetParam().expected) << GetParam().text.toStdString();
}

// The results are 1 for digits alone, 0 with one point, -1 for an empty text, -2 for a character
// that is neither digit nor point and -3 for a second point. The scan ends at the first error:
// "1.2.3" gives -3, while "1.2.x" has a single point and fails at the x.
INSTANTIATE_TEST_SUITE_P(Texts, CheckNumberStringCases,
    ::testing::Values(NumberCase { "", -1 }, NumberCase { "0", 1 }, NumberCase { "3600", 1 },
        NumberCase { "12", 1 }, NumberCase { "0.5", 0 }, NumberCase { "5.", 0 }, NumberCase { ".", 0 },
        NumberCase { "1.5", 0 }, NumberCase { "1..2", -3 }, NumberCase { "1.2.3", -3 },
        NumberCase { " 5", -2 }, NumberCase { "-5", -2 }, NumberCase { "+5", -2 }, NumberCase { "1e3", -2 },
        NumberCase { QString(QChar(0xFF15)), -2 }, // full-width 5
        NumberCase { "1.2.x", -2 })); // the bad character wins once reached

TEST(PathExists, FileAndFolderExistMissingDoesNot)
{
    const QString dir = xoqtest::testHome() + "/pathexists";
    QDir().mkpath(dir);
    QFile f(dir + "/a.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(PathExists(dir));
    EXPECT_TRUE(PathExists(dir + "/a.txt"));
    EXPECT_FALSE(PathExists(dir + "/b.txt"));
    EXPECT_FALSE(PathExists(""));
}

TEST(DateStringToSlashed, FixedPositions)
{
    // The month starts at index 5 here and at index 6 in the doubled form below, yet both must
    // give the same date.
    EXPECT_EQ(DateStringToSlashed(QString::fromUtf8("2005年09月28日")), "2005/09/28");
    // Every byte of the narrow field become one character: separators two characters wide.
    EXPECT_EQ(DateStringToSlashed(QString::fromUtf8("2005年年09月月28日日")), "2005/09/28");
    // Parts beyond the end of a short text come out empty, but both slashes stay.
    EXPECT_EQ(DateStringToSlashed("2005"), "2005//");
}

TEST(StandardStrings, Cp936AndUtf8RoundTrips)
{
    // The sign takes two bytes in one encoding and three in the other, so a function that picks
    // the wrong encoding cannot pass.
    const std::string cp936 = "2005\xC4\xEA";
    const std::string utf8 = "2005\xE5\xB9\xB4";
    EXPECT_EQ(AnsiToWideStr(cp936), L"2005\u5E74");
    EXPECT_EQ(WideToAnsiStr(L"2005\u5E74"), cp936);
    EXPECT_EQ(Utf8ToWideStr(utf8), L"2005\u5E74");
    EXPECT_EQ(WideToUtf8Str(L"2005\u5E74"), utf8);
    EXPECT_EQ(AnsiToUtf8Str(cp936), utf8);
    EXPECT_EQ(Utf8ToAnsiStr(utf8), cp936);
    EXPECT_EQ(AnsiTextToCString(QByteArray::fromStdString(cp936)), QString::fromUtf8("2005年"));
    EXPECT_EQ(CStringToAnsiText(QString::fromUtf8("2005年")), QByteArray::fromStdString(cp936));
    EXPECT_EQ(Utf8TextToCString(QByteArray::fromStdString(utf8)), QString::fromUtf8("2005年"));
    EXPECT_EQ(CStringToUtf8Text(QString::fromUtf8("2005年")), QByteArray::fromStdString(utf8));
    EXPECT_EQ(AnsiTextToUtf8Text(QByteArray::fromStdString(cp936)), QByteArray::fromStdString(utf8));
    EXPECT_EQ(Utf8TextToAnsiText(QByteArray::fromStdString(utf8)), QByteArray::fromStdString(cp936));
}

TEST(StandardStrings, NumbersAndCharacters)
{
    EXPECT_EQ(StrToInt("  -12abc"), -12);
    EXPECT_EQ(StrToInt("+7"), 7);
    EXPECT_EQ(StrToInt("abc"), 0);
    EXPECT_EQ(StrToInt(""), 0);
    // A value above the 32-bit range stops at the maximum instead of wrapping round.
    EXPECT_EQ(StrToInt("99999999999"), INT32_MAX);
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(CharToStr('x'), "x");
    EXPECT_EQ(DoubleToStr(1.5), "1.500000");
    // Six decimals round this to zero, but the sign is kept.
    EXPECT_EQ(DoubleToStr(-0.0000004), "-0.000000");
}

}
