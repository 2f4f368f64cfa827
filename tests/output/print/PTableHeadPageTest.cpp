// The Header Information page of the print setup: the printable and chosen items, adding,
// removing and moving them, the buttons that follow the list with the focus, the switches
// and the titles and contents.
#include "PrintSetSheetFixture.h"

using namespace xoq;
using namespace xoqtest;

namespace {

// A row in the printable list stands for the item whose id is the row number: ids 18, 0 and 24
// come back as the texts of rows 18, 0 and 24. The chosen list keeps the order of the record and
// does not sort it.
TEST_F(PrintSetSheetTest, ThePrintableListHoldsTheTwentyFiveItemsAndTheChosenOnesFollowTheRecord)
{
    para.m_nItemCount = 3;
    para.m_ItemIds = {18, 0, 24};
    open(1, kEnglish);
    CPTableHeadPage* page = table();
    const QStringList printable = rows(ctl<CSortListCtrl>(page, 1260));
    // An assertion, because the lines below index row 13 and the last row, which a shorter list
    // would not have.
    ASSERT_EQ(printable.size(), 25);
    EXPECT_EQ(printable.front(), QStringLiteral("Print Date"));
    EXPECT_EQ(printable[13], QStringLiteral("Designed Pile Diameter"));
    EXPECT_EQ(printable.back(), QStringLiteral("Other 6"));
    EXPECT_EQ(rows(ctl<CSortListCtrl>(page, 1261)),
              (QStringList{QStringLiteral("Sampling Para."), QStringLiteral("Print Date"), QStringLiteral("Other 6")}));
    // The chosen order is what gets stored and rows are read as ids, so a header click must not be
    // able to reorder the list.
    EXPECT_FALSE(ctl<CSortListCtrl>(page, 1260)->m_Header->sectionsClickable());
    EXPECT_EQ(ctl<CSortListCtrl>(page, 1260)->headerItem()->text(0), QStringLiteral("Printable Header"));
    EXPECT_EQ(ctl<CSortListCtrl>(page, 1261)->headerItem()->text(0), QStringLiteral("Header-to-print"));
}

// Tests the reading of ids first on bare records, then through the dialog, where OK writes the
// cleaned list back.
TEST_F(PrintSetSheetTest, ChosenIdsOfADamagedRecordAreCappedAndIdsBeyondTheItemsLeftOut)
{
    struct Case {
        int32_t count;
        std::vector<uint32_t> ids;
        std::vector<int> chosen;
    };
    std::vector<uint32_t> thirty;
    // Entries 25 to 29 repeat ids 0 to 4, so the expected result has each id just once.
    for (uint32_t i = 0; i < 30; ++i)
        thirty.push_back(i % 25);
    std::vector<int> first25;
    for (int i = 0; i < 25; ++i)
        first25.push_back(i);
    // The number of ids read is bounded by the count, by the length of the list and by 25. A count
    // of 10 with two ids gives two, a count of 1 takes only the first, and a negative count gives
    // none. Valid ids are 0 to 24, so 25 is the first one dropped, and the ids after it are still
    // read.
    const Case cases[] = {
        {3, {2, 25, 7}, {2, 7}},
        {2, {40, 1000000}, {}},
        {30, thirty, first25},
        {10, {4, 5}, {4, 5}},
        {-2, {4, 5}, {}},
        {1, {24, 3}, {24}},
    };
    for (const Case& c : cases) {
        CPrnPara p;
        p.m_nItemCount = c.count;
        p.m_ItemIds = c.ids;
        EXPECT_EQ(CPTableHeadPage::ChosenIds(p), c.chosen) << c.count;
    }
    para.m_nItemCount = 3;
    para.m_ItemIds = {2, 99, 7};
    open();
    CPTableHeadPage* page = table();
    EXPECT_EQ(chosenIds(*page), (std::vector<int>{2, 7}));
    ok();
    EXPECT_EQ(recordIds(para), (std::vector<int>{2, 7}));
}

// Rows 9, 2 and 3 are selected in that order. Item 2 is already chosen and is not added again; 3
// and 9 go to the end in row order, whatever the order of selection, and the earlier 5, 2 stay in
// front.
TEST_F(PrintSetSheetTest, AddingTakesTheSelectedItemsOnceInRowOrder)
{
    para.m_nItemCount = 2;
    para.m_ItemIds = {5, 2};
    open();
    CPTableHeadPage* page = table();
    auto* printable = ctl<CSortListCtrl>(page, 1260);
    printable->clearSelection();
    for (int row : {9, 2, 3})
        printable->SetItemSelected(row, true);
    page->OnAdd();
    EXPECT_EQ(chosenIds(*page), (std::vector<int>{5, 2, 3, 9}));
    // Nothing selected: nothing happens.
    printable->clearSelection();
    page->OnAdd();
    EXPECT_EQ(chosenIds(*page), (std::vector<int>{5, 2, 3, 9}));
}

TEST_F(PrintSetSheetTest, AddAllAppendsTheOthersInIdOrder)
{
    para.m_nItemCount = 2;
    para.m_ItemIds = {5, 2};
    open();
    CPTableHeadPage* page = table();
    // Items 5 and 2 keep their places, and the other 23 follow by rising id, which makes 25 rows
    // without a duplicate.
    dlgClick(page, 1267);
    std::vector<int> expected{5, 2, 0, 1, 3, 4};
    for (int id = 6; id < 25; ++id)
        expected.push_back(id);
    EXPECT_EQ(chosenIds(*page), expected);
    EXPECT_EQ(rows(ctl<CSortListCtrl>(page, 1261)).size(), 25);
    ok();
    EXPECT_EQ(recordIds(para), expected);
}

TEST_F(PrintSetSheetTest, RemovingKeepsTheOthersInOrderAndTheCurrentRowInTheList)
{
    para.m_nItemCount = 5;
    para.m_ItemIds = {10, 11, 12, 13, 14};
    open();
    CPTableHeadPage* page = table();
    auto* chosen = ctl<CSortListCtrl>(page, 1261);
    // Remove and the move buttons are enabled only while the chosen list has the focus, so the
    // focus comes before the clicks.
    focusIn(chosen);
    chosen->clearSelection();
    chosen->SetItemSelected(1, true);
    chosen->SetItemSelected(3, true);
    EXPECT_EQ(page->m_nCurrent, 3);
    EXPECT_TRUE(findControl(page, 1262)->isEnabled());
    // Two rows selected: neither move is offered.
    EXPECT_FALSE(findControl(page, 1264)->isEnabled());
    EXPECT_FALSE(findControl(page, 1265)->isEnabled());
    // Rows 1 and 3 go together, so items 11 and 13 must leave. Deleting row 1 first and then row 3
    // of the shortened list would take 14 instead.
    dlgClick(page, 1262);
    EXPECT_EQ(chosenIds(*page), (std::vector<int>{10, 12, 14}));
    // The last row, current, goes: the new last row becomes current.
    chosen->clearSelection();
    chosen->SetItemSelected(2, true);
    dlgClick(page, 1262);
    EXPECT_EQ(chosenIds(*page), (std::vector<int>{10, 12}));
    EXPECT_EQ(page->m_nCurrent, 1);
    EXPECT_EQ(chosen->GetSelectedRows(), std::vector<int>{1});
    // Nothing selected: Remove does nothing.
    chosen->clearSelection();
    // Calls the handler directly, so it must cope with an empty selection itself and not rely on
    // the button being disabled.
    page->OnRemove();
    EXPECT_EQ(chosenIds(*page), (std::vector<int>{10, 12}));
    // Removing everything leaves no current row.
    chosen->SetItemSelected(0, true);
    chosen->SetItemSelected(1, true);
    dlgClick(page, 1262);
    EXPECT_TRUE(page->m_arrChosen.empty());
    EXPECT_EQ(page->m_nCurrent, -1);
}

TEST_F(PrintSetSheetTest, MovingStopsAtTheEndsAndKeepsTheMovedItemSelected)
{
    para.m_nItemCount = 3;
    para.m_ItemIds = {7, 8, 9};
    open();
    CPTableHeadPage* page = table();
    auto* chosen = ctl<CSortListCtrl>(page, 1261);
    focusIn(chosen);
    chosen->clearSelection();
    chosen->SetItemSelected(0, true);
    EXPECT_FALSE(findControl(page, 1264)->isEnabled());
    EXPECT_TRUE(findControl(page, 1265)->isEnabled());
    EXPECT_FALSE(findControl(page, 1263)->isEnabled());
    // The button is disabled on the first row; the direct call checks that the handler stops at
    // the end too.
    page->OnMoveUp();
    EXPECT_EQ(chosenIds(*page), (std::vector<int>{7, 8, 9}));
    // The selection moves along with item 7, from row 0 to row 1, so the second click moves the
    // same item on to row 2.
    dlgClick(page, 1265);
    EXPECT_EQ(chosenIds(*page), (std::vector<int>{8, 7, 9}));
    EXPECT_EQ(chosen->GetSelectedRows(), std::vector<int>{1});
    dlgClick(page, 1265);
    EXPECT_EQ(chosenIds(*page), (std::vector<int>{8, 9, 7}));
    EXPECT_FALSE(findControl(page, 1265)->isEnabled());
    page->OnMoveDown();
    EXPECT_EQ(chosenIds(*page), (std::vector<int>{8, 9, 7}));
    dlgClick(page, 1264);
    EXPECT_EQ(chosenIds(*page), (std::vector<int>{8, 7, 9}));
    ok();
    EXPECT_EQ(recordIds(para), (std::vector<int>{8, 7, 9}));
}

TEST_F(PrintSetSheetTest, TheButtonsFollowTheListWithTheFocus)
{
    para.m_nItemCount = 2;
    para.m_ItemIds = {1, 2};
    open();
    CPTableHeadPage* page = table();
    auto* printable = ctl<CSortListCtrl>(page, 1260);
    focusIn(printable);
    EXPECT_EQ(page->m_nFocusList, 0);
    EXPECT_TRUE(findControl(page, 1263)->isEnabled());
    for (int id : {1262, 1264, 1265})
        EXPECT_FALSE(findControl(page, id)->isEnabled()) << id;
    // With the focus unchanged, losing the selection alone disables Add. Clear and Add All need
    // neither a selection nor a particular focus.
    printable->clearSelection();
    EXPECT_FALSE(findControl(page, 1263)->isEnabled());
    for (int id : {1266, 1267})
        EXPECT_TRUE(findControl(page, id)->isEnabled()) << id;
    focusIn(ctl<CSortListCtrl>(page, 1261));
    EXPECT_EQ(page->m_nFocusList, 1);
    EXPECT_FALSE(findControl(page, 1263)->isEnabled());
    EXPECT_TRUE(findControl(page, 1262)->isEnabled());
}

TEST_F(PrintSetSheetTest, ClearAndOkStoreNoItem)
{
    para.m_nItemCount = 2;
    para.m_ItemIds = {1, 2};
    open();
    dlgClick(table(), 1266);
    ok();
    // The count and the id list are stored separately and must both be emptied to agree.
    EXPECT_EQ(para.m_nItemCount, 0);
    EXPECT_TRUE(para.m_ItemIds.empty());
}

// Switching the wave velocity off also unchecks the preset velocity and disables it. Switching it
// on again enables the preset box but does not restore its check, so the record ends with velocity
// 1 and preset velocity 0.
TEST_F(PrintSetSheetTest, PrintWaveVelocityRulesThePresetVelocity)
{
    para.m_bPrintVelocity = 1;
    para.m_bPrintInitialVelocity = 1;
    open();
    CPTableHeadPage* page = table();
    EXPECT_TRUE(check(page, 1491)->isChecked());
    EXPECT_TRUE(check(page, 1491)->isEnabled());
    EXPECT_TRUE(check(page, 1256)->isChecked());
    EXPECT_FALSE(check(page, 1256)->isEnabled());
    check(page, 1258)->click();
    EXPECT_FALSE(check(page, 1491)->isEnabled());
    EXPECT_FALSE(check(page, 1491)->isChecked());
    check(page, 1258)->click();
    EXPECT_TRUE(check(page, 1491)->isEnabled());
    EXPECT_FALSE(check(page, 1491)->isChecked());
    check(page, 1257)->click();
    check(page, 1259)->click();
    ok();
    EXPECT_EQ(para.m_bPrintInitialVelocity, 0);
    EXPECT_EQ(para.m_bPrintVelocity, 1);
    EXPECT_EQ(para.m_bPrintLength, 0);
    EXPECT_EQ(para.m_bPrintSignalType, 0);
    EXPECT_EQ(para.m_bPrintSerialNo, 1);
    EXPECT_EQ(para.m_bPrintPileName, 1);
}

// Title slot i is edited in control 1268 + i and content slot i in 1274 + i, so 1270 shows title 2
// and 1279 content 5.
TEST_F(PrintSetSheetTest, TitlesAndContentsAreStoredInTheirSlots)
{
    std::strcpy(para.m_szTitle[2], "old");
    std::strcpy(para.m_szContent[5], "content six");
    open();
    CPTableHeadPage* page = table();
    EXPECT_EQ(edit(page, 1270)->text(), QStringLiteral("old"));
    EXPECT_EQ(edit(page, 1279)->text(), QStringLiteral("content six"));
    // The edits limit characters while the record fields hold bytes, so a text the edit accepts
    // can still be too long to store.
    EXPECT_EQ(edit(page, 1268)->maxLength(), 20);
    EXPECT_EQ(edit(page, 1274)->maxLength(), 50);
    edit(page, 1268)->setText(QString(20, QChar(0x6D4B)));  // 20 Chinese characters
    edit(page, 1274)->setText(QString(50, u'x'));
    ctl<QComboBox>(page, 1251)->setCurrentIndex(2);
    edit(page, 1253)->setText(QStringLiteral("7"));
    ok();
    // The title field has 20 bytes, one of them for the terminator. At two bytes a character, 9
    // whole characters fit in the remaining 19, and the tenth is dropped rather than cut in half.
    // The 50 byte content likewise keeps 49 letters.
    QByteArray nine;
    for (int i = 0; i < 9; ++i)
        nine.append("\xB2\xE2");
    EXPECT_EQ(fieldBytes(para.m_szTitle[0], 20), nine);
    EXPECT_EQ(fieldBytes(para.m_szContent[0], 50), QByteArray(49, 'x'));
    // Slots that were not edited must survive OK unchanged.
    EXPECT_STREQ(para.m_szTitle[2], "old");
    EXPECT_STREQ(para.m_szContent[5], "content six");
    EXPECT_EQ(para.m_nTableAlign, 2);
    EXPECT_EQ(para.m_nRowHeight, 7);
}

}
