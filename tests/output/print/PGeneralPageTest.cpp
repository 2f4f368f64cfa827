// The General page of the print setup: the numbers, lists and switches it shows and stores,
// the paper sizes, and what a missing project, valid piles and the pile shape allow.
#include "PrintSetSheetFixture.h"

#include <QRadioButton>

using namespace xoq;
using namespace xoqtest;

namespace {

// Drives the print setup's General page through its controls and compares what they show and store
// with the print record `para`. The tests fill `para` first, because `open()` builds the page from
// it; they then type or click in controls found by number, and `ok()` writes the page back into
// the record. Some rules already act on opening, so a record can change on OK without the user
// touching anything. The tests cover the paper size, which follows paper and orientation, and the
// boxes that other choices switch off.
TEST_F(PrintSetSheetTest, GeneralPageShowsTheRecordAndStoresWhatIsTypedOnOk)
{
    // One table drives the whole round trip: each row names a field, its edit and two values, the
    // one put in the record and the one typed over it.
    for (const NumberCase& c : kGeneralNumbers)
        para.*c.field = c.shown;
    // Paper 2 is the custom size, so 300 by 400 is shown as recorded. Paper 0 or 1 would replace
    // it with a fixed size.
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
    // A height of 0 is accepted for custom paper: the sheet still closes with OK and the field
    // stores 0.
    edit(page, 1234)->setText(QStringLiteral("0"));
    chooseInList(page, 1214, 0);
    // Each click flips a box from the state checked above: 1201 goes on, 1206 off and 1283 on.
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
    // The orientation was not touched on the page, so it must come back as it was recorded.
    EXPECT_EQ(para.m_nOrientation, 1);
    EXPECT_EQ(para.m_bSpectrum, 0);
    EXPECT_EQ(para.m_bYGrid, 1);
    EXPECT_EQ(para.m_bSelectedOnly, 1);
    EXPECT_TRUE(scripted.shown.empty());
}

TEST_F(PrintSetSheetTest, A4AndB5GetTheirSizeForTheOrientation)
{
    struct Case {
        int paper, orientation, width, height;
    };
    // Orientation 1 swaps the sides: paper 0 is 210 by 297 upright and 297 by 210 turned.
    const Case cases[] = {{0, 0, 210, 297}, {0, 1, 297, 210}, {1, 0, 180, 250}, {1, 1, 250, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paper " << c.paper << " orientation " << c.orientation);
        // The previous case's `ok()` wrote into the record, so each case starts afresh, on custom
        // paper, where the size edits are enabled.
        para = CPrnPara();
        para.m_nPaper = 2;
        para.m_nPaperWidth = 111;
        para.m_nPaperHeight = 222;
        open();
        QWidget* page = general();
        EXPECT_TRUE(edit(page, 1233)->isEnabled());
        // From custom paper the typed size gives way to the paper's.
        edit(page, 1233)->setText(QStringLiteral("150"));
        // The orientation is clicked while the paper is still custom, so the list choice must take
        // it into account. For {0, 1}, choosing paper 0 afterwards gives 297 by 210, not 210 by
        // 297.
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
    // Unlike the fixed papers, custom paper does not swap its sides: 140 by 160 stays so while the
    // orientation changes to 1.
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
    // The size is worked out from paper and orientation on opening, so the recorded 500 already
    // shows as 210, and OK alone corrects the record.
    EXPECT_EQ(edit(general(), 1233)->text(), QStringLiteral("210"));
    EXPECT_EQ(edit(general(), 1234)->text(), QStringLiteral("297"));
    ok();
    EXPECT_EQ(para.m_nPaperWidth, 210);
    EXPECT_EQ(para.m_nPaperHeight, 297);
}

TEST_F(PrintSetSheetTest, WithoutAProjectOnlyTheCurrentPilePrintsAndNoSummary)
{
    // Range 0 means all piles and 1 the current one. The record asks for all piles and a summary,
    // which a sheet without a project cannot offer.
    para.m_nRange = 0;
    para.m_bSummaryTable = 1;
    open(0, kChinese, NoProject, 0);
    QWidget* page = general();
    EXPECT_FALSE(ctl<QRadioButton>(page, 1204)->isEnabled());
    EXPECT_TRUE(ctl<QRadioButton>(page, 1203)->isChecked());
    EXPECT_FALSE(check(page, 1207)->isChecked());
    EXPECT_FALSE(check(page, 1207)->isEnabled());
    ok();
    // The forced choices are stored, not just shown: OK turns range 0 into 1 and drops the summary
    // flag.
    EXPECT_EQ(para.m_nRange, 1);
    EXPECT_EQ(para.m_bSummaryTable, 0);
}

TEST_F(PrintSetSheetTest, TheSummaryTableNeedsTwoValidPilesAndAllPiles)
{
    {
        para.m_bSummaryTable = 0;
        // The last argument is the number of valid piles. With one, all piles can still be chosen,
        // but the summary cannot.
        open(0, kChinese, ProjectOnDisk, 1);
        EXPECT_TRUE(ctl<QRadioButton>(general(), 1204)->isEnabled());
        EXPECT_FALSE(check(general(), 1207)->isEnabled());
    }
    para.m_nRange = 0;
    para.m_bSummaryTable = 1;
    open(0, kChinese, ProjectOnDisk, 2);
    QWidget* page = general();
    ASSERT_TRUE(check(page, 1207)->isEnabled());
    ASSERT_TRUE(check(page, 1207)->isChecked());
    // Choosing the current pile clears the summary box as well as disabling it. Going back to all
    // piles enables it again but does not bring back the tick.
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
    // The record holds 0 for the waveform, yet its box opens ticked and locked, so OK stores 1.
    EXPECT_TRUE(check(page, 1205)->isChecked());
    EXPECT_FALSE(check(page, 1205)->isEnabled());
    EXPECT_TRUE(check(page, 1208)->isChecked());
    check(page, 1297)->click();
    EXPECT_FALSE(check(page, 1208)->isEnabled());
    EXPECT_FALSE(check(page, 1208)->isChecked());
    check(page, 1297)->click();
    EXPECT_TRUE(check(page, 1208)->isEnabled());
    EXPECT_FALSE(check(page, 1208)->isChecked());
    // The third click leaves the pile shape off, so OK stores 0 for it and for the defects diagram
    // that depends on it.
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
    // Opening applies the same rule as clicking the pile shape off: the recorded 1 for the diagram
    // is not shown.
    EXPECT_FALSE(check(general(), 1208)->isEnabled());
    EXPECT_FALSE(check(general(), 1208)->isChecked());
}

}
