#include "DialogUnits.h"

#include "CtrlId.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>
#include <vector>

namespace xoq {

namespace {

// Room kept free between a grown control and what stops it.
constexpr int kGap = 4;        // a neighbouring control: less and a text reads as touching it
constexpr int kBoxInset = 4;   // the frame of a group box around it
constexpr int kEdge = 4;       // the dialog's edge

QStyleOptionButton buttonOption(const QAbstractButton* b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.rect = b->rect();
    return opt;
}

void paintWrapped(QAbstractButton* b, QStyle::ControlElement element, QStyle::SubElement contents,
                  const QStyleOptionButton& full)
{
    // The style draws the indicator (and the focus) without a text; the text is drawn wrapped
    // in the room the style gives it.
    QStylePainter p(b);
    QStyleOptionButton bare = full;
    bare.text.clear();
    p.drawControl(element, bare);
    const QRect room = b->style()->subElementRect(contents, &full, b);
    p.drawItemText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, full.palette,
                   b->isEnabled(), full.text, QPalette::WindowText);
}

QString controlText(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->pixmap().isNull() ? l->text() : QString();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    return QString();
}

bool wraps(const QWidget* w) { return w->property("wordWrap").toBool(); }

int textFlags(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return int(l->alignment());
    return int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic);
}

// The width the control needs to show its text on one line.
int singleLineWidth(const QWidget* w, const QString& text)
{
    const QFontMetrics fm(w->font());
    const bool radio = qobject_cast<const QRadioButton*>(w);
    if (radio || qobject_cast<const QCheckBox*>(w)) {
        const auto* b = static_cast<const QAbstractButton*>(w);
        const QStyleOptionButton opt = buttonOption(b);
        const QSize ts = fm.size(Qt::TextShowMnemonic, text);
        return b->style()->sizeFromContents(radio ? QStyle::CT_RadioButton : QStyle::CT_CheckBox, &opt, ts, b).width();
    }
    const int chrome = w->width() - TextRoom(w).width();
    return fm.size(textFlags(w) & Qt::TextShowMnemonic, text).width() + chrome;
}

// The size the text takes in the room the control gives it, wrapped or on its lines.
QSize textSize(const QWidget* w, const QString& text)
{
    const QFontMetrics fm(w->font());
    if (!wraps(w))
        return fm.size(textFlags(w) & Qt::TextShowMnemonic, text);
    const QRect room = TextRoom(w);
    return fm.boundingRect(QRect(0, 0, std::max(1, room.width()), 100000), textFlags(w) | Qt::TextWordWrap, text).size();
}

bool beside(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

// How far w may reach to the right (rightmost x) or the left (leftmost x) in its parent;
// byEdge tells that only the parent's own edge stops it.
int reach(const QWidget* w, bool right, bool& byEdge)
{
    const QWidget* parent = w->parentWidget();
    const QRect g = w->geometry();
    int limit = right ? parent->width() - 1 - kEdge : kEdge;
    byEdge = true;
    auto stop = [&](int x) {
        limit = right ? std::min(limit, x) : std::max(limit, x);
        byEdge = false;
    };
    for (QObject* o : parent->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (!s || s == w || s->isWindow() || !s->isVisibleTo(parent))
            continue;
        const QRect r = s->geometry();
        if (qobject_cast<QGroupBox*>(s) && r.contains(g)) {
            stop(right ? r.right() - kBoxInset : r.left() + kBoxInset);
            continue;
        }
        if (!beside(r, g))
            continue;
        if (right && r.left() > g.right())
            stop(r.left() - 1 - kGap);
        else if (!right && r.right() < g.left())
            stop(r.right() + 1 + kGap);
    }
    return limit;
}

// A label's text begins at the side it is aligned to. When a control beside it ends (or begins)
// right at that side, as an edit does before its unit, that side moves off it by the gap.
void keepOffNeighbour(QLabel* l)
{
    const Qt::Alignment align = l->alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        return;
    const bool fromRight = align & Qt::AlignRight;
    QRect g = l->geometry();
    for (QObject* o : l->parentWidget()->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (!s || s == l || s->isWindow() || qobject_cast<QGroupBox*>(s) || !s->isVisibleTo(l->parentWidget()))
            continue;
        const QRect r = s->geometry();
        if (!beside(r, g))
            continue;
        if (fromRight && r.left() > g.right() && r.left() - 1 - kGap < g.right())
            g.setRight(std::max(g.left(), r.left() - 1 - kGap));
        else if (!fromRight && r.right() < g.left() && r.right() + 1 + kGap > g.left())
            g.setLeft(std::min(g.right(), r.right() + 1 + kGap));
    }
    l->setGeometry(g);
}

// Widens w towards width, in the direction its text runs from; the dialog grows when only its
// edge is in the way.
void growWidth(QWidget* w, int width)
{
    QRect g = w->geometry();
    if (width <= g.width())
        return;
    Qt::Alignment align = Qt::AlignLeft;
    if (auto* l = qobject_cast<QLabel*>(w))
        align = l->alignment() & Qt::AlignHorizontal_Mask;
    else if (qobject_cast<QPushButton*>(w))
        align = Qt::AlignHCenter;
    const bool toLeft = align & Qt::AlignRight;
    const bool both = align & Qt::AlignHCenter;
    int extra = width - g.width();
    if (!toLeft) {
        bool byEdge = false;
        const int limit = reach(w, true, byEdge);
        const int want = both ? (extra + 1) / 2 : extra;
        int right = std::min(g.right() + want, std::max(g.right(), limit));
        QWidget* parent = w->parentWidget();
        if (right < g.right() + want && byEdge && parent->isWindow()) {
            parent->setFixedWidth(parent->width() + (g.right() + want - right));
            right = g.right() + want;
        }
        extra -= right - g.right();
        g.setRight(right);
    }
    if (toLeft || both) {
        bool byEdge = false;
        const int limit = reach(w, false, byEdge);
        g.setLeft(std::max(g.left() - extra, std::min(g.left(), limit)));
    }
    w->setGeometry(g);
}

void growHeight(QWidget* w, int height)
{
    QRect g = w->geometry();
    if (height <= g.height())
        return;
    g.setTop(std::max(0, g.top() - (height - g.height()) / 2));
    g.setHeight(height);
    w->setGeometry(g);
}

void fitText(QWidget* w)
{
    const QString text = controlText(w);
    if (text.isEmpty())
        return;
    if (auto* l = qobject_cast<QLabel*>(w))
        keepOffNeighbour(l);
    const int single = singleLineWidth(w, text);
    if (!wraps(w)) {
        growWidth(w, single);
        if (w->width() < single) {
            auto* label = qobject_cast<QLabel*>(w);
            if (!label)
                return;
            label->setWordWrap(true);
        }
    } else {
        // A word wider than the room widens it; too many lines widen it towards one line.
        const int room = TextRoom(w).width();
        const QSize ts = textSize(w, text);
        if (ts.width() > room)
            growWidth(w, w->width() + ts.width() - room);
        if (textSize(w, text).height() > TextRoom(w).height())
            growWidth(w, single);
    }
    const int chromeY = w->height() - TextRoom(w).height();
    growHeight(w, textSize(w, text).height() + chromeY);
}

// The innermost group box beside w whose rectangle holds w's centre, or nullptr.
QGroupBox* holdingBox(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    const QPoint centre = w->geometry().center();
    QGroupBox* box = nullptr;
    for (QObject* o : parent->children()) {
        auto* g = qobject_cast<QGroupBox*>(o);
        if (!g || g == w || !g->isVisibleTo(parent) || !g->geometry().contains(centre))
            continue;
        if (g->width() * g->height() >= w->width() * w->height() &&
            (!box || g->width() * g->height() < box->width() * box->height()))
            box = g;
    }
    return box;
}

QRect insideOf(const QGroupBox* box) { return box->contentsRect().translated(box->pos()); }

// The style draws a group box's frame and title lower and taller than the templates' system
// did, so a control the template puts just inside the frame may stand on it. The box first
// grows outwards to hold its controls, on each side where nothing else stands and the dialog
// (or the box around it) has the room.
void growBoxAroundItsControls(QGroupBox* box)
{
    QWidget* parent = box->parentWidget();
    const QRect g = box->geometry();
    QRect need;
    std::vector<const QWidget*> held;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == box || w->isWindow() || !w->isVisibleTo(parent) || holdingBox(w) != box)
            continue;
        need |= w->geometry();
        held.push_back(w);
    }
    if (need.isNull())
        return;
    const QRect in = insideOf(box);
    QRect bound = parent->rect().adjusted(kEdge, kEdge, -kEdge, -kEdge) | g;
    if (QGroupBox* outer = holdingBox(box))
        bound = insideOf(outer) | g;
    auto free = [&](const QRect& r) {
        if (!bound.contains(r))
            return false;
        for (QObject* o : parent->children()) {
            auto* s = qobject_cast<QWidget*>(o);
            if (!s || s == box || s->isWindow() || !s->isVisibleTo(parent) ||
                std::find(held.begin(), held.end(), s) != held.end())
                continue;
            const QRect sr = s->geometry();
            if (sr.contains(g) || g.intersects(sr))
                continue;  // a box around this one, or what already overlapped it
            if (sr.intersects(r))
                return false;
        }
        return true;
    };
    QRect r = g;
    // One side at a time, each kept only where it is free.
    auto grow = [&](auto setSide) {
        QRect trial = r;
        setSide(trial);
        if (free(trial))
            r = trial;
    };
    grow([&](QRect& t) { t.setTop(std::min(t.top(), need.top() - (in.top() - g.top()))); });
    grow([&](QRect& t) { t.setBottom(std::max(t.bottom(), need.bottom() + (g.bottom() - in.bottom()))); });
    grow([&](QRect& t) { t.setLeft(std::min(t.left(), need.left() - (in.left() - g.left()))); });
    grow([&](QRect& t) { t.setRight(std::max(t.right(), need.right() + (g.right() - in.right()))); });
    box->setGeometry(r);
}

// What the box could not grow around moves inside it.
void keepInsideGroup(QWidget* w)
{
    const QGroupBox* box = holdingBox(w);
    if (!box)
        return;
    const QRect inside = insideOf(box);
    QRect r = w->geometry();
    auto into = [](int at, int size, int lo, int hi) { return size > hi - lo + 1 ? lo : std::clamp(at, lo, hi - size + 1); };
    r.moveTo(into(r.x(), r.width(), inside.left(), inside.right()), into(r.y(), r.height(), inside.top(), inside.bottom()));
    w->setGeometry(r);
}

void centreOnBuddy(QLabel* label)
{
    QWidget* buddy = label->buddy();
    if (!buddy || !buddy->isVisibleTo(label->window()))
        return;
    QWidget* window = label->window();
    const int buddyTop = buddy->mapTo(window, QPoint(0, 0)).y();
    const int parentTop = label->parentWidget() == window ? 0 : label->parentWidget()->mapTo(window, QPoint(0, 0)).y();
    const int top = (2 * buddyTop + buddy->height() - label->height()) / 2 - parentTop;
    label->move(label->x(), top);
    label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

}

int ListWidthForItems(const QComboBox* c)
{
    int widest = 0;
    for (int i = 0; i < c->count(); ++i)
        widest = std::max(widest, c->fontMetrics().horizontalAdvance(c->itemText(i)));
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.rect = c->rect();
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    return c->width() - field.width() + widest;
}

void FitListItems(QComboBox* c)
{
    const int need = ListWidthForItems(c);
    growWidth(c, need);
    if (c->width() >= need)
        return;
    QRect g = c->geometry();
    QLabel* label = nullptr;
    for (QObject* o : c->parentWidget()->children()) {
        auto* l = qobject_cast<QLabel*>(o);
        if (l && l->isVisibleTo(c->parentWidget()) && beside(l->geometry(), g) && l->geometry().right() < g.left() &&
            (!label || l->geometry().right() > label->geometry().right()))
            label = l;
    }
    if (label && !wraps(label)) {
        const int spare = TextRoom(label).width() - textSize(label, label->text()).width() - kGap;
        if (spare > 0) {
            QRect lg = label->geometry();
            lg.setRight(lg.right() - std::min(spare, need - g.width()));
            label->setGeometry(lg);
        }
    }
    bool byEdge = false;
    g.setLeft(std::max(g.left() - (need - g.width()), std::min(g.left(), reach(c, false, byEdge))));
    c->setGeometry(g);
}

int CaptionWidth(const QWidget* window)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics fm(font);
    const int bar = fm.height() + 10;
    return fm.horizontalAdvance(window->windowTitle()) + 3 * bar;
}

void FitCaption(QWidget* window)
{
    if (!window->isWindow() || window->windowTitle().isEmpty())
        return;
    const int need = CaptionWidth(window);
    if (QLayout* layout = window->layout()) {
        if (std::max(window->minimumWidth(), layout->totalMinimumSize().width()) < need)
            window->setMinimumWidth(need);
    } else if (window->minimumWidth() == window->maximumWidth()) {
        if (window->width() < need)
            window->setFixedWidth(need);
    } else if (window->width() < need) {
        window->resize(need, window->height());
    }
}

void CWrapCheckBox::paintEvent(QPaintEvent*)
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    paintWrapped(this, QStyle::CE_CheckBox, QStyle::SE_CheckBoxContents, opt);
}

bool CWrapCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void CWrapRadioButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    paintWrapped(this, QStyle::CE_RadioButton, QStyle::SE_RadioButtonContents, opt);
}

bool CWrapRadioButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

QRect TextRoom(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        const int m = l->margin();
        return l->contentsRect().adjusted(m, m, -m, -m);
    }
    const bool radio = qobject_cast<const QRadioButton*>(w);
    if (radio || qobject_cast<const QCheckBox*>(w)) {
        const auto* b = static_cast<const QAbstractButton*>(w);
        const QStyleOptionButton opt = buttonOption(b);
        return b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
    }
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        // The margins the style adds around a button's text.
        const QStyleOptionButton opt = buttonOption(b);
        const QStyle* style = b->style();
        int chrome = style->pixelMetric(QStyle::PM_ButtonMargin, &opt, b) +
                     2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
        if (b->autoDefault() || b->isDefault())
            chrome += 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &opt, b);
        const int before = chrome / 2;
        return b->rect().adjusted(before, before, -(chrome - before), -(chrome - before));
    }
    return w->rect();
}

void FitDialogTexts(QWidget* dialog)
{
    const QList<QWidget*> all = dialog->findChildren<QWidget*>();
    // The template's boxes, the inner ones first, then what they still leave on their frames.
    std::vector<QGroupBox*> boxes;
    for (QWidget* w : all)
        if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->isWindow() && g->isVisibleTo(dialog) && !g->parentWidget()->layout())
            boxes.push_back(g);
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const QGroupBox* a, const QGroupBox* b) { return a->width() * a->height() < b->width() * b->height(); });
    for (QGroupBox* g : boxes)
        growBoxAroundItsControls(g);
    for (QWidget* w : all)
        if (!w->isWindow() && !qobject_cast<QGroupBox*>(w) && w->isVisibleTo(dialog) && !w->parentWidget()->layout())
            keepInsideGroup(w);
    for (QWidget* w : all)
        if (ctrlId(w) >= 0 && w->isVisibleTo(dialog) && !w->isWindow())
            fitText(w);
    for (QWidget* w : all)
        if (auto* list = qobject_cast<QComboBox*>(w); list && ctrlId(list) >= 0 && list->isVisibleTo(dialog))
            FitListItems(list);
    for (QWidget* w : all)
        if (auto* label = qobject_cast<QLabel*>(w); label && label->isVisibleTo(dialog))
            centreOnBuddy(label);
}

void SetTemplateTabOrder(QWidget* dialog, std::initializer_list<int> ids)
{
    QWidget* previous = nullptr;
    for (int id : ids) {
        QWidget* w = findControl(dialog, id);
        if (!w)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

}
