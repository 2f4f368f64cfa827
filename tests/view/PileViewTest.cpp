// The pile list on its document: the rows rebuilt from the project, opening, validity,
// sorting, the validity of all, removing and the command states.
#include "PileViewFixture.h"
#include "DlgRemove.h"
#include "SoftAssertRecorder.h"
#include "app/CommandIds.h"
#include "app/CommandRouter.h"

#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>
#include <deque>

using namespace xoq;
using xoqtest::PileViewFixture;

namespace {

// Gives the tests a way to run and query commands by id. The lambda keeps the two bare pointers,
// so a router must not outlive the view and the document it was made for.
CCommandRouter routerOf(CPileView* view, CXoqDoc* doc)
{
    return CCommandRouter([view, doc] { return std::vector<CCmdTarget*>{view, doc}; });
}

TEST_F(PileViewFixture, TheRowsShowEveryEntryWithItsNumberNameAndValidity)
{
    // The second list holds the validity flags, one per name: entry 1 starts invalid.
    makeProject({"A1.QEV", "A2.QEV", "A3.QEV"}, {1, 0, 1});
    ASSERT_EQ(view->GetItemCount(), 3);
    EXPECT_EQ(column(0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(column(1), QStringList({"A1.QEV", "A2.QEV", "A3.QEV"}));
    EXPECT_EQ(column(2), QStringList({"Valid", "Invalid", "Valid"}));
    EXPECT_TRUE(view->GetCheck(0));
    EXPECT_FALSE(view->GetCheck(1));
    EXPECT_TRUE(view->GetCheck(2));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(view->GetItemData(r), uint32_t(r));
    EXPECT_EQ(view->GetColumnText(0), QStringLiteral("No."));
    EXPECT_EQ(view->GetColumnText(1), QStringLiteral("Pile File"));
    EXPECT_EQ(view->GetColumnText(2), QStringLiteral("Validity"));
    EXPECT_EQ(view->GetColumnWidth(0), 50);
    EXPECT_TRUE(view->IsItemSelected(0));  // the row to select starts at 0
}

// The tool tip the list shows for a rest of the pointer at pos, or an empty text for none.
QString cellToolTipAt(QWidget* viewport, QPoint pos)
{
    // A tip goes a moment after it is told to: the next one must not find the last one shown.
    QToolTip::hideText();
    // Waits for the old tip to go, up to the time limit of qWaitFor. A failure is recorded without
    // ending the helper, as ADD_FAILURE does not return.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        ADD_FAILURE() << "the last tool tip stays shown";
    QHelpEvent help(QEvent::ToolTip, pos, viewport->mapToGlobal(pos));
    // sendEvent delivers at once, so the handler has run by the time the next line asks for the
    // tip.
    QApplication::sendEvent(viewport, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// In the pane of the first run, 150 pixels wide, a file name the column cuts shows whole as
// the tool tip of its cell, and one that shows whole has none.
TEST_F(PileViewFixture, AFileNameTheColumnCutsShowsWholeAsItsToolTip)
{
    const QString longName = QStringLiteral("Pier 12 north abutment, third blow.QEV");
    makeProject({"A1.QEV", longName});
    // Of the 150 pixels the number column takes 50, so the long name cannot fit beside it, while
    // A1.QEV can.
    view->resize(150, 420);
    settle();
    ASSERT_EQ(view->GetItemCount(), 2);
    EXPECT_EQ(cellToolTipAt(viewport(), cellCentre(1, 1)), longName);
    EXPECT_TRUE(cellToolTipAt(viewport(), cellCentre(0, 1)).isEmpty());
    EXPECT_TRUE(cellToolTipAt(viewport(), cellCentre(0, 0)).isEmpty());
    // A tool tip, where there is one, is the cell's whole text.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            if (const QString tip = cellToolTipAt(viewport(), cellCentre(r, c)); !tip.isEmpty()) {
                // Which other cells are cut depends on the font, so a tip is not demanded here;
                // one that does appear must hold the full text.
                EXPECT_EQ(tip, view->GetItemText(r, c)) << r << "," << c;
            }
    // Leaves no tip on the screen for the test that follows.
    QToolTip::hideText();
}

TEST_F(PileViewFixture, TheHighlightedRowStandsFiveRowsBelowTheTop)
{
    QStringList names;
    // Sixty rows are more than the pane shows, so the list can scroll at all.
    for (int i = 1; i <= 60; ++i)
        names << QStringLiteral("S%1.QEV").arg(i);
    makeProject(names);
    EXPECT_EQ(view->GetTopIndex(), 0);
    // The update rebuilds the rows and must bring the highlight back: row 30 stays selected and
    // the top row becomes 30 - 5 = 25.
    select({30});
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(view->GetTopIndex(), 25);
    EXPECT_TRUE(view->IsItemSelected(30));
    EXPECT_EQ(view->GetSelectedCount(), 1);
    select({5});  // 5 - 5 is not above 0: from the top
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(view->GetTopIndex(), 0);
}

TEST_F(PileViewFixture, ChineseNamesComeFromTheCodePage)
{
    // "年" in code page 936 as the entry's bytes.
    makeProject({"A.QEV"});
    CQevFileInfo& e = doc->m_Project.m_arrEntries[0];
    // Seven bytes are copied: two for the character, four for the extension and the closing NUL.
    // They cover the six bytes of A.QEV with its NUL, so nothing of the old name remains. The
    // escape \xEA ends at the dot, which is not a hex digit.
    std::memcpy(e.m_szFileName, "\xC4\xEA.QEV", 7);
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(view->GetItemText(0, 1), QString::fromUtf8("年.QEV"));
}

TEST_F(PileViewFixture, WithoutAProjectTheListIsEmptyAndItsCommandsDisabled)
{
    makeProject({"A1.QEV", "A2.QEV"});
    // The entries stay in the document and just the state changes, so an empty list must come from
    // the state and not from a missing entry.
    doc->m_nProjectState = NoProject;
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(view->GetItemCount(), 0);
    const CCommandRouter router = routerOf(view.get(), doc.get());
    for (CommandId id : {ID_ADD_FILES, ID_REMOVE_FILES, ID_VALIDITY})
        EXPECT_FALSE(router.IsEnabled(id)) << id;
    // The commands do nothing when run all the same.
    view->OnToggleValidity();
    view->OnRemovePiles();
    EXPECT_EQ(flags(), (std::vector<int>{1, 1}));
    EXPECT_TRUE(scripted.texts().isEmpty());

    // There is no update of the views here: the same router must answer from the document's
    // present state.
    doc->m_nProjectState = ProjectNew;
    for (CommandId id : {ID_ADD_FILES, ID_REMOVE_FILES, ID_VALIDITY})
        EXPECT_TRUE(router.IsEnabled(id)) << id;
}

TEST_F(PileViewFixture, AnUpdateBeforeTheInitialUpdateIsTaken)
{
    // This view joins the document before its initial update, so makeProject reaches it while it
    // is not yet set up.
    auto early = std::make_unique<CPileView>();
    doc->AddView(early.get());
    makeProject({"A1.QEV", "A2.QEV"});
    EXPECT_EQ(early->GetItemCount(), 2);
    // The late initial update must leave three columns, and the rows taken earlier must still be
    // readable through them.
    early->OnInitialUpdate();
    EXPECT_EQ(early->GetColumnCount(), 3);
    EXPECT_EQ(early->GetItemText(1, 1), QStringLiteral("A2.QEV"));
}

TEST_F(PileViewFixture, ADoubleClickOpensTheRowsPileFile)
{
    // The last argument is true in tests that open entries through the document. The empty list
    // leaves the flags to makeProject.
    makeProject({"1-1.QEV", "1-2.QEV", "1-3.QEV"}, {}, true);
    select({2});
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(2, 1));
    settle();
    EXPECT_EQ(doc->m_nCurProjectIndex, 2);
    // The view keeps its own copy of the open index. It must agree with the document's after a
    // switch.
    EXPECT_EQ(view->m_nCurIndex, 2);
    // A double click stores the name of the file it opened; opening with Enter leaves this text
    // empty, as the next test checks.
    EXPECT_EQ(view->m_strRememberedName, QStringLiteral("1-3.QEV"));
    EXPECT_EQ(QFileInfo(doc->GetTitle()).fileName(), QStringLiteral("1-3.QEV"));
    EXPECT_TRUE(view->IsItemSelected(2));
    EXPECT_TRUE(view->IsItemFocused(2));
}

// Enter opens the selected row; the highlight then shows the pile shown, as after any switch.
TEST_F(PileViewFixture, EnterOpensTheSelectedFileWithoutRememberingItsName)
{
    makeProject({"1-1.QEV", "1-2.QEV", "1-3.QEV"}, {}, true);
    select({1});
    view->GetListCtrl().setFocus();
    QTest::keyClick(&view->GetListCtrl(), Qt::Key_Return);
    settle();
    EXPECT_EQ(doc->m_nCurProjectIndex, 1);
    EXPECT_EQ(QFileInfo(doc->GetTitle()).fileName(), QStringLiteral("1-2.QEV"));
    // The highlight is set anew in this update from the pile now open, so row 1 must be the single
    // one selected.
    doc->UpdateAllViews(nullptr);
    EXPECT_TRUE(view->IsItemSelected(1));
    EXPECT_EQ(view->GetSelectedCount(), 1);
    EXPECT_TRUE(view->m_strRememberedName.isEmpty());
}

TEST_F(PileViewFixture, AMissingFileIsReportedByTheDocument)
{
    makeProject({"1-1.QEV", "1-2.QEV"}, {}, true);
    // The entry was made with its file, so the list knows nothing of the loss until the file is
    // opened.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("1-2.QEV"))));
    select({1});
    view->OnDblClick(cellCentre(1, 1));
    EXPECT_EQ(scripted.texts(), QStringList({CXoqDoc::Msg(203)}));
    EXPECT_EQ(view->GetItemCount(), 2);  // the entry stays
}

TEST_F(PileViewFixture, ASingleClickOpensOnlyWithTheOptionAndACheckBoxClickOnlyTogglesValidity)
{
    makeProject({"1-1.QEV", "1-2.QEV", "1-3.QEV"}, {}, true);
    // With the option off, a click on row 1 must leave entry 0 open.
    doc->m_Settings.m_bSingleClickOpen = 0;
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(1, 1));
    EXPECT_EQ(doc->m_nCurProjectIndex, 0);

    doc->m_Settings.m_bSingleClickOpen = 1;
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(2, 1));
    settle();
    EXPECT_EQ(doc->m_nCurProjectIndex, 2);
    EXPECT_EQ(QFileInfo(doc->GetTitle()).fileName(), QStringLiteral("1-3.QEV"));

    // Opening entry 2 may have touched the flag; from here on a 1 can come from the check box
    // alone.
    doc->m_bProjectModified = 0;
    // The single-click option is still on, so a click on the box has to be told apart from a click
    // on the row. Entry 2 stays open while the flag of row 1 goes from 1 to 0.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxCentre(1));
    settle();
    EXPECT_EQ(doc->m_nCurProjectIndex, 2);  // not opened
    EXPECT_EQ(flags(), (std::vector<int>{1, 0, 1}));
    EXPECT_FALSE(view->GetCheck(1));
    EXPECT_EQ(view->GetItemText(1, 2), QStringLiteral("Invalid"));
    EXPECT_EQ(doc->m_bProjectModified, 1);
    // A second click on the box brings the flag and the text in column 2 back.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxCentre(1));
    EXPECT_EQ(flags(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(view->GetItemText(1, 2), QStringLiteral("Valid"));
}

TEST_F(PileViewFixture, SpaceAndTheCommandInvertTheSelectedEntries)
{
    makeProject({"A1.QEV", "A2.QEV", "A3.QEV", "A4.QEV"}, {1, 0, 1, 1});
    // One valid and one invalid entry are chosen on purpose: 1, 0 must become 0, 1. Setting both
    // to the same value would fail here.
    select({0, 1});
    view->GetListCtrl().setFocus();
    QTest::keyClick(&view->GetListCtrl(), Qt::Key_Space);
    EXPECT_EQ(flags(), (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(column(2), QStringList({"Invalid", "Valid", "Valid", "Valid"}));
    EXPECT_EQ(doc->m_bProjectModified, 1);
    EXPECT_TRUE(scripted.texts().isEmpty());

    select({2, 3});
    // The command by its id must do the same as the Space key: rows 2 and 3 go from 1, 1 to 0, 0.
    EXPECT_TRUE(routerOf(view.get(), doc.get()).Execute(ID_VALIDITY));
    EXPECT_EQ(flags(), (std::vector<int>{0, 1, 0, 0}));

    // Nothing selected: nothing changes.
    view->GetListCtrl().clearSelection();
    // Reset, because the toggles above have set it; with no row selected it must stay 0.
    doc->m_bProjectModified = 0;
    view->OnToggleValidity();
    EXPECT_EQ(flags(), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(doc->m_bProjectModified, 0);
}

TEST_F(PileViewFixture, TheNumberHeaderSetsAllValidThenAllInvalid)
{
    makeProject({"A1.QEV", "A2.QEV", "A3.QEV"}, {0, 1, 0});
    // One answer for each of the two clicks below, used in order.
    scripted.answers = {Prompt::Answer::Yes, Prompt::Answer::Yes};
    // The first click makes the mixed flags 0, 1, 0 all valid and the second makes them all
    // invalid, so the direction comes from the view's switch and not from the flags.
    view->OnHeaderClick(0, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(flags(), (std::vector<int>{1, 1, 1}));
    view->OnHeaderClick(0, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(flags(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(scripted.texts(), QStringList({CXoqDoc::Msg(81), CXoqDoc::Msg(82)}));
    EXPECT_EQ(column(2), QStringList({"Invalid", "Invalid", "Invalid"}));
    EXPECT_EQ(column(1), QStringList({"A1.QEV", "A2.QEV", "A3.QEV"}));  // never sorted

    // No leaves the flags and the switch.
    scripted.clear();
    scripted.answers = {Prompt::Answer::No};
    view->OnHeaderClick(0, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(flags(), (std::vector<int>{0, 0, 0}));
    // The switch stands at 1 while the flags are 0, so it names what the next Yes will set. Had
    // the refused click turned it, that next click would ask for the wrong direction.
    EXPECT_EQ(view->m_bAllValid, 1);
}

TEST_F(PileViewFixture, SortingTheFileColumnReordersTheProjectAndRenumbers)
{
    // The three names tell sorting by number from sorting by letters: by letters P10 would come
    // before P2, by number it comes last.
    makeProject({"P1.QEV", "P10.QEV", "P2.QEV"}, {1, 0, 1});
    showEntry(1);  // P10 is open
    // Lets the view take over the open entry before the sort, so that its own index has something
    // to follow.
    doc->UpdateAllViews(nullptr);
    doc->m_bProjectModified = 0;
    scripted.answers = {Prompt::Answer::Yes};
    view->OnHeaderClick(1, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(scripted.texts(), QStringList({CXoqDoc::Msg(83)}));
    EXPECT_EQ(entries(), QStringList({"P1.QEV", "P2.QEV", "P10.QEV"}));
    EXPECT_EQ(flags(), (std::vector<int>{1, 1, 0}));  // each flag with its entry
    EXPECT_EQ(column(0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(column(1), QStringList({"P1.QEV", "P2.QEV", "P10.QEV"}));
    EXPECT_EQ(doc->m_bProjectModified, 1);
    // P10 moved from index 1 to index 2. An index left at 1 would make P2 count as the open file.
    EXPECT_EQ(doc->m_nCurProjectIndex, 2);  // still P10
    EXPECT_EQ(view->m_nCurIndex, 2);

    // A second click on the same header turns the order round: P10 now comes first and the open
    // index follows it from 2 to 0.
    scripted.answers = {Prompt::Answer::Yes};
    view->OnHeaderClick(1, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(entries(), QStringList({"P10.QEV", "P2.QEV", "P1.QEV"}));
    EXPECT_EQ(doc->m_nCurProjectIndex, 0);

    // A No must leave the order as the last sort made it.
    scripted.answers = {Prompt::Answer::No};
    view->OnHeaderClick(1, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(entries(), QStringList({"P10.QEV", "P2.QEV", "P1.QEV"}));
}

TEST_F(PileViewFixture, SortingTheValidityColumnPutsInvalidFirst)
{
    // The flag 0 sorts before 1, so B moves to the front. A and C have equal flags and keep their
    // order.
    makeProject({"A.QEV", "B.QEV", "C.QEV"}, {1, 0, 1});
    scripted.answers = {Prompt::Answer::Yes};
    view->OnHeaderClick(2, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(entries(), QStringList({"B.QEV", "A.QEV", "C.QEV"}));
    EXPECT_EQ(flags(), (std::vector<int>{0, 1, 1}));
}

// --- Removing

TEST_F(PileViewFixture, RemovingEveryEntryIsRefused)
{
    makeProject({"A1.QEV", "A2.QEV", "A3.QEV"});
    select({0, 1, 2});
    // No answer for the remove dialog is set up, since the refusal has to come before the dialog
    // is shown.
    view->OnRemovePiles();
    EXPECT_EQ(scripted.texts(), QStringList({CXoqDoc::Msg(79)}));
    EXPECT_EQ(entries().size(), 3);
    EXPECT_EQ(doc->m_bProjectModified, 0);
}

TEST_F(PileViewFixture, RemoveFilesTakesTheEntriesAndLeavesTheFiles)
{
    makeProject({"A1.QEV", "A2.QEV", "A3.QEV", "A4.QEV", "A5.QEV"});
    doc->m_bProjectModified = 0;
    select({1, 2});
    // Prepares the answer to a dialog that holds up OnRemovePiles until it is closed, so it must
    // come before that call. Button 1313 is the choice that removes from the list alone, and 1
    // closes the dialog with OK.
    auto answered = answerRemoveDialog(1313, 1);
    view->OnRemovePiles();
    // Rows 1 and 2 go together. Taking out row 1 first and then using the old number 2 would
    // remove A4 instead of A3.
    EXPECT_EQ(entries(), QStringList({"A1.QEV", "A4.QEV", "A5.QEV"}));
    EXPECT_EQ(column(0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(column(1), QStringList({"A1.QEV", "A4.QEV", "A5.QEV"}));
    // The project keeps its count in three places, and they must agree after a removal: 5 - 2 = 3.
    EXPECT_EQ(doc->m_Project.m_nEntries, 3);
    EXPECT_EQ(doc->m_Project.m_Info.m_nEntryCount, 3);
    EXPECT_EQ(doc->m_Project.m_Info.m_nTotalPiles, 3);
    EXPECT_EQ(doc->m_bProjectModified, 1);
    for (const char* name : {"A2.QEV", "A3.QEV"})
        EXPECT_TRUE(QFile::exists(path(QString::fromLatin1(name)))) << name;
    EXPECT_TRUE(scripted.texts().isEmpty());
}

TEST_F(PileViewFixture, DeleteForEverAsksAndDeletesOnlyOnYes)
{
    makeProject({"A1.QEV", "A2.QEV", "A3.QEV"});
    select({2});
    scripted.answers = {Prompt::Answer::No};
    // Button 1314 is the choice that also deletes the files. After its OK comes a question that
    // lists the names, and it is this question that the scripted No answers.
    auto answered = answerRemoveDialog(1314, 1);
    view->OnRemovePiles();
    EXPECT_EQ(scripted.texts(), QStringList({CXoqDoc::Msg(80) + QStringLiteral("\nA3.QEV")}));
    EXPECT_EQ(entries().size(), 3);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("A3.QEV"))));

    // Selects the row again for a second run, this time answered with Yes.
    select({2});
    scripted.answers = {Prompt::Answer::Yes};
    // A prepared answer serves one dialog, so the second removal gets its own.
    answered = answerRemoveDialog(1314, 1);
    view->OnRemovePiles();
    EXPECT_EQ(entries(), QStringList({"A1.QEV", "A2.QEV"}));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("A3.QEV"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("A2.QEV"))));
}

// The list opens the remove dialog on one of its two choices; any other is a fault of ours:
// reported, neither button ticked, and OK still only removes.
TEST_F(PileViewFixture, ARemoveChoiceWithoutItsButtonIsReported)
{
    CDlgRemove dlg(ActiveLanguageIni());
    // Neither of the two choices has this value, so no button belongs to it.
    dlg.m_nChoice = 7;
    // Must stand before InitDialog, which is where the fault is reported; the recorder collects
    // the failure for the checks below.
    xoqtest::SoftAssertRecorder recorder;
    dlg.InitDialog();
    ASSERT_EQ(recorder.failures.size(), 1u);
    EXPECT_NE(recorder.failures[0].file.find("DlgRemove.cpp"), std::string::npos);
    for (int radio : {1313, 1314})
        EXPECT_FALSE(findControlAs<QAbstractButton>(&dlg, radio)->isChecked()) << radio;
    // With no button ticked, OK falls back to the choice that deletes no file, and the 7 does not
    // survive.
    dlg.accept();
    EXPECT_EQ(dlg.m_nChoice, CDlgRemove::kRemoveOnly);
}

TEST_F(PileViewFixture, CancellingTheRemoveDialogChangesNothing)
{
    makeProject({"A1.QEV", "A2.QEV", "A3.QEV"});
    select({1});
    // Ticks deleting for ever and then closes with 2, which is Cancel: the ticked choice must not
    // be acted on, and no question may follow.
    auto answered = answerRemoveDialog(1314, 2);
    view->OnRemovePiles();
    EXPECT_EQ(entries().size(), 3);
    EXPECT_EQ(doc->m_bProjectModified, 0);
    EXPECT_TRUE(scripted.texts().isEmpty());
}

TEST_F(PileViewFixture, RemovingEntriesBeforeTheOpenFileKeepsItsIndexOnIt)
{
    makeProject({"A1.QEV", "A2.QEV", "A3.QEV", "A4.QEV"});
    showEntry(3);
    doc->UpdateAllViews(nullptr);
    // Both removed rows stand before the open one, so its index drops by two, from 3 to 1, where
    // A4 now is. Row 2 going after row 0 also checks that the shift is counted per removed row.
    select({0, 2});
    auto answered = answerRemoveDialog(1313, 1);
    view->OnRemovePiles();
    EXPECT_EQ(entries(), QStringList({"A2.QEV", "A4.QEV"}));
    EXPECT_EQ(doc->m_nCurProjectIndex, 1);
    EXPECT_EQ(view->m_nCurIndex, 1);
}

TEST_F(PileViewFixture, RemovingTheOpenFileOpensTheFirstEntry)
{
    makeProject({"1-1.QEV", "1-2.QEV", "1-3.QEV"}, {}, true);
    // The open entry is the one to be removed, so the index cannot just be shifted; entry 0 has to
    // be opened in its place.
    ASSERT_TRUE(doc->OpenProjectFile(1));
    select({1});
    auto answered = answerRemoveDialog(1313, 1);
    view->OnRemovePiles();
    EXPECT_EQ(entries(), QStringList({"1-1.QEV", "1-3.QEV"}));
    EXPECT_EQ(doc->m_nCurProjectIndex, 0);
    EXPECT_EQ(view->m_nCurIndex, 0);
    // The title shows that the first pile was really loaded, not just that the index was set to 0.
    EXPECT_EQ(QFileInfo(doc->GetTitle()).fileName(), QStringLiteral("1-1.QEV"));
}

// After a removal the selected row is the open pile's, wherever it now stands: Space or
// Shift+Del next would otherwise act on another pile.
TEST_F(PileViewFixture, TheSelectionFollowsTheOpenPileAfterARemoval)
{
    struct Case {
        // The index of the pile to open before the removal.
        int open;
        // The rows to remove, numbered as they stand before the removal.
        std::vector<int> removed;
        // The button to tick in the remove dialog: 1313 or 1314, as in the tests above.
        int radio;
        // The name of the row that must be selected afterwards, which is also the pile that must
        // then be open.
        QString selected;
    };
    // In the third case the open pile moves from row 2 to row 1, so keeping the old row number
    // would select 1-4.QEV. In the fourth the index stays 1, as the rows went below it.
    const Case cases[] = {
        {2, {2}, 1314, "1-1.QEV"},     // the open pile deleted for ever: the first one opens
        {2, {2}, 1313, "1-1.QEV"},     // only removed from the list
        {2, {0}, 1313, "1-3.QEV"},     // a row above the open pile went
        {1, {2, 3}, 1314, "1-2.QEV"},  // rows below it went
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        SCOPED_TRACE(c.removed.front());
        // Clears the folder left by the case before, where a pile may have been deleted or kept,
        // so that each case starts from the same files.
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(path(f));
        makeProject({"1-1.QEV", "1-2.QEV", "1-3.QEV", "1-4.QEV"}, {}, true);
        select({c.open});
        // Opening by double click also makes the view remember the file's name. The removal then
        // has to cope with a remembered pile that may itself be gone.
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(c.open, 1));
        settle();
        ASSERT_EQ(doc->m_nCurProjectIndex, c.open);
        // The double click leaves the open row selected. Without this it would be removed along
        // with the rows of the case.
        view->GetListCtrl().clearSelection();
        for (int r : c.removed)
            view->SetItemSelected(r, true);
        // Used by the cases that delete for ever, which ask once more; removing from the list
        // alone leaves it unused.
        scripted.answers = {Prompt::Answer::Yes};
        auto answered = answerRemoveDialog(c.radio, 1);
        view->OnRemovePiles();
        settle();
        const QString open = QFileInfo(doc->GetTitle()).fileName();
        // Stops the test here if the wrong pile is open, since the checks below would then mean
        // little.
        ASSERT_EQ(open, c.selected);
        QStringList selected;
        // Collects every selected row, so that a second row left selected fails the test as well
        // as a wrong one.
        for (int r = 0; r < view->GetItemCount(); ++r)
            if (view->IsItemSelected(r))
                selected << view->GetItemText(r, 1);
        EXPECT_EQ(selected, QStringList{c.selected});
        EXPECT_EQ(entries().at(doc->m_nCurProjectIndex), c.selected);
    }
}

// The open pile is removed and entry 0 cannot be read (an empty file): the pile shown has
// no entry left, so no entry counts as open. Entry 0 as the open one would refuse its rename
// and leave its row selected for the next Remove Files.
TEST_F(PileViewFixture, AFailedOpenAfterRemovingTheOpenPileLeavesNoEntryOpen)
{
    makeProject({"1-1.QEV", "1-2.QEV", "1-3.QEV"}, {}, true);
    // Entry 2 is opened before entry 0 is emptied below, and is the one removed later.
    ASSERT_TRUE(doc->OpenProjectFile(2));
    {
        QFile f(path(QStringLiteral("1-1.QEV")));
        // Truncate leaves a file that exists but has no bytes. It can be opened, so the failure
        // comes from reading it, unlike the missing file that is reported with message 203.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    select({2});
    auto answered = answerRemoveDialog(1313, 1);
    view->OnRemovePiles();
    settle();
    EXPECT_EQ(scripted.texts(), QStringList{CXoqDoc::Msg(204)});
    // The failed open leaves the removed pile on show, so the title still names it though its
    // entry is gone.
    EXPECT_EQ(QFileInfo(doc->GetTitle()).fileName(), QStringLiteral("1-3.QEV"));
    EXPECT_NE(doc->m_nCurProjectIndex, 0);
    EXPECT_EQ(view->GetSelectedCount(), 0);
    scripted.clear();
    // Entry 0 is renamed without a word, which works because it does not count as open. With the
    // index at 0 this would end in message 84, as for any open file.
    rename(0, QStringLiteral("R.QEV"));
    EXPECT_TRUE(scripted.texts().isEmpty()) << qPrintable(scripted.texts().join(u'|'));
    EXPECT_EQ(entries(), QStringList({"R.QEV", "1-2.QEV"}));
}

// The open pile is modified when it is removed. Deleted for ever, its edits go with the
// file: no save question, which answered Yes would write the deleted file back. Only
// removed from the list, the file stays and so does the question.
TEST_F(PileViewFixture, RemovingTheOpenModifiedPileAsksToSaveItOnlyWhenItsFileStays)
{
    struct Case {
        int radio;
        std::deque<Prompt::Answer> answers;
        QStringList shown;
        bool fileStays;
    };
    // The first case expects one question but has three Yes ready. A save question asked by
    // mistake would thus be answered Yes, write the file back and fail the check that it is gone.
    // In the second case the save question is the one expected, and it is declined.
    const Case cases[] = {
        {1314, {Prompt::Answer::Yes, Prompt::Answer::Yes, Prompt::Answer::Yes}, {CXoqDoc::Msg(80) + QStringLiteral("\nP2.QEV")}, false},
        {1313, {Prompt::Answer::No}, {CXoqDoc::Msg(198)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        const QStringList names{"P1.QEV", "P2.QEV", "P3.QEV"};
        makeProject(names);
        for (const QString& name : names) {
            // Replaces what makeProject put under this name by a stored pile, so that opening and
            // saving work on real content.
            xoq::CQevFile pile = xoqtest::makePile(2, 256);
            ASSERT_TRUE(xoq::storeWithArchive(path(name), [&pile](xoq::Archive& ar) { pile.Serialize(ar); }));
        }
        // Keeps the bytes of P2 as they are before the edit, for comparison at the end. The file
        // is closed again so that it is not held open while the removal deletes it.
        QFile before(path(QStringLiteral("P2.QEV")));
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        ASSERT_TRUE(doc->OpenProjectFile(1));
        // Edits the pile in memory and marks it as changed; the file on disk still has the old
        // bytes.
        doc->m_PileFile.m_Header.m_fLength = 21.5f;
        doc->m_bPileModified = 1;
        // Comes after the open above, so that the texts compared below are those of the removal
        // alone.
        scripted.clear();
        scripted.answers = c.answers;

        select({1});
        auto answered = answerRemoveDialog(c.radio, 1);
        view->OnRemovePiles();

        EXPECT_EQ(scripted.texts(), c.shown);
        EXPECT_EQ(entries(), QStringList({"P1.QEV", "P3.QEV"}));
        EXPECT_EQ(QFileInfo(doc->GetTitle()).fileName(), QStringLiteral("P1.QEV"));
        EXPECT_EQ(doc->m_nCurProjectIndex, 0);
        // P1 has just been opened and not edited. The mark left by P2 must not pass over to it.
        EXPECT_EQ(doc->m_bPileModified, 0);
        QFile after(path(QStringLiteral("P2.QEV")));
        EXPECT_EQ(after.exists(), c.fileStays);
        if (c.fileStays) {
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), bytes);  // declined: the edit is not written
        }
        // The first case leaves two of its three answers unused. They must not answer a question
        // asked later.
        scripted.answers.clear();
    }
}

TEST_F(PileViewFixture, TheRemoveKeyOfTheCommandTableRunsRemove)
{
    makeProject({"A1.QEV", "A2.QEV"});
    select({1});
    auto answered = answerRemoveDialog(1313, 1);
    // True means that the command was taken by one of the router's targets.
    EXPECT_TRUE(routerOf(view.get(), doc.get()).Execute(ID_REMOVE_FILES));
    EXPECT_EQ(entries(), QStringList({"A1.QEV"}));
}

// --- Context menu

TEST_F(PileViewFixture, TheContextMenuOffersTheThreeCommandsOnlyForAProjectReadFromAFile)
{
    // After makeProject the project counts as read from a file, so the menu is offered here
    // without setting the state.
    makeProject({"A1.QEV", "A2.QEV"});
    std::unique_ptr<QMenu> menu = view->BuildContextMenu();
    QStringList texts;
    for (QAction* a : menu->actions()) {
        texts << a->text();
        EXPECT_TRUE(a->isEnabled()) << qPrintable(a->text());
    }
    // In a menu text Qt shows what follows the tab as the shortcut, so the keys are part of the
    // text compared.
    EXPECT_EQ(texts, QStringList({"Validity Modification\tSpace", "Add Files...", "Remove Files...\tShift+Del"}));

    // Choosing the first item toggles the selection's validity.
    select({1});
    // The menu holds up OnContextMenu until it closes, so what is to be done in it has to be
    // prepared first.
    auto answered = xoqtest::whenModal(
        [](QWidget* popup) {
            auto* m = qobject_cast<QMenu*>(popup);
            // ASSERT_TRUE returns from the lambda alone, not from the test; the cast keeps the
            // next lines from using a null menu.
            ASSERT_TRUE(m);
            // Return runs the active item, so the first one is made active before the key is sent.
            m->setActiveAction(m->actions().first());
            QTest::keyClick(m, Qt::Key_Return);
        },
        true);
    view->OnContextMenu(viewport()->mapToGlobal(cellCentre(1, 1)));
    EXPECT_EQ(flags(), (std::vector<int>{1, 0}));

    // A new project, or nothing shown: no menu, nothing happens.
    for (int state : {ProjectNew, ProjectOnDisk}) {
        doc->m_nProjectState = state;
        // Tests the two conditions one at a time: a new project with something shown, then a
        // project on disk with nothing shown.
        doc->m_bNothingShown = state == ProjectOnDisk ? 1 : 0;
        // Entry 0 is valid and selected, so a toggle run by mistake would show as a change from 1,
        // 0 to 0, 0.
        select({0});
        view->OnContextMenu(viewport()->mapToGlobal(cellCentre(0, 1)));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(flags(), (std::vector<int>{1, 0}));
    }
}

}
