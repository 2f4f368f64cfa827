// The X and Y axes of trace and spectrum bands, and the report picture's variants.
#include "DrawQevWave.h"

#include "DrawInternal.h"

#include "records/PileData.h"
#include "records/QevPileInfo.h"

#include <algorithm>

namespace xoq {

namespace {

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
    in.origin = kind == XAxisFrequency ? r.left : d.TimeToX(r, wave, 0);
    return in;
}

bool velocityUnits(const CQevPileInfo* info)
{
    return info && (info->m_nSensorType == 1 || info->m_nIntegrate == 1);
}

QString yUnitText(const CQevPileInfo* info, bool spectrum)
{
    if (spectrum)
        return QStringLiteral("A");
    return velocityUnits(info) ? QStringLiteral("V(cm/s)") : QStringLiteral("A(m/s^2)");
}

}

CDrawRect CDrawQevWave::yUnitBox(const CDrawRect& r, bool spectrum, int height, int top) const
{
    const int x = r.left + YAxisConstantsFor(m_nOutputMode).tickLength;
    return CDrawRect(x, top, x + labelWidth(yUnitText(m_pPileInfo, spectrum), height), top + labelHeight(height));
}

void CDrawQevWave::DrawGridLine(CDrawDC& dc, int x1, int y1, int x2, int y2)
{
    PenScope pen(dc, CDrawPen(m_nGridStyle, m_nGridWidth, m_crGrid));
    line(dc, x1, y1, x2, y2);
}

void CDrawQevWave::DrawXAxis(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int kind)
{
    drawXAxis(dc, bandLayout(r, kind == XAxisFrequency ? wave : nullptr, r.top, kind), wave, kind);
}

void CDrawQevWave::drawXAxis(CDrawDC& dc, const BandLayout& band, const CPileData* wave, int kind)
{
    const CDrawRect& r = band.band;
    if (!wave || r.right <= r.left || r.bottom <= r.top)
        return;
    DrawStateGuard guard(dc);
    dc.SelectPen(CDrawPen(m_nAxisStyle, m_nAxisWidth, m_crAxis));
    const XAxisConstants& k = band.xAxis;
    const int h = k.textHeight;
    const bool scaled = kind == XAxisFrequency ? true : canScale(r, wave);
    if (scaled) {
        const XAxisInput in = xAxisInput(*this, r, wave, kind, GetScale(r, wave), k.spacing, m_pPileInfo);
        for (const AxisTick& t : ComputeXTicks(in)) {
            line(dc, t.pos, r.bottom - 1, t.pos, r.bottom - (t.major ? k.majorTick : k.minorTick));
            if (!t.major)
                continue;
            if (t.labelled && h > 0) {
                const int x = t.pos - h / 10;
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
    drawYAxis(dc, bandLayout(r, spectrum ? wave : nullptr, r.top, spectrum ? int(XAxisFrequency) : m_nXAxisKind), wave,
              spectrum);
}

void CDrawQevWave::drawYAxis(CDrawDC& dc, const BandLayout& band, const CPileData* wave, int spectrum)
{
    const CDrawRect& r = band.band;
    if (!wave || r.right <= r.left || r.bottom <= r.top)
        return;
    DrawStateGuard guard(dc);
    dc.SelectPen(CDrawPen(m_nAxisStyle, m_nAxisWidth, m_crAxis));
    const YAxisConstants k = YAxisConstantsFor(m_nOutputMode);
    const CWaveScale sc = GetScale(r, wave);
    const std::vector<AxisTick> ticks = spectrum
        ? ComputeSpectrumYTicks(r.top, r.bottom, k.spacing, sc.upa)
        : ComputeTraceYTicks(r.top, r.bottom, k.spacing, sc.app, wave->m_fDisplayFactor);
    for (const AxisTick& t : ticks) {
        if (m_bYLabels) {
            line(dc, r.left, t.pos, r.left + k.tickLength, t.pos);
            if (t.labelled)
                DrawLabel(dc, r.left + k.tickLength, t.pos, t.text, k.textHeight, m_crAxis, 0);
        }
        if (m_bYGrid)
            DrawGridLine(dc, r.left + 1, t.pos, r.right - 1, t.pos);
    }
    if (m_bYLabels && band.yUnitHeight > 0)
        DrawLabel(dc, r.left + k.tickLength, band.yUnitY, yUnitText(m_pPileInfo, spectrum != 0), band.yUnitHeight,
                  m_crAxis, 0);
}

void CDrawQevWave::DrawReportXAxis(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int kind)
{
    if (!wave || r.right <= r.left || r.bottom <= r.top)
        return;
    DrawStateGuard guard(dc);
    dc.SelectPen(CDrawPen(m_nAxisStyle, m_nAxisWidth, m_crAxis));
    const XAxisConstants k = XAxisConstantsFor(m_nOutputMode);
    const int h = k.textHeight;
    const bool scaled = kind == XAxisFrequency ? true : canScale(r, wave);
    if (scaled) {
        const XAxisInput in = xAxisInput(*this, r, wave, kind, GetScale(r, wave), k.spacing, m_pPileInfo);
        for (const AxisTick& t : ComputeXTicks(in)) {
            // The ticks hang below the frame: long ones at every fifth place, short between.
            line(dc, t.pos, r.bottom, t.pos, r.bottom + (t.major ? k.majorTick : k.minorTick));
            if (!t.major)
                continue;
            if (t.labelled)
                DrawLabel(dc, t.pos - h / 10, r.bottom + k.majorTick + h / 10, t.text, h, m_crAxis, 0);
            if (m_bXGrid)
                DrawGridLine(dc, t.pos, r.top, t.pos, r.bottom);
        }
    }
    if (screen())
        DrawLabel(dc, r.right - 30, r.bottom + k.majorTick + k.unitRise, XAxisUnitText(kind), h, m_crAxis, 0);
    else
        DrawLabel(dc, r.right - 10 - XAxisUnitShift(kind), r.bottom + k.majorTick + k.unitRise, XAxisUnitText(kind),
                  h, m_crAxis, 0);
}

void CDrawQevWave::DrawReportYAxis(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int spectrum)
{
    if (!wave || r.right <= r.left || r.bottom <= r.top)
        return;
    DrawStateGuard guard(dc);
    dc.SelectPen(CDrawPen(m_nAxisStyle, m_nAxisWidth, m_crAxis));
    const YAxisConstants k = ReportYAxisConstantsFor(m_nOutputMode);
    const CWaveScale sc = GetScale(r, wave);
    const std::vector<AxisTick> ticks = spectrum
        ? ComputeSpectrumYTicks(r.top, r.bottom, k.spacing, sc.upa)
        : ComputeReportYTicks(r.top, r.bottom, k.spacing, sc.app, wave->m_fDisplayFactor);
    for (const AxisTick& t : ticks) {
        if (m_bYLabels) {
            line(dc, r.left, t.pos, r.left - k.tickLength, t.pos);
            if (t.labelled)
                DrawLabel(dc, r.left - k.tickLength - 30, t.pos - 5, t.text, k.textHeight, m_crAxis, 0);
        }
        if (m_bYGrid)
            DrawGridLine(dc, r.left + 1, t.pos, r.right - 1, t.pos);
    }
    if (m_bYLabels) {
        const QString unit = !spectrum && velocityUnits(m_pPileInfo) ? QStringLiteral("V") : QStringLiteral("A");
        DrawLabel(dc, r.left - k.tickLength + 10, r.top - 16, unit, k.textHeight, m_crAxis, 0);
    }
}

}
