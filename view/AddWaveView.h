#pragma once
// The overlapping-waveform view: the collected blows of overlapping sampling, one band each,
// in the right pane in place of the waveform view. The engineer excludes and includes blows
// (the pile's current channel is their average), reads values under a cursor and inserts a
// single blow as a channel of its own. It stays attached to the document while hidden.
#include "render/DrawQevWave.h"
#include "app/View.h"

#include <QPoint>
#include <QString>
#include <cstdint>

class QScrollBar;

namespace xoq {

class CAddWaveView : public CView {
    Q_OBJECT
public:
    static constexpr int kBandHeight = 120;
    static constexpr int kTraceLeft = 10;
    static constexpr int kTraceRight = 778;
    static constexpr int kScrollWidth = 818;

    explicit CAddWaveView(QWidget* parent = nullptr);
    ~CAddWaveView() override;
    const char* ClassName() const override { return "CAddWaveView"; }

    void OnInitialUpdate() override;
    void OnUpdate(CDocView* sender, intptr_t hint) override;
    void OnDraw(CDrawDC& dc);
    void DrawStrikes(CDrawDC& dc);

    // Point in scrolled coordinates; mode 0 selects the blow under it, mode 1 moves the
    // cursor inside the selected band only.
    void MoveCursor(int x, int y, int mode);
    void ShowCursorReadout();
    // The readout text of the cursor (what ShowCursorReadout puts into the status bar); empty
    // when there is nothing to read.
    QString CursorReadoutText();
    // Excludes or includes the selected blow and rebuilds the average.
    void ToggleStrike();
    // True when the key is one of the view's.
    bool OnKeyDown(int key, bool autoRepeat);
    void OnKeyUp() { m_nKeyRepeat = 0; }

    // Band of blow i in scrolled coordinates.
    static CDrawRect BandOf(int i);
    QPoint GetScrollPosition() const;
    void ScrollToPosition(const QPoint& pos);
    QScrollBar* VerticalScrollBar() const { return m_pVScroll; }

    CXoqDoc* m_pDoc = nullptr;
    int m_nSelected = 0;
    CDrawRect m_rcSelected;
    CDrawQevWave m_Drawer;
    int m_bDragging = 0;
    QPoint m_ptScroll{0, 0};
    QPoint m_ptCursor{-1, -1};
    QRgb m_crCursor = 0xFFFF00;
    float m_fT = 0.0f, m_fDT = 0.0f, m_fL = 0.0f, m_fC = 0.0f, m_fY = 0.0f;
    int16_t m_nKeyRepeat = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    int Blows() const;
    void SetScrollSize(int width, int height);
    void UpdateScrollBars();
    void StepCursor(bool right, bool autoRepeat);
    void SelectNext(bool down);
    void InsertSelected();

    QScrollBar* m_pVScroll = nullptr;
    QScrollBar* m_pHScroll = nullptr;
    QSize m_scrollSize{100, 100};
};

}
