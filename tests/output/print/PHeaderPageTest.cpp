// The Header and Footer page of the print setup: what it shows and stores, the switches and
// the default texts, the length of the texts, and the face names of the bands and the table.
#include "PrintSetSheetFixture.h"
#include "common/controls/FontCombo.h"
#include "render/DrawDC.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTabWidget>

using namespace xoq;
using namespace xoqtest;

namespace {

// Checks the header and footer page and the font boxes of the bands and the table, from the print
// record into the controls and back on `ok()`. Texts lie in the record as GBK bytes in fixed-size
// fields, while the controls hold Unicode, so the tests compare bytes where the conversion or the
// cut matters. The record is filled before `open()`, which also brings in the project's header
// text and, for the English interface, the face names. The font boxes sit on two pages, 1250 on
// page 1 and 1252 on page 2, and must keep names that no installed font has.
TEST_F(PrintSetSheetTest, HeaderPageShowsTheRecordAndStoresItOnOk)
{
    para.m_bPageNumber = 1;
    // Position, format and alignment are stored as indexes into their lists, so the order of the
    // list entries is part of the record's meaning.
    para.m_nPageNumberPos = 4;
    para.m_nPageNumberFormat = 5;
    para.m_nFirstPageNumber = 12;
    para.m_nHeaderAlign = 2;
    para.m_nHeaderHeight = 8;
    std::strcpy(para.m_szHeader, "\xB9\xA4\xB3\xCC");  // 工程
    para.m_nFooterAlign = 1;
    para.m_nFooterHeight = 3;
    std::strcpy(para.m_szFooter, "foot");
    open();
    QWidget* page = header();
    EXPECT_EQ(ctl<QComboBox>(page, 1236)->currentIndex(), 4);
    EXPECT_EQ(ctl<QComboBox>(page, 1236)->currentText(), QStringLiteral("顶部靠左"));
    // The format list shows fixed samples ("page 1 of 1"); the first page number 12 does not
    // appear in them.
    EXPECT_EQ(ctl<QComboBox>(page, 1237)->currentText(), QStringLiteral("第1页 共1页"));
    EXPECT_EQ(edit(page, 1238)->text(), QStringLiteral("12"));
    EXPECT_EQ(ctl<QComboBox>(page, 1241)->currentText(), QStringLiteral("靠右"));
    EXPECT_EQ(edit(page, 1242)->text(), QStringLiteral("8"));
    EXPECT_EQ(edit(page, 1244)->text(), QStringLiteral("工程"));
    EXPECT_EQ(ctl<QComboBox>(page, 1246)->currentIndex(), 1);
    EXPECT_EQ(edit(page, 1247)->text(), QStringLiteral("3"));
    EXPECT_EQ(edit(page, 1249)->text(), QStringLiteral("foot"));

    chooseInList(page, 1236, 1);
    chooseInList(page, 1237, 3);
    edit(page, 1238)->setText(QStringLiteral("100"));
    chooseInList(page, 1241, 0);
    edit(page, 1242)->setText(QStringLiteral("10"));
    edit(page, 1244)->setText(QStringLiteral("检测报告"));
    check(page, 1245)->click();
    ok();
    EXPECT_EQ(para.m_nPageNumberPos, 1);
    EXPECT_EQ(para.m_nPageNumberFormat, 3);
    EXPECT_EQ(para.m_nFirstPageNumber, 100);
    EXPECT_EQ(para.m_nHeaderAlign, 0);
    EXPECT_EQ(para.m_nHeaderHeight, 10);
    // Four characters at two bytes each make eight bytes in the field.
    EXPECT_EQ(fieldBytes(para.m_szHeader, 200), QByteArray("\xBC\xEC\xB2\xE2\xB1\xA8\xB8\xE6"));
    // Switching the footer off changes only its switch; alignment and text stay in the record for
    // when it is turned on again.
    EXPECT_EQ(para.m_bFooter, 0);
    EXPECT_EQ(para.m_nFooterAlign, 1);
    EXPECT_STREQ(para.m_szFooter, "foot");
}

TEST_F(PrintSetSheetTest, TheSwitchesEnableTheirControlsAndFillEmptyTextsWithTheDefaults)
{
    para.m_bPageNumber = 0;
    para.m_bHeader = 0;
    para.m_bFooter = 0;
    open();
    QWidget* page = header();
    for (int id : {1236, 1237, 1238, 1241, 1242, 1244, 1246, 1247, 1249, 1250})
        EXPECT_FALSE(findControl(page, id)->isEnabled()) << id;
    // An empty header is not filled with the default while its switch is off.
    EXPECT_EQ(edit(page, 1244)->text(), QString());
    // The arrows follow their edits.
    EXPECT_FALSE(findControl(page, 1243)->isEnabled());

    // 1250, the face shared by the bands, is enabled as soon as one of the three switches is on.
    check(page, 1235)->click();
    for (int id : {1236, 1237, 1238, 1250})
        EXPECT_TRUE(findControl(page, id)->isEnabled()) << id;
    EXPECT_FALSE(findControl(page, 1244)->isEnabled());

    check(page, 1240)->click();
    for (int id : {1241, 1242, 1244, 1243})
        EXPECT_TRUE(findControl(page, id)->isEnabled()) << id;
    EXPECT_EQ(edit(page, 1244)->text(), QStringLiteral("Bridge 7     Test Lab"));
    // Each switch fills only its own text, so the footer stays empty until 1245 is clicked.
    EXPECT_EQ(edit(page, 1249)->text(), QString());

    check(page, 1245)->click();
    EXPECT_EQ(edit(page, 1249)->text(), QStringLiteral("Tester:\t"));
    // A text of one's own is not replaced.
    edit(page, 1244)->setText(QStringLiteral("mine"));
    // Off and on again: the default goes in only when the text is empty, so "mine" stays.
    check(page, 1240)->click();
    check(page, 1240)->click();
    EXPECT_EQ(edit(page, 1244)->text(), QStringLiteral("mine"));

    check(page, 1235)->click();
    check(page, 1240)->click();
    check(page, 1245)->click();
    // All three switches were on, and the face box is disabled once the last of them is off.
    EXPECT_FALSE(findControl(page, 1250)->isEnabled());
}

TEST_F(PrintSetSheetTest, AnEmptyHeaderOpensWithTheProjectHeaderAndStaysEmptyWithoutOne)
{
    open();
    EXPECT_EQ(edit(header(), 1244)->text(), QStringLiteral("Bridge 7     Test Lab"));
    ok();
    EXPECT_EQ(text(para.m_szHeader), QStringLiteral("Bridge 7     Test Lab"));

    // `ok()` stored the project header in the record, so a fresh one is needed to have an empty
    // header again. The sheet is built by hand here, without `open()`, and so gets no project
    // header; the record must be set before `InitDialog()` reads it.
    para = CPrnPara();
    sheet = std::make_unique<CPrintSetSheet>(QStringLiteral("Print Settings"), kChinese, 0);
    sheet->SetPrnPara(&para);
    sheet->InitDialog();
    EXPECT_EQ(edit(header(), 1244)->text(), QString());
}

TEST_F(PrintSetSheetTest, ALongHeaderStaysWholeInThePageAndIsCutToItsField)
{
    open();
    QWidget* page = header();
    const QString ascii(200, u'a');
    edit(page, 1244)->setText(ascii + QStringLiteral("bc"));
    // The edit takes 200 characters, so the "bc" after them is dropped.
    EXPECT_EQ(edit(page, 1244)->text(), ascii);
    const QString chinese = QString(200, QChar(0x6D4B));  // 测, two bytes each
    edit(page, 1249)->setText(chinese);
    EXPECT_EQ(edit(page, 1249)->text(), chinese);
    ok();
    // The field has 200 bytes, one of them for the closing zero, which leaves 199 for text.
    EXPECT_EQ(fieldBytes(para.m_szHeader, 200), QByteArray(199, 'a'));
    QByteArray twoByte;
    // 99 characters fill 198 bytes. The hundredth would need bytes 199 and 200, so it is dropped
    // whole, not cut in half.
    for (int i = 0; i < 99; ++i)
        twoByte.append("\xB2\xE2");
    EXPECT_EQ(fieldBytes(para.m_szFooter, 200), twoByte);
}

TEST_F(PrintSetSheetTest, StoredFaceNamesThatAreNotInstalledStayAsTheyAre)
{
    std::strcpy(para.m_szFont, "\xBA\xDA\xCC\xE5");       // 黑体
    std::strcpy(para.m_szTableFont, "\xBF\xAC\xCC\xE5");  // 楷体
    open(0, kChinese);
    EXPECT_EQ(ctl<CFontCombo>(header(), 1250)->currentText(), QStringLiteral("黑体"));
    EXPECT_EQ(ctl<CFontCombo>(table(), 1252)->currentText(), QStringLiteral("楷体"));
    // Passing through the boxes leaves the names alone.
    for (int id : {1250, 1252}) {
        // Focus is sent in and out by hand, since leaving the box is when it could swap an unknown
        // name for one from its list.
        QWidget* box = findControl(sheet->GetPage(id == 1250 ? 1 : 2), id);
        focusIn(box);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
    ok();
    EXPECT_EQ(fieldBytes(para.m_szFont, 20), QByteArray("\xBA\xDA\xCC\xE5"));
    EXPECT_EQ(fieldBytes(para.m_szTableFont, 20), QByteArray("\xBF\xAC\xCC\xE5"));
}

TEST_F(PrintSetSheetTest, AChosenFaceIsStoredCutToTwentyCharacters)
{
    open(0, kChinese);
    auto* font = ctl<CFontCombo>(header(), 1250);
    // The last entry is chosen below, which needs a list that is not empty.
    ASSERT_GT(font->count(), 0);
    font->SetFaceText(font->itemText(font->count() - 1));
    const QString chosen = font->currentText();
    auto* tableFont = ctl<CFontCombo>(table(), 1252);
    tableFont->setEditText(QStringLiteral("A Face Name Of Thirty Letters!"));
    ok();
    // The field holds 20 bytes with the closing zero, so 19 characters remain: the 30 typed below
    // end at "Thir".
    EXPECT_EQ(text(para.m_szFont), chosen.left(19));
    EXPECT_EQ(text(para.m_szTableFont), QStringLiteral("A Face Name Of Thir"));
}

// "Arial" is not installed here (it draws in a substitute): going from page to page in the
// shown sheet leaves both boxes showing it, OK stores it, and the bands and cells draw in a
// face that is installed.
TEST_F(PrintSetSheetTest, AStoredFaceThatIsNotInstalledOutlivesTheTabs)
{
    open(1, kEnglish);
    sheet->show();
    QTabWidget* tabs = sheet->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // This order enters and leaves each font page twice, coming from different neighbours.
    for (int page : {1, 2, 0, 2, 1, 0}) {
        tabs->setCurrentIndex(page);
        QApplication::processEvents();
    }
    EXPECT_EQ(ctl<CFontCombo>(sheet->GetPage(1), 1250)->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(ctl<CFontCombo>(sheet->GetPage(2), 1252)->currentText(), QStringLiteral("Arial"));
    ok();
    EXPECT_TRUE(accepted);
    EXPECT_STREQ(para.m_szFont, "Arial");
    EXPECT_STREQ(para.m_szTableFont, "Arial");
    CDrawFont font;
    font.face = QStringLiteral("Arial");
    font.height = -20;
    // `QFontInfo` gives the family really used for drawing, where the `QFont` itself would only
    // repeat the name asked for.
    EXPECT_TRUE(QFontDatabase::families().contains(QFontInfo(CDrawDC::ToQFont(font)).family()));
}

TEST_F(PrintSetSheetTest, TheEnglishInterfaceTakesArialEvenWhenCancelled)
{
    open(1, kEnglish);
    EXPECT_EQ(ctl<CFontCombo>(header(), 1250)->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(ctl<CFontCombo>(table(), 1252)->currentText(), QStringLiteral("Arial"));
    cancel();
    // The face names reach the record without OK, so a cancelled English sheet does not leave the
    // record as it was.
    EXPECT_STREQ(para.m_szFont, "Arial");
    EXPECT_STREQ(para.m_szTableFont, "Arial");
}

}
