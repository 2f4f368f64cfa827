// The sampling parameter dialog on a pile header and the settings, in both modes: what it
// shows, what its handlers do to the interval and the sensitivities, that OK stores the edits
// and Cancel nothing; and the sampling progress box.
#include "SampleParaDlg.h"
#include "SampleProgDlg.h"

#include "common/Helpers.h"
#include "platform/CtrlId.h"
#include "platform/Prompt.h"
#include "records/IniData.h"
#include "records/QevPileInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

using namespace xoq;

namespace {

// The tests compare labels, list entries and messages with English texts, so they depend on this
// language file.
const QString kEnglish = QStringLiteral(":/lang/1033/Language_Eng.ini");

// Each test gets a fresh fixture. Tests fill the boxes, call the dialog's handlers directly and
// then read the header and settings, which the dialog reaches through plain pointers.
struct ParaDlg : ::testing::Test {
    ScriptedPrompt scripted;
    PromptGuard guard{&scripted};
    CQevPileInfo header;
    CIniData settings;
    // Declared last so that it is destroyed first, while the header, the settings and the prompt
    // it may use still exist.
    std::unique_ptr<CSampleParaDlg> dlg;

    void SetUp() override
    {
        header.m_nSamples = 1024;
        header.m_fInterval = 20.0f;
        header.m_nDelayPoints = -100;
        header.m_fLength = 10.0f;
        header.m_nVelocity = 3600;
        header.m_nGain = 3;
        header.m_nSensorType = 0;
        header.m_nChannelMode = 0;
        header.m_nTriggerMode = 1;
        header.m_nTriggerLevel = 1;
        header.m_nAnalogFilter = 2;
        header.m_fSensitivity = 1.5f;
        header.m_fSensitivity2 = 2.5f;
        header.m_nIntegrate = 1;
        header.m_nExtra1 = 7;
        for (int i = 0; i < 3; ++i) {
            // The index is the sensor type and the tens tell the channel: 11 is type 1 on channel
            // 1, 21 is type 1 on channel 2. None equals the header's 1.5 or 2.5, so a box's text
            // shows where it came from.
            settings.m_fSensitivity1[i] = 10.0f + float(i);
            settings.m_fSensitivity2[i] = 20.0f + float(i);
        }
        settings.m_bOverlapSampling = 1;
        settings.m_nAcceptMode = 2;
        settings.m_nSampleMethod = 0;
    }
    // The dialog opened on the header and settings, without running it modally.
    void open(int editMode)
    {
        // Opening again replaces the dialog and loses edits not stored, but the header and
        // settings keep what an earlier OK wrote. The pointers and the mode have to be set before
        // InitDialog(), which fills the boxes from them.
        dlg = std::make_unique<CSampleParaDlg>(kEnglish);
        dlg->m_pPileInfo = &header;
        dlg->m_pSettings = &settings;
        dlg->m_bEditMode = int16_t(editMode);
        dlg->InitDialog();
    }
    QComboBox* combo(int id) { return findControlAs<QComboBox>(dlg.get(), id); }
    QLineEdit* edit(int id) { return findControlAs<QLineEdit>(dlg.get(), id); }
    QCheckBox* check(int id) { return findControlAs<QCheckBox>(dlg.get(), id); }
    // Tests call the matching handler themselves after this wherever its effect matters.
    void choose(int id, int index) { combo(id)->setCurrentIndex(index); }
};

}

TEST_F(ParaDlg, ShowsTheHeaderAndTheSettings)
{
    open(1);
    EXPECT_EQ(dlg->windowTitle(), "Sampling Parameters");
    EXPECT_EQ(findControlAs<QLabel>(dlg.get(), 1405)->text(), "Sampling Length");
    EXPECT_EQ(combo(1291)->currentText(), "1024");
    EXPECT_EQ(edit(1018)->text(), "20");
    EXPECT_EQ(edit(1196)->text(), "-100");
    // The gain is shown as the number itself, while filter, level and channel are positions in
    // their lists: filter 2 is the third entry, "3kHz".
    EXPECT_EQ(combo(1284)->currentText(), "3");
    EXPECT_EQ(combo(1106)->currentText(), "3kHz");
    EXPECT_EQ(combo(1105)->currentText(), "Medium");
    EXPECT_EQ(combo(1131)->currentText(), "Channel 1");
    EXPECT_EQ(combo(1021)->currentText(), "Acceleration");
    EXPECT_EQ(edit(1010)->text(), "1.5");
    EXPECT_EQ(edit(1011)->text(), "2.5");
    // The triggering mode always opens on "Signal".
    EXPECT_EQ(combo(1287)->currentText(), "Signal");
    EXPECT_EQ(combo(1286)->currentText(), "Single");
    EXPECT_EQ(combo(1288)->currentText(), "All");
    EXPECT_TRUE(check(1285)->isChecked());
    EXPECT_EQ(combo(1021)->count(), 2);
    EXPECT_EQ(combo(1106)->itemText(0), "None");
    EXPECT_EQ(combo(1131)->itemText(3), "Dual Channel 2");
}

TEST_F(ParaDlg, ReadOnlyModeEnablesOnlySensorAndSensitivities)
{
    open(0);
    for (int id : {1291, 1018, 1284, 1196, 1106, 1287, 1131, 1105, 1286, 1288, 1285})
        EXPECT_FALSE(findControl(dlg.get(), id)->isEnabled()) << id;
    for (int id : {1021, 1010, 1011})
        EXPECT_TRUE(findControl(dlg.get(), id)->isEnabled()) << id;
    // Editing the enabled fields and OK: the sampling fields stay as recorded.
    choose(1021, 1);
    dlg->OnSensorTypeChanged();
    edit(1010)->setText(QStringLiteral("4.25"));
    dlg->accept();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(header.m_nSensorType, 1);
    EXPECT_EQ(header.m_nIntegrate, 0);
    EXPECT_EQ(header.m_fSensitivity, 4.25f);
    // Choosing type 1 loaded 11 and 21 from the settings. Only the first box was then overtyped,
    // so the second stores 21 in place of the header's 2.5.
    EXPECT_EQ(header.m_fSensitivity2, 21.0f);
    // OK also writes the sensitivity back to the settings, in the slot of the sensor type now
    // chosen.
    EXPECT_EQ(settings.m_fSensitivity1[1], 4.25f);
    EXPECT_EQ(header.m_nTriggerMode, 1);
    EXPECT_EQ(header.m_nExtra1, 7);
    EXPECT_EQ(header.m_nGain, 3);
    EXPECT_EQ(settings.m_nAcceptMode, 2);
}

TEST_F(ParaDlg, EditModeEnablesEverythingButOverlapForADualChannel)
{
    header.m_nChannelMode = 2;
    open(1);
    for (int id : {1291, 1018, 1284, 1196, 1106, 1287, 1131, 1105, 1286, 1288})
        EXPECT_TRUE(findControl(dlg.get(), id)->isEnabled()) << id;
    // The settings ask for overlap, yet a dual channel opens with the box both cleared and
    // disabled.
    EXPECT_FALSE(check(1285)->isEnabled());
    EXPECT_FALSE(check(1285)->isChecked());
    choose(1131, 0);
    dlg->OnChannelChanged();
    EXPECT_TRUE(check(1285)->isEnabled());
    choose(1131, 3);
    // Ticked before the handler runs, to show that the handler clears the tick as well as
    // disabling the box.
    check(1285)->setChecked(true);
    dlg->OnChannelChanged();
    EXPECT_FALSE(check(1285)->isEnabled());
    EXPECT_FALSE(check(1285)->isChecked());
}

TEST_F(ParaDlg, SensorTypeTwoShowsAccelerationAndIsKeptUnlessSpeedIsChosen)
{
    // Type 2 has no list entry of its own and appears as entry 0. Choosing entry 0 therefore must
    // not turn it into type 0; only entry 1 replaces it, and that also sets the integrate field to
    // 0.
    const struct {
        int choose;  // -1: leave the box alone
        int16_t type;
        int16_t integrate;
    } cases[] = {{-1, 2, 1}, {0, 2, 1}, {1, 1, 0}};
    for (const auto& c : cases) {
        // OK at the end of each case writes to the header, so the starting values are put back
        // here.
        header.m_nSensorType = 2;
        header.m_nIntegrate = 1;
        open(0);
        EXPECT_EQ(combo(1021)->currentText(), "Acceleration");
        if (c.choose >= 0) {
            choose(1021, c.choose);
            dlg->OnSensorTypeChanged();
        }
        dlg->accept();
        EXPECT_EQ(header.m_nSensorType, c.type) << c.choose;
        EXPECT_EQ(header.m_nIntegrate, c.integrate) << c.choose;
    }
}

TEST_F(ParaDlg, SensorTypeChangeBringsTheSettingsSensitivitiesOfThatType)
{
    open(0);
    choose(1021, 1);
    dlg->OnSensorTypeChanged();
    EXPECT_EQ(edit(1010)->text(), "11");
    EXPECT_EQ(edit(1011)->text(), "21");
    choose(1021, 0);
    dlg->OnSensorTypeChanged();
    // Going back to type 0 loads the settings' 10 and 20, not the 1.5 and 2.5 of the header shown
    // at opening.
    EXPECT_EQ(edit(1010)->text(), "10");
    EXPECT_EQ(edit(1011)->text(), "20");
}

TEST_F(ParaDlg, ACountNotOfferedShowsTheFirstLength)
{
    header.m_nSamples = 3000;
    open(0);
    EXPECT_EQ(combo(1291)->currentText(), "1024");
    dlg->accept();
    EXPECT_EQ(header.m_nSamples, 3000);  // read-only: the record keeps its length
    // The read-only OK left 3000 in the header, so this opening meets the same unlisted count. In
    // edit mode OK stores the length the box shows.
    open(1);
    dlg->accept();
    EXPECT_EQ(header.m_nSamples, 1024);  // a new pile is armed only for offered lengths
}

TEST_F(ParaDlg, LengthAndDelayGiveTheIntervalTheyCallFor)
{
    open(1);
    // This length is already selected and opening left the header's 20 in the interval box, so it
    // is the handler that brings the new value.
    choose(1291, 0);
    dlg->OnLengthChanged();
    EXPECT_EQ(edit(1018)->text(), "14");  // 10 m at 3600 m/s over 924 samples
    // The 100 points of negative delay come off the length first: 1024 - 100 = 924.
    EXPECT_FLOAT_EQ(CalcSampleInterval(10.0f, 3600.0f, 924), 14.0f);
    // A longer pile, read from the header as the handlers run: 40 m takes 27,222 µs there
    // and back, plus 5000.
    header.m_fLength = 40.0f;
    choose(1291, 1);
    dlg->OnLengthChanged();
    // The full selected length; the delay is not taken off here.
    EXPECT_EQ(dlg->SampleCount(), 2048);
    EXPECT_EQ(edit(1018)->text(), "17");  // over 1948 samples
    // Without the delay all 2048 samples cover the pile instead of 1948, so a shorter interval is
    // enough.
    edit(1196)->setText(QStringLiteral("0"));
    dlg->OnDelayKillFocus();
    EXPECT_EQ(edit(1018)->text(), "16");  // over 2048
}

TEST_F(ParaDlg, ADelayThatEatsTheRecordLeavesTheIntervalAlone)
{
    // With 1024 samples, -1024 leaves none to divide the time by and -5000 leaves -3976. Both
    // handlers that calculate the interval have to cope with this.
    for (const char* delay : {"-1024", "-5000"}) {
        open(1);
        edit(1196)->setText(QString::fromLatin1(delay));
        dlg->OnDelayKillFocus();
        EXPECT_EQ(edit(1018)->text(), "20") << delay;
        choose(1291, 0);
        dlg->OnLengthChanged();
        EXPECT_EQ(edit(1018)->text(), "20") << delay;
    }
}

TEST_F(ParaDlg, TheIntervalIsWholeAndWithinTheBoardsRange)
{
    // Fractions are cut, not rounded: 12.9 becomes 12, and 4.7 is refused instead of becoming 5.
    // The range runs from 5 to 65535, the most two bytes hold; kWorkedExampleWrites shows the
    // interval going out as two register bytes, 300 as 0x01 and 0x2C.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"4.7", "20"}, {"70000", "20"}, {"12.9", "12"}, {"5", "5"}, {"65535", "65535"}, {"65536", "20"}};
    for (const auto& c : cases) {
        open(1);
        edit(1018)->setText(QString::fromLatin1(c.typed));
        dlg->OnIntervalKillFocus();
        EXPECT_EQ(edit(1018)->text(), c.shown) << c.typed;
        EXPECT_TRUE(scripted.shown.empty()) << c.typed;  // reverts silently
        dlg->accept();
        EXPECT_EQ(header.m_fInterval, QString::fromLatin1(c.shown).toFloat()) << c.typed;
        // OK has just stored this case's interval, and the next opening would start from it
        // instead of 20.
        header.m_fInterval = 20.0f;
    }
}

TEST_F(ParaDlg, ASensitivityThatIsNoNumberIsRefused)
{
    for (const char* typed : {"-5", "abc", "", "1.2.3"}) {
        // The prompt collects messages over all cases, and the check below expects exactly one.
        scripted.clear();
        open(0);
        edit(1010)->setText(QString::fromLatin1(typed));
        dlg->OnSensitivity1KillFocus();
        EXPECT_EQ(scripted.texts(), QStringList{"Please enter a number!"}) << typed;
        EXPECT_EQ(edit(1010)->text(), "1.5") << typed;
    }
    // The second box's bad text is put back without a message when the first is left.
    scripted.clear();
    open(0);
    edit(1011)->setText(QStringLiteral("x"));
    dlg->OnSensitivity1KillFocus();
    // The message goes with the box being left, not with the box holding the bad text.
    EXPECT_TRUE(scripted.shown.empty());
    EXPECT_EQ(edit(1011)->text(), "2.5");
}

TEST_F(ParaDlg, OkStoresTheEditsOfANewPile)
{
    open(1);
    choose(1291, 3);
    dlg->OnLengthChanged();
    // Typed after OnLengthChanged(), which calculates an interval of its own and would overwrite
    // the 8.
    edit(1018)->setText(QStringLiteral("8"));
    edit(1196)->setText(QStringLiteral("-50"));
    combo(1284)->setEditText(QStringLiteral("6"));
    choose(1106, 3);
    choose(1287, 1);
    choose(1131, 1);
    choose(1105, 2);
    choose(1286, 1);
    choose(1288, 0);
    check(1285)->setChecked(false);
    edit(1011)->setText(QStringLiteral("7"));
    dlg->OnSensitivity2KillFocus();
    dlg->accept();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(header.m_nSamples, 8192);
    EXPECT_EQ(header.m_fInterval, 8.0f);
    EXPECT_EQ(header.m_nDelayPoints, -50);
    EXPECT_EQ(header.m_nGain, 6);
    EXPECT_EQ(header.m_nAnalogFilter, 3);
    EXPECT_EQ(header.m_nTriggerMode, 1);
    EXPECT_EQ(header.m_nChannelMode, 1);
    EXPECT_EQ(header.m_nTriggerLevel, 2);
    // In edit mode OK replaces the 7 from SetUp(), which a read-only OK leaves alone.
    EXPECT_EQ(header.m_nExtra1, 0);
    EXPECT_EQ(header.m_fSensitivity2, 7.0f);
    // The sensor type is still 0, so the value goes to slot 0 of the second channel.
    EXPECT_EQ(settings.m_fSensitivity2[0], 7.0f);
    EXPECT_EQ(settings.m_nSampleMethod, 1);
    EXPECT_EQ(settings.m_nAcceptMode, 0);
    EXPECT_EQ(settings.m_bOverlapSampling, 0);
}

TEST_F(ParaDlg, CancelStoresNothing)
{
    // Copied before the dialog opens, so a change made while opening would be noticed too.
    const CQevPileInfo before = header;
    open(1);
    choose(1291, 2);
    // The handlers run here as they would for a user, so the test also fails if one of them stores
    // its edit at once and Cancel leaves it there.
    dlg->OnLengthChanged();
    edit(1010)->setText(QStringLiteral("9"));
    dlg->OnSensitivity1KillFocus();
    choose(1021, 1);
    dlg->OnSensorTypeChanged();
    choose(1288, 1);
    dlg->reject();
    EXPECT_EQ(header.m_nSamples, before.m_nSamples);
    EXPECT_EQ(header.m_fInterval, before.m_fInterval);
    EXPECT_EQ(header.m_fSensitivity, before.m_fSensitivity);
    EXPECT_EQ(header.m_nSensorType, before.m_nSensorType);
    EXPECT_EQ(header.m_nExtra1, 7);
    EXPECT_EQ(settings.m_fSensitivity1[0], 10.0f);
    EXPECT_EQ(settings.m_nAcceptMode, 2);
}

TEST_F(ParaDlg, AGainThatIsNoWholeNumberKeepsTheDialogOpen)
{
    // A sign and a fraction are refused like plain text, and 40000 is refused for its size
    // although it is a whole number.
    for (const char* gain : {"x", "-2", "1.5", "40000"}) {
        scripted.clear();
        open(1);
        combo(1284)->setEditText(QString::fromLatin1(gain));
        dlg->accept();
        EXPECT_NE(dlg->result(), QDialog::Accepted) << gain;
        EXPECT_EQ(scripted.texts(), QStringList{"Please enter a number!"}) << gain;
        // The refused OK stored no gain, so the next case opens on 3 again.
        EXPECT_EQ(header.m_nGain, 3) << gain;
    }
}

TEST_F(ParaDlg, WithoutAHeaderOnlyTheTextsAreSet)
{
    dlg = std::make_unique<CSampleParaDlg>(kEnglish);
    // Neither pointer is set. InitDialog() still fills the lists, here the three accept modes, and
    // leaves the value boxes empty.
    dlg->InitDialog();
    EXPECT_EQ(combo(1288)->count(), 3);
    EXPECT_TRUE(edit(1018)->text().isEmpty());
    // The empty fields are no numbers: OK keeps the dialog open.
    dlg->accept();
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    // Several boxes are empty, yet only one message appears.
    EXPECT_EQ(scripted.shown.size(), 1u);
}

TEST(SampleProgDlg, ItsWindowComesAndGoesWhileTheObjectStays)
{
    CSampleProgDlg box(nullptr, kEnglish);
    EXPECT_FALSE(box.HasWindow());
    // Set before the window is created, since the label is expected to carry it from the start.
    box.m_strText = CSampleProgDlg::kSamplingText;
    box.CreateModeless();
    EXPECT_TRUE(box.HasWindow());
    // The text appears as it was given, although the box was made with the English language file.
    EXPECT_EQ(findControlAs<QLabel>(&box, 1289)->text(), QStringLiteral("正在采样......"));
    box.reject();  // the box's Cancel
    EXPECT_FALSE(box.HasWindow());
    // Cancel took away only the window, so the same object can show it again.
    box.CreateModeless();
    EXPECT_TRUE(box.HasWindow());
    box.DestroyWindow();
    EXPECT_FALSE(box.HasWindow());
}
