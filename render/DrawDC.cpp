/*
 * Carries out pen, brush, font, line, path and text calls on a QPainter, with two routes to the
 * pixels. Simple opaque work, such as thin straight lines, unrotated text and wide mitred curves,
 * is written straight to the raster target when that is ready; the rest goes through the painter.
 * Selected objects are kept in members and pushed to the painter on selection, but drawing text
 * leaves the text pen there, and m_textPenSet makes the next line or outline put the selected pen
 * back first. Paths are gathered between BeginPath and EndPath and are used up by StrokePath.
 */
#include "DrawDC.h"

#include "DrawStroke.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QVector>
#include <algorithm>
#include <climits>
#include <cmath>

namespace xoq {

namespace {

// Miters reach at most five pen widths from the join, as on the display; beyond that the
// join is bevelled (the miter limit 10 of a miter length over the width).
constexpr double kMiterLimit = 10.0;

// Dash lengths of the thin styled pens, in pixels, as the display draws them.
QVector<qreal> dashPattern(int style)
{
    // An empty pattern means a solid line; toQPen and thinSolidPen both rely on that.
    switch (style) {
    case PenDash: return {18, 6};
    case PenDot: return {3, 3};
    case PenDashDot: return {9, 6, 3, 6};
    case PenDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

Qt::PenCapStyle qtCap(int cap)
{
    switch (cap) {
    case CapSquare: return Qt::SquareCap;
    case CapFlat: return Qt::FlatCap;
    default: return Qt::RoundCap;
    }
}

Qt::PenJoinStyle qtJoin(int join)
{
    switch (join) {
    case JoinBevel: return Qt::BevelJoin;
    case JoinMiter: return Qt::SvgMiterJoin;  // bevelled beyond the limit
    default: return Qt::RoundJoin;
    }
}

QPen toQPen(const CDrawPen& p)
{
    QPen pen(p.color);
    if (p.width <= 0) {
        pen.setWidth(0);  // cosmetic: one pixel whatever the mapping
        pen.setCosmetic(true);
    } else {
        pen.setWidth(p.width);
        pen.setCosmetic(false);
    }
    // Geometric pens leave here with their own caps and joins; their style is ignored and they are
    // always solid.
    if (p.geometric) {
        pen.setStyle(Qt::SolidLine);
        pen.setCapStyle(qtCap(p.endCap));
        pen.setJoinStyle(qtJoin(p.join));
        pen.setMiterLimit(kMiterLimit);
        return pen;
    }
    if (p.width <= 1) {
        // Thin lines leave out their last pixel.
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        // Qt counts dash lengths in pen widths, so the pattern is in pixels only because this
        // branch is limited to widths up to 1.
        const QVector<qreal> dashes = dashPattern(p.style);
        if (dashes.isEmpty())
            pen.setStyle(Qt::SolidLine);
        else
            pen.setDashPattern(dashes);
    } else {
        // Wide styled pens draw solid lines.
        pen.setStyle(Qt::SolidLine);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

// The Qt fonts of recently selected fonts, kept across pictures: labels switch fonts for every
// text, and making a QFont and its metrics costs more than drawing most labels.
struct CachedFont {
    CDrawFont font;
    QFont qfont;
    // Identifies the font for the text mask cache, for example "Arial|-12|400". The escapement is
    // not part of it, which is enough because TextOut uses masks for unrotated text only.
    QString key;
    int ascent;
};

// Looks the font up by comparing all its fields and builds an entry on a miss. The reference
// points into a per-thread vector, and a later miss may move or overwrite the entry, so callers
// must copy what they need at once, as SelectFont does.
const CachedFont& cachedFont(const CDrawFont& f)
{
    thread_local std::vector<CachedFont> fonts;
    thread_local size_t next = 0;
    for (const CachedFont& c : fonts)
        if (c.font == f)
            return c;
    CachedFont c{f, CDrawDC::ToQFont(f), QString(), 0};
    c.ascent = QFontMetrics(c.qfont).ascent();
    c.key = QStringLiteral("%1|%2|%3").arg(f.face).arg(f.height).arg(f.weight);
    constexpr size_t kFonts = 32;
    if (fonts.size() < kFonts) {
        fonts.push_back(std::move(c));
        return fonts.back();
    }
    // Once the cache is full, entries are replaced in turn: the 33rd font takes slot 0, the next
    // one slot 1, and after slot 31 it starts over.
    CachedFont& slot = fonts[next];
    slot = std::move(c);
    next = (next + 1) % kFonts;
    return slot;
}

QBrush toQBrush(const CDrawBrush& b)
{
    switch (b.kind) {
    case BrushNull: return QBrush(Qt::NoBrush);
    case BrushHatchBDiagonal: return QBrush(b.color, Qt::BDiagPattern);
    default: return QBrush(b.color);
    }
}

}

CDrawDC::CDrawDC(QPainter& painter) : m_painter(painter), m_raster(painter)
{
    // Must come before the hints and background are changed, so that the destructor's restore
    // gives the painter back as it was.
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The default font is kept apart so that SelectFont can return to it without measuring it
    // again.
    m_systemFont = m_qfont = ToQFont(m_font);
    m_systemAscent = m_ascent = QFontMetrics(m_qfont).ascent();
    m_painter.setBackground(QBrush(m_bkColor));
    m_painter.setBackgroundMode(Qt::OpaqueMode);
    applyPen();
    applyBrush();
}

CDrawDC::~CDrawDC() { m_painter.restore(); }

void CDrawDC::applyPen()
{
    m_painter.setPen(toQPen(m_pen));
    // The painter now holds the selected pen, so the line and outline code need not apply it
    // again.
    m_textPenSet = false;
}

void CDrawDC::applyBrush() { m_painter.setBrush(toQBrush(m_brush)); }

// Hands back the previous pen by value; a caller restores it by selecting it again.
CDrawPen CDrawDC::SelectPen(const CDrawPen& pen)
{
    CDrawPen old = m_pen;
    m_pen = pen;
    applyPen();
    return old;
}

CDrawBrush CDrawDC::SelectBrush(const CDrawBrush& brush)
{
    CDrawBrush old = m_brush;
    m_brush = brush;
    applyBrush();
    return old;
}

CDrawFont CDrawDC::SelectFont(const CDrawFont& font)
{
    CDrawFont old = m_font;
    // Reselecting the current font skips the cache lookup, since font, key and ascent already
    // match.
    if (font == m_font)
        return old;
    m_font = font;
    if (font.face.isEmpty()) {
        // The system font may change between pictures: never kept beyond this one.
        if (font == CDrawFont()) {
            m_qfont = m_systemFont;
            m_ascent = m_systemAscent;
        } else {
            m_qfont = ToQFont(font);
            m_ascent = QFontMetrics(m_qfont).ascent();
        }
        // The system font has no cache key; TextOut keeps it away from the mask cache by testing
        // for an empty face.
        m_fontKey.clear();
        return old;
    }
    const CachedFont& c = cachedFont(font);
    m_qfont = c.qfont;
    m_fontKey = c.key;
    m_ascent = c.ascent;
    return old;
}

int CDrawDC::SetBkMode(int mode)
{
    const int old = m_bkMode;
    // Any value other than BkTransparent counts as opaque.
    m_bkMode = mode == BkTransparent ? BkTransparent : BkOpaque;
    m_painter.setBackgroundMode(m_bkMode == BkOpaque ? Qt::OpaqueMode : Qt::TransparentMode);
    return old;
}

QColor CDrawDC::SetBkColor(const QColor& c)
{
    const QColor old = m_bkColor;
    m_bkColor = c;
    m_painter.setBackground(QBrush(c));
    return old;
}

QColor CDrawDC::SetTextColor(const QColor& c)
{
    const QColor old = m_textColor;
    // The painter is not told here; TextOut reads the color when it draws.
    m_textColor = c;
    return old;
}

bool CDrawDC::thinSolidPen() const
{
    // The raster target gets a plain RGB value, so the pen must be fully opaque. Width 1 does not
    // qualify, only the cosmetic width 0 or less.
    return !m_pen.geometric && m_pen.width <= 0 && dashPattern(m_pen.style).isEmpty() && m_pen.color.alpha() == 255;
}

void CDrawDC::MoveTo(int x, int y)
{
    m_cur = QPoint(x, y);
    if (m_inPath)
        m_path.push_back({x, y, true});
}

void CDrawDC::LineTo(int x, int y)
{
    const QPoint to(x, y);
    if (m_inPath) {
        // A path begun without MoveTo starts at the current point, so its first segment is not
        // lost.
        if (m_path.empty())
            m_path.push_back({m_cur.x(), m_cur.y(), true});
        m_path.push_back({x, y, false});
    } else if (to != m_cur) {
        // Only horizontal and vertical lines take the direct route. From (10, 5) to (4, 5) the
        // span runs from 4 to 10 and covers x 4 to 9. A line of no length draws nothing.
        if ((to.x() == m_cur.x() || to.y() == m_cur.y()) && thinSolidPen() && m_raster.Ready()) {
            // The painter's thin line covers min..max-1 along its axis, whichever way it runs.
            const QRgb c = m_pen.color.rgb();
            if (to.x() == m_cur.x())
                m_raster.Fill(x, std::min(y, m_cur.y()), x + 1, std::max(y, m_cur.y()), c);
            else
                m_raster.Span(y, std::min(x, m_cur.x()), std::max(x, m_cur.x()), c);
        } else {
            // After a text the painter still holds the text color, and the line would come out in
            // it.
            if (m_textPenSet)
                applyPen();
            m_painter.drawLine(m_cur, to);
        }
    }
    // The current point moves on in every case, also inside a path and when nothing was drawn.
    m_cur = to;
}

void CDrawDC::Rectangle(int l, int t, int r, int b)
{
    // Corners may come in either order; the widths and edges below count on l < r and t < b.
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    if (r == l || b == t)
        return;
    // The interior goes first so that the outline lies on top of it.
    if (m_brush.kind != BrushNull)
        FillRect(CDrawRect(l, t, r, b), m_brush);
    if (thinSolidPen() && m_raster.Ready() && m_raster.Contains(l, t, r, b)) {
        // The outline of left..right-1 x top..bottom-1, as the painter draws it; cut by the
        // image's left edge, the painter leaves out the bottom right corner.
        const QRgb c = m_pen.color.rgb();
        m_raster.Span(t, l, r, c);
        m_raster.Span(b - 1, l, r, c);
        m_raster.Fill(l, t, l + 1, b, c);
        m_raster.Fill(r - 1, t, r, b, c);
        return;
    }
    if (m_textPenSet)
        applyPen();
    // The interior is already filled, so drawRect must add the outline only; applyBrush at the end
    // puts the selected brush back.
    m_painter.setBrush(Qt::NoBrush);
    if ((r - l == 1 || b - t == 1) && m_pen.width <= 1)
        m_painter.fillRect(QRect(l, t, r - l, b - t), m_pen.color);  // the outline is all there is
    else
        m_painter.drawRect(QRect(l, t, r - l - 1, b - t - 1));
    applyBrush();
}

void CDrawDC::FillRect(const CDrawRect& rc, const CDrawBrush& brush)
{
    if (brush.kind == BrushNull || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    const QRect q(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    // A hatch leaves gaps between its lines: in opaque mode they get the background color first,
    // in transparent mode what lies beneath shows through.
    if (brush.kind == BrushHatchBDiagonal && m_bkMode == BkOpaque)
        m_painter.fillRect(q, m_bkColor);
    m_painter.fillRect(q, toQBrush(brush));
}

QPainterPath CDrawDC::Path() const
{
    QPainterPath p;
    p.reserve(int(std::min<size_t>(m_path.size(), INT_MAX)));
    const PathPoint* last = nullptr;
    for (const PathPoint& pt : m_path) {
        if (pt.move) {
            p.moveTo(pt.x, pt.y);
        } else if (!last || pt.x != last->x || pt.y != last->y) {
            // The painter path drops a line to the point it stands on itself; a curve has
            // several samples per pixel, and the calls cost more than the drawing.
            p.lineTo(pt.x, pt.y);
        }
        last = &pt;
    }
    return p;
}

// Drops points that were never stroked. The current point stays and can serve as the start of the
// new path.
void CDrawDC::BeginPath()
{
    m_path.clear();
    m_inPath = true;
    m_pathClosed = false;
}

void CDrawDC::EndPath()
{
    if (!m_inPath)
        return;
    m_inPath = false;
    m_pathClosed = true;
}

void CDrawDC::StrokePath()
{
    // Strokes only after EndPath has closed the bracket; the points are discarded either way.
    if (m_pathClosed && !m_path.empty())
        m_painter.strokePath(Path(), toQPen(m_pen));
    m_path.clear();
    m_pathClosed = false;
}

void CDrawDC::StrokePath(const CDrawRect& clip)
{
    const QTransform t = m_painter.combinedTransform();
    // The direct stroker works in whole device pixels, so it needs a raster engine, a pixel ratio
    // of 1 and at most a shift by whole pixels.
    const bool raster = m_painter.paintEngine() && m_painter.paintEngine()->type() == QPaintEngine::Raster
        && m_painter.device() && m_painter.device()->devicePixelRatio() == 1.0
        && t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
    if (raster && m_pathClosed && m_pen.geometric && m_pen.width >= 2 && m_pen.endCap == CapFlat
        && m_pen.join == JoinMiter) {
        // Same pixels as the painter's stroker, without its cost on long curves.
        const QRect area(clip.left, clip.top, clip.right - clip.left + 1, clip.bottom - clip.top);
        if (m_pen.color.alpha() == 255 && m_raster.Ready()) {
            StrokeInto(m_path, m_pen.width, kMiterLimit, area, m_raster, m_pen.color.rgb());
            m_path.clear();
            m_pathClosed = false;
            return;
        }
        const std::vector<QRect> spans = StrokeSpans(m_path, m_pen.width, kMiterLimit, area);  // half-widths
        if (!spans.empty()) {
            // The spans are filled without a pen, which would widen them; save and restore keep
            // the painter's selected pen and brush.
            m_painter.save();
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(m_pen.color);
            m_painter.drawRects(spans.data(), int(spans.size()));
            m_painter.restore();
        }
        m_path.clear();
        m_pathClosed = false;
        return;
    }
    m_painter.save();
    // Intersecting keeps any clip the painter already has in force.
    m_painter.setClipRect(QRect(clip.left, clip.top, clip.right - clip.left + 1, clip.bottom - clip.top),
                          Qt::IntersectClip);
    StrokePath();
    m_painter.restore();
}

void CDrawDC::TextOut(int x, int y, const QString& text)
{
    if (text.isEmpty())
        return;
    // The mask route writes solid pixels only, so it takes unrotated, opaque text on a transparent
    // background in a named font. An unusable mask falls through to the painter.
    if (m_font.escapement == 0 && m_bkMode == BkTransparent && !m_font.face.isEmpty() && m_textColor.alpha() == 255
        && m_raster.Ready()) {
        const TextMask& mask = CachedTextMask(m_fontKey, m_qfont, m_ascent, text, m_raster.DpiX(), m_raster.DpiY(),
                                              m_painter.layoutDirection());
        if (mask.usable) {
            const QRgb c = m_textColor.rgb();
            for (const TextRun& run : mask.runs)
                m_raster.Span(y + run.y, x + run.x1, x + run.x2, c);
            return;
        }
    }
    m_painter.setFont(m_qfont);
    m_painter.setPen(QPen(m_textColor));
    m_textPenSet = true;
    if (m_font.escapement == 0) {
        // Qt places text by its baseline, so the ascent is added to bring the top to y: with y 100
        // and an ascent of 12 the baseline is 112.
        m_painter.drawText(QPoint(x, y + m_ascent), text);
        return;
    }
    m_painter.save();
    m_painter.translate(x, y);
    // Escapement counts tenths of a degree counter-clockwise while the painter turns clockwise,
    // hence the minus: 900 becomes -90 degrees. Moving the origin first makes the text turn about
    // (x, y).
    m_painter.rotate(-m_font.escapement / 10.0);
    m_painter.drawText(QPoint(0, m_ascent), text);
    m_painter.restore();
}

int CDrawDC::GetTextWidth(const QString& text) const
{
    return QFontMetrics(m_qfont).horizontalAdvance(text);
}

QFont CDrawDC::ToQFont(const CDrawFont& f)
{
    QFont q = f.face.isEmpty() ? QGuiApplication::font() : QFont(f.face);
    q.setStyleStrategy(QFont::NoAntialias);
    // A weight of 0 or less means normal, 400; others are held within Qt's usual 100 to 900.
    q.setWeight(QFont::Weight(std::clamp(f.weight <= 0 ? 400 : f.weight, 100, 900)));
    q.setItalic(false);
    q.setUnderline(false);
    q.setStrikeOut(false);
    // A height of 0 matches neither branch and keeps the font's own size.
    if (f.height < 0) {
        q.setPixelSize(-f.height);
    } else if (f.height > 0) {
        // A cell height: scale the em size so that ascent + descent fits it.
        q.setPixelSize(f.height);
        // Measures the cell at a trial size and scales by the ratio: for height 20 and a measured
        // cell of 25, 20 * 20 / 25 gives 16 pixels. The lower limit of 1 keeps the size valid for
        // Qt.
        const int cell = QFontMetrics(q).height();
        if (cell > 0)
            q.setPixelSize(std::max(1, int(std::lround(double(f.height) * f.height / cell))));
    }
    return q;
}

}
