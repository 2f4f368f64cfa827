// The processing engine on a loaded pile, with the vector kernels of the processor at hand:
// the saved steps of the header, whatever the file holds, rebuild every channel as a step
// command does, the single steps run as the Non-PIT commands run them, and the spectra are
// made as the spectrum view makes them. The first byte chooses the reader (bit 0: tagged
// file), the spectrum length (bits 1 and 2: index 0 to 2, 3 as the engine takes it) and the
// spectrum kind (bits 3 and 4); the rest is the file. Between the rebuild and the single steps
// the heads are aligned, the pile written and read back and processed again, as a session with
// the heads aligned saves and reopens it: no display factor becomes other than a finite number,
// and what the alignment wrote is read back as it was, or as absent.
#include "PileFuzzTargets.h"
#include "RecordFuzzSupport.h"

#include "platform/Prompt.h"
#include "processing/PileAnalyze.h"
#include "records/QevFile.h"

#include <cmath>
#include <cstring>

namespace {

void requireFiniteFactors(const xoq::CQevFile& f)
{
    for (const xoq::CPileData& w : f.m_arrProcessed)
        xoqfuzz::require(std::isfinite(w.m_fDisplayFactor));
}

void bind(xoq::CPileAnalyze& engine, xoq::CQevFile& f)
{
    engine.m_pPile = &f;
    engine.m_pHeader = &f.m_Header;
    engine.m_bAllWaves = 1;
    engine.m_bAutoIdentify = 1;
    engine.m_nCurWave = 0;
}

// The alignment, the file it is saved to, and the processing of the file as read back.
void alignSaveAndReopen(xoq::CQevFile& f)
{
    xoq::CPileAnalyze::AlignPileHeads(f);
    requireFiniteFactors(f);
    const float interval = f.m_Header.m_fInterval;
    for (const xoq::CPileData& w : f.m_arrProcessed)
        if (w.m_nAlignShift > 0) {
            // A moved wave has its head on one of its samples and its own head on the wave.
            const double head = double(w.m_fHeadTime) * 1000.0 / double(interval);
            xoqfuzz::require(head >= 0.0 && head < double(w.usableSamples()));
            const double own = double(w.m_fOwnHeadTime) * 1000.0 / double(interval);
            xoqfuzz::require(own >= -0.001 && own <= double(w.usableSamples()) + 0.001);
        }
    const QByteArray written = xoqfuzz::stored([&f](xoq::Archive& ar) { f.Serialize(ar); });
    xoq::CQevFile again;
    xoqfuzz::require(xoqfuzz::loadPile(again, written, 1));
    xoqfuzz::require(again.m_arrProcessed.size() == f.m_arrProcessed.size());
    for (size_t i = 0; i < f.m_arrProcessed.size(); ++i) {
        const xoq::CPileData& a = f.m_arrProcessed[i];
        const xoq::CPileData& b = again.m_arrProcessed[i];
        xoqfuzz::require(b.m_nAlignShift == a.m_nAlignShift || b.m_nAlignShift == 0);
        xoqfuzz::require(std::memcmp(&a.m_fOwnHeadTime, &b.m_fOwnHeadTime, sizeof(float)) == 0
                         || std::isnan(b.m_fOwnHeadTime));
        xoqfuzz::require(a.m_fDroppedPeak == b.m_fDroppedPeak || b.m_fDroppedPeak == 0.0f);
    }
    xoq::CPileAnalyze engine;
    bind(engine, again);
    engine.ReprocessAll();
    requireFiniteFactors(again);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The engine's warnings go to a prompt that shows nothing.
    static xoq::ScriptedPrompt quiet;
    static const xoq::PromptGuard guard(&quiet);
    quiet.clear();

    const uint8_t choice = data[0];
    xoq::CQevFile f;
    if (!xoqfuzz::loadPile(f, xoqfuzz::inputBytes(data + 1, size - 1), (choice & 1) ? 2 : 1))
        return 0;
    f.CompactWaves();

    xoq::CPileAnalyze engine;
    bind(engine, f);
    engine.ReprocessAll();
    xoqfuzz::checkPileInvariants(f);
    requireFiniteFactors(f);
    alignSaveAndReopen(f);
    for (int16_t step = xoq::StepRemoveDC; step <= xoq::StepOffset; ++step)
        engine.RunStep(step);
    xoqfuzz::checkPileInvariants(f);
    requireFiniteFactors(f);
    engine.m_nSpectrumKind = (choice >> 3) & 3;
    engine.ComputeAllSpectra(int16_t((choice >> 1) & 3));
    xoqfuzz::checkPileInvariants(f);
    for (const xoq::CPileData& w : f.m_arrProcessed)
        xoqfuzz::require(w.m_arrSpectrum.size() <= 2048);
    return 0;
}
