#include "PrintText.h"

#include <QFontMetrics>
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

}

void DrawBoxText(CDrawDC& dc, const CDrawRect& box, const QString& text, int align, bool clip, int charWidth)
{
    if (text.isEmpty())
        return;
    QPainter& p = dc.Painter();
    p.save();
    p.setFont(boxFont(dc.GetFont(), charWidth));
    p.setPen(QPen(dc.GetTextColor()));
    p.setBackgroundMode(Qt::TransparentMode);
    int flags = Qt::TextSingleLine | Qt::AlignVCenter;
    flags |= align == BoxLeft ? Qt::AlignLeft : align == BoxRight ? Qt::AlignRight : Qt::AlignHCenter;
    if (!clip)
        flags |= Qt::TextDontClip;
    // A box of no size still places an unclipped text, at its edge.
    const QRect r(box.left, box.top, std::max(0, box.right - box.left), std::max(0, box.bottom - box.top));
    p.drawText(r, flags, text);
    p.restore();
}

int AverageCharWidth(const CDrawFont& font)
{
    return QFontMetrics(CDrawDC::ToQFont(font)).horizontalAdvance(kLetters) / 52;
}

int FontTextHeight(const CDrawFont& font) { return QFontMetrics(CDrawDC::ToQFont(font)).height(); }

}
