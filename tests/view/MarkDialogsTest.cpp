// The pile-toe and defects dialogs: their template texts in both interface languages, their
// texts from the language table, and their choices as the caller set them, as checked on OK,
// or left on Cancel.
#include "MarkDialogs.h"

#include "DialogTestSupport.h"
#include "Prompt.h"

#include <QGroupBox>
#include <QPushButton>

using namespace xoq;
using namespace xoqtest;

namespace {

// Opens the two dialogs offscreen from a chosen language table, works their controls by numeric
// id, and compares captions and the choice fields with what is expected. A test sets the choice
// before the dialog is shown or initialised, clicks, and closes with OK or Cancel, because the
// fields are read back only after that. The fixture's prompt is declared ahead of the guard that
// takes its address, so it outlives the guard.
class MarkDialogTest : public ::testing::Test {
protected:
    ScriptedPrompt prompts;
    PromptGuard guard{&prompts};
    QString eng = englishTable();
};

TEST_F(MarkDialogTest, PileToeControlsCarryTheirIdsAndTheTemplateTextsFollowTheInterfaceLanguage)
{
    for (const char* lang : {"2052", "1033"}) {
        UiLanguage ui(lang);
        CPileBottomDlg dlg{QString()};
        dlg.show();  // no language file: the template texts stay
        EXPECT_EQ(dlg.windowTitle(), QByteArray(lang) == "2052" ? QString::fromUtf8("桩底设置") : "Pile Toe Setting");
        for (int id : {1057, 1058, 1059, 1060})
            EXPECT_NE(radio(&dlg, id), nullptr) << "radio " << id;
        EXPECT_NE(findControlAs<QPushButton>(&dlg, 1), nullptr);
        EXPECT_NE(findControlAs<QPushButton>(&dlg, 2), nullptr);
        dlg.reject();
    }
}

// The expected texts are UTF-8 literals, so they go through fromUtf8 before the comparison.
TEST_F(MarkDialogTest, PileToeDialogTakesItsTextsFromTheLanguageTable)
{
    struct Case {
        QString table;
        const char* title;
        const char* group;
        const char* radios[4];
        const char* ok;
    };
    const Case cases[] = {
        {englishTable(), "Pile Toe Setting", "Pile Toe Type", {"Flat", "Expansion", "Bottom Tip", "Sediment"}, "OK"},
        {chineseTable(), "桩底设置", "桩底类型", {"平底", "扩底", "尖底", "沉渣"}, "确定"},
    };
    for (const Case& c : cases) {
        // The interface language stays at 1033 for both tables, so the Chinese texts of the second
        // case can come only from the table.
        UiLanguage ui("1033");
        CPileBottomDlg dlg(c.table);
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(findControlAs<QGroupBox>(&dlg, 65535)->title(), QString::fromUtf8(c.group));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(radio(&dlg, 1057 + i)->text(), QString::fromUtf8(c.radios[i]));
        EXPECT_EQ(button(&dlg, 1)->text(), QString::fromUtf8(c.ok));
        dlg.reject();
    }
}

// The choice is the button's offset from 1057, and -1 stands for no button checked. Opened with 2,
// the dialog shows 1059 and returns 2; opened with -1, a click on 1060 returns 3.
TEST_F(MarkDialogTest, PileToeReturnsTheCheckedButtonOrMinusOne)
{
    struct Case {
        int opened;
        int checkedShown;
        int click;  // 0: none
        int result;
    };
    const Case cases[] = {
        {-1, -1, 0, -1},
        {2, 1059, 0, 2},
        {-1, -1, 1060, 3},
        {0, 1057, 1058, 1},
    };
    for (const Case& c : cases) {
        CPileBottomDlg dlg(eng);
        dlg.m_nToeType = c.opened;
        dlg.show();
        EXPECT_EQ(checkedRadio(&dlg, {1057, 1058, 1059, 1060}), c.checkedShown);
        if (c.click)
            radio(&dlg, c.click)->click();
        press(&dlg, 1);
        EXPECT_TRUE(accepted(dlg));
        EXPECT_EQ(dlg.m_nToeType, c.result);
    }
}

// The click moves the check from index 1 to index 3, so a Cancel that stored the choice would show
// up as 3.
TEST_F(MarkDialogTest, CancelLeavesThePileToeAsTheCallerSetIt)
{
    CPileBottomDlg toe(eng);
    toe.m_nToeType = 1;
    toe.show();
    radio(&toe, 1060)->click();
    press(&toe, 2);
    EXPECT_EQ(toe.m_nToeType, 1);
}

TEST_F(MarkDialogTest, TheDefectsDialogTakesItsTextsFromTheLanguageTable)
{
    CFlawDlg dlg(QStringLiteral(":/lang/1033/Language_Ch.ini"));
    dlg.m_nType = 6;
    dlg.m_nSeverity = 1;
    // The type and severity must be set before this call, which checks the matching buttons: type
    // 6 is 1292 and severity 1 is 1055.
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("缺陷设置"));
    EXPECT_EQ(findControlAs<QAbstractButton>(&dlg, 1292)->text(), QString::fromUtf8("缺陷"));
    EXPECT_EQ(findControlAs<QGroupBox>(&dlg, 1379)->title(), QString::fromUtf8("严重程度"));
    EXPECT_TRUE(findControlAs<QAbstractButton>(&dlg, 1292)->isChecked());
    EXPECT_TRUE(findControlAs<QAbstractButton>(&dlg, 1055)->isChecked());
    // The radios in index order.
    const int types[] = {1109, 1108, 1110, 1111, 1113, 1112, 1292};
    for (int i = 0; i < 7; ++i) {
        findControlAs<QAbstractButton>(&dlg, types[i])->click();
        // The same dialog is accepted repeatedly, and each accept has to read the buttons afresh.
        dlg.accept();
        EXPECT_EQ(dlg.m_nType, i);
    }
    findControlAs<QAbstractButton>(&dlg, 1056)->click();
    dlg.accept();
    EXPECT_EQ(dlg.m_nSeverity, 2);
}

TEST_F(MarkDialogTest, TheDefectsDialogInEnglishWithNothingPreselected)
{
    CFlawDlg dlg(QStringLiteral(":/lang/1033/Language_Eng.ini"));
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Defects Setting"));
    EXPECT_EQ(findControlAs<QAbstractButton>(&dlg, 1109)->text(), QStringLiteral("Diameter Reduction"));
    EXPECT_EQ(findControlAs<QGroupBox>(&dlg, 1378)->title(), QStringLiteral("Defects Type"));
    for (int id : {1109, 1108, 1110, 1111, 1113, 1112, 1292, 1054, 1055, 1056})
        EXPECT_FALSE(findControlAs<QAbstractButton>(&dlg, id)->isChecked()) << id;
    // Neither field was set beforehand, so accepting with no button checked has to leave -1 in
    // both.
    dlg.accept();
    EXPECT_EQ(dlg.m_nType, -1);
    EXPECT_EQ(dlg.m_nSeverity, -1);
}

}
