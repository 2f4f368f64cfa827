/*
 * Tests the wave operations of CAnalyze: sums, smoothing, gain, drift and baseline removal,
 * transforms, windows, filters and fits. Small inputs are compared with results worked out by
 * hand, larger test signals with a plain loop or a direct DFT computed in the test. Many
 * operations change the caller's buffer in place, so the tests rebuild or copy their input before
 * each call. Exact comparison is used where the arithmetic must agree to the last bit, and a
 * tolerance elsewhere.
 */
#include "Analyze.h"
#include "Reference.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <vector>

using namespace xoq;
using namespace xoqtest;

namespace {

// Narrows the double reference signals to the float precision the wave operations work in.
std::vector<float> floats(const std::vector<double>& v) { return std::vector<float>(v.begin(), v.end()); }

// The size check returns from this helper alone, which keeps the loop within both vectors; the
// calling test carries on after it.
void expectFloats(const std::vector<float>& got, const std::vector<float>& want, float tol = 1e-6f)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tol) << "index " << i;
}

}

TEST(Integrate, ForwardBackwardAndWindowed)
{
    CAnalyze a;
    struct Case {
        int16_t mode;
        std::vector<float> in, out;
    };
    // Mode 0 gives the sum of the samples before i, so the first output is 0 and the last sample
    // is never added: {2, -1, 0.5} gives 0, 2, 1. The other modes give minus the sum from i to the
    // end: -(2 - 1 + 0.5) = -1.5, then 0.5, then -0.5.
    const Case cases[] = {
        {0, {1, 1, 1, 1}, {0, 1, 2, 3}},
        {1, {1, 1, 1, 1}, {-4, -3, -2, -1}},
        {2, {1, 1, 1, 1}, {-4, -3, -2, -1}},
        {0, {2, -1, 0.5f}, {0, 2, 1}},
        {1, {2, -1, 0.5f}, {-1.5f, 0.5f, -0.5f}},
    };
    for (const Case& c : cases) {
        // The 99 would show up in any output that is not written.
        std::vector<float> y(c.in.size(), 99.0f);
        a.Integrate(c.in.data(), y.data(), int(c.in.size()), c.mode);
        expectFloats(y, c.out);
    }
    // The windowed mode sums at most 512 samples.
    std::vector<float> ones(600, 1.0f), y(600);
    // At index 88 exactly 600 - 88 = 512 samples remain, so the window just reaches the end. From
    // 89 on it loses one sample a step, down to the single last one at 599.
    a.Integrate(ones.data(), y.data(), 600, 7);
    EXPECT_EQ(y[0], -512.0f);
    EXPECT_EQ(y[88], -512.0f);
    EXPECT_EQ(y[89], -511.0f);
    EXPECT_EQ(y[599], -1.0f);
}

TEST(Integrate, ForwardEqualsSummingEachPrefixAfresh)
{
    CAnalyze a;
    const std::vector<float> x = floats(testSignal(1500, 4));
    std::vector<float> y(x.size());
    a.Integrate(x.data(), y.data(), int(x.size()), 0);
    for (size_t i = 0; i < x.size(); ++i) {
        double sum = 0.0;
        for (size_t j = 0; j < i; ++j)
            sum += x[j];
        // The reference adds in double and rounds once at the end. Exact equality therefore asks
        // the same of Integrate; a running sum rounded to float at each step would drift away from
        // it.
        ASSERT_EQ(y[i], float(sum)) << i;
    }
    // In place gives the same.
    std::vector<float> z = x;
    // Input and output are the same buffer, so a sample has to be read before its place is
    // overwritten.
    a.Integrate(z.data(), z.data(), int(z.size()), 0);
    EXPECT_EQ(z, y);
}

TEST(Smooth, RecursiveAverageWritesIntoTheSamples)
{
    CAnalyze a;
    std::vector<float> x = {0, 0, 3, 0, 0, 0}, y(6);
    a.Smooth(x.data(), y.data(), 6, 3);
    // The mean of x[i..i+2] is stored at x[i+2], where later windows read it again. The steps are
    // (0+0+3)/3 = 1, (0+1+0)/3 = 1/3, (1+1/3+0)/3 = 4/9 and (1/3+4/9+0)/3 = 7/27.
    expectFloats(x, {0, 0, 1, 1.0f / 3, 4.0f / 9, 7.0f / 27});
    EXPECT_EQ(y, x);
}

TEST(Smooth, MatchesAPlainRecursiveLoopForSeveralWidths)
{
    CAnalyze a;
    for (int p : {2, 3, 4, 5, 10}) {
        std::vector<float> x = floats(testSignal(200, uint32_t(p)));
        std::vector<float> ref = x;
        for (int i = 0; i + p <= 200; ++i) {
            // The sum is a float and runs in index order because the comparison below is exact.
            float s = 0;
            for (int q = 0; q < p; ++q)
                s += ref[size_t(i + q)];
            // With p = 2 the last window starts at 198 and stores at 199. With p = 1 the target
            // would be index 200, one past the end, which is why widths below 2 have to be
            // refused.
            ref[size_t(i + (p + 1) / 2)] = s / p;
        }
        std::vector<float> y(200);
        a.Smooth(x.data(), y.data(), 200, p);
        EXPECT_EQ(x, ref) << p;
    }
    // Fewer than 2 points leave the samples as they are (and never write past them).
    for (int p : {1, 0, -3}) {
        std::vector<float> x = {1, 2, 3}, y(3);
        a.Smooth(x.data(), y.data(), 3, p);
        EXPECT_EQ(x, (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(y, x);
    }
}

TEST(AmplifyRamp, GainsOfBothKinds)
{
    CAnalyze a;
    struct Case {
        int32_t linear;
        int from, to;
        float g;
        std::vector<float> want;  // the factor each sample of ones gets
    };
    const float e2 = float(std::exp(std::log(4.0) / 2));
    // Kind 0 ramps the factor exponentially from 1 to g, so halfway to 4 it is the square root, 2.
    // Kind 1 ramps it linearly from 1 to 1 + g, so halfway with g = 4 it is 3 and at the end 5.
    // Samples from the end index on keep the final factor. A gain of 0.5 changes nothing in either
    // kind, and equal ends make a plain step instead of a division by zero.
    const Case cases[] = {
        {0, 1, 3, 0.5f, {1, 1, 1, 1, 1}},
        {1, 1, 3, 0.5f, {1, 1, 1, 1, 1}},
        {0, 1, 3, 1.0f, {1, 1, 1, 1, 1}},
        {1, 1, 3, 1.0f, {1, 1, 1.5f, 2, 2}},
        {0, 1, 3, 4.0f, {1, 1, e2, 4, 4}},
        {1, 1, 3, 4.0f, {1, 1, 3, 5, 5}},
        {0, 2, 2, 4.0f, {1, 1, 4, 4, 4}},
        {1, 2, 2, 4.0f, {1, 1, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        std::vector<float> x(5, 1.0f);
        a.AmplifyRamp(c.linear, c.from, c.to, c.g, x.data(), 5);
        expectFloats(x, c.want);
    }
}

TEST(Drift, StartAtTheFirstCrossingAfterTheExtremes)
{
    CAnalyze a;
    float peak = 0;
    // Extremes at 1 (max) and 3 (min); first crossing from index 1 on: 2 -> 3.
    const std::vector<float> x = {0.5f, 4, 1, -5, -1, 2, 3};
    EXPECT_EQ(a.FindDriftStart(x.data(), 7, 0, peak), 2);
    EXPECT_EQ(peak, 5.0f);
    // A given start of 5 lies past the crossings at 2 and 4 and comes back itself.
    EXPECT_EQ(a.FindDriftStart(x.data(), 7, 5, peak), 5);
    // No crossing and no small sample after the extremes: the given start.
    const std::vector<float> y = {1, 2, 5, 4, 3, 3, 3};
    EXPECT_EQ(a.FindDriftStart(y.data(), 7, 3, peak), 3);
    // The peak is the largest magnitude of the whole wave: the 5 at index 2 counts although the
    // start is 3.
    EXPECT_EQ(peak, 5.0f);
    // A sample below 0.001 stops the scan.
    const std::vector<float> z = {1, 5, 3, 0.0005f, 2, 2};
    EXPECT_EQ(a.FindDriftStart(z.data(), 6, 0, peak), 3);
}

TEST(Drift, RemovesALinearDriftFromTheStart)
{
    CAnalyze a;
    std::vector<float> x = {1, 2, 5, 4, 3, 3, 3};
    a.RemoveDrift(x.data(), 7, 20.0f, 3, 0);
    // D = 20% of 5 = 1, c = 3, n - c = 4.
    expectFloats(x, {1, 2, 5, 4, 3 - 0.25f, 3 - 0.5f, 3 - 0.75f});

    std::vector<float> t(60, 2.0f);
    // This spike lies outside the averaged range 10..58, so it must not raise D.
    t[0] = 10;
    a.RemoveDrift(t.data(), 60, 0.0f, 0, 1);
    // Mode 1: D = (sum of x[10..58]) / 50 = 49 * 2 / 50, from c = 0.
    EXPECT_NEAR(t[59], 2 - 59 * (98.0f / 50) / 60, 1e-5);
}

TEST(RemoveBaseline, KnotsAndFade)
{
    CAnalyze a;
    // A constant wave: every knot equals it, so without fading the result is 0.
    std::vector<float> c(90, 3.0f);
    a.RemoveBaseline(c.data(), 90, 0, 0);
    for (float v : c)
        ASSERT_NEAR(v, 0.0f, 1e-6);
    std::vector<float> d(90, 3.0f);
    a.RemoveBaseline(d.data(), 90, 0, 40);
    // Within the first 40 samples the baseline is scaled by exp(-2 * (40 - i) / 40) before it is
    // subtracted: exp(-2) at 0, exp(-1) at 20 and exp(-0.05) at 39. From 40 on it is taken off in
    // full.
    EXPECT_NEAR(d[0], 3 - 3 * std::exp(-2.0f), 1e-6);
    EXPECT_NEAR(d[20], 3 - 3 * std::exp(-1.0f), 1e-6);
    EXPECT_NEAR(d[39], 3 - 3 * std::exp(-0.05f), 1e-6);
    EXPECT_NEAR(d[40], 0.0f, 1e-6);

    // Knots of a ramp x[i] = i over 9 samples: s = 3, b0 = 0, b1 = mean(0..5) = 2.5,
    // b2 = mean(3..8) = 5.5, b3 = 8.
    std::vector<float> r(9);
    std::iota(r.begin(), r.end(), 0.0f);
    a.RemoveBaseline(r.data(), 9, 0, 0);
    // The baseline runs in straight lines between knots at 0, 3, 6 and 9. The last knot lies one
    // past the final sample, so its value 8 is approached but not reached: index 8 gets 5.5 + 2 *
    // 2.5 / 3.
    const float base[9] = {0, 2.5f / 3, 5.0f / 3, 2.5f, 3.5f, 4.5f, 5.5f, 5.5f + 2.5f / 3, 5.5f + 5.0f / 3};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(r[size_t(i)], i - base[i], 1e-5) << i;

    // Fewer than 3 samples are left alone.
    std::vector<float> s = {4, 5};
    a.RemoveBaseline(s.data(), 2, 0, 0);
    EXPECT_EQ(s, (std::vector<float>{4, 5}));
}

TEST(RemoveDC, WindowsAndFlag)
{
    CAnalyze a;
    struct Case {
        int k;
        int16_t flag;
        float mean;
    };
    // First 10 samples 1, the other 10 samples 5.
    for (const Case c : {Case{10, 0, 1}, Case{4, 0, 3}, Case{10, 1, 3}, Case{5, 0, 1}, Case{100, 0, 3}, Case{20, 0, 3}}) {
        std::vector<float> x(20, 5.0f);
        std::fill(x.begin(), x.begin() + 10, 1.0f);
        a.RemoveDC(x.data(), 20, c.k, c.flag);
        EXPECT_NEAR(x[0], 1 - c.mean, 1e-6) << c.k << "/" << c.flag;
        EXPECT_NEAR(x[19], 5 - c.mean, 1e-6) << c.k << "/" << c.flag;
    }
}

TEST(IntPower, BinaryExponentiation)
{
    // A negative exponent gives the reciprocal and an exponent of 0 gives 1.
    const std::tuple<double, int, double> cases[] = {{2, 10, 1024}, {2, -2, 0.25}, {3, 0, 1}, {-2, 3, -8}, {1.5, 2, 2.25}, {10, -1, 0.1}};
    for (const auto& [x, k, want] : cases)
        EXPECT_DOUBLE_EQ(CAnalyze::IntPower(x, k), want) << x << "^" << k;
}

TEST(TransformSpectrum, FirstMSamplesPaddedOrCut)
{
    CAnalyze a;
    a.SetLength(0.01);
    a.SetCount(1024);
    struct Case {
        int n, M, kind;
    };
    // These cover input cut to M, input padded with zeros, and equal lengths. Kind 0 gives the
    // magnitude of a bin and kind 2 its square, neither divided by M.
    for (const Case c : {Case{512, 1024, 0}, Case{2048, 1024, 0}, Case{1024, 1024, 2}, Case{100, 256, 0}}) {
        const std::vector<float> x = floats(testSignal(c.n, uint32_t(c.n)));
        std::vector<double> padded(static_cast<size_t>(c.M), 0.0);
        for (int i = 0; i < std::min(c.n, c.M); ++i)
            padded[size_t(i)] = x[size_t(i)];
        const auto X = plainDftReal(padded);
        std::vector<float> out(static_cast<size_t>(c.M / 2));
        int index = -5;
        const float largest = a.TransformSpectrum(x.data(), out.data(), c.kind, c.M, c.n, index);
        float want = 0.0f;
        int wantIndex = 0;
        for (int k = 0; k < c.M / 2; ++k) {
            const double v = c.kind == 0 ? std::abs(X[size_t(k)]) : std::norm(X[size_t(k)]);
            ASSERT_NEAR(out[size_t(k)], v, 1e-4 * std::max(1.0, v)) << c.n << " bin " << k;
            // The comparison is strict and starts from 0, so the first of equal maxima wins. The
            // search runs over the returned values themselves, which allows the exact comparison
            // after the loop.
            if (out[size_t(k)] > want) {
                want = out[size_t(k)];
                wantIndex = k;
            }
        }
        EXPECT_EQ(index, wantIndex);
        EXPECT_EQ(largest, want);
    }
    // A flat wave: nothing exceeds 0, so the index is 0.
    std::vector<float> flat(64, 0.0f), out(32);
    int index = 9;
    EXPECT_EQ(a.TransformSpectrum(flat.data(), out.data(), 0, 64, 64, index), 0.0f);
    EXPECT_EQ(index, 0);
}

TEST(FloatFft, SplitRadixAgreesWithPlainDft)
{
    CAnalyze a;
    for (int M : {2, 4, 8, 16, 32, 128, 512, 2048}) {
        const std::vector<double> re = testSignal(M, 3), im = testSignal(M, 4);
        std::vector<std::complex<double>> z(static_cast<size_t>(M));
        for (int i = 0; i < M; ++i)
            z[size_t(i)] = {re[size_t(i)], im[size_t(i)]};
        const auto X = plainDft(z);
        std::vector<float> fr = floats(re), fi = floats(im);
        a.FFT(fr.data(), fi.data(), M, -1);
        for (int k = 0; k < M; ++k) {
            // A bin sums M products, so the allowed error grows with M.
            ASSERT_NEAR(fr[size_t(k)], X[size_t(k)].real(), 1e-5 * M) << M << " bin " << k;
            ASSERT_NEAR(fi[size_t(k)], X[size_t(k)].imag(), 1e-5 * M) << M << " bin " << k;
        }
        // Direction 1 must include the division by M, since the round trip has to give back the
        // input itself.
        a.FFT(fr.data(), fi.data(), M, 1);
        for (int i = 0; i < M; ++i) {
            ASSERT_NEAR(fr[size_t(i)], re[size_t(i)], 1e-5) << M;
            ASSERT_NEAR(fi[size_t(i)], im[size_t(i)], 1e-5) << M;
        }
    }
}

TEST(FloatFft, LargestSizeAgreesWithTheDoubleTransform)
{
    CAnalyze a;
    const int M = 65536;
    const std::vector<double> re = testSignal(M, 8);
    std::vector<std::complex<double>> z(static_cast<size_t>(M));
    for (int i = 0; i < M; ++i)
        z[size_t(i)] = {re[size_t(i)], 0.0};
    // The double transform serves as reference because a direct DFT of this size would need about
    // 65536 squared, or 4.3 billion, steps.
    a.ComplexFft(M, z.data());
    std::vector<float> fr = floats(re), fi(static_cast<size_t>(M), 0.0f);
    a.FFT(fr.data(), fi.data(), M, -1);
    // The step is odd, so the sampled bins alternate between even and odd.
    for (int k = 0; k < M; k += 97) {
        ASSERT_NEAR(fr[size_t(k)], z[size_t(k)].real(), 0.05) << k;
        ASSERT_NEAR(fi[size_t(k)], z[size_t(k)].imag(), 0.05) << k;
    }
}

TEST(FloatFft, OtherSizesShowTheFixedMessage)
{
    CAnalyze a;
    // Sizes 1 and 131072 are powers of 2 but are refused too. The buffers hold just 8 values, so
    // the size has to be rejected before any sample is touched.
    for (int M : {1, 3, 0, 131072, 1000}) {
        ScriptedPrompt script;
        PromptGuard guard(&script);
        std::vector<float> re(8, 1.0f), im(8, 2.0f);
        a.FFT(re.data(), im.data(), M, -1);
        ASSERT_EQ(script.texts().size(), 1) << M;
        EXPECT_EQ(script.texts()[0], QStringLiteral(" N is not a power of 2 ! \n"));
        EXPECT_EQ(re, std::vector<float>(8, 1.0f));
        EXPECT_EQ(im, std::vector<float>(8, 2.0f));
    }
}

TEST(FloatSpectrum, MagnitudePhaseAndAutocorrelationKinds)
{
    CAnalyze a;
    const int M = 64, n = 40;
    const std::vector<float> x = floats(testSignal(n, 21));
    std::vector<double> padded(M, 0.0);
    for (int i = 0; i < n; ++i)
        padded[size_t(i)] = x[size_t(i)];
    const auto X = plainDftReal(padded);
    std::vector<float> out(M / 2);
    int index = -1;
    const float largest = a.Spectrum(x.data(), out.data(), 0, M, n, index);
    for (int k = 0; k < M / 2; ++k)
        ASSERT_NEAR(out[size_t(k)], std::abs(X[size_t(k)]), 1e-4) << k;
    EXPECT_EQ(largest, out[size_t(index)]);
    EXPECT_EQ(largest, *std::max_element(out.begin(), out.end()));

    a.Spectrum(x.data(), out.data(), 1, M, n, index);
    for (int k = 1; k < M / 2; ++k) {
        const double re = X[size_t(k)].real(), im = X[size_t(k)].imag();
        // The phase is in degrees from a plain arctangent of the ratio, so it stays within -90 to
        // 90 and does not tell opposite quadrants apart.
        const double want = std::atan(im / re) * 180 / M_PI;
        ASSERT_NEAR(out[size_t(k)], want, 0.05) << k;
    }

    // Autocorrelation route: the magnitude of the transform of r.
    std::vector<float> padF(padded.begin(), padded.end()), r(M);
    // The correlation runs over the M padded samples, not the n original ones, so that r has the
    // length the transform needs.
    a.AutoCorrelation(padF.data(), r.data(), M);
    const auto R = plainDftReal(std::vector<double>(r.begin(), r.end()));
    a.Spectrum(x.data(), out.data(), 2, M, n, index);
    for (int k = 0; k < M / 2; ++k)
        ASSERT_NEAR(out[size_t(k)], std::abs(R[size_t(k)]), 1e-3) << k;
}

TEST(AutoCorrelation, DirectSum)
{
    CAnalyze a;
    const std::vector<float> x = {1, 2, 3};
    std::vector<float> r(3);
    a.AutoCorrelation(x.data(), r.data(), 3);
    // The sums are not divided by the count: 1 + 4 + 9 = 14, 1 * 2 + 2 * 3 = 8 and 1 * 3 = 3.
    EXPECT_EQ(r, (std::vector<float>{14, 8, 3}));
}

TEST(Windows, ValuesOfEachType)
{
    const int N = 8;
    const float pi = float(4 * std::atan(1.0));
    // The angle step divides by N, not N - 1, so index 2 of 8 is exactly a quarter turn, where the
    // cosine is 0. Type 5 is then 0.54 and type 6 is 0.42 + 0.08 * cos(pi) = 0.34.
    const float c = 2 * pi / N;
    struct Case {
        int type;
        float at0, at2;
    };
    const Case cases[] = {
        {1, 1, 1},
        {2, 0, 0.5f},
        {3, 0, std::sin(c * 2 / 2)},
        {4, 0, 0.5f},
        {5, 0.08f, 0.54f},
        {6, 0.0f, 0.42f + 0.08f * std::cos(2 * c * 2)},
        {7, -(1 - 2 * 4.0f / N), std::fabs(std::sin(c * 2)) / pi},
    };
    for (const Case& k : cases) {
        float w[N];
        CAnalyze::MakeWindow(w, N, k.type);
        EXPECT_NEAR(w[0], k.at0, 1e-6) << k.type;
        EXPECT_NEAR(w[2], k.at2, 1e-6) << k.type;
    }
    float w[N] = {9, 9, 9, 9, 9, 9, 9, 9};
    CAnalyze::MakeWindow(w, N, 0);
    // Type 0 selects no window and leaves the buffer alone.
    EXPECT_EQ(w[3], 9.0f);
}

TEST(Windows, WindowedFirRejectsAndDesigns)
{
    struct Case {
        int K, kind;
        float f1, f2;
        int type;
    };
    // Refused are an even length, kinds 0 and 5, window types 0 and 8, and an edge that is
    // negative or above half the rate of 1000. Kind 3 also refuses an upper edge of exactly 500,
    // and band edges that are reversed or equal fail as well.
    const Case rejected[] = {
        {8, 1, 100, 0, 4},  {9, 0, 100, 0, 4},  {9, 5, 100, 0, 4},   {9, 1, 100, 0, 0},  {9, 1, 100, 0, 8},
        {9, 1, 600, 0, 4},  {9, 1, -1, 0, 4},   {9, 3, 100, 500, 4}, {9, 3, 200, 100, 4}, {9, 4, 200, 200, 4},
    };
    for (const Case& c : rejected) {
        float h[9], w[9];
        // The 7s prove that a refused design clears the coefficients instead of leaving the old
        // ones.
        std::fill(h, h + 9, 7.0f);
        CAnalyze::DesignWindowedFIR(c.K, c.kind, c.f1, c.f2, 1000, c.type, h, w);
        for (int i = 0; i < std::min(c.K, 9); ++i)
            ASSERT_EQ(h[i], 0.0f) << c.K << " " << c.kind << " " << c.f1 << " " << c.type;
    }
    // A rectangular-window low-pass at fs/4: the ideal sinc, symmetric.
    float h[9], w[9];
    CAnalyze::DesignWindowedFIR(9, 1, 250, 0, 1000, 1, h, w);
    const float pi = float(4 * std::atan(1.0));
    // The centre is 2 * 250 / 1000 = 0.5. One step out the sinc gives sin(pi / 2) / pi, about
    // 0.318, and two steps out sin(pi) is 0.
    EXPECT_NEAR(h[4], 0.5f, 1e-6);
    EXPECT_NEAR(h[3], std::sin(pi / 2) / pi, 1e-6);
    EXPECT_NEAR(h[2], 0.0f, 1e-6);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(h[i], h[8 - i]);
}

TEST(FurtherOps, ConvolveAndCrossCorrelate)
{
    std::vector<float> x = {1, 2, 3, 4}, h = {1, 1, 9, 9}, y(4);
    CAnalyze::Convolve(x.data(), h.data(), y.data(), 3, 2, 4);
    // x becomes 1 2 3 0, h becomes 1 1 0 0.
    EXPECT_EQ(x, (std::vector<float>{1, 2, 3, 0}));
    // The sums are 1, 2 + 1, 3 + 2 and 3. A length of 3 + 2 - 1 = 4 holds the complete result.
    EXPECT_EQ(y, (std::vector<float>{1, 3, 5, 3}));

    const std::vector<float> a = {1, 2}, b = {3, 4, 5};
    std::vector<float> c(4);
    CAnalyze::CrossCorrelate(2, 3, a.data(), b.data(), c.data());
    // The second sequence slides past the first: 1 * 3 + 2 * 4 = 11, 1 * 4 + 2 * 5 = 14 and 1 * 5
    // = 5, then nothing overlaps.
    EXPECT_EQ(c, (std::vector<float>{11, 14, 5, 0}));
}

TEST(FurtherOps, LineAndPolynomialFits)
{
    std::vector<float> x(6), y(6);
    for (int i = 0; i < 6; ++i) {
        x[size_t(i)] = float(i);
        y[size_t(i)] = 2.0f * i + 1.0f;
    }
    float out[3];
    CAnalyze::LineFit(x.data(), y.data(), 4, out, 2);
    EXPECT_NEAR(out[0], 1.0f, 1e-5);
    EXPECT_NEAR(out[1], 2.0f, 1e-6);
    EXPECT_NEAR(out[2], 1.0f, 1e-6);

    // y = 1 + 2(x - 3) + 0.5(x - 3)^2 through x = 0..6 (mean 3).
    std::vector<double> px(7), py(7);
    for (int i = 0; i < 7; ++i) {
        px[size_t(i)] = i;
        const double t = i - 3.0;
        py[size_t(i)] = 1 + 2 * t + 0.5 * t * t;
    }
    double a[3], sq, ab, mx;
    // The argument 3 counts coefficients, not the degree, and they belong to powers of x minus its
    // mean. The points lie exactly on such a parabola, so both error figures must vanish.
    CAnalyze::PolyFit(px.data(), py.data(), a, 7, 3, sq, ab, mx);
    EXPECT_NEAR(a[0], 1.0, 1e-12);
    EXPECT_NEAR(a[1], 2.0, 1e-12);
    EXPECT_NEAR(a[2], 0.5, 1e-12);
    EXPECT_NEAR(sq, 0.0, 1e-20);
    EXPECT_NEAR(mx, 0.0, 1e-10);
    // A straight line through a parabola leaves residuals.
    double b[2];
    CAnalyze::PolyFit(px.data(), py.data(), b, 7, 2, sq, ab, mx);
    EXPECT_NEAR(b[1], 2.0, 1e-12);
    EXPECT_GT(sq, 0.1);
    // The mean of 0.5 t^2 over t = -3..3 is 14 / 7 = 2, which the constant term absorbs. At the
    // ends 4.5 - 2 = 2.5 remains.
    EXPECT_NEAR(mx, 2.5, 1e-12);  // residual 0.5 t^2 - 2 at t = +-3
}

TEST(FurtherOps, ZeroBeforeOnset)
{
    // A pulse rising linearly from index 10 (value 0) to index 15 (value 5) after noise.
    std::vector<float> x(30, 0.05f);
    for (int i = 10; i <= 15; ++i)
        x[size_t(i)] = float(i - 10);
    for (int i = 16; i < 30; ++i)
        x[size_t(i)] = float(30 - i) * 0.3f;
    std::vector<float> y = x;
    CAnalyze::ZeroBeforeOnset(y.data(), 30, 0);
    // Line through indexes 10..15: zero at 10, onset 9: samples 0..8 become 0.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(y[size_t(i)], 0.0f) << i;
    // Index 9 is the onset itself and keeps its noise value of 0.05.
    for (int i = 9; i < 30; ++i)
        EXPECT_EQ(y[size_t(i)], x[size_t(i)]) << i;

    // The same on doubles with polarity taking the negative flag.
    CAnalyze a;
    a.m_nPolarity = 1;
    std::vector<double> d(x.begin(), x.end());
    for (double& v : d)
        v = -v;
    a.ZeroBeforeOnsetDouble(d.data(), 30);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(d[size_t(i)], 0.0) << i;
    // The doubles were widened from floats, so the kept sample equals -0.05f exactly, not the
    // double -0.05.
    EXPECT_EQ(d[9], -0.05f);
}

TEST(FurtherOps, AutoGainShapesTheWave)
{
    std::vector<float> x(160, 1.0f);
    CAnalyze::AutoGain(x.data(), 160, 5);
    // Four parts of 40; knots 0 and the end have gain 0; part s's gain 30(5 - 0.3s)/5 / 1.
    EXPECT_EQ(x[0], 0.0f);
    // Part 1 gets 30 * 4.7 / 5 = 28.2 and part 2 gets 30 * 4.4 / 5 = 26.4. Between knots the gain
    // is linear, so index 60 lies halfway at 27.3.
    EXPECT_NEAR(x[40], 30 * (5 - 0.3f) / 5, 1e-4);
    EXPECT_NEAR(x[80], 30 * (5 - 0.6f) / 5, 1e-4);
    EXPECT_NEAR(x[60], (x[40] + x[80]) / 2, 1e-3);
    std::vector<float> y(10, 1.0f);
    CAnalyze::AutoGain(y.data(), 10, 1);
    EXPECT_EQ(y, std::vector<float>(10, 1.0f));
}
