// What the document believes about its files, kept true to them: the pile shown and its
// entry, the save questions answered No, files replaced only on Yes, entries that name their
// files, and counts that match the entries.
#include "CommandIds.h"
#include "DocCommandsSupport.h"
#include "SamplingEntry.h"
#include "common/TextFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

using namespace xoq;
using namespace xoqtest;
using A = Prompt::Answer;

namespace {

constexpr int kTotalPiles = kStoredTotalPiles;
constexpr int kPilesCounted = 1604;
constexpr int kClassICount = 1606;

bool hardLink(const QString& from, const QString& to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString pileNo(const CQevFile& f) { return CQevPileInfo::FieldText(f.m_Header.m_szPileNo); }

}

// The open entry is the pile shown: a pile from outside the list, an acquired one and none
// are no entry; a recent pile that the list names is its entry.
TEST_F(CmdFixture, TheOpenEntryIsThePileShownOrNone)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV");
    pile("prj/P2.QEV", PileBytes{.pileNo = "P2"});
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}})));
    ASSERT_EQ(doc->m_nCurProjectIndex, 0);
    folder("B");
    const QString away = pile("B/P2.QEV", PileBytes{.pileNo = "B2"});
    doc->m_Mru.AddFile(prjDir + "/P2.QEV");
    doc->m_Mru.AddFile(away);

    run(ID_RECENT_PILE_FIRST);
    ASSERT_EQ(doc->GetTitle(), away);
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
    EXPECT_EQ(doc->m_nCurProjectIndex, -1);

    run(ID_RECENT_PILE_FIRST + 1);
    ASSERT_EQ(doc->GetTitle(), prjDir + "/P2.QEV");
    EXPECT_EQ(doc->m_nCurProjectIndex, 1);

    SetBoardProbe([] { return true; });
    run(ID_NEW_PILE);
    SetBoardProbe({});
    ASSERT_EQ(doc->m_nPileState, PileAcquired);
    EXPECT_EQ(doc->m_nCurProjectIndex, -1);
}

// Save File As into the project's folder renames the entry of the pile shown, and only that:
// a pile shown from another folder under a listed name leaves the list alone.
TEST_F(CmdFixture, SaveFileAsRenamesOnlyTheEntryOfThePileShown)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV");
    pile("prj/P2.QEV", PileBytes{.pileNo = "P2"});
    const QString prj = write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 0}}));
    openProject(prj);
    folder("B");
    const QString away = pile("B/P2.QEV", PileBytes{.pileNo = "B2"});
    doc->m_Mru.AddFile(away);
    run(ID_RECENT_PILE_FIRST);
    ASSERT_EQ(doc->GetTitle(), away);

    choose({prjDir + "/P9"});
    run(ID_SAVE_FILE_AS);
    CQevFile written;
    ASSERT_TRUE(doc->LoadObject(prjDir + "/P9.QEV", written, false));
    EXPECT_EQ(pileNo(written), "B2");
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "P2.QEV"}));
    EXPECT_EQ(doc->m_Project.m_arrEntries[1].m_nValid, 0);
    EXPECT_EQ(doc->GetTitle(), away);
    EXPECT_EQ(doc->m_bProjectModified, 0);

    // The entry of the pile shown takes the name.
    ASSERT_TRUE(doc->OpenProjectFile(1));
    choose({prjDir + "/P8"});
    run(ID_SAVE_FILE_AS);
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "P8.QEV"}));
    EXPECT_EQ(doc->GetTitle(), prjDir + "/P8.QEV");
    EXPECT_EQ(doc->m_nCurProjectIndex, 1);
}

// An entry's key is which entry it is: it stays with the entry through a new order, a rename,
// its validity and the removal of others; a new entry, and every entry read again from the
// project file, has a key no other had; the key is not stored. Save File As onto a listed
// file makes the row shown that file's entry; Save Project As makes another project.
TEST_F(CmdFixture, AnEntrysKeyStaysWithTheEntryAndIsNeverStored)
{
    const QString prjDir = folder("prj");
    for (const char* p : {"P1", "P2", "P3", "P4"})
        pile(QStringLiteral("prj/%1.QEV").arg(QLatin1String(p)), PileBytes{.pileNo = p});
    const QString prj = write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}, {"P3.QEV", 0}}));
    openProject(prj);
    const auto keys = [this] {
        std::vector<uint64_t> k;
        for (int i = 0; i < doc->m_Project.m_nEntries; ++i)
            k.push_back(doc->EntryKey(i));
        return k;
    };
    const std::vector<uint64_t> k = keys();
    ASSERT_EQ(k.size(), 3u);
    EXPECT_NE(k[0], 0u);
    EXPECT_NE(k[0], k[1]);
    EXPECT_NE(k[1], k[2]);
    EXPECT_NE(k[0], k[2]);

    ASSERT_TRUE(doc->ReorderProjectEntries({2, 0, 1}));
    EXPECT_EQ(keys(), (std::vector<uint64_t>{k[2], k[0], k[1]}));
    ASSERT_TRUE(doc->RenameProjectEntry(2, QStringLiteral("R2")));
    doc->ToggleEntriesValid({0, 2});
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"P3.QEV", "P1.QEV", "R2.QEV"}));
    EXPECT_EQ(keys(), (std::vector<uint64_t>{k[2], k[0], k[1]}));
    doc->AddFilesToProjectList({prjDir + "/P4.QEV"});
    const std::vector<uint64_t> added = keys();
    ASSERT_EQ(added.size(), 4u);
    EXPECT_TRUE(std::find(k.begin(), k.end(), added[3]) == k.end()) << "a new entry, a new key";
    ASSERT_TRUE(doc->RemoveFilesFromProject({0}, false));
    EXPECT_EQ(keys(), (std::vector<uint64_t>{k[0], k[1], added[3]}));

    // Stored: 1892 bytes of project information and 202 per entry, nothing more.
    ASSERT_TRUE(doc->OnCmdMsg(ID_SAVE_PROJECT, nullptr));
    EXPECT_EQ(QFileInfo(prj).size(), 1892 + 3 * 202);
    const uint32_t serial = doc->ProjectSerial();
    openProject(prj);
    EXPECT_NE(doc->ProjectSerial(), serial);
    for (const uint64_t key : keys())
        EXPECT_TRUE(std::find(added.begin(), added.end(), key) == added.end()) << "read again, another entry";

    // The pile shown (P1, row 0) saved onto R2.QEV, which row 1 lists: row 0 is R2's entry now.
    const std::vector<uint64_t> read = keys();
    ASSERT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "R2.QEV", "P4.QEV"}));
    choose({prjDir + "/R2.QEV"});
    run(ID_SAVE_FILE_AS);
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"R2.QEV", "P4.QEV"}));
    EXPECT_EQ(keys(), (std::vector<uint64_t>{read[1], read[2]}));

    const uint32_t before = doc->ProjectSerial();
    choose({prjDir + "/Other.DLX"});
    run(ID_SAVE_PROJECT_AS);
    EXPECT_EQ(doc->m_strProjectPath, prjDir + "/Other.DLX");
    EXPECT_NE(doc->ProjectSerial(), before) << "Save Project As makes another project";
    EXPECT_EQ(keys(), (std::vector<uint64_t>{read[1], read[2]}));
}

// Save File As of a pile just acquired is its first save: it gets its file, its title and its
// entry, and is a saved pile afterwards.
TEST_F(CmdFixture, SaveFileAsOfAnAcquiredPileIsItsFirstSave)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV");
    const QString prj = write("prj/A.DLX", projectFile({{"P1.QEV", 1}}));
    openProject(prj);
    acquire("N");
    choose({prjDir + "/N"});
    run(ID_SAVE_FILE_AS);
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->GetTitle(), prjDir + "/N.QEV");
    EXPECT_EQ(doc->m_nCurProjectIndex, 1);
    EXPECT_EQ(doc->m_bPileModified, 0);
    EXPECT_EQ(storedEntries(prj), (QStringList{"P1.QEV", "N.QEV"}));
    EXPECT_TRUE(QFile::exists(prjDir + "/N.QEV"));
    EXPECT_FALSE(enabled(ID_SAVE_FILE));
}

// No to a save question gives the edits up only once something else is shown: a command that
// opens or closes nothing leaves them marked unsaved, the project's as well.
TEST_F(CmdFixture, ACommandThatReplacesNothingKeepsTheEditsUnsaved)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV");
    pile("prj/P2.QEV");
    const QString prj = write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}}));
    const QString damagedPile = write("prj/Bad.QEV", "not a pile file at all");
    const QString damagedProject = write("Bad.DLX", "no project");
    struct Case {
        const char* name;
        std::function<void()> run;
        bool projectAsked;
        std::initializer_list<A> answers = {A::No, A::No};
    };
    const Case cases[] = {
        {"Open File, dialog cancelled", [&] { run(ID_OPEN_FILE); }, true},
        {"Open File, damaged file", [&] { choose({damagedPile}); run(ID_OPEN_FILE); }, true},
        {"Open Project, dialog cancelled", [&] { run(ID_OPEN_PROJECT); }, true},
        {"Open Project, damaged file", [&] { choose({damagedProject}); run(ID_OPEN_PROJECT); }, true},
        {"Open Recent Pile, damaged file",
         [&] {
             doc->m_Mru.AddFile(damagedPile);
             run(ID_RECENT_PILE_FIRST);
         },
         true},
        {"an entry whose file is gone",
         [&] {
             QFile::rename(prjDir + "/P2.QEV", prjDir + "/P2.gone");
             doc->OpenProjectFile(1);
             QFile::rename(prjDir + "/P2.gone", prjDir + "/P2.QEV");
         },
         false},
        {"Close Project, the project's save failing",
         [&] {
             doc->m_strProjectPath = path("gone/A.DLX");
             run(ID_CLOSE_PROJECT);
             doc->m_strProjectPath = prj;
         },
         true, {A::No, A::Yes}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openProject(prj);
        doc->m_PileFile.m_Header.m_nVelocity = 4100;
        doc->m_bPileModified = 1;
        doc->m_bProjectModified = 1;
        scripted.clear();
        scripted.answers.assign(c.answers.begin(), c.answers.end());
        c.run();
        EXPECT_TRUE(asked(msg(198)));
        EXPECT_EQ(asked(msg(187)), c.projectAsked);
        EXPECT_EQ(doc->GetTitle(), prjDir + "/P1.QEV");
        EXPECT_EQ(doc->m_PileFile.m_Header.m_nVelocity, 4100);
        EXPECT_EQ(doc->m_bPileModified, 1);
        EXPECT_EQ(doc->m_bProjectModified, 1);
        EXPECT_TRUE(enabled(ID_SAVE_FILE));
        // Given up at last, so the next case opens without a question.
        doc->m_bPileModified = 0;
        doc->m_bProjectModified = 0;
    }
}

// A pile stepped back or forth differs from its file: Save File is offered again.
TEST_F(CmdFixture, UndoAndRedoMarkThePileModified)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV");
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}})));
    doc->m_pUndo->Push(*doc);
    doc->m_PileFile.m_Header.m_nVelocity = 4100;
    doc->m_bPileModified = 1;
    run(ID_SAVE_FILE);
    ASSERT_FALSE(enabled(ID_SAVE_FILE));

    run(ID_UNDO);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_nVelocity, 3800);
    EXPECT_EQ(doc->m_bPileModified, 1);
    EXPECT_TRUE(enabled(ID_SAVE_FILE));

    run(ID_SAVE_FILE);
    run(ID_REDO);
    EXPECT_EQ(doc->m_PileFile.m_Header.m_nVelocity, 4100);
    EXPECT_EQ(doc->m_bPileModified, 1);
}

// Save Project As into a folder that holds the pile shown under its name, No to replacing it:
// the pile stays on its own file, its edits are saved there, and the refused file is kept.
TEST_F(CmdFixture, ACopyRefusedBySaveProjectAsStaysRefused)
{
    const QString prjDir = folder("prj");
    pile("prj/P1.QEV");
    pile("prj/P2.QEV", PileBytes{.pileNo = "P2"});
    openProject(write("prj/Job.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}})));
    const QString dst = folder("B");
    const QByteArray kept = pileFile(PileBytes{.pileNo = "B1"});
    write("B/P1.QEV", kept);
    doc->m_PileFile.m_Header.m_nVelocity = 4100;
    doc->m_bPileModified = 1;
    scripted.clear();
    choose({dst + "/Moved.DLX"});
    answer({A::No});
    run(ID_SAVE_PROJECT_AS);
    EXPECT_TRUE(askedToReplace(dst + "/P1.QEV"));
    EXPECT_EQ(readBytes(dst + "/P1.QEV"), kept);
    EXPECT_TRUE(QFile::exists(dst + "/P2.QEV"));
    // The P1.QEV kept there is another pile: the new project leaves it out, and says so.
    EXPECT_EQ(storedEntries(dst + "/Moved.DLX"), (QStringList{"P2.QEV"}));
    EXPECT_TRUE(told(QStringLiteral("These piles are left out of the project in the new folder:\nP1.QEV: the file of this name there was kept")));
    EXPECT_EQ(doc->GetTitle(), prjDir + "/P1.QEV");
    EXPECT_EQ(doc->m_nCurProjectIndex, -1);
    EXPECT_EQ(doc->m_bPileModified, 0);
    CQevFile saved;
    ASSERT_TRUE(doc->LoadObject(prjDir + "/P1.QEV", saved, false));
    EXPECT_EQ(saved.m_Header.m_nVelocity, 4100);
}

// Adding a file whose copy would replace the pile shown: its edits are asked about first,
// and the copy is shown once it landed; a refused copy keeps the pile and its edits.
TEST_F(CmdFixture, AddingAFileOverThePileShownAsksAboutItsEditsAndShowsTheCopy)
{
    struct Case {
        const char* name;
        A edits, replace;
        bool replaced;      // the copy landed and is shown
        int16_t onDisk;     // the velocity in the project's P1.QEV afterwards
        int32_t modified;   // the pile's flag afterwards
    };
    const Case cases[] = {
        {"edits given up, copy made", A::No, A::Yes, true, 3800, 0},
        {"edits given up, copy refused", A::No, A::No, false, 3800, 1},
        {"edits saved, copy refused", A::Yes, A::No, false, 4100, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString prjDir = folder(QStringLiteral("p%1/prj").arg(++n));
        const QString other = folder(QStringLiteral("p%1/C").arg(n));
        write(QStringLiteral("p%1/prj/P1.QEV").arg(n), pileFile(PileBytes{.pileNo = "P1"}));
        const QByteArray copy = pileFile(PileBytes{.pileNo = "C1"});
        write(QStringLiteral("p%1/C/P1.QEV").arg(n), copy);
        openProject(write(QStringLiteral("p%1/prj/A.DLX").arg(n), projectFile({{"P1.QEV", 1}})));
        doc->m_PileFile.m_Header.m_nVelocity = 4100;
        doc->m_bPileModified = 1;
        scripted.clear();
        choose({other + "/P1.QEV"});
        answer({A::Yes, c.edits, c.replace});
        EXPECT_TRUE(doc->AddFilesToProject());
        EXPECT_TRUE(asked(msg(198)));
        EXPECT_TRUE(askedToReplace(prjDir + "/P1.QEV"));
        EXPECT_EQ(readBytes(prjDir + "/P1.QEV") == copy, c.replaced);
        CQevFile onDisk;
        ASSERT_TRUE(doc->LoadObject(prjDir + "/P1.QEV", onDisk, false));
        if (!c.replaced) {
            EXPECT_EQ(onDisk.m_Header.m_nVelocity, c.onDisk);
        }
        EXPECT_EQ(pileNo(doc->m_PileFile), c.replaced ? "C1" : "P1");
        EXPECT_EQ(doc->m_PileFile.m_Header.m_nVelocity, c.replaced ? 3800 : 4100);
        EXPECT_EQ(doc->m_bPileModified, c.modified);
        EXPECT_EQ(entryNames(doc->m_Project), QStringList{"P1.QEV"});
        EXPECT_EQ(doc->m_nCurProjectIndex, 0);
        doc->m_bPileModified = 0;
    }
}

// A name that the entry's 100 bytes of code page 936 cannot hold whole is refused with a
// message before anything is written, wherever a file name becomes an entry.
TEST_F(CmdFixture, ANameAnEntryCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    const QString prjDir = folder("prj");
    const QString other = folder("other");
    pile("prj/P1.QEV");
    const QString prj = write("prj/A.DLX", projectFile({{"P1.QEV", 1}}));
    const QByteArray stored = readBytes(prj);
    const QString names[] = {QString::fromUtf8("Pile-ñ"), QString(200, u'x')};
    for (const QString& stem : names) {
        SCOPED_TRACE(qPrintable(stem.left(10)));
        const QString name = stem + ".QEV";
        // A long name by its two ends, so that the reason stays in sight.
        const QString shown = name.size() > 49 ? name.left(24) + QChar(0x2026) + name.right(24) : name;
        // One too long for the list says so, with the list's limit.
        const QString refusal = name.size() > 99 ? shown + "\nThe project's list holds file names of at most 99 bytes."
                                                 : shown + " contains an invalid path.";

        openProject(prj);
        scripted.clear();
        choose({prjDir + "/" + stem});
        run(ID_SAVE_FILE_AS);
        EXPECT_TRUE(told(refusal));
        EXPECT_FALSE(QFile::exists(prjDir + "/" + name));
        EXPECT_EQ(entryNames(doc->m_Project), QStringList{"P1.QEV"});
        EXPECT_EQ(doc->GetTitle(), prjDir + "/P1.QEV");

        acquire("N");
        scripted.clear();
        choose({prjDir + "/" + stem});
        run(ID_SAVE_FILE);
        EXPECT_TRUE(told(refusal));
        EXPECT_FALSE(QFile::exists(prjDir + "/" + name));
        EXPECT_EQ(doc->m_nPileState, PileAcquired);
        EXPECT_EQ(readBytes(prj), stored);

        pile("other/" + name);
        scripted.clear();
        choose({other + "/" + name});
        answer({A::Yes});
        doc->AddFilesToProject();
        EXPECT_TRUE(told(refusal));
        EXPECT_FALSE(QFile::exists(prjDir + "/" + name));
        EXPECT_EQ(entryNames(doc->m_Project), QStringList{"P1.QEV"});
        doc->m_bPileModified = 0;
        doc->m_bProjectModified = 0;
    }
}

// A backslash typed in the file dialog's name is a folder separator: ".\1-2" is the project's
// own 1-2.QEV, whose entry gives way to the renamed one, and no file of that odd name appears.
TEST_F(CmdFixture, ABackslashTypedInSaveFileAsSeparatesFolders)
{
    for (const QString& typed : {QStringLiteral(".\\1-2"), QStringLiteral("sub\\..\\1-2")}) {
        SCOPED_TRACE(qPrintable(typed));
        QDir(path("prj")).removeRecursively();
        const QString prjDir = folder("prj");
        pile("prj/1-1.QEV", PileBytes{.pileNo = "1-1"});
        pile("prj/1-2.QEV", PileBytes{.pileNo = "1-2"});
        openProject(write("prj/A.DLX", projectFile({{"1-1.QEV", 1}, {"1-2.QEV", 1}})));
        choose({prjDir + "/" + typed});
        run(ID_SAVE_FILE_AS);
        EXPECT_EQ(QDir(prjDir).entryList(QDir::Files, QDir::Name), (QStringList{"1-1.QEV", "1-2.QEV", "A.DLX"}));
        CQevFile written;
        ASSERT_TRUE(doc->LoadObject(prjDir + "/1-2.QEV", written, false));
        EXPECT_EQ(pileNo(written), "1-1");
        EXPECT_EQ(entryNames(doc->m_Project), QStringList{"1-2.QEV"});
        EXPECT_EQ(doc->GetTitle(), prjDir + "/1-2.QEV");
        EXPECT_EQ(doc->m_nCurProjectIndex, 0);
    }
}

// On a file system that ignores letter case "1-2.QEV" and a listed "1-2.qev" are one file
// (a hard link stands in for it here): the save finds that entry by the file, so one file
// keeps one entry.
TEST_F(CmdFixture, ASaveOverAListedFileUnderAnotherSpellingLeavesOneEntry)
{
    const QString prjDir = folder("prj");
    pile("prj/1-1.QEV", PileBytes{.pileNo = "1-1"});
    pile("prj/1-2.qev", PileBytes{.pileNo = "1-2"});
    ASSERT_TRUE(hardLink(prjDir + "/1-2.qev", prjDir + "/1-2.QEV"));
    const QString prj = write("prj/A.DLX", projectFile({{"1-1.QEV", 1}, {"1-2.qev", 1}}));
    openProject(prj);
    choose({prjDir + "/1-2"});
    run(ID_SAVE_FILE_AS);
    EXPECT_EQ(entryNames(doc->m_Project), QStringList{"1-2.QEV"});
    EXPECT_EQ(doc->m_nCurProjectIndex, 0);

    // The first save of an acquired pile under the other spelling.
    ASSERT_TRUE(writeBytes(prj, projectFile({{"1-2.qev", 1}})));
    ASSERT_TRUE(QFile::remove(prjDir + "/1-2.QEV"));
    ASSERT_TRUE(hardLink(prjDir + "/1-2.qev", prjDir + "/1-2.QEV"));
    openProject(prj);
    acquire("N");
    choose({prjDir + "/1-2"});
    run(ID_SAVE_FILE);
    EXPECT_EQ(storedEntries(prj), QStringList{"1-2.qev"});
    EXPECT_EQ(doc->m_nCurProjectIndex, 0);
}

// A saved project whose list became empty when it was opened shows no pile, and keeps its
// folder: a file added from elsewhere is copied into it.
TEST_F(CmdFixture, ASavedProjectWithAnEmptyListKeepsItsFolder)
{
    folder("before");
    pile("before/B1.QEV", PileBytes{.pileNo = "B1"});
    openProject(write("before/B.DLX", projectFile({{"B1.QEV", 1}})));
    ASSERT_EQ(doc->m_nPileState, PileOnDisk);

    const QString prjDir = folder("prj");
    const QString prj = write("prj/A.DLX", projectFile({{"Gone.QEV", 1}}));
    scripted.clear();
    choose({prj});
    run(ID_OPEN_PROJECT);
    EXPECT_TRUE(told(FormatLang(msg(200), {1})));
    EXPECT_EQ(doc->m_Project.m_nEntries, 0);
    EXPECT_EQ(doc->m_nPileState, NoPile);
    EXPECT_EQ(doc->m_bNothingShown, 1);
    EXPECT_EQ(doc->m_nCurProjectIndex, -1);

    const QString other = folder("other");
    pile("other/X.QEV", PileBytes{.pileNo = "X"});
    choose({other + "/X.QEV"});
    answer({A::Yes});
    ASSERT_TRUE(doc->AddFilesToProject());
    EXPECT_EQ(doc->m_strProjectDir, prjDir);
    EXPECT_TRUE(QFile::exists(prjDir + "/X.QEV"));
    run(ID_SAVE_PROJECT);
    EXPECT_EQ(storedEntries(prj), QStringList{"X.QEV"});
}

// The counts stored with the project are those of its entries: the first save of an acquired
// pile counts its new entry, and a changed valid set is gathered again when the project is saved.
TEST_F(CmdFixture, TheStoredCountsMatchTheEntries)
{
    const QString prjDir = folder("prj");
    for (const char* p : {"P1", "P2", "P3", "P4"})
        pile(QStringLiteral("prj/%1.QEV").arg(p), PileBytes{.pileNo = p});
    const QString prj =
        write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}, {"P3.QEV", 1}, {"P4.QEV", 1}}));
    openProject(prj);
    acquire("N");
    choose({prjDir + "/N"});
    run(ID_SAVE_FILE);
    ASSERT_EQ(storedEntries(prj).size(), 5);
    EXPECT_EQ(storedWord(prj, kTotalPiles), 5);
    EXPECT_EQ(storedWord(prj, kPilesCounted), 5);
    EXPECT_EQ(storedWord(prj, kClassICount), 5);

    // Two piles left out of the valid set, as the list's check boxes do it.
    doc->m_Project.m_arrEntries[1].m_nValid = 0;
    doc->m_Project.m_arrEntries[3].m_nValid = 0;
    doc->m_bProjectModified = 1;
    run(ID_SAVE_PROJECT);
    EXPECT_EQ(storedWord(prj, kPilesCounted), 3);
    EXPECT_EQ(storedWord(prj, kClassICount), 3);

    // A site started empty and filled by sampling counts its first pile.
    SetBoardProbe([] { return true; });
    confirmProjectInfo("Site");
    scripted.clear();
    answer({A::Yes});
    run(ID_NEW_PROJECT);
    SetBoardProbe({});
    ASSERT_EQ(doc->m_nPileState, PileAcquired);
    acquire("S1");
    const QString f = folder("F");
    choose({f + "/S1"});
    run(ID_SAVE_FILE);
    EXPECT_EQ(storedEntries(f + "/Site/Site.DLX"), QStringList{"S1.QEV"});
    EXPECT_EQ(storedWord(f + "/Site/Site.DLX", kTotalPiles), 1);
}

// A file of the project's folder whose name no entry can hold is neither offered at the
// opening nor added with the others.
TEST_F(CmdFixture, TheOpeningOffersOnlyFilesAnEntryCanHold)
{
    const QString prjDir = folder("prj");
    pile("prj/A.QEV");
    const QString odd = QString::fromUtf8("Pile-ñ.QEV");
    pile("prj/" + odd);
    const QString prj = write("prj/Job.DLX", projectFile({{"A.QEV", 1}}));
    openProject(prj);
    EXPECT_TRUE(scripted.shown.empty()) << qPrintable(shown().join(u'|'));

    pile("prj/B.QEV");
    scripted.clear();
    answer({A::Yes});
    openProject(prj);
    EXPECT_TRUE(asked(FormatLang(msg(202), {1})));
    EXPECT_FALSE(told(odd + " contains an invalid path.")) << "what is not offered is not added";
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"A.QEV", "B.QEV"}));
}
