#pragma once
// A device context with the meanings the drawing code was written against, on a QPainter:
// pens, brushes and fonts are selected and the previous one comes back for restoring; a
// current point with MoveTo/LineTo (the end point of a line is not drawn); paths; rectangle
// outlines that leave out their right and bottom edge; texts placed by their top-left corner.
// Pen width 0 is the one-pixel cosmetic pen; dashed and dotted pens wider than 1 draw solid.
// Nothing is antialiased.
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPoint>
#include <QString>
#include <vector>

#include "DrawRaster.h"
#include "DrawStroke.h"

class QPainter;

namespace xoq {

// A rectangle as (left, top, right, bottom); right and bottom lie just outside it.
struct CDrawRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    CDrawRect() = default;
    CDrawRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Inside includes the left and top edges and leaves out the right and bottom ones.
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const CDrawRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

enum DrawPenStyle { PenSolid = 0, PenDash = 1, PenDot = 2, PenDashDot = 3, PenDashDotDot = 4 };
enum DrawEndCap { CapRound = 0, CapSquare = 1, CapFlat = 2 };
enum DrawJoin { JoinRound = 0, JoinBevel = 1, JoinMiter = 2 };

struct CDrawPen {
    int style = PenSolid;  // 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot
    int width = 0;         // logical units; 0 the thinnest line of the device
    QColor color = QColor(0, 0, 0);
    bool geometric = false;  // with explicit ends and joins (otherwise round ones)
    int endCap = CapRound;
    int join = JoinRound;

    CDrawPen() = default;
    CDrawPen(int s, int w, const QColor& c) : style(s), width(w), color(c) {}
    static CDrawPen Geometric(int w, const QColor& c, int cap, int joinStyle)
    {
        CDrawPen p(PenSolid, w, c);
        p.geometric = true;
        p.endCap = cap;
        p.join = joinStyle;
        return p;
    }
    bool operator==(const CDrawPen& o) const
    {
        return style == o.style && width == o.width && color == o.color && geometric == o.geometric
            && endCap == o.endCap && join == o.join;
    }
};

enum DrawBrushKind { BrushSolid = 0, BrushNull = 1, BrushHatchBDiagonal = 2 };

struct CDrawBrush {
    int kind = BrushSolid;
    QColor color = QColor(255, 255, 255);

    CDrawBrush() = default;
    CDrawBrush(int k, const QColor& c) : kind(k), color(c) {}
    static CDrawBrush Solid(const QColor& c) { return CDrawBrush(BrushSolid, c); }
    static CDrawBrush Hollow() { return CDrawBrush(BrushNull, QColor(0, 0, 0)); }
    static CDrawBrush BDiagonal(const QColor& c) { return CDrawBrush(BrushHatchBDiagonal, c); }
    bool operator==(const CDrawBrush& o) const { return kind == o.kind && color == o.color; }
};

// height < 0: character height in logical units (the em size); > 0: cell height.
struct CDrawFont {
    QString face;
    int height = 0;
    int weight = 400;
    int escapement = 0;  // tenths of a degree, counter-clockwise

    bool operator==(const CDrawFont& o) const
    {
        return face == o.face && height == o.height && weight == o.weight && escapement == o.escapement;
    }
};

enum DrawBkMode { BkTransparent = 1, BkOpaque = 2 };

class CDrawDC {
public:
    // Starts with the device defaults: thin black solid pen, white brush, the system font,
    // black text on an opaque white background, current point (0, 0). The painter's own state
    // is saved and put back by the destructor.
    explicit CDrawDC(QPainter& painter);
    ~CDrawDC();
    CDrawDC(const CDrawDC&) = delete;
    CDrawDC& operator=(const CDrawDC&) = delete;

    QPainter& Painter() { return m_painter; }

    CDrawPen SelectPen(const CDrawPen& pen);
    CDrawBrush SelectBrush(const CDrawBrush& brush);
    CDrawFont SelectFont(const CDrawFont& font);
    const CDrawPen& GetPen() const { return m_pen; }
    const CDrawBrush& GetBrush() const { return m_brush; }
    const CDrawFont& GetFont() const { return m_font; }

    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    QColor SetBkColor(const QColor& c);
    QColor SetTextColor(const QColor& c);
    QColor GetTextColor() const { return m_textColor; }

    void MoveTo(int x, int y);
    // A line from the current point to (x, y) without its last pixel; (x, y) becomes the
    // current point. Inside a path bracket the segment joins the path instead.
    void LineTo(int x, int y);
    QPoint GetCurrentPosition() const { return m_cur; }

    // Outline in the current pen, interior in the current brush; the outline covers
    // left..right-1 and top..bottom-1.
    void Rectangle(int l, int t, int r, int b);
    // Fills left..right-1 x top..bottom-1.
    void FillRect(const CDrawRect& r, const CDrawBrush& brush);
    void FillSolidRect(const CDrawRect& r, const QColor& c) { FillRect(r, CDrawBrush::Solid(c)); }

    void BeginPath();
    void EndPath();
    // Strokes the closed path bracket with the current pen and discards it; with a clip,
    // nothing lands outside left..right x top..bottom-1 (a wide pen stays inside).
    void StrokePath();
    void StrokePath(const CDrawRect& clip);
    // The figures of the path bracket so far, as a painter path.
    QPainterPath Path() const;

    // The text with its top-left corner (before rotation) at (x, y).
    void TextOut(int x, int y, const QString& text);
    int GetTextWidth(const QString& text) const;

    // The Qt font that a selected font stands for.
    static QFont ToQFont(const CDrawFont& f);

private:
    void applyPen();
    void applyBrush();
    // The selected pen draws one-pixel solid lines that the raster target can write itself.
    bool thinSolidPen() const;

    QPainter& m_painter;
    RasterTarget m_raster;
    CDrawPen m_pen;
    CDrawBrush m_brush;
    CDrawFont m_font;
    QFont m_qfont;
    QString m_fontKey;  // empty for the system font, which no cache keeps
    int m_ascent = 0;
    QFont m_systemFont;  // the device context's first font
    int m_systemAscent = 0;
    int m_bkMode = BkOpaque;
    QColor m_bkColor = QColor(255, 255, 255);
    QColor m_textColor = QColor(0, 0, 0);
    QPoint m_cur;
    bool m_textPenSet = false;  // the painter holds the text pen, not the selected one
    bool m_inPath = false;
    bool m_pathClosed = false;
    std::vector<PathPoint> m_path;
};

}
