/*
 * Opens the dialogs for the single processing steps and plays the user: set the public members,
 * show, type or click, press OK (id 1) or Cancel (id 2), then read the members back. Prompts
 * raised by a dialog go to a scripted prompt, whose recorded texts show which input was refused. A
 * refused value keeps the dialog open for another try, which several tests carry through to an
 * accepted OK. One table-driven test also covers the macro dialog, for its control ids and its
 * title in both languages.
 */
#include "StepDialogs.h"

#include "DialogTestSupport.h"
#include "HongDlg.h"
#include "Prompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <memory>

using namespace xoq;
using namespace xoqtest;

namespace {

const QString kIntegerMessage = "Please enter an integer.";
const QString kNumberMessage = "Please enter a number.";
const QString kMsg89 = "Magnification factor should not less than 1!";
const QString kMsg90 = "Magnification starting point must be between 0 and 0.8 times pile length!";
const QString kMsg91 = "The smoothing points should not less than 3!";

// Tests build their dialogs as locals, so these are gone before the guard and the prompts are. The
// prompts are shared by a whole test, so a loop over cases has to clear them when it compares the
// texts of one case.
class StepDialogTest : public ::testing::Test {
protected:
    ScriptedPrompt prompts;
    PromptGuard guard{&prompts};
    QString eng = englishTable();
};

// Not the same as !accepted(): a dialog closed by Cancel is neither accepted nor still open.
bool stillOpen(const QDialog& dlg) { return dlg.isVisible() && dlg.result() != QDialog::Accepted; }

// ---- every dialog: its controls and ids, its template texts in both languages

struct Layout {
    // A factory rather than a ready dialog, as each language needs a new one built while that
    // language is set.
    std::function<std::unique_ptr<QDialog>()> make;
    std::vector<int> edits;
    std::vector<int> radios;
    const char* chineseTitle;
    const char* englishTitle;
};

std::vector<Layout> layouts()
{
    return {
        {[] { return std::make_unique<CSmoothDlg>(QString()); }, {1032}, {}, "平滑参数", "Smoothing Parameters"},
        {[] { return std::make_unique<CFilterDlg>(QString()); }, {1045, 1046}, {1042, 1043, 1039}, "滤波参数设置",
         "Filter Parameter Setting"},
        {[] { return std::make_unique<CMagnifyDlg>(QString()); }, {1017, 1041}, {1037, 1038, 1044}, "放大参数设置",
         "Amplification Parameter Setting"},
        {[] { return std::make_unique<CRotationDlg>(QString()); }, {1047}, {}, "旋转参数", "Rotation Parameters"},
        {[] { return std::make_unique<CWaveDlg>(QString()); }, {1185}, {}, "小波参数", "Wavelet Parameters"},
        {[] { return std::make_unique<CHongDlg>(); }, {1017, 1046, 1045, 1153, 1152, 1151, 1181}, {}, "宏定义",
         "Macro Definition"},
    };
}

TEST_F(StepDialogTest, ControlsCarryTheirIdsAndTheTemplateTextsFollowTheInterfaceLanguage)
{
    for (const Layout& l : layouts()) {
        for (const char* lang : {"2052", "1033"}) {
            // Set before the dialog is made and, as it is declared first, put back only after the
            // dialog is destroyed at the end of the pass.
            UiLanguage ui(lang);
            std::unique_ptr<QDialog> dlg = l.make();
            dlg->show();  // no language file: the template texts stay
            // QByteArray compares the characters; == on the two char pointers would compare
            // addresses.
            const bool chinese = QByteArray(lang) == "2052";
            EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8(chinese ? l.chineseTitle : l.englishTitle));
            for (int id : l.edits)
                EXPECT_NE(findControlAs<QLineEdit>(dlg.get(), id), nullptr) << l.englishTitle << " edit " << id;
            for (int id : l.radios)
                EXPECT_NE(radio(dlg.get(), id), nullptr) << l.englishTitle << " radio " << id;
            EXPECT_NE(findControlAs<QPushButton>(dlg.get(), 1), nullptr);
            EXPECT_NE(findControlAs<QPushButton>(dlg.get(), 2), nullptr);
            dlg->reject();
        }
    }
}

// ---- smoothing

TEST_F(StepDialogTest, SmoothingWantsAtLeastThreePoints)
{
    // points is the value m_nPoints holds after OK, also when OK is refused: with 2 typed the
    // member becomes 2, not the 7 it opened with.
    struct Case {
        const char* typed;
        bool accepted;
        int points;
    };
    const Case cases[] = {{"3", true, 3}, {"15", true, 15}, {"2", false, 2}, {"-4", false, -4}};
    for (const Case& c : cases) {
        prompts.clear();
        CSmoothDlg dlg(eng);
        dlg.m_nPoints = 7;
        dlg.show();
        EXPECT_EQ(edit(&dlg, 1032)->text(), "7");
        type(&dlg, 1032, c.typed);
        press(&dlg, 1);
        EXPECT_EQ(accepted(dlg), c.accepted) << c.typed;
        EXPECT_EQ(dlg.m_nPoints, c.points) << c.typed;
        EXPECT_EQ(prompts.texts(), c.accepted ? QStringList() : QStringList{kMsg91}) << c.typed;
        if (!c.accepted) {
            // The dialog stays open with the value as typed, and takes a good one.
            EXPECT_EQ(edit(&dlg, 1032)->text(), c.typed);
            type(&dlg, 1032, "5");
            press(&dlg, 1);
            EXPECT_TRUE(accepted(dlg));
            EXPECT_EQ(dlg.m_nPoints, 5);
        }
    }
}

TEST_F(StepDialogTest, SmoothingRefusesTextThatIsNoNumberWhileTypingAndOnOk)
{
    CSmoothDlg dlg(eng);
    dlg.m_nPoints = 5;
    dlg.show();
    type(&dlg, 1032, "4x");
    // Typing alone raises the first prompt. type() sets the whole text in one change, so there is
    // one prompt rather than one per character.
    EXPECT_EQ(prompts.texts(), QStringList{kIntegerMessage});
    EXPECT_EQ(dlg.m_nPoints, 5);  // the last good value
    press(&dlg, 1);
    EXPECT_TRUE(stillOpen(dlg));
    EXPECT_EQ(prompts.texts(), (QStringList{kIntegerMessage, kIntegerMessage}));
    press(&dlg, 2);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// ---- filter

TEST_F(StepDialogTest, FilterOpeningFillsDefaultsAndDisablesTheUnusedCutOff)
{
    struct Case {
        int kind;
        float low, high;
        int checked;
        bool lowEnabled, highEnabled;
        const char* lowText;
        const char* highText;
    };
    // Kind -1 opens like kind 0, which uses the high cut-off alone; kind 1 uses the low one and
    // kind 2 both. A cut-off of 0 shows as 100 or 800 even in a disabled edit, while other values
    // such as 30 are kept.
    const Case cases[] = {
        {-1, 0.0f, 0.0f, 1042, false, true, "100", "800"},
        {0, 30.0f, 0.0f, 1042, false, true, "30", "800"},
        {1, 20.0f, 0.0f, 1043, true, false, "20", "800"},
        {2, 0.0f, 500.5f, 1039, true, true, "100", "500.5"},
    };
    for (const Case& c : cases) {
        CFilterDlg dlg(eng);
        dlg.m_nFilterType = c.kind;
        dlg.m_fLowCut = c.low;
        dlg.m_fHighCut = c.high;
        dlg.show();
        EXPECT_EQ(checkedRadio(&dlg, {1042, 1043, 1039}), c.checked) << c.kind;
        EXPECT_EQ(edit(&dlg, 1045)->isEnabled(), c.lowEnabled) << c.kind;
        EXPECT_EQ(edit(&dlg, 1046)->isEnabled(), c.highEnabled) << c.kind;
        EXPECT_EQ(edit(&dlg, 1045)->text(), c.lowText) << c.kind;
        EXPECT_EQ(edit(&dlg, 1046)->text(), c.highText) << c.kind;
        dlg.reject();
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(StepDialogTest, FilterKindClicksSwitchTheEditsAndOkReturnsTheValues)
{
    CFilterDlg dlg(eng);
    dlg.show();
    radio(&dlg, 1043)->click();
    EXPECT_TRUE(edit(&dlg, 1045)->isEnabled());
    EXPECT_FALSE(edit(&dlg, 1046)->isEnabled());
    radio(&dlg, 1039)->click();
    EXPECT_TRUE(edit(&dlg, 1045)->isEnabled());
    EXPECT_TRUE(edit(&dlg, 1046)->isEnabled());
    type(&dlg, 1045, "50");
    type(&dlg, 1046, "1200");
    press(&dlg, 1);
    EXPECT_TRUE(accepted(dlg));
    EXPECT_EQ(dlg.m_nFilterType, 2);
    EXPECT_FLOAT_EQ(dlg.m_fLowCut, 50.0f);
    EXPECT_FLOAT_EQ(dlg.m_fHighCut, 1200.0f);

    // Starting from kind 2 has both edits enabled, so the click has to turn the low cut-off off,
    // not merely leave it so.
    CFilterDlg low(eng);
    low.m_nFilterType = 2;
    low.show();
    radio(&low, 1042)->click();
    EXPECT_FALSE(edit(&low, 1045)->isEnabled());
    EXPECT_TRUE(edit(&low, 1046)->isEnabled());
    low.reject();
}

TEST_F(StepDialogTest, FilterKeepsTheDialogOpenOnTextThatIsNoNumber)
{
    CFilterDlg dlg(eng);
    dlg.m_fHighCut = 900.0f;
    dlg.show();
    type(&dlg, 1046, "12a");
    press(&dlg, 1);
    EXPECT_TRUE(stillOpen(dlg));
    // One prompt covers both the typing and OK, unlike smoothing, where each raises its own.
    EXPECT_EQ(prompts.texts(), QStringList{kNumberMessage});
    EXPECT_FLOAT_EQ(dlg.m_fHighCut, 900.0f);
    dlg.reject();
}

// ---- amplification

TEST_F(StepDialogTest, AmplificationOpeningReplacesOnlyFactorsBelowOne)
{
    struct Case {
        int kind;
        float factor;
        const char* shown;
        bool editsEnabled;
        int checked;
    };
    // The limit is 1 itself: a factor of 1 stays, 0.99 becomes 5. Kind 2 keeps 0.5 and disables
    // both edits. Kind -1 checks no radio button, which checkedRadio() reports as -1, yet its
    // edits stay enabled.
    const Case cases[] = {
        {0, 1.0f, "1", true, 1037},
        {0, 0.5f, "5", true, 1037},
        {1, 0.99f, "5", true, 1038},
        {-1, 0.0f, "5", true, -1},
        {2, 0.5f, "0.5", false, 1044},
    };
    for (const Case& c : cases) {
        CMagnifyDlg dlg(eng);
        dlg.m_nAmpType = c.kind;
        dlg.m_fFactor = c.factor;
        dlg.m_fPileLength = 10.0f;
        dlg.show();
        EXPECT_EQ(edit(&dlg, 1041)->text(), c.shown) << c.kind << " " << c.factor;
        EXPECT_EQ(edit(&dlg, 1041)->isEnabled(), c.editsEnabled);
        EXPECT_EQ(edit(&dlg, 1017)->isEnabled(), c.editsEnabled);
        EXPECT_EQ(checkedRadio(&dlg, {1037, 1038, 1044}), c.checked);
        dlg.reject();
    }
}

TEST_F(StepDialogTest, AmplificationChecksFactorAndStartDepthOnOk)
{
    struct Case {
        int kind;
        float factor;
        float start;
        QString message;  // empty: accepted
    };
    // With a pile length of 10 the start may lie in 0..8 (0.8 times 10), both ends included: 8
    // passes, 8.5 and -0.5 do not. A factor of exactly 1 also passes.
    const Case cases[] = {
        {0, 5.0f, 0.0f, {}},
        {0, 5.0f, 8.0f, {}},
        {1, 1.0f, 4.0f, {}},
        {0, 5.0f, 8.5f, kMsg90},
        {1, 5.0f, -0.5f, kMsg90},
        // The full scale kind has no factor check, but its start depth is checked.
        {2, 0.5f, 2.0f, {}},
        {2, 5.0f, 9.0f, kMsg90},
    };
    for (const Case& c : cases) {
        prompts.clear();
        CMagnifyDlg dlg(eng);
        dlg.m_nAmpType = c.kind;
        dlg.m_fFactor = c.factor;
        dlg.m_fStart = c.start;
        dlg.m_fPileLength = 10.0f;
        dlg.show();
        press(&dlg, 1);
        EXPECT_EQ(accepted(dlg), c.message.isEmpty()) << c.kind << " " << c.start;
        EXPECT_EQ(prompts.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (dlg.isVisible())
            dlg.reject();
    }
}

TEST_F(StepDialogTest, AmplificationReadsTypedValuesAndRefusesASmallFactor)
{
    CMagnifyDlg dlg(eng);
    dlg.m_nAmpType = 0;
    dlg.m_fFactor = 2.0f;
    dlg.m_fPileLength = 10.0f;
    dlg.show();
    // The choice starts at kind 0 and moves to 1, so the kind read back at the end shows the click
    // was taken.
    radio(&dlg, 1038)->click();
    // Opening would replace 0.5 by 5, but a typed 0.5 stands and is refused on OK, with the text
    // left as typed.
    type(&dlg, 1041, "0.5");
    EXPECT_FLOAT_EQ(dlg.m_fFactor, 0.5f);  // read on every change
    press(&dlg, 1);
    EXPECT_TRUE(stillOpen(dlg));
    EXPECT_EQ(prompts.texts(), QStringList{kMsg89});
    EXPECT_EQ(edit(&dlg, 1041)->text(), "0.5");

    type(&dlg, 1041, "3");
    type(&dlg, 1017, "2.5");
    press(&dlg, 1);
    EXPECT_TRUE(accepted(dlg));
    EXPECT_EQ(dlg.m_nAmpType, 1);
    EXPECT_FLOAT_EQ(dlg.m_fFactor, 3.0f);
    EXPECT_FLOAT_EQ(dlg.m_fStart, 2.5f);
}

TEST_F(StepDialogTest, AmplificationKindClicksSwitchTheEdits)
{
    CMagnifyDlg dlg(eng);
    dlg.m_nAmpType = 0;
    dlg.show();
    radio(&dlg, 1044)->click();
    EXPECT_FALSE(edit(&dlg, 1017)->isEnabled());
    EXPECT_FALSE(edit(&dlg, 1041)->isEnabled());
    // The kind follows the click at once, without OK.
    EXPECT_EQ(dlg.m_nAmpType, 2);
    radio(&dlg, 1037)->click();
    EXPECT_TRUE(edit(&dlg, 1017)->isEnabled());
    EXPECT_TRUE(edit(&dlg, 1041)->isEnabled());
    EXPECT_EQ(dlg.m_nAmpType, 0);
    dlg.reject();
}

// ---- rotation, wavelet

TEST_F(StepDialogTest, RotationAndWaveletReturnWhatWasTyped)
{
    CRotationDlg rot(eng);
    rot.m_nPercent = 10;
    rot.show();
    EXPECT_EQ(edit(&rot, 1047)->text(), "10");
    type(&rot, 1047, "x");
    press(&rot, 1);
    EXPECT_TRUE(stillOpen(rot));
    // As in the filter dialog, typing and OK together give one prompt.
    EXPECT_EQ(prompts.texts(), QStringList{kIntegerMessage});
    EXPECT_EQ(rot.m_nPercent, 10);
    type(&rot, 1047, "-15");
    press(&rot, 1);
    EXPECT_TRUE(accepted(rot));
    EXPECT_EQ(rot.m_nPercent, -15);

    // The rotation part left a prompt behind, and the last check expects none from the wavelet
    // dialog.
    prompts.clear();
    CWaveDlg wave(eng);
    wave.m_fWaveletFactor = 0.5f;
    wave.show();
    EXPECT_EQ(edit(&wave, 1185)->text(), "0.5");
    type(&wave, 1185, "2.25");
    press(&wave, 1);
    EXPECT_TRUE(accepted(wave));
    EXPECT_FLOAT_EQ(wave.m_fWaveletFactor, 2.25f);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

}
