// The waveform view's sampling: the Sampling Parameter and Sampling Settings dialogs, Start,
// Stop and New Channel, and the handling of each blow's block: conversion, the blow-strength
// judgement and the storing of the accepted channels, one blow per channel or, in overlapping
// sampling, as the average of the collected blows.
#include "XoqView.h"

#include "acquisition/SampleParaDlg.h"
#include "acquisition/SampleProgDlg.h"
#include "app/CommandIds.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "platform/Prompt.h"

#include <QDialog>
#include <algorithm>

namespace xoq {

namespace {

// Carries a blow from the armed board into the pile. Start binds the view to the document, opens
// and arms the board and sets the sampling flag; the notifier later reports the finished block,
// which is split, judged channel by channel and stored or dropped. After that the view goes idle
// or arms the board again through the same start path. m_nCurChannel decides where a blow lands:
// inside the pile it replaces that channel, past the end it appends one. Document pointers are
// bound again at each entry, because the document can change between arming and the report.
const QString kStoppedText = QStringLiteral("采集停止!");
const QString kHeavyQuestion = QStringLiteral("通道%1敲击过重，是否保留此信号？");
const QString kLightQuestion = QStringLiteral("通道%1敲击过轻，是否保留此信号？");
const QString kHeavyNote = QStringLiteral("通道%1过重，请轻敲；");
const QString kLightNote = QStringLiteral("通道%1过轻，请重敲；");
const QString kNormalNote = QStringLiteral("通道%1正常；");
// The board is armed only for the lengths the sampling dialog offers.
const QString kLengthRefused = QStringLiteral("采样长度%1无法采集，请使用1024、2048、4096或8192点！");
const QString kStartFailed = QStringLiteral("采集设备无法启动，请检查连接后重试！");

// Strengths as ConvertChannel returns them; a value that is neither of these two is handled as too
// light.
constexpr int16_t kStrengthNormal = 0;
constexpr int16_t kStrengthHeavy = 1;

}

void CXoqView::RegisterSamplingCommands()
{
    m_pSampleProgDlg = new CSampleProgDlg(this);
    // The board's report arrives here: OnStartSampling gives m_SamplingNotifier to the front end
    // as its notify target.
    connect(&m_SamplingNotifier, &CSamplingNotifier::samplingDone, this,
            [this](int wParam, int lParam) { OnSamplingDone(wParam, lParam); });

    OnCommand(ID_SAMPLING_PARAMETER, [this] { OnSamplingParameter(); });
    OnCommand(ID_SAMPLING_SETTINGS, [this] { OnSamplingSettings(); });
    OnCommand(ID_START_SAMPLING, [this] { OnStartSampling(); });
    OnCommand(ID_STOP_SAMPLING, [this] { OnStopSampling(); });
    OnCommand(ID_NEW_CHANNEL, [this] { OnNewChannel(); });

    // Wraps each condition so that a missing document disables the command and the condition
    // itself can rely on having one.
    auto update = [this](CommandId id, std::function<bool(const CXoqDoc&)> enabled) {
        OnUpdateCommand(id, [this, enabled = std::move(enabled)](CCmdUI* ui) {
            const CXoqDoc* doc = GetXoqDoc();
            ui->Enable(doc && enabled(*doc));
        });
    };
    update(ID_SAMPLING_PARAMETER, [this](const CXoqDoc& d) { return d.m_nPileState != NoPile && m_bSpectrumShown == 0; });
    // The settings can be changed only while the pile is still empty and no sampling runs; once a
    // wave is stored the command is disabled.
    update(ID_SAMPLING_SETTINGS,
           [this](const CXoqDoc& d) { return d.m_nPileState == PileAcquired && d.m_PileFile.m_nWaves <= 0 && !m_bSampling; });
    const auto startable = [this](const CXoqDoc& d) {
        return d.m_nProjectState != NoProject && d.m_nPileState != NoPile && !m_bSampling;
    };
    update(ID_START_SAMPLING, startable);
    update(ID_NEW_CHANNEL, startable);
    update(ID_STOP_SAMPLING, [this](const CXoqDoc&) { return m_bSampling != 0; });
}

void CXoqView::SamplingParameter() { OnSamplingParameter(); }
void CXoqView::SamplingSettings() { OnSamplingSettings(); }
void CXoqView::StartSampling() { OnStartSampling(); }
void CXoqView::StopSampling() { OnStopSampling(); }
void CXoqView::NewChannel() { OnNewChannel(); }

void CXoqView::ShutDownSampling()
{
    // Ends a pending read and waits for the thread before the front end's buffers go.
    if (m_bDeviceOpen)
        m_Sample.Close();
    else
        m_Sample.m_Link.WaitForThread();
    delete m_pSampleProgDlg.data();
}

// Points the view at the document as it is now. Without one it returns false and leaves the
// earlier pointers as they were, so callers must stop there.
bool CXoqView::BindSampling()
{
    CXoqDoc* doc = GetXoqDoc();
    if (!doc)
        return false;
    m_pDoc = doc;
    m_pSettings = &doc->m_Settings;
    m_pPile = &doc->m_PileFile;
    m_pProject = &doc->m_Project;
    return true;
}

// The document keeps a copy of the flag; changing m_bSampling directly would let the two drift
// apart.
void CXoqView::SetSampling(int on)
{
    m_bSampling = on;
    if (m_pDoc)
        m_pDoc->m_bSampling = on;
}

// Resets only the progress window and the flag. It does not stop the board: OnStopSampling does
// that first.
void CXoqView::EndSampling()
{
    if (m_pSampleProgDlg)
        m_pSampleProgDlg->DestroyWindow();
    SetSampling(0);
}

void CXoqView::OnSamplingParameter()
{
    if (!BindSampling() || m_pDoc->m_nPileState == NoPile)
        return;
    CSampleParaDlg dlg(ActiveLanguageIni(), window());
    dlg.m_pPileInfo = &m_pPile->m_Header;
    dlg.m_pSettings = m_pSettings;
    dlg.m_bEditMode = 0;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // BindAnalyzer also takes m_bNonPitMode from the settings the dialog may just have changed, so
    // the test below must come after it.
    BindAnalyzer();
    if (!m_bNonPitMode)
        m_Analyzer.ReprocessAll();
    m_pDoc->UpdateAllViews(nullptr);
    m_pDoc->MarkPileEdited();
}

void CXoqView::OnSamplingSettings()
{
    if (!BindSampling())
        return;
    CSampleParaDlg dlg(ActiveLanguageIni(), window());
    dlg.m_pPileInfo = &m_pPile->m_Header;
    dlg.m_pSettings = m_pSettings;
    dlg.m_bEditMode = 1;
    dlg.exec();
    // Counts each time the dialog was shown, whether it was accepted or cancelled.
    m_pDoc->m_nSamplingSetups += 1;
}

void CXoqView::OnStartSampling()
{
    if (!BindSampling() || m_pDoc->m_nPileState == NoPile)
        return;
    CQevPileInfo& header = m_pPile->m_Header;
    header.m_nExtra1 = 0;
    BindAnalyzer();
    m_Sample.m_hNotifyWnd = &m_SamplingNotifier;
    m_Sample.m_pPileInfo = &header;

    m_bDeviceOpen = m_Sample.Open();
    if (!m_bDeviceOpen) {
        // A start can also be a re-arm from OnSamplingDone, with the flag still set and the
        // progress window still open, so each failure has to reset both.
        EndSampling();
        prompt().message(CXoqDoc::kNoBoardText, Prompt::Icon::Warning);
        return;
    }
    CXoqDoc::KeepSystemAwakeOnce();
    // A refused start leaves the view idle and says why; no blow could ever arrive.
    if (!CSample::IsOfferedLength(header.m_nSamples)) {
        EndSampling();
        prompt().message(kLengthRefused.arg(header.m_nSamples), Prompt::Icon::Warning);
        return;
    }
    // CheckStrikeStrength appends its notes, so clearing once per arming keeps the notes of both
    // channels of one blow together and drops those of the blow before.
    m_strStatus.clear();
    if (!m_Sample.Start()) {
        EndSampling();
        prompt().message(kStartFailed, Prompt::Icon::Warning);
        return;
    }
    // After a dropped blow the window may still be open and is kept; after a kept one
    // CheckStrikeStrength has closed it, and it is created again.
    if (m_pSampleProgDlg && !m_pSampleProgDlg->HasWindow()) {
        m_pSampleProgDlg->m_strText = CSampleProgDlg::kSamplingText;
        m_pSampleProgDlg->CreateModeless();
    }
    setFocus();
    SetSampling(1);
}

void CXoqView::OnStopSampling()
{
    m_Sample.Stop();
    const int waves = m_pPile ? m_pPile->m_nWaves : 0;
    // Selects the last stored channel: 3 waves give index 2, an empty pile gives 0.
    m_nCurChannel = std::max(waves - 1, 0);
    EndSampling();
}

void CXoqView::OnNewChannel()
{
    if (!BindSampling())
        return;
    m_pDoc->ClearOverlap();
    // One past the last channel makes the next blow append: with 3 waves the index is 3. A plain
    // Start leaves the index alone, so with channel 1 selected it records channel 1 again.
    m_nCurChannel = std::max<int>(m_pPile->m_nWaves, 0);
    OnStartSampling();
}

// Returns 0 for a dropped blow, 1 for a normal one and 2 for one kept although too heavy or too
// light. Accept mode 0 asks the user, mode 1 drops with a note, any other mode keeps with a note.
// A heavy blow in mode 2 thus adds the heavy note and returns 2.
int16_t CXoqView::CheckStrikeStrength(CPileData& wave, int channel)
{
    const int16_t strength = m_Sample.ConvertChannel(wave, channel);
    const int number = channel + 1;
    const int mode = m_pSettings ? m_pSettings->m_nAcceptMode : 0;
    int16_t keep = 0;
    if (strength == kStrengthNormal) {
        keep = 1;
    } else if (mode == 0) {
        const QString& question = strength == kStrengthHeavy ? kHeavyQuestion : kLightQuestion;
        keep = prompt().ask(question.arg(number), Prompt::Buttons::YesNo, Prompt::Icon::Question) == Prompt::Answer::Yes
                   ? 2
                   : 0;
    } else {
        m_strStatus += (strength == kStrengthHeavy ? kHeavyNote : kLightNote).arg(number);
        keep = mode == 1 ? 0 : 2;
    }
    if (keep != 0) {
        const CQevPileInfo& h = m_pPile->m_Header;
        if (h.m_nDelayPoints != 0 && h.m_fInterval < 10.0f)
            m_Analyzer.SmoothChannel(wave, 5);
        // Runs after the smoothing, so the head is found on the samples that will be stored.
        m_Analyzer.FindPileHead(wave);
        wave.m_fHorzRatio = 1.0f;
        if (m_pSampleProgDlg)
            m_pSampleProgDlg->DestroyWindow();
        if (keep == 1)
            m_strStatus += kNormalNote.arg(number);
    }
    // Done for dropped blows too, so that the note telling the user to strike differently appears.
    UpdateCursorReadout(1);
    return keep;
}

int16_t CXoqView::StoreSampledChannel(int channel)
{
    // The settings may have changed while the board waited.
    BindAnalyzer();
    CPileData raw;
    const int16_t keep = CheckStrikeStrength(raw, channel);
    if (keep == 0)
        return 0;
    // The blow's head is the one the search just found on its raw samples, no one's mark: an
    // integration among the steps finds it again on the integrated wave.
    const IntegratedHeadSearch search(m_Analyzer, true);
    CPileData average;
    if (m_pSettings->m_bOverlapSampling == 0) {
        average = raw;
    } else {
        // The untouched blow must be collected first, since ApplySavedSteps then changes raw in
        // place for the processed collection.
        m_pDoc->m_arrOverlapRaw.push_back(raw);
        m_pDoc->m_nOverlapCount += 1;
        m_Analyzer.ApplySavedSteps(raw);
        m_pDoc->m_arrOverlapProcessed.push_back(raw);
        m_pDoc->BuildOverlapWave(average, 1);
        m_Analyzer.FindPileHead(average);
        average.m_fHorzRatio = 1.0f;
    }
    // The steps work on a copy, so the wave stored as raw stays unprocessed.
    CPileData processed = average;
    m_Analyzer.ApplySavedSteps(processed);

    CQevFile& pile = *m_pPile;
    const int present = int(std::min({size_t(std::max<int16_t>(pile.m_nWaves, 0)), pile.m_arrRaw.size(),
                                      pile.m_arrProcessed.size()}));
    // With 3 waves, index 1 replaces channel 1 and leaves the blow count alone; index 3 appends,
    // giving 4 waves and one blow more. In overlapping sampling of one channel the index then
    // stays at 3, so the next blow replaces that average with the new one.
    if (m_nCurChannel >= pile.m_nWaves || m_nCurChannel >= present || m_nCurChannel < 0) {
        pile.m_arrRaw.push_back(average);
        pile.m_arrProcessed.push_back(processed);
        pile.m_nWaves += 1;
        pile.m_Header.m_nBlowCount += 1;
    } else {
        pile.m_arrRaw[size_t(m_nCurChannel)] = average;
        pile.m_arrProcessed[size_t(m_nCurChannel)] = processed;
    }
    return keep;
}

int CXoqView::OnSamplingDone(int wParam, int)
{
    if (!BindSampling())
        return 0;
    // The pile was closed while the board waited: there is nothing to store the blow in.
    if (m_pDoc->m_nPileState == NoPile) {
        EndSampling();
        return 0;
    }
    // After Stop nothing is stored, not even a block that came in just before it.
    if (wParam == 0 || m_bSampling == 0) {
        m_strStatus = kStoppedText;
        UpdateCursorReadout(1);
        OnStopSampling();
        return 0;
    }

    m_Sample.SplitFrames();
    // Mode 0 stores only the first board channel, mode 1 only the second, and 2 or above both.
    const int mode = m_pPile->m_Header.m_nChannelMode;
    int16_t kept1 = 0;
    int16_t kept2 = 0;
    if (mode != 1)
        kept1 = StoreSampledChannel(0);
    // Moves on so the second channel does not overwrite the first: with index 4 they go to 4 and
    // 5. If the first was dropped, the second takes its place.
    if (kept1 != 0 && mode >= 2)
        m_nCurChannel += 1;
    if (mode != 0)
        kept2 = StoreSampledChannel(1);

    const bool continuous = m_pSettings->m_nSampleMethod == 1;
    if (kept1 != 0 || kept2 != 0) {
        m_pDoc->BlowStored();
        m_pDoc->UpdateAllViews(nullptr);
        // Continuous sampling moves to a fresh place, for one channel from 4 to 5; overlapping
        // stays, so that the next blow joins the same average.
        if (continuous && m_pSettings->m_bOverlapSampling == 0)
            m_nCurChannel += (kept1 != 0 ? 1 : 0) + (kept2 != 0 ? 1 : 0);
        m_ptCursor = QPoint(-1, -1);
        SetSampling(0);
    }
    // A channel the mode does not use is not counted as dropped. In mode 2 one dropped channel is
    // enough to arm again, even though the other was stored.
    const bool dropped = (kept1 == 0 && mode != 1) || (kept2 == 0 && mode != 0);
    if (dropped || continuous)
        OnStartSampling();
    return 1;
}

}
