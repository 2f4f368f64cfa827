/*
 * Converts and checks date texts, takes paths apart, and computes roundings and small statistics.
 * The functions keep no state between calls. The narrow date readers go through dateNumber with
 * fixed byte positions, the wide ones through partNumber, and file names are split off at
 * lastSeparator. Unusable input is answered with a fallback such as 0, an empty string, -1 or
 * today's date rather than an error, so a caller has to know which result means failure.
 */
#include "Helpers.h"

#include "TextConvert.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace xoq {
namespace {

    constexpr int kDateField = 16;

    // atoi of the bytes [from, from + len) of a date text, never past its NUL or its field.
    int dateNumber(const char* date, int from, int len)
    {
        // A field without a NUL stops at 16 bytes, and a part beyond the end of a shorter text
        // reads as 0. part has room for 7 characters and its NUL, so len must not exceed 7.
        const size_t textLen = strnlen(date, kDateField);
        char part[8] = {};
        for (int i = 0; i < len && size_t(from + i) < textLen; ++i)
            part[i] = date[from + i];
        return std::atoi(part);
    }

    int daysInMonth(int year, int month)
    {
        // The fourth-year rule is exact from 2000 to 2099, the span IsValidDateString admits;
        // ParseDateString handles other century years itself.
        return month == 2 && year % 4 == 0 ? 29 : DaysInMonthWithoutLeap(month);
    }

    qsizetype lastSeparator(const QString& path)
    {
        // With both kinds present the later one counts; -1 without any.
        return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    }

    // atoi of a wide part through a narrow text of at most 9 bytes.
    int partNumber(const QString& part)
    {
        QString s = part;
        char buf[10];
        CStringToAnsi(s, buf, sizeof buf);
        return std::atoi(buf);
    }

}

int DaysInMonthWithoutLeap(int month)
{
    static constexpr int kLength[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month >= 1 && month <= 12 ? kLength[month - 1] : 0;
}

bool IsValidDateString(const char* date)
{
    if (!date || strnlen(date, kDateField) == size_t(kDateField))
        return false;
    const int year = dateNumber(date, 0, 4);
    if (year < 2000 || year > 2099)
        return false;
    const int month = dateNumber(date, 6, 2);
    if (month < 1 || month > 12)
        return false;
    const int day = dateNumber(date, 10, 2);
    return day >= 1 && day <= daysInMonth(year, month);
}

int64_t ParseDateString(const char* date)
{
    if (!date)
        return -1;
    const int year = dateNumber(date, 0, 4);
    int month = dateNumber(date, 6, 2);
    // A month out of range at byte 6 is tried again one byte earlier; if that fails too, January
    // is taken.
    if (month < 1 || month > 12)
        month = dateNumber(date, 5, 2);
    if (month < 1 || month > 12)
        month = 1;
    int day = dateNumber(date, 10, 2);
    if (day < 1 || day > daysInMonth(year, month))
        day = 1;
    QDate d(year, month, day);
    if (!d.isValid())
        d = QDate(year, month, 1); // 29 February of a century year
    // An empty text reads as year 0, which QDate does not have, so it ends here.
    if (!d.isValid())
        return -1;
    return QDateTime(d, QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
}

QString DateStringToDashed(const char* date)
{
    if (!date)
        return QStringLiteral("0-0-0");
    return QStringLiteral("%1-%2-%3")
        .arg(dateNumber(date, 0, 4))
        .arg(dateNumber(date, 6, 2))
        .arg(dateNumber(date, 10, 2));
}

void MakeDateString(QString& s, int16_t mode)
{
    int year = 0, month = 0, day = 0;
    // Modes above 0 start from the date in s. A missing marker leaves its part 0 and the search
    // position where it was.
    if (mode > 0) {
        qsizetype start = 0;
        qsizetype pos = s.indexOf(QStringLiteral("年"), start);
        if (pos > 0) {
            year = partNumber(s.mid(start, pos - start));
            start = pos + 1;
        }
        pos = s.indexOf(QStringLiteral("月"), start);
        if (pos > 0) {
            month = partNumber(s.mid(start, pos - start));
            start = pos + 1;
        }
        pos = s.indexOf(QStringLiteral("日"), start);
        if (pos > 0)
            day = partNumber(s.mid(start, pos - start));
    }
    const QDate today = QDate::currentDate();
    if (mode == 0) {
        year = today.year();
        month = today.month();
        day = today.day();
    } else if (mode == 1) {
        // 1 March goes to day 0, so to month 2 and its last day, 28; 1 January goes to 31 December
        // of the year before.
        if (--day <= 0) {
            if (--month < 1) {
                month = 12;
                --year;
            }
            // A month past December has no last day: 0, which becomes today's below, as the
            // month does.
            day = DaysInMonthWithoutLeap(month);
        }
    } else if (mode == 2) {
        if (--month < 1) {
            month = 12;
            --year;
        }
        // Shortens the day to what the new month has: 31 March becomes 28 February.
        if (month == 2 && day > 28)
            day = 28;
        else if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30)
            day = 30;
    }
    // For a mode below 0 nothing has been read, so all three parts are 0 here and today's take
    // over. The years allowed are wider than in IsValidDateString: 1950 passes here and is refused
    // there.
    if (year < 1900 || year > 2500)
        year = today.year();
    if (month < 1 || month > 12)
        month = today.month();
    if (day < 1 || day > 31)
        day = today.day();
    s = QString::asprintf("%04d", year) + QStringLiteral("年") + QString::asprintf("%02d", month)
        + QStringLiteral("月") + QString::asprintf("%02d", day) + QStringLiteral("日");
}

QString SplitDateDigits(const QString& text, bool compact)
{
    int year = 0, month = 0, day = 0;
    if (compact) {
        year = partNumber(text.mid(0, 4));
        month = partNumber(text.mid(4, 2));
        day = partNumber(text.mid(6, 2));
    } else {
        // Missing parts become 0 and stay so: "2010.5" gives month 05 and day 00.
        const QStringList parts = text.split(u'.');
        year = parts.size() > 0 ? partNumber(parts[0]) : 0;
        month = parts.size() > 1 ? partNumber(parts[1]) : 0;
        // The third part runs to the end of the text.
        day = parts.size() > 2 ? partNumber(text.section(u'.', 2)) : 0;
    }
    return QString::asprintf("%04d", year) + QStringLiteral("年") + QString::asprintf("%02d", month)
        + QStringLiteral("月") + QString::asprintf("%02d", day) + QStringLiteral("日");
}

SystemTime SystemTimeToLocal(const SystemTime& utc)
{
    const QDate d(utc.wYear, utc.wMonth, utc.wDay);
    const QTime t(utc.wHour, utc.wMinute, utc.wSecond, utc.wMilliseconds);
    if (!d.isValid() || !t.isValid())
        return utc;
    const QDateTime local = QDateTime(d, t, Qt::UTC).toLocalTime();
    SystemTime r;
    r.wYear = uint16_t(local.date().year());
    r.wMonth = uint16_t(local.date().month());
    // Qt counts Monday as 1 to Sunday as 7; the remainder makes Sunday 0. The weekday is taken
    // from the local date, as the shift can cross midnight.
    r.wDayOfWeek = uint16_t(local.date().dayOfWeek() % 7);
    r.wDay = uint16_t(local.date().day());
    r.wHour = uint16_t(local.time().hour());
    r.wMinute = uint16_t(local.time().minute());
    r.wSecond = uint16_t(local.time().second());
    r.wMilliseconds = uint16_t(local.time().msec());
    return r;
}

QString GetFileDir(const QString& path)
{
    const qsizetype sep = lastSeparator(path);
    return sep < 0 ? QString() : path.left(sep);
}

QString GetFileName(const QString& path)
{
    // Without a separator the index is -1, so the whole text is the name.
    return path.mid(lastSeparator(path) + 1);
}

QString GetFileTitleOnly(const QString& path)
{
    const QString name = GetFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.left(dot);
}

QString JoinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder + name : folder + u'/' + name;
}

QString GetFileExt(const QString& path)
{
    const QString name = GetFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString RemoveFileExt(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? path : path.left(dot);
}

bool FileExists(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    // Tested by opening it, so a file that may not be read counts as missing.
    QFile f(path);
    return f.open(QIODevice::ReadOnly);
}

int32_t GetFileLength(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return 0;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int32_t(uint32_t(uint64_t(f.size()) & 0xFFFFFFFFu));
}

QString MakeUniqueFileName(const QString& path)
{
    QString name = path;
    while (FileExists(name)) {
        // Work on the file name only: a dot in a folder name must not move the file.
        const QString dir = GetFileDir(name);
        const qsizetype sep = lastSeparator(name);
        const QString file = GetFileName(name);
        const qsizetype dot = file.lastIndexOf(u'.');
        const QString base = dot < 0 ? file : file.left(dot);
        const QString ext = dot < 0 ? QString() : file.mid(dot);
        // Each round adds to the name just tried, not to path, and puts back the separator found
        // there: D:/a.b/P1 becomes D:/a.b/P1-1.
        name = (sep < 0 ? QString() : dir + name[sep]) + base + QStringLiteral("-1") + ext;
    }
    return name;
}

void SortFloats(float* v, int n, bool descending)
{
    if (!v)
        return;
    // After pass i the last i values are in their final place, so the inner loop gets shorter.
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < n - i; ++j)
            if (descending ? v[j + 1] > v[j] : v[j + 1] < v[j])
                std::swap(v[j], v[j + 1]);
}

void SortInts(int32_t* v, int n)
{
    if (!v)
        return;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j + 1 < n - i; ++j)
            if (v[j + 1] < v[j])
                std::swap(v[j], v[j + 1]);
}

// v must hold 16 values. The three lowest and the three highest are left out, and v stays sorted
// afterwards.
float TrimmedMean16(int32_t* v)
{
    if (!v)
        return 0;
    SortInts(v, 16);
    long long sum = 0;
    for (int i = 3; i <= 12; ++i)
        sum += v[i];
    return float(sum) / 10;
}

float RoundToDecimals(float v, int n)
{
    // One digit more than wanted is moved before the point, and that digit decides. For 2.451 and
    // n = 1, y is 245.1.
    const int steps = std::max(0, n + 1);
    float y = v;
    for (int i = 0; i < steps; ++i)
        y = y * 10.0f;
    // The limit also keeps k within 64 bits; for NaN and infinity v comes back unchanged.
    if (!std::isfinite(y) || std::fabs(y) >= 1e15f)
        return v; // no digit left behind the point to decide on
    // The whole part of y written with two decimals: "%.2f" rounds before the cut.
    char buf[400];
    // Two decimals absorb small errors of the float products: 234.999 is written as 235.00, and
    // the cut gives 235 instead of 234.
    const auto r = std::to_chars(buf, buf + sizeof buf, double(y), std::chars_format::fixed, 2);
    long long k = 0;
    if (r.ec == std::errc()) {
        const char* p = buf;
        const bool neg = *p == '-';
        if (neg)
            ++p;
        for (; p < r.ptr && *p >= '0' && *p <= '9'; ++p)
            k = k * 10 + (*p - '0');
    }
    long long m = k;
    const long long d = m % 10;
    // A 5 looks at the digit before it: 245 has an even 4 and goes down to 240, 235 has an odd 3
    // and goes up to 240.
    if (d < 5)
        m -= d;
    else if (d > 5)
        m = m - d + 10;
    else
        m = ((m / 10) % 10) % 2 ? m + 5 : m - 5;
    float result = float(m);
    // The digits were read without their sign, so it is put back from v.
    if (v < 0)
        result = -result;
    for (int i = 0; i < steps; ++i)
        result = result / 10.0f;
    return result;
}

void MeanAndStdDev(int n, const float* v, float& mean, float& dev)
{
    mean = 0;
    dev = 0;
    if (n <= 0 || !v)
        return;
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += v[i];
    const double m = sum / n;
    if (n > 1) {
        // Two passes: the sum of squares less n mean² loses everything to cancellation.
        double sq = 0;
        for (int i = 0; i < n; ++i)
            sq += (v[i] - m) * (v[i] - m);
        // Divides by n - 1 and uses the unrounded mean: 1, 2, 3 and 4 give 5 / 3, a root of
        // 1.29099 and a deviation of 1.29.
        const double var = std::max(0.0, sq / (n - 1));
        dev = RoundToDecimals(float(std::sqrt(var)), 2);
    }
    mean = RoundToDecimals(float(m), 1);
}

void GetMinMax(int n, const float* v, float& mn, float& mx)
{
    mn = 0;
    mx = 0;
    if (n <= 0 || !v)
        return;
    // Starting from the first value rather than 0 keeps the highest right when all are negative.
    mn = mx = v[0];
    for (int i = 1; i < n; ++i) {
        if (v[i] < mn)
            mn = v[i];
        if (v[i] > mx)
            mx = v[i];
    }
}

float CalcSampleInterval(float L, float C, int N)
{
    constexpr float kFloor = 5;
    if (C == 0 || N == 0)
        return kFloor;
    // In microseconds. For L = 18, C = 3800 and N = 1024: 9473.7 + 5000 = 14473.7, times 1.25 and
    // over 1024 is 17.67, cut to 17.
    const float t = L * 2000000.0f / C + 5000.0f;
    const float r = 1.25f * t / float(N);
    if (!std::isfinite(r))
        return kFloor;
    const float interval = std::trunc(r);
    return interval < kFloor ? kFloor : interval;
}

float LinearInterpolate(float x, float x0, float y0, float x1, float y1)
{
    if (x1 == x0)
        return 0;
    // x may lie outside x0 to x1; the line is then extended, not clamped.
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

bool FloatEqual(float a, float b)
{
    // The tolerance is absolute. From 1024 upwards neighbouring floats lie further apart than
    // that, so only identical values are equal there.
    return std::fabs(a - b) < 0.0001f;
}

}
