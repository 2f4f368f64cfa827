// The waveform view's marks, direct edits and drag-mode switches; the mark dialogs' own tests
// are in MarkDialogsTest.cpp.
#include "StoredBytes.h"
#include "XoqViewFixture.h"

#include "app/CommandIds.h"
#include "app/UndoStack.h"
#include "platform/CtrlId.h"
#include "platform/Archive.h"

#include <QAbstractButton>
#include <QBuffer>
#include <optional>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>

using namespace xoq;
using xoqtest::makePile;

namespace {

// Fixture for the tests of marks and edits. A test loads a pile into the document, places the
// cursor with a click, runs a command by its id through the view, and then reads the outcome from
// the header, the waves, the undo count and the modified flags.
struct XoqViewMarks : xoqtest::ViewFixture {
    // Passes a CCmdUI along with the id, so the view is asked for the command's state and does not
    // run it. An id that the view does not route fails the test here; otherwise the initial state
    // of ui would pass for an answer.
    bool enabled(CommandId id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(view->OnCmdMsg(id, &ui)) << id;
        return ui.m_bEnabled;
    }
    // Unlike enabled, this does not check the result of OnCmdMsg: for an id that nothing handles
    // it returns the tick a fresh CCmdUI starts with.
    int checked(CommandId id)
    {
        CCmdUI ui(id);
        view->OnCmdMsg(id, &ui);
        return ui.m_nCheck;
    }
    // The assertion leaves only this helper; the calling test goes on with the failure recorded.
    // The helper does not ask whether the command is enabled, so a test can also run one in a
    // state where it has nothing to act on.
    void run(CommandId id) { ASSERT_TRUE(view->RunCommand(id)) << id; }
    // The cursor at sample position i of channel 0 (1.28 samples per pixel).
    void cursorAtPixel(int x, int channel = 0) { click(x, bandY(channel)); }
    QString evaluation() const { return CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szEvaluation); }
    // The pile as its file would hold it.
    QByteArray stored() const
    {
        // Serialize works on a copy, so whatever storing may change in a pile stays out of the
        // document under test.
        CQevFile copy = doc->m_PileFile;
        return xoqtest::storedBytes([&copy](Archive& ar) { copy.Serialize(ar); });
    }
    // Answers the next modal dialog with a type and a severity button, then OK (control 1) or
    // Cancel (control 2). An id of 0 leaves that group as the dialog preselected it. Callers keep
    // the returned object in a variable while the command runs.
    xoqtest::ModalAnswer answerDialog(int typeId, int severityId, bool ok)
    {
        // Captured by value, because the answer runs when the dialog opens, after this function
        // has returned and its parameters are gone.
        return xoqtest::whenModal([=](QWidget* dlg) {
            if (typeId)
                findControlAs<QAbstractButton>(dlg, typeId)->click();
            if (severityId)
                findControlAs<QAbstractButton>(dlg, severityId)->click();
            findControlAs<QAbstractButton>(dlg, ok ? 1 : 2)->click();
        });
    }
};

}

TEST_F(XoqViewMarks, EnablingFollowsThePileTheModeAndTheSpectrum)
{
    struct Row {
        CommandId id;
        bool noPile, waveform, nonPit, spectrum;
    };
    const Row rows[] = {
        {ID_MOVE_WAVEFORM, false, false, true, false},
        {ID_ZERO_FRONT, false, false, true, false},
        {ID_CUT_BACK, false, false, true, false},
        {ID_ZOOM, false, true, true, false},
        {ID_PILE_HEAD, false, true, true, false},
        {ID_PILE_TOE, false, true, true, false},
        {ID_DEFECTS, false, true, true, false},
        {ID_PEAK_FREQ, false, false, false, true},
        {ID_CLEAR_MARKS, false, true, true, true},
        {ID_PRINT_MARK, false, true, true, false},
        {ID_DELETE_WAVEFORM, false, true, true, false},
        {ID_COMPRESS, false, true, true, true},
        {ID_STRETCH, false, true, true, true},
    };
    // The column is a pointer to a member of Row, so one loop compares the whole table with
    // whichever state the document has just been put into.
    auto check = [&](const char* state, bool Row::*column) {
        for (const Row& r : rows)
            EXPECT_EQ(enabled(r.id), r.*column) << state << " " << r.id;
    };
    // The pile has two waves and only its state says that there is none, so the commands have to
    // follow the state and not the wave count.
    load(makePile(2, 512), NoPile);
    check("no pile", &Row::noPile);
    loadWaves(2);
    check("waveform", &Row::waveform);
    doc->m_Settings.m_bNonPitMode = 1;
    doc->UpdateAllViews(nullptr);
    check("non-pit", &Row::nonPit);
    // Back to the default mode before the spectrum is switched on; otherwise the last column would
    // mix the effects of the two.
    doc->m_Settings.m_bNonPitMode = 0;
    doc->m_nSpectrumKind = 1;
    doc->UpdateAllViews(nullptr);
    check("spectrum", &Row::spectrum);
}

TEST_F(XoqViewMarks, ZoomNeedsTheNormalisedDisplayOffAndDeleteNeedsTwoWaves)
{
    loadWaves(2);
    // No update of the views lies between this assignment and the check: the setting counts at the
    // moment the command's state is asked.
    doc->m_Settings.m_bNormalized = 1;
    EXPECT_FALSE(enabled(ID_ZOOM));
    // The limit for deleting lies between one wave and two: the table of the test above has two
    // waves and expects the command enabled. An empty pile takes the print mark away as well.
    loadWaves(1);
    EXPECT_FALSE(enabled(ID_DELETE_WAVEFORM));
    load(makePile(0, 512));
    EXPECT_FALSE(enabled(ID_DELETE_WAVEFORM));
    EXPECT_FALSE(enabled(ID_PRINT_MARK));
}

TEST_F(XoqViewMarks, TheDragModesAreSwitchedAndTicked)
{
    loadWaves(2);
    doc->m_Settings.m_bNonPitMode = 1;
    doc->UpdateAllViews(nullptr);
    run(ID_MOVE_WAVEFORM);
    EXPECT_EQ(view->m_bMoveMode, 1);
    EXPECT_EQ(view->m_bMoveUndoArmed, 1);
    EXPECT_EQ(checked(ID_MOVE_WAVEFORM), 1);
    run(ID_MOVE_WAVEFORM);
    EXPECT_EQ(checked(ID_MOVE_WAVEFORM), 0);
    run(ID_ZOOM);
    EXPECT_EQ(view->m_bZoomMode, 1);
    EXPECT_EQ(view->m_bZoomUndoArmed, 1);
    EXPECT_EQ(checked(ID_ZOOM), 1);
    // Three switches without a drag leave the history empty. The armed flags checked above are not
    // undo steps themselves.
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(XoqViewMarks, CompressAndStretchStepTheSpectrumZoomPastZero)
{
    loadWaves(2);
    doc->m_nSpectrumKind = 1;
    doc->UpdateAllViews(nullptr);
    struct Row {
        int16_t from;
        CommandId id;
        int16_t to;
    };
    // The zoom has no 0, and a step across it lands on the 2 of the other side: -1 compressed
    // gives 2, 1 stretched gives -2. Further out the step is one: 2 goes to 3, -3 to -2.
    for (const Row r : {Row{-1, ID_COMPRESS, 2}, Row{1, ID_STRETCH, -2}, Row{2, ID_COMPRESS, 3},
                        Row{-2, ID_STRETCH, -3}, Row{-3, ID_COMPRESS, -2}}) {
        // No row expects 5, so wave 1 can only match if the command wrote to it; a value left from
        // the row before would not be told apart.
        for (int i = 0; i < 2; ++i)
            wave(i).m_nSpectrumZoom = 5;
        wave(0).m_nSpectrumZoom = r.from;
        run(r.id);
        EXPECT_EQ(wave(0).m_nSpectrumZoom, r.to) << r.from;
        // The all-waves scope gives every channel the same zoom.
        EXPECT_EQ(wave(1).m_nSpectrumZoom, r.to) << r.from;
    }
    // Each end closes one direction only: at 4 there is no further compressing, at -4 no further
    // stretching, while compressing from -4 stays possible.
    wave(0).m_nSpectrumZoom = 4;
    EXPECT_FALSE(enabled(ID_COMPRESS));
    wave(0).m_nSpectrumZoom = -4;
    EXPECT_FALSE(enabled(ID_STRETCH));
    EXPECT_TRUE(enabled(ID_COMPRESS));
}

TEST_F(XoqViewMarks, StretchStopsAtATenthAndTheScopeDecidesWhoFollows)
{
    loadWaves(3);
    // One step is 0.1, so 0.15 would fall to 0.05; the result is held at the lower limit of 0.1.
    // Wave 2 has to end on the same ratio, and at the limit the command is disabled.
    wave(0).m_fHorzRatio = 0.15f;
    run(ID_STRETCH);
    EXPECT_FLOAT_EQ(wave(0).m_fHorzRatio, 0.1f);
    EXPECT_FLOAT_EQ(wave(2).m_fHorzRatio, 0.1f);
    EXPECT_FALSE(enabled(ID_STRETCH));
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(doc->m_bPileModified, 1);

    doc->m_Settings.m_bNonPitMode = 1;
    doc->UpdateAllViews(nullptr);
    // With the scope narrowed to the current channel, compressing takes wave 0 from 0.1 to 0.2,
    // and wave 1 keeps the 0.1 that the earlier stretch gave it.
    doc->m_Settings.m_bAllChannels = 0;
    run(ID_COMPRESS);
    EXPECT_FLOAT_EQ(wave(0).m_fHorzRatio, 0.2f);
    EXPECT_FLOAT_EQ(wave(1).m_fHorzRatio, 0.1f);
    wave(0).m_fHorzRatio = 4.0f;
    EXPECT_FALSE(enabled(ID_COMPRESS));
}

TEST_F(XoqViewMarks, ZeroingBeforeAndAfterTheCursor)
{
    doc->m_Settings.m_bNonPitMode = 1;
    loadWaves(2);
    const std::vector<float> before = wave(0).m_arrSamples;
    const std::vector<float> other = wave(1).m_arrSamples;
    cursorAtPixel(110);  // sample position 128
    run(ID_ZERO_FRONT);
    // The cursor is at (110 - 10) x 1.28 = 128. Samples 0 to 127 become zero and sample 128 is the
    // first one kept.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(wave(0).m_arrSamples[size_t(i)], i < 128 ? 0.0f : before[size_t(i)]) << i;
    EXPECT_EQ(undoCount(), 1);
    cursorAtPixel(510);  // 640
    run(ID_CUT_BACK);
    // Here the sample at the cursor goes too: (510 - 10) x 1.28 = 640, and zeroing starts at 640
    // itself. The loop begins at 128 because the samples before it are already zero from the first
    // command.
    for (int i = 128; i < 1024; ++i)
        ASSERT_EQ(wave(0).m_arrSamples[size_t(i)], i >= 640 ? 0.0f : before[size_t(i)]) << i;
    EXPECT_EQ(wave(1).m_arrSamples, other);
    EXPECT_EQ(undoCount(), 2);
    EXPECT_EQ(doc->m_bPileModified, 1);
}

TEST_F(XoqViewMarks, ZeroingAtTheRightEdgeOfAStretchedWaveStopsAtTheLastSample)
{
    doc->m_Settings.m_bNonPitMode = 1;
    CQevFile pile = makePile(2, 1024);
    pile.m_arrProcessed[0].m_fHorzRatio = 3.0f;
    load(pile);
    // A ratio of 3 makes 3.84 samples a pixel, so this pixel stands for position 799 x 3.84 =
    // 3068, far behind the 1024 samples. The zeroing has to end at the last sample and must not
    // lengthen the vector.
    cursorAtPixel(809);
    run(ID_ZERO_FRONT);
    for (float v : wave(0).m_arrSamples)
        ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(wave(0).m_arrSamples.size(), 1024u);
}

TEST_F(XoqViewMarks, CommandsAtTheCursorDoNothingBeforeItIsPlaced)
{
    doc->m_Settings.m_bNonPitMode = 1;
    loadWaves(2);
    const CQevFile before = doc->m_PileFile;
    // No click came first, so there is no position to work with. No dialog answer is prepared
    // either: ID_DEFECTS has to return before it opens its dialog.
    for (CommandId id : {ID_ZERO_FRONT, ID_CUT_BACK, ID_PILE_HEAD, ID_PILE_TOE, ID_DEFECTS})
        run(id);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(wave(0).m_arrSamples, before.m_arrProcessed[0].m_arrSamples);
    EXPECT_EQ(wave(0).m_fHeadTime, before.m_arrProcessed[0].m_fHeadTime);
    EXPECT_EQ(doc->m_bPileModified, 0);
}

TEST_F(XoqViewMarks, ThePileHeadIsSetAtTheCursorAndMarksTheWave)
{
    loadWaves(3);
    // Wave 0 starts out as the marked and current wave, so the checks below can show the mark
    // moving: wave 1 gains it, wave 0 loses it, and the header's current wave follows.
    wave(0).m_nSelected = 1;
    doc->m_PileFile.m_Header.m_nCurWave = 0;
    click(110, bandY(1));  // 1.28 ms on channel 1
    run(ID_PILE_HEAD);
    EXPECT_FLOAT_EQ(wave(1).m_fHeadTime, 1.28f);
    EXPECT_FLOAT_EQ(doc->m_PileFile.m_Header.m_fHeadTime, 1.28f);
    EXPECT_FLOAT_EQ(doc->m_PileFile.m_Header.m_fToeTime, 4.0f);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_nCurWave, 1);
    EXPECT_EQ(wave(1).m_nSelected, 1);
    EXPECT_EQ(wave(0).m_nSelected, 0);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(doc->m_bPileModified, 1);
}

TEST_F(XoqViewMarks, APileHeadAtTheStoredToeTimeIsRefused)
{
    loadWaves(2);
    wave(0).m_fToeTime = 1.28f;  // compared with the stored toe time itself
    // The cursor is at 1.28 ms and equality is already refused. Counted from the head, the toe
    // would lie at 1.0 + 1.28 = 2.28 ms and the new head would pass, so the comparison is with the
    // bare stored value.
    cursorAtPixel(110);
    run(ID_PILE_HEAD);
    EXPECT_EQ(shown(), QStringList({"Pile head must be less than pile toe!"}));
    EXPECT_EQ(wave(0).m_fHeadTime, 1.0f);
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(XoqViewMarks, ThePileToeSetsTheToeTimesAndTheVelocity)
{
    loadWaves(2);
    doc->m_nLastEdited = 0;  // the length was edited last: the velocity follows
    listShownPile(2, 1);
    // Cleared so that the check below can tell that the command marked this entry. The toe type 3
    // in the settings is likewise there to be found again in the header, with no dialog involved.
    doc->m_Project.m_arrEntries[1].m_nValid = 0;
    doc->m_Settings.m_PileInfo.m_nToeType = 3;
    cursorAtPixel(410);  // sample 512: 5.12 ms
    run(ID_PILE_TOE);
    const CQevPileInfo& h = doc->m_PileFile.m_Header;
    // 5.12 ms less the head; the velocity from the length, and every toe from that velocity.
    EXPECT_FLOAT_EQ(h.m_fToeTime, 4.12f);
    // 8 m x 2000 / 4.12 ms = 3883.5, cut to the whole number 3883. The waves' toe is then computed
    // back from it, 16000 / 3883 = 4.1205 ms, and so differs slightly from the header's 4.12.
    EXPECT_EQ(h.m_nVelocity, int16_t(8.0f * 2000.0f / 4.12f));
    EXPECT_NEAR(wave(0).m_fToeTime, 16000.0f / float(h.m_nVelocity), 1e-5);
    EXPECT_EQ(wave(1).m_fToeTime, wave(0).m_fToeTime);
    EXPECT_EQ(h.m_nToeType, 3);
    EXPECT_EQ(h.m_nCurWave, 0);
    EXPECT_EQ(wave(0).m_nSelected, 1);
    EXPECT_EQ(doc->m_Project.m_arrEntries[1].m_nValid, 1);
    EXPECT_EQ(doc->m_bProjectModified, 1);
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(XoqViewMarks, ThePileToeIsRefusedOutsideTheWaveBeforeTheHeadAndBeforeADefect)
{
    CQevFile pile = makePile(1, 1024);
    pile.m_arrProcessed[0].m_fHorzRatio = 2.0f;  // 2.56 samples per pixel
    load(pile);
    // Sample 1024 (the count itself) is accepted; 1026 is outside.
    cursorAtPixel(410);
    run(ID_PILE_TOE);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_NEAR(wave(0).m_fToeTime, 10.24f - 1.0f, 0.01);
    cursorAtPixel(411);
    run(ID_PILE_TOE);
    EXPECT_EQ(shown(), QStringList({"Please set the pile toe in the waveform area!"}));
    // Empties the recorded messages, so the next comparison sees only the message of its own step.
    scripted.clear();

    wave(0).m_fHorzRatio = 1.0f;
    cursorAtPixel(80);  // sample 89: 0.89 ms, before the head at 1 ms
    run(ID_PILE_TOE);
    EXPECT_EQ(shown(), QStringList({"Pile toe must be more than pile head!"}));
    scripted.clear();

    CFlaw f;
    f.m_fPosition = 3.0f;
    // The list and the count are separate fields and are set together. The position is counted
    // from the head, so this defect lies at 1 + 3 = 4 ms and a toe at 3.99 ms falls just short of
    // it.
    doc->m_PileFile.m_Header.m_Flaws.push_back(f);
    doc->m_PileFile.m_Header.m_nFlawCount = 1;
    cursorAtPixel(322);  // sample 399: 3.99 ms < 1 + 3
    run(ID_PILE_TOE);
    EXPECT_EQ(shown(), QStringList({"Pile toe must be more than defect!"}));
    // The one accepted toe made the only undo step; the three refusals left none.
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(XoqViewMarks, ThePileToeAsksForTheToeTypeWhenTheOptionsSaySo)
{
    loadWaves(2);
    doc->m_Settings.m_bAskToeType = 1;
    doc->m_Settings.m_PileInfo.m_nToeType = 1;
    cursorAtPixel(410);
    // Neither of the two values the answer can store, so a dialog that never opened would show in
    // the check.
    int preselected = -2;
    auto answered = xoqtest::whenModal([&](QWidget* dlg) {
        preselected = findControlAs<QAbstractButton>(dlg, 1058)->isChecked() ? 1 : 0;
        findControlAs<QAbstractButton>(dlg, 1059)->click();
        findControlAs<QAbstractButton>(dlg, 1)->click();
    });
    run(ID_PILE_TOE);
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_nToeType, 2);
    EXPECT_EQ(doc->m_Settings.m_PileInfo.m_nToeType, 2);
    EXPECT_EQ(view->m_nToeType, 2);
    EXPECT_EQ(undoCount(), 1);

    const float toe = wave(0).m_fToeTime;
    cursorAtPixel(500);
    // The cursor now stands at (500 - 10) x 1.28 = 627 samples, well away from the toe just set,
    // so a toe placed in spite of Cancel would show as another time.
    answered = xoqtest::whenModal([&](QWidget* dlg) { findControlAs<QAbstractButton>(dlg, 2)->click(); });
    run(ID_PILE_TOE);
    EXPECT_EQ(wave(0).m_fToeTime, toe);
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(XoqViewMarks, DefectsAreToggledAndDescribed)
{
    loadWaves(2);
    listShownPile(1, 0);  // the pile shown is that entry
    doc->m_Project.m_arrEntries[0].m_nValid = 0;
    cursorAtPixel(210);  // 2.56 ms: 1.56 ms below the head
    auto answered = answerDialog(1111, 1056, true);  // Segregation, Serious
    run(ID_DEFECTS);
    const CQevPileInfo& h = doc->m_PileFile.m_Header;
    ASSERT_EQ(h.m_nFlawCount, 1);
    EXPECT_EQ(h.m_Flaws[0].m_nType, 3);
    EXPECT_EQ(h.m_Flaws[0].m_nSeverity, 2);
    EXPECT_FLOAT_EQ(h.m_Flaws[0].m_fPosition, 1.56f);
    EXPECT_EQ(view->m_nDefectType, 3);
    EXPECT_EQ(view->m_nDefectSeverity, 2);
    EXPECT_NE(evaluation(), QStringLiteral("The body of the pile is integrated."));
    EXPECT_TRUE(evaluation().contains(QStringLiteral("Segregation"))) << qPrintable(evaluation());
    EXPECT_EQ(doc->m_Project.m_arrEntries[0].m_nValid, 1);
    EXPECT_EQ(undoCount(), 1);

    // The same type and severity at the same place remove it again; the dialog preselects them.
    answered = answerDialog(0, 0, true);
    // Accepting what the dialog preselects repeats type 3 and severity 2 at the unmoved cursor,
    // which matches the defect just made. The removal is an undo step of its own.
    run(ID_DEFECTS);
    EXPECT_EQ(h.m_nFlawCount, 0);
    EXPECT_EQ(evaluation(), QStringLiteral("The body of the pile is integrated."));

    // Cancel changes nothing.
    answered = answerDialog(1109, 1054, false);
    // Other buttons are clicked before Cancel, so the type 3 still held by the view shows that the
    // clicks were dropped.
    run(ID_DEFECTS);
    EXPECT_EQ(h.m_nFlawCount, 0);
    EXPECT_EQ(view->m_nDefectType, 3);
    EXPECT_EQ(undoCount(), 2);
}

TEST_F(XoqViewMarks, ADefectAtTheHeadOrAtTheToeIsRefused)
{
    CQevFile pile = makePile(1, 1024);
    pile.m_arrProcessed[0].m_fHeadTime = 1.28f;
    pile.m_arrProcessed[0].m_fToeTime = 2.56f;  // toe at 3.84 ms
    load(pile);
    // The cursor falls on the head itself, and further down on the toe, 1.28 + 2.56 = 3.84 ms.
    // Both limits are exclusive: a defect has to lie strictly between the two.
    cursorAtPixel(110);
    run(ID_DEFECTS);
    EXPECT_EQ(shown(), QStringList({"Defect must be more than pile head!"}));
    scripted.clear();
    cursorAtPixel(310);  // 3.84 ms
    run(ID_DEFECTS);
    EXPECT_EQ(shown(), QStringList({"Defect must be less than pile toe!"}));
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(XoqViewMarks, PeakMarksAreToggledAtTheCursorFrequency)
{
    loadWaves(1);
    wave(0).m_nFftLength = 1600;
    wave(0).m_fFreqStep = 2.0f;
    doc->m_nSpectrumKind = 1;
    doc->UpdateAllViews(nullptr);
    // The values above give 2 Hz a pixel: x = 20 is 20 Hz and x = 210 is 400 Hz. The clicks do not
    // come in rising order, and the checks want the lowest frequency first and the highest last.
    for (int x : {60, 20, 110, 160, 210})
        click(x, bandY(0)), run(ID_PEAK_FREQ);
    EXPECT_EQ(wave(0).m_nPeakCount, 5);
    EXPECT_FLOAT_EQ(wave(0).m_fPeak[0], 20.0f);
    EXPECT_FLOAT_EQ(wave(0).m_fPeak[4], 400.0f);
    click(260, bandY(0));
    run(ID_PEAK_FREQ);  // a sixth is not added
    EXPECT_EQ(wave(0).m_nPeakCount, 5);
    click(110, bandY(0));
    run(ID_PEAK_FREQ);  // an existing one goes
    EXPECT_EQ(wave(0).m_nPeakCount, 4);
    // Five marks added, the sixth that was not added, and the one removed: the run that found the
    // list full counts as a step too.
    EXPECT_EQ(undoCount(), 7);
}

TEST_F(XoqViewMarks, ClearRemovesPeaksInTheSpectrumAndDefectsOtherwise)
{
    loadWaves(1);
    CQevPileInfo& h = doc->m_PileFile.m_Header;
    CFlaw f;
    f.m_fPosition = 1.0f;
    h.m_Flaws.push_back(f);
    h.m_nFlawCount = 1;
    std::strcpy(h.m_szEvaluation, "cracked");
    wave(0).m_nPeakCount = 1;
    wave(0).m_fPeak[0] = 300.0f;

    doc->m_nSpectrumKind = 1;
    doc->UpdateAllViews(nullptr);
    run(ID_CLEAR_MARKS);
    EXPECT_EQ(wave(0).m_nPeakCount, 0);
    EXPECT_EQ(wave(0).m_fPeak[0], -1.0f);
    EXPECT_EQ(h.m_nFlawCount, 1);

    // The peak is put back so that the second clearing, now without the spectrum, can be seen to
    // leave it alone while it takes the defects.
    wave(0).m_nPeakCount = 1;
    wave(0).m_fPeak[0] = 300.0f;
    doc->m_nSpectrumKind = 0;
    doc->UpdateAllViews(nullptr);
    run(ID_CLEAR_MARKS);
    EXPECT_EQ(h.m_nFlawCount, 0);
    EXPECT_TRUE(h.m_Flaws.empty());
    // Clearing leaves the evaluation empty; it does not write the sentence about an integrated
    // pile that removing the last defect by toggling gives.
    EXPECT_EQ(evaluation(), QString());
    EXPECT_EQ(wave(0).m_nPeakCount, 1);
    EXPECT_EQ(undoCount(), 2);
}

TEST_F(XoqViewMarks, SettingThePrintMarkMarksTheProjectRemovingItDoesNot)
{
    loadWaves(2);
    listShownPile(1, 0);  // the pile shown is that entry
    doc->m_Project.m_arrEntries[0].m_nValid = 0;
    run(ID_PRINT_MARK);
    EXPECT_EQ(wave(0).m_nSelected, 1);
    EXPECT_EQ(doc->m_bProjectModified, 1);
    EXPECT_EQ(doc->m_Project.m_arrEntries[0].m_nValid, 1);
    CCmdUI ui(ID_PRINT_MARK);
    view->OnCmdMsg(ID_PRINT_MARK, &ui);
    EXPECT_EQ(ui.m_strText, QStringLiteral("Remove Print Mark"));

    // Reset by hand so that the second run can show that removing the mark leaves the flag alone.
    // Both runs still make an undo step.
    doc->m_bProjectModified = 0;
    run(ID_PRINT_MARK);
    EXPECT_EQ(wave(0).m_nSelected, 0);
    EXPECT_EQ(doc->m_bProjectModified, 0);
    EXPECT_EQ(undoCount(), 2);
}

TEST_F(XoqViewMarks, DeletingTheHeadersCurrentWave)
{
    loadWaves(3);
    doc->m_PileFile.m_Header.m_nCurWave = 1;
    doc->m_PileFile.m_Header.m_nBlowCount = 3;
    const std::vector<float> third = wave(2).m_arrSamples;
    view->SelectChannel(CXoqView::SelectDown, 1);

    scripted.answers.push_back(Prompt::Answer::No);
    run(ID_DELETE_WAVEFORM);
    EXPECT_EQ(doc->m_PileFile.m_nWaves, 3);
    EXPECT_EQ(undoCount(), 0);

    scripted.answers.push_back(Prompt::Answer::Yes);
    run(ID_DELETE_WAVEFORM);
    EXPECT_TRUE(scripted.shown.back().question);
    EXPECT_EQ(scripted.shown.back().text, QStringLiteral("Sure to delete the current waveform?"));
    EXPECT_EQ(doc->m_PileFile.m_nWaves, 2);
    EXPECT_EQ(doc->m_PileFile.m_arrRaw.size(), 2u);
    EXPECT_EQ(doc->m_PileFile.m_arrProcessed.size(), 2u);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_nBlowCount, 2);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_nCurWave, -1);
    EXPECT_EQ(wave(1).m_arrSamples, third);
    // Deleting moves the later waves forward in the vector, so the view has to point at the
    // element that now stands at index 1, the former third wave. The header's marked wave was the
    // deleted one and becomes -1.
    EXPECT_EQ(view->m_pCurWave, &wave(1));
    EXPECT_EQ(undoCount(), 1);

    // The last channel deleted: the channel before it becomes current.
    doc->m_PileFile.m_Header.m_nCurWave = 0;
    scripted.answers.push_back(Prompt::Answer::Yes);
    run(ID_DELETE_WAVEFORM);
    EXPECT_EQ(view->m_nCurChannel, 0);
    EXPECT_EQ(doc->m_nCurChannel, 0);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_nCurWave, 0);
    EXPECT_FALSE(enabled(ID_DELETE_WAVEFORM));
}

// The readout at a pixel and a mark placed there convert the cursor the same way. 1024 samples
// over 800 pixels from x = 10 (1.28 samples a pixel), 10 us, 4000 m/s, the head at 1 ms; the
// pixels fall between samples, where the sample below the cursor would read 0.02 m short.
TEST_F(XoqViewMarks, TheReadoutAndAMarkPlacedAtTheCursorAgree)
{
    struct Row {
        int x;
        float time, delta, depth;  // ms, ms, m
        const char* text;
    };
    const Row rows[] = {
        // 353 x 1.28 = 451.84 samples: 4.5184 ms, 3.5184 ms below the head, 7.0368 m.
        {363, 4.5184f, 3.5184f, 7.0368f, " T=4.518ms,DT=3.518ms,L=7.04m,"},
        // 264 x 1.28 = 337.92 samples: 3.3792 ms, 2.3792 ms, 4.7584 m.
        {274, 3.3792f, 2.3792f, 4.7584f, " T=3.379ms,DT=2.379ms,L=4.76m,"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x);
        const CQevPileInfo& h = doc->m_PileFile.m_Header;
        // A fresh pile for each mark, the cursor at the pixel; the readout is read first.
        auto placeCursor = [&] {
            CQevFile pile = makePile(2, 1024);
            pile.m_arrProcessed[0].m_fToeTime = 9.0f;  // leaves room for a head at the cursor
            load(pile);
            doc->m_nLastEdited = 1;  // a toe keeps the velocity
            cursorAtPixel(r.x);
            EXPECT_NEAR(view->m_fCursorTime, r.time, 1e-5);
            EXPECT_NEAR(view->m_fCursorDeltaTime, r.delta, 1e-5);
            EXPECT_NEAR(view->m_fCursorDepth, r.depth, 1e-5);
            EXPECT_TRUE(view->CursorReadoutText(0).startsWith(QLatin1String(r.text)))
                << qPrintable(view->CursorReadoutText(0));
        };

        // A defect: its position is the readout's DT, its depth label the readout's L.
        placeCursor();
        auto answered = answerDialog(1292, 1054, true);
        run(ID_DEFECTS);
        ASSERT_EQ(h.m_nFlawCount, 1);
        // Compared exactly, not within a tolerance: the mark and the readout have to come from the
        // same conversion of the cursor, down to the last bit.
        EXPECT_EQ(h.m_Flaws[0].m_fPosition, view->m_fCursorDeltaTime);
        EXPECT_EQ(h.ConvertByVelocity(h.m_Flaws[0].m_fPosition, 0), view->m_fCursorDepth);

        // The toe: its time below the head is the readout's DT.
        placeCursor();
        run(ID_PILE_TOE);
        EXPECT_EQ(wave(0).m_fToeTime, view->m_fCursorDeltaTime);
        // This holds only while the velocity stays at 4000 m/s: 3.5184 ms x 4000 / 2000 = 7.0368
        // m. A toe that recomputed the velocity would change the depth.
        EXPECT_EQ(h.ConvertByVelocity(wave(0).m_fToeTime, 0), view->m_fCursorDepth);

        // The head: its time is the readout's T.
        placeCursor();
        run(ID_PILE_HEAD);
        EXPECT_EQ(wave(0).m_fHeadTime, view->m_fCursorTime);
        EXPECT_TRUE(shown().isEmpty()) << qPrintable(shown().join('|'));
    }
}

// Each mark and the deletion on channel 1 of a 4-wave pile marked on channel 3, then Undo: the
// pile is as before, down to the header's blow count, marked wave and evaluation; Redo brings
// the edit back.
TEST_F(XoqViewMarks, UndoGivesBackWhatTheMarksAndTheDeletionTook)
{
    const QString sentence = QStringLiteral("About 2.00m from the pile head is a necking.");
    struct Row {
        const char* name;
        CommandId id;
        int x;                         // the cursor on channel 1
        std::function<void()> answer;  // the command's dialog or question
    };
    // Holds the dialog's answer from r.answer() until the command has run. It is optional because
    // most rows open no dialog, and it is emptied at the end of each row.
    std::optional<xoqtest::ModalAnswer> answered;
    const Row rows[] = {
        {"pile head", ID_PILE_HEAD, 110, [] {}},
        {"pile toe", ID_PILE_TOE, 410, [] {}},
        {"defects", ID_DEFECTS, 210, [&] { answered.emplace(answerDialog(1111, 1056, true)); }},
        {"clear", ID_CLEAR_MARKS, 210, [] {}},
        {"delete waveform", ID_DELETE_WAVEFORM, 210,
         [&] { scripted.answers.push_back(Prompt::Answer::Yes); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CQevFile pile = makePile(4, 1024);
        CQevPileInfo& h = pile.m_Header;
        h.m_nBlowCount = 4;
        h.m_nCurWave = 3;
        pile.m_arrProcessed[3].m_nSelected = 1;
        h.m_Flaws = {CFlaw{0, 1.0f, 1}};
        h.m_nFlawCount = 1;
        CQevPileInfo::SetField(h.m_szEvaluation, sentence);
        load(pile);
        doc->m_pUndo->Clear();
        // Taken before the click, so the equality after Undo also says that placing the cursor
        // leaves nothing behind in the stored pile.
        const QByteArray before = stored();
        cursorAtPixel(r.x, 1);
        r.answer();
        run(r.id);
        ASSERT_EQ(undoCount(), 1);
        const QByteArray after = stored();
        // A command that changed nothing would make the comparisons after Undo and Redo hold
        // without meaning anything.
        ASSERT_NE(after, before);

        doc->m_pUndo->Undo(*doc);
        const CQevPileInfo& now = doc->m_PileFile.m_Header;
        EXPECT_EQ(doc->m_PileFile.m_nWaves, 4);
        EXPECT_EQ(now.m_nBlowCount, 4);
        EXPECT_EQ(now.m_nCurWave, 3);
        EXPECT_EQ(now.m_nFlawCount, 1);
        EXPECT_EQ(evaluation(), sentence);
        EXPECT_EQ(doc->m_nCurChannel, 1);
        EXPECT_TRUE(stored() == before);
        doc->m_pUndo->Redo(*doc);
        EXPECT_TRUE(stored() == after);
        answered.reset();
    }
}
