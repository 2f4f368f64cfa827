// The transform against FFTW and against its own straightforward form, and the two direct
// convolutions of the processing steps. Run: xoq_bench_DspBench [--benchmark_filter=...];
// for the transform against FFTW, on one core:
//   taskset -c 3 xoq_bench_DspBench --benchmark_filter=RatioToFftw --benchmark_repetitions=5
#include "Dsp.h"
#include "Kernels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef XOQ_HAVE_FFTW
#include <fftw3.h>
#endif

using xoq::CDsp;

namespace {

std::vector<std::complex<double>> signal(int M)
{
    std::vector<std::complex<double>> z(static_cast<size_t>(M));
    uint32_t s = 1;
    for (auto& v : z) {
        s = s * 1664525u + 1013904223u;
        const double re = double(s >> 8) / double(1u << 24) - 0.5;
        s = s * 1664525u + 1013904223u;
        v = {re, double(s >> 8) / double(1u << 24) - 0.5};
    }
    return z;
}

std::vector<double> realSignal(int n)
{
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = std::sin(i * 0.01) + 0.1 * std::sin(i * 0.7);
    return x;
}

// The transform as first written: cos and sin for every group, two buffers.
void straightforwardFft(int M, std::complex<double>* z, std::vector<std::complex<double>>& A,
                        std::vector<std::complex<double>>& B)
{
    int m = 0;
    while ((1 << m) < M)
        ++m;
    std::copy(z, z + M, A.begin());
    for (int s = 1; s <= m; ++s) {
        const int L = 1 << (m - s);
        const int G = M / (2 * L);
        const auto& src = (s % 2 == 1) ? A : B;
        auto& dst = (s % 2 == 1) ? B : A;
        for (int j = 0; j < G; ++j) {
            const double theta = 2 * 3.1415926 * L * j / M;
            const double co = float(std::cos(theta));
            const double si = float(std::sin(theta));
            for (int k = 0; k < L; ++k) {
                const auto a = src[size_t(2 * L * j + k)];
                const auto b = src[size_t(2 * L * j + k + L)];
                const double tr = co * b.real() + si * b.imag();
                const double ti = co * b.imag() - si * b.real();
                dst[size_t(L * j + k)] = {a.real() + tr, a.imag() + ti};
                dst[size_t(L * j + k + M / 2)] = {a.real() - tr, a.imag() - ti};
            }
        }
    }
    const auto& result = (m % 2 == 1) ? B : A;
    std::copy(result.begin(), result.end(), z);
}

// An array of M complex values on a cache line, as the spectra hand the transform (and as
// FFTW's allocation gives FFTW).
struct alignas(64) CacheLine {
    std::complex<double> values[4];
};

void BM_ComplexFft(benchmark::State& state)
{
    const int M = int(state.range(0));
    const auto input = signal(M);
    std::vector<CacheLine> buffer((size_t(M) + 3) / 4);
    std::complex<double>* z = buffer.data()->values;
    CDsp dsp;
    for (auto _ : state) {
        std::memcpy(static_cast<void*>(z), input.data(), sizeof(input[0]) * input.size());
        dsp.ComplexFft(M, z);
        benchmark::DoNotOptimize(z);
        benchmark::ClobberMemory();
    }
    state.SetLabel("ours");
}

void BM_StraightforwardFft(benchmark::State& state)
{
    const int M = int(state.range(0));
    const auto input = signal(M);
    std::vector<std::complex<double>> z(input), A(input.size()), B(input.size());
    for (auto _ : state) {
        std::memcpy(static_cast<void*>(z.data()), input.data(), sizeof(input[0]) * input.size());
        straightforwardFft(M, z.data(), A, B);
        benchmark::DoNotOptimize(z.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("as first written");
}

#ifdef XOQ_HAVE_FFTW
void BM_FftwComplex(benchmark::State& state)
{
    const int M = int(state.range(0));
    const auto input = signal(M);
    fftw_complex* z = fftw_alloc_complex(size_t(M));
    fftw_plan plan = fftw_plan_dft_1d(M, z, z, FFTW_FORWARD, FFTW_MEASURE);
    for (auto _ : state) {
        std::memcpy(z, input.data(), sizeof(input[0]) * input.size());
        fftw_execute(plan);
        benchmark::DoNotOptimize(z);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    fftw_free(z);
    state.SetLabel("FFTW, measured plan");
}
BENCHMARK(BM_FftwComplex)->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8192);

// Our transform and FFTW's in turn, a batch of each per iteration, so that both see the same
// load on the machine; the ratio is that of the fastest batches (the least disturbed ones).
// Counters: our and FFTW's time per transform in microseconds, and ours over FFTW's.
void BM_RatioToFftw(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    constexpr int kBatch = 16;
    const int M = int(state.range(0));
    const auto input = signal(M);
    std::vector<CacheLine> buffer((size_t(M) + 3) / 4);
    std::complex<double>* ours = buffer.data()->values;
    fftw_complex* z = fftw_alloc_complex(size_t(M));
    fftw_plan plan = fftw_plan_dft_1d(M, z, z, FFTW_FORWARD, FFTW_MEASURE);
    CDsp dsp;
    double bestOurs = 1e300, bestFftw = 1e300;
    for (auto _ : state) {
        const auto t0 = clock::now();
        for (int i = 0; i < kBatch; ++i) {
            std::memcpy(static_cast<void*>(ours), input.data(), sizeof(input[0]) * input.size());
            dsp.ComplexFft(M, ours);
            benchmark::DoNotOptimize(ours);
            benchmark::ClobberMemory();
        }
        const auto t1 = clock::now();
        for (int i = 0; i < kBatch; ++i) {
            std::memcpy(z, input.data(), sizeof(input[0]) * input.size());
            fftw_execute(plan);
            benchmark::DoNotOptimize(z);
            benchmark::ClobberMemory();
        }
        const auto t2 = clock::now();
        bestOurs = std::min(bestOurs, std::chrono::duration<double, std::micro>(t1 - t0).count() / kBatch);
        bestFftw = std::min(bestFftw, std::chrono::duration<double, std::micro>(t2 - t1).count() / kBatch);
    }
    fftw_destroy_plan(plan);
    fftw_free(z);
    state.counters["ours_us"] = bestOurs;
    state.counters["fftw_us"] = bestFftw;
    state.counters["x_fftw"] = bestOurs / bestFftw;
    state.SetLabel("ours over FFTW's complex transform");
}
BENCHMARK(BM_RatioToFftw)->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8192);
#endif

BENCHMARK(BM_ComplexFft)->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8192);

// Each instruction-set variant of the transform on its own (the one above is the fastest).
void BM_FftVariant(benchmark::State& state)
{
    const int variant = int(state.range(0));
    const int m = int(state.range(1));
    const int M = 1 << m;
    if (variant >= xoq::kernels::variantCount()) {
        state.SkipWithError("not supported by this processor");
        return;
    }
    const xoq::kernels::Table& k = xoq::kernels::variant(variant);
    const auto input = signal(M);
    // On cache lines, as the transform's own scratch is; the caller's array z shifted by
    // range(2) complex values from one.
    const int shift = int(state.range(2));
    const size_t scratch = 2 * size_t(xoq::kernels::fftScratchSize(M)) + 8;
    std::vector<double> buffer(2 * size_t(M) + 16 + 2 * scratch);
    double* base = buffer.data() + (64 - reinterpret_cast<uintptr_t>(buffer.data()) % 64) % 64 / sizeof(double);
    double* z = base + 2 * shift;
    double* a = base + 2 * size_t(M) + 8;
    double* b = a + scratch;
    // Twiddle table n for stage n: {co, co} and {si, -si} of the angles 2 pi j / 2^n.
    std::vector<std::vector<double>> c(size_t(m) + 1), s(size_t(m) + 1);
    std::vector<const double*> cp(size_t(m) + 1), sp(size_t(m) + 1);
    for (int n = 1; n <= m; ++n) {
        for (int j = 0; j < (1 << n) / 2; ++j) {
            const double theta = 2 * 3.1415926 * j / (1 << n);
            const double co = float(std::cos(theta)), si = float(std::sin(theta));
            c[size_t(n)].insert(c[size_t(n)].end(), {co, co});
            s[size_t(n)].insert(s[size_t(n)].end(), {si, -si});
        }
        cp[size_t(n)] = c[size_t(n)].data();
        sp[size_t(n)] = s[size_t(n)].data();
    }
    // The last three stages' entries in the order they are used (Kernels.h).
    std::vector<double> tail(size_t(xoq::kernels::tailTableSize(m)));
    const int G = 1 << (m - 3);
    for (int jb = 0, at = 0; jb < G; jb += 4)
        for (int r = 0; r < 3; ++r)
            for (int e = 0; e < (1 << r); ++e, at += 16)
                for (int l = 0; l < 4; ++l)
                    for (int d = 0; d < 2; ++d) {
                        tail[size_t(at + 2 * l + d)] = c[size_t(m - 2 + r)][size_t(2 * (jb + l + G * e) + d)];
                        tail[size_t(at + 8 + 2 * l + d)] = s[size_t(m - 2 + r)][size_t(2 * (jb + l + G * e) + d)];
                    }
    for (auto _ : state) {
        std::memcpy(z, input.data(), sizeof(input[0]) * input.size());
        k.fft(M, m, z, a, b, cp.data(), sp.data(), tail.data(), false);
        benchmark::DoNotOptimize(z);
        benchmark::ClobberMemory();
    }
    state.SetLabel(k.name);
}
BENCHMARK(BM_FftVariant)->ArgsProduct({{0, 1, 2}, {10, 11, 12, 13}, {0, 1}});
BENCHMARK(BM_StraightforwardFft)->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8192);

void BM_FirFilter(benchmark::State& state)
{
    const int n = int(state.range(0));
    const auto input = realSignal(n);
    std::vector<double> x(input);
    CDsp dsp(n * 20e-6, n);
    double taps[81];
    dsp.DesignFIR(0, 1000.0, 0.0, 81, taps);
    for (auto _ : state) {
        std::memcpy(x.data(), input.data(), sizeof(double) * input.size());
        CDsp::ConvolveCentred(n, x.data(), 81, taps);
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    const double macs = double(n) * 81;
    // Shown as multiply-adds per second: 1G/s is one per nanosecond.
    state.counters["MACs"] = benchmark::Counter(macs, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FirFilter)->Arg(4096);

void BM_WaveletSmooth(benchmark::State& state)
{
    const int n = int(state.range(0));
    const auto input = realSignal(n);
    std::vector<double> x(input);
    for (auto _ : state) {
        std::memcpy(x.data(), input.data(), sizeof(double) * input.size());
        CDsp::WaveletSmooth(1.0, 1, n, x.data());
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    const double macs = double(n) * 255;
    // Shown as multiply-adds per second: 1G/s is one per nanosecond.
    state.counters["MACs"] = benchmark::Counter(macs, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WaveletSmooth)->Arg(4096);

}

BENCHMARK_MAIN();
