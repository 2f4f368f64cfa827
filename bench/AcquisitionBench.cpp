// One blow's block through the front end: 8192 frames split into the two channels and both
// converted to millivolts. Goal: under 100 us. Run: xoq_bench_AcquisitionBench
#include "Sample.h"
#include "SimBoard.h"

#include "records/PileData.h"
#include "records/QevPileInfo.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace xoq;

namespace {

void BM_SplitAndConvert(benchmark::State& state)
{
    CQevPileInfo header;
    header.m_nSamples = 8192;
    header.m_nDelayPoints = 0;
    header.m_nChannelMode = 2;
    CSample sample(std::make_shared<CSimBoard>());
    sample.m_pPileInfo = &header;
    // A block with every gain code in use and junk in the codes' high bytes.
    uint32_t seed = 1;
    uint8_t* b = sample.m_pFrameBuffer.get();
    for (int i = 0; i < CSample::kMaxFrames * CSample::kFrameBytes; ++i) {
        seed = seed * 1103515245u + 12345u;
        b[i] = uint8_t(seed >> 16);
    }
    CPileData ch1, ch2;
    for (auto _ : state) {
        sample.SplitFrames();
        benchmark::DoNotOptimize(sample.ConvertChannel(ch1, 0));
        benchmark::DoNotOptimize(sample.ConvertChannel(ch2, 1));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CSample::kMaxFrames);
}
BENCHMARK(BM_SplitAndConvert)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
