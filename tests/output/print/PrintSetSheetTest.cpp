// The print setup sheet on a print-parameter record: what OK stores and Cancel does not, the
// ranges of every page and what leaving a page with a refused value does, the Default button
// and the sheet's own texts.
#include "PrintSetSheetFixture.h"
#include "common/controls/FontCombo.h"
#include "common/controls/SpinButtonCtrl.h"

#include <QPushButton>
#include <QTabWidget>

using namespace xoq;
using namespace xoqtest;

namespace {

// Changes on all three pages are followed by a byte comparison of the stored record. The typed
// numbers must lie inside the page ranges: header() and table() switch pages, and a switch away
// from a refused value fails.
TEST_F(PrintSetSheetTest, CancelLeavesTheRecordAsItWas)
{
    para.m_nMarginTop = 30;
    para.m_nItemCount = 1;
    para.m_ItemIds = {7};
    const QByteArray before = bytesOf(para);
    open();
    for (const NumberCase& c : kGeneralNumbers)
        edit(general(), c.edit)->setText(QString::number(c.stored));
    check(general(), 1206)->click();
    edit(header(), 1244)->setText(QStringLiteral("Changed"));
    table()->OnAddAll();
    cancel();
    EXPECT_EQ(bytesOf(para), before);
}

// Opening creates only the General page; the other two come into being when they are activated or
// when Default is confirmed. OK must leave their fields alone, so the header stays "kept" although
// the sheet carries a different default text.
TEST_F(PrintSetSheetTest, APageNeverShownWritesNothing)
{
    std::strcpy(para.m_szHeader, "kept");
    para.m_nRowHeight = 9;
    para.m_nItemCount = 0;
    open();
    ok();
    EXPECT_STREQ(para.m_szHeader, "kept");
    EXPECT_EQ(para.m_nRowHeight, 9);
    EXPECT_EQ(para.m_nItemCount, 0);
}

// Each case leaves the upper bound less one in its field, which is still in range (1 for field
// 1222, whose range is 1 to 2). The next SetActivePage depends on this, since a page with a
// refused value cannot be left.
TEST_F(PrintSetSheetTest, TheArrowsReachTheRangesOfThePages)
{
    struct Case {
        int page, spin, edit, lo, hi;
    };
    const Case cases[] = {
        {0, 1215, 1209, 2, 50}, {0, 1216, 1210, 2, 50}, {0, 1217, 1211, 2, 50}, {0, 1218, 1212, 2, 50},
        {0, 1219, 1213, 2, 50}, {0, 1221, 1220, 1, 10}, {0, 1223, 1222, 1, 2},  {0, 1225, 1224, 0, 10},
        {0, 1227, 1226, 0, 10}, {0, 1229, 1228, 0, 5},  {1, 1239, 1238, 1, 100}, {1, 1243, 1242, 2, 10},
        {1, 1248, 1247, 2, 10}, {2, 1254, 1253, 2, 50},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spin);
        ASSERT_TRUE(sheet->SetActivePage(c.page));
        QWidget* page = sheet->GetPage(c.page);
        auto* spin = ctl<CSpinButtonCtrl>(page, c.spin);
        // ctl has already recorded a failure for an absent control; this stops the test before the
        // null pointer is used.
        ASSERT_TRUE(spin);
        EXPECT_EQ(spin->GetBuddy(), edit(page, c.edit));
        edit(page, c.edit)->setText(QString::number(c.hi));
        spin->Click(true);
        EXPECT_EQ(edit(page, c.edit)->text(), QString::number(c.hi));
        edit(page, c.edit)->setText(QString::number(c.lo));
        spin->Click(false);
        EXPECT_EQ(edit(page, c.edit)->text(), QString::number(c.lo));
        spin->Click(true);
        EXPECT_EQ(edit(page, c.edit)->text(), QString::number(c.lo + 1));
        // A value typed beyond the range is brought back into it by an arrow.
        edit(page, c.edit)->setText(QString::number(c.hi + 7));
        // The clamp comes before the step: for 1209 the typed 57 becomes 50 and the step down
        // gives 49. Stepping first and clamping afterwards would give 50.
        spin->Click(false);
        EXPECT_EQ(edit(page, c.edit)->text(), QString::number(c.hi - 1));
    }
}

TEST_F(PrintSetSheetTest, ValuesOutsideTheRangesAreRefusedAndNothingIsStored)
{
    struct Case {
        int page, edit;
        const char* typed;
        const char* message;
    };
    // The message depends on how the text fails: "51" is an integer outside 2 to 50, so the range
    // is named, while "12mm" and the empty text are no integers and get the plain message. Field
    // 1233 asks for a positive integer without naming bounds.
    const Case cases[] = {
        {0, 1209, "1", "Please enter an integer between 2 and 50!"},
        {0, 1212, "51", "Please enter an integer between 2 and 50!"},
        {0, 1213, "-3", "Please enter an integer between 2 and 50!"},
        {0, 1220, "0", "Please enter an integer between 1 and 10!"},
        {0, 1222, "3", "Please enter an integer between 1 and 2!"},
        {0, 1224, "11", "Please enter an integer between 0 and 10!"},
        {0, 1228, "6", "Please enter an integer between 0 and 5!"},
        {0, 1209, "12mm", "Please enter an integer."},
        {0, 1233, "-210", "Please enter a positive integer."},
        {1, 1238, "101", "Please enter an integer between 1 and 100!"},
        {1, 1242, "1", "Please enter an integer between 2 and 10!"},
        {1, 1247, "", "Please enter an integer."},
        {2, 1253, "51", "Please enter an integer between 2 and 50!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edit << " \"" << c.typed << "\"");
        para = CPrnPara();
        para.m_nPaper = 2;  // the paper size edits open
        const QByteArray before = bytesOf(para);
        // The flag and the prompt belong to the fixture and outlive each sheet; without the reset,
        // texts() would also hold the messages of earlier cases.
        accepted = false;
        scripted.clear();
        open(0, kEnglish);
        // A valid change on every other page is held back as well.
        for (int p = 0; p < 3; ++p)
            ASSERT_TRUE(sheet->SetActivePage(p));
        // The ids 1211, 1244 and 1268 do not occur in the cases, so these edits cannot replace the
        // refused value.
        edit(general(), 1211)->setText(QStringLiteral("44"));
        edit(sheet->m_pHeaderPage, 1244)->setText(QStringLiteral("new header"));
        edit(sheet->m_pTableHeadPage, 1268)->setText(QStringLiteral("new title"));
        // The refused value stands on a page that is not in front.
        ASSERT_TRUE(sheet->SetActivePage(c.page == 0 ? 1 : 0));
        // Set while another page is in front, the value is not checked by a page switch but by OK.
        edit(sheet->GetPage(c.page), c.edit)->setText(QString::fromUtf8(c.typed));
        ok();
        EXPECT_FALSE(accepted);
        EXPECT_EQ(scripted.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(sheet->GetActiveIndex(), c.page);
        EXPECT_EQ(bytesOf(para), before);
    }
}

// The page being left is validated before the target is created: with 11 typed where 10 is the
// limit, page 2 must not exist afterwards. The tab control is checked as well as the sheet's own
// index, because a refused switch could leave the two apart.
TEST_F(PrintSetSheetTest, LeavingAPageWithARefusedValueKeepsThePage)
{
    open(0, kEnglish);
    edit(general(), 1220)->setText(QStringLiteral("11"));
    EXPECT_FALSE(sheet->SetActivePage(2));
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(sheet->findChild<QTabWidget*>()->currentIndex(), 0);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Please enter an integer between 1 and 10!")});
    EXPECT_FALSE(sheet->m_pTableHeadPage->IsCreated());
    edit(general(), 1220)->setText(QStringLiteral("10"));
    EXPECT_TRUE(sheet->SetActivePage(2));
    EXPECT_TRUE(sheet->m_pTableHeadPage->IsCreated());
}

// A refusal is reached in two ways: by a page switch, where the field's page is already in front,
// and by OK, where that page must come forward before its field can hold the focus.
TEST_F(PrintSetSheetTest, TheRefusedFieldHasTheFocusOnceItsPageIsInFront)
{
    open(0, kEnglish);
    sheet->show();
    sheet->activateWindow();
    // focusWidget() gives a widget only while the application has an active window, so the sheet
    // is really shown and activated, and pending events are handled before the first check.
    QApplication::setActiveWindow(sheet.get());
    QApplication::processEvents();
    edit(general(), 1228)->setText(QStringLiteral("9"));
    EXPECT_FALSE(sheet->SetActivePage(1));
    EXPECT_EQ(QApplication::focusWidget(), edit(general(), 1228));
    edit(general(), 1228)->setText(QStringLiteral("2"));
    ASSERT_TRUE(sheet->SetActivePage(1));
    ASSERT_TRUE(sheet->SetActivePage(2));
    edit(sheet->m_pHeaderPage, 1238)->setText(QStringLiteral("0"));
    ok();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), edit(sheet->m_pHeaderPage, 1238));
}

// The nearest bound is taken, not a default: 9 columns open as 2, page number 500 as 100, curve
// width -4 as 0. header() and table() create their pages here, so OK stores their corrected values
// too.
TEST_F(PrintSetSheetTest, ValuesTheRecordHoldsOutsideTheRangesOpenAtTheNearestOne)
{
    para.m_nMarginTop = 0;
    para.m_nRows = 0;
    para.m_nColumns = 9;
    para.m_nCurveWidth = -4;
    para.m_nGutterPos = 7;
    para.m_nFirstPageNumber = 500;
    para.m_nPageNumberPos = -1;
    para.m_nRowHeight = 1;
    open();
    EXPECT_EQ(edit(general(), 1209)->text(), QStringLiteral("2"));
    EXPECT_EQ(edit(general(), 1220)->text(), QStringLiteral("1"));
    EXPECT_EQ(edit(general(), 1222)->text(), QStringLiteral("2"));
    EXPECT_EQ(edit(general(), 1228)->text(), QStringLiteral("0"));
    EXPECT_EQ(ctl<QComboBox>(general(), 1214)->currentIndex(), 1);
    EXPECT_EQ(edit(header(), 1238)->text(), QStringLiteral("100"));
    EXPECT_EQ(ctl<QComboBox>(header(), 1236)->currentIndex(), 0);
    EXPECT_EQ(edit(table(), 1253)->text(), QStringLiteral("2"));
    ok();
    EXPECT_TRUE(accepted);
    // OK writes what the fields show, so the record changes although nothing was typed.
    EXPECT_EQ(para.m_nRows, 1);
    EXPECT_EQ(para.m_nColumns, 2);
    EXPECT_EQ(para.m_nRowHeight, 2);
}

TEST_F(PrintSetSheetTest, DefaultAnsweredNoChangesNothing)
{
    para.m_nMarginTop = 33;
    open(0, kEnglish);
    scripted.answers = {Prompt::Answer::No};
    dlgClick(sheet.get(), CPrintSetSheet::kDefaultButton);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Sure to restore all the printing parameters?")});
    EXPECT_EQ(edit(general(), 1209)->text(), QStringLiteral("33"));
    // Read through the member, since header() would activate the page and so create it.
    EXPECT_FALSE(sheet->m_pHeaderPage->IsCreated());
    ok();
    EXPECT_EQ(para.m_nMarginTop, 33);
}

TEST_F(PrintSetSheetTest, DefaultAnsweredYesShowsTheDefaultsOnEveryPageAndOkStoresThem)
{
    para.m_nMarginTop = 33;
    para.m_nColumns = 2;
    para.m_nPaper = 1;
    para.m_bHeader = 0;
    para.m_nHeaderHeight = 9;
    std::strcpy(para.m_szFont, "Tahoma");
    para.m_nRowHeight = 20;
    para.m_nItemCount = 1;
    para.m_ItemIds = {0};
    std::strcpy(para.m_szTitle[0], "t");
    open(0, kChinese);
    ASSERT_TRUE(sheet->SetActivePage(2));
    ASSERT_TRUE(sheet->SetActivePage(1));
    // Leaving this page would now be refused. Default has to replace the text without validating
    // it, and the page stays in front.
    edit(sheet->m_pHeaderPage, 1242)->setText(QStringLiteral("not a number"));
    scripted.answers = {Prompt::Answer::Yes};
    sheet->OnDefault();
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_EQ(edit(general(), 1209)->text(), QStringLiteral("20"));
    EXPECT_EQ(edit(general(), 1222)->text(), QStringLiteral("1"));
    EXPECT_EQ(ctl<QComboBox>(general(), 1230)->currentIndex(), 0);
    CPHeaderPage* hp = sheet->m_pHeaderPage;
    EXPECT_TRUE(check(hp, 1240)->isChecked());
    EXPECT_EQ(edit(hp, 1242)->text(), QStringLiteral("5"));
    EXPECT_EQ(edit(hp, 1244)->text(), QStringLiteral("Bridge 7     Test Lab"));
    EXPECT_EQ(ctl<CFontCombo>(hp, 1250)->currentText(), QStringLiteral("黑体"));
    CPTableHeadPage* tp = sheet->m_pTableHeadPage;
    EXPECT_EQ(rows(ctl<CSortListCtrl>(tp, 1261)),
              (QStringList{QStringLiteral("工程名称"), QStringLiteral("测试日期"), QStringLiteral("检测依据"),
                           QStringLiteral("设计桩径"), QStringLiteral("完整性等级"), QStringLiteral("采样参数")}));
    EXPECT_EQ(ctl<CFontCombo>(tp, 1252)->currentText(), QStringLiteral("楷体"));
    EXPECT_EQ(edit(tp, 1253)->text(), QStringLiteral("3"));
    EXPECT_EQ(edit(tp, 1268)->text(), QString());
    ok();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(para.m_nMarginTop, 20);
    EXPECT_EQ(para.m_nColumns, 1);
    EXPECT_EQ(para.m_nPaper, 0);
    EXPECT_EQ(para.m_nPaperWidth, 210);
    EXPECT_EQ(para.m_bHeader, 1);
    EXPECT_EQ(para.m_nHeaderHeight, 5);
    // The field holds CP936, two bytes for each of the font name's two characters. fieldBytes
    // stops at the NUL, so a byte left over from the longer "Tahoma" does not matter.
    EXPECT_EQ(fieldBytes(para.m_szFont, 20), QByteArray("\xBA\xDA\xCC\xE5"));
    EXPECT_EQ(para.m_nRowHeight, 3);
    // The ids follow the order of the six rows checked above: 2 belongs to the first row, 12 to
    // the second.
    EXPECT_EQ(recordIds(para), (std::vector<int>{2, 12, 4, 13, 15, 18}));
}

// Default must create the pages not yet visited, because an uncreated page writes nothing on OK
// and old values such as the row height 20 would survive. The defaults stay in the controls until
// OK, which is why Cancel leaves identical bytes.
TEST_F(PrintSetSheetTest, DefaultCreatesThePagesNotShownYetAndCancelStillChangesNothing)
{
    para.m_nRowHeight = 20;
    para.m_nItemCount = 0;
    const QByteArray before = bytesOf(para);
    open(0, kChinese);
    scripted.answers = {Prompt::Answer::Yes};
    sheet->OnDefault();
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_TRUE(sheet->m_pHeaderPage->IsCreated());
    EXPECT_TRUE(sheet->m_pTableHeadPage->IsCreated());
    cancel();
    EXPECT_EQ(bytesOf(para), before);
}

TEST_F(PrintSetSheetTest, TheSheetTakesItsButtonTextsFromTheTable)
{
    open(0, kChinese);
    EXPECT_EQ(ctl<QPushButton>(sheet.get(), 1)->text(), QStringLiteral("确定"));
    EXPECT_EQ(ctl<QPushButton>(sheet.get(), 2)->text(), QStringLiteral("取消"));
    auto* def = ctl<QPushButton>(sheet.get(), CPrintSetSheet::kDefaultButton);
    EXPECT_EQ(def->text(), QStringLiteral("恢复缺省"));
    // The Default button takes its size and vertical position from OK, and its left edge from the
    // tab control.
    EXPECT_EQ(def->size(), ctl<QPushButton>(sheet.get(), 1)->size());
    EXPECT_EQ(def->y(), ctl<QPushButton>(sheet.get(), 1)->y());
    auto* tabs = sheet->findChild<QTabWidget*>();
    EXPECT_EQ(def->x(), tabs->x());
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("常规"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("页眉页脚"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("表头信息"));
    EXPECT_EQ(ctl<QComboBox>(general(), 1230)->itemText(2), QStringLiteral("自定义"));
}

}
