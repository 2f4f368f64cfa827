// The rules the document keeps on the user's files: a file is replaced or deleted only for a
// reason the command was given, each entry names its own file, the open entry is the pile
// shown, the counts follow the entries, and no edit or blow is lost on the way.
#include "CommandIds.h"
#include "DocCommandsSupport.h"
#include "SamplingEntry.h"
#include "SoftAssertRecorder.h"
#include "UndoStack.h"
#include "common/Helpers.h"
#include "common/TextFormat.h"
#include "platform/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

using namespace xoq;
using namespace xoqtest;
using A = Prompt::Answer;

namespace {

bool hardLink(const QString& from, const QString& to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

constexpr int kTotalPiles = kStoredTotalPiles;
constexpr int kEntryCount = kStoredEntryCount;

}

// A replacement no command asked for is a fault of the program: it is refused where it would
// happen, reported, and the file stays as it was.
TEST_F(CmdFixture, AWriteWithoutAReasonIsRefusedLoudly)
{
    const QString own = pile("P1.QEV", PileBytes{.pileNo = "P1"});
    const QString other = pile("Q1.QEV", PileBytes{.pileNo = "Q1"});
    ASSERT_TRUE(doc->OnOpenDocument(own));
    const QByteArray before = readBytes(other);
    doc->MarkPileEdited();
    SoftAssertRecorder recorder;
    EXPECT_FALSE(doc->SavePileFile(other));
    EXPECT_FALSE(doc->SavePileFile(own)) << "not even the pile's own file without a save asked for";
    EXPECT_EQ(recorder.failures.size(), 2u);
    EXPECT_EQ(readBytes(other), before);
    EXPECT_EQ(doc->m_bPileModified, 1);

    // The same pile's own file, saved by the command: no report.
    SoftAssertRecorder none;
    run(ID_SAVE_FILE);
    EXPECT_TRUE(none.failures.empty());
    EXPECT_EQ(doc->m_bPileModified, 0);
    EXPECT_EQ(readBytes(other), before);
}

// The document lists what is broken of its own rules on its files.
TEST_F(CmdFixture, BrokenInvariantsNameWhatIsBroken)
{
    folder("prj");
    pile("prj/P1.QEV", PileBytes{.pileNo = "P1"});
    pile("prj/P2.QEV", PileBytes{.pileNo = "P2"});
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 0}})));
    ASSERT_TRUE(doc->BrokenInvariants().isEmpty()) << qPrintable(doc->BrokenInvariants().join(u'\n'));

    const struct {
        const char* what;
        std::function<void(CXoqDoc&)> breakIt;
        const char* reported;
    } cases[] = {
        {"a count", [](CXoqDoc& d) { d.m_Project.m_Info.m_nEntryCount = 5; }, "counts"},
        {"an entry without its file", [](CXoqDoc& d) { CQevPileInfo::SetField(d.m_Project.m_arrEntries[1].m_szFileName, "Gone.QEV"); }, "names no file"},
        {"two entries of one file", [](CXoqDoc& d) { d.m_Project.m_arrEntries[1] = d.m_Project.m_arrEntries[0]; }, "name one file"},
        {"a stale open entry", [](CXoqDoc& d) { d.m_nCurProjectIndex = 1; }, "the open entry is 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CXoqDoc copy;
        copy.m_Project = doc->m_Project;
        copy.m_strProjectDir = doc->m_strProjectDir;
        copy.m_nProjectState = ProjectOnDisk;
        copy.BindPile(CXoqDoc::PileBinding::FileWritten, path("prj/P1.QEV"));
        ASSERT_TRUE(copy.BrokenInvariants().isEmpty());
        c.breakIt(copy);
        const QStringList broken = copy.BrokenInvariants();
        ASSERT_EQ(broken.size(), 1) << qPrintable(broken.join(u'\n'));
        EXPECT_TRUE(broken[0].contains(QLatin1String(c.reported))) << qPrintable(broken[0]);
    }
}

// Save Project As with a pile just sampled: its first save puts the entry into the project
// being written, and no other project file is written.
TEST_F(CmdFixture, TheFirstSaveInsideSaveProjectAsWritesOnlyTheProjectChosen)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV", PileBytes{.pileNo = "P1"});
    const QString old = write("prj/A.DLX", projectFile({{"P1.QEV", 1}}));
    openProject(old);
    const QByteArray before = readBytes(old);
    acquire("N2");
    choose({prjDir + "/A2.DLX", prjDir + "/N2"});
    run(ID_SAVE_PROJECT_AS);
    EXPECT_EQ(readBytes(old), before) << "the project the user did not choose";
    EXPECT_EQ(storedEntries(prjDir + "/A2.DLX"), (QStringList{"P1.QEV", "N2.QEV"}));
    EXPECT_EQ(storedWord(prjDir + "/A2.DLX", kTotalPiles), 2);
    EXPECT_EQ(storedPileNo(prjDir + "/N2.QEV"), "N2");
    EXPECT_EQ(doc->m_strProjectPath, prjDir + "/A2.DLX");
    EXPECT_EQ(doc->m_nCurProjectIndex, 1);
    EXPECT_EQ(doc->m_bProjectModified, 0);
    EXPECT_EQ(doc->m_bPileModified, 0);
}

// Save File As into another folder writes a copy: the file the pile is bound to still lacks
// the edits, which stay marked and are asked about when another pile is opened.
TEST_F(CmdFixture, SaveFileAsElsewhereKeepsTheEditsMarked)
{
    const QString prjDir = folder("prj");
    const QString p1 = pile("prj/P1.QEV", PileBytes{.pileNo = "P1"});
    pile("prj/P2.QEV", PileBytes{.pileNo = "P2"});
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}})));
    const QByteArray before = readBytes(p1);
    CQevPileInfo::SetField(doc->m_PileFile.m_Header.m_szPileNo, "P1-edited");
    doc->MarkPileEdited();
    const QString away = folder("away");
    choose({away + "/Copy"});
    run(ID_SAVE_FILE_AS);
    EXPECT_EQ(storedPileNo(away + "/Copy.QEV"), "P1-edited");
    EXPECT_EQ(doc->GetTitle(), p1);
    EXPECT_EQ(doc->m_bPileModified, 1);
    scripted.clear();
    answer({A::Yes});
    ASSERT_TRUE(doc->OpenProjectFile(1));
    EXPECT_EQ(shown(), QStringList{msg(198)});
    EXPECT_EQ(storedPileNo(p1), "P1-edited");
    EXPECT_NE(readBytes(p1), before);
}

// A foreign tagged file beside a listed file of the name it is saved as: it is no entry, and
// its first save asks before it replaces that other pile. No keeps the file and offers the
// save dialog.
TEST_F(CmdFixture, AForeignFileBesideAListedNamesakeIsAskedAboutAtItsFirstSave)
{
    for (const A a : {A::No, A::Yes}) {
        SCOPED_TRACE(a == A::Yes ? "yes" : "no");
        doc = std::make_unique<CXoqDoc>();
        QDir(path("prj")).removeRecursively();
        const QString prjDir = folder("prj");
        const QString listed = pile("prj/X.qev", PileBytes{.pileNo = "X"});
        pile("prj/Y.QEV", PileBytes{.pileNo = "Y"});
        const QString foreign = write("prj/X.PTE", taggedFile());
        openProject(write("prj/A.DLX", projectFile({{"Y.QEV", 1}, {"X.qev", 1}})));
        doc->m_Mru.AddFile(foreign);
        run(ID_RECENT_PILE_FIRST);
        ASSERT_EQ(doc->GetTitle(), listed);
        EXPECT_EQ(doc->m_nCurProjectIndex, -1) << "nothing of the foreign pile is in X.qev yet";
        const QByteArray before = readBytes(listed);
        scripted.clear();
        scripted.choosers.clear();
        answer({a});
        run(ID_SAVE_FILE);
        EXPECT_TRUE(askedToReplace(listed));
        EXPECT_EQ(readBytes(foreign), taggedFile());
        if (a == A::No) {
            EXPECT_EQ(readBytes(listed), before);
            ASSERT_EQ(scripted.choosers.size(), 1u) << "the save dialog offers another name";
            EXPECT_EQ(scripted.choosers[0].kind, "save");
            EXPECT_EQ(doc->m_bPileModified, 1);
            EXPECT_EQ(doc->m_nCurProjectIndex, -1);
        } else {
            EXPECT_NE(readBytes(listed), before);
            EXPECT_EQ(doc->m_bPileModified, 0);
            EXPECT_EQ(doc->m_nCurProjectIndex, 1) << "the file written is the entry's";
        }
    }
}

// Entries dropped at the opening take the total of piles with them.
TEST_F(CmdFixture, TheOpeningsDropKeepsTheTotalOfPiles)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV");
    pile("prj/P3.QEV");
    const QString prj = write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}, {"P3.QEV", 1}}));
    openProject(prj);
    EXPECT_EQ(doc->m_Project.m_nEntries, 2);
    EXPECT_EQ(doc->m_Project.m_Info.m_nTotalPiles, 2);
    run(ID_SAVE_PROJECT);
    EXPECT_EQ(storedWord(prj, kEntryCount), 2);
    EXPECT_EQ(storedWord(prj, kTotalPiles), 2);
}

// A project file that lists one file twice, by one name or by two that the folder holds as
// one file: one entry stays, valid when any was, and the user is told.
TEST_F(CmdFixture, EntriesThatNameOneFileAreMergedAtOpening)
{
    const struct {
        const char* what;
        std::vector<Entry> entries;
        QStringList kept;
        std::vector<int> valid;
    } cases[] = {
        {"one name twice", {{"P1.QEV", 0}, {"P2.QEV", 1}, {"P1.QEV", 1}}, {"P1.QEV", "P2.QEV"}, {1, 1}},
        {"two spellings of one file", {{"p1.qev", 0}, {"P1.QEV", 0}, {"P2.QEV", 0}}, {"p1.qev", "P2.QEV"}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc = std::make_unique<CXoqDoc>();
        QDir(path("prj")).removeRecursively();
        folder("prj");
        pile("prj/P1.QEV");
        pile("prj/P2.QEV");
        const QString prj = write("prj/A.DLX", projectFile(c.entries));
        scripted.clear();
        openProject(prj);
        EXPECT_EQ(entryNames(doc->m_Project), c.kept);
        std::vector<int> valid;
        for (int i = 0; i < doc->m_Project.m_nEntries; ++i)
            valid.push_back(doc->m_Project.m_arrEntries[size_t(i)].m_nValid);
        EXPECT_EQ(valid, c.valid);
        EXPECT_EQ(doc->m_Project.m_Info.m_nTotalPiles, 2);
        EXPECT_TRUE(told(QStringLiteral("1 entries named a file that another entry names: each file keeps one entry.")))
            << qPrintable(shown().join(u'|'));
        EXPECT_EQ(doc->m_bProjectModified, 1);
        EXPECT_TRUE(doc->BrokenInvariants().isEmpty()) << qPrintable(doc->BrokenInvariants().join(u'\n'));
    }
}

// Delete for ever deletes a file only when no entry that stays names it; its question keeps
// the files on Enter.
TEST_F(CmdFixture, DeleteForEverAsksWithNoAsDefaultAndSparesAFileAnEntryKeeps)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV");
    const QString p2 = pile("prj/P2.QEV");
    const QString p3 = pile("prj/P3.QEV");
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}, {"P3.QEV", 1}})));
    // A second entry of P2.QEV that came to be in memory.
    doc->m_Project.m_arrEntries.push_back(doc->m_Project.m_arrEntries[1]);
    doc->m_Project.m_nEntries = 4;
    doc->m_Project.m_Info.m_nEntryCount = 4;
    doc->m_Project.m_Info.m_nTotalPiles = 4;
    scripted.clear();
    EXPECT_FALSE(doc->RemoveFilesFromProject({1, 2}, true));
    ASSERT_EQ(scripted.shown.size(), 1u);
    EXPECT_EQ(scripted.shown[0].text, msg(80) + QStringLiteral("\nP3.QEV")) << "it names the one file it deletes";
    EXPECT_EQ(scripted.shown[0].defaultAnswer, A::No);
    EXPECT_TRUE(QFile::exists(p2));
    EXPECT_TRUE(QFile::exists(p3));

    answer({A::Yes});
    EXPECT_TRUE(doc->RemoveFilesFromProject({1, 2}, true));
    EXPECT_TRUE(QFile::exists(p2)) << "the entry that stays names it";
    EXPECT_FALSE(QFile::exists(p3));
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "P2.QEV"}));
    EXPECT_EQ(doc->m_Project.m_Info.m_nTotalPiles, 2);
}

// Another name of a listed file, a hard link standing in for a short name on a stick, is
// that entry; a name that differs from a listed one only in letter case is refused where the
// list's rename refuses it.
TEST_F(CmdFixture, EntriesAreFoundByTheFileAndNamesByTheirLetters)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV", PileBytes{.pileNo = "P1"});
    const QString p2 = pile("prj/P2.QEV", PileBytes{.pileNo = "P2"});
    ASSERT_TRUE(hardLink(p2, prjDir + "/SHORT~1.QEV"));
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}})));
    EXPECT_EQ(doc->EntryOfFile(prjDir + "/SHORT~1.QEV"), 1);
    EXPECT_EQ(doc->EntryOfFile(prjDir + "/./P2.QEV"), 1);

    const QString refusal = QStringLiteral("p2.QEV\nThe project lists P2.QEV, a name that differs only in letter case.");
    scripted.clear();
    choose({prjDir + "/p2.QEV"});
    run(ID_SAVE_FILE_AS);
    EXPECT_TRUE(told(refusal)) << qPrintable(shown().join(u'|'));
    EXPECT_FALSE(QFile::exists(prjDir + "/p2.QEV"));
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "P2.QEV"}));

    const QString other = folder("other");
    pile("other/p2.QEV", PileBytes{.pileNo = "O2"});
    scripted.clear();
    choose({other + "/p2.QEV"});
    answer({A::Yes});
    run(ID_ADD_FILES);
    EXPECT_TRUE(told(refusal)) << qPrintable(shown().join(u'|'));
    EXPECT_FALSE(QFile::exists(prjDir + "/p2.QEV"));
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "P2.QEV"}));
}

// A blow is field data that cannot be taken again: storing one empties the undo history, so
// no Undo takes it out.
TEST_F(CmdFixture, StoringABlowEmptiesTheUndoHistory)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV");
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}})));
    SetBoardProbe([] { return true; });
    ASSERT_TRUE(doc->OnNewPile());
    SetBoardProbe({});
    const CQevFile first = doc->m_PileFile;
    auto blow = [this, &first] {
        doc->m_PileFile.m_arrRaw.push_back(first.m_arrRaw.empty() ? CPileData() : first.m_arrRaw[0]);
        doc->m_PileFile.m_arrProcessed.push_back(doc->m_PileFile.m_arrRaw.back());
        doc->m_PileFile.m_nWaves += 1;
        doc->BlowStored();
    };
    blow();
    doc->m_pUndo->Push(*doc);  // a step: F5
    doc->m_PileFile.m_Header.m_fAmpFactor = 2.0f;
    blow();
    EXPECT_FALSE(enabled(ID_UNDO));
    run(ID_UNDO);
    EXPECT_EQ(doc->m_PileFile.m_nWaves, 2);
    EXPECT_EQ(doc->m_bPileModified, 1);
}

// A rename while a pile just sampled is shown: the project's save first saves that pile, which
// adds its entry; when the project file then cannot be written, the file and the entry that
// was renamed go back, whatever moved in the list meanwhile.
TEST_F(CmdFixture, ARenameWhoseSaveAddsAnEntryPutsTheRightOneBack)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV");
    pile("prj/P2.QEV");
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}})));
    doc->m_Project.m_arrEntries.shrink_to_fit();
    acquire("N1");
    doc->m_strProjectPath = prjDir + "/gone/A.DLX";
    choose({prjDir + "/N1"});
    EXPECT_TRUE(doc->RenameProjectEntry(1, QStringLiteral("Q2")));
    EXPECT_TRUE(QFile::exists(prjDir + "/P2.QEV"));
    EXPECT_FALSE(QFile::exists(prjDir + "/Q2.QEV"));
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "P2.QEV", "N1.QEV"}));
    EXPECT_TRUE(doc->BrokenInvariants().isEmpty()) << qPrintable(doc->BrokenInvariants().join(u'\n'));
}

// A rename whose project save first saves a pile just sampled, under a name the user chose,
// and then cannot write the project file: only the file the rename moved goes back, and only
// to a name nothing took meanwhile. The list, the files and the pile shown agree after it, and
// differ from before only by what the user chose; the pile shown is its file's.
TEST_F(CmdFixture, ARenameUndoneMovesBackOnlyWhatItMoved)
{
    const struct {
        const char* what;
        const char* chosen;  // the sampled pile's file; empty: its save dialog cancelled
        QStringList entries;
        // What the folder's files hold afterwards, by name: a pile number, or "" for no file.
        std::vector<std::pair<const char*, const char*>> files;
        int shownEntry;  // the row of the pile shown, -1: the sampled pile still unsaved
    } cases[] = {
        {"the sampled pile under the name just given: the rename stands", "Q2", {"P1.QEV", "Q2.QEV"},
         {{"P2.QEV", ""}, {"Q2.QEV", "N1"}}, 1},
        {"the sampled pile under the row's old name: the rename stands", "P2", {"P1.QEV", "Q2.QEV", "P2.QEV"},
         {{"P2.QEV", "N1"}, {"Q2.QEV", "P2"}}, 2},
        {"the sampled pile under a name of its own: the rename goes back", "N1", {"P1.QEV", "P2.QEV", "N1.QEV"},
         {{"P2.QEV", "P2"}, {"Q2.QEV", ""}, {"N1.QEV", "N1"}}, 2},
        {"the sampled pile's save cancelled: the rename goes back", "", {"P1.QEV", "P2.QEV"},
         {{"P2.QEV", "P2"}, {"Q2.QEV", ""}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc = std::make_unique<CXoqDoc>();
        QDir(path("prj")).removeRecursively();
        const QString prjDir = folder("prj");
        pile("prj/P1.QEV", PileBytes{.pileNo = "P1"});
        pile("prj/P2.QEV", PileBytes{.pileNo = "P2"});
        openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}})));
        acquire("N1");
        // The project file cannot be written: its folder is gone.
        doc->m_strProjectPath = prjDir + "/gone/A.DLX";
        scripted.clear();
        choose({*c.chosen ? prjDir + "/" + c.chosen : QString()});
        EXPECT_TRUE(doc->RenameProjectEntry(1, QStringLiteral("Q2")));
        EXPECT_EQ(shown(), QStringList{noFolder(prjDir + "/gone/A.DLX")}) << "the failed save alone is reported";
        EXPECT_EQ(entryNames(doc->m_Project), c.entries);
        for (const auto& [name, pileNo] : c.files) {
            const QString f = prjDir + "/" + name;
            EXPECT_EQ(QFileInfo::exists(f), *pileNo != 0) << name;
            if (*pileNo) {
                EXPECT_EQ(storedPileNo(f), pileNo) << name;
            }
        }
        EXPECT_EQ(doc->m_nCurProjectIndex, c.shownEntry);
        EXPECT_TRUE(doc->BrokenInvariants().isEmpty()) << qPrintable(doc->BrokenInvariants().join(u'\n'));
        if (c.shownEntry < 0) {
            EXPECT_EQ(doc->m_nPileState, PileAcquired);
            continue;
        }
        // The pile shown is bound to its own file: its next save goes there and nowhere else.
        const QString own = prjDir + "/" + c.entries[c.shownEntry];
        ASSERT_TRUE(isSameFile(doc->PileFile(), own)) << qPrintable(doc->PileFile());
        EXPECT_EQ(doc->m_bPileModified, 0);
        doc->m_PileFile.m_Header.m_nVelocity = 4321;
        doc->MarkPileEdited();
        const QStringList before = QDir(prjDir).entryList(QDir::Files);
        scripted.clear();
        EXPECT_TRUE(doc->OnSaveFile());
        EXPECT_TRUE(scripted.shown.empty()) << qPrintable(shown().join(u'|'));
        EXPECT_EQ(QDir(prjDir).entryList(QDir::Files), before);
        EXPECT_EQ(storedPileNo(own), "N1");
    }
}

// Two copies of the program on one project: a save over a file that changed on disk since it
// was read asks first, with the path on a line of its own; No writes nothing and keeps the
// edits. An unchanged file is saved as before, unasked.
TEST_F(CmdFixture, AFileChangedOnDiskIsNotReplacedUnasked)
{
    const QString prjDir = folder("prj");
    const QString p1 = pile("prj/P1.QEV", PileBytes{.pileNo = "P1"});
    pile("prj/P2.QEV", PileBytes{.pileNo = "P2"});
    const QString prj = write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}}));
    openProject(prj);
    CXoqDoc second;
    ASSERT_TRUE(second.OnOpenDocument(prj));
    ASSERT_TRUE(second.OpenProjectFile(0));
    const QString question = p1 + QStringLiteral("\nThis file has changed on disk since it was opened. Replace it?");
    const auto velocityOnDisk = [&p1] {
        CQevFile f;
        return loadWithArchive(p1, [&f](Archive& ar) { f.Serialize(ar); }) ? int(f.m_Header.m_nVelocity) : -1;
    };

    doc->m_PileFile.m_Header.m_nVelocity = 4100;
    doc->MarkPileEdited();
    run(ID_SAVE_FILE);
    ASSERT_EQ(velocityOnDisk(), 4100);
    EXPECT_TRUE(scripted.shown.empty()) << "an unchanged file is saved unasked";

    second.m_PileFile.m_Header.m_nVelocity = 4200;
    second.MarkPileEdited();
    answer({A::No});
    EXPECT_FALSE(second.OnSaveFile());
    ASSERT_EQ(scripted.shown.size(), 1u);
    EXPECT_EQ(scripted.shown[0].text, question);
    EXPECT_EQ(scripted.shown[0].defaultAnswer, A::No);
    EXPECT_EQ(velocityOnDisk(), 4100);
    EXPECT_EQ(second.m_bPileModified, 1);
    scripted.clear();
    answer({A::Yes});
    EXPECT_TRUE(second.OnSaveFile());
    EXPECT_EQ(velocityOnDisk(), 4200);
    EXPECT_EQ(second.m_bPileModified, 0);

    // The project file the same way: one copy removes P2 and saves, the other ticks P1.
    ASSERT_TRUE(doc->RemoveFilesFromProject({1}, false));
    scripted.clear();
    run(ID_SAVE_PROJECT);
    ASSERT_EQ(storedEntries(prj), QStringList{"P1.QEV"});
    second.SetEntryValid(0, 0);
    answer({A::No});
    EXPECT_FALSE(second.OnSaveProject());
    EXPECT_EQ(shown(), QStringList{prj + QStringLiteral("\nThis file has changed on disk since it was opened. Replace it?")});
    EXPECT_EQ(storedEntries(prj), QStringList{"P1.QEV"}) << "the other copy's removal stays";
    EXPECT_EQ(second.m_bProjectModified, 1);
}

// Closing, No to the project, Yes to the pile whose save fails: the window stays, and the
// project's change is still asked about at the next close.
TEST_F(CmdFixture, ANoAtClosingHoldsOnlyWhenTheWindowCloses)
{
    const QString prjDir = folder("prj");
    const QString p1 = pile("prj/P1.QEV");
    pile("prj/P2.QEV");
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}})));
    doc->MarkPileEdited();
    doc->SetEntryValid(1, 0);
    // A folder where the pile's file was: the save cannot replace it.
    ASSERT_TRUE(QFile::remove(p1));
    ASSERT_TRUE(QDir().mkpath(p1 + "/inside"));
    answer({A::No, A::Yes});
    EXPECT_FALSE(doc->CanCloseFrame());
    EXPECT_EQ(doc->m_bProjectModified, 1);
    EXPECT_EQ(doc->m_bPileModified, 1);
    scripted.clear();
    answer({A::No, A::No});
    EXPECT_TRUE(doc->CanCloseFrame());
    EXPECT_EQ(shown(), (QStringList{msg(187), msg(198)}));
}

// A file that cannot be deleted is named, and its entry stays; a project save that needs a
// pile which cannot be written stops at that pile's one message.
TEST_F(CmdFixture, FailuresSayWhatFailedOnce)
{
    const QString prjDir = folder("prj");
    const QString p1 = pile("prj/P1.QEV");
    pile("prj/P2.QEV");
    const QString p3 = pile("prj/P3.QEV");
    const QString prj = write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}, {"P3.QEV", 1}}));
    openProject(prj);
    ASSERT_TRUE(QFile::remove(p3));
    ASSERT_TRUE(QDir().mkpath(p3 + "/inside"));
    scripted.clear();
    answer({A::Yes});
    ASSERT_TRUE(doc->RemoveFilesFromProject({2}, true));
    EXPECT_EQ(shown(), (QStringList{msg(80) + QStringLiteral("\nP3.QEV"), shownName(p3) + QStringLiteral("\nThe file could not be deleted.")}));
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "P2.QEV", "P3.QEV"}));

    // Neither the pile's file nor the project file can be replaced (folders stand there).
    doc->MarkPileEdited();
    doc->SetEntryValid(1, 0);
    for (const QString& blocked : {p1, prj}) {
        ASSERT_TRUE(QFile::remove(blocked));
        ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    }
    scripted.clear();
    answer({A::Yes, A::Yes});  // save the project; replace the pile's file that changed
    EXPECT_FALSE(doc->CanCloseFrame());
    EXPECT_EQ(shown(), (QStringList{msg(187), p1 + QStringLiteral("\nThis file has changed on disk since it was opened. Replace it?"),
                                    msg(195) + u'\n' + shownName(p1) + QStringLiteral("\nFilename refers to a directory")}));
    EXPECT_EQ(doc->m_bProjectModified, 1);
    EXPECT_EQ(doc->m_bPileModified, 1);
}

// Save Project As into a folder that is not there copies nothing and leaves the project as
// it was, its entries and its folder.
TEST_F(CmdFixture, SaveProjectAsIntoAMissingFolderChangesNothing)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV");
    pile("prj/P2.QEV");
    const QString prj = write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}}));
    openProject(prj);
    doc->SetEntryValid(1, 0);
    scripted.clear();
    choose({path("none/Moved.DLX")});
    run(ID_SAVE_PROJECT_AS);
    EXPECT_EQ(shown(), QStringList{noFolder(path("none/Moved.DLX"))});
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "P2.QEV"}));
    EXPECT_EQ(doc->m_strProjectDir, prjDir);
    EXPECT_EQ(doc->m_strProjectPath, prj);
    EXPECT_EQ(doc->GetTitle(), prjDir + "/P1.QEV");
    EXPECT_EQ(doc->m_bProjectModified, 1);
    EXPECT_FALSE(QFileInfo::exists(path("none")));
}

// What the random walk found, each once more by hand.
// Save Project As takes a project file's name only: any other would get the pile's bytes.
TEST_F(CmdFixture, SaveProjectAsTakesOnlyAProjectFilesName)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV");
    const QString prj = write("prj/A.DLX", projectFile({{"P1.QEV", 1}}));
    openProject(prj);
    scripted.clear();
    choose({prjDir + "/Other.QEV"});
    run(ID_SAVE_PROJECT_AS);
    EXPECT_EQ(shown(), QStringList{msg(292)});
    EXPECT_FALSE(QFileInfo::exists(prjDir + "/Other.QEV"));
    EXPECT_EQ(doc->m_strProjectPath, prj);
}

// Add Files skips a file that is gone or empty since it was chosen: no entry names nothing.
TEST_F(CmdFixture, AddFilesSkipsAFileGoneOrEmpty)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV");
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}})));
    folder("other");
    const QString empty = write("other/E.QEV", QByteArray());
    scripted.clear();
    choose({empty + "\n" + path("other/Gone.QEV")});
    answer({A::Yes});
    run(ID_ADD_FILES);
    EXPECT_EQ(shown(), (QStringList{msg(189) + msg(190) + msg(191) + msg(192), shownName(empty) + u'\n' + msg(204),
                                    FormatLang(msg(199), {path("other/Gone.QEV")})}));
    EXPECT_EQ(entryNames(doc->m_Project), QStringList{"P1.QEV"});
    EXPECT_FALSE(QFileInfo::exists(prjDir + "/E.QEV"));
}

// Save Project As into the folder of the pile shown, whose file an entry's copy replaces:
// the pile's edits are asked about first, and the copy is shown.
TEST_F(CmdFixture, ACopyOverThePileShownsFileShowsTheCopy)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV", PileBytes{.pileNo = "A1"});
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}})));
    const QString dst = folder("B");
    const QString shownFile = pile("B/P1.QEV", PileBytes{.pileNo = "B1"});
    doc->m_Mru.AddFile(shownFile);
    run(ID_RECENT_PILE_FIRST);
    ASSERT_EQ(doc->GetTitle(), shownFile);
    ASSERT_EQ(doc->m_nCurProjectIndex, -1);
    doc->MarkPileEdited();
    scripted.clear();
    choose({dst + "/Moved.DLX"});
    answer({A::No, A::Yes});  // give the edits up; replace B/P1.QEV
    run(ID_SAVE_PROJECT_AS);
    EXPECT_EQ(shown(), (QStringList{msg(198), replaceQuestion(shownFile)}));
    EXPECT_EQ(storedPileNo(shownFile), "A1");
    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), "A1") << "the copy is shown";
    EXPECT_EQ(doc->m_nCurProjectIndex, 0);
    EXPECT_EQ(doc->m_bPileModified, 0);
}

// Add Files of a damaged file over the pile shown's file: the old pile is that file's no
// more and the copy cannot be shown, so nothing is.
TEST_F(CmdFixture, ACopyOverThePileShownsFileThatCannotBeReadLeavesNothingShown)
{
    const QString prjDir = folder("prj");
    const QString own = pile("prj/P1.QEV", PileBytes{.pileNo = "A1"});
    pile("prj/P2.QEV", PileBytes{.pileNo = "A2"});
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}})));
    folder("out");
    const QString damaged = write("out/P1.QEV", pileFile({}).left(120));
    scripted.clear();
    choose({damaged});
    answer({A::Yes, A::Yes});  // the chosen files; replace prj/P1.QEV
    run(ID_ADD_FILES);
    ASSERT_EQ(readBytes(own), readBytes(damaged));
    EXPECT_EQ(doc->m_nPileState, NoPile);
    EXPECT_EQ(doc->m_nCurProjectIndex, -1);
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "P2.QEV"}));
    EXPECT_TRUE(doc->BrokenInvariants().isEmpty()) << qPrintable(doc->BrokenInvariants().join(u'\n'));
}

// A pile deleted for ever leaves the screen when no entry can take its place.
TEST_F(CmdFixture, APileDeletedForEverLeavesTheScreen)
{
    const QString prjDir = folder("prj");
    const QString p1 = pile("prj/P1.QEV");
    write("prj/P2.QEV", pileFile({}).left(600));
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}})));
    doc->MarkPileEdited();
    answer({A::Yes});
    ASSERT_TRUE(doc->RemoveFilesFromProject({0}, true));
    EXPECT_FALSE(QFileInfo::exists(p1));
    EXPECT_EQ(doc->m_nPileState, NoPile);
    EXPECT_EQ(doc->m_bPileModified, 0);
    EXPECT_EQ(entryNames(doc->m_Project), QStringList{"P2.QEV"});
}

// The project's list holds pile files only: a name of another kind is refused where it would
// become an entry, before anything is written.
TEST_F(CmdFixture, AnEntryIsAPileFileByItsName)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV");
    const QString prj = write("prj/A.DLX", projectFile({{"P1.QEV", 1}}));
    openProject(prj);
    const QByteArray before = readBytes(prj);
    acquire("N1");
    scripted.clear();
    choose({prjDir + "/N1.PTE"});
    run(ID_SAVE_FILE);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("N1.PTE\nThe project's list holds pile files: the program reads a file of this name as another kind.")});
    EXPECT_FALSE(QFileInfo::exists(prjDir + "/N1.PTE"));
    EXPECT_EQ(doc->m_nPileState, PileAcquired);
    EXPECT_EQ(readBytes(prj), before);

    scripted.clear();
    EXPECT_FALSE(doc->RenameProjectEntry(0, QStringLiteral("P1.DLX")));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("P1.DLX\nThe project's list holds pile files: the program reads a file of this name as another kind.")});
    EXPECT_TRUE(QFileInfo::exists(prjDir + "/P1.QEV"));
    EXPECT_EQ(entryNames(doc->m_Project), QStringList{"P1.QEV"});
}

// Save Project As into a folder that holds a listed file's name in another letter case: that
// file is the one the copy would replace, as where projects come from, and it is asked about.
TEST_F(CmdFixture, ACopyOntoANameInAnotherLetterCaseAsksAboutThatFile)
{
    for (const A a : {A::No, A::Yes}) {
        SCOPED_TRACE(a == A::Yes ? "yes" : "no");
        doc = std::make_unique<CXoqDoc>();
        QDir(path("src")).removeRecursively();
        QDir(path("dst")).removeRecursively();
        folder("src");
        pile("src/P1.QEV", PileBytes{.pileNo = "S1"});
        pile("src/P2.QEV", PileBytes{.pileNo = "S2"});
        openProject(write("src/S.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}})));
        const QString dst = folder("dst");
        const QString there = pile("dst/p1.qev", PileBytes{.pileNo = "D1"});
        scripted.clear();
        choose({dst + "/Moved.DLX"});
        answer({a});
        run(ID_SAVE_PROJECT_AS);
        EXPECT_TRUE(askedToReplace(there));
        EXPECT_FALSE(QFileInfo::exists(dst + "/P1.QEV")) << "no second file of one name";
        EXPECT_EQ(storedPileNo(there), a == A::Yes ? "S1" : "D1");
        EXPECT_EQ(storedEntries(dst + "/Moved.DLX"), a == A::Yes ? QStringList({"P1.QEV", "P2.QEV"}) : QStringList{"P2.QEV"});
    }
}

// Add Files of a name that an unlisted file of the project folder has in another letter case:
// that file is the one the copy replaces, after its question, and the entry takes its name.
TEST_F(CmdFixture, AddFilesOntoANameInAnotherLetterCaseReplacesThatFile)
{
    for (const A a : {A::No, A::Yes}) {
        SCOPED_TRACE(a == A::Yes ? "yes" : "no");
        doc = std::make_unique<CXoqDoc>();
        QDir(path("prj")).removeRecursively();
        QDir(path("out")).removeRecursively();
        const QString prjDir = folder("prj");
        pile("prj/P1.QEV", PileBytes{.pileNo = "K1"});
        const QString there = pile("prj/P3.QEV", PileBytes{.pileNo = "K3"});
        openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}})));
        folder("out");
        const QString added = pile("out/p3.qev", PileBytes{.pileNo = "O3"});
        scripted.clear();
        choose({added});
        answer({A::Yes, a});
        run(ID_ADD_FILES);
        EXPECT_TRUE(askedToReplace(there));
        EXPECT_FALSE(QFileInfo::exists(prjDir + "/p3.qev")) << "no second file of one name";
        EXPECT_EQ(storedPileNo(there), a == A::Yes ? "O3" : "K3");
        EXPECT_EQ(entryNames(doc->m_Project), a == A::Yes ? QStringList({"P1.QEV", "P3.QEV"}) : QStringList{"P1.QEV"});
        EXPECT_TRUE(doc->BrokenInvariants().isEmpty()) << qPrintable(doc->BrokenInvariants().join(u'\n'));
    }
}

// An entry names its file in any letter case when no file has its own name: once that file is
// gone behind the program's back, the pile shown from it is still that entry's.
TEST_F(CmdFixture, AnEntryNamesItsGoneFileInAnyLetterCase)
{
    const QString prjDir = folder("prj");
    const QString p1 = pile("prj/P1.QEV", PileBytes{.pileNo = "P1"});
    pile("prj/P2.QEV", PileBytes{.pileNo = "P2"});
    openProject(write("prj/A.DLX", projectFile({{"p1.qev", 1}, {"P2.QEV", 1}})));
    ASSERT_TRUE(doc->OpenProjectFile(0));
    ASSERT_TRUE(isSameFile(doc->PileFile(), p1));
    ASSERT_EQ(GetFileName(doc->PileFile()), "P1.QEV");
    ASSERT_TRUE(QFile::remove(p1));
    EXPECT_TRUE(doc->RenameProjectEntry(1, QStringLiteral("Q2")));
    EXPECT_EQ(doc->m_nCurProjectIndex, 0);
    // The file gone behind the program's back is the one thing broken.
    EXPECT_EQ(doc->BrokenInvariants(), QStringList{"entry 0 (p1.qev) names no file"});
}

// The first save of an acquired pile under a name that differs only in letter case from an
// entry whose file is gone: no file has that name, so it is refused as such a name always is,
// and the gone pile's entry does not pass to the new one.
TEST_F(CmdFixture, AnAcquiredPileTakesNoGoneEntrysNameInAnotherLetterCase)
{
    const QString prjDir = folder("prj");
    const QString p1 = pile("prj/P1.qev", PileBytes{.pileNo = "P1"});
    pile("prj/P2.QEV", PileBytes{.pileNo = "P2"});
    const QString prj = write("prj/A.DLX", projectFile({{"P1.qev", 1}, {"P2.QEV", 0}}));
    openProject(prj);
    ASSERT_TRUE(QFile::remove(p1));
    acquire("N1");
    scripted.clear();
    choose({prjDir + "/P1.QEV"});
    run(ID_SAVE_FILE);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("P1.QEV\nThe project lists P1.qev, a name that differs only in letter case.")});
    EXPECT_EQ(QDir(prjDir).entryList(QDir::Files), (QStringList{"A.DLX", "P2.QEV"}));
    EXPECT_EQ(doc->m_nPileState, PileAcquired);
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"P1.qev", "P2.QEV"}));
}
