/*
 * Processes waveforms held in the caller's arrays: integration, smoothing, gain, drift and
 * baseline removal, spectra, filters, correlation and curve fits. Spectrum pads its samples in
 * buffers of its own and hands them to FFT, the one way into the float transform and the one place
 * that tells the user of a bad size. RemoveDrift depends on FindDriftStart, DesignWindowedFIR on
 * MakeWindow, and both onset methods on the template that fits a line with lineFit. The only
 * object state read here is m_nPolarity; lengths always come from the caller.
 */
#include "Analyze.h"

#include "platform/Prompt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace xoq {

namespace {

// A power of two shares no bit with the number below it: 8 & 7 is 0, but 12 & 11 is 8, so 12 is
// refused.
bool isFftSize(int M) { return M >= 2 && M <= 65536 && (M & (M - 1)) == 0; }

// Split-radix decimation in frequency on separate real and imaginary arrays, forward sign,
// unscaled, then put in natural order by a bit-reversal pass.
void splitRadix(float* x, float* y, int n)
{
    int m = 0;
    while ((1 << m) < n)
        ++m;
    // Twice n because each stage halves it first: the stages then work on blocks of n, n/2 and so
    // on down to 4.
    int n2 = 2 * n;
    for (int k = 1; k < m; ++k) {
        n2 /= 2;
        const int n4 = n2 / 4;
        const double e = 6.283185307179586 / n2;
        double a = 0.0;
        for (int j = 1; j <= n4; ++j) {
            const double a3 = 3 * a;
            const float cc1 = float(std::cos(a));
            const float ss1 = float(std::sin(a));
            const float cc3 = float(std::cos(a3));
            const float ss3 = float(std::sin(a3));
            // Set after use, so j = 1 runs with angle 0 and j = 2 with e.
            a = j * e;
            int is = j - 1;
            int id = 2 * n2;
            // Visits only the blocks that still need this length, since a split leaves one half
            // and two quarters. For n = 16 the stage with n2 = 4 takes blocks 0 and 8 (step 8),
            // then 12 (step 32). The new start must be worked out from id before id is quadrupled.
            do {
                for (int i0 = is; i0 + 3 * n4 < n; i0 += id) {
                    const int i1 = i0 + n4;
                    const int i2 = i1 + n4;
                    const int i3 = i2 + n4;
                    float r1 = x[i0] - x[i2];
                    x[i0] = x[i0] + x[i2];
                    float r2 = x[i1] - x[i3];
                    x[i1] = x[i1] + x[i3];
                    const float s1 = y[i0] - y[i2];
                    y[i0] = y[i0] + y[i2];
                    float s2 = y[i1] - y[i3];
                    y[i1] = y[i1] + y[i3];
                    const float s3 = r1 - s2;
                    r1 = r1 + s2;
                    s2 = r2 - s1;
                    r2 = r2 + s1;
                    x[i2] = r1 * cc1 - s2 * ss1;
                    y[i2] = -s2 * cc1 - r1 * ss1;
                    x[i3] = s3 * cc3 + r2 * ss3;
                    y[i3] = r2 * cc3 - s3 * ss3;
                }
                is = 2 * id - n2 + j - 1;
                id = 4 * id;
            } while (is < n - 1);
        }
    }
    // The length-2 butterflies of the last stage.
    int is = 0;
    // The same uneven walk for pairs: n = 8 combines the pairs at 0, 4 and 6, as the pair at 2 was
    // finished by the length-4 stage.
    int id = 4;
    do {
        for (int i0 = is; i0 + 1 < n; i0 += id) {
            const int i1 = i0 + 1;
            float r1 = x[i0];
            x[i0] = r1 + x[i1];
            x[i1] = r1 - x[i1];
            r1 = y[i0];
            y[i0] = r1 + y[i1];
            y[i1] = r1 - y[i1];
        }
        is = 2 * id - 2;
        id = 4 * id;
    } while (is < n - 1);
    // j runs through the bit-reversed values of i; for n = 8, i = 1 meets j = 4 and i = 3 meets j
    // = 6. Swapping only when i < j keeps a pair from being swapped back. The loop must stop
    // before i = n - 1, where j has every bit set and the carry loop below would reach k = 0 and
    // never end.
    int j = 0;
    for (int i = 0; i < n - 1; ++i) {
        if (i < j) {
            std::swap(x[i], x[j]);
            std::swap(y[i], y[j]);
        }
        int k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
}

// Least squares over samples start to start + n - 1, which both arrays must hold. Returns
// intercept, slope and correlation coefficient in out[0] to out[2]. Points (0,1), (1,3), (2,5)
// give Sxy = 4 and Sxx = 2, so slope 2 and intercept 1. If all x are equal the slope is 0 and the
// intercept is the mean of y.
template <typename T>
void lineFit(const float* x, const T* y, int n, float* out, int start)
{
    if (!x || !y || !out || n <= 0)
        return;
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int i = start; i < start + n; ++i) {
        const double a = x[i];
        const double b = y[i];
        sx += a;
        sy += b;
        sxx += a * a;
        syy += b * b;
        sxy += a * b;
    }
    const double mx = sx / n;
    const double my = sy / n;
    const double Sxy = sxy - n * mx * my;
    const double Sxx = sxx - n * mx * mx;
    const double Syy = syy - n * my * my;
    const float slope = Sxx != 0.0 ? float(Sxy / Sxx) : 0.0f;
    out[0] = float(my - mx * slope);
    out[1] = slope;
    out[2] = Sxx * Syy > 0.0 ? float(Sxy / std::sqrt(Sxx * Syy)) : 0.0f;
}

// The pulse (largest sample, or smallest with negative set), the line through the rising
// flank from the last sample below a fifth of the pulse, and zeros before its crossing.
template <typename T>
void zeroBeforeOnset(T* x, int n, bool negative)
{
    if (!x || n < 3)
        return;
    int p = 0;
    for (int i = 1; i < n; ++i)
        if (negative ? x[i] < x[p] : x[i] > x[p])
            p = i;
    const double mag = std::fabs(double(x[p]));
    int b = p;
    while (b > 0 && std::fabs(double(x[b])) >= 0.2 * mag)
        --b;
    // The fit needs three points, so a steeper flank is widened to the two samples before the
    // pulse. A pulse at index 0 or 1 has no room for that, and the wave is left as it is.
    if (p - b + 1 < 3)
        b = p - 2;
    if (b < 0)
        return;
    std::vector<float> index(size_t(p) + 1);
    for (int i = 0; i <= p; ++i)
        index[i] = float(i);
    float line[3];
    lineFit(index.data(), x, p - b + 1, line, b);
    int onset = 0;
    if (line[1] != 0.0f) {
        // Where the fitted line reaches zero, less one sample. With 1, 1, 1, 1, 1, 4, 7, 10 the
        // fit covers indices 4 to 7, the line is 3i - 11, and 11/3 - 1 = 2.67 is cut to 2: samples
        // 0 and 1 become zero.
        const double crossing = -double(line[0]) / line[1] - 1.0;
        if (crossing > 0.0)
            onset = int(std::min<double>(crossing, n));
    }
    for (int i = 0; i < onset; ++i)
        x[i] = 0;
}

}

CAnalyze::CAnalyze() = default;

CAnalyze::~CAnalyze() = default;

// The input is copied before any output is written, so y may be the same array as x. Mode 0 gives
// the sum of the samples before i: 1, 2, 3 becomes 0, 1, 3.
void CAnalyze::Integrate(const float* x, float* y, int n, int16_t mode) const
{
    if (!x || !y || n <= 0)
        return;
    if (mode == 0) {
        // A running sum adds the same terms in the same order as summing each prefix afresh,
        // so it gives the same values in linear time.
        std::vector<float> in(x, x + n);
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            y[i] = float(sum);
            sum += in[i];
        }
        return;
    }
    std::vector<float> in(x, x + n);
    // These modes sum forward from i and negate. Mode 1 runs to the end of the wave, so 1, 2, 3
    // becomes -6, -5, -3.
    for (int i = 0; i < n; ++i) {
        int e = n;
        if (mode != 1) {
            const int16_t end = int16_t(i + 512);
            e = std::min<int>(n, end);
        }
        double sum = 0.0;
        for (int j = i; j < e; ++j)
            sum += in[j];
        y[i] = float(-sum);
    }
}

// Works in x itself and then copies to y, so x is changed even when y is given; y may be null.
// Samples before index (p + 1) / 2 keep their values.
void CAnalyze::Smooth(float* x, float* y, int n, int p) const
{
    if (!x || n <= 0)
        return;
    // With p = 1 the offset would be 1 and the last store would land on x[n]; from p = 2 on, the
    // offset stays inside the window.
    if (p >= 2) {
        const int at = (p + 1) / 2;
        for (int i = 0; i <= n - p; ++i) {
            float sum = 0.0f;
            for (int q = 0; q < p; ++q)
                sum += x[i + q];
            // Later windows read this value again, so the result is recursive: with p = 3, 0, 0,
            // 3, 0 becomes 0, 0, 1, 0.33.
            x[i + at] = sum / p;
        }
    }
    if (y && y != x)
        std::memcpy(y, x, sizeof(float) * size_t(n));
}

// Gain is 1 at from, rises up to to, and then holds to the end of the wave. For g = 3 the halfway
// gain is 1.73 on the exponential ramp and 2.5 on the linear one. Equal from and to give a plain
// step, which avoids dividing by zero.
void CAnalyze::AmplifyRamp(int32_t linear, int from, int to, float g, float* x, int n) const
{
    if (!x || n <= 0 || g < 1.0f)
        return;
    const int rampEnd = std::clamp(to, 0, n);
    if (to != from) {
        // Only the loop bounds are clamped; the gain is still measured from the given from, so a
        // ramp that starts before the wave enters it partway up.
        const int begin = std::clamp(from, 0, n);
        if (linear == 0) {
            const double k = std::log(g) / (to - from);
            for (int i = begin; i < rampEnd; ++i)
                x[i] *= float(std::exp((i - from) * k));
        } else {
            const double k = double(g) / (to - from);
            for (int i = begin; i < rampEnd; ++i)
                x[i] *= float((i - from) * k + 1.0);
        }
    }
    // Matches the end of each ramp, since the linear one climbs from 1 to g + 1.
    const float tail = linear == 0 ? g : g + 1.0f;
    for (int i = rampEnd; i < n; ++i)
        x[i] *= tail;
}

// Starts at the earlier of the largest and smallest sample and looks for the first near-zero value
// or sign change. With 1, 5, 2, -3 and start 0 it begins at index 1 and returns 2. Without such a
// point it returns start, and it never returns less. The caller must have checked x; peak receives
// the largest magnitude.
int CAnalyze::FindDriftStart(const float* x, int n, int start, float& peak) const
{
    float largest = 0.0f, smallest = 0.0f;
    int d = 0, a = 0;
    for (int i = 0; i < n; ++i) {
        if (x[i] > largest) {
            largest = x[i];
            d = i;
        }
        if (x[i] < smallest) {
            smallest = x[i];
            a = i;
        }
    }
    peak = std::fabs(largest) > std::fabs(smallest) ? std::fabs(largest) : std::fabs(smallest);
    int i = std::min(a, d);
    bool found = false;
    for (; i <= n - 2; ++i) {
        if (std::fabs(x[i]) < 0.001f || (x[i] > 0 && x[i + 1] < 0) || (x[i] < 0 && x[i + 1] > 0)) {
            found = true;
            break;
        }
    }
    if (!found)
        i = start;
    return std::max(start, i);
}

void CAnalyze::RemoveDrift(float* x, int n, float percent, int start, int16_t mode) const
{
    if (!x || n <= 0)
        return;
    float peak = 0.0f;
    // A negative start can come back unchanged, so it is raised to 0 before it is used as an
    // index.
    const int c = std::max(0, FindDriftStart(x, n, start, peak));
    float drift = percent * peak / 100;
    if (mode != 0) {
        float sum = 0.0f;
        for (int i = std::max(0, n - 50); i <= n - 2; ++i)
            sum += x[i];
        drift = sum / 50;
    }
    // Subtracts a ramp that is 0 at c and grows towards drift at n: with c = 20, n = 100 and drift
    // 8, sample 60 loses 4. If c is n or more the loop is empty, so the division is never reached.
    for (int i = c; i < n; ++i)
        x[i] -= (i - c) * drift / (n - c);
}

// Subtracts a baseline of three straight pieces from samples start to end - 1. At least three
// samples are needed, so that each piece has a length above zero.
void CAnalyze::RemoveBaseline(float* x, int end, int start, int taper) const
{
    if (!x || start < 0 || end - start < 3)
        return;
    const int s = (end - start) / 3;
    auto mean = [x](int from, int to) {
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += x[i];
        return float(sum / (to - from));
    };
    // Levels at the four knots: the first sample, the means of the first and the last two thirds,
    // and the last sample. For 9 samples the knots are 0, 3, 6 and 9, and the means cover 0 to 5
    // and 3 to 8.
    const float b[4] = {x[start], mean(start, std::min(start + 2 * s, end)), mean(start + s, end), x[end - 1]};
    const int knot[4] = {start, start + s, start + 2 * s, end};
    std::vector<float> base(size_t(end - start));
    for (int q = 0; q < 3; ++q) {
        const int r = knot[q], t = knot[q + 1];
        for (int i = r; i < t; ++i)
            base[i - start] = (i - r) * (b[q + 1] - b[q]) / (t - r) + b[q];
    }
    // Faded in towards the taper index with a length constant of 20 samples.
    const int fadeEnd = std::min(taper, end);
    // The factor is 1 at taper and about 0.37 twenty samples earlier, so the start of the wave is
    // hardly corrected. A taper at or before start turns the fade off.
    for (int i = start; i < fadeEnd; ++i)
        base[i - start] *= float(std::exp((i - double(taper)) / 20.0));
    for (int i = start; i < end; ++i)
        x[i] -= base[i - start];
}

void CAnalyze::RemoveDC(float* x, int n, int k, int16_t flag) const
{
    if (!x || n <= 0)
        return;
    // Fewer than five samples are not used as a reference; the mean of the whole wave is taken
    // instead.
    if (flag != 0 || k < 5)
        k = n;
    // A window longer than the wave (a damaged delay count) is cut to the wave.
    k = std::min(k, n);
    double sum = 0.0;
    for (int i = 0; i < k; ++i)
        sum += x[i];
    const float mean = float(sum / k);
    for (int i = 0; i < n; ++i)
        x[i] -= mean;
}

// Squares its way through the bits of k: for 3 to the 5th (binary 101) it multiplies 3 by 81. A k
// of 0 gives 1 for any x.
double CAnalyze::IntPower(double x, int k)
{
    // Negated as unsigned, because the smallest int has no positive counterpart.
    unsigned long long e = k < 0 ? 0ull - (unsigned long long)(k) : (unsigned long long)(k);
    double result = 1.0;
    double base = x;
    while (e) {
        if (e & 1)
            result *= base;
        base *= base;
        e >>= 1;
    }
    return k < 0 ? 1.0 / result : result;
}

// Runs the chosen transform in a double buffer of M values, zero-padded or cut from n samples, and
// copies the first M / 2 to out. The maximum search starts at 0, so if no value is positive it
// returns 0 with index 0.
float CAnalyze::TransformSpectrum(const float* samples, float* out, int kind, int M, int n, int& index)
{
    index = 0;
    if (!samples || !out || M <= 0)
        return 0.0f;
    std::vector<double> buffer(size_t(M), 0.0);
    for (int i = 0; i < std::min(n, M); ++i)
        buffer[i] = samples[i];
    switch (kind) {
    case 0:
        AmplitudeSpectrum(M, buffer.data());
        break;
    case 1:
        PhaseSpectrum(M, buffer.data());
        break;
    case 2:
        PowerSpectrum(M, buffer.data());
        break;
    case 3:
        UnwrappedPhaseSpectrum(M, buffer.data());
        break;
    default:
        break;
    }
    float largest = 0.0f;
    for (int k = 0; k < M / 2; ++k) {
        out[k] = float(buffer[k]);
        if (out[k] > largest) {
            largest = out[k];
            index = k;
        }
    }
    return largest;
}

float CAnalyze::Spectrum(const float* samples, float* out, int kind, int M, int n, int& index)
{
    index = 0;
    if (!samples || !out)
        return 0.0f;
    if (!isFftSize(M)) {
        // FFT checks the size before the pointers, so null arrays are enough to bring up the
        // message.
        FFT(nullptr, nullptr, M, -1);  // shows the size message
        return 0.0f;
    }
    std::vector<float> re(size_t(M), 0.0f), im(size_t(M), 0.0f);
    for (int i = 0; i < std::min(n, M); ++i)
        re[i] = samples[i];
    // Other kinds transform the autocorrelation, so the magnitude taken below is that of its
    // spectrum.
    if (kind != 0 && kind != 1) {
        std::vector<float> r(static_cast<size_t>(M));
        AutoCorrelation(re.data(), r.data(), M);
        re.swap(r);
    }
    FFT(re.data(), im.data(), M, -1);
    float largest = 0.0f;
    for (int k = 0; k < M / 2; ++k) {
        float v;
        if (kind == 1) {
            // A negligible real part gives 90 degrees either way. A real part of 0 always lands
            // here, so the division below never has a zero divisor. Elsewhere the angle lies
            // between -90 and 90: re = im = 1 gives 45.
            if (std::fabs(im[k]) * 0.000001f >= std::fabs(re[k]))
                v = re[k] * im[k] > 0 ? 90.0f : -90.0f;
            else
                v = float(std::atan(im[k] / re[k]) * 360 / 6.2831855);
        } else {
            v = std::sqrt(re[k] * re[k] + im[k] * im[k]);
        }
        out[k] = v;
        if (v > largest + 1e-8) {
            largest = v;
            index = k;
        }
    }
    return largest;
}

// Transforms in place. The backward direction conjugates, runs the forward transform, conjugates
// again and divides by M, so forward followed by backward returns the input up to rounding.
void CAnalyze::FFT(float* re, float* im, int M, int direction) const
{
    if (!isFftSize(M)) {
        prompt().message(QStringLiteral(" N is not a power of 2 ! \n"), Prompt::Icon::Warning);
        return;
    }
    if (!re || !im)
        return;
    const bool backward = direction > 0;
    if (backward)
        for (int i = 0; i < M; ++i)
            im[i] = -im[i];
    splitRadix(re, im, M);
    if (backward)
        for (int i = 0; i < M; ++i) {
            re[i] /= M;
            im[i] = -im[i] / M;
        }
}

// Unscaled sums for lags 0 to n - 1: 1, 2, 3 gives 14, 8, 3. Since x is read again for each lag, r
// must be a separate array.
void CAnalyze::AutoCorrelation(const float* x, float* r, int n) const
{
    if (!x || !r)
        return;
    for (int i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (int j = 0; i + j < n; ++j)
            sum += x[j] * x[i + j];
        r[i] = sum;
    }
}

// Type 1 is all ones; an unknown type leaves w untouched.
void CAnalyze::MakeWindow(float* w, int N, int type)
{
    if (!w || N <= 0 || type < 1 || type > 7)
        return;
    const float pi = float(4 * std::atan(1.0));
    // The period is N, not N - 1, so the last point does not mirror the first: type 4 with N = 4
    // gives 0, 0.5, 1, 0.5.
    const float c = 2 * pi / N;
    for (int i = 0; i < N; ++i) {
        float v = 1.0f;
        switch (type) {
        case 2:
            v = 1 - std::fabs(1 - 2.0f * i / N);
            break;
        case 3:
            v = std::sin(c * i / 2);
            break;
        case 4:
            v = (1 - std::cos(c * i)) * 0.5f;
            break;
        case 5:
            v = 0.54f - 0.46f * std::cos(c * i);
            break;
        case 6:
            v = 0.42f - 0.5f * std::cos(c * i) + 0.08f * std::cos(2 * c * i);
            break;
        case 7:
            v = std::fabs(std::sin(c * i)) / pi - (1 - 2 * std::fabs(i - N / 2.0f) / N) * std::cos(c * i);
            break;
        default:
            break;
        }
        w[i] = v;
    }
}

// Windowed sinc design: kind 1 is low-pass, 2 high-pass, 3 band-pass and 4 band-stop; the first
// two ignore f2. h is cleared first, so refused arguments leave a filter of zeros. K must be odd
// to have a centre tap.
void CAnalyze::DesignWindowedFIR(int K, int kind, float f1, float f2, float fs, int type, float* h, float* w)
{
    if (!h || K <= 0)
        return;
    std::fill(h, h + K, 0.0f);
    if (!w || K % 2 == 0 || type < 1 || type > 7 || kind < 1 || kind > 4)
        return;
    const float r1 = f1 / fs;
    const float r2 = f2 / fs;
    // Written as a negated range so that NaN, as from 0 / 0 with fs = 0, is refused too.
    if (!(r1 >= 0.0f && r1 <= 0.5f))
        return;
    if ((kind == 3 || kind == 4) && !(r2 < 0.5f && r2 > r1))
        return;
    MakeWindow(w, K, type);
    const float pi = float(4 * std::atan(1.0));
    const float w1 = 2 * pi * r1;
    const float w2 = 2 * pi * r2;
    const int c = (K - 1) / 2;
    // Only the first half and the centre are computed, then mirrored; h is thus exactly symmetric
    // although the window is not. A low-pass at an eighth of the sample rate has 0.25 at the
    // centre before windowing.
    for (int i = 0; i <= c; ++i) {
        const int e = c - i;
        float d;
        if (e == 0) {
            switch (kind) {
            case 1: d = w1 / pi; break;
            case 2: d = 1 - w1 / pi; break;
            case 3: d = (w2 - w1) / pi; break;
            default: d = 1 - (w2 - w1) / pi; break;
            }
        } else {
            const float pe = pi * e;
            switch (kind) {
            case 1: d = std::sin(w1 * e) / pe; break;
            case 2: d = -std::sin(w1 * e) / pe; break;
            case 3: d = (std::sin(w2 * e) - std::sin(w1 * e)) / pe; break;
            default: d = (std::sin(w1 * e) - std::sin(w2 * e)) / pe; break;
            }
        }
        h[i] = d * w[i];
        h[K - 1 - i] = d * w[i];
    }
}

// Clears the caller's x from from on and h from hfrom on, so both must hold n samples and are
// changed. y gets the first n values and must not overlap them: x = 1, 2, 0 and h = 1, 1, 0 give
// 1, 3, 2.
void CAnalyze::Convolve(float* x, float* h, float* y, int from, int hfrom, int n)
{
    if (!x || !h || !y || n <= 0)
        return;
    for (int i = std::max(0, from); i < n; ++i)
        x[i] = 0.0f;
    for (int i = std::max(0, hfrom); i < n; ++i)
        h[i] = 0.0f;
    for (int i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (int j = 0; j <= i; ++j)
            sum += x[j] * h[i - j];
        y[i] = sum;
    }
}

// y needs room for n + m - 1 values. Samples past the end of b count as zero: a = 1, 1 and b = 1,
// 2, 3 give 3, 5, 3, 0.
void CAnalyze::CrossCorrelate(int n, int m, const float* a, const float* b, float* y)
{
    if (!a || !b || !y || n <= 0 || m <= 0)
        return;
    for (int i = 0; i <= n + m - 2; ++i) {
        float sum = 0.0f;
        for (int j = 0; j < n; ++j)
            sum += a[j] * (i + j < m ? b[i + j] : 0.0f);
        y[i] = sum;
    }
}

// Scales the wave by a gain interpolated between knots, each inner gain bringing the mean
// magnitude of up to two parts to a target level. Two segments leave only the zero end knots, so
// the whole wave becomes zero.
void CAnalyze::AutoGain(float* x, int n, int segments)
{
    segments = std::min(segments, 17);
    if (!x || n <= 0 || segments < 2)
        return;
    const int parts = segments - 1;
    const int len = n / parts;
    if (len < 1)
        return;
    // Knots at the part starts and at the end; the gain is 0 at both ends.
    std::vector<float> gain(size_t(parts) + 1, 0.0f);
    for (int s = 1; s < parts; ++s) {
        const int from = s * len;
        const int to = std::min(n, (s + 2) * len);
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += std::fabs(x[i]);
        const float mean = to > from ? float(sum / (to - from)) : 0.0f;
        // The target falls slowly along the wave: with 5 segments it is 28.2 at s = 1, so a mean
        // of 10 gives gain 2.82.
        const float level = 30.0f * (segments - 0.3f * s) / segments;
        gain[s] = mean > 0.0f ? level / mean : 0.0f;
    }
    for (int s = 0; s < parts; ++s) {
        const int from = s * len;
        // The last part also takes the remainder of n / parts: 103 samples in 4 parts end with 75
        // to 102.
        const int to = s + 1 < parts ? (s + 1) * len : n;
        for (int i = from; i < to; ++i)
            x[i] *= gain[s] + (gain[s + 1] - gain[s]) * (i - from) / float(to - from);
    }
}

void CAnalyze::ZeroBeforeOnset(float* x, int n, int negative) { zeroBeforeOnset(x, n, negative != 0); }

// Takes the pulse direction from m_nPolarity, where the float method has an argument.
void CAnalyze::ZeroBeforeOnsetDouble(double* x, int n) const { zeroBeforeOnset(x, n, m_nPolarity != 0); }

void CAnalyze::LineFit(const float* x, const float* y, int n, float* out, int start)
{
    lineFit(x, y, n, out, start);
}

// Fits m coefficients with polynomials orthogonal over the given abscissae. The result is in
// powers of x minus the mean of x, so a caller must subtract that mean before evaluating: (0,1),
// (1,3), (2,5) with m = 2 gives a = 3, 2, which is 3 + 2(x - 1). sq, ab and mx receive the
// squared, absolute and largest residuals.
void CAnalyze::PolyFit(const double* x, const double* y, double* a, int n, int m, double& sq, double& ab,
                       double& mx)
{
    sq = ab = mx = 0.0;
    if (!x || !y || !a || n <= 0 || m <= 0)
        return;
    m = std::min(m, n);
    std::fill(a, a + m, 0.0);
    // One buffer: centred abscissae, values of the previous, current and next orthogonal
    // polynomial at them, and the power-series coefficients of the three polynomials.
    std::vector<double> work(4 * size_t(n) + 3 * size_t(m), 0.0);
    double* t = work.data();
    double* prev = t + n;
    double* cur = prev + n;
    double* next = cur + n;
    double* cPrev = next + n;
    double* cCur = cPrev + m;
    double* cNext = cCur + m;
    double z = 0.0;
    for (int i = 0; i < n; ++i)
        z += x[i];
    z /= n;
    for (int i = 0; i < n; ++i) {
        t[i] = x[i] - z;
        cur[i] = 1.0;
    }
    cCur[0] = 1.0;
    double dPrev = 0.0;
    double dCur = n;
    for (int j = 0; j < m; ++j) {
        double q = 0.0;
        for (int i = 0; i < n; ++i)
            q += y[i] * cur[i];
        q /= dCur;
        for (int k = 0; k <= j; ++k)
            a[k] += q * cCur[k];
        // Must come before the next polynomial is built, whose coefficient m would lie past the
        // end of the buffer.
        if (j == m - 1)
            break;
        double alpha = 0.0;
        for (int i = 0; i < n; ++i)
            alpha += t[i] * cur[i] * cur[i];
        alpha /= dCur;
        const double beta = j == 0 ? 0.0 : dCur / dPrev;
        double dNext = 0.0;
        for (int i = 0; i < n; ++i) {
            next[i] = (t[i] - alpha) * cur[i] - beta * prev[i];
            dNext += next[i] * next[i];
        }
        for (int k = 0; k <= j + 1; ++k)
            cNext[k] = (k > 0 ? cCur[k - 1] : 0.0) - alpha * (k <= j ? cCur[k] : 0.0) - beta * cPrev[k];
        // No further polynomial exists when there are fewer distinct abscissae than terms; the
        // remaining coefficients stay 0 and dCur never becomes a zero divisor.
        if (dNext == 0.0)
            break;
        // Rotates pointers instead of copying; the old previous arrays become scratch for the next
        // round.
        std::swap(prev, cur);
        std::swap(cur, next);
        std::swap(cPrev, cCur);
        std::swap(cCur, cNext);
        dPrev = dCur;
        dCur = dNext;
    }
    for (int i = 0; i < n; ++i) {
        double p = 0.0;
        for (int k = m - 1; k >= 0; --k)
            p = p * t[i] + a[k];
        const double r = std::fabs(y[i] - p);
        sq += r * r;
        ab += r;
        mx = std::max(mx, r);
    }
}

}
