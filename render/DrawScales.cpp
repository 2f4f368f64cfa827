/*
 * Computes the scales of waves and spectra in a rectangle and the positions and texts of their
 * axis ticks, without drawing anything. Sizes and sample data first become a scale, such as
 * samples per unit; the tick functions then combine it with a spacing into a list of AxisTick. A
 * scale of 0 means that none can be computed, and TimeToXPos, ComputeXTicks and
 * ComputeSpectrumYTicks test for it. The results depend on the arguments alone; the only state
 * kept is a cache of formatted texts per thread.
 */
#include "DrawScales.h"

#include "common/Helpers.h"
#include "common/TextFormat.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace xoq {

namespace {

// The text of a tick value. Every picture labels the same values again, and formatting them
// costs more than drawing them; the formats are the literals below.
QString tickText(const char* format, double value)
{
    // The key is the address of the format and the bit pattern of the value. The address can stand
    // for the format only because literals neither move nor change.
    thread_local QHash<std::pair<quintptr, quint64>, QString> texts;
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::pair<quintptr, quint64> key(quintptr(format), bits);
    const auto it = texts.constFind(key);
    if (it != texts.constEnd())
        return *it;
    if (texts.size() >= 4096)
        texts.clear();
    return *texts.insert(key, FormatC(format, {value}));
}

}

// Column of the constant tables below; a mode that is neither screen nor printer gets the last
// one.
int DrawModeColumn(int mode)
{
    if (mode == OutputScreen)
        return 0;
    if (mode == OutputPrinter)
        return 1;
    return 2;
}

XAxisConstants XAxisConstantsFor(int mode)
{
    static const XAxisConstants table[3] = {{10, 4, 8, 70, 10}, {25, 8, 15, 150, 20}, {15, 8, 15, 120, 20}};
    return table[DrawModeColumn(mode)];
}

// Shrinks ticks and texts by one factor so that together they take at most a third of the band.
// For example, majorTick 8, textHeight 70 and unitRise 10 reach 8 + 14 = 22; a band of 33 has room
// for 11, so f = 0.5 and they become 4, 35 and 5. A text that gets too small to read is set to 0.
// Fields not named here keep their values.
XAxisConstants FitXAxisToBand(const XAxisConstants& k, int bandHeight)
{
    const int reach = k.majorTick + std::max(k.textHeight / 5, k.unitRise);
    const double room = std::max(bandHeight, 0) / 3.0;
    if (reach <= 0 || reach <= room)
        return k;
    const double f = room / reach;
    XAxisConstants fit = k;
    fit.minorTick = int(k.minorTick * f);
    fit.majorTick = int(k.majorTick * f);
    fit.textHeight = int(k.textHeight * f);
    fit.unitRise = int(k.unitRise * f);
    if (fit.textHeight < kSmallestText)
        fit.textHeight = 0;
    return fit;
}

YAxisConstants YAxisConstantsFor(int mode)
{
    static const YAxisConstants table[3] = {{5, 6, 70}, {10, 12, 150}, {10, 12, 100}};
    return table[DrawModeColumn(mode)];
}

// Differs from YAxisConstantsFor only in the last row, where the second value is 0.
YAxisConstants ReportYAxisConstantsFor(int mode)
{
    static const YAxisConstants table[3] = {{5, 6, 70}, {10, 12, 150}, {10, 0, 100}};
    return table[DrawModeColumn(mode)];
}

// Converting NaN or a value beyond int's range to int is undefined, hence the limits. Within them
// the fraction is cut towards zero, so -2.7 gives -2.
int TruncCoord(double v)
{
    if (std::isnan(v))
        return 0;
    if (v > 1e9)
        return 1000000000;
    if (v < -1e9)
        return -1000000000;
    return int(v);
}

// 1024 samples at a ratio of 0.5 on a width of 256 give 2 samples per unit. The negated comparison
// also rejects a NaN ratio.
double SamplesPerUnit(int samples, double horzRatio, int width)
{
    if (width <= 0 || samples <= 0 || !(horzRatio > 0))
        return 0;
    return samples * horzRatio / width;
}

// The zero line is in the middle, so the range has to fit into half the height. Without
// normalizing, that is the full 16-bit range: a height of 200 gives 32768 / 100 = 327.68 per unit.
double AmplitudePerUnit(int height, bool normalized, double maxAbs, double factor)
{
    const int half = height / 2;
    if (half <= 0)
        return 0;
    return normalized ? maxAbs * factor / half : 32768.0 / half;
}

// Milliseconds become samples, then units: head 1, dt 2, an interval of 10 and spp 3 give 300
// samples, which is 100 units right of left.
int TimeToXPos(int left, double spp, double headMs, double dtMs, double intervalUs)
{
    if (!(spp > 0) || !(intervalUs > 0))
        return left;
    return TruncCoord(left + ((headMs + dtMs) * 1000.0 / intervalUs) / spp);
}

// Takes the display factor out again. With a normalized app the factor cancels, so p at half the
// height gives maxAbs.
double PixelToValueOf(double p, double factor, double app)
{
    if (factor == 0)
        return 0;
    return p / factor * app;
}

// A negative zoom divides the bins shown, a positive one multiplies them: length 1024 at zoom -2
// shows 256 bins, 2 per unit on a width of 128. Zoom 0 leaves no bins and gives 0.
double BinsPerUnit(int fftLength, int zoom, int width)
{
    int k = fftLength / 2;
    if (zoom < 0)
        k = k / (-zoom);
    else
        k = k * zoom;
    if (width <= 0 || k <= 0)
        return 0;
    return double(k) / width;
}

double UnitsPerAmplitude(int height, double peakValue)
{
    if (!(peakValue > 0) || height <= 0)
        return 0;
    return height / peakValue;
}

QString XAxisUnitText(int kind)
{
    switch (kind) {
    case XAxisLength: return QStringLiteral("L(m)");
    case XAxisFrequency: return QStringLiteral("F(kHz)");
    default: return QStringLiteral("T(ms)");
    }
}

int XAxisUnitShift(int kind)
{
    switch (kind) {
    case XAxisLength: return 40;
    case XAxisFrequency: return 60;
    default: return 50;
    }
}

// Adjusts the spacing so that five ticks span a whole number of metres, or tenths where that would
// round to 0. The 2000000 turns microseconds into seconds and halves the path, as the wave travels
// down and back. With velocity 4000, spp 1, dt 10 and s = 12, five ticks span 1.2 m; rounded to 1
// m, the spacing becomes 10.
double LengthAxisSpacing(double s, double velocity, double spp, double dt)
{
    if (!(velocity > 0) || !(spp > 0) || !(dt > 0) || !(s > 0))
        return 0;
    const double L = velocity * (s * 5 * spp * dt) / 2000000.0;
    float rounded = RoundToDecimals(float(L), 0);
    if (rounded < 0.2f)
        rounded = RoundToDecimals(float(L), 1);
    if (!(rounded > 0))
        return 0;
    return rounded * 2000000.0 / (velocity * spp * dt * 5);
}

std::vector<AxisTick> ComputeXTicks(const XAxisInput& in)
{
    std::vector<AxisTick> ticks;
    double s = in.spacing;
    if (in.kind == XAxisFrequency) {
        if (!(in.bpp > 0))
            return ticks;
    } else {
        if (!(in.spp > 0) || !(in.intervalUs > 0))
            return ticks;
        if (in.kind == XAxisLength)
            s = LengthAxisSpacing(s, in.velocity, in.spp, in.intervalUs);
    }
    if (!(s > 0))
        return ticks;
    // The last 70 units on the right are kept free of ticks.
    const int count = TruncCoord((double(in.right) - in.origin - 70) / s);
    // An origin far left of the band (a head time no record has) starts the ticks at the
    // first place inside it: the indexes stay those counted from the origin.
    const int first = in.origin < in.left ? TruncCoord(std::ceil((double(in.left) - in.origin) / s)) : 0;
    // Each position is computed from its index, so rounding does not add up. With origin -95, left
    // 0 and s = 10 the first index is 10, at position 5.
    for (const int i : StepRange(std::max(first, 0), count)) {
        AxisTick t;
        t.index = i;
        t.pos = TruncCoord(in.origin + i * s);
        if (t.pos < in.left)
            continue;  // the first place, rounded to the left of the band
        t.major = i % 5 == 0;
        if (t.major) {
            switch (in.kind) {
            case XAxisLength:
                // The texts use the exact i * s and not the truncated position, so equal steps get
                // equal differences in value.
                t.text = tickText("%-.1f", in.velocity * i * s * in.spp * in.intervalUs / 2000000.0);
                t.labelled = true;
                break;
            case XAxisFrequency:
                if (i != 0) {
                    t.text = tickText("%-.3f", i * s * in.bpp * in.freqStep / 1000.0);
                    t.labelled = true;
                }
                break;
            default:
                t.text = tickText("%-.2f", i * s * in.spp * in.intervalUs / 1000.0);
                t.labelled = true;
                break;
            }
        }
        ticks.push_back(t);
    }
    return ticks;
}

namespace {

// The places j of 1..count-1 that are labelled: every fifth.
StepRange everyFifth(int count) { return StepRange(1, (count + 4) / 5); }

// Adds labelled places only, going down from zero for direction +1 and up for -1, as y grows
// downwards. A factor of 0 leaves the ticks without text.
void addYTicks(std::vector<AxisTick>& ticks, int zero, int count, int spacing, int direction,
               const char* format, double app, double factor, bool negate)
{
    // A count of 12 gives j = 5 and 10; a count of 10 gives only 5, because count itself is
    // excluded.
    for (const int fifth : everyFifth(count)) {
        const int j = 5 * fifth;
        const int p = j * spacing;
        AxisTick t;
        t.index = j;
        t.pos = zero + direction * p;
        t.major = true;
        if (factor != 0) {
            const double v = PixelToValueOf(p, factor, app);
            t.text = tickText(format, negate ? -v : v);
            t.labelled = true;
        }
        ticks.push_back(t);
    }
}

}

std::vector<AxisTick> ComputeTraceYTicks(int top, int bottom, int spacing, double app, double factor)
{
    std::vector<AxisTick> ticks;
    if (spacing <= 0 || bottom <= top)
        return ticks;
    const int zero = top + (bottom - top) / 2;
    // The last 10 units before each edge stay free. A band of 200 with spacing 5 has count 18, so
    // values stand 25, 50 and 75 units from the centre.
    const int count = ((bottom - top) / 2 - 10) / spacing;
    addYTicks(ticks, zero, count, spacing, +1, "%-.2f", app, factor, true);
    addYTicks(ticks, zero, count, spacing, -1, "%-.2f", app, factor, false);
    return ticks;
}

std::vector<AxisTick> ComputeSpectrumYTicks(int top, int bottom, int spacing, double upa)
{
    std::vector<AxisTick> ticks;
    if (spacing <= 0 || bottom <= top)
        return ticks;
    // Counted up from the bottom, where the amplitude is 0. With upa = 0.5 the place 25 units up
    // reads 50.
    const int count = (bottom - top - 10) / spacing;
    for (const int fifth : everyFifth(count)) {
        const int j = 5 * fifth;
        const int p = j * spacing;
        AxisTick t;
        t.index = j;
        t.pos = bottom - p;
        t.major = true;
        if (upa > 0) {
            t.text = tickText("%-.0f", p / upa);
            t.labelled = true;
        }
        ticks.push_back(t);
    }
    return ticks;
}

std::vector<AxisTick> ComputeReportYTicks(int top, int bottom, int spacing, double app, double factor)
{
    std::vector<AxisTick> ticks;
    if (spacing <= 0 || bottom <= top)
        return ticks;
    const int h = bottom - top;
    const int zero = ReportZeroY(top, bottom);
    // The two sides differ in length, so each has its own count: with h = 300 and zero 200 below
    // top, spacing 5 gives 18 below and 38 above.
    addYTicks(ticks, zero, (h / 3 - 10) / spacing, spacing, +1, "%-.1f", app, factor, true);
    addYTicks(ticks, zero, (zero - top - 10) / spacing, spacing, -1, "%-.1f", app, factor, false);
    return ticks;
}

}
