// Sequences the walk once found failing, kept as they were found: a fixed world and explicit
// steps, run through the same checks as the random walk. A reproduce string replays a
// sequence only with the generators it was made with; these stay whatever the generators do.
#include "WalkCommands.h"
#include "WalkViewCommands.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <rapidcheck.h>

namespace xoqtest::walk {
namespace {

using Steps = std::vector<std::shared_ptr<const WalkCommand>>;

template <typename Cmd, typename... Args> std::shared_ptr<const WalkCommand> cmd(Args&&... args)
{
    return std::make_shared<const Cmd>(std::forward<Args>(args)...);
}

// A world of A with n piles, the first named ".qev" (the foreign file's), all valid.
WorldSpec world(int n, WorldSpec::Twice twice = WorldSpec::Twice::None)
{
    WorldSpec s;
    s.lowercase.assign(size_t(n), false);
    s.lowercase[0] = true;
    s.valid.assign(size_t(n), 1);
    s.twice = twice;
    return s;
}

// Runs the steps as the walk does, the program started on A's project when the world says so;
// a broken rule fails the test with the steps so far.
void walkThrough(const WorldSpec& spec, const Steps& steps)
{
    const WalkModel model{spec};
    try {
        WalkSession session(spec, CheckAll);
        if (spec.startOpen)
            session.start(QStringLiteral("A/A.DLX"));
        for (const auto& c : steps)
            c->run(model, session);
        // A kept sequence proves nothing once a step of it is no longer offered.
        for (const std::string& h : session.history())
            EXPECT_EQ(h.find("\n      not run: "), std::string::npos) << h;
        if (getenv("WALK_SHOW_KEPT"))
            for (const std::string& h : session.history())
                std::cout << h << "\n";
    } catch (const rc::detail::CaseResult& r) {
        ADD_FAILURE() << r.description;
    }
}

const std::vector<WalkAnswer> kNone;

}

// A lists P1.qev and its namesake p1.qev, two files with piles of their own, P1.qev shown.
// P1.qev's file goes behind the program's back and p1.qev's row is removed; Save Project As
// then finds p1.qev's file for P1.qev's row. The pile shown is not that copy's: it is bound
// to no file, and its save asks where it goes.
TEST(WalkKept, APileWhoseFileIsGoneFollowsNoCopyOfItsNamesake)
{
    WorldSpec spec = world(4, WorldSpec::Twice::TwoFiles);
    spec.valid = {0, 1, 0, 1};
    spec.typedTotal = true;
    walkThrough(spec, {
        cmd<Behind>(Behind::What::Delete, 0),
        cmd<RemoveRow>(RowPick{4}, false, kNone),
        cmd<SaveProjectAs>(QStringList{"C/Moved"}, kNone),
        cmd<Edit>(),
        cmd<SaveFile>(QStringList{QString()}, kNone),
        cmd<SaveFile>(QStringList{"C/P1.qev"}, kNone),
        cmd<Edit>(),
        cmd<SaveFile>(QStringList{}, kNone),
    });
}

// The same without a namesake: the row's file is gone, its copy cannot be made, the row is
// left out, and the pile shown is saved where the user says within the project's save.
TEST(WalkKept, APileWhoseFileIsGoneIsSavedWhereTheUserSaysWithTheProject)
{
    walkThrough(world(3, WorldSpec::Twice::OtherCase), {
        cmd<Behind>(Behind::What::Delete, Behind::kShown),
        cmd<SaveProjectAs>(QStringList{"C/Moved", "C/Moved"}, kNone),
        cmd<Edit>(),
        cmd<SaveFile>(QStringList{}, kNone),
    });
}

// A sampled pile waits for its first save while a row is renamed; the project's save after
// the rename saves the pile first, over the renamed file the user picks, and is then declined
// (someone else changed the project file). The rename stands: the row names the file the
// pile went to, and the pile shown is that file's.
TEST(WalkKept, ARenameThatFailsAfterTheSampledPileWentUnderTheNewNameStands)
{
    walkThrough(world(3), {
        cmd<NewPile>(QStringList{}, kNone),
        cmd<Behind>(Behind::What::Change, Behind::kProject),
        cmd<RenameRow>(RowPick{1}, 0, std::vector<RenameRow::SavePick>{RenameRow::SavePick::Typed}, std::vector<WalkAnswer>{WalkAnswer::No}),
        cmd<Edit>(),
        cmd<SaveFile>(QStringList{}, kNone),
    });
}

// The same with the sampled pile saved under the row's old name: nothing is moved over it.
TEST(WalkKept, ARenameThatFailsAfterTheSampledPileWentUnderTheOldNameStands)
{
    walkThrough(world(3), {
        cmd<NewPile>(QStringList{}, kNone),
        cmd<Behind>(Behind::What::Change, Behind::kProject),
        cmd<RenameRow>(RowPick{1}, 0, std::vector<RenameRow::SavePick>{RenameRow::SavePick::OldName}, std::vector<WalkAnswer>{WalkAnswer::No}),
    });
}

// And with the sampled pile saved elsewhere: the rename is undone, the file back in place.
TEST(WalkKept, ARenameThatFailsIsUndoneWhenNothingTookItsNames)
{
    walkThrough(world(3), {
        cmd<NewPile>(QStringList{}, kNone),
        cmd<Behind>(Behind::What::Change, Behind::kProject),
        cmd<RenameRow>(RowPick{1}, 0, std::vector<RenameRow::SavePick>{RenameRow::SavePick::NewName}, std::vector<WalkAnswer>{WalkAnswer::No}),
    });
}

// The first save of a sampled pile within a rename, under the row's old name that the rename
// just freed: the pile gets a row of its own.
TEST(WalkKept, ASampledPileSavedUnderANameARenameFreedGetsItsOwnRow)
{
    walkThrough(world(3), {
        cmd<NewPile>(QStringList{}, kNone),
        cmd<RenameRow>(RowPick{0}, 0, std::vector<RenameRow::SavePick>{RenameRow::SavePick::OldName}, kNone),
    });
}

// p1.qev shown, its file gone behind the program's back, its row removed: the pile is no
// row's, not P1.qev's, whose file is its own.
TEST(WalkKept, APileWhoseFileIsGoneIsNoRowOfANamesakeWithAFile)
{
    walkThrough(world(3, WorldSpec::Twice::TwoFiles), {
        cmd<OpenEntry>(RowPick{RowPick::kNamesake}, kNone),
        cmd<Behind>(Behind::What::Delete, Behind::kShown),
        cmd<RemoveRow>(RowPick{RowPick::kShown}, false, kNone),
        cmd<Mark>(),
        cmd<ToggleValid>(RowPick{0}),
    });
}

// p1.qev shown, changed behind the program's back, its row removed (its save declined); then
// P1.qev's file goes too: P1.qev's row now finds p1.qev's file, which the program learns
// only when it looks again (a mark before then marks no row).
TEST(WalkKept, ARowThatFindsThePileShownsFileBehindTheProgramsBackIsItsGuess)
{
    WorldSpec spec = world(4, WorldSpec::Twice::TwoFiles);
    spec.valid = {0, 1, 0, 1};
    spec.damage = WorldSpec::Damage::CutInHeader;
    spec.handOver = true;
    walkThrough(spec, {
        cmd<OpenEntry>(RowPick{4}, kNone),
        cmd<Edit>(),
        cmd<Behind>(Behind::What::Change, Behind::kShown),
        cmd<RemoveRow>(RowPick{RowPick::kShown}, false, kNone),
        cmd<Behind>(Behind::What::Delete, 0),
        cmd<Mark>(),
        cmd<ReorderRows>(std::vector<int>{3, 2, 1, 0, 4}),
    });
}

// The pile shown is B's P1.QEV, the copy P1.qev's row took there; its namesake's row goes,
// then its file goes behind the program's back: the row it was is the program's guess until
// it looks again.
TEST(WalkKept, ThePileShownsRowIsTheProgramsGuessAfterItsFileWent)
{
    WorldSpec spec = world(3, WorldSpec::Twice::TwoFiles);
    spec.typedTotal = true;
    spec.damage = WorldSpec::Damage::CutInHeader;
    walkThrough(spec, {
        cmd<SaveProjectAs>(QStringList{"B/Moved.DLX"}, std::vector<WalkAnswer>{WalkAnswer::Yes}),
        cmd<RemoveRow>(RowPick{RowPick::kNamesake}, false, kNone),
        cmd<Behind>(Behind::What::Delete, Behind::kShown),
        cmd<Mark>(),
        cmd<ToggleValid>(RowPick{1}),
        cmd<ReorderRows>(std::vector<int>{2, 1, 0}),
    });
}

// In B, P1.qev's row names B's P1.QEV, the copy it replaced, and p1.qev's its own copy; that
// one goes behind the program's back, and p1.qev's row finds P1.QEV until the next opening's
// check: no fault of the program's.
TEST(WalkKept, ARowWhoseFileWentFindsAnotherRowsFileUntilTheOpeningsCheck)
{
    WorldSpec spec = world(3, WorldSpec::Twice::TwoFiles);
    spec.valid = {0, 1, 1};
    spec.damage = WorldSpec::Damage::CutInHeader;
    spec.handOver = true;
    spec.startOpen = false;
    walkThrough(spec, {
        cmd<OpenRecentProject>(QStringLiteral("A/A.DLX"), kNone),
        cmd<SaveProjectAs>(QStringList{"B/B.DLX"}, std::vector<WalkAnswer>{WalkAnswer::Yes}),
        cmd<OpenEntry>(RowPick{RowPick::kNamesake}, kNone),
        cmd<Behind>(Behind::What::Delete, Behind::kShown),
        cmd<OpenProject>(QStringList{"B/B.DLX"}, kNone),
    });
}

// P1.qev's file gone, A opened again: P1.qev's row finds p1.qev's file, and Save Project As
// copies it into B as p1.qev, beside B's own P1.QEV. The row names its copy there, not B's
// P1.QEV, another pile.
TEST(WalkKept, ARowsCopyIsTheFileItNamesInTheNewFolder)
{
    WorldSpec spec = world(3, WorldSpec::Twice::TwoFiles);
    spec.valid = {0, 0, 0};
    walkThrough(spec, {
        cmd<SaveProjectAs>(QStringList{"B/B.DLX"}, kNone),
        cmd<Behind>(Behind::What::Delete, 0),
        cmd<OpenProject>(QStringList{"A/A.DLX"}, kNone),
        cmd<SaveProjectAs>(QStringList{"B/B.DLX"}, std::vector<WalkAnswer>{WalkAnswer::Yes}),
    });
}

// Someone else saves the pile's file right after the program's save: the next save over it
// asks first, and No keeps the other's bytes.
TEST(WalkKept, ASaveRightAfterTheProgramsIsAskedAboutAtTheNextSave)
{
    walkThrough(world(3), {
        cmd<Edit>(),
        cmd<Race>(),
        cmd<SaveFile>(QStringList{}, kNone),
        cmd<Edit>(),
        cmd<SaveFile>(QStringList{}, std::vector<WalkAnswer>{WalkAnswer::No}),
        cmd<SaveFile>(QStringList{}, std::vector<WalkAnswer>{WalkAnswer::Yes}),
    });
}

// The same for the project's file.
TEST(WalkKept, ASaveOfTheProjectRightAfterTheProgramsIsAskedAboutAtTheNextSave)
{
    walkThrough(world(3), {
        cmd<ToggleValid>(RowPick{1}),
        cmd<Race>(),
        cmd<SaveProject>(QStringList{}, kNone),
        cmd<ToggleValid>(RowPick{2}),
        cmd<SaveProject>(QStringList{}, std::vector<WalkAnswer>{WalkAnswer::No}),
        cmd<RenameRow>(RowPick{2}, 0, std::vector<RenameRow::SavePick>{RenameRow::SavePick::Cancel}, std::vector<WalkAnswer>{WalkAnswer::Yes}),
    });
}

// Open File of the foreign file in a folder whose project file is gone: the new project it
// offers asks about the pile just read first, whose save is refused and cancelled.
TEST(WalkKept, ANewProjectOfferedByOpenFileAsksAboutThePileJustRead)
{
    walkThrough(world(3, WorldSpec::Twice::Same), {
        cmd<Behind>(Behind::What::Delete, Behind::kProject),
        cmd<OpenFile>(QStringList{"A/P1.PTE"}, std::vector<WalkAnswer>{WalkAnswer::No}, QStringLiteral("Job")),
    });
}

// The same twice over: the pile read from the foreign file is saved elsewhere as Open File
// asks about it, then the foreign file is read again, and the new project's question about
// it is cancelled: no new project, the pile just read shown.
TEST(WalkKept, ANewProjectOfferedByOpenFileStopsAtItsCancelledSave)
{
    WorldSpec spec = world(5, WorldSpec::Twice::TwoFiles);
    spec.valid = {0, 0, 1, 0, 0};
    spec.damage = WorldSpec::Damage::CutInHeader;
    walkThrough(spec, {
        cmd<Behind>(Behind::What::Delete, Behind::kProject),
        cmd<OpenFile>(QStringList{"A/P1.PTE"}, std::vector<WalkAnswer>{WalkAnswer::Cancel}, QStringLiteral("Job")),
        cmd<OpenFile>(QStringList{"A/P2.QEV", "A/P1.PTE"}, kNone, QStringLiteral("Job")),
    });
}

// Add Files of every file of A into the project copied to C: the pile shown's copy is
// asked about first, its edit saved, then replaced by the copy the user let in.
TEST(WalkKept, AddFilesOfAFolderReplacesThePileShownsFileOnTheUsersWord)
{
    WorldSpec spec = world(4);
    spec.valid = {0, 0, 0, 1};
    spec.chinese = true;
    spec.damagedIn = 1;
    spec.handOver = true;
    walkThrough(spec, {
        cmd<SaveProjectAs>(QStringList{"C/Moved"}, kNone),
        cmd<Edit>(),
        cmd<AddFiles>(QStringList{QString::fromUtf8("A/桩3.QEV")}, std::vector<WalkAnswer>{WalkAnswer::No, WalkAnswer::Yes, WalkAnswer::Yes}),
    });
}

// The same after the pile shown's own file went behind the program's back: its save puts it
// back, and the copy the user lets in replaces it.
TEST(WalkKept, AddFilesOfAFolderReplacesThePileShownsFileItsSavePutBack)
{
    WorldSpec spec = world(5);
    spec.lowercase = {false, true, false, false, false};
    spec.foreign = 1;
    spec.valid = {1, 0, 0, 0, 0};
    spec.chinese = true;
    spec.typedTotal = true;
    spec.damage = WorldSpec::Damage::CutInHeader;
    spec.handOver = true;
    walkThrough(spec, {
        cmd<OpenRecentProject>(QStringLiteral("B/B.DLX"), kNone),
        cmd<Edit>(),
        cmd<Behind>(Behind::What::Delete, Behind::kShown),
        cmd<AddFiles>(QStringList{"A/Bad.QEV"}, std::vector<WalkAnswer>{WalkAnswer::No, WalkAnswer::Yes, WalkAnswer::Yes}),
    });
}

// The same with someone else saving the pile's file right after its save: the copy the user
// lets in replaces that.
TEST(WalkKept, AddFilesOverThePileShownAfterSomeoneElsesSave)
{
    WorldSpec spec = world(3, WorldSpec::Twice::Same);
    spec.lowercase = {false, true, false};
    spec.foreign = 1;
    spec.valid = {1, 0, 0};
    walkThrough(spec, {
        cmd<Step>(),
        cmd<Race>(),
        cmd<AddFiles>(QStringList{"B/P1.QEV"}, std::vector<WalkAnswer>{WalkAnswer::No, WalkAnswer::Yes, WalkAnswer::Yes}),
    });
}

// Add Files of a file over the pile shown's own: its edit is saved first, then replaced by the
// copy, which is shown.
TEST(WalkKept, AddFilesOverThePileShownSavesItFirstAndShowsTheCopy)
{
    walkThrough(world(3), {
        cmd<Edit>(),
        cmd<AddFiles>(QStringList{"B/P1.QEV"}, std::vector<WalkAnswer>{WalkAnswer::Yes, WalkAnswer::Yes, WalkAnswer::Yes}),
    });
}

// Save Project As into B, where the namesake's copy is refused and its row left out; then the
// pile shown's copy goes behind the program's back: its row finds B's own file of the other
// letter case, and is that file's, with the pile B gave it.
TEST(WalkKept, ARowWhoseCopyWentFindsTheFileOfItsFolderInAnotherLetterCase)
{
    WorldSpec spec = world(3, WorldSpec::Twice::TwoFiles);
    spec.chinese = true;
    spec.damage = WorldSpec::Damage::CutInHeader;
    spec.handOver = true;
    walkThrough(spec, {
        cmd<SaveProjectAs>(QStringList{"B/Moved.DLX"}, kNone),
        cmd<Behind>(Behind::What::Delete, Behind::kShown),
        cmd<RemoveRow>(RowPick{1}, false, kNone),
    });
}

// The same after a copy of the pile shown was saved into B under its own name and Save
// Project As replaced it there.
TEST(WalkKept, ARowWhoseCopyWentAfterSaveProjectAsReplacedItFindsTheFileOfItsFolder)
{
    WorldSpec spec = world(5);
    spec.chinese = true;
    spec.valid = {0, 0, 1, 0, 1};
    walkThrough(spec, {
        cmd<SaveFileAs>(QStringList{QString::fromUtf8("B/桩1.qev")}, kNone),
        cmd<SaveProjectAs>(QStringList{"B/B.DLX"}, std::vector<WalkAnswer>{WalkAnswer::Yes}),
        cmd<Behind>(Behind::What::Delete, Behind::kShown),
        cmd<ReorderRows>(std::vector<int>{5, 4, 3, 2, 1, 0}),
    });
}

// File Names as Pile Numbers with the pile shown marked: its save comes first, then every
// file is rewritten and the pile shown read again with its new number.
TEST(WalkKept, PileNumbersSaveThePileShownFirstAndReadItAgain)
{
    WorldSpec spec = world(3, WorldSpec::Twice::Same);
    spec.chinese = true;
    walkThrough(spec, {
        cmd<Mark>(),
        cmd<PileNumbers>(kNone),
    });
}

// Closing the window saves the project, and the pile with it, someone else saving the pile
// right after: the edit is in what the program wrote.
TEST(WalkKept, AnEditSavedAsTheWindowClosesIsInWhatTheProgramWrote)
{
    walkThrough(world(3, WorldSpec::Twice::TwoFiles), {
        cmd<Edit>(),
        cmd<Race>(),
        cmd<CloseWindow>(kNone, QStringList{"C/N2.QEV"}),
    });
}

// Add Files of B's file of a listed name in another letter case is refused; the total typed
// goes back to the count all the same, and the project's save stores it.
TEST(WalkKept, AddFilesRefusedPutsTheTotalBackToTheCount)
{
    WorldSpec spec = world(4);
    spec.valid = {1, 0, 1, 1};
    spec.typedTotal = true;
    walkThrough(spec, {
        cmd<AddFiles>(QStringList{"B/P1.QEV"}, kNone),
        cmd<Statistics>(kNone),
    });
}

// A sampled pile's first save when closing the project for a new one, the project's own save
// then declined: the pile's row stays in the project given up.
TEST(WalkKept, ASampledPileSavedAsTheProjectClosesKeepsTheCloseGoing)
{
    walkThrough(world(3), {
        cmd<Behind>(Behind::What::Touch, Behind::kProject),
        cmd<NewPile>(QStringList{}, kNone),
        cmd<NewProject>(QStringList{"C/Q1.QEV", QString()}, std::vector<WalkAnswer>{WalkAnswer::Yes, WalkAnswer::Cancel, WalkAnswer::Cancel},
                        QStringLiteral("Job")),
    });
}

// Files dropped on the window and every row ticked at once, through the walk's checks: a pile
// of B dropped closes A's project (its changed list asked about first), B's project dropped
// opens it, and a file of another kind is refused.
TEST(WalkKept, DroppedFilesOpenAsTheirMenuCommandsDo)
{
    walkThrough(world(3), {
        cmd<AllValid>(int16_t(0)),
        cmd<DropFile>(QStringLiteral("B/P1.QEV"), std::vector<WalkAnswer>{WalkAnswer::No, WalkAnswer::No}),
        cmd<DropFile>(QStringLiteral("C/notes.txt"), kNone),
        cmd<DropFile>(QStringLiteral("B/B.DLX"), kNone),
        cmd<AllValid>(int16_t(1)),
        cmd<SaveProject>(QStringList{}, kNone),
    });
}

// The pile shown's file changed behind the program's back, the pile edited, then Save Project
// As: the copy is as changed as its source, so the pile's save into it asks first, and No
// leaves the copy as it was made; the next save asks again.
TEST(WalkKept, ACopyOfAFileChangedBehindTheProgramsBackIsAskedAboutAtItsSave)
{
    WorldSpec spec = world(3, WorldSpec::Twice::TwoFiles);
    spec.valid = {0, 1, 0};
    spec.damage = WorldSpec::Damage::CutInHeader;
    walkThrough(spec, {
        cmd<Behind>(Behind::What::Touch, Behind::kShown),
        cmd<Step>(),
        cmd<SaveProjectAs>(QStringList{"C/Moved"}, kNone),
        cmd<SaveFile>(QStringList{}, std::vector<WalkAnswer>{WalkAnswer::No}),
        cmd<SaveFile>(QStringList{}, std::vector<WalkAnswer>{WalkAnswer::Yes}),
    });
}

// Someone else saves the pile's file right after the program's save; Save Project As then
// copies the other's bytes, and the copy is known by the bytes the program wrote: the pile's
// save into it asks.
TEST(WalkKept, ACopyOfAFileSavedOverTheProgramsWriteIsKnownByThatWrite)
{
    WorldSpec spec = world(3, WorldSpec::Twice::OtherCase);
    spec.valid = {0, 1, 1};
    spec.typedTotal = true;
    spec.handOver = true;
    spec.bPiles = 3;
    walkThrough(spec, {
        cmd<Mark>(),
        cmd<Race>(),
        cmd<SaveFile>(QStringList{"A/N1"}, kNone),
        cmd<Edit>(),
        cmd<SaveProjectAs>(QStringList{"C/Moved"}, kNone),
        cmd<Edit>(),
        cmd<SaveFile>(QStringList{}, std::vector<WalkAnswer>{WalkAnswer::No}),
    });
}

// The pile shown's file deleted behind the program's back, the pile marked, then File Names
// as Pile Numbers: its save question answered Yes writes the pile anew in its file, with the
// file's name as its pile number, which the pile shown now holds.
TEST(WalkKept, APileWrittenAnewByFileNamesAsPileNumbersHoldsItsFilesName)
{
    walkThrough(world(3, WorldSpec::Twice::TwoFiles), {
        cmd<Behind>(Behind::What::Delete, Behind::kShown),
        cmd<Mark>(),
        cmd<PileNumbers>(std::vector<WalkAnswer>{WalkAnswer::Yes, WalkAnswer::Yes}),
        cmd<Edit>(),
        cmd<SaveFile>(QStringList{}, kNone),
    });
}

// Batch reads an entry's file and someone else saves it before the rewrite: the rewrite asks
// first, and No keeps the other's save.
TEST(WalkKept, AFileSavedByAnotherWhileBatchReadItIsAskedAboutBeforeItsRewrite)
{
    walkThrough(world(3), {
        cmd<Race>(true, 1),
        cmd<Batch>(std::vector<bool>{false, false, false, false, false, true}, false),
        cmd<Race>(true, 2),
        cmd<Batch>(std::vector<bool>{false, false, false, false, false, true}, false),
    });
}

// Someone else saves the second copy Save Project As makes, right after the copy: the pile
// is saved into its own copy unasked, the other copy stays theirs, and the project's
// statistics count it as the other saved it.
TEST(WalkKept, ACopyOfSaveProjectAsSavedByAnotherStaysTheirs)
{
    walkThrough(world(3), {
        cmd<Edit>(),
        cmd<Race>(false, 2),
        cmd<SaveProjectAs>(QStringList{"C/Moved"}, kNone),
        cmd<Edit>(),
        cmd<SaveFile>(QStringList{}, kNone),
        cmd<ToggleValid>(RowPick{1}),
        cmd<SaveProject>(QStringList{}, kNone),
    });
}

// Someone else saves a file File Names as Pile Numbers just rewrote: the next File Names as
// Pile Numbers rewrites it from what it reads then, and asks nothing.
TEST(WalkKept, AFileRewrittenByPileNumbersThenSavedByAnotherIsAskedAboutNextTime)
{
    walkThrough(world(3), {
        cmd<Race>(false, 2),
        cmd<PileNumbers>(std::vector<WalkAnswer>{WalkAnswer::Yes}),
        cmd<PileNumbers>(std::vector<WalkAnswer>{WalkAnswer::Yes}),
    });
}

// The statistics Save Project writes come from the files as the program read them: someone
// else's save right after that read changes nothing the project file holds.
TEST(WalkKept, AProjectsStatisticsAreOfTheFilesAsTheProgramReadThem)
{
    WorldSpec spec = world(3, WorldSpec::Twice::Same);
    spec.valid = {0, 1, 1};
    walkThrough(spec, {
        cmd<Batch>(std::vector<bool>{false, false, false, false, false, true}, false),
        cmd<ToggleValid>(RowPick{0}),
        cmd<Race>(true, 1),
        cmd<SaveProject>(QStringList{"A/N1"}, kNone),
    });
}

// The same for the project's save within the list's rename, the sampled pile just saved
// under the typed name read by it.
TEST(WalkKept, AProjectsStatisticsWithinARenameAreOfTheFilesAsTheProgramReadThem)
{
    WorldSpec spec = world(3);
    spec.valid = {1, 0, 1};
    spec.handOver = true;
    walkThrough(spec, {
        cmd<NewPile>(QStringList{"A/P1.qev"}, kNone),
        cmd<Race>(true, 1),
        cmd<RenameRow>(RowPick{0}, 1, std::vector<RenameRow::SavePick>{RenameRow::SavePick::Typed}, kNone),
    });
}

// The pile shown's save asked by File Names as Pile Numbers, someone else's save right after
// it: the rewrite that follows reads the file as the other saved it and rewrites that, with
// the file's name as its pile number.
TEST(WalkKept, PileNumbersRewriteTheFileAsSomeoneElseSavedItAfterThePilesSave)
{
    WorldSpec spec = world(3);
    spec.valid = {0, 0, 0};
    spec.damage = WorldSpec::Damage::CutInHeader;
    walkThrough(spec, {
        cmd<Edit>(),
        cmd<Race>(),
        cmd<PileNumbers>(kNone),
    });
}


// A project of the pile shown alone; someone else saves its file right after File Names as
// Pile Numbers read it, and the user keeps their save: no file is rewritten, yet the pile shown
// is read again from that file, so the program knows their bytes and the next save of the pile
// replaces them without a question.
TEST(WalkKept, PileNumbersReadThePileShownAgainWhenItsRewriteWasDeclined)
{
    walkThrough(world(3), {
        cmd<NewProject>(QStringList{"A/P1.qev"}, kNone, QStringLiteral("A")),
        cmd<Race>(true, 1),
        cmd<PileNumbers>(std::vector<WalkAnswer>{WalkAnswer::Yes, WalkAnswer::No}),
        cmd<Edit>(),
        cmd<SaveFile>(QStringList{}, kNone),
    });
}

// Batch gives the listed files another velocity than the one another copy saves them with;
// the first row is ticked off and on. Opening a recent pile saves the project first: someone
// else saves the first valid pile right after the save read it for the statistics, and the
// pile opened is that one, read as they saved it. The project file's statistics are of the
// pile as the save read it, before their save.
TEST(WalkKept, AProjectSavedBeforeARecentPileOpensCountsThePilesAsItReadThem)
{
    WorldSpec spec = world(3);
    spec.valid = {0, 1, 1};
    walkThrough(spec, {
        cmd<Batch>(std::vector<bool>{false, false, false, false, false, true}, false),
        cmd<ToggleValid>(RowPick{0}),
        cmd<ToggleValid>(RowPick{0}),
        cmd<Race>(true, 1),
        cmd<OpenRecentPile>(QStringLiteral("A/P2.QEV"), kNone),
    });
}
}

namespace xoqtest::walk {

// The program starts on A's project, its first row shown; New Project takes only a damaged
// file, so no pile is shown and no row is open: the pile list highlights none of the new
// project's rows, not the row the last project had open.
TEST(WalkKept, ANewProjectWithNoPileShownHighlightsNoRow)
{
    walkThrough(world(3), {cmd<NewProject>(QStringList{"A/Bad.QEV"}, kNone, QStringLiteral("B"))});
}

}

namespace xoqtest::walk {

// Save Project As into B, whose files take the rows' names: the copies the user declines
// leave their rows out. The window's router ends the command, and the list shows the rows
// that are left, the highlight on none (the pile shown has no row in B).
TEST(WalkKept, ASaveProjectAsThatLeavesRowsOutShowsTheRowsLeftAsTheCommandEnds)
{
    WorldSpec spec = world(3);
    spec.valid = {0, 1, 0};
    spec.bPiles = 3;
    walkThrough(spec, {cmd<SaveProjectAs>(QStringList{"B/B.DLX"}, kNone)});
}

// A new pile of two blows, identification off, the heads aligned and back; then the Options
// turn identification on: the view shows what a fresh engine with identification on makes of
// the pile, each head found again.
TEST(WalkKept, TheOptionsIdentificationOnShowsThePileProcessedWithIt)
{
    WorldSpec spec = world(3);
    spec.valid = {0, 0, 1};
    walkThrough(spec, {
        cmd<ViewSampled>(QStringList{"A/P3.QEV"}, kNone, std::vector<ViewBlow>{ViewBlow(5, 0, false), ViewBlow(5, 0, false)}, false,
                         ViewAlign(0, false)),
        cmd<ViewOptions>(true, false),
    });
}

// The program starts on A's first row; New Pile makes no entry the open one: the first row
// stays highlighted.
TEST(WalkKept, ANewPileLeavesTheHighlightWhereItWas)
{
    WorldSpec spec = world(3);
    spec.valid = {1, 1, 0};
    walkThrough(spec, {cmd<NewPile>(QStringList{"B/P1.qev"}, kNone)});
}

// Row 2 clicked and ticked off by Space: the list shows it still highlighted, the row Space
// and Remove act on, not the open row.
TEST(WalkKept, ARowClickedAndTickedBySpaceStaysHighlighted)
{
    WorldSpec spec = world(3);
    spec.valid = {1, 1, 0};
    walkThrough(spec, {cmd<ToggleValid>(RowPick{1}, ToggleValid::How::Space, Choose::Click)});
}

}
