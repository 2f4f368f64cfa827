// The pile list's header in the program's window at its first-run size, on a copy of the
// bundled sample project: the narrow pane cannot give every column its heading's width, so a
// heading that is cut off shows whole as the tool tip of its section.
#include "MultiColumnSortListView.h"
#include "PileView.h"
#include "WindowFixture.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>

using namespace xoq;
using xoqtest::XoqViewWindow;

namespace {

// The tool tip the header shows for a rest of the pointer at pos, or an empty text for none.
QString toolTipAt(QHeaderView* header, QPoint pos)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, pos, header->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(header->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}

TEST_F(XoqViewWindow, AHeadingTheNarrowListCutsOffShowsWholeAsItsToolTip)
{
    auto* list = dynamic_cast<CPileView*>(frame->PileView());
    ASSERT_TRUE(list);
    QHeaderView* header = list->GetListCtrl().header();
    ASSERT_EQ(header->count(), 3);
    const QRect visible = header->viewport()->rect();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int cut = 0;
    for (int c = 0; c < header->count(); ++c) {
        const QString heading = list->GetColumnText(c);
        const QRect section = QRect(header->sectionViewportPosition(c), 0, header->sectionSize(c), header->height())
                                  .intersected(visible);
        ASSERT_FALSE(section.isEmpty()) << "column " << c << " lies wholly outside the pane";
        const bool whole = section.width() >= header->fontMetrics().horizontalAdvance(heading) + 2 * margin;
        const QString tip = toolTipAt(header, section.center());
        if (whole) {
            EXPECT_TRUE(tip.isEmpty()) << qPrintable(heading) << ": shown whole, yet a tool tip " << qPrintable(tip);
        } else {
            ++cut;
            EXPECT_EQ(tip, heading) << "column " << c << " shows " << section.width() << " px of its heading";
        }
    }
    // The first-run pane is 150 px wide: the validity column runs past its edge.
    EXPECT_GE(cut, 1);
}
