#pragma once
// Helpers shared by the renderer's source files.
#include "DrawDC.h"
#include "DrawScales.h"

#include "records/PileData.h"

#include <algorithm>

namespace xoq {

// Puts back the pen, brush, font and text colour that a drawing operation found.
class DrawStateGuard {
public:
    explicit DrawStateGuard(CDrawDC& dc)
        : m_dc(dc), m_pen(dc.GetPen()), m_brush(dc.GetBrush()), m_font(dc.GetFont()),
          m_text(dc.GetTextColor())
    {
    }
    ~DrawStateGuard()
    {
        m_dc.SelectPen(m_pen);
        m_dc.SelectBrush(m_brush);
        m_dc.SelectFont(m_font);
        m_dc.SetTextColor(m_text);
    }
    DrawStateGuard(const DrawStateGuard&) = delete;
    DrawStateGuard& operator=(const DrawStateGuard&) = delete;

private:
    CDrawDC& m_dc;
    CDrawPen m_pen;
    CDrawBrush m_brush;
    CDrawFont m_font;
    QColor m_text;
};

// Selects a pen for a scope.
class PenScope {
public:
    PenScope(CDrawDC& dc, const CDrawPen& pen) : m_dc(dc), m_old(dc.SelectPen(pen)) {}
    ~PenScope() { m_dc.SelectPen(m_old); }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    CDrawDC& m_dc;
    CDrawPen m_old;
};

class BrushScope {
public:
    BrushScope(CDrawDC& dc, const CDrawBrush& brush) : m_dc(dc), m_old(dc.SelectBrush(brush)) {}
    ~BrushScope() { m_dc.SelectBrush(m_old); }
    BrushScope(const BrushScope&) = delete;
    BrushScope& operator=(const BrushScope&) = delete;

private:
    CDrawDC& m_dc;
    CDrawBrush m_old;
};

// The spectrum's readout: its height, its distance from the band's right edge and its line
// step, by output mode.
struct SpectrumTextConstants {
    int height;
    int distance;
    int step;
};

inline SpectrumTextConstants SpectrumTextConstantsFor(int mode)
{
    static const SpectrumTextConstants table[3] = {{70, 200, 10}, {140, 400, 18}, {100, 300, 15}};
    return table[DrawModeColumn(mode)];
}

// A trace's curve keeps this far inside its band's top and bottom.
constexpr int kCurveInset = 15;
// The spectrum's largest value stands this far below the top of its rectangle.
constexpr int kSpectrumCurveInset = 20;
// Texts set against a band's right edge (the X unit, the spectrum's readout) end this far
// inside it.
constexpr int kTextRightInset = 3;

// The rectangle a trace's curve is scaled and drawn in.
inline CDrawRect CurveRect(const CDrawRect& band)
{
    return CDrawRect(band.left, band.top + kCurveInset, band.right, band.bottom - kCurveInset);
}

// The column of the toe's line: a toe past the right edge (a record shorter than the pile)
// stands on that edge; one left of the picture stays there, undrawn.
inline int ToeLineX(const PixelMap& map, const CPileData& wave)
{
    return std::min(map.X(wave.m_fToeTime), map.right);
}

// The decimals of a "%%-.%df" format kept to what a format can hold.
inline int ClampDecimals(int n) { return n < 0 ? 0 : (n > 9 ? 9 : n); }

}
