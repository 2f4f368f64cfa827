// The transform against FFTW and against its own straightforward form, and the two direct
// convolutions of the processing steps. Run: xoq_bench_DspBench [--benchmark_filter=...]
#include "Dsp.h"
#include "Kernels.h"

#include <benchmark/benchmark.h>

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

void BM_ComplexFft(benchmark::State& state)
{
    const int M = int(state.range(0));
    const auto input = signal(M);
    std::vector<std::complex<double>> z(input);
    CDsp dsp;
    for (auto _ : state) {
        std::memcpy(static_cast<void*>(z.data()), input.data(), sizeof(input[0]) * input.size());
        dsp.ComplexFft(M, z.data());
        benchmark::DoNotOptimize(z.data());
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
    std::vector<double> z(2 * size_t(M)), a(z.size()), b(z.size()), c(static_cast<size_t>(M)), s(static_cast<size_t>(M));
    for (int i = 0; i < M / 2; ++i) {
        const double theta = 2 * 3.1415926 * i / M;
        c[2 * size_t(i)] = c[2 * size_t(i) + 1] = float(std::cos(theta));
        s[2 * size_t(i)] = float(std::sin(theta));
        s[2 * size_t(i) + 1] = -s[2 * size_t(i)];
    }
    for (auto _ : state) {
        std::memcpy(z.data(), input.data(), sizeof(double) * z.size());
        k.fft(M, m, z.data(), a.data(), b.data(), c.data(), s.data(), false);
        benchmark::DoNotOptimize(z.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(k.name);
}
BENCHMARK(BM_FftVariant)->ArgsProduct({{0, 1, 2}, {10, 12}});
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
