// Mouse, keyboard and wheel input of the waveform view, through real widget events.
#include "XoqViewFixture.h"

#include "SoftAssertRecorder.h"
#include "app/CommandIds.h"

#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <functional>

using namespace xoq;
using xoqtest::makePile;

namespace {

// Adds wheel events and context menu lookups to the shared view fixture. The tests send events
// through the widget, then check the view's and document's state fields together, because a
// channel change must reach both.
struct XoqViewInput : xoqtest::ViewFixture {
    void wheel(int delta)
    {
        // The event goes straight to the view at a fixed point. Only the vertical angle delta is
        // set and the pixel delta stays empty, so the scrolling has to come from the notch count;
        // 120 is one notch.
        const QPointF at(100, 100);
        QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &e);
        settle();
    }
    QStringList menuTexts(QMenu& m)
    {
        // Separators appear as "-", so a comparison with a list checks the grouping of the items
        // as well as their order.
        QStringList t;
        for (QAction* a : m.actions())
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    }
    QAction* menuAction(QMenu& m, CommandId id)
    {
        // Looks an item up by the command id in its data, not by its text, which changes with the
        // state. Gives null when no item carries the id, so a caller must check before using the
        // result.
        for (QAction* a : m.actions())
            if (!a->isSeparator() && a->data().toUInt() == id)
                return a;
        return nullptr;
    }
};

}

TEST_F(XoqViewInput, AClickIntoAnotherBandMakesItsChannelCurrent)
{
    loadWaves(3);
    // A head mark away from zero shows that the readout is measured from the mark: 100 pixels into
    // the band is sample 128 at 1.28 ms, and 1.28 - 0.5 is the expected difference.
    wave(2).m_fHeadTime = 0.5f;
    click(110, bandY(2));
    EXPECT_EQ(view->m_nCurChannel, 2);
    EXPECT_EQ(doc->m_nCurChannel, 2);
    EXPECT_EQ(view->m_pCurWave, &wave(2));
    EXPECT_EQ(view->m_ptCursor, QPoint(110, bandY(2)));
    EXPECT_EQ(view->m_rcCurBand, CDrawRect(10, 250, 810, 370));
    EXPECT_EQ(view->m_Drawer.m_nCurTrace, 2);
    // The readout describes the new cursor point on the new channel.
    EXPECT_FLOAT_EQ(view->m_fCursorDeltaTime, 1.28f - 0.5f);
    EXPECT_EQ(view->m_fCursorValue, wave(2).m_arrSamples[128]);

    // Outside every band nothing changes.
    click(110, 500);
    EXPECT_EQ(view->m_nCurChannel, 2);
    EXPECT_EQ(view->m_ptCursor, QPoint(110, bandY(2)));
}

// The two conditions are tried one at a time. The first is switched off again before the pile
// state is changed, so the second click is refused because of the missing pile alone.
TEST_F(XoqViewInput, WithoutAPileOrWithNothingShownTheMouseIsIgnored)
{
    loadWaves(2);
    doc->m_bNothingShown = 1;
    click(110, bandY(1));
    EXPECT_EQ(view->m_nCurChannel, 0);
    EXPECT_EQ(view->m_bButtonDown, 0);
    doc->m_bNothingShown = 0;
    doc->m_nPileState = NoPile;
    click(110, bandY(1));
    EXPECT_EQ(view->m_nCurChannel, 0);
}

TEST_F(XoqViewInput, TheCursorFollowsADragInsideTheCurrentBandOnly)
{
    loadWaves(3);
    press(100, bandY(0));
    move(150, bandY(0) + 10);
    EXPECT_EQ(view->m_ptCursor, QPoint(150, bandY(0) + 10));
    move(200, bandY(1));  // another band: the cursor stays
    EXPECT_EQ(view->m_ptCursor, QPoint(150, bandY(0) + 10));
    EXPECT_EQ(view->m_nCurChannel, 0);
    release(200, bandY(1));
    // The last mouse point is kept even for a position in another band, where the cursor itself
    // does not go.
    EXPECT_EQ(view->m_ptLastMouse, QPoint(200, bandY(1)));
}

TEST_F(XoqViewInput, ArrowsDoNothingBeforeTheCursorIsPlaced)
{
    loadWaves(2);
    tap(Qt::Key_Right);
    tap(Qt::Key_Left);
    // (-1, -1) stands for a cursor not yet placed. The arrows must leave it so and not count it as
    // a position to step from.
    EXPECT_EQ(view->m_ptCursor, QPoint(-1, -1));
}

TEST_F(XoqViewInput, HoldingRightSpeedsUpAfterTwentyRepeats)
{
    loadWaves(2);
    click(20, bandY(0));
    // X11 sends each repeat as an auto-repeat release and press; those releases must not
    // end the series.
    hold(Qt::Key_Right, 20, Qt::NoModifier, false);
    // The first press and 20 repeats move one pixel each, so 20 becomes 41. From the next repeat
    // on, the step is the number of the repeat.
    EXPECT_EQ(view->m_ptCursor.x(), 20 + 21);
    key(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, true);
    key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, true);  // the 21st repeat: 21 pixels
    EXPECT_EQ(view->m_ptCursor.x(), 41 + 21);
    key(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, true);
    key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, true);  // 22 pixels
    EXPECT_EQ(view->m_ptCursor.x(), 62 + 22);
    // A release that is not an auto-repeat ends the series: the count returns to 0, and the tap
    // below moves from 84 to 85 instead of by 23 pixels.
    key(QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(view->m_nKeyRepeat, 0);
    tap(Qt::Key_Right);  // a fresh press: one pixel again
    EXPECT_EQ(view->m_ptCursor.x(), 85);
}

TEST_F(XoqViewInput, TheCursorStopsAtTheEdgesOfTheWaveformRectangle)
{
    loadWaves(2);
    // The band ends before the rectangle's right edge: the cursor walks up to the last column
    // inside it and stays there, also for a fresh press.
    click(800, bandY(0));
    ASSERT_EQ(view->m_ptCursor.x(), 800);
    // Makes sure there is room to the right of the starting point; otherwise the check after the
    // hold would pass without any movement.
    ASSERT_GT(view->m_rcWave.right, 801);
    hold(Qt::Key_Right, 60);
    EXPECT_EQ(view->m_ptCursor.x(), view->m_rcWave.right - 1);
    tap(Qt::Key_Right);
    EXPECT_EQ(view->m_ptCursor.x(), view->m_rcWave.right - 1);
    // The left edge belongs to the rectangle: from 15 the cursor goes five pixels to 10 and stays,
    // though the 30 repeats would carry it much further.
    click(15, bandY(0));
    hold(Qt::Key_Left, 30);
    EXPECT_EQ(view->m_ptCursor.x(), 10);
}

TEST_F(XoqViewInput, ChannelKeysWrapAround)
{
    struct Row {
        int waves;
        int start;
        int key;
        int expected;
    };
    // Up and Down step by one channel, the page keys by three, all modulo the number of waves:
    // from channel 1 of 4, Page Down gives (1 + 3) mod 4 = 0. Home and End go to the first and
    // last channel without wrapping.
    const Row rows[] = {
        {2, 0, Qt::Key_PageDown, 1},  // 3 mod 2
        {1, 0, Qt::Key_PageUp, 0},
        {3, 0, Qt::Key_Up, 2},
        {3, 2, Qt::Key_Down, 0},
        {4, 1, Qt::Key_PageDown, 0},
        {4, 2, Qt::Key_Home, 0},
        {4, 1, Qt::Key_End, 3},
    };
    for (const Row& r : rows) {
        loadWaves(r.waves);
        // Going to the first channel and then down makes each row start at its own channel,
        // wherever the row before it ended.
        view->SelectChannel(CXoqView::SelectFirst);
        for (int i = 0; i < r.start; ++i)
            view->SelectChannel(CXoqView::SelectDown, 1);
        tap(r.key);
        EXPECT_EQ(view->m_nCurChannel, r.expected) << r.waves << " " << r.key;
        EXPECT_EQ(doc->m_nCurChannel, r.expected);
        EXPECT_EQ(view->m_pCurWave, &wave(r.expected));
    }
}

TEST_F(XoqViewInput, SelectingAChannelMovesAPlacedCursorIntoItsBand)
{
    loadWaves(3);
    click(300, bandY(0) - 30);
    tap(Qt::Key_Down);
    // The x position is kept, so the cursor marks the same column in the new band. The 30 pixels
    // by which the click was off the band's reference height are not carried over.
    EXPECT_EQ(view->m_ptCursor, QPoint(300, bandY(1)));
    EXPECT_EQ(view->m_rcCurBand, CDrawRect(10, 130, 810, 250));
}

TEST_F(XoqViewInput, GainKeysScaleTheDisplayWithOneSnapshotPerSeries)
{
    loadWaves(2);
    CPileData& w = wave(0);
    int index = 0;
    const float peak = w.FindMax(true, index);
    hold(Qt::Key_Plus, 2, Qt::KeypadModifier);
    // Three steps, each 32768 / (largest magnitude x factor x 5).
    float f = 1.0f;
    // Each step is worked out from the factor the previous one left, so the steps shrink as the
    // gain grows. For a peak of 1000 the first adds 32768 / 5000 = 6.55, the second only about
    // 0.87.
    for (int i = 0; i < 3; ++i)
        f += 32768.0f / (peak * f * 5.0f);
    EXPECT_FLOAT_EQ(w.m_fDisplayFactor, f);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(doc->m_bPileModified, 1);
    tap(Qt::Key_Minus, Qt::KeypadModifier);
    // The minus key subtracts peak x factor / 32768, which is not the reverse of the plus step, so
    // plus followed by minus does not lead back to the old factor. Being a new series, it takes
    // its own snapshot.
    EXPECT_FLOAT_EQ(w.m_fDisplayFactor, f - peak * f / 32768.0f);
    EXPECT_EQ(undoCount(), 2);
    // The plus key of the main keyboard is not a gain key.
    tap(Qt::Key_Plus);
    EXPECT_EQ(undoCount(), 2);
}

TEST_F(XoqViewInput, GainKeysRefuseAtTheLowerLimitOnAFlatWaveAndInTheNormalisedDisplay)
{
    CQevFile pile = makePile(2, 512);
    // With a largest magnitude of zero the plus step would divide by zero. The step has to be
    // refused before the factor, the modified flag or the undo list is touched.
    std::fill(pile.m_arrProcessed[1].m_arrSamples.begin(), pile.m_arrProcessed[1].m_arrSamples.end(), 0.0f);
    load(pile);
    wave(0).m_fDisplayFactor = 0.1f;
    tap(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(wave(0).m_fDisplayFactor, 0.1f);
    EXPECT_EQ(doc->m_bPileModified, 0);
    EXPECT_EQ(undoCount(), 0);

    view->SelectChannel(CXoqView::SelectDown, 1);
    tap(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(wave(1).m_fDisplayFactor, 1.0f);
    EXPECT_TRUE(std::isfinite(wave(1).m_fDisplayFactor));
    EXPECT_EQ(undoCount(), 0);

    view->SelectChannel(CXoqView::SelectFirst);
    // The factor is still 0.1, at the lower limit, but plus would have room to raise it. Here the
    // refusal comes from the normalised display alone.
    doc->m_Settings.m_bNormalized = 1;
    tap(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(wave(0).m_fDisplayFactor, 0.1f);
    EXPECT_EQ(doc->m_bPileModified, 0);
}

TEST_F(XoqViewInput, CtrlArrowsNudgeTheTraceOnlyInNonPitMode)
{
    loadWaves(2);
    grab();  // the renderer records the amplitude per pixel
    const float scale = wave(0).m_fScale;
    // With a scale of zero the sums below would hold even if the nudge did nothing.
    ASSERT_GT(scale, 0.0f);
    const std::vector<float> before = wave(0).m_arrSamples;
    tap(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(wave(0).m_arrSamples, before);
    // In the default mode Ctrl+Down is not taken for a plain Down either: the current channel
    // stays.
    EXPECT_EQ(view->m_nCurChannel, 0);
    EXPECT_EQ(undoCount(), 0);

    doc->m_Settings.m_bNonPitMode = 1;
    doc->UpdateAllViews(nullptr);
    hold(Qt::Key_Up, 2, Qt::ControlModifier);
    // The press and two repeats add one pixel's worth of amplitude each, hence 3 x scale. Checking
    // every 97th sample is enough to see that the whole wave moved by the same amount.
    for (size_t i = 0; i < before.size(); i += 97)
        EXPECT_FLOAT_EQ(wave(0).m_arrSamples[i], before[i] + 3 * scale) << i;
    EXPECT_EQ(undoCount(), 1);
    // A nudge writes into the samples at once. The drawing offset, which a move drag uses until
    // the button is released, must stay zero, or the shift would show twice.
    EXPECT_EQ(wave(0).m_fOffset, 0.0f);
    tap(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(wave(0).m_arrSamples[0], before[0] + 2 * scale);
    EXPECT_EQ(undoCount(), 2);
}

// The keys and drags call these steps only with the document's current wave, and the nudge
// only in the Non-PIT mode: any other call is a fault of ours, reported, and the pile stays.
TEST_F(XoqViewInput, EditStepsCalledOutsideTheirStateAreReportedAndChangeNothing)
{
    loadWaves(2);
    const std::vector<float> samples = wave(0).m_arrSamples;
    const float factor = wave(0).m_fDisplayFactor;
    // withWave says whether the view has a current wave during the call. The nudge in the default
    // mode needs one, so that the mode is the only reason left to refuse it.
    const struct {
        const char* name;
        bool withWave;
        std::function<void(CXoqView&)> call;
    } cases[] = {
        {"gain without a wave", false, [](CXoqView& v) { v.StepGain(true); }},
        {"nudge without a wave", false, [](CXoqView& v) { v.NudgeTrace(true); }},
        {"nudge in the default mode", true, [](CXoqView& v) { v.NudgeTrace(true); }},
        {"vertical offset without a wave", false, [](CXoqView& v) { v.ApplyVerticalOffset(); }},
        {"area scaling without a wave", false, [](CXoqView& v) { v.ScaleRegion(3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->m_pCurWave = c.withWave ? &wave(0) : nullptr;
        // A real area is set, so the area scaling cannot be turned down merely because its
        // rectangle is empty.
        view->m_rcRegion = CDrawRect(20, 20, 400, 60);
        // A new recorder for each case keeps the count at one report per call, not a running
        // total.
        xoqtest::SoftAssertRecorder recorder;
        c.call(*view);
        ASSERT_EQ(recorder.failures.size(), 1u);
        // The report must come from the view's input code. This test's own file name does not
        // contain the text searched for, so a report raised here would not match.
        EXPECT_NE(recorder.failures[0].file.find("XoqViewInput.cpp"), std::string::npos);
        EXPECT_EQ(wave(0).m_arrSamples, samples);
        EXPECT_EQ(wave(0).m_fDisplayFactor, factor);
        EXPECT_EQ(doc->m_bPileModified, 0);
        EXPECT_EQ(undoCount(), 0);
    }
    // The last case leaves the pointer null, so it is put back before the fixture ends.
    view->m_pCurWave = &wave(0);
}

TEST_F(XoqViewInput, AZoomDragScalesTheAmplitudeDownToTheLimit)
{
    loadWaves(2);
    view->OnZoom();
    ASSERT_EQ(view->m_bZoomMode, 1);
    press(200, bandY(0));
    move(200, bandY(0) - 10);  // upward: larger
    const float up = wave(0).m_fDisplayFactor;
    EXPECT_GT(up, 1.0f);
    move(200, bandY(0) + 3000);  // far downward
    EXPECT_FLOAT_EQ(wave(0).m_fDisplayFactor, 0.1f);
    // Both moves belong to one drag and share one snapshot. The pile counts as modified only when
    // the button is released, as the checks before and after the release show.
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(doc->m_bPileModified, 0);
    release(200, bandY(0) + 3000);
    EXPECT_EQ(view->m_bZoomMode, 0);
    EXPECT_EQ(doc->m_bPileModified, 1);
    // The mode lasted one drag.
    press(200, bandY(0));
    move(200, bandY(0) - 50);
    release(200, bandY(0) - 50);
    EXPECT_FLOAT_EQ(wave(0).m_fDisplayFactor, 0.1f);
}

TEST_F(XoqViewInput, AZoomDragOnAFlatWaveChangesNothing)
{
    CQevFile pile = makePile(1, 256);
    std::fill(pile.m_arrProcessed[0].m_arrSamples.begin(), pile.m_arrProcessed[0].m_arrSamples.end(), 0.0f);
    load(pile);
    view->OnZoom();
    press(200, bandY(0));
    move(200, bandY(0) - 40);
    release(200, bandY(0) - 40);
    // The scaling depends on the wave's largest magnitude, which is zero here. The drag must leave
    // the factor at 1 and add no undo entry for a change that never happened.
    EXPECT_EQ(wave(0).m_fDisplayFactor, 1.0f);
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(XoqViewInput, AMoveDragShiftsTheSamplesWhenReleased)
{
    loadWaves(2);
    grab();
    const float scale = wave(0).m_fScale;
    const std::vector<float> before = wave(0).m_arrSamples;
    view->OnMoveWaveform();
    press(300, bandY(0));
    move(300, bandY(0) + 10);
    move(300, bandY(0) + 20);
    // The offset is in pixels from where the drag began: after moves to 10 and then 20 it is 20,
    // not 30.
    EXPECT_EQ(wave(0).m_fOffset, 20.0f);
    EXPECT_EQ(wave(0).m_arrSamples, before);  // only the drawing moves during the drag
    EXPECT_EQ(undoCount(), 1);
    release(300, bandY(0) + 20);
    EXPECT_EQ(view->m_bMoveMode, 0);
    // The release turns the offset into amplitude and clears it. Downward on the screen is a
    // smaller value, so 20 pixels down subtract 20 x scale from the samples.
    EXPECT_EQ(wave(0).m_fOffset, 0.0f);
    for (size_t i = 0; i < before.size(); i += 101)
        EXPECT_FLOAT_EQ(wave(0).m_arrSamples[i], before[i] - 20 * scale) << i;
    EXPECT_EQ(doc->m_bPileModified, 1);
}

TEST_F(XoqViewInput, AMagnifyAreaIsChosenFixedScaledAndRemoved)
{
    CQevFile pile = makePile(2, 1024);
    pile.m_arrProcessed[0].m_fHorzRatio = 2.0f;  // 2.56 samples per pixel: the wave ends at x 410
    load(pile);
    const std::vector<float> before = wave(0).m_arrSamples;
    doc->m_bZoomArea = 1;
    press(210, bandY(0) - 20);
    EXPECT_EQ(view->m_nCurChannel, 0);
    move(600, bandY(0) + 20);
    move(809, bandY(0) + 20);  // past the last sample
    release(809, bandY(0) + 20);
    EXPECT_EQ(view->m_bRegionShown, 1);
    EXPECT_EQ(doc->m_bZoomArea, 0);
    // The rectangle keeps the dragged width although the wave ends at x 410. The limit to existing
    // samples has to be applied when the area is scaled.
    EXPECT_EQ(view->m_rcRegion, CDrawRect(210, bandY(0) - 20, 809, bandY(0) + 20));
    EXPECT_EQ(undoCount(), 0);

    // Dragging up 10 pixels doubles the samples from index 512 to the last.
    press(500, bandY(0));
    move(500, bandY(0) - 10);
    EXPECT_EQ(undoCount(), 1);
    // The area starts 200 pixels into the band at 2.56 samples a pixel, so 512 is the first sample
    // scaled. Those before it must stay exactly as they were.
    const int first = int(200 * (1024 * 2.0f / 800));
    for (int i = 0; i < 1024; ++i) {
        const float want = i >= first ? before[size_t(i)] * 2.0f : before[size_t(i)];
        ASSERT_FLOAT_EQ(wave(0).m_arrSamples[size_t(i)], want) << i;
    }
    move(500, bandY(0) - 10 + 5);  // a second step multiplies again: 0.5
    // Each move is measured from the previous one and multiplies the samples already scaled: 2 x
    // 0.5 = 1 brings sample 600 back. The snapshot from the first move covers both.
    EXPECT_FLOAT_EQ(wave(0).m_arrSamples[600], before[600]);
    EXPECT_EQ(undoCount(), 1);
    release(500, bandY(0) - 5);
    EXPECT_EQ(view->m_bRegionShown, 0);
    EXPECT_EQ(doc->m_bPileModified, 1);
}

TEST_F(XoqViewInput, LeavingTheViewCancelsAMagnifyArea)
{
    loadWaves(2);
    view->m_bRegionShown = 1;
    view->m_bRegionUndoArmed = 1;
    view->m_bMoveMode = 1;
    view->m_bMoveUndoArmed = 1;
    doc->m_bZoomArea = 1;
    // Deactivation drops the area and the armed undo flags, so a later drag does not go on from
    // state left over from this one. The move mode itself stays on.
    view->OnActivateView(false, nullptr, view.get());
    EXPECT_EQ(view->m_bRegionShown, 0);
    EXPECT_EQ(view->m_bRegionUndoArmed, 0);
    EXPECT_EQ(view->m_bMoveUndoArmed, 0);
    EXPECT_EQ(doc->m_bZoomArea, 0);
    EXPECT_EQ(view->m_bMoveMode, 1);
    EXPECT_EQ(view->m_ptLastDrag, QPoint(0, 0));
}

TEST_F(XoqViewInput, ADoubleClickDoublesTheBandHeight)
{
    loadWaves(2);
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, bandY(0)));
    EXPECT_EQ(view->m_bDoubleHeight, 1);
    EXPECT_EQ(view->m_nRowHeight, 240);
    // The view is drawn before the rectangle is read. Two bands of 240 below the top margin of 10
    // give a bottom of 490.
    grab();
    EXPECT_EQ(view->m_rcWave.bottom, 10 + 2 * 240);
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, bandY(0)));
    EXPECT_EQ(view->m_nRowHeight, 120);
}

TEST_F(XoqViewInput, AWheelNotchPostsOneLineBesidesTheViewsOwnScrolling)
{
    loadWaves(20);  // 2480 pixels: a page of 248, a line of 24
    // Integer division as in the view's scrolling: 2480 / 10 = 248 a page, 248 / 10 = 24 a line.
    const int line = (20 * 120 + 80) / 10 / 10;
    const int own = QApplication::wheelScrollLines() * line;
    view->ScrollToPosition(QPoint(0, 1000));
    wheel(120);
    // At three lines a notch the view scrolls 72 by itself and the posted line adds 24: 1000 - 96
    // = 904.
    EXPECT_EQ(view->GetScrollPosition().y(), 1000 - own - line);
    view->ScrollToPosition(QPoint(0, 1000));
    wheel(119);  // no whole notch: nothing posted
    EXPECT_EQ(view->GetScrollPosition().y(), 1000 - own);
    view->ScrollToPosition(QPoint(0, 1000));
    wheel(-240);
    // Two notches post two lines. The view's own part is limited to one page of 248, while the
    // posted lines are added on top of that limit.
    EXPECT_EQ(view->GetScrollPosition().y(), 1000 + std::min(2 * own, 248) + 2 * line);
}

TEST_F(XoqViewInput, TheContextMenuOfEachState)
{
    loadWaves(2);
    {
        auto m = view->BuildContextMenu();
        EXPECT_EQ(view->ContextMenuId(), CXoqView::IDR_WAVE_MENU);
        EXPECT_EQ(menuTexts(*m),
                  QStringList({"Pile Head(&T)\tCtrl+T", "Pile Toe(&D)\tCtrl+D", "Defects(&F)...\tCtrl+F",
                               "Clear(&L)\tCtrl+L", "-", "Set Print Mark", "Reverse(&W)\tCtrl+W",
                               "Parameter Recovery\tCtrl+Shift+Z", "-", "Integrate\tF4",
                               "Amplification Increase\tF5", "Amplification Decrease\tF6", "Wavelet Increase\tF7",
                               "Wavelet Decrease\tF8", "Rotate Forward\tF9", "Rotate Reverse\tF10"}));
    }
    struct Row {
        int16_t sensor, integrate, marked;
        bool integrateOn, ticked;
        const char* markText;
    };
    // The rows vary the sensor type, the integration flag and the wave's mark. Integrate is
    // enabled only for sensor type 0, its tick follows the header flag whether it is enabled or
    // not, and the mark item's text names what choosing it would do.
    for (const Row r : {Row{0, 1, 0, true, true, "Set Print Mark"}, Row{1, 0, 1, false, false, "Remove Print Mark"},
                        Row{0, 0, 1, true, false, "Remove Print Mark"}}) {
        doc->m_PileFile.m_Header.m_nSensorType = r.sensor;
        doc->m_PileFile.m_Header.m_nIntegrate = r.integrate;
        wave(0).m_nSelected = r.marked;
        auto m = view->BuildContextMenu();
        QAction* integrate = menuAction(*m, ID_INTEGRATE);
        ASSERT_TRUE(integrate);
        EXPECT_EQ(integrate->isEnabled(), r.integrateOn) << r.sensor;
        EXPECT_EQ(integrate->isChecked(), r.ticked) << r.integrate;
        EXPECT_EQ(menuAction(*m, ID_PRINT_MARK)->text(), QString::fromLatin1(r.markText));
    }

    doc->m_Settings.m_bNonPitMode = 1;
    doc->UpdateAllViews(nullptr);
    for (int16_t macro : {int16_t(0), int16_t(1)}) {
        doc->m_Settings.m_bMacroOn = macro;
        auto m = view->BuildContextMenu();
        EXPECT_EQ(view->ContextMenuId(), CXoqView::IDR_NONPIT_WAVE_MENU);
        EXPECT_EQ(m->actions().size(), 21);
        EXPECT_EQ(menuAction(*m, ID_RECOVER_WAVEFORM)->text(), QString::fromUtf8("恢复波形\tCtrl+Shift+Z"));
        EXPECT_EQ(menuAction(*m, ID_BATCH_BY_MACRO)->isEnabled(), macro == 1);
    }

    // The Non-PIT mode is still on, so this also shows that a spectrum on display decides the menu
    // before the mode does.
    doc->m_nSpectrumKind = 1;
    doc->UpdateAllViews(nullptr);
    auto m = view->BuildContextMenu();
    EXPECT_EQ(view->ContextMenuId(), CXoqView::IDR_SPECTRUM_MENU);
    EXPECT_EQ(menuTexts(*m), QStringList({"Peak Freq.(&R)\tCtrl+Q", "Clear(&L)\tCtrl+L"}));
    EXPECT_FALSE(menuAction(*m, ID_CLEAR_MARKS) == nullptr);
    EXPECT_TRUE(menuAction(*m, ID_CLEAR_MARKS)->isEnabled());
}

TEST_F(XoqViewInput, AChosenContextMenuItemRunsItsCommand)
{
    loadWaves(2);
    CFlaw f;
    f.m_fPosition = 1.0f;
    doc->m_PileFile.m_Header.m_Flaws.push_back(f);
    // The flaw count is kept apart from the list, so both are set; the check at the end reads the
    // count.
    doc->m_PileFile.m_Header.m_nFlawCount = 1;
    click(200, bandY(0));
    QStringList seen;
    // The answer has to be arranged before Enter is pressed, because the menu runs its own event
    // loop and the tap returns only once it has closed.
    auto answered = xoqtest::whenModal(
        [&](QWidget* w) {
            auto* menu = qobject_cast<QMenu*>(w);
            ASSERT_TRUE(menu);
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    seen << a->text();
            // The item is made active and chosen with the Return key, so the command runs the way
            // it does for a user and not by a direct call.
            for (QAction* a : menu->actions())
                if (a->data().toUInt() == ID_CLEAR_MARKS)
                    menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
        },
        true);
    tap(Qt::Key_Return);  // Enter opens the menu at the cursor
    EXPECT_EQ(seen.size(), 14);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_nFlawCount, 0);
    EXPECT_EQ(undoCount(), 1);
}
