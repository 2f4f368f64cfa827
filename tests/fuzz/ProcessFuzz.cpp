// The processing engine on a loaded pile, with the vector kernels of the processor at hand:
// the saved steps of the header, whatever the file holds, rebuild every channel as a step
// command does, the single steps run as the Non-PIT commands run them, and the spectra are
// made as the spectrum view makes them. The first byte chooses the reader (bit 0: tagged
// file), the spectrum length (bits 1 and 2: index 0 to 2, 3 as the engine takes it) and the
// spectrum kind (bits 3 and 4); the rest is the file.
#include "PileFuzzTargets.h"
#include "RecordFuzzSupport.h"

#include "platform/Prompt.h"
#include "processing/PileAnalyze.h"
#include "records/QevFile.h"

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
    engine.m_pPile = &f;
    engine.m_pHeader = &f.m_Header;
    engine.m_bAllWaves = 1;
    engine.m_bAutoIdentify = 1;
    engine.m_nCurWave = 0;
    engine.ReprocessAll();
    xoqfuzz::checkPileInvariants(f);
    for (int16_t step = xoq::StepRemoveDC; step <= xoq::StepOffset; ++step)
        engine.RunStep(step);
    xoqfuzz::checkPileInvariants(f);
    engine.m_nSpectrumKind = (choice >> 3) & 3;
    engine.ComputeAllSpectra(int16_t((choice >> 1) & 3));
    xoqfuzz::checkPileInvariants(f);
    for (const xoq::CPileData& w : f.m_arrProcessed)
        xoqfuzz::require(w.m_arrSpectrum.size() <= 2048);
    return 0;
}
