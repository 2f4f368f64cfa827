// The waveform view's marks (pile head, pile toe, defects, spectrum peaks, print mark), its
// direct edits (stretch, compress, zeroing, deleting a wave) and the drag-mode switches.
// Each works at the cursor of the current channel.
#include "XoqView.h"

#include "MarkDialogs.h"
#include "app/CommandIds.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "platform/Prompt.h"
#include "platform/SoftAssert.h"

#include <algorithm>
#include <iterator>
#include <cstring>

namespace xoq {

// Binds each command of the marks, edits and drag modes to its handler and to the rule that
// enables it, then carries the commands out. A mark handler first tests wave, document, cursor and
// times, asks its dialog if it has one, and only then pushes the undo snapshot, so a refused or
// cancelled mark leaves no undo step. After the change EditDone flags the pile as modified and
// updates the views. Head times count from the start of the wave; toe times and defect positions
// count from the head.
void CXoqView::RegisterCommands()
{
    // The shared rules are copied into the handlers, not referenced, because the handlers run long
    // after this function and its locals are gone.
    auto present = [this] { return PilePresent(); };
    auto nonPitEdit = [this, present](CCmdUI* ui) { ui->Enable(m_bNonPitMode && present() && SpectrumOff()); };
    auto markEdit = [this, present](CCmdUI* ui) { ui->Enable(present() && SpectrumOff()); };

    OnCommand(ID_MOVE_WAVEFORM, [this] { OnMoveWaveform(); });
    OnUpdateCommand(ID_MOVE_WAVEFORM, [this, nonPitEdit](CCmdUI* ui) {
        nonPitEdit(ui);
        ui->SetCheck(m_bMoveMode ? 1 : 0);
    });
    OnCommand(ID_COMPRESS, [this] { OnCompress(); });
    OnUpdateCommand(ID_COMPRESS, [this, present](CCmdUI* ui) {
        bool on = present() && m_pCurWave;
        // Compress stops at spectrum zoom 4 or ratio 4.0, Stretch at -4 or 0.1. The zoom limits
        // are tested in these update handlers, while StretchWaveform also holds the ratio at 0.1
        // itself.
        if (on)
            on = m_bSpectrumShown ? m_pCurWave->m_nSpectrumZoom < 4 : m_pCurWave->m_fHorzRatio < 4.0f;
        ui->Enable(on);
    });
    OnCommand(ID_STRETCH, [this] { OnStretch(); });
    OnUpdateCommand(ID_STRETCH, [this, present](CCmdUI* ui) {
        bool on = present() && m_pCurWave;
        if (on)
            on = m_bSpectrumShown ? m_pCurWave->m_nSpectrumZoom > -4 : m_pCurWave->m_fHorzRatio > 0.1f;
        ui->Enable(on);
    });
    OnCommand(ID_ZERO_FRONT, [this] { OnZeroBeforeCursor(); });
    OnUpdateCommand(ID_ZERO_FRONT, nonPitEdit);
    OnCommand(ID_CUT_BACK, [this] { OnCutAfterCursor(); });
    OnUpdateCommand(ID_CUT_BACK, nonPitEdit);
    OnCommand(ID_ZOOM, [this] { OnZoom(); });
    OnUpdateCommand(ID_ZOOM, [this, present](CCmdUI* ui) {
        ui->Enable(present() && SpectrumOff() && m_pSettings && !m_pSettings->m_bNormalized);
        ui->SetCheck(m_bZoomMode ? 1 : 0);
    });
    OnCommand(ID_PILE_HEAD, [this] { OnPileHead(); });
    OnUpdateCommand(ID_PILE_HEAD, markEdit);
    OnCommand(ID_PILE_TOE, [this] { OnPileToe(); });
    OnUpdateCommand(ID_PILE_TOE, markEdit);
    OnCommand(ID_DEFECTS, [this] { OnDefects(); });
    OnUpdateCommand(ID_DEFECTS, markEdit);
    OnCommand(ID_PEAK_FREQ, [this] { OnPeakFrequency(); });
    OnUpdateCommand(ID_PEAK_FREQ, [this, present](CCmdUI* ui) { ui->Enable(present() && m_bSpectrumShown == 1); });
    OnCommand(ID_CLEAR_MARKS, [this] { OnClearMarks(); });
    // Also enabled while a spectrum is shown, since clearing then removes the peak marks instead
    // of the defects.
    OnUpdateCommand(ID_CLEAR_MARKS, [present](CCmdUI* ui) { ui->Enable(present()); });
    OnCommand(ID_PRINT_MARK, [this] { OnPrintMark(); });
    OnUpdateCommand(ID_PRINT_MARK, [this, present](CCmdUI* ui) {
        if (!present() || !m_pCurWave) {
            ui->Enable(false);
            return;
        }
        ui->SetText(CXoqDoc::Msg(m_pCurWave->m_nSelected ? 242 : 241));
        ui->Enable(SpectrumOff());
    });
    OnCommand(ID_DELETE_WAVEFORM, [this] { OnDeleteWaveform(); });
    // Deleting needs a wave to keep: two or more waves.
    OnUpdateCommand(ID_DELETE_WAVEFORM, [this, present](CCmdUI* ui) {
        ui->Enable(present() && SpectrumOff() && m_pCurWave && UsableWaves() >= 2);
    });
}

// --- Common steps

void CXoqView::EditDone()
{
    // Callers have already tested m_pDoc. With no view named as the sender, this one is updated
    // too.
    m_pDoc->m_bPileModified = 1;
    m_pDoc->UpdateAllViews(nullptr);
}

// A head or toe mark moves the time origin or the velocity under the cursor: the readout a
// click showed is stale until it is worked out again.
void CXoqView::RefreshCursorReadout()
{
    if (m_pDoc->m_nPileState != PileOnDisk || !CursorPlaced())
        return;
    ComputeReadout();
    UpdateCursorReadout(0);
}

void CXoqView::MakeMarkedWave()
{
    CQevPileInfo& h = m_pPile->m_Header;
    // The old wave is unselected before the new one is selected. The other way round, marking the
    // same wave a second time would leave it unselected.
    m_pPile->UnselectWave(h.m_nCurWave);
    m_pCurWave->m_nSelected = 1;
    h.m_nCurWave = int16_t(m_nCurChannel);
}

void CXoqView::MarkProjectEntry()
{
    // Only the marks call it, once they have a document's wave.
    XOQ_ASSERT(m_pDoc, return);
    m_pDoc->MarkShownEntryValid();
}

float CXoqView::CursorSamplePosition() const
{
    // Keeps the fraction: 101 pixels from the left edge at 2.5 samples per pixel is 252.5. The
    // current wave must be set, which callers test first.
    const float s = PixelScale(m_rcWave, m_pCurWave, 0);
    return float(m_ptCursor.x() - m_rcWave.left) * s;
}

float CXoqView::CursorTime() const
{
    // Sample position 250 with an interval of 20 gives a time of 5. The pile must be there for its
    // interval.
    return CursorSamplePosition() * m_pPile->m_Header.m_fInterval / 1000.0f;
}

// --- Drag modes

void CXoqView::OnMoveWaveform()
{
    m_bMoveMode = m_bMoveMode ? 0 : 1;
    // Only armed here: the snapshot is taken by the first move of the drag, so switching the mode
    // on and off again leaves the undo list as it was.
    m_bMoveUndoArmed = 1;
}

void CXoqView::OnZoom()
{
    m_bZoomMode = m_bZoomMode ? 0 : 1;
    m_bZoomUndoArmed = 1;
}

// --- Horizontal scale

// The commands push their snapshot here; the macro runs the scale steps inside its own.
void CXoqView::OnCompress()
{
    if (!m_pCurWave || !m_pDoc)
        return;
    PushUndo();
    CompressWaveform();
}

void CXoqView::CompressWaveform()
{
    if (!m_pCurWave || !m_pDoc)
        return;
    const bool all = m_pSettings && m_pSettings->m_bAllChannels == 1;
    if (m_bSpectrumShown) {
        int16_t z = int16_t(m_pCurWave->m_nSpectrumZoom + 1);
        // Zero is stepped over, so a zoom of -1 goes straight to 2; on the way down 1 goes to -2.
        if (z == 0)
            z = 2;
        m_pCurWave->m_nSpectrumZoom = z;
        if (all)
            m_pPile->SetWaveParam(float(z), 1);
    } else {
        m_pCurWave->m_fHorzRatio += 0.1f;
        // With all channels chosen, what is passed on is the current wave's new ratio and not a
        // step of 0.1. The second argument tells the ratio (0) from the spectrum zoom (1).
        if (all)
            m_pPile->SetWaveParam(m_pCurWave->m_fHorzRatio, 0);
    }
    Invalidate(true);
    m_pDoc->m_bPileModified = 1;
}

void CXoqView::OnStretch()
{
    if (!m_pCurWave || !m_pDoc)
        return;
    PushUndo();
    StretchWaveform();
}

void CXoqView::StretchWaveform()
{
    if (!m_pCurWave || !m_pDoc)
        return;
    const bool all = m_pSettings && m_pSettings->m_bAllChannels == 1;
    if (m_bSpectrumShown) {
        int16_t z = int16_t(m_pCurWave->m_nSpectrumZoom - 1);
        if (z == 0)
            z = -2;
        m_pCurWave->m_nSpectrumZoom = z;
        if (all)
            m_pPile->SetWaveParam(float(z), 1);
    } else {
        // Steps of 0.1 would otherwise reach zero or below: from 0.15 the result is 0.1 and not
        // 0.05.
        m_pCurWave->m_fHorzRatio = std::max(m_pCurWave->m_fHorzRatio - 0.1f, 0.1f);
        if (all)
            m_pPile->SetWaveParam(m_pCurWave->m_fHorzRatio, 0);
    }
    Invalidate(true);
    m_pDoc->m_bPileModified = 1;
}

// --- Zeroing

void CXoqView::OnZeroBeforeCursor()
{
    if (!m_pCurWave || !m_pDoc || !CursorPlaced())
        return;
    // The samples before the cursor are overwritten for good, so the snapshot is the only way back
    // to them.
    PushUndo();
    CPileAnalyze::ZeroBefore(*m_pCurWave, CursorSamplePosition());
    Invalidate(true);
    m_pDoc->m_bPileModified = 1;
}

void CXoqView::OnCutAfterCursor()
{
    if (!m_pCurWave || !m_pDoc || !CursorPlaced())
        return;
    PushUndo();
    CPileAnalyze::ZeroFrom(*m_pCurWave, CursorSamplePosition());
    Invalidate(true);
    m_pDoc->m_bPileModified = 1;
}

// --- Marks

void CXoqView::OnPileHead()
{
    if (!m_pCurWave || !m_pDoc || !CursorPlaced())
        return;
    const float t = CursorTime();
    // The stored toe time counts from the head.
    if (m_pCurWave->m_fToeTime <= t) {
        prompt().message(CXoqDoc::Msg(243), Prompt::Icon::Warning);
        return;
    }
    PushUndo();
    MakeMarkedWave();
    CQevPileInfo& h = m_pPile->m_Header;
    // On the wave as shown; on a moved wave its own head is on the same place of the wave.
    CPileAnalyze::SetHeadMark(*m_pCurWave, t, h.m_fInterval);
    // Copied after SetHeadMark, so that the header gets the times as the wave now holds them.
    h.m_fHeadTime = m_pCurWave->m_fHeadTime;
    h.m_fToeTime = m_pCurWave->m_fToeTime;
    BindAnalyzer();
    // In the Non-PIT mode a mark leaves the waves unprocessed; otherwise the analyzer, bound again
    // just before, runs over them with the new times.
    if (!m_bNonPitMode)
        m_Analyzer.ReprocessAll();
    EditDone();
    RefreshCursorReadout();
}

void CXoqView::OnPileToe()
{
    if (!m_pCurWave || !m_pDoc || !CursorPlaced())
        return;
    CQevPileInfo& h = m_pPile->m_Header;
    const int i = int(CursorSamplePosition());
    if (i > m_pCurWave->m_nSamples) {
        prompt().message(CXoqDoc::Msg(244), Prompt::Icon::Warning);
        return;
    }
    // At the cursor as the head and the defects are, not on the sample below it.
    const float t = CursorTime();
    if (m_pCurWave->m_fHeadTime >= t) {
        prompt().message(CXoqDoc::Msg(245), Prompt::Icon::Warning);
        return;
    }
    // Defect positions count from the head and the cursor time does not, so the head time is added
    // first: with the head at 2 and the farthest defect at 5, the toe must lie beyond 7.
    if (h.m_nFlawCount > 0 && h.GetMaxFlawPosition() + m_pCurWave->m_fHeadTime >= t) {
        prompt().message(CXoqDoc::Msg(293), Prompt::Icon::Warning);
        return;
    }
    // The settings give the default type. If the user is asked, the answer goes back into the
    // settings and is offered next time; on Cancel the function returns before anything is marked.
    m_nToeType = m_pSettings->m_PileInfo.m_nToeType;
    if (m_pSettings->m_bAskToeType) {
        CPileBottomDlg dlg(ActiveLanguageIni(), this);
        dlg.m_nToeType = m_nToeType;
        if (dlg.exec() != QDialog::Accepted)
            return;
        m_nToeType = dlg.m_nToeType;
        m_pSettings->m_PileInfo.m_nToeType = int16_t(m_nToeType);
    }
    PushUndo();
    MakeMarkedWave();
    h.m_nToeType = int16_t(m_nToeType);
    // Stored as the distance from the head: a cursor at 9 with the head at 2 gives 7. The header
    // takes its copy below, so this line has to come first.
    m_pCurWave->m_fToeTime = t - m_pCurWave->m_fHeadTime;
    h.m_fHeadTime = m_pCurWave->m_fHeadTime;
    h.m_fToeTime = m_pCurWave->m_fToeTime;
    m_pPile->UpdateVelocityLength(int16_t(m_pDoc->m_nLastEdited), m_pSettings->m_bVelocityToTens != 0);
    m_pPile->SetToeTime(m_pCurWave->m_fToeTime);
    BindAnalyzer();
    if (!m_bNonPitMode)
        m_Analyzer.ReprocessAll();
    MarkProjectEntry();
    EditDone();
    RefreshCursorReadout();
}

void CXoqView::OnDefects()
{
    if (!m_pCurWave || !m_pDoc || !CursorPlaced())
        return;
    const float t = CursorTime();
    const float head = m_pCurWave->m_fHeadTime;
    if (head >= t) {
        prompt().message(CXoqDoc::Msg(246), Prompt::Icon::Warning);
        return;
    }
    // Together with the test above this keeps a defect strictly between head and toe: with a head
    // of 2 and a toe time of 7, the cursor must lie after 2 and before 9.
    if (t >= head + m_pCurWave->m_fToeTime) {
        prompt().message(CXoqDoc::Msg(247), Prompt::Icon::Warning);
        return;
    }
    CFlawDlg dlg(ActiveLanguageIni(), this);
    dlg.m_nType = m_nDefectType;
    dlg.m_nSeverity = m_nDefectSeverity;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Remembered only once accepted, so the next defect starts from this choice and a cancelled
    // dialog leaves the last one.
    m_nDefectType = dlg.m_nType;
    m_nDefectSeverity = dlg.m_nSeverity;

    PushUndo();
    MakeMarkedWave();
    CQevPileInfo& h = m_pPile->m_Header;
    h.m_fHeadTime = m_pCurWave->m_fHeadTime;
    h.m_fToeTime = m_pCurWave->m_fToeTime;
    CFlaw flaw;
    flaw.m_nType = int16_t(m_nDefectType);
    // Counted from the head like the toe time, so a cursor at 6.5 with the head at 2 is stored as
    // 4.5.
    flaw.m_fPosition = t - m_pCurWave->m_fHeadTime;
    flaw.m_nSeverity = int16_t(m_nDefectSeverity);
    h.ToggleFlaw(flaw);
    h.SortFlaws();
    // Comes last, once the list holds the change and is sorted again.
    h.GetFlawDescription(m_pSettings->m_nDecimals, ActiveLanguageIni());
    MarkProjectEntry();
    EditDone();
}

void CXoqView::OnPeakFrequency()
{
    if (!m_pCurWave || !m_pDoc || !CursorPlaced())
        return;
    PushUndo();
    // Takes the frequency the view already keeps for the cursor; nothing is worked out from the
    // cursor's x here.
    m_pCurWave->ToggleMark(m_fCursorFreq);
    m_pCurWave->SortMarks();
    EditDone();
}

void CXoqView::OnClearMarks()
{
    if (!m_pCurWave || !m_pDoc)
        return;
    PushUndo();
    // In a spectrum only the current wave's peaks go, with -1 written to the freed places.
    // Otherwise the defects go together with the evaluation text; they sit in the pile header, so
    // this holds for the pile and not for one wave. Head and toe times stay in both cases.
    if (m_nSpectrumKind != 0) {
        m_pCurWave->m_nPeakCount = 0;
        std::fill(std::begin(m_pCurWave->m_fPeak), std::end(m_pCurWave->m_fPeak), -1.0f);
    } else {
        CQevPileInfo& h = m_pPile->m_Header;
        h.m_nFlawCount = 0;
        h.m_Flaws.clear();
        std::memset(h.m_szEvaluation, 0, sizeof h.m_szEvaluation);
    }
    EditDone();
}

void CXoqView::OnPrintMark()
{
    if (!m_pCurWave || !m_pDoc)
        return;
    PushUndo();
    if (m_pCurWave->m_nSelected < 1) {
        m_pCurWave->m_nSelected = 1;
        // Only setting the mark also marks the project entry as valid; taking it away leaves the
        // entry alone.
        MarkProjectEntry();
    } else {
        m_pCurWave->m_nSelected = 0;
    }
    EditDone();
}

void CXoqView::OnDeleteWaveform()
{
    if (!m_pCurWave || !m_pDoc || UsableWaves() < 2)
        return;
    if (prompt().ask(CXoqDoc::Msg(275), Prompt::Buttons::YesNo) != Prompt::Answer::Yes)
        return;
    PushUndo();
    CQevPileInfo& h = m_pPile->m_Header;
    // Keeps the header's index on the same wave: -1 when that wave is the one deleted, one less
    // when it lies behind it. With 4 marked and 1 deleted, the index becomes 3.
    if (h.m_nCurWave == m_nCurChannel)
        h.m_nCurWave = -1;
    else if (h.m_nCurWave > m_nCurChannel)
        h.m_nCurWave = int16_t(h.m_nCurWave - 1);
    const size_t i = size_t(m_nCurChannel);
    // The raw list can be shorter than the processed one, so its size is tested on its own.
    if (i < m_pPile->m_arrRaw.size())
        m_pPile->m_arrRaw.erase(m_pPile->m_arrRaw.begin() + std::ptrdiff_t(i));
    m_pPile->m_arrProcessed.erase(m_pPile->m_arrProcessed.begin() + std::ptrdiff_t(i));
    // The wave it pointed to is gone; the pointer stays null until the channel index is settled
    // below.
    m_pCurWave = nullptr;
    m_pPile->m_nWaves = int16_t(m_pPile->m_nWaves - 1);
    h.m_nBlowCount = int16_t(std::max(h.m_nBlowCount - 1, 0));
    // Deleting the last wave steps back to the one before it; elsewhere the index stays and now
    // stands for the following wave. The test for two waves at the top leaves at least one to
    // show.
    if (m_nCurChannel > UsableWaves() - 1)
        m_nCurChannel = UsableWaves() - 1;
    m_pCurWave = ProcessedWave(m_nCurChannel);
    m_pDoc->m_nCurChannel = m_nCurChannel;
    EditDone();
}

}
