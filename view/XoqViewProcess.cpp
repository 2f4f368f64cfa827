// The waveform view's processing commands: integration, DC removal, the parameter dialogs,
// recovery, reversal, the spectra, the single steps of the default mode, the options and the
// macro. They process the current pile through the view's engine; the pile header keeps the
// processing state, so every command that changes it records an undo snapshot first.
#include "XoqView.h"

#include "AddDlg.h"
#include "app/CalparaDlg.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/Helpers.h"
#include "platform/SoftAssert.h"
#include "platform/WaitCursor.h"
#include "processing/dialogs/HongDlg.h"
#include "processing/dialogs/MacroOperation.h"
#include "processing/dialogs/StepDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace xoq {

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// What a processing makes of the waves: samples, marks, display factors, the alignment's fields.
bool sameProcessedWaves(const std::vector<CPileData>& a, const std::vector<CPileData>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const CPileData& x = a[i];
        const CPileData& y = b[i];
        if (!sameBits(x.m_arrSamples, y.m_arrSamples) || !sameBits(x.m_fHeadTime, y.m_fHeadTime)
            || !sameBits(x.m_fToeTime, y.m_fToeTime) || !sameBits(x.m_fDisplayFactor, y.m_fDisplayFactor)
            || !sameBits(x.m_fOwnHeadTime, y.m_fOwnHeadTime) || !sameBits(x.m_fDroppedPeak, y.m_fDroppedPeak)
            || x.m_nAlignShift != y.m_nAlignShift)
            return false;
    }
    return true;
}

}

void CXoqView::RegisterProcessingCommands()
{
    auto present = [this] { return PilePresent(); };
    auto edit = [this, present] { return present() && SpectrumOff(); };
    auto nonPit = [this, edit] { return m_bNonPitMode && edit(); };
    auto stepMode = [this, edit] { return !m_bNonPitMode && edit(); };
    auto add = [this](CommandId id, void (CXoqView::*handler)(), std::function<bool()> enabled,
                      std::function<int()> check = {}) {
        OnCommand(id, [this, handler] { (this->*handler)(); });
        OnUpdateCommand(id, [enabled = std::move(enabled), check = std::move(check)](CCmdUI* ui) {
            ui->Enable(enabled());
            if (check)
                ui->SetCheck(check());
        });
    };
    auto header = [this]() -> const CQevPileInfo& { return m_pPile->m_Header; };

    add(ID_INTEGRATE, &CXoqView::OnIntegrate, [edit, header] { return edit() && header().m_nSensorType != 1; },
        [this, header] { return m_pPile && header().m_nIntegrate != 0 ? 1 : 0; });
    add(ID_REMOVE_DC, &CXoqView::OnRemoveDC, edit,
        [this, header] { return m_pPile && header().m_nRemoveDC != 0 ? 1 : 0; });
    add(ID_SMOOTH, &CXoqView::OnSmooth, nonPit);
    add(ID_MAGNIFY, &CXoqView::OnMagnify, nonPit);
    add(ID_FILTER, &CXoqView::OnFilter, nonPit);
    add(ID_WAVELET, &CXoqView::OnWavelet, nonPit);
    add(ID_ROTATION, &CXoqView::OnRotation, nonPit);
    add(ID_RECOVER_WAVEFORM, &CXoqView::OnRecoverWaveform, [this, present] { return m_bNonPitMode && present(); });
    add(ID_REVERSE, &CXoqView::OnReverseWaveform, edit,
        [this] { return m_pSettings && m_pSettings->m_bReverse ? 1 : 0; });
    add(ID_AMPLITUDE_SPECTRUM, &CXoqView::OnAmplitudeSpectrum, present,
        [this] { return m_nSpectrumKind == 1 ? 1 : 0; });
    add(ID_AUTO_POWER_SPECTRUM, &CXoqView::OnAutoPowerSpectrum, present,
        [this] { return m_nSpectrumKind == 2 ? 1 : 0; });
    add(ID_OPTIONS, &CXoqView::OnOptions, present);
    add(ID_MACRO_SETTINGS, &CXoqView::OnMacroSettings, nonPit);
    add(ID_BATCH_BY_MACRO, &CXoqView::OnBatchByMacro,
        [this, nonPit] { return nonPit() && m_pSettings && m_pSettings->m_bMacroOn > 0; });
    auto amplify = [stepMode, header] { return stepMode() && header().m_nAmpType != 2; };
    add(ID_AMP_INCREASE, &CXoqView::OnAmplificationIncrease, amplify);
    add(ID_AMP_DECREASE, &CXoqView::OnAmplificationDecrease, amplify);
    add(ID_WAVELET_INCREASE, &CXoqView::OnWaveletIncrease, stepMode);
    add(ID_WAVELET_DECREASE, &CXoqView::OnWaveletDecrease, stepMode);
    add(ID_ROTATE_FORWARD, &CXoqView::OnRotateForward, stepMode);
    add(ID_ROTATE_REVERSE, &CXoqView::OnRotateReverse, stepMode);
    add(ID_PARAMETER_RECOVERY, &CXoqView::OnParameterRecovery, stepMode);
    add(ID_OVERLAP, &CXoqView::OnOverlap, [edit, this] { return edit() && m_pPile->m_nWaves != 1; });
}

void CXoqView::BindAnalyzer()
{
    // Every processing of the pile shown binds here first, from the document as it is now: a
    // binding kept from an earlier update would process with switches the user has changed
    // since, and the next update would process the pile again otherwise.
    XOQ_ASSERT(m_pDoc, return);
    m_pSettings = &m_pDoc->m_Settings;
    m_pPile = &m_pDoc->m_PileFile;
    m_bNonPitMode = m_pSettings->m_bNonPitMode;
    m_Analyzer.m_pPile = m_pPile;
    m_Analyzer.m_pHeader = &m_pPile->m_Header;
    // The engine relies on a current wave inside the pile; the view's may lie past a wave
    // just deleted until the update puts it back.
    const int waves = UsableWaves();
    m_Analyzer.m_nCurWave = waves > 0 ? std::clamp(m_nCurChannel, 0, waves - 1) : 0;
    // In the default mode the engine always works on all channels.
    m_Analyzer.m_bAllWaves = m_bNonPitMode ? m_pSettings->m_bAllChannels : 1;
    m_Analyzer.m_bAutoIdentify = m_pSettings->m_bAutoIdentify;
    m_Analyzer.m_bIntegrationFindsHead = 0;
    m_Analyzer.m_nSpectrumKind = m_nSpectrumType;
}

// --- Integration and DC removal

void CXoqView::OnIntegrate()
{
    if (!ProcessingReady())
        return;
    PushUndo();
    CQevPileInfo& h = m_pPile->m_Header;
    BindAnalyzer();
    // Turned on, the integration makes waves of another kind than the heads were placed on:
    // it finds their heads. Kept on, a head stands.
    const bool wasOn = h.m_nIntegrate == 1;
    if (m_bNonPitMode) {
        h.m_nIntegrate = 1;
        {
            const IntegratedHeadSearch search(m_Analyzer, !wasOn);
            m_Analyzer.RunStep(StepIntegrate);
        }
        h.m_nRemoveDC = 1;
        m_Analyzer.RunStep(StepRemoveDC);
    } else {
        h.m_nIntegrate = h.m_nIntegrate ? 0 : 1;
        const IntegratedHeadSearch search(m_Analyzer, !wasOn && h.m_nIntegrate == 1);
        m_Analyzer.ReprocessAll();
    }
    EditDone();
}

void CXoqView::OnRemoveDC()
{
    if (!ProcessingReady())
        return;
    PushUndo();
    CQevPileInfo& h = m_pPile->m_Header;
    BindAnalyzer();
    if (m_bNonPitMode) {
        h.m_nRemoveDC = 1;
        m_Analyzer.RunStep(StepRemoveDC);
    } else {
        h.m_nRemoveDC = h.m_nRemoveDC ? 0 : 1;
        m_Analyzer.ReprocessAll();
    }
    EditDone();
}

// --- Parameter dialogs (Non-PIT mode): the confirmed values go into the header and their
// one step runs on the current channel or on all of them.

template <class Dlg, class Show, class Store, class After>
void CXoqView::DialogStep(int16_t step, Show show, Store store, After after)
{
    if (!ProcessingReady())
        return;
    CQevPileInfo& h = m_pPile->m_Header;
    Dlg dlg(ActiveLanguageIni(), this);
    show(dlg, h);
    if (dlg.exec() != QDialog::Accepted)
        return;
    PushUndo();
    store(dlg, h);
    BindAnalyzer();
    m_Analyzer.RunStep(step);
    after(dlg, h);
    EditDone();
}

namespace {
const auto kNothingAfter = [](auto&, CQevPileInfo&) {};
}

void CXoqView::OnSmooth()
{
    DialogStep<CSmoothDlg>(
        StepSmooth, [](CSmoothDlg& d, const CQevPileInfo& h) { d.m_nPoints = h.m_nSmoothPoints; },
        [](const CSmoothDlg& d, CQevPileInfo& h) { h.m_nSmoothPoints = ClampToInt16(d.m_nPoints); }, kNothingAfter);
}

void CXoqView::OnMagnify()
{
    float before = 0.0f;
    DialogStep<CMagnifyDlg>(
        StepAmplify,
        [&before](CMagnifyDlg& d, const CQevPileInfo& h) {
            before = h.m_fAmpFactor;
            d.m_nAmpType = h.m_nAmpType;
            d.m_fFactor = before;
            d.m_fStart = h.m_fAmpStart;
            d.m_fPileLength = h.m_fLength;
        },
        [](const CMagnifyDlg& d, CQevPileInfo& h) {
            h.m_fAmpStart = d.m_fStart;
            h.m_fAmpFactor = d.m_fFactor;
            h.m_nAmpType = int16_t(d.m_nAmpType);
        },
        // The step amplified the already processed wave: the header keeps the total. Full scale
        // takes its gain from each wave, not from the factor, and a stored factor of 1 or less
        // was never applied.
        [&before](const CMagnifyDlg& d, CQevPileInfo& h) {
            if (d.m_nAmpType == 2)
                h.m_fAmpFactor = before;
            else
                h.m_fAmpFactor = d.m_fFactor * (before > 1.0f ? before : 1.0f);
        });
}

void CXoqView::OnFilter()
{
    DialogStep<CFilterDlg>(
        StepFilter,
        [](CFilterDlg& d, const CQevPileInfo& h) {
            d.m_nFilterType = h.m_nFilterType;
            d.m_fLowCut = h.m_fLowCut;
            d.m_fHighCut = h.m_fHighCut;
        },
        [](const CFilterDlg& d, CQevPileInfo& h) {
            h.m_nFilterType = int16_t(d.m_nFilterType);
            h.m_fLowCut = d.m_fLowCut;
            h.m_fHighCut = d.m_fHighCut;
        },
        kNothingAfter);
}

void CXoqView::OnWavelet()
{
    DialogStep<CWaveDlg>(
        StepWavelet, [](CWaveDlg& d, const CQevPileInfo& h) { d.m_fWaveletFactor = h.m_fWaveletFactor; },
        [](const CWaveDlg& d, CQevPileInfo& h) { h.m_fWaveletFactor = d.m_fWaveletFactor; }, kNothingAfter);
}

void CXoqView::OnRotation()
{
    DialogStep<CRotationDlg>(
        StepRotate, [](CRotationDlg& d, const CQevPileInfo& h) { d.m_nPercent = h.m_nRotation; },
        [](const CRotationDlg& d, CQevPileInfo& h) { h.m_nRotation = ClampToInt16(d.m_nPercent); }, kNothingAfter);
}

// --- Recovery and reversal

void CXoqView::OnRecoverWaveform()
{
    if (!ProcessingReady())
        return;
    PushUndo();
    BindAnalyzer();
    m_Analyzer.m_bAllWaves = m_pSettings->m_bAllChannels;
    // Restoring one channel keeps the step parameters the others were processed with.
    m_Analyzer.RestoreChannels(m_pSettings->m_bAllChannels ? 0 : 1);
    RecomputeShownSpectra();
    m_pDoc->MarkPileEdited();
    // The other views show the header's parameters, which the restore changed; this one
    // shows the recovered samples as they are, not lined up again until the next update.
    m_pDoc->UpdateAllViews(this);
    Invalidate(true);
}

void CXoqView::OnReverseWaveform()
{
    if (!ProcessingReady())
        return;
    PushUndo();
    BindAnalyzer();
    m_Analyzer.ReverseWaves();
    EditDone();
}

// --- Spectra: no undo snapshot and no modified flag, since only the display changes.

void CXoqView::ShowSpectrumKind(int kind, int engineType)
{
    m_bSpectrumShown = 1;
    m_nSpectrumKind = kind;
    m_Drawer.m_bSpectrum = 1;
    m_nSpectrumType = engineType;
    BindAnalyzer();
    m_Analyzer.ComputeAllSpectra(m_pSettings->m_nSpectrumLength);
}

void CXoqView::RecomputeShownSpectra()
{
    // Waves rebuilt from their raw waves bring the raw waves' spectra, which are never computed.
    if (m_pDoc->m_nSpectrumKind == 0 || !m_Analyzer.m_pPile)
        return;
    m_Analyzer.m_nSpectrumKind = m_pDoc->m_nSpectrumKind == 2 ? 2 : 0;
    m_Analyzer.ComputeAllSpectra(m_pSettings->m_nSpectrumLength);
}

void CXoqView::Spectrum(int kind, int engineType)
{
    if (!ProcessingReady())
        return;
    if (m_pDoc->m_bForceSpectrum == 1) {
        ShowSpectrumKind(kind, engineType);
        m_pDoc->m_nSpectrumKind = kind;
        m_pDoc->UpdateAllViews(nullptr);
        m_pDoc->m_bForceSpectrum = 0;
        return;
    }
    if (m_nSpectrumKind == kind) {
        m_bSpectrumShown = 0;
        m_nSpectrumKind = 0;
        m_Drawer.m_bSpectrum = 0;
    } else {
        ShowSpectrumKind(kind, engineType);
    }
    m_pDoc->m_nSpectrumKind = m_nSpectrumKind;
    m_pDoc->UpdateAllViews(nullptr);
}

void CXoqView::OnAmplitudeSpectrum() { Spectrum(1, 0); }

void CXoqView::OnAutoPowerSpectrum() { Spectrum(2, 2); }

// --- Single steps (default mode)

template <class F>
void CXoqView::ChangeAndReprocess(F change)
{
    if (!ProcessingReady())
        return;
    PushUndo();
    change(m_pPile->m_Header);
    BindAnalyzer();
    m_Analyzer.ReprocessAll();
    EditDone();
}

void CXoqView::OnAmplificationIncrease()
{
    ChangeAndReprocess([](CQevPileInfo& h) { h.m_fAmpFactor = std::min(h.m_fAmpFactor + 1.0f, 100.0f); });
}

void CXoqView::OnAmplificationDecrease()
{
    ChangeAndReprocess([](CQevPileInfo& h) {
        if (h.m_fAmpFactor > 1.0f)
            h.m_fAmpFactor -= 1.0f;
        h.m_fAmpFactor = std::max(h.m_fAmpFactor, 1.0f);
    });
}

void CXoqView::OnWaveletIncrease()
{
    ChangeAndReprocess([](CQevPileInfo& h) { h.m_fWaveletFactor = std::min(h.m_fWaveletFactor + 0.5f, 8.0f); });
}

void CXoqView::OnWaveletDecrease()
{
    ChangeAndReprocess([](CQevPileInfo& h) { h.m_fWaveletFactor = std::max(h.m_fWaveletFactor - 0.5f, 0.1f); });
}

void CXoqView::OnRotateForward()
{
    ChangeAndReprocess([](CQevPileInfo& h) { h.m_nRotation = ClampToInt16(h.m_nRotation + 5); });
}

void CXoqView::OnRotateReverse()
{
    ChangeAndReprocess([](CQevPileInfo& h) { h.m_nRotation = ClampToInt16(h.m_nRotation - 5); });
}

void CXoqView::OnParameterRecovery()
{
    if (!ProcessingReady())
        return;
    PushUndo();
    BindAnalyzer();
    m_Analyzer.m_bAllWaves = 1;
    m_Analyzer.RestoreChannels(0);
    m_Analyzer.ReprocessAll();
    EditDone();
}

// --- Options and the macro

void CXoqView::OnOptions()
{
    if (!m_pDoc)
        return;
    XOQ_ASSERT(m_pSettings, return);
    const CXoqApp* app = AfxGetApp();
    CCalparaDlg dlg(ActiveLanguageIni(), app ? app->m_nLanguageFlag : 1, this);
    dlg.m_pSettings = m_pSettings;
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_bNonPitMode = m_pSettings->m_bNonPitMode;
    m_pDoc->m_bNonPitMode = m_bNonPitMode;
    m_pSettings->Write(CXoqDoc::SettingsPath(), ActiveLanguageIni());
    if (CMainFrame* frame = AfxGetMainFrame())
        frame->ApplyMenuMode(m_bNonPitMode);
    const std::vector<CPileData> before = m_pDoc->m_PileFile.m_arrProcessed;
    m_pDoc->UpdateAllViews(nullptr);
    // The update processes with the new switches (identification turned on finds the heads):
    // a pile it changed no longer shows what its file holds.
    if (PilePresent() && !sameProcessedWaves(before, m_pDoc->m_PileFile.m_arrProcessed))
        m_pDoc->MarkPileEdited();
}

void CXoqView::OnMacroSettings()
{
    if (!m_pDoc)
        return;
    XOQ_ASSERT(m_pSettings, return);
    CHongDlg dlg(this);
    dlg.m_pSettings = m_pSettings;
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_pSettings->Write(CXoqDoc::SettingsPath(), ActiveLanguageIni());
}

void CXoqView::OnBatchByMacro()
{
    if (!ProcessingReady())
        return;
    const CIniData& s = *m_pSettings;
    const size_t steps = std::min(s.m_MacroSteps.size(), size_t(std::max<int16_t>(s.m_nMacroStepCount, 0)));
    if (steps == 0)
        return;
    if (m_pCurWave)
        PushUndo();

    CWaitCursor wait;
    BindAnalyzer();
    m_Analyzer.m_bAllWaves = s.m_bAllChannels;
    CQevPileInfo& h = m_pPile->m_Header;
    // The heads stand on waves integrated or not as the pile was before the run: an
    // integration of waves that were not finds their heads, as the integration command does.
    const bool integrated = h.m_nIntegrate == 1 && h.m_nSensorType != 1;
    m_Analyzer.RestoreChannels(0);
    for (size_t i = 0; i < steps; ++i) {
        const uint32_t code = s.m_MacroSteps[i];
        switch (code) {
        case MacroStretch:
        case MacroCompress:
            // The scale steps act on the current wave; without one the run stops here.
            if (!m_pCurWave)
                return;
            if (code == MacroStretch)
                StretchWaveform();
            else
                CompressWaveform();
            break;
        case MacroIntegrate: {
            h.m_nIntegrate = 1;
            m_Analyzer.m_bAutoIdentify = s.m_bAutoIdentify;
            const IntegratedHeadSearch search(m_Analyzer, !integrated);
            m_Analyzer.RunStep(StepIntegrate);
            break;
        }
        case MacroRemoveDC:
            h.m_nRemoveDC = 1;
            m_Analyzer.RunStep(StepRemoveDC);
            break;
        case MacroSmooth:
            h.m_nSmoothPoints = s.m_nMacroSmoothPoints;
            m_Analyzer.RunStep(StepSmooth);
            break;
        case MacroRotate:
            h.m_nRotation = s.m_nMacroRotation;
            m_Analyzer.RunStep(StepRotate);
            break;
        case MacroLowPass:
        case MacroHighPass:
        case MacroBandPass:
            h.m_nFilterType = int16_t(code - MacroLowPass);
            h.m_fLowCut = s.m_fMacroLowCut;
            h.m_fHighCut = s.m_fMacroHighCut;
            m_Analyzer.RunStep(StepFilter);
            break;
        case MacroExpAmplify:
        case MacroLinearAmplify:
        case MacroFullScaleAmplify:
            h.m_fAmpStart = s.m_fMacroAmpStart;
            h.m_fAmpFactor = s.m_fMacroAmpFactor;
            h.m_nAmpType = int16_t(code - MacroExpAmplify);
            m_Analyzer.RunStep(StepAmplify);
            break;
        case MacroWavelet:
            h.m_nWaveletMode = s.m_nMacroWaveletMode;
            h.m_fWaveletFactor = s.m_fMacroWaveletFactor;
            m_Analyzer.RunStep(StepWavelet);
            break;
        default:
            break;  // codes above 12 are not operations
        }
    }
    wait.Restore();
    EditDone();
}

// --- Overlap: chosen channels averaged into a new channel

void CXoqView::OnOverlap()
{
    if (!ProcessingReady())
        return;
    CQevFile& f = *m_pPile;
    CAddDlg dlg(ActiveLanguageIni(), this);
    dlg.m_nChannels = int16_t(std::min({size_t(std::max<int16_t>(f.m_nWaves, 0)), f.m_arrRaw.size(), f.m_arrProcessed.size()}));
    if (dlg.exec() != QDialog::Accepted)
        return;
    PushUndo();
    // The new channel keeps every field of the first raw wave but its samples.
    CPileData wave = f.m_arrRaw.front();
    const size_t n = std::min(size_t(std::max<int16_t>(wave.m_nSamples, 0)), wave.m_arrSamples.size());
    // A chosen channel shorter than the first wave leaves the mean of the others there.
    // The head and toe marks are the means of the chosen channels' own, taken at the same
    // level as the samples: the first raw wave's head sits where acquisition found it, not
    // where the processed channels have theirs, and the new channel would not line up.
    auto average = [&](const std::vector<CPileData>& waves) {
        double head = 0.0;
        double toe = 0.0;
        for (int32_t c : dlg.m_arrChosen) {
            head += waves[size_t(c)].m_fHeadTime;
            toe += waves[size_t(c)].m_fToeTime;
        }
        const auto chosen = double(dlg.m_arrChosen.size());
        wave.m_fHeadTime = float(head / chosen);
        wave.m_fToeTime = float(toe / chosen);
        for (size_t i = 0; i < n; ++i) {
            float sum = 0.0f;
            int count = 0;
            for (int32_t c : dlg.m_arrChosen) {
                const std::vector<float>& x = waves[size_t(c)].m_arrSamples;
                if (i < x.size()) {
                    sum += x[i];
                    ++count;
                }
            }
            wave.m_arrSamples[i] = count ? sum / float(count) : 0.0f;
        }
    };
    average(f.m_arrRaw);
    f.m_arrRaw.push_back(wave);
    ++f.m_nWaves;
    average(f.m_arrProcessed);
    // The chosen processed channels may stand moved by the alignment; their mean stands moved
    // by the mean, and a rebuild from the raw mean starts from the mean of their own heads.
    wave.m_nAlignShift = CPileAnalyze::MeanAlignShift(f, dlg.m_arrChosen, int(n));
    double own = 0.0;
    for (int32_t c : dlg.m_arrChosen)
        own += CPileAnalyze::OwnHeadTime(f.m_arrProcessed[size_t(c)], f.m_Header.m_fInterval);
    wave.m_fOwnHeadTime = float(own / double(dlg.m_arrChosen.size()));
    wave.m_fDroppedPeak = 0.0f;
    f.m_arrProcessed.push_back(wave);
    EditDone();
}

}
