/*
 * Shows the pile's waves as stacked bands, one per channel, with a cursor, a rubber-band rectangle
 * and a readout. An update from the document binds pile and settings, processes the waves, lays
 * out the bands and hands the result to the drawer. Painting goes through a cached picture:
 * Invalidate has it drawn again, while UpdateOverlay reuses it and puts only cursor and rectangle
 * on top. Band rectangles and cursor are kept in unscrolled layout coordinates, and the scroll
 * position is subtracted only when pixels are drawn. Layout must precede the drawer's setup, which
 * copies the wave rectangle.
 */
#include "XoqView.h"

#include "app/MainFrame.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/TextFormat.h"
#include "platform/SoftAssert.h"
#include "render/XorDraw.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <vector>

namespace xoq {

namespace {

constexpr int kDefaultRowHeight = 120;
constexpr QRgb kXorWhite = 0xFFFFFF;
// XOR with this flips red and blue and leaves green: over white it gives 0x00FF00, while kXorWhite
// gives black there.
constexpr QRgb kXorMagenta = 0xFF00FF;


}

CXoqView::CXoqView(QWidget* parent) : CView(parent)
{
    // paintEvent covers the whole widget with the cached picture, so Qt need not erase the
    // background first; leaving that out avoids flicker.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_pVScroll = new QScrollBar(Qt::Vertical, this);
    m_pVScroll->hide();
    m_pVScroll->setFocusPolicy(Qt::NoFocus);
    // Qt emits actionTriggered after moving the slider position but before taking it over as the
    // value. Setting the position back to the current value therefore cancels an action that
    // OnVScroll declines.
    connect(m_pVScroll, &QScrollBar::actionTriggered, this, [this](int action) {
        if (!OnVScroll(action))
            m_pVScroll->setSliderPosition(m_pVScroll->value());
    });
    // The cached picture is drawn for one scroll offset, so a new value needs a new picture.
    connect(m_pVScroll, &QScrollBar::valueChanged, this, [this] { Invalidate(true); });
    RegisterCommands();
    RegisterProcessingCommands();
    RegisterBatchCommands();
    RegisterPrintCommands();
    RegisterSamplingCommands();
}

CXoqView::~CXoqView()
{
    ShutDownSampling();
    m_PrintJob.m_arrPrintWaves.clear();
    m_arrBitmapNames.clear();
}

void CXoqView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    UpdateScrollBars(100);
    UpdateLayout();
}

// Acts only when the view loses activation. Besides the selection mode it hides the region and
// clears the three undo flags; the waves are unchanged, so an overlay repaint is enough.
void CXoqView::OnActivateView(bool activate, CView* activated, CView* deactivated)
{
    if (!activate && m_pDoc) {
        // Leaving the view ends a magnify-area selection; the drag modes stay.
        m_pDoc->m_bZoomArea = 0;
        m_bRegionShown = 0;
        m_bRegionUndoArmed = 0;
        m_bMoveUndoArmed = 0;
        m_bZoomUndoArmed = 0;
        m_ptLastDrag = QPoint(0, 0);
        UpdateOverlay();
    }
    CView::OnActivateView(activate, activated, deactivated);
}

// --- Binding

int CXoqView::UsableWaves() const
{
    // The smaller of the declared wave count and the processed waves really held, with a negative
    // count taken as 0: 8 declared and 6 held gives 6. Indexes below it are valid in
    // m_arrProcessed.
    if (!m_pPile)
        return 0;
    return int(std::min(size_t(std::max<int16_t>(m_pPile->m_nWaves, 0)), m_pPile->m_arrProcessed.size()));
}

// Returns null for an index out of range. The pointer leads into m_arrProcessed and holds only as
// long as its elements stay in place, which is why OnUpdate fetches the current wave again after
// processing.
CPileData* CXoqView::ProcessedWave(int i) const
{
    if (i < 0 || i >= UsableWaves())
        return nullptr;
    return &m_pPile->m_arrProcessed[size_t(i)];
}

// A height of 0 or less, or no settings yet, falls back to 120 pixels; double height turns that
// into 240.
int CXoqView::TraceHeight() const
{
    int h = m_pSettings ? m_pSettings->m_nTraceHeight : 0;
    if (h <= 0)
        h = kDefaultRowHeight;
    return m_bDoubleHeight ? h * 2 : h;
}

bool CXoqView::PilePresent() const { return m_pDoc && m_pDoc->m_nPileState != NoPile; }

// Having no document is an ordinary state and answers false quietly; a document without pile or
// settings breaks the binding made in OnUpdate and trips the assertion.
bool CXoqView::ProcessingReady() const
{
    if (!m_pDoc)
        return false;
    // Every binding to a document binds its pile file and settings with it.
    XOQ_ASSERT(m_pPile && m_pSettings, return false);
    return true;
}

// The order matters: pile and settings are bound first, then the row height is set, the waves are
// processed, the layout is made, the channel is brought into range, and only then is the drawer
// filled from all of these.
void CXoqView::OnUpdate(CDocView*, intptr_t)
{
    m_pDoc = GetXoqDoc();
    if (!m_pDoc)
        return;
    m_pSettings = &m_pDoc->m_Settings;
    m_bNonPitMode = m_pSettings->m_bNonPitMode;
    m_pPile = &m_pDoc->m_PileFile;
    m_pProject = &m_pDoc->m_Project;

    m_nChannelCount = m_pPile->m_nWaves;
    if (m_nChannelCount <= 0 || UsableWaves() <= 0) {
        // With no waves the cursor goes to (-1, -1), left of and above the wave rectangle that
        // starts at (10, 10), so CursorPlaced answers false.
        m_ptCursor = QPoint(-1, -1);
        m_pCurWave = nullptr;
        m_nCurChannel = 0;
        m_pDoc->m_nCurChannel = 0;
        Invalidate(true);
        return;
    }
    // UpdateLayout multiplies by this height, so it must be set before the layout below.
    m_nRowHeight = TraceHeight();

    if (m_pDoc->m_bAlignPileHeads) {
        AlignPileHeads();
    } else {
        // Bound before it processes, to the settings the view shows: not as the previous
        // update left the engine, or the next update would process the pile otherwise.
        BindAnalyzer();
        if (!m_bNonPitMode) {
            m_Analyzer.ReprocessAll();
            // Rebuilding from the raw waves drops their spectra: a spectrum on show is made again.
            RecomputeShownSpectra();
        }
    }
    UpdateLayout();

    // The flag is used up here: a newly opened pile starts at channel 0, while later updates keep
    // the user's channel.
    if (m_pDoc->m_bPileJustOpened == 1) {
        m_nCurChannel = 0;
        m_pDoc->m_bPileJustOpened = 0;
    }
    // The new pile may have fewer waves than the last one: channel 5 with 4 waves becomes channel
    // 3.
    const int waves = UsableWaves();
    if (m_nCurChannel >= waves)
        m_nCurChannel = waves - 1;
    if (m_nCurChannel < 0)
        m_nCurChannel = 0;
    m_pDoc->m_nCurChannel = m_nCurChannel;

    // In the default mode every processing command works on all channels.
    if (!m_bNonPitMode)
        m_pSettings->m_bAllChannels = 1;

    // Set before UpdateDrawer, which takes the curve width from it and uses 2 while it is null.
    m_pPrnPara = &m_pSettings->m_PrnPara;
    m_pCurWave = ProcessedWave(m_nCurChannel);
    UpdateDrawer();

    // Bound again because the current channel and m_bAllChannels may have changed since the
    // binding above.
    BindAnalyzer();

    EnsureCurrentVisible();
    Invalidate(true);
}

// --- Layout

void CXoqView::UpdateScrollBars(int totalHeight)
{
    // The framework's default sizes: a page is a tenth of the total, a line a tenth of a page.
    m_nPageSize = std::max(totalHeight / 10, 1);
    m_nLineSize = std::max(m_nPageSize / 10, 1);
    const int clientHeight = height();
    const int maximum = std::max(totalHeight - clientHeight, 0);
    // setRange can pull the value into the new range and emit valueChanged, which would call
    // Invalidate, even in the middle of painting. The signal is held back, and a changed value
    // marks the picture stale below instead.
    const QSignalBlocker block(m_pVScroll);
    const int before = m_pVScroll->value();
    m_pVScroll->setRange(0, maximum);
    m_pVScroll->setSingleStep(m_nLineSize);
    m_pVScroll->setPageStep(m_nPageSize);
    const int width = m_pVScroll->sizeHint().width();
    m_pVScroll->setGeometry(this->width() - width, 0, width, clientHeight);
    m_pVScroll->setVisible(maximum > 0);
    if (m_pVScroll->value() != before)
        m_bCacheValid = false;
}

// Works out sizes in unscrolled coordinates with a margin of 10. Four waves of 120 in a client 800
// wide give a total height of 560 and a wave rectangle from (10, 10) to (790, 490).
void CXoqView::UpdateLayout()
{
    const int waves = m_pPile ? m_pPile->m_nWaves : 0;
    const int totalHeight = std::max(waves, 0) * m_nRowHeight + 80;
    // The same condition by which UpdateScrollBars shows the bar; the two must agree, or the bar
    // would cover the right end of the waves or leave a gap.
    const bool bar = totalHeight > height();
    m_nClientWidth = width() - (bar ? m_pVScroll->sizeHint().width() : 0);
    m_nClientHeight = height();
    m_rcWave = CDrawRect(10, 10, 10 + m_nClientWidth - 20, 10 + m_nChannelCount * m_nRowHeight);
    // The total width is the client width: there is never a horizontal bar.
    UpdateScrollBars(totalHeight);
}

// Copies the view's state into the drawer, which keeps its own copy, so it must run again after a
// change of layout, settings or channel. It also refreshes m_rcCurBand, the band in which
// paintEvent draws the cursor line.
void CXoqView::UpdateDrawer()
{
    m_nSpectrumKind = m_pDoc ? m_pDoc->m_nSpectrumKind : 0;
    m_bSpectrumShown = m_nSpectrumKind != 0 ? 1 : 0;
    CDrawQevWave& d = m_Drawer;
    d.m_rcPanel = CDrawRect(m_rcWave.left, m_rcWave.bottom + 10, m_rcWave.right, m_rcWave.bottom + 90);
    d.m_pPileFile = m_pPile;
    d.m_rcWave = m_rcWave;
    d.m_nBandHeight = int16_t(m_nRowHeight);
    // Without settings, or while m_bFirstUse is set, the fixed values of the other branch apply.
    if (m_pSettings && m_pSettings->m_bFirstUse == 0) {
        d.m_nFillMode = m_pSettings->m_nFillMode;
        d.m_bReverse = m_pSettings->m_bReverse;
        d.m_nXAxisKind = m_pSettings->m_nXAxis;
        d.m_bFlawAsLength = m_pSettings->m_nDefectLocation;
        d.m_bNormalized = m_pSettings->m_bNormalized;
        d.m_bXGrid = m_pSettings->m_bXGrid;
        d.m_bYGrid = m_pSettings->m_bYGrid;
        d.m_bYLabels = m_pSettings->m_bYScale;
        d.m_nDecimals = m_pSettings->m_nDecimals;
    } else {
        d.m_nFillMode = 0;
        d.m_bReverse = 0;
        d.m_nXAxisKind = 1;
        d.m_bFlawAsLength = 1;
        d.m_bNormalized = 1;
        d.m_bXGrid = 0;
        d.m_bYGrid = 0;
        d.m_bYLabels = 0;
        d.m_nDecimals = 2;
    }
    d.m_bShowSketch = 1;
    d.m_bShowFlaws = m_bShowDefectSymbols;
    d.m_nOutputMode = OutputScreen;
    d.m_bSpectrum = m_bSpectrumShown;
    d.m_nCurTrace = m_nCurChannel;
    d.m_nPenWidth = m_pPrnPara ? m_pPrnPara->m_nCurveWidth : 2;
    d.m_strLangIni = ActiveLanguageIni();
    m_rcCurBand = BandOf(m_nCurChannel);
}

// Bands follow each other without a gap: with rows of 120 and the top at 10, channel 2 spans 250
// to 370. The scroll position is not included.
CDrawRect CXoqView::BandOf(int channel) const
{
    const int top = m_rcWave.top + channel * m_nRowHeight;
    return CDrawRect(m_rcWave.left, top, m_rcWave.right, top + m_nRowHeight);
}

// --- Drawing

bool CXoqView::OnDraw(CDrawDC& dc)
{
    if (!m_pPile)
        return false;
    UpdateLayout();
    if (!m_pDoc || m_pDoc->m_bNothingShown)
        return false;
    UpdateDrawer();
    m_Drawer.m_nOutputMode = OutputScreen;
    m_Drawer.m_pPileFile = m_pPile;
    // The panel shows a pile without an analysed wave at its first wave, and that is what
    // the pile is saved with once it has been shown.
    CQevPileInfo& header = m_pPile->m_Header;
    if (header.m_nCurWave < 0 && m_Drawer.BindPile() && m_Drawer.PanelWave())
        header.m_nCurWave = 0;
    m_Drawer.Draw(dc);
    return true;
}

// Clears both flags, so the next paint draws the waves again. An UpdateOverlay that follows before
// that paint cannot undo this, since the cache stays marked invalid.
void CXoqView::Invalidate(bool)
{
    m_bCacheValid = false;
    m_bOverlayOnly = false;
    update();
}

void CXoqView::UpdateOverlay()
{
    m_bOverlayOnly = true;
    update();
}

void CXoqView::RenderCache()
{
    const QSize size(std::max(width(), 1), std::max(height(), 1));
    if (m_imgCache.size() != size)
        m_imgCache = QImage(size, QImage::Format_RGB32);
    m_imgCache.fill(Qt::white);
    UpdateLayout();
    // Read after UpdateLayout, which may have moved the scroll value into a smaller range.
    m_ptCacheScroll = GetScrollPosition();
    QPainter painter(&m_imgCache);
    painter.translate(-m_ptCacheScroll);
    {
        CDrawDC dc(painter);
        OnDraw(dc);
    }
    // Set last, because the layout calls above may clear it.
    m_bCacheValid = true;
}

void CXoqView::paintEvent(QPaintEvent*)
{
    // Only a cursor or rubber-band change reuses the picture; any other paint draws it again.
    if (!m_bOverlayOnly || !m_bCacheValid || m_imgCache.size() != size() || m_ptCacheScroll != GetScrollPosition())
        RenderCache();
    // One request for an overlay repaint serves one paint.
    m_bOverlayOnly = false;
    QPainter painter(this);
    painter.drawImage(0, 0, m_imgCache);
    if (!m_pPile || !m_pDoc || m_pDoc->m_bNothingShown)
        return;
    // The overlays change a few lines of pixels: only those lines of the picture are copied
    // and drawn again with them, not the whole picture. Every strip gets every overlay, so
    // where strips meet they hold the same pixels.
    const QPoint s = GetScrollPosition();
    const bool selecting = m_pDoc->m_bZoomArea && m_bButtonDown;
    // The rectangle belongs to the time curves, so it is left out while a spectrum is shown.
    const bool region = (m_bRegionShown || selecting) && m_pDoc->m_nSpectrumKind == 0;
    std::vector<QRect> strips;
    // QRect counts both corner points as inside, so equal x values give a strip one pixel wide. A
    // cursor at x = -1 falls outside the picture and its strip is skipped below.
    strips.push_back(QRect(QPoint(m_ptCursor.x(), m_rcCurBand.top), QPoint(m_ptCursor.x(), m_rcCurBand.bottom)));
    if (region) {
        const QRect r = QRect(QPoint(m_rcRegion.left, m_rcRegion.top), QPoint(m_rcRegion.right, m_rcRegion.bottom))
                            .normalized();
        strips.push_back(QRect(r.topLeft(), r.topRight()));
        strips.push_back(QRect(r.bottomLeft(), r.bottomRight()));
        strips.push_back(QRect(r.topLeft(), r.bottomLeft()));
        strips.push_back(QRect(r.topRight(), r.bottomRight()));
    }
    const QRect picture(QPoint(0, 0), m_imgCache.size());
    for (const QRect& line : strips) {
        const QRect strip = line.translated(-s) & picture;
        if (strip.isEmpty())
            continue;
        // The lines are XORed into a copy. The cached picture stays without overlays, and drawing
        // it again is what removes the old lines.
        QImage part = m_imgCache.copy(strip);
        DrawCursorLine(part, strip.topLeft());
        if (region)
            DrawRegionRect(part, m_rcRegion.left, m_rcRegion.top, m_rcRegion.right, m_rcRegion.bottom, strip.topLeft());
        painter.drawImage(strip.topLeft(), part);
    }
}

// origin is the strip's top left corner within the picture. Subtracting it along with the scroll
// position turns layout coordinates into those of the strip: a cursor at x = 200 in a strip
// starting at 200 lands on column 0. The ends may lie outside the frame.
void CXoqView::DrawCursorLine(QImage& frame, const QPoint& origin) const
{
    const QPoint s = GetScrollPosition() + origin;
    const int x = m_ptCursor.x() - s.x();
    xorLine(frame, x, m_rcCurBand.top - s.y(), x, m_rcCurBand.bottom - s.y(), kXorWhite);
}

void CXoqView::DrawRegionRect(QImage& frame, int x1, int y1, int x2, int y2, const QPoint& origin) const
{
    // Drawn only while a document's pile is shown.
    XOQ_ASSERT(m_pDoc, return);
    if (x1 == x2 && y1 == y2)
        return;
    const QPoint s = GetScrollPosition() + origin;
    x1 -= s.x();
    x2 -= s.x();
    y1 -= s.y();
    y2 -= s.y();
    xorLine(frame, x1, y1, x2, y1, kXorMagenta);
    xorLine(frame, x2, y1, x2, y2, kXorMagenta);
    xorLine(frame, x2, y2, x1, y2, kXorMagenta);
    xorLine(frame, x1, y2, x1, y1, kXorMagenta);
}

void CXoqView::resizeEvent(QResizeEvent* event)
{
    CView::resizeEvent(event);
    UpdateLayout();
    if (m_pDoc)
        UpdateDrawer();
    Invalidate(true);
}

// --- Scales, cursor and readout

float CXoqView::PixelScale(const CDrawRect& rect, const CPileData* wave, int kind) const
{
    if (!wave)
        return 0.0f;
    const int width = rect.right - rect.left;
    switch (kind) {
    case 0:
        if (width <= 0)
            return 0.0f;
        return float(wave->m_nSamples) * wave->m_fHorzRatio / float(width);
    case 1: {
        const int half = (rect.bottom - rect.top) / 2;
        if (half <= 0)
            return 0.0f;
        // Normalized, the wave's own peak fills the half band; otherwise the scale is fixed, so
        // that a band of 120 gives 32768 / 60, about 546 per pixel.
        if (m_pSettings && m_pSettings->m_bNormalized) {
            int index = 0;
            return wave->FindMax(true, index) * wave->m_fDisplayFactor / float(half);
        }
        return 32768.0f / float(half);
    }
    case 2: {
        if (width <= 0)
            return 0.0f;
        int lines = wave->m_nFftLength / 2;
        const int z = wave->m_nSpectrumZoom;
        // A negative zoom divides the number of lines and a positive one multiplies it. An FFT
        // length of 1024 has 512 lines: zoom -2 gives 256, zoom 2 gives 1024.
        if (z < 0)
            lines = lines / -z;
        else
            lines = lines * z;
        return float(lines) / float(width);
    }
    default:
        return 1.0f;
    }
}

// Takes layout coordinates, with the scroll position already added. A nonzero keepChannel accepts
// only points in the current channel's band; otherwise the band that is hit becomes the current
// channel. A point outside leaves cursor and readout as they were.
void CXoqView::PlaceCursor(int x, int y, int keepChannel)
{
    m_ptScroll = GetScrollPosition();
    bool found = false;
    CDrawRect band;
    if (keepChannel) {
        band = BandOf(m_nCurChannel);
        found = band.Contains(x, y);
    } else {
        for (int i = 0; i < std::min<int>(m_nChannelCount, UsableWaves()); ++i) {
            band = BandOf(i);
            if (band.Contains(x, y)) {
                m_nCurChannel = i;
                found = true;
                break;
            }
        }
    }
    if (!found)
        return;
    m_rcCurBand = band;
    m_ptCursor = QPoint(x, y);
    ComputeReadout();
    UpdateOverlay();
}

bool CXoqView::CursorPlaced() const
{
    return m_ptCursor.x() >= m_rcWave.left && m_ptCursor.y() >= m_rcWave.top;
}

void CXoqView::ComputeReadout()
{
    if (!m_pCurWave)
        return;
    if (m_bSpectrumShown) {
        m_fCursorFreq = float(m_ptCursor.x() - 10) * PixelScale(m_rcWave, m_pCurWave, 2) * m_pCurWave->m_fFreqStep;
        return;
    }
    const int i = int(CursorSamplePosition());
    // Beyond the samples the five values become 0 together, so that none is left over from an
    // earlier position.
    if (i < 0 || i >= m_pCurWave->usableSamples()) {
        m_fCursorTime = m_fCursorDeltaTime = m_fCursorDepth = m_fCursorVelocity = m_fCursorValue = 0.0f;
        return;
    }
    const CQevPileInfo& h = m_pPile->m_Header;
    // The time is the one a mark placed at the cursor gets, not that of the sample below it,
    // so that the readout and the mark's label agree; the value is the sample's.
    m_fCursorTime = CursorTime();
    m_fCursorDeltaTime = m_fCursorTime - m_pCurWave->m_fHeadTime;
    m_fCursorDepth = h.ConvertByVelocity(m_fCursorDeltaTime, 0);
    m_fCursorVelocity = h.ConvertByVelocity(m_fCursorDeltaTime, 2);
    m_fCursorValue = m_pCurWave->m_arrSamples[size_t(i)];
}

// A nonzero showStatus returns the stored status text instead of the readout. Both formats take
// the same five values in the same order and differ only in the unit of Y: cm/s for a velocity
// signal, m/s^2 otherwise.
QString CXoqView::CursorReadoutText(int16_t showStatus) const
{
    if (showStatus != 0)
        return m_strStatus;
    if (m_bSpectrumShown == 1)
        return FormatC(" F=%.2fHz", {m_fCursorFreq});
    const bool velocity = m_pPile && (m_pPile->m_Header.m_nSensorType == 1 || m_pPile->m_Header.m_nIntegrate == 1);
    const char* format = velocity ? " T=%.3fms,DT=%.3fms,L=%.2fm,C=%.0fm/s,Y=%.3fcm/s"
                                  : " T=%.3fms,DT=%.3fms,L=%.2fm,C=%.0fm/s,Y=%.3fm/s^2";
    return FormatC(format, {m_fCursorTime, m_fCursorDeltaTime, m_fCursorDepth, m_fCursorVelocity, m_fCursorValue});
}

void CXoqView::UpdateCursorReadout(int16_t showStatus)
{
    if (CMainFrame* frame = AfxGetMainFrame())
        frame->SetStatusText(CursorReadoutText(showStatus));
}

// Scrolls only when an edge of the current band is out of view, and then puts its top a quarter of
// the client height down: for channel 5 with rows of 120 and a height of 400, the top at 610 gives
// position 510.
void CXoqView::EnsureCurrentVisible()
{
    const QPoint s = GetScrollPosition();
    const int top = s.y();
    const int bottom = s.y() + m_nClientHeight;
    const int bandTop = m_nCurChannel * m_nRowHeight + m_rcWave.top;
    const int bandEnd = (m_nCurChannel + 1) * m_nRowHeight + m_rcWave.top;
    auto visible = [&](int y) { return m_nClientWidth > 0 && y >= top && y < bottom; };
    if (visible(bandEnd) && visible(bandTop))
        return;
    ScrollToPosition(QPoint(0, std::max(bandTop - m_nClientHeight / 4, 0)));
}

// The aligning function is static and works on the pile itself, so OnUpdate can call this before
// m_Analyzer is bound.
void CXoqView::AlignPileHeads()
{
    if (m_pPile)
        CPileAnalyze::AlignPileHeads(*m_pPile);
    Invalidate(true);
}

// --- Scrolling

QPoint CXoqView::GetScrollPosition() const { return QPoint(0, m_pVScroll->value()); }

// A changed value reaches Invalidate through the valueChanged connection, so callers need not ask
// for a repaint.
void CXoqView::ScrollToPosition(const QPoint& pos)
{
    m_pVScroll->setValue(std::clamp(pos.y(), m_pVScroll->minimum(), m_pVScroll->maximum()));
}

}
