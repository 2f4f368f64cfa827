#include "QevFile.h"

#include "RecordUtil.h"
#include "common/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace xoq {

using records::badFormat;
using records::saturateInt16;

namespace {

int archiveVersion(const char* version)
{
    if (std::strcmp(version, "K4WV3.00") == 0)
        return 3;
    if (std::strcmp(version, "K4WV2.00") == 0)
        return 2;
    if (std::strcmp(version, "K4WV1.00") == 0)
        return 1;
    return 0;
}

// What the alignment keeps in a processed wave's reserved bytes is this program's own reading
// of bytes other writers leave as zeros, so it is believed only where it can be true of the
// wave it comes with; damage, or another program's use of the bytes, must not become a head
// mark or a drawn height. A field that cannot be true is dropped, and the wave reads as one
// without it: an own head that cannot be leaves the shift alone, as files written before it
// was kept have it; a shift that cannot be leaves a wave not moved.

// Times are worked out in floats: a sample's thousandth is rounding.
constexpr double kSampleRounding = 1e-3;
// How far the own head may lie before the shown head beyond the shift's whole samples: less
// than a sample for a head between two samples, and half a sample more for a shift rounded
// from a mean (the wave made from the mean of others).
constexpr double kReachSlack = 1.5;
// The processing steps other than the amplification and the integration (DC and baseline
// removal, filters, wavelet smoothing, rotation) raise no sample to more than a few times the
// wave's largest magnitude; this leaves room for them together and for steps run again.
constexpr double kStepsAllowance = 1024.0;

// The largest magnitude of the finite samples.
double largestFinite(const CPileData& w)
{
    double m = 0.0;
    const int n = w.usableSamples();
    for (int i = 0; i < n; ++i) {
        const double a = std::fabs(double(w.m_arrSamples[size_t(i)]));
        if (std::isfinite(a) && a > m)
            m = a;
    }
    return m;
}

// The largest magnitude a sample moved out at the end of a processed wave can have: the
// wave's largest magnitude (the larger of the samples as read and of the raw wave as a rebuild
// restores it, so that samples zeroed since leave the bound in place) times the gain the saved
// steps can give the end of a wave over the rest of it (the amplification's at the toe and
// after it, and the integration's, a sum over the whole record), times the other steps'
// allowance.
double droppedPeakBound(const CPileData& w, const CPileData& raw, long double divisor, const CQevPileInfo& h)
{
    const double largest = std::max(largestFinite(w), double(largestFinite(raw) / divisor));
    const float factor = h.m_fAmpFactor;
    double gain = std::isfinite(factor) && factor > 1.0f ? double(factor) : 1.0;
    if (h.m_nAmpType == 1)
        gain = (std::isfinite(factor) && factor > 0.0f ? double(factor) : 0.0) + 1.0;
    if (h.m_nIntegrate == 1 && h.m_nSensorType != 1)
        gain *= std::max(1.0, double(w.usableSamples()) * double(h.m_fInterval) / 1000.0);
    return kStepsAllowance * gain * largest;
}

void believeAlignment(CPileData& w, const CPileData& raw, long double divisor, const CQevPileInfo& h)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double perSample = double(h.m_fInterval) / 1000.0;  // ms
    const bool timed = perSample > 0.0 && std::isfinite(perSample);
    const double shown = w.m_fHeadTime;
    // A shift is made only with an interval, to a head that is a time.
    if (w.m_nAlignShift > 0 && !(timed && std::isfinite(shown))) {
        w.m_nAlignShift = 0;
        w.m_fOwnHeadTime = nan;
        w.m_fDroppedPeak = 0.0f;
        return;
    }
    const int shift = std::max<int>(w.m_nAlignShift, 0);
    // An own head lies on the wave, as far before the shown head as the shift moved it, or
    // less (not before the first sample); with no shift it is the shown one.
    if (std::isfinite(w.m_fOwnHeadTime)) {
        bool believed = timed && std::isfinite(shown);
        if (believed) {
            const double own = double(w.m_fOwnHeadTime) / perSample;  // in samples
            const double lead = (shown - double(w.m_fOwnHeadTime)) / perSample;
            believed = own >= -kSampleRounding && own <= w.usableSamples() + kSampleRounding
                    && lead >= -kSampleRounding && lead <= shift + kReachSlack + kSampleRounding;
        }
        if (!believed)
            w.m_fOwnHeadTime = nan;
    }
    // Samples are moved out only by a shift, and only samples of the wave as processed.
    if (w.m_fDroppedPeak > 0.0f
        && !(shift > 0 && double(w.m_fDroppedPeak) <= droppedPeakBound(w, raw, divisor, h)))
        w.m_fDroppedPeak = 0.0f;
}

}

CQevFile::CQevFile(const CQevFile& other)
    : m_Header(other.m_Header), m_nWaves(other.m_nWaves), m_arrRaw(other.m_arrRaw),
      m_arrProcessed(other.m_arrProcessed)
{
}

CQevFile& CQevFile::operator=(CQevFile other)
{
    m_Header = other.m_Header;
    m_nWaves = other.m_nWaves;
    m_arrRaw = other.m_arrRaw;
    m_arrProcessed = other.m_arrProcessed;
    return *this;
}

void CQevFile::AssignProcessing(const CQevFile& other)
{
    m_Header.AssignProcessing(other.m_Header);
    // The blow count and the marked wave count and index the wave arrays: they go with them.
    m_Header.m_nBlowCount = other.m_Header.m_nBlowCount;
    m_Header.m_nCurWave = other.m_Header.m_nCurWave;
    m_nWaves = other.m_nWaves;
    m_arrRaw = other.m_arrRaw;
    m_arrProcessed = other.m_arrProcessed;
}

void CQevFile::Serialize(Archive& ar)
{
    if (ar.isStoring()) {
        // Never claim more waves than both arrays hold.
        const int16_t n = int16_t(std::clamp<qsizetype>(
            std::min({qsizetype(m_nWaves), qsizetype(m_arrRaw.size()), qsizetype(m_arrProcessed.size())}),
            0, 32767));
        m_Header.Store(ar);
        ar << n;
        for (int i = 0; i < n; ++i)
            m_arrRaw[size_t(i)].Store(ar, false);
        for (int i = 0; i < n; ++i)
            m_arrProcessed[size_t(i)].Store(ar, true);
        return;
    }

    // Read into a fresh pile file; the header starts from ours, as an in-place read would.
    CQevFile fresh;
    fresh.m_Header = m_Header;
    if (m_nKind == KindPteFile)
        fresh.LoadPte(ar);
    else
        fresh.Load(ar);
    m_Header = fresh.m_Header;
    m_nWaves = fresh.m_nWaves;
    m_arrRaw = std::move(fresh.m_arrRaw);
    m_arrProcessed = std::move(fresh.m_arrProcessed);
}

void CQevFile::Load(Archive& ar)
{
    m_Header.Load(ar);
    const int a = archiveVersion(m_Header.m_szVersion);
    int16_t n = 0;
    if (a >= 1) {
        ar >> n;
        if (m_Header.m_nBlowCount < 1)
            m_Header.m_nBlowCount = n;
    } else {
        n = m_Header.m_nBlowCount;
    }
    if (n < 0)
        badFormat("The pile file holds a negative number of waves.");

    // Waves are appended as they are read, so a count that lies costs no memory.
    auto readWaves = [&](std::vector<CPileData>& arr, bool processed) {
        arr.clear();
        for (int i = 0; i < n; ++i) {
            if (arr.size() == arr.capacity())
                arr.reserve(arr.size() + 10);
            CPileData w;
            w.Load(ar, a, processed);
            if (a == 0) {
                w.m_nOldDecimation = 1;
                w.m_fHorzRatio = 1.0f;
            }
            if (a < 3)
                w.m_nGain = m_Header.m_nGain;
            if (processed && a == 3 && w.m_fPercent == 0.0f && size_t(i) < m_arrRaw.size())
                w.m_fPercent = m_arrRaw[size_t(i)].m_fPercent;
            arr.push_back(std::move(w));
        }
    };
    readWaves(m_arrRaw, false);
    readWaves(m_arrProcessed, true);
    m_nWaves = n;
    for (int i = 0; i < n; ++i)
        believeAlignment(m_arrProcessed[size_t(i)], m_arrRaw[size_t(i)], RawDivisor(i), m_Header);
}

long double CQevFile::RawDivisor(int i) const
{
    const CQevPileInfo& h = m_Header;
    const int16_t own = i >= 0 && size_t(i) < m_arrRaw.size() ? m_arrRaw[size_t(i)].m_nGain : 0;
    const int gain = own > 0 ? own : h.m_nGain > 0 ? h.m_nGain : 1;
    float sensitivity;
    switch (h.m_nChannelMode) {
    case 0:
        sensitivity = h.m_fSensitivity;
        break;
    case 1:
        sensitivity = h.m_fSensitivity2;
        break;
    default:
        sensitivity = i % 2 == 0 ? h.m_fSensitivity : h.m_fSensitivity2;
        break;
    }
    if (!(sensitivity >= 0.0001f))
        sensitivity = 1.0f;
    return (long double)gain * sensitivity;
}

void CQevFile::Reset()
{
    m_nWaves = 0;
    m_Header.m_nCurWave = -1;
    m_Header.m_nBlowCount = 0;
    m_Header.m_nFlawCount = 0;
    std::vector<CFlaw>().swap(m_Header.m_Flaws);
    std::vector<CPileData>().swap(m_arrRaw);
    std::vector<CPileData>().swap(m_arrProcessed);
}

int32_t CQevFile::CompactWaves()
{
    int32_t fills = 0, removals = 0;
    const size_t top = size_t(std::max<qsizetype>(
        0, std::min({qsizetype(m_nWaves), qsizetype(m_arrRaw.size()), qsizetype(m_arrProcessed.size())})));
    // Pair 0 is left alone even when it is empty. Each pair is decided on its own, so one
    // pass that keeps the order does what visiting them from the top down would.
    size_t kept = 1;
    for (size_t i = 1; i < top; ++i) {
        if (m_arrProcessed[i].m_nSamples < 1) {
            if (m_arrRaw[i].m_nSamples >= 1) {
                m_arrProcessed[i] = m_arrRaw[i];
                ++fills;
            } else {
                ++removals;
                continue;
            }
        }
        if (kept != i) {
            m_arrRaw[kept] = std::move(m_arrRaw[i]);
            m_arrProcessed[kept] = std::move(m_arrProcessed[i]);
        }
        ++kept;
    }
    if (removals > 0) {
        m_arrRaw.erase(m_arrRaw.begin() + qsizetype(kept), m_arrRaw.begin() + qsizetype(top));
        m_arrProcessed.erase(m_arrProcessed.begin() + qsizetype(kept), m_arrProcessed.begin() + qsizetype(top));
    }
    m_nWaves = int16_t(m_nWaves - removals);
    m_Header.m_nBlowCount = m_nWaves;
    return fills + removals;
}

float CQevFile::GetMinHeadTime() const
{
    float mn = 1.0e7f;
    const size_t n = std::min(size_t(std::max<int16_t>(m_nWaves, 0)), m_arrProcessed.size());
    for (size_t i = 0; i < n; ++i)
        mn = std::min(mn, m_arrProcessed[i].m_fHeadTime);
    return mn;
}

float CQevFile::GetMaxHeadTime() const
{
    float mx = 0.0f;
    const size_t n = std::min(size_t(std::max<int16_t>(m_nWaves, 0)), m_arrProcessed.size());
    for (size_t i = 0; i < n; ++i)
        mx = std::max(mx, m_arrProcessed[i].m_fHeadTime);
    return mx;
}

float CQevFile::GetToeTime(int i) const
{
    if (i < 0 || i >= m_nWaves || size_t(i) >= m_arrProcessed.size())
        return 0.0f;
    return m_arrProcessed[size_t(i)].m_fToeTime;
}

void CQevFile::SetToeTime(float t)
{
    for (CPileData& w : m_arrProcessed)
        w.m_fToeTime = t;
}

void CQevFile::UpdateVelocityLength(int16_t mode, bool tens)
{
    const int c = std::max<int16_t>(m_Header.m_nCurWave, 0);
    const float t = GetToeTime(c);
    m_Header.m_fToeTime = t;
    const float length = m_Header.m_fLength;

    // Toe times from length and velocity; without a velocity they stay as they are.
    auto setToes = [&]() {
        if (m_Header.m_nVelocity != 0)
            SetToeTime(length * 2000.0f / float(m_Header.m_nVelocity));
    };

    switch (mode) {
    case 0: {
        if (t == 0.0f)
            return;  // no toe picked: nothing to derive a velocity from
        const float v = length * 2000.0f / t;
        m_Header.m_nVelocity = tens ? saturateInt16(double(saturateInt16(double(v / 10.0f))) * 10.0)
                                    : saturateInt16(double(v));
        setToes();
        break;
    }
    case 1: {
        const float l = t * float(m_Header.m_nVelocity) / 2000.0f;
        m_Header.m_fLength = FormatC("%.1f", {l}).toFloat();
        break;
    }
    case 2:
        setToes();
        break;
    default:
        break;
    }
}

void CQevFile::SetWaveParam(float value, int which)
{
    for (CPileData& w : m_arrProcessed) {
        if (which != 0)
            w.m_nSpectrumZoom = saturateInt16(double(value));
        else
            w.m_fHorzRatio = value;
    }
}

void CQevFile::CopyHeaderGroups(const CQevPileInfo& tmpl, int16_t lock, const uint8_t* groups, bool tens)
{
    CQevPileInfo& h = m_Header;
    auto on = [&](int g) { return groups[g] == 1; };
    if (on(0))
        std::memcpy(h.m_szProjectName, tmpl.m_szProjectName, sizeof h.m_szProjectName);
    if (on(1))
        std::memcpy(h.m_szTestDate, tmpl.m_szTestDate, sizeof h.m_szTestDate);
    if (on(2))
        std::memcpy(h.m_szPourDate, tmpl.m_szPourDate, sizeof h.m_szPourDate);
    if (on(3)) {
        h.m_nPileType = tmpl.m_nPileType;
        std::memcpy(h.m_szOtherPileType, tmpl.m_szOtherPileType, sizeof h.m_szOtherPileType);
    }
    if (on(4)) {
        h.m_nDiameter = tmpl.m_nDiameter;
        h.m_nDiameter2 = tmpl.m_nDiameter2;
    }
    if (on(5))
        h.m_fLength = tmpl.m_fLength;
    if (on(6))
        h.m_nVelocity = tmpl.m_nVelocity;
    if (on(7))
        h.m_nIntegrityClass = tmpl.m_nIntegrityClass;
    if (on(8)) {
        h.m_nIntegrate = tmpl.m_nIntegrate;
        h.m_nSmoothPoints = tmpl.m_nSmoothPoints;
        h.m_nFilterType = tmpl.m_nFilterType;
        h.m_fLowCut = tmpl.m_fLowCut;
        h.m_fHighCut = tmpl.m_fHighCut;
        h.m_nAmpType = tmpl.m_nAmpType;
        h.m_fAmpFactor = tmpl.m_fAmpFactor;
        h.m_fAmpStart = tmpl.m_fAmpStart;
        h.m_nRotation = tmpl.m_nRotation;
        h.m_nWaveletMode = tmpl.m_nWaveletMode;
        h.m_fWaveletFactor = tmpl.m_fWaveletFactor;
        h.m_nRemoveDC = tmpl.m_nRemoveDC;
    }
    if (on(9)) {
        h.m_nSensorType = tmpl.m_nSensorType;
        h.m_fSensitivity = tmpl.m_fSensitivity;
        h.m_fSensitivity2 = tmpl.m_fSensitivity2;
    }
    if (on(10))
        h.m_nStrengthGrade = tmpl.m_nStrengthGrade;
    if (on(11))
        h.m_nPresetVelocity = tmpl.m_nPresetVelocity;

    const bool length = on(5), velocity = on(6);
    if ((length && velocity) || (length != velocity && lock != 0))
        UpdateVelocityLength(2, true);
    else if (length)
        UpdateVelocityLength(0, tens);
    else if (velocity)
        UpdateVelocityLength(1, true);
}

int16_t CQevFile::GetWaveList(bool selectedOnly, QList<int16_t>& list) const
{
    list.clear();
    const int n = int(std::min(size_t(std::max<int16_t>(m_nWaves, 0)), m_arrProcessed.size()));
    if (n == 0)
        return 0;
    if (!selectedOnly) {
        for (int i = 0; i < n; ++i)
            list.append(int16_t(i));
        return int16_t(n);
    }
    for (int i = 0; i < n; ++i)
        if (m_arrProcessed[size_t(i)].m_nSelected == 1)
            list.append(int16_t(i));
    if (list.isEmpty()) {
        const int c = m_Header.m_nCurWave;
        list.append(int16_t(c < 0 || c >= n ? 0 : c));
    }
    return int16_t(list.size());
}

void CQevFile::UnselectWave(int index)
{
    const int n = int(std::min(size_t(std::max<int16_t>(m_nWaves, 0)), m_arrProcessed.size()));
    if (n == 0)
        return;
    m_arrProcessed[size_t(std::clamp(index, 0, n - 1))].m_nSelected = 0;
}

}
