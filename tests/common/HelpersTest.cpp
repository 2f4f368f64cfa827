/*
 * Pins the results of free helper functions for dates, paths, files, sorting, rounding and
 * statistics, edge cases included. Groups with many cases keep one row of input and expected
 * output in a struct; a TEST_P body applies it and INSTANTIATE_TEST_SUITE_P supplies the rows. The
 * file tests work on real files in a folder made afresh for each test, and the date tests need the
 * process to run in UTC.
 */
#include "Helpers.h"
#include "ByteWriter.h"
#include "TestEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace xoq;

namespace {

// The 16-byte date field "%04d年%02d月%02d日" in code page 936.
QByteArray dateField(const char* year, const char* month, const char* day)
{
    // The year takes bytes 0 to 3, the month 6 and 7, the day 10 and 11, with a two-byte character
    // after each. That makes 14 bytes, and the rest of the 16 is padding.
    const std::string text = std::string(year) + "\xC4\xEA" + month + "\xD4\xC2" + day + "\xC8\xD5";
    return xoqtest::ByteWriter().text(text, 16).bytes();
}

struct DateCase {
    const char* name;
    QByteArray field;
    bool valid;
};

class IsValidDateStringCases : public ::testing::TestWithParam<DateCase> { };

TEST_P(IsValidDateStringCases, Checks)
{
    EXPECT_EQ(IsValidDateString(GetParam().field.constData()), GetParam().valid);
}

// Years 2000 to 2099 are accepted, with both ends tested from either side. NoNulInField holds a
// real date, 6 May 2010, but "99" fills the last two bytes and leaves no terminator, so it is
// refused. Its literal is split because a hex escape takes in every hex digit that follows:
// "\xEA05" would be read as a single character.
INSTANTIATE_TEST_SUITE_P(Dates, IsValidDateStringCases,
    ::testing::Values(DateCase { "Feb29In2020", dateField("2020", "02", "29"), true },
        DateCase { "Feb29In2000", dateField("2000", "02", "29"), true },
        DateCase { "Feb29In2024", dateField("2024", "02", "29"), true },
        DateCase { "Feb29In2019", dateField("2019", "02", "29"), false },
        DateCase { "Feb28In2019", dateField("2019", "02", "28"), true },
        DateCase { "Jan1In2021", dateField("2021", "01", "01"), true },
        DateCase { "Dec31In2099", dateField("2099", "12", "31"), true },
        DateCase { "Jan1In2100", dateField("2100", "01", "01"), false },
        DateCase { "Dec31In1999", dateField("1999", "12", "31"), false },
        DateCase { "Apr31", dateField("2010", "04", "31"), false },
        DateCase { "Apr30", dateField("2010", "04", "30"), true },
        DateCase { "Month13", dateField("2010", "13", "01"), false },
        DateCase { "Month0", dateField("2010", "00", "01"), false },
        DateCase { "Day0", dateField("2010", "05", "00"), false },
        DateCase { "Empty", QByteArray(16, '\0'), false },
        DateCase { "NoNulInField",
            QByteArray("2010\xC4\xEA"
                       "05\xD4\xC2"
                       "06\xC8\xD5"
                       "99"),
            false }),
    [](const auto& info) { return std::string(info.param.name); });

// Each part falls back on its own: 31 April becomes 1 April and keeps its month, while month 00
// becomes January and keeps its day 05.
TEST(ParseDateString, FallsBackToFirstMonthAndDay)
{
    // The tests run with TZ=UTC, so local midnight is UTC midnight.
    EXPECT_EQ(ParseDateString(dateField("2010", "04", "31").constData()), 1270080000); // 1 April 2010
    EXPECT_EQ(ParseDateString(dateField("2010", "00", "05").constData()), 1262649600); // 5 January 2010
    // Bytes 6 and 7 give 19, bytes 5 and 6 give 11: 5 November 2010.
    EXPECT_EQ(ParseDateString("2010a119xx05"), 1288915200);
}

TEST(DateStringToDashed, ReadsFieldsWithoutChecks)
{
    EXPECT_EQ(DateStringToDashed(dateField("2010", "05", "06").constData()), "2010-5-6");
    EXPECT_EQ(DateStringToDashed(dateField("2010", "13", "45").constData()), "2010-13-45");
    // Parts missing from the text come out as 0.
    EXPECT_EQ(DateStringToDashed("2010"), "2010-0-0");
}

struct MakeDateCase {
    const char* name;
    const char* before; // UTF-8
    // 1 goes back one day, 2 goes back one month and 3 only parses and pads. Zero and negative
    // modes, tested further down, give today.
    int16_t mode;
    const char* after;
};

class MakeDateStringCases : public ::testing::TestWithParam<MakeDateCase> { };

// "MM" and "DD" in an expected text stand for today's month and day.
QString expectedOn(const char* after, const QDate& today)
{
    QString s = QString::fromUtf8(after);
    // Texts without the placeholders pass through unchanged, so fixed and date-dependent cases
    // share one check.
    s.replace(QStringLiteral("MM"), QString::asprintf("%02d", today.month()));
    s.replace(QStringLiteral("DD"), QString::asprintf("%02d", today.day()));
    return s;
}

TEST_P(MakeDateStringCases, StepsBack)
{
    QString s = QString::fromUtf8(GetParam().before);
    // The date is taken before and after the call and either may match, so a run that crosses
    // midnight does not fail.
    const QDate before = QDate::currentDate();
    MakeDateString(s, GetParam().mode);
    const QDate after = QDate::currentDate();
    EXPECT_TRUE(s == expectedOn(GetParam().after, before) || s == expectedOn(GetParam().after, after))
        << s.toStdString();
}

// February has 28 days in every year here, so a day back from 1 March 2012 gives the 28th. A day
// back from 1 of month 14 lands in month 13, which has 0 days, so both month and day are replaced
// by today's. A month back from the same date replaces only the month and keeps day 01.
INSTANTIATE_TEST_SUITE_P(Modes, MakeDateStringCases,
    ::testing::Values(MakeDateCase { "DayBackIntoFebruary", "2010年03月01日", 1, "2010年02月28日" },
        MakeDateCase { "DayBackIntoFebruaryOfLeapYear", "2012年03月01日", 1, "2012年02月28日" },
        MakeDateCase { "DayBackIntoLastYear", "2010年01月01日", 1, "2009年12月31日" },
        MakeDateCase { "DayBack", "2010年05月06日", 1, "2010年05月05日" },
        MakeDateCase { "MonthBackClampsToFebruary", "2010年03月31日", 2, "2010年02月28日" },
        MakeDateCase { "MonthBackClampsTo30", "2010年05月31日", 2, "2010年04月30日" },
        MakeDateCase { "MonthBackIntoLastYear", "2010年01月15日", 2, "2009年12月15日" },
        MakeDateCase { "ParseOnlyPads", "2010年5月6日", 3, "2010年05月06日" },
        // A month past December stays past it one day or one month back: month and day out of
        // range become today's.
        MakeDateCase { "DayBackFromAMonthPastTheYear", "2010年14月01日", 1, "2010年MM月DD日" },
        MakeDateCase { "DayBackFromAFarMonth", "2010年99999月00日", 1, "2010年MM月DD日" },
        MakeDateCase { "MonthBackFromAMonthPastTheYear", "2010年14月01日", 2, "2010年MM月01日" }),
    [](const auto& info) { return std::string(info.param.name); });

// The month lengths the stepping back uses, asked of months inside and far outside the year.
TEST(DaysInMonthWithoutLeap, KnowsTwelveMonthsAndNoOthers)
{
    // Anything outside 1 to 12 gives 0, and the extreme int values show that no month is used as
    // an index or in arithmetic that goes astray.
    const struct {
        int month;
        int days;
    } cases[] = { { 1, 31 }, { 2, 28 }, { 4, 30 }, { 11, 30 }, { 12, 31 }, { 0, 0 }, { 13, 0 }, { -1, 0 },
        { -12, 0 }, { 99999, 0 }, { std::numeric_limits<int>::max(), 0 }, { std::numeric_limits<int>::min(), 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonthWithoutLeap(c.month), c.days) << "month " << c.month;
}

QString dateText(const QDate& d)
{
    return QString::asprintf("%04d", d.year()) + QString::fromUtf8("年")
        + QString::asprintf("%02d", d.month()) + QString::fromUtf8("月") + QString::asprintf("%02d", d.day())
        + QString::fromUtf8("日");
}

TEST(MakeDateString, TodayForModeZeroAndNegativeModes)
{
    for (int16_t mode : { int16_t(0), int16_t(-1) }) {
        const QDate before = QDate::currentDate();
        QString s = QString::fromUtf8("2010年05月06日");
        MakeDateString(s, mode);
        const QDate after = QDate::currentDate();
        EXPECT_TRUE(s == dateText(before) || s == dateText(after)) << s.toStdString();
    }
}

TEST(MakeDateString, PartsOutOfRangeBecomeTodays)
{
    // The year is read on both sides of the call because it may change between them.
    const int year = QDate::currentDate().year();
    // No separators: parts start at 0; a day back gives 31 December of year -1.
    QString s = "nothing";
    MakeDateString(s, 1);
    const int yearAfter = QDate::currentDate().year();
    // Year -1 is out of range and becomes the current year, while 31 December is a valid day and
    // month and stays.
    EXPECT_TRUE(s == QString::number(year) + QString::fromUtf8("年12月31日")
        || s == QString::number(yearAfter) + QString::fromUtf8("年12月31日"))
        << s.toStdString();
    s = QString::fromUtf8("1800年05月06日");
    MakeDateString(s, 3);
    EXPECT_TRUE(s.endsWith(QString::fromUtf8("年05月06日")));
    // Only the year is out of range, so month and day are kept. The new year is not compared with
    // a fixed value, only checked to differ from 1800.
    EXPECT_NE(s.left(4), "1800");
}

TEST(SplitDateDigits, CompactAndDotted)
{
    // The flag selects compact digits (true) or parts separated by dots (false). A missing day
    // becomes 00 and is not replaced by today's, as MakeDateString would do.
    EXPECT_EQ(SplitDateDigits("20100506", true), QString::fromUtf8("2010年05月06日"));
    EXPECT_EQ(SplitDateDigits("2010.5.6", false), QString::fromUtf8("2010年05月06日"));
    EXPECT_EQ(SplitDateDigits("2010.5", false), QString::fromUtf8("2010年05月00日"));
}

TEST(SystemTimeToLocal, SameInstantInLocalTime)
{
    // TZ is UTC in the tests: the fields stay, the day of week is filled in.
    const SystemTime utc { 2010, 5, 0, 6, 13, 14, 15, 16 };
    const SystemTime local = SystemTimeToLocal(utc);
    EXPECT_EQ(local.wYear, 2010);
    EXPECT_EQ(local.wMonth, 5);
    EXPECT_EQ(local.wDay, 6);
    // The input carries 0 in this field, so the 4 shows that the weekday is worked out from the
    // date, counting from Sunday as 0.
    EXPECT_EQ(local.wDayOfWeek, 4); // Thursday
    EXPECT_EQ(local.wHour, 13);
    EXPECT_EQ(local.wMinute, 14);
    EXPECT_EQ(local.wSecond, 15);
    EXPECT_EQ(local.wMilliseconds, 16);
    // Month 13 and day 40 cannot be converted. The month comes back as given, neither cleared nor
    // carried over into the next year.
    const SystemTime bad { 2010, 13, 0, 40, 0, 0, 0, 0 };
    EXPECT_EQ(SystemTimeToLocal(bad).wMonth, 13);
}

struct PathCase {
    const char* path;
    const char* dir;
    const char* name;
    const char* title;
    const char* ext;
    const char* noExt;
};

class PathCases : public ::testing::TestWithParam<PathCase> { };

// The five functions are checked on the same path, so a row shows how they split it between them.
TEST_P(PathCases, TakesApart)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(GetFileDir(c.path), c.dir);
    EXPECT_EQ(GetFileName(c.path), c.name);
    EXPECT_EQ(GetFileTitleOnly(c.path), c.title);
    EXPECT_EQ(GetFileExt(c.path), c.ext);
    EXPECT_EQ(RemoveFileExt(c.path), c.noExt);
}

TEST(Helpers, JoinPathPutsOneSeparatorBetween)
{
    // A separator is added only when the folder does not already end in one, and either kind
    // counts.
    EXPECT_EQ(JoinPath("/p/Job", "A.QEV"), QStringLiteral("/p/Job/A.QEV"));
    EXPECT_EQ(JoinPath("/p/Job/", "A.QEV"), QStringLiteral("/p/Job/A.QEV"));
    EXPECT_EQ(JoinPath("C:\\Job\\", "A.QEV"), QStringLiteral("C:\\Job\\A.QEV"));
}

// Both slashes separate folders, even mixed in one path. A name without a dot has an empty title
// as well as an empty extension. RemoveFileExt works on the last dot of the whole path, so
// "C:\\d.x\\readme" is cut inside the folder name and gives "C:\\d".
INSTANTIATE_TEST_SUITE_P(Paths, PathCases,
    ::testing::Values(PathCase { "C:\\d\\a.qev", "C:\\d", "a.qev", "a", "qev", "C:\\d\\a" },
        PathCase { "/home/u/a.b.QEV", "/home/u", "a.b.QEV", "a.b", "QEV", "/home/u/a.b" },
        PathCase { "a.qev", "", "a.qev", "a", "qev", "a" },
        PathCase { "C:\\d\\readme", "C:\\d", "readme", "", "", "C:\\d\\readme" },
        PathCase { "C:\\d.x\\readme", "C:\\d.x", "readme", "", "", "C:\\d" },
        PathCase { "/p/d.x\\q/a.txt", "/p/d.x\\q", "a.txt", "a", "txt", "/p/d.x\\q/a" },
        PathCase { "C:\\d\\", "C:\\d", "", "", "", "C:\\d\\" }));

class FileHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = xoqtest::testHome() + "/files-"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an earlier run would change the results of the tests for existing and
        // unique names.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
    }
    // The default content is 5 bytes long, which is the length ExistsAndLength expects. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void make(const QString& path, const QByteArray& bytes = "12345")
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString dir;
};

TEST_F(FileHelpers, ExistsAndLength)
{
    make(dir + "/a.qev");
    EXPECT_TRUE(FileExists(dir + "/a.qev"));
    EXPECT_EQ(GetFileLength(dir + "/a.qev"), 5);
    EXPECT_FALSE(FileExists(dir + "/b.qev"));
    EXPECT_EQ(GetFileLength(dir + "/b.qev"), 0);
    EXPECT_FALSE(FileExists(dir));
    // Length 0 can mean a missing file, a folder or an empty file. Only FileExists tells the last
    // apart from the others.
    EXPECT_EQ(GetFileLength(dir), 0);
    make(dir + "/empty", "");
    EXPECT_TRUE(FileExists(dir + "/empty"));
    EXPECT_EQ(GetFileLength(dir + "/empty"), 0);
}

TEST_F(FileHelpers, UniqueNameAppendsMinusOne)
{
    const QString a = dir + "/a.qev";
    EXPECT_EQ(MakeUniqueFileName(a), a);
    make(a);
    EXPECT_EQ(MakeUniqueFileName(a), dir + "/a-1.qev");
    make(dir + "/a-1.qev");
    // The suffix is added to the name that was found taken and no number is counted up, so after
    // a-1.qev comes a-1-1.qev and not a-2.qev.
    EXPECT_EQ(MakeUniqueFileName(a), dir + "/a-1-1.qev");
}

TEST_F(FileHelpers, UniqueNameStaysInDottedFolder)
{
    QDir().mkpath(dir + "/d.x");
    const QString readme = dir + "/d.x/readme";
    make(readme);
    // The dot belongs to the folder, so the suffix goes at the end of the path and not in front of
    // ".x".
    EXPECT_EQ(MakeUniqueFileName(readme), dir + "/d.x/readme-1");
}

struct SortCase {
    std::vector<float> in;
    bool descending;
    std::vector<float> out;
};

class SortFloatsCases : public ::testing::TestWithParam<SortCase> { };

TEST_P(SortFloatsCases, Sorts)
{
    // The parameter is const and the sort works in place, hence the copy.
    std::vector<float> v = GetParam().in;
    SortFloats(v.data(), int(v.size()), GetParam().descending);
    EXPECT_EQ(v, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Arrays, SortFloatsCases,
    ::testing::Values(SortCase { { 3, 1, 2, -5 }, false, { -5, 1, 2, 3 } },
        SortCase { { 3, 1, 2, -5 }, true, { 3, 2, 1, -5 } }, SortCase { { 1 }, false, { 1 } },
        SortCase { {}, true, {} }, SortCase { { 2, 2, 1 }, false, { 1, 2, 2 } }));

TEST(SortFloats, EqualValuesAreNeverSwapped)
{
    // The two zeros compare equal but differ in their sign bit, so the bit reveals whether they
    // were swapped.
    float v[] = { 0.0f, -0.0f };
    SortFloats(v, 2, false);
    EXPECT_FALSE(std::signbit(v[0]));
    EXPECT_TRUE(std::signbit(v[1]));
    SortFloats(v, 2, true);
    EXPECT_FALSE(std::signbit(v[0]));
}

TEST(SortInts, AndTrimmedMean)
{
    int32_t v[] = { 5, -3, 9, 0 };
    SortInts(v, 4);
    EXPECT_EQ(std::vector<int32_t>(v, v + 4), (std::vector<int32_t> { -3, 0, 5, 9 }));
    // Sorted: -1000, 1, 2, 3 ... 13, 16, 1000; positions 3 to 12 hold 3 to 12.
    int32_t w[16] = { 16, 1000, -1000, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 2, 3, 1 };
    // The three lowest and three highest values are dropped: 3 + 4 + ... + 12 = 75, divided by 10
    // is 7.5. The outliers -1000 and 1000 therefore have no effect.
    EXPECT_FLOAT_EQ(TrimmedMean16(w), 7.5f);
    // The function sorts the caller's array in place, so its original order is lost.
    EXPECT_EQ(w[0], -1000);
    EXPECT_EQ(w[15], 1000);
}

struct RoundCase {
    float x;
    int n;
    float expected;
};

class RoundToDecimalsCases : public ::testing::TestWithParam<RoundCase> { };

TEST_P(RoundToDecimalsCases, DecidesOnNextDigitAlone)
{
    EXPECT_FLOAT_EQ(RoundToDecimals(GetParam().x, GetParam().n), GetParam().expected)
        << GetParam().x << " to " << GetParam().n;
}

// A next digit of 5 rounds to an even last digit: 2.35 gives 2.4 and 2.45 gives 2.4 too. Digits
// after it are ignored, so 2.451 also gives 2.4 although it lies above the middle. Carries run
// through, as in 1.999 to 2.0.
INSTANTIATE_TEST_SUITE_P(Values, RoundToDecimalsCases,
    ::testing::Values(RoundCase { 0.05f, 1, 0.0f }, RoundCase { -0.05f, 1, 0.0f },
        RoundCase { 0.15f, 1, 0.2f }, RoundCase { -0.15f, 1, -0.2f }, RoundCase { -2.36f, 1, -2.4f },
        RoundCase { 2.451f, 1, 2.4f }, RoundCase { 2.45f, 1, 2.4f }, RoundCase { 2.35f, 1, 2.4f },
        RoundCase { 2.5f, 0, 2.0f }, RoundCase { 3.5f, 0, 4.0f }, RoundCase { 0.5f, 0, 0.0f },
        RoundCase { 1.26f, 1, 1.3f }, RoundCase { 1.24f, 1, 1.2f }, RoundCase { 1.999f, 2, 2.0f },
        RoundCase { 12.345f, 2, 12.34f }, RoundCase { 4000.0f, 1, 4000.0f }));

TEST(MeanAndStdDev, SampleDeviationRounded)
{
    const float v[] = { 1, 2, 3, 4 };
    float mean = -1, dev = -1;
    MeanAndStdDev(4, v, mean, dev);
    EXPECT_FLOAT_EQ(mean, 2.5f);
    // The squared distances sum to 5 and are divided by n - 1 = 3. The deviation is rounded to two
    // decimals and the mean to one, which is why 3.14 gives 3.1 in the next test.
    EXPECT_FLOAT_EQ(dev, 1.29f); // sqrt(5/3) = 1.2910
}

TEST(MeanAndStdDev, OneValueAndNoValues)
{
    const float one[] = { 3.14f };
    // The outputs start at -1 so that a value the function failed to set would show.
    float mean = -1, dev = -1;
    // With one value n - 1 is 0, and the deviation is defined as 0 instead of being divided.
    MeanAndStdDev(1, one, mean, dev);
    EXPECT_FLOAT_EQ(mean, 3.1f);
    EXPECT_EQ(dev, 0.0f);
    MeanAndStdDev(0, one, mean, dev);
    EXPECT_EQ(mean, 0.0f);
    EXPECT_EQ(dev, 0.0f);
}

TEST(MeanAndStdDev, LargeEqualValuesGiveZeroNotNaN)
{
    // Rounding errors in sums of such values could push the variance slightly below zero, and its
    // square root would then be NaN.
    for (float x : { 4000.3f, 3873.7f, 12345.67f, 0.1f }) {
        const float v[] = { x, x, x, x, x, x, x };
        float mean = 0, dev = -1;
        MeanAndStdDev(7, v, mean, dev);
        EXPECT_EQ(dev, 0.0f) << x;
        EXPECT_FALSE(std::isnan(mean));
    }
    // The values fit a float exactly but their squares do not. The deviation is sqrt((1 + 0 + 1) /
    // 2) = 1.
    const float spread[] = { 1000001, 1000002, 1000003 };
    float mean = 0, dev = 0;
    MeanAndStdDev(3, spread, mean, dev);
    EXPECT_FLOAT_EQ(dev, 1.0f);
    EXPECT_FLOAT_EQ(mean, 1000002.0f);
}

TEST(GetMinMax, Values)
{
    float mn = -1, mx = -1;
    // With a count of 0 the array is not read, so a null pointer is allowed, and both results are
    // set to 0.
    GetMinMax(0, nullptr, mn, mx);
    EXPECT_EQ(mn, 0.0f);
    EXPECT_EQ(mx, 0.0f);
    const float v[] = { 3, -1, 2 };
    GetMinMax(3, v, mn, mx);
    EXPECT_EQ(mn, -1.0f);
    EXPECT_EQ(mx, 3.0f);
    // All values lie far above zero, so a minimum that started from 0 or some smaller fixed bound
    // would be wrong. The single value -20000 tests the maximum in the same way.
    const float high[] = { 15000, 12000 };
    GetMinMax(2, high, mn, mx);
    EXPECT_EQ(mn, 12000.0f);
    EXPECT_EQ(mx, 15000.0f);
    const float low[] = { -20000 };
    GetMinMax(1, low, mn, mx);
    EXPECT_EQ(mn, -20000.0f);
    EXPECT_EQ(mx, -20000.0f);
}

struct IntervalCase {
    float L, C;
    int N;
    float expected;
};

class CalcSampleIntervalCases : public ::testing::TestWithParam<IntervalCase> { };

TEST_P(CalcSampleIntervalCases, Microseconds)
{
    EXPECT_EQ(CalcSampleInterval(GetParam().L, GetParam().C, GetParam().N), GetParam().expected);
}

// Results are whole numbers: 27.03 gives 27. A zero C or N gives 5 and no division by zero, the
// same 5 as the 0.5 case.
INSTANTIATE_TEST_SUITE_P(Piles, CalcSampleIntervalCases,
    ::testing::Values(IntervalCase { 10, 4000, 1024, 12 }, IntervalCase { 30, 3500, 1024, 27 }, // 27.03
        IntervalCase { 0.5f, 4000, 8192, 5 }, IntervalCase { 10, 0, 1024, 5 },
        IntervalCase { 10, 4000, 0, 5 }));

TEST(LinearInterpolate, OnTheLineAndDegenerate)
{
    EXPECT_FLOAT_EQ(LinearInterpolate(1, 0, 0, 2, 4), 2.0f);
    // The point lies outside the two given ones, and the line is extended: from (1, 10) and (2,
    // 20) to 30 at 3.
    EXPECT_FLOAT_EQ(LinearInterpolate(3, 1, 10, 2, 20), 30.0f);
    // Both points share the position 2, so there is no slope and the result is 0.
    EXPECT_EQ(LinearInterpolate(1, 2, 5, 2, 7), 0.0f);
}

TEST(FloatEqual, Tolerance)
{
    // The difference of 0.00005 passes and 0.0002 does not, so the limit lies between them.
    EXPECT_TRUE(FloatEqual(1.0f, 1.00005f));
    EXPECT_FALSE(FloatEqual(1.0f, 1.0002f));
    EXPECT_FALSE(FloatEqual(-1.0f, 1.0f));
}

}
