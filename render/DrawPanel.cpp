// The analysis panel under a trace: the hatched pile sketch, the amplification curve, the
// defect and toe symbols and, on the screen, the line of pile data.
#include "DrawQevWave.h"

#include "DrawInternal.h"

#include "common/LangTable.h"
#include "common/TextConvert.h"
#include "common/TextFormat.h"
#include "records/PileData.h"
#include "records/QevFile.h"
#include "records/QevPileInfo.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace xoq {

namespace {
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
}

void CDrawQevWave::DrawAnalysisPanel(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int pileBox)
{
    drawPanel(dc, r, wave, pileBox, false);
}

void CDrawQevWave::DrawReportPanel(CDrawDC& dc, const CDrawRect& r, const CPileData* wave)
{
    drawPanel(dc, r, wave, 1, true);
}

// Where the panel's parts stand, worked out once for the steps that draw them.
struct CDrawQevWave::PanelLayout {
    PixelMap map;      // the wave's times on the panel's columns
    int xh = 0;        // head column
    int xt = 0;        // toe column
    CDrawRect sketch;  // the hatched pile, from head to toe
    int span = 0;      // height the amplification curve rises to below the sketch
    int ty = 0;        // the line of pile data
    bool toeShown = false;  // the toe lies in the panel: its symbol has room beyond the sketch
};

void CDrawQevWave::drawPanel(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int pileBox, bool report)
{
    if (!canScale(r, wave))
        return;
    DrawStateGuard guard(dc);
    const PanelLayout p = panelLayout(r, wave, report);
    drawAmplification(dc, p);
    if (screen())
        drawPileData(dc, r, p);
    {
        BrushScope brush(dc, CDrawBrush::BDiagonal(report ? kBlack : m_crPanel));
        dc.Rectangle(p.sketch.left, p.sketch.top, p.sketch.right, p.sketch.bottom);
    }
    const int toe = m_pPileInfo->m_nToeType;
    if (toe >= 1 && toe <= 3 && p.toeShown)
        DrawToeSymbol(dc, p.sketch, toe);
    if (!(pileBox && !m_bShowFlaws))
        drawDefectSymbols(dc, p);
    if (screen())
        drawSketchTexts(dc, r, p);
}

CDrawQevWave::PanelLayout CDrawQevWave::panelLayout(const CDrawRect& r, const CPileData* wave,
                                                     bool report) const
{
    PanelLayout p;
    p.map = mapOf(r, wave);
    // A toe with a symbol leaves it the last fortieth.
    const int xh = p.map.X(0);
    const int toe = p.map.X(wave->m_fToeTime);
    int xt = toe;
    if (m_pPileInfo->m_nToeType != 0)
        xt = TruncCoord(xh + (double(xt) - xh) * 39.0 / 40.0);
    // A head or toe outside the panel (times no record has) puts the sketch's end on its edge.
    p.xh = p.map.Clamp(xh);
    p.xt = std::clamp(xt, p.xh, r.right);
    p.toeShown = p.map.Shows(toe) && toe >= p.xh;

    const int H = r.bottom - r.top;
    int m;
    if (report)
        m = screen() ? H / 12 : H / 4;
    else
        m = screen() ? H / 6 : H / 2;
    p.span = screen() ? m + 5 : m + 12;
    int st = report ? r.top : r.top + 5;
    if (m_nOutputMode != OutputPrinter && st + m > r.bottom) {
        // A panel too short for its sketch (a bitmap's page cell under many information rows)
        // has the sketch fill it and no room for the amplification curve below.
        st = r.top;
        m = H;
        p.span = 0;
    }
    const int sb = st + m;
    p.sketch = CDrawRect(p.xh, st, p.xt, sb);
    p.ty = std::min(sb + 20, r.bottom - 10);
    return p;
}

void CDrawQevWave::drawAmplification(CDrawDC& dc, const PanelLayout& p)
{
    const CQevPileInfo& info = *m_pPileInfo;
    const float f = info.m_fAmpFactor;
    if (!(p.span > 0 && f > 1.0f && std::isfinite(f) && (info.m_nAmpType == 0 || info.m_nAmpType == 1)
          && info.m_fAmpStart < 0.8f * info.m_fLength && info.m_nVelocity > 0))
        return;
    const int y0 = p.sketch.bottom;
    const int xt = p.xt;
    const int xs = p.map.X(info.ConvertByVelocity(info.m_fAmpStart, 1));
    if (xs >= xt)
        return;
    const double k = info.m_nAmpType == 0 ? std::log(double(f)) / (double(xt) - xs) : double(f) / (double(xt) - xs);
    const int textHeight = screen() ? 70 : (m_nOutputMode == OutputPrinter ? 120 : 100);
    // A start left of the panel (a depth no pile has) is not drawn: the curve enters at the
    // panel's edge.
    int y = y0;
    bool first = true;
    for (const int x : p.map.Columns(xs, xt)) {
        const double d = double(x) - xs;
        const double g = info.m_nAmpType == 0 ? std::exp(d * k) - 1.0 : d * k;
        y = LevelIn(y0 + p.span * g / f, y0, y0 + p.span, y0);
        if (!first) {
            dc.LineTo(x, y);
            continue;
        }
        first = false;
        if (x == xs) {
            line(dc, xs, y0, xs, y0 + 5);
            DrawLabel(dc, xs - 10, y0 + 5, FormatC("%-.1f", {info.m_fAmpStart}), textHeight, kBlack, 0);
        }
        dc.MoveTo(x, y);
    }
    line(dc, xt, y0, xt, y);
}

void CDrawQevWave::drawPileData(CDrawDC& dc, const CDrawRect& r, const PanelLayout& p)
{
    const CQevPileInfo& info = *m_pPileInfo;
    const int l = r.left, ty = p.ty;
    const int cw = (r.right - l) / 5;
    // No wave analysed yet reads as the first; the view's binding stores it so.
    const int cur = std::max<int>(info.m_nCurWave, 0);
    const int waves = m_pPileFile ? m_pPileFile->m_nWaves : info.m_nBlowCount;
    DrawLabel(dc, l + 2, ty, FormatC("%d/%d", {cur + 1, waves}), 90, m_crPanel, 0);

    // The line's texts from one reading of the language table (this is drawn on every paint);
    // none without a table.
    std::optional<LangTableSnapshot> table;
    if (!m_strLangIni.isEmpty())
        table.emplace(m_strLangIni);
    auto langText = [&table](int n) { return table ? table->message(n) : QString(); };
    const bool velocity = info.m_nSensorType == 1 || info.m_nIntegrate == 1;
    DrawLabel(dc, l + 60, ty, langText(velocity ? 58 : 59), 90, kBlack, 0);
    DrawLabel(dc, l + cw, ty,
              FormatLang(langText(60), {CQevPileInfo::FieldText(info.m_szPileNo)}), 90,
              kBlack, 0);
    DrawLabel(dc, l + 2 * cw, ty, FormatLang(langText(61), {int(info.m_nDiameter)}), 90,
              kBlack, 0);
    const float f = info.m_fAmpFactor;
    QString amp;
    if (info.m_nAmpType == 0)
        amp = FormatLang(langText(62), {f});
    else if (info.m_nAmpType == 1)
        amp = FormatLang(langText(63), {f});
    else
        amp = langText(64);
    DrawLabel(dc, l + 3 * cw, ty, amp, 90, kBlack, 0);
    DrawLabel(dc, l + 4 * cw, ty,
              FormatLang(langText(65),
                         {DateStringToSlashed(CQevPileInfo::FieldText(info.m_szTestDate))}),
              90, kBlack, 0);
}

void CDrawQevWave::drawSketchTexts(CDrawDC& dc, const CDrawRect& r, const PanelLayout& p)
{
    const CQevPileInfo& info = *m_pPileInfo;
    constexpr int height = 80;
    const QString lengthFormat = FormatC("%%-.%dfm", {ClampDecimals(m_nDecimals)});
    const QString texts[2] = {FormatC(lengthFormat.toLatin1().constData(), {info.m_fLength}),
                              FormatC("%-dm/s", {int(info.m_nVelocity)})};
    const int ys[2] = {p.sketch.top - 5, p.sketch.bottom - 5};
    int x = info.m_nToeType != 0 ? p.xt * 40 / 39 + 5 : p.xt + 5;
    const int w = std::max(labelWidth(texts[0], height), labelWidth(texts[1], height));
    // A toe at or past the panel's right edge (a record shorter than the pile) leaves the
    // texts no room beside the sketch: they stand inside the edge, over the sketch's end, on
    // the background.
    const bool inside = x + w > r.right - 1;
    if (inside)
        x = std::max(r.left, r.right - 1 - w);
    for (int i = 0; i < 2; ++i) {
        if (inside)
            dc.FillSolidRect(CDrawRect(x - 1, ys[i], x + w + 1, ys[i] + labelHeight(height)), m_crBack);
        DrawLabel(dc, x, ys[i], texts[i], height, m_crPanel, 0);
    }
}

void CDrawQevWave::drawDefectSymbols(CDrawDC& dc, const PanelLayout& p)
{
    const CQevPileInfo& info = *m_pPileInfo;
    const int n = std::min<int>(info.m_nFlawCount, int(info.m_Flaws.size()));
    for (int i = 0; i < n; ++i) {
        const CFlaw& flaw = info.m_Flaws[size_t(i)];
        const int x = p.map.X(flaw.m_fPosition);
        if (!p.map.Shows(x))
            continue;  // a defect off the panel has no symbol in it
        DrawDefectSymbol(dc, p.sketch, flaw.m_nType, x - p.sketch.left);
    }
}

void CDrawQevWave::DrawDefectSymbol(CDrawDC& dc, const CDrawRect& s, int type, int dx)
{
    if (type < 0 || type > 6)
        return;
    DrawStateGuard guard(dc);
    const int l = s.left, t = s.top, r = s.right, b = s.bottom;
    const int w = (r - l) / 76;
    const int cx = l + dx;
    const int h = b - t;
    const int q = (2 * w) / 4;
    switch (type) {
    case 0: {  // diameter reduction: notches into the top and bottom edges
        BrushScope brush(dc, CDrawBrush::Solid(kWhite));
        dc.Rectangle(cx - w, t, cx + w, t + h / 3);
        dc.FillSolidRect(CDrawRect(cx - w + 1, t - 1, cx + w - 1, t + h / 3 - 1), kWhite);
        dc.Rectangle(cx - w, b - h / 3, cx + w, b);
        dc.FillSolidRect(CDrawRect(cx - w + 1, b - h / 3 + 1, cx + w - 1, b + 1), kWhite);
        break;
    }
    case 1:  // diameter expansion
        dc.Rectangle(cx - w, t - h / 4, cx + w, b + h / 4);
        break;
    case 2: {  // broken pile: a gap across it
        BrushScope brush(dc, CDrawBrush::Solid(kWhite));
        dc.Rectangle(cx - w, t, cx + w, b);
        dc.FillSolidRect(CDrawRect(cx - w + 1, t - 1, cx + w - 1, b + 1), kWhite);
        break;
    }
    case 3:  // segregation
        dc.Rectangle(cx - w, t, cx + w, b);
        line(dc, cx, t + 1, cx, t + h / 3 + 1);
        line(dc, cx, b - 1, cx, b - h / 3 - 1);
        for (int x : {cx - q, cx + q}) {
            line(dc, x, t + 2, x, t + h / 3 + 2);
            line(dc, x, b - 2, x, b - h / 3 - 2);
        }
        break;
    case 4: {  // mud
        BrushScope brush(dc, CDrawBrush::Solid(kBlack));
        dc.Rectangle(cx - w, t, cx + w, b);
        dc.FillSolidRect(CDrawRect(cx - w + 1, t, cx + w - 1, b), kBlack);
        break;
    }
    case 5:  // cracks
        dc.Rectangle(cx - w, t, cx + w, b);
        line(dc, cx, b - 1, cx, b - h / 2 - 1);
        line(dc, cx - q, t + 1, cx - q, t + h / 2 + 1);
        line(dc, cx + q, t + 1, cx + q, t + h / 2 + 1);
        break;
    case 6:  // defect
        dc.Rectangle(cx - w, t, cx + w, b);
        line(dc, cx - w, t, cx + w, b);
        line(dc, cx - w, b, cx + w, t);
        break;
    }
}

void CDrawQevWave::DrawToeSymbol(CDrawDC& dc, const CDrawRect& s, int type)
{
    DrawStateGuard guard(dc);
    const int l = s.left, t = s.top, r = s.right, b = s.bottom;
    const int h = b - t;
    switch (type) {
    case 1: {  // expansion: a stepped widening
        const int u = (r - l) / 78;
        dc.Rectangle(r, t - h / 6, r + u, b + h / 6);
        dc.Rectangle(r + u, t - h / 4, r + 2 * u, b + h / 4);
        break;
    }
    case 2: {  // bottom tip
        const int ax = r + (r - l) / 39;
        const int ay = t + h / 2;
        line(dc, r, t, ax, ay);
        line(dc, r, b, ax, ay);
        break;
    }
    case 3: {  // sediment
        const int v = (r - l) / 39;
        dc.Rectangle(r, t, r + v, b);
        PenScope pen(dc, CDrawPen(PenDot, 0, kBlack));
        for (int k = 1; 5 * k < v; ++k)
            line(dc, r + 5 * k, t, r + 5 * k, b);
        break;
    }
    default:
        break;
    }
}

}
