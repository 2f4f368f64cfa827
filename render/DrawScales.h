#pragma once
// The arithmetic behind the renderer's pictures, free of any device: per-mode constants,
// scales of a rectangle and the places and texts of axis ticks. A real number becomes a
// coordinate by truncation toward zero; an impossible scale (no width, no samples, no
// sampling interval) comes out as 0 and the callers then draw nothing that needs it.
#include <QString>
#include <vector>

namespace xoq {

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
// third; the spacing stays. Texts that would come out smaller than 5 points could not be
// read: their height is then 0, and they are left out. (Printed pages keep the printer's
// constants; a short band of a bitmap is laid out in strips by the renderer.)
XAxisConstants FitXAxisToBand(const XAxisConstants& k, int bandHeight);
YAxisConstants YAxisConstantsFor(int mode);
YAxisConstants ReportYAxisConstantsFor(int mode);

// A real value as a coordinate: truncated toward zero, NaN as 0, kept within +-1e9 so that a
// wild value never overflows.
int TruncCoord(double v);

// Samples per unit x: n x ratio / width; 0 without width, samples or ratio.
double SamplesPerUnit(int samples, double horzRatio, int width);
// Amplitude per unit y for a rectangle of the given height: half = height / 2 (integer);
// normalised maxAbs x factor / half, else 32768 / half; 0 when half is not above 0.
double AmplitudePerUnit(int height, bool normalized, double maxAbs, double factor);
// The x of the instant dtMs after the pile head; left when the scale is impossible.
int TimeToXPos(int left, double spp, double headMs, double dtMs, double intervalUs);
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
// Y ticks of the report picture: zero line at two thirds of the height, values "%-.1f".
std::vector<AxisTick> ComputeReportYTicks(int top, int bottom, int spacing, double app, double factor);

}
