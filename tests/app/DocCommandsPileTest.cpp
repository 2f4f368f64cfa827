// The pile-file commands driven through the document: open, recent, save, save as, the first
// save of an acquired pile, the loading of project entries and the file copy.
#include "CommandIds.h"
#include "DocCommandsSupport.h"
#include "UploadRecorder.h"
#include "records/IniData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimeZone>

using namespace xoq;
using namespace xoqtest;
using A = Prompt::Answer;

namespace {
const QString kNoRight = QStringLiteral("您没有修改数据的权限，不能回传");
}

TEST_F(CmdFixture, OpenFileClosesTheProjectAndOffersANewOne)
{
    const QString prjDir = folder("prj");
    pile("prj/A.QEV");
    openProject(write("prj/Job.DLX", projectFile({{"A.QEV", 1}})));
    const QString loose = folder("loose");
    pile("loose/P7.QEV", PileBytes{.pileNo = "P7"});
    WriteProfileString("K4Qev", "DefaultDir", loose);
    doc->m_pUndo->Push(*doc);
    scripted.clear();

    // Cancelled: the project and its pile stay.
    run(ID_OPEN_FILE);
    ASSERT_EQ(scripted.choosers.size(), 1u);
    EXPECT_EQ(scripted.choosers[0].start, loose);
    EXPECT_EQ(scripted.choosers[0].filter, msg(188));
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
    EXPECT_EQ(doc->GetTitle(), prjDir + "/A.QEV");

    // No project file beside the chosen one: asked for a new project, declined.
    choose({loose + "/P7.QEV"});
    answer({A::No});
    run(ID_OPEN_FILE);
    EXPECT_EQ(doc->m_nProjectState, NoProject);
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->m_bNothingShown, 0);
    EXPECT_EQ(doc->GetTitle(), loose + "/P7.QEV");
    EXPECT_EQ(doc->GetPathName(), loose + "/P7.QEV");
    EXPECT_FALSE(doc->m_pUndo->CanUndo());
    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), "P7");
    EXPECT_TRUE(asked(msg(295)));
    EXPECT_TRUE(dialogs.empty());

    // Yes runs New Project: its dialog comes up (cancelled here).
    scripted.clear();
    choose({loose + "/P7.QEV"});
    answer({A::Yes});
    cancelNextDialog();
    run(ID_OPEN_FILE);
    EXPECT_EQ(dialogs, std::vector<QString>{"CDIALOGCOMINFO"});

    // With a project file in the folder nothing is asked and that project is not opened.
    scripted.clear();
    choose({prjDir + "/A.QEV"});
    run(ID_OPEN_FILE);
    EXPECT_FALSE(asked(msg(295)));
    EXPECT_EQ(doc->m_nProjectState, NoProject);
    EXPECT_EQ(doc->GetTitle(), prjDir + "/A.QEV");
}

TEST_F(CmdFixture, ARecentPileThatIsGoneLeavesTheList)
{
    const QString a = pile("A.QEV"), c = pile("C.QEV"), d = pile("D.QEV", PileBytes{.pileNo = "D"});
    doc->LoadRecentFiles();
    for (const QString& p : {d, c, path("B.QEV"), a})
        doc->m_Mru.AddFile(p);  // [A, B, C, D]

    run(ID_RECENT_PILE_FIRST + 1);
    EXPECT_EQ(shown(), QStringList{msg(205)});
    EXPECT_EQ(doc->m_Mru.Files(), (QStringList{a, c, d}));
    QSettings ini(dir.path() + "/MruFile.ini", QSettings::IniFormat);
    EXPECT_EQ(ini.value("Mru File/FileNum").toInt(), 3);
    EXPECT_EQ(doc->m_nPileState, NoPile);

    // A readable entry: the pile question first, then the pile; an open project stays open.
    folder("prj");
    pile("prj/A.QEV");
    openProject(write("prj/Job.DLX", projectFile({{"A.QEV", 1}})));
    doc->m_bPileModified = 1;
    doc->m_pUndo->Push(*doc);
    scripted.clear();
    answer({A::No});
    run(ID_RECENT_PILE_FIRST + 3);  // D, now last of four
    EXPECT_EQ(shown(), QStringList{msg(198)});
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_FALSE(doc->m_pUndo->CanUndo());
    EXPECT_EQ(doc->GetTitle(), d);
    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), "D");
    EXPECT_EQ(doc->m_Mru.File(0), d);
}

TEST_F(CmdFixture, SaveFileUploadsOnlyWhatWasWritten)
{
    // Started on a pile whose folder has gone since.
    folder("gone");
    const QString p = pile("gone/C.QEV");
    ASSERT_TRUE(doc->OnOpenDocument(p));
    doc->SetTitle(p);
    ASSERT_TRUE(QDir(path("gone")).removeRecursively());
    // Complete hand-over parameters without write authority: an upload shows its refusal.
    app.m_UploadParams.m_Username = "u";
    app.m_UploadParams.m_FID = "f";
    app.m_UploadParams.m_Port = "80";
    app.m_UploadParams.m_IP = "127.0.0.1";
    app.m_UploadParams.m_Authority = "A";
    app.m_strCommandLineFile = p;
    doc->m_bPileModified = 1;
    scripted.clear();
    run(ID_SAVE_FILE);
    EXPECT_EQ(shown(), QStringList{noFolder(p)});
    EXPECT_EQ(doc->m_bPileModified, 1);

    folder("gone");
    scripted.clear();
    run(ID_SAVE_FILE);
    EXPECT_TRUE(QFile::exists(path("gone/C.QEV")));
    EXPECT_FALSE(QFile::exists(path("gone/C.qev")));
    EXPECT_EQ(shown(), QStringList{kNoRight});
    EXPECT_EQ(doc->m_bPileModified, 0);
}

// The hand-over belongs to the file named on the command line: Save File writes and sends it
// whenever that file is the open pile, however it was opened, and any other pile is saved as
// itself without an upload.
TEST_F(CmdFixture, TheHandOverAppliesWhileTheCommandLineFileIsTheOpenPile)
{
    UploadRecorder uploads;
    std::vector<CUploadInfo>& jobs = uploads.jobs;
    app.m_UploadParams.m_Username = "u";
    app.m_UploadParams.m_FID = "F-3";
    app.m_UploadParams.m_Port = "80";
    app.m_UploadParams.m_IP = "127.0.0.1";
    app.m_UploadParams.m_Authority = "W";
    const QString a = pile("A.QEV", PileBytes{.pileNo = "A"});
    const QString b = pile("B.QEV", PileBytes{.pileNo = "B"});
    // As a start on "A.QEV##ho.ini" leaves it.
    app.m_strCommandLineFile = a;
    ASSERT_TRUE(doc->OnOpenDocument(a));
    doc->SetPathName(a);
    doc->SetTitle(a);
    auto change = [this](float length) {
        doc->m_PileFile.m_Header.m_fLength = length;
        doc->m_bPileModified = 1;
    };
    auto storedLength = [this](const QString& file) {
        CQevFile back;
        EXPECT_TRUE(doc->LoadObject(file, back, false)) << qPrintable(file);
        return back.m_Header.m_fLength;
    };
    const QByteArray original = readBytes(a);

    // Another pile opened: it is saved as itself, A keeps its data and nothing is sent.
    choose({b});
    answer({A::No});  // no project beside it, and none made
    run(ID_OPEN_FILE);
    ASSERT_EQ(doc->GetTitle(), b);
    change(31.0f);
    run(ID_SAVE_FILE);
    EXPECT_EQ(storedLength(b), 31.0f);
    EXPECT_EQ(readBytes(a), original);
    EXPECT_EQ(doc->m_bPileModified, 0);
    EXPECT_TRUE(jobs.empty());

    // The command-line file opened again is the handed-over pile once more.
    choose({a});
    answer({A::No});
    run(ID_OPEN_FILE);
    change(32.0f);
    run(ID_SAVE_FILE);
    EXPECT_EQ(storedLength(a), 32.0f);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].m_strFilePath, a);

    // A copy made with Save File As leaves the document on A: nothing is sent for the copy,
    // and Save File still writes and sends A.
    const QString copy = folder("other") + "/Copy.QEV";
    choose({copy});
    run(ID_SAVE_FILE_AS);
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(jobs.size(), 1u);
    change(33.0f);
    run(ID_SAVE_FILE);
    EXPECT_EQ(storedLength(a), 33.0f);
    EXPECT_EQ(storedLength(copy), 32.0f);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].m_strFilePath, a);

    // A project opened later: its entry for A is the same file and is sent; B is not.
    openProject(write("Job.DLX", projectFile({{"A.QEV", 1}, {"B.QEV", 1}})));
    ASSERT_EQ(doc->GetTitle(), a);
    change(34.0f);
    run(ID_SAVE_FILE);
    EXPECT_EQ(storedLength(a), 34.0f);
    EXPECT_EQ(jobs.size(), 3u);
    ASSERT_TRUE(doc->OpenProjectFile(1));
    change(35.0f);
    run(ID_SAVE_FILE);
    EXPECT_EQ(storedLength(b), 35.0f);
    EXPECT_EQ(storedLength(a), 34.0f);
    EXPECT_EQ(jobs.size(), 3u);

    // Renamed inside the project folder, the pile is bound to its new file: that one is
    // saved, without an upload, and A keeps what was last sent.
    ASSERT_TRUE(doc->OpenProjectFile(0));
    choose({path("A2.QEV")});
    run(ID_SAVE_FILE_AS);
    ASSERT_EQ(doc->GetTitle(), path("A2.QEV"));
    change(36.0f);
    run(ID_SAVE_FILE);
    EXPECT_EQ(storedLength(path("A2.QEV")), 36.0f);
    EXPECT_EQ(storedLength(a), 34.0f);
    EXPECT_EQ(jobs.size(), 3u);

    // A pile just acquired and saved under its own name is not the command-line file either.
    acquire("N1");
    choose({path("N1.QEV")});
    run(ID_SAVE_FILE);
    EXPECT_TRUE(QFile::exists(path("N1.QEV")));
    EXPECT_EQ(jobs.size(), 3u);
}

TEST_F(CmdFixture, SaveFileAsRenamesTheEntryOnlyInTheProjectFolder)
{
    const QString prjDir = folder("prj");
    pile("prj/A.QEV");
    pile("prj/B.QEV");
    openProject(write("prj/Job.DLX", projectFile({{"A.QEV", 1}, {"B.QEV", 1}})));
    doc->m_bProjectModified = 0;
    doc->m_bPileModified = 1;
    scripted.clear();

    // Cancelled.
    run(ID_SAVE_FILE_AS);
    ASSERT_EQ(scripted.choosers.size(), 1u);
    EXPECT_EQ(scripted.choosers[0].start, prjDir + "/A");
    EXPECT_EQ(scripted.choosers[0].filter, msg(188));
    EXPECT_EQ(doc->m_bPileModified, 1);

    // A folder that does not exist: nothing written, nothing renamed, still modified.
    choose({path("none/A2.QEV")});
    run(ID_SAVE_FILE_AS);
    EXPECT_EQ(shown(), QStringList{noFolder(path("none/A2.QEV"))});
    EXPECT_EQ(entryName(doc->m_Project, 0), "A.QEV");
    EXPECT_EQ(doc->m_bPileModified, 1);

    // Another folder: a copy; the document stays on its file.
    const QString other = folder("other");
    choose({other + "/Copy"});
    run(ID_SAVE_FILE_AS);
    EXPECT_TRUE(QFile::exists(other + "/Copy.QEV"));
    EXPECT_EQ(doc->GetTitle(), prjDir + "/A.QEV");
    EXPECT_EQ(entryName(doc->m_Project, 0), "A.QEV");
    EXPECT_EQ(doc->m_bProjectModified, 0);
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);

    // The project folder: the entry takes the new name and the document follows.
    choose({prjDir + "/A-new.QEV"});
    run(ID_SAVE_FILE_AS);
    EXPECT_TRUE(QFile::exists(prjDir + "/A-new.QEV"));
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"A-new.QEV", "B.QEV"}));
    EXPECT_EQ(doc->m_bProjectModified, 1);
    EXPECT_EQ(doc->GetTitle(), prjDir + "/A-new.QEV");
    // Every written pile's header is the template.
    CIniData stored;
    stored.Read(CXoqDoc::SettingsPath());
    EXPECT_EQ(CQevPileInfo::FieldText(stored.m_PileInfo.m_szPileNo), "P1");
}

TEST_F(CmdFixture, TheFirstSaveOfAnAcquiredPileMakesTheNewProjectsFolder)
{
    doc->m_nProjectState = ProjectNew;
    doc->m_pProjectInfo = &doc->m_Project.m_Info;
    CQevPileInfo::SetField(doc->m_Project.m_Info.m_szProjectName, QStringLiteral("Bridge"));
    acquire("N1");
    const QString f = folder("F");
    choose({f + "/N1"});
    run(ID_SAVE_FILE);
    ASSERT_EQ(scripted.choosers.size(), 1u);
    // The project has no folder yet, and the profile no folder of piles: the home folder.
    EXPECT_EQ(scripted.choosers[0].start, QDir::homePath() + "/N1");
    EXPECT_TRUE(QFile::exists(f + "/Bridge/N1.QEV"));
    EXPECT_FALSE(QFile::exists(f + "/N1.QEV"));
    EXPECT_EQ(storedEntries(f + "/Bridge/Bridge.DLX"), QStringList{"N1.QEV"});
    EXPECT_EQ(doc->m_strProjectDir, f + "/Bridge");
    EXPECT_EQ(doc->m_strProjectPath, f + "/Bridge/Bridge.DLX");
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
    EXPECT_EQ(doc->m_bProjectModified, 0);
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->m_bPileModified, 0);
    EXPECT_EQ(doc->m_nCurProjectIndex, 0);
    EXPECT_EQ(doc->m_Project.m_arrEntries[0].m_nValid, 1);
    EXPECT_EQ(doc->GetTitle(), f + "/Bridge/N1.QEV");
    EXPECT_EQ(doc->m_Mru.File(0), f + "/Bridge/N1.QEV");
    EXPECT_EQ(doc->m_Mru.Project(0), f + "/Bridge/Bridge.DLX");
    EXPECT_EQ(GetProfileString("K4Qev", "DefaultDir"), f + "/Bridge");
}

TEST_F(CmdFixture, TheFirstSaveOfAnAcquiredPileStaysInTheProjectFolder)
{
    const QString prjDir = folder("prj");
    pile("prj/A.QEV");
    const QString prj = write("prj/Job.DLX", projectFile({{"A.QEV", 1}}));
    openProject(prj);
    acquire("N2");
    doc->m_nSamplingSetups = 3;
    const QString elsewhere = folder("elsewhere");
    choose({elsewhere + "/N2.QEV"});
    run(ID_SAVE_FILE);
    EXPECT_EQ(scripted.choosers[0].start, prjDir + "/N2");
    EXPECT_TRUE(QFile::exists(prjDir + "/N2.QEV"));
    EXPECT_FALSE(QFile::exists(elsewhere + "/N2.QEV"));
    EXPECT_EQ(storedEntries(prj), (QStringList{"A.QEV", "N2.QEV"}));
    EXPECT_EQ(doc->m_Project.m_Info.m_nEntryCount, 2);
    EXPECT_EQ(doc->m_nCurProjectIndex, 1);
    EXPECT_EQ(doc->m_nSamplingSetups, 0);
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);

    // Overwriting a listed file keeps its one entry.
    acquire("N2");
    choose({prjDir + "/A.QEV"});
    run(ID_SAVE_FILE);
    EXPECT_EQ(storedEntries(prj), (QStringList{"A.QEV", "N2.QEV"}));
    EXPECT_EQ(doc->m_nCurProjectIndex, 0);
}

TEST_F(CmdFixture, AFailedFirstSaveAddsNothingAndAsksOnce)
{
    struct Case {
        const char* name;
        int projectState;
    } cases[] = {{"existing project, its folder gone", ProjectOnDisk}, {"new project, no folder can be made", ProjectNew}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc = std::make_unique<CXoqDoc>();
        doc->m_nProjectState = c.projectState;
        doc->m_pProjectInfo = &doc->m_Project.m_Info;
        CQevPileInfo::SetField(doc->m_Project.m_Info.m_szProjectName, QStringLiteral("Job"));
        doc->m_strProjectDir = path("gone");
        doc->m_strProjectPath = path("gone/Job.DLX");
        acquire("N3");
        // A file where the new project's folder would be made.
        write("blocker", "x");
        scripted.clear();
        scripted.choosers.clear();
        choose({c.projectState == ProjectOnDisk ? path("N3.QEV") : path("blocker/N3.QEV"), path("again.QEV")});
        app.m_UploadParams.m_Username = "u";
        app.m_UploadParams.m_FID = "f";
        app.m_UploadParams.m_Port = "80";
        app.m_UploadParams.m_IP = "127.0.0.1";
        app.m_UploadParams.m_Authority = "A";
        app.m_strCommandLineFile = path("cmd.QEV");
        run(ID_SAVE_FILE);
        EXPECT_EQ(scripted.choosers.size(), 1u) << "no second dialog";
        const QString target = c.projectState == ProjectOnDisk ? path("gone/N3.QEV") : path("blocker/Job/N3.QEV");
        EXPECT_EQ(shown(), QStringList{noFolder(target)}) << "and no upload";
        EXPECT_EQ(doc->m_Project.m_nEntries, 0);
        EXPECT_TRUE(doc->m_Project.m_arrEntries.empty());
        EXPECT_EQ(doc->m_nPileState, PileAcquired);
        EXPECT_EQ(doc->m_bPileModified, 1);
        EXPECT_EQ(doc->m_nProjectState, c.projectState);
        EXPECT_EQ(doc->m_strProjectDir, path("gone"));
        EXPECT_FALSE(QFile::exists(path("N3.QEV")));
    }
}

// The save dialog asks only about the file chosen in it. Where the pile or the project file
// really goes is another file that exists, it is replaced only after its own question: No
// writes nothing and the pile stays unsaved, Yes saves as before.
TEST_F(CmdFixture, TheFirstSaveOfAnAcquiredPileAsksBeforeReplacingAnotherFile)
{
    enum class Start { NewEmpty, NewFromFiles, Open };
    struct Case {
        const char* name;
        Start start;
        QString chosen;    // what the dialog gives, under the case's folder
        QString pile;      // where the pile goes
        QString project;   // the project file written
        QString replaced;  // the existing file asked about
        QStringList entries;
    };
    const Case cases[] = {
        {"a new project's pile is already in the folder made for it", Start::NewEmpty, "N.QEV", "Proj/N.QEV",
         "Proj/Proj.DLX", "Proj/N.QEV", {"N.QEV"}},
        {"the folder made for a new project holds its project file", Start::NewEmpty, "N.QEV", "Proj/N.QEV",
         "Proj/Proj.DLX", "Proj/Proj.DLX", {"N.QEV"}},
        {"a project made from files where its project file exists", Start::NewFromFiles, "N.QEV", "N.QEV", "Job.DLX",
         "Job.DLX", {"A.QEV", "N.QEV"}},
        {"an open project's folder holds the file chosen elsewhere", Start::Open, "away/A.QEV", "A.QEV", "Job.DLX",
         "A.QEV", {"A.QEV"}},
    };
    int n = 0;
    for (const bool yes : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(yes ? "yes" : "no");
            const QString base = folder(QStringLiteral("c%1").arg(++n));
            const auto at = [&base](const QString& rel) { return base + "/" + rel; };
            QDir().mkpath(at("away"));
            QDir().mkpath(at("Proj"));
            doc = std::make_unique<CXoqDoc>();
            if (c.start == Start::NewEmpty) {
                doc->m_nProjectState = ProjectNew;
                doc->m_pProjectInfo = &doc->m_Project.m_Info;
                CQevPileInfo::SetField(doc->m_Project.m_Info.m_szProjectName, QStringLiteral("Proj"));
            } else {
                pile(QStringLiteral("c%1/A.QEV").arg(n));
            }
            const bool replacesProject = c.replaced.endsWith(".DLX");
            ASSERT_TRUE(writeBytes(at(c.replaced), replacesProject ? projectFile({{"X.QEV", 1}, {"Y.QEV", 0}}, "Old")
                                                                   : pileFile(PileBytes{.pileNo = "OLD"})));
            if (c.start == Start::NewFromFiles) {
                // New Project from the folder's files, as the command makes it.
                confirmProjectInfo("Job");
                choose({at("A.QEV")});
                answer({A::Yes});
                run(ID_NEW_PROJECT);
                ASSERT_EQ(doc->m_nProjectState, ProjectNew);
            } else if (c.start == Start::Open) {
                ASSERT_TRUE(writeBytes(at(c.project), projectFile({{"A.QEV", 1}})));
                openProject(at(c.project));
            }
            const QByteArray before = readBytes(at(c.replaced));
            const int16_t entries = doc->m_Project.m_nEntries;
            const int32_t state = doc->m_nProjectState;
            acquire("N");
            scripted.clear();
            choose({at(c.chosen)});
            answer({yes ? A::Yes : A::No});
            run(ID_SAVE_FILE);
            EXPECT_EQ(shown(), QStringList{replaceQuestion(at(c.replaced))});
            EXPECT_TRUE(askedToReplace(at(c.replaced)));
            if (!yes) {
                EXPECT_EQ(readBytes(at(c.replaced)), before);
                EXPECT_EQ(QFile::exists(at(c.pile)), c.pile == c.replaced);
                EXPECT_EQ(QFile::exists(at(c.project)), c.project == c.replaced || c.start == Start::Open);
                EXPECT_EQ(doc->m_nPileState, PileAcquired);
                EXPECT_EQ(doc->m_bPileModified, 1);
                EXPECT_EQ(doc->m_nProjectState, state);
                EXPECT_EQ(doc->m_Project.m_nEntries, entries);
            } else {
                CQevFile back;
                ASSERT_TRUE(doc->LoadObject(at(c.pile), back, false));
                EXPECT_EQ(CQevPileInfo::FieldText(back.m_Header.m_szPileNo), "N");
                EXPECT_EQ(storedEntries(at(c.project)), c.entries);
                EXPECT_EQ(doc->m_nPileState, PileOnDisk);
                EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
            }
        }
    }
}

TEST_F(CmdFixture, AProjectFileThatCannotBeWrittenStaysModified)
{
    const QString prjDir = folder("prj");
    pile("prj/A.QEV");
    openProject(write("prj/Job.DLX", projectFile({{"A.QEV", 1}})));
    doc->m_strProjectPath = path("gone/Job.DLX");
    acquire("N4");
    choose({prjDir + "/N4.QEV"});
    run(ID_SAVE_FILE);
    EXPECT_TRUE(QFile::exists(prjDir + "/N4.QEV"));
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->m_bProjectModified, 1) << "the new entry is not in any file yet";
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"A.QEV", "N4.QEV"}));
}

// A No to saving gives the edits up only once another pile is shown: an entry that cannot be
// read or holds no wave leaves the pile shown, its edits and its entry, with a message.
TEST_F(CmdFixture, AnEntryThatCannotBeShownKeepsThePileAndItsEdits)
{
    const QString prjDir = folder("prj");
    const QString good = pile("prj/Good.QEV");
    write("prj/Cut.QEV", pileFile({}).left(600));
    const QString noWaves = pile("prj/NoWaves.QEV", PileBytes{.waves = 0});
    openProject(write("prj/Job.DLX", projectFile({{"Good.QEV", 1}, {"Cut.QEV", 1}, {"NoWaves.QEV", 1}})));
    ASSERT_EQ(doc->m_nPileState, PileOnDisk);
    const struct {
        int entry;
        QString message;
    } cases[] = {{1, QStringLiteral("Unexpected file format.")},
                 {2, xoq::shownName(noWaves) + QStringLiteral("\nThe file holds no waveform.")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(doc->OpenProjectFile(0));
        CQevPileInfo::SetField(doc->m_PileFile.m_Header.m_szPourDate, QStringLiteral("edited"));
        doc->MarkPileEdited();
        answer({A::No});
        scripted.clear();
        EXPECT_FALSE(doc->OpenProjectFile(c.entry));
        EXPECT_EQ(shown(), (QStringList{msg(198), c.message}));
        EXPECT_EQ(doc->m_nPileState, PileOnDisk);
        EXPECT_EQ(doc->GetTitle(), good);
        EXPECT_EQ(doc->m_nCurProjectIndex, 0);
        EXPECT_EQ(doc->m_bPileModified, 1) << "the edits are still asked about";
        EXPECT_EQ(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPourDate), "edited");
        EXPECT_TRUE(enabled(ID_SAVE_FILE));
    }
    // A missing entry leaves the current pile as it was.
    ASSERT_TRUE(doc->OpenProjectFile(0));
    doc->m_Project.m_arrEntries[1] = doc->m_Project.m_arrEntries[0];
    CQevPileInfo::SetField(doc->m_Project.m_arrEntries[1].m_szFileName, QStringLiteral("Missing.QEV"));
    scripted.clear();
    EXPECT_FALSE(doc->OpenProjectFile(1));
    EXPECT_EQ(shown(), QStringList{msg(203)});
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->GetTitle(), prjDir + "/Good.QEV");
    EXPECT_EQ(doc->m_nCurProjectIndex, 0) << "the index still names the pile that is open";
}

// Nor under a name the program reads as another kind: a tagged file would be read back as
// one, the pile's bytes as garbage.
TEST_F(CmdFixture, APileIsNeverWrittenWithoutAPlaceOrOverAProjectOrATaggedFile)
{
    const QString p = pile("P1.QEV");
    ASSERT_TRUE(doc->OnOpenDocument(p));
    const QString prj = write("Job.DLX", projectFile({}));
    const QByteArray prjBytes = readBytes(prj);
    const QString tagged = write("F1.PTE", taggedFile());
    for (const QString& target : {QString(), msg(197), prj, tagged, path("New.PTE")}) {
        scripted.clear();
        doc->m_bPileModified = 1;
        EXPECT_FALSE(doc->SavePileFile(target)) << qPrintable(target);
        EXPECT_EQ(shown(), QStringList{msg(195)});
        EXPECT_EQ(doc->m_bPileModified, 1);
    }
    EXPECT_EQ(readBytes(prj), prjBytes);
    EXPECT_EQ(readBytes(tagged), taggedFile());
    EXPECT_FALSE(QFile::exists(path("New.PTE")));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(msg(197))));
}

TEST_F(CmdFixture, CopyingKeepsTheSourcesTimesAndRefusesTheSameFile)
{
    const QString empty = write("empty.QEV", QByteArray());
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), QTimeZone::utc()),
                                  QFileDevice::FileModificationTime));
    }
    folder("to");
    EXPECT_TRUE(doc->CopyFileWithPrompt(empty, path("to/empty.QEV")));
    EXPECT_EQ(QFileInfo(path("to/empty.QEV")).size(), 0);
    EXPECT_EQ(QFileInfo(path("to/empty.QEV")).lastModified().toUTC(),
              QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), QTimeZone::utc()));

    // Declining the overwrite keeps the target.
    const QString src = pile("A.QEV");
    const QString kept = write("to/A.QEV", "old");
    answer({A::No});
    EXPECT_FALSE(doc->CopyFileWithPrompt(src, kept));
    EXPECT_EQ(readBytes(kept), "old");

    // The same file under another spelling: no question, no write.
    scripted.clear();
    const QByteArray before = readBytes(src);
    EXPECT_FALSE(doc->CopyFileWithPrompt(src, path("to/../A.QEV")));
    EXPECT_TRUE(scripted.shown.empty());
    EXPECT_EQ(readBytes(src), before);
}

TEST_F(CmdFixture, AProjectNameNeverLeadsOutOfTheChosenFolder)
{
    doc->m_nProjectState = ProjectNew;
    doc->m_pProjectInfo = &doc->m_Project.m_Info;
    CQevPileInfo::SetField(doc->m_Project.m_Info.m_szProjectName, QStringLiteral("../Esc"));
    acquire("N1");
    const QString f = folder("F");
    choose({f + "/N1.QEV"});
    run(ID_SAVE_FILE);
    EXPECT_TRUE(QFile::exists(f + "/.._Esc/N1.QEV"));
    EXPECT_TRUE(QFile::exists(f + "/.._Esc/.._Esc.DLX"));
    EXPECT_FALSE(QFile::exists(path("Esc/N1.QEV")));
    EXPECT_EQ(doc->m_strProjectDir, f + "/.._Esc");
}
