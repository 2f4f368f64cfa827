#include "Kernels.h"
#include "Reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace xoq;
using namespace xoqtest;

namespace {

// The twiddle table the transform is handed: {co, co} and {si, -si} per entry.
void twiddleTable(int M, std::vector<double>& c, std::vector<double>& s)
{
    c.assign(static_cast<size_t>(std::max(2, M)), 0.0);
    s.assign(c.size(), 0.0);
    for (int k = 0; k < M / 2; ++k) {
        const double theta = 2 * 3.1415926 * k / M;
        c[2 * size_t(k)] = c[2 * size_t(k) + 1] = float(std::cos(theta));
        s[2 * size_t(k)] = float(std::sin(theta));
        s[2 * size_t(k) + 1] = -s[2 * size_t(k)];
    }
}

}

// Every instruction-set variant the processor runs must give the straightforward form's
// values bit for bit, forward and inverse (the inverse being the forward transform of the
// conjugate, conjugated).
TEST(Kernels, EveryVariantIsBitForBitTheStraightforwardTransform)
{
    ASSERT_GE(kernels::variantCount(), 1);
    for (int v = 0; v < kernels::variantCount(); ++v) {
        const kernels::Table& k = kernels::variant(v);
        for (int m = 0; m <= 13; ++m) {
            const int M = 1 << m;
            const std::vector<double> re = testSignal(M, uint32_t(7 * m + 1)), im = testSignal(M, uint32_t(7 * m + 2));
            std::vector<std::complex<double>> want(static_cast<size_t>(M)), wantInv(static_cast<size_t>(M));
            std::vector<double> z(2 * size_t(M)), zi(2 * size_t(M)), a(z.size()), b(z.size());
            for (int i = 0; i < M; ++i) {
                want[size_t(i)] = {re[size_t(i)], im[size_t(i)]};
                wantInv[size_t(i)] = {re[size_t(i)], -im[size_t(i)]};
                z[2 * size_t(i)] = zi[2 * size_t(i)] = re[size_t(i)];
                z[2 * size_t(i) + 1] = zi[2 * size_t(i) + 1] = im[size_t(i)];
            }
            straightforwardFft(M, want.data());
            straightforwardFft(M, wantInv.data());
            std::vector<double> c, s;
            twiddleTable(M, c, s);
            k.fft(M, m, z.data(), a.data(), b.data(), c.data(), s.data(), false);
            k.fft(M, m, zi.data(), a.data(), b.data(), c.data(), s.data(), true);
            for (int i = 0; i < M; ++i) {
                ASSERT_EQ(z[2 * size_t(i)], want[size_t(i)].real()) << k.name << " M " << M << " at " << i;
                ASSERT_EQ(z[2 * size_t(i) + 1], want[size_t(i)].imag()) << k.name << " M " << M << " at " << i;
                ASSERT_EQ(zi[2 * size_t(i)], wantInv[size_t(i)].real()) << k.name << " inverse M " << M << " at " << i;
                ASSERT_EQ(zi[2 * size_t(i) + 1], -wantInv[size_t(i)].imag()) << k.name << " inverse M " << M;
            }
        }
    }
}

TEST(Kernels, EveryVariantSumsTheConvolutionInOrder)
{
    for (int v = 0; v < kernels::variantCount(); ++v) {
        const kernels::Table& k = kernels::variant(v);
        for (int count : {0, 1, 15, 16, 17, 63, 64, 65, 200, 4096}) {
            for (int K : {1, 81, 255}) {
                const std::vector<double> h = testSignal(K, uint32_t(K));
                const std::vector<double> x = testSignal(count + K, uint32_t(count));
                std::vector<double> y(static_cast<size_t>(count) + 1, 99.0);
                const double* s = x.data() + K - 1;
                k.slidingDot(h.data(), K, s, y.data(), count);
                for (int i = 0; i < count; ++i) {
                    double sum = 0.0;
                    for (int t = 0; t < K; ++t)
                        sum += h[size_t(t)] * s[i - t];
                    ASSERT_EQ(y[size_t(i)], sum) << k.name << " " << count << "/" << K << " at " << i;
                }
                EXPECT_EQ(y[size_t(count)], 99.0) << k.name << ": wrote past the end";
            }
        }
    }
}

TEST(Kernels, EveryVariantReflectsPastTheLastSampleAboutTheOutput)
{
    for (int v = 0; v < kernels::variantCount(); ++v) {
        const kernels::Table& k = kernels::variant(v);
        for (int L : {300, 255, 200, 128, 130}) {
            const int K = 255, H = K / 2;
            const std::vector<double> h = testSignal(K, 5);
            std::vector<double> x = testSignal(L, uint32_t(L));
            x.resize(size_t(L) + K + 32, 1e300);  // padding that must never be used
            const int from = std::max(H, L - H);
            std::vector<double> y(static_cast<size_t>(L), 99.0);
            k.reflectedTail(h.data(), K, x.data(), L, from, y.data());
            for (int i = from; i < L; ++i) {
                double sum = 0.0;
                for (int j = -H; j <= H; ++j)
                    sum += h[size_t(j + H)] * x[size_t(i - j < L ? i - j : i + j)];
                ASSERT_EQ(y[size_t(i)], sum) << k.name << " L " << L << " at " << i;
            }
            for (int i = 0; i < from; ++i)
                ASSERT_EQ(y[size_t(i)], 99.0) << k.name;
        }
    }
}
