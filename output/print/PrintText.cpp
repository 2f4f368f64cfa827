#include "PrintText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringList>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace xoq {

namespace {

const QString kLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

struct CachedBoxFont {
    CDrawFont font;
    int charWidth;
    QFont qfont;
};

// Pages draw a few hundred texts in a handful of fonts; making a QFont each time would cost
// more than the drawing.
QFont boxFont(const CDrawFont& f, int charWidth)
{
    thread_local std::vector<CachedBoxFont> cache;
    thread_local size_t next = 0;
    if (!f.face.isEmpty())
        for (const CachedBoxFont& c : cache)
            if (c.font == f && c.charWidth == charWidth)
                return c.qfont;
    QFont q = CDrawDC::ToQFont(f);
    if (charWidth > 0) {
        const int natural = QFontMetrics(q).horizontalAdvance(kLetters) / 52;
        if (natural > 0)
            q.setStretch(std::clamp(int(std::lround(100.0 * charWidth / natural)), 1, 4000));
    }
    if (f.face.isEmpty())
        return q;  // the system font may change between pages
    constexpr size_t kFonts = 16;
    if (cache.size() < kFonts) {
        cache.push_back({f, charWidth, q});
    } else {
        cache[next] = {f, charWidth, q};
        next = (next + 1) % kFonts;
    }
    return q;
}


int alignFlags(int align)
{
    return Qt::AlignVCenter | (align == BoxLeft ? Qt::AlignLeft : align == BoxRight ? Qt::AlignRight : Qt::AlignHCenter);
}

// A box of no size still places an unclipped text, at its edge.
QRect boxRect(const CDrawRect& box)
{
    return QRect(box.left, box.top, std::max(0, box.right - box.left), std::max(0, box.bottom - box.top));
}

void drawText(CDrawDC& dc, const QRect& r, const QFont& font, int flags, const QString& text)
{
    QPainter& p = dc.Painter();
    p.save();
    p.setFont(font);
    p.setPen(QPen(dc.GetTextColor()));
    p.setBackgroundMode(Qt::TransparentMode);
    p.drawText(r, flags, text);
    p.restore();
}

bool breaksBetween(QChar a, QChar b)
{
    return a.script() == QChar::Script_Han || b.script() == QChar::Script_Han;
}

// text on two lines, broken where the longer line comes out shortest in font; empty when it
// has no place to break. Blanks around the text stay around each line.
QString twoLines(const QFont& font, const QString& text)
{
    const QString lead = text.startsWith(u' ') ? QStringLiteral(" ") : QString();
    const QString trail = text.endsWith(u' ') ? QStringLiteral(" ") : QString();
    const QString core = text.trimmed();
    const QFontMetrics m(font);
    QString best;
    int bestWidth = 0;
    for (int i = 1; i < core.size(); ++i) {
        QString first, second;
        if (core[i] == u' ') {
            first = core.left(i).trimmed();
            second = core.mid(i + 1).trimmed();
        } else if (core[i - 1] != u' ' && breaksBetween(core[i - 1], core[i])) {
            first = core.left(i);
            second = core.mid(i);
        } else {
            continue;
        }
        if (first.isEmpty() || second.isEmpty())
            continue;
        first = lead + first + trail;
        second = lead + second + trail;
        const int width = std::max(m.horizontalAdvance(first), m.horizontalAdvance(second));
        if (best.isEmpty() || width < bestWidth) {
            best = first + u'\n' + second;
            bestWidth = width;
        }
    }
    return best;
}

// The room that t takes in f, line by line with the blanks at the lines' ends (which the
// layout's own measure leaves out and the drawing does not).
QSizeF textSize(const QFont& f, const QString& t)
{
    const QFontMetricsF m(f);
    const QStringList lines = t.split(u'\n');
    qreal width = 0;
    for (const QString& line : lines)
        width = std::max(width, m.horizontalAdvance(line));
    return QSizeF(std::ceil(width), std::ceil(m.height() + (lines.size() - 1) * m.lineSpacing()));
}

int pixelSizeOf(const QFont& f) { return f.pixelSize() > 0 ? f.pixelSize() : std::max(1, QFontInfo(f).pixelSize()); }

// The font to draw in and the text, with a line break when it takes two lines.
struct FittedText {
    QFont font;
    QString text;
};

// How text is set in room (the box less its frame) from font.
FittedText fitTextInto(const QFont& font, const QSize& room, const QString& text)
{
    const int size = pixelSizeOf(font);
    auto sized = [&font](int px) {
        QFont f = font;
        f.setPixelSize(std::max(1, px));
        return f;
    };
    auto fits = [&](int px, const QString& t) {
        const QSizeF need = textSize(sized(px), t);
        return need.width() <= room.width() && need.height() <= room.height();
    };
    if (fits(size, text))
        return {font, text};
    // The largest size up to the font's own at which t fits, searched from a proportional
    // estimate (glyph widths do not scale exactly); 1 when none does.
    auto largest = [&](const QString& t) {
        const QSizeF need = textSize(font, t);
        double scale = 1;
        if (need.width() > 0)
            scale = std::min(scale, double(room.width()) / need.width());
        if (need.height() > 0)
            scale = std::min(scale, double(room.height()) / need.height());
        int px = std::clamp(int(size * scale), 1, size);
        while (px > 1 && !fits(px, t))
            --px;
        while (px < size && fits(px + 1, t))
            ++px;
        return px;
    };
    const int oneLine = largest(text);
    const QString broken = twoLines(font, text);
    if (!broken.isEmpty()) {
        const int twoLine = largest(broken);
        if (twoLine > oneLine)
            return {sized(twoLine), broken};
    }
    return {sized(oneLine), text};
}

}

void DrawBoxText(CDrawDC& dc, const CDrawRect& box, const QString& text, int align, bool clip, int charWidth)
{
    if (text.isEmpty())
        return;
    int flags = Qt::TextSingleLine | alignFlags(align);
    if (!clip)
        flags |= Qt::TextDontClip;
    drawText(dc, boxRect(box), boxFont(dc.GetFont(), charWidth), flags, text);
}

void DrawFittedBoxText(CDrawDC& dc, const CDrawRect& box, const QString& text, int align, int charWidth)
{
    if (text.isEmpty())
        return;
    const QRect r = boxRect(box);
    // Inside the frame: its lines are drawn on the box's left and top and just inside its
    // right and bottom.
    const QSize room(std::max(0, r.width() - 2), std::max(0, r.height() - 2));
    const FittedText fitted = fitTextInto(boxFont(dc.GetFont(), charWidth), room, text);
    const bool twoLines = fitted.text.contains(u'\n');
    drawText(dc, r.adjusted(1, 1, -1, -1), fitted.font, alignFlags(align) | (twoLines ? 0 : int(Qt::TextSingleLine)),
             fitted.text);
}

int BoxTextWidth(CDrawDC& dc, const QString& text)
{
    return QFontMetrics(boxFont(dc.GetFont(), 0)).horizontalAdvance(text);
}

int AverageCharWidth(const CDrawFont& font)
{
    return QFontMetrics(CDrawDC::ToQFont(font)).horizontalAdvance(kLetters) / 52;
}

int FontTextHeight(const CDrawFont& font) { return QFontMetrics(CDrawDC::ToQFont(font)).height(); }

}
