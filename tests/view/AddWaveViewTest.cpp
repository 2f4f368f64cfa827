// The collected blows of overlapping sampling: their average as the current channel, the
// overlapping-waveform view's selection, cursor, keys and mouse, and the Overlap command that
// averages chosen channels into a new one.
#include "AddDlg.h"
#include "AddWaveView.h"
#include "XoqViewFixture.h"
#include "app/CommandIds.h"
#include "app/UndoStack.h"
#include "platform/CtrlId.h"
#include "processing/PileAnalyze.h"

#include <QAbstractButton>
#include <QListWidget>
#include <cmath>

using namespace xoq;
using xoqtest::makePile;

namespace {

// Blow b: a ramp of height 100 x (b + 1).
CPileData blow(int b, int samples)
{
    CPileData d;
    d.m_nSamples = int16_t(samples);
    d.m_arrSamples.resize(size_t(samples));
    // The ramp starts again every 50 samples, so sample 7 of blow 1 is 200 x 7 = 1400, and sample
    // 1023 has the same value as sample 23.
    for (int i = 0; i < samples; ++i)
        d.m_arrSamples[size_t(i)] = float(100 * (b + 1)) * float(i % 50);
    return d;
}

// A document with a loaded pile of two channels and, beside the fixture's own view, a view of the
// collected blows. Tests put blows into the document with collect, then act on blowsView by mouse
// and key and read the result from the document.
struct AddWaveViewTest : xoqtest::ViewFixture {
    std::unique_ptr<CAddWaveView> blowsView = std::make_unique<CAddWaveView>();

    void SetUp() override
    {
        ViewFixture::SetUp();
        // Non-PIT mode and no head alignment: the updates leave the processed waves alone.
        doc->m_Settings.m_bNonPitMode = 1;
        doc->m_bAlignPileHeads = 0;
        doc->AddView(blowsView.get());
        // Wide enough for the whole trace, which takes 768 pixels from x = 10, but too low for
        // more than three full bands, so a test with six blows has to scroll.
        blowsView->resize(820, 400);
        CQevFile pile = makePile(2, 1024, 20.0f);
        pile.m_Header.m_nFilterType = -1;
        load(pile);
        blowsView->show();
        blowsView->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The view was added to the document, so it goes first, while the rest of the fixture
        // still stands.
        blowsView.reset();
        ViewFixture::TearDown();
    }
    // Appends blows to the raw and the processed list in step, as an index must mean the same blow
    // in both. A further call adds to the count but starts again from blow 0's height.
    void collect(int blows, int samples = 1024)
    {
        for (int b = 0; b < blows; ++b) {
            doc->m_arrOverlapRaw.push_back(blow(b, samples));
            CPileData p = blow(b, samples);
            // Half the raw height, so that a test can tell which of the two lists a value came
            // from: sample 7 of blow 0 is 700 raw and 350 processed.
            for (float& x : p.m_arrSamples)
                x *= 0.5f;
            doc->m_arrOverlapProcessed.push_back(p);
        }
        doc->m_nOverlapCount = int16_t(doc->m_nOverlapCount + blows);
        doc->UpdateAllViews(nullptr);
    }
    // A height inside band i, counted from the top of the unscrolled view: with bands of 120
    // pixels blow 2 is hit at 2 x 120 + 70 = 310.
    int bandY(int i) const { return i * CAddWaveView::kBandHeight + 70; }
    // Delivers the key straight to the widget and returns once it is handled, so no focus or event
    // loop is needed. With repeat set the event counts as auto-repeat, which is how the tests act
    // out a held key.
    void keyTo(QWidget* w, QEvent::Type type, int k, bool repeat = false)
    {
        QKeyEvent e(type, k, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(w, &e);
    }
};

}

TEST_F(AddWaveViewTest, TheAverageOfTheIncludedBlowsBecomesTheCurrentChannel)
{
    collect(3);
    doc->m_nCurChannel = 1;
    // The mark is set by hand in both lists, as a double click in the view would set it, and the
    // average is then asked for directly.
    doc->m_arrOverlapRaw[1].m_nExcluded = 1;
    doc->m_arrOverlapProcessed[1].m_nExcluded = 1;
    doc->AnalyseOverlapWave();
    const CPileData& raw = doc->m_PileFile.m_arrRaw[1];
    ASSERT_EQ(raw.m_arrSamples.size(), 1024u);
    for (size_t i : {size_t(0), size_t(7), size_t(1023)})
        EXPECT_FLOAT_EQ(raw.m_arrSamples[i], (doc->m_arrOverlapRaw[0].m_arrSamples[i] + doc->m_arrOverlapRaw[2].m_arrSamples[i]) / 2);
    EXPECT_EQ(doc->m_bPileModified, 1);

    // The processed channel is the average processed with the pile's saved steps.
    CQevFile copy = doc->m_PileFile;
    // The engine works on a copy of the pile, so that computing the expected wave cannot change
    // the document being checked.
    CPileAnalyze engine;
    engine.m_pPile = &copy;
    engine.m_pHeader = &copy.m_Header;
    engine.m_bAutoIdentify = 1;
    CPileData expected = raw;
    engine.ApplySavedSteps(expected);
    EXPECT_EQ(doc->m_PileFile.m_arrProcessed[1].m_arrSamples, expected.m_arrSamples);
    EXPECT_EQ(doc->m_PileFile.m_arrRaw[0].m_arrSamples, makePile(2, 1024).m_arrRaw[0].m_arrSamples) << "other channels stay";

    // With no blow left to average the channel becomes all zeros; it neither keeps the last
    // average nor divides by a count of zero.
    for (int b = 0; b < 3; ++b)
        doc->m_arrOverlapRaw[size_t(b)].m_nExcluded = 1;
    doc->AnalyseOverlapWave();
    for (float x : doc->m_PileFile.m_arrRaw[1].m_arrSamples)
        ASSERT_EQ(x, 0.0f);
}

TEST_F(AddWaveViewTest, WithoutTheAverageFlagTheBlowsAreSummed)
{
    collect(2);
    CPileData wave;
    // Values left over from an earlier use: the build must put both back to their defaults as well
    // as fill in the samples.
    wave.m_nExcluded = 1;
    wave.m_fDisplayFactor = 3.0f;
    // The 0 asks for the plain sum: sample 7 is 700 + 1400 = 2100, where the average would be
    // 1050.
    doc->BuildOverlapWave(wave, 0);
    EXPECT_EQ(wave.m_nSamples, 1024);
    EXPECT_FLOAT_EQ(wave.m_arrSamples[7], 100.0f * 7 + 200.0f * 7);
    EXPECT_EQ(wave.m_nExcluded, 0);
    EXPECT_FLOAT_EQ(wave.m_fDisplayFactor, 1.0f);
}

TEST_F(AddWaveViewTest, ADoubleClickSelectsTogglesAndRebuildsDeleteTogglesBack)
{
    collect(3);
    doc->m_nCurChannel = 0;
    // One double click does three things: it selects blow 2, marks it excluded in both lists and
    // rebuilds the current channel. Sample 7 is then (700 + 1400) / 2 = 1050, and 4200 / 3 = 1400
    // once Delete has taken the blow back in.
    QTest::mouseDClick(blowsView.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, bandY(2)));
    EXPECT_EQ(blowsView->m_nSelected, 2);
    EXPECT_EQ(doc->m_arrOverlapRaw[2].m_nExcluded, 1);
    EXPECT_EQ(doc->m_arrOverlapProcessed[2].m_nExcluded, 1);
    EXPECT_FLOAT_EQ(doc->m_PileFile.m_arrRaw[0].m_arrSamples[7], (100.0f * 7 + 200.0f * 7) / 2);

    keyTo(blowsView.get(), QEvent::KeyPress, Qt::Key_Delete);
    EXPECT_EQ(doc->m_arrOverlapRaw[2].m_nExcluded, 0);
    EXPECT_FLOAT_EQ(doc->m_PileFile.m_arrRaw[0].m_arrSamples[7], (100.0f + 200.0f + 300.0f) * 7 / 3);
    EXPECT_EQ(undoCount(), 0) << "excluding a blow records no undo snapshot";
}

TEST_F(AddWaveViewTest, EnterAndTheRightButtonInsertTheSelectedBlowAsAChannel)
{
    collect(3);
    QTest::mouseClick(blowsView.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, bandY(1)));
    ASSERT_EQ(blowsView->m_nSelected, 1);
    const int16_t blowsBefore = doc->m_PileFile.m_Header.m_nBlowCount;
    // Return and the right button each insert the selected blow once, so the two channels of the
    // pile become four and the header's blow count rises by two.
    keyTo(blowsView.get(), QEvent::KeyPress, Qt::Key_Return);
    QTest::mouseClick(blowsView.get(), Qt::RightButton, Qt::NoModifier, QPoint(100, bandY(1)));
    EXPECT_EQ(doc->m_PileFile.m_nWaves, 4);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_nBlowCount, blowsBefore + 2);
    EXPECT_EQ(doc->m_PileFile.m_arrRaw[3].m_arrSamples, doc->m_arrOverlapRaw[1].m_arrSamples);
    EXPECT_EQ(doc->m_PileFile.m_arrProcessed[3].m_arrSamples, doc->m_arrOverlapProcessed[1].m_arrSamples);
    EXPECT_EQ(doc->m_nOverlapCount, 3) << "the blow stays collected";
    EXPECT_EQ(doc->m_bPileModified, 1);

    // Three blows are collected, so 3 is the first index past the end and -1 lies just before the
    // start.
    doc->InsertOverlapWave(3);
    doc->InsertOverlapWave(-1);
    EXPECT_EQ(doc->m_PileFile.m_nWaves, 4) << "an index outside the lists inserts nothing";
}

TEST_F(AddWaveViewTest, AHeldArrowKeySpeedsUpAfterTenRepeatsAndStopsAtTheTraceEnd)
{
    collect(2);
    QTest::mouseClick(blowsView.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, bandY(0)));
    ASSERT_EQ(blowsView->m_ptCursor.x(), 100);
    keyTo(blowsView.get(), QEvent::KeyPress, Qt::Key_Right);
    EXPECT_EQ(blowsView->m_ptCursor.x(), 101);
    // The first ten repeats still move one pixel each, from 101 to 111. From the eleventh on the
    // step equals the number of repeats: 111 + 11 = 122, then 122 + 12 = 134.
    for (int r = 1; r <= 10; ++r)
        keyTo(blowsView.get(), QEvent::KeyPress, Qt::Key_Right, true);
    EXPECT_EQ(blowsView->m_ptCursor.x(), 111);
    keyTo(blowsView.get(), QEvent::KeyPress, Qt::Key_Right, true);  // the 11th repeat
    EXPECT_EQ(blowsView->m_ptCursor.x(), 122);
    keyTo(blowsView.get(), QEvent::KeyPress, Qt::Key_Right, true);
    EXPECT_EQ(blowsView->m_ptCursor.x(), 134);
    // Sixty more steps of 13 pixels and up would add over 2500 pixels, far beyond the trace, so
    // only the stop at its end can keep the cursor left of kTraceRight.
    for (int r = 0; r < 60; ++r)
        keyTo(blowsView.get(), QEvent::KeyPress, Qt::Key_Right, true);
    EXPECT_LT(blowsView->m_ptCursor.x(), CAddWaveView::kTraceRight);
    keyTo(blowsView.get(), QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(blowsView->m_nKeyRepeat, 0);
}

TEST_F(AddWaveViewTest, UpAndDownWrapAroundAndScrollTheSelectedBlowIntoView)
{
    collect(6);
    QTest::mouseClick(blowsView.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, bandY(0)));
    // Up from the first blow wraps to the last. Six bands of 120 pixels do not fit in a view 400
    // high, so the view must scroll to show it.
    keyTo(blowsView.get(), QEvent::KeyPress, Qt::Key_Up);
    EXPECT_EQ(blowsView->m_nSelected, 5);
    EXPECT_GT(blowsView->GetScrollPosition().y(), 0);
    // The cursor is kept in the coordinates of the whole scrolled area, not of the window: 670 is
    // more than the view's height.
    EXPECT_EQ(blowsView->m_ptCursor.y(), 5 * 120 + 70);
    keyTo(blowsView.get(), QEvent::KeyPress, Qt::Key_Down);
    EXPECT_EQ(blowsView->m_nSelected, 0);
    EXPECT_EQ(blowsView->GetScrollPosition().y(), 0);
}

TEST_F(AddWaveViewTest, TheReadoutGivesTimeDepthVelocityAndValueUnderTheCursor)
{
    collect(1);
    CPileData& w = doc->m_arrOverlapProcessed[0];
    w.m_fHeadTime = 0.24f;
    // The trace shows 1024 samples on 768 pixels from x = 10, so 384 pixels in is its middle,
    // sample 512. At 0.02 ms a sample that is 10.24 ms, and 10.00 ms after the head at 0.24 ms.
    QTest::mouseClick(blowsView.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10 + 384, bandY(0)));
    const QString text = blowsView->CursorReadoutText();
    EXPECT_FLOAT_EQ(blowsView->m_fT, 10.24f);  // 512 samples of 20 us
    EXPECT_FLOAT_EQ(blowsView->m_fDT, 10.0f);
    EXPECT_FLOAT_EQ(blowsView->m_fY, w.m_arrSamples[512]);
    EXPECT_TRUE(text.startsWith(QStringLiteral(" 394,70,T=10.24ms,DT=10.00ms,L="))) << qPrintable(text);

    // At the trace's end the index would reach the sample count: no value is read there.
    blowsView->m_ptCursor.setX(CAddWaveView::kTraceRight);
    blowsView->CursorReadoutText();
    EXPECT_EQ(blowsView->m_fY, 0.0f);
    // Beyond the trace there is no time to give either, so the time read before must not linger.
    blowsView->m_ptCursor.setX(CAddWaveView::kTraceRight + 5);
    blowsView->CursorReadoutText();
    EXPECT_EQ(blowsView->m_fT, 0.0f);
}

TEST_F(AddWaveViewTest, WithoutBlowsTheViewDrawsNothingAndIgnoresInput)
{
    doc->UpdateAllViews(nullptr);
    // With nothing to point at, the update puts the cursor at (-1, -1), and the key and the click
    // below must not insert a channel.
    EXPECT_EQ(blowsView->m_ptCursor, QPoint(-1, -1));
    keyTo(blowsView.get(), QEvent::KeyPress, Qt::Key_Return);
    QTest::mouseClick(blowsView.get(), Qt::RightButton, Qt::NoModifier, QPoint(100, bandY(0)));
    EXPECT_EQ(doc->m_PileFile.m_nWaves, 2);
    const QImage img = blowsView->grab().toImage();
    EXPECT_EQ(xoqtest::countColour(img, img.rect(), 0xFFFFFF), img.width() * img.height());

    // The same view draws once there are blows: each band must hold at least one pixel that is not
    // white, which shows that the blank picture above came from the empty lists.
    collect(2);
    const QImage drawn = blowsView->grab().toImage();
    for (int b = 0; b < 2; ++b)
        EXPECT_LT(xoqtest::countColour(drawn, QRect(10, b * 120 + 10, 768, 120), 0xFFFFFF), 768 * 120) << b;
}

TEST_F(AddWaveViewTest, OverlapAveragesTheChosenChannelsIntoANewOne)
{
    // The command has to give the same result by either route. Each round loads a fresh pile and
    // clears the undo steps and the modified flag, so that nothing the first round left can
    // satisfy the second.
    for (bool viaDocument : {false, true}) {
        SCOPED_TRACE(viaDocument ? "through the document" : "through the view");
        CQevFile pile = makePile(3, 1024, 20.0f);
        pile.m_arrRaw[0].m_fHeadTime = 1.5f;
        pile.m_arrRaw[0].m_fToeTime = 6.0f;
        // Raising one of the two chosen processed channels by 40 raises the expected processed
        // mean by 20 and leaves the raw mean as it was.
        for (float& x : pile.m_arrProcessed[2].m_arrSamples)
            x += 40.0f;
        load(pile);
        doc->m_pUndo->Clear();
        doc->m_bPileModified = 0;
        // Armed before the command runs, as the command returns only after its dialog has closed.
        // The variable must live past the command: its end disarms the answer, and fails the test
        // if no dialog came.
        auto answered = xoqtest::whenModal([](QWidget* dlg) {
            auto* list = findControlAs<QListWidget>(dlg, 1128);
            ASSERT_EQ(list->count(), 3);
            EXPECT_EQ(list->item(2)->text(), QStringLiteral("Channel 3"));
            list->item(0)->setSelected(true);
            list->item(2)->setSelected(true);
            findControlAs<QAbstractButton>(dlg, 1)->click();
        });
        if (viaDocument)
            ASSERT_TRUE(doc->OnCmdMsg(ID_OVERLAP, nullptr));
        else
            ASSERT_TRUE(view->RunCommand(ID_OVERLAP));
        const CQevFile& f = doc->m_PileFile;
        ASSERT_EQ(f.m_nWaves, 4);
        ASSERT_EQ(f.m_arrRaw.size(), 4u);
        ASSERT_EQ(f.m_arrProcessed.size(), 4u);
        // Inserting a collected blow raises this count; averaging channels that are already in the
        // pile does not.
        EXPECT_EQ(f.m_Header.m_nBlowCount, 3) << "the blow count stays";
        for (size_t i : {size_t(0), size_t(100), size_t(1023)}) {
            EXPECT_FLOAT_EQ(f.m_arrRaw[3].m_arrSamples[i], (f.m_arrRaw[0].m_arrSamples[i] + f.m_arrRaw[2].m_arrSamples[i]) / 2);
            EXPECT_FLOAT_EQ(f.m_arrProcessed[3].m_arrSamples[i],
                            (f.m_arrProcessed[0].m_arrSamples[i] + f.m_arrProcessed[2].m_arrSamples[i]) / 2);
        }
        // Head and toe marks: the chosen channels' own, raw with raw, processed with processed.
        EXPECT_FLOAT_EQ(f.m_arrRaw[3].m_fHeadTime, (1.5f + 1.0f) / 2);
        EXPECT_FLOAT_EQ(f.m_arrRaw[3].m_fToeTime, (6.0f + 4.0f) / 2);
        EXPECT_FLOAT_EQ(f.m_arrProcessed[3].m_fHeadTime, 1.0f);
        EXPECT_FLOAT_EQ(f.m_arrProcessed[3].m_fToeTime, 4.0f);
        // Unlike excluding a blow, which records nothing, the new channel can be undone in a
        // single step.
        EXPECT_EQ(undoCount(), 1);
        EXPECT_EQ(doc->m_bPileModified, 1);
    }
}

// A pile of two channels as acquisition and the head identification leave it: 20 us, 4000 m/s,
// 15 m. Each wave has its first pulse at sample 100, a defect reflection 6 m (3 ms, 150
// samples) below it and the toe reflection 15 m (7.5 ms, 375 samples) below it. The raw heads
// sit at the pulse's rise (sample 78, 0.88 m earlier), the processed heads at its peak, where
// the identification puts them; the defect mark stands at 3 ms.
CQevFile pulsePile()
{
    CQevFile pile = makePile(2, 1024, 20.0f, 4000, 15.0f);
    // A bell curve that is 1 at its centre, about 0.61 five samples away and below 0.0001 at 22.
    // The pulses stand at least 150 samples apart, so none shifts another's peak.
    auto bump = [](int i, int at) { return float(std::exp(-double(i - at) * (i - at) / 50.0)); };
    for (size_t c = 0; c < 2; ++c) {
        const float a = 1000.0f * float(c + 1);
        for (int i = 0; i < 1024; ++i)
            pile.m_arrRaw[c].m_arrSamples[size_t(i)] = a * (bump(i, 100) + 0.3f * bump(i, 250) + 0.4f * bump(i, 475));
        pile.m_arrRaw[c].m_fHeadTime = 78 * 0.02f;
        pile.m_arrRaw[c].m_fToeTime = 7.5f;
        // Copied once the raw wave is complete, so the processed one shares its samples and toe
        // mark; only the head differs, at 2.0 ms instead of 1.56 ms.
        pile.m_arrProcessed[c] = pile.m_arrRaw[c];
        pile.m_arrProcessed[c].m_fHeadTime = 100 * 0.02f;
    }
    CFlaw defect;
    defect.m_fPosition = 3.0f;
    pile.m_Header.m_Flaws = {defect};
    pile.m_Header.m_nFlawCount = 1;
    return pile;
}

// The index of the largest sample within 20 samples of the expected one.
int peakNear(const CPileData& w, int expected)
{
    // The search stays inside its window, so expected must lie at least 20 samples from both ends
    // of the wave. Among equal samples the first one wins.
    int best = expected - 20;
    for (int i = expected - 20; i <= expected + 20; ++i)
        if (w.m_arrSamples[size_t(i)] > w.m_arrSamples[size_t(best)])
            best = i;
    return best;
}

TEST_F(AddWaveViewTest, TheOverlappedChannelLinesUpWithTheChannelsItAverages)
{
    // With the pile heads aligned (the default) and without.
    for (uint8_t align : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(align ? "heads aligned" : "heads not aligned");
        doc->m_bAlignPileHeads = align;
        load(pulsePile());
        auto answered = xoqtest::whenModal([](QWidget* dlg) {
            auto* list = findControlAs<QListWidget>(dlg, 1128);
            list->item(0)->setSelected(true);
            list->item(1)->setSelected(true);
            findControlAs<QAbstractButton>(dlg, 1)->click();
        });
        ASSERT_TRUE(view->RunCommand(ID_OVERLAP));
        const CQevFile& f = doc->m_PileFile;
        ASSERT_EQ(f.m_nWaves, 3);
        // Both sources carry the same processed marks, so their mean must carry them too. The raw
        // heads are 22 samples earlier, and a mean marked from those would stand apart from its
        // sources.
        const CPileData& mean = f.m_arrProcessed[2];
        const float defectTime = f.m_Header.m_Flaws[0].m_fPosition;
        const CDrawRect& r = view->m_rcWave;
        for (size_t c : {size_t(0), size_t(1)}) {
            SCOPED_TRACE(c);
            const CPileData& source = f.m_arrProcessed[c];
            EXPECT_FLOAT_EQ(mean.m_fHeadTime, source.m_fHeadTime);
            EXPECT_FLOAT_EQ(mean.m_fToeTime, source.m_fToeTime);
            // Head, toe and defect marks at the same pixels in every band.
            EXPECT_EQ(view->m_Drawer.TimeToX(r, &mean, 0.0f), view->m_Drawer.TimeToX(r, &source, 0.0f));
            EXPECT_EQ(view->m_Drawer.TimeToX(r, &mean, mean.m_fToeTime),
                      view->m_Drawer.TimeToX(r, &source, source.m_fToeTime));
            EXPECT_EQ(view->m_Drawer.TimeToX(r, &mean, defectTime), view->m_Drawer.TimeToX(r, &source, defectTime));
        }
        // The trace's own pulse and reflections stand at its marks: 2 ms, 2 + 3 ms, 2 + 7.5 ms.
        // 1024 samples over 800 pixels: 1.28 samples a pixel from x = 10.
        EXPECT_FLOAT_EQ(mean.m_fHeadTime, 2.0f);
        // Times count from the head mark. The head at 2 ms is sample 100, and 100 / 1.28 = 78.1;
        // the defect at 5 ms is sample 250, at 195.3; the toe at 9.5 ms is sample 475, at 371.1.
        // The fractions are dropped.
        EXPECT_EQ(view->m_Drawer.TimeToX(r, &mean, 0.0f), 10 + 78);
        EXPECT_EQ(view->m_Drawer.TimeToX(r, &mean, defectTime), 10 + 195);
        EXPECT_EQ(view->m_Drawer.TimeToX(r, &mean, mean.m_fToeTime), 10 + 371);
        // The samples themselves must not have moved either: the marks could be right over a trace
        // that was shifted while averaging.
        EXPECT_EQ(peakNear(mean, 100), 100);
        EXPECT_EQ(peakNear(mean, 250), 250);
        EXPECT_EQ(peakNear(mean, 475), 475);
    }
}

TEST_F(AddWaveViewTest, TheOverlapDialogWantsAChannel)
{
    CAddDlg dlg(app.m_strLanguageIni);
    // Set before InitDialog, which fills the list from it. With an empty list nothing can be
    // selected, so accept must show the message and leave the dialog unaccepted.
    dlg.m_nChannels = 0;
    dlg.InitDialog();
    EXPECT_EQ(findControlAs<QListWidget>(&dlg, 1128)->count(), 0);
    dlg.accept();
    EXPECT_EQ(shown().last(), QStringLiteral("Please choose channels firstly!"));
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    load(makePile(1, 512));
    // With a CCmdUI the call only asks whether the command is available; with a null pointer, as
    // in the Overlap test above, it runs it.
    CCmdUI ui(ID_OVERLAP);
    view->OnCmdMsg(ID_OVERLAP, &ui);
    EXPECT_FALSE(ui.m_bEnabled) << "a pile of exactly one wave";
}
