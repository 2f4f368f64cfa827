#include "PileAnalyze.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

namespace xoq {

namespace {

bool skipWave(const CPileData& w) { return w.m_nExcluded < 0 || w.usableSamples() < 1; }

// The largest magnitude of x[0..n) as CPileData::FindMax with absolute values finds it (a
// scan from 0.0 that takes only strictly larger values, so NaN never wins), in sixteen
// independent runs held in four vectors of the narrowest width every processor has; the
// largest of the runs is the same value. Written with vector types because the compiler
// keeps a loop over an array of runs scalar; "a > m ? a : m" is one max instruction.
float largestMagnitude(const float* x, int n)
{
    typedef float v4f __attribute__((vector_size(16)));
    typedef int32_t v4i __attribute__((vector_size(16)));
    constexpr int R = 4;  // vectors of runs, enough to hide the latency of the max
    const v4i magnitude = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    v4f m[R] = {};  // the runs' largest values so far; all +0.0
    int i = 0;
    for (; i + 4 * R <= n; i += 4 * R)
        for (int r = 0; r < R; ++r) {
            v4i bits;
            __builtin_memcpy(&bits, x + i + 4 * r, sizeof bits);
            const v4f a = (v4f)(bits & magnitude);  // fabs: the sign bit cleared
            m[r] = a > m[r] ? a : m[r];
        }
    float best = 0.0f;
    for (int r = 0; r < R; ++r)
        for (int q = 0; q < 4; ++q)
            best = m[r][q] > best ? m[r][q] : best;
    for (; i < n; ++i) {
        const float a = std::fabs(x[i]);
        best = a > best ? a : best;
    }
    return best;
}

float largestMagnitude(const CPileData& w) { return largestMagnitude(w.m_arrSamples.data(), w.usableSamples()); }

// A sampling interval that can turn a time into a sample index. Damaged or foreign files can
// hold 0 or less; the steps that need the conversion are then skipped.
bool usableInterval(float us) { return us > 0.0f && std::isfinite(us); }

// Truncates toward zero into lo..hi; false for NaN.
bool truncInto(float v, int lo, int hi, int& out)
{
    if (std::isnan(v))
        return false;
    const double t = std::trunc(double(v));
    out = t <= lo ? lo : t >= hi ? hi : int(t);
    return true;
}

// time (ms) x 1000 / interval (us), truncated, clamped into 0..n-1.
bool headIndex(const CPileData& w, float interval, int n, int& h)
{
    return truncInto(w.m_fHeadTime * 1000.0f / interval, 0, n - 1, h);
}

// A time in ms k whole samples earlier at interval us, not before the first sample. A time on
// a sample lands on a sample again, written as the head search writes one: worked out from the
// times it may fall a trifle short of it, and the steps, which truncate a head to its sample,
// would read the sample before.
float samplesEarlier(float time, int k, float interval)
{
    const double at = double(time) * 1000.0 / double(interval);
    const double sample = std::round(at);
    if (std::fabs(at - sample) < kWholeSampleTolerance && std::fabs(sample) < double(1 << 30)) {
        const int i = std::max(int(sample) - k, 0);
        return float(i) * interval / 1000;
    }
    const double earlier = double(time) - double(k) * double(interval) / 1000.0;
    return earlier > 0.0 ? float(earlier) : 0.0f;
}

// A display factor as a float, or, where it is no finite float (a height out of a float's
// range, or made from no number), the factor it would replace, itself finite.
float finiteFactor(double factor, float instead)
{
    const auto f = float(factor);
    return std::isfinite(f) ? f : std::isfinite(instead) ? instead : 1.0f;
}

// Where the alignment moved a wave, its samples in front stand for its first sample: after an
// edit of the samples shown they follow it again, as the alignment made them.
void followFirstSample(CPileData& wave)
{
    const int n = wave.usableSamples();
    const int shift = wave.m_nAlignShift;
    if (shift <= 0 || shift >= n)
        return;
    float* s = wave.m_arrSamples.data();
    std::fill(s, s + shift, s[shift]);
}

// The range the samples the alignment moved out of a wave lie in: the one kept beside their
// largest magnitude while it agrees with it, else within that magnitude either way. False when
// nothing is known of them (none moved out, or moved in a file that kept the shift alone).
bool movedOutRange(const CPileData& wave, float& low, float& high)
{
    const float peak = wave.m_fDroppedPeak;
    if (!(std::isfinite(peak) && peak >= 0.0f))
        return false;
    const float lo = wave.m_fDroppedLow, hi = wave.m_fDroppedHigh;
    if (lo <= hi && std::max(std::fabs(lo), std::fabs(hi)) == peak) {
        low = lo;
        high = hi;
        return true;
    }
    if (peak == 0.0f)
        return false;
    low = -peak;
    high = peak;
    return true;
}

// What the alignment holds apart of the samples moved out: their range and largest magnitude.
void keepMovedOut(CPileData& wave, float low, float high)
{
    const float peak = std::max(std::fabs(low), std::fabs(high));
    if (!std::isfinite(peak))
        return;
    wave.m_fDroppedLow = low;
    wave.m_fDroppedHigh = high;
    wave.m_fDroppedPeak = peak;
}

// Samples moved out, by an edit that zeroed them all (true) or some of them.
void zeroMovedOut(CPileData& wave, bool all)
{
    if (wave.m_nAlignShift <= 0)
        return;
    float low = 0.0f, high = 0.0f;
    if (all)
        keepMovedOut(wave, 0.0f, 0.0f);
    else if (movedOutRange(wave, low, high))
        keepMovedOut(wave, std::min(low, 0.0f), std::max(high, 0.0f));
}

// Shows message 66 at most once between construction and destruction.
class CommandScope {
public:
    template <typename Begin, typename End>
    CommandScope(Begin begin, End end) : m_end(end) { begin(); }
    ~CommandScope() { m_end(); }

private:
    std::function<void()> m_end;
};

}

CPileAnalyze::CPileAnalyze() = default;

CPileAnalyze::~CPileAnalyze() = default;

int CPileAnalyze::waveCount() const
{
    if (!m_pPile)
        return 0;
    // The arrays and the count agree in every file the records build; never trust more.
    const size_t n = std::min({size_t(std::max<int16_t>(m_pPile->m_nWaves, 0)), m_pPile->m_arrRaw.size(),
                               m_pPile->m_arrProcessed.size()});
    return int(n);
}

template <typename F>
void CPileAnalyze::forTargets(F f)
{
    const int count = waveCount();
    if (m_bAllWaves != 0) {
        for (int i = 0; i < count; ++i)
            f(i);
    } else if (m_nCurWave >= 0 && m_nCurWave < count) {
        f(m_nCurWave);
    }
}

void CPileAnalyze::handToTransforms(int n)
{
    m_nWorkCount = n;
    m_dWorkLength = n * m_dInterval;
    SetCount(m_nWorkCount);
    SetLength(m_dWorkLength);
}

void CPileAnalyze::rescale(CPileData& wave, float before)
{
    const float after = largestMagnitude(wave);
    // A wave with samples that are no finite number has no height to keep: its factor stays.
    const bool measured = std::isfinite(before) && std::isfinite(after);
    if (&wave == m_pRebuilt) {
        if (after < 0.0001f)
            m_dRebuiltFactor = 1.0;
        else if (measured)
            m_dRebuiltFactor = m_dRebuiltFactor * before / after;
        else
            m_bRebuiltUnmeasured = true;
        return;
    }
    // In double and rounded once: a step that leaves the largest magnitude as it was leaves
    // the factor exactly as it was (a product of two floats is exact in a double).
    if (after < 0.0001f)
        wave.m_fDisplayFactor = 1.0f;
    else if (measured)
        wave.m_fDisplayFactor
            = finiteFactor(double(before) * wave.m_fDisplayFactor / after, wave.m_fDisplayFactor);
    else
        wave.m_fDisplayFactor = finiteFactor(wave.m_fDisplayFactor, 1.0f);
}

template <typename F>
void CPileAnalyze::rebuild(CPileData& wave, F steps)
{
    if (m_pRebuilt) {
        steps();
        return;
    }
    // The factor is carried in double through every rescale of the rebuild and rounded once
    // at its end. Rounded at each step it would wander by an ulp or two between rebuilds to
    // the same samples, as the largest magnitudes in between differ.
    m_pRebuilt = &wave;
    const float was = finiteFactor(wave.m_fDisplayFactor, 1.0f);
    m_dRebuiltFactor = was;
    m_bRebuiltUnmeasured = false;
    steps();
    m_pRebuilt = nullptr;
    // A height that could not be measured at one step (an overflow) breaks the chain the others
    // make: the wave keeps its factor, at this rebuild as at the next.
    wave.m_fDisplayFactor = m_bRebuiltUnmeasured ? was : finiteFactor(m_dRebuiltFactor, was);
}

void CPileAnalyze::RunStep(int16_t step)
{
    if (!m_pPile)
        return;
    auto processed = [this](int i) -> CPileData& { return m_pPile->m_arrProcessed[size_t(i)]; };
    if (step == StepOffset) {
        forTargets([&](int i) { OffsetChannel(processed(i)); });
        return;
    }
    if (!m_pHeader)
        return;
    CQevPileInfo& h = *m_pHeader;
    switch (step) {
    case StepRemoveDC:
        forTargets([&](int i) { RemoveDCChannel(processed(i), 1); });
        break;
    case StepIntegrate:
        forTargets([&](int i) { IntegrateChannel(processed(i)); });
        break;
    case StepAmplify:
        if (h.m_nAmpType > 1 || h.m_fAmpFactor > 1.0f)
            forTargets([&](int i) { AmplifyChannel(processed(i), h.m_nAmpType, h.m_fAmpStart, h.m_fAmpFactor); });
        break;
    case StepWavelet:
        forTargets([&](int i) { WaveletChannel(processed(i)); });
        break;
    case StepFilter:
        if (h.m_nFilterType >= 0) {
            m_dInterval = double(h.m_fInterval) / 1000000.0;
            forTargets([&](int i) { FilterChannel(h.m_nFilterType, h.m_fLowCut, h.m_fHighCut, processed(i)); });
        }
        break;
    case StepSmooth:
        if (h.m_nSmoothPoints > 2)
            forTargets([&](int i) { SmoothChannel(processed(i), h.m_nSmoothPoints); });
        break;
    case StepRotate:
        forTargets([&](int i) { RotateChannel(processed(i), float(h.m_nRotation)); });
        break;
    default:
        break;
    }
}

void CPileAnalyze::ApplySavedSteps(CPileData& wave)
{
    if (!m_pPile || !m_pHeader || wave.usableSamples() < 1)
        return;
    rebuild(wave, [&] { applySavedSteps(wave); });
}

void CPileAnalyze::applySavedSteps(CPileData& wave)
{
    CQevPileInfo& h = *m_pHeader;
    m_dInterval = double(h.m_fInterval) / 1000000.0;
    h.m_nRemoveDC = 1;
    RemoveDCChannel(wave, h.m_nSensorType == 1 ? 2 : 1);
    if (h.m_nIntegrate == 1 && h.m_nSensorType != 1)
        IntegrateChannel(wave);
    if (h.m_fWaveletFactor > 0.0f)
        WaveletChannel(wave);
    if (h.m_nFilterType >= 0)
        FilterChannel(h.m_nFilterType, h.m_fLowCut, h.m_fHighCut, wave);
    if (h.m_nSmoothPoints > 2)
        SmoothChannel(wave, h.m_nSmoothPoints);
    if (h.m_nAmpType == 2 || (h.m_nAmpType < 2 && h.m_fAmpFactor > 1.0f)) {
        if (h.m_fAmpStart > 0.8 * h.m_fLength)
            h.m_fAmpStart = 0.0f;
        AmplifyChannel(wave, h.m_nAmpType, h.m_fAmpStart, h.m_fAmpFactor);
    }
    if (h.m_nRotation != 0)
        RotateChannel(wave, float(h.m_nRotation));
    if (m_bAutoIdentify == 1)
        FindPileHead(wave);
}

void CPileAnalyze::ReprocessAll()
{
    const int count = waveCount();
    for (int i = 0; i < count; ++i) {
        CPileData& wave = m_pPile->m_arrProcessed[size_t(i)];
        rebuild(wave, [&] {
            RestoreChannel(int16_t(i));
            // The steps read the head: found on this restored wave, not kept from the last
            // processing, whose head would make each processing depend on the one before.
            if (m_bAutoIdentify == 1)
                FindPileHead(wave);
            ApplySavedSteps(wave);
        });
    }
}

void CPileAnalyze::RestoreChannels(int32_t keep)
{
    if (!m_pPile)
        return;
    forTargets([this](int i) { RestoreChannel(int16_t(i)); });
    if (!m_pHeader)
        return;
    CQevPileInfo& h = *m_pHeader;
    h.m_fAmpFactor = 1.0f;
    if (keep == 0) {
        h.m_nIntegrate = 0;
        h.m_nRemoveDC = 0;
        h.m_nSmoothPoints = 0;
        h.m_nAmpType = 0;
        h.m_nRotation = 0;
        h.m_fLowCut = 0.0f;
        h.m_fHighCut = 0.0f;
        h.m_fAmpStart = 0.0f;
        h.m_fWaveletFactor = 0.0f;
        h.m_nFilterType = -1;
    }
}

void CPileAnalyze::RestoreChannel(int16_t index)
{
    if (!m_pPile || !m_pHeader || index < 0 || index >= waveCount())
        return;
    const CQevPileInfo& h = *m_pHeader;
    CPileData& wave = m_pPile->m_arrProcessed[size_t(index)];
    const CPileData& raw = m_pPile->m_arrRaw[size_t(index)];

    const int16_t oldDecimation = wave.m_nOldDecimation;
    const float horzRatio = wave.m_fHorzRatio;
    const float headTime = OwnHeadTime(wave, h.m_fInterval);
    const float toeTime = wave.m_fToeTime;
    const float displayFactor = wave.m_fDisplayFactor;
    const int16_t selected = wave.m_nSelected;
    // The height drawn is that of the wave before any alignment: with what it moved out.
    const float before = std::max(largestMagnitude(wave), wave.m_fDroppedPeak);

    wave = raw;

    const long double divisor = m_pPile->RawDivisor(index);
    const int n = wave.usableSamples();
    float* x = wave.m_arrSamples.data();
    for (int i = 0; i < n; ++i)
        x[i] = float(x[i] / divisor);

    wave.m_nOldDecimation = oldDecimation;
    wave.m_fHorzRatio = horzRatio;
    wave.m_fHeadTime = headTime;
    wave.m_fToeTime = toeTime;
    wave.m_fDisplayFactor = displayFactor;
    wave.m_nSelected = selected;
    wave.m_nAlignShift = 0;
    wave.m_fOwnHeadTime = std::numeric_limits<float>::quiet_NaN();
    wave.m_fDroppedPeak = 0.0f;
    wave.m_fDroppedLow = wave.m_fDroppedHigh = std::numeric_limits<float>::quiet_NaN();
    wave.m_fOffset = 0.0f;
    rescale(wave, before);
}

void CPileAnalyze::AlignPileHeads(CQevFile& pile)
{
    const float interval = pile.m_Header.m_fInterval;
    if (!usableInterval(interval))
        return;
    const float ref = pile.GetMaxHeadTime();
    // Where the latest head falls in samples; a wave too short to hold it is not moved, or its
    // mark would stand past its last sample and its head be pushed out.
    const double landing = double(ref) * 1000.0 / double(interval);
    const size_t count = std::min(size_t(std::max<int16_t>(pile.m_nWaves, 0)), pile.m_arrProcessed.size());
    for (size_t w = 0; w < count; ++w) {
        CPileData& wave = pile.m_arrProcessed[w];
        const int n = wave.usableSamples();
        const int done = std::max<int>(wave.m_nAlignShift, 0);
        if (!(landing + kWholeSampleTolerance < double(n)))
            continue;
        // Measured from the wave's own head, so that what each move leaves of a sample does not
        // add up: the own head stays less than a sample more than the shift before the shown
        // one. An own head off the wave (a mark as damaged as it came) leaves the wave alone, as
        // does a distance that is no sample count of it (a far or undefined head).
        const float own = OwnHeadTime(wave, interval);
        const double at = double(own) * 1000.0 / double(interval);
        if (!(at >= 0.0 && at <= double(n)))
            continue;
        const double distance = landing - at;
        if (!(distance >= 0.0 && distance < double(n)))
            continue;
        const int k = int(std::min(distance + kWholeSampleTolerance, double(n - 1))) - done;
        if (k <= 0)
            continue;
        float* s = wave.m_arrSamples.data();
        // What a rebuild reads is held apart: the own head as it stands, not worked back from
        // the shift, which drops what the head had of a sample, and what the samples moved out
        // spanned. An infinity among them (a step that overflowed) leaves a wave whose height
        // cannot be measured, as it is where it stands: its factor is kept, and it is never
        // written to a file.
        wave.m_fOwnHeadTime = own;
        const float inf = std::numeric_limits<float>::infinity();
        float low = inf, high = -inf;
        bool overflowed = false;
        for (int j = n - k; j < n; ++j) {
            if (std::isinf(s[j]))
                overflowed = true;
            else if (!std::isnan(s[j])) {
                low = std::min(low, s[j]);
                high = std::max(high, s[j]);
            }
        }
        float wasLow = 0.0f, wasHigh = 0.0f;
        if (overflowed || std::isinf(wave.m_fDroppedPeak)) {
            wave.m_fDroppedPeak = inf;
        } else {
            if (movedOutRange(wave, wasLow, wasHigh)) {
                low = std::min(low, wasLow);
                high = std::max(high, wasHigh);
            }
            if (low <= high)
                keepMovedOut(wave, low, high);
        }
        for (int j = n - 1; j >= k; --j)
            s[j] = s[j - k];
        std::fill(s, s + k, s[k]);
        wave.m_fHeadTime = ref;
        wave.m_nAlignShift = int16_t(done + k);
    }
}

void CPileAnalyze::ZeroBefore(CPileData& wave, float position)
{
    const int n = wave.usableSamples();
    for (int i = 0; i < n && float(i) < position; ++i)
        wave.m_arrSamples[size_t(i)] = 0.0f;
    // The samples moved out stand after the last one shown, one position each.
    const int shift = std::max<int>(wave.m_nAlignShift, 0);
    if (shift > 0 && float(n) < position)
        zeroMovedOut(wave, float(n + shift - 1) < position);
    followFirstSample(wave);
}

void CPileAnalyze::ZeroFrom(CPileData& wave, float position)
{
    const int n = wave.usableSamples();
    const double start = std::isnan(position) ? 0.0 : std::trunc(double(position));
    const int from = int(std::clamp(start, 0.0, double(n)));
    for (int i = from; i < n; ++i)
        wave.m_arrSamples[size_t(i)] = 0.0f;
    const int shift = std::max<int>(wave.m_nAlignShift, 0);
    if (shift > 0 && start < double(n + shift))
        zeroMovedOut(wave, start <= double(n));
    followFirstSample(wave);
}

void CPileAnalyze::ScaleSamples(CPileData& wave, int from, int to, float k)
{
    const int n = wave.usableSamples();
    for (int i = std::max(from, 0); i <= to && i < n; ++i)
        wave.m_arrSamples[size_t(i)] *= k;
    followFirstSample(wave);
}

void CPileAnalyze::LowerSamples(CPileData& wave, float by)
{
    const int n = wave.usableSamples();
    for (int i = 0; i < n; ++i)
        wave.m_arrSamples[size_t(i)] -= by;
    float low = 0.0f, high = 0.0f;
    if (wave.m_nAlignShift > 0 && movedOutRange(wave, low, high))
        keepMovedOut(wave, low - by, high - by);
    followFirstSample(wave);
}

int16_t CPileAnalyze::MeanAlignShift(const CQevFile& pile, const std::vector<int32_t>& chosen, int samples)
{
    double shift = 0.0;
    int counted = 0;
    for (int32_t c : chosen) {
        if (c < 0 || size_t(c) >= pile.m_arrProcessed.size())
            continue;
        shift += std::max<int16_t>(pile.m_arrProcessed[size_t(c)].m_nAlignShift, 0);
        ++counted;
    }
    if (counted == 0)
        return 0;
    const double lastSample = std::max(double(samples) - 1.0, 0.0);
    return int16_t(std::min(std::round(shift / counted), lastSample));
}

float CPileAnalyze::OwnHeadTime(const CPileData& wave, float interval)
{
    if (!std::isnan(wave.m_fOwnHeadTime))
        return wave.m_fOwnHeadTime;
    // Moved in a file written before the own head was kept: as far back as the samples moved.
    if (wave.m_nAlignShift <= 0 || !usableInterval(interval))
        return wave.m_fHeadTime;
    return samplesEarlier(wave.m_fHeadTime, wave.m_nAlignShift, interval);
}

void CPileAnalyze::SetHeadMark(CPileData& wave, float time, float interval)
{
    wave.m_fHeadTime = time;
    if (wave.m_nAlignShift <= 0 || !usableInterval(interval))
        wave.m_fOwnHeadTime = std::numeric_limits<float>::quiet_NaN();
    else
        wave.m_fOwnHeadTime = samplesEarlier(time, wave.m_nAlignShift, interval);
}

void CPileAnalyze::ReverseWaves()
{
    if (!m_pPile)
        return;
    forTargets([this](int i) {
        NegateWave(m_pPile->m_arrRaw[size_t(i)]);
        NegateWave(m_pPile->m_arrProcessed[size_t(i)]);
    });
}

void CPileAnalyze::RemoveDCChannel(CPileData& wave, int32_t mode)
{
    if (!m_pHeader || skipWave(wave))
        return;
    const float before = largestMagnitude(wave);
    if (mode == 2) {
        if (removeBaseline(wave))
            rescale(wave, before);
        return;
    }
    const CQevPileInfo& h = *m_pHeader;
    const int k = std::abs(int(h.m_nDelayPoints)) / 2;
    RemoveDC(wave.m_arrSamples.data(), wave.usableSamples(), k, int16_t(h.m_nSensorType == 1 ? 0 : mode));
    rescale(wave, before);
}

bool CPileAnalyze::removeBaseline(CPileData& wave)
{
    const float interval = m_pHeader->m_fInterval;
    if (!usableInterval(interval))
        return false;
    // The taper index may lie past the wave (the fade then covers all of it); only values
    // beyond any int are cut.
    int head = 0;
    if (!truncInto(wave.m_fHeadTime * 1000.0f / interval, 0, 1 << 30, head))
        return false;
    RemoveBaseline(wave.m_arrSamples.data(), wave.usableSamples(), 0, head);
    return true;
}

void CPileAnalyze::IntegrateChannel(CPileData& wave)
{
    if (!m_pHeader || skipWave(wave))
        return;
    const float interval = m_pHeader->m_fInterval;
    // The integral is scaled by the interval: without one it would only flatten the wave.
    if (!usableInterval(interval))
        return;
    const int n = wave.usableSamples();
    float* x = wave.m_arrSamples.data();
    const float before = largestMagnitude(wave);
    Integrate(x, x, n, 0);
    for (int i = 0; i < n; ++i)
        x[i] = x[i] * interval / 1000.0f;
    // The integrated wave has its head elsewhere than the wave it was made of; found here with
    // automatic identification, or where no one placed the head the wave has. Else the head
    // is the user's and stands, and the baseline below fades in towards it.
    if (m_bAutoIdentify == 1 || m_bIntegrationFindsHead == 1)
        FindPileHead(wave);
    // The baseline removal belongs to the integration: the drawn height is kept once, from
    // before the integration to its end. Its own rescale on top would multiply the height by
    // the removal's change at every integration, and so at every rebuild of the wave.
    if (m_pHeader->m_nRemoveDC == 1)
        removeBaseline(wave);
    if (m_bAutoIdentify == 1)
        FindPileHead(wave);
    rescale(wave, before);
}

void CPileAnalyze::AmplifyChannel(CPileData& wave, int16_t kind, float start, float factor)
{
    if (!m_pHeader || skipWave(wave))
        return;
    const float interval = m_pHeader->m_fInterval;
    const int velocity = m_pHeader->m_nVelocity;
    // Depths become times through the velocity and times become indexes through the interval.
    if (!usableInterval(interval) || velocity <= 0)
        return;
    const int n = wave.usableSamples();
    float* x = wave.m_arrSamples.data();

    const float headUs = wave.m_fHeadTime * 1000.0f;
    int h = 0;
    if (!truncInto(headUs / interval, 0, n - 1, h))
        return;
    const float startUs = start * 2000000.0f / float(velocity);
    int offset = 0;
    if (!truncInto(startUs / interval, -n, n, offset))
        return;
    int from = h + offset;
    const float toeUs = wave.m_fToeTime * 1000.0f;
    int toeOffset = 0;
    if (!truncInto(toeUs / interval, -n, n, toeOffset))
        return;
    const int to = std::clamp(h + toeOffset, 0, n - 1);
    if (from > to)
        from = h;
    from = std::max(from, 0);

    float gain = factor;
    int32_t linear = kind;
    if (kind == 2) {
        // Full scale: the head sample's magnitude at the toe. A toe sample of 0 leaves the
        // gain undefined, so that wave is left alone.
        if (x[to] == 0.0f)
            return;
        gain = std::fabs(x[h] / x[to]);
        if (!std::isfinite(gain))
            return;
        linear = 0;
    }
    const float before = largestMagnitude(wave);
    AmplifyRamp(linear, from, to, gain, x, n);
    rescale(wave, before);
}

void CPileAnalyze::WaveletChannel(CPileData& wave)
{
    if (!m_pHeader || skipWave(wave))
        return;
    const int n = wave.usableSamples();
    float* x = wave.m_arrSamples.data();
    const float before = largestMagnitude(wave);
    m_nPolarity = GetPolarity(wave);
    m_pHeader->m_nWaveletMode = 1;
    handToTransforms(n);
    std::vector<double> work(x, x + n);
    WaveletSmooth(m_pHeader->m_fWaveletFactor, m_pHeader->m_nWaveletMode, n, work.data());
    for (int i = 0; i < n; ++i)
        x[i] = float(work[size_t(i)]);
    if (m_bAutoIdentify == 1)
        FindPileHead(wave);
    rescale(wave, before);
}

void CPileAnalyze::FilterChannel(int16_t kind, float low, float high, CPileData& wave)
{
    double f1 = 0.0, f2 = 0.0;
    switch (kind) {
    case 0:
        if (!(high > 0.0f))
            return;
        f1 = high;
        break;
    case 1:
        if (!(low > 0.0f))
            return;
        f1 = low;
        break;
    case 2:
    case 3:
        if (!(low > 0.0f && high > 0.0f && high > low))
            return;
        f1 = low;
        f2 = high;
        break;
    default:
        return;
    }
    if (skipWave(wave))
        return;
    // Cut-offs become angles per sample through the interval; without one the design would
    // divide by zero.
    if (!(m_dInterval > 0.0) || !std::isfinite(m_dInterval))
        return;
    const int n = wave.usableSamples();
    float* x = wave.m_arrSamples.data();
    const float before = largestMagnitude(wave);
    m_nPolarity = GetPolarity(wave);
    handToTransforms(n);
    constexpr int kTaps = 81;
    double taps[kTaps];
    DesignFIR(kind, f1, f2, kTaps, taps);
    std::vector<double> work(x, x + n);
    ConvolveCentred(n, work.data(), kTaps, taps);
    for (int i = 0; i < n; ++i)
        x[i] = float(work[size_t(i)]);
    if (m_bAutoIdentify == 1)
        FindPileHead(wave);
    rescale(wave, before);
}

void CPileAnalyze::SmoothChannel(CPileData& wave, int16_t points)
{
    if (skipWave(wave))
        return;
    const int n = wave.usableSamples();
    float* x = wave.m_arrSamples.data();
    const float before = largestMagnitude(wave);
    std::vector<float> copy(static_cast<size_t>(n));
    Smooth(x, copy.data(), n, points);
    std::copy(copy.begin(), copy.end(), x);
    if (m_bAutoIdentify == 1)
        FindPileHead(wave);
    rescale(wave, before);
}

void CPileAnalyze::RotateChannel(CPileData& wave, float percent)
{
    if (!m_pHeader || skipWave(wave))
        return;
    const float interval = m_pHeader->m_fInterval;
    if (!usableInterval(interval))
        return;
    const int n = wave.usableSamples();
    int h = 0;
    if (!headIndex(wave, interval, n, h))
        return;
    const float before = largestMagnitude(wave);
    RemoveDrift(wave.m_arrSamples.data(), n, percent, h, 0);
    rescale(wave, before);
}

void CPileAnalyze::OffsetChannel(CPileData& wave)
{
    if (skipWave(wave))
        return;
    const int n = wave.usableSamples();
    float* x = wave.m_arrSamples.data();
    const float before = largestMagnitude(wave);
    for (int i = 0; i < n; ++i)
        x[i] += wave.m_fOffset;
    wave.m_fOffset = 0.0f;
    rescale(wave, before);
}

int16_t CPileAnalyze::GetPolarity(const CPileData& wave) const
{
    if (!m_pHeader)
        return 0;
    if ((m_pHeader->m_nSensorType == 1 || m_pHeader->m_nIntegrate == 1) && wave.IsMaxAfterMin())
        return 1;
    return 0;
}

void CPileAnalyze::NegateWave(CPileData& wave)
{
    const int n = wave.usableSamples();
    float* x = wave.m_arrSamples.data();
    for (int i = 0; i < n; ++i)
        x[i] = -x[i];
}

void CPileAnalyze::FindPileHead(CPileData& wave)
{
    if (!m_pHeader || !std::isfinite(m_pHeader->m_fInterval))
        return;
    const int half = wave.usableSamples() / 2;
    if (half <= 0)
        return;
    const float* x = wave.m_arrSamples.data();
    const float threshold = largestMagnitude(x, half) / 10;
    int h = FindFirstLobe(x, threshold, 0, int16_t(half));
    if (h <= 0)
        h = std::abs(int(m_pHeader->m_nDelayPoints));
    // A delay the file gives beyond its own record is no trigger on this wave.
    if (h >= wave.usableSamples())
        h = 0;
    wave.m_fHeadTime = h * m_pHeader->m_fInterval / 1000;
    // On moved samples the head found is the wave's own as many samples earlier.
    const int shift = std::max<int>(wave.m_nAlignShift, 0);
    wave.m_fOwnHeadTime = shift > 0 ? float(std::max(h - shift, 0)) * m_pHeader->m_fInterval / 1000
                                    : std::numeric_limits<float>::quiet_NaN();
    wave.m_fToeTime = m_pHeader->ConvertByVelocity(m_pHeader->m_fLength, 1);
}

int16_t CPileAnalyze::FindFirstLobe(const float* x, float threshold, int16_t start, int16_t end) const
{
    if (start > end)
        return -1;
    if (!x || start < 0)
        return -1;
    // First pass: a lobe of at least 8 counted samples at or above the threshold, allowing
    // single dips; its peak is taken from the samples before the first dip.
    int16_t run = 0, below = 0;
    bool started = false, dipped = false;
    float peak = 0.0f;
    int16_t peakAt = 0;
    for (int16_t i = start; i < end; ++i) {
        const float a = std::fabs(x[i]);
        if (a >= threshold) {
            if (!dipped) {
                if (!started) {
                    started = true;
                    peak = 0.0f;
                }
                if (a > peak) {
                    peak = a;
                    peakAt = i;
                }
            }
            below = 0;
            if (++run >= 8)
                break;
        } else {
            if (!dipped) {
                if (started) {
                    started = false;
                    dipped = true;
                }
            } else {
                ++run;
            }
            if (++below >= 2) {
                run = 0;
                peak = 0.0f;
                started = false;
                dipped = false;
            }
            if (i >= end - 1)
                return -1;
        }
    }
    // Second pass: follow the lobe to its peak, ending at a change of sign or after 8
    // samples without a larger magnitude.
    const float polarity = x[peakAt];
    float best = std::fabs(polarity);
    int16_t bestAt = peakAt;
    int16_t still = 0;
    for (int16_t j = peakAt; j < end; ++j) {
        if (x[j] * polarity < 0.0f)
            return bestAt;
        if (std::fabs(x[j]) > best) {
            best = std::fabs(x[j]);
            bestAt = j;
            still = 0;
        } else if (++still >= 8) {
            return bestAt;
        }
    }
    return 0;
}

void CPileAnalyze::ComputeSpectrum(CPileData& wave, int16_t M, int32_t flag)
{
    if (!m_pHeader || wave.m_nExcluded < 0 || wave.usableSamples() < 1)
        return;
    CommandScope scope([this] { BeginCommand(); }, [this] { EndCommand(); });
    const int n = wave.usableSamples();
    const float interval = m_pHeader->m_fInterval;
    m_dInterval = double(interval) / 1000000.0;
    handToTransforms(n);
    // A record the transforms cannot use leaves the wave as it was.
    if (!IsValid()) {
        ReportNotInitialized();
        return;
    }
    if (M < 2 || (M & (M - 1)) != 0)
        return;
    std::vector<float> out(size_t(M), 0.0f);
    int index = 0;
    const float largest = flag == 0 ? TransformSpectrum(wave.m_arrSamples.data(), out.data(), m_nSpectrumKind, M, n, index)
                                    : Spectrum(wave.m_arrSamples.data(), out.data(), m_nSpectrumKind, M, n, index);
    const float df = 1000000.0f / (float(M) * interval);
    wave.m_fPeakValue = largest;
    wave.m_nSpectrumValid = 1;
    wave.m_fFreqStep = df;
    wave.m_fPeakFreq = index * df;
    wave.m_nFftLength = M;
    wave.m_arrSpectrum.assign(out.begin(), out.begin() + M / 2);
    if (m_bAutoIdentify == 1)
        FindSpectrumPeaks(wave);
}

void CPileAnalyze::ComputeAllSpectra(int16_t index)
{
    if (!m_pPile || !m_pHeader)
        return;
    const int16_t M = index == 1 ? 2048 : index == 2 ? 4096 : 1024;
    m_dInterval = double(m_pHeader->m_fInterval) / 1000000.0;
    CommandScope scope([this] { BeginCommand(); }, [this] { EndCommand(); });
    const int count = waveCount();
    for (int i = 0; i < count; ++i)
        ComputeSpectrum(m_pPile->m_arrProcessed[size_t(i)], M, 0);
}

void CPileAnalyze::FindSpectrumPeaks(CPileData& wave)
{
    const int L = std::min<int>(wave.m_nFftLength / 2, int(wave.m_arrSpectrum.size()));
    const float threshold = wave.m_fPeakValue / 4;
    const float df = wave.m_fFreqStep;
    int16_t count = 0;
    int s = 0;
    while (count < 5 && L > 0) {
        const int k = FindSpectrumPeak(wave, int16_t(s), int16_t(L), threshold);
        if (k <= 0)
            break;
        wave.m_fPeak[count++] = k * df;
        s = k + 1;
        if (s > L - 1)
            break;
    }
    wave.m_nPeakCount = count;
}

int16_t CPileAnalyze::FindSpectrumPeak(const CPileData& wave, int16_t start, int16_t end, float threshold) const
{
    const float* v = wave.m_arrSpectrum.data();
    end = int16_t(std::min<int>(end, int(wave.m_arrSpectrum.size())));
    if (start < 0)
        start = 0;
    int16_t result = -1, rise = 0, fall = 0;
    int16_t i = int16_t(start + 1);
    while (i < end) {
        if (v[i] < threshold) {
            ++i;
            continue;
        }
        while (i < end && v[i - 1] < v[i]) {
            result = i;
            ++rise;
            ++i;
        }
        if (rise < 1) {
            result = -1;
            rise = 0;
            ++i;
            continue;
        }
        while (i < end && v[i - 1] > v[i]) {
            ++fall;
            ++i;
        }
        if (fall < 1) {
            // A top of two equal values: the rise is kept, so the next fall ends the search.
            result = -1;
            fall = 0;
            ++i;
            continue;
        }
        return result;
    }
    return -1;
}

}
