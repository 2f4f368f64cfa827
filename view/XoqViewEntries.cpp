// The entry points through which the document runs the waveform view's processing, printing
// and export commands whatever pane is active.
#include "XoqView.h"

#include "app/CalparaDlg.h"
#include "app/MainFrame.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"

#include <algorithm>

namespace xoq {

void CXoqView::BindAnalyzer()
{
    m_Analyzer.m_pPile = m_pPile;
    m_Analyzer.m_pHeader = m_pPile ? &m_pPile->m_Header : nullptr;
    m_Analyzer.m_nCurWave = m_nCurChannel;
    // In the default mode the engine always works on all channels.
    m_Analyzer.m_bAllWaves = m_bNonPitMode ? m_pSettings->m_bAllChannels : 1;
    m_Analyzer.m_bAutoIdentify = m_pSettings->m_bAutoIdentify;
    m_Analyzer.m_nSpectrumKind = m_nSpectrumType;
}

void CXoqView::StepParameter(unsigned index)
{
    if (index > 5 || !m_pDoc || !m_pPile)
        return;
    PushUndo();
    CQevPileInfo& h = m_pPile->m_Header;
    switch (index) {
    case 0:
        h.m_fAmpFactor = std::min(h.m_fAmpFactor + 1.0f, 100.0f);
        break;
    case 1:
        if (h.m_fAmpFactor > 1.0f)
            h.m_fAmpFactor -= 1.0f;
        h.m_fAmpFactor = std::max(h.m_fAmpFactor, 1.0f);
        break;
    case 2:
        h.m_fWaveletFactor = std::min(h.m_fWaveletFactor + 0.5f, 8.0f);
        break;
    case 3:
        h.m_fWaveletFactor = std::max(h.m_fWaveletFactor - 0.5f, 0.1f);
        break;
    case 4:
        h.m_nRotation = int16_t(h.m_nRotation + 5);
        break;
    case 5:
        h.m_nRotation = int16_t(h.m_nRotation - 5);
        break;
    }
    BindAnalyzer();
    m_Analyzer.ReprocessAll();
    EditDone();
}

void CXoqView::Integrate()
{
    if (!m_pDoc || !m_pPile)
        return;
    PushUndo();
    CQevPileInfo& h = m_pPile->m_Header;
    BindAnalyzer();
    if (m_bNonPitMode) {
        h.m_nIntegrate = 1;
        m_Analyzer.RunStep(StepIntegrate);
        h.m_nRemoveDC = 1;
        m_Analyzer.RunStep(StepRemoveDC);
    } else {
        h.m_nIntegrate = h.m_nIntegrate ? 0 : 1;
        m_Analyzer.ReprocessAll();
    }
    EditDone();
}

void CXoqView::RemoveDC()
{
    if (!m_pDoc || !m_pPile)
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

void CXoqView::ReverseWaveform()
{
    if (!m_pDoc || !m_pPile)
        return;
    PushUndo();
    BindAnalyzer();
    m_Analyzer.ReverseWaves();
    EditDone();
}

void CXoqView::RecoverWaveform()
{
    if (!m_pDoc || !m_pPile)
        return;
    PushUndo();
    BindAnalyzer();
    m_Analyzer.m_bAllWaves = m_pSettings->m_bAllChannels;
    m_Analyzer.RestoreChannels(m_pSettings->m_bAllChannels ? 0 : 1);
    m_pDoc->m_bPileModified = 1;
    Invalidate(true);
}

void CXoqView::ShowSpectrumKind(int kind, int engineType)
{
    m_bSpectrumShown = 1;
    m_nSpectrumKind = kind;
    m_nSpectrumType = engineType;
    BindAnalyzer();
    m_Analyzer.ComputeAllSpectra(m_pSettings->m_nSpectrumLength);
}

void CXoqView::Spectrum(int kind, int engineType)
{
    if (!m_pDoc || !m_pPile)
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
    } else {
        ShowSpectrumKind(kind, engineType);
    }
    m_pDoc->m_nSpectrumKind = m_nSpectrumKind;
    m_pDoc->UpdateAllViews(nullptr);
}

void CXoqView::AmplitudeSpectrum()
{
    Spectrum(1, 0);
}

void CXoqView::AutoPowerSpectrum()
{
    Spectrum(2, 2);
}

void CXoqView::Options()
{
    if (!m_pDoc || !m_pSettings)
        return;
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
    m_pDoc->UpdateAllViews(nullptr);
}

// The dialog, printing, export, overlap and batch commands come with their own parts of the
// display, printing and acquisition layers.
void CXoqView::ExportTextFiles() {}
void CXoqView::FilePrint() {}
void CXoqView::FilePrintPreview() {}
void CXoqView::FilePrintSetup() {}
void CXoqView::GenerateBitmaps() {}
void CXoqView::PrintToBitmaps() {}
void CXoqView::Magnify() {}
void CXoqView::Filter() {}
void CXoqView::Smooth() {}
void CXoqView::Overlap() {}
void CXoqView::Rotation() {}
void CXoqView::MacroSettings() {}
void CXoqView::BatchByMacro() {}
void CXoqView::Wavelet() {}
void CXoqView::BatchFiles() {}

}
