// The information area's processing group: the saved processing parameters of the pile
// header, the pane's own engine that processes every channel again from its raw wave, the
// Default and Parameter Recovery buttons, the spin buttons, the tension and compression
// slider and the spectrum length.
#include "InfoView.h"

#include "InfoControls.h"
#include "InfoViewInternal.h"
#include "app/XoqDoc.h"
#include "common/Helpers.h"
#include "common/TextConvert.h"
#include "common/TextFormat.h"
#include "platform/SoftAssert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace xoq {
namespace {

    using infoview::dateOfField;
    using infoview::fieldText;

    // Slider position of a horizontal display ratio: 0 is 2.0, 10 is 1.0, 19 is 0.1. The
    // product is truncated in double precision, as the stored ratios have always been read.
    int sliderOfRatio(float ratio)
    {
        // 1.5 gives 10 - 5 = position 5, and 0.5 gives 20 - 5 = position 15. OnTensionSlider holds
        // the reverse formula.
        const double r = double(ratio);
        // A ratio that is no number shows as position 10, which stands for 1.0.
        if (!std::isfinite(r))
            return 10;
        const double p = r >= 1.0 ? 10.0 - std::trunc((r - 1.0) * 10.0) : 20.0 - std::trunc(r * 10.0);
        // The clamp only keeps the conversion to int defined; FillSlider narrows the result to 0
        // to 19.
        return int(std::clamp(p, -1000.0, 1000.0));
    }

}

// Amplification kinds 0 and 1 are the ones for which the start and factor edits are enabled.
bool CInfoView::ProcessingKindSelected() const { return m_nAmpKind == 0 || m_nAmpKind == 1; }

// Loads the whole group from the header, which must be bound along with the document. The copies
// come first because EnableCutoffEdits reads the filter index and passes the members on to the
// controls.
void CInfoView::FillProcessing()
{
    const CQevPileInfo& h = *m_pHeader;
    m_bIntegrate = h.m_nIntegrate;
    m_bRemoveDC = h.m_nRemoveDC;
    // The list index is the header value plus one: -1 in the header is entry 0, where neither
    // cutoff edit is enabled.
    m_nFilterIndex = h.m_nFilterType + 1;
    m_fHighCut = h.m_fHighCut;
    m_fLowCut = h.m_fLowCut;
    m_nAmpKind = h.m_nAmpType;
    m_fAmpFactor = h.m_fAmpFactor;
    m_fAmpStart = h.m_fAmpStart;
    m_nRotation = h.m_nRotation;
    m_nSmooth = h.m_nSmoothPoints;
    m_fWavelet = h.m_fWaveletFactor;

    EnableCutoffEdits();
    // While ProcessingOff holds, the enabled states of these edits are left as they are.
    if (!ProcessingOff()) {
        m_pAmpStart->setEnabled(ProcessingKindSelected());
        m_pAmpFactor->setEnabled(ProcessingKindSelected());
    }
    BindEngine();
    m_nSpectrumLength = m_pDoc->m_Settings.m_nSpectrumLength;
    SetSpinRanges();
    FillSlider();
    FillGps();
}

// Points the engine at the document's pile and copies the current settings. ApplyProcessing
// repeats this before each run, since the current channel and the settings may have changed since
// the last one. The engine keeps raw pointers into the document, so they hold only while that
// document lives.
void CInfoView::BindEngine()
{
    CQevFile& pile = m_pDoc->m_PileFile;
    m_Analyze.m_pPile = &pile;
    m_Analyze.m_pHeader = &pile.m_Header;
    // The engine relies on a current wave inside the pile.
    const int c = m_pDoc->m_nCurChannel;
    // A channel outside the processed waves, such as -1, falls back to index 0; so does every
    // channel of an empty pile.
    m_Analyze.m_nCurWave = c >= 0 && c < int(pile.m_arrProcessed.size()) ? c : 0;
    m_Analyze.m_bAllWaves = m_pDoc->m_Settings.m_bAllChannels;
    m_Analyze.m_bAutoIdentify = m_pDoc->m_Settings.m_bAutoIdentify;
    m_Analyze.m_bIntegrationFindsHead = 0;
}

void CInfoView::SetSpinRanges()
{
    struct Range {
        CSpinButton* spin;
        int lower, upper, step;
    };
    for (const Range& r : {Range{m_pSpinWavelet, 0, 80, 1}, Range{m_pSpinAmpFactor, 1, 100, 1},
                           Range{m_pSpinSmooth, 0, 512, 5}, Range{m_pSpinRotation, -200, 200, 10},
                           Range{m_pSpinLowCut, 0, 500, 50}, Range{m_pSpinHighCut, 0, 5000, 50}}) {
        r.spin->SetRange(r.lower, r.upper);
        r.spin->SetStep(r.step);
    }
    const double tenths = std::trunc(double(m_fWavelet) * 10.0);
    // A factor of 2.5 gives position 25. The clamp keeps the conversion to int defined, and a
    // value that is no number gives 0.
    m_pSpinWavelet->SetPos(std::isfinite(tenths) ? int(std::clamp(tenths, -1.0, 81.0)) : 0);
}

// Chooses the slider's meaning: zoom from -4 to 4 while a spectrum is shown, otherwise the
// horizontal ratio on 0 to 19. The result goes into m_nSlider.
void CInfoView::FillSlider()
{
    // Changing the range can move the slider and send a notification; without the scope
    // OnTensionSlider would take that for a user's move and mark the document modified.
    const infoview::ExchangeScope scope(m_bExchanging);
    const CPileData* w = CurrentWave();
    if (m_pDoc->m_nSpectrumKind != 0) {
        m_pSlider->setRange(-4, 4);
        m_pSlider->setTickInterval(1);
        // The position is the negated zoom, so a zoom of 3 sits at -3. Position 0 is not used and
        // becomes 1, as in OnTensionSlider.
        int p = w ? -w->m_nSpectrumZoom : 1;
        if (p == 0)
            p = 1;
        m_nSlider = std::clamp(p, -4, 4);
    } else {
        m_pSlider->setRange(0, 19);
        m_pSlider->setTickInterval(10);
        m_nSlider = std::clamp(w ? sliderOfRatio(w->m_fHorzRatio) : 10, 0, 19);
    }
}

// Filter entry 1 uses the high cutoff, entry 2 the low one and entry 3 both; any other entry
// disables the two edits.
void CInfoView::EnableCutoffEdits()
{
    // The fill and the filter list call it, with the document bound.
    XOQ_ASSERT(m_pDoc, return);
    if (ProcessingOff())
        return;
    const int i = m_nFilterIndex;
    m_pHighCut->setEnabled(i == 1 || i == 3);
    m_pLowCut->setEnabled(i == 2 || i == 3);
    UpdateData(false);
}

// The common end of the processing handlers. They must have written the header before calling it,
// since the engine works from the header and not from the pane's members.
void CInfoView::ApplyProcessing(bool findIntegratedHeads)
{
    // The processing handlers call it, after their check for the document.
    XOQ_ASSERT(m_pDoc, return);
    m_nSpectrumLength = m_pDoc->m_Settings.m_nSpectrumLength;
    BindEngine();
    // A named object, so that it lives through ReprocessAll. It has to follow BindEngine, which
    // resets m_bIntegrationFindsHead.
    const IntegratedHeadSearch search(m_Analyze, findIntegratedHeads);
    m_Analyze.ReprocessAll();
    MarkModified();
    UpdateAll();
}

// --- The processing parameters.

void CInfoView::OnSelchangeFilterKind()
{
    INFO_HANDLER_GUARD();
    const int old = m_nFilterIndex;
    UpdateData(true);
    // No selection (-1) or the same entry again ends here, before Push, so it leaves neither an
    // undo step nor a modified mark.
    if (m_nFilterIndex < 0 || m_nFilterIndex == old)
        return;
    // Push stands before the header write here and in the handlers below, so that the old value is
    // what gets kept.
    Push();
    m_pHeader->m_nFilterType = int16_t(m_nFilterIndex - 1);
    EnableCutoffEdits();
    ApplyProcessing();
}

void CInfoView::OnSelchangeAmpKind()
{
    INFO_HANDLER_GUARD();
    const int old = m_nAmpKind;
    UpdateData(true);
    if (m_nAmpKind == old)
        return;
    Push();
    m_pHeader->m_nAmpType = int16_t(m_nAmpKind);
    // The new kind decides whether start and factor can be edited, so the states follow before the
    // engine runs.
    m_pAmpStart->setEnabled(ProcessingKindSelected());
    m_pAmpFactor->setEnabled(ProcessingKindSelected());
    UpdateData(false);
    ApplyProcessing();
}

void CInfoView::OnKillfocusAmpFactor()
{
    INFO_HANDLER_GUARD();
    const float old = m_fAmpFactor;
    UpdateData(true);
    // Kind 2 may keep a factor below 1. For the others the raise to 1 comes before the comparison,
    // so typing 0.5 over a 1 is no change.
    if (m_nAmpKind != 2 && m_fAmpFactor < 1.0f) {
        m_fAmpFactor = 1.0f;
        UpdateData(false);
    }
    if (m_fAmpFactor == old)
        return;
    Push();
    if (m_fAmpFactor > 100.0f) {
        m_fAmpFactor = 100.0f;
        UpdateData(false);
    }
    m_pHeader->m_fAmpFactor = m_fAmpFactor;
    ApplyProcessing();
}

void CInfoView::OnKillfocusAmpStart()
{
    INFO_HANDLER_GUARD();
    // A text that fails the number check is not read, so the member and the header keep their
    // values.
    if (!NumberCheck(m_pAmpStart))
        return;
    const float old = m_fAmpStart;
    UpdateData(true);
    if (m_fAmpStart < 0.0f) {
        m_fAmpStart = 0.0f;
        UpdateData(false);
    }
    // The start may reach at most 80 percent of the length: with a length of 10 the limit is 8.
    // Both limits apply before the comparison, so a value cut back to the old one changes nothing.
    const float bound = 0.8f * m_fLength;
    if (m_fAmpStart > bound) {
        m_fAmpStart = bound;
        UpdateData(false);
    }
    if (m_fAmpStart == old)
        return;
    Push();
    m_pHeader->m_fAmpStart = m_fAmpStart;
    ApplyProcessing();
}

void CInfoView::OnKillfocusLowCut()
{
    INFO_HANDLER_GUARD();
    const float old = m_fLowCut;
    UpdateData(true);
    // A negative entry becomes 0 before the comparison, so it causes no run when the cutoff was 0
    // already.
    if (m_fLowCut < 0.0f) {
        m_fLowCut = 0.0f;
        UpdateData(false);
    }
    if (m_fLowCut == old)
        return;
    Push();
    if (m_fLowCut > 500.0f) {
        m_fLowCut = 500.0f;
        UpdateData(false);
    }
    m_pHeader->m_fLowCut = m_fLowCut;
    ApplyProcessing();
}

void CInfoView::OnKillfocusHighCut()
{
    INFO_HANDLER_GUARD();
    const float old = m_fHighCut;
    UpdateData(true);
    if (m_fHighCut < 0.0f) {
        m_fHighCut = 0.0f;
        UpdateData(false);
    }
    if (m_fHighCut == old)
        return;
    Push();
    // The same upper limit as the spin button's range; the edit shows the limited value before the
    // run.
    if (m_fHighCut > 5000.0f) {
        m_fHighCut = 5000.0f;
        UpdateData(false);
    }
    m_pHeader->m_fHighCut = m_fHighCut;
    ApplyProcessing();
}

void CInfoView::OnKillfocusWavelet()
{
    INFO_HANDLER_GUARD();
    UpdateData(true);
    if (m_fWavelet < 0.0f) {
        m_fWavelet = 0.0f;
        UpdateData(false);
    }
    // Compared with the header, not with the member's earlier value as in the other handlers.
    if (m_fWavelet == m_pHeader->m_fWaveletFactor)
        return;
    Push();
    // 8.0 is position 80 of the spin button, which counts in tenths.
    if (m_fWavelet > 8.0f) {
        m_fWavelet = 8.0f;
        UpdateData(false);
    }
    m_pHeader->m_fWaveletFactor = m_fWavelet;
    ApplyProcessing();
}

void CInfoView::OnKillfocusSmooth()
{
    INFO_HANDLER_GUARD();
    const int old = m_nSmooth;
    UpdateData(true);
    if (m_nSmooth < 0) {
        m_nSmooth = 0;
        UpdateData(false);
    }
    if (m_nSmooth == old)
        return;
    // Taken only after the value is known to differ, so leaving the edit untouched costs no undo
    // step.
    Push();
    m_pHeader->m_nSmoothPoints = int16_t(m_nSmooth);
    ApplyProcessing();
}

void CInfoView::OnKillfocusRotation()
{
    INFO_HANDLER_GUARD();
    // Unlike the cutoffs a rotation may be negative, so no lower limit is applied here.
    const int old = m_nRotation;
    UpdateData(true);
    if (m_nRotation == old)
        return;
    Push();
    m_pHeader->m_nRotation = int16_t(m_nRotation);
    ApplyProcessing();
}

void CInfoView::OnIntegral()
{
    INFO_HANDLER_GUARD();
    // Every click is one snapshot, also without a pile.
    if (m_pDoc->m_pUndo)
        m_pDoc->m_pUndo->Push(*m_pDoc);
    UpdateData(true);
    // Must be worked out before the header is overwritten in the next line. It is true only when
    // integration goes from off to on; switching it off processes again without the search for
    // heads.
    const bool turnedOn = m_pHeader->m_nIntegrate != 1 && m_bIntegrate == 1;
    m_pHeader->m_nIntegrate = int16_t(m_bIntegrate);
    ApplyProcessing(turnedOn);
}

// Sends each spin button through the focus handler of its edit, so that typed and spun values
// share the same limits and undo step. The nested handler is not stopped by its guard, which only
// raises the depth to 2.
void CInfoView::OnVScroll(int spinId, int pos)
{
    INFO_HANDLER_GUARD();
    switch (spinId) {
    case IDC_SPIN_WAVELET:
        // This spin counts in tenths, so position 25 must be written as "2.5" before the handler
        // reads the edit. The other cases read their edit as it stands.
        m_pWavelet->setText(FormatC("%3.1f", {pos / 10.0}));
        OnKillfocusWavelet();
        break;
    case IDC_SPIN_AMP_FACTOR: OnKillfocusAmpFactor(); break;
    case IDC_SPIN_SMOOTH: OnKillfocusSmooth(); break;
    case IDC_SPIN_ROTATION: OnKillfocusRotation(); break;
    case IDC_SPIN_LOW_CUT: OnKillfocusLowCut(); break;
    case IDC_SPIN_HIGH_CUT: OnKillfocusHighCut(); break;
    default: break;
    }
}

// --- The buttons.

void CInfoView::OnDefault()
{
    INFO_HANDLER_GUARD();
    // A local copy of the saved settings; the document's own settings are not touched by this
    // button.
    CIniData settings;
    settings.Read(CXoqDoc::SettingsPath());
    const CQevPileInfo& t = settings.m_PileInfo;
    m_strProjectName = fieldText(t.m_szProjectName, sizeof t.m_szProjectName);
    m_nIntegrityClass = t.m_nIntegrityClass;
    m_nPileType = t.m_nPileType;
    m_strOtherType = fieldText(t.m_szOtherPileType, sizeof t.m_szOtherPileType);
    m_nDiameter = t.m_nDiameter;
    m_nDiameter2 = t.m_nDiameter2;
    m_bIntegrate = t.m_nIntegrate;
    m_bRemoveDC = t.m_nRemoveDC;
    m_nFilterIndex = t.m_nFilterType + 1;
    m_fAmpStart = t.m_fAmpStart;
    m_fHighCut = t.m_fHighCut;
    m_fLowCut = t.m_fLowCut;
    m_nAmpKind = t.m_nAmpType;
    m_nRotation = t.m_nRotation;
    m_nSmooth = t.m_nSmoothPoints;
    m_fWavelet = t.m_fWaveletFactor;
    m_fAmpFactor = t.m_fAmpFactor;
    // The grade comes from the settings themselves, not from their pile information, and is kept
    // both as a number and as the text for its field.
    m_nStrengthGrade = settings.m_nStrengthGrade;
    m_strStrength = QString::number(m_nStrengthGrade);

    CQevPileInfo& h = *m_pHeader;
    QString s = m_strProjectName;
    CStringToAnsi(s, h.m_szProjectName, sizeof h.m_szProjectName);
    s = m_strOtherType;
    CStringToAnsi(s, h.m_szOtherPileType, sizeof h.m_szOtherPileType);
    std::memcpy(h.m_szPourDate, t.m_szPourDate, sizeof h.m_szPourDate);
    // The copy takes the full width, which need not contain a NUL, and dateOfField reads the field
    // as a terminated text.
    h.m_szPourDate[sizeof h.m_szPourDate - 1] = '\0';
    m_PourDate = dateOfField(h.m_szPourDate);
    h.m_nIntegrityClass = t.m_nIntegrityClass;
    h.m_nPileType = t.m_nPileType;
    h.m_nDiameter = t.m_nDiameter;
    h.m_nDiameter2 = t.m_nDiameter2;
    h.m_nIntegrate = t.m_nIntegrate;
    h.m_nRemoveDC = t.m_nRemoveDC;
    h.m_nFilterType = t.m_nFilterType;
    h.m_fAmpStart = t.m_fAmpStart;
    h.m_fHighCut = t.m_fHighCut;
    h.m_fLowCut = t.m_fLowCut;
    h.m_nAmpType = t.m_nAmpType;
    h.m_nRotation = t.m_nRotation;
    h.m_nSmoothPoints = t.m_nSmoothPoints;
    h.m_fWaveletFactor = t.m_fWaveletFactor;
    h.m_fAmpFactor = t.m_fAmpFactor;
    h.m_nStrengthGrade = m_nStrengthGrade;
    // The controls get the defaults before the engine runs on the header filled above.
    UpdateData(false);
    ApplyProcessing();
}

// Puts the pane's members and the header to the same neutral values and processes again. Project
// name, pile type, diameters and strength grade are left alone, unlike in OnDefault.
void CInfoView::OnParameterRecovery()
{
    INFO_HANDLER_GUARD();
    m_bIntegrate = 0;
    m_bRemoveDC = 0;
    m_nFilterIndex = 0;
    m_fAmpStart = 0.0f;
    m_fHighCut = 0.0f;
    m_fLowCut = 0.0f;
    m_nAmpKind = 0;
    m_nRotation = 0;
    m_nSmooth = 0;
    m_fWavelet = 0.0f;
    m_fAmpFactor = 1.0f;
    Push();
    CQevPileInfo& h = *m_pHeader;
    h.m_nIntegrate = 0;
    h.m_nRemoveDC = 0;
    // The header value for list entry 0, which was set above.
    h.m_nFilterType = -1;
    h.m_fAmpStart = 0.0f;
    h.m_fHighCut = 0.0f;
    h.m_fLowCut = 0.0f;
    h.m_nAmpType = 0;
    h.m_nRotation = 0;
    h.m_nSmoothPoints = 0;
    h.m_fWaveletFactor = 0.0f;
    // The factor's neutral value is 1, not 0, which is also its lower limit for kinds 0 and 1.
    h.m_fAmpFactor = 1.0f;
    ApplyProcessing();
}

// --- Slider and spectrum length.

void CInfoView::OnTensionSlider()
{
    INFO_HANDLER_GUARD();
    CPileData* w = CurrentWave();
    if (!w)
        return;
    UpdateData(true);
    Push();
    const bool all = m_pDoc->m_Settings.m_bAllChannels != 0;
    // Read after UpdateData has fetched the new position.
    int p = m_nSlider;
    if (m_pDoc->m_nSpectrumKind != 0) {
        if (p == 0)
            p = 1;
        // The reverse of FillSlider: position -3 is stored as zoom 3.
        w->m_nSpectrumZoom = int16_t(-p);
        if (all)
            m_pDoc->m_PileFile.SetWaveParam(float(-p), 1);
    } else {
        // Position 5 gives 1.5, 10 gives 1.0, 15 gives 0.5 and 19 gives 0.1. The range ends at 19,
        // so the ratio never becomes 0.
        const float ratio = p <= 10 ? float(10 - p) / 10.0f + 1.0f : float(20 - p) / 10.0f;
        w->m_fHorzRatio = ratio;
        // The second argument tells which value is set: 0 goes with the ratio, 1 with the zoom
        // above.
        if (all)
            m_pDoc->m_PileFile.SetWaveParam(ratio, 0);
    }
    MarkModified();
    UpdateAll();
}

void CInfoView::OnSpectrumLength()
{
    INFO_HANDLER_GUARD();
    const int old = m_nSpectrumLength;
    UpdateData(true);
    if (m_nSpectrumLength == old)
        return;
    Push();
    // The length belongs to the document's settings, not to the header, so the spectrum is shown
    // anew without processing the waves again.
    m_pDoc->m_Settings.m_nSpectrumLength = int16_t(m_nSpectrumLength);
    UpdateData(false);
    MarkModified();
    m_pDoc->ShowSpectrum(m_pDoc->m_nSpectrumKind);
}

}
