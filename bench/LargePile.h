// A pile at the size of the largest records: 4 channels of 8,192 samples, decaying waves.
#pragma once

#include "records/QevFile.h"

#include <cmath>

namespace xoq::bench {

constexpr int kLargeWaves = 4;
constexpr int kLargeSamples = 8192;

// Appends to the channel lists but sets the wave count to a fixed 4, so f must come in without
// channels.
inline void MakeLargePile(CQevFile& f)
{
    f.m_Header.m_nSamples = kLargeSamples;
    f.m_Header.m_nBlowCount = kLargeWaves;
    for (int w = 0; w < kLargeWaves; ++w) {
        CPileData d;
        d.m_nSamples = kLargeSamples;
        d.m_arrSamples.resize(kLargeSamples);
        // The envelope falls from 9000 to about 587 at the last sample (exp(-8191 / 3000) is
        // 0.065). Each channel swings faster than the one before: 0.02, 0.022, 0.024 and 0.026
        // radians per sample.
        for (int i = 0; i < kLargeSamples; ++i)
            d.m_arrSamples[size_t(i)] = float(9000.0 * std::exp(-i / 3000.0) * std::sin(i * 0.02 * (1 + w * 0.1)));
        f.m_arrRaw.push_back(d);
        f.m_arrProcessed.push_back(d);
    }
    f.m_nWaves = kLargeWaves;
}

}
