// The project commands driven through the document: new, open, recent, save, save as,
// close, add files, project information and statistics.
#include "CommandIds.h"
#include "DocCommandsSupport.h"
#include "SamplingEntry.h"
#include "common/TextFormat.h"
#include "records/IniData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

using namespace xoq;
using namespace xoqtest;
using A = Prompt::Answer;

namespace {

QString addQuestion()
{
    return CmdFixture::msg(189) + CmdFixture::msg(190) + CmdFixture::msg(191) + CmdFixture::msg(192);
}

const QString kFillBySampling = QStringLiteral("No pile files were added. Start the project empty and fill it by sampling?");

}

TEST_F(CmdFixture, EveryFileCommandHasItsHandlerAndEnablingRule)
{
    for (CommandId id : {ID_NEW_PROJECT, ID_OPEN_PROJECT, ID_OPEN_FILE, ID_SAVE_FILE_AS, ID_ADD_FILES, ID_PROJECT_INFO,
                         ID_STATISTICS})
        EXPECT_TRUE(doc->HasCommandHandler(id)) << id;
    for (CommandId id = ID_RECENT_PILE_FIRST; id <= ID_RECENT_PROJECT_LAST; ++id)
        EXPECT_TRUE(doc->HasCommandHandler(id)) << id;
    // New and Open are always enabled: no update handler of their own.
    EXPECT_FALSE(doc->HasUpdateHandler(ID_NEW_PROJECT));
    EXPECT_FALSE(doc->HasUpdateHandler(ID_OPEN_PROJECT));
    EXPECT_FALSE(doc->HasUpdateHandler(ID_OPEN_FILE));

    struct Case {
        int project, pile;
        bool projectCommands, saveFileAs;
    } cases[] = {{NoProject, NoPile, false, false},
                 {ProjectOnDisk, NoPile, true, false},
                 {ProjectNew, PileAcquired, true, true},
                 {NoProject, PileOnDisk, false, true}};
    for (const Case& c : cases) {
        doc->m_nProjectState = c.project;
        doc->m_nPileState = c.pile;
        for (CommandId id : {ID_ADD_FILES, ID_PROJECT_INFO, ID_STATISTICS})
            EXPECT_EQ(enabled(id), c.projectCommands) << id << " project " << c.project;
        EXPECT_EQ(enabled(ID_SAVE_FILE_AS), c.saveFileAs) << "pile " << c.pile;
    }
}

TEST_F(CmdFixture, NewProjectTakesTheDialogThenTheFiles)
{
    const QString src = folder("site");
    pile("site/A.QEV");
    pile("site/B.QEV");
    confirmProjectInfo("Job");
    choose({src + "/A.QEV\n" + src + "/B.QEV"});
    answer({A::Yes});
    run(ID_NEW_PROJECT);

    EXPECT_EQ(dialogs, std::vector<QString>{"CDIALOGCOMINFO"});
    ASSERT_EQ(scripted.choosers.size(), 1u);
    EXPECT_EQ(scripted.choosers[0].filter, msg(188));
    EXPECT_TRUE(asked(addQuestion()));
    EXPECT_EQ(doc->m_nProjectState, ProjectNew);
    EXPECT_EQ(doc->m_bProjectModified, 1);
    EXPECT_EQ(doc->m_pProjectInfo, &doc->m_Project.m_Info);
    EXPECT_EQ(doc->m_strProjectDir, src);
    EXPECT_EQ(doc->m_strProjectPath, src + "/Job.DLX");
    EXPECT_FALSE(QFile::exists(src + "/Job.DLX")) << "a new project lives in memory until saved";
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"A.QEV", "B.QEV"}));
    EXPECT_EQ(doc->m_Project.m_arrEntries[0].m_nValid, 0);
    EXPECT_EQ(doc->m_Project.m_Info.m_nEntryCount, 2);
    EXPECT_EQ(doc->m_Project.m_Info.m_nTotalPiles, 2);
    // Entry 0 is the current pile.
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->GetTitle(), src + "/A.QEV");
    EXPECT_EQ(GetProfileString("K4Qev", "DefaultDir"), src);
    // The dialog's information is the settings' template, in the file as well.
    CIniData stored;
    stored.Read(CXoqDoc::SettingsPath());
    EXPECT_EQ(CQevPileInfo::FieldText(stored.m_ComInfo.m_szProjectName), "Job");
    EXPECT_EQ(stored.m_bComInfoConfirmed, 1);
}

TEST_F(CmdFixture, NewProjectCancelledKeepsNoProject)
{
    // Cancel in the dialog: nothing stored.
    cancelNextDialog();
    run(ID_NEW_PROJECT);
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(scripted.choosers.empty());
    EXPECT_FALSE(QFile::exists(CXoqDoc::SettingsPath()));
    EXPECT_EQ(doc->m_nProjectState, NoProject);

    // Cancel in the file chooser, and no to filling the project by sampling: still no
    // project, but the template holds the dialog's values.
    confirmProjectInfo("Half");
    answer({A::No});
    run(ID_NEW_PROJECT);
    EXPECT_TRUE(asked(kFillBySampling));
    EXPECT_EQ(doc->m_nProjectState, NoProject);
    EXPECT_EQ(doc->m_bProjectModified, 0);
    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_Settings.m_ComInfo.m_szProjectName), "Half");
    CIniData stored;
    stored.Read(CXoqDoc::SettingsPath());
    EXPECT_EQ(CQevPileInfo::FieldText(stored.m_ComInfo.m_szProjectName), "Half");
}

// A new site has no pile files: with none added, New Project offers to start the project
// empty and runs New Pile. Without a board the project stays new and empty, so New Pile can
// be tried again once the board is connected.
TEST_F(CmdFixture, NewProjectWithoutFilesStartsEmptyForSampling)
{
    struct Case {
        const char* name;
        QString files;
        std::initializer_list<A> answers;
        bool board;
    } cases[] = {
        {"the chooser cancelled", QString(), {A::Yes}, true},
        {"no files in the chosen folder", path("bare/x.QEV"), {A::No, A::Yes}, true},
        {"the add question cancelled", path("prj/A.QEV"), {A::Cancel, A::Yes}, false},
    };
    folder("bare");
    const QString prjDir = folder("prj");
    pile("prj/A.QEV");
    const QString prj = write("prj/Job.DLX", projectFile({{"A.QEV", 1}}));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // A project open before: its folder is no place for the new one.
        openProject(prj);
        ASSERT_EQ(doc->m_strProjectDir, prjDir);
        scripted.clear();
        scripted.choosers.clear();
        SetBoardProbe([board = c.board] { return board; });
        confirmProjectInfo("Site");
        choose({c.files});
        answer(c.answers);
        run(ID_NEW_PROJECT);
        EXPECT_TRUE(asked(kFillBySampling));
        EXPECT_EQ(doc->m_nProjectState, ProjectNew);
        EXPECT_EQ(doc->m_Project.m_nEntries, 0);
        EXPECT_EQ(doc->m_bProjectModified, 0) << "nothing to save before a pile";
        EXPECT_EQ(told(CXoqDoc::kNoBoardText), !c.board);
        EXPECT_EQ(doc->m_nPileState, c.board ? PileAcquired : NoPile);
        EXPECT_TRUE(enabled(ID_NEW_PILE));

        // The first saved pile makes the project's folder beside it.
        if (!c.board)
            continue;
        acquire("S1");
        const QString f = folder(QStringLiteral("F%1").arg(n));
        scripted.choosers.clear();
        choose({f + "/S1"});
        run(ID_SAVE_FILE);
        ASSERT_EQ(scripted.choosers.size(), 1u);
        // The new project has no folder: the folder of the pile-file dialogs, where the
        // project before left its piles.
        EXPECT_EQ(scripted.choosers[0].start, prjDir + "/S1");
        EXPECT_EQ(storedEntries(f + "/Site/Site.DLX"), QStringList{"S1.QEV"});
        EXPECT_TRUE(QFile::exists(f + "/Site/S1.QEV"));
        EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
    }
    SetBoardProbe({});
    EXPECT_EQ(storedEntries(prj), QStringList{"A.QEV"});
}

TEST_F(CmdFixture, AddingFilesFollowsTheThreeWayAnswer)
{
    const QString prjDir = folder("prj");
    pile("prj/A.QEV");
    openProject(write("prj/Job.DLX", projectFile({{"A.QEV", 1}})));
    const QString other = folder("other");
    pile("other/C.QEV");
    pile("other/d.qev");  // lower-case extension: listed as well
    pile("other/A.QEV", PileBytes{.pileNo = "NEW-A"});
    folder("bare");
    write("bare/note.txt", "x");
    doc->m_pUndo->Push(*doc);

    // Cancel in the three-way question adds nothing.
    choose({other + "/C.QEV"});
    answer({A::Cancel});
    EXPECT_FALSE(doc->AddFilesToProject());
    EXPECT_EQ(doc->m_Project.m_nEntries, 1);

    // No: every pile file of the folder; the listed name is copied over after its question.
    scripted.clear();
    choose({other + "/C.QEV"});
    answer({A::No, A::Yes});
    doc->m_bProjectModified = 0;
    EXPECT_TRUE(doc->AddFilesToProject());
    EXPECT_TRUE(askedToReplace(prjDir + "/A.QEV"));
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"A.QEV", "C.QEV", "d.qev"}));
    EXPECT_EQ(doc->m_Project.m_Info.m_nEntryCount, 3);
    EXPECT_EQ(doc->m_Project.m_Info.m_nTotalPiles, 3);
    EXPECT_EQ(doc->m_bProjectModified, 1);
    EXPECT_FALSE(doc->m_pUndo->CanUndo());
    EXPECT_EQ(readBytes(prjDir + "/A.QEV"), readBytes(other + "/A.QEV"));
    EXPECT_TRUE(QFile::exists(prjDir + "/C.QEV"));
    EXPECT_TRUE(QFile::exists(prjDir + "/d.qev"));

    // Yes: only the chosen ones. A file of the project folder reached another way is the
    // project's own file: added without a copy onto itself.
    pile("prj/E.QEV");
    scripted.clear();
    choose({other + "/../prj/E.QEV"});
    answer({A::Yes});
    EXPECT_TRUE(doc->AddFilesToProject());
    EXPECT_EQ(entryNames(doc->m_Project).last(), "E.QEV");
    EXPECT_EQ(scripted.shown.size(), 1u) << "no overwrite question";

    // No, and the chosen file's folder holds no pile file.
    scripted.clear();
    choose({path("bare/note.txt")});
    answer({A::No});
    EXPECT_FALSE(doc->AddFilesToProject());
    EXPECT_EQ(doc->m_Project.m_nEntries, 4);
}

TEST_F(CmdFixture, OpenProjectChecksTheFolderAndOpensTheFirstPile)
{
    const QString prjDir = folder("prj");
    pile("prj/A.QEV");
    pile("prj/New1.QEV");
    pile("prj/New2.QEV");
    write("prj/Empty.QEV", QByteArray());
    const QString prj = write("prj/Job.DLX", projectFile({{"Gone.QEV", 1}, {"A.QEV", 1}, {"Empty.QEV", 1}, {"Gone2.QEV", 0}}));
    WriteProfileString("K4Prj", "DefaultDir", prjDir);
    // A modified pile is asked about before the chooser; a cancelled chooser changes nothing,
    // the pile's edits still marked unsaved after the No.
    doc->m_nPileState = PileOnDisk;
    doc->m_bPileModified = 1;
    answer({A::No});
    run(ID_OPEN_PROJECT);
    EXPECT_TRUE(asked(msg(198)));
    ASSERT_EQ(scripted.choosers.size(), 1u);
    EXPECT_EQ(scripted.choosers[0].start, prjDir);
    EXPECT_EQ(scripted.choosers[0].filter, msg(194));
    EXPECT_EQ(doc->m_nProjectState, NoProject);
    EXPECT_EQ(doc->m_bPileModified, 1);

    scripted.clear();
    choose({prj});
    answer({A::No, A::Yes});  // the pile's edits given up; add the two new files
    run(ID_OPEN_PROJECT);
    EXPECT_TRUE(told(FormatLang(msg(200), {2}) + FormatLang(msg(201), {1})));
    EXPECT_TRUE(asked(FormatLang(msg(202), {2})));
    // An empty file leaves the list, and stays on disk: it is no one's to delete unasked.
    EXPECT_TRUE(QFile::exists(prjDir + "/Empty.QEV"));
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"A.QEV", "New1.QEV", "New2.QEV"}));
    EXPECT_EQ(doc->m_Project.m_arrEntries[1].m_nValid, 0);
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
    EXPECT_EQ(doc->m_bProjectModified, 1);
    EXPECT_EQ(doc->GetPathName(), prj);
    EXPECT_EQ(doc->m_Mru.Projects(), QStringList{prj});
    EXPECT_EQ(GetProfileString("K4Prj", "DefaultDir"), prjDir);
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->GetTitle(), prjDir + "/A.QEV");
    EXPECT_EQ(doc->m_Mru.Files(), QStringList{prjDir + "/A.QEV"});
}

TEST_F(CmdFixture, ARecentProjectThatIsGoneLeavesTheList)
{
    folder("p1");
    folder("p3");
    pile("p1/A.QEV");
    pile("p3/C.QEV");
    const QString one = write("p1/One.DLX", projectFile({{"A.QEV", 1}}));
    const QString three = write("p3/Three.DLX", projectFile({{"C.QEV", 1}}));
    doc->LoadRecentFiles();
    doc->m_Mru.AddProject(three);
    doc->m_Mru.AddProject(path("p2/Two.DLX"));
    doc->m_Mru.AddProject(one);  // [One, Two, Three]

    run(ID_RECENT_PROJECT_FIRST + 1);
    EXPECT_EQ(shown(), QStringList{msg(193)});
    EXPECT_EQ(doc->m_Mru.Projects(), (QStringList{one, three}));
    QSettings ini(dir.path() + "/MruFile.ini", QSettings::IniFormat);
    EXPECT_EQ(ini.value("Mru Project/ProjectNum").toInt(), 2);

    // A slot beyond the list: the message, and the list as it was.
    scripted.clear();
    run(ID_RECENT_PROJECT_FIRST + 3);
    EXPECT_EQ(shown(), QStringList{msg(193)});
    EXPECT_EQ(doc->m_Mru.ProjectCount(), 2);

    // A readable one opens with its first pile, and comes to the front.
    scripted.clear();
    run(ID_RECENT_PROJECT_FIRST + 1);
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
    EXPECT_EQ(doc->m_strProjectPath, three);
    EXPECT_EQ(doc->GetTitle(), path("p3/C.QEV"));
    EXPECT_EQ(doc->m_Mru.Projects(), (QStringList{three, one}));
}

TEST_F(CmdFixture, SavingANewProjectBindsItOnlyWhenWritten)
{
    const QString src = folder("site");
    pile("site/A.QEV");
    confirmProjectInfo("Job");
    choose({src + "/A.QEV"});
    answer({A::Yes});
    run(ID_NEW_PROJECT);
    ASSERT_EQ(doc->m_nProjectState, ProjectNew);
    scripted.clear();
    scripted.choosers.clear();

    // Save Project As is not offered for a new project; Save Project goes through it.
    EXPECT_FALSE(enabled(ID_SAVE_PROJECT_AS));
    // Cancelled: still new, still modified.
    run(ID_SAVE_PROJECT);
    ASSERT_EQ(scripted.choosers.size(), 1u);
    EXPECT_EQ(scripted.choosers[0].start, src + "/Job.DLX");
    EXPECT_EQ(scripted.choosers[0].filter, msg(194));
    EXPECT_EQ(doc->m_nProjectState, ProjectNew);
    EXPECT_EQ(doc->m_bProjectModified, 1);

    // Another folder is refused: nothing saved, still new.
    const QString elsewhere = folder("elsewhere");
    choose({elsewhere + "/Job.DLX"});
    run(ID_SAVE_PROJECT);
    EXPECT_EQ(shown(), QStringList{msg(196)});
    EXPECT_FALSE(QFile::exists(elsewhere + "/Job.DLX"));
    EXPECT_EQ(doc->m_nProjectState, ProjectNew);

    // Another name in the same folder: written, saved, and bound to that name.
    choose({src + "/Other"});
    run(ID_SAVE_PROJECT);
    EXPECT_EQ(storedEntries(src + "/Other.DLX"), QStringList{"A.QEV"});
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
    EXPECT_EQ(doc->m_bProjectModified, 0);
    EXPECT_EQ(doc->m_strProjectPath, src + "/Other.DLX");
    EXPECT_EQ(doc->m_Mru.Project(0), src + "/Other.DLX");
    EXPECT_EQ(GetProfileString("K4Prj", "DefaultDir"), src);

    // The next Save Project writes that file again, with no dialog.
    const size_t choosers = scripted.choosers.size();
    doc->m_bProjectModified = 1;
    QFile::remove(src + "/Other.DLX");
    run(ID_SAVE_PROJECT);
    EXPECT_EQ(scripted.choosers.size(), choosers);
    EXPECT_TRUE(QFile::exists(src + "/Other.DLX"));
    EXPECT_FALSE(QFile::exists(src + "/Job.DLX"));
}

// A new project whose chosen files could none be added has no folder yet, whatever project
// was open before: it takes the folder of the first file it is given, and its file goes
// there at the first save of a sampled pile.
TEST_F(CmdFixture, ANewProjectLivesWhereItsFirstFileIs)
{
    const QString prjDir = folder("prj");
    pile("prj/A.QEV");
    openProject(write("prj/Job.DLX", projectFile({{"A.QEV", 1}})));
    const QString site = folder("site");
    pile("site/S2.QEV", PileBytes{.pileNo = "S2"});
    const QString foreign = write("site/S9.PTE", taggedFile());
    confirmProjectInfo("Site");
    choose({foreign});
    answer({A::Yes});
    run(ID_NEW_PROJECT);
    ASSERT_EQ(doc->m_nProjectState, ProjectNew);
    ASSERT_EQ(doc->m_Project.m_nEntries, 0) << "a foreign file's name is no entry's";

    choose({site + "/S2.QEV"});
    answer({A::Yes});
    run(ID_ADD_FILES);
    ASSERT_EQ(entryNames(doc->m_Project), QStringList{"S2.QEV"});
    acquire("N1");
    scripted.clear();
    choose({path("N1")});
    run(ID_SAVE_FILE);
    EXPECT_EQ(storedEntries(site + "/Site.DLX"), (QStringList{"S2.QEV", "N1.QEV"}));
    EXPECT_TRUE(QFile::exists(site + "/N1.QEV"));
    EXPECT_FALSE(QFile::exists(prjDir + "/Site.DLX")) << "no project file in the folder of the project closed";
    EXPECT_EQ(doc->m_strProjectPath, site + "/Site.DLX");
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
}

TEST_F(CmdFixture, SaveProjectAsIntoAnotherFolderCopiesThePiles)
{
    const QString prjDir = folder("prj");
    pile("prj/A.QEV");
    pile("prj/B.QEV", PileBytes{.pileNo = "B-new"});
    pile("prj/outside.QEV");
    openProject(write("prj/Job.DLX", projectFile({{"A.QEV", 1}, {"B.QEV", 1}, {"../outside.QEV", 0}})));
    const QString dst = folder("copy/dst");
    pile("copy/dst/B.QEV", PileBytes{.pileNo = "B-old"});
    doc->m_PileFile.m_Header.m_nVelocity = 4100;
    doc->m_bPileModified = 1;
    scripted.clear();

    choose({dst + "/Moved.DLX"});
    answer({A::No});  // keep the B.QEV that is there
    run(ID_SAVE_PROJECT_AS);
    EXPECT_TRUE(askedToReplace(dst + "/B.QEV"));
    EXPECT_EQ(readBytes(dst + "/B.QEV"), pileFile(PileBytes{.pileNo = "B-old"}));
    // The stored name reaches no folder but the two projects'.
    EXPECT_TRUE(QFile::exists(dst + "/outside.QEV"));
    EXPECT_FALSE(QFile::exists(path("copy/outside.QEV")));
    // The B.QEV kept is another pile: the project there lists no B.QEV, and says so.
    EXPECT_EQ(storedEntries(dst + "/Moved.DLX"), (QStringList{"A.QEV", "../outside.QEV"}));
    EXPECT_TRUE(told(QStringLiteral("These piles are left out of the project in the new folder:\nB.QEV: the file of this name there was kept")));
    EXPECT_EQ(doc->m_strProjectDir, dst);
    EXPECT_EQ(doc->m_strProjectPath, dst + "/Moved.DLX");
    // The modified pile was saved as its copy in the new folder.
    EXPECT_EQ(doc->GetTitle(), dst + "/A.QEV");
    EXPECT_EQ(doc->m_bPileModified, 0);
    CQevFile copy;
    ASSERT_TRUE(doc->LoadObject(dst + "/A.QEV", copy, false));
    EXPECT_EQ(copy.m_Header.m_nVelocity, 4100);
    EXPECT_EQ(doc->m_Mru.Project(0), dst + "/Moved.DLX");
}

TEST_F(CmdFixture, DecliningTheProjectKeepsThePilesQuestion)
{
    struct Case {
        A pileAnswer;
        int pileFlagAfter;
        bool written;
    } cases[] = {{A::Yes, 0, true}, {A::No, 0, false}};
    for (const Case& c : cases) {
        const QString p = pile("P1.QEV");
        const QByteArray before = readBytes(p);
        ASSERT_TRUE(doc->OnOpenDocument(p));
        doc->SetTitle(p);
        doc->m_PileFile.m_Header.m_nVelocity = 4321;
        doc->m_nProjectState = ProjectOnDisk;
        doc->m_bProjectModified = 1;
        doc->m_bPileModified = 1;
        scripted.clear();
        answer({A::No, c.pileAnswer});
        EXPECT_TRUE(doc->CanCloseFrame());
        EXPECT_EQ(shown(), (QStringList{msg(187), msg(198)}));
        EXPECT_EQ(doc->m_bProjectModified, 0);
        EXPECT_EQ(doc->m_bPileModified, c.pileFlagAfter);
        EXPECT_EQ(readBytes(p) != before, c.written);
    }
}

TEST_F(CmdFixture, CloseProjectEmptiesTheProjectAndShowsNothing)
{
    const QString prjDir = folder("prj");
    pile("prj/A.QEV");
    const QString prj = write("prj/Job.DLX", projectFile({{"A.QEV", 1}}));
    openProject(prj);
    doc->m_pUndo->Push(*doc);
    const int updates = view.updates;
    run(ID_CLOSE_PROJECT);
    EXPECT_EQ(doc->m_nProjectState, NoProject);
    EXPECT_EQ(doc->m_nPileState, NoPile);
    EXPECT_EQ(doc->m_bNothingShown, 1);
    EXPECT_EQ(doc->m_Project.m_nEntries, 0);
    EXPECT_TRUE(doc->m_Project.m_arrEntries.empty());
    EXPECT_EQ(doc->GetTitle(), msg(197));
    EXPECT_FALSE(doc->m_pUndo->CanUndo());
    EXPECT_GT(view.updates, updates);
    // The path, the folder and the record pointer stay.
    EXPECT_EQ(doc->m_strProjectPath, prj);
    EXPECT_EQ(doc->m_strProjectDir, prjDir);
    EXPECT_EQ(doc->m_pProjectInfo, &doc->m_Project.m_Info);
}

TEST_F(CmdFixture, ProjectInfoStoresTheRecordAndTheTemplate)
{
    folder("prj");
    pile("prj/A.QEV");
    openProject(write("prj/Job.DLX", projectFile({{"A.QEV", 1}}, "Old")));
    doc->m_bProjectModified = 0;

    cancelNextDialog();
    run(ID_PROJECT_INFO);
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(doc->m_bProjectModified, 0);
    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_Project.m_Info.m_szProjectName), "Old");

    confirmProjectInfo("Renamed");
    run(ID_PROJECT_INFO);
    EXPECT_EQ(dialogs, (std::vector<QString>{"CDIALOGCOMINFO", "CDIALOGCOMINFO"}));
    EXPECT_EQ(doc->m_bProjectModified, 1);
    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_Project.m_Info.m_szProjectName), "Renamed");
    CIniData stored;
    stored.Read(CXoqDoc::SettingsPath());
    EXPECT_EQ(CQevPileInfo::FieldText(stored.m_ComInfo.m_szProjectName), "Renamed");

    // A closed project's emptied record is not edited.
    run(ID_CLOSE_PROJECT);
    doc->OnProjectInfo();
    EXPECT_EQ(dialogs.size(), 2u);
}

// Statistics are gathered from the files: unsaved edits are asked about first; Yes saves,
// No writes nothing and keeps the edits marked.
TEST_F(CmdFixture, StatisticsAskAboutUnsavedEditsAndNeedTwoValidPiles)
{
    for (const A answer1 : {A::Yes, A::No}) {
        SCOPED_TRACE(answer1 == A::Yes ? "yes" : "no");
        doc = std::make_unique<CXoqDoc>();
        const QString prjDir = folder(answer1 == A::Yes ? "yes" : "no");
        const QString a = pile(QFileInfo(prjDir).fileName() + "/A.QEV");
        pile(QFileInfo(prjDir).fileName() + "/B.QEV");
        openProject(write(QFileInfo(prjDir).fileName() + "/Job.DLX", projectFile({{"A.QEV", 1}, {"B.QEV", 1}})));
        const QByteArray before = readBytes(a);
        doc->m_PileFile.m_Header.m_nVelocity = 4000;
        doc->MarkPileEdited();
        doc->m_bProjectModified = 0;
        scripted.clear();
        answer({answer1});
        cancelNextDialog();
        run(ID_STATISTICS);
        EXPECT_EQ(shown(), QStringList{msg(198)});
        EXPECT_EQ(dialogs.back(), "CStatistDlg");
        CQevFile saved;
        ASSERT_TRUE(doc->LoadObject(a, saved, false));
        EXPECT_EQ(saved.m_Header.m_nVelocity, answer1 == A::Yes ? 4000 : 3800);
        if (answer1 == A::No) {
            EXPECT_EQ(readBytes(a), before);
        }
        EXPECT_EQ(doc->m_bPileModified, answer1 == A::Yes ? 0 : 1);
        EXPECT_EQ(doc->m_PileFile.m_Header.m_nVelocity, 4000);
        EXPECT_EQ(doc->m_Project.m_nValidCount, 2);
        EXPECT_FLOAT_EQ(doc->m_Project.m_Info.m_fMeanVelocity, answer1 == A::Yes ? 3900.0f : 3800.0f);
        EXPECT_EQ(doc->m_bProjectModified, 1);
    }

    // One valid pile: the message instead of the dialog; the project's change is asked about.
    doc->m_Project.m_arrEntries[1].m_nValid = 0;
    scripted.clear();
    answer({A::No, A::No});
    const size_t dialogsBefore = dialogs.size();
    run(ID_STATISTICS);
    EXPECT_EQ(shown(), (QStringList{msg(198), msg(187), msg(207)}));
    EXPECT_EQ(dialogs.size(), dialogsBefore);

    // An acquired pile has no file yet: No writes nothing and the command goes on.
    acquire("N1");
    doc->m_bProjectModified = 0;
    const QStringList files = QDir(path("no")).entryList(QDir::Files);
    scripted.clear();
    answer({A::No});
    run(ID_STATISTICS);
    EXPECT_EQ(shown(), (QStringList{msg(198), msg(207)}));
    EXPECT_EQ(QDir(path("no")).entryList(QDir::Files), files);
    EXPECT_EQ(doc->m_bPileModified, 1);
}
