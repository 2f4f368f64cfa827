/*
 * Checks an options dialog at two levels: the value record CalparaValues with its ranges, and
 * CCalparaDlg driven through its controls. Values go from a CIniData record through the dialog and
 * return to the record when OK accepts them. The fixture's tests work with a scripted prompt,
 * which supplies answers and records messages, and with a settings record the dialog points to. A
 * test therefore prepares the settings before open() and reads the outcome from the same record.
 * Controls are addressed by number, with 1 for OK and 2 for Cancel.
 */
#include "CalparaDlg.h"
#include "DlgTestSupport.h"
#include "IniData.h"
#include "Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using dlgtest::control;
using xoq::CIniData;
using xoq::Prompt;
using xoq::ScriptedPrompt;

namespace {

const QString kRange50 = QStringLiteral("Please enter an integer between 50 and 300!");

// A settings record read from a file: every option away from the dialog's defaults.
CIniData storedSettings()
{
    CIniData s;
    s.m_bFirstUse = 0;
    s.m_nXAxis = 0;
    s.m_nDefectLocation = 0;
    s.m_bReverse = 1;
    s.m_bAllChannels = 0;
    s.m_nFillMode = 2;
    s.m_bNormalized = 0;
    // This height and the bitmap sizes 400 and 2000 lie inside their ranges (50 to 300, 200 to
    // 500, 256 to 2048), so OK passes on an untouched dialog. They also differ from the defaults
    // 120, 320 and 1024, which shows where a displayed value came from.
    s.m_nTraceHeight = 150;
    s.m_bXGrid = 1;
    s.m_bYGrid = 1;
    s.m_bYScale = 1;
    s.m_bAutoIdentify = 0;
    s.m_bSingleClickOpen = 1;
    // OK in the English interface stores 0 here, so a 1 that remains shows that nothing was
    // written.
    s.m_bNonPitMode = 1;
    s.m_bLockLengthVelocity = 1;
    s.m_nBitmapHeight = 400;
    s.m_nBitmapWidth = 2000;
    s.m_bShowGivenLength = 1;
    s.m_nDecimals = 3;
    s.m_bAskToeType = 1;
    s.m_bVelocityToTens = 1;
    return s;
}

// GoogleTest builds a new fixture for each test, so changed settings do not carry over. The member
// order matters: scripted must exist before guard takes its address, and it is destroyed after
// guard.
struct CalparaFixture : ::testing::Test {
    ScriptedPrompt scripted;
    xoq::PromptGuard guard{&scripted};
    QString lang = dlgtest::writeLanguageFile();
    CIniData settings = storedSettings();

    // Returns a dialog that is already shown and works directly on this fixture's settings. Flag 1
    // selects the English interface; with 0 the Non-PIT switch is visible.
    std::unique_ptr<CCalparaDlg> open(int languageFlag = 1)
    {
        auto dlg = std::make_unique<CCalparaDlg>(lang, languageFlag);
        dlg->m_pSettings = &settings;
        dlg->show();
        return dlg;
    }
    static QString text(QWidget* dlg, int id) { return control<QLineEdit>(dlg, id)->text(); }
    static bool checked(QWidget* dlg, int id) { return control<QAbstractButton>(dlg, id)->isChecked(); }
};

}

// The same record is opened twice. With the first-use flag set its stored values are passed over,
// so the trace height is 120 although the record holds 150. With the flag at 0 the stored values
// come through.
TEST(CalparaValues, OpeningTakesTheDefaultsAtFirstUseAndTheSettingsOtherwise)
{
    CIniData s = storedSettings();
    s.m_bFirstUse = 1;
    const CalparaValues first = CalparaValues::Opening(s, 0);
    EXPECT_EQ(first.m_nXAxis, 1);
    EXPECT_EQ(first.m_nDefectLocation, 1);
    EXPECT_EQ(first.m_nDecimals, 2);
    EXPECT_EQ(first.m_nTraceHeight, 120);
    EXPECT_EQ(first.m_nBitmapHeight, 320);
    EXPECT_EQ(first.m_nBitmapWidth, 1024);
    EXPECT_EQ(first.m_nScope, 1);
    EXPECT_EQ(first.m_bNormalized, 1);
    EXPECT_EQ(first.m_bAutoIdentify, 1);
    EXPECT_EQ(first.m_bYScale, 0);
    EXPECT_EQ(first.m_bVelocityToTens, 0);

    s.m_bFirstUse = 0;
    const CalparaValues stored = CalparaValues::Opening(s, 0);
    EXPECT_EQ(stored.m_nXAxis, 0);
    EXPECT_EQ(stored.m_nFillMode, 2);
    EXPECT_EQ(stored.m_nBitmapWidth, 2000);
    EXPECT_EQ(stored.m_bNonPit, 1);
    EXPECT_EQ(stored.m_bVelocityToTens, 1);
    // The English interface turns Non-PIT mode off.
    EXPECT_EQ(CalparaValues::Opening(s, 1).m_bNonPit, 0);

    // A stored height of zero or below gives the default 120, even when first use is over.
    for (int16_t height : {0, -5}) {
        s.m_nTraceHeight = height;
        EXPECT_EQ(CalparaValues::Opening(s, 1).m_nTraceHeight, 120) << height;
    }
}

TEST(CalparaValues, StoringCopiesEveryValueIntoItsSettingsField)
{
    CalparaValues v;
    v.m_nDecimals = 1;
    v.m_nFillMode = 1;
    v.m_nScope = 0;
    v.m_nDirection = 1;
    v.m_nXAxis = 0;
    v.m_bAutoIdentify = 0;
    v.m_bNormalized = 0;
    v.m_bNonPit = 1;
    v.m_bXGrid = 1;
    v.m_bYGrid = 1;
    v.m_nTraceHeight = 77;
    v.m_bSingleClick = 1;
    v.m_bLock = 1;
    v.m_nDefectLocation = 0;
    v.m_nBitmapHeight = 222;
    v.m_nBitmapWidth = 333;
    v.m_bShowGivenLength = 1;
    v.m_bYScale = 1;
    v.m_bAskToeType = 1;
    v.m_bVelocityToTens = 1;
    CIniData s;
    s.m_bFirstUse = 1;
    v.StoreInto(s);
    EXPECT_EQ(s.m_nDecimals, 1);
    EXPECT_EQ(s.m_nFillMode, 1);
    // Two values change their field name on the way: m_nScope 0 becomes m_bAllChannels 0, and
    // m_nDirection 1 becomes m_bReverse 1.
    EXPECT_EQ(s.m_bAllChannels, 0);
    EXPECT_EQ(s.m_bReverse, 1);
    EXPECT_EQ(s.m_nXAxis, 0);
    EXPECT_EQ(s.m_bAutoIdentify, 0);
    EXPECT_EQ(s.m_bNormalized, 0);
    EXPECT_EQ(s.m_bNonPitMode, 1);
    EXPECT_EQ(s.m_bXGrid, 1);
    EXPECT_EQ(s.m_bYGrid, 1);
    EXPECT_EQ(s.m_nTraceHeight, 77);
    EXPECT_EQ(s.m_bSingleClickOpen, 1);
    EXPECT_EQ(s.m_bLockLengthVelocity, 1);
    EXPECT_EQ(s.m_nDefectLocation, 0);
    EXPECT_EQ(s.m_nBitmapHeight, 222);
    EXPECT_EQ(s.m_nBitmapWidth, 333);
    EXPECT_EQ(s.m_bShowGivenLength, 1);
    EXPECT_EQ(s.m_bYScale, 1);
    EXPECT_EQ(s.m_bAskToeType, 1);
    EXPECT_EQ(s.m_bVelocityToTens, 1);
    // Storing also clears the flag, so the next Opening takes the stored values and not the
    // defaults.
    EXPECT_EQ(s.m_bFirstUse, 0);
}

TEST(CalparaValues, RangesIncludeTheirBounds)
{
    const struct {
        int ctrl;
        int value;
        bool broken;
    } cases[] = {
        {1253, 49, true},   {1253, 50, false},  {1253, 300, false},  {1253, 301, true},
        {1301, 199, true},  {1301, 200, false}, {1301, 500, false},  {1301, 501, true},
        {1302, 255, true},  {1302, 256, false}, {1302, 2048, false}, {1302, 2049, true},
    };
    for (const auto& c : cases) {
        // A new record starts with its values in range, so only the field written through Field()
        // can break one. Field() finds that value by the number of its edit, and a null result
        // below means no range is broken.
        CalparaValues v;
        *v.Field(c.ctrl) = c.value;
        const CalparaRange* broken = FirstBrokenCalparaRange(v);
        EXPECT_EQ(broken != nullptr, c.broken) << c.ctrl << " " << c.value;
        if (broken) {
            EXPECT_EQ(broken->ctrl, c.ctrl);
        }
    }
}

TEST_F(CalparaFixture, FirstUseShowsTheDialogDefaults)
{
    settings.m_bFirstUse = 1;
    auto dlg = open();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Option (table)"));
    EXPECT_TRUE(checked(dlg.get(), 1028));
    EXPECT_TRUE(checked(dlg.get(), 1300));
    EXPECT_TRUE(checked(dlg.get(), 1029));
    EXPECT_TRUE(checked(dlg.get(), 1035));
    EXPECT_TRUE(checked(dlg.get(), 1031));
    EXPECT_TRUE(checked(dlg.get(), 1086));
    EXPECT_TRUE(checked(dlg.get(), 1085));
    EXPECT_FALSE(checked(dlg.get(), 1317));
    EXPECT_EQ(control<QComboBox>(dlg.get(), 1480)->currentText(), QStringLiteral("2"));
    EXPECT_EQ(text(dlg.get(), 1253), QStringLiteral("120"));
    EXPECT_EQ(text(dlg.get(), 1301), QStringLiteral("320"));
    EXPECT_EQ(text(dlg.get(), 1302), QStringLiteral("1024"));
}

TEST_F(CalparaFixture, TheEnglishInterfaceHidesNonPitAndOkStoresItOff)
{
    auto dlg = open(1);
    EXPECT_TRUE(control<QCheckBox>(dlg.get(), 1087)->isHidden());
    EXPECT_FALSE(control<QRadioButton>(dlg.get(), 1034)->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(dlg.get(), 1494)->isHidden());
    dlgtest::press(dlg.get(), 1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // The record started with 1. The English interface opens with the mode at 0, and OK writes
    // that back although the check box is hidden.
    EXPECT_EQ(settings.m_bNonPitMode, 0);
    // Everything else comes back as stored, the hidden switch included.
    CIniData expected = storedSettings();
    EXPECT_EQ(settings.m_nXAxis, expected.m_nXAxis);
    EXPECT_EQ(settings.m_nFillMode, expected.m_nFillMode);
    EXPECT_EQ(settings.m_nTraceHeight, expected.m_nTraceHeight);
    EXPECT_EQ(settings.m_nBitmapWidth, expected.m_nBitmapWidth);
    EXPECT_EQ(settings.m_nDecimals, expected.m_nDecimals);
    EXPECT_EQ(settings.m_bYScale, 1);
    EXPECT_EQ(settings.m_bVelocityToTens, 1);
    EXPECT_TRUE(scripted.texts().isEmpty());
}

TEST_F(CalparaFixture, OkStoresWhatTheControlsShowAndClearsFirstUse)
{
    settings.m_bFirstUse = 1;
    auto dlg = open(0);
    // Starting from the defaults, 1027 sets the X axis to 0, 1033 sets the fill mode to 2, and
    // 1282 turns the Y grid on.
    dlgtest::press(dlg.get(), 1027);
    dlgtest::press(dlg.get(), 1033);
    dlgtest::press(dlg.get(), 1282);
    // The index equals the number of decimals: index 0 is stored as 0, and the default of 2 sits
    // at index 2.
    control<QComboBox>(dlg.get(), 1480)->setCurrentIndex(0);
    dlgtest::typeInto(control<QLineEdit>(dlg.get(), 1253), QStringLiteral("300"));
    dlgtest::typeInto(control<QLineEdit>(dlg.get(), 1302), QStringLiteral("256"));
    dlgtest::press(dlg.get(), 1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(settings.m_nXAxis, 0);
    EXPECT_EQ(settings.m_nFillMode, 2);
    EXPECT_EQ(settings.m_bYGrid, 1);
    EXPECT_EQ(settings.m_nDecimals, 0);
    EXPECT_EQ(settings.m_nTraceHeight, 300);
    EXPECT_EQ(settings.m_nBitmapWidth, 256);
    EXPECT_EQ(settings.m_nBitmapHeight, 320);
    EXPECT_EQ(settings.m_nDefectLocation, 1);
    EXPECT_EQ(settings.m_bVelocityToTens, 0) << "the first-use values were applied";
    EXPECT_EQ(settings.m_bFirstUse, 0);
}

// A refused value brings up exactly one message, and the edit returns to the value it opened with:
// 40 typed over 150 shows 150 again. Letters or an empty edit get the same range message as a
// number outside the bounds.
TEST_F(CalparaFixture, LeavingARangeEditChecksItsValue)
{
    const struct {
        int ctrl;
        const char* typed;
        const char* message;  // nullptr: accepted
        const char* shown;
    } cases[] = {
        {1253, "40", "Please enter an integer between 50 and 300!", "150"},
        {1253, "300", nullptr, "300"},
        {1253, "301", "Please enter an integer between 50 and 300!", "150"},
        {1253, "abc", "Please enter an integer between 50 and 300!", "150"},
        {1253, "-60", "Please enter an integer between 50 and 300!", "150"},
        {1301, "199", "Please enter an integer between 200 and 500!", "400"},
        {1301, "", "Please enter an integer between 200 and 500!", "400"},
        {1302, "2048", nullptr, "2048"},
        {1302, "2049", "Please enter an integer between 256 and 2048!", "2000"},
    };
    for (const auto& c : cases) {
        scripted.clear();
        // Each case starts from the settings again. Leaving an edit stores nothing there, so after
        // the accepted 300 the next case still falls back to 150.
        auto dlg = open();
        auto* edit = control<QLineEdit>(dlg.get(), c.ctrl);
        if (*c.typed)
            dlgtest::typeInto(edit, QString::fromUtf8(c.typed));
        else
            dlgtest::clearByKey(edit);
        dlgtest::leave(edit);
        if (c.message) {
            ASSERT_EQ(scripted.texts().size(), 1) << c.ctrl << " " << c.typed;
            EXPECT_EQ(scripted.texts()[0], QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(scripted.texts().isEmpty()) << c.ctrl << " " << c.typed;
        }
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.ctrl << " " << c.typed;
        EXPECT_TRUE(dlg->isVisible());
    }
}

TEST_F(CalparaFixture, APutBackKeepsWhatWasTypedInOtherFields)
{
    auto dlg = open();
    dlgtest::press(dlg.get(), 1281);  // X grid was on
    dlgtest::typeInto(control<QLineEdit>(dlg.get(), 1253), QStringLiteral("x"));
    dlgtest::leave(control<QLineEdit>(dlg.get(), 1253));
    ASSERT_EQ(scripted.texts(), QStringList{kRange50});
    // The stored X grid is 1, so reloading the whole record to get 150 back would check this box
    // again. The put-back has to keep the present state of the other controls.
    EXPECT_FALSE(checked(dlg.get(), 1281));
}

TEST_F(CalparaFixture, OkChecksTheRangesAgainAndStoresNothingOutOfRange)
{
    const CIniData before = settings;
    auto dlg = open();
    // Typed and confirmed at once, without leaving the field.
    dlgtest::typeInto(control<QLineEdit>(dlg.get(), 1253), QStringLiteral("40"));
    dlgtest::press(dlg.get(), 1);
    EXPECT_EQ(scripted.texts(), QStringList{kRange50});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(settings.m_nTraceHeight, before.m_nTraceHeight);
    // An accepted OK would write 0 here in the English interface. The unchanged 1 shows that the
    // whole store was held back, not just the bad height.
    EXPECT_EQ(settings.m_bNonPitMode, before.m_bNonPitMode);
    EXPECT_EQ(control<QLineEdit>(dlg.get(), 1253)->text(), QStringLiteral("150"));

    scripted.clear();
    // The refusal has put 150 back into the edit, so this second OK succeeds without more typing.
    dlgtest::press(dlg.get(), 1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(settings.m_nTraceHeight, 150);
}

TEST_F(CalparaFixture, ADecimalNumberIsRefusedByOkWithTheIntegerMessage)
{
    auto dlg = open();
    // 1000.5 lies between 256 and 2048, so it is refused for its form and not its size, and the
    // message names no bounds.
    dlgtest::typeInto(control<QLineEdit>(dlg.get(), 1302), QStringLiteral("1000.5"));
    dlgtest::press(dlg.get(), 1);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Please enter an integer.")});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(settings.m_nBitmapWidth, 2000);
    EXPECT_EQ(settings.m_bNonPitMode, 1) << "nothing was stored";
}

TEST_F(CalparaFixture, DefaultRestoresEverythingButTheYAxisScale)
{
    // The default of the Y scale is 0, so Default would uncheck 1317 if it covered that box. With
    // 0 in the record as well, a box that stays checked shows that the control's own state was
    // kept.
    settings.m_bYScale = 0;
    auto dlg = open();
    dlgtest::press(dlg.get(), 1317);  // checked in the control only
    // The answer has to be queued before the press, because the question is asked while the press
    // is handled.
    scripted.answers = {Prompt::Answer::Yes};
    dlgtest::press(dlg.get(), 1303);
    ASSERT_EQ(scripted.shown.size(), 1u);
    EXPECT_TRUE(scripted.shown[0].question);
    EXPECT_EQ(scripted.shown[0].text, QStringLiteral("Are you sure to restore?"));
    EXPECT_TRUE(checked(dlg.get(), 1317));
    EXPECT_TRUE(checked(dlg.get(), 1028));
    EXPECT_TRUE(checked(dlg.get(), 1300));
    EXPECT_TRUE(checked(dlg.get(), 1029));
    EXPECT_TRUE(checked(dlg.get(), 1031));
    EXPECT_FALSE(checked(dlg.get(), 1281));
    EXPECT_EQ(text(dlg.get(), 1253), QStringLiteral("120"));
    EXPECT_EQ(text(dlg.get(), 1302), QStringLiteral("1024"));
    EXPECT_EQ(control<QComboBox>(dlg.get(), 1480)->currentIndex(), 2);
    EXPECT_FALSE(control<QRadioButton>(dlg.get(), 1034)->isEnabled());
    EXPECT_EQ(settings.m_nTraceHeight, 150) << "Default writes nothing into the settings";

    // Cancel after a confirmed Default leaves the record as it was, since the restored values were
    // in the dialog alone.
    dlgtest::press(dlg.get(), 2);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_EQ(settings.m_nTraceHeight, 150);
    EXPECT_EQ(settings.m_bVelocityToTens, 1);
    EXPECT_EQ(settings.m_nXAxis, 0);
}

TEST_F(CalparaFixture, DefaultAnsweredNoChangesNothing)
{
    auto dlg = open();
    // 99 is within 50 to 300 but not stored. It must survive the No, neither reset to 120 nor
    // reloaded as 150.
    dlgtest::typeInto(control<QLineEdit>(dlg.get(), 1253), QStringLiteral("99"));
    scripted.answers = {Prompt::Answer::No};
    dlgtest::press(dlg.get(), 1303);
    EXPECT_EQ(text(dlg.get(), 1253), QStringLiteral("99"));
    EXPECT_FALSE(checked(dlg.get(), 1028));
}

TEST_F(CalparaFixture, TheNonPitSwitchEnablesTheScopeAndOffMeansAllChannels)
{
    auto dlg = open(0);
    auto* nonPit = control<QCheckBox>(dlg.get(), 1087);
    EXPECT_FALSE(nonPit->isHidden());
    EXPECT_EQ(nonPit->text(), QStringLiteral("Non-PIT Mode (table)"));
    ASSERT_TRUE(nonPit->isChecked());
    EXPECT_TRUE(control<QRadioButton>(dlg.get(), 1034)->isEnabled());
    EXPECT_TRUE(checked(dlg.get(), 1034)) << "stored scope: current channel";

    // Turning the mode off disables the scope choice and moves it to all channels, 1035. Turning
    // it on again only enables the choice and does not bring back the current channel, so OK
    // stores m_bAllChannels as 1 where the record had 0.
    nonPit->click();
    EXPECT_FALSE(control<QRadioButton>(dlg.get(), 1034)->isEnabled());
    EXPECT_TRUE(checked(dlg.get(), 1035));
    nonPit->click();
    EXPECT_TRUE(control<QRadioButton>(dlg.get(), 1034)->isEnabled());
    dlgtest::press(dlg.get(), 1);
    EXPECT_EQ(settings.m_bNonPitMode, 1);
    EXPECT_EQ(settings.m_bAllChannels, 1);
}
