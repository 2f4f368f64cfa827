// Reordering the pile list by dragging rows: the rows and the project's entries take the new
// order, the flags travel with their entries, and the list scrolls while the cursor is
// above or below the rows.
#include "PileViewFixture.h"

#include <QMouseEvent>

using namespace xoq;
using xoqtest::PileViewFixture;

namespace {

// Drives the list with synthetic mouse events and checks the rows, the project's entries, their
// flags and the modified mark afterwards. A drag takes a press, a first move longer than the start
// distance, a further move onto the target, and a release, in that order. The tests vary the steps
// after the first move: a drop on a row, an early release, a stay outside the rows, or a document
// update in between.
struct DragFixture : PileViewFixture {
    void move(const QPoint& p)
    {
        // A move event carries no button of its own, so the held left button goes into the buttons
        // state. sendEvent delivers it at once, and the view's state can be checked on the next
        // line.
        QMouseEvent e(QEvent::MouseMove, QPointF(p), viewport()->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(viewport(), &e);
    }
    // Presses on the first selected row, drags onto the target row and releases there.
    void drag(int fromRow, int toRow)
    {
        const QPoint start = cellCentre(fromRow, 1);
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, start);
        // Two pixels beyond the start distance turn the press into a drag; the target row is named
        // only by the next move.
        move(start + QPoint(0, QApplication::startDragDistance() + 2));
        ASSERT_TRUE(view->IsDragging());
        move(cellCentre(toRow, 1));
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(toRow, 1));
        settle();
    }
    void makeFive()
    {
        // Odd-numbered files are valid and even ones are not, so a flag that fails to travel with
        // its entry shows up. The modified mark is cleared afterwards so that a later 1 comes from
        // the drag.
        makeProject({"F1.QEV", "F2.QEV", "F3.QEV", "F4.QEV", "F5.QEV"}, {1, 0, 1, 0, 1});
        doc->m_bProjectModified = 0;
    }
};

// The rows are listed in ascending order: the first is the one pressed, and the highlight check
// compares them with a sorted list.
struct DragCase {
    std::vector<int> rows;  // selected, 0-based
    int target;
    const char* order;  // the entries afterwards, by their numbers
};

// The selected rows are taken out and put back together below the target. With rows 0 and 2
// dropped on row 3, F2, F4 and F5 remain and F1 and F3 go in after F4, giving 24135.
TEST_F(DragFixture, SelectedRowsLandAsABlockBelowTheRowUnderTheCursor)
{
    const DragCase cases[] = {
        {{0, 2}, 3, "24135"},  // rows 1 and 3 of 5 onto row 4
        {{3, 4}, 0, "14523"},
        {{1, 2}, 0, "12345"},  // onto the row right above the block: nothing moves
        {{0}, 4, "23451"},
        {{1, 3}, 1, "12435"},  // onto one of the dragged rows
    };
    for (const DragCase& c : cases) {
        makeFive();
        view->GetListCtrl().clearSelection();
        for (int r : c.rows)
            view->SetItemSelected(r, true);
        drag(c.rows.front(), c.target);
        EXPECT_FALSE(view->IsDragging());
        QStringList expected;
        std::vector<int> expectedFlags;
        for (const char* p = c.order; *p; ++p) {
            expected << QStringLiteral("F%1.QEV").arg(QChar::fromLatin1(*p));
            // The expected flag follows from the file's number: for 24135 the flags are 0, 0, 1,
            // 1, 1.
            expectedFlags.push_back((*p - '1') % 2 == 0 ? 1 : 0);
        }
        EXPECT_EQ(entries(), expected) << c.order;
        EXPECT_EQ(flags(), expectedFlags) << c.order;
        EXPECT_EQ(column(1), expected) << c.order;
        // The first column numbers the positions, so it stays 1 to 5 whatever the order of the
        // files.
        EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4", "5"}));
        // The mark is expected even for the drop that leaves the order at 12345.
        EXPECT_EQ(doc->m_bProjectModified, 1) << c.order;
        // The highlight stays with the rows dragged, wherever they landed.
        QStringList dragged, lit;
        for (int r : c.rows)
            dragged << QStringLiteral("F%1.QEV").arg(r + 1);
        for (int r = 0; r < view->GetItemCount(); ++r)
            if (view->IsItemSelected(r))
                lit << view->GetItemText(r, 1);
        lit.sort();
        EXPECT_EQ(lit, dragged) << c.order;
    }
}

// Both the document's and the view's current index have to follow F1 from 0 to 4, or they would
// point at F2, which moves up into row 0.
TEST_F(DragFixture, TheOpenFileKeepsItsIndexOnItsEntry)
{
    makeFive();
    showEntry(0);  // F1
    doc->UpdateAllViews(nullptr);
    select({0});
    drag(0, 4);
    EXPECT_EQ(entries().indexOf(QStringLiteral("F1.QEV")), 4);
    EXPECT_EQ(doc->m_nCurProjectIndex, 4);
    EXPECT_EQ(view->m_nCurIndex, 4);
}

TEST_F(DragFixture, AReleaseBeforeReachingARowMovesNothing)
{
    makeFive();
    select({0, 1});
    const QPoint start = cellCentre(0, 1);
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, start);
    move(start + QPoint(0, QApplication::startDragDistance() + 2));
    ASSERT_TRUE(view->IsDragging());
    // No move has named a target since the drag began, so the release changes neither the order
    // nor the modified mark, unlike a drop that happens to keep the order.
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, start);
    settle();
    EXPECT_FALSE(view->IsDragging());
    EXPECT_EQ(entries(), QStringList({"F1.QEV", "F2.QEV", "F3.QEV", "F4.QEV", "F5.QEV"}));
    EXPECT_EQ(doc->m_bProjectModified, 0);
}

TEST_F(DragFixture, AMoveAboveOrBelowTheRowsRunsTheScrollTimer)
{
    QStringList names;
    for (int i = 1; i <= 40; ++i)
        names << QStringLiteral("S%1.QEV").arg(i);
    // Forty rows are more than the pane can show, which leaves room to scroll both up and down
    // from row 10.
    makeProject(names);
    view->ScrollBy(view->GetItemRect(10).top());
    const int top = view->GetTopIndex();
    ASSERT_GT(top, 0);
    select({top});
    const QPoint start = cellCentre(top, 1);
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, start);
    move(start + QPoint(0, QApplication::startDragDistance() + 2));
    ASSERT_TRUE(view->IsDragging());
    move(cellCentre(top + 2, 1));
    EXPECT_EQ(view->m_nDropRow, top + 2);
    EXPECT_FALSE(view->m_bScrollTimerRunning);

    move(QPoint(20, -5));  // over the header
    EXPECT_TRUE(view->m_bScrollTimerRunning);
    EXPECT_EQ(view->m_nScrollDirection, 1);
    // Calling the handler directly takes one scroll step without waiting for the timer: the drop
    // row goes from top + 2 to top + 1, and the step below the rows brings it back.
    view->OnTimer(CPileView::kScrollTimerId);
    EXPECT_EQ(view->m_nDropRow, top + 1);
    EXPECT_LT(view->GetTopIndex(), top);

    move(QPoint(20, viewport()->height() + 5));
    EXPECT_EQ(view->m_nScrollDirection, 2);
    view->OnTimer(CPileView::kScrollTimerId);
    EXPECT_EQ(view->m_nDropRow, top + 2);

    move(cellCentre(top + 3, 1));
    EXPECT_FALSE(view->m_bScrollTimerRunning);
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(top + 3, 1));
    settle();
    // The dragged row leaves a gap above the target, so landing below row top + 3 gives it index
    // top + 3 itself.
    EXPECT_EQ(entries().indexOf(names[top]), top + 3);
}

TEST_F(DragFixture, AnUpdateDuringADragEndsIt)
{
    makeFive();
    select({0});
    const QPoint start = cellCentre(0, 1);
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, start);
    move(start + QPoint(0, QApplication::startDragDistance() + 2));
    ASSERT_TRUE(view->IsDragging());
    // A target row is already set here, so the release would reorder the entries if the update had
    // not ended the drag.
    move(cellCentre(3, 1));
    doc->UpdateAllViews(nullptr);
    EXPECT_FALSE(view->IsDragging());
    EXPECT_FALSE(view->m_bScrollTimerRunning);
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(3, 1));
    settle();
    EXPECT_EQ(entries(), QStringList({"F1.QEV", "F2.QEV", "F3.QEV", "F4.QEV", "F5.QEV"}));
    EXPECT_EQ(doc->m_bProjectModified, 0);
}

}
