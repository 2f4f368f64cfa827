// The document's sampling commands: New Pile, Clear Collected Blows, and the waveform view's
// sampling commands forwarded to it whatever pane is active.
#include "XoqDoc.h"

#include "CommandIds.h"
#include "DocCommand.h"
#include "MainFrame.h"
#include "SamplingEntry.h"
#include "XoqApp.h"
#include "common/Helpers.h"
#include "common/TextConvert.h"
#include "platform/Prompt.h"

#include <cstring>

namespace xoq {

namespace {

// Built on first use, so a probe can be set during static initialisation whatever the order of the
// files. SetBoardProbe and ProbeBoard share this one object.
BoardProbe& boardProbe()
{
    static BoardProbe probe;
    return probe;
}

}

void SetBoardProbe(BoardProbe probe) { boardProbe() = std::move(probe); }

bool ProbeBoard()
{
    // An empty std::function throws when called, so it is tested first: with no probe set, the
    // answer is that there is no board.
    const BoardProbe& probe = boardProbe();
    return probe && probe();
}

const QString CXoqDoc::kNoBoardText = QStringLiteral("找不到采集设备，请连接好后重试！");

// The cross-cast picks out the views that also implement ISamplingEntry and skips the others. With
// no such view open, a forwarded command does nothing.
void CXoqDoc::ForEachSamplingView(const std::function<void(ISamplingEntry&)>& fn)
{
    // The loop runs over a local vector, so a view list that changes while fn runs cannot
    // invalidate the iterators.
    const std::vector<CDocView*> views = Views();
    for (CDocView* v : views)
        if (auto* s = dynamic_cast<ISamplingEntry*>(v))
            fn(*s);
}

void CXoqDoc::KeepSystemAwakeOnce()
{
    CMainFrame* frame = AfxGetMainFrame();
    // The flag belongs to the frame, so the request is made once per frame, not once per document.
    // Without a frame nothing is recorded, and a later call tries again.
    if (!frame || frame->m_bKeepAwake != 0)
        return;
    frame->m_bKeepAwake = 1;
    frame->KeepSystemAwake();
}

void CXoqDoc::RegisterSamplingCommands()
{
    // The handlers outlive this function, so they capture the member pointer by value and never
    // refer to the local lambdas.
    auto forward = [this](CommandId id, void (ISamplingEntry::*entry)()) {
        OnCommand(id, [this, entry] { ForEachSamplingView([entry](ISamplingEntry& v) { (v.*entry)(); }); });
    };
    // The condition is evaluated at each update, not at registration, so the state it reads is
    // current.
    auto update = [this](CommandId id, std::function<bool()> enabled) {
        OnUpdateCommand(id, [enabled = std::move(enabled)](CCmdUI* ui) { ui->Enable(enabled()); });
    };
    const auto project = [this] { return m_nProjectState != NoProject; };
    const auto idle = [this] { return m_bSampling == 0; };

    forward(ID_SAMPLING_PARAMETER, &ISamplingEntry::SamplingParameter);
    update(ID_SAMPLING_PARAMETER, [this] { return PilePresent(); });
    forward(ID_SAMPLING_SETTINGS, &ISamplingEntry::SamplingSettings);
    // One stored wave is enough to disable the settings, as is a pile that came from disk.
    update(ID_SAMPLING_SETTINGS, [this, idle] { return m_nPileState == PileAcquired && m_PileFile.m_nWaves <= 0 && idle(); });
    const auto startable = [this, project, idle] { return project() && PilePresent() && idle(); };
    forward(ID_START_SAMPLING, &ISamplingEntry::StartSampling);
    update(ID_START_SAMPLING, startable);
    forward(ID_NEW_CHANNEL, &ISamplingEntry::NewChannel);
    update(ID_NEW_CHANNEL, startable);
    forward(ID_STOP_SAMPLING, &ISamplingEntry::StopSampling);
    update(ID_STOP_SAMPLING, [this] { return m_bSampling != 0; });

    OnCommand(ID_NEW_PILE, [this] { OnNewPile(); });
    update(ID_NEW_PILE, [project, idle] { return project() && idle(); });
    OnCommand(ID_CLEAR_COLLECTED_BLOWS, [this] { OnClearCollectedBlows(); });
    update(ID_CLEAR_COLLECTED_BLOWS, [this, project, idle] { return project() && m_nOverlapCount >= 1 && idle(); });
}

// True once the new pile is bound. Both early returns come before the Reset, so on false the
// collected waves have not been discarded here.
bool CXoqDoc::OnNewPile()
{
    // A temporary link opens and closes the board only to see that one is there.
    if (!ProbeBoard()) {
        prompt().message(kNoBoardText, Prompt::Icon::Warning);
        return false;
    }
    KeepSystemAwakeOnce();
    CDocCommand command(*this);
    // New Pile goes on after either answer; a save that was asked for and failed keeps the
    // pile, which would otherwise be lost.
    if (!AskSavePileFile())
        return false;
    // The history holds the old pile's waves; Undo must not bring them into the new one.
    m_pUndo->Clear();
    m_PileFile.Reset();
    ClearOverlap();
    if (m_nSamplingSetups == 0)
        InitNewPileInfo();
    // The acquired pile is no entry of the project until its first save.
    BindPile(PileBinding::Acquired);
    // Called after BindPile, so the views find an acquired pile without a file. The call is direct
    // and does not pass through the command's enable test.
    ForEachSamplingView([](ISamplingEntry& v) { v.SamplingSettings(); });
    UpdateAllViews(nullptr);
    return true;
}

void CXoqDoc::InitNewPileInfo()
{
    const CQevPileInfo& t = m_Settings.m_PileInfo;
    CQevPileInfo& h = m_PileFile.m_Header;
    // Both sides are fields of the same struct, so the destination's width also fits the source.
    auto copyText = [](char* to, const char* from, size_t width) { std::memcpy(to, from, width); };

    if (CQevPileInfo::FieldText(t.m_szPileNo).trimmed().isEmpty()) {
        // The three bytes copied next carry no terminator; the zeroed field supplies it. A number
        // of spaces only counts as blank too.
        std::memset(h.m_szPileNo, 0, sizeof h.m_szPileNo);
        std::memcpy(h.m_szPileNo, "1-1", 3);
    } else {
        copyText(h.m_szPileNo, t.m_szPileNo, sizeof h.m_szPileNo);
    }
    copyText(h.m_szEvaluation, t.m_szEvaluation, sizeof h.m_szEvaluation);
    h.m_nIntegrityClass = t.m_nIntegrityClass;
    copyText(h.m_szPourDate, t.m_szPourDate, sizeof h.m_szPourDate);
    copyText(h.m_szOtherPileType, t.m_szOtherPileType, sizeof h.m_szOtherPileType);
    QString today;
    MakeDateString(today, 0);
    CStringToAnsi(today, h.m_szTestDate, int(sizeof h.m_szTestDate));
    h.m_nPileType = t.m_nPileType;
    h.m_nDiameter = t.m_nDiameter;
    // Zero or negative values get a usable default: a length of 0 becomes 10, while 12.5 stays.
    h.m_fLength = t.m_fLength > 0.0f ? t.m_fLength : 10.0f;
    h.m_nVelocity = t.m_nVelocity > 0 ? t.m_nVelocity : int16_t(3600);
    h.m_nSamples = t.m_nSamples > 0 ? t.m_nSamples : int16_t(1024);
    // Here 5 is a lower limit as well as the default: 2 becomes 5, and 20 stays.
    h.m_fInterval = t.m_fInterval >= 5.0f ? t.m_fInterval : 5.0f;
    h.m_nTriggerMode = t.m_nTriggerMode;
    h.m_nAnalogFilter = t.m_nAnalogFilter;
    h.m_nSensorType = t.m_nSensorType;
    h.m_fSensitivity = t.m_fSensitivity;
    h.m_nGain = t.m_nGain;
    h.m_nTriggerLevel = t.m_nTriggerLevel;
    h.m_nDelayPoints = t.m_nDelayPoints;
    h.m_nChannelMode = t.m_nChannelMode;
    h.m_fSensitivity2 = t.m_fSensitivity2;
    h.m_nDiameter2 = t.m_nDiameter2;
    h.m_nIntegrate = t.m_nIntegrate;
    h.m_nSmoothPoints = t.m_nSmoothPoints;
    h.m_nFilterType = t.m_nFilterType;
    h.m_fLowCut = t.m_fLowCut;
    h.m_fHighCut = t.m_fHighCut;
    h.m_nAmpType = t.m_nAmpType;
    h.m_fAmpFactor = t.m_fAmpFactor;
    h.m_fAmpStart = t.m_fAmpStart;
    h.m_nRotation = t.m_nRotation;
    h.m_nWaveletMode = t.m_nWaveletMode;
    h.m_fWaveletFactor = t.m_fWaveletFactor;
    h.m_nRemoveDC = t.m_nRemoveDC;
}

// It makes no checks of its own: the project, the count of at least 1 and the idle state are
// tested only by the command's update handler.
void CXoqDoc::OnClearCollectedBlows()
{
    ClearOverlap();
    UpdateAllViews(nullptr);
}

}
