/*
 * Lets the user edit the sampling parameters of a pile header and the related program settings.
 * OnInitDialog() copies both into members; the change and focus handlers then go round one loop,
 * ReadControls() into the members, a correction, and PutControls() back to the screen. Nothing
 * reaches the header or the settings before accept(), which repeats the checks and writes only
 * when they have passed. A sensitivity pair is remembered for each of three sensor indexes, so
 * changing the sensor type brings back its own values.
 */
#include "SampleParaDlg.h"

#include "common/Helpers.h"
#include "common/LangTable.h"
#include "common/TextConvert.h"
#include "platform/CtrlId.h"
#include "platform/Ddx.h"
#include "platform/DialogBuilder.h"
#include "records/IniData.h"
#include "records/QevPileInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <limits>

namespace xoq {

namespace {

// Combo items: the messages of the language table, in index order.
struct ComboDef {
    int id;
    std::initializer_list<int> messages;
};
// The position of a message is the index stored in the header or the settings, so reordering a
// list changes what stored values mean. Sensor type lists 21 before 20: index 0 shows message 21.
const ComboDef kCombos[] = {
    {1286, {14, 15}},          // sampling method
    {1288, {16, 17, 18}},      // acceptance mode
    {1021, {21, 20}},          // sensor type
    {1105, {28, 29, 30}},      // trigger level
    {1131, {24, 25, 26, 27}},  // channel
    {1106, {144, 145, 146, 147}},
    {1287, {22, 23}},          // triggering mode
};

// A label and the control it names, in dialog units.
struct FieldDef {
    int label;
    const char* text;
    int control;
    bool edit;  // an edit field, else a drop-down list
    int x, y;
};
constexpr int kRow = 18;
constexpr int kTop = 10;
constexpr int kLabelWidth = 58;
constexpr int kControlWidth = 72;
constexpr int kLeft = 7;
constexpr int kRight = 150;
// A control starts 61 units right of its label's x. The left column's controls span 68 to 140 and
// the right column's 211 to 283, which fits the dialog's width of 292.
const FieldDef kFields[] = {
    {1405, "Sampling Length", 1291, false, kLeft, kTop + 0 * kRow},
    {1412, "Sampling Interval", 1018, true, kLeft, kTop + 1 * kRow},
    {1417, "Delay Points", 1196, true, kLeft, kTop + 2 * kRow},
    {1406, "Gain", 1284, false, kLeft, kTop + 3 * kRow},
    {1415, "Analog Filter", 1106, false, kLeft, kTop + 4 * kRow},
    {1413, "Trigger Level", 1105, false, kLeft, kTop + 5 * kRow},
    {1416, "Triggering mode", 1287, false, kLeft, kTop + 6 * kRow},
    {1414, "Channel", 1131, false, kRight, kTop + 0 * kRow},
    {1409, "Sensor Type", 1021, false, kRight, kTop + 1 * kRow},
    {1410, "Sensitivity 1", 1010, true, kRight, kTop + 2 * kRow},
    {1411, "Sensitivity 2", 1011, true, kRight, kTop + 3 * kRow},
    {1407, "Sampling method", 1286, false, kRight, kTop + 4 * kRow},
    {1408, "Acceptance Mode", 1288, false, kRight, kTop + 5 * kRow},
};

// The controls the edit mode decides on; sensor type and sensitivities are always enabled.
const int kEditModeControls[] = {1291, 1018, 1284, 1196, 1106, 1287, 1131, 1105, 1286, 1288, 1285};

// Both of these channel modes rule out overlapping sampling, here on the screen and again when the
// settings are written.
bool isDual(int channel) { return channel == 2 || channel == 3; }

// An index the list does not have shows as no selection instead of as some other item.
void setIndex(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// Without a selection the caller's value stays. Together with setIndex() this carries a stored
// value the list cannot show, say filter 7 among four items, through the dialog unchanged.
void getIndex(QComboBox* combo, int& index)
{
    if (combo->currentIndex() >= 0)
        index = combo->currentIndex();
}

// The sensor index of the settings' sensitivities: a header of sensor type 2 shown as
// acceleration keeps its own pair.
int sensorIndex(const CQevPileInfo* h, int shown)
{
    // The list offers only two sensor types, so type 2 appears as index 0 and the header is needed
    // to tell them apart.
    if (h && h->m_nSensorType == 2 && shown == 0)
        return 2;
    // Anything outside 0 to 2 falls back to 0, which keeps the callers inside their arrays of
    // three.
    return shown >= 0 && shown < 3 ? shown : 0;
}

// The typed interval made whole; the one before it when that lies outside what the board
// can be given.
float wholeInterval(float typed, float previous)
{
    const float t = std::trunc(typed);
    // A whole interval that was there before is accepted even outside the limits, so passing
    // through the field does not alter a stored value.
    if (t != previous && (t < CSampleParaDlg::kMinInterval || t > CSampleParaDlg::kMaxInterval))
        return previous;
    return t;
}

// The typed delay when the header's field can hold it, else the one before it.
int storableDelay(int typed, int previous)
{
    // accept() narrows the delay to 16 bits: 40000 would be stored as -25536, so it is turned down
    // here first.
    if (typed < std::numeric_limits<int16_t>::min() || typed > std::numeric_limits<int16_t>::max())
        return previous;
    return typed;
}

}

CSampleParaDlg::CSampleParaDlg(const QString& iniPath, QWidget* parent)
    : CLangDialog(IDD, iniPath, parent)
{
    BuildControls();
}

CSampleParaDlg::~CSampleParaDlg() = default;

void CSampleParaDlg::BuildControls()
{
    DialogBuilder b(this, QStringLiteral("Sampling Parameters"), 292, 166);

    for (const FieldDef& f : kFields) {
        const DialogRect r{f.x + kLabelWidth + 3, f.y, kControlWidth, 12};
        QWidget* control = nullptr;
        if (f.edit) {
            auto* e = b.add<QLineEdit>(f.control, r);
            // Only the edit fields are watched; eventFilter() runs their checks when they lose the
            // focus.
            e->installEventFilter(this);
            control = e;
        } else {
            // Placed once set up: an editable list sizes its edit from where it stands.
            auto* c = b.add<QComboBox>(f.control);
            if (f.control == 1284) {
                // The gain is typed; the list has no items.
                c->setEditable(true);
                // Keeps a typed gain from being added to the list when Enter is pressed.
                c->setInsertPolicy(QComboBox::NoInsert);
                m_cGain = c;
            }
            b.units().place(c, r.x, r.y, r.w, r.h);
            control = c;
        }
        auto* l = b.add<QLabel>(f.label, {f.x, f.y + 2, kLabelWidth, 8}, QString::fromUtf8(f.text));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setBuddy(control);
    }
    // The chosen position is used as an index into kLengths, so these items and that array must
    // keep the same order.
    findControlAs<QComboBox>(this, 1291)->addItems(
        {QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096"), QStringLiteral("8192")});

    b.addCheck(1285, {kRight, kTop + 6 * kRow + 1, kLabelWidth + 3 + kControlWidth, 10},
               QStringLiteral("Overlapping sampling"));

    constexpr int kButtonsTop = kTop + 7 * kRow + 4;
    b.addOkCancel({kRight, kButtonsTop, 64, 16}, {kRight + 69, kButtonsTop, 64, 16});

    // The activated signal comes only from a choice by the user, so PutControls() can set these
    // lists without starting their handlers again.
    connect(findControlAs<QComboBox>(this, 1021), qOverload<int>(&QComboBox::activated), this,
            &CSampleParaDlg::OnSensorTypeChanged);
    connect(findControlAs<QComboBox>(this, 1131), qOverload<int>(&QComboBox::activated), this,
            &CSampleParaDlg::OnChannelChanged);
    connect(findControlAs<QComboBox>(this, 1291), qOverload<int>(&QComboBox::activated), this,
            &CSampleParaDlg::OnLengthChanged);

    SetTemplateTabOrder(this, {1291, 1018, 1196, 1284, 1106, 1105, 1287, 1131, 1021, 1010, 1011, 1286, 1288,
                               1285, 1, 2});
}

void CSampleParaDlg::FillCombos()
{
    for (const ComboDef& c : kCombos) {
        auto* combo = findControlAs<QComboBox>(this, c.id);
        // Emptied first, so filling again does not double the items.
        combo->clear();
        for (int n : c.messages)
            combo->addItem(LoadLangString(n, m_strIniPath));
    }
}

void CSampleParaDlg::OnInitDialog()
{
    FillCombos();
    // Without a header only the lists are filled; the members keep their initial values and are
    // not put on the screen.
    if (!m_pPileInfo)
        return;
    CQevPileInfo& h = *m_pPileInfo;
    m_strGain = QString::number(h.m_nGain);
    // Type 2 has no item of its own. The header keeps the 2, and sensorIndex() and accept() look
    // there for it.
    m_nSensorType = h.m_nSensorType == 2 ? 0 : h.m_nSensorType;
    m_nChannel = h.m_nChannelMode;
    m_nAnalogFilter = h.m_nAnalogFilter;
    m_nTriggerLevel = h.m_nTriggerLevel;
    m_fSensitivity1 = h.m_fSensitivity;
    m_fSensitivity2 = h.m_fSensitivity2;
    m_nDelayPoints = h.m_nDelayPoints;
    m_fInterval = h.m_fInterval;
    m_nSamples = h.m_nSamples;
    for (size_t i = 0; i < kLengths.size(); ++i)
        if (kLengths[i] == h.m_nSamples)
            m_nLength = int(i);
    m_nTriggerMode = 0;
    if (m_pSettings) {
        m_bOverlap = m_pSettings->m_bOverlapSampling;
        m_nAcceptMode = m_pSettings->m_nAcceptMode;
        m_nMethod = m_pSettings->m_nSampleMethod;
        // Working copies: Cancel drops what was typed for a sensor, since the settings are written
        // only in accept().
        for (int i = 0; i < 3; ++i) {
            m_fSens1[i] = m_pSettings->m_fSensitivity1[i];
            m_fSens2[i] = m_pSettings->m_fSensitivity2[i];
        }
    }
    // Comes after the settings are read, because a stored overlap flag must not stand beside a
    // dual channel mode.
    if (isDual(m_nChannel))
        m_bOverlap = 0;
    EnableControls();
    PutControls();
}

void CSampleParaDlg::EnableControls()
{
    const bool edit = m_bEditMode != 0;
    for (int id : kEditModeControls)
        findControl(this, id)->setEnabled(edit);
    // Has to follow the loop, which enables the overlap box along with the other controls in edit
    // mode.
    if (isDual(m_nChannel))
        findControl(this, 1285)->setEnabled(false);
}

// All or nothing: the controls are read into locals, and the members change only when all four
// numbers parse. After false the members still hold the last good values, which the handlers rely
// on when they simply return.
bool CSampleParaDlg::ReadControls()
{
    // The locals start from the members because getIndex() leaves its argument alone when nothing
    // is selected.
    int sensor = m_nSensorType, channel = m_nChannel, filter = m_nAnalogFilter, level = m_nTriggerLevel;
    int accept = m_nAcceptMode, trigger = m_nTriggerMode, method = m_nMethod, length = m_nLength;
    getIndex(findControlAs<QComboBox>(this, 1021), sensor);
    getIndex(findControlAs<QComboBox>(this, 1131), channel);
    getIndex(findControlAs<QComboBox>(this, 1106), filter);
    getIndex(findControlAs<QComboBox>(this, 1105), level);
    getIndex(findControlAs<QComboBox>(this, 1288), accept);
    getIndex(findControlAs<QComboBox>(this, 1287), trigger);
    getIndex(findControlAs<QComboBox>(this, 1286), method);
    getIndex(findControlAs<QComboBox>(this, 1291), length);
    float s1 = 0.0f, s2 = 0.0f, interval = 0.0f;
    int delay = 0;
    if (!ddx::getFloat(findControlAs<QLineEdit>(this, 1010), s1) ||
        !ddx::getFloat(findControlAs<QLineEdit>(this, 1011), s2) ||
        !ddx::getInt(findControlAs<QLineEdit>(this, 1196), delay) ||
        !ddx::getFloat(findControlAs<QLineEdit>(this, 1018), interval))
        return false;
    m_nSensorType = sensor;
    m_nChannel = channel;
    m_nAnalogFilter = filter;
    m_nTriggerLevel = level;
    m_nAcceptMode = accept;
    m_nTriggerMode = trigger;
    m_nMethod = method;
    m_nLength = length;
    m_fSensitivity1 = s1;
    m_fSensitivity2 = s2;
    m_nDelayPoints = delay;
    m_fInterval = interval;
    m_bOverlap = findControlAs<QCheckBox>(this, 1285)->isChecked() ? 1 : 0;
    // Kept as text; whether it is a usable number is decided only in accept().
    m_strGain = m_cGain->currentText();
    return true;
}

// The counterpart of ReadControls(). It rewrites all the fields, so a handler must have read the
// screen first or it would wipe out what was typed elsewhere.
void CSampleParaDlg::PutControls()
{
    setIndex(findControlAs<QComboBox>(this, 1021), m_nSensorType);
    setIndex(findControlAs<QComboBox>(this, 1131), m_nChannel);
    setIndex(findControlAs<QComboBox>(this, 1106), m_nAnalogFilter);
    setIndex(findControlAs<QComboBox>(this, 1105), m_nTriggerLevel);
    setIndex(findControlAs<QComboBox>(this, 1288), m_nAcceptMode);
    setIndex(findControlAs<QComboBox>(this, 1287), m_nTriggerMode);
    setIndex(findControlAs<QComboBox>(this, 1286), m_nMethod);
    setIndex(findControlAs<QComboBox>(this, 1291), m_nLength);
    ddx::setFloat(findControlAs<QLineEdit>(this, 1010), m_fSensitivity1);
    ddx::setFloat(findControlAs<QLineEdit>(this, 1011), m_fSensitivity2);
    ddx::setInt(findControlAs<QLineEdit>(this, 1196), m_nDelayPoints);
    ddx::setFloat(findControlAs<QLineEdit>(this, 1018), m_fInterval);
    findControlAs<QCheckBox>(this, 1285)->setChecked(m_bOverlap != 0);
    m_cGain->setEditText(m_strGain);
}

// A check can open a message box, which moves the focus and raises further focus events.
// m_bInKillFocus keeps those from starting a second check inside the first. The event itself is
// still passed on to the dialog.
bool CSampleParaDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !m_bInKillFocus) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a move of the focus inside the dialog counts, not a message box taking it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            switch (ctrlId(watched)) {
            case 1196:
                OnDelayKillFocus();
                break;
            case 1018:
                OnIntervalKillFocus();
                break;
            case 1010:
                OnSensitivity1KillFocus();
                break;
            case 1011:
                OnSensitivity2KillFocus();
                break;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CSampleParaDlg::OnSensorTypeChanged()
{
    if (!ReadControls())
        return;
    // Taken after ReadControls(), so the index belongs to the sensor type just chosen.
    const int i = sensorIndex(m_pPileInfo, m_nSensorType);
    // The remembered pairs are loaded from the settings; without settings the sensitivities on the
    // screen stand.
    if (m_pSettings) {
        m_fSensitivity1 = m_fSens1[i];
        m_fSensitivity2 = m_fSens2[i];
    }
    PutControls();
}

void CSampleParaDlg::OnChannelChanged()
{
    if (!ReadControls())
        return;
    if (isDual(m_nChannel)) {
        // The mark is cleared, not just greyed out. Going back to a single channel enables the box
        // again in edit mode but does not restore the mark.
        m_bOverlap = 0;
        findControl(this, 1285)->setEnabled(false);
    } else {
        findControl(this, 1285)->setEnabled(m_bEditMode != 0);
    }
    PutControls();
}

void CSampleParaDlg::IntervalFromLength()
{
    if (!m_pPileInfo)
        return;
    // A delay that eats the whole record leaves no samples to spread the pile's time over.
    const int n = m_nSamples + m_nDelayPoints;
    // The delay counts with its sign: 1024 samples and a delay of -100 spread the time over 924,
    // while -1024 leaves none and the interval stays as it was.
    if (n <= 0)
        return;
    m_fInterval = CalcSampleInterval(m_pPileInfo->m_fLength, float(m_pPileInfo->m_nVelocity), n);
}

void CSampleParaDlg::OnLengthChanged()
{
    if (!ReadControls())
        return;
    // m_nSamples must follow the list before IntervalFromLength() runs, since the interval is
    // computed from the count and not from the list's index. The result replaces an interval typed
    // by hand.
    if (m_nLength >= 0 && m_nLength < int(kLengths.size()))
        m_nSamples = kLengths[size_t(m_nLength)];
    IntervalFromLength();
    PutControls();
}

void CSampleParaDlg::OnDelayKillFocus()
{
    m_bInKillFocus = true;
    // Saved before ReadControls() overwrites the member, as the value to return to. With a delay
    // of -100 on record, typing 40000 brings -100 back.
    const int previous = m_nDelayPoints;
    if (ReadControls()) {
        m_nDelayPoints = storableDelay(m_nDelayPoints, previous);
        IntervalFromLength();
        PutControls();
    }
    m_bInKillFocus = false;
}

void CSampleParaDlg::OnIntervalKillFocus()
{
    m_bInKillFocus = true;
    const float previous = m_fInterval;
    if (ReadControls()) {
        m_fInterval = wholeInterval(m_fInterval, previous);
        PutControls();
    }
    m_bInKillFocus = false;
}

// Serves both sensitivity fields; first tells which one lost the focus. A bad entry in that field
// is reported and put back, while a bad entry in the other is put back without a message. Only
// when both pass is the value remembered, and then only for the field that was left.
void CSampleParaDlg::SensitivityKillFocus(int own, int other, bool first)
{
    // Set before anything else, because the message box below takes the focus from the dialog.
    m_bInKillFocus = true;
    auto* ownEdit = findControlAs<QLineEdit>(this, own);
    auto* otherEdit = findControlAs<QLineEdit>(this, other);
    if (CheckNumberString(ownEdit->text()) < 0) {
        ShowLangMessage(296);
        ddx::setFloat(ownEdit, first ? m_fSensitivity1 : m_fSensitivity2);
    } else if (CheckNumberString(otherEdit->text()) < 0) {
        ddx::setFloat(otherEdit, first ? m_fSensitivity2 : m_fSensitivity1);
    } else if (ReadControls()) {
        // Filed under the sensor type now on the screen, so choosing another type and coming back
        // finds this value again.
        const int i = sensorIndex(m_pPileInfo, m_nSensorType);
        if (first)
            m_fSens1[i] = m_fSensitivity1;
        else
            m_fSens2[i] = m_fSensitivity2;
        PutControls();
    }
    m_bInKillFocus = false;
}

void CSampleParaDlg::OnSensitivity1KillFocus() { SensitivityKillFocus(1010, 1011, true); }

void CSampleParaDlg::OnSensitivity2KillFocus() { SensitivityKillFocus(1011, 1010, false); }

void CSampleParaDlg::accept()
{
    // The last accepted values, kept because ReadControls() replaces the members and the two
    // checks further down may have to fall back on them.
    const float interval = m_fInterval;
    const int delay = m_nDelayPoints;
    m_bInKillFocus = true;
    const bool read = ReadControls();
    m_bInKillFocus = false;
    if (!read)
        return;
    // OK can be reached without the edits losing the focus: their checks run here too.
    for (int id : {1010, 1011}) {
        if (CheckNumberString(findControlAs<QLineEdit>(this, id)->text()) < 0) {
            ShowLangMessage(296);
            findControl(this, id)->setFocus();
            // Returning here leaves the header and the settings untouched, as do the other
            // refusals; the writing starts only after the last of them.
            return;
        }
    }
    int gain = 0;
    if (m_bEditMode) {
        // Outside edit mode the gain is neither checked nor stored, so an odd old value cannot
        // block a change of sensitivity. In edit mode it must also fit the header's 16-bit field:
        // 40000 is refused.
        if (CheckNumberString(m_strGain.trimmed()) != 1 || !ddx::parseInt(m_strGain, gain) ||
            gain > std::numeric_limits<int16_t>::max()) {
            ShowLangMessage(296);
            m_cGain->setFocus();
            return;
        }
        // Unlike a bad gain, an unusable interval or delay does not stop OK; the earlier value is
        // taken instead.
        m_fInterval = wholeInterval(m_fInterval, interval);
        m_nDelayPoints = storableDelay(m_nDelayPoints, delay);
    }

    if (m_pPileInfo) {
        CQevPileInfo& h = *m_pPileInfo;
        const int index = sensorIndex(m_pPileInfo, m_nSensorType);
        if (m_bEditMode) {
            h.m_nExtra1 = 0;
            // A length outside the list leaves the header's sample count as it is.
            if (m_nLength >= 0 && m_nLength < int(kLengths.size()))
                h.m_nSamples = kLengths[size_t(m_nLength)];
            h.m_fInterval = m_fInterval;
            h.m_nGain = int16_t(gain);
            h.m_nDelayPoints = int16_t(m_nDelayPoints);
            h.m_nAnalogFilter = int16_t(m_nAnalogFilter);
            h.m_nTriggerMode = int16_t(m_nTriggerMode);
            h.m_nChannelMode = int16_t(m_nChannel);
            h.m_nTriggerLevel = int16_t(m_nTriggerLevel);
        }
        // A header of type 2 that still shows index 0 keeps its 2; writing the index would turn it
        // into type 0. Choosing index 1 does replace it.
        if (!(h.m_nSensorType == 2 && m_nSensorType == 0))
            h.m_nSensorType = int16_t(m_nSensorType);
        if (m_nSensorType == 1)
            h.m_nIntegrate = 0;
        h.m_fSensitivity = m_fSensitivity1;
        h.m_fSensitivity2 = m_fSensitivity2;
        // A sensitivity typed just before Enter may not have passed through the focus check, so
        // the pair is filed here before the arrays go to the settings.
        m_fSens1[index] = m_fSensitivity1;
        m_fSens2[index] = m_fSensitivity2;
    }
    if (m_pSettings) {
        // All three pairs are written, outside edit mode too, because the sensitivities can be
        // edited there as well.
        for (int i = 0; i < 3; ++i) {
            m_pSettings->m_fSensitivity1[i] = m_fSens1[i];
            m_pSettings->m_fSensitivity2[i] = m_fSens2[i];
        }
        if (m_bEditMode) {
            m_pSettings->m_bOverlapSampling = int16_t(isDual(m_nChannel) ? 0 : m_bOverlap);
            m_pSettings->m_nAcceptMode = int16_t(m_nAcceptMode);
            m_pSettings->m_nSampleMethod = int16_t(m_nMethod);
        }
    }
    // Closes the dialog last, when the header and the settings already hold the new values.
    QDialog::accept();
}

}
