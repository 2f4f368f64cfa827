#include "Dsp.h"

#include "Kernels.h"
#include "common/LangTable.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace xoq {

namespace {

// Twiddle table of size 2^n, as {co, co} and {si, -si} pairs: entry j belongs to the angle
// 2 * PI * j / 2^n, with cos and sin rounded to float as the transform has always used them.
// Stage n of a transform of any size M (half-length L = M / 2^n) uses table n: its angle
// 2 * PI * L * j / M is bit for bit the same, since L and M are powers of two.
struct Twiddles {
    std::vector<double> c;
    std::vector<double> s;
};

constexpr int kMaxLog2 = 24;

const Twiddles& twiddles(int n)
{
    static std::once_flag once[kMaxLog2 + 1];
    static Twiddles tables[kMaxLog2 + 1];
    std::call_once(once[n], [n] {
        const int M = 1 << n;
        Twiddles& t = tables[n];
        t.c.resize(size_t(std::max(1, M / 2)) * 2);
        t.s.resize(t.c.size());
        for (int k = 0; k < M / 2; ++k) {
            const double theta = 2 * CDsp::PI * k / M;
            const double co = float(std::cos(theta));
            const double si = float(std::sin(theta));
            t.c[2 * size_t(k)] = co;
            t.c[2 * size_t(k) + 1] = co;
            t.s[2 * size_t(k)] = si;
            t.s[2 * size_t(k) + 1] = -si;
        }
    });
    return tables[n];
}

// The entries of tables m - 2 .. m that the last stages of the transform of size 2^m use,
// in the order they use them (kernels::tailTableSize).
const std::vector<double>& tailTwiddles(int m)
{
    static std::once_flag once[kMaxLog2 + 1];
    static std::vector<double> tables[kMaxLog2 + 1];
    std::call_once(once[m], [m] {
        constexpr int T = kernels::kTailStages;
        std::vector<double>& t = tables[m];
        t.assign(size_t(kernels::tailTableSize(m)), 0.0);
        if (m < T)
            return;
        const int G = 1 << (m - T);
        double* p = t.data();
        for (int jb = 0; jb < G; jb += 4) {
            for (int r = 0; r < T; ++r) {
                const Twiddles& level = twiddles(m - T + 1 + r);
                for (int e = 0; e < (1 << r); ++e, p += 16) {
                    for (int l = 0; l < 4 && jb + l < G; ++l) {
                        const size_t i = 2 * (size_t(jb + l) + size_t(G) * size_t(e));
                        p[2 * l] = level.c[i];
                        p[2 * l + 1] = level.c[i + 1];
                        p[8 + 2 * l] = level.s[i];
                        p[8 + 2 * l + 1] = level.s[i + 1];
                    }
                }
            }
        }
    });
    return tables[m];
}

int log2Exact(int M)
{
    if (M < 1 || (M & (M - 1)) != 0)
        return -1;
    int m = 0;
    while ((1 << m) < M)
        ++m;
    return m <= kMaxLog2 ? m : -1;
}

// Scratch of the transform, reused by later calls on the same thread; it starts on a cache
// line, so that no vector load or store of it is split across two lines.
double* scratch(int which, int M)
{
    thread_local std::vector<double> buffers[2];
    std::vector<double>& b = buffers[which];
    const size_t size = 2 * size_t(kernels::fftScratchSize(M)) + 8;
    if (b.size() < size)
        b.resize(size);
    const auto address = reinterpret_cast<uintptr_t>(b.data());
    return b.data() + (64 - address % 64) % 64 / sizeof(double);
}

void transform(int M, std::complex<double>* z, bool inverse)
{
    const int m = log2Exact(M);
    if (m < 0 || !z)
        return;
    const double* c[kMaxLog2 + 1] = {};
    const double* s[kMaxLog2 + 1] = {};
    for (int n = 1; n <= m; ++n) {
        const Twiddles& t = twiddles(n);
        c[n] = t.c.data();
        s[n] = t.s.data();
    }
    // std::complex<double> is laid out as two doubles.
    kernels::active().fft(M, m, reinterpret_cast<double*>(z), scratch(0, M), scratch(1, M), c, s,
                          tailTwiddles(m).data(), inverse);
}

// An index outside 0..L-1 reflected back into the wave (about the first and the last
// sample, as often as needed): only short waves ever need it.
inline int foldIndex(int r, int L)
{
    if (r >= 0 && r < L)
        return r;
    if (L <= 1)
        return 0;
    const int period = 2 * (L - 1);
    r %= period;
    if (r < 0)
        r += period;
    return r < L ? r : period - r;
}

// Four complex values on a cache line; a vector of them is an aligned array of complex.
struct alignas(64) CacheLine {
    std::complex<double> values[4];
};
static_assert(sizeof(CacheLine) == 4 * sizeof(std::complex<double>));

const QString kNotInitializedFallback = QStringLiteral("The parameters haven't been initialized.");

}

CDsp::CDsp() = default;

CDsp::CDsp(double length, int count) : m_dLength(length), m_nCount(count) {}

CDsp::~CDsp() = default;

bool CDsp::IsValid() const { return m_dLength > 1e-7 && m_nCount > 1; }

double CDsp::GetNyquist() const { return (1.0 / (m_dLength / m_nCount)) / 2.0; }

double CDsp::GetFrequencyStep(double length, int count) const { return (1.0 / (length / count)) / count; }

double CDsp::GetInterval() const { return m_dLength / m_nCount; }

void CDsp::ComplexFft(int M, std::complex<double>* z) const { transform(M, z, false); }

void CDsp::InverseFft(int M, std::complex<double>* z) const
{
    if (log2Exact(M) < 0 || !z)
        return;
    transform(M, z, true);
    for (int i = 0; i < M; ++i)
        z[i] = {z[i].real() / M, z[i].imag() / M};
}

QString CDsp::LanguageFile() const
{
    return m_strLangIni.isEmpty() ? programFile(QStringLiteral("Language_Eng.ini")) : m_strLangIni;
}

void CDsp::ReportNotInitialized()
{
    if (m_nCommandDepth > 0) {
        if (m_bReported)
            return;
        m_bReported = true;
    }
    QString text = LoadLangString(66, LanguageFile());
    if (text.isEmpty())
        text = kNotInitializedFallback;
    prompt().message(text, Prompt::Icon::Warning);
}

void CDsp::BeginCommand()
{
    if (m_nCommandDepth++ == 0)
        m_bReported = false;
}

void CDsp::EndCommand()
{
    if (m_nCommandDepth > 0)
        --m_nCommandDepth;
}

template <typename F>
void CDsp::spectrum(int M, double* x, F f)
{
    if (!IsValid()) {
        ReportNotInitialized();
        return;
    }
    if (M <= 0 || !x || log2Exact(M) < 0)
        return;
    // On a cache line, as the transform runs fastest.
    std::vector<CacheLine> buffer((size_t(M) + 3) / 4);
    std::complex<double>* z = buffer.data()->values;
    for (int i = 0; i < M; ++i)
        z[i] = {x[i], 0.0};
    ComplexFft(M, z);
    for (int k = 0; k < M; ++k)
        x[k] = f(z[k].real(), z[k].imag());
}

void CDsp::AmplitudeSpectrum(int M, double* x)
{
    spectrum(M, x, [](double re, double im) { return std::sqrt(re * re + im * im); });
}

void CDsp::PowerSpectrum(int M, double* x)
{
    spectrum(M, x, [](double re, double im) { return re * re + im * im; });
}

void CDsp::PhaseSpectrum(int M, double* x)
{
    spectrum(M, x, [](double re, double im) { return Phase(re, im); });
}

void CDsp::UnwrappedPhaseSpectrum(int M, double* x)
{
    if (!IsValid()) {
        ReportNotInitialized();
        return;
    }
    PhaseSpectrum(M, x);
    UnwrapPhase(x, M);
}

double CDsp::Phase(double re, double im)
{
    if (re > 0)
        return std::atan(im / re);
    if (re < 0) {
        if (im > 0)
            return std::atan(im / re) + PI;
        if (im < 0)
            return std::atan(im / re) - PI;
        return PI;
    }
    if (im > 0)
        return 1.5707963;
    if (im < 0)
        return -1.5707963;
    return 0.0;
}

void CDsp::UnwrapPhase(double* p, int count)
{
    if (!p || count < 2)
        return;
    const double cycle = 6.243;
    const double jump = cycle / 4;
    int k = 0;
    double prev = p[0];
    for (int i = 1; i < count; ++i) {
        const double cur = p[i];
        if (prev < -jump && cur > jump)
            --k;
        else if (prev > jump && cur < -jump)
            ++k;
        prev = cur;
        p[i] = cur + k * cycle;
    }
}

void CDsp::DesignFIR(int kind, double f1, double f2, int K, double* h) const
{
    if (!h || K <= 0)
        return;
    const double fn = GetNyquist();
    const double w1 = f1 * PI / fn;
    const double w2 = f2 * PI / fn;
    for (int i = 0; i < K; ++i) {
        const int e = i - K / 2;
        const double phi = e * PI;
        double d = 0.0;
        switch (kind) {
        case 0:
            d = e == 0 ? w1 / PI : std::sin(e * w1) / phi;
            break;
        case 1:
            d = e == 0 ? (PI - w1) / PI : (std::sin(phi) - std::sin(e * w1)) / phi;
            break;
        case 2:
            d = e == 0 ? (w2 - w1) / PI : (std::sin(e * w2) - std::sin(e * w1)) / phi;
            break;
        case 3:
            d = e == 0 ? (w1 + PI - w2) / PI : (std::sin(e * w1) + std::sin(phi) - std::sin(e * w2)) / phi;
            break;
        default:
            break;
        }
        // Hann of period K: w[0] is 0, w[K-1] is not.
        const double w = 0.5 - 0.5 * std::cos(2 * PI * i / K);
        h[i] = d * w;
    }
}

void CDsp::ConvolveCentred(int L, double* x, int K, const double* h)
{
    if (!x || !h || L <= 0 || K <= 0)
        return;
    // x padded with K zeros on both sides, so that the sum needs no bounds tests.
    std::vector<double> padded(size_t(L) + 2 * size_t(K), 0.0);
    std::memcpy(padded.data() + K, x, sizeof(double) * size_t(L));
    // x[i] = sum_j h[j] * x[i + K/2 - j]
    kernels::active().slidingDot(h, K, padded.data() + K + K / 2, x, L);
}

void CDsp::MexicanHatKernel(double scale, int mode, double step, int count, double* out, double* out2)
{
    if (mode != 1 || !out || count <= 0)
        return;
    if (scale <= 0.1)
        scale = 0.1;
    else if (scale > 8)
        scale = 8;
    const int c = count / 2;
    const double amp = std::sqrt(1.0 / scale);
    for (int i = 0; i < count; ++i) {
        const double u = step * (i - c);
        const double g = u * u / (scale * scale);
        const double v = std::exp(-0.5 * g) * (1.0 - g);
        out[i] = amp * std::pow(v, 5.0);
    }
}

void CDsp::MirrorConvolve(int L, double* x, int K, const double* h)
{
    if (!x || !h || L <= 0 || K <= 0)
        return;
    const int H = K / 2;
    std::vector<double> y(static_cast<size_t>(L));
    const int lo = std::min(H, L);
    const int hi = std::max(lo, L - H);
    // Before sample H the taps reflect about the first sample: x[|i - j|], a fixed extension
    // ext[u] = x[|u|] for u = i - j from -H on. In a wave shorter than the kernel an index
    // that still falls outside is reflected back into it.
    std::vector<double> ext(static_cast<size_t>(lo + K));
    for (int u = -H; u < lo + K - H; ++u)
        ext[size_t(u + H)] = x[foldIndex(u < 0 ? -u : u, L)];
    kernels::active().slidingDot(h, K, ext.data() + 2 * H, y.data(), lo);
    // Inside [H, L - H) every index i - j lies in the wave: y[i] = sum_t h[t] * x[i + H - t].
    if (hi > lo)
        kernels::active().slidingDot(h, K, x + lo + H, y.data() + lo, hi - lo);
    // From H on, an index past the last sample is replaced by the one as far before i.
    if (hi < L) {
        std::vector<double> padded(size_t(L) + size_t(K) + 32, 0.0);
        std::memcpy(padded.data(), x, sizeof(double) * size_t(L));
        kernels::active().reflectedTail(h, K, padded.data(), L, hi, y.data());
    }
    std::memcpy(x, y.data(), sizeof(double) * size_t(L));
}

void CDsp::WaveletSmooth(double scale, int mode, int n, double* x)
{
    if (mode != 1 || !x || n <= 0)
        return;
    constexpr int kTaps = 255;
    // A step command smooths every channel with the same scale: the kernel of the last
    // scale is kept (a NaN scale never matches and is made anew).
    thread_local double lastScale = std::numeric_limits<double>::quiet_NaN();
    thread_local double kernel[kTaps];
    if (!(scale == lastScale)) {
        MexicanHatKernel(scale, 1, 0.05, kTaps, kernel, nullptr);
        lastScale = scale;
    }
    MirrorConvolve(n, x, kTaps, kernel);
}

int CDsp::NextPowerOfTwo(double len)
{
    for (int a = 0; a <= 19; ++a) {
        const int p = 1 << a;
        if (int(p + 0.2) >= len)
            return p;
    }
    return 1 << 19;
}

void CDsp::MirrorConvolveEnds(int L, double* x, int K, const double* h)
{
    if (!x || !h || L <= 0 || K <= 0)
        return;
    // x extended by reflection about its last sample: ext[L + i] = x[L - 2 - i].
    std::vector<double> ext(size_t(L) + size_t(K));
    for (int t = 0; t < L + K; ++t)
        ext[t] = x[foldIndex(t, L)];
    const int H = K / 2;
    std::vector<double> y(static_cast<size_t>(L));
    for (int i = 0; i < L; ++i) {
        double sum = 0.0;
        for (int j = -H; j <= K - 1 - H; ++j)
            sum += h[j + H] * (j < i ? ext[i - j] : ext[j - i]);
        y[i] = sum;
    }
    std::memcpy(x, y.data(), sizeof(double) * size_t(L));
}

void CDsp::Correlate(int L, double* x, int K, const double* h)
{
    if (!x || !h || L <= 0 || K <= 0)
        return;
    std::vector<double> y(static_cast<size_t>(L));
    for (int i = 0; i < L; ++i) {
        double sum = 0.0;
        for (int j = 0; j < K && i + j < L; ++j)
            sum += x[i + j] * h[j];
        y[i] = sum;
    }
    std::memcpy(x, y.data(), sizeof(double) * size_t(L));
}

void CDsp::MorletKernel(double scale, int mode, double step, int count, double* out)
{
    if (!out || count <= 0 || (mode != 0 && mode != 1))
        return;
    scale = std::clamp(scale, 0.1, 58.0);
    for (int i = 0; i < count; ++i) {
        const double u = step * i / scale;
        if (mode == 0) {
            out[i] = std::exp(-0.5 * u * u) * std::cos(6 * step * i / scale);
        } else {
            const double g = u * u;
            out[i] = std::exp(-0.5 * g) * (1.0 - g);
        }
    }
}

void CDsp::NormalizePeak(double* x, int count, double a)
{
    if (!x || count <= 0)
        return;
    double p = 0.0;
    for (int i = 0; i < count; ++i)
        p = std::max(p, std::fabs(x[i]));
    for (int i = 1; i < count; ++i)
        x[i] = x[i] * a / (p + 0.000001);
}

void CDsp::CumulativeSum(int count, const double* x, double* y)
{
    if (!x || !y)
        return;
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        sum += x[i];
        y[i] = sum;
    }
}

void CDsp::SubtractMinimum(double* x, int count)
{
    if (!x || count <= 0)
        return;
    const double mn = *std::min_element(x, x + count);
    for (int i = 0; i < count; ++i)
        x[i] -= mn;
}

void CDsp::RemoveLeadingTrend(float* x, int count)
{
    if (!x || count < 3)
        return;
    float slope = (x[2] - x[0]) / 2;
    int a = count - 1;
    for (int i = 1; i <= count - 2; ++i) {
        if (std::fabs(x[i + 1] - x[i]) > 5 * slope) {
            a = i;
            break;
        }
        const float s = (x[i + 1] - x[0]) / i;
        if (s > slope)
            slope = s;
    }
    const float d = (x[a] - x[0]) / a;
    for (int j = 1; j < count; ++j) {
        if (j < a)
            x[j] -= j * d;
        else
            x[j] -= j * d / (j - a + 1);
    }
}

}
