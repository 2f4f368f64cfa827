#include "PileData.h"

#include "RecordUtil.h"
#include "common/Helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xoq {

using records::badFormat;
using records::readBlock;

namespace {

// Read in pieces, so that a count the data does not hold costs no more memory than the data
// does; out keeps its values when the data ends early.
void readFloats(Archive& ar, std::vector<float>& out, int n)
{
    constexpr int Piece = 1024;
    std::vector<float> v;
    v.reserve(size_t(std::clamp(n, 0, Piece)));
    for (int done = 0; done < n;) {
        const int take = std::min(n - done, Piece);
        v.resize(size_t(done + take));
        ar.readExact(v.data() + done, qsizetype(take) * 4);
        done += take;
    }
    out.swap(v);
}

// What the alignment keeps of a processed wave in its reserved bytes, all little-endian: the
// shift as a 16-bit count in bytes 0 and 1; when byte 10 is 1, the own head time and the
// largest magnitude moved out as floats in bytes 2 to 5 and 6 to 9; every other byte zero.
// Files written before the own head was kept hold the shift alone. Anything else (another
// writer's use of the bytes, a shift that is no sample position of the wave) means not moved.
// What is taken leaves the bytes: from then on the wave's fields are its one copy, and the
// store writes them from there.
constexpr int kOwnHeadAt = 2;
constexpr int kDroppedPeakAt = 6;
constexpr int kKeptFlagAt = 10;

float floatAt(const uint8_t* b)
{
    const uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void putFloat(uint8_t* b, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i)
        b[i] = uint8_t(bits >> (8 * i));
}

void takeAlignment(CPileData& w)
{
    uint8_t* reserved = w.m_Reserved;
    const bool kept = reserved[kKeptFlagAt] == 1;
    for (int i = kept ? kKeptFlagAt + 1 : 2; i < CPileData::ReservedSize; ++i)
        if (reserved[i] != 0)
            return;
    const auto shift = int16_t(uint16_t(reserved[0] | (reserved[1] << 8)));
    const float own = kept ? floatAt(reserved + kOwnHeadAt) : std::numeric_limits<float>::quiet_NaN();
    const float dropped = kept ? floatAt(reserved + kDroppedPeakAt) : 0.0f;
    std::memset(reserved, 0, size_t(kept ? kKeptFlagAt + 1 : 2));
    if (shift < 0 || shift >= w.m_nSamples)
        return;
    w.m_nAlignShift = shift;
    w.m_fOwnHeadTime = std::isfinite(own) ? own : std::numeric_limits<float>::quiet_NaN();
    w.m_fDroppedPeak = std::isfinite(dropped) && dropped > 0.0f ? dropped : 0.0f;
}

// Writes n values: the array's, then 0.0 where it holds none.
void writeFloats(Archive& ar, const std::vector<float>& v, int n)
{
    const int have = std::min(n, int(v.size()));
    if (have > 0)
        ar.write(v.data(), qsizetype(have) * 4);
    for (int i = have; i < n; ++i)
        ar << 0.0f;
}

}

CPileData::CPileData(const CPileData& other)
{
    copyStored(other);
}

CPileData& CPileData::operator=(const CPileData& other)
{
    if (this != &other)
        copyStored(other);
    return *this;
}

void CPileData::copyStored(const CPileData& o)
{
    m_nSamples = o.m_nSamples;
    m_fHeadTime = o.m_fHeadTime;
    m_nSelected = o.m_nSelected;
    m_nOldDecimation = o.m_nOldDecimation;
    m_fToeTime = o.m_fToeTime;
    m_nExcluded = o.m_nExcluded;
    m_nOldDisplayFactor = o.m_nOldDisplayFactor;
    m_fDisplayFactor = o.m_fDisplayFactor;
    m_fHorzRatio = o.m_fHorzRatio;
    m_fReserved = o.m_fReserved;
    m_nGain = o.m_nGain;
    m_fPercent = o.m_fPercent;
    std::memcpy(m_Reserved, o.m_Reserved, sizeof m_Reserved);
    m_nAlignShift = o.m_nAlignShift;
    m_fOwnHeadTime = o.m_fOwnHeadTime;
    m_fDroppedPeak = o.m_fDroppedPeak;
    m_fDroppedLow = o.m_fDroppedLow;
    m_fDroppedHigh = o.m_fDroppedHigh;
    m_nFftLength = o.m_nFftLength;
    m_arrSamples = o.m_arrSamples;
    m_nPeakCount = o.m_nPeakCount;
    std::memcpy(m_fPeak, o.m_fPeak, sizeof m_fPeak);
    m_fFreqStep = o.m_fFreqStep;
    m_fPeakFreq = o.m_fPeakFreq;
    m_fPeakValue = o.m_fPeakValue;
    m_arrSpectrum = o.m_arrSpectrum;
    m_nSpectrumZoom = o.m_nSpectrumZoom;
    m_nSpectrumValid = o.m_nSpectrumValid;
}

int CPileData::usableSamples() const
{
    return std::clamp(int(m_nSamples), 0, int(m_arrSamples.size()));
}

void CPileData::Load(Archive& ar, int a, bool processed)
{
    ar >> m_nSamples >> m_fHeadTime >> m_nSelected >> m_nOldDecimation >> m_fToeTime >> m_nExcluded
       >> m_nOldDisplayFactor;
    if (m_nSelected == 10)
        m_nSelected = 0;

    if (a >= 2) {
        ar >> m_fDisplayFactor >> m_fHorzRatio >> m_fReserved >> m_nGain >> m_fPercent;
        readBlock(ar, m_Reserved, sizeof m_Reserved);
        ar >> m_nFftLength;
        if (m_nFftLength == 0)
            m_nFftLength = 1024;
    } else {
        m_fDisplayFactor = float(m_nOldDisplayFactor);
    }
    if (m_fHorzRatio <= 0.001f)
        m_fHorzRatio = float(m_nOldDecimation);
    if (m_fHorzRatio <= 0.001f)
        m_fHorzRatio = 1.0f;

    if (m_nSamples < 0)
        badFormat("A wave of the pile file holds a negative number of samples.");
    readFloats(ar, m_arrSamples, m_nSamples);

    if (!processed)
        return;
    if (a >= 2)
        takeAlignment(*this);
    ar >> m_nPeakCount;
    for (float& p : m_fPeak)
        ar >> p;
    if (a == 0)
        return;
    ar >> m_fFreqStep >> m_fPeakFreq >> m_fPeakValue;
    if (a == 1)
        m_nFftLength = 1024;
    if (m_nFftLength < 0)
        badFormat("A wave of the pile file holds a negative spectrum length.");
    readFloats(ar, m_arrSpectrum, m_nFftLength / 2);
    ar >> m_nSpectrumZoom >> m_nSpectrumValid;
}

void CPileData::Store(Archive& ar, bool processed)
{
    std::memset(m_Reserved, 0, sizeof m_Reserved);
    // Raw waves never move: theirs stay zeros.
    if (processed) {
        if (m_nAlignShift > 0 && m_nAlignShift < m_nSamples) {
            m_Reserved[0] = uint8_t(m_nAlignShift & 0xFF);
            m_Reserved[1] = uint8_t(uint16_t(m_nAlignShift) >> 8);
        }
        const bool own = std::isfinite(m_fOwnHeadTime);
        const bool dropped = std::isfinite(m_fDroppedPeak) && m_fDroppedPeak > 0.0f;
        if (own || dropped) {
            putFloat(m_Reserved + kOwnHeadAt, own ? m_fOwnHeadTime : std::numeric_limits<float>::quiet_NaN());
            putFloat(m_Reserved + kDroppedPeakAt, dropped ? m_fDroppedPeak : 0.0f);
            m_Reserved[kKeptFlagAt] = 1;
        }
    }
    // A processed wave with a negative transform length (a raw wave copied over it) would
    // make a file that cannot be read again.
    if (processed && m_nFftLength < 0)
        m_nFftLength = 1024;
    const int16_t n = std::max<int16_t>(m_nSamples, 0);
    ar << n << m_fHeadTime << m_nSelected << m_nOldDecimation << m_fToeTime << m_nExcluded
       << m_nOldDisplayFactor << m_fDisplayFactor << m_fHorzRatio << m_fReserved << m_nGain << m_fPercent;
    ar.write(m_Reserved, sizeof m_Reserved);
    ar << m_nFftLength;
    writeFloats(ar, m_arrSamples, n);

    if (!processed)
        return;
    ar << m_nPeakCount;
    for (float p : m_fPeak)
        ar << p;
    ar << m_fFreqStep << m_fPeakFreq << m_fPeakValue;
    if (m_nFftLength == 0)
        m_nFftLength = 1024;
    writeFloats(ar, m_arrSpectrum, std::max(m_nFftLength / 2, 0));
    ar << m_nSpectrumZoom << m_nSpectrumValid;
}

float CPileData::FindMax(bool absolute, int& index) const
{
    float best = 0.0f;
    const int n = usableSamples();
    for (int i = 0; i < n; ++i) {
        const float v = absolute ? std::fabs(m_arrSamples[size_t(i)]) : m_arrSamples[size_t(i)];
        if (v > best) {
            best = v;
            index = i;
        }
    }
    return best;
}

float CPileData::FindMin(bool absolute, int& index) const
{
    float best = 0.0f;
    const int n = usableSamples();
    for (int i = 0; i < n; ++i) {
        const float v = absolute ? std::fabs(m_arrSamples[size_t(i)]) : m_arrSamples[size_t(i)];
        if (v < best) {
            best = v;
            index = i;
        }
    }
    return best;
}

bool CPileData::IsMaxAfterMin() const
{
    int iMax = 0, iMin = 0;
    FindMax(false, iMax);
    FindMin(false, iMin);
    return iMax >= iMin;
}

void CPileData::ToggleMark(float x)
{
    for (float& p : m_fPeak) {
        if (p > 0.0f && std::fabs(p - x) < 0.0001f) {
            p = -1.0f;
            --m_nPeakCount;
            return;
        }
    }
    if (m_nPeakCount >= 5)
        return;
    for (float& p : m_fPeak) {
        if (p <= 0.0f) {
            p = x;
            ++m_nPeakCount;
            return;
        }
    }
}

void CPileData::SortMarks()
{
    if (m_nPeakCount < 2)
        return;
    float values[5];
    int n = 0;
    for (float p : m_fPeak)
        if (p > 0.0f)
            values[n++] = p;
    SortFloats(values, n, false);
    for (int i = 0; i < 5; ++i)
        m_fPeak[i] = i < n ? values[i] : -1.0f;
}

float CPileData::MeanRange(int32_t start, int32_t end) const
{
    const int n = usableSamples();
    if (start < 0)
        start = 0;
    if (end > n || end <= start)
        end = n;
    if (start >= n)
        return 0.0f;  // nothing to average
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += m_arrSamples[size_t(i)];
    return float(sum / double(end - start));
}

void CPileData::CopyMarksAndSpectrum(const CPileData& other)
{
    std::memcpy(m_fPeak, other.m_fPeak, sizeof m_fPeak);
    m_arrSpectrum = other.m_arrSpectrum;
}

}
