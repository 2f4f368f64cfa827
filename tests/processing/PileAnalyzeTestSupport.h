#pragma once
// A small pile for the engine's tests: three blows of a 10 m pile with a toe reflection,
// bound to an engine, and what the tests check its waves with.
#include "PileAnalyze.h"
#include "Reference.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace xoqtest {

using namespace xoq;

inline const QString kMsg66 = QStringLiteral("The parameters haven't been initialized.");

// A blow as a velocity trace: a half-sine pulse at the head, a smaller reflection from the
// toe, some noise; 20 us sampling, 4000 m/s, 10 m (toe 5 ms = 250 samples after the head).
inline std::vector<float> blow(int n, int head = 100, float sign = 1.0f, uint32_t seed = 1)
{
    std::vector<float> x(static_cast<size_t>(n), 0.0f);
    const std::vector<double> noise = testSignal(n, seed);
    for (int i = 0; i < n; ++i) {
        double v = 0.002 * noise[size_t(i)];
        if (i >= head - 10 && i <= head + 10)
            v += std::sin(M_PI * (i - head + 10) / 20.0);
        if (i >= head + 240 && i <= head + 260)
            v += 0.3 * std::sin(M_PI * (i - head - 240) / 20.0);
        x[size_t(i)] = float(sign * v);
    }
    return x;
}

inline CPileData makeWave(const std::vector<float>& samples)
{
    CPileData w;
    w.m_nSamples = int16_t(samples.size());
    w.m_arrSamples = samples;
    w.m_nGain = 1;
    return w;
}

struct Pile {
    CQevFile file;
    CPileAnalyze engine;

    explicit Pile(int waves = 3, int n = 1024)
    {
        CQevPileInfo& h = file.m_Header;
        h.SetDefaults();
        h.m_fInterval = 20.0f;
        h.m_nVelocity = 4000;
        h.m_fLength = 10.0f;
        h.m_nDelayPoints = -100;
        h.m_nGain = 1;
        for (int i = 0; i < waves; ++i) {
            file.m_arrRaw.push_back(makeWave(blow(n, 100 + 2 * i, 1.0f, uint32_t(i + 1))));
            file.m_arrProcessed.push_back(file.m_arrRaw.back());
        }
        file.m_nWaves = int16_t(waves);
        bind();
    }
    void bind(int32_t all = 1, int32_t autoId = 1, int32_t cur = 0)
    {
        engine.m_pPile = &file;
        engine.m_pHeader = &file.m_Header;
        engine.m_bAllWaves = all;
        engine.m_bAutoIdentify = autoId;
        engine.m_nCurWave = cur;
    }
    CQevPileInfo& header() { return file.m_Header; }
    CPileData& wave(int i) { return file.m_arrProcessed[size_t(i)]; }
    CPileData& raw(int i) { return file.m_arrRaw[size_t(i)]; }
    // Every processing parameter on.
    void allStepsOn()
    {
        CQevPileInfo& h = header();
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
    }
};

inline float maxAbs(const std::vector<float>& x)
{
    float m = 0;
    for (float v : x)
        m = std::max(m, std::fabs(v));
    return m;
}

inline bool allFinite(const CPileData& w)
{
    for (float v : w.m_arrSamples)
        if (!std::isfinite(v))
            return false;
    return std::isfinite(w.m_fDisplayFactor) && std::isfinite(w.m_fHeadTime) && std::isfinite(w.m_fToeTime);
}

}  // namespace xoqtest
