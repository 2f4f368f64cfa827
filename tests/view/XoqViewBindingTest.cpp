// The waveform view's binding to the document, layout, readout and screen picture.
#include "XoqViewFixture.h"

#include "SoftAssertRecorder.h"

#include <QScrollBar>
#include <cmath>
#include <functional>
#include <limits>

using namespace xoq;
using xoqtest::makePile;

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
struct XoqViewBinding : xoqtest::ViewFixture {};

// Drops the alpha byte, so that colours can be compared after an XOR with a 24-bit mask.
QRgb rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

}

TEST_F(XoqViewBinding, APileWithoutWavesHasNoCursorAndNoCurrentWave)
{
    loadWaves(3);
    view->PlaceCursor(200, bandY(2), 0);
    ASSERT_EQ(doc->m_nCurChannel, 0);  // the click alone does not tell the document
    // Selecting through the view does pass the channel on, so view and document both stand at 2
    // when the empty pile arrives and that index no longer exists.
    view->SelectChannel(CXoqView::SelectLast);
    ASSERT_EQ(doc->m_nCurChannel, 2);

    load(makePile(0, 1024));
    EXPECT_EQ(view->m_ptCursor, QPoint(-1, -1));
    // With no wave to point to, the pointer must be null; the one from the previous pile would
    // refer to a wave that is gone.
    EXPECT_EQ(view->m_pCurWave, nullptr);
    EXPECT_EQ(view->m_nCurChannel, 0);
    EXPECT_EQ(doc->m_nCurChannel, 0);
    EXPECT_EQ(view->m_nChannelCount, 0);
}

TEST_F(XoqViewBinding, TheCurrentChannelStaysInsideTheWavesAndAFreshPileStartsAtZero)
{
    loadWaves(3);
    view->SelectChannel(CXoqView::SelectLast);
    ASSERT_EQ(view->m_nCurChannel, 2);

    // A wave removed behind the view's back: the last channel becomes current.
    doc->m_PileFile.m_arrRaw.pop_back();
    // Raw waves, processed waves and the wave count are shortened together, because they describe
    // the same set.
    doc->m_PileFile.m_arrProcessed.pop_back();
    doc->m_PileFile.m_nWaves = 2;
    // The view learns of the removal only through this update, which moves channel 2 back to 1,
    // the last one left.
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(view->m_nCurChannel, 1);
    EXPECT_EQ(doc->m_nCurChannel, 1);
    // The pointer is compared as well as the index, since the wave it pointed to has been removed
    // from the array.
    EXPECT_EQ(view->m_pCurWave, &wave(1));

    // A freshly opened pile starts at channel 0 and the flag is consumed.
    load(makePile(3, 1024));
    EXPECT_EQ(view->m_nCurChannel, 0);
    EXPECT_EQ(doc->m_bPileJustOpened, 0);
    EXPECT_EQ(view->m_pCurWave, &wave(0));
}

TEST_F(XoqViewBinding, LayoutFollowsTheClientAreaAndTheBandHeight)
{
    struct Row {
        int16_t traceHeight;
        int doubled;
        int rowHeight;
    };
    // A height of zero or less falls back to 120 pixels; a valid 90 is used as it is, or as 180
    // when doubled.
    for (const Row r : {Row{0, 0, 120}, Row{-5, 0, 120}, Row{90, 0, 90}, Row{90, 1, 180}}) {
        doc->m_Settings.m_nTraceHeight = r.traceHeight;
        view->m_bDoubleHeight = r.doubled;
        // Loading comes after the settings, because the layout is worked out when the view binds
        // to the pile.
        loadWaves(2);
        EXPECT_EQ(view->m_nRowHeight, r.rowHeight) << r.traceHeight;
        // Two bands and 80 pixels for the panel: 320 for the default height. Only when this
        // exceeds the client height does the scroll bar appear and take its width from the client
        // area.
        const int total = 2 * r.rowHeight + 80;
        const int clientWidth = kWidth - (total > kHeight ? view->VerticalScrollBar()->sizeHint().width() : 0);
        EXPECT_EQ(view->m_nClientWidth, clientWidth);
        EXPECT_EQ(view->m_rcWave, CDrawRect(10, 10, 10 + clientWidth - 20, 10 + 2 * r.rowHeight));
        // The panel starts 10 pixels below the bands and is 80 high: with two bands of 120 the
        // waves end at 250 and the panel runs from 260 to 340.
        EXPECT_EQ(view->m_Drawer.m_rcPanel, CDrawRect(10, view->m_rcWave.bottom + 10, view->m_rcWave.right,
                                                      view->m_rcWave.bottom + 90));
    }
}

TEST_F(XoqViewBinding, TheScrollRangeCoversEveryBandPlusTheRoomOfThePanel)
{
    loadWaves(10);
    const int total = 10 * 120 + 80;
    EXPECT_TRUE(view->VerticalScrollBar()->isVisibleTo(view.get()));
    // The range is what does not fit on the screen: 1280 pixels of content less the client height.
    EXPECT_EQ(view->VerticalScrollBar()->maximum(), total - kHeight);
    EXPECT_EQ(view->m_nClientWidth, kWidth - view->VerticalScrollBar()->sizeHint().width());
}

TEST_F(XoqViewBinding, FirstUseShowsTheFixedDisplayValuesWhateverTheSettingsSay)
{
    // Each setting is given a value different from the fixed one, so a setting that got through on
    // first use would show in the drawer.
    CIniData& s = doc->m_Settings;
    s.m_nFillMode = 2;
    s.m_bReverse = 1;
    s.m_nXAxis = 0;
    s.m_nDefectLocation = 0;
    s.m_bNormalized = 0;
    s.m_bXGrid = 1;
    s.m_bYGrid = 1;
    s.m_bYScale = 1;
    s.m_nDecimals = 4;
    for (int16_t firstUse : {int16_t(0), int16_t(1)}) {
        s.m_bFirstUse = firstUse;
        loadWaves(2);
        const CDrawQevWave& d = view->m_Drawer;
        const bool fixed = firstUse == 1;
        EXPECT_EQ(d.m_nFillMode, fixed ? 0 : 2);
        EXPECT_EQ(d.m_bReverse, fixed ? 0 : 1);
        EXPECT_EQ(d.m_nXAxisKind, fixed ? 1 : 0);
        EXPECT_EQ(d.m_bFlawAsLength, fixed ? 1 : 0);
        EXPECT_EQ(d.m_bNormalized, fixed ? 1 : 0);
        EXPECT_EQ(d.m_bXGrid, fixed ? 0 : 1);
        EXPECT_EQ(d.m_bYGrid, fixed ? 0 : 1);
        EXPECT_EQ(d.m_bYLabels, fixed ? 0 : 1);
        EXPECT_EQ(d.m_nDecimals, fixed ? 2 : 4);
        // Output mode and sketch are the same in both rounds; they do not depend on the first-use
        // flag.
        EXPECT_EQ(d.m_nOutputMode, int(OutputScreen));
        EXPECT_EQ(d.m_bShowSketch, 1);
    }
}

TEST_F(XoqViewBinding, ThePenIsTwoPixelsUntilThePrintParametersAreBound)
{
    doc->m_Settings.m_PrnPara.m_nCurveWidth = 4;
    load(makePile(0, 1024));
    // Even a direct update keeps the width at 2 while the pile has no waves; the configured 4
    // arrives once there are some.
    view->UpdateDrawer();
    EXPECT_EQ(view->m_Drawer.m_nPenWidth, 2);
    loadWaves(2);
    EXPECT_EQ(view->m_Drawer.m_nPenWidth, 4);
}

TEST_F(XoqViewBinding, NothingShownKeepsTheLayoutButDrawsNothing)
{
    loadWaves(3);
    doc->m_bNothingShown = 1;
    // The new size must still reach the layout. Three bands and the panel need 440 of the 500
    // pixels, so no scroll bar takes any width and the waves end at 600 - 10.
    view->resize(600, 500);
    const QImage img = grab();
    EXPECT_EQ(view->m_nClientWidth, 600);
    EXPECT_EQ(view->m_rcWave.right, 590);
    EXPECT_EQ(xoqtest::countColour(img, img.rect(), qRgb(255, 255, 255)), img.width() * img.height());
}

TEST_F(XoqViewBinding, UnitsPerPixelOfEachKind)
{
    CPileData w;
    w.m_nSamples = 1000;
    w.m_arrSamples.assign(1000, 0.0f);
    // The largest sample is negative, so the normalized scale must go by the magnitude and not by
    // the highest value.
    w.m_arrSamples[10] = -4000.0f;
    w.m_fHorzRatio = 0.5f;
    w.m_fDisplayFactor = 2.0f;
    w.m_nFftLength = 1024;
    const CDrawRect r(10, 10, 510, 110);
    loadWaves(1);

    // Kind 0 is samples per pixel: 1000 samples x 0.5 over 500 pixels gives 1.
    EXPECT_FLOAT_EQ(view->PixelScale(r, &w, 0), 1000 * 0.5f / 500);
    doc->m_Settings.m_bNormalized = 0;
    // Kind 1 is signal units per pixel, counted from the middle line, hence half the height of
    // 100. Without normalization the 16-bit range counts: 32768 / 50 = 655.36.
    EXPECT_FLOAT_EQ(view->PixelScale(r, &w, 1), 32768.0f / 50);
    doc->m_Settings.m_bNormalized = 1;
    // Normalized, the wave's own peak times its display factor fills the half height: 8000 / 50 =
    // 160.
    EXPECT_FLOAT_EQ(view->PixelScale(r, &w, 1), 4000.0f * 2.0f / 50);
    struct Zoom {
        int16_t zoom;
        int lines;
    };
    // A transform of 1024 has 512 lines. A positive zoom multiplies them and a negative one
    // divides them, cutting off the fraction: -3 gives 512 / 3 = 170.
    for (const Zoom z : {Zoom{1, 512}, Zoom{3, 1536}, Zoom{-2, 256}, Zoom{-3, 170}}) {
        w.m_nSpectrumZoom = z.zoom;
        EXPECT_FLOAT_EQ(view->PixelScale(r, &w, 2), z.lines / 500.0f) << z.zoom;
    }
    // A kind that is none of the three gives the neutral scale of 1.
    EXPECT_FLOAT_EQ(view->PixelScale(r, &w, 7), 1.0f);
    // A rectangle without width or height never divides by zero.
    const CDrawRect flat(10, 10, 10, 10);
    for (int kind : {0, 1, 2})
        EXPECT_EQ(view->PixelScale(flat, &w, kind), 0.0f) << kind;
}

TEST_F(XoqViewBinding, TheReadoutDescribesTheSampleUnderTheCursor)
{
    loadWaves(3);
    CPileData& w = wave(0);
    w.m_fHeadTime = 1.0f;
    view->PlaceCursor(110, bandY(0), 0);  // 100 pixels x 1.28 samples: sample 128
    EXPECT_FLOAT_EQ(view->m_fCursorTime, 1.28f);
    // The delta time counts from the wave's head at 1.0 ms, not from the first sample.
    EXPECT_FLOAT_EQ(view->m_fCursorDeltaTime, 0.28f);
    // Depth is half the way travelled: 0.28 ms x 4000 m/s / 2000 = 0.56 m.
    EXPECT_NEAR(view->m_fCursorDepth, 0.28f * 4000 / 2000, 1e-5);
    // The same relation the other way round, v = 2L / t with a length of 8: about 57143 m/s.
    EXPECT_NEAR(view->m_fCursorVelocity, 8.0f * 2000 / 0.28f, 0.1);
    EXPECT_EQ(view->m_fCursorValue, w.m_arrSamples[128]);

    // Right of the last sample every time-domain value is 0.
    w.m_fHorzRatio = 2.0f;  // the wave ends at x 410
    // The ratio of 2 doubles the scale to 2.56 samples per pixel, so the 1024 samples fill 400
    // pixels. At x 700 the cursor would be near sample 1766, far past the end of the array.
    view->PlaceCursor(700, bandY(0), 1);
    EXPECT_EQ(view->m_fCursorTime, 0.0f);
    EXPECT_EQ(view->m_fCursorDeltaTime, 0.0f);
    EXPECT_EQ(view->m_fCursorDepth, 0.0f);
    EXPECT_EQ(view->m_fCursorVelocity, 0.0f);
    EXPECT_EQ(view->m_fCursorValue, 0.0f);
}

TEST_F(XoqViewBinding, TheReadoutTextsUnitsFollowTheSensorAndIntegration)
{
    loadWaves(1);
    // The readout values are set directly, so the test covers the wording alone and needs no
    // cursor.
    view->m_fCursorTime = 1.5f;
    view->m_fCursorDeltaTime = 0.5f;
    view->m_fCursorDepth = 1.0f;
    view->m_fCursorVelocity = 4000.4f;
    view->m_fCursorValue = -2.25f;
    struct Row {
        int16_t sensor, integrate;
        const char* text;
    };
    // The unit is cm/s for sensor type 1 and for an integrated signal, and m/s^2 for the rest. The
    // velocity of 4000.4 is printed without decimals.
    const Row rows[] = {
        {1, 0, " T=1.500ms,DT=0.500ms,L=1.00m,C=4000m/s,Y=-2.250cm/s"},
        {0, 1, " T=1.500ms,DT=0.500ms,L=1.00m,C=4000m/s,Y=-2.250cm/s"},
        {0, 0, " T=1.500ms,DT=0.500ms,L=1.00m,C=4000m/s,Y=-2.250m/s^2"},
        {2, 0, " T=1.500ms,DT=0.500ms,L=1.00m,C=4000m/s,Y=-2.250m/s^2"},
    };
    for (const Row& r : rows) {
        doc->m_PileFile.m_Header.m_nSensorType = r.sensor;
        doc->m_PileFile.m_Header.m_nIntegrate = r.integrate;
        EXPECT_EQ(view->CursorReadoutText(0), QString::fromLatin1(r.text)) << r.sensor << r.integrate;
    }
    view->m_strStatus = QStringLiteral("Sampling...");
    // With argument 1 the status text is returned in place of the cursor values.
    EXPECT_EQ(view->CursorReadoutText(1), QStringLiteral("Sampling..."));
    // In the spectrum the time values make no sense, so the whole text is replaced by the
    // frequency, rounded to two decimals.
    view->m_bSpectrumShown = 1;
    view->m_fCursorFreq = 812.346f;
    EXPECT_EQ(view->CursorReadoutText(0), QStringLiteral(" F=812.35Hz"));
}

TEST_F(XoqViewBinding, TheSpectrumReadoutIsTheFrequencyUnderTheCursor)
{
    loadWaves(1);
    wave(0).m_nFftLength = 1600;  // 800 lines over 800 pixels
    wave(0).m_fFreqStep = 2.5f;
    doc->m_nSpectrumKind = 1;
    // The view must have switched to the spectrum before the cursor is placed, since the placing
    // works out the readout.
    doc->UpdateAllViews(nullptr);
    view->PlaceCursor(210, bandY(0), 1);
    EXPECT_FLOAT_EQ(view->m_fCursorFreq, 200 * 1.0f * 2.5f);
}

TEST_F(XoqViewBinding, TheCurrentBandIsScrolledIntoView)
{
    loadWaves(10);
    EXPECT_EQ(view->GetScrollPosition().y(), 0);
    view->SelectChannel(CXoqView::SelectFirst);
    // The channel is set directly, so that the call below is the only thing that can scroll.
    view->m_nCurChannel = 6;
    view->EnsureCurrentVisible();
    // The band's top a quarter of the client height below the top edge.
    EXPECT_EQ(view->GetScrollPosition().y(), 6 * 120 + 10 - kHeight / 4);
    // Already visible: nothing moves.
    view->m_nCurChannel = 7;
    view->EnsureCurrentVisible();
    EXPECT_EQ(view->GetScrollPosition().y(), 6 * 120 + 10 - kHeight / 4);
    view->m_nCurChannel = 0;
    // A quarter of the client height above the first band would be a negative position; the
    // scrolling stops at 0.
    view->EnsureCurrentVisible();
    EXPECT_EQ(view->GetScrollPosition().y(), 0);
}

TEST_F(XoqViewBinding, AligningMovesTheProcessedWavesOntoTheLatestHead)
{
    // The local pile keeps its unshifted samples and serves as the reference after the load.
    CQevFile pile = makePile(3, 200);
    pile.m_arrProcessed[0].m_fHeadTime = 1.0f;
    pile.m_arrProcessed[1].m_fHeadTime = 1.5f;  // the latest
    pile.m_arrProcessed[2].m_fHeadTime = -1.0f;  // 250 samples before it: more than the wave has
    // The flag must be set before loading, because the alignment happens while the view binds to
    // the pile.
    doc->m_bAlignPileHeads = 1;
    load(pile);
    const std::vector<float>& before = pile.m_arrProcessed[0].m_arrSamples;
    const std::vector<float>& after = wave(0).m_arrSamples;
    const int k = 50;  // 0.5 ms at 10 µs
    for (int j = k; j < 200; ++j)
        ASSERT_EQ(after[size_t(j)], before[size_t(j - k)]) << j;
    // The 50 places freed at the start are filled with the wave's first sample, so no step appears
    // there.
    for (int j = 0; j < k; ++j)
        ASSERT_EQ(after[size_t(j)], before[0]) << j;
    EXPECT_FLOAT_EQ(wave(0).m_fHeadTime, 1.5f);
    EXPECT_EQ(wave(1).m_arrSamples, pile.m_arrProcessed[1].m_arrSamples);
    // Wave 2 would have to move by 2.5 ms, or 250 samples, but has only 200. It keeps both its
    // samples and its head time.
    EXPECT_EQ(wave(2).m_arrSamples, pile.m_arrProcessed[2].m_arrSamples);
    EXPECT_FLOAT_EQ(wave(2).m_fHeadTime, -1.0f);
    // The raw waves stay as they were.
    EXPECT_EQ(doc->m_PileFile.m_arrRaw[0].m_arrSamples, pile.m_arrRaw[0].m_arrSamples);
}

// Each alignment notes on the wave how far it moved the samples (for the rebuild from the raw
// wave); a head that is no sample position of the wave, or a latest head that is none of the
// others', leaves the wave alone, and so does a move past the wave's samples in all.
TEST_F(XoqViewBinding, AFarOrUndefinedHeadLeavesItsWaveAlone)
{
    // NaN makes every ordering comparison false, and infinity has no sample position, so neither
    // can be turned into a shift.
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float heads[3];
        int16_t shiftBefore[3];
        int16_t shiftAfter[3];  // -1: left alone
    } cases[] = {
        {"near heads", {1.0f, 1.5f, 1.2f}, {0, 0, 7}, {50, -1, 37}},
        {"a head of -1e38 ms", {1.0f, 1.5f, -1e38f}, {0, 0, 0}, {50, -1, -1}},
        {"an undefined head", {1.0f, 1.5f, nan}, {0, 0, 0}, {50, -1, -1}},
        {"a latest head of 1e38 ms", {1.0f, 1e38f, 1.2f}, {0, 0, 0}, {-1, -1, -1}},
        {"an endless head", {1.0f, inf, 1.2f}, {0, 0, 0}, {-1, -1, -1}},
        {"moved nearly the whole wave before", {1.0f, 1.5f, 1.2f}, {160, 0, 0}, {-1, -1, 30}},
    };
    // In the first row wave 2 was moved by 7 before and now moves 30 more (0.3 ms at 10 µs), which
    // makes 37. In the last row wave 0 would reach 160 + 50 = 210, more than its 200 samples, and
    // is left alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQevFile pile = makePile(3, 200);
        for (int w = 0; w < 3; ++w) {
            pile.m_arrProcessed[size_t(w)].m_fHeadTime = c.heads[w];
            pile.m_arrProcessed[size_t(w)].m_nAlignShift = c.shiftBefore[w];
        }
        doc->m_bAlignPileHeads = 1;
        // The binding alone: the picture of such marks is the renderer's matter.
        doc->m_PileFile = pile;
        doc->m_nPileState = PileOnDisk;
        // Keeps the view from drawing, while the binding still runs with the update below.
        doc->m_bNothingShown = 1;
        doc->UpdateAllViews(nullptr);
        for (int w = 0; w < 3; ++w) {
            SCOPED_TRACE(w);
            const CPileData& was = pile.m_arrProcessed[size_t(w)];
            if (c.shiftAfter[w] < 0) {
                EXPECT_EQ(wave(w).m_arrSamples, was.m_arrSamples);
                EXPECT_EQ(wave(w).m_nAlignShift, was.m_nAlignShift);
                continue;
            }
            // The mark holds the sum of all moves, so this alignment's own share is the
            // difference, such as 37 - 7 = 30.
            const int k = c.shiftAfter[w] - was.m_nAlignShift;
            EXPECT_EQ(wave(w).m_nAlignShift, c.shiftAfter[w]);
            EXPECT_EQ(wave(w).m_arrSamples[size_t(k)], was.m_arrSamples[0]);
            // The end of the wave falls off on the right: after a move by 30 the last place holds
            // the old sample 169.
            EXPECT_EQ(wave(w).m_arrSamples[199], was.m_arrSamples[size_t(199 - k)]);
            EXPECT_FLOAT_EQ(wave(w).m_fHeadTime, 1.5f);
        }
    }
}

TEST_F(XoqViewBinding, TheScreenShowsACurveInEveryBand)
{
    loadWaves(3);
    view->PlaceCursor(300, bandY(1), 0);
    const QImage img = grab();
    for (int i = 0; i < 3; ++i) {
        const QRect band(10, 10 + i * 120, 800, 120);
        // The band is 800 pixels wide, so more than 200 blue ones mean a real curve and not a few
        // stray dots.
        EXPECT_GT(xoqtest::countColour(img, band, qRgb(0, 0, 255)), 200) << "band " << i;
    }
    // The analysis panel lies under the bands.
    const QRect panel(10, 380, 800, 80);
    // Fewer white pixels than the area has means that something was drawn in the panel.
    EXPECT_LT(xoqtest::countColour(img, panel, qRgb(255, 255, 255)), panel.width() * panel.height());
}

// A pile without an analysed wave is saved with its first wave once the screen has shown it
// in the panel; a spectrum has no panel and leaves it alone, as does a view not yet painted.
TEST_F(XoqViewBinding, ShowingThePanelMakesTheFirstWaveTheAnalysedOne)
{
    for (int16_t spectrum : {int16_t(0), int16_t(1)}) {
        loadWaves(2);
        doc->m_PileFile.m_Header.m_nCurWave = -1;
        doc->m_nSpectrumKind = spectrum;
        doc->UpdateAllViews(nullptr);
        // Binding alone must not change the pile; only painting does.
        ASSERT_EQ(doc->m_PileFile.m_Header.m_nCurWave, -1) << spectrum;
        // The picture is thrown away; the call is there because it makes the view paint.
        grab();
        EXPECT_EQ(doc->m_PileFile.m_Header.m_nCurWave, spectrum ? -1 : 0) << spectrum;
    }
}

TEST_F(XoqViewBinding, TheCursorLineIsAnXorOverlayOverTheCurrentBand)
{
    loadWaves(3);
    const QImage plain = grab();
    view->PlaceCursor(300, bandY(1), 0);
    const QImage marked = grab();
    const CDrawRect band = view->m_rcCurBand;
    // Band 1 starts at 10 + 120 = 130. Its bottom edge is excluded, so the line covers y 130 to
    // 249.
    ASSERT_EQ(band, CDrawRect(10, 130, 810, 250));
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const bool onLine = x == 300 && y >= band.top && y < band.bottom;
            // XOR with white inverts each pixel. ASSERT stops at the first wrong one instead of
            // reporting thousands.
            const QRgb want = onLine ? rgb(plain, x, y) ^ 0xFFFFFF : rgb(plain, x, y);
            ASSERT_EQ(rgb(marked, x, y), want) << x << "," << y;
        }
    // Drawn twice at the same place, an XOR line vanishes: moving the cursor leaves no trail.
    view->PlaceCursor(320, bandY(1), 1);
    const QImage moved = grab();
    for (int y = band.top; y < band.bottom; ++y)
        ASSERT_EQ(rgb(moved, 300, y), rgb(plain, 300, y)) << y;
}

TEST_F(XoqViewBinding, TheMagnifyAreaIsAMagentaXorRectangle)
{
    loadWaves(3);
    const QImage plain = grab();
    view->m_rcRegion = CDrawRect(100, 40, 200, 90);
    view->m_bRegionShown = 1;
    const QImage marked = grab();
    // This mask flips red and blue and leaves green, so white turns into pure green.
    auto changed = [&](int x, int y) { return rgb(marked, x, y) == (rgb(plain, x, y) ^ 0xFF00FF); };
    // Right and bottom edges are included here. The corners are checked in both loops and must be
    // inverted only once, as a second XOR would restore them.
    for (int x = 100; x <= 200; ++x) {
        EXPECT_TRUE(changed(x, 40)) << x;
        EXPECT_TRUE(changed(x, 90)) << x;
    }
    for (int y = 40; y <= 90; ++y) {
        EXPECT_TRUE(changed(100, y)) << y;
        EXPECT_TRUE(changed(200, y)) << y;
    }
    EXPECT_EQ(rgb(marked, 150, 60), rgb(plain, 150, 60));
    // Not in the spectrum view.
    doc->m_nSpectrumKind = 1;
    // The area is still switched on here, so an identical picture after switching it off proves
    // that the spectrum ignores it.
    const QImage spectrum = grab();
    view->m_bRegionShown = 0;
    EXPECT_EQ(grab(), spectrum);
}

// A binding takes the document together with its pile file, project and settings, and only
// a bound view draws an area or writes bitmaps. Anything else is a fault of ours: reported,
// and nothing runs.
TEST_F(XoqViewBinding, CallsOnAViewBoundOnlyHalfAreReportedAndRunNothing)
{
    // The document is filled directly instead of through load, so the view never receives the
    // pile, project or settings.
    doc->m_PileFile = makePile(2, 1024);
    doc->m_nPileState = PileOnDisk;
    doc->m_nProjectState = ProjectOnDisk;
    const std::vector<float> samples = doc->m_PileFile.m_arrProcessed[0].m_arrSamples;
    QImage frame(40, 40, QImage::Format_RGB32);
    frame.fill(Qt::white);
    const QImage blank = frame;
    const struct {
        const char* name;
        bool documentOnly;  // the document bound without its records; else nothing bound
        const char* file;
        std::function<void(CXoqView&)> call;
    } cases[] = {
        {"integrate", true, "XoqView.cpp", [](CXoqView& v) { v.Integrate(); }},
        {"options", true, "XoqViewProcess.cpp", [](CXoqView& v) { v.Options(); }},
        {"batch", true, "XoqViewBatch.cpp", [](CXoqView& v) { v.BatchFiles(); }},
        {"pile numbers", true, "XoqViewBatch.cpp", [](CXoqView& v) { v.PileNumbersFromFileNames(); }},
        {"bitmap files", false, "XoqViewBitmaps.cpp", [](CXoqView& v) { v.GenerateBitmapFiles(); }},
        {"magnify area", false, "XoqView.cpp", [&frame](CXoqView& v) { v.DrawRegionRect(frame, 5, 5, 30, 30); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->m_pDoc = c.documentOnly ? doc.get() : nullptr;
        // A new recorder for each row, so the count of one failure belongs to that call alone.
        xoqtest::SoftAssertRecorder recorder;
        c.call(*view);
        // ASSERT is needed here, because the next line reads the first entry.
        ASSERT_EQ(recorder.failures.size(), 1u);
        EXPECT_NE(recorder.failures[0].file.find(c.file), std::string::npos);
        EXPECT_EQ(doc->m_PileFile.m_Header.m_nIntegrate, 0);
        EXPECT_EQ(doc->m_PileFile.m_arrProcessed[0].m_arrSamples, samples);
        EXPECT_EQ(undoCount(), 0);
        EXPECT_EQ(doc->m_bPileModified, 0);
        EXPECT_TRUE(shown().isEmpty());
        EXPECT_TRUE(view->m_arrBitmapNames.isEmpty());
        EXPECT_EQ(frame, blank);
    }
    // Leaves the view without a document, whichever of the two bindings the last row used.
    view->m_pDoc = nullptr;
}
