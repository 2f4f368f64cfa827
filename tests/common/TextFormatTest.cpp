/*
 * Checks two printf-style formatters that take their arguments as a list of FmtArg values. FormatC
 * is lenient: it converts between integers and floating numbers and leaves a conversion standing
 * when no argument fits it. FormatLang is strict: a mismatch in count, kind or syntax gives back
 * the whole format unchanged and clears the ok flag. The strict cases come from a table and pass
 * through formatLang, which turns the stored vector into the braced list that the call takes.
 */
#include "TextFormat.h"

#include <clocale>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

TEST(FormatC, FormatsLikePrintf)
{
    EXPECT_EQ(FormatC("%d-%s %.2f", { 5, "ab", 1.256 }), "5-ab 1.26");
    EXPECT_EQ(FormatC("%5.1f%%", { 2.45f }), "  2.5%");
    EXPECT_EQ(FormatC("[%-4d][%4d][%04d][%+d]", { 7, 7, 7, 7 }), "[7   ][   7][0007][+7]");
    EXPECT_EQ(FormatC("%x %X %o %u", { 255, 255, 8, 3u }), "ff FF 10 3");
    EXPECT_EQ(FormatC("%x", { -1 }), "ffffffff"); // 32 bits, as the formats expect
    // The second value lies outside the 32-bit range, so it shows that long long arguments keep
    // their full width.
    EXPECT_EQ(FormatC("%ld %lld", { -5, -5000000000LL }), "-5 -5000000000");
    // Just the low 16 bits are printed: 70000 - 65536 = 4464.
    EXPECT_EQ(FormatC("%hd", { 70000 }), "4464");
    // The character conversion takes a UTF-16 unit, not a byte, so 0x5E74 gives one Chinese
    // character.
    EXPECT_EQ(FormatC("%c%c", { 65, 0x5E74 }), QString::fromUtf8("A年"));
    EXPECT_EQ(FormatC("%e|%g|%lf", { 1500.0, 0.0001, 2.0 }), "1.500000e+03|0.0001|2.000000");
    EXPECT_EQ(FormatC("%-.0f|%-.1f", { 12.6, 12.64 }), "13|12.6");
    // Widths count characters, not bytes: the single Chinese character gets two blanks to reach
    // three.
    EXPECT_EQ(FormatC("[%3s][%-3s][%.1s]", { "a", QString::fromUtf8("年"), "xyz" }),
        QString::fromUtf8("[  a][年  ][x]"));
}

TEST(FormatC, NumbersOfTheOtherKindAreConverted)
{
    // The fraction is cut off, not rounded, so 2.9 gives 2.
    EXPECT_EQ(FormatC("%d", { 2.9 }), "2");
    EXPECT_EQ(FormatC("%.1f", { 3 }), "3.0");
}

TEST(FormatC, ConversionWithoutFittingArgumentStays)
{
    EXPECT_EQ(FormatC("%d and %d", { 1 }), "1 and %d");
    // Text and numbers are not converted into each other, unlike the two kinds of number.
    EXPECT_EQ(FormatC("%s", { 5 }), "%s");
    EXPECT_EQ(FormatC("%d", { "text" }), "%d");
}

TEST(FormatC, UsesTheCLocaleWhateverTheProcessLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the storage behind the
    // returned pointer.
    const std::string saved = old ? old : "C";
    bool switched = false;
    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8" })
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    // No switch has succeeded at this point, so there is nothing to restore before skipping.
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    // Formatting has to happen before the old locale is restored, or the decimal comma would not
    // be in force.
    const QString text = FormatC("%.2f", { 1.5 });
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "1.50");
}

struct LangCase {
    const char* name;
    QString fmt;
    std::vector<FmtArg> args;
    bool ok;
    QString expected;
};

// A braced list has its length fixed at compile time, so each vector size needs its own call. The
// last branch reads four elements: a case with more would lose the rest unnoticed.
QString formatLang(const QString& fmt, const std::vector<FmtArg>& a, bool* ok)
{
    switch (a.size()) {
    case 0:
        return FormatLang(fmt, {}, ok);
    case 1:
        return FormatLang(fmt, { a[0] }, ok);
    case 2:
        return FormatLang(fmt, { a[0], a[1] }, ok);
    case 3:
        return FormatLang(fmt, { a[0], a[1], a[2] }, ok);
    default:
        return FormatLang(fmt, { a[0], a[1], a[2], a[3] }, ok);
    }
}

class FormatLangCases : public ::testing::TestWithParam<LangCase> { };

TEST_P(FormatLangCases, ChecksConversionsAgainstArguments)
{
    const LangCase& c = GetParam();
    // Starting from the opposite of the expected value proves that the call writes the flag in
    // both outcomes.
    bool ok = !c.ok;
    EXPECT_EQ(formatLang(c.fmt, c.args, &ok), c.expected);
    EXPECT_EQ(ok, c.ok);
}

// In "Mixed", 2.25 is exact in binary, so the tie goes to the even digit and prints 2.2. An
// unsigned value passes for %d, but an integer for %.1f is refused, though FormatC would convert
// it. In the failing cases the expected text equals the format.
INSTANTIATE_TEST_SUITE_P(Formats, FormatLangCases,
    ::testing::Values(LangCase { "Percent", "RO:%d%%", { FmtArg(5) }, true, "RO:5%" },
        LangCase {
            "Mixed", "%s: %d of %.1f", { FmtArg("Pile"), FmtArg(3), FmtArg(2.25) }, true, "Pile: 3 of 2.2" },
        LangCase { "NoConversions", "Please enter a number!", {}, true, "Please enter a number!" },
        LangCase { "LongForms", "%ld %lld %lf %ls", { FmtArg(1), FmtArg(2LL), FmtArg(3.0), FmtArg("x") },
            true, "1 2 3.000000 x" },
        LangCase { "UnsignedForInteger", "%d", { FmtArg(7u) }, true, "7" },
        LangCase { "TextForInteger", "%d", { FmtArg("7") }, false, "%d" },
        LangCase { "IntegerForText", "Pile %s", { FmtArg(5) }, false, "Pile %s" },
        LangCase { "IntegerForFloating", "%.1f", { FmtArg(5) }, false, "%.1f" },
        LangCase { "FloatingForInteger", "%d%%", { FmtArg(1.5) }, false, "%d%%" },
        LangCase { "TooFewArguments", "%d to %d", { FmtArg(1) }, false, "%d to %d" },
        LangCase { "TooManyArguments", "%d", { FmtArg(1), FmtArg(2) }, false, "%d" },
        LangCase { "StarWidth", "%*d", { FmtArg(3), FmtArg(4) }, false, "%*d" },
        LangCase { "StarPrecision", "%.*f", { FmtArg(3), FmtArg(4.0) }, false, "%.*f" },
        LangCase { "WritesCount", "%n", { FmtArg(1) }, false, "%n" },
        LangCase { "Pointer", "%p", { FmtArg(1) }, false, "%p" },
        LangCase { "Positional", "%1$d", { FmtArg(1) }, false, "%1$d" },
        LangCase { "Unknown", "%q", { FmtArg(1) }, false, "%q" },
        LangCase { "TrailingPercent", "100%", {}, false, "100%" },
        // The US English table's rotation line: '%' then blanks and the end of the text.
        LangCase { "BlanksAfterPercent", "RO:%d%   ", { FmtArg(5) }, false, "RO:%d%   " },
        LangCase { "HugeWidth", "%99999999d", { FmtArg(1) }, false, "%99999999d" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatLang, OkIsOptional)
{
    // Without the flag a caller still gets the format back unchanged.
    EXPECT_EQ(FormatLang("%d", { "x" }), "%d");
    EXPECT_EQ(FormatLang("%d", { 4 }), "4");
}

}
