/*
 * Shows processed blows as stacked bands, with one selected blow and a vertical cursor whose
 * values go to the status bar. OnUpdate fetches the document, sizes the scroll area and sets up
 * the drawer; painting, mouse and keys then work from that state. Bands and cursor are kept in
 * scrolled coordinates, so mouse positions gain the scroll offset on entry and the cursor line
 * loses it when painted. Mouse and arrow keys meet in MoveCursor, which runs before the readout is
 * built. Excluding or inserting a blow goes through the document, which then updates its views.
 */
#include "AddWaveView.h"

#include "app/MainFrame.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/TextFormat.h"
#include "render/XorDraw.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace xoq {

CAddWaveView::CAddWaveView(QWidget* parent) : CView(parent)
{
    setAutoFillBackground(false);
    // paintEvent covers the whole widget with its own image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_pVScroll = new QScrollBar(Qt::Vertical, this);
    m_pHScroll = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {m_pVScroll, m_pHScroll}) {
        bar->hide();
        // The bars never take keyboard focus, so the arrow keys keep reaching this view.
        bar->setFocusPolicy(Qt::NoFocus);
        // The cursor stays in scrolled coordinates: scrolling only shows another part.
        connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
    }
}

CAddWaveView::~CAddWaveView() = default;

// Number of blows that can be indexed in both the raw and the processed array. With a count of 5
// but only 3 processed blows it gives 3; a negative count or no document gives 0. A result above 0
// therefore also proves that m_pDoc is set.
int CAddWaveView::Blows() const
{
    if (!m_pDoc)
        return 0;
    return int(std::min({size_t(std::max<int16_t>(m_pDoc->m_nOverlapCount, 0)), m_pDoc->m_arrOverlapRaw.size(),
                         m_pDoc->m_arrOverlapProcessed.size()}));
}

CDrawRect CAddWaveView::BandOf(int i)
{
    // The 10 pixels leave a margin above the first band; SelectNext repeats this formula, so
    // change both together.
    const int top = i * kBandHeight + 10;
    return CDrawRect(kTraceLeft, top, kTraceRight, top + kBandHeight);
}

// --- Scrolling

QPoint CAddWaveView::GetScrollPosition() const { return QPoint(m_pHScroll->value(), m_pVScroll->value()); }

void CAddWaveView::ScrollToPosition(const QPoint& pos)
{
    m_pHScroll->setValue(pos.x());
    m_pVScroll->setValue(pos.y());
}

void CAddWaveView::SetScrollSize(int width, int height)
{
    m_scrollSize = QSize(width, height);
    UpdateScrollBars();
}

void CAddWaveView::UpdateScrollBars()
{
    const int barW = m_pVScroll->sizeHint().width();
    const int barH = m_pHScroll->sizeHint().height();
    const bool needV = m_scrollSize.height() > height();
    // A visible vertical bar takes width from the client area, which can by itself make the
    // horizontal bar necessary.
    const bool needH = m_scrollSize.width() > width() - (needV ? barW : 0);
    const int clientW = width() - (needV ? barW : 0);
    const int clientH = height() - (needH ? barH : 0);
    // The maximum is the hidden part, so the last position shows the bottom edge: 700 pixels of
    // content in 500 of client give a range of 0 to 200. Content that fits gives 0, which pulls
    // the position back to the start.
    m_pVScroll->setRange(0, std::max(m_scrollSize.height() - clientH, 0));
    m_pVScroll->setPageStep(std::max(clientH, 1));
    m_pVScroll->setSingleStep(std::max(m_scrollSize.height() / 100, 1));
    m_pVScroll->setGeometry(width() - barW, 0, barW, clientH);
    m_pVScroll->setVisible(needV);
    m_pHScroll->setRange(0, std::max(m_scrollSize.width() - clientW, 0));
    m_pHScroll->setPageStep(std::max(clientW, 1));
    m_pHScroll->setSingleStep(std::max(m_scrollSize.width() / 100, 1));
    m_pHScroll->setGeometry(0, height() - barH, clientW, barH);
    m_pHScroll->setVisible(needH);
}

void CAddWaveView::resizeEvent(QResizeEvent* event)
{
    CView::resizeEvent(event);
    UpdateScrollBars();
}

// --- Binding and drawing

void CAddWaveView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    SetScrollSize(100, 100);
}

void CAddWaveView::OnUpdate(CDocView*, intptr_t)
{
    m_pDoc = GetXoqDoc();
    if (!m_pDoc)
        return;
    const int blows = Blows();
    if (blows == 0) {
        // With no blows the cursor is parked outside the bands.
        m_ptCursor = QPoint(-1, -1);
        return;
    }
    SetScrollSize(kScrollWidth, blows * kBandHeight + 50);
    const CIniData& s = m_pDoc->m_Settings;
    CDrawQevWave& d = m_Drawer;
    d.m_bReverse = s.m_bReverse;
    d.m_nFillMode = s.m_nFillMode;
    d.m_nXAxisKind = s.m_nXAxis;
    d.m_bSpectrum = 0;
    d.m_bBlowNumbers = 1;
    d.m_bNormalized = 1;
    d.m_nOutputMode = OutputScreen;
    d.m_bXGrid = s.m_bXGrid;
    d.m_bYGrid = s.m_bYGrid;
    d.m_bYLabels = s.m_bYScale;
    // The drawer holds a pointer into the document, so it is bound again on each update that has
    // blows to show.
    d.m_pPileInfo = &m_pDoc->m_PileFile.m_Header;
    m_rcSelected = BandOf(m_nSelected);
    update();
}

void CAddWaveView::OnDraw(CDrawDC& dc) { DrawStrikes(dc); }

void CAddWaveView::DrawStrikes(CDrawDC& dc)
{
    const int blows = Blows();
    for (int i = 0; i < blows; ++i) {
        m_Drawer.m_nBlowNumber = int16_t(i);
        m_Drawer.m_bCurrentBlow = i == m_nSelected ? 1 : 0;
        m_Drawer.DrawTrace(dc, BandOf(i), &m_pDoc->m_arrOverlapProcessed[size_t(i)]);
    }
}

void CAddWaveView::paintEvent(QPaintEvent*)
{
    // At least 1 by 1 pixel, since a QImage of zero size is null and cannot be painted on.
    QImage frame(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    frame.fill(Qt::white);
    const QPoint scroll = GetScrollPosition();
    {
        // The inner scope ends the painter before xorLine changes the image's pixels directly.
        QPainter painter(&frame);
        painter.translate(-scroll);
        CDrawDC dc(painter);
        OnDraw(dc);
    }
    if (Blows() > 0) {
        // The painter's translation does not apply to xorLine, so the scroll offset is subtracted
        // by hand here.
        const int x = m_ptCursor.x() - scroll.x();
        xorLine(frame, x, m_rcSelected.top - scroll.y(), x, m_rcSelected.bottom - scroll.y(), m_crCursor);
    }
    QPainter(this).drawImage(0, 0, frame);
}

// --- Cursor and readout

void CAddWaveView::MoveCursor(int x, int y, int mode)
{
    // Mode 1 accepts a point only inside the selected band, which holds a drag to one blow. Other
    // modes search the bands from the top and select the first that contains the point. A point
    // that misses leaves selection and cursor as they were.
    const int blows = Blows();
    if (blows == 0)
        return;
    m_ptScroll = GetScrollPosition();
    bool found = false;
    if (mode == 1) {
        found = BandOf(m_nSelected).Contains(x, y);
    } else {
        for (int i = 0; i < blows && !found; ++i) {
            if (BandOf(i).Contains(x, y)) {
                m_nSelected = i;
                found = true;
            }
        }
    }
    if (!found)
        return;
    m_rcSelected = BandOf(m_nSelected);
    m_ptCursor = QPoint(x, y);
    update();
}

QString CAddWaveView::CursorReadoutText()
{
    if (m_nSelected < 0 || m_nSelected >= Blows())
        return QString();
    const CPileData& w = m_pDoc->m_arrOverlapProcessed[size_t(m_nSelected)];
    const CQevPileInfo& h = m_pDoc->m_PileFile.m_Header;
    const int n = w.m_nSamples;
    const int f = w.m_nOldDecimation;
    // A negative factor divides and a positive one multiplies: 1000 samples give 500 across the
    // band for -2 and 2000 for 2. The factor 2 thus ends the trace halfway across. A factor of 0
    // makes s zero, which the test below catches before the division.
    const int across = f < 0 ? n / -f : n * f;
    const float s = float(across) / float(kTraceRight - kTraceLeft);
    const int dx = m_ptCursor.x() - kTraceLeft;
    if (s <= 0.0f || float(dx) > float(n) / s) {
        m_fT = m_fDT = m_fL = m_fC = m_fY = 0.0f;
    } else {
        const float p = float(dx) * s;
        // With s = 2, a cursor 100 pixels into the band is at sample 200; an interval of 50 then
        // gives 200 * 50 / 1000 = 10 ms.
        m_fT = p * h.m_fInterval / 1000.0f;
        m_fDT = m_fT - w.m_fHeadTime;
        m_fL = h.ConvertByVelocity(m_fDT, 0);
        m_fC = h.ConvertByVelocity(m_fDT, 2);
        // At the trace's very end the index reaches the sample count: no sample there.
        const int i = int(p);
        m_fY = i >= 0 && size_t(i) < w.m_arrSamples.size() ? w.m_arrSamples[size_t(i)] : 0.0f;
    }
    return FormatC(" %d,%d,T=%.2fms,DT=%.2fms,L=%.1fm,C=%.0fm/s,Y=%.2f",
                   {m_ptCursor.x(), m_ptCursor.y(), m_fT, m_fDT, m_fL, m_fC, m_fY});
}

void CAddWaveView::ShowCursorReadout()
{
    const QString text = CursorReadoutText();
    if (text.isEmpty())
        return;
    if (CMainFrame* frame = AfxGetMainFrame())
        frame->SetStatusText(text);
}

// --- Blows

void CAddWaveView::ToggleStrike()
{
    if (m_nSelected < 0 || m_nSelected >= Blows())
        return;
    CPileData& raw = m_pDoc->m_arrOverlapRaw[size_t(m_nSelected)];
    CPileData& processed = m_pDoc->m_arrOverlapProcessed[size_t(m_nSelected)];
    // The raw blow decides and the processed one copies it, so the two flags agree even if they
    // differed before. Both are set before the analysis runs and the views update.
    raw.m_nExcluded = raw.m_nExcluded ? 0 : 1;
    processed.m_nExcluded = raw.m_nExcluded;
    m_pDoc->AnalyseOverlapWave();
    m_pDoc->UpdateAllViews(nullptr);
}

void CAddWaveView::InsertSelected()
{
    // Callers have checked Blows() > 0, so the document exists here.
    m_pDoc->InsertOverlapWave(m_nSelected);
    m_pDoc->UpdateAllViews(nullptr);
}

// --- Mouse

void CAddWaveView::mousePressEvent(QMouseEvent* event)
{
    if (Blows() > 0) {
        const QPoint p = event->position().toPoint() + GetScrollPosition();
        if (event->button() == Qt::LeftButton) {
            const int before = m_nSelected;
            MoveCursor(p.x(), p.y(), 0);
            ShowCursorReadout();
            m_bDragging = 1;
            if (m_nSelected != before) {
                MoveCursor(p.x(), p.y(), 1);
                update();
            }
        } else if (event->button() == Qt::RightButton) {
            // The right button inserts the blow already selected, wherever the mouse is.
            InsertSelected();
        }
    }
    CView::mousePressEvent(event);
}

void CAddWaveView::mouseMoveEvent(QMouseEvent* event)
{
    if (Blows() > 0 && m_bDragging) {
        const QPoint p = event->position().toPoint() + GetScrollPosition();
        // Once the mouse leaves the selected band, the cursor stays at its last accepted point and
        // the readout repeats that point.
        MoveCursor(p.x(), p.y(), 1);
        ShowCursorReadout();
    }
    CView::mouseMoveEvent(event);
}

void CAddWaveView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = 0;
    CView::mouseReleaseEvent(event);
}

void CAddWaveView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The double click stands for its second button-down: it selects the blow under the
    // mouse as a press does, then toggles it.
    mousePressEvent(event);
    if (Blows() > 0 && event->button() == Qt::LeftButton)
        ToggleStrike();
}

// --- Keys

bool CAddWaveView::OnKeyDown(int key, bool autoRepeat)
{
    // The actions below rely on at least one blow; false hands the key to the base class.
    if (Blows() == 0)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        InsertSelected();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        StepCursor(key == Qt::Key_Right, autoRepeat);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        SelectNext(key == Qt::Key_Down);
        return true;
    case Qt::Key_Delete:
        ToggleStrike();
        return true;
    default:
        return false;
    }
}

void CAddWaveView::StepCursor(bool right, bool autoRepeat)
{
    m_nKeyRepeat = autoRepeat ? int16_t(m_nKeyRepeat + 1) : int16_t(0);
    // A held key moves one pixel for its first ten repeats, then speeds up: repeat 11 moves 11
    // pixels, repeat 12 moves 12. A fresh press starts again at one.
    const int step = m_nKeyRepeat > 10 ? m_nKeyRepeat : 1;
    int x = m_ptCursor.x();
    if (right) {
        if (x < kTraceRight)
            x += step;
        // A long step may overshoot, so it is cut to the trace edge: 3 pixels before the edge, a
        // step of 11 moves just 3.
        x = std::min(x, int(kTraceRight));
    } else {
        if (x > kTraceLeft)
            x -= step;
        x = std::max(x, int(kTraceLeft));
    }
    MoveCursor(x, m_ptCursor.y(), 1);
    ShowCursorReadout();
}

void CAddWaveView::SelectNext(bool down)
{
    const int blows = Blows();
    // The selection wraps at both ends, which needs blows > 0.
    if (down)
        m_nSelected = m_nSelected + 1 >= blows ? 0 : m_nSelected + 1;
    else
        m_nSelected = m_nSelected - 1 < 0 ? blows - 1 : m_nSelected - 1;
    const int h = height();
    const QPoint scroll = GetScrollPosition();
    const int top = m_nSelected * kBandHeight + 10;
    // Scrolling happens only when the band's top lies outside the middle third of the view. At
    // height 600 and scroll 0 that is 200 to 399; a top at 1000 scrolls to 800, placing it 200
    // pixels down.
    const int from = scroll.y() + h / 3, to = scroll.y() + 2 * (h / 3);
    if (top < from || top >= to)
        ScrollToPosition(QPoint(0, std::max(0, top - h / 3)));
    // This y lies 60 pixels below the band's top, so that MoveCursor finds the new band from the
    // point.
    m_ptCursor.setY(m_nSelected * kBandHeight + 70);
    MoveCursor(m_ptCursor.x(), m_ptCursor.y(), 0);
    // MoveCursor returns early if the point is in no band, so the rectangle is set here as well to
    // follow the selection.
    m_rcSelected = BandOf(m_nSelected);
    update();
}

void CAddWaveView::keyPressEvent(QKeyEvent* event)
{
    if (!OnKeyDown(event->key(), event->isAutoRepeat()))
        CView::keyPressEvent(event);
}

void CAddWaveView::keyReleaseEvent(QKeyEvent* event)
{
    // A held key comes as release-press pairs marked auto-repeat; only the real release counts.
    if (!event->isAutoRepeat())
        OnKeyUp();
    CView::keyReleaseEvent(event);
}

}
