// One pile through the engine: every wave rebuilt with every saved step on, and the spectra
// of all waves. Run: xoq_bench_PileBench
#include "PileAnalyze.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

using namespace xoq;

namespace {

// Four channels of n samples: a head pulse, a toe reflection and a little noise.
void fillPile(CQevFile& file, int n, int channels)
{
    CQevPileInfo& h = file.m_Header;
    // Defaults come first, since the lines below override some of them.
    h.SetDefaults();
    h.m_fInterval = 20.0f;
    h.m_nVelocity = 4000;
    h.m_fLength = 10.0f;
    h.m_nDelayPoints = -100;
    h.m_nGain = 1;
    h.m_nIntegrate = 1;
    h.m_nRemoveDC = 1;
    h.m_fWaveletFactor = 1.0f;
    h.m_nFilterType = 0;
    h.m_fHighCut = 2000.0f;
    h.m_nSmoothPoints = 5;
    h.m_nAmpType = 0;
    h.m_fAmpFactor = 3.0f;
    h.m_fAmpStart = 1.0f;
    h.m_nRotation = 5;
    // A fixed seed gives the same pile in every run. The state carries on from channel to channel,
    // so the pulses are alike but the noise differs.
    uint32_t s = 7;
    for (int c = 0; c < channels; ++c) {
        CPileData w;
        // The count is held in 16 bits, so n must not exceed 32767.
        w.m_nSamples = int16_t(n);
        w.m_arrSamples.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            // Unsigned arithmetic wraps at 2^32 by definition. The top 24 bits, divided by 2^24,
            // give a value from 0 up to but not including 1, so the noise stays within 0.001 of
            // zero.
            s = s * 1664525u + 1013904223u;
            double v = 0.002 * (double(s >> 8) / double(1u << 24) - 0.5);
            // Half a sine wave: 0 at sample 90, 1 at sample 100, 0 again at 110.
            if (i >= 90 && i <= 110)
                v += std::sin(M_PI * (i - 90) / 20.0);
            // The same shape at 0.3 of the height, peaking at sample 350. That is 250 samples
            // after the head pulse: at 20 microseconds each, 5 ms, the time a wave needs for 2 x
            // 10 m at 4000 m/s.
            if (i >= 340 && i <= 360)
                v += 0.3 * std::sin(M_PI * (i - 340) / 20.0);
            w.m_arrSamples[size_t(i)] = float(v);
        }
        file.m_arrRaw.push_back(w);
        file.m_arrProcessed.push_back(w);
    }
    file.m_nWaves = int16_t(channels);
}

// The engine gets plain pointers to the file and to the header inside it, so the file must outlive
// the engine's use; both benchmarks declare it first.
void bind(CPileAnalyze& e, CQevFile& f)
{
    e.m_pPile = &f;
    e.m_pHeader = &f.m_Header;
    e.m_bAllWaves = 1;
    e.m_bAutoIdentify = 1;
    e.m_nCurWave = 0;
}

void BM_ReprocessAll(benchmark::State& state)
{
    CQevFile file;
    fillPile(file, int(state.range(0)), 4);
    CPileAnalyze engine;
    bind(engine, file);
    for (auto _ : state) {
        engine.ReprocessAll();
        // Together with ClobberMemory this makes the compiler treat the samples as read, so the
        // work cannot be dropped.
        benchmark::DoNotOptimize(file.m_arrProcessed[0].m_arrSamples.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("4 channels, every step on");
}
BENCHMARK(BM_ReprocessAll)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_ComputeAllSpectra(benchmark::State& state)
{
    CQevFile file;
    // 4096 samples per channel, enough to fill the largest of the three spectrum sizes.
    fillPile(file, 4096, 4);
    CPileAnalyze engine;
    bind(engine, file);
    engine.m_nSpectrumKind = 0;
    for (auto _ : state) {
        // The argument is a size code, not a length: 0, 1 and 2 stand for 1024, 2048 and 4096
        // points, as the labels say.
        engine.ComputeAllSpectra(int16_t(state.range(0)));
        benchmark::DoNotOptimize(file.m_arrProcessed[0].m_arrSpectrum.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) == 0 ? "4 x 1024 points" : state.range(0) == 1 ? "4 x 2048 points" : "4 x 4096 points");
}
BENCHMARK(BM_ComputeAllSpectra)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
