/*
 * Tests a list control that sorts its rows when a heading is clicked, covering the columns built
 * from a headings string, the comparison of cell texts, row data and selection, stored column
 * widths and the painted arrow. The helpers read a column back in display order, click a heading
 * through mouse events and open the settings file where the widths are kept. Tests set the
 * headings first, since rows cannot be added without columns and stored widths are checked against
 * the column count. Sorting is reached in two ways, by a click, which toggles the direction, or by
 * a direct call that names it.
 */
#include "SortListCtrl.h"

#include "ByteWriter.h"
#include "CtrlId.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSettings>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

QStringList column(const CSortListCtrl& list, int c)
{
    QStringList out;
    for (int r = 0; r < list.GetItemCount(); ++r)
        out << list.GetItemText(r, c);
    return out;
}

void clickHeading(CSortListCtrl& list, int c)
{
    // The header is a scroll area, and its viewport is the widget that handles the mouse, so the
    // events have to go there.
    QWidget* vp = list.m_Header->viewport();
    // The middle of the section is hit because a press near its edge would start a resize instead
    // of a click.
    const QPointF at(list.m_Header->sectionViewportPosition(c) + list.m_Header->sectionSize(c) / 2,
                    list.m_Header->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    QApplication::sendEvent(vp, &release);
}

QSettings profile()
{
    // QSettings cannot be copied; returning the new object directly works because it is built in
    // the caller's place.
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("xoq"));
}

struct HeadingsCase {
    const char* headings;
    QStringList titles;
    std::vector<int> widths;
};

TEST(SortListCtrlTest, HeadingsStringMakesTheColumns)
{
    // A heading without a width is dropped, so "Name,100;Size" makes one column. Widths are read
    // loosely: the blank in " 40" is skipped, "+7x" gives 7, and the semicolon at the end adds no
    // column.
    const HeadingsCase cases[] = {
        {"供选处理方式,85", {QString::fromUtf8("供选处理方式")}, {85}},
        {"Name,100;Size,60", {"Name", "Size"}, {100, 60}},
        {"Name,100;Size", {"Name"}, {100}},
        {"A, 40;B,+7x;", {"A", "B"}, {40, 7}},
    };
    for (const HeadingsCase& c : cases) {
        CSortListCtrl list;
        EXPECT_TRUE(list.SetHeadings(QString::fromUtf8(c.headings))) << c.headings;
        // The control's own count and the one of the Qt widget beneath it must agree. Both are
        // asserted because the loop indexes the expected titles and widths.
        ASSERT_EQ(list.ColumnCount(), int(c.titles.size())) << c.headings;
        ASSERT_EQ(list.columnCount(), int(c.titles.size())) << c.headings;
        for (int i = 0; i < list.ColumnCount(); ++i) {
            EXPECT_EQ(list.headerItem()->text(i), c.titles[i]) << c.headings;
            EXPECT_EQ(list.m_Header->sectionSize(i), c.widths[size_t(i)]) << c.headings;
        }
    }
}

struct CompareCase {
    const char* a;
    const char* b;
    int expected;
};

TEST(SortListCtrlTest, ComparisonIsAntisymmetricAndPicksTheKindByBothTexts)
{
    // Two numbers compare by value and two dates by year, month and day; other pairs compare as
    // text. An empty text counts as zero. "31/01/2010" comes before "01/02/2010" as a date, though
    // its first character is larger. "1/02/2010" lacks the two-digit day, so that pair is text,
    // where '1' comes after '0'.
    const CompareCase cases[] = {
        {"9", "10", -1},
        {"100", "10", 1},
        {"007", "7", 0},
        {"", "0", 0},
        // Longer than any integer type: still by value.
        {"99999999999999999999", "100000000000000000000", -1},
        {"31/01/2010", "01/02/2010", -1},
        {"01/02/2011", "31/12/2010", 1},
        {"15/06/2010", "15/06/2010", 0},
        // Mixed kinds are compared as text, whichever row comes first.
        {"abc", "12", 1},
        {"12", "abc", -1},
        {"12", "01/02/2010", 1},
        {"abc", "abd", -1},
        {"1/02/2010", "01/02/2010", 1},
    };
    for (const CompareCase& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(CSortListCtrl::CompareTexts(a, b), c.expected) << c.a << " vs " << c.b;
        // Swapping the texts must flip the sign, or the result of a sort would depend on the order
        // the rows started in.
        EXPECT_EQ(CSortListCtrl::CompareTexts(b, a), -c.expected) << c.b << " vs " << c.a;
    }
}

struct SortCase {
    QStringList cells;
    QStringList ascending;
};

TEST(SortListCtrlTest, HeadingClicksSortAscendingThenToggle)
{
    // As plain text the numbers would sort as 10, 100, 9 and the dates by day first, so the
    // expected orders prove that the kind was recognised.
    const SortCase cases[] = {
        {{"10", "9", "100"}, {"9", "10", "100"}},
        {{"01/02/2010", "31/01/2010", "05/01/2009"}, {"05/01/2009", "31/01/2010", "01/02/2010"}},
        {{"pear", "apple", "fig"}, {"apple", "fig", "pear"}},
    };
    for (const SortCase& c : cases) {
        CSortListCtrl list;
        list.SetHeadings("Value,80");
        for (const QString& t : c.cells)
            list.AddItem(t);
        list.show();
        clickHeading(list, 0);
        EXPECT_EQ(column(list, 0), c.ascending);
        EXPECT_TRUE(list.IsAscending());
        clickHeading(list, 0);
        QStringList descending = c.ascending;
        // Reversing gives the descending order because no two cells in a case are equal.
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(column(list, 0), descending);
        EXPECT_FALSE(list.IsAscending());
    }
}

TEST(SortListCtrlTest, AnotherColumnSortsAscendingAndMovesTheArrow)
{
    CSortListCtrl list;
    list.SetHeadings("Name,80;Size,60");
    list.AddItem("b", "2");
    list.AddItem("a", "10");
    list.AddItem("c", "1");
    list.show();
    // Two clicks leave the first column descending, so the next click shows that a new column
    // starts ascending instead of taking over the old direction.
    clickHeading(list, 0);
    clickHeading(list, 0);
    EXPECT_EQ(column(list, 0), (QStringList{"c", "b", "a"}));
    clickHeading(list, 1);
    EXPECT_EQ(column(list, 1), (QStringList{"1", "2", "10"}));
    EXPECT_EQ(list.m_Header->SortColumn(), 1);
    EXPECT_TRUE(list.m_Header->IsAscending());
    // The heading that lost the arrow stays owner-drawn along with the new one.
    EXPECT_TRUE(list.m_Header->IsOwnerDrawn(0));
    EXPECT_TRUE(list.m_Header->IsOwnerDrawn(1));
}

TEST(SortListCtrlTest, RowsKeepTheirDataAndSelectionWhenSorted)
{
    CSortListCtrl list;
    list.SetHeadings("Name,80");
    list.AddItem("c");
    list.AddItem("a");
    list.AddItem("b");
    // The numbers follow the letters, c = 30, a = 10 and b = 20, so after sorting they must read
    // 10, 20, 30 if they moved with their rows.
    ASSERT_TRUE(list.SetItemData(0, 30));
    ASSERT_TRUE(list.SetItemData(1, 10));
    ASSERT_TRUE(list.SetItemData(2, 20));
    // Row 3 is one past the end: setting is refused, and reading gives 0.
    EXPECT_FALSE(list.SetItemData(3, 99));
    EXPECT_EQ(list.GetItemData(3), 0u);
    list.SetItemSelected(0, true);  // "c"
    list.SortByColumn(0, true);
    EXPECT_EQ(column(list, 0), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(list.GetItemData(0), 10u);
    EXPECT_EQ(list.GetItemData(1), 20u);
    EXPECT_EQ(list.GetItemData(2), 30u);
    // The selection belongs to the row "c", which went from row 0 to row 2.
    EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{2});
}

TEST(SortListCtrlTest, SetItemTextChangesWhatSortingReads)
{
    CSortListCtrl list;
    list.SetHeadings("Name,80;Size,40");
    list.AddItem("a", "5");
    list.AddItem("b", "7");
    // With 3 in place of 7, "b" drops below the 5 of "a" and comes first. Sorting by the texts
    // first added would leave the order as it was.
    ASSERT_TRUE(list.SetItemText(1, 1, "3"));
    EXPECT_FALSE(list.SetItemText(2, 0, "x"));
    EXPECT_FALSE(list.SetItemText(0, 2, "x"));
    list.SortByColumn(1, true);
    EXPECT_EQ(column(list, 0), (QStringList{"b", "a"}));
}

TEST(SortListCtrlTest, DeletingRowsAndAddingWithoutColumns)
{
    CSortListCtrl none;
    // Without a column there is nowhere to put the text, so the result is -1 and no row is made.
    EXPECT_EQ(none.AddItem("x"), -1);
    EXPECT_EQ(none.GetItemCount(), 0);

    CSortListCtrl list;
    list.SetHeadings("Name,80;Size,40");
    EXPECT_EQ(list.AddItem("a", "1"), 0);
    EXPECT_EQ(list.AddItem(QStringList{"b"}), 1);  // a missing text is empty
    EXPECT_EQ(list.GetItemText(1, 1), QString());
    EXPECT_EQ(list.AddItem("c", "3"), 2);
    EXPECT_TRUE(list.DeleteItem(1));
    // The row below moved up into the gap, so "c" is now row 1 and row 2 no longer exists.
    EXPECT_FALSE(list.DeleteItem(2));
    EXPECT_EQ(column(list, 0), (QStringList{"a", "c"}));
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(SortListCtrlTest, HeadingsThatAreNotClickableDoNotSort)
{
    CSortListCtrl list;
    list.SetHeadings("Name,80");
    list.AddItem("b");
    list.AddItem("a");
    list.m_Header->setSectionsClickable(false);
    list.show();
    clickHeading(list, 0);
    EXPECT_EQ(column(list, 0), (QStringList{"b", "a"}));
    // No column has been sorted yet, which is reported as -1.
    EXPECT_EQ(list.SortColumn(), -1);
}

TEST(SortListCtrlTest, ColumnWidthsGoThroughTheProfile)
{
    {
        CSortListCtrl list;
        // The control's id forms the settings key, so it has to be set before saving, and the
        // second list needs the same id to find the widths.
        setCtrlId(&list, 4711);
        list.SetHeadings("Name,80;Size,40");
        list.m_Header->resizeSection(0, 123);
        list.SaveColumnInfo();
    }
    // The stored value: the count, then each width, 32-bit little-endian.
    EXPECT_EQ(profile().value("ListCtrls/4711").toByteArray(), xoqtest::ByteWriter().i32(2).i32(123).i32(40).bytes());

    CSortListCtrl list;
    setCtrlId(&list, 4711);
    // The headings come before the load, since the stored count is compared with the columns
    // present. They start at 80, so the 123 seen afterwards can come only from the profile.
    list.SetHeadings("Name,80;Size,40");
    list.LoadColumnInfo();
    EXPECT_EQ(list.m_Header->sectionSize(0), 123);
    EXPECT_EQ(list.m_Header->sectionSize(1), 40);
}

TEST(SortListCtrlTest, StoredLayoutsThatDoNotFitAreIgnored)
{
    struct Case {
        QByteArray stored;
    };
    // The second layout has the right count but one width instead of two. Its 99 must not reach
    // the first column either: a layout is applied whole or not at all.
    const Case cases[] = {
        {xoqtest::ByteWriter().i32(3).i32(1).i32(2).i32(3).bytes()},  // another column count
        {xoqtest::ByteWriter().i32(2).i32(99).bytes()},              // ends early
        {xoqtest::ByteWriter().u16(2).bytes()},                      // not even a count
    };
    for (const Case& c : cases) {
        // The temporary settings object is gone at the end of this statement, so the value is
        // stored before the list loads it.
        profile().setValue("ListCtrls/4712", c.stored);
        CSortListCtrl list;
        setCtrlId(&list, 4712);
        list.SetHeadings("Name,80;Size,40");
        list.LoadColumnInfo();
        EXPECT_EQ(list.m_Header->sectionSize(0), 80);
        EXPECT_EQ(list.m_Header->sectionSize(1), 40);
    }
}

// The arrow is drawn in the highlight and shadow colours near the heading's right edge.
TEST(SortListCtrlTest, SortedHeadingDrawsTheArrow)
{
    for (bool ascending : {true, false}) {
        CSortListCtrl list;
        // The face, highlight and shadow get three different colours, so one pixel tells which of
        // them was drawn there.
        QPalette pal = list.palette();
        pal.setColor(QPalette::Button, QColor(200, 200, 200));
        pal.setColor(QPalette::Light, QColor(255, 255, 255));
        pal.setColor(QPalette::Dark, QColor(0, 0, 128));
        list.m_Header->setPalette(pal);
        list.SetHeadings(",80");  // no text, so only the arrow is drawn
        list.resize(200, 100);
        list.show();
        list.SortByColumn(0, ascending);

        QImage image(list.m_Header->size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        list.m_Header->render(&image);
        const int h = list.m_Header->height();
        // The arrow is measured in quarters of the heading's height. With a height of 24, s is 6,
        // and the base of the ascending arrow lies on row 24 - 6 - 1 = 17, sampled at x = 80 - 12
        // = 68. Its left side starts at x = 80 - 18 - 1 = 61, and x = 60 is plain face again.
        const int s = h / 4;
        // The right edge of the one heading, which is 80 wide and starts at 0.
        const int R = 80;
        // In a very low heading the sampled points would crowd together and prove nothing.
        ASSERT_GT(s, 2);
        const QColor face(200, 200, 200), light(255, 255, 255), shadow(0, 0, 128);
        if (ascending) {
            EXPECT_EQ(image.pixelColor(R - 2 * s, h - s - 1), light);      // the base
            EXPECT_EQ(image.pixelColor(R - 3 * s - 1, h - s - 1), shadow);  // the left side starts here
            EXPECT_EQ(image.pixelColor(R - 3 * s - 2, h - s - 1), face);    // a line's end is left out
        } else {
            // The shadow's last line stops short of the highlight's first point.
            EXPECT_EQ(image.pixelColor(R - s - 1, s), light);
            EXPECT_EQ(image.pixelColor(R - 3 * s - 1, s), shadow);
        }
        EXPECT_EQ(image.pixelColor(5, h / 2), face);  // button face elsewhere
    }
}

}
