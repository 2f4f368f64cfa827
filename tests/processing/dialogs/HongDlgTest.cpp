/*
 * Drives the macro dialog CHongDlg through its lists, edits and buttons, found by control id, and
 * compares what it shows with what it stores. A macro exists in three forms: codes in CIniData,
 * names in m_StepNames and rows in m_ChosenList; the tests check that these agree after steps are
 * added, removed and moved. A test fills the settings first, then opens the dialog, works its
 * controls and presses OK (id 1) or Cancel (id 2). OK is expected to write the settings back,
 * while Cancel or an edit that is no number leaves them as they were.
 */
#include "HongDlg.h"

#include "DialogTestSupport.h"
#include "IniData.h"
#include "Prompt.h"
#include "SortListCtrl.h"

#include <QLineEdit>

using namespace xoq;
using namespace xoqtest;

namespace {

// code: name, as the operations are called in the program.
const char* const kNames[13] = {"拉伸", "压缩", "积分", "去直流", "平滑", "旋转", "低通滤波",
                                "高通滤波", "带通滤波", "指数放大", "线性放大", "满幅放大", "小波分析"};

QString name(int code) { return QString::fromUtf8(kNames[code]); }

// Reads the text as displayed. After a move a row carries its number, such as "1:" before the
// name, so the result then differs from names().
QStringList rows(const CSortListCtrl* list)
{
    QStringList out;
    for (int r = 0; r < list->GetItemCount(); ++r)
        out << list->GetItemText(r, 0);
    return out;
}

// Reads just the m_nStepCount entries in use. A name left behind in a slot past the count does not
// show up here and has to be checked on its own.
QStringList names(const CHongDlg& dlg)
{
    QStringList out;
    for (int i = 0; i < dlg.m_nStepCount; ++i)
        out << dlg.m_StepNames[size_t(i)];
    return out;
}

// Sets codes, count and on flag together so that they agree, with an empty list switching the
// macro off. Tests that need them to disagree fill the fields by hand. Call it before open().
void setMacro(CIniData& s, std::vector<uint32_t> codes)
{
    s.m_MacroSteps = codes;
    s.m_nMacroStepCount = int16_t(codes.size());
    s.m_bMacroOn = codes.empty() ? 0 : 1;
}

// Members are destroyed in reverse order: the dialog goes before the settings it points to, and
// the guard before the prompts it was given. Keep this order when adding members.
class HongDlgTest : public ::testing::Test {
protected:
    ScriptedPrompt prompts;
    PromptGuard guard{&prompts};
    CIniData settings;
    CHongDlg dlg;

    void open()
    {
        dlg.m_pSettings = &settings;
        dlg.show();
    }
    // Selects the rows of a list (and nothing else), then presses a button.
    void pressWith(CSortListCtrl* list, std::initializer_list<int> selected, int id)
    {
        list->clearSelection();
        for (int r : selected)
            list->SetItemSelected(r, true);
        press(&dlg, id);
    }
    // Presses the add button once per code, which keeps the given order and allows repeats. The
    // code serves as the row number, which holds only while the available list stands in its
    // opening order; after sorting, look the row up by its text.
    void add(std::initializer_list<int> codes)
    {
        for (int c : codes)
            pressWith(dlg.m_AvailableList, {c}, 1165);
    }
};

TEST_F(HongDlgTest, OperationNamesAndCodesMatch)
{
    for (int code = 0; code < 13; ++code) {
        EXPECT_EQ(MacroOperationName(uint32_t(code)), name(code)) << code;
        EXPECT_EQ(MacroOperationCode(name(code)), code) << code;
    }
    EXPECT_EQ(MacroOperationName(13), QString());
    // A numbered row text is not an operation name. Once a move has numbered the rows, codes have
    // to come from the plain names in m_StepNames.
    EXPECT_EQ(MacroOperationCode("1:" + name(4)), -1);
}

TEST_F(HongDlgTest, EmptyMacroOpensWithAllOperationsAndTheDefaultParameters)
{
    open();
    QStringList all;
    for (int code = 0; code < 13; ++code)
        all << name(code);
    EXPECT_EQ(rows(dlg.m_AvailableList), all);
    EXPECT_EQ(dlg.m_AvailableList->headerItem()->text(0), QString::fromUtf8("供选处理方式"));
    EXPECT_EQ(dlg.m_AvailableList->m_Header->sectionSize(0), 85);
    EXPECT_EQ(dlg.m_ChosenList->headerItem()->text(0), QString::fromUtf8("已选处理方式"));
    EXPECT_EQ(dlg.m_ChosenList->GetItemCount(), 0);
    const int ids[7] = {1045, 1046, 1153, 1152, 1017, 1151, 1181};
    const char* shown[7] = {"100", "800", "0", "0", "0", "5", "0"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(edit(&dlg, ids[i])->text(), shown[i]) << ids[i];
}

TEST_F(HongDlgTest, StoredMacroOpensInItsOrderWithItsParameters)
{
    setMacro(settings, {4, 2, 12});
    settings.m_fMacroLowCut = 20.0f;
    settings.m_fMacroHighCut = 600.0f;
    settings.m_nMacroRotation = 15;
    settings.m_nMacroSmoothPoints = 7;
    settings.m_fMacroAmpStart = 1.5f;
    settings.m_fMacroAmpFactor = 3.0f;
    settings.m_fMacroWaveletFactor = 0.5f;
    open();
    EXPECT_EQ(rows(dlg.m_ChosenList), (QStringList{name(4), name(2), name(12)}));
    EXPECT_EQ(names(dlg), rows(dlg.m_ChosenList));
    const int ids[7] = {1045, 1046, 1153, 1152, 1017, 1151, 1181};
    const char* shown[7] = {"20", "600", "15", "7", "1.5", "3", "0.5"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(edit(&dlg, ids[i])->text(), shown[i]) << ids[i];
}

TEST_F(HongDlgTest, AddedStepsAreStoredAsCodesOnOk)
{
    open();
    add({4, 4, 2});
    EXPECT_EQ(rows(dlg.m_ChosenList), (QStringList{name(4), name(4), name(2)}));
    type(&dlg, 1152, "9");
    type(&dlg, 1046, "750");
    press(&dlg, 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(settings.m_MacroSteps, (std::vector<uint32_t>{4, 4, 2}));
    EXPECT_EQ(settings.m_nMacroStepCount, 3);
    EXPECT_EQ(settings.m_bMacroOn, 1);
    EXPECT_EQ(settings.m_nMacroSmoothPoints, 9);
    EXPECT_FLOAT_EQ(settings.m_fMacroHighCut, 750.0f);
    // The shown defaults are stored as well.
    EXPECT_FLOAT_EQ(settings.m_fMacroLowCut, 100.0f);
    EXPECT_FLOAT_EQ(settings.m_fMacroAmpFactor, 5.0f);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(HongDlgTest, SeveralSelectedOperationsAreAddedInRowOrder)
{
    open();
    pressWith(dlg.m_AvailableList, {9, 3, 6}, 1165);
    EXPECT_EQ(names(dlg), (QStringList{name(3), name(6), name(9)}));
}

TEST_F(HongDlgTest, RemovingEveryStepSwitchesTheMacroOff)
{
    setMacro(settings, {0, 1, 5});
    open();
    pressWith(dlg.m_ChosenList, {0, 1, 2}, 1166);
    EXPECT_EQ(dlg.m_ChosenList->GetItemCount(), 0);
    EXPECT_EQ(dlg.m_nStepCount, 0);
    press(&dlg, 1);
    EXPECT_EQ(settings.m_nMacroStepCount, 0);
    EXPECT_TRUE(settings.m_MacroSteps.empty());
    EXPECT_EQ(settings.m_bMacroOn, 0);
}

TEST_F(HongDlgTest, RemovingSelectedRowsKeepsTheOthersInOrder)
{
    setMacro(settings, {0, 1, 2, 3, 4});
    open();
    // Both rows count by their positions before the removal. If row 1 went first and row 3 were
    // then taken from the shortened list, code 4 would be lost instead of 3.
    pressWith(dlg.m_ChosenList, {1, 3}, 1166);
    EXPECT_EQ(names(dlg), (QStringList{name(0), name(2), name(4)}));
    EXPECT_EQ(rows(dlg.m_ChosenList), names(dlg));
    // Three steps remain, so slot 3 is the first one out of use. names() stops before it, hence
    // the direct look for a leftover name.
    EXPECT_TRUE(dlg.m_StepNames[3].isEmpty());
    press(&dlg, 1);
    EXPECT_EQ(settings.m_MacroSteps, (std::vector<uint32_t>{0, 2, 4}));
}

TEST_F(HongDlgTest, NoMoreThanTwentySteps)
{
    setMacro(settings, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    open();
    // Ten steps less three leaves seven, so the thirteen operations added next reach exactly
    // twenty, and the single one after that is refused.
    pressWith(dlg.m_ChosenList, {2, 5, 7}, 1166);
    EXPECT_EQ(dlg.m_nStepCount, 7);
    pressWith(dlg.m_AvailableList, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1165);
    EXPECT_EQ(dlg.m_nStepCount, 20);
    EXPECT_EQ(dlg.m_ChosenList->GetItemCount(), 20);
    add({12});
    EXPECT_EQ(dlg.m_nStepCount, 20);
    EXPECT_EQ(dlg.m_ChosenList->GetItemCount(), 20);
    press(&dlg, 1);
    ASSERT_EQ(settings.m_MacroSteps.size(), 20u);
    EXPECT_EQ(settings.m_MacroSteps[7], 0u);
    EXPECT_EQ(settings.m_MacroSteps[19], 12u);
}

TEST_F(HongDlgTest, MovingRenumbersTheRowsAndSwapsTheNames)
{
    setMacro(settings, {0, 1, 2, 3, 4});
    open();
    // Button 1167 moves a step up: row 2 changes places with row 1.
    pressWith(dlg.m_ChosenList, {2}, 1167);
    EXPECT_EQ(names(dlg), (QStringList{name(0), name(2), name(1), name(3), name(4)}));
    EXPECT_EQ(rows(dlg.m_ChosenList),
              (QStringList{"1:" + name(0), "2:" + name(2), "3:" + name(1), "4:" + name(3), "5:" + name(4)}));
    EXPECT_TRUE(dlg.m_ChosenList->GetSelectedRows().empty());

    // With rows 1 and 3 selected, the higher one moves.
    pressWith(dlg.m_ChosenList, {1, 3}, 1168);
    EXPECT_EQ(names(dlg), (QStringList{name(0), name(2), name(1), name(4), name(3)}));

    // Rows added afterwards carry no number; OK still stores the codes.
    add({7});
    EXPECT_EQ(dlg.m_ChosenList->GetItemText(5, 0), name(7));
    press(&dlg, 1);
    EXPECT_EQ(settings.m_MacroSteps, (std::vector<uint32_t>{0, 2, 1, 4, 3, 7}));
}

TEST_F(HongDlgTest, MovesPastTheEndsOrWithoutSelectionDoNothing)
{
    setMacro(settings, {0, 1, 2});
    open();
    struct Case {
        std::vector<int> selected;
        int button;
    };
    // The first row cannot go up, the last cannot go down, and with nothing selected neither
    // button acts. The one dialog serves every case, so a change in one would show in the next.
    const Case cases[] = {{{0}, 1167}, {{2}, 1168}, {{}, 1167}, {{}, 1168}};
    for (const Case& c : cases) {
        dlg.m_ChosenList->clearSelection();
        for (int r : c.selected)
            dlg.m_ChosenList->SetItemSelected(r, true);
        press(&dlg, c.button);
        // Plain names are expected: a refused move does not number the rows either.
        EXPECT_EQ(rows(dlg.m_ChosenList), (QStringList{name(0), name(1), name(2)}));
        EXPECT_EQ(names(dlg), rows(dlg.m_ChosenList));
    }
}

TEST_F(HongDlgTest, DoubleClicksAddAndRemove)
{
    open();
    doubleClickRow(dlg.m_AvailableList, 5);
    doubleClickRow(dlg.m_AvailableList, 8);
    EXPECT_EQ(names(dlg), (QStringList{name(5), name(8)}));
    doubleClickRow(dlg.m_ChosenList, 0);
    EXPECT_EQ(names(dlg), QStringList{name(8)});
    EXPECT_EQ(rows(dlg.m_ChosenList), QStringList{name(8)});
}

// Sorting the chosen rows would let remove and move act on other steps than the selected ones.
TEST_F(HongDlgTest, ChosenListDoesNotSortByItsHeading)
{
    setMacro(settings, {12, 0, 4});
    open();
    EXPECT_FALSE(dlg.m_ChosenList->m_Header->sectionsClickable());
    EXPECT_TRUE(dlg.m_AvailableList->m_Header->sectionsClickable());
    clickHeading(dlg.m_ChosenList->m_Header, 0);
    EXPECT_EQ(rows(dlg.m_ChosenList), (QStringList{name(12), name(0), name(4)}));

    // Sorting the available list is harmless: adding takes the row's own text.
    clickHeading(dlg.m_AvailableList->m_Header, 0);
    clickHeading(dlg.m_AvailableList->m_Header, 0);
    EXPECT_EQ(dlg.m_AvailableList->SortColumn(), 0);
    EXPECT_FALSE(dlg.m_AvailableList->IsAscending());
    // After sorting, the row number no longer stands for the code, so add() would not do here.
    const int row = int(rows(dlg.m_AvailableList).indexOf(name(3)));
    ASSERT_GE(row, 0);
    pressWith(dlg.m_AvailableList, {row}, 1165);
    pressWith(dlg.m_ChosenList, {1}, 1166);
    EXPECT_EQ(names(dlg), (QStringList{name(12), name(4), name(3)}));
    press(&dlg, 1);
    EXPECT_EQ(settings.m_MacroSteps, (std::vector<uint32_t>{12, 4, 3}));
}

TEST_F(HongDlgTest, StoredMacroWithUnknownCodesOrTooManyStepsIsClamped)
{
    struct Case {
        std::vector<uint32_t> stored;
        int16_t count;
        std::vector<uint32_t> kept;
    };
    // Twenty-five known codes, 0 to 12 and then 0 to 11, so that only the limit of twenty can
    // shorten the list.
    std::vector<uint32_t> many;
    for (int i = 0; i < 25; ++i)
        many.push_back(uint32_t(i % 13));
    std::vector<uint32_t> firstTwenty(many.begin(), many.begin() + 20);
    // Unknown codes 13 and 99 are dropped while the others close up in order. A negative count
    // gives an empty macro although codes are held.
    const Case cases[] = {
        {{4, 13, 2, 99, 12}, 5, {4, 2, 12}},
        {many, 25, firstTwenty},
        {{1, 2, 3}, 10, {1, 2, 3}},  // a count beyond the codes held
        {{1, 2, 3}, -4, {}},
    };
    for (const Case& c : cases) {
        CIniData s;
        s.m_MacroSteps = c.stored;
        s.m_nMacroStepCount = c.count;
        CHongDlg d;
        d.m_pSettings = &s;
        d.show();
        ASSERT_EQ(d.m_nStepCount, int(c.kept.size()));
        EXPECT_EQ(d.m_ChosenList->GetItemCount(), int(c.kept.size()));
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(d.m_StepNames[i], MacroOperationName(c.kept[i]));
        press(&d, 1);
        EXPECT_EQ(s.m_MacroSteps, c.kept);
        EXPECT_EQ(s.m_nMacroStepCount, int16_t(c.kept.size()));
    }
}

TEST_F(HongDlgTest, EditThatIsNoNumberKeepsTheDialogOpenAndTheSettingsUnchanged)
{
    setMacro(settings, {4});
    settings.m_nMacroRotation = 3;
    open();
    add({2});
    // The second character is the letter O, not a zero.
    type(&dlg, 1153, "1O");
    press(&dlg, 1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(prompts.texts(), QStringList{"Please enter an integer."});
    // Step 2 was already in the list, yet nothing is stored: a bad edit holds back the whole
    // macro, not just its own field.
    EXPECT_EQ(settings.m_MacroSteps, std::vector<uint32_t>{4});
    EXPECT_EQ(settings.m_nMacroRotation, 3);
    type(&dlg, 1153, "10");
    press(&dlg, 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(settings.m_MacroSteps, (std::vector<uint32_t>{4, 2}));
    EXPECT_EQ(settings.m_nMacroRotation, 10);
}

TEST_F(HongDlgTest, CancelLeavesTheSettingsUnchanged)
{
    setMacro(settings, {4, 5});
    open();
    add({0, 1});
    type(&dlg, 1152, "11");
    press(&dlg, 2);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(settings.m_MacroSteps, (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(settings.m_nMacroSmoothPoints, 0);
}

// The 16-bit settings fields take the nearest value rather than a wrapped one.
TEST_F(HongDlgTest, LargeRotationAndSmoothingValuesAreClampedToSixteenBits)
{
    open();
    // Cut to 16 bits, 70000 would become 4464 and -40000 would become 25536; the expected values
    // are the ends of the range instead.
    type(&dlg, 1153, "70000");
    type(&dlg, 1152, "-40000");
    press(&dlg, 1);
    EXPECT_EQ(settings.m_nMacroRotation, 32767);
    EXPECT_EQ(settings.m_nMacroSmoothPoints, -32768);
}

}
