// The project's list as the user keeps it: a total of piles the user typed stays theirs, and
// two files whose names differ only in letter case (on a disk that tells them apart) stay
// two files, each its own entry's.
#include "CommandIds.h"
#include "DocCommandsSupport.h"
#include "common/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace xoq;
using namespace xoqtest;
using A = Prompt::Answer;

// Project Information holds a typed total (a site of 120 piles, three of them listed): no
// change of the list and no save puts the entries' count in its place.
TEST_F(CmdFixture, ATypedTotalOfPilesStaysThroughEveryChangeOfTheList)
{
    const struct {
        const char* what;
        std::function<void(CmdFixture&)> change;
    } cases[] = {
        {"a sort", [](CmdFixture& f) { EXPECT_TRUE(f.doc->ReorderProjectEntries({2, 0, 1, 3})); }},
        {"a tick", [](CmdFixture& f) { f.doc->ToggleEntriesValid({1}); }},
        {"a rename", [](CmdFixture& f) { EXPECT_TRUE(f.doc->RenameProjectEntry(2, QStringLiteral("R3"))); }},
        {"a removal", [](CmdFixture& f) { EXPECT_TRUE(f.doc->RemoveFilesFromProject({1}, false)); }},
        {"a deletion", [](CmdFixture& f) {
             f.answer({A::Yes});
             EXPECT_TRUE(f.doc->RemoveFilesFromProject({2}, true));
         }},
        {"the opening's drop", [](CmdFixture& f) {
             ASSERT_TRUE(QFile::remove(f.path("prj/P4.QEV")));
             ASSERT_TRUE(f.doc->OnOpenDocument(f.path("prj/A.DLX")));
             EXPECT_EQ(f.doc->m_Project.m_nEntries, 3);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc = std::make_unique<CXoqDoc>();
        QDir(path("prj")).removeRecursively();
        folder("prj");
        for (const char* p : {"P1", "P2", "P3", "P4"})
            pile(QStringLiteral("prj/%1.QEV").arg(p), PileBytes{.pileNo = p});
        const QString prj = write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}, {"P3.QEV", 1}, {"P4.QEV", 1}}, "Site", 120));
        scripted.clear();
        openProject(prj);
        ASSERT_EQ(doc->m_Project.m_Info.m_nTotalPiles, 120);
        c.change(*this);
        EXPECT_EQ(doc->m_Project.m_Info.m_nTotalPiles, 120);
        EXPECT_TRUE(doc->BrokenInvariants().isEmpty()) << qPrintable(doc->BrokenInvariants().join(u'\n'));
        run(ID_SAVE_PROJECT);
        EXPECT_EQ(storedWord(prj, kStoredTotalPiles), 120);
    }
}

// A total that was the count goes on being the count; Add Files sets it to the list,
// whatever was typed before.
TEST_F(CmdFixture, TheTotalFollowsTheListWhileItIsItsCountAndAddFilesSetsIt)
{
    const QString prjDir = folder("prj");
    for (const char* p : {"P1", "P2", "P3"})
        pile(QStringLiteral("prj/%1.QEV").arg(p), PileBytes{.pileNo = p});
    const QString prj = write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}}, "Site", 2));
    openProject(prj);
    ASSERT_TRUE(doc->RemoveFilesFromProject({1}, false));
    EXPECT_EQ(doc->m_Project.m_Info.m_nTotalPiles, 1);

    doc->m_Project.m_Info.m_nTotalPiles = 120;
    choose({prjDir + "/P3.QEV"});
    answer({A::Yes});
    run(ID_ADD_FILES);
    ASSERT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "P3.QEV"}));
    EXPECT_EQ(doc->m_Project.m_Info.m_nTotalPiles, 2);
    run(ID_SAVE_PROJECT);
    EXPECT_EQ(storedWord(prj, kStoredTotalPiles), 2);
}

// Two real files P3.QEV and p3.qev, each with a pile of its own, listed by one project (made
// outside the program): each stays its own entry's, in every command that resolves a name.
struct NamesakesFixture : CmdFixture {
    QString prjDir, big, small, prj;
    void SetUp() override
    {
        prjDir = folder("prj");
        pile("prj/P1.QEV", PileBytes{.pileNo = "P1"});
        big = pile("prj/P3.QEV", PileBytes{.pileNo = "Big3"});
        small = pile("prj/p3.qev", PileBytes{.pileNo = "small3"});
        prj = write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P3.QEV", 1}, {"p3.qev", 1}}));
        openProject(prj);
        ASSERT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "P3.QEV", "p3.qev"})) << "the opening keeps both";
        scripted.clear();
    }
};

TEST_F(NamesakesFixture, SaveProjectAsCopiesEachFileOnceAndAsksNothing)
{
    const QString to = folder("copy");
    choose({to + "/A.DLX"});
    run(ID_SAVE_PROJECT_AS);
    EXPECT_TRUE(scripted.shown.empty()) << qPrintable(shown().join(u'|'));
    EXPECT_EQ(storedPileNo(to + "/P3.QEV"), "Big3");
    EXPECT_EQ(storedPileNo(to + "/p3.qev"), "small3");
    EXPECT_EQ(storedEntries(to + "/A.DLX"), (QStringList{"P1.QEV", "P3.QEV", "p3.qev"}));
    EXPECT_EQ(doc->m_Project.m_Info.m_nPilesCounted, 3) << "each pile counted once";
    EXPECT_TRUE(doc->BrokenInvariants().isEmpty()) << qPrintable(doc->BrokenInvariants().join(u'\n'));
}

TEST_F(NamesakesFixture, DeleteForEverOfTheRowShownShowsItsPileNoMore)
{
    ASSERT_TRUE(doc->OpenProjectFile(2));
    ASSERT_EQ(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), "small3");
    answer({A::Yes});
    ASSERT_TRUE(doc->RemoveFilesFromProject({2}, true));
    EXPECT_FALSE(QFile::exists(small));
    EXPECT_TRUE(QFile::exists(big));
    EXPECT_NE(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), "small3");
    EXPECT_NE(doc->PileFile(), small);
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "P3.QEV"}));
    EXPECT_TRUE(doc->BrokenInvariants().isEmpty()) << qPrintable(doc->BrokenInvariants().join(u'\n'));
}

TEST_F(NamesakesFixture, AnEntryWhoseFileIsGoneNeverTakesItsNamesakesFile)
{
    ASSERT_TRUE(doc->OpenProjectFile(1));
    ASSERT_TRUE(QFile::remove(big));
    EXPECT_TRUE(doc->BrokenInvariants().filter(QStringLiteral("name one file")).isEmpty())
        << qPrintable(doc->BrokenInvariants().join(u'\n'));
    EXPECT_EQ(doc->m_nCurProjectIndex, 1) << "the entry still names its gone file";
    doc->MarkPileEdited();
    choose({small});
    run(ID_SAVE_FILE_AS);
    EXPECT_EQ(storedPileNo(small), "Big3");
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "p3.qev"}));
    EXPECT_EQ(doc->m_nCurProjectIndex, 1);
    EXPECT_EQ(doc->PileFile(), small);
    EXPECT_TRUE(doc->BrokenInvariants().isEmpty()) << qPrintable(doc->BrokenInvariants().join(u'\n'));
}

// A name that only differs from a listed one in letter case is still refused, but the listed
// name itself is the entry's, whatever spelling is listed beside it.
TEST_F(NamesakesFixture, AListedNameIsItsOwnEntrysAndAThirdSpellingIsRefused)
{
    const QString outside = folder("out");
    const QString again = pile("out/p3.qev", PileBytes{.pileNo = "again3"});
    pile("out/P3.qev", PileBytes{.pileNo = "third3"});
    choose({again});
    answer({A::Yes, A::Yes});  // the chosen files; replace the listed p3.qev
    run(ID_ADD_FILES);
    EXPECT_EQ(storedPileNo(small), "again3");
    EXPECT_EQ(storedPileNo(big), "Big3");
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"P1.QEV", "P3.QEV", "p3.qev"}));

    scripted.clear();
    choose({outside + "/P3.qev"});
    answer({A::Yes});
    run(ID_ADD_FILES);
    EXPECT_TRUE(told(QStringLiteral("P3.qev\nThe project lists P3.QEV, a name that differs only in letter case.")))
        << qPrintable(shown().join(u'|'));
    EXPECT_FALSE(QFile::exists(prjDir + "/P3.qev"));
    EXPECT_EQ(storedPileNo(big), "Big3");
}

// The pile shown, deleted for ever, whose namesake's entry names no file either (deleted
// behind the program's back): that entry does not take the deleted pile for its own.
TEST_F(NamesakesFixture, APileDeletedForEverGoesEvenWhenItsNamesakesFileIsGoneToo)
{
    ASSERT_TRUE(doc->OpenProjectFile(2));
    ASSERT_TRUE(QFile::remove(big));
    answer({A::Yes});
    ASSERT_TRUE(doc->RemoveFilesFromProject({2}, true));
    EXPECT_FALSE(QFile::exists(small));
    EXPECT_NE(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), "small3");
    EXPECT_NE(doc->m_nCurProjectIndex, 1) << "the gone P3.QEV's entry is not the deleted pile's";
}

// A pile of the folder that no row lists, whose file someone else deleted: a row of another
// letter case with a file of its own is not its row.
TEST_F(NamesakesFixture, AGoneFileIsNoRowsWhoseOwnFileIsThere)
{
    ASSERT_TRUE(doc->OpenProjectFile(1));
    // The first row's file emptied: taking P3.QEV's row out leaves P3.QEV shown, in no row.
    ASSERT_TRUE(writeBytes(path("prj/P1.QEV"), {}));
    ASSERT_TRUE(doc->RemoveFilesFromProject({1}, false));
    ASSERT_EQ(doc->PileFile(), big);
    ASSERT_EQ(doc->m_nCurProjectIndex, -1);
    ASSERT_TRUE(QFile::remove(big));
    ASSERT_TRUE(doc->ReorderProjectEntries({1, 0}));
    EXPECT_EQ(doc->m_nCurProjectIndex, -1) << "p3.qev's own file is there: it is not P3.QEV's row";
}

// The pile shown whose file someone else deleted, its namesake's row removed: its row now names
// the namesake's file in another letter case, and Save Project As copies that one under the
// row. The pile shown is not bound to a copy of another pile: it has no file, and its save asks
// where it goes, so that no pile is written over the other's copy.
TEST_F(NamesakesFixture, ThePileShownFollowsNoCopyOfAnotherPile)
{
    ASSERT_TRUE(doc->OpenProjectFile(1));
    ASSERT_TRUE(QFile::remove(big));
    ASSERT_TRUE(doc->RemoveFilesFromProject({2}, false));
    const QString to = folder("copy");
    scripted.clear();
    choose({to + "/A.DLX"});
    run(ID_SAVE_PROJECT_AS);
    EXPECT_EQ(storedPileNo(to + "/p3.qev"), "small3") << "the row's file, copied";
    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), "Big3");
    EXPECT_EQ(doc->PileFile(), QString()) << "no file holds the pile shown";
    EXPECT_EQ(doc->GetTitle(), to + "/P3.QEV");
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->m_bPileModified, 1);
    EXPECT_EQ(doc->m_nCurProjectIndex, -1);
    EXPECT_TRUE(doc->BrokenInvariants().isEmpty()) << qPrintable(doc->BrokenInvariants().join(u'\n'));

    // Save File asks where, proposing the row's own name; Cancel writes nothing.
    scripted.clear();
    scripted.choosers.clear();
    choose({QString()});
    EXPECT_FALSE(doc->OnSaveFile());
    ASSERT_EQ(scripted.choosers.size(), 1u);
    EXPECT_EQ(scripted.choosers[0].kind, "save");
    EXPECT_EQ(scripted.choosers[0].start, to + "/P3");
    EXPECT_EQ(QDir(to).entryList(QDir::Files), (QStringList{"A.DLX", "P1.QEV", "p3.qev"}));

    choose({to + "/P3.QEV"});
    EXPECT_TRUE(doc->OnSaveFile());
    EXPECT_EQ(storedPileNo(to + "/P3.QEV"), "Big3");
    EXPECT_EQ(storedPileNo(to + "/p3.qev"), "small3") << "the other's copy kept";
    EXPECT_EQ(doc->PileFile(), to + "/P3.QEV");
    EXPECT_EQ(doc->m_bPileModified, 0);
    EXPECT_EQ(doc->m_nCurProjectIndex, 1) << "the row finds its own name again";
    EXPECT_TRUE(doc->BrokenInvariants().isEmpty()) << qPrintable(doc->BrokenInvariants().join(u'\n'));
}

// A row that finds its file in another letter case, copied into a folder that holds a file of
// the row's own name in yet another case: the copy keeps its file's name, and the row takes it,
// so that in the new folder it names its copy and not the folder's other pile.
TEST_F(CmdFixture, ARowNamesItsCopyInTheNewFolder)
{
    folder("prj");
    pile("prj/p1.qev", PileBytes{.pileNo = "a1"});
    pile("prj/P2.QEV", PileBytes{.pileNo = "P2"});
    openProject(write("prj/A.DLX", projectFile({{"P1.qev", 1}, {"P2.QEV", 1}})));
    ASSERT_EQ(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), "a1");
    const QString to = folder("copy");
    pile("copy/P1.QEV", PileBytes{.pileNo = "B1"});
    pile("copy/p1.qev", PileBytes{.pileNo = "old"});
    scripted.clear();
    choose({to + "/A.DLX"});
    answer({A::Yes});
    run(ID_SAVE_PROJECT_AS);
    EXPECT_TRUE(askedToReplace(to + "/p1.qev")) << qPrintable(shown().join(u'|'));
    EXPECT_EQ(storedPileNo(to + "/p1.qev"), "a1");
    EXPECT_EQ(storedPileNo(to + "/P1.QEV"), "B1") << "the folder's own pile kept";
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"p1.qev", "P2.QEV"}));
    EXPECT_EQ(storedEntries(to + "/A.DLX"), (QStringList{"p1.qev", "P2.QEV"}));
    EXPECT_EQ(doc->PileFile(), to + "/p1.qev");
    EXPECT_EQ(doc->m_nCurProjectIndex, 0);
    EXPECT_TRUE(doc->BrokenInvariants().isEmpty()) << qPrintable(doc->BrokenInvariants().join(u'\n'));
}
