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

// The number at a byte of a narrow date field, read as atoi reads it; 0 past the text's end.
int dateNumberAt(const char* field, int width, int offset)
{
    // One byte more than is ever copied, all zero, so a date field filled to its last byte still
    // ends in a terminator.
    char buf[17] = {};
    std::memcpy(buf, field, size_t(std::min(width, 16)));
    // The text may be shorter than its field: with 8 characters stored, offset 10 lies past the
    // end and gives 0 instead of whatever bytes follow the terminator.
    if (offset >= int(std::strlen(buf)))
        return 0;
    return StrToInt(std::string(buf + offset));
}

}

// The readout at one text height: its lines in as many rows as the room holds, the rows
// side by side in columns.
struct CDrawQevWave::Readout {
    int height = 0;
    int step = 0;        // from one row to the next
    int rows = 0;
    std::vector<int> widths;  // of each column
    int width = 0;       // of the whole block, a line's height between columns
    bool fits = false;   // as wide and as tall as the room
};

// The first line is there for every wave, so the list is never empty; fitReadout depends on that
// when it clamps its row count to 1..n.
QStringList CDrawQevWave::spectrumTexts(const CPileData& wave) const
{
    QStringList lines;
    lines << FormatC("Fm=%7.2fHz, F0=%7.2fHz", {wave.m_fPeakFreq, wave.m_fFreqStep});
    // A stored count that is negative or too large is brought into 0..5, so the loop below reads
    // m_fPeak at 0..4 only.
    const int marks = std::clamp<int>(wave.m_nPeakCount, 0, 5);
    if (marks >= 1)
        lines << FormatC("F1=%7.2fHz", {wave.m_fPeak[0]});
    // Without pile info the velocity is 0 and the depths below print as 0.00m.
    const double velocity = m_pPileInfo ? m_pPileInfo->m_nVelocity : 0;
    for (int i = 1; i < marks; ++i) {
        const float d = wave.m_fPeak[i] - wave.m_fPeak[i - 1];
        // The depth belonging to a spacing d is velocity / (2 d): 4000 m/s and peaks 200 Hz apart
        // give 10.00m. Peaks that coincide, descend or are no number have no such depth, so their
        // line ends after the difference.
        if (d > 0.001f)
            lines << FormatC("F%d=%7.2fHz, F%d-F%d=%7.2fHz, H%d=%5.2fm",
                             {i + 1, wave.m_fPeak[i], i + 1, i, d, i, velocity / (2.0 * d)});
        else
            lines << FormatC("F%d=%7.2fHz, F%d-F%d=%7.2fHz", {i + 1, wave.m_fPeak[i], i + 1, i, d});
    }
    return lines;
}

// The block stands whole inside the band: below its top border, clear of the X axis's values
// and of the Y unit, its right edge inside the band's. Where the band's size for it does not
// fit, it is set smaller, down to the smallest text, and its lines go side by side in columns.
CDrawQevWave::Readout CDrawQevWave::fitReadout(const QStringList& texts, const BandLayout& band, int left) const
{
    const int n = int(texts.size());
    const int room = band.textBottom - band.textTop;
    auto arrange = [&](int h) {
        Readout o;
        o.height = h;
        // The row step shrinks in proportion to the text: a step of 20 at height 130 becomes 15 at
        // height 100. It is kept at 1 or more because the row count divides by it; band.textHeight
        // must not be 0, which drawSpectrumLabels checks first.
        o.step = std::max(1, band.textStep * h / band.textHeight);
        const int lh = labelHeight(h);
        // The first row needs a whole label height and each further one only a step: a room of 86
        // with labels 16 high and a step of 20 holds 1 + 70 / 20 = 4 rows. Six lines then need (6
        // + 3) / 4 = 2 columns, the division rounding up.
        o.rows = std::clamp(room >= lh ? 1 + (room - lh) / o.step : 1, 1, n);
        const int columns = (n + o.rows - 1) / o.rows;
        o.widths.assign(size_t(columns), 0);
        for (int i = 0; i < n; ++i)
            o.widths[size_t(i / o.rows)] = std::max(o.widths[size_t(i / o.rows)], labelWidth(texts[i], h));
        o.width = (columns - 1) * lh;
        for (const int w : o.widths)
            o.width += w;
        // The height is tested again because at least one row is assumed even where the room is
        // lower than a single label.
        o.fits = o.width <= band.band.right - kTextRightInset - left && (o.rows - 1) * o.step + lh <= room;
        return o;
    };
    Readout fit;
    const int h = FitTextHeight(band.textHeight, [&](int height) {
        fit = arrange(height);
        return fit.fits;
    });
    // FitTextHeight does not ask about kSmallestText, so fit may still hold the last height that
    // failed: from 70 it tries 70 and 60, then returns 50 unasked. The block is arranged anew for
    // that height and may come back with fits false; it is drawn all the same.
    if (fit.height != h)
        fit = arrange(h);
    return fit;
}

void CDrawQevWave::DrawSpectrumLabels(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    drawSpectrumLabels(dc, bandLayout(r, wave, r.top, XAxisFrequency), wave);
}

void CDrawQevWave::drawSpectrumLabels(CDrawDC& dc, const BandLayout& band, const CPileData* wave)
{
    if (!wave || band.textHeight <= 0)
        return;
    const CDrawRect& r = band.band;
    const QStringList texts = spectrumTexts(*wave);
    const int left = m_bYLabels ? yUnitBox(band).right + 4 : r.left + 2;
    const Readout fit = fitReadout(texts, band, left);
    const QColor c = inkFor(m_crCurve);
    const int distance = SpectrumTextConstantsFor(m_nOutputMode).distance;
    // The block normally starts distance left of the right border. A wider one moves left until
    // its right edge meets the inset: with a border at 500, a distance of 200, an inset of 4 and a
    // width of 300 it starts at 196, not 300. The left limit wins over both, so a block too wide
    // for the band overruns on the right.
    int x = std::max(left, std::min(r.right - distance, r.right - kTextRightInset - fit.width));
    for (size_t col = 0; col < fit.widths.size(); ++col) {
        for (int row = 0; row < fit.rows; ++row) {
            const int i = int(col) * fit.rows + row;
            if (i < int(texts.size()))
                DrawLabel(dc, x, band.textTop + row * fit.step, texts[i], fit.height, c, 0);
        }
        // The gap has to be the one fitReadout counted into the width, or the right edge would
        // miss the place worked out for it.
        x += fit.widths[col] + labelHeight(fit.height);
    }
}

void CDrawQevWave::DrawPeakLines(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    if (!wave)
        return;
    const double bpp = GetScale(r, wave).bpp;
    // Written as negated comparisons so that NaN is turned away along with 0 and negative values;
    // both numbers are divisors below.
    if (!(bpp > 0) || !(wave->m_fFreqStep > 0))
        return;
    PenScope pen(dc, CDrawPen(m_nMarkerStyle, m_nPeakWidth, inkFor(m_crMarker)));
    const PixelMap map = mapOf(r, wave);
    const int marks = std::clamp<int>(wave->m_nPeakCount, 0, 5);
    // A frequency is turned into a spectrum value by the frequency step and into a column by bpp:
    // 250 Hz at 0.5 Hz per value is value 500, which at 2 values per unit lies 250 units right of
    // the left edge.
    for (int i = 0; i < marks; ++i) {
        if (!(wave->m_fPeak[i] > 0))
            continue;
        // A mark beyond the shown frequencies (or no number of them) stays off the picture.
        const int x = map.Column(wave->m_fPeak[i] / wave->m_fFreqStep / bpp);
        if (map.Shows(x))
            line(dc, x, r.top, x, r.bottom);
    }
}

void CDrawQevWave::DrawSpectrumCurve(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    drawSpectrumCurve(dc, CDrawRect(r.left, r.top + kSpectrumCurveInset, r.right, r.bottom), wave);
}

void CDrawQevWave::drawSpectrumCurve(CDrawDC& dc, const CDrawRect& in, const CPileData* wave)
{
    if (!wave)
        return;
    const CWaveScale sc = GetScale(in, wave);
    if (!(sc.bpp > 0) || in.bottom <= in.top)
        return;
    PenScope pen(dc, CDrawPen(m_nCurveStyle, m_nPenWidth, inkFor(m_crCurve)));
    const PixelMap map{.left = in.left, .right = in.right, .spp = sc.bpp};
    // The stored spectrum can be shorter than half the transform length; the smaller count keeps
    // values[i] inside the array, and an empty spectrum draws nothing.
    const int n = std::min<int>(wave->m_nFftLength / 2, int(wave->m_arrSpectrum.size()));
    const float* values = wave->m_arrSpectrum.data();
    const int b = in.bottom;
    int px = 0, py = 0;
    for (int i = 0; i < n; ++i) {
        int x = map.IndexX(i);
        // A stored value above the stored peak stays on the picture, one that is no number on
        // the base line.
        int y = LevelIn(b - values[i] * sc.upa, in.top, b, b);
        // The first value beyond the right edge takes the curve down to the bottom right corner.
        // Later ones land on the same point, so they add nothing and are not filled.
        if (x > in.right) {
            x = in.right;
            y = b;
        }
        if (i == 0) {
            dc.MoveTo(x, y);
        } else {
            dc.LineTo(x, y);
            // Several values can share a column; only a step to a new one is filled, which also
            // keeps the slope from dividing by 0. From (10, 40) to (14, 20) the slope is -5 and
            // columns 10 to 13 start at 40, 35, 30 and 25. Column 14 is left to the next step.
            if (m_nFillMode == 1 && x > px) {
                const double slope = double(y - py) / (x - px);
                for (const int column : map.Columns(px, x)) {
                    const int u = TruncCoord(py + (column - px) * slope);
                    if (u < b)
                        line(dc, column, u, column, b);
                }
                // LineTo continues from the current position, so that is set back to the curve's
                // point after the fill strokes.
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
    const BandLayout band = bandLayout(r, wave, clearTop, XAxisFrequency);
    DrawStateGuard guard(dc);
    // The background goes first because it would cover what is already drawn; the peak lines come
    // before the curve, which therefore lies over them, and the axes come last.
    FillBackground(dc, r);
    {
        PenScope pen(dc, CDrawPen(m_nAxisStyle, m_nAxisWidth, m_crAxis));
        // Rectangle fills its inside with the current brush; a hollow one leaves the background as
        // it is and draws only the border.
        BrushScope brush(dc, CDrawBrush::Hollow());
        dc.Rectangle(r.left, r.top, r.right, r.bottom);
    }
    drawSpectrumLabels(dc, band, wave);
    DrawPeakLines(dc, CDrawRect(r.left, band.peakTop, r.right, band.lineBottom), wave);
    drawSpectrumCurve(dc, band.curve, wave);
    drawXAxis(dc, band, wave);
    drawYAxis(dc, band, wave);
}

// --- Report picture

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
    // From here on the pile info and the wave are used without another check, so canScale is the
    // one gate for both.
    if (!canScale(r, wave))
        return;
    const CQevPileInfo& info = *m_pPileInfo;
    DrawStateGuard guard(dc);
    const int l = r.left, t = r.top, b = r.bottom;
    {
        PenScope pen(dc, CDrawPen(m_nMarkerStyle, m_nPenWidth, inkFor(m_crMarker)));
        const PixelMap map = mapOf(r, wave);
        const int xh = map.X(0);
        if (map.Shows(xh))
            line(dc, xh, m_nHeadY, xh, b);
        const int xt = ToeLineX(map, *wave);
        if (m_bShowSketch && map.Shows(xt)) {
            line(dc, xt, ReportZeroY(t, b), xt, b);
            DrawLabel(dc, xt + 5, b - 40, FormatC("X%d", {int(info.m_nBlowCount)}), 130, kGrey, 0);
            DrawLabel(dc, xt + 5, b - 25, FormatC("%0.2fm (%dm/s)", {info.m_fLength, int(info.m_nVelocity)}), 130,
                      kGrey, 0);
        }
    }

    const QString project = QStringLiteral("Project:") + CQevPileInfo::FieldText(info.m_szProjectName);
    DrawLabel(dc, l + (r.right - l - labelWidth(project, 140)) / 2, t + 5, project, 140, kGrey, 0);
    const QString pile = QStringLiteral("Pile Number:") + CQevPileInfo::FieldText(info.m_szPileNo);
    DrawLabel(dc, r.right - labelWidth(pile, 140) - 50, t + 5, pile, 140, kGrey, 0);
    const int width = int(sizeof(info.m_szTestDate));
    const QString date = FormatC("%d-%d-%d", {dateNumberAt(info.m_szTestDate, width, 0),
                                              dateNumberAt(info.m_szTestDate, width, 6),
                                              dateNumberAt(info.m_szTestDate, width, 10)});
    DrawLabel(dc, r.right - labelWidth(date, 140) - 40, t + 25, date, 140, kGrey, 0);

    // From here the texts stand outside r: two lines under its bottom, then a column 5 units
    // beyond its right edge. The caller has to leave room there.
    DrawLabel(dc, l, b + 100, QStringLiteral("VEZUD Results"), 160, kBlack, 0);
    DrawLabel(dc, l, b + 150, ReportSentence(info, m_strLangIni), 150, kGrey, 0);

    const int x = r.right + 5;
    DrawLabel(dc, x, t + 5, FormatC("WL:%0.0f m", {info.m_fWaveletFactor}), 130, kGrey, 0);
    double lo = 0, hi = 0;
    // Only the limits that the filter type uses are shown; the other one, and both for an unlisted
    // type, print as 0.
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
    // A negative index means the first wave, while one past the end draws nothing. With no waves n
    // is 0, so index 0 is turned away as well.
    if (index < 0)
        index = 0;
    if (index >= n)
        return;
    const float share = screen() ? 0.7f : 0.9f;
    // The picture takes the upper share of the box and the panel the rest: on screen a box from
    // 100 to 1101 splits at 100 + 700.7, truncated to 800.
    const int split = TruncCoord(float(box.top) + float(box.bottom - box.top) * share);
    const int l = box.left + 30;
    const CDrawRect B(l, box.top, box.right, split);
    if (B.right <= B.left || B.bottom <= B.top)
        return;
    const CPileData* wave = &m_pPileFile->m_arrProcessed[size_t(index)];
    DrawStateGuard guard(dc);
    FillBackground(dc, B);
    const BandLayout report = reportLayout(B, m_nXAxisKind, false);
    drawFrame(dc, report);
    drawXAxis(dc, report, wave);
    drawYAxis(dc, report, wave);
    // The curve in the lower two thirds, about the zero line.
    DrawCurve(dc, CDrawRect(l, box.top + (split - box.top) / 3, box.right, split), wave);
    // B spans the same height the curve's thirds were taken from, so the toe line starts at the
    // middle of the curve's rectangle: for 0 to 300 the curve has 100 to 300 and ReportZeroY gives
    // 200.
    DrawResultBlock(dc, B, wave);
    drawDefectMarks(dc, report, wave);
    if (m_bShowSketch)
        DrawReportPanel(dc, CDrawRect(l, split, box.right, box.bottom), wave);
}

}
