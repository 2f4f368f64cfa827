// The X and Y axes of trace and spectrum bands and of the report picture, where their layouts
// put them.
#include "DrawQevWave.h"

#include "DrawInternal.h"

#include "records/PileData.h"
#include "records/QevPileInfo.h"

#include <algorithm>

namespace xoq {

namespace {

// Collects what ComputeXTicks needs to place the ticks. Either pointer may be null: without the
// pile header the interval and velocity become 0, and without a wave the frequency step does.
XAxisInput xAxisInput(const CDrawQevWave& d, const CDrawRect& r, const CPileData* wave, int kind,
                      const CWaveScale& sc, double spacing, const CQevPileInfo* info)
{
    XAxisInput in;
    in.kind = kind;
    in.left = r.left;
    in.right = r.right;
    in.spacing = spacing;
    in.spp = sc.spp;
    in.bpp = sc.bpp;
    in.intervalUs = info ? info->m_fInterval : 0.0;
    in.velocity = info ? info->m_nVelocity : 0;
    in.freqStep = wave ? wave->m_fFreqStep : 0.0;
    // A frequency axis starts at the left edge of the band, while the other kinds count from where
    // TimeToX puts time 0.
    in.origin = kind == XAxisFrequency ? r.left : d.TimeToX(r, wave, 0);
    return in;
}

}

// Measures the unit text at the same position and height that drawYAxis hands to DrawLabel, so a
// change to one of them must be made in the other too.
CDrawRect CDrawQevWave::yUnitBox(const BandLayout& band)
{
    const int x = band.yUnitX, y = band.yUnitY, h = band.yUnitHeight;
    return CDrawRect(x, y, x + labelWidth(band.yUnit, h), y + labelHeight(h));
}

void CDrawQevWave::DrawGridLine(CDrawDC& dc, int x1, int y1, int x2, int y2)
{
    // The axis methods call this between ticks and never reselect the axis pen, so the grid pen
    // must not outlast this scope.
    PenScope pen(dc, CDrawPen(m_nGridStyle, m_nGridWidth, m_crGrid));
    line(dc, x1, y1, x2, y2);
}

void CDrawQevWave::DrawXAxis(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int kind)
{
    drawXAxis(dc, bandLayout(r, kind == XAxisFrequency ? wave : nullptr, r.top, kind), wave);
}

void CDrawQevWave::drawXAxis(CDrawDC& dc, const BandLayout& band, const CPileData* wave)
{
    const CDrawRect& r = band.band;
    if (!wave || r.right <= r.left || r.bottom <= r.top)
        return;
    // The pen returned by SelectPen is dropped below, so putting the caller's pen back is left to
    // this guard.
    DrawStateGuard guard(dc);
    dc.SelectPen(CDrawPen(m_nAxisStyle, m_nAxisWidth, m_crAxis));
    const XAxisConstants& k = band.xAxis;
    const int h = k.textHeight;
    const int kind = band.xKind;
    // A frequency axis always gets its ticks; the other kinds get them only when canScale agrees.
    // Without a scale the unit text is still drawn.
    const bool scaled = kind == XAxisFrequency ? true : canScale(r, wave);
    if (scaled) {
        const XAxisInput in = xAxisInput(*this, r, wave, kind, GetScale(r, wave), k.spacing, m_pPileInfo);
        for (const AxisTick& t : ComputeXTicks(in)) {
            // Long ticks at every fifth place, short ones between.
            const int length = t.major ? k.majorTick : k.minorTick;
            // The direction's sign decides whether the tick ends below or above the band's bottom
            // edge: with a bottom of 200 and a length of 6, +1 ends it at 206 and -1 at 194.
            line(dc, t.pos, band.xTickFrom, t.pos, r.bottom + band.xTickDirection * length);
            if (!t.major)
                continue;
            if (t.labelled && h > 0) {
                const int x = t.pos - h / 10;
                // A value is left out when its right end would reach xValuesEnd. With an end of
                // 300, a text at 270 that is 30 wide gives 300 and is dropped, while one 29 wide
                // is drawn. kRowFree switches the test off.
                if (band.xValuesEnd == BandLayout::kRowFree || x + labelWidth(t.text, h) < band.xValuesEnd)
                    DrawLabel(dc, x, band.xValueY, t.text, h, m_crAxis, 0);
            }
            if (m_bXGrid)
                DrawGridLine(dc, t.pos, band.lineTop, t.pos, band.lineBottom);
        }
    }
    if (h > 0)
        DrawLabel(dc, band.xUnitX, band.xUnitY, XAxisUnitText(kind), h, m_crAxis, 0);
}

void CDrawQevWave::DrawYAxis(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int spectrum)
{
    // The layout sees the wave only for a spectrum, but drawYAxis needs it in both cases for the
    // scale and the display factor.
    drawYAxis(dc, bandLayout(r, spectrum ? wave : nullptr, r.top, spectrum ? int(XAxisFrequency) : m_nXAxisKind), wave);
}

void CDrawQevWave::DrawReportYAxis(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int spectrum)
{
    drawYAxis(dc, reportLayout(r, m_nXAxisKind, spectrum != 0), wave);
}

void CDrawQevWave::drawYAxis(CDrawDC& dc, const BandLayout& band, const CPileData* wave)
{
    const CDrawRect& r = band.band;
    if (!wave || r.right <= r.left || r.bottom <= r.top)
        return;
    DrawStateGuard guard(dc);
    dc.SelectPen(CDrawPen(m_nAxisStyle, m_nAxisWidth, m_crAxis));
    const YAxisConstants& k = band.yAxis;
    const CWaveScale sc = GetScale(r, wave);
    // Spectrum ticks are scaled by upa, the other two sorts by app and the wave's display factor.
    // The switch has no default, so trace ticks and unexpected values both end at the last return.
    const std::vector<AxisTick> ticks = [&] {
        switch (band.yTicks) {
        case BandLayout::SpectrumTicks:
            return ComputeSpectrumYTicks(r.top, r.bottom, k.spacing, sc.upa);
        case BandLayout::ReportTicks:
            return ComputeReportYTicks(r.top, r.bottom, k.spacing, sc.app, wave->m_fDisplayFactor);
        case BandLayout::TraceTicks:
            break;
        }
        return ComputeTraceYTicks(r.top, r.bottom, k.spacing, sc.app, wave->m_fDisplayFactor);
    }();
    for (const AxisTick& t : ticks) {
        // Tick marks, values and the unit text hang together on m_bYLabels; the grid has its own
        // switch and can appear without them.
        if (m_bYLabels) {
            line(dc, r.left, t.pos, r.left + band.yTickDirection * k.tickLength, t.pos);
            if (t.labelled)
                DrawLabel(dc, r.left + band.yValueDx, t.pos + band.yValueDy, t.text, k.textHeight, m_crAxis, 0);
        }
        // The line is held one pixel inside the band at both ends, away from its side edges.
        if (m_bYGrid)
            DrawGridLine(dc, r.left + 1, t.pos, r.right - 1, t.pos);
    }
    if (m_bYLabels && band.yUnitHeight > 0)
        DrawLabel(dc, band.yUnitX, band.yUnitY, band.yUnit, band.yUnitHeight, m_crAxis, 0);
}

}
