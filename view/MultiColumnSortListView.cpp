/*
 * Sorts a list by one or several columns, comparing digit runs in the text by value, and keeps the
 * column widths in the profile. A header click goes through itemClicked and OnHeaderClick to
 * SortByColumn, which runs one CSortClass pass per sort key; a pass snapshots the rows and hands
 * the list their new order. Several keys work together because the sort is stable and the least
 * significant key is sorted first. m_arrAscending holds the direction a column's next click will
 * use, so it is flipped after the click's sort.
 */
#include "MultiColumnSortListView.h"

#include "app/Profile.h"
#include "common/TextConvert.h"

#include <QHelpEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStringList>
#include <QToolTip>
#include <algorithm>

namespace xoq {

namespace {

// ASCII digits only; QChar::isDigit() would also accept other scripts' digits, which the
// comparison by code unit below does not handle as values.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Three-way natural comparison; 0 only for texts that compare equal all through.
int naturalOrder(const QString& a, const QString& b)
{
    const qsizetype d = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < d) {
        if (isDigit(a[i]) && isDigit(b[i])) {
            qsizetype ea = i, eb = i;
            while (ea < a.size() && isDigit(a[ea]))
                ++ea;
            while (eb < b.size() && isDigit(b[eb]))
                ++eb;
            // Values of any length: without leading zeros, the longer run is larger, and
            // runs of equal length compare digit by digit.
            qsizetype sa = i, sb = i;
            // Stops one short of the end so that a run of zeros keeps its last digit: "000" counts
            // as "0". For "007" against "10" the lengths left are 1 and 2, so 007 is smaller.
            while (sa < ea - 1 && a[sa] == u'0')
                ++sa;
            while (sb < eb - 1 && b[sb] == u'0')
                ++sb;
            const qsizetype la = ea - sa, lb = eb - sb;
            if (la != lb)
                return la > lb ? 1 : -1;
            for (qsizetype k = 0; k < la; ++k)
                if (a[sa + k] != b[sb + k])
                    return a[sa + k] > b[sb + k] ? 1 : -1;
            // Equal values: fewer digits sorts after (007 before 7).
            if (ea - i != eb - i)
                return (ea - i) < (eb - i) ? 1 : -1;
            // Both runs have the same length here, so one index still serves both texts. Runs that
            // differ in leading zeros have already returned, before any later text counts: "007b"
            // sorts before "7a".
            i = ea;
            continue;
        }
        if (a[i] != b[i])
            return a[i].unicode() > b[i].unicode() ? 1 : -1;
        ++i;
    }
    if (a.size() == b.size())
        return 0;
    // One text is a prefix of the other; the longer sorts after.
    return a.size() > b.size() ? 1 : -1;
}

QPixmap triangle(bool up)
{
    QPixmap pm(9, 9);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 128, 128));
    const QPolygon shape = up ? QPolygon({QPoint(4, 1), QPoint(8, 7), QPoint(0, 7)})
                              : QPolygon({QPoint(0, 1), QPoint(8, 1), QPoint(4, 7)});
    p.drawPolygon(shape);
    return pm;
}

}

// Never answers 0: equal texts give -1 in either order. That makes it unfit as a sort predicate,
// which must find equal texts unordered, so Sort calls naturalOrder instead.
int CompareNatural(const QString& a, const QString& b)
{
    return naturalOrder(a, b) > 0 ? 1 : -1;
}

// --- Header

CSortableHeaderCtrl::CSortableHeaderCtrl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_bmpUp(triangle(true)), m_bmpDown(triangle(false))
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setStretchLastSection(false);
    // sectionClicked carries no modifiers, so they come from the last mouse release.
    connect(this, &QHeaderView::sectionClicked, this,
            [this](int section) { emit itemClicked(section, Qt::LeftButton, m_lastModifiers); });
}

CSortableHeaderCtrl::~CSortableHeaderCtrl() = default;

void CSortableHeaderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // Must be stored before the base call, which emits sectionClicked from inside it.
    m_lastModifiers = event->modifiers();
    QHeaderView::mouseReleaseEvent(event);
}

QString CSortableHeaderCtrl::CutHeading(int column) const
{
    if (column < 0 || !model() || column >= count() || isSectionHidden(column))
        return QString();
    const QRect section(sectionViewportPosition(column), 0, sectionSize(column), height());
    // Counts only the part inside the viewport, so a section scrolled partly out is cut too: 80
    // wide at x 150 in a 200 pixel viewport shows 50, and a heading that needs 70 gets a tip.
    const int shown = section.intersected(viewport()->rect()).width();
    if (shown >= sectionSizeHint(column))
        return QString();
    return model()->headerData(column, orientation(), Qt::DisplayRole).toString();
}

bool CSortableHeaderCtrl::viewportEvent(QEvent* event)
{
    // The list pane is narrow: a heading it cuts shows whole as the tool tip of its section.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = CutHeading(logicalIndexAt(help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QHeaderView::viewportEvent(event);
}

void CSortableHeaderCtrl::SetSortImage(int column, bool ascending)
{
    if (column < 0 || !model() || column >= count())
        return;
    // Grows on demand; 0 marks a column without an image, as does an index past the end.
    if (m_images.size() <= size_t(column))
        m_images.resize(size_t(column) + 1, 0);
    m_images[size_t(column)] = ascending ? IDB_HDRUP : IDB_HDRDOWN;
    model()->setHeaderData(column, Qt::Horizontal, QIcon(ascending ? m_bmpUp : m_bmpDown), Qt::DecorationRole);
}

void CSortableHeaderCtrl::RemoveSortImage(int column)
{
    if (column < 0 || !model() || column >= count())
        return;
    if (size_t(column) < m_images.size())
        m_images[size_t(column)] = 0;
    model()->setHeaderData(column, Qt::Horizontal, QVariant(), Qt::DecorationRole);
}

void CSortableHeaderCtrl::RemoveAllSortImages()
{
    for (int c = 0; c < count(); ++c)
        RemoveSortImage(c);
}

int CSortableHeaderCtrl::SortImage(int column) const
{
    return column >= 0 && size_t(column) < m_images.size() ? m_images[size_t(column)] : 0;
}

// --- Sorter

CSortClass::CSortClass(CListEditView* list, int column) : m_pList(list), m_nColumn(column)
{
    const int n = list->GetItemCount();
    m_items.reserve(size_t(n));
    // Each item remembers its row at this moment. Once Sort has reordered the list these numbers
    // are stale, so a sorter serves for one Sort.
    for (int row = 0; row < n; ++row)
        m_items.push_back({list->GetItemText(row, column), list->GetItemData(row), row});
}

CSortClass::~CSortClass() = default;

void CSortClass::Sort(bool ascending)
{
    std::vector<CSortItem> sorted = m_items;
    // Descending swaps the arguments rather than reversing the result, so equal rows keep their
    // present order both ways. The multi-key sort depends on that.
    std::stable_sort(sorted.begin(), sorted.end(), [ascending](const CSortItem& x, const CSortItem& y) {
        return ascending ? naturalOrder(x.text, y.text) < 0 : naturalOrder(y.text, x.text) < 0;
    });
    // Old row numbers in their new order: "b", "a", "c" ascending gives 1, 0, 2.
    std::vector<int> order;
    order.reserve(sorted.size());
    for (const CSortItem& s : sorted)
        order.push_back(s.row);
    m_pList->ReorderRows(order);
}

// --- The view

CMultiColumnSortListView::CMultiColumnSortListView(QWidget* parent) : CListEditView(parent)
{
    // Made without a parent; setHeader takes ownership.
    m_pHeader = new CSortableHeaderCtrl;
    GetListCtrl().setHeader(m_pHeader);
    // Taking the header over resets its clickability.
    m_pHeader->setSectionsClickable(true);
    connect(m_pHeader, &CSortableHeaderCtrl::itemClicked, this,
            [this](int column, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                OnHeaderClick(column, button, modifiers);
            });
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
}

CMultiColumnSortListView::~CMultiColumnSortListView()
{
    // The base part, and with it the list control, still exists here, so the widths can be read.
    SaveColumnWidths();
}

bool CMultiColumnSortListView::LoadColumnWidths()
{
    // Works on the columns present now, so they must be inserted first.
    for (int c = 0; c < GetColumnCount(); ++c)
        RestoreColumnWidth(c);
    return true;
}

void CMultiColumnSortListView::SaveColumnWidths()
{
    // A list whose columns were never made has nothing to keep.
    if (m_strEntry.isEmpty() || GetColumnCount() == 0)
        return;
    QStringList widths;
    for (int c = 0; c < GetColumnCount(); ++c)
        widths << QString::number(GetColumnWidth(c));
    WriteProfileString(QLatin1String(kProfileSection), m_strEntry, widths.join(u','));
}

void CMultiColumnSortListView::RestoreColumnWidth(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    const QString stored =
        m_strEntry.isEmpty() ? QString() : GetProfileString(QLatin1String(kProfileSection), m_strEntry);
    const QStringList fields = stored.split(u',');
    const QString field = column < fields.size() ? fields[column] : QString();
    const int width = StrToInt(field.toStdString());
    // Below 40, the floor FitColumnWidth uses, a stored width is not taken: "120,30" restores
    // column 0 to 120 and fits column 1. No upper limit applies to a stored width.
    if (width > 39)
        SetColumnWidth(column, width);
    else
        FitColumnWidth(column);
}

void CMultiColumnSortListView::FitColumnWidth(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    CListViewCtrl& list = GetListCtrl();
    list.setUpdatesEnabled(false);
    const int content = list.ContentWidth(column);
    const int heading = list.header()->sectionSizeHint(column);
    // Content 25 and heading 33 give 40; content 180 gives 100.
    const int width = std::clamp(std::max(content, heading), 40, 100);
    SetColumnWidth(column, width);
    list.setUpdatesEnabled(true);
}

void CMultiColumnSortListView::OnHeaderClick(int column, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (button != Qt::LeftButton)
        return;
    SortByColumn(column, modifiers.testFlag(Qt::ControlModifier));
}

bool CMultiColumnSortListView::IsAscending(int column) const
{
    // A column with no entry yet counts as false, so its first click sorts descending unless
    // SetAscending was called before.
    return column >= 0 && size_t(column) < m_arrAscending.size() && m_arrAscending[size_t(column)];
}

void CMultiColumnSortListView::SetAscending(int column, bool ascending)
{
    if (column < 0)
        return;
    if (m_arrAscending.size() <= size_t(column))
        m_arrAscending.resize(size_t(column) + 1, false);
    m_arrAscending[size_t(column)] = ascending;
}

void CMultiColumnSortListView::SortPass(int column, bool ascending)
{
    // A fresh sorter for every pass, since the previous pass has moved the rows.
    CSortClass sorter(this, column);
    sorter.Sort(ascending);
}

void CMultiColumnSortListView::SortByColumn(int column, bool addKey)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    if (!addKey) {
        m_pHeader->RemoveAllSortImages();
        // A plain click drops the other keys, but their stored directions stay for later clicks.
        m_arrSortKeys.assign(1, column);
        const bool dir = IsAscending(column);
        SortPass(column, dir);
        m_pHeader->SetSortImage(column, dir);
        SetAscending(column, !dir);
        return;
    }
    // A column that is already a key moves to the end and becomes the least significant. Erasing
    // it first makes room, so it is accepted even at the limit, where a new column is ignored.
    const auto found = std::find(m_arrSortKeys.begin(), m_arrSortKeys.end(), column);
    if (found != m_arrSortKeys.end())
        m_arrSortKeys.erase(found);
    else if (m_arrSortKeys.size() >= size_t(kMaxSortKeys))
        return;
    m_arrSortKeys.push_back(column);
    // Least significant key first: the stable sort leaves the first key primary.
    const size_t last = m_arrSortKeys.size() - 1;
    for (size_t k = m_arrSortKeys.size(); k-- > 0;) {
        const int key = m_arrSortKeys[k];
        // The last key is the clicked one and takes its stored next direction. The flags of the
        // others were flipped after their own click, so negating them gives back the direction in
        // use. With column 2 sorted descending, Ctrl+click on 0 sorts by 0 first, then by 2, still
        // descending.
        const bool dir = k == last ? IsAscending(key) : !IsAscending(key);
        SortPass(key, dir);
        if (k == last) {
            m_pHeader->SetSortImage(key, dir);
            SetAscending(key, !dir);
        }
    }
}

}
