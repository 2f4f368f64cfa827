#pragma once
// The arithmetic behind the renderer's pictures, free of any device: per-mode constants,
// scales of a rectangle and the places and texts of axis ticks. A real number becomes a
// coordinate by truncation toward zero; an impossible scale (no width, no samples, no
// sampling interval) comes out as 0 and the callers then draw nothing that needs it.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace xoq {

// The smallest text the renderer draws, in tenths of a point: smaller than 5 points a text
// cannot be read, and one that a band would make smaller is left out.
constexpr int kSmallestText = 50;

// The largest text height from start down, a point at a time, at which fits(height) holds;
// kSmallestText when none above it does (fits is not asked there).
template <class Fits>
int FitTextHeight(int start, Fits&& fits)
{
    int h = start;
    while (h > kSmallestText && !fits(h))
        h -= 10;
    return h;
}

namespace detail {
inline thread_local std::uint64_t drawSteps = 0;
}

// The places the renderer's loops walk (columns, ticks) on this thread so far. Every one is
// handed out by a StepRange, so that a test can hold what a picture cost against its size.
inline std::uint64_t DrawSteps() { return detail::drawSteps; }

// The integers first..last-1 (none when last <= first), each counted as it is handed out.
class StepRange {
public:
    class iterator {
    public:
        explicit iterator(int v) : m_v(v) {}
        int operator*() const
        {
            ++detail::drawSteps;
            return m_v;
        }
        iterator& operator++()
        {
            ++m_v;
            return *this;
        }
        bool operator!=(const iterator& o) const { return m_v != o.m_v; }

    private:
        int m_v;
    };
    StepRange(int first, int last) : m_first(first), m_last(std::max(first, last)) {}
    iterator begin() const { return iterator(m_first); }
    iterator end() const { return iterator(m_last); }
    int size() const { return m_last - m_first; }

private:
    int m_first;
    int m_last;
};

// Output modes of the renderer.
enum DrawOutputMode { OutputScreen = 0, OutputPrinter = 1, OutputBitmap = 2 };
// 0 screen, 1 printer, anything else the bitmap column of the constant tables.
int DrawModeColumn(int mode);

struct XAxisConstants {
    int spacing;     // s, units between ticks
    int minorTick;
    int majorTick;
    int textHeight;  // tenths of a point
    int unitRise;    // the unit text's top above the major ticks
};
struct YAxisConstants {
    int spacing;
    int tickLength;
    int textHeight;
};
XAxisConstants XAxisConstantsFor(int mode);
// The constants of an X axis inside a screen band of the given height. The values stand
// majorTick + textHeight / 5 above the band's bottom and the unit text majorTick + unitRise:
// in a short band that reaches the zero line, where the curve runs. There the tick lengths,
// the text height and the rise shrink together so that the axis keeps to the band's lowest
// third; the spacing stays. Texts that would come out smaller than kSmallestText are left
// out: their height is then 0. (Printed pages keep the printer's constants; a short band of a
// bitmap is laid out in strips by the renderer.)
XAxisConstants FitXAxisToBand(const XAxisConstants& k, int bandHeight);
YAxisConstants YAxisConstantsFor(int mode);
YAxisConstants ReportYAxisConstantsFor(int mode);

// A real value as a coordinate: truncated toward zero, NaN as 0, kept within +-1e9: far
// outside any picture, while the sum or difference of two such coordinates still fits an int.
int TruncCoord(double v);
// A real value as a coordinate within lo..hi: truncated toward zero, NaN at nanY. (The same
// as TruncCoord kept within lo..hi, for a value that is a number.)
inline int LevelIn(double v, int lo, int hi, int nanY)
{
    if (v >= lo)
        return v <= hi ? int(v) : hi;
    return v < lo ? lo : nanY;
}

// Samples per unit x: n x ratio / width; 0 without width, samples or ratio.
double SamplesPerUnit(int samples, double horzRatio, int width);
// Amplitude per unit y for a rectangle of the given height: half = height / 2 (integer);
// normalised maxAbs x factor / half, else 32768 / half; 0 when half is not above 0.
double AmplitudePerUnit(int height, bool normalized, double maxAbs, double factor);
// The x of the instant dtMs after the pile head; left when the scale is impossible.
int TimeToXPos(int left, double spp, double headMs, double dtMs, double intervalUs);

// Where the times of one wave land on one picture: the renderer's one conversion from a time
// to a column, and the one answer to whether a column lies on the picture. Its columns are
// TruncCoord's, so that a time no record has lands far outside but never overflows; a loop
// over columns takes them from Columns, which hands out only the picture's own.
struct PixelMap {
    int left = 0;
    int right = 0;           // the last column drawn on
    double spp = 0;          // samples (of a spectrum: values) per unit x; 0: no scale
    double headMs = 0;       // the pile head, from the record's start
    double intervalUs = 0;   // sampling interval

    // The x of the instant dtMs after the pile head; left without a time scale.
    int X(double dtMs) const { return TimeToXPos(left, spp, headMs, dtMs, intervalUs); }
    // The x of sample (or spectrum value) i; needs a scale.
    int IndexX(int i) const { return TruncCoord(left + i / spp); }
    // The column units right of the left edge (left + trunc(units)); one just off the
    // picture for a place beyond either edge or no number.
    int Column(double units) const
    {
        if (units >= 0 && units <= double(right) - left)
            return left + int(units);
        return units < 0 ? left - 1 : right + 1;
    }
    // x lies on the picture, its edges included.
    bool Shows(int x) const { return x >= left && x <= right; }
    // x kept on the picture.
    int Clamp(int x) const { return std::clamp(x, left, right); }
    // The columns from..to-1 that lie on the picture.
    StepRange Columns(int from, int to) const { return StepRange(std::max(from, left), std::min(to, right + 1)); }
};
// p / factor x app: the value p units from the zero line; 0 for a factor of 0.
double PixelToValueOf(double p, double factor, double app);
// Spectrum values per unit x: k = fft / 2, divided by -zoom for a negative zoom, else times
// zoom (integer arithmetic), over the width; 0 without width or values.
double BinsPerUnit(int fftLength, int zoom, int width);
// Units per spectrum amplitude: height / peak; 0 for a peak that is not above 0.
double UnitsPerAmplitude(int height, double peakValue);

// X axis kinds.
enum XAxisKind { XAxisTime = 0, XAxisLength = 1, XAxisFrequency = 2 };
// Unit text and its shift in the non-screen modes.
QString XAxisUnitText(int kind);
int XAxisUnitShift(int kind);

struct XAxisInput {
    int kind = XAxisTime;
    int left = 0;
    int right = 0;
    int origin = 0;            // x0: the pile head, or left for the frequency axis
    double spacing = 0;        // s of the mode
    double spp = 0;            // samples per unit
    double intervalUs = 0;     // sampling interval
    double velocity = 0;       // m/s
    double bpp = 0;            // spectrum values per unit
    double freqStep = 0;       // Hz per spectrum value
};
struct AxisTick {
    int index = 0;
    int pos = 0;       // x of an X tick, y of a Y tick
    bool major = false;
    bool labelled = false;
    QString text;
};
// Tick spacing of the length axis: five spacings rounded to whole metres, or to tenths when
// whole metres give less than 0.2; 0 when nothing is to be ticked.
double LengthAxisSpacing(double spacing, double velocity, double spp, double intervalUs);
// Every tick from the origin that lies inside left..right (none left of the band, whatever
// the origin): positions, which are major (every fifth), and the texts of the
// major ones (none at the frequency axis's first). Empty when the scale is impossible.
std::vector<AxisTick> ComputeXTicks(const XAxisInput& in);

// Trace Y ticks of a band (t, b): every fifth spacing below the zero line, then above it,
// values "%-.2f" (negated below). valuesKnown false (factor 0) leaves the ticks unlabelled.
std::vector<AxisTick> ComputeTraceYTicks(int top, int bottom, int spacing, double app, double factor);
// Spectrum Y ticks up from the bottom, values "%-.0f" of p / upa (unlabelled without upa).
std::vector<AxisTick> ComputeSpectrumYTicks(int top, int bottom, int spacing, double upa);
// The report picture's zero line, two thirds of the way down from top to bottom: its curve
// takes the lower two thirds and leaves the upper third to the pile's texts.
inline int ReportZeroY(int top, int bottom) { return top + (2 * (bottom - top)) / 3; }
// Y ticks of the report picture: about ReportZeroY, values "%-.1f".
std::vector<AxisTick> ComputeReportYTicks(int top, int bottom, int spacing, double app, double factor);

}
