// Redrawing the waveform view: a 4-channel pile of 4096 samples into a 1920 x 1080 picture.
#include "render/DrawDC.h"
#include "render/DrawQevWave.h"
#include "BenchMain.h"
#include "records/QevFile.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

xoq::CQevFile makePile()
{
    xoq::CQevFile f;
    f.m_Header.m_fInterval = 20.0f;
    f.m_Header.m_nVelocity = 3800;
    f.m_Header.m_fLength = 18.0f;
    f.m_Header.m_nSamples = 4096;
    f.m_Header.m_nCurWave = 1;
    f.m_Header.m_nBlowCount = 4;
    f.m_Header.m_fAmpFactor = 6.0f;
    // The flaw count and the size of the list are set separately and must agree: two here.
    f.m_Header.m_nFlawCount = 2;
    f.m_Header.m_Flaws.resize(2);
    f.m_Header.m_Flaws[0].m_fPosition = 3.0f;
    f.m_Header.m_Flaws[1].m_fPosition = 6.5f;
    // A fixed seed gives the same noise in every run, so that timings compare like with like.
    unsigned seed = 7;
    for (int w = 0; w < 4; ++w) {
        xoq::CPileData d;
        d.m_nSamples = 4096;
        d.m_arrSamples.resize(4096);
        for (int i = 0; i < 4096; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Fifteen bits scaled to 0 up to just under 1, then centred: noise runs from -0.5 to
            // just below 0.5, which the factor 300 below turns into about 150 either way.
            const double noise = double((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
            // A decaying sine: its envelope starts at 9000 and is near 3311 at sample 1500. Each
            // wave is a little faster than the last, 0.02 radians a sample for the first and 0.026
            // for the fourth, so the four curves differ.
            d.m_arrSamples[size_t(i)] =
                float(9000.0 * std::exp(-i / 1500.0) * std::sin(i * 0.02 * (1 + w * 0.1)) + 300.0 * noise);
        }
        d.m_fHeadTime = 2.0f;
        d.m_fToeTime = 9.5f;
        f.m_arrRaw.push_back(d);
        f.m_arrProcessed.push_back(d);
    }
    f.m_nWaves = 4;
    return f;
}

void setUp(xoq::CDrawQevWave& drawer, xoq::CQevFile& pile, int fillMode)
{
    // The drawer keeps a pointer, so the pile must outlive it; both benchmarks declare the pile
    // first.
    drawer.m_pPileFile = &pile;
    drawer.m_rcWave = xoq::CDrawRect(10, 10, 1910, 10);
    // Four bands of 240 from the top at 10 come to 970, which leaves 10 pixels above the panel at
    // 980.
    drawer.m_nBandHeight = 240;
    drawer.m_rcPanel = xoq::CDrawRect(10, 980, 1910, 1060);
    drawer.m_nFillMode = fillMode;
    drawer.m_nXAxisKind = 1;
    drawer.m_bNormalized = 1;
}

// The same pile drawn again, as every update of the view does.
void BM_DrawFourChannelPile(benchmark::State& state)
{
    xoq::CQevFile pile = makePile();
    xoq::CDrawQevWave drawer;
    setUp(drawer, pile, int(state.range(0)));
    QImage img(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        xoq::CDrawDC dc(p);
        drawer.Draw(dc);
        benchmark::DoNotOptimize(img.constBits());
    }
}
// The argument is the fill mode, so each mode is timed separately.
BENCHMARK(BM_DrawFourChannelPile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Curves that differ in every picture, as while a wave is being edited: nothing drawn before
// can be reused.
void BM_DrawFourChannelPileNewCurves(benchmark::State& state)
{
    xoq::CQevFile pile = makePile();
    xoq::CDrawQevWave drawer;
    setUp(drawer, pile, int(state.range(0)));
    QImage img(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        state.PauseTiming();
        // Shifting by one sample changes every curve but keeps its length and values, so the
        // drawing work stays comparable. Only the processed waves move, and the shift itself is
        // not timed.
        for (xoq::CPileData& w : pile.m_arrProcessed)
            std::rotate(w.m_arrSamples.begin(), w.m_arrSamples.begin() + 1, w.m_arrSamples.end());
        state.ResumeTiming();
        img.fill(Qt::white);
        QPainter p(&img);
        xoq::CDrawDC dc(p);
        drawer.Draw(dc);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_DrawFourChannelPileNewCurves)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return xoq::bench::RunBenchmarks<QGuiApplication>(argc, argv);
}
