#pragma once
// Free helpers shared by every subsystem: the records' date texts, paths, file checks,
// rounding, sorting and small statistics over float arrays.
#include <QString>
#include <cstdint>
#include <vector>

namespace xoq {

// --- Dates. The narrow date text is "%04d年%02d月%02d日" in CP936, inside a 16-byte field:
// year in bytes 0-3, month in bytes 6-7, day in bytes 10-11. The readers never look past
// the 16 bytes of the field.

// True for a year of 2000 to 2099, a month of 1 to 12 and a day the month has (February has
// 29 days in every fourth year). A field without a NUL in its 16 bytes is invalid.
bool IsValidDateString(const char* date);
// Seconds since the epoch of that day at 00:00 local time; a month or day out of range
// falls back to 1. -1 when no calendar date can be made of the year.
int64_t ParseDateString(const char* date);
// "%d-%d-%d" of the year, month and day fields, unchecked ("2010-5-6").
QString DateStringToDashed(const char* date);
// Writes a date text into s: mode 0 today, 1 one day back, 2 one month back from the date
// s holds, above 2 just the date s holds, below 0 today. Parts out of range become today's.
void MakeDateString(QString& s, int16_t mode);
// The days of month 1 to 12 with February at 28, as the stepping back counts them; 0 for
// any other month.
int DaysInMonthWithoutLeap(int month);
// Eight digits "20100506" (compact) or "2010.5.6" to "%04d年%02d月%02d日", unchecked.
QString SplitDateDigits(const QString& text, bool compact);

// A system time in the order year, month, day of week (0 Sunday), day, hour, minute,
// second, millisecond.
struct SystemTime {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};
// The UTC time utc as local time; an invalid input comes back unchanged.
SystemTime SystemTimeToLocal(const SystemTime& utc);

// --- Paths. '\\' and '/' both separate: project files made on Windows store '\\'.
QString GetFileDir(const QString& path); // before the last separator; "" without one
QString GetFileName(const QString& path); // after the last separator
QString GetFileTitleOnly(const QString& path); // the name up to its last dot; "" without a dot
QString GetFileExt(const QString& path); // after the name's last dot; "" without a dot
QString RemoveFileExt(const QString& path); // the path up to its last dot (anywhere)
QString JoinPath(const QString& folder, const QString& name); // folder, one '/', name
// True when the file can be opened for reading.
bool FileExists(const QString& path);
// The file's length (low 32 bits); 0 when it cannot be opened.
int32_t GetFileLength(const QString& path);
// path when no such file exists, else "a-1.qev", "a-1-1.qev", ... until one is free.
QString MakeUniqueFileName(const QString& path);

// --- Numbers.
// A typed integer going into a 16-bit field of the records: clamped into its range, as a
// wrap would turn a large count into a small one or flip its sign.
inline int16_t ClampToInt16(int32_t v)
{
    return int16_t(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

// Bubble sort in place; equal values are never swapped.
void SortFloats(float* v, int n, bool descending);
void SortInts(int32_t* v, int n);
// Mean of the ten middle values of 16 (sorts v in place).
float TrimmedMean16(int32_t* v);
// v rounded to n decimals by the next digit alone: below 5 toward zero, above 5 away from
// zero, 5 to the even neighbour. Later digits take no part (2.451 -> 2.4).
float RoundToDecimals(float v, int n);
// Mean rounded to 1 decimal, sample standard deviation rounded to 2 decimals; 0 and 0 for
// no values, a deviation of 0 for one value.
void MeanAndStdDev(int n, const float* v, float& mean, float& dev);
// Lowest and highest of the n values; 0 and 0 when there are none.
void GetMinMax(int n, const float* v, float& mn, float& mx);
// Sampling interval in microseconds for pile length L (m), velocity C (m/s) and N samples:
// 1.25 x (2 L / C + 5 ms) / N, whole microseconds, at least 5 (also when C or N is 0).
float CalcSampleInterval(float L, float C, int N);
// y at x on the line through (x0, y0) and (x1, y1); 0 when x1 equals x0.
float LinearInterpolate(float x, float x0, float y0, float x1, float y1);
// True when a and b differ by less than 0.0001.
bool FloatEqual(float a, float b);

}
