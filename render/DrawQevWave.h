#pragma once
// The one renderer of a pile's waves: on the screen, on printed pages, in bitmap files and in
// report pictures. A plain object: the caller sets the public fields and calls one drawing
// operation with a device context. It owns nothing it draws and reads it through const
// pointers: the only thing it notes on a wave is the memory-only scale of the last curve.
#include "DrawDC.h"
#include "DrawScales.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace xoq {

class CQevFile;
class CQevPileInfo;
class CPileData;

// Scales of one rectangle for one wave.
struct CWaveScale {
    double spp = 0;  // samples per unit x
    double app = 0;  // amplitude per unit y
    double bpp = 0;  // spectrum values per unit x
    double upa = 0;  // units per spectrum amplitude
};

class CDrawQevWave {
public:
    const CQevFile* m_pPileFile = nullptr;
    const CQevPileInfo* m_pPileInfo = nullptr;
    CDrawRect m_rcWave;
    CDrawRect m_rcPanel;
    int m_nPenWidth = 2;
    int16_t m_nBandHeight = 120;
    int m_bReverse = 0;
    int m_nFillMode = 0;
    int m_nXAxisKind = 0;
    int16_t m_bFlawAsLength = 0;
    int m_nCurTrace = 0;
    int m_bSpectrum = 0;
    int m_bNormalized = 0;
    int16_t m_bShowSketch = 1;
    int m_bShowFlaws = 0;
    int m_nOutputMode = OutputScreen;
    int m_bBlowNumbers = 0;
    int m_bXGrid = 0;
    int m_bYGrid = 0;
    int m_bYLabels = 1;
    int16_t m_nBlowNumber = 0;
    int16_t m_bCurrentBlow = 0;
    int16_t m_nDecimals = 2;
    int m_nHeadY = 0;
    QColor m_crBack = QColor(255, 255, 255);
    QColor m_crAxis = QColor(0, 0, 0);
    QColor m_crCurve = QColor(0, 0, 255);
    QColor m_crMarker = QColor(255, 0, 0);
    QColor m_crFlaw = QColor(0, 255, 0);
    QColor m_crPanel = QColor(169, 169, 169);
    QColor m_crGrid = QColor(128, 128, 128);
    int m_nAxisStyle = PenSolid;
    int m_nCurveStyle = PenSolid;
    int m_nMarkerStyle = PenDash;
    int m_nFlawStyle = PenDot;
    int m_nGridStyle = PenDot;
    int m_nAxisWidth = 0;
    int m_nPeakWidth = 0;
    int m_nFlawWidth = 0;
    int m_nGridWidth = 0;
    // Path of the active language file, for the panel's texts and the report sentence.
    QString m_strLangIni;

    CDrawQevWave();
    CDrawQevWave(const CDrawQevWave&) = delete;
    CDrawQevWave& operator=(const CDrawQevWave&) = delete;

    // --- Pictures. Each leaves the pen, brush, font and text colour as it found them.
    // Every trace in its band, then the analysis panel of the current wave (no spectrum).
    void Draw(CDrawDC& dc);
    void DrawAllTraces(CDrawDC& dc);
    // One trace band; needs m_pPileInfo. A null wave draws nothing.
    void DrawTrace(CDrawDC& dc, const CDrawRect& band, const CPileData* wave);
    // One trace with its defect lines and panel in a box of a page.
    void DrawPile(CDrawDC& dc, const CDrawRect& box, int wave);
    void DrawSpectrum(CDrawDC& dc, const CDrawRect& band, const CPileData* wave);
    // The report picture of one wave of m_pPileFile; the pile header stays unchanged.
    void DrawReportPile(CDrawDC& dc, const CDrawRect& box, int wave);
    // Arial at height tenths of a point (with the display's resolution), top-left at (x, y),
    // angle in degrees counter-clockwise; leaves the background mode transparent.
    void DrawLabel(CDrawDC& dc, int x, int y, const QString& text, int height, const QColor& colour,
                   int angle);
    // 1 and m_pPileInfo set to the file's header when a pile file with waves is bound.
    int BindPile();
    // After BindPile: the wave whose analysis panel Draw shows under the bands; null when
    // Draw shows none (a spectrum, or nothing to scale).
    const CPileData* PanelWave() const;

    // --- Building blocks.
    void DrawCurve(CDrawDC& dc, const CDrawRect& r, const CPileData* wave);
    void DrawMarkers(CDrawDC& dc, const CDrawRect& r, const CPileData* wave);
    void DrawDefectMarks(CDrawDC& dc, const CDrawRect& r, const CPileData* wave);
    void FillBackground(CDrawDC& dc, const CDrawRect& r);
    CWaveScale GetScale(const CDrawRect& r, const CPileData* wave) const;
    int TimeToX(const CDrawRect& r, const CPileData* wave, float dt) const;
    double PixelToValue(const CDrawRect& r, const CPileData* wave, double p) const;

    void DrawXAxis(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int kind);
    void DrawYAxis(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int spectrum);
    void DrawGridLine(CDrawDC& dc, int x1, int y1, int x2, int y2);

    void DrawAnalysisPanel(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int pileBox);
    void DrawDefectSymbol(CDrawDC& dc, const CDrawRect& sketch, int type, int dx);
    void DrawToeSymbol(CDrawDC& dc, const CDrawRect& sketch, int type);

    void DrawSpectrumLabels(CDrawDC& dc, const CDrawRect& r, const CPileData* wave);
    void DrawPeakLines(CDrawDC& dc, const CDrawRect& r, const CPileData* wave);
    void DrawSpectrumCurve(CDrawDC& dc, const CDrawRect& r, const CPileData* wave);
    void DrawReportYAxis(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int spectrum);
    void DrawReportPanel(CDrawDC& dc, const CDrawRect& r, const CPileData* wave);
    void DrawResultBlock(CDrawDC& dc, const CDrawRect& r, const CPileData* wave);

    // The sentence of the report picture for a header: the defect sentence composed on a
    // copy of it, or the fixed sentence of a pile without defects.
    static QString ReportSentence(const CQevPileInfo& info, const QString& langIni);

private:
    // Where the parts of one trace or spectrum band stand, worked out once per band and handed
    // to every step that draws in it. The fixed layout puts the curve 15 units inside the
    // band's top and bottom (a spectrum's below the band's number and 20 further), the X
    // axis's values above its ticks, over the curve's lower part, and the defect labels
    // upright from near the top. A bitmap's band too short for that (a page cell under many
    // information rows) is cut into three strips instead, with its texts sized to them: on top
    // the Y unit, the defect labels (level, each where it finds room) or the spectrum's readout;
    // then the curve with the marker lines; at the bottom the X axis, its values as tall as
    // the Y axis's or left out. Nothing then runs over the curve or over another text. The
    // report picture's trace keeps the fixed layout with its axes outside the frame.
    struct BandLayout {
        // The Y axis's values: the trace's about the centre line, the report picture's about
        // the line at two thirds of the height, the spectrum's up from the bottom.
        enum YTicks { TraceTicks, ReportTicks, SpectrumTicks };

        CDrawRect band;
        CDrawRect curve;            // where the curve is scaled and drawn
        int zeroY = 0;              // the frame's zero line: the centre (the report's: at two
                                    // thirds of the height)
        int lineTop = 0;            // marker, defect and X grid lines
        int lineBottom = 0;
        int peakTop = 0;            // the spectrum's peak lines, down to lineBottom
        // The X axis along the band's bottom: its ticks run from row xTickFrom to their length
        // from the bottom edge, up into the band (-1) or down below the frame (+1).
        int xKind = XAxisTime;
        XAxisConstants xAxis{};     // text height 0 leaves the axis's texts out
        int xTickFrom = 0;
        int xTickDirection = -1;
        int xValueY = 0;            // the top of the X values
        int xValuesEnd = kRowFree;  // an X value gives way where it would reach this x
        int xUnitX = 0;             // the X unit text's top left
        int xUnitY = 0;
        // The Y axis along the band's left edge: its ticks run their length into the band (+1)
        // or out of it (-1); a value's top left stands (yValueDx, yValueDy) from its tick's
        // foot. Without Y labels only its grid lines are drawn.
        YTicks yTicks = TraceTicks;
        YAxisConstants yAxis{};
        int yTickDirection = 1;
        int yValueDx = 0;
        int yValueDy = 0;
        QString yUnit;
        int yUnitX = 0;             // the Y unit text's top left and height (0: left out)
        int yUnitY = 0;
        int yUnitHeight = 0;
        int flawLabelY = 0;         // the defect labels' top, height (0: left out) and angle;
        int flawLabelHeight = 0;    // level ones (angle 0) keep clear of each other and of
        int flawLabelAngle = 90;    // the Y unit
        int textTop = 0;            // the spectrum's readout: its room, height and line step
        int textBottom = 0;
        int textHeight = 0;
        int textStep = 0;
        static constexpr int kRowFree = 1 << 30;
    };
    // The layout of a trace band (spectrum null) or of a spectrum band whose curve keeps below
    // y = clearTop, with the X axis of kind.
    BandLayout bandLayout(const CDrawRect& r, const CPileData* spectrum, int clearTop, int kind) const;
    // The fixed layout whatever the band's height.
    BandLayout fixedLayout(const CDrawRect& r, const CPileData* spectrum, int clearTop, int kind) const;
    BandLayout traceLayout(const CDrawRect& r) const { return bandLayout(r, nullptr, r.top, m_nXAxisKind); }
    // The report picture's trace (r its frame): the fixed layout with the X axis's ticks and
    // texts hanging below the frame and the Y axis's standing left of it, their values the
    // report's (or the spectrum's).
    BandLayout reportLayout(const CDrawRect& r, int kind, bool spectrum) const;
    // The rows of text the top strip holds: the Y unit and the defect labels of a trace band,
    // the spectrum's readout in one or two lines.
    int topRows(const CPileData* spectrum) const;

    void drawTrace(CDrawDC& dc, const BandLayout& band, const CPileData* wave);
    void drawFrame(CDrawDC& dc, const BandLayout& band);
    void drawXAxis(CDrawDC& dc, const BandLayout& band, const CPileData* wave);
    void drawYAxis(CDrawDC& dc, const BandLayout& band, const CPileData* wave);
    void drawCurve(CDrawDC& dc, const CDrawRect& r, const CDrawRect& inset, const CPileData* wave);
    void drawMarkers(CDrawDC& dc, const BandLayout& band, const CPileData* wave);
    void drawDefectMarks(CDrawDC& dc, const BandLayout& band, const CPileData* wave);
    // DrawSpectrum with the curve and the peak lines kept below y = clearTop, where the band
    // has a label of its own at its top.
    void drawSpectrum(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int clearTop);
    void drawSpectrumLabels(CDrawDC& dc, const BandLayout& band, const CPileData* wave);
    // The spectrum's readout, one text a line; how it is set in the band's room for it, from
    // x = left on; and its drawing.
    QStringList spectrumTexts(const CPileData& wave) const;
    struct Readout;
    Readout fitReadout(const QStringList& texts, const BandLayout& band, int left) const;
    // The spectrum's curve in its rectangle (the curve's own, without the top inset).
    void drawSpectrumCurve(CDrawDC& dc, const CDrawRect& in, const CPileData* wave);

    bool screen() const { return m_nOutputMode == OutputScreen; }
    // The curve, marker and defect colour of the mode.
    QColor inkFor(const QColor& screenColour) const;
    // A rectangle and wave whose time scale can be computed (width, samples, interval).
    bool canScale(const CDrawRect& r, const CPileData* wave) const;
    // The times of wave on the columns of r.
    PixelMap mapOf(const CDrawRect& r, const CPileData* wave) const;
    // The width and the line height of a label of height tenths of a point, as DrawLabel
    // draws it.
    static int labelWidth(const QString& text, int height);
    static int labelHeight(int height);
    // The box of the band's Y unit text.
    static CDrawRect yUnitBox(const BandLayout& band);
    // The analysis panel in its steps: the layout, the amplification curve, the line of pile
    // data (screen only), then the hatched sketch with its toe and defect symbols and, on the
    // screen, the pile's length and velocity beside it.
    struct PanelLayout;
    void drawPanel(CDrawDC& dc, const CDrawRect& r, const CPileData* wave, int pileBox, bool report);
    PanelLayout panelLayout(const CDrawRect& r, const CPileData* wave, bool report) const;
    void drawAmplification(CDrawDC& dc, const PanelLayout& p);
    void drawPileData(CDrawDC& dc, const CDrawRect& r, const PanelLayout& p);
    // The pile's length and velocity beside the sketch's end (screen only).
    void drawSketchTexts(CDrawDC& dc, const CDrawRect& r, const PanelLayout& p);
    void drawDefectSymbols(CDrawDC& dc, const PanelLayout& p);
    void line(CDrawDC& dc, int x1, int y1, int x2, int y2);
};

}
