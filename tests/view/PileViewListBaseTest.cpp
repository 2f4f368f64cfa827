// The list-view bases of the pile list: the natural text order, sorting by header clicks with
// and without Ctrl, the column widths in the profile, and in-place cell editing.
#include "MultiColumnSortListView.h"
#include "app/Profile.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace xoq;

namespace {

// Handling one event can queue another, for instance when an editor closes, so several rounds are
// run and not just one.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

struct NaturalCase {
    const char* a;
    const char* b;
    // Equal texts give -1 as well, not 0. A result of -1 therefore does not mean strictly less,
    // which std::sort and its like require of a comparison, and equality has to be tested
    // separately.
    int expected;  // CompareNatural(a, b)
};

// P9 comes before P10 because the digit runs compare as 9 and 10, not character by character. When
// the values are equal the run with more leading zeros comes first, so 007 precedes 7. Other
// characters go by code, which puts B (66) before a (97), and a text that is the beginning of
// another comes first.
const NaturalCase kNatural[] = {
    {"P9", "P10", -1},
    {"P10", "P9", 1},
    {"007", "7", -1},
    {"7", "007", 1},
    {"ab", "abc", -1},
    {"abc", "ab", 1},
    {"B", "a", -1},
    {"a", "B", 1},
    {"12a", "12b", -1},
    {"12b", "12a", 1},
    {"1-10.QEV", "1-9.QEV", 1},
    {"same", "same", -1},
    // Runs longer than any integer still compare by value.
    {"P99999999999999999999", "P100000000000000000000", -1},
    {"P100000000000000000000", "P99999999999999999999", 1},
};

TEST(PileViewNaturalOrder, ComparesDigitRunsByValueAndOtherCharactersByCode)
{
    for (const NaturalCase& c : kNatural)
        EXPECT_EQ(CompareNatural(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected) << c.a << " / " << c.b;
}

// A bare sort view with two text columns and a number column.
struct SortViewTest : ::testing::Test {
    // Held by pointer so that a test can destroy the view halfway and then look at what it left in
    // the profile.
    std::unique_ptr<CMultiColumnSortListView> view = std::make_unique<CMultiColumnSortListView>();

    void SetUp() override
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Local AppWizard-Generated Applications"),
                    QStringLiteral("xoq"));
        // Widths stored by an earlier run would otherwise still be there; sync writes the removal
        // out before a view reads the profile.
        s.remove(QStringLiteral("ColumnWidths"));
        s.sync();
        view->InsertColumn(0, QStringLiteral("No."), 60);
        view->InsertColumn(1, QStringLiteral("Name"), 120);
        view->InsertColumn(2, QStringLiteral("Kind"), 80);
        // One flag for each column, true so that the first sort of a column is ascending. It has
        // to cover every column inserted above.
        view->m_arrAscending.assign(3, true);
        // The columns take 60 + 120 + 80 = 260 pixels of the 400, which leaves free space on the
        // right for the test that clicks beside them.
        view->resize(400, 300);
        view->show();
        settle();
    }

    void addRows(const std::vector<std::pair<const char*, const char*>>& rows)
    {
        for (const auto& [name, kind] : rows) {
            // Both counts are read before the row goes in, so the first row is inserted at 0 and
            // shows "1".
            const int row = view->InsertItem(view->GetItemCount(), QString::number(view->GetItemCount() + 1));
            view->SetItemText(row, 1, QString::fromLatin1(name));
            view->SetItemText(row, 2, QString::fromLatin1(kind));
            // The row's original position, counted from 0, so data() tells after a sort where each
            // row came from.
            view->SetItemData(row, uint32_t(row));
        }
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < view->GetItemCount(); ++r)
            out << view->GetItemText(r, c);
        return out;
    }
    std::vector<uint32_t> data() const
    {
        std::vector<uint32_t> out;
        for (int r = 0; r < view->GetItemCount(); ++r)
            out.push_back(view->GetItemData(r));
        return out;
    }
};

TEST_F(SortViewTest, TwoPlainClicksSortAscendingThenDescendingWithTheArrowTurned)
{
    addRows({{"P10", "x"}, {"P2", "x"}, {"P1", "x"}});
    view->OnHeaderClick(1, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(column(1), QStringList({"P1", "P2", "P10"}));
    // P1 was row 2, P2 row 1 and P10 row 0, and their data now read in that order.
    EXPECT_EQ(data(), (std::vector<uint32_t>{2, 1, 0}));  // item data travel with their rows
    EXPECT_EQ(view->GetHeader()->SortImage(1), CSortableHeaderCtrl::IDB_HDRUP);
    view->OnHeaderClick(1, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(column(1), QStringList({"P10", "P2", "P1"}));
    EXPECT_EQ(view->GetHeader()->SortImage(1), CSortableHeaderCtrl::IDB_HDRDOWN);
    // A plain click on another column takes the arrow away from this one.
    view->OnHeaderClick(2, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(view->GetHeader()->SortImage(1), 0);
    // A plain click replaces the sort keys and does not add to them, so column 1 is no longer one.
    EXPECT_EQ(view->m_arrSortKeys, std::vector<int>{2});
}

TEST_F(SortViewTest, EqualTextsKeepTheirOrderInBothDirections)
{
    addRows({{"b", "1"}, {"a", "2"}, {"b", "3"}, {"a", "4"}});
    view->SortByColumn(1, false);
    EXPECT_EQ(column(2), QStringList({"2", "4", "1", "3"}));
    // The second sort turns the direction, but it is not the first result reversed: within the
    // equal names, 1 still precedes 3 and 2 precedes 4.
    view->SortByColumn(1, false);
    EXPECT_EQ(column(2), QStringList({"1", "3", "2", "4"}));
}

TEST_F(SortViewTest, ARightClickOnTheHeaderSortsNothing)
{
    addRows({{"b", "1"}, {"a", "2"}});
    view->OnHeaderClick(1, Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(column(1), QStringList({"b", "a"}));
    EXPECT_TRUE(view->m_arrSortKeys.empty());
}

TEST_F(SortViewTest, CtrlClickAddsKeysAndMovesAnExistingKeyToTheEnd)
{
    addRows({{"b", "y"}, {"a", "y"}, {"b", "x"}, {"a", "x"}});
    view->OnHeaderClick(1, Qt::LeftButton, Qt::NoModifier);  // name ascending
    view->OnHeaderClick(2, Qt::LeftButton, Qt::ControlModifier);  // then kind ascending
    EXPECT_EQ(view->m_arrSortKeys, (std::vector<int>{1, 2}));
    // The two columns are joined into one list: the names of the four rows first, then their
    // kinds, so the rows read a/x, a/y, b/x, b/y.
    EXPECT_EQ(column(1) + column(2), QStringList({"a", "a", "b", "b", "x", "y", "x", "y"}));
    // Ctrl on the primary key: it becomes the last key, now descending; kind stays
    // ascending and becomes primary.
    view->OnHeaderClick(1, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(view->m_arrSortKeys, (std::vector<int>{2, 1}));
    EXPECT_EQ(column(2) + column(1), QStringList({"x", "x", "y", "y", "b", "a", "b", "a"}));
    EXPECT_EQ(view->GetHeader()->SortImage(1), CSortableHeaderCtrl::IDB_HDRDOWN);
    EXPECT_EQ(view->GetHeader()->SortImage(2), CSortableHeaderCtrl::IDB_HDRUP);
}

TEST_F(SortViewTest, AClickOnTheHeaderWidgetSorts)
{
    addRows({{"P10", "x"}, {"P2", "x"}});
    QHeaderView* header = view->GetListCtrl().header();
    const int x = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
    // Sent to the header widget itself, not to OnHeaderClick, so this also checks that the view
    // receives the header's clicks.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    EXPECT_EQ(column(1), QStringList({"P2", "P10"}));
}

TEST_F(SortViewTest, StoredWidthsAreRestoredAndSmallOrMissingOnesFitted)
{
    addRows({{"a", "b"}});
    // The name selects the profile entry that LoadColumnWidths reads, so it has to be set before
    // the call.
    view->SetProfileEntryName(QStringLiteral("TESTVIEW"));
    WriteProfileString(QStringLiteral("ColumnWidths"), QStringLiteral("TESTVIEW"), QStringLiteral("48,160,60"));
    view->LoadColumnWidths();
    EXPECT_EQ(view->GetColumnWidth(0), 48);
    EXPECT_EQ(view->GetColumnWidth(1), 160);
    EXPECT_EQ(view->GetColumnWidth(2), 60);

    // 30 is too small for column 0, and there is no third value for column 2, so both must be
    // fitted to their contents.
    WriteProfileString(QStringLiteral("ColumnWidths"), QStringLiteral("TESTVIEW"), QStringLiteral("30,160"));
    // Widths of 300 and 5 lie outside the range checked below, so the check passes only if the
    // load really sets both columns.
    view->SetColumnWidth(0, 300);
    view->SetColumnWidth(2, 5);
    view->LoadColumnWidths();
    EXPECT_EQ(view->GetColumnWidth(1), 160);
    for (int c : {0, 2}) {
        EXPECT_GE(view->GetColumnWidth(c), 40) << c;
        EXPECT_LE(view->GetColumnWidth(c), 100) << c;
    }
}

TEST_F(SortViewTest, TheWidthsAreSavedWhenTheViewGoes)
{
    view->SetProfileEntryName(QStringLiteral("SAVEVIEW"));
    view->SetColumnWidth(0, 48);
    view->SetColumnWidth(1, 160);
    view->SetColumnWidth(2, 61);
    // Destroying the view is what writes the widths, as one comma-separated entry in column order.
    view.reset();
    EXPECT_EQ(GetProfileString(QStringLiteral("ColumnWidths"), QStringLiteral("SAVEVIEW")), QStringLiteral("48,160,61"));
}

// --- Editing

struct EditCase {
    int column;
    const char* text;  // typed into the editor; nullptr cancels with Escape
    const char* expected[3];
};

TEST_F(SortViewTest, OnlyANonEmptyEditOfColumnOneIsWrittenBack)
{
    const EditCase cases[] = {
        {1, "renamed", {"1", "renamed", "kind"}},
        {1, "", {"1", "name", "kind"}},
        {1, nullptr, {"1", "name", "kind"}},
        {0, "99", {"1", "name", "kind"}},
        {2, "other", {"1", "name", "kind"}},
    };
    for (const EditCase& c : cases) {
        // Each case starts again from one fresh row, so an edit written back in one case cannot
        // pass for the result of the next.
        view->DeleteAllItems();
        addRows({{"name", "kind"}});
        // Selected beforehand so that the last check of the loop means something: the end of an
        // edit, committed or not, leaves the row unselected.
        view->SetItemSelected(0, true);
        const QRect r = view->GetItemRect(0);
        QHeaderView* header = view->GetListCtrl().header();
        // EditLabel works out the column from the x of this point, so the middle of the column
        // wanted is used: 60 + 120 / 2 = 120 for column 1.
        const QPoint at(header->sectionViewportPosition(c.column) + header->sectionSize(c.column) / 2, r.center().y());
        ASSERT_TRUE(view->EditLabel(0, at)) << c.column;
        EXPECT_EQ(view->m_nEditColumn, c.column);
        CLVEdit* edit = view->GetEditControl();
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->text(), view->GetItemText(0, c.column));
        if (c.text) {
            edit->setText(QString::fromLatin1(c.text));
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            // The text is changed before Escape, so an edit written back by mistake would show in
            // the cell.
            edit->setText(QStringLiteral("typed"));
            QTest::keyClick(edit, Qt::Key_Escape);
        }
        settle();
        EXPECT_EQ(view->GetEditControl(), nullptr);
        // -1 means that no edit is under way.
        EXPECT_EQ(view->m_nEditColumn, -1);
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(view->GetItemText(0, col), QString::fromLatin1(c.expected[col])) << c.column << " " << col;
        EXPECT_FALSE(view->IsItemSelected(0));
    }
}

TEST_F(SortViewTest, AViewClosedDuringAnEditGoesQuietly)
{
    addRows({{"name", "kind"}});
    QHeaderView* header = view->GetListCtrl().header();
    ASSERT_TRUE(view->EditLabel(0, QPoint(header->sectionViewportPosition(1) + 5, view->GetItemRect(0).center().y())));
    view->GetEditControl()->setText(QStringLiteral("typed"));
    view->SetProfileEntryName(QStringLiteral("EDITVIEW"));
    view.reset();
    // Events still queued for the closed editor run now, after the view has gone, and must not
    // touch it.
    settle();
    // The open edit does not keep the widths from being saved; they are those given in SetUp.
    EXPECT_EQ(GetProfileString(QStringLiteral("ColumnWidths"), QStringLiteral("EDITVIEW")), QStringLiteral("60,120,80"));
}

TEST_F(SortViewTest, ARebuildDuringAnEditEndsItWithoutWritingBack)
{
    addRows({{"name", "kind"}});
    QHeaderView* header = view->GetListCtrl().header();
    ASSERT_TRUE(view->EditLabel(0, QPoint(header->sectionViewportPosition(1) + 5, view->GetItemRect(0).center().y())));
    view->GetEditControl()->setText(QStringLiteral("typed"));
    view->DeleteAllItems();
    settle();
    EXPECT_EQ(view->GetEditControl(), nullptr);
    EXPECT_EQ(view->m_nEditColumn, -1);
    addRows({{"again", "kind"}});
    // The new row stands where the edited one was, so a late write of "typed" would land in it.
    EXPECT_EQ(view->GetItemText(0, 1), QStringLiteral("again"));
}

TEST_F(SortViewTest, AnEditOutsideEveryColumnIsRefused)
{
    addRows({{"name", "kind"}});
    const QRect r = view->GetItemRect(0);
    QHeaderView* header = view->GetListCtrl().header();
    const int right = header->sectionViewportPosition(2) + header->sectionSize(2);
    // Makes sure the point used next is still inside the viewport, so that the refusal is due to
    // the missing column and not to a point outside the list.
    ASSERT_LT(right + 10, view->GetListCtrl().viewport()->width());
    EXPECT_FALSE(view->EditLabel(0, QPoint(right + 5, r.center().y())));
    EXPECT_EQ(view->GetEditControl(), nullptr);
    EXPECT_EQ(view->m_nEditColumn, -1);
    EXPECT_EQ(view->GetItemText(0, 1), QStringLiteral("name"));
}

TEST_F(SortViewTest, AClickOnTheOneSelectedRowStartsAnEditOfTheCellUnderTheCursor)
{
    addRows({{"name", "kind"}});
    QWidget* viewport = view->GetListCtrl().viewport();
    QHeaderView* header = view->GetListCtrl().header();
    const QPoint at(header->sectionViewportPosition(1) + 10, view->GetItemRect(0).center().y());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(view->IsItemSelected(0));
    EXPECT_EQ(view->GetEditControl(), nullptr);  // the first click only selects
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    // A click can turn out to be the first half of a double click until this interval has passed,
    // so the editor opens only afterwards.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    ASSERT_TRUE(view->GetEditControl());
    EXPECT_EQ(view->m_nEditColumn, 1);
    // Ends the edit, so the view is not torn down with its editor open, which a test of its own
    // covers.
    QTest::keyClick(view->GetEditControl(), Qt::Key_Escape);
}

}
