#pragma once
// Independent reference computations for the processing tests: the plain forms the fast code
// must agree with, written as directly as possible.
#include <QFile>
#include <QString>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace xoqtest {

// Deterministic test signal with values in about -1..1.
inline std::vector<double> testSignal(int n, uint32_t seed = 12345)
{
    std::vector<double> v(static_cast<size_t>(n));
    uint32_t s = seed;
    for (int i = 0; i < n; ++i) {
        s = s * 1664525u + 1013904223u;
        v[size_t(i)] = double(s >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
    return v;
}

// X[k] = sum x[n] e^(-2 pi i k n / M), in long double with the true pi.
inline std::vector<std::complex<double>> plainDft(const std::vector<std::complex<double>>& x)
{
    const size_t M = x.size();
    const long double pi = 3.141592653589793238462643383279L;
    // e^(-2 pi i t / M) for every residue t = k n mod M.
    std::vector<long double> c(M), s(M);
    for (size_t t = 0; t < M; ++t) {
        const long double a = -2 * pi * (long double)t / (long double)M;
        c[t] = std::cos(a);
        s[t] = std::sin(a);
    }
    std::vector<std::complex<double>> X(M);
    for (size_t k = 0; k < M; ++k) {
        long double re = 0, im = 0;
        for (size_t n = 0; n < M; ++n) {
            const size_t t = (k * n) % M;
            re += x[n].real() * c[t] - x[n].imag() * s[t];
            im += x[n].real() * s[t] + x[n].imag() * c[t];
        }
        X[k] = {double(re), double(im)};
    }
    return X;
}

inline std::vector<std::complex<double>> plainDftReal(const std::vector<double>& x)
{
    std::vector<std::complex<double>> z(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        z[i] = {x[i], 0.0};
    return plainDft(z);
}

// The self-sorting radix-2 transform written exactly as described: a fresh cos and sin per
// group, rounded to float, two buffers. The inverse turns the angle round, w = co + i si,
// and leaves the division by M to the caller.
inline void straightforwardFft(int M, std::complex<double>* z, bool inverse = false)
{
    int m = 0;
    while ((1 << m) < M)
        ++m;
    std::vector<std::complex<double>> A(z, z + M), B(static_cast<size_t>(M));
    for (int s = 1; s <= m; ++s) {
        const int L = 1 << (m - s);
        const int G = M / (2 * L);
        const std::vector<std::complex<double>>& src = (s % 2 == 1) ? A : B;
        std::vector<std::complex<double>>& dst = (s % 2 == 1) ? B : A;
        for (int j = 0; j < G; ++j) {
            const double theta = 2 * 3.1415926 * L * j / M;
            const double co = float(std::cos(theta));
            const double si = float(std::sin(theta));
            for (int k = 0; k < L; ++k) {
                const std::complex<double> a = src[size_t(2 * L * j + k)];
                const std::complex<double> b = src[size_t(2 * L * j + k + L)];
                const double tr = inverse ? co * b.real() - si * b.imag() : co * b.real() + si * b.imag();
                const double ti = inverse ? co * b.imag() + si * b.real() : co * b.imag() - si * b.real();
                dst[size_t(L * j + k)] = {a.real() + tr, a.imag() + ti};
                dst[size_t(L * j + k + M / 2)] = {a.real() - tr, a.imag() - ti};
            }
        }
    }
    const std::vector<std::complex<double>>& result = (m % 2 == 1) ? B : A;
    std::copy(result.begin(), result.end(), z);
}

// Full linear convolution y[i] = sum_j h[j] x[i - j], x zero outside, i = 0..L+K-2.
inline std::vector<double> directConvolution(const std::vector<double>& x, const std::vector<double>& h)
{
    const int L = int(x.size()), K = int(h.size());
    std::vector<double> y(static_cast<size_t>(L + K - 1), 0.0);
    for (int i = 0; i < L + K - 1; ++i) {
        double sum = 0.0;
        for (int j = 0; j < K; ++j) {
            const int t = i - j;
            if (t >= 0 && t < L)
                sum += h[size_t(j)] * x[size_t(t)];
        }
        y[size_t(i)] = sum;
    }
    return y;
}

// Reflects an index into 0..L-1 one mirror at a time (about sample 0 and sample L-1).
inline int reflectIntoWave(int r, int L)
{
    if (L == 1)
        return 0;
    while (r < 0 || r >= L) {
        if (r < 0)
            r = -r;
        if (r >= L)
            r = 2 * (L - 1) - r;
    }
    return r;
}

// The symmetric convolution with reflected ends, as described, with an index that still
// falls outside a short wave reflected back into it.
inline std::vector<double> mirrorConvolution(const std::vector<double>& x, const std::vector<double>& h)
{
    const int L = int(x.size()), K = int(h.size()), H = K / 2;
    std::vector<double> y(static_cast<size_t>(L));
    for (int i = 0; i < L; ++i) {
        double sum = 0.0;
        for (int j = -H; j <= H; ++j) {
            int r;
            if (i < H)
                r = (i - j > 0) ? i - j : j - i;
            else
                r = (i - j < L) ? i - j : i + j;
            sum += h[size_t(j + H)] * x[size_t(reflectIntoWave(r, L))];
        }
        y[size_t(i)] = sum;
    }
    return y;
}

// A language file (UTF-16LE with BOM, CR LF) holding the given MSG entries.
inline bool writeLanguageFile(const QString& path, const std::vector<std::pair<int, QString>>& messages)
{
    QString text = QStringLiteral("[MSG]\r\n");
    for (const auto& [n, s] : messages)
        text += QStringLiteral("MSG_%1=%2\r\n").arg(n).arg(s);
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

}
