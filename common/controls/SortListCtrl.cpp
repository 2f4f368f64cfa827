/*
 * Shows rows in a tree widget and sorts them by the clicked column. A click reaches OnColumnClick,
 * which picks the direction, then SortByColumn, which tells the header where to paint its arrow,
 * takes the rows out, merge-sorts them through CompareRows and puts them back. Each cell text is
 * held twice, in the item for display and in SortRowData for comparing, so changes must go through
 * this class's methods. SaveColumnInfo and LoadColumnInfo pass the widths through the header's
 * Serialize to and from the profile; the headings must be set before loading.
 */
#include "SortListCtrl.h"

#include "Archive.h"
#include "CtrlId.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QTreeWidgetItem>
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace xoq {
namespace {

// The framework's profile of the application.
QSettings profile()
{
    // QSettings cannot be copied. Returning the unnamed temporary builds it directly in the
    // caller's place, which a named local would not allow.
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("xoq"));
}

// Leading blanks, an optional sign, then digits; stops at the first other character.
int leadingInt(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long v = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        v = v * 10 + (text[i++].unicode() - u'0');
        // Clamping after each digit keeps v * 10 within long long however many digits follow, and
        // keeps the negated result inside int. Text without digits gives 0.
        if (v > INT_MAX)
            v = INT_MAX;
    }
    return int(negative ? -v : v);
}

// True for an empty string too, so a blank cell next to a number is compared as digits and ranks
// equal to 0.
bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// dd/mm/yyyy: exactly ten characters, digits except the two slashes.
bool isSlashedDate(const QString& s)
{
    if (s.size() != 10)
        return false;
    for (int i = 0; i < 10; ++i) {
        const bool slash = i == 2 || i == 5;
        if (slash ? s[i] != u'/' : (s[i] < u'0' || s[i] > u'9'))
            return false;
    }
    return true;
}

int sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Digit strings by value, however long: no overflow, so equal values only for equal numbers.
int compareDigits(const QString& a, const QString& b)
{
    // Leading zeros are skipped first, so the longer remainder is the larger number: 007 against
    // 12 leaves lengths 1 and 2 and gives -1. All zeros and the empty string both leave length 0
    // and compare equal.
    int i = 0;
    while (i < a.size() && a[i] == u'0')
        ++i;
    int j = 0;
    while (j < b.size() && b[j] == u'0')
        ++j;
    const int la = a.size() - i;
    const int lb = b.size() - j;
    if (la != lb)
        return la < lb ? -1 : 1;
    for (; i < a.size(); ++i, ++j)
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
    return 0;
}

int compareDates(const QString& a, const QString& b)
{
    // Start and length of year, month and day, the most significant first: 31/12/2023 against
    // 01/01/2024 differs by -1 in the year, so month and day are not looked at.
    const int from[3] = {6, 3, 0};
    const int len[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k) {
        const int d = a.mid(from[k], len[k]).toInt() - b.mid(from[k], len[k]).toInt();
        if (d != 0)
            return d < 0 ? -1 : 1;
    }
    return 0;
}

// A one-pixel line from a up to, but not including, b: the line drawing the heading's arrow
// was designed for leaves out the end point, so adjoining lines do not overdraw each other.
void lineWithoutEnd(QPainter* painter, QPoint a, QPoint b)
{
    const int dx = std::abs(b.x() - a.x());
    const int dy = -std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1;
    const int sy = a.y() < b.y() ? 1 : -1;
    // Bresenham's steps for any direction: err weighs the two axes against each other and decides
    // whether x, y or both move. From (0,0) to (3,1) it starts at 2 and draws (0,0), (1,0) and
    // (2,1). Equal end points draw nothing.
    int err = dx + dy;
    int x = a.x();
    int y = a.y();
    while (x != b.x() || y != b.y()) {
        painter->drawPoint(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// A row's item with its sorting copy attached. RowData and SortByColumn cast top-level items to
// this type unchecked, so rows may only be added through AddItem. The member data hides
// QTreeWidgetItem::data() for calls through this type.
class SortRowItem : public QTreeWidgetItem {
public:
    SortRowData data;
};

}

// ---- CSortHeaderCtrl

CSortHeaderCtrl::CSortHeaderCtrl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

CSortHeaderCtrl::~CSortHeaderCtrl() = default;

// Only records and repaints; the rows are sorted by CSortListCtrl::SortByColumn. The whole
// viewport is updated because the old heading loses its arrow while the new one gains it.
void CSortHeaderCtrl::SetSortColumn(int column, bool ascending)
{
    m_nSortColumn = column;
    m_bAscending = ascending;
    m_OwnerDrawn.insert(column);
    viewport()->update();
}

void CSortHeaderCtrl::Serialize(Archive& ar)
{
    if (ar.isStoring()) {
        ar << int32_t(count());
        for (int i = 0; i < count(); ++i)
            ar << int32_t(sectionSize(i));
        return;
    }
    int32_t n = 0;
    ar >> n;
    // The count must match before it sizes the vector, which also rules out a negative n. The
    // widths that follow are then left unread.
    if (n != count())
        return;
    // All widths are read before the first resize, so data that ends early throws while the header
    // is still unchanged.
    std::vector<int32_t> widths(static_cast<size_t>(n));
    for (int32_t& w : widths)
        ar >> w;
    for (int i = 0; i < n; ++i)
        resizeSection(i, qMax(0, int(widths[size_t(i)])));
}

void CSortHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!IsOwnerDrawn(logicalIndex)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    DrawItem(painter, rect, logicalIndex);
}

void CSortHeaderCtrl::DrawItem(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setClipRect(rect);
    painter->fillRect(rect, palette().button());

    QString text;
    Qt::Alignment align = Qt::AlignLeft;
    if (model()) {
        text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString().left(255);
        const QVariant a = model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
        if (a.isValid()) {
            const auto h = Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask;
            if (h & Qt::AlignHCenter)
                align = Qt::AlignHCenter;
            else if (h & Qt::AlignRight)
                align = Qt::AlignRight;
        }
    }

    // Edges as the drawing code counts them: right and bottom exclusive.
    const int left = rect.x();
    const int top = rect.y();
    const int R = rect.x() + rect.width();
    const int B = rect.y() + rect.height();
    QRect label(left, top, rect.width(), rect.height());
    if (m_nPressed == logicalIndex)
        label.translate(1, 2);

    // The arrow and the margins scale with the height. At height 20 s is 5: a sorted heading 100
    // wide gives up 15 for the arrow and 5 on each side, leaving 75 for the text.
    const int s = rect.height() / 4;
    const bool sorted = logicalIndex == m_nSortColumn;
    if (sorted)
        label.setRight(label.right() - 3 * s);
    label.adjust(s, 0, -s, 0);
    if (!text.isEmpty() && label.width() > 0) {
        painter->setPen(palette().color(QPalette::ButtonText));
        const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, label.width());
        painter->drawText(label, int(align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip), shown);
    }

    if (sorted) {
        const QColor light = palette().color(QPalette::Light);
        const QColor shadow = palette().color(QPalette::Dark);
        auto poly = [&](const QColor& colour, std::initializer_list<QPoint> pts) {
            painter->setPen(QPen(colour, 0));
            const QPoint* prev = nullptr;
            for (const QPoint& p : pts) {
                if (prev)
                    lineWithoutEnd(painter, *prev, p);
                prev = &p;
            }
        };
        // With s 5, R 100, top 0 and B 20, the ascending triangle has its tip at (90,5) and its
        // base from (95,14) to (83,14); the descending one has its flat edge on top, from (84,5)
        // to (94,5).
        if (m_bAscending) {
            poly(light, {QPoint(R - 2 * s, top + s), QPoint(R - s, B - s - 1), QPoint(R - 3 * s - 2, B - s - 1)});
            poly(shadow, {QPoint(R - 3 * s - 1, B - s - 1), QPoint(R - 2 * s, top + s - 1)});
        } else {
            poly(light, {QPoint(R - s - 1, top + s), QPoint(R - 2 * s - 1, B - s)});
            poly(shadow, {QPoint(R - 2 * s - 2, B - s), QPoint(R - 3 * s - 1, top + s), QPoint(R - s - 1, top + s)});
        }
    }
    painter->restore();
}

void CSortHeaderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (sectionsClickable() && event->button() == Qt::LeftButton) {
        m_nPressed = logicalIndexAt(event->position().toPoint());
        viewport()->update();
    }
    QHeaderView::mousePressEvent(event);
}

void CSortHeaderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the base class runs, since that emits sectionClicked and so starts the sort
    // while still inside this call.
    if (m_nPressed >= 0) {
        m_nPressed = -1;
        viewport()->update();
    }
    QHeaderView::mouseReleaseEvent(event);
}

// ---- CSortListCtrl

CSortListCtrl::CSortListCtrl(QWidget* parent)
    : QTreeWidget(parent)
    , m_Header(new CSortHeaderCtrl(this))
{
    setHeader(m_Header);
    m_Header->setStretchLastSection(false);
    m_Header->setMinimumSectionSize(0);
    m_Header->setSectionsMovable(false);
    m_Header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Sorting is ours: Qt's own would resort on every insertion, and switching it off makes
    // the headings unclickable, so they are made clickable again afterwards.
    setSortingEnabled(false);
    m_Header->setSortIndicatorShown(false);
    m_Header->setSectionsClickable(true);
    connect(m_Header, &QHeaderView::sectionClicked, this, &CSortListCtrl::OnColumnClick);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { emit rowDoubleClicked(indexOfTopLevelItem(item)); });
}

CSortListCtrl::~CSortListCtrl() = default;

bool CSortListCtrl::SetHeadings(const QString& headings)
{
    qsizetype start = 0;
    for (;;) {
        // The comma is looked for first, so a semicolon before it belongs to the heading:
        // "Name;Size,60" makes one column.
        const qsizetype comma = headings.indexOf(u',', start);
        if (comma < 0)
            return true;
        const QString heading = headings.mid(start, comma - start);
        start = comma + 1;
        qsizetype semicolon = headings.indexOf(u';', start);
        // "Name,100;Size,60" first gives Name and 100 and moves start to 9; the last pair runs to
        // the end, 16, and start becomes 17, past the text, where no comma is found.
        if (semicolon < 0)
            semicolon = headings.size();
        const int width = leadingInt(headings.mid(start, semicolon - start));
        start = semicolon + 1;

        const int column = m_nColumns;
        setColumnCount(column + 1);
        if (columnCount() != column + 1)
            return false;
        QTreeWidgetItem* head = headerItem();
        head->setText(column, heading);
        head->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
        m_Header->resizeSection(column, qMax(0, width));
        ++m_nColumns;
        // Rows made before this column get an empty copy for it.
        for (int r = 0; r < topLevelItemCount(); ++r)
            RowData(r)->texts.append(QString());
    }
}

int CSortListCtrl::AddItem(const QStringList& texts)
{
    if (m_nColumns <= 0)
        return -1;
    // Each text goes to the item and to data.texts, so texts has exactly m_nColumns entries, which
    // SetItemText relies on when it indexes. A new row goes last, even in a sorted list.
    auto* item = new SortRowItem;
    for (int c = 0; c < m_nColumns; ++c) {
        const QString t = c < texts.size() ? texts[c] : QString();
        item->setText(c, t);
        item->data.texts.append(t);
    }
    addTopLevelItem(item);
    return indexOfTopLevelItem(item);
}

bool CSortListCtrl::DeleteItem(int row)
{
    if (row < 0 || row >= topLevelItemCount())
        return false;
    // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
    delete takeTopLevelItem(row);
    return true;
}

bool CSortListCtrl::DeleteAllItems()
{
    clear();
    return true;
}

bool CSortListCtrl::SetItemText(int row, int column, const QString& text)
{
    SortRowData* d = RowData(row);
    // A non-null d also proves that the row exists for topLevelItem below. The list is not sorted
    // again after the change.
    if (!d || column < 0 || column >= m_nColumns)
        return false;
    topLevelItem(row)->setText(column, text);
    d->texts[column] = text;
    return true;
}

bool CSortListCtrl::SetItemData(int row, uint32_t data)
{
    SortRowData* d = RowData(row);
    if (!d)
        return false;
    d->userData = data;
    return true;
}

uint32_t CSortListCtrl::GetItemData(int row) const
{
    const SortRowData* d = RowData(row);
    return d ? d->userData : 0;
}

QString CSortListCtrl::GetItemText(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && column >= 0 && column < m_nColumns ? item->text(column) : QString();
}

std::vector<int> CSortListCtrl::GetSelectedRows() const
{
    std::vector<int> rows;
    for (int r = 0; r < topLevelItemCount(); ++r)
        if (topLevelItem(r)->isSelected())
            rows.push_back(r);
    return rows;
}

bool CSortListCtrl::SetItemSelected(int row, bool selected)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return false;
    item->setSelected(selected);
    return true;
}

bool CSortListCtrl::SetFocusedItem(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return false;
    // NoUpdate moves the focus alone; the default would change the selection as well.
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    return true;
}

const SortRowData* CSortListCtrl::RowData(int row) const
{
    auto* item = static_cast<const SortRowItem*>(topLevelItem(row));
    return item ? &item->data : nullptr;
}

SortRowData* CSortListCtrl::RowData(int row)
{
    auto* item = static_cast<SortRowItem*>(topLevelItem(row));
    return item ? &item->data : nullptr;
}

void CSortListCtrl::OnColumnClick(int column)
{
    // A new column starts ascending; clicking the current one turns the direction round.
    const bool ascending = column != m_nSortColumn ? true : !m_bAscending;
    SortByColumn(column, ascending);
}

int CSortListCtrl::CompareTexts(const QString& a, const QString& b)
{
    // The kind is chosen by both texts, so that swapping them only negates the answer.
    if (allDigits(a) && allDigits(b))
        return compareDigits(a, b);
    if (isSlashedDate(a) && isSlashedDate(b))
        return compareDates(a, b);
    return sign(QString::localeAwareCompare(a, b));
}

int CSortListCtrl::CompareRows(const SortRowData& a, const SortRowData& b) const
{
    const int c = m_nSortColumn;
    const QString ta = c >= 0 && c < a.texts.size() ? a.texts[c] : QString();
    const QString tb = c >= 0 && c < b.texts.size() ? b.texts[c] : QString();
    // Descending swaps the arguments rather than reversing the list, so equal rows keep their
    // order in both directions. With no valid column both texts are empty and all rows compare
    // equal.
    return m_bAscending ? CompareTexts(ta, tb) : CompareTexts(tb, ta);
}

void CSortListCtrl::SortByColumn(int column, bool ascending)
{
    // Set before the merge, since CompareRows reads both members.
    m_nSortColumn = column;
    m_bAscending = ascending;
    m_Header->SetSortColumn(column, ascending);

    // Rows keep their selection and the focus across the sort.
    QTreeWidgetItem* current = currentItem();
    std::vector<std::pair<SortRowItem*, bool>> rows;
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = topLevelItem(r);
        rows.emplace_back(static_cast<SortRowItem*>(item), item->isSelected());
    }
    // Detaches the items without deleting them, but their selection is lost, hence the flags
    // gathered above.
    invisibleRootItem()->takeChildren();

    // A stable merge sort: it ends and keeps every row whatever the texts hold.
    std::vector<std::pair<SortRowItem*, bool>> tmp(rows.size());
    // Runs of width rows are merged pairwise: five rows take three passes, with width 1, 2 and 4.
    // The comparison can run in a circle, as 9 < 10 by number but 10 < 1a < 9 as text, which
    // std::stable_sort does not allow for.
    for (size_t width = 1; width < rows.size(); width *= 2) {
        for (size_t lo = 0; lo < rows.size(); lo += 2 * width) {
            const size_t mid = std::min(lo + width, rows.size());
            const size_t hi = std::min(lo + 2 * width, rows.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                // The right row goes first only when strictly smaller; taking it on a tie would
                // break the stability.
                if (CompareRows(rows[j].first->data, rows[i].first->data) < 0)
                    tmp[k++] = rows[j++];
                else
                    tmp[k++] = rows[i++];
            }
            while (i < mid)
                tmp[k++] = rows[i++];
            while (j < hi)
                tmp[k++] = rows[j++];
        }
        rows.swap(tmp);
    }
    QList<QTreeWidgetItem*> sorted;
    for (auto& r : rows)
        sorted.append(r.first);
    invisibleRootItem()->addChildren(sorted);
    if (current)
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    clearSelection();
    for (auto& r : rows)
        if (r.second)
            r.first->setSelected(true);
}

void CSortListCtrl::SaveColumnInfo()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        Archive ar(&buffer, Archive::Store);
        m_Header->Serialize(ar);
        ar.flush();
    }
    QSettings s = profile();
    s.setValue(QStringLiteral("ListCtrls/%1").arg(ctrlId(this)), buffer.data());
    s.sync();
}

void CSortListCtrl::LoadColumnInfo()
{
    const QByteArray bytes = profile().value(QStringLiteral("ListCtrls/%1").arg(ctrlId(this))).toByteArray();
    if (bytes.isEmpty())
        return;
    QBuffer buffer;
    // setData has no effect on an open buffer, so it precedes open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        Archive ar(&buffer, Archive::Load);
        m_Header->Serialize(ar);
    } catch (const ArchiveError&) {
        // A damaged layout leaves the widths as they are.
    }
    viewport()->update();
    m_Header->viewport()->update();
}

}
