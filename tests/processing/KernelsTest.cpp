#include "Kernels.h"
#include "Reference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <complex>
#include <vector>

using namespace xoq;
using namespace xoqtest;

namespace {

// The twiddle tables the transform is handed, one per stage: table n holds, for j below
// 2^(n-1), {co, co} and {si, -si} with co and si the float-rounded cos and sin of the
// angle 2 * 3.1415926 * j / 2^n. The tail table holds the entries of the last three
// stages: per run of four groups and slot w = 2^r - 1 + e, entries j + e M / 8 of table
// m - 2 + r, the four {co, co} pairs and then the four {si, -si} pairs.
struct TwiddleLevels {
    std::vector<std::vector<double>> c, s;
    std::vector<const double*> cp, sp;
    std::vector<double> tail;
};

TwiddleLevels twiddleLevels(int m)
{
    TwiddleLevels t;
    t.c.resize(size_t(m) + 1);
    t.s.resize(size_t(m) + 1);
    t.cp.assign(size_t(m) + 1, nullptr);
    t.sp.assign(size_t(m) + 1, nullptr);
    for (int n = 1; n <= m; ++n) {
        const int N = 1 << n;
        std::vector<double>& c = t.c[size_t(n)];
        std::vector<double>& s = t.s[size_t(n)];
        for (int j = 0; j < N / 2; ++j) {
            const double theta = 2 * 3.1415926 * j / N;
            const double co = float(std::cos(theta)), si = float(std::sin(theta));
            c.insert(c.end(), {co, co});
            s.insert(s.end(), {si, -si});
        }
        t.cp[size_t(n)] = c.data();
        t.sp[size_t(n)] = s.data();
    }
    t.tail.assign(size_t(kernels::tailTableSize(m)), 0.0);
    const int G = m >= 3 ? 1 << (m - 3) : 0;
    size_t at = 0;
    for (int jb = 0; jb < G; jb += 4) {
        for (int r = 0; r < 3; ++r) {
            const std::vector<double>& c = t.c[size_t(m - 2 + r)];
            const std::vector<double>& s = t.s[size_t(m - 2 + r)];
            for (int e = 0; e < (1 << r); ++e, at += 16) {
                for (int l = 0; l < 4 && jb + l < G; ++l) {
                    const size_t i = 2 * size_t(jb + l + G * e);
                    t.tail[at + 2 * size_t(l)] = c[i];
                    t.tail[at + 2 * size_t(l) + 1] = c[i + 1];
                    t.tail[at + 8 + 2 * size_t(l)] = s[i];
                    t.tail[at + 9 + 2 * size_t(l)] = s[i + 1];
                }
            }
        }
    }
    EXPECT_EQ(at, t.tail.size());
    return t;
}

// The same double, bit for bit (so +0 and -0 differ).
testing::AssertionResult sameBits(double got, double want)
{
    if (std::bit_cast<uint64_t>(got) == std::bit_cast<uint64_t>(want))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << got << " instead of " << want;
}

}

// Every instruction-set variant the processor runs must give the straightforward form's
// values bit for bit, forward and inverse, for every size up to 2^16 (so for every
// arrangement of passes), whatever the alignment of the caller's array. The second signal is mostly signed zeros and
// the third all of them: the signs of zero results only come out right when every product
// and sum is formed as written (none skipped for a twiddle of 1).
TEST(Kernels, EveryVariantIsBitForBitTheStraightforwardTransform)
{
    ASSERT_GE(kernels::variantCount(), 1);
    for (int v = 0; v < kernels::variantCount(); ++v) {
        const kernels::Table& k = kernels::variant(v);
        for (int m = 0; m <= 16; ++m) {
            const int M = 1 << m;
            const TwiddleLevels tw = twiddleLevels(m);
            for (const int kind : {0, 1, 2}) {
                std::vector<double> re = testSignal(M, uint32_t(7 * m + 1)), im = testSignal(M, uint32_t(7 * m + 2));
                for (int i = 0; kind > 0 && i < M; ++i) {
                    if (kind == 2 || i % 5 != 0)
                        re[size_t(i)] = i % 2 ? 0.0 : -0.0;
                    if (kind == 2 || i % 7 != 0)
                        im[size_t(i)] = i % 3 ? -0.0 : 0.0;
                }
                std::vector<std::complex<double>> want(static_cast<size_t>(M)), wantInv(static_cast<size_t>(M));
                for (int i = 0; i < M; ++i) {
                    want[size_t(i)] = {re[size_t(i)], im[size_t(i)]};
                    wantInv[size_t(i)] = want[size_t(i)];
                }
                straightforwardFft(M, want.data());
                straightforwardFft(M, wantInv.data(), true);
                // The caller's array at 0 and at 1 and 3 complex values past a cache line.
                for (int shift : {0, 1, 3}) {
                    std::vector<double> zs(2 * size_t(M) + 16), zis(zs.size()), a(2 * size_t(kernels::fftScratchSize(M))), b(a.size());
                    double* z = zs.data() + 2 * shift;
                    double* zi = zis.data() + 2 * shift;
                    for (int i = 0; i < M; ++i) {
                        z[2 * i] = zi[2 * i] = re[size_t(i)];
                        z[2 * i + 1] = zi[2 * i + 1] = im[size_t(i)];
                    }
                    k.fft(M, m, z, a.data(), b.data(), tw.cp.data(), tw.sp.data(), tw.tail.data(), false);
                    k.fft(M, m, zi, a.data(), b.data(), tw.cp.data(), tw.sp.data(), tw.tail.data(), true);
                    for (int i = 0; i < M; ++i) {
                        ASSERT_TRUE(sameBits(z[2 * i], want[size_t(i)].real())) << k.name << " M " << M << " at " << i;
                        ASSERT_TRUE(sameBits(z[2 * i + 1], want[size_t(i)].imag())) << k.name << " M " << M << " at " << i;
                        ASSERT_TRUE(sameBits(zi[2 * i], wantInv[size_t(i)].real())) << k.name << " inverse M " << M << " at " << i;
                        ASSERT_TRUE(sameBits(zi[2 * i + 1], wantInv[size_t(i)].imag())) << k.name << " inverse M " << M << " at " << i;
                    }
                    // Nothing written around the caller's array.
                    for (int i = 0; i < 2 * shift; ++i)
                        ASSERT_EQ(zs[size_t(i)], 0.0) << k.name << " M " << M;
                    for (size_t i = 2 * size_t(M) + 2 * size_t(shift); i < zs.size(); ++i)
                        ASSERT_EQ(zs[i], 0.0) << k.name << " M " << M;
                }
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
