// The collected blows of overlapping sampling: their average as the pile's current channel,
// and single blows inserted as channels of their own.
#include "XoqDoc.h"

#include "processing/PileAnalyze.h"

#include <algorithm>

namespace xoq {

// Turns the blows collected in the overlap lists into channels of the pile file. BuildOverlapWave
// combines them sample by sample, AnalyseOverlapWave puts their average in place of the current
// channel, and InsertOverlapWave appends one blow as a new channel. The lists stay filled until
// ClearOverlap empties them.
void CXoqDoc::BuildOverlapWave(CPileData& wave, int16_t average)
{
    const int n = std::max<int16_t>(m_PileFile.m_Header.m_nSamples, 0);
    wave.m_nSamples = int16_t(n);
    wave.m_arrSamples.assign(size_t(n), 0.0f);
    wave.m_nExcluded = 0;
    wave.m_nOldDisplayFactor = 1;
    wave.m_fDisplayFactor = 1.0f;
    // The count is clamped before the cast: -1 would become a huge size_t, and the minimum would
    // then take in every stored blow.
    const size_t blows = std::min(size_t(std::max<int16_t>(m_nOverlapCount, 0)), m_arrOverlapRaw.size());
    for (int i = 0; i < n; ++i) {
        float sum = 0.0f;
        int j = 0;
        for (size_t b = 0; b < blows; ++b) {
            const CPileData& blow = m_arrOverlapRaw[b];
            // A blow shorter than the header's count adds nothing where it has no sample.
            if (blow.m_nExcluded != 0 || size_t(i) >= blow.m_arrSamples.size())
                continue;
            sum += blow.m_arrSamples[size_t(i)];
            ++j;
        }
        // The divisor counts only blows that reach this sample: values 2 and 4 beside a shorter
        // blow give 3, not 2.
        wave.m_arrSamples[size_t(i)] = average ? (j ? sum / float(j) : 0.0f) : sum;
    }
}

void CXoqDoc::AnalyseOverlapWave()
{
    const int c = m_nCurChannel;
    const int waves = int(std::min({size_t(std::max<int16_t>(m_PileFile.m_nWaves, 0)), m_PileFile.m_arrRaw.size(),
                                     m_PileFile.m_arrProcessed.size()}));
    if (c < 0 || c >= waves)
        return;
    CPileAnalyze engine;
    engine.m_pPile = &m_PileFile;
    engine.m_pHeader = &m_PileFile.m_Header;
    engine.m_nCurWave = c;
    engine.m_bAllWaves = 1;
    engine.m_bAutoIdentify = 1;
    CPileData wave;
    BuildOverlapWave(wave, 1);
    engine.FindPileHead(wave);
    // Stored before ApplySavedSteps runs, so the raw channel stays free of the saved steps.
    m_PileFile.m_arrRaw[size_t(c)] = wave;
    engine.ApplySavedSteps(wave);
    m_PileFile.m_arrProcessed[size_t(c)] = wave;
    m_bPileModified = 1;
}

void CXoqDoc::InsertOverlapWave(int i)
{
    const int blows = int(std::min({size_t(std::max<int16_t>(m_nOverlapCount, 0)), m_arrOverlapRaw.size(),
                                     m_arrOverlapProcessed.size()}));
    if (i < 0 || i >= blows)
        return;
    m_PileFile.m_arrRaw.push_back(m_arrOverlapRaw[size_t(i)]);
    m_PileFile.m_arrProcessed.push_back(m_arrOverlapProcessed[size_t(i)]);
    // The count grows with both lists, as the smallest of the three limits which channels
    // AnalyseOverlapWave accepts.
    ++m_PileFile.m_nWaves;
    ++m_PileFile.m_Header.m_nBlowCount;
    m_bPileModified = 1;
}

void CXoqDoc::ClearOverlap()
{
    m_nOverlapCount = 0;
    m_arrOverlapRaw.clear();
    m_arrOverlapProcessed.clear();
    // clear() alone keeps the capacity; this asks for the memory back.
    m_arrOverlapRaw.shrink_to_fit();
    m_arrOverlapProcessed.shrink_to_fit();
}

}
