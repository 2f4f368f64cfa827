/*
 * Checks the numeric routines of CDsp, from Fourier transforms and spectra to filter design,
 * convolution and wavelet smoothing, against slower reference versions and against small cases
 * worked out by hand. The usual path is to build a seeded signal, compute the reference from it
 * while it is still untouched, run the routine, and compare. Most of the routines overwrite their
 * input, so the order of copying, reference and call matters. Tolerances follow the constants the
 * routines use, such as pi taken as 3.1415926, and some comparisons are exact because no rounding
 * may enter there.
 */
#include "Dsp.h"
#include "Reference.h"
#include "TestEnv.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <complex>
#include <vector>

using namespace xoq;
using namespace xoqtest;

namespace {

using cvec = std::vector<std::complex<double>>;

// The two parts come from different seeds (seed and seed + 7). Equal parts would make every value
// a multiple of 1 + i, and a mix-up of the real and imaginary parts could pass unnoticed.
cvec complexSignal(int M, uint32_t seed)
{
    const std::vector<double> re = testSignal(M, seed), im = testSignal(M, seed + 7);
    cvec z(static_cast<size_t>(M));
    for (int i = 0; i < M; ++i)
        z[size_t(i)] = {re[size_t(i)], im[size_t(i)]};
    return z;
}

// Written to the language file under number 66 and expected back as the prompt text, so one
// constant serves both sides of the comparison.
const QString kMsg66 = QStringLiteral("The parameters haven't been initialized.");

}

TEST(ComplexFft, AgreesWithPlainDft)
{
    // A default CDsp has length 0 and count 0; the transform takes its size from the argument and
    // needs no valid record, unlike the spectra below.
    CDsp dsp;
    for (int M : {2, 4, 8, 16, 64, 256, 1024, 2048}) {
        cvec z = complexSignal(M, uint32_t(M));
        // Taken before the call, because ComplexFft replaces z with its result.
        const cvec ref = plainDft(z);
        dsp.ComplexFft(M, z.data());
        double worst = 0.0;
        for (int k = 0; k < M; ++k)
            worst = std::max(worst, std::abs(z[size_t(k)] - ref[size_t(k)]));
        // Float twiddles and pi = 3.1415926 limit the accuracy to about 1e-7 per term.
        EXPECT_LT(worst, 2e-6 * M) << "M = " << M;
    }
}

// Forward and inverse, bit for bit (signs of zeros included) the transform as written, for
// every size up to 2^14; the inverse divides the written form's result by M.
TEST(ComplexFft, BitForBitTheStraightforwardForm)
{
    CDsp dsp;
    // Comparing the bit patterns tells +0 from -0, which == on doubles treats as equal.
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    for (int M = 1; M <= 16384; M *= 2) {
        for (bool inverse : {false, true}) {
            cvec fast = complexSignal(M, 99u + uint32_t(M));
            // Exact zeros of both signs among the values.
            for (int i = 3; i < M; i += 5)
                fast[size_t(i)] = {i % 2 ? 0.0 : -0.0, fast[size_t(i)].imag()};
            // Copied after the zeros are planted, so both transforms start from identical bits.
            // With M = 16 the zeros stand at 3 and 13 (+0) and at 8 (-0), in the real parts alone.
            cvec plain = fast;
            if (inverse) {
                dsp.InverseFft(M, fast.data());
                straightforwardFft(M, plain.data(), true);
                for (auto& v : plain)
                    v = {v.real() / M, v.imag() / M};
            } else {
                dsp.ComplexFft(M, fast.data());
                straightforwardFft(M, plain.data());
            }
            for (int k = 0; k < M; ++k) {
                ASSERT_EQ(bits(fast[size_t(k)].real()), bits(plain[size_t(k)].real()))
                    << "M = " << M << " k = " << k << (inverse ? " inverse" : "");
                ASSERT_EQ(bits(fast[size_t(k)].imag()), bits(plain[size_t(k)].imag()))
                    << "M = " << M << " k = " << k << (inverse ? " inverse" : "");
            }
        }
    }
}

// An impulse at index 0 leaves one term in each bin's sum, 1 times a twiddle of angle 0, so the
// result must be exactly 1 and not merely close. The comparison with 0.0 accepts a zero of either
// sign.
TEST(ComplexFft, ImpulseAndConstantForEverySize)
{
    CDsp dsp;
    for (int M = 2; M <= 4096; M *= 2) {
        cvec impulse(static_cast<size_t>(M), {0.0, 0.0});
        impulse[0] = {1.0, 0.0};
        dsp.ComplexFft(M, impulse.data());
        for (int k = 0; k < M; ++k) {
            ASSERT_EQ(impulse[size_t(k)].real(), 1.0) << M;
            ASSERT_EQ(impulse[size_t(k)].imag(), 0.0) << M;
        }
        // A constant is the opposite case: bin 0 collects all M ones, and in the other bins they
        // cancel. The limits are far tighter than the 2e-6 * M allowed against the plain DFT, so
        // twiddle errors must not leak into the empty bins.
        cvec ones(static_cast<size_t>(M), {1.0, 0.0});
        dsp.ComplexFft(M, ones.data());
        EXPECT_NEAR(ones[0].real(), M, 1e-9) << M;
        for (int k = 1; k < M; ++k)
            ASSERT_LT(std::abs(ones[size_t(k)]), 1e-9 * M) << M << " bin " << k;
    }
}

TEST(ComplexFft, InverseUndoesForwardAndOtherSizesAreLeftAlone)
{
    CDsp dsp;
    const int M = 512;
    const cvec original = complexSignal(M, 5);
    cvec z = original;
    dsp.ComplexFft(M, z.data());
    dsp.InverseFft(M, z.data());
    for (int i = 0; i < M; ++i)
        ASSERT_LT(std::abs(z[size_t(i)] - original[size_t(i)]), 1e-6);

    // Zero and sizes that are no power of two must return with the data untouched, so a caller
    // gets its own samples back and no partial transform.
    for (int bad : {0, 3, 6, 1000}) {
        // At least one element, so that data() points at a real value even when the size passed is
        // 0.
        cvec w = complexSignal(std::max(bad, 1), 3);
        const cvec before = w;
        dsp.ComplexFft(bad, w.data());
        EXPECT_EQ(w, before) << bad;
    }
}

// The three spectra take M real samples and write M values over them. The record (0.01, 256) is
// there because an invalid one would show a message and leave the samples as they were, which the
// next test checks.
TEST(Spectra, AgreeWithPlainDft)
{
    CDsp dsp(0.01, 256);
    const int M = 256;
    const std::vector<double> x = testSignal(M, 42);
    const cvec X = plainDftReal(x);
    // Pairs each spectrum with the function of one DFT bin it should equal. The tolerance is
    // absolute and differs by kind: squaring a magnitude also scales up its error, so the power
    // gets the widest one.
    struct Case {
        const char* name;
        void (CDsp::*run)(int, double*);
        double (*expect)(std::complex<double>);
        double tol;
    };
    const Case cases[] = {
        {"amplitude", &CDsp::AmplitudeSpectrum, [](std::complex<double> c) { return std::abs(c); }, 1e-4},
        {"power", &CDsp::PowerSpectrum, [](std::complex<double> c) { return std::norm(c); }, 1e-2},
        {"phase", &CDsp::PhaseSpectrum, [](std::complex<double> c) { return std::arg(c); }, 1e-3},
    };
    for (const Case& c : cases) {
        std::vector<double> v = x;
        (dsp.*c.run)(M, v.data());
        for (int k = 0; k < M; ++k) {
            // The phase of a bin close to zero is decided by rounding noise, so there is nothing
            // meaningful to compare.
            if (c.run == &CDsp::PhaseSpectrum && std::abs(X[size_t(k)]) < 1e-3)
                continue;
            double want = c.expect(X[size_t(k)]);
            double got = v[size_t(k)];
            // An angle near pi may come out as 3.14159 on one side and -3.14159 on the other, a
            // difference of 2 pi for the same direction. This happens readily at bins 0 and M / 2,
            // which are real for real input. Dropping both signs compares 3.14159 with 3.14159.
            if (c.run == &CDsp::PhaseSpectrum && std::fabs(std::fabs(want) - M_PI) < 1e-3)
                want = std::fabs(want), got = std::fabs(got);  // either side of the cut
            ASSERT_NEAR(got, want, c.tol) << c.name << " bin " << k;
        }
    }
}

TEST(Spectra, InvalidRecordShowsMessage66AndKeepsTheSamples)
{
    const QString ini = testHome() + "/lang-dsp.ini";
    ASSERT_TRUE(writeLanguageFile(ini, {{66, kMsg66}}));
    struct Case {
        double length;
        int count;
    };
    // The cases break the length and the count in turn: no length, a length too short, then a
    // count of 1 and of 0 with a good length.
    for (const Case c : {Case{0.0, 1024}, Case{1e-8, 1024}, Case{0.01, 1}, Case{0.01, 0}}) {
        // A new script for each case, so that the number of texts counts this case alone. It is
        // declared before the guard that points to it and therefore outlives it.
        ScriptedPrompt script;
        PromptGuard guard(&script);
        CDsp dsp(c.length, c.count);
        dsp.SetLanguageFile(ini);
        std::vector<double> x = testSignal(64, 1);
        const std::vector<double> before = x;
        dsp.AmplitudeSpectrum(64, x.data());
        dsp.UnwrappedPhaseSpectrum(64, x.data());
        EXPECT_EQ(x, before);
        // Two calls, two messages: the notice is repeated for each refused spectrum, not shown
        // once per object. As an ASSERT it also stops the test before texts()[0] is read from an
        // empty list.
        ASSERT_EQ(script.texts().size(), 2) << c.length << " " << c.count;
        EXPECT_EQ(script.texts()[0], kMsg66);
    }
}

// For a negative real part, pi is added when im is 0 or above and subtracted when it is below; a
// real part of 0 is handled apart, with (0, 0) giving 0. EXPECT_DOUBLE_EQ allows only a few units
// in the last place, so M_PI in place of 3.1415926, about 5e-8 away, would fail.
TEST(Phase, FourQuadrantsWithTheProgramsPi)
{
    struct Case {
        double re, im, want;
    };
    const Case cases[] = {
        {1, 1, std::atan(1.0)},
        {2, -1, std::atan(-0.5)},
        {-1, 0, 3.1415926},
        {-1, 1, std::atan(-1.0) + 3.1415926},
        {-1, -1, std::atan(1.0) - 3.1415926},
        {0, 2, 1.5707963},
        {0, -2, -1.5707963},
        {0, 0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CDsp::Phase(c.re, c.im), c.want) << c.re << "," << c.im;
}

// The offset carries on to later values until a jump the other way cancels it. In 3, -3, 3, -3 the
// first fall of 6 adds 6.243 and gives 3.243, the rise of 6 takes it off again, and the next fall
// adds it once more. Steps of 2.5 and 2.56 are no jumps and stay as they are.
TEST(Phase, UnwrapAddsTheCycleFromEachJumpOn)
{
    struct Case {
        std::vector<double> in, out;
    };
    const Case cases[] = {
        {{0.5, 3.0, -3.0, -2.9}, {0.5, 3.0, -3.0 + 6.243, -2.9 + 6.243}},
        {{-3.0, 3.0, 2.5}, {-3.0, 3.0 - 6.243, 2.5 - 6.243}},
        {{3.0, -3.0, 3.0, -3.0}, {3.0, 3.243, 3.0, 3.243}},
        {{1.0, 1.5, 1.56, -1.0}, {1.0, 1.5, 1.56, -1.0}},
    };
    for (const Case& c : cases) {
        std::vector<double> p = c.in;
        CDsp::UnwrapPhase(p.data(), int(p.size()));
        for (size_t i = 0; i < p.size(); ++i)
            EXPECT_NEAR(p[i], c.out[i], 1e-12) << i;
    }
}

// The centre tap is cutoff over Nyquist, 500 / 1000 = 0.5, times the window at tap 40. The window
// 0.5 - 0.5 cos(2 pi i / 81) is 0 at tap 0 and mirrors about 40.5, so tap 41 has the weight of tap
// 40 while tap 39 has that of tap 42. That is why the taps on either side of the centre differ.
TEST(DesignFIR, CentreTapWindowAndFirstTap)
{
    // 81 taps at 1 kHz Nyquist; low-pass at half of it.
    CDsp dsp(0.5, 1000);
    ASSERT_DOUBLE_EQ(dsp.GetNyquist(), 1000.0);
    double h[81];
    dsp.DesignFIR(0, 500.0, 0.0, 81, h);
    const double w40 = 0.5 - 0.5 * std::cos(2 * 3.1415926 * 40 / 81);
    EXPECT_DOUBLE_EQ(h[40], 0.5 * w40);
    EXPECT_EQ(h[0], 0.0);
    EXPECT_NE(h[80], 0.0);  // the window has period 81, so its last tap is small but not 0
    // Not symmetric about the centre tap.
    EXPECT_NE(h[39], h[41]);
}

TEST(DesignFIR, FrequencyResponseOfTheFourKinds)
{
    CDsp dsp(1.0, 10000);  // 10 kHz sampling, Nyquist 5 kHz
    // Magnitude of the filter's response at f, summed directly from the taps, so the check does
    // not lean on the transforms tested above.
    auto gain = [](const double* h, double f, double fs) {
        std::complex<double> s = 0;
        for (int i = 0; i < 81; ++i)
            s += h[i] * std::exp(std::complex<double>(0, -2 * M_PI * f / fs * i));
        return std::abs(s);
    };
    struct Case {
        int kind;
        double f1, f2;
        double pass, stop;
    };
    // Kind 0 passes below f1, 1 above f1, 2 between f1 and f2, and 3 outside them. The probe
    // frequencies keep at least 800 Hz away from a cutoff, since 81 taps change over gradually and
    // the gain near a cutoff is neither close to 1 nor to 0.
    const Case cases[] = {
        {0, 1000, 0, 200, 3000},
        {1, 1000, 0, 3000, 100},
        {2, 1000, 3000, 2000, 4500},
        {3, 1000, 3000, 4500, 2000},
    };
    for (const Case& c : cases) {
        double h[81];
        dsp.DesignFIR(c.kind, c.f1, c.f2, 81, h);
        EXPECT_NEAR(gain(h, c.pass, 10000), 1.0, 0.05) << "kind " << c.kind;
        EXPECT_LT(gain(h, c.stop, 10000), 0.05) << "kind " << c.kind;
    }
}

TEST(ConvolveCentred, MatchesTheFullConvolutionShiftedByHalfTheTaps)
{
    struct Case {
        int L, K;
    };
    // Covers signals shorter than the filter (17 against 81), a single tap, and an even tap count:
    // with K = 8 the shift is 4. The full convolution has L + K - 1 values, so i + K / 2 stays
    // inside it for K of 1 or more.
    for (const Case c : {Case{1, 1}, Case{5, 3}, Case{17, 81}, Case{100, 81}, Case{1000, 81}, Case{4096, 81}, Case{37, 8}}) {
        const std::vector<double> x = testSignal(c.L, uint32_t(c.L));
        const std::vector<double> h = testSignal(c.K, uint32_t(c.K) + 1000);
        const std::vector<double> full = directConvolution(x, h);
        std::vector<double> y = x;
        CDsp::ConvolveCentred(c.L, y.data(), c.K, h.data());
        for (int i = 0; i < c.L; ++i)
            ASSERT_NEAR(y[size_t(i)], full[size_t(i + c.K / 2)], 1e-12) << c.L << "/" << c.K << " at " << i;
    }
}

TEST(ConvolveCentred, UnitCentreTapKeepsTheSignal)
{
    const std::vector<double> x = testSignal(300, 8);
    std::vector<double> h(81, 0.0);
    // Tap 40 is 81 / 2, the centre. The other products are zero, so the output must equal the
    // input exactly and no tolerance is given.
    h[40] = 1.0;
    std::vector<double> y = x;
    CDsp::ConvolveCentred(300, y.data(), 81, h.data());
    EXPECT_EQ(y, x);
}

TEST(ConvolveCentred, IsTrueConvolutionNotCorrelation)
{
    // Taps 1, 2, 3 on a unit impulse at 2: y[i] = h[i - 2 + 1].
    std::vector<double> x = {0, 0, 1, 0, 0};
    const double h[3] = {1, 2, 3};
    CDsp::ConvolveCentred(5, x.data(), 3, h);
    // A correlation would give the taps in reverse, 0, 3, 2, 1, 0.
    EXPECT_EQ(x, (std::vector<double>{0, 1, 2, 3, 0}));
}

TEST(MexicanHat, ScaleLimitsAndCentreTap)
{
    struct Case {
        double scale, same;
    };
    // Pairs a scale outside the limits with the limit it must act as: below 0.1, negative ones
    // included, it becomes 0.1, and above 8 it becomes 8. The kernels must match exactly.
    for (const Case c : {Case{0.05, 0.1}, Case{-3, 0.1}, Case{20, 8}, Case{8.5, 8}}) {
        double a[255], b[255];
        CDsp::MexicanHatKernel(c.scale, 1, 0.05, 255, a, nullptr);
        CDsp::MexicanHatKernel(c.same, 1, 0.05, 255, b, nullptr);
        EXPECT_TRUE(std::equal(a, a + 255, b)) << c.scale;
    }
    double k[255];
    CDsp::MexicanHatKernel(2.0, 1, 0.05, 255, k, nullptr);
    // The centre tap is 1 / sqrt(scale), here with scale 2. Taps 100 and 154 both lie 27 from tap
    // 127, so they show the symmetry.
    EXPECT_DOUBLE_EQ(k[127], std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(k[100], k[154]);
    // Tap 137: g = (0.05 * 10)^2 / 4 = 0.0625, value (e^(-g/2) (1 - g))^5 / sqrt(2).
    const double g = 0.0625;
    EXPECT_NEAR(k[137], std::pow(std::exp(-g / 2) * (1 - g), 5) * std::sqrt(0.5), 1e-15);
}

TEST(MirrorConvolve, MatchesTheReflectionRules)
{
    // The lengths run from well above the 255 taps, through 256 and 255 where the kernel barely
    // fits, down to signals so short that most taps reach beyond an end.
    for (int L : {1024, 300, 256, 255, 200, 100, 10, 2, 1}) {
        const std::vector<double> x = testSignal(L, uint32_t(L) + 3);
        const std::vector<double> h = testSignal(255, 77);
        const std::vector<double> ref = mirrorConvolution(x, h);
        std::vector<double> y = x;
        CDsp::MirrorConvolve(L, y.data(), 255, h.data());
        for (int i = 0; i < L; ++i)
            ASSERT_NEAR(y[size_t(i)], ref[size_t(i)], 1e-11) << "L = " << L << " i = " << i;
    }
}

TEST(MirrorConvolve, FirstSampleReadsTheMagnitudeIndex)
{
    // At i = 0 every tap j reads x[|j|]: taps 1 at j = -1 and 10 at j = +1 both read x[1].
    std::vector<double> x = {5, 7, 11, 13, 17, 19, 23};
    const double h[3] = {1, 0, 10};
    // Tap 0 of the array is j = -1, so x[0] becomes 1 * 7 + 0 * 5 + 10 * 7 = 77. The value
    // expected at x[6] uses the original x[5] = 19, though x[5] itself is replaced in the same
    // call: outputs must not feed later sums.
    CDsp::MirrorConvolve(7, x.data(), 3, h);
    EXPECT_EQ(x[0], 77.0);
    // Past the last sample the sample as far before i: i = 6, j = -1 reads x[5].
    EXPECT_EQ(x[6], 1 * 19 + 10 * 19);
}

TEST(WaveletSmooth, IsTheMirrorConvolutionWithTheKernel)
{
    // Scales one after another, as step commands change them: each smoothing has its own.
    for (double scale : {1.5, 0.5, 1.5, 20.0, 8.0, 1.5}) {
        for (int n : {1024, 60}) {
            std::vector<double> x = testSignal(n, 11);
            std::vector<double> k(255);
            CDsp::MexicanHatKernel(scale, 1, 0.05, 255, k.data(), nullptr);
            // Computed while x still holds the signal, since WaveletSmooth writes its result over
            // it.
            const std::vector<double> ref = mirrorConvolution(x, k);
            CDsp::WaveletSmooth(scale, 1, n, x.data());
            for (int i = 0; i < n; ++i) {
                ASSERT_TRUE(std::isfinite(x[size_t(i)]));
                ASSERT_NEAR(x[size_t(i)], ref[size_t(i)], 1e-10) << scale << " " << n << " " << i;
            }
        }
    }
}

TEST(DspValues, ValidityAndDerivedValues)
{
    struct Case {
        double T;
        int N;
        bool valid;
    };
    // The cases stand on both sides of the limits: a length of 1e-7 is still too short and 2e-7 is
    // enough; a count of 1 is too few and 2 is enough.
    for (const Case c : {Case{1e-7, 10, false}, Case{2e-7, 10, true}, Case{1.0, 1, false}, Case{1.0, 2, true}, Case{-1, 5, false}})
        EXPECT_EQ(CDsp(c.T, c.N).IsValid(), c.valid) << c.T << " " << c.N;
    // The interval is length over count, 0.005 / 1000 = 5e-6, not over count - 1. Nyquist is 1 /
    // (2 * 5e-6) = 100000, and the frequency step is 1 / 0.005 = 200.
    CDsp d(0.005, 1000);
    EXPECT_DOUBLE_EQ(d.GetInterval(), 5e-6);
    EXPECT_DOUBLE_EQ(d.GetNyquist(), 100000.0);
    EXPECT_DOUBLE_EQ(d.GetFrequencyStep(0.005, 1000), 200.0);
    CDsp z;
    EXPECT_EQ(z.GetLength(), 0.0);
    EXPECT_EQ(z.GetCount(), 0);
    z.SetLength(2.5);
    z.SetCount(7);
    EXPECT_EQ(z.GetLength(), 2.5);
    EXPECT_EQ(z.GetCount(), 7);
}

TEST(DspFurther, NextPowerOfTwo)
{
    // An exact power stays as it is and 0 gives 1. 1e7 would need 2^24, but the result is held at
    // 2^19, so it can be smaller than the length passed in.
    const std::pair<double, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {1000, 1024}, {1024, 1024}, {1025, 2048}, {1e7, 1 << 19}};
    for (const auto& [len, want] : cases)
        EXPECT_EQ(CDsp::NextPowerOfTwo(len), want) << len;
}

TEST(DspFurther, SumsMinimumAndPeakNormalisation)
{
    const std::vector<double> x = {1, -2, 4, 0.5};
    std::vector<double> y(4);
    CDsp::CumulativeSum(4, x.data(), y.data());
    EXPECT_EQ(y, (std::vector<double>{1, -1, 3, 3.5}));

    std::vector<double> m = x;
    CDsp::SubtractMinimum(m.data(), 4);
    EXPECT_EQ(m, (std::vector<double>{3, 0, 6, 2.5}));

    // The first value still counts for the peak although it is not scaled: -8 has the largest
    // magnitude, and the divisor is that 8 plus 0.000001. So 2 becomes 2 * 2 / 8.000001, just
    // under 0.5.
    std::vector<double> p = {-8, 2, 4, -1};
    CDsp::NormalizePeak(p.data(), 4, 2.0);
    EXPECT_EQ(p[0], -8.0);  // the first value is left as it was
    EXPECT_NEAR(p[1], 2 * 2 / 8.000001, 1e-12);
    EXPECT_NEAR(p[2], 4 * 2 / 8.000001, 1e-12);
    EXPECT_NEAR(p[3], -1 * 2 / 8.000001, 1e-12);
}

TEST(DspFurther, CorrelateAndReflectedEnds)
{
    // The taps run forward from each sample: 1 * 1 + 10 * 2 = 21. The last sample has nothing
    // after it and comes out as 4.
    std::vector<double> x = {1, 2, 3, 4};
    const double h[2] = {1, 10};
    CDsp::Correlate(4, x.data(), 2, h);
    EXPECT_EQ(x, (std::vector<double>{21, 32, 43, 4}));

    // ext = 1 2 3 4 | 3 2 1 ...; y[i] = sum taps[j + 1] * (j < i ? ext[i - j] : ext[j - i]).
    std::vector<double> e = {1, 2, 3, 4};
    const double t[3] = {1, 0, 100};
    // The reflection here is about the last sample, while MirrorConvolve reflects about the output
    // position. With 7 samples, i = 5 and j = -2 reach index 7: here that is sample 5, there it is
    // sample 3.
    CDsp::MirrorConvolveEnds(4, e.data(), 3, t);
    // i = 0: j = -1 -> ext[1] = 2; j = 1 -> ext[1] = 2.   i = 3: j = -1 -> ext[4] = 3; j = 1 -> ext[2] = 3.
    EXPECT_EQ(e, (std::vector<double>{202, 1 * 3 + 100 * 1, 1 * 4 + 100 * 2, 303}));
}

TEST(DspFurther, MorletKernelModesAndScaleLimits)
{
    double a[5], b[5];
    CDsp::MorletKernel(100, 1, 1.0, 5, a);
    CDsp::MorletKernel(58, 1, 1.0, 5, b);
    EXPECT_TRUE(std::equal(a, a + 5, b));
    // Both modes count time from tap 0, not from the middle. With a step of 0.5, tap 2 is t = 1:
    // mode 0 gives e^(-t^2 / 2) cos(6t), and mode 1 gives e^(-g / 2) (1 - g) with g = t^2, so tap
    // 1 has g = 0.25 and the factor 0.75.
    CDsp::MorletKernel(1.0, 0, 0.5, 5, a);
    EXPECT_DOUBLE_EQ(a[0], 1.0);
    EXPECT_DOUBLE_EQ(a[2], std::exp(-0.5) * std::cos(6.0));
    CDsp::MorletKernel(1.0, 1, 0.5, 5, b);
    EXPECT_DOUBLE_EQ(b[2], 0.0);  // g = 1
    EXPECT_DOUBLE_EQ(b[1], std::exp(-0.125) * 0.75);
}

TEST(DspFurther, RemoveLeadingTrend)
{
    // A steady slope of 1 up to a jump at index 4: the trend x[a] - x[0] over a is removed
    // before the jump and tapered after it.
    std::vector<float> x = {0, 1, 2, 3, 4, 40, 41, 42};
    // Up to index 4 the correction is d * i, which leaves zeros. After it the correction is d * i
    // / (i - a + 1): 5 / 2, 6 / 3 and 7 / 4, so 40, 41 and 42 become 37.5, 39 and 40.25.
    CDsp::RemoveLeadingTrend(x.data(), 8);
    // a = 4, d = 1.
    const std::vector<float> want = {0, 0, 0, 0, 4 - 4.0f, 40 - 5.0f / 2, 41 - 6.0f / 3, 42 - 7.0f / 4};
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_FLOAT_EQ(x[i], want[i]) << i;
}
