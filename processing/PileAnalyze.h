#pragma once
// The processing engine. Bound to one pile file, it rebuilds processed waves from raw waves
// and applies the processing steps whose parameters live in the pile header, in place.
// It owns no data: the caller binds the file, its header, the current wave and the switches
// before every call, and reads the outcome from the records.
#include "Analyze.h"
#include "records/QevFile.h"

#include <cstdint>
#include <vector>

namespace xoq {

// A distance between two marks, in samples, that falls this little short of a whole number
// counts as that number: the marks are float times, and a whole distance read back from them
// may come out a trifle short, which would lose a sample at every rebuild and alignment.
inline constexpr double kWholeSampleTolerance = 1e-3;

// Step codes of CPileAnalyze::RunStep.
enum ProcessStep : int16_t {
    StepRemoveDC = 0,
    StepIntegrate = 1,
    StepAmplify = 2,
    StepWavelet = 3,
    StepFilter = 4,
    StepSmooth = 5,
    StepRotate = 6,
    StepOffset = 7,  // no command issues it
};

class CPileAnalyze : public CAnalyze {
public:
    CPileAnalyze();
    ~CPileAnalyze() override;

    // Binding; with no pile file every operation returns at once.
    CQevFile* m_pPile = nullptr;
    CQevPileInfo* m_pHeader = nullptr;  // the bound file's own header
    int32_t m_nCurWave = 0;
    int32_t m_bAllWaves = 0;      // non-zero: steps, restores and reversal act on every wave
    int32_t m_bAutoIdentify = 0;  // 1: head found after steps and before a rebuild's, spectrum peaks picked
    int32_t m_nSpectrumKind = 0;  // 0 amplitude, 1 phase, 2 auto-power, 3 unwrapped phase
    // 1: the integration finds the head on each wave it integrates also with automatic
    // identification off. Only for waves whose head no one placed on them as they are about to
    // stand: a blow just sampled, whose head the search found on its raw samples, or waves the
    // user has just turned the integration on for. Otherwise a head the wave has stands through
    // the integration as through every step. Set it through IntegratedHeadSearch.
    int32_t m_bIntegrationFindsHead = 0;
    // Working values of the last transform.
    double m_dInterval = 0.0;  // seconds
    int32_t m_nWorkCount = 0;
    double m_dWorkLength = 0.0;

    // Runs one step with the header's parameters on the current wave or on all waves.
    void RunStep(int16_t step);
    // Replays the header's steps on one processed wave in their fixed order.
    void ApplySavedSteps(CPileData& wave);
    // Restores every processed wave from its raw wave and replays the saved steps. With
    // automatic identification the head is found on the restored wave before the steps, which
    // read it, and again after them; without it the user's marks are kept. The steps never
    // start from an earlier processing's head, so processing again repeats the first one.
    void ReprocessAll();
    // Restores the current wave or all waves; unless keep, clears the header's parameters.
    void RestoreChannels(int32_t keep);
    void RestoreChannel(int16_t index);
    // Lines the processed waves of pile up on their latest pile head: a wave whose own head
    // lies k whole samples before it stands moved k places later (its first sample repeated in
    // front), its head set to the latest. It changes nothing a rebuild reads: the wave keeps its
    // own head as it was found or set, and the largest magnitude of the samples moved out, for
    // the drawn height of the wave as it was (an infinity among them: a height that cannot be
    // measured, kept in memory only). A wave is moved only when its own head lies on it, the
    // latest head lands on one of its samples and its whole shift stays short of its sample
    // count. The raw waves stay as they are; the binding plays no part.
    static void AlignPileHeads(CQevFile& pile);
    // The alignment shift of a wave made as the sample-wise mean of the chosen processed waves
    // of pile, samples long: the mean of their shifts, rounded, at most its last sample index.
    static int16_t MeanAlignShift(const CQevFile& pile, const std::vector<int32_t>& chosen, int samples);
    // The head time (ms) a rebuild of a processed wave from its raw wave starts from: its own,
    // where the head is on the samples as the raw wave has them. The head time shown (drawing,
    // readouts, marks, printing) is the aligned one.
    static float OwnHeadTime(const CPileData& wave, float interval);
    // A head mark set by hand at time (ms) on the samples shown, interval us a sample: the
    // wave's own head is on the same place of the wave, as many whole samples earlier as the
    // alignment moved it (a mark on a sample on a sample), not before the first sample.
    static void SetHeadMark(CPileData& wave, float time, float interval);
    // The view's edits of a processed wave's samples as shown: zero the samples before a
    // sample position, or from its sample on; scale the samples from..to (within the samples
    // shown) by k; lower every sample by an amount. On a wave the alignment moved they act on
    // the wave as a whole, so that a rebuild from the raw wave keeps its drawn height as the
    // same edit made unaligned keeps it: the samples moved out stand after the last one shown,
    // where a zeroing that reaches past it takes them too and an offset moves them with the
    // rest, and the samples in front, which stand for the wave's first sample, follow it.
    static void ZeroBefore(CPileData& wave, float position);
    static void ZeroFrom(CPileData& wave, float position);
    static void ScaleSamples(CPileData& wave, int from, int to, float k);
    static void LowerSamples(CPileData& wave, float by);
    // Negates raw and processed samples of the current wave or of all waves.
    void ReverseWaves();

    // The per-wave steps.
    void RemoveDCChannel(CPileData& wave, int32_t mode);  // 1 mean removal, 2 baseline removal
    void IntegrateChannel(CPileData& wave);
    void AmplifyChannel(CPileData& wave, int16_t kind, float start, float factor);
    void WaveletChannel(CPileData& wave);
    void FilterChannel(int16_t kind, float low, float high, CPileData& wave);
    void SmoothChannel(CPileData& wave, int16_t points);
    void RotateChannel(CPileData& wave, float percent);
    void OffsetChannel(CPileData& wave);
    int16_t GetPolarity(const CPileData& wave) const;
    void NegateWave(CPileData& wave);

    // Pile head and spectra.
    void FindPileHead(CPileData& wave);
    int16_t FindFirstLobe(const float* x, float threshold, int16_t start, int16_t end) const;
    // flag 0: the engine's spectrum kind through TransformSpectrum; otherwise Spectrum.
    void ComputeSpectrum(CPileData& wave, int16_t M, int32_t flag);
    // 0, 1, 2: 1024, 2048, 4096 points (any other index: 1024).
    void ComputeAllSpectra(int16_t index);
    void FindSpectrumPeaks(CPileData& wave);
    int16_t FindSpectrumPeak(const CPileData& wave, int16_t start, int16_t end, float threshold) const;

private:
    int waveCount() const;
    template <typename F>
    void forTargets(F f);
    void handToTransforms(int n);
    // Keeps the drawn height over a step that changed the wave's largest magnitude from before.
    void rescale(CPileData& wave, float before);
    // Runs steps that rebuild wave (a restore, the saved steps) keeping its drawn height as one.
    template <typename F>
    void rebuild(CPileData& wave, F steps);
    void applySavedSteps(CPileData& wave);
    // Removes the baseline of a processed wave, faded in towards its head, leaving its display
    // factor to the caller; false when it cannot (no interval, no head index).
    bool removeBaseline(CPileData& wave);

    // The wave being rebuilt and its display factor so far.
    CPileData* m_pRebuilt = nullptr;
    double m_dRebuiltFactor = 1.0;
    bool m_bRebuiltUnmeasured = false;  // a step of the rebuild found no height to keep
};

// While it lives, engine's integration finds the head on every wave it integrates (when on is
// true); then the engine is as it was.
class IntegratedHeadSearch {
public:
    IntegratedHeadSearch(CPileAnalyze& engine, bool on) : m_engine(engine), m_was(engine.m_bIntegrationFindsHead)
    {
        if (on)
            engine.m_bIntegrationFindsHead = 1;
    }
    ~IntegratedHeadSearch() { m_engine.m_bIntegrationFindsHead = m_was; }
    IntegratedHeadSearch(const IntegratedHeadSearch&) = delete;
    IntegratedHeadSearch& operator=(const IntegratedHeadSearch&) = delete;

private:
    CPileAnalyze& m_engine;
    const int32_t m_was;
};

}
