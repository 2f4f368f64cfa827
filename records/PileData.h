#pragma once
// One wave (one channel of one blow): the float samples and the per-wave state kept beside
// them. Read in archive versions 0 to 3, always written in the newest layout.
#include "Archive.h"

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <limits>
#include <vector>

namespace xoq {

class CPileData {
public:
    static constexpr int HeadSize = 72;  // stored bytes before the samples, current layout
    static constexpr int ReservedSize = 34;

    int16_t m_nSamples = 0;
    float m_fHeadTime = 0.0f;       // ms from the first sample
    int16_t m_nSelected = 0;        // 1 selected for print
    int16_t m_nOldDecimation = 1;   // integer horizontal factor of older files
    float m_fToeTime = 0.0f;        // ms from the pile head
    int16_t m_nExcluded = 0;        // non-zero excluded; negative: processing leaves it alone
    int16_t m_nOldDisplayFactor = 1;
    float m_fDisplayFactor = 1.0f;
    float m_fHorzRatio = 1.0f;
    float m_fReserved = 0.0f;
    int16_t m_nGain = 1;
    float m_fPercent = 0.0f;
    uint8_t m_Reserved[ReservedSize] = {};
    // Processed waves only: how many samples the pile-head alignment has moved the samples
    // later than the raw wave's, 0 to m_nSamples - 1. Stored in the first two reserved bytes,
    // so files of other readers keep their layout and their zeros mean "not moved"; in memory
    // it lives here alone (a load clears it from m_Reserved, a store writes it from here).
    int16_t m_nAlignShift = 0;
    // Processed waves only, what the alignment holds apart for a rebuild from the raw wave:
    // the wave's own head time (ms) on the samples where the raw wave has them, as found or
    // set (NaN: the head time is its own, or, moved in a file written before this was kept,
    // the head time less the shift); and the largest magnitude of the samples the alignment
    // moved out at the end. Stored in reserved bytes 2 to 9, byte 10 set to 1 with them.
    float m_fOwnHeadTime = std::numeric_limits<float>::quiet_NaN();
    float m_fDroppedPeak = 0.0f;
    // In memory only, beside the largest magnitude moved out: the smallest and the largest of
    // those samples, so that an offset of the wave moves them with the rest. They count only
    // while the larger of their magnitudes is the dropped peak; otherwise (read from a file,
    // or the peak set alone) the samples moved out lie anywhere within the peak.
    float m_fDroppedLow = std::numeric_limits<float>::quiet_NaN();
    float m_fDroppedHigh = std::numeric_limits<float>::quiet_NaN();
    int16_t m_nFftLength = 0;       // 0: not set
    std::vector<float> m_arrSamples;
    int16_t m_nPeakCount = 0;
    float m_fPeak[5] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    float m_fFreqStep = 0.0f;
    float m_fPeakFreq = 0.0f;
    float m_fPeakValue = 0.0f;
    std::vector<float> m_arrSpectrum;  // m_nFftLength / 2 values
    int16_t m_nSpectrumZoom = 1;
    int16_t m_nSpectrumValid = 0;
    // Memory only: display offset (pixels) and sample units per pixel of the last drawing.
    // The scale is the renderer's note on a wave it only reads, hence mutable.
    float m_fOffset = 0.0f;
    mutable float m_fScale = 0.0f;

    CPileData() = default;
    // Copies leave the two memory-only values out: a copy starts with 0.0, an assignment
    // keeps the target's own.
    CPileData(const CPileData& other);
    CPileData& operator=(const CPileData& other);
    // Moving (array growth, removals) carries the whole wave, display values included.
    CPileData(CPileData&&) noexcept = default;
    CPileData& operator=(CPileData&&) noexcept = default;
    virtual ~CPileData() = default;

    // Reads one wave of archive version a (0 to 3). Throws ArchiveError at the end of the
    // data or on a negative sample count or transform length.
    void Load(Archive& ar, int a, bool processed);
    void Store(Archive& ar, bool processed);

    float FindMax(bool absolute, int& index) const;
    float FindMin(bool absolute, int& index) const;
    bool IsMaxAfterMin() const;
    void ToggleMark(float x);
    void SortMarks();
    float MeanRange(int32_t start, int32_t end) const;
    void CopyMarksAndSpectrum(const CPileData& other);
    // The lines of one wave in the text export.
    bool WriteText(QIODevice* out, const QString& langIni) const;

    // Samples a loop may touch: m_nSamples, never more than the array holds.
    int usableSamples() const;

private:
    void copyStored(const CPileData& o);
};

}
