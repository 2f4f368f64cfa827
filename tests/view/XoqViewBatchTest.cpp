// Work over every pile file of the sample project: the batch copy of header groups with its
// dialog, and file names as pile numbers.
#include "DlgBatch.h"
#include "StoredPile.h"
#include "WindowFixture.h"
#include "XoqViewFixture.h"
#include "app/CommandIds.h"
#include "app/UndoStack.h"
#include "platform/CtrlId.h"
#include "processing/PileAnalyze.h"
#include "records/IniData.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <algorithm>
#include <cstring>

using namespace xoq;
using xoqtest::XoqViewWindow;
using xoqtest::storedPile;

namespace {

// Reads the number back from the file itself, so a check with it shows what a command wrote to
// disk and not merely what the open document holds in memory.
QString storedPileNumber(const QString& path)
{
    return CQevPileInfo::FieldText(storedPile(path).m_Header.m_szPileNo);
}

const QStringList kSampleNames{"1-1", "1-2", "1-3", "1-4"};

// Every sample pile file gets the pile number "old".
void storeOldPileNumbers(const QTemporaryDir& dir)
{
    // A document of its own does the loading, so the fixture's doc and the pile open in it are not
    // touched.
    CXoqDoc io;
    for (const QString& n : kSampleNames) {
        CQevFile pile;
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs a
        // function returning void.
        ASSERT_TRUE(io.LoadObject(dir.filePath(n + ".QEV"), pile, false));
        CQevPileInfo::SetField(pile.m_Header.m_szPileNo, QStringLiteral("old"));
        ASSERT_TRUE(storeWithArchive(dir.filePath(n + ".QEV"), [&pile](Archive& ar) { pile.Serialize(ar); }));
    }
}

}

TEST_F(XoqViewWindow, FileNamesBecomePileNumbersInEveryPileFileOfTheProject)
{
    // The files are changed before the project is opened, so the document's copy of 1-1 also
    // starts with "old" and the last checks show a change in memory as well as on disk.
    storeOldPileNumbers(dir);
    ASSERT_TRUE(doc->OpenProjectFile(0));
    frame->SetActiveView(frame->PileView());
    ASSERT_TRUE(frame->Router().IsEnabled(ID_FILE_NAMES_AS_PILE_NUMBERS));

    // Answers are queued before the command runs, because the question comes up inside
    // ExecuteCommand.
    scripted.answers.push_back(Prompt::Answer::No);
    ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_NAMES_AS_PILE_NUMBERS));
    EXPECT_EQ(scripted.texts().last(), QString::fromUtf8("是否确实将所有桩的桩号改为文件名称？"));
    EXPECT_EQ(storedPileNumber(dir.filePath("1-3.QEV")), QStringLiteral("old")) << "No changes nothing";

    // One answer is enough here; the next test marks the open pile as modified and has to queue a
    // second one for the save question.
    scripted.answers.push_back(Prompt::Answer::Yes);
    ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_NAMES_AS_PILE_NUMBERS));
    for (const QString& n : kSampleNames)
        EXPECT_EQ(storedPileNumber(dir.filePath(n + ".QEV")), n);
    // The open pile was read again from its file.
    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), QStringLiteral("1-1"));
    // The new number came from the file, so it does not count as an unsaved edit.
    EXPECT_EQ(doc->m_bPileModified, 0);
}

// Each round changes the open pile in memory only and then renames. Since the pile is read again
// from its file, the edit survives only when it was saved before that.
TEST_F(XoqViewWindow, FileNamesAsPileNumbersOffersToSaveTheOpenPileFirst)
{
    for (Prompt::Answer save : {Prompt::Answer::Yes, Prompt::Answer::No}) {
        SCOPED_TRACE(save == Prompt::Answer::Yes ? "saved" : "not saved");
        // The round before has left the file names as pile numbers, so both files and document
        // must start from "old" again.
        storeOldPileNumbers(dir);
        ASSERT_TRUE(doc->OpenProjectFile(0));
        // The values differ on purpose: the first round stores 7 in the file, and with 7 again in
        // the second round a discarded edit would look like a saved one. With 9, the reread brings
        // back 7 and the difference shows.
        const float edited = save == Prompt::Answer::Yes ? 7.0f : 9.0f;
        doc->m_PileFile.m_Header.m_fAmpFactor = edited;
        doc->m_PileFile.m_Header.m_nAmpType = 0;
        doc->m_bPileModified = 1;
        // The order matters: the first answer confirms the renaming, the second goes to the offer
        // to save.
        scripted.answers.push_back(Prompt::Answer::Yes);
        scripted.answers.push_back(save);
        view->PileNumbersFromFileNames();
        EXPECT_EQ(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), QStringLiteral("1-1"));
        // Both sides are bools, so one line covers both rounds: the edit is still there exactly
        // when the answer was Yes.
        EXPECT_EQ(doc->m_PileFile.m_Header.m_fAmpFactor == edited, save == Prompt::Answer::Yes);
        EXPECT_EQ(storedPileNumber(dir.filePath("1-1.QEV")), QStringLiteral("1-1"));
    }
}

namespace {

// Whole files are compared byte for byte where a test must prove that nothing was written. The
// function returns a value, so a failed open is reported with EXPECT and the result is then empty.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return f.readAll();
}

// Takes the samples alone, so comparing two results ignores toe times and other wave fields, which
// the tests check separately.
std::vector<std::vector<float>> processedOf(const CQevFile& pile)
{
    std::vector<std::vector<float>> out;
    for (const CPileData& w : pile.m_arrProcessed)
        out.push_back(w.m_arrSamples);
    return out;
}

// The batch takes its values from the open pile, number 0, and writes them into the files of piles
// 1 to 3. The tests choose groups with setFlags, keep the files' earlier state, call runBatch and
// compare the files with that state.
struct XoqViewBatch : XoqViewWindow {
    QString path(int i) const { return dir.filePath(kSampleNames[i] + ".QEV"); }
    // All flags are cleared first, so exactly the listed groups are on, whatever the settings held
    // before.
    void setFlags(std::initializer_list<int> on)
    {
        std::memset(doc->m_Settings.m_BatchFlags, 0, sizeof doc->m_Settings.m_BatchFlags);
        for (int g : on)
            doc->m_Settings.m_BatchFlags[g] = 1;
    }
    // The stored processed waves of every pile but the open one are changed so that they no
    // longer follow from the raw waves: a run that processes them again shows.
    void spoilStoredWaves()
    {
        CXoqDoc io;
        for (int i = 1; i < 4; ++i) {
            CQevFile pile;
            ASSERT_TRUE(io.LoadObject(path(i), pile, false));
            // A sample of 4 becomes 3 and a sample of 0 becomes 1, so even a flat stretch of zeros
            // changes; only a value of 2 would stay.
            for (CPileData& w : pile.m_arrProcessed)
                for (float& x : w.m_arrSamples)
                    x = x * 0.5f + 1.0f;
            ASSERT_TRUE(storeWithArchive(path(i), [&pile](Archive& ar) { pile.Serialize(ar); }));
        }
    }
    static void rewrite(const QString& file, const QByteArray& bytes)
    {
        // The old content is dropped on opening, so shorter bytes leave no tail of a longer file
        // behind them.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // The pile a file of the given bytes holds.
    CQevFile storedPileFrom(const QByteArray& bytes) const
    {
        // The copy lies beside the piles under a name that is none of theirs, and each call
        // replaces the one before.
        const QString copy = dir.filePath(QStringLiteral("copy.QEV"));
        QFile::remove(copy);
        rewrite(copy, bytes);
        return storedPile(copy);
    }
    // The toe time of the wave the header names as current (the first when negative).
    static float toeOfCurrentWave(const CQevFile& pile)
    {
        // An index of -1 becomes 0, the first wave.
        const int c = std::max<int>(pile.m_Header.m_nCurWave, 0);
        EXPECT_LT(c, int(pile.m_arrProcessed.size()));
        // A failed EXPECT does not leave the function, so the index is tested again before it is
        // used; a pile without that wave gives 0 and fails the next check too.
        const float t = c < int(pile.m_arrProcessed.size()) ? pile.m_arrProcessed[size_t(c)].m_fToeTime : 0.0f;
        EXPECT_GT(t, 0.0f) << "the pile needs a toe time to derive a velocity from";
        return t;
    }
    // The batch from the pile list (through the document), its dialog confirmed as it opens.
    void runBatch()
    {
        // The click must be arranged before the command, which does not return while the modal
        // dialog is open. Control 1 is the OK button, and it accepts the boxes as the stored flags
        // set them.
        auto answered = xoqtest::whenModal([](QWidget* dlg) { findControlAs<QAbstractButton>(dlg, 1)->click(); });
        frame->SetActiveView(frame->PileView());
        ASSERT_TRUE(frame->ExecuteCommand(ID_BATCH));
    }
};

}

TEST_F(XoqViewBatch, TheDialogOpensAsStoredAndWantsOneBoxAtLeast)
{
    // No settings are attached here, so these are the constructor's own defaults: group 8 alone is
    // on.
    CDlgBatch fresh(app->m_strLanguageIni);
    for (int g = 0; g < CDlgBatch::kGroups; ++g)
        EXPECT_EQ(fresh.m_nFlags[size_t(g)], g == 8 ? 1 : 0) << g;

    setFlags({1, 6});
    CDlgBatch dlg(app->m_strLanguageIni);
    // The settings must be attached before InitDialog, which ticks the boxes from the stored
    // flags.
    dlg.m_pSettings = &doc->m_Settings;
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Batch Process"));
    for (int g = 0; g < CDlgBatch::kGroups; ++g)
        EXPECT_EQ(findControlAs<QCheckBox>(&dlg, CDlgBatch::kBoxIds[size_t(g)])->isChecked(), g == 1 || g == 6) << g;
    EXPECT_EQ(findControlAs<QCheckBox>(&dlg, 1318)->text(), QStringLiteral("Sensor's Para."));

    // These are the boxes of groups 1 and 6, the only two ticked, so OK now finds nothing chosen.
    findControlAs<QCheckBox>(&dlg, 1305)->setChecked(false);
    findControlAs<QCheckBox>(&dlg, 1310)->setChecked(false);
    dlg.accept();
    EXPECT_EQ(scripted.texts().last(), QStringLiteral("Please select one parameter at least!"));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(doc->m_Settings.m_BatchFlags[1], 1) << "nothing stored by a refused OK";

    // This box belongs to group 11. Its number does not follow on from 1305 for group 1 and 1310
    // for group 6, so the id of a group has to come from kBoxIds.
    findControlAs<QCheckBox>(&dlg, 1493)->setChecked(true);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // An accepted OK writes every group, so the flags of 1 and 6 are cleared as well as 11 being
    // set.
    for (int g = 0; g < CDlgBatch::kGroups; ++g)
        EXPECT_EQ(doc->m_Settings.m_BatchFlags[g], g == 11 ? 1 : 0) << g;
}

TEST_F(XoqViewBatch, EnabledOutsideNonPitModeForAProjectOfSeveralPiles)
{
    frame->SetActiveView(view);
    EXPECT_TRUE(frame->Router().IsEnabled(ID_BATCH));
    // Nothing but the mode changes between the two checks, so the mode alone switches the command
    // off.
    doc->m_Settings.m_bNonPitMode = 1;
    doc->UpdateAllViews(nullptr);
    EXPECT_FALSE(frame->Router().IsEnabled(ID_BATCH));
}

TEST_F(XoqViewBatch, ChosenGroupsGoToEveryOtherPileAndTheirWavesAreProcessedAgain)
{
    // A reference into the open document: the edits below exist in memory only, and the batch has
    // to take its values from there, not from the file of pile 0.
    CQevPileInfo& model = doc->m_PileFile.m_Header;
    CQevPileInfo::SetField(model.m_szProjectName, QStringLiteral("North bridge"));
    model.m_nSmoothPoints = 9;
    model.m_nStrengthGrade = 7;  // not chosen
    const QByteArray openFile = bytesOf(path(0));
    std::vector<CQevFile> before;
    for (int i = 0; i < 4; ++i)
        before.push_back(storedPile(path(i)));
    const int undo = doc->m_pUndo->Count();
    // Cleared by hand, so that the check at the end shows whether the batch itself marks the open
    // pile as modified.
    doc->m_bPileModified = 0;
    // Group 0 carries the project name and group 8 the processing parameters; the strength grade
    // belongs to neither and must stay behind.
    setFlags({0, 8});
    runBatch();

    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(qPrintable(kSampleNames[i]));
        CQevFile pile = storedPile(path(i));
        EXPECT_EQ(CQevPileInfo::FieldText(pile.m_Header.m_szProjectName), QStringLiteral("North bridge"));
        EXPECT_EQ(pile.m_Header.m_nSmoothPoints, 9);
        EXPECT_NE(pile.m_Header.m_nStrengthGrade, 7);
        // The stored waves: the file as it was, with the analysis parameters of the open pile,
        // processed again.
        CQevFile want = before[size_t(i)];
        // A reference into want, so the assignments change the expected pile in place, before the
        // engine reads its header.
        CQevPileInfo& w = want.m_Header;
        w.m_nIntegrate = model.m_nIntegrate;
        w.m_nSmoothPoints = model.m_nSmoothPoints;
        w.m_nFilterType = model.m_nFilterType;
        w.m_fLowCut = model.m_fLowCut;
        w.m_fHighCut = model.m_fHighCut;
        w.m_nAmpType = model.m_nAmpType;
        w.m_fAmpFactor = model.m_fAmpFactor;
        w.m_fAmpStart = model.m_fAmpStart;
        w.m_nRotation = model.m_nRotation;
        w.m_nWaveletMode = model.m_nWaveletMode;
        w.m_fWaveletFactor = model.m_fWaveletFactor;
        w.m_nRemoveDC = model.m_nRemoveDC;
        CPileAnalyze engine;
        engine.m_pPile = &want;
        // The engine takes pile and header as separate pointers; both must belong to the same
        // object.
        engine.m_pHeader = &want.m_Header;
        engine.m_bAllWaves = 1;
        engine.m_bAutoIdentify = doc->m_Settings.m_bAutoIdentify;
        engine.ReprocessAll();
        EXPECT_EQ(processedOf(pile), processedOf(want));
        // Without this check the test would also pass if the new parameters made no difference to
        // the waves.
        EXPECT_NE(processedOf(pile), processedOf(before[size_t(i)]));
    }
    EXPECT_EQ(bytesOf(path(0)), openFile) << "the open pile's file is the template, not a target";
    EXPECT_EQ(doc->m_pUndo->Count(), undo);
    EXPECT_EQ(doc->m_bPileModified, 0);
    EXPECT_EQ(view->m_Analyzer.m_pPile, &doc->m_PileFile) << "the engine is bound to the open pile again";
}

TEST_F(XoqViewBatch, OnlyThePileLengthWithoutTheLockRecomputesTheVelocityAndLeavesTheWaves)
{
    const float length = 23.5f;
    doc->m_Settings.m_bLockLengthVelocity = 0;
    doc->m_PileFile.m_Header.m_fLength = length;
    // Done before the files are kept, so the spoiled waves are the starting state. Processing them
    // again would replace these samples and fail the last check of the loop.
    spoilStoredWaves();
    std::vector<QByteArray> files;
    for (int i = 0; i < 4; ++i)
        files.push_back(bytesOf(path(i)));
    setFlags({5});
    for (int tens : {0, 1}) {
        SCOPED_TRACE(tens ? "velocity cut to tens" : "velocity truncated");
        // Both rounds start from the same files; otherwise the second would work on lengths and
        // toe times the first had already written.
        for (int i = 1; i < 4; ++i)
            rewrite(path(i), files[size_t(i)]);
        doc->m_Settings.m_bVelocityToTens = tens;
        runBatch();
        for (int i = 1; i < 4; ++i) {
            SCOPED_TRACE(qPrintable(kSampleNames[i]));
            // The batch has already overwritten the pile's file, so its earlier state is read from
            // the kept bytes through a copy.
            const CQevFile before = storedPileFrom(files[size_t(i)]);
            const CQevFile after = storedPile(path(i));
            // The velocity from the length and the toe time (ms below the head) of the pile's
            // current wave: v = 2L / t, then every toe time from the new velocity.
            const float t = toeOfCurrentWave(before);
            // With a toe time of 11.5 ms, 47000 / 11.5 is 4086.96: stored as 4086, or as 4080 when
            // cut to tens. Neither way rounds up.
            const float v = length * 2000.0f / t;
            ASSERT_LT(v, 32767.0f);
            const int velocity = tens ? int(v / 10.0f) * 10 : int(v);
            EXPECT_FLOAT_EQ(after.m_Header.m_fLength, length);
            EXPECT_EQ(after.m_Header.m_nVelocity, velocity) << "t " << t;
            EXPECT_NE(after.m_Header.m_nVelocity, before.m_Header.m_nVelocity);
            // The header keeps the measured toe time from which the velocity was derived.
            EXPECT_EQ(after.m_Header.m_fToeTime, t);
            // The waves get their toe time from the whole-number velocity, so it differs slightly
            // from t: 47000 / 4086 gives 11.503 ms, not 11.5.
            for (const CPileData& w : after.m_arrProcessed)
                EXPECT_FLOAT_EQ(w.m_fToeTime, length * 2000.0f / float(velocity));
            EXPECT_EQ(processedOf(after), processedOf(before)) << "not processed again";
        }
    }
}

TEST_F(XoqViewBatch, OnlyThePileLengthWithTheLockRecomputesTheToeTimesAndProcessesAgain)
{
    const float length = 23.5f;
    doc->m_Settings.m_bLockLengthVelocity = 1;
    doc->m_PileFile.m_Header.m_fLength = length;
    // The spoiled samples no longer follow from the raw waves, so a rebuild is bound to show as a
    // difference.
    spoilStoredWaves();
    std::vector<CQevFile> before;
    for (int i = 0; i < 4; ++i)
        before.push_back(storedPile(path(i)));
    setFlags({5});
    runBatch();
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(qPrintable(kSampleNames[i]));
        const CQevFile& was = before[size_t(i)];
        const CQevFile after = storedPile(path(i));
        // The velocity stays; every toe time becomes 2L / v.
        const int velocity = was.m_Header.m_nVelocity;
        // The velocity is a divisor in the next line.
        ASSERT_GT(velocity, 0);
        // At 4000 m/s, for example, 47000 / 4000 gives 11.75 ms.
        const float toe = length * 2000.0f / float(velocity);
        EXPECT_FLOAT_EQ(after.m_Header.m_fLength, length);
        EXPECT_EQ(after.m_Header.m_nVelocity, velocity);
        // The header takes over the current wave's toe time from before the batch, not the newly
        // calculated one.
        EXPECT_EQ(after.m_Header.m_fToeTime, toeOfCurrentWave(was));
        for (const CPileData& w : after.m_arrProcessed)
            EXPECT_FLOAT_EQ(w.m_fToeTime, toe);
        // Every wave rebuilt from its raw wave with the pile's own parameters and new toe times.
        CQevFile want = was;
        want.m_Header.m_fLength = length;
        // The new toe times are set before ReprocessAll, so the expected waves are built from the
        // same state as those of the batch.
        for (CPileData& w : want.m_arrProcessed)
            w.m_fToeTime = toe;
        CPileAnalyze engine;
        engine.m_pPile = &want;
        engine.m_pHeader = &want.m_Header;
        engine.m_bAllWaves = 1;
        engine.m_bAutoIdentify = doc->m_Settings.m_bAutoIdentify;
        engine.ReprocessAll();
        EXPECT_EQ(processedOf(after), processedOf(want));
        EXPECT_NE(processedOf(after), processedOf(was));
    }
}

TEST_F(XoqViewBatch, ADamagedPileFileEndsTheRunAndKeepsWhatWasDone)
{
    QFile damaged(path(2));
    // ReadWrite keeps the content on opening, so the full size is known before the file is cut to
    // a third.
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    const QByteArray whole = damaged.readAll();
    damaged.resize(whole.size() / 3);
    damaged.close();
    // Read after the cut: the damaged bytes are what must still be there when the run has ended.
    const QByteArray cut = bytesOf(path(2));
    const QByteArray last = bytesOf(path(3));

    CQevPileInfo::SetField(doc->m_PileFile.m_Header.m_szProjectName, QStringLiteral("Batch"));
    setFlags({0});
    runBatch();
    EXPECT_FALSE(scripted.texts().isEmpty()) << "the damaged file is reported";
    // Pile 1 comes before the damaged file and keeps its new name; the run does not take back
    // finished files.
    EXPECT_EQ(CQevPileInfo::FieldText(storedPile(path(1)).m_Header.m_szProjectName), QStringLiteral("Batch"));
    EXPECT_EQ(bytesOf(path(2)), cut);
    EXPECT_EQ(bytesOf(path(3)), last) << "the run ended at the damaged file";
}

TEST_F(XoqViewBatch, AProcessingCommandAfterTheBatchWorksOnTheOpenPile)
{
    setFlags({8});
    runBatch();
    // Read after the batch, so its own writing to pile 1 is not mistaken for a change by the
    // command below.
    const QByteArray other = bytesOf(path(1));
    CQevPileInfo& h = doc->m_PileFile.m_Header;
    h.m_nAmpType = 0;
    h.m_fAmpFactor = 2.0f;
    frame->SetActiveView(view);
    // The command raises the open pile's factor from 2 to 3. An engine still bound to the last
    // pile of the batch would miss it.
    ASSERT_TRUE(frame->ExecuteCommand(ID_AMP_INCREASE));
    EXPECT_FLOAT_EQ(h.m_fAmpFactor, 3.0f);
    EXPECT_EQ(doc->m_bPileModified, 1);
    EXPECT_EQ(bytesOf(path(1)), other);
}
