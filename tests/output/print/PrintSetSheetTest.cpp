// The print setup sheet on a print-parameter record: what the pages show, what OK stores and
// Cancel does not, the ranges, the paper sizes, the header items, the Default button, and the
// Print Setup command writing the settings file.
#include "PrintTestSupport.h"
#include "TestEnv.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/controls/FontCombo.h"
#include "common/controls/SortListCtrl.h"
#include "common/controls/SpinButtonCtrl.h"
#include "output/print/PrintSetSheet.h"
#include "output/print/PrintSetup.h"
#include "platform/Archive.h"
#include "platform/CtrlId.h"
#include "platform/Prompt.h"
#include "records/IniData.h"
#include "render/DrawDC.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace xoq;

namespace {

const QString kEnglish = QStringLiteral(":/lang/1033/Language_Eng.ini");
const QString kChinese = QStringLiteral(":/lang/2052/Language_Ch.ini");

// The record as the settings file stores it, so two records compare field by field.
QByteArray bytesOf(const CPrnPara& p)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        Archive ar(&buffer, Archive::Store);
        p.Write(ar);
    }
    return buffer.data();
}

QString text(const char* field) { return QString::fromUtf8(field); }

// The CP936 bytes of a field up to its NUL.
QByteArray fieldBytes(const char* field, int width) { return QByteArray(field, int(strnlen(field, size_t(width)))); }

template <typename T>
T* ctl(QWidget* root, int id)
{
    T* w = findControlAs<T>(root, id);
    if (!w)
        ADD_FAILURE() << "no control " << id;
    return w;
}

QLineEdit* edit(QWidget* root, int id) { return ctl<QLineEdit>(root, id); }
QCheckBox* check(QWidget* root, int id) { return ctl<QCheckBox>(root, id); }

void chooseInList(QWidget* root, int id, int index)
{
    QComboBox* c = ctl<QComboBox>(root, id);
    c->setCurrentIndex(index);
    emit c->activated(index);
}

void dlgClick(QWidget* root, int id) { ctl<QAbstractButton>(root, id)->click(); }

void focusIn(QWidget* w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &e);
}

std::vector<int> chosenIds(const CPTableHeadPage& page)
{
    std::vector<int> out;
    for (const CListString& c : page.m_arrChosen)
        out.push_back(c.m_nValue);
    return out;
}

std::vector<int> recordIds(const CPrnPara& p)
{
    std::vector<int> out(p.m_ItemIds.begin(), p.m_ItemIds.begin() + p.m_nItemCount);
    return out;
}

QStringList rows(CSortListCtrl* list)
{
    QStringList out;
    for (int r = 0; r < list->GetItemCount(); ++r)
        out.append(list->GetItemText(r, 0));
    return out;
}

class PrintSetSheetTest : public ::testing::Test {
protected:
    ScriptedPrompt scripted;
    PromptGuard guard{&scripted};
    CPrnPara para;
    std::unique_ptr<CPrintSetSheet> sheet;
    bool accepted = false;

    // The sheet as the Print Setup command builds it, opened on its first page.
    void open(int languageFlag = 0, const QString& ini = kChinese, int16_t projectState = 1, int16_t validPiles = 3)
    {
        sheet = std::make_unique<CPrintSetSheet>(QStringLiteral("Print Settings"), ini, languageFlag);
        sheet->SetPrnPara(&para);
        sheet->m_pGeneralPage->m_nProjectState = projectState;
        sheet->m_pGeneralPage->m_nValidPiles = validPiles;
        sheet->m_pHeaderPage->m_strDefaultHeader = QStringLiteral("Bridge 7     Test Lab");
        sheet->m_pHeaderPage->m_strDefaultFooter = QStringLiteral("Tester:\t");
        QObject::connect(sheet.get(), &QDialog::accepted, [this] { accepted = true; });
        sheet->InitDialog();
    }
    CPGeneralPage* general() { return sheet->m_pGeneralPage; }
    CPHeaderPage* header()
    {
        EXPECT_TRUE(sheet->SetActivePage(1));
        return sheet->m_pHeaderPage;
    }
    CPTableHeadPage* table()
    {
        EXPECT_TRUE(sheet->SetActivePage(2));
        return sheet->m_pTableHeadPage;
    }
    void ok() { sheet->accept(); }
    void cancel() { sheet->reject(); }
};

// ---- General page

struct NumberCase {
    int edit;
    int32_t CPrnPara::*field;
    int shown;   // a value inside the range, put into the record
    int stored;  // typed, then stored on OK
};

const NumberCase kGeneralNumbers[] = {
    {1209, &CPrnPara::m_nMarginTop, 7, 50},     {1210, &CPrnPara::m_nMarginBottom, 8, 2},
    {1211, &CPrnPara::m_nMarginLeft, 9, 33},    {1212, &CPrnPara::m_nMarginRight, 10, 3},
    {1213, &CPrnPara::m_nGutter, 11, 12},       {1220, &CPrnPara::m_nRows, 3, 10},
    {1222, &CPrnPara::m_nColumns, 2, 1},        {1224, &CPrnPara::m_nRowSpacing, 4, 0},
    {1226, &CPrnPara::m_nColumnSpacing, 6, 10}, {1228, &CPrnPara::m_nCurveWidth, 3, 5},
};

TEST_F(PrintSetSheetTest, GeneralPageShowsTheRecordAndStoresWhatIsTypedOnOk)
{
    for (const NumberCase& c : kGeneralNumbers)
        para.*c.field = c.shown;
    para.m_nPaper = 2;
    para.m_nPaperWidth = 300;
    para.m_nPaperHeight = 400;
    para.m_nGutterPos = 1;
    para.m_nOrientation = 1;
    para.m_bSpectrum = 1;
    para.m_bXGrid = 1;
    para.m_bSelectedOnly = 0;
    open();
    QWidget* page = general();
    for (const NumberCase& c : kGeneralNumbers)
        EXPECT_EQ(edit(page, c.edit)->text(), QString::number(c.shown)) << c.edit;
    EXPECT_EQ(edit(page, 1233)->text(), QStringLiteral("300"));
    EXPECT_EQ(edit(page, 1234)->text(), QStringLiteral("400"));
    EXPECT_EQ(ctl<QComboBox>(page, 1214)->currentIndex(), 1);
    EXPECT_EQ(ctl<QComboBox>(page, 1230)->currentIndex(), 2);
    EXPECT_TRUE(ctl<QRadioButton>(page, 1232)->isChecked());
    EXPECT_TRUE(check(page, 1206)->isChecked());
    EXPECT_TRUE(check(page, 1200)->isChecked());
    EXPECT_FALSE(check(page, 1201)->isChecked());
    EXPECT_FALSE(check(page, 1283)->isChecked());

    for (const NumberCase& c : kGeneralNumbers)
        edit(page, c.edit)->setText(QString::number(c.stored));
    edit(page, 1233)->setText(QStringLiteral("123"));
    edit(page, 1234)->setText(QStringLiteral("0"));
    chooseInList(page, 1214, 0);
    check(page, 1201)->click();
    check(page, 1206)->click();
    check(page, 1283)->click();
    ok();
    EXPECT_TRUE(accepted);
    for (const NumberCase& c : kGeneralNumbers)
        EXPECT_EQ(para.*c.field, c.stored) << c.edit;
    EXPECT_EQ(para.m_nPaperWidth, 123);
    EXPECT_EQ(para.m_nPaperHeight, 0);
    EXPECT_EQ(para.m_nGutterPos, 0);
    EXPECT_EQ(para.m_nOrientation, 1);
    EXPECT_EQ(para.m_bSpectrum, 0);
    EXPECT_EQ(para.m_bYGrid, 1);
    EXPECT_EQ(para.m_bSelectedOnly, 1);
    EXPECT_TRUE(scripted.shown.empty());
}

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
        accepted = false;
        scripted.clear();
        open(0, kEnglish);
        // A valid change on every other page is held back as well.
        for (int p = 0; p < 3; ++p)
            ASSERT_TRUE(sheet->SetActivePage(p));
        edit(general(), 1211)->setText(QStringLiteral("44"));
        edit(sheet->m_pHeaderPage, 1244)->setText(QStringLiteral("new header"));
        edit(sheet->m_pTableHeadPage, 1268)->setText(QStringLiteral("new title"));
        // The refused value stands on a page that is not in front.
        ASSERT_TRUE(sheet->SetActivePage(c.page == 0 ? 1 : 0));
        edit(sheet->GetPage(c.page), c.edit)->setText(QString::fromUtf8(c.typed));
        ok();
        EXPECT_FALSE(accepted);
        EXPECT_EQ(scripted.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(sheet->GetActiveIndex(), c.page);
        EXPECT_EQ(bytesOf(para), before);
    }
}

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

TEST_F(PrintSetSheetTest, TheRefusedFieldHasTheFocusOnceItsPageIsInFront)
{
    open(0, kEnglish);
    sheet->show();
    sheet->activateWindow();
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
    EXPECT_EQ(para.m_nRows, 1);
    EXPECT_EQ(para.m_nColumns, 2);
    EXPECT_EQ(para.m_nRowHeight, 2);
}

TEST_F(PrintSetSheetTest, A4AndB5GetTheirSizeForTheOrientation)
{
    struct Case {
        int paper, orientation, width, height;
    };
    const Case cases[] = {{0, 0, 210, 297}, {0, 1, 297, 210}, {1, 0, 180, 250}, {1, 1, 250, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paper " << c.paper << " orientation " << c.orientation);
        para = CPrnPara();
        para.m_nPaper = 2;
        para.m_nPaperWidth = 111;
        para.m_nPaperHeight = 222;
        open();
        QWidget* page = general();
        EXPECT_TRUE(edit(page, 1233)->isEnabled());
        // From custom paper the typed size gives way to the paper's.
        edit(page, 1233)->setText(QStringLiteral("150"));
        ctl<QRadioButton>(page, c.orientation == 0 ? 1231 : 1232)->click();
        chooseInList(page, 1230, c.paper);
        EXPECT_EQ(edit(page, 1233)->text(), QString::number(c.width));
        EXPECT_EQ(edit(page, 1234)->text(), QString::number(c.height));
        EXPECT_FALSE(edit(page, 1233)->isEnabled());
        EXPECT_FALSE(edit(page, 1234)->isEnabled());
        ok();
        EXPECT_EQ(para.m_nPaper, c.paper);
        EXPECT_EQ(para.m_nOrientation, c.orientation);
        EXPECT_EQ(para.m_nPaperWidth, c.width);
        EXPECT_EQ(para.m_nPaperHeight, c.height);
    }
}

TEST_F(PrintSetSheetTest, CustomPaperKeepsItsTypedSizeWhenTheOrientationChanges)
{
    para.m_nPaper = 2;
    open();
    QWidget* page = general();
    edit(page, 1233)->setText(QStringLiteral("140"));
    edit(page, 1234)->setText(QStringLiteral("160"));
    ctl<QRadioButton>(page, 1232)->click();
    EXPECT_EQ(edit(page, 1233)->text(), QStringLiteral("140"));
    EXPECT_EQ(edit(page, 1234)->text(), QStringLiteral("160"));
    ok();
    EXPECT_EQ(para.m_nOrientation, 1);
    EXPECT_EQ(para.m_nPaperWidth, 140);
    EXPECT_EQ(para.m_nPaperHeight, 160);
}

TEST_F(PrintSetSheetTest, A4WithAWrongWidthInTheRecordOpensAndStoresTheA4Size)
{
    para.m_nPaper = 0;
    para.m_nOrientation = 0;
    para.m_nPaperWidth = 500;
    open();
    EXPECT_EQ(edit(general(), 1233)->text(), QStringLiteral("210"));
    EXPECT_EQ(edit(general(), 1234)->text(), QStringLiteral("297"));
    ok();
    EXPECT_EQ(para.m_nPaperWidth, 210);
    EXPECT_EQ(para.m_nPaperHeight, 297);
}

TEST_F(PrintSetSheetTest, WithoutAProjectOnlyTheCurrentPilePrintsAndNoSummary)
{
    para.m_nRange = 0;
    para.m_bSummaryTable = 1;
    open(0, kChinese, 0, 0);
    QWidget* page = general();
    EXPECT_FALSE(ctl<QRadioButton>(page, 1204)->isEnabled());
    EXPECT_TRUE(ctl<QRadioButton>(page, 1203)->isChecked());
    EXPECT_FALSE(check(page, 1207)->isChecked());
    EXPECT_FALSE(check(page, 1207)->isEnabled());
    ok();
    EXPECT_EQ(para.m_nRange, 1);
    EXPECT_EQ(para.m_bSummaryTable, 0);
}

TEST_F(PrintSetSheetTest, TheSummaryTableNeedsTwoValidPilesAndAllPiles)
{
    {
        para.m_bSummaryTable = 0;
        open(0, kChinese, 1, 1);
        EXPECT_TRUE(ctl<QRadioButton>(general(), 1204)->isEnabled());
        EXPECT_FALSE(check(general(), 1207)->isEnabled());
    }
    para.m_nRange = 0;
    para.m_bSummaryTable = 1;
    open(0, kChinese, 1, 2);
    QWidget* page = general();
    ASSERT_TRUE(check(page, 1207)->isEnabled());
    ASSERT_TRUE(check(page, 1207)->isChecked());
    ctl<QRadioButton>(page, 1203)->click();
    EXPECT_FALSE(check(page, 1207)->isEnabled());
    EXPECT_FALSE(check(page, 1207)->isChecked());
    ctl<QRadioButton>(page, 1204)->click();
    EXPECT_TRUE(check(page, 1207)->isEnabled());
    EXPECT_FALSE(check(page, 1207)->isChecked());
}

TEST_F(PrintSetSheetTest, PileShapeOffClearsAndDisablesTheDefectsDiagram)
{
    para.m_bPileShape = 1;
    para.m_bDefectsDiagram = 1;
    para.m_bWaveform = 0;
    open();
    QWidget* page = general();
    EXPECT_TRUE(check(page, 1205)->isChecked());
    EXPECT_FALSE(check(page, 1205)->isEnabled());
    EXPECT_TRUE(check(page, 1208)->isChecked());
    check(page, 1297)->click();
    EXPECT_FALSE(check(page, 1208)->isEnabled());
    EXPECT_FALSE(check(page, 1208)->isChecked());
    check(page, 1297)->click();
    EXPECT_TRUE(check(page, 1208)->isEnabled());
    EXPECT_FALSE(check(page, 1208)->isChecked());
    check(page, 1297)->click();
    ok();
    EXPECT_EQ(para.m_bPileShape, 0);
    EXPECT_EQ(para.m_bDefectsDiagram, 0);
    EXPECT_EQ(para.m_bWaveform, 1);
}

TEST_F(PrintSetSheetTest, APileShapeOffInTheRecordOpensWithoutTheDefectsDiagram)
{
    para.m_bPileShape = 0;
    para.m_bDefectsDiagram = 1;
    open();
    EXPECT_FALSE(check(general(), 1208)->isEnabled());
    EXPECT_FALSE(check(general(), 1208)->isChecked());
}

// ---- Header and Footer page

TEST_F(PrintSetSheetTest, HeaderPageShowsTheRecordAndStoresItOnOk)
{
    para.m_bPageNumber = 1;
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
    EXPECT_EQ(fieldBytes(para.m_szHeader, 200), QByteArray("\xBC\xEC\xB2\xE2\xB1\xA8\xB8\xE6"));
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
    EXPECT_EQ(edit(page, 1244)->text(), QString());
    // The arrows follow their edits.
    EXPECT_FALSE(findControl(page, 1243)->isEnabled());

    check(page, 1235)->click();
    for (int id : {1236, 1237, 1238, 1250})
        EXPECT_TRUE(findControl(page, id)->isEnabled()) << id;
    EXPECT_FALSE(findControl(page, 1244)->isEnabled());

    check(page, 1240)->click();
    for (int id : {1241, 1242, 1244, 1243})
        EXPECT_TRUE(findControl(page, id)->isEnabled()) << id;
    EXPECT_EQ(edit(page, 1244)->text(), QStringLiteral("Bridge 7     Test Lab"));
    EXPECT_EQ(edit(page, 1249)->text(), QString());

    check(page, 1245)->click();
    EXPECT_EQ(edit(page, 1249)->text(), QStringLiteral("Tester:\t"));
    // A text of one's own is not replaced.
    edit(page, 1244)->setText(QStringLiteral("mine"));
    check(page, 1240)->click();
    check(page, 1240)->click();
    EXPECT_EQ(edit(page, 1244)->text(), QStringLiteral("mine"));

    check(page, 1235)->click();
    check(page, 1240)->click();
    check(page, 1245)->click();
    EXPECT_FALSE(findControl(page, 1250)->isEnabled());
}

TEST_F(PrintSetSheetTest, AnEmptyHeaderOpensWithTheProjectHeaderAndStaysEmptyWithoutOne)
{
    open();
    EXPECT_EQ(edit(header(), 1244)->text(), QStringLiteral("Bridge 7     Test Lab"));
    ok();
    EXPECT_EQ(text(para.m_szHeader), QStringLiteral("Bridge 7     Test Lab"));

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
    EXPECT_EQ(edit(page, 1244)->text(), ascii);
    const QString chinese = QString(200, QChar(0x6D4B));  // 测, two bytes each
    edit(page, 1249)->setText(chinese);
    EXPECT_EQ(edit(page, 1249)->text(), chinese);
    ok();
    EXPECT_EQ(fieldBytes(para.m_szHeader, 200), QByteArray(199, 'a'));
    QByteArray twoByte;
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
    ASSERT_GT(font->count(), 0);
    font->SetFaceText(font->itemText(font->count() - 1));
    const QString chosen = font->currentText();
    auto* tableFont = ctl<CFontCombo>(table(), 1252);
    tableFont->setEditText(QStringLiteral("A Face Name Of Thirty Letters!"));
    ok();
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
    EXPECT_TRUE(QFontDatabase::families().contains(QFontInfo(CDrawDC::ToQFont(font)).family()));
}

TEST_F(PrintSetSheetTest, TheEnglishInterfaceTakesArialEvenWhenCancelled)
{
    open(1, kEnglish);
    EXPECT_EQ(ctl<CFontCombo>(header(), 1250)->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(ctl<CFontCombo>(table(), 1252)->currentText(), QStringLiteral("Arial"));
    cancel();
    EXPECT_STREQ(para.m_szFont, "Arial");
    EXPECT_STREQ(para.m_szTableFont, "Arial");
}

// ---- Header Information page

TEST_F(PrintSetSheetTest, ThePrintableListHoldsTheTwentyFiveItemsAndTheChosenOnesFollowTheRecord)
{
    para.m_nItemCount = 3;
    para.m_ItemIds = {18, 0, 24};
    open(1, kEnglish);
    CPTableHeadPage* page = table();
    const QStringList printable = rows(ctl<CSortListCtrl>(page, 1260));
    ASSERT_EQ(printable.size(), 25);
    EXPECT_EQ(printable.front(), QStringLiteral("Print Date"));
    EXPECT_EQ(printable[13], QStringLiteral("Designed Pile Diameter"));
    EXPECT_EQ(printable.back(), QStringLiteral("Other 6"));
    EXPECT_EQ(rows(ctl<CSortListCtrl>(page, 1261)),
              (QStringList{QStringLiteral("Sampling Para."), QStringLiteral("Print Date"), QStringLiteral("Other 6")}));
    EXPECT_FALSE(ctl<CSortListCtrl>(page, 1260)->m_Header->sectionsClickable());
    EXPECT_EQ(ctl<CSortListCtrl>(page, 1260)->headerItem()->text(0), QStringLiteral("Printable Header"));
    EXPECT_EQ(ctl<CSortListCtrl>(page, 1261)->headerItem()->text(0), QStringLiteral("Header-to-print"));
}

TEST_F(PrintSetSheetTest, ChosenIdsOfADamagedRecordAreCappedAndIdsBeyondTheItemsLeftOut)
{
    struct Case {
        int32_t count;
        std::vector<uint32_t> ids;
        std::vector<int> chosen;
    };
    std::vector<uint32_t> thirty;
    for (uint32_t i = 0; i < 30; ++i)
        thirty.push_back(i % 25);
    std::vector<int> first25;
    for (int i = 0; i < 25; ++i)
        first25.push_back(i);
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
    focusIn(chosen);
    chosen->clearSelection();
    chosen->SetItemSelected(1, true);
    chosen->SetItemSelected(3, true);
    EXPECT_EQ(page->m_nCurrent, 3);
    EXPECT_TRUE(findControl(page, 1262)->isEnabled());
    // Two rows selected: neither move is offered.
    EXPECT_FALSE(findControl(page, 1264)->isEnabled());
    EXPECT_FALSE(findControl(page, 1265)->isEnabled());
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
    page->OnMoveUp();
    EXPECT_EQ(chosenIds(*page), (std::vector<int>{7, 8, 9}));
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
    EXPECT_EQ(para.m_nItemCount, 0);
    EXPECT_TRUE(para.m_ItemIds.empty());
}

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

TEST_F(PrintSetSheetTest, TitlesAndContentsAreStoredInTheirSlots)
{
    std::strcpy(para.m_szTitle[2], "old");
    std::strcpy(para.m_szContent[5], "content six");
    open();
    CPTableHeadPage* page = table();
    EXPECT_EQ(edit(page, 1270)->text(), QStringLiteral("old"));
    EXPECT_EQ(edit(page, 1279)->text(), QStringLiteral("content six"));
    EXPECT_EQ(edit(page, 1268)->maxLength(), 20);
    EXPECT_EQ(edit(page, 1274)->maxLength(), 50);
    edit(page, 1268)->setText(QString(20, QChar(0x6D4B)));  // 20 Chinese characters
    edit(page, 1274)->setText(QString(50, u'x'));
    ctl<QComboBox>(page, 1251)->setCurrentIndex(2);
    edit(page, 1253)->setText(QStringLiteral("7"));
    ok();
    QByteArray nine;
    for (int i = 0; i < 9; ++i)
        nine.append("\xB2\xE2");
    EXPECT_EQ(fieldBytes(para.m_szTitle[0], 20), nine);
    EXPECT_EQ(fieldBytes(para.m_szContent[0], 50), QByteArray(49, 'x'));
    EXPECT_STREQ(para.m_szTitle[2], "old");
    EXPECT_STREQ(para.m_szContent[5], "content six");
    EXPECT_EQ(para.m_nTableAlign, 2);
    EXPECT_EQ(para.m_nRowHeight, 7);
}

// ---- Default

TEST_F(PrintSetSheetTest, DefaultAnsweredNoChangesNothing)
{
    para.m_nMarginTop = 33;
    open(0, kEnglish);
    scripted.answers = {Prompt::Answer::No};
    dlgClick(sheet.get(), CPrintSetSheet::kDefaultButton);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("Sure to restore all the printing parameters?")});
    EXPECT_EQ(edit(general(), 1209)->text(), QStringLiteral("33"));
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
    EXPECT_EQ(fieldBytes(para.m_szFont, 20), QByteArray("\xBA\xDA\xCC\xE5"));
    EXPECT_EQ(para.m_nRowHeight, 3);
    EXPECT_EQ(recordIds(para), (std::vector<int>{2, 12, 4, 13, 15, 18}));
}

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
    EXPECT_EQ(def->size(), ctl<QPushButton>(sheet.get(), 1)->size());
    EXPECT_EQ(def->y(), ctl<QPushButton>(sheet.get(), 1)->y());
    auto* tabs = sheet->findChild<QTabWidget*>();
    EXPECT_EQ(def->x(), tabs->x());
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("常规"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("页眉页脚"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("表头信息"));
    EXPECT_EQ(ctl<QComboBox>(general(), 1230)->itemText(2), QStringLiteral("自定义"));
}

// ---- The Print Setup command

class PrintSetupCommand : public ::testing::Test {
protected:
    ScriptedPrompt scripted;
    PromptGuard guard{&scripted};
    CXoqApp app;
    CXoqDoc doc;
    QString path;

    void SetUp() override
    {
        app.m_strExeFolder = xoqtest::testHome() + QStringLiteral("/");
        app.m_strLanguageIni = kEnglish;
        app.m_nLanguageFlag = 1;
        path = CXoqDoc::SettingsPath();
        QFile::remove(path);
    }
    void TearDown() override { QFile::remove(path); }

    // Runs the command; close gets the modal sheet and ends it.
    bool run(std::function<void(CPrintSetSheet&)> close)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* s = qobject_cast<CPrintSetSheet*>(QApplication::activeModalWidget());
            if (!s) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* c = qobject_cast<CPrintSetSheet*>(w); c && c->isVisible())
                        s = c;
            }
            ASSERT_TRUE(s);
            seen = true;
            close(*s);
        });
        const bool result = RunPrintSetup(doc, nullptr);
        EXPECT_TRUE(seen);
        return result;
    }
};

TEST_F(PrintSetupCommand, OkWritesTheWholeSettingsAndCancelWritesNothing)
{
    EXPECT_FALSE(run([](CPrintSetSheet& s) { s.reject(); }));
    EXPECT_FALSE(QFile::exists(path));

    doc.m_Settings.m_nTraceHeight = 150;
    EXPECT_TRUE(run([](CPrintSetSheet& s) {
        findControlAs<QLineEdit>(s.m_pGeneralPage, 1209)->setText(QStringLiteral("31"));
        s.SetActivePage(2);
        s.m_pTableHeadPage->OnClear();
        s.m_pTableHeadPage->OnAddAll();
        s.accept();
    }));
    EXPECT_EQ(doc.m_Settings.m_PrnPara.m_nMarginTop, 31);
    ASSERT_TRUE(QFile::exists(path));
    CIniData back;
    back.Read(path);
    EXPECT_EQ(back.m_bFirstUse, 0);
    EXPECT_EQ(back.m_nTraceHeight, 150);
    EXPECT_EQ(bytesOf(back.m_PrnPara), bytesOf(doc.m_Settings.m_PrnPara));
    EXPECT_EQ(back.m_PrnPara.m_nItemCount, 25);
    EXPECT_EQ(back.m_PrnPara.m_nMarginTop, 31);

    // A cancelled sheet leaves the file as the last OK wrote it.
    const QByteArray written = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_FALSE(run([](CPrintSetSheet& s) {
        findControlAs<QLineEdit>(s.m_pGeneralPage, 1209)->setText(QStringLiteral("40"));
        s.reject();
    }));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);
}

TEST_F(PrintSetupCommand, TheSheetGetsTheProjectAndTheItems)
{
    doc.m_nProjectState = 1;
    std::strcpy(doc.m_Project.m_Info.m_szProjectName, "Bridge 7");
    std::strcpy(doc.m_Project.m_Info.m_szTestingUnit, "Test Lab");
    doc.m_Project.m_arrEntries.resize(4);
    for (int i = 0; i < 4; ++i)
        doc.m_Project.m_arrEntries[size_t(i)].m_nValid = i == 2 ? 0 : 1;
    doc.m_Project.m_nEntries = 4;
    run([](CPrintSetSheet& s) {
        EXPECT_EQ(s.windowTitle(), QStringLiteral("Print Settings"));
        EXPECT_EQ(s.m_pGeneralPage->m_nProjectState, 1);
        EXPECT_EQ(s.m_pGeneralPage->m_nValidPiles, 3);
        EXPECT_EQ(s.m_pHeaderPage->m_strDefaultHeader, QStringLiteral("Bridge 7     Test Lab"));
        EXPECT_EQ(s.m_pHeaderPage->m_strDefaultFooter,
                  QStringLiteral("Tester:       Approver:       Calculater:        Date:\t"));
        const auto& items = s.m_pTableHeadPage->m_arrItems;
        EXPECT_EQ(items.size(), 25u);
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i].m_nValue, int(i));
        EXPECT_EQ(items[11].m_strText, QStringLiteral("Pouring Date"));
        EXPECT_EQ(items[24].m_strText, QStringLiteral("Other 6"));
        s.reject();
    });
}

// Before the sheet was ever confirmed the record's band texts are empty: the pages print the
// texts the sheet shows for them, with a project and without.
TEST_F(PrintSetupCommand, ThePagesPrintTheBandTextsTheSheetShows)
{
    CDrawQevWave drawer;
    CPrintJob job(drawer);
    job.m_pDoc = &doc;
    doc.m_nPileState = 1;
    for (bool project : {false, true}) {
        SCOPED_TRACE(project ? "with a project" : "without a project");
        doc.m_nProjectState = project ? 1 : 0;
        std::strcpy(doc.m_Project.m_Info.m_szProjectName, "Bridge 7");
        std::strcpy(doc.m_Project.m_Info.m_szTestingUnit, "Test Lab");
        QString header, footer;
        EXPECT_FALSE(run([&](CPrintSetSheet& s) {
            s.SetActivePage(1);
            header = findControlAs<QLineEdit>(s.m_pHeaderPage, 1244)->text();
            footer = findControlAs<QLineEdit>(s.m_pHeaderPage, 1249)->text();
            s.reject();
        }));
        EXPECT_EQ(header.isEmpty(), !project);
        EXPECT_FALSE(footer.isEmpty());
        xoqtest::A4Device dev;
        ASSERT_TRUE(job.CreatePrintFonts(dev, false));
        xoqtest::RecordingDevice rec(2048, 3200);
        {
            QPainter painter(&rec);
            CDrawDC dc(painter);
            job.m_Bands.DrawHeaderBand(dc, CDrawRect(0, 0, 2048, job.m_nHeaderHeight), QString());
            job.m_Bands.DrawFooterBand(dc, CDrawRect(0, 3000, 2048, 3000 + job.m_nFooterHeight), QString());
        }
        job.DeletePrintFont();
        std::vector<QString> shown;
        for (const QString& t : {header, footer})
            if (!t.isEmpty())
                shown.push_back(QString(t).replace(u'\t', u' '));  // a tab is laid out as a blank
        EXPECT_EQ(rec.textList(), shown);
    }
}

TEST_F(PrintSetupCommand, WithoutAProjectTheDefaultHeaderIsEmpty)
{
    run([](CPrintSetSheet& s) {
        EXPECT_EQ(s.m_pGeneralPage->m_nProjectState, 0);
        EXPECT_EQ(s.m_pGeneralPage->m_nValidPiles, 0);
        EXPECT_EQ(s.m_pHeaderPage->m_strDefaultHeader, QString());
        s.reject();
    });
}

}
