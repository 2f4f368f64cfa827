/*
 * Drives the font face combo box and its preview tip against the fonts really installed on the
 * machine. The list has two parts, a block of recent faces with the newest on top and then the
 * installed faces in order, so a recent face that is installed appears twice. The fixture gathers
 * the expected faces before a test and skips it when the two faces it relies on are missing. Tests
 * store a face name before filling the list, because the fill puts that face into the recent block
 * if it is installed. Helpers then send focus events or open the list to play the user.
 */
#include "FontCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

// The faces the list is to offer, in the order it is to offer them: the scalable installed
// families by their UTF-16 units.
QStringList installedFaces()
{
    QStringList out;
    for (const QString& f : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(f) && QFontDatabase::isScalable(f))
            out.append(f);
    // Comparing plain units keeps the order independent of the locale: capital ASCII letters come
    // before small ones, where a locale-aware sort could mix them.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
    });
    // Removing repeats keeps the first of each name, so the sorted order survives.
    out.removeDuplicates();
    return out;
}

QStringList entries(const CFontCombo& c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out.append(c.itemText(i));
    return out;
}

// The recent entries form one block at the top, so counting ends at the first ordinary entry. The
// range test comes first, so the control is not asked about a row past the end.
int recentCount(const CFontCombo& c)
{
    int n = 0;
    while (n < c.count() && c.IsRecentEntry(n))
        ++n;
    return n;
}

void focusIn(QWidget* w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    // sendEvent runs the handler before it returns, so the effect can be checked at once and the
    // window need not have the real keyboard focus.
    QApplication::sendEvent(w, &e);
}

void focusOut(QWidget* w)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// The list of a shown control, opened as a click opens it.
void openList(CFontCombo& c)
{
    c.resize(200, 24);
    c.show();
    c.showPopup();
}

const QString kSans = QStringLiteral("Liberation Sans");
const QString kNarrow = QStringLiteral("Liberation Sans Narrow");

class FontComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        faces = installedFaces();
        // A skip in SetUp also keeps the test body from running, so the tests can take both faces
        // for granted.
        if (!faces.contains(kSans) || !faces.contains(kNarrow))
            GTEST_SKIP() << "the Liberation faces are not installed";
    }
    QStringList faces;
};

TEST_F(FontComboTest, FilledListStartsWithThePresetFaceThenEveryFaceInOrder)
{
    CFontCombo combo;
    EXPECT_EQ(combo.m_strFaceName, QStringLiteral("宋体"));
    // Replaces the default face before the fill, which reads it to seed the recent block.
    combo.m_strFaceName = kSans;
    combo.FillFontList();
    QStringList expected = faces;
    // The stored face is expected twice, on top and again at its place in the ordered part.
    expected.prepend(kSans);
    EXPECT_EQ(entries(combo), expected);
    EXPECT_EQ(recentCount(combo), 1);
    ASSERT_NE(combo.FontObj(kSans), nullptr);
    EXPECT_TRUE(combo.FontObj(kSans)->m_bRecent);
    EXPECT_FALSE(combo.FontObj(kNarrow)->m_bRecent);
}

TEST_F(FontComboTest, AFaceThatIsNotInstalledIsShownAndKeptAsItStands)
{
    for (const char* stored : {"楷体", "黑体", "宋体"}) {
        const QString face = QString::fromUtf8(stored);
        // Were the face installed, the fill would make it recent and the zero checked below would
        // be wrong.
        if (faces.contains(face))
            continue;  // installed here under that very name
        CFontCombo combo;
        combo.m_strFaceName = face;
        combo.FillFontList();
        EXPECT_EQ(recentCount(combo), 0) << stored;
        EXPECT_EQ(combo.count(), faces.size()) << stored;
        combo.SetFaceText(face);
        EXPECT_EQ(combo.currentText(), face) << stored;
        // The text is shown although no entry carries it, so there is no selected row.
        EXPECT_EQ(combo.SelectedEntry(), -1) << stored;
        // Passing through the control leaves it alone.
        focusIn(&combo);
        focusOut(&combo);
        EXPECT_EQ(combo.currentText(), face) << stored;
        // A typed name that is no face goes back to the stored one.
        focusIn(&combo);
        combo.lineEdit()->setText(QStringLiteral("No Such Face"));
        focusOut(&combo);
        EXPECT_EQ(combo.currentText(), face) << stored;
    }
}

TEST_F(FontComboTest, ATypedFaceNameIsKeptWhenAnEntryHasItInAnyCase)
{
    CFontCombo combo;
    combo.m_strFaceName = kSans;
    combo.FillFontList();
    combo.SetFaceText(kSans);
    focusIn(&combo);
    combo.lineEdit()->setText(QStringLiteral("liberation sans narrow"));
    focusOut(&combo);
    // The text stays as it was typed: the match ignores case, but the entry's own spelling is not
    // put in its place.
    EXPECT_EQ(combo.currentText(), QStringLiteral("liberation sans narrow"));
}

TEST_F(FontComboTest, SevenPicksLeaveTheSixNewestAtTheTop)
{
    // Seven picks need seven faces; the eighth leaves one that is not picked.
    if (faces.size() < 8)
        GTEST_SKIP() << "fewer than eight faces installed";
    CFontCombo combo;
    // A name that is not installed leaves the recent block empty, so what stands there later comes
    // from the picks alone.
    combo.m_strFaceName = QStringLiteral("No Such Face");
    combo.FillFontList();
    ASSERT_EQ(recentCount(combo), 0);
    const QStringList picked = faces.mid(0, 7);
    for (const QString& f : picked)
        combo.SelectFontName(f);
    ASSERT_EQ(recentCount(combo), CFontCombo::kMaxRecent);
    // Row 0 holds the seventh pick, picked[6], and row 5 the second, picked[1]. The first pick has
    // been pushed out.
    for (int i = 0; i < CFontCombo::kMaxRecent; ++i)
        EXPECT_EQ(combo.itemText(i), picked[6 - i]) << i;
    // A recent entry is an extra row: the ordered part keeps its full length.
    EXPECT_EQ(combo.count(), faces.size() + CFontCombo::kMaxRecent);
    // The first pick is back to its one entry in the ordered part, and no longer recent.
    EXPECT_EQ(entries(combo).count(picked[0]), 1);
    EXPECT_FALSE(combo.FontObj(picked[0])->m_bRecent);
    EXPECT_TRUE(combo.FontObj(picked[1])->m_bRecent);
}

TEST_F(FontComboTest, PickingARecentFaceAgainMovesItToTheTopAndSelectsIt)
{
    CFontCombo combo;
    combo.m_strFaceName = kSans;
    combo.FillFontList();
    combo.SelectFontName(kNarrow);
    ASSERT_EQ(combo.itemText(0), kNarrow);
    ASSERT_EQ(combo.itemText(1), kSans);
    combo.SelectFontName(kSans);
    EXPECT_EQ(combo.itemText(0), kSans);
    EXPECT_EQ(combo.itemText(1), kNarrow);
    EXPECT_EQ(recentCount(combo), 2);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), kSans);
    // Still two extra rows, so the second pick of the face moved its entry instead of adding
    // another.
    EXPECT_EQ(combo.count(), faces.size() + 2);
}

TEST_F(FontComboTest, AFaceWhoseNameStartsAnotherRecentFaceMovesOnlyItself)
{
    // "Liberation Sans Narrow" begins with "Liberation Sans": picking the shorter one again
    // must not take the longer one's entry.
    CFontCombo combo;
    combo.m_strFaceName = kSans;
    combo.FillFontList();
    combo.SelectFontName(kNarrow);
    combo.SelectFontName(kNarrow);  // recent already: to the top again
    combo.SelectFontName(kSans);
    EXPECT_EQ(entries(combo).mid(0, 2), (QStringList{kSans, kNarrow}));
    EXPECT_EQ(entries(combo).count(kSans), 2);
    EXPECT_EQ(entries(combo).count(kNarrow), 2);
    // Moving recent entries about must leave the ordered part below them complete and in order.
    EXPECT_EQ(entries(combo).mid(2), faces);
}

TEST_F(FontComboTest, ClosingTheListOnAnEntryMakesItTheFaceAndTheNewestRecent)
{
    CFontCombo combo;
    combo.m_strFaceName = kSans;
    combo.FillFontList();
    openList(combo);
    // The last match is the row in the ordered part, even if the face also had a recent entry
    // above it.
    const int row = entries(combo).lastIndexOf(kNarrow);
    combo.setCurrentIndex(row);
    combo.hidePopup();
    // Pending events are run before the checks, so that work put off by the closing would be done
    // too.
    QApplication::processEvents();
    EXPECT_EQ(combo.m_strFaceName, kNarrow);
    EXPECT_EQ(combo.itemText(0), kNarrow);
    EXPECT_TRUE(combo.IsRecentEntry(0));
    // The picked entry stays the shown one.
    EXPECT_EQ(combo.currentText(), kNarrow);
    EXPECT_FALSE(combo.Tip().isVisible());
}

TEST_F(FontComboTest, ClosingTheListWithATypedNameLeavesNoFace)
{
    CFontCombo combo;
    combo.m_strFaceName = kSans;
    combo.FillFontList();
    combo.SetFaceText(QStringLiteral("楷体"));
    openList(combo);
    combo.hidePopup();
    QApplication::processEvents();
    // Unlike leaving the field, closing the open list with no entry selected clears the face
    // instead of going back to the stored one. The one recent entry left is the face from the
    // fill.
    EXPECT_EQ(combo.m_strFaceName, QString());
    EXPECT_EQ(recentCount(combo), 1);
}

// A control whose page leaves the front is hidden, and Qt asks it to hide its list then,
// open or not: that is no close-up. A stored face that is not installed stays shown and
// remains the face, however often the page comes and goes.
TEST_F(FontComboTest, HidingTheControlKeepsAFaceThatIsNotInstalled)
{
    const QString face = QStringLiteral("No Such Face 7");
    ASSERT_FALSE(faces.contains(face));
    QWidget page;
    // The combo is declared after its parent, so it is destroyed first and detaches itself;
    // otherwise the page would try to delete an object on the stack.
    CFontCombo combo(&page);
    combo.m_strFaceName = face;
    combo.FillFontList();
    combo.SetFaceText(face);
    // The second round starts from the state the first one left behind, which catches damage done
    // by a hide that shows only when the page returns.
    for (int i = 0; i < 2; ++i) {
        page.show();
        QApplication::processEvents();
        page.hide();
        QApplication::processEvents();
    }
    EXPECT_EQ(combo.currentText(), face);
    EXPECT_EQ(combo.m_strFaceName, face);
    EXPECT_EQ(recentCount(combo), 0);
}

TEST_F(FontComboTest, TheTipShowsTheFaceInItselfAndNotTwiceForTheSameFace)
{
    CTipWnd tip;
    tip.ShowTip(100, 50, kSans);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.m_strText, kSans);
    EXPECT_EQ(tip.m_Font.family(), kSans);
    EXPECT_EQ(tip.m_Font.pixelSize(), 18);
    // The expected box is measured with the tip's own font and is eight pixels larger than the
    // text both ways.
    const QSize text = QFontMetrics(tip.m_Font).size(Qt::TextSingleLine, kSans);
    EXPECT_EQ(tip.geometry(), QRect(100, 50, text.width() + 8, text.height() + 8));
    tip.hide();
    // The face is the one shown last, so the call does nothing: the hidden tip stays hidden and
    // keeps its old position. A different face then shows it at the new place.
    tip.ShowTip(300, 60, kSans);
    EXPECT_FALSE(tip.isVisible());
    EXPECT_EQ(tip.pos(), QPoint(100, 50));
    tip.ShowTip(300, 60, kNarrow);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.pos(), QPoint(300, 60));
}

TEST_F(FontComboTest, AKnownFaceKeepsItsKind)
{
    CFontCombo combo;
    combo.AddFont(QStringLiteral("Face A"), 2);
    // Adding a known name again must not replace the kind stored first, so 2 stays.
    combo.AddFont(QStringLiteral("Face A"), 1);
    ASSERT_NE(combo.FontObj(QStringLiteral("Face A")), nullptr);
    EXPECT_EQ(combo.FontObj(QStringLiteral("Face A"))->m_nType, 2);
    EXPECT_EQ(combo.FontObj(QStringLiteral("Face B")), nullptr);
}

TEST_F(FontComboTest, TheHighlightedEntryOfTheOpenListIsPreviewedBesideIt)
{
    CFontCombo combo;
    combo.m_strFaceName = kSans;
    combo.FillFontList();
    combo.resize(200, 24);
    combo.show();
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    ASSERT_TRUE(list->isVisible());
    const int row = entries(combo).lastIndexOf(kNarrow);
    // This moves the highlight inside the open list without choosing the entry in the combo, which
    // is the moment the preview is meant for.
    list->setCurrentIndex(combo.model()->index(row, 0));
    EXPECT_TRUE(combo.Tip().isVisible());
    EXPECT_EQ(combo.Tip().m_strText, kNarrow);
    const QRect popup = list->window()->frameGeometry();
    EXPECT_EQ(combo.Tip().x(), popup.x() + popup.width() + 5);
    const QRect item = list->visualRect(combo.model()->index(row, 0));
    // QRect::bottom() is the last pixel row inside the item, so one more gives the row just below
    // it: top 40 and height 20 give 59, then 60. The tip is placed in screen coordinates, hence
    // the mapping.
    EXPECT_EQ(combo.Tip().y(), list->viewport()->mapToGlobal(QPoint(0, item.bottom() + 1)).y());
    combo.hidePopup();
    QApplication::processEvents();
    EXPECT_FALSE(combo.Tip().isVisible());
}

}
