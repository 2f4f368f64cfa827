// Mouse, keyboard and scroll input of the waveform view: the cursor, the current channel, the
// drag modes, the magnify area, the gain and nudge keys and the context menus.
#include "XoqView.h"

#include "app/CommandIds.h"
#include "app/CommandRouter.h"
#include "app/MainFrame.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "platform/SoftAssert.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace xoq {

namespace {

// Turns button, key, wheel and scroll events into changes of the current channel, the cursor and
// the current wave's samples or display factor. A press records the anchor of a drag, each move
// applies the one drag mode in force, and the release ends that mode and settles its result. The
// undo flags are armed once per drag or key series, so that the first real change takes the
// snapshot and the rest of the gesture adds none. Context menus come from the tables below, and
// the chosen entry runs through the view's command router.
constexpr int kCursorMove = 149;
constexpr int kCursorZoom = 158;
constexpr int kCursorRegion = 185;

// A null english text makes the menu show the Chinese one in either language.
struct MenuItem {
    CommandId id;  // 0: a separator
    const char* english;
    const char* chinese;
};

// In this table and the two after it the order is the order on screen. What follows the tab is
// only displayed in the shortcut column; it binds no key.
const MenuItem kSpectrumMenu[] = {
    {ID_PEAK_FREQ, "Peak Freq.(&R)\tCtrl+Q", "峰值频率(&R)\tCtrl+Q"},
    {ID_CLEAR_MARKS, "Clear(&L)\tCtrl+L", "清除(&L)\tCtrl+L"},
};

const MenuItem kWaveMenu[] = {
    {ID_PILE_HEAD, "Pile Head(&T)\tCtrl+T", "桩头(&T)\tCtrl+T"},
    {ID_PILE_TOE, "Pile Toe(&D)\tCtrl+D", "桩底(&D)\tCtrl+D"},
    {ID_DEFECTS, "Defects(&F)...\tCtrl+F", "缺陷(&F)...\tCtrl+F"},
    {ID_CLEAR_MARKS, "Clear(&L)\tCtrl+L", "清除(&L)\tCtrl+L"},
    {0, nullptr, nullptr},
    {ID_PRINT_MARK, "Set Print Mark", "设打印标志"},
    {ID_REVERSE, "Reverse(&W)\tCtrl+W", "波形反向(&W)\tCtrl+W"},
    {ID_PARAMETER_RECOVERY, "Parameter Recovery\tCtrl+Shift+Z", "恢复参数\tCtrl+Shift+Z"},
    {0, nullptr, nullptr},
    {ID_INTEGRATE, "Integrate\tF4", "积分\tF4"},
    {ID_AMP_INCREASE, "Amplification Increase\tF5", "放大倍数增加\tF5"},
    {ID_AMP_DECREASE, "Amplification Decrease\tF6", "放大倍数减小\tF6"},
    {ID_WAVELET_INCREASE, "Wavelet Increase\tF7", "小波因子增加\tF7"},
    {ID_WAVELET_DECREASE, "Wavelet Decrease\tF8", "小波因子减小\tF8"},
    {ID_ROTATE_FORWARD, "Rotate Forward\tF9", "波形正转\tF9"},
    {ID_ROTATE_REVERSE, "Rotate Reverse\tF10", "波形反转\tF10"},
};

// Chinese only.
const MenuItem kNonPitWaveMenu[] = {
    {ID_PILE_HEAD, nullptr, "桩头(&T)\tCtrl+T"},
    {ID_PILE_TOE, nullptr, "桩底(&D)\tCtrl+D"},
    {ID_DEFECTS, nullptr, "缺陷(&F)...\tCtrl+F"},
    {ID_CLEAR_MARKS, nullptr, "清除(&L)\tCtrl+L"},
    {0, nullptr, nullptr},
    {ID_PRINT_MARK, nullptr, "设打印标志"},
    {ID_REVERSE, nullptr, "波形反向(&W)\tCtrl+W"},
    {ID_RECOVER_WAVEFORM, nullptr, "恢复波形\tCtrl+Shift+Z"},
    {0, nullptr, nullptr},
    {ID_BATCH_BY_MACRO, nullptr, "批处理\tF10"},
    {ID_INTEGRATE, nullptr, "积分\tF4"},
    {ID_MAGNIFY, nullptr, "放大...\tF5"},
    {ID_FILTER, nullptr, "滤波...\tF6"},
    {ID_WAVELET, nullptr, "小波分析...\tF7"},
    {ID_SMOOTH, nullptr, "平滑...\tF8"},
    {ID_ROTATION, nullptr, "波形旋转...\tF9"},
    {0, nullptr, nullptr},
    {ID_ZERO_FRONT, nullptr, "前置零(&Z)"},
    {ID_CUT_BACK, nullptr, "后截除(&U)"},
    {0, nullptr, nullptr},
    {ID_ZOOM_AREA, nullptr, "区域放大"},
};

// MulDiv: a x b / c rounded to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    // Worked out in double, so the product cannot overflow an int: 60 x 3 / 120 is 1.5 and gives
    // 2, and -1.5 gives -2.
    return int(std::lround(double(a) * double(b) / double(c)));
}

}

void CXoqView::SetMouseCursor(int resource)
{
    switch (resource) {
    case kCursorMove:
        setCursor(Qt::SizeVerCursor);
        break;
    case kCursorZoom:
        setCursor(Qt::SplitVCursor);
        break;
    case kCursorRegion:
        setCursor(Qt::CrossCursor);
        break;
    default:
        // Taken for the 0 that a button release passes: the widget goes back to the cursor it
        // inherits.
        unsetCursor();
        break;
    }
}

void CXoqView::PushUndo()
{
    // The snapshot is of the document as it stands now, so callers must push before they change
    // anything. Without a pile nothing is pushed.
    if (m_pDoc && m_pDoc->m_nPileState != NoPile)
        m_pDoc->m_pUndo->Push(*m_pDoc);
}

// --- Mouse

void CXoqView::OnLButtonDblClk(const QPoint&)
{
    m_bDoubleHeight = m_bDoubleHeight ? 0 : 1;
    m_nRowHeight = TraceHeight();
    Invalidate(true);
}

void CXoqView::OnLButtonDown(const QPoint& point)
{
    if (!m_pDoc || m_pDoc->m_nPileState == NoPile || !m_pCurWave || m_pDoc->m_bNothingShown)
        return;
    // An area belongs to the waveform, so with a spectrum kind set both a pending selection and a
    // fixed area are dropped before the press is read.
    if (m_pDoc->m_nSpectrumKind != 0) {
        m_pDoc->m_bZoomArea = 0;
        m_bRegionShown = 0;
    }
    const QPoint oldCursor = m_ptCursor;
    const int oldChannel = m_nCurChannel;
    m_bButtonDown = 1;
    m_ptScroll = GetScrollPosition();
    // With the scroll offset added, the region, the drag anchor and the last drag point share one
    // coordinate system, and differences between them stay right when the view scrolls during a
    // drag.
    const QPoint p = point + m_ptScroll;
    m_ptLastDrag = p;
    if (m_pDoc->m_bZoomArea) {
        m_rcRegion = CDrawRect(p.x(), p.y(), p.x(), p.y());
        UpdateOverlay();
        return;
    }
    PlaceCursor(p.x(), p.y(), 0);
    if (m_nCurChannel != oldChannel) {
        // The first placement changed the channel while m_pCurWave still pointed at the old wave.
        // The old cursor is put back, the drawer, the document and the wave pointer follow the new
        // channel, and only then is the cursor placed again, now with the right wave.
        m_ptCursor = oldCursor;
        m_Drawer.m_nCurTrace = m_nCurChannel;
        m_pDoc->m_nCurChannel = m_nCurChannel;
        m_pCurWave = ProcessedWave(m_nCurChannel);
        Invalidate(true);
        PlaceCursor(p.x(), p.y(), 0);
    }
    if (m_pDoc->m_nPileState == PileOnDisk)
        UpdateCursorReadout(0);
    if (m_bMoveMode == 1) {
        m_ptDragAnchor = p;
        SetMouseCursor(kCursorMove);
    } else if (m_bZoomMode == 1 && m_pCurWave) {
        m_ptDragAnchor = p;
        // Each move works from this starting factor and the whole distance to the anchor, not from
        // the previous move's result, so going back towards the anchor also takes the factor back.
        m_fZoomStartFactor = m_pCurWave->m_fDisplayFactor;
    }
}

void CXoqView::OnMouseMove(const QPoint& point)
{
    if (!m_pDoc || m_pDoc->m_nPileState == NoPile || !m_pCurWave || m_pDoc->m_bNothingShown)
        return;
    m_ptScroll = GetScrollPosition();
    const QPoint p = point + m_ptScroll;
    m_ptLastMouse = p;
    if (!m_bButtonDown)
        return;
    // The order of the branches is their priority: selecting an area, scaling a fixed one, moving,
    // zooming, and with none of these the cursor simply follows the drag.
    if (m_pDoc->m_bZoomArea) {
        m_rcRegion.right = p.x();
        m_rcRegion.bottom = p.y();
        SetMouseCursor(kCursorRegion);
        // Armed for the scaling drag that follows. The release that ends the selection leaves the
        // flag alone as long as m_bRegionShown is still 0 at that moment.
        m_bRegionUndoArmed = 1;
        UpdateOverlay();
    } else if (m_bRegionShown) {
        if (m_bRegionUndoArmed) {
            PushUndo();
            m_bRegionUndoArmed = 0;
        }
        // The argument is the step since the last move, positive upwards, and it changes the
        // samples at once. The last point must therefore advance with each move, or the same
        // distance would be applied again.
        ScaleRegion(m_ptLastDrag.y() - p.y());
        m_ptLastDrag = p;
        Invalidate(false);
    } else if (m_bMoveMode == 1) {
        if (m_bMoveUndoArmed) {
            PushUndo();
            m_bMoveUndoArmed = 0;
        }
        SetMouseCursor(kCursorMove);
        // While the drag lasts the shift is only a number on the wave, measured from the anchor.
        // The samples are changed once, at the release.
        m_pCurWave->m_fOffset = float(p.y() - m_ptDragAnchor.y());
        Invalidate(false);
    } else if (m_bZoomMode == 1) {
        int index = 0;
        // The peak as shown: the largest sample value times the present display factor.
        const float m = m_pCurWave->FindMax(true, index) * m_pCurWave->m_fDisplayFactor;
        if (!(m > 0.0f) || !std::isfinite(m))
            return;  // a flat wave has no amplitude to zoom
        if (m_bZoomUndoArmed) {
            PushUndo();
            m_bZoomUndoArmed = 0;
        }
        SetMouseCursor(kCursorZoom);
        const float d = float(p.y() - m_ptDragAnchor.y());
        // Upwards d is negative and a pixel adds 32768 / 5m; downwards a pixel takes off m /
        // 32768. With a starting factor of 1 and m = 8192, ten pixels up add 10 x 0.8 and give 9,
        // while ten pixels down take off 10 x 0.25 and end at the floor of 0.1.
        const float k = d < 0.0f ? 32768.0f / (m * 5.0f) : m / 32768.0f;
        m_pCurWave->m_fDisplayFactor = std::max(m_fZoomStartFactor - d * k, 0.1f);
        Invalidate(false);
    } else {
        PlaceCursor(p.x(), p.y(), 1);
        UpdateCursorReadout(0);
    }
}

void CXoqView::OnLButtonUp(const QPoint&)
{
    if (!m_pCurWave || !m_pDoc)
        return;
    m_bButtonDown = 0;
    // Must come before m_bRegionShown gets its new value: here it still tells whether the drag now
    // ending was a scaling.
    if (m_bRegionShown)
        m_bRegionUndoArmed = 0;
    // The release that ends a selection fixes the area; the one that ends a scaling removes it.
    m_bRegionShown = m_pDoc->m_bZoomArea;
    m_pDoc->m_bZoomArea = 0;
    if (m_bMoveMode) {
        m_bMoveMode = 0;
        m_bMoveUndoArmed = 0;
        // The offset has to be set when this runs, as it is what the samples are lowered by. It is
        // cleared right after, since the shift is now in the samples and must not count twice.
        ApplyVerticalOffset();
        m_pCurWave->m_fOffset = 0.0f;
        Invalidate(false);
    } else if (m_bZoomMode) {
        m_bZoomMode = 0;
        m_pDoc->MarkPileEdited();
        Invalidate(false);
    } else {
        EnsureCurrentVisible();
        Invalidate(false);
    }
    SetMouseCursor(0);
}

void CXoqView::ScaleRegion(int dy)
{
    // Only the left and right edges of the region matter here; its height has no effect on which
    // samples are scaled.
    if (m_bSpectrumShown || dy == 0)
        return;
    // A drag over the current wave calls it.
    XOQ_ASSERT(m_pCurWave, return);
    const int n = m_pCurWave->usableSamples();
    if (n <= 0)
        return;
    // A tenth per pixel: 3 pixels up give 1.3, 4 pixels down give 0.6. From 9 pixels down the
    // factor stays at 0.1, so a fast drag can neither wipe the samples out nor turn them over.
    float k = float(dy) * 0.1f + 1.0f;
    if (k <= 0.1f)
        k = 0.1f;
    const float s = PixelScale(m_rcWave, m_pCurWave, 0);
    auto index = [&](int x) {
        // Pixels from the wave's left edge times samples per pixel: at s = 2.5 a point 10 pixels
        // in is sample 25. The clamp keeps points outside the wave on its first or last sample.
        const int i = x < m_rcWave.left ? 0 : int(float(x - m_rcWave.left) * s);
        return std::clamp(i, 0, n - 1);
    };
    int a = index(m_rcRegion.left);
    int b = index(m_rcRegion.right);
    // A region drawn from right to left arrives with its edges exchanged.
    if (a > b)
        std::swap(a, b);
    CPileAnalyze::ScaleSamples(*m_pCurWave, a, b, k);
    m_pDoc->MarkPileEdited();
}

void CXoqView::ApplyVerticalOffset()
{
    // The end of a move drag and the nudge keys call it, on the document's current wave.
    XOQ_ASSERT(m_pCurWave && m_pDoc, return);
    // The offset is in pixels and m_fScale turns it into sample units. Positive means down, as
    // screen y does. The offset itself is left as it is; clearing it is the caller's job.
    CPileAnalyze::LowerSamples(*m_pCurWave, m_pCurWave->m_fScale * m_pCurWave->m_fOffset);
    m_pDoc->MarkPileEdited();
}

// --- Context menu

int CXoqView::ContextMenuId() const
{
    // A shown spectrum decides first, whatever the Non-PIT mode says.
    if (m_bSpectrumShown)
        return IDR_SPECTRUM_MENU;
    return m_bNonPitMode == 1 ? IDR_NONPIT_WAVE_MENU : IDR_WAVE_MENU;
}


// Makes a new menu at each call. The texts come from a table, the router's update handlers then
// set state, check and text, and a few entries are finally set from the current wave and the pile
// header. The command id travels in the action's data, where OnContextMenu picks it up.
std::unique_ptr<QMenu> CXoqView::BuildContextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    const CXoqApp* app = AfxGetApp();
    // Language flag 0 means Chinese; with no application object the texts are English where a
    // table has them.
    const bool chinese = app && app->m_nLanguageFlag == 0;
    const int id = ContextMenuId();
    auto fill = [&](const MenuItem* items, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (items[i].id == 0) {
                menu->addSeparator();
                continue;
            }
            const char* text = (chinese || !items[i].english) ? items[i].chinese : items[i].english;
            QAction* a = menu->addAction(QString::fromUtf8(text));
            a->setData(uint(items[i].id));
        }
    };
    if (id == IDR_SPECTRUM_MENU)
        fill(kSpectrumMenu, std::size(kSpectrumMenu));
    else if (id == IDR_NONPIT_WAVE_MENU)
        fill(kNonPitWaveMenu, std::size(kNonPitWaveMenu));
    else
        fill(kWaveMenu, std::size(kWaveMenu));

    const CCommandRouter router = ViewRouter();
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const CommandId cmd = CommandId(a->data().toUInt());
        CCmdUI ui(cmd);
        router.Update(ui);
        a->setEnabled(ui.m_bEnabled);
        if (ui.m_bCheckChanged) {
            a->setCheckable(true);
            a->setChecked(ui.m_nCheck != 0);
        }
        if (ui.m_bTextChanged)
            a->setText(ui.m_strText);
        // What follows needs a wave and a pile, and it runs after the router's update so that its
        // texts and states win.
        if (!m_pCurWave || !m_pPile)
            continue;
        const CQevPileInfo& h = m_pPile->m_Header;
        if (cmd == ID_PRINT_MARK) {
            a->setText(CXoqDoc::Msg(m_pCurWave->m_nSelected ? 242 : 241));
        } else if (cmd == ID_INTEGRATE) {
            a->setEnabled(h.m_nSensorType == 0);
            a->setCheckable(true);
            a->setChecked(h.m_nIntegrate != 0);
        } else if (cmd == ID_BATCH_BY_MACRO && id == IDR_NONPIT_WAVE_MENU) {
            a->setEnabled(m_pSettings && m_pSettings->m_bMacroOn != 0);
        }
    }
    return menu;
}

bool CXoqView::RunCommand(CommandId id)
{
    const bool ran = ViewRouter().Execute(id);
    // Whatever the command did may enable or disable others, so the frame refreshes them after the
    // run, also when nothing ran.
    if (CMainFrame* frame = AfxGetMainFrame())
        frame->UpdateCommandStates();
    return ran;
}

void CXoqView::OnContextMenu(const QPoint& screenPoint)
{
    if (!m_pCurWave || !m_pDoc || m_pDoc->m_bNothingShown)
        return;
    // The menu owns its actions, so it has to live until the chosen one has been read.
    std::unique_ptr<QMenu> menu = BuildContextMenu();
    QAction* chosen = menu->exec(screenPoint);
    if (chosen && chosen->isEnabled())
        RunCommand(CommandId(chosen->data().toUInt()));
}

// --- Keyboard

bool CXoqView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // This first switch only settles whose key it is: false leaves it to the base class. Plus and
    // minus count only from the keypad. The keys accepted here are used up even when there is no
    // pile for them to act on.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        break;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (!keypad)
            return false;
        break;
    default:
        return false;
    }
    if (!m_pDoc || m_pDoc->m_nPileState == NoPile || !m_pCurWave)
        return true;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnContextMenu(mapToGlobal(QPoint(0, 0)) + m_ptCursor);
        break;
    case Qt::Key_PageUp:
        SelectChannel(SelectUp, 3);
        break;
    case Qt::Key_PageDown:
        SelectChannel(SelectDown, 3);
        break;
    case Qt::Key_Home:
        SelectChannel(SelectFirst);
        break;
    case Qt::Key_End:
        SelectChannel(SelectLast);
        break;
    case Qt::Key_Left:
        StepCursor(false, autoRepeat);
        break;
    case Qt::Key_Right:
        StepCursor(true, autoRepeat);
        break;
    case Qt::Key_Up:
        // With Ctrl the arrow shifts the wave instead of changing the channel; outside the Non-PIT
        // mode it then does nothing.
        if (!ctrl)
            SelectChannel(SelectUp, 1);
        else if (m_bNonPitMode)
            NudgeTrace(false);
        break;
    case Qt::Key_Down:
        if (!ctrl)
            SelectChannel(SelectDown, 1);
        else if (m_bNonPitMode)
            NudgeTrace(true);
        break;
    case Qt::Key_Plus:
        StepGain(true);
        break;
    case Qt::Key_Minus:
        StepGain(false);
        break;
    }
    return true;
}

void CXoqView::OnKeyUp()
{
    // The end of a key series: the next gain or nudge key takes a new snapshot, so one held key is
    // one undo step.
    m_nKeyRepeat = 0;
    m_bGainUndoArmed = 1;
    m_bNudgeUndoArmed = 1;
}

void CXoqView::StepCursor(bool right, bool autoRepeat)
{
    if (autoRepeat)
        m_nKeyRepeat = int16_t(m_nKeyRepeat + 1);
    else
        m_nKeyRepeat = 0;
    // A held key speeds up: the first 20 repeats move one pixel each, the 21st moves 21, the next
    // 22 and so on.
    const int step = m_nKeyRepeat > 20 ? m_nKeyRepeat : 1;
    int x = m_ptCursor.x();
    if (!right) {
        if (x > 10)
            x -= step;
        // The step can pass the limit, so the result is clamped: from 12 a step of 21 gives -9,
        // which becomes 10.
        x = std::max(x, 10);
    } else {
        if (x < m_rcWave.right)
            x += step;
        x = std::min(x, m_rcWave.right);
    }
    PlaceCursor(x, m_ptCursor.y(), 1);
    UpdateCursorReadout(0);
}

void CXoqView::SelectChannel(int how, int count)
{
    // The smaller of the two counts, so that the index worked out below has both a row and a wave.
    const int waves = std::min<int>(m_nChannelCount, UsableWaves());
    if (waves <= 0)
        return;
    // Waves are there only once an update bound the document.
    XOQ_ASSERT(m_pDoc, return);
    const int n = int16_t(count);
    int index = m_nCurChannel;
    switch (how) {
    case SelectUp:
        index = m_nCurChannel - n;
        break;
    case SelectDown:
        index = m_nCurChannel + n;
        break;
    case SelectFirst:
        index = 0;
        break;
    case SelectLast:
        index = waves - 1;
        break;
    }
    // Wraps at both ends, also for negative indexes, whose remainder is negative in C++. With 5
    // waves, Page Up on channel 1 gives -2, then 3.
    index = ((index % waves) + waves) % waves;
    m_nCurChannel = index;
    m_pCurWave = ProcessedWave(index);
    m_pDoc->m_nCurChannel = index;
    EnsureCurrentVisible();
    // The middle of the chosen row: with a top of 20 and rows of 80, channel 2 gives 220. The
    // cursor keeps its x, so waves can be compared at the same place.
    const int y = index * m_nRowHeight + m_rcWave.top + m_nRowHeight / 2;
    PlaceCursor(m_ptCursor.x(), y, 0);
    Invalidate(false);
}

void CXoqView::StepGain(bool up)
{
    // The gain keys reach it only with a document's current wave.
    XOQ_ASSERT(m_pCurWave && m_pDoc && m_pSettings, return);
    if (m_pSettings->m_bNormalized)
        return;
    int index = 0;
    const float m = m_pCurWave->FindMax(true, index) * m_pCurWave->m_fDisplayFactor;
    if (!(m > 0.0f) || !std::isfinite(m))
        return;  // a flat wave has no amplitude to scale
    float& factor = m_pCurWave->m_fDisplayFactor;
    // At the floor the key returns before the snapshot, so undo gains no step that changes
    // nothing.
    if (!up && factor <= 0.1f)
        return;
    if (m_pDoc->m_nPileState != NoPile && m_bGainUndoArmed) {
        m_bGainUndoArmed = 0;
        PushUndo();
    }
    // One key press equals one pixel of a zoom drag. As m contains the present factor, steps up
    // get smaller as the wave grows and steps down get larger.
    if (up)
        factor += 32768.0f / (m * 5.0f);
    else
        factor = std::max(factor - m / 32768.0f, 0.1f);
    m_pDoc->MarkPileEdited();
    Invalidate(true);
}

void CXoqView::NudgeTrace(bool down)
{
    // The nudge keys reach it only in the Non-PIT mode, with a document's current wave.
    XOQ_ASSERT(m_pCurWave && m_pDoc && m_bNonPitMode, return);
    if (m_pDoc->m_nPileState != NoPile && m_bNudgeUndoArmed) {
        m_bNudgeUndoArmed = 0;
        PushUndo();
    }
    SetMouseCursor(kCursorMove);
    // A move drag of one pixel done at once: the offset is set, worked into the samples and
    // cleared again.
    m_pCurWave->m_fOffset = down ? 1.0f : -1.0f;
    ApplyVerticalOffset();
    m_pCurWave->m_fOffset = 0.0f;
    Invalidate(false);
}

// --- Scrolling

bool CXoqView::OnVScroll(int)
{
    if (!m_pDoc || !m_pPile || m_pPile->m_nWaves < 1)
        return false;
    // The cursor point is kept in view coordinates, so scrolling leaves it where it is.
    m_ptScroll = GetScrollPosition();
    Invalidate(true);
    return true;
}

bool CXoqView::OnHScroll(int action) { return OnVScroll(action); }

void CXoqView::ScrollLines(int lines)
{
    if (!m_pVScroll->isVisible() || lines == 0)
        return;
    int displacement = lines * m_nLineSize;
    // At most one page in either direction: with lines of 20 and a page of 300, 30 lines scroll
    // 300 and not 600.
    displacement = std::clamp(displacement, -m_nPageSize, m_nPageSize);
    ScrollToPosition(GetScrollPosition() + QPoint(0, displacement));
}

void CXoqView::OnMouseWheel(int delta)
{
    // Whole notches of 120 only, positive when the wheel turns away from the user; a delta of 60
    // gives no single step here.
    const int n = int16_t(delta) / 120;
    const auto action = n > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
    // Queued steps run when control is back in the event loop, so the direct scroll below comes
    // first. With 3 lines per notch, a delta of -240 scrolls 6 lines now and takes two single
    // steps later.
    for (int i = 0; i < std::abs(n); ++i)
        QMetaObject::invokeMethod(
            this, [this, action] { m_pVScroll->triggerAction(action); }, Qt::QueuedConnection);
    // The scroll view's own wheel handling scrolls as well.
    ScrollLines(mulDiv(-delta, QApplication::wheelScrollLines(), 120));
}

// --- Qt events

void CXoqView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    else
        CView::mousePressEvent(event);
}

void CXoqView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->position().toPoint());
    else
        CView::mouseReleaseEvent(event);
}

void CXoqView::mouseMoveEvent(QMouseEvent* event) { OnMouseMove(event->position().toPoint()); }

void CXoqView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends press, release, double click, release, so OnLButtonUp runs once more after this
    // without a press before it.
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(event->position().toPoint());
    else
        CView::mouseDoubleClickEvent(event);
}

void CXoqView::contextMenuEvent(QContextMenuEvent* event) { OnContextMenu(event->globalPos()); }

void CXoqView::keyPressEvent(QKeyEvent* event)
{
    if (!OnKeyDown(event->key(), event->modifiers(), event->isAutoRepeat()))
        CView::keyPressEvent(event);
}

void CXoqView::keyReleaseEvent(QKeyEvent* event)
{
    // X11 delivers a held key as release-press pairs marked auto-repeat; only the real
    // release ends a series.
    if (event->isAutoRepeat()) {
        // Passing these on to OnKeyUp would reset the repeat count, so the cursor would never
        // speed up, and would take a snapshot for each repeat.
        event->accept();
        return;
    }
    OnKeyUp();
    CView::keyReleaseEvent(event);
}

void CXoqView::wheelEvent(QWheelEvent* event)
{
    OnMouseWheel(event->angleDelta().y());
    event->accept();
}

}
