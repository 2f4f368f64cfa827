// The information area: the exchange between its form and the form values, the filling from
// the pile header and the editing of the descriptive pile data.
#include "InfoView.h"

#include "InfoControls.h"
#include "InfoViewInternal.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/Helpers.h"
#include "common/LangDialog.h"
#include "common/LangTable.h"
#include "common/TextConvert.h"
#include "common/TextFormat.h"
#include "platform/CtrlId.h"
#include "platform/Ddx.h"
#include "platform/DialogUnits.h"
#include "platform/Prompt.h"
#include "platform/SoftAssert.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace xoq {
namespace {

    using infoview::dateOfField;
    using infoview::fieldText;

    void setTextIfDifferent(QLineEdit* edit, const QString& text)
    {
        // Setting the same text again would move the caret while the user types.
        if (edit->text() != text)
            edit->setText(text);
    }

    void storeDate(char* field, int width, const QDate& d)
    {
        // 5 March 2024 becomes 2024年03月05日. The year must stay in the first four characters, since
        // FillFromPile reads it from there.
        QString s = FormatC("%04d年%02d月%02d日", {d.year(), d.month(), d.day()});
        CStringToAnsi(s, field, width);
    }

    void storeText(char* field, int width, const QString& text)
    {
        QString s = text;  // an empty text becomes a blank in the field, not in the form
        CStringToAnsi(s, field, width);
    }

    // A value outside the list gives -1, which shows the box with nothing selected. With the four
    // integrity classes, 0 to 3 pass and 4 becomes -1.
    int comboIndex(int value, const QComboBox* combo) { return value >= 0 && value < combo->count() ? value : -1; }

    // A list filled from the language table widens until the closed box shows the longest of
    // its items whole.
    void widenToItems(QComboBox* c)
    {
        const int need = ListWidthForItems(c);
        if (need > c->width())
            c->setFixedWidth(need);
    }

}

CInfoView::CInfoView(QWidget* parent) : CView(parent)
{
    BuildForm();
    // A first caption only; each update with a document replaces it by message 67 or 68, as the
    // settings ask.
    m_strLengthLabel = LoadLangString(67, LangIni());
}

CInfoView::~CInfoView() = default;

QString CInfoView::LangIni() const { return ActiveLanguageIni(); }

void CInfoView::Message(int n) const { prompt().message(LoadLangString(n, LangIni()), Prompt::Icon::Warning); }

// --- The form's lists.

void CInfoView::FillCombos(const LangTableSnapshot& table)
{
    // Emptying and refilling a box moves its current index and emits its change signals, hence the
    // exchange scope. The user's selection is lost here, and the exchange at the end of
    // FillFromPile puts it back from the members.
    const infoview::ExchangeScope scope(m_bExchanging);
    auto fill = [&table](QComboBox* c, std::initializer_list<int> messages) {
        c->clear();
        for (int n : messages)
            c->addItem(table.message(n));
        widenToItems(c);
    };
    // The place in the list is the value stored in the header, so the order must not change.
    // Message 124 stands at index 7, the value for which OnSelchangePileType enables the edit of
    // the other pile type.
    fill(m_pPileType, {0, 1, 2, 3, 4, 5, 6, 124});
    fill(m_pIntegrityClass, {148, 149, 150, 151});
    fill(m_pFilterKind, {10, 11, 12, 13});
    fill(m_pAmpKind, {7, 8, 9});
}

// --- The exchange.

bool CInfoView::DoDataExchange(bool save)
{
    // With save false the members go into the form, with save true the form goes into the members.
    // The scope marks the exchange as running, because setting texts and indexes below emits the
    // same change signals as the user's typing.
    const infoview::ExchangeScope scope(m_bExchanging);
    if (!save) {
        m_pLengthLabel->setText(m_strLengthLabel);
        setTextIfDifferent(m_pProjectName, m_strProjectName);
        setTextIfDifferent(m_pPileNo, m_strPileNo);
        // A date edit cannot hold an invalid date, so such a one is shown as today. The member
        // stays invalid until the next read, which takes the shown day from the edit.
        m_pPourDate->setDate(m_PourDate.isValid() ? m_PourDate : QDate::currentDate());
        m_pTestDate->setDate(m_TestDate.isValid() ? m_TestDate : QDate::currentDate());
        setTextIfDifferent(m_pDiameter, ddx::intText(m_nDiameter));
        setTextIfDifferent(m_pDiameter2, ddx::intText(m_nDiameter2));
        m_pPileType->setCurrentIndex(comboIndex(m_nPileType, m_pPileType));
        setTextIfDifferent(m_pOtherType, m_strOtherType);
        setTextIfDifferent(m_pEvaluation, m_strEvaluation);
        // The box is disabled and cannot be scrolled: it shows the sentence from its start,
        // and the whole of it as its tool tip.
        m_pEvaluation->setCursorPosition(0);
        m_pEvaluation->setToolTip(m_strEvaluation);
        m_pIntegrityClass->setCurrentIndex(comboIndex(m_nIntegrityClass, m_pIntegrityClass));
        setTextIfDifferent(m_pLength, ddx::floatText(m_fLength));
        setTextIfDifferent(m_pVelocity, ddx::intText(m_nVelocity));
        setTextIfDifferent(m_pInterval, ddx::floatText(m_fInterval));
        if (m_pStrength->currentText() != m_strStrength)
            m_pStrength->setEditText(m_strStrength);
        setTextIfDifferent(m_pPresetVelocity, ddx::intText(m_nPresetVelocity));
        m_pGps->setText(m_strGps);
        m_pIntegral->setChecked(m_bIntegrate != 0);
        m_pRemoveDC->setChecked(m_bRemoveDC != 0);
        m_pAmpKind->setCurrentIndex(comboIndex(m_nAmpKind, m_pAmpKind));
        setTextIfDifferent(m_pAmpFactor, ddx::floatText(m_fAmpFactor));
        setTextIfDifferent(m_pAmpStart, ddx::floatText(m_fAmpStart));
        m_pFilterKind->setCurrentIndex(comboIndex(m_nFilterIndex, m_pFilterKind));
        setTextIfDifferent(m_pLowCut, ddx::floatText(m_fLowCut));
        setTextIfDifferent(m_pHighCut, ddx::floatText(m_fHighCut));
        setTextIfDifferent(m_pWavelet, ddx::floatText(m_fWavelet));
        setTextIfDifferent(m_pSmooth, ddx::intText(m_nSmooth));
        setTextIfDifferent(m_pRotation, ddx::intText(m_nRotation));
        m_pSlider->setValue(m_nSlider);
        m_pSpectrumLength->setCurrentIndex(comboIndex(m_nSpectrumLength, m_pSpectrumLength));
        return true;
    }

    // Reading: a field that does not parse keeps its value and shows it again; the first
    // such field brings the standard message.
    bool ok = true;
    // Puts the member's text back into the edit, so that the two agree again. The reading goes on
    // afterwards: two bad fields are both restored but give one message, and the exchange returns
    // false.
    auto failed = [&ok](QLineEdit* e, const QString& kept, const char* text) {
        e->setText(kept);
        if (ok)
            prompt().message(QString::fromLatin1(text), Prompt::Icon::Warning);
        ok = false;
    };
    // 16-bit fields of the header: a value that does not fit is no integer of the field.
    auto getInt = [&](QLineEdit* e, int& v) {
        // 40000 parses as an integer but lies above 32767, so it is refused just as a word would
        // be. The handlers rely on this range when they cast the member to int16_t.
        int r = 0;
        if (ddx::parseInt(e->text(), r) && r >= std::numeric_limits<int16_t>::min() &&
            r <= std::numeric_limits<int16_t>::max())
            v = r;
        else
            failed(e, ddx::intText(v), "Please enter an integer.");
    };
    auto getFloat = [&](QLineEdit* e, float& v) {
        double r = 0;
        // The limit lies just below the largest float, so the cast cannot overflow. A NaN fails
        // the comparison and is refused too.
        if (ddx::parseDouble(e->text(), r) && std::fabs(r) <= 3.4e38)
            v = float(r);
        else
            failed(e, ddx::floatText(v), "Please enter a number.");
    };
    m_strProjectName = m_pProjectName->text();
    m_strPileNo = m_pPileNo->text();
    m_PourDate = m_pPourDate->date();
    m_TestDate = m_pTestDate->date();
    getInt(m_pDiameter, m_nDiameter);
    getInt(m_pDiameter2, m_nDiameter2);
    // A box with no selection reads as -1. A header value outside the list therefore comes back as
    // -1 in the member, while the header keeps its own value until a handler stores a new one.
    m_nPileType = m_pPileType->currentIndex();
    m_strOtherType = m_pOtherType->text();
    m_strEvaluation = m_pEvaluation->text();
    m_nIntegrityClass = m_pIntegrityClass->currentIndex();
    getFloat(m_pLength, m_fLength);
    getInt(m_pVelocity, m_nVelocity);
    getFloat(m_pInterval, m_fInterval);
    m_strStrength = m_pStrength->currentText();
    getInt(m_pPresetVelocity, m_nPresetVelocity);
    m_bIntegrate = m_pIntegral->isChecked() ? 1 : 0;
    m_bRemoveDC = m_pRemoveDC->isChecked() ? 1 : 0;
    m_nAmpKind = m_pAmpKind->currentIndex();
    getFloat(m_pAmpFactor, m_fAmpFactor);
    getFloat(m_pAmpStart, m_fAmpStart);
    m_nFilterIndex = m_pFilterKind->currentIndex();
    getFloat(m_pLowCut, m_fLowCut);
    getFloat(m_pHighCut, m_fHighCut);
    getFloat(m_pWavelet, m_fWavelet);
    // The processing counts take any integer and keep the nearest one their 16-bit field holds,
    // shown at once, as the step dialogs do.
    auto getCount = [&](QLineEdit* e, int& v) {
        int r = 0;
        if (!ddx::parseInt(e->text(), r)) {
            failed(e, ddx::intText(v), "Please enter an integer.");
            return;
        }
        // 40000 becomes 32767 here, where getInt would refuse it. Only a text that is no integer
        // counts as a failure.
        v = ClampToInt16(r);
        if (v != r)
            e->setText(ddx::intText(v));
    };
    getCount(m_pSmooth, m_nSmooth);
    getCount(m_pRotation, m_nRotation);
    m_nSlider = m_pSlider->value();
    m_nSpectrumLength = m_pSpectrumLength->currentIndex();
    return ok;
}

// --- Updates.

void CInfoView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    m_pPourDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_pTestDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Indexes 0 to 6 are types named by the list itself; the free text belongs to the entry after
    // them.
    m_pOtherType->setEnabled(m_nPileType > 6);
}

void CInfoView::OnUpdate(CDocView*, intptr_t)
{
    // The labels, the lists and the length caption from one reading of the language file.
    const LangTableSnapshot table(LangIni());
    // Nothing but this writes the form's labels (the two that the exchange writes, the length
    // caption and the GPS line, it writes again at every update): when the table is as it was
    // at the last update, they show its texts already.
    if (!m_pLabelsTable || !m_pLabelsTable->sameTable(table)) {
        SetDialogLanguage(m_pForm, IDD, table);
        m_pLabelsTable = std::make_unique<LangTableSnapshot>(table);
    }
    // The lists must be filled before FillFromPile, because comboIndex checks each value against
    // the number of items. On an empty list it would turn every value into -1.
    FillCombos(table);
    m_pDoc = GetXoqDoc();
    // Without a document the labels and lists have followed the language already, but the form's
    // values are left alone.
    if (!m_pDoc)
        return;
    const CQevFile& pile = m_pDoc->m_PileFile;
    // A current wave needs a pile on disk and a channel inside m_arrProcessed; in any other case
    // the index is -1 and CurrentWave returns null.
    m_nCurWave = (m_pDoc->m_nPileState == PileOnDisk && m_pDoc->m_nCurChannel >= 0 &&
                  m_pDoc->m_nCurChannel < int(pile.m_arrProcessed.size()))
                     ? m_pDoc->m_nCurChannel
                     : -1;
    // Must be set before FillFromPile, whose exchange writes the caption into its label.
    m_strLengthLabel = table.message(m_pDoc->m_Settings.m_bShowGivenLength ? 68 : 67);
    FillFromPile();
    // The titles and the GPS line may have changed their heights.
    FitFormHeight();
    update();
}

CPileData* CInfoView::CurrentWave() const
{
    // m_nCurWave dates from the last update, so its range is checked again against the array as it
    // is now. The pointer leads into that array and must not be kept across a change of its size.
    if (!m_pDoc || m_nCurWave < 0 || m_nCurWave >= int(m_pDoc->m_PileFile.m_arrProcessed.size()))
        return nullptr;
    return &m_pDoc->m_PileFile.m_arrProcessed[size_t(m_nCurWave)];
}

// Either a spectrum kind other than 0 or the non-PIT mode turns the processing off. Without a
// document the answer is false.
bool CInfoView::ProcessingOff() const { return m_pDoc && (m_pDoc->m_nSpectrumKind != 0 || m_pDoc->m_bNonPitMode != 0); }

void CInfoView::EnableProcessingControls()
{
    // The processing controls and the spectrum length exclude each other: whichever side is
    // enabled, the other is disabled.
    const bool off = ProcessingOff();
    for (QWidget* w : std::initializer_list<QWidget*>{m_pFilterKind, m_pAmpFactor, m_pLowCut, m_pHighCut, m_pAmpStart,
                                                     m_pAmpKind, m_pWavelet, m_pSmooth, m_pRotation, m_pRemoveDC,
                                                     m_pIntegral, m_pDefault, m_pRecovery})
        w->setEnabled(!off);
    m_pSpectrumLength->setEnabled(off);
}

int CInfoView::FillFromPile()
{
    // An update fills the pane once it has the document.
    XOQ_ASSERT(m_pDoc, return 1);
    CQevPileInfo& h = m_pDoc->m_PileFile.m_Header;
    // The handlers write their edits through this pointer straight into the document's header. It
    // is renewed at each fill along with m_pDoc.
    m_pHeader = &h;

    EnableProcessingControls();
    // The interval can be edited only before the first blow; OnKillfocusInterval refuses it by the
    // same count.
    m_pInterval->setEnabled(h.m_nBlowCount == 0);
    // Has to follow EnableProcessingControls, which enables the integral box without regard to the
    // sensor. For sensor type 1 the box is switched off again here.
    if (!ProcessingOff()) {
        m_pIntegral->setEnabled(h.m_nSensorType != 1);
        m_pSlider->setEnabled(m_pDoc->m_nPileState == PileOnDisk);
    }

    m_strProjectName = fieldText(h.m_szProjectName, sizeof h.m_szProjectName);
    m_fInterval = h.m_fInterval;
    m_strPileNo = fieldText(h.m_szPileNo, sizeof h.m_szPileNo);
    // Must run before the evaluation is read below: nothing is taken from the call itself, the
    // sentence is expected in the header.
    h.GetFlawDescription(m_pDoc->m_Settings.m_nDecimals, LangIni());
    m_strEvaluation = fieldText(h.m_szEvaluation, sizeof h.m_szEvaluation);
    m_nIntegrityClass = h.m_nIntegrityClass;
    m_PourDate = dateOfField(h.m_szPourDate);

    // A test date without a plausible year becomes today's.
    const int year = StrToInt(std::string(h.m_szTestDate, strnlen(h.m_szTestDate, 4)));
    // The year is taken from the first four bytes, so 1000 and 2050 stay while 0999 and 2051 are
    // replaced. Today's date goes into the header itself, not just into the form, and the pile is
    // not marked as modified for it.
    if (year < 1000 || year > 2050) {
        QString today;
        MakeDateString(today, 0);
        CStringToAnsi(today, h.m_szTestDate, sizeof h.m_szTestDate);
    }
    m_TestDate = dateOfField(h.m_szTestDate);

    m_nPileType = h.m_nPileType;
    m_strOtherType = fieldText(h.m_szOtherPileType, sizeof h.m_szOtherPileType);
    m_nDiameter = h.m_nDiameter;
    m_nDiameter2 = h.m_nDiameter2;
    m_fLength = h.m_fLength;
    m_nVelocity = h.m_nVelocity;
    // A grade below 1 is shown as 20. The header keeps its own value until StoreStrengthGrade
    // writes one.
    m_nStrengthGrade = h.m_nStrengthGrade < 1 ? int16_t(20) : h.m_nStrengthGrade;
    m_strStrength = QString::number(m_nStrengthGrade);
    m_nPresetVelocity = h.m_nPresetVelocity;

    FillProcessing();
    // Comes last because it shows the members as they are now; one filled after it would stay out
    // of sight until the next exchange.
    UpdateData(false);
    return 1;
}

// --- Common rules of the handlers.

void CInfoView::MarkModified()
{
    // An edit of a pile in any other state still changes the header but leaves the flag as it was.
    if (m_pDoc->m_nPileState == PileOnDisk)
        m_pDoc->m_bPileModified = 1;
}

void CInfoView::Push()
{
    // The snapshot is taken of the document as it stands, so callers push before they write to the
    // header. Pushed afterwards, the Undo would bring back the new value instead of the old one.
    if (m_pDoc->m_nPileState != NoPile && m_pDoc->m_pUndo)
        m_pDoc->m_pUndo->Push(*m_pDoc);
}

// A null sender leaves no view out, so this pane is updated too and its members are read again
// from the header.
void CInfoView::UpdateAll() { m_pDoc->UpdateAllViews(nullptr); }

bool CInfoView::NumberCheck(const QLineEdit* e)
{
    // Runs before UpdateData(true), while the members still hold the last good values. That is why
    // writing them back into the form restores the field after a refusal.
    if (CheckNumberString(e->text()) >= 0)
        return true;
    Message(296);
    UpdateData(false);
    return false;
}

// --- The descriptive fields.

void CInfoView::OnChangeProjectName()
{
    INFO_HANDLER_GUARD();
    UpdateData(true);
    // A name of 49 characters is stored; one of 50 stays in the form while the header keeps the
    // last name stored.
    if (m_strProjectName.size() > 49)
        return;
    storeText(m_pHeader->m_szProjectName, sizeof m_pHeader->m_szProjectName, m_strProjectName);
    MarkModified();
}

void CInfoView::OnChangePileNo()
{
    INFO_HANDLER_GUARD();
    UpdateData(true);
    if (m_strPileNo.size() > 19)
        return;
    storeText(m_pHeader->m_szPileNo, sizeof m_pHeader->m_szPileNo, m_strPileNo);
    MarkModified();
    // The update comes back to this pane while the user may still be typing. The caret stays where
    // it is as long as the stored number reads back as the same text, since setTextIfDifferent
    // then leaves the edit alone.
    UpdateAll();
}

void CInfoView::OnChangeOtherPileType()
{
    INFO_HANDLER_GUARD();
    UpdateData(true);
    if (m_strOtherType.size() > 19)
        return;
    storeText(m_pHeader->m_szOtherPileType, sizeof m_pHeader->m_szOtherPileType, m_strOtherType);
    MarkModified();
}

void CInfoView::OnChangeDiameter()
{
    INFO_HANDLER_GUARD();
    if (!NumberCheck(m_pDiameter))
        return;
    // UpdateData overwrites the member, so the old value is saved first. Without the comparison, a
    // text that gives the same number would mark the pile as modified and redraw every view.
    const int old = m_nDiameter;
    UpdateData(true);
    if (m_nDiameter == old)
        return;
    // The exchange lets only 16-bit values into the member, so the cast loses nothing.
    m_pHeader->m_nDiameter = int16_t(m_nDiameter);
    MarkModified();
    UpdateAll();
}

void CInfoView::OnChangeDiameter2()
{
    INFO_HANDLER_GUARD();
    if (!NumberCheck(m_pDiameter2))
        return;
    const int old = m_nDiameter2;
    UpdateData(true);
    if (m_nDiameter2 == old)
        return;
    m_pHeader->m_nDiameter2 = int16_t(m_nDiameter2);
    MarkModified();
    UpdateAll();
}

void CInfoView::OnSelchangeIntegrityClass()
{
    INFO_HANDLER_GUARD();
    const int old = m_nIntegrityClass;
    UpdateData(true);
    if (m_nIntegrityClass == old)
        return;
    m_pHeader->m_nIntegrityClass = int16_t(m_nIntegrityClass);
    MarkModified();
}

void CInfoView::OnSelchangePileType()
{
    INFO_HANDLER_GUARD();
    const int old = m_nPileType;
    UpdateData(true);
    if (m_nPileType == old)
        return;
    m_pHeader->m_nPileType = int16_t(m_nPileType);
    // The text of the other type is only disabled for the remaining types; what it holds stays in
    // the header.
    m_pOtherType->setEnabled(m_nPileType == 7);
    MarkModified();
}

void CInfoView::OnCloseupDate(bool testDate)
{
    // Reads both dates from the form, while the header still holds the former ones. A test on the
    // day of pouring gives 0 days and is accepted; one a day earlier gives -1 and is refused.
    UpdateData(true);
    // Whole calendar days: a day of 23 or 25 hours still counts as one.
    if (m_PourDate.daysTo(m_TestDate) < 0) {
        Message(294);
        // Neither date has been stored yet, so the update fills both edits from the header again
        // and thereby takes back the refused pick.
        UpdateAll();
        return;
    }
    if (testDate)
        storeDate(m_pHeader->m_szTestDate, sizeof m_pHeader->m_szTestDate, m_TestDate);
    else
        storeDate(m_pHeader->m_szPourDate, sizeof m_pHeader->m_szPourDate, m_PourDate);
    MarkModified();
    if (testDate)
        UpdateAll();
}

void CInfoView::OnCloseupPourDate()
{
    INFO_HANDLER_GUARD();
    OnCloseupDate(false);
}

void CInfoView::OnCloseupTestDate()
{
    INFO_HANDLER_GUARD();
    OnCloseupDate(true);
}

void CInfoView::StoreStrengthGrade()
{
    // Serves a pick from the list and typing alike. If 35 is typed into the emptied box, the text
    // passes through 3, so 3 is stored before 35, and a snapshot is taken before each value that
    // differs from the header's.
    UpdateData(true);
    const int32_t v = StrToInt(m_strStrength.toStdString());
    // A number that the 16-bit field cannot hold is not taken.
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        return;
    // A snapshot first, as every edit an Undo goes back over: else the Undo of an older step
    // would take the grade with it.
    if (m_pHeader->m_nStrengthGrade != int16_t(v))
        Push();
    m_nStrengthGrade = int16_t(v);
    m_pHeader->m_nStrengthGrade = m_nStrengthGrade;
    m_pDoc->m_Settings.m_nStrengthGrade = m_nStrengthGrade;
    MarkModified();
}

void CInfoView::OnSelchangeStrengthGrade()
{
    INFO_HANDLER_GUARD();
    StoreStrengthGrade();
}

void CInfoView::OnEditchangeStrengthGrade()
{
    INFO_HANDLER_GUARD();
    StoreStrengthGrade();
}

void CInfoView::OnKillfocusPresetVelocity()
{
    INFO_HANDLER_GUARD();
    // The state is tested first, so that without a pile even a bad text brings no message.
    if (m_pDoc->m_nPileState == NoPile || !NumberCheck(m_pPresetVelocity))
        return;
    const int old = m_nPresetVelocity;
    UpdateData(true);
    if (m_nPresetVelocity == old)
        return;
    m_pHeader->m_nPresetVelocity = int16_t(m_nPresetVelocity);
    m_pDoc->m_Settings.m_nOriginalVelocity = int16_t(m_nPresetVelocity);
    MarkModified();
}

void CInfoView::OnKillfocusLengthOrVelocity(int edited)
{
    // The argument is 0 for the pile length and 1 for the velocity. Before the first blow either
    // value only serves to derive the sampling interval; once there are blows, the lock setting
    // decides how the pile is recalculated.
    if (m_pDoc->m_nPileState == NoPile)
        return;
    if (!NumberCheck(edited == 0 ? m_pLength : m_pVelocity))
        return;
    // Both old values are saved because the exchange reads the whole form, not just the edited
    // field.
    const float oldLength = m_fLength;
    const int oldVelocity = m_nVelocity;
    UpdateData(true);
    CQevPileInfo& h = *m_pHeader;
    const bool changed = edited == 0 ? m_fLength != oldLength : m_nVelocity != oldVelocity;
    // Taken before the header is written below. A changed velocity always gets its snapshot, a
    // changed length only when the pile has blows.
    if (changed && (edited == 1 || h.m_nBlowCount != 0))
        Push();
    if (edited == 0)
        h.m_fLength = m_fLength;
    else
        h.m_nVelocity = int16_t(m_nVelocity);

    // This comes before the test for a change, so merely leaving the field derives the interval
    // again from the header's length, velocity and number of points.
    if (h.m_nBlowCount == 0) {
        h.m_fInterval = CalcSampleInterval(h.m_fLength, float(h.m_nVelocity), h.m_nSamples + h.m_nDelayPoints);
        UpdateAll();
        return;
    }
    // With blows present, leaving the field untouched must not recalculate the pile or mark it as
    // modified.
    if (!changed)
        return;
    const CIniData& s = m_pDoc->m_Settings;
    CQevFile& pile = m_pDoc->m_PileFile;
    // With the lock off, the mode passed on is that of the edited field. With it on, mode 2 is
    // used for both fields and the processing is applied again.
    if (s.m_bLockLengthVelocity == 0) {
        if (edited == 0)
            pile.UpdateVelocityLength(0, s.m_bVelocityToTens != 0);
        else
            pile.UpdateVelocityLength(1, true);
    } else {
        pile.UpdateVelocityLength(2, true);
        ApplyProcessing();
    }
    // Set directly and not through MarkModified, so the mark is made in every state that has a
    // pile.
    m_pDoc->m_bPileModified = 1;
    m_pDoc->m_nLastEdited = edited;
    UpdateAll();
}

void CInfoView::OnKillfocusPileLength()
{
    INFO_HANDLER_GUARD();
    OnKillfocusLengthOrVelocity(0);
}

void CInfoView::OnKillfocusVelocity()
{
    INFO_HANDLER_GUARD();
    OnKillfocusLengthOrVelocity(1);
}

void CInfoView::OnKillfocusInterval()
{
    INFO_HANDLER_GUARD();
    // Once there are blows the interval is fixed, and the exchange is not run at all.
    if (m_pHeader->m_nBlowCount >= 1) {
        Message(69);
        return;
    }
    const float old = m_fInterval;
    UpdateData(true);
    // Only whole values from 5 to 65535 are taken. With 12 in force, an entry of 20.7 is stored as
    // 20, 12.7 counts as unchanged, and 3 is refused so that 12 comes back.
    const float v = std::trunc(m_fInterval);
    if (v != old) {
        if (v < 5.0f || v > 65535.0f) {
            m_fInterval = old;
        } else {
            m_fInterval = v;
            m_pHeader->m_fInterval = v;
            MarkModified();
        }
    } else {
        m_fInterval = v;
    }
    // Needed in every branch: the edit still shows the typed text, not the truncated or restored
    // value.
    UpdateData(false);
}

// --- Keys and focus.

bool CInfoView::RunKillFocusHandler(int id)
{
    switch (id) {
    case IDC_PILE_LENGTH: OnKillfocusPileLength(); return true;
    case IDC_VELOCITY: OnKillfocusVelocity(); return true;
    case IDC_AMP_FACTOR: OnKillfocusAmpFactor(); return true;
    case IDC_LOW_CUT: OnKillfocusLowCut(); return true;
    case IDC_HIGH_CUT: OnKillfocusHighCut(); return true;
    case IDC_AMP_START: OnKillfocusAmpStart(); return true;
    // The two lists stand here for the Enter key alone, as the focus-out branch of eventFilter
    // passes on nothing but line edits.
    case IDC_FILTER_KIND: OnSelchangeFilterKind(); return true;
    case IDC_AMP_KIND: OnSelchangeAmpKind(); return true;
    case IDC_WAVELET: OnKillfocusWavelet(); return true;
    case IDC_SMOOTH: OnKillfocusSmooth(); return true;
    case IDC_ROTATION: OnKillfocusRotation(); return true;
    case IDC_INTERVAL: OnKillfocusInterval(); return true;
    case IDC_PRESET_VELOCITY: OnKillfocusPresetVelocity(); return true;
    default: return false;
    }
}

bool CInfoView::PreTranslateKeyEvent(QKeyEvent* event)
{
    if (event->type() != QEvent::KeyPress || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter))
        return false;
    QWidget* focus = QApplication::focusWidget();
    // The application has no focus widget while none of its windows is active; the window still
    // remembers its own.
    if (!focus)
        focus = window()->focusWidget();
    // Enter applies the focused field as leaving it would, but the focus stays where it is.
    if (focus && isAncestorOf(focus))
        RunKillFocusHandler(ctrlId(focus));
    // Enter counts as handled even when the focused control has no handler, so it travels no
    // further.
    return true;
}

bool CInfoView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Reaches here only when no main window took the key first.
        if (PreTranslateKeyEvent(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::FocusOut: {
        // A message box or a popup opened by a handler, or another window taking over, does
        // not end the editing of a field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (m_nHandlerDepth == 0 && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (auto* w = qobject_cast<QWidget*>(watched); w && qobject_cast<QLineEdit*>(w))
                RunKillFocusHandler(ctrlId(w));
        break;
    }
    case QEvent::Hide:
        // A date edit has no signal for the closing of its calendar, so the hiding of the popup
        // window stands in for it. While a handler is running the event is passed over, so that
        // one handler does not start another.
        if (m_nHandlerDepth == 0 && m_pPourDate && m_pTestDate) {
            if (watched == m_pPourDate->calendarWidget()->window())
                OnCloseupPourDate();
            else if (watched == m_pTestDate->calendarWidget()->window())
                OnCloseupTestDate();
        }
        break;
    default:
        break;
    }
    return CView::eventFilter(watched, event);
}

}
