/*
 * Runs the option dialog on a working copy of the settings, a CalparaValues held in m_Values.
 * Opening fills the copy from CIniData, PutControls shows it, and ReadControls gathers the
 * controls into a second copy that replaces m_Values once it has been read in full. The settings
 * object is written in accept alone, through StoreInto, after the number ranges have passed. Check
 * boxes and number edits are tied to their values by control number, through checkField and Field,
 * so the tables and those two switches have to agree.
 */
#include "CalparaDlg.h"

#include "CtrlId.h"
#include "Ddx.h"
#include "DialogBuilder.h"
#include "IniData.h"
#include "LangTable.h"
#include "Prompt.h"
#include "TextConvert.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace xoq;

CalparaValues CalparaValues::Defaults() { return CalparaValues{}; }

CalparaValues CalparaValues::FromSettings(const CIniData& s)
{
    CalparaValues v;
    v.m_nDecimals = s.m_nDecimals;
    v.m_nFillMode = s.m_nFillMode;
    // The two flags serve as radio button indexes: 1 selects All Channels here and Reverse on the
    // next line.
    v.m_nScope = s.m_bAllChannels;
    v.m_nDirection = s.m_bReverse;
    v.m_nXAxis = s.m_nXAxis;
    v.m_bAutoIdentify = s.m_bAutoIdentify;
    v.m_bNormalized = s.m_bNormalized;
    v.m_bNonPit = s.m_bNonPitMode;
    v.m_bXGrid = s.m_bXGrid;
    v.m_bYGrid = s.m_bYGrid;
    v.m_nTraceHeight = s.m_nTraceHeight;
    v.m_bSingleClick = s.m_bSingleClickOpen;
    v.m_bLock = s.m_bLockLengthVelocity;
    v.m_nDefectLocation = s.m_nDefectLocation;
    v.m_nBitmapHeight = s.m_nBitmapHeight;
    v.m_nBitmapWidth = s.m_nBitmapWidth;
    v.m_bShowGivenLength = s.m_bShowGivenLength;
    v.m_bYScale = s.m_bYScale;
    v.m_bAskToeType = s.m_bAskToeType;
    v.m_bVelocityToTens = s.m_bVelocityToTens;
    return v;
}

CalparaValues CalparaValues::Opening(const CIniData& s, int languageFlag)
{
    // Until StoreInto has cleared the first-use mark, the stored values are passed over for the
    // defaults.
    CalparaValues v = s.m_bFirstUse ? Defaults() : FromSettings(s);
    if (languageFlag == 1)
        v.m_bNonPit = 0;
    // A stored height of 0 or less cannot be drawn, so it opens as 120; a height of 1 or more is
    // left as it is.
    if (v.m_nTraceHeight < 1)
        v.m_nTraceHeight = 120;
    return v;
}

void CalparaValues::StoreInto(CIniData& s) const
{
    // The casts narrow without a check, so the values must have passed their ranges before this is
    // called, as accept sees to.
    s.m_nDecimals = int16_t(m_nDecimals);
    s.m_nFillMode = int16_t(m_nFillMode);
    s.m_bAllChannels = int16_t(m_nScope);
    s.m_bReverse = int16_t(m_nDirection);
    s.m_nXAxis = int16_t(m_nXAxis);
    s.m_bAutoIdentify = int16_t(m_bAutoIdentify);
    s.m_bNormalized = int16_t(m_bNormalized);
    s.m_bNonPitMode = int16_t(m_bNonPit);
    s.m_bXGrid = int16_t(m_bXGrid);
    s.m_bYGrid = int16_t(m_bYGrid);
    s.m_nTraceHeight = int16_t(m_nTraceHeight);
    s.m_bSingleClickOpen = int16_t(m_bSingleClick);
    s.m_bLockLengthVelocity = int16_t(m_bLock);
    s.m_nDefectLocation = int16_t(m_nDefectLocation);
    s.m_nBitmapHeight = int16_t(m_nBitmapHeight);
    s.m_nBitmapWidth = int16_t(m_nBitmapWidth);
    s.m_bShowGivenLength = int16_t(m_bShowGivenLength);
    s.m_bYScale = int16_t(m_bYScale);
    s.m_bAskToeType = int16_t(m_bAskToeType);
    s.m_bVelocityToTens = int32_t(m_bVelocityToTens);
    // From now on Opening takes the stored values instead of the defaults.
    s.m_bFirstUse = 0;
}

// Gives a pointer into this object, so callers can both read and set the value behind a number
// edit. They use the result without a null test, so a control added to kCalparaRanges needs a case
// here too.
int* CalparaValues::Field(int ctrl)
{
    switch (ctrl) {
    case 1253: return &m_nTraceHeight;
    case 1301: return &m_nBitmapHeight;
    case 1302: return &m_nBitmapWidth;
    default: return nullptr;
    }
}

// Also serves as the test for whether a control has a range at all: null means it has none. The
// result points into the table and is not owned by the caller.
const CalparaRange* FindCalparaRange(int ctrl)
{
    for (const CalparaRange& r : kCalparaRanges)
        if (r.ctrl == ctrl)
            return &r;
    return nullptr;
}

const CalparaRange* FirstBrokenCalparaRange(const CalparaValues& values)
{
    // Field hands out a writable pointer and so cannot be called on the const argument; the search
    // works on a copy.
    CalparaValues v = values;
    for (const CalparaRange& r : kCalparaRanges) {
        const int value = *v.Field(r.ctrl);
        // Both ends belong to the range. The first broken entry in table order is reported, even
        // when several are broken.
        if (value < r.lo || value > r.hi)
            return &r;
    }
    return nullptr;
}

namespace {

// Option check boxes in template order, with the English texts of the table.
const TemplateButton kChecks[] = {
    {1086, "Normalized Display", {13, 125, 93, 13}},
    {1281, "X Grid", {13, 141, 71, 11}},
    {1282, "Y Grid", {90, 141, 71, 11}},
    {1085, "Automatic Identification", {13, 173, 108, 8}},
    {1295, "Single Click to open the pile file", {124, 170, 129, 14}, true},
    {1087, "Non-PIT Mode", {13, 187, 93, 8}},
    {1298, "Lock pile length or wave velocity", {124, 186, 129, 12}, true},
    {1315, "Display \"Provided Pile Length\"", {13, 223, 191, 11}},
    {1317, "Y-axis Scale", {165, 142, 71, 10}},
    {1481, "Set Type of Piletoe", {13, 239, 63, 10}},
    {1494, "波速精确到十位", {124, 238, 70, 10}},
};

// Ties each entry of kChecks to its value. ReadControls and PutControls dereference the result
// untested, so a new check box needs its case here as well as its table row.
int* checkField(CalparaValues& v, int id)
{
    switch (id) {
    case 1086: return &v.m_bNormalized;
    case 1281: return &v.m_bXGrid;
    case 1282: return &v.m_bYGrid;
    case 1085: return &v.m_bAutoIdentify;
    case 1295: return &v.m_bSingleClick;
    case 1087: return &v.m_bNonPit;
    case 1298: return &v.m_bLock;
    case 1315: return &v.m_bShowGivenLength;
    case 1317: return &v.m_bYScale;
    case 1481: return &v.m_bAskToeType;
    case 1494: return &v.m_bVelocityToTens;
    default: return nullptr;
    }
}

// A group with no button checked keeps the value it had.
void getRadio(QButtonGroup* group, int& index)
{
    // Qt gives -1 as the checked id when no button of the group is checked.
    if (group->checkedId() >= 0)
        index = group->checkedId();
}

}

CCalparaDlg::CCalparaDlg(const QString& iniPath, int languageFlag, QWidget* parent)
    : CLangDialog(IDD, iniPath, parent), m_nLanguageFlag(languageFlag)
{
    // Only the controls are made here; their values arrive in OnInitDialog, which reads
    // m_pSettings, so that pointer has to be set before then for stored options to appear.
    buildControls();
}

CCalparaDlg::~CCalparaDlg() = default;

void CCalparaDlg::buildControls()
{
    DialogBuilder b(this, "Option", 335, 265);
    buildChoices(b);
    buildFields(b);
    buildButtons(b);
    // The list names controls from all three build steps, so it has to follow them.
    SetTemplateTabOrder(this, {1027, 1028, 1299, 1300, 1029, 1030, 1034, 1035, 1031, 1032, 1033, 1086, 1253, 1281,
                               1282, 1085, 1295, 1087, 1298, 1301, 1302, 1, 2, 1303, 1315, 1317, 1480, 1481, 1494});
}

void CCalparaDlg::buildChoices(DialogBuilder& b)
{
    // Behind the buttons they frame.
    b.add<QGroupBox>(1325, {7, 7, 129, 28}, "Horizontal Axis")->lower();
    b.add<QGroupBox>(1327, {7, 40, 129, 28}, "Waveform Direction")->lower();
    b.add<QGroupBox>(1328, {149, 55, 105, 55}, "Filling Pattern")->lower();
    b.add<QGroupBox>(1323, {7, 74, 129, 35}, "Scope of Application")->lower();
    b.add<QGroupBox>(1331, {7, 163, 248, 95}, "Other")->lower();
    b.add<QGroupBox>(1329, {7, 113, 248, 42}, "Display")->lower();
    b.add<QGroupBox>(1326, {149, 7, 105, 41}, "Defect Location")->lower();

    // The number after the group is the option value that getRadio later reads back, so
    // renumbering a button would change the meaning of settings already stored.
    m_pXAxis = new QButtonGroup(this);
    b.addRadio(m_pXAxis, 0, 1027, {15, 20, 53, 10}, "Time");
    b.addRadio(m_pXAxis, 1, 1028, {74, 20, 47, 10}, "Length");
    m_pDefect = new QButtonGroup(this);
    b.addRadio(m_pDefect, 0, 1299, {157, 18, 46, 10}, "Time");
    b.addRadio(m_pDefect, 1, 1300, {207, 16, 44, 13}, "Length");
    m_pDirection = new QButtonGroup(this);
    b.addRadio(m_pDirection, 0, 1029, {15, 53, 53, 10}, "Forward");
    b.addRadio(m_pDirection, 1, 1030, {74, 53, 47, 9}, "Reverse");
    m_pScope = new QButtonGroup(this);
    b.addRadio(m_pScope, 0, 1034, {15, 87, 53, 17}, "Current Channel", true);
    b.addRadio(m_pScope, 1, 1035, {74, 87, 47, 17}, "All Channels", true);
    m_pFill = new QButtonGroup(this);
    b.addRadio(m_pFill, 0, 1031, {157, 68, 92, 10}, "Non-Filling");
    b.addRadio(m_pFill, 1, 1032, {157, 82, 92, 10}, "Positive Filling");
    b.addRadio(m_pFill, 2, 1033, {157, 95, 92, 10}, "Negative Filling");

    for (const TemplateButton& c : kChecks)
        b.addCheck(c);
    // The box is out of sight but still takes part in PutControls and ReadControls, so its stored
    // value passes through the dialog and is written back on OK.
    auto* hidden = findControlAs<QCheckBox>(this, 1494);
    hidden->setEnabled(false);
    hidden->hide();
    // The English interface has no Non-PIT mode; hidden before the texts are fitted.
    if (m_nLanguageFlag == 1)
        findControl(this, 1087)->hide();
    // The clicked signal comes from the user's click and not from setChecked, so PutControls can
    // set this box without starting OnNonPitClicked again.
    connect(findControlAs<QCheckBox>(this, 1087), &QCheckBox::clicked, this, &CCalparaDlg::OnNonPitClicked);
}

void CCalparaDlg::buildFields(DialogBuilder& b)
{
    QLineEdit* traceHeight = b.add<QLineEdit>(1253, {190, 125, 32, 12});
    QLineEdit* bitmapHeight = b.add<QLineEdit>(1301, {68, 204, 32, 12});
    QLineEdit* bitmapWidth = b.add<QLineEdit>(1302, {176, 204, 32, 12});
    for (QLineEdit* e : {traceHeight, bitmapHeight, bitmapWidth})
        e->installEventFilter(this);

    // Each item's index equals the number it shows, so the index is stored directly as the count
    // of decimals.
    m_pDecimals = b.add<QComboBox>(1480, {205, 32, 33, 12});
    m_pDecimals->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});

    // The rows hold the widgets made above as buddies, so the table can only be filled after them.
    const struct {
        int id;
        DialogRect r;
        const char* text;
        Qt::Alignment align;
        QWidget* buddy;
    } labels[] = {
        {1330, {110, 126, 78, 11}, "Waveform Height", Qt::AlignRight, traceHeight},
        {1332, {13, 206, 55, 8}, "Height of Bitmap", Qt::AlignLeft, bitmapHeight},
        {1333, {124, 206, 49, 8}, "Width of Bitmap", Qt::AlignLeft, bitmapWidth},
        {1479, {159, 33, 41, 10}, "Dec. Digits", Qt::AlignLeft, m_pDecimals},
    };
    for (const auto& l : labels) {
        auto* label = b.add<QLabel>(l.id, l.r, l.text);
        label->setAlignment(l.align | Qt::AlignVCenter);
        label->setBuddy(l.buddy);
    }
}

void CCalparaDlg::buildButtons(DialogBuilder& b)
{
    b.addOkCancel({263, 198, 64, 25}, {263, 129, 64, 25});
    QPushButton* restore = b.add<QPushButton>(1303, {263, 10, 64, 24}, "Default");
    connect(restore, &QPushButton::clicked, this, &CCalparaDlg::OnDefault);
}

void CCalparaDlg::OnInitDialog()
{
    if (m_pSettings) {
        m_Values = CalparaValues::Opening(*m_pSettings, m_nLanguageFlag);
    } else {
        // Without settings the dialog still works, on the defaults, and accept then leaves the
        // result in m_Values alone. The language rule that Opening applies has to be repeated
        // here.
        m_Values = CalparaValues::Defaults();
        if (m_nLanguageFlag == 1)
            m_Values.m_bNonPit = 0;
    }
    EnableScope();
    PutControls();
}

bool CCalparaDlg::ReadControls(CalparaValues& out)
{
    // Starting from m_Values keeps the old value wherever a control has no selection. Since the
    // work is done on a copy, an edit that cannot be read leaves both out and m_Values untouched.
    CalparaValues v = m_Values;
    if (m_pDecimals->currentIndex() >= 0)
        v.m_nDecimals = m_pDecimals->currentIndex();
    getRadio(m_pFill, v.m_nFillMode);
    getRadio(m_pScope, v.m_nScope);
    getRadio(m_pDirection, v.m_nDirection);
    getRadio(m_pXAxis, v.m_nXAxis);
    getRadio(m_pDefect, v.m_nDefectLocation);
    for (const TemplateButton& c : kChecks)
        *checkField(v, c.id) = findControlAs<QCheckBox>(this, c.id)->isChecked() ? 1 : 0;
    for (int id : {1253, 1301, 1302})
        if (!ddx::getInt(findControlAs<QLineEdit>(this, id), *v.Field(id)))
            return false;
    out = v;
    return true;
}

void CCalparaDlg::PutControls()
{
    // A value outside the list shows as no selection and survives a read: with four items, a
    // stored 7 gives index -1, which ReadControls skips, so 7 stays.
    m_pDecimals->setCurrentIndex(m_Values.m_nDecimals >= 0 && m_Values.m_nDecimals < m_pDecimals->count()
                                     ? m_Values.m_nDecimals
                                     : -1);
    ddx::setRadio(m_pFill, m_Values.m_nFillMode);
    ddx::setRadio(m_pScope, m_Values.m_nScope);
    ddx::setRadio(m_pDirection, m_Values.m_nDirection);
    ddx::setRadio(m_pXAxis, m_Values.m_nXAxis);
    ddx::setRadio(m_pDefect, m_Values.m_nDefectLocation);
    // Rewrites the number edits below as well, so text not yet read into m_Values is lost; callers
    // that want to keep it run ReadControls first.
    for (const TemplateButton& c : kChecks)
        findControlAs<QCheckBox>(this, c.id)->setChecked(*checkField(m_Values, c.id) != 0);
    for (int id : {1253, 1301, 1302})
        PutEdit(id);
}

void CCalparaDlg::PutEdit(int ctrl)
{
    ddx::setInt(findControlAs<QLineEdit>(this, ctrl), *m_Values.Field(ctrl));
}

void CCalparaDlg::EnableScope()
{
    // The choice between the current channel and all channels is open only in Non-PIT mode.
    const bool on = m_Values.m_bNonPit == 1;
    findControl(this, 1034)->setEnabled(on);
    findControl(this, 1035)->setEnabled(on);
}

void CCalparaDlg::OnNonPitClicked()
{
    // The controls are read first so that the PutControls at the end does not undo other changes.
    // When an edit cannot be read, only this box is taken over and the other controls return to
    // their remembered values.
    CalparaValues v;
    if (ReadControls(v))
        m_Values = v;
    else
        m_Values.m_bNonPit = findControlAs<QCheckBox>(this, 1087)->isChecked() ? 1 : 0;
    EnableScope();
    // With the mode off the scope buttons are disabled, so the scope is set to All Channels, which
    // the user could no longer choose.
    if (m_Values.m_bNonPit == 0)
        m_Values.m_nScope = 1;
    PutControls();
}

void CCalparaDlg::OnDefault()
{
    if (prompt().ask(LoadLangString(53, m_strIniPath), Prompt::Buttons::YesNo, Prompt::Icon::Question) !=
        Prompt::Answer::Yes)
        return;
    // The Y-axis scale keeps what the box shows now.
    const int yScale = findControlAs<QCheckBox>(this, 1317)->isChecked() ? 1 : 0;
    // Only the working copy and the controls change; the settings keep their old values until OK,
    // so Cancel still discards the defaults.
    m_Values = CalparaValues::Defaults();
    m_Values.m_bYScale = yScale;
    EnableScope();
    PutControls();
}

bool CCalparaDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const int id = ctrlId(watched);
        // Only a move of the focus inside the dialog counts, not a message box taking it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && FindCalparaRange(id))
            OnEditKillFocus(id);
    }
    // The focus event is passed on, so the edit still does its own handling of the loss.
    return QDialog::eventFilter(watched, event);
}

void CCalparaDlg::OnEditKillFocus(int ctrl)
{
    // The message shown below can move the focus again while this call is still running; the flag
    // makes such a nested call return at once instead of raising a second message.
    if (m_bInKillFocus)
        return;
    m_bInKillFocus = true;
    // Dereferenced without a test: eventFilter calls this only for controls that have a range.
    const CalparaRange& range = *FindCalparaRange(ctrl);
    // Saved before ReadControls, because m_Values takes the typed number before its range is
    // checked. If 120 was remembered and the new number is out of range, m_Values holds that
    // number during the message and then gets 120 back.
    const int remembered = *m_Values.Field(ctrl);
    auto* edit = findControlAs<QLineEdit>(this, ctrl);
    if (CheckNumberString(edit->text()) < 0) {
        ShowLangMessage(297, {range.lo, range.hi});
        // Only this edit is put back, so what was typed elsewhere stays.
        *m_Values.Field(ctrl) = remembered;
        PutEdit(ctrl);
    } else {
        CalparaValues v;
        // When the read fails, m_Values and the typed text both stay as they are, and accept will
        // read them again.
        if (ReadControls(v)) {
            m_Values = v;
            const int value = *m_Values.Field(ctrl);
            if (value < range.lo || value > range.hi) {
                ShowLangMessage(297, {range.lo, range.hi});
                *m_Values.Field(ctrl) = remembered;
                // Rewriting all the controls loses nothing here, since m_Values has just taken in
                // what they held.
                PutControls();
            }
        }
    }
    m_bInKillFocus = false;
}

void CCalparaDlg::accept()
{
    CalparaValues v;
    // An edit that cannot be read keeps the dialog open with nothing stored.
    if (!ReadControls(v))
        return;
    // The ranges are checked again: OK can be reached without the edit losing the focus.
    if (const CalparaRange* broken = FirstBrokenCalparaRange(v)) {
        ShowLangMessage(297, {broken->lo, broken->hi});
        // The new values are still only in v, so this shows the number last remembered in
        // m_Values, not the rejected one. It is then selected, ready to be typed over.
        PutEdit(broken->ctrl);
        if (auto* edit = findControlAs<QLineEdit>(this, broken->ctrl)) {
            edit->setFocus();
            edit->selectAll();
        }
        return;
    }
    // Reached only with every range kept, so StoreInto receives checked numbers.
    m_Values = v;
    if (m_pSettings)
        m_Values.StoreInto(*m_pSettings);
    QDialog::accept();
}
