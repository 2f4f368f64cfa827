// The spectrum view of a wave and the report picture of one pile.
#include "DrawQevWave.h"

#include "DrawInternal.h"

#include "common/TextConvert.h"
#include "common/TextFormat.h"
#include "records/PileData.h"
#include "records/QevFile.h"
#include "records/QevPileInfo.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace xoq {

namespace {
const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);
// The spectrum's largest value stands this far below the top of its rectangle.
constexpr int kSpectrumCurveInset = 20;

struct SpectrumTextConstants {
    int height;
    int distance;
    int step;
};

SpectrumTextConstants spectrumTextConstants(int mode)
{
    static const SpectrumTextConstants table[3] = {{70, 200, 10}, {140, 400, 18}, {100, 300, 15}};
    return table[DrawModeColumn(mode)];
}

// The number at a byte of a narrow date field, read as atoi reads it; 0 past the text's end.
int dateNumberAt(const char* field, int width, int offset)
{
    char buf[17] = {};
    std::memcpy(buf, field, size_t(std::min(width, 16)));
    if (offset >= int(std::strlen(buf)))
        return 0;
    return StrToInt(std::string(buf + offset));
}

}

void CDrawQevWave::DrawSpectrumLabels(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    if (!wave)
        return;
    const SpectrumTextConstants k = spectrumTextConstants(m_nOutputMode);
    const QColor c = inkFor(m_crCurve);
    QStringList lines;
    lines << FormatC("Fm=%7.2fHz, F0=%7.2fHz", {wave->m_fPeakFreq, wave->m_fFreqStep});
    const int marks = std::clamp<int>(wave->m_nPeakCount, 0, 5);
    if (marks >= 1)
        lines << FormatC("F1=%7.2fHz", {wave->m_fPeak[0]});
    const double velocity = m_pPileInfo ? m_pPileInfo->m_nVelocity : 0;
    for (int i = 1; i < marks; ++i) {
        const float d = wave->m_fPeak[i] - wave->m_fPeak[i - 1];
        if (d > 0.001f)
            lines << FormatC("F%d=%7.2fHz, F%d-F%d=%7.2fHz, H%d=%5.2fm",
                             {i + 1, wave->m_fPeak[i], i + 1, i, d, i, velocity / (2.0 * d)});
        else
            lines << FormatC("F%d=%7.2fHz, F%d-F%d=%7.2fHz", {i + 1, wave->m_fPeak[i], i + 1, i, d});
    }

    // The block stands whole inside the band: below its top border, clear of the X axis's
    // values and of the Y unit, its right edge inside the band's. Where the mode's size does
    // not fit, it is set smaller, down to 5 points, and its lines go side by side in columns.
    const BandLayout band = bandLayout(r, spectrumTopRows(wave));
    int height = k.height;
    int step = k.step;
    int top = r.top + 2;
    int bottom = r.bottom - band.xAxis.majorTick - std::max(band.xAxis.textHeight / 5, band.xAxis.unitRise);
    if (band.strips) {
        if (band.textHeight <= 0)
            return;
        height = band.textHeight;
        step = band.lineHeight;
        top = r.top + 1;
        bottom = band.curveTop - 1;
    }
    int minLeft = r.left + 2;
    if (m_bYLabels) {
        const YAxisConstants y = YAxisConstantsFor(m_nOutputMode);
        const int unitHeight = band.strips ? band.textHeight : y.textHeight;
        minLeft = yUnitBox(dc, r, true, unitHeight, top).right + 4;
    }
    const int n = int(lines.size());
    int rows = n;
    std::vector<int> widths;
    int total = 0;
    int h = height;
    int s = step;
    for (;;) {
        s = std::max(1, step * h / height);
        const int lh = labelHeight(h);
        rows = std::clamp(bottom - top >= lh ? 1 + (bottom - top - lh) / s : 1, 1, n);
        const int columns = (n + rows - 1) / rows;
        widths.assign(size_t(columns), 0);
        for (int i = 0; i < n; ++i)
            widths[size_t(i / rows)] = std::max(widths[size_t(i / rows)], labelWidth(dc, lines[i], h));
        total = (columns - 1) * lh;
        for (int w : widths)
            total += w;
        const bool tall = (rows - 1) * s + lh <= bottom - top;
        if ((total <= r.right - 3 - minLeft && tall) || h <= 50)
            break;
        h -= 10;
    }
    int x = std::max(minLeft, std::min(r.right - k.distance, r.right - 3 - total));
    for (size_t col = 0; col < widths.size(); ++col) {
        for (int row = 0; row < rows; ++row) {
            const int i = int(col) * rows + row;
            if (i < n)
                DrawLabel(dc, x, top + row * s, lines[i], h, c, 0);
        }
        x += widths[col] + labelHeight(h);
    }
}

void CDrawQevWave::DrawPeakLines(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    if (!wave)
        return;
    const double bpp = GetScale(r, wave).bpp;
    if (!(bpp > 0) || !(wave->m_fFreqStep > 0))
        return;
    PenScope pen(dc, CDrawPen(m_nMarkerStyle, m_nPeakWidth, inkFor(m_crMarker)));
    const int marks = std::clamp<int>(wave->m_nPeakCount, 0, 5);
    for (int i = 0; i < marks; ++i) {
        if (!(wave->m_fPeak[i] > 0))
            continue;
        const double dx = wave->m_fPeak[i] / wave->m_fFreqStep / bpp;
        if (!(dx <= r.right - r.left))
            continue;  // a mark beyond the shown frequencies stays off the picture
        const int x = r.left + int(dx);
        line(dc, x, r.top, x, r.bottom);
    }
}

void CDrawQevWave::DrawSpectrumCurve(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    if (!wave)
        return;
    const CDrawRect in(r.left, r.top + kSpectrumCurveInset, r.right, r.bottom);
    const CWaveScale sc = GetScale(in, wave);
    if (!(sc.bpp > 0) || in.bottom <= in.top)
        return;
    PenScope pen(dc, CDrawPen(m_nCurveStyle, m_nPenWidth, inkFor(m_crCurve)));
    const int n = std::min<int>(wave->m_nFftLength / 2, int(wave->m_arrSpectrum.size()));
    const float* values = wave->m_arrSpectrum.data();
    const int b = in.bottom;
    int px = 0, py = 0;
    for (int i = 0; i < n; ++i) {
        int x = TruncCoord(in.left + i / sc.bpp);
        // A stored value above the stored peak stays on the picture, one that is no number on
        // the base line.
        const double v = values[i] * sc.upa;
        int y = std::isnan(v) ? b : std::clamp(TruncCoord(b - v), in.top, b);
        if (x > in.right) {
            x = in.right;
            y = b;
        }
        if (i == 0) {
            dc.MoveTo(x, y);
        } else {
            dc.LineTo(x, y);
            if (m_nFillMode == 1 && x > px) {
                const double slope = double(y - py) / (x - px);
                for (int j = 0; j < x - px; ++j) {
                    const int u = TruncCoord(py + j * slope);
                    if (u < b)
                        line(dc, px + j, u, px + j, b);
                }
                dc.MoveTo(x, y);
            }
        }
        px = x;
        py = y;
    }
}

void CDrawQevWave::DrawSpectrum(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    drawSpectrum(dc, r, wave, r.top);
}

void CDrawQevWave::drawSpectrum(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int clearTop)
{
    if (!wave || !m_pPileInfo || r.right <= r.left || r.bottom <= r.top)
        return;
    DrawStateGuard guard(dc);
    FillBackground(dc, r);
    {
        PenScope pen(dc, CDrawPen(m_nAxisStyle, m_nAxisWidth, m_crAxis));
        BrushScope brush(dc, CDrawBrush::Hollow());
        dc.Rectangle(r.left, r.top, r.right, r.bottom);
    }
    DrawSpectrumLabels(dc, r, wave);
    // In a band cut into strips the curve and the peak lines keep to their strip, its bottom
    // the spectrum's base.
    const BandLayout band = bandLayout(r, spectrumTopRows(wave));
    const int top = band.strips ? band.curveTop : std::min(std::max(r.top, clearTop), r.bottom);
    const int bottom = band.strips ? band.curveBottom : r.bottom;
    const int curveTop = band.strips ? top - kSpectrumCurveInset : std::max(r.top, top - kSpectrumCurveInset);
    DrawPeakLines(dc, CDrawRect(r.left, top, r.right, bottom), wave);
    DrawSpectrumCurve(dc, CDrawRect(r.left, curveTop, r.right, bottom), wave);
    DrawXAxis(dc, r, wave, XAxisFrequency);
    DrawYAxis(dc, r, wave, 1);
}

// --- Report picture

void CDrawQevWave::DrawReportFrame(CDrawDC& dc, const CDrawRect& r)
{
    DrawStateGuard guard(dc);
    dc.SelectPen(CDrawPen(m_nAxisStyle, m_nAxisWidth, m_crAxis));
    dc.SelectBrush(CDrawBrush::Hollow());
    dc.Rectangle(r.left, r.top, r.right, r.bottom);
    if (!m_bSpectrum) {
        const int z = r.top + (2 * (r.bottom - r.top)) / 3;
        line(dc, r.left, z, r.right, z);
    }
}

QString CDrawQevWave::ReportSentence(const CQevPileInfo& info, const QString& langIni)
{
    if (info.m_nFlawCount < 1 || info.m_Flaws.empty())
        return CQevPileInfo::NoFlawSentence();
    CQevPileInfo copy(info);  // the pile's own evaluation text stays as it is
    copy.GetFlawDescription(1, langIni);
    return CQevPileInfo::FieldText(copy.m_szEvaluation);
}

void CDrawQevWave::DrawResultBlock(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    if (!canScale(r, wave))
        return;
    const CQevPileInfo& info = *m_pPileInfo;
    DrawStateGuard guard(dc);
    const int l = r.left, t = r.top, b = r.bottom;
    {
        PenScope pen(dc, CDrawPen(m_nMarkerStyle, m_nPenWidth, inkFor(m_crMarker)));
        const int xh = TimeToX(r, wave, 0);
        if (xh >= l && xh <= r.right)
            line(dc, xh, m_nHeadY, xh, b);
        const int xt = std::min(TimeToX(r, wave, wave->m_fToeTime), r.right);
        if (m_bShowSketch && xt >= l) {
            line(dc, xt, t + (2 * (b - t)) / 3, xt, b);
            DrawLabel(dc, xt + 5, b - 40, FormatC("X%d", {int(info.m_nBlowCount)}), 130, kGrey, 0);
            DrawLabel(dc, xt + 5, b - 25, FormatC("%0.2fm (%dm/s)", {info.m_fLength, int(info.m_nVelocity)}), 130,
                      kGrey, 0);
        }
    }

    const QString project = QStringLiteral("Project:") + CQevPileInfo::FieldText(info.m_szProjectName);
    DrawLabel(dc, l + (r.right - l - labelWidth(dc, project, 140)) / 2, t + 5, project, 140, kGrey, 0);
    const QString pile = QStringLiteral("Pile Number:") + CQevPileInfo::FieldText(info.m_szPileNo);
    DrawLabel(dc, r.right - labelWidth(dc, pile, 140) - 50, t + 5, pile, 140, kGrey, 0);
    const int width = int(sizeof(info.m_szTestDate));
    const QString date = FormatC("%d-%d-%d", {dateNumberAt(info.m_szTestDate, width, 0),
                                              dateNumberAt(info.m_szTestDate, width, 6),
                                              dateNumberAt(info.m_szTestDate, width, 10)});
    DrawLabel(dc, r.right - labelWidth(dc, date, 140) - 40, t + 25, date, 140, kGrey, 0);

    DrawLabel(dc, l, b + 100, QStringLiteral("VEZUD Results"), 160, kBlack, 0);
    DrawLabel(dc, l, b + 150, ReportSentence(info, m_strLangIni), 150, kGrey, 0);

    const int x = r.right + 5;
    DrawLabel(dc, x, t + 5, FormatC("WL:%0.0f m", {info.m_fWaveletFactor}), 130, kGrey, 0);
    double lo = 0, hi = 0;
    switch (info.m_nFilterType) {
    case 0: lo = info.m_fLowCut; break;
    case 1: hi = info.m_fHighCut; break;
    case 2: lo = info.m_fLowCut; hi = info.m_fHighCut; break;
    default: break;
    }
    DrawLabel(dc, x, t + 25, FormatC("LO:%0.0f Hz", {lo}), 130, kGrey, 0);
    DrawLabel(dc, x, t + 45, FormatC("HI:%0.0f Hz", {hi}), 130, kGrey, 0);
    DrawLabel(dc, x, t + 65, QStringLiteral("PourInfo:"), 130, kGrey, 0);
    DrawLabel(dc, x, t + 85, FormatC("Strength:C%d", {int(info.m_nStrengthGrade)}), 130, kGrey, 0);
}

void CDrawQevWave::DrawReportPile(CDrawDC& dc, const CDrawRect& box, int index)
{
    if (!BindPile())
        return;
    const int n = std::min<int>(m_pPileFile->m_nWaves, int(m_pPileFile->m_arrProcessed.size()));
    if (index < 0)
        index = 0;
    if (index >= n)
        return;
    const float share = screen() ? 0.7f : 0.9f;
    const int split = TruncCoord(float(box.top) + float(box.bottom - box.top) * share);
    const int l = box.left + 30;
    const CDrawRect B(l, box.top, box.right, split);
    if (B.right <= B.left || B.bottom <= B.top)
        return;
    const CPileData* wave = &m_pPileFile->m_arrProcessed[size_t(index)];
    DrawStateGuard guard(dc);
    FillBackground(dc, B);
    DrawReportFrame(dc, B);
    DrawReportXAxis(dc, B, wave, m_nXAxisKind);
    DrawReportYAxis(dc, B, wave, 0);
    DrawCurve(dc, CDrawRect(l, box.top + (split - box.top) / 3, box.right, split), wave);
    DrawResultBlock(dc, B, wave);
    drawDefectMarks(dc, B, wave, BandLayout());  // the report's axis hangs below the frame
    if (m_bShowSketch)
        DrawReportPanel(dc, CDrawRect(l, split, box.right, box.bottom), wave);
}

}
