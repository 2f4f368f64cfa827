#include "DrawQevWave.h"

#include "DrawInternal.h"
#include "Fonts.h"
#include "StyledLine.h"

#include "common/TextFormat.h"
#include "records/PileData.h"
#include "records/QevFile.h"
#include "records/QevPileInfo.h"

#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace xoq {

namespace {
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
// The band's number ("1/ 3") at its top left corner: its inset and height (tenths of a point).
constexpr int kBandNumberInset = 2;
constexpr int kBandNumberHeight = 140;

bool velocityUnits(const CQevPileInfo* info)
{
    return info && (info->m_nSensorType == 1 || info->m_nIntegrate == 1);
}

}

CDrawQevWave::CDrawQevWave() { InstallFontSubstitutes(); }

QColor CDrawQevWave::inkFor(const QColor& screenColour) const
{
    return screen() ? screenColour : kBlack;
}

void CDrawQevWave::line(CDrawDC& dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

int CDrawQevWave::BindPile()
{
    if (!m_pPileFile || m_pPileFile->m_nWaves < 1 || m_pPileFile->m_arrProcessed.empty())
        return 0;
    m_pPileInfo = &m_pPileFile->m_Header;
    return 1;
}

// --- Scales

CWaveScale CDrawQevWave::GetScale(const CDrawRect& r, const CPileData* wave) const
{
    CWaveScale s;
    if (!wave)
        return s;
    const int width = r.right - r.left;
    s.spp = SamplesPerUnit(wave->usableSamples(), wave->m_fHorzRatio, width);
    double maxAbs = 0;
    if (m_bNormalized) {
        int index = 0;
        maxAbs = wave->FindMax(true, index);
    }
    s.app = AmplitudePerUnit(r.bottom - r.top, m_bNormalized != 0, maxAbs, wave->m_fDisplayFactor);
    s.bpp = BinsPerUnit(wave->m_nFftLength, wave->m_nSpectrumZoom, width);
    s.upa = UnitsPerAmplitude(r.bottom - r.top, wave->m_fPeakValue);
    return s;
}

int CDrawQevWave::TimeToX(const CDrawRect& r, const CPileData* wave, float dt) const { return mapOf(r, wave).X(dt); }

PixelMap CDrawQevWave::mapOf(const CDrawRect& r, const CPileData* wave) const
{
    PixelMap m;
    m.left = r.left;
    m.right = r.right;
    if (!wave || !m_pPileInfo)
        return m;
    m.spp = SamplesPerUnit(wave->usableSamples(), wave->m_fHorzRatio, r.right - r.left);
    m.headMs = wave->m_fHeadTime;
    m.intervalUs = m_pPileInfo->m_fInterval;
    return m;
}

double CDrawQevWave::PixelToValue(const CDrawRect& r, const CPileData* wave, double p) const
{
    if (!wave)
        return 0;
    return PixelToValueOf(p, wave->m_fDisplayFactor, GetScale(r, wave).app);
}

bool CDrawQevWave::canScale(const CDrawRect& r, const CPileData* wave) const
{
    return wave && m_pPileInfo && r.right > r.left && r.bottom > r.top && wave->usableSamples() > 0
        && wave->m_fHorzRatio > 0 && m_pPileInfo->m_fInterval > 0;
}

// --- Band layout

int CDrawQevWave::topRows(const CPileData* spectrum) const
{
    if (spectrum)
        return spectrum->m_nPeakCount > 0 ? 2 : 1;
    const bool defects = m_pPileInfo && m_pPileInfo->m_nFlawCount > 0 && !m_pPileInfo->m_Flaws.empty();
    return m_bYLabels || defects ? 1 : 0;
}

CDrawQevWave::BandLayout CDrawQevWave::fixedLayout(const CDrawRect& r, const CPileData* spectrum, int clearTop,
                                                    int kind) const
{
    BandLayout b;
    b.band = r;
    const int H = r.bottom - r.top;
    const XAxisConstants k = XAxisConstantsFor(m_nOutputMode);
    b.xAxis = screen() ? FitXAxisToBand(k, H) : k;
    const XAxisConstants& x = b.xAxis;
    b.curve = CurveRect(r);
    b.zeroY = r.top + H / 2;
    b.lineTop = r.top;
    b.lineBottom = r.bottom;
    b.peakTop = r.top;
    b.xKind = kind;
    b.xTickFrom = r.bottom - 1;
    b.xTickDirection = -1;
    b.xValueY = r.bottom - x.majorTick - x.textHeight / 5;
    b.xUnitX = screen() ? r.right - 30 : r.right - 10 - XAxisUnitShift(kind);
    b.xUnitY = r.bottom - x.majorTick - x.unitRise;
    b.yTicks = spectrum ? BandLayout::SpectrumTicks : BandLayout::TraceTicks;
    b.yAxis = YAxisConstantsFor(m_nOutputMode);
    b.yTickDirection = 1;
    b.yValueDx = b.yAxis.tickLength;
    b.yValueDy = 0;
    if (spectrum)
        b.yUnit = QStringLiteral("A");
    else
        b.yUnit = velocityUnits(m_pPileInfo) ? QStringLiteral("V(cm/s)") : QStringLiteral("A(m/s^2)");
    b.yUnitX = r.left + b.yAxis.tickLength;
    b.yUnitY = r.top;
    b.yUnitHeight = b.yAxis.textHeight;
    b.flawLabelY = r.top + (screen() ? 50 : 60);
    b.flawLabelHeight = screen() ? 70 : 110;
    b.flawLabelAngle = 90;
    if (spectrum) {
        // The readout between the band's top and the X axis's texts; the curve and the peak
        // lines below clearTop.
        const SpectrumTextConstants t = SpectrumTextConstantsFor(m_nOutputMode);
        b.textTop = r.top + 2;
        b.textBottom = r.bottom - x.majorTick - std::max(x.textHeight / 5, x.unitRise);
        b.textHeight = t.height;
        b.textStep = t.step;
        b.peakTop = std::min(std::max(r.top, clearTop), r.bottom);
        b.curve = CDrawRect(r.left, std::max(r.top, b.peakTop - kSpectrumCurveInset) + kSpectrumCurveInset, r.right,
                            r.bottom);
    }
    return b;
}

CDrawQevWave::BandLayout CDrawQevWave::reportLayout(const CDrawRect& r, int kind, bool spectrum) const
{
    BandLayout b = fixedLayout(r, nullptr, r.top, kind);
    b.zeroY = ReportZeroY(r.top, r.bottom);
    // The X axis at its full size below the frame: its values under the ticks, the unit at the
    // right under the row of values.
    b.xAxis = XAxisConstantsFor(m_nOutputMode);
    const XAxisConstants& x = b.xAxis;
    b.xTickFrom = r.bottom;
    b.xTickDirection = 1;
    b.xValueY = r.bottom + x.majorTick + x.textHeight / 10;
    b.xUnitY = r.bottom + x.majorTick + x.unitRise;
    // The Y axis left of the frame: its values 30 units beyond the ticks' ends and 5 up, its
    // short unit over the frame's top left corner.
    b.yTicks = spectrum ? BandLayout::SpectrumTicks : BandLayout::ReportTicks;
    b.yAxis = ReportYAxisConstantsFor(m_nOutputMode);
    b.yTickDirection = -1;
    b.yValueDx = -b.yAxis.tickLength - 30;
    b.yValueDy = -5;
    b.yUnit = !spectrum && velocityUnits(m_pPileInfo) ? QStringLiteral("V") : QStringLiteral("A");
    b.yUnitX = r.left - b.yAxis.tickLength + 10;
    b.yUnitY = r.top - 16;
    b.yUnitHeight = b.yAxis.textHeight;
    return b;
}

CDrawQevWave::BandLayout CDrawQevWave::bandLayout(const CDrawRect& r, const CPileData* spectrum, int clearTop,
                                                   int kind) const
{
    BandLayout b = fixedLayout(r, spectrum, clearTop, kind);
    const int H = r.bottom - r.top;
    const XAxisConstants k = XAxisConstantsFor(m_nOutputMode);
    // A printed page keeps its sizes; the screen fits its axis to the band; a bitmap's axis
    // that keeps to the band's lowest third as it is keeps the fixed layout.
    if (m_nOutputMode == OutputPrinter || screen() || k.majorTick + std::max(k.textHeight / 5, k.unitRise) <= H / 3.0)
        return b;
    const int major = std::clamp(H / 10, 3, k.majorTick);
    b.xAxis.majorTick = major;
    b.xAxis.minorTick = std::max(2, major / 2);
    // The top strip's texts as large as a fifth of the band allows. The X values are no
    // smaller than the Y axis's, which a page shows beside them, or left out: their row keeps
    // to the band's lowest third and leaves the curve its room.
    int h = FitTextHeight(100, [H](int height) { return labelHeight(height) <= H / 5; });
    int lh = labelHeight(h);
    int xh = YAxisConstantsFor(m_nOutputMode).textHeight;
    int top = r.top + topRows(spectrum) * lh + 2;
    int axisTop = r.bottom - major - labelHeight(xh);
    if (r.bottom - axisTop > H / 3.0 || axisTop - 1 - top < H / 4) {
        xh = 0;
        axisTop = r.bottom - major;
    }
    // Too short even without them: the curve keeps its room, the other texts are left out.
    if (axisTop - 1 - top < H / 4) {
        h = lh = 0;
        top = r.top + 2;
    }
    b.xAxis.textHeight = xh;
    b.curve = CDrawRect(r.left, top, r.right, axisTop - 1);
    b.zeroY = top + (axisTop - 1 - top) / 2;
    b.lineTop = top;
    b.lineBottom = axisTop - 1;
    b.peakTop = top;
    // The X values and the unit in one row on the ticks, the unit at the right edge; a value
    // that would run into the unit gives way to it.
    b.xValueY = axisTop;
    b.xUnitY = axisTop;
    b.xUnitX = r.right - kTextRightInset - (xh > 0 ? labelWidth(XAxisUnitText(kind), xh) : 0);
    b.xValuesEnd = b.xUnitX - 2;
    b.yUnitY = r.top + 1;
    b.yUnitHeight = h;
    b.flawLabelY = r.top + 1;
    b.flawLabelHeight = h;
    b.flawLabelAngle = 0;
    b.textTop = r.top + 1;
    b.textBottom = top - 1;
    b.textHeight = h;
    b.textStep = lh;
    return b;
}

// --- Text

void CDrawQevWave::DrawLabel(CDrawDC& dc, int x, int y, const QString& text, int height,
                             const QColor& colour, int angle)
{
    CDrawFont font;
    font.face = QStringLiteral("Arial");
    font.height = -PointTenthsToPixels(height);
    font.weight = 400;
    font.escapement = angle * 10;
    const CDrawFont oldFont = dc.SelectFont(font);
    dc.SetBkMode(BkTransparent);
    const QColor oldColour = dc.SetTextColor(colour);
    dc.TextOut(x, y, text);
    dc.SetTextColor(oldColour);
    dc.SelectFont(oldFont);
}

namespace {

// The label font of a height in pixels, as DrawLabel selects it.
QFont labelFont(int pixels)
{
    CDrawFont font;
    font.face = QStringLiteral("Arial");
    font.height = -pixels;
    return CDrawDC::ToQFont(font);
}

}

// Layouts measure the same few texts in every picture, and measuring costs more than drawing:
// the sizes are kept per pixel height (the display's resolution is a test's to change).
int CDrawQevWave::labelHeight(int height)
{
    thread_local QHash<int, int> heights;
    const int pixels = PointTenthsToPixels(height);
    const auto it = heights.constFind(pixels);
    if (it != heights.constEnd())
        return *it;
    return *heights.insert(pixels, QFontMetrics(labelFont(pixels)).height());
}

int CDrawQevWave::labelWidth(const QString& text, int height)
{
    thread_local QHash<std::pair<int, QString>, int> widths;
    const std::pair<int, QString> key(PointTenthsToPixels(height), text);
    const auto it = widths.constFind(key);
    if (it != widths.constEnd())
        return *it;
    if (widths.size() >= 4096)
        widths.clear();
    return *widths.insert(key, QFontMetrics(labelFont(key.first)).horizontalAdvance(text));
}

// --- Band parts

void CDrawQevWave::FillBackground(CDrawDC& dc, const CDrawRect& r) { dc.FillSolidRect(r, m_crBack); }

void CDrawQevWave::drawFrame(CDrawDC& dc, const BandLayout& band)
{
    DrawStateGuard guard(dc);
    const CDrawRect& r = band.band;
    dc.SelectPen(CDrawPen(m_nAxisStyle, m_nAxisWidth, m_crAxis));
    dc.SelectBrush(CDrawBrush::Hollow());
    dc.Rectangle(r.left, r.top, r.right, r.bottom);
    if (!m_bSpectrum)
        line(dc, r.left, band.zeroY, r.right, band.zeroY);
}

void CDrawQevWave::DrawCurve(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    drawCurve(dc, r, CurveRect(r), wave);
}

void CDrawQevWave::drawCurve(CDrawDC& dc, const CDrawRect& r, const CDrawRect& in, const CPileData* wave)
{
    if (!canScale(in, wave))
        return;
    const CWaveScale sc = GetScale(in, wave);
    if (!(sc.spp > 0))
        return;
    const int c = in.top + (in.bottom - in.top) / 2;
    const QColor colour = inkFor(m_crCurve);
    DrawStateGuard guard(dc);

    int pattern[8];
    const unsigned count = CStyledLine::BuildPattern(pattern, false, m_nPenWidth, m_nCurveStyle);
    CStyledLine styled(&dc, pattern, count);
    dc.SelectPen(CDrawPen(m_nCurveStyle, m_nPenWidth, colour));
    dc.BeginPath();

    const PixelMap map = mapOf(in, wave);
    const int headX = map.X(0);
    bool headSeen = false;
    m_nHeadY = c;  // where the curve would cross the head column without data
    const float* samples = wave->m_arrSamples.data();
    const int n = wave->usableSamples();
    // Without an amplitude scale every sample lies on the zero line, as one that is no number.
    const double app = sc.app > 0 ? sc.app : std::numeric_limits<double>::quiet_NaN();
    const double factor = wave->m_fDisplayFactor;
    const double offset = double(wave->m_fOffset) * sc.app;
    const double sign = m_bReverse ? 1.0 : -1.0;
    int px = 0, py = 0;
    for (int i = 0; i < n; ++i) {
        // The columns grow from the curve's left edge, which is the band's: none lies left of it.
        const int x = map.IndexX(i);
        const int y = LevelIn(c + sign * ((samples[i] - offset) / app * factor), in.top, in.bottom, c);
        if (x > r.right)
            break;
        if (x == headX) {
            m_nHeadY = y;
            headSeen = true;
        } else if (x > headX && !headSeen) {
            m_nHeadY = y;  // no sample fell in the head column: the first one right of it
            headSeen = true;
        }
        if (i == 0) {
            styled.MoveTo(x, y);
        } else {
            styled.LineTo(x, y);
            if (m_nFillMode != 0 && x > px) {
                const int slope = (y - py) / (x - px);
                for (const int column : map.Columns(px, x)) {
                    const int u = slope * (column - px) + py;
                    if ((m_nFillMode == 1 && u < c) || (m_nFillMode == 2 && u > c)) {
                        dc.MoveTo(column, u);
                        dc.LineTo(column, c);
                    }
                }
                dc.MoveTo(x, y);
            }
        }
        px = x;
        py = y;
    }
    dc.EndPath();
    dc.SelectPen(CDrawPen::Geometric(m_nPenWidth, colour, CapFlat, JoinMiter));
    dc.StrokePath(r);  // the pen's width never spills over the band's frame
    wave->m_fScale = float(sc.app);
}

void CDrawQevWave::DrawMarkers(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    drawMarkers(dc, traceLayout(r), wave);
}

void CDrawQevWave::drawMarkers(CDrawDC& dc, const BandLayout& band, const CPileData* wave)
{
    if (!canScale(band.band, wave))
        return;
    PenScope pen(dc, CDrawPen(m_nMarkerStyle, m_nPenWidth, inkFor(m_crMarker)));
    const PixelMap map = mapOf(band.band, wave);
    // A head outside the band (a time no record has) has no line in it.
    const int xh = map.X(0);
    if (map.Shows(xh))
        line(dc, xh, band.lineTop, xh, band.lineBottom);
    if (m_bShowSketch) {
        const int xt = ToeLineX(map, *wave);
        if (map.Shows(xt))
            line(dc, xt, band.lineTop, xt, band.lineBottom);
    }
}

void CDrawQevWave::DrawDefectMarks(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    drawDefectMarks(dc, traceLayout(r), wave);
}

void CDrawQevWave::drawDefectMarks(CDrawDC& dc, const BandLayout& band, const CPileData* wave)
{
    const CDrawRect& r = band.band;
    if (!canScale(r, wave))
        return;
    const CQevPileInfo& info = *m_pPileInfo;
    const int n = std::min<int>(info.m_nFlawCount, int(info.m_Flaws.size()));
    if (n < 1)
        return;
    DrawStateGuard guard(dc);
    dc.SelectPen(CDrawPen(m_nFlawStyle, m_nFlawWidth, inkFor(m_crFlaw)));
    const QString format = FormatC(m_bFlawAsLength ? "%%-.%dfm" : "%%-.%dfms", {ClampDecimals(m_nDecimals)});
    const QByteArray fmt = format.toLatin1();
    const PixelMap map = mapOf(r, wave);
    // Upright labels stand on their lines. Level ones lie in the band's top row, above their
    // lines, clear of the Y unit and of each other; a label that finds no room is left out.
    const bool level = band.flawLabelAngle == 0;
    const int h = band.flawLabelHeight;
    std::vector<CDrawRect> taken;
    if (level && h > 0 && m_bYLabels)
        taken.push_back(yUnitBox(band));
    for (int k = 0; k < n; ++k) {
        const CFlaw& flaw = info.m_Flaws[size_t(k)];
        const int x = map.X(flaw.m_fPosition);
        if (!map.Shows(x))
            continue;
        line(dc, x, band.lineTop, x, band.lineBottom);
        if (h <= 0)
            continue;
        const double value = m_bFlawAsLength ? double(info.ConvertByVelocity(flaw.m_fPosition, 0))
                                             : double(flaw.m_fPosition);
        const QString text = FormatC(fmt.constData(), {value});
        if (!level) {
            DrawLabel(dc, x, band.flawLabelY, text, h, kBlack, band.flawLabelAngle);
            continue;
        }
        const int w = labelWidth(text, h);
        const int y = band.flawLabelY;
        for (const int left : {x - w / 2, x + 2, x - 2 - w}) {
            const CDrawRect box(left, y, left + w, y + labelHeight(h));
            if (box.left <= r.left || box.right >= r.right)
                continue;
            const bool free = std::none_of(taken.begin(), taken.end(), [&box](const CDrawRect& o) {
                return box.left < o.right + 2 && o.left < box.right + 2 && box.top < o.bottom && o.top < box.bottom;
            });
            if (!free)
                continue;
            DrawLabel(dc, box.left, y, text, h, kBlack, 0);
            taken.push_back(box);
            break;
        }
    }
}

void CDrawQevWave::DrawTrace(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    drawTrace(dc, traceLayout(r), wave);
}

void CDrawQevWave::drawTrace(CDrawDC& dc, const BandLayout& band, const CPileData* wave)
{
    const CDrawRect& r = band.band;
    if (!wave || !m_pPileInfo || r.right <= r.left || r.bottom <= r.top)
        return;
    DrawStateGuard guard(dc);
    FillBackground(dc, r);
    drawFrame(dc, band);
    drawXAxis(dc, band, wave);
    drawYAxis(dc, band, wave);
    drawCurve(dc, r, band.curve, wave);
    drawMarkers(dc, band, wave);
    if (screen() && wave->m_nSelected == 1) {
        PenScope pen(dc, CDrawPen(PenSolid, 3, kRed));
        dc.MoveTo(r.right - 25, r.top + 17);
        dc.LineTo(r.right - 20, r.top + 25);
        dc.LineTo(r.right - 10, r.top + 10);
    }
    if (m_bBlowNumbers) {
        DrawLabel(dc, r.right - 20, r.top + 5, FormatC("%2d", {m_nBlowNumber + 1}), 140,
                  m_bCurrentBlow ? kRed : kBlue, 0);
        if (wave->m_nExcluded) {
            PenScope pen(dc, CDrawPen(PenSolid, 3, kRed));
            line(dc, r.left + 10, r.top + 10, r.left + 25, r.top + 25);
            line(dc, r.left + 25, r.top + 10, r.left + 10, r.top + 25);
        }
    }
}

void CDrawQevWave::DrawAllTraces(CDrawDC& dc)
{
    if (!m_pPileFile || !m_pPileInfo)
        return;
    const int n = std::min<int>(m_pPileFile->m_nWaves, int(m_pPileFile->m_arrProcessed.size()));
    if (n <= 0 || m_nBandHeight <= 0 || m_rcWave.right <= m_rcWave.left)
        return;
    DrawStateGuard guard(dc);
    // The band's number stands in its top left corner, where most of a spectrum lies.
    const int numberBottom = m_bSpectrum ? kBandNumberInset + labelHeight(kBandNumberHeight) : 0;
    for (int i = 0; i < n; ++i) {
        const int top = m_rcWave.top + i * m_nBandHeight;
        const CDrawRect r(m_rcWave.left, top, m_rcWave.right, top + m_nBandHeight);
        const CPileData* wave = &m_pPileFile->m_arrProcessed[size_t(i)];
        if (m_bSpectrum) {
            drawSpectrum(dc, r, wave, r.top + numberBottom);
        } else {
            const BandLayout band = traceLayout(r);
            drawTrace(dc, band, wave);
            if (wave->m_fPercent > 0.001f)
                DrawLabel(dc, r.right - 48, r.top + 10, FormatC("%0.1f%%", {wave->m_fPercent}), 88, kBlack, 0);
            if (i == m_pPileInfo->m_nCurWave)
                drawDefectMarks(dc, band, wave);
        }
        DrawLabel(dc, r.left + kBandNumberInset, r.top + kBandNumberInset, FormatC("%2d/%2d", {i + 1, n}),
                  kBandNumberHeight, i == m_nCurTrace ? kRed : kBlue, 0);
    }
}

void CDrawQevWave::Draw(CDrawDC& dc)
{
    if (!BindPile())
        return;
    DrawStateGuard guard(dc);
    DrawAllTraces(dc);
    if (const CPileData* wave = PanelWave())
        DrawAnalysisPanel(dc, m_rcPanel, wave, 0);
}

const CPileData* CDrawQevWave::PanelWave() const
{
    if (m_bSpectrum || !m_pPileFile || !m_pPileInfo || m_pPileFile->m_nWaves < 1 || m_pPileFile->m_arrProcessed.empty())
        return nullptr;
    const int n = std::min<int>(m_pPileFile->m_nWaves, int(m_pPileFile->m_arrProcessed.size()));
    int cur = m_pPileInfo->m_nCurWave;
    if (cur < 0 || cur >= n)
        cur = 0;
    const CPileData* wave = &m_pPileFile->m_arrProcessed[size_t(cur)];
    return canScale(m_rcPanel, wave) ? wave : nullptr;
}

void CDrawQevWave::DrawPile(CDrawDC& dc, const CDrawRect& box, int index)
{
    if (!BindPile())
        return;
    const int n = std::min<int>(m_pPileFile->m_nWaves, int(m_pPileFile->m_arrProcessed.size()));
    if (index < 0)
        index = 0;
    if (index >= n)
        return;
    const float share = screen() ? 0.7f : 0.9f;
    const float splitF = float(box.top) + float(box.bottom - box.top) * share;
    const int split = TruncCoord(splitF);
    const CPileData* wave = &m_pPileFile->m_arrProcessed[size_t(index)];
    DrawStateGuard guard(dc);
    const BandLayout band = traceLayout(CDrawRect(box.left, box.top, box.right, split));
    drawTrace(dc, band, wave);
    drawDefectMarks(dc, band, wave);
    if (m_bShowSketch)
        DrawAnalysisPanel(dc, CDrawRect(box.left, split, box.right, box.bottom), wave, 1);
}

}
