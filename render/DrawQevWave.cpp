#include "DrawQevWave.h"

#include "DrawInternal.h"
#include "Fonts.h"
#include "StyledLine.h"

#include "common/TextFormat.h"
#include "records/PileData.h"
#include "records/QevFile.h"
#include "records/QevPileInfo.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <vector>

namespace xoq {

namespace {
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
// The band's number ("1/ 3") at its top left corner: its inset and height (tenths of a point).
constexpr int kBandNumberInset = 2;
constexpr int kBandNumberHeight = 140;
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

int CDrawQevWave::TimeToX(const CDrawRect& r, const CPileData* wave, float dt) const
{
    if (!wave || !m_pPileInfo)
        return r.left;
    const double spp = SamplesPerUnit(wave->usableSamples(), wave->m_fHorzRatio, r.right - r.left);
    return TimeToXPos(r.left, spp, wave->m_fHeadTime, dt, m_pPileInfo->m_fInterval);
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

int CDrawQevWave::traceTopRows() const
{
    const bool defects = m_pPileInfo && m_pPileInfo->m_nFlawCount > 0 && !m_pPileInfo->m_Flaws.empty();
    return m_bYLabels || defects ? 1 : 0;
}

int CDrawQevWave::spectrumTopRows(const CPileData* wave) const { return wave && wave->m_nPeakCount > 0 ? 2 : 1; }

CDrawQevWave::BandLayout CDrawQevWave::bandLayout(const CDrawRect& r, int topRows) const
{
    BandLayout b;
    const int H = r.bottom - r.top;
    const XAxisConstants k = XAxisConstantsFor(m_nOutputMode);
    b.xAxis = k;
    if (m_nOutputMode == OutputPrinter)
        return b;  // a printed page keeps its sizes
    if (screen()) {
        b.xAxis = FitXAxisToBand(k, H);
        return b;
    }
    if (k.majorTick + std::max(k.textHeight / 5, k.unitRise) <= H / 3.0)
        return b;  // the axis keeps to the band's lowest third as it is
    b.strips = true;
    const int major = std::clamp(H / 10, 3, k.majorTick);
    b.xAxis.majorTick = major;
    b.xAxis.minorTick = std::max(2, major / 2);
    // The texts as large as a fifth of the band allows, not below 5 points.
    int h = 100;
    while (h > 50 && labelHeight(h) > H / 5)
        h -= 10;
    int lh = labelHeight(h);
    int top = r.top + std::max(topRows, 0) * lh + 2;
    int axisTop = r.bottom - major - lh;
    if (axisTop - 1 - top < H / 4) {
        // Too short even for that: the curve keeps its room, the texts are left out.
        h = lh = 0;
        top = r.top + 2;
        axisTop = r.bottom - major;
    }
    b.textHeight = h;
    b.lineHeight = lh;
    b.xAxis.textHeight = h;
    b.curveTop = top;
    b.curveBottom = axisTop - 1;
    b.axisTop = axisTop;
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

int CDrawQevWave::labelHeight(int height)
{
    CDrawFont font;
    font.face = QStringLiteral("Arial");
    font.height = -PointTenthsToPixels(height);
    return QFontMetrics(CDrawDC::ToQFont(font)).height();
}

int CDrawQevWave::labelWidth(CDrawDC& dc, const QString& text, int height)
{
    CDrawFont font;
    font.face = QStringLiteral("Arial");
    font.height = -PointTenthsToPixels(height);
    const CDrawFont old = dc.SelectFont(font);
    const int w = dc.GetTextWidth(text);
    dc.SelectFont(old);
    return w;
}

// --- Band parts

void CDrawQevWave::FillBackground(CDrawDC& dc, const CDrawRect& r) { dc.FillSolidRect(r, m_crBack); }

void CDrawQevWave::DrawFrame(CDrawDC& dc, const CDrawRect& r)
{
    DrawStateGuard guard(dc);
    dc.SelectPen(CDrawPen(m_nAxisStyle, m_nAxisWidth, m_crAxis));
    dc.SelectBrush(CDrawBrush::Hollow());
    dc.Rectangle(r.left, r.top, r.right, r.bottom);
    if (!m_bSpectrum) {
        // The zero line of the curve: the middle of its strip in a band cut into strips.
        const BandLayout band = bandLayout(r, traceTopRows());
        const int y = band.strips ? band.curveTop + (band.curveBottom - band.curveTop) / 2 : r.top + (r.bottom - r.top) / 2;
        line(dc, r.left, y, r.right, y);
    }
}

void CDrawQevWave::DrawCurve(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    drawCurve(dc, r, CDrawRect(r.left, r.top + 15, r.right, r.bottom - 15), wave);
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

    const int headX = TimeToX(in, wave, 0);
    bool headSeen = false;
    m_nHeadY = c;  // where the curve would cross the head column without data
    const float* samples = wave->m_arrSamples.data();
    const int n = wave->usableSamples();
    const double factor = wave->m_fDisplayFactor;
    const double offset = double(wave->m_fOffset) * sc.app;
    int px = 0, py = 0;
    for (int i = 0; i < n; ++i) {
        int x = TruncCoord(r.left + i / sc.spp);
        const double v = samples[i] - offset;
        double dy = sc.app > 0 ? v / sc.app * factor : 0.0;
        if (std::isnan(dy))
            dy = 0;  // no number: on the zero line
        int y = TruncCoord(m_bReverse ? c + dy : c - dy);
        y = std::clamp(y, in.top, in.bottom);
        if (x < r.left) {
            x = r.left;
            y = c;
        }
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
                for (int j = 0; j < x - px; ++j) {
                    const int u = slope * j + py;
                    if ((m_nFillMode == 1 && u < c) || (m_nFillMode == 2 && u > c)) {
                        dc.MoveTo(px + j, u);
                        dc.LineTo(px + j, c);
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
    if (!canScale(r, wave))
        return;
    PenScope pen(dc, CDrawPen(m_nMarkerStyle, m_nPenWidth, inkFor(m_crMarker)));
    const BandLayout band = bandLayout(r, traceTopRows());
    const int top = band.strips ? band.curveTop : r.top;
    const int bottom = band.strips ? band.curveBottom : r.bottom;
    // A head outside the band (a time no record has) has no line in it.
    const int xh = TimeToX(r, wave, 0);
    if (xh >= r.left && xh <= r.right)
        line(dc, xh, top, xh, bottom);
    if (m_bShowSketch) {
        const int xt = std::min(TimeToX(r, wave, wave->m_fToeTime), r.right);
        if (xt >= r.left)
            line(dc, xt, top, xt, bottom);
    }
}

void CDrawQevWave::DrawDefectMarks(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    if (!m_pPileInfo)
        return;
    drawDefectMarks(dc, r, wave, bandLayout(r, traceTopRows()));
}

void CDrawQevWave::drawDefectMarks(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, const BandLayout& band)
{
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
    const int height = screen() ? 70 : 110;
    const int offset = screen() ? 50 : 60;
    // In a band cut into strips the lines keep to the curve's strip and the labels lie level
    // in the top strip, above their lines, clear of the Y unit and of each other; a label that
    // finds no room is left out.
    std::vector<CDrawRect> taken;
    if (band.strips && band.textHeight > 0 && m_bYLabels)
        taken.push_back(yUnitBox(dc, r, false, band.textHeight, r.top + 1));
    for (int k = 0; k < n; ++k) {
        const CFlaw& flaw = info.m_Flaws[size_t(k)];
        const int x = TimeToX(r, wave, flaw.m_fPosition);
        if (x < r.left || x > r.right)
            continue;
        const double value = m_bFlawAsLength ? double(info.ConvertByVelocity(flaw.m_fPosition, 0))
                                             : double(flaw.m_fPosition);
        const QString text = FormatC(fmt.constData(), {value});
        if (!band.strips) {
            line(dc, x, r.top, x, r.bottom);
            DrawLabel(dc, x, r.top + offset, text, height, kBlack, 90);
            continue;
        }
        line(dc, x, band.curveTop, x, band.curveBottom);
        if (band.textHeight <= 0)
            continue;
        const int w = labelWidth(dc, text, band.textHeight);
        const int y = r.top + 1;
        for (const int left : {x - w / 2, x + 2, x - 2 - w}) {
            const CDrawRect box(left, y, left + w, y + band.lineHeight);
            if (box.left <= r.left || box.right >= r.right)
                continue;
            const bool free = std::none_of(taken.begin(), taken.end(), [&box](const CDrawRect& o) {
                return box.left < o.right + 2 && o.left < box.right + 2 && box.top < o.bottom && o.top < box.bottom;
            });
            if (!free)
                continue;
            DrawLabel(dc, box.left, y, text, band.textHeight, kBlack, 0);
            taken.push_back(box);
            break;
        }
    }
}

void CDrawQevWave::DrawTrace(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    if (!wave || !m_pPileInfo || r.right <= r.left || r.bottom <= r.top)
        return;
    DrawStateGuard guard(dc);
    FillBackground(dc, r);
    DrawFrame(dc, r);
    DrawXAxis(dc, r, wave, m_nXAxisKind);
    DrawYAxis(dc, r, wave, 0);
    const BandLayout band = bandLayout(r, traceTopRows());
    if (band.strips)
        drawCurve(dc, r, CDrawRect(r.left, band.curveTop, r.right, band.curveBottom), wave);
    else
        DrawCurve(dc, r, wave);
    DrawMarkers(dc, r, wave);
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
        const CDrawRect band(m_rcWave.left, top, m_rcWave.right, top + m_nBandHeight);
        const CPileData* wave = &m_pPileFile->m_arrProcessed[size_t(i)];
        if (m_bSpectrum) {
            drawSpectrum(dc, band, wave, band.top + numberBottom);
        } else {
            DrawTrace(dc, band, wave);
            if (wave->m_fPercent > 0.001f)
                DrawLabel(dc, band.right - 48, band.top + 10, FormatC("%0.1f%%", {wave->m_fPercent}), 88,
                          kBlack, 0);
            if (i == m_pPileInfo->m_nCurWave)
                DrawDefectMarks(dc, band, wave);
        }
        DrawLabel(dc, band.left + kBandNumberInset, band.top + kBandNumberInset, FormatC("%2d/%2d", {i + 1, n}),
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
    const CDrawRect trace(box.left, box.top, box.right, split);
    DrawTrace(dc, trace, wave);
    DrawDefectMarks(dc, trace, wave);
    if (m_bShowSketch)
        DrawAnalysisPanel(dc, CDrawRect(box.left, split, box.right, box.bottom), wave, 1);
}

}
