/*
 * Drives the document object through opening, saving, closing, copying and uploading, and checks
 * its public state, the messages shown and the bytes left on disk. A fixture supplies a fresh
 * document, a folder for the files and scripted answers to the questions a call may ask. Most
 * tests write small pile or project files, call one entry point, then compare flags, title and
 * file contents. The upload tests also fill the application's hand-over parameters and collect the
 * jobs in a recorder, so what would be sent can be counted and inspected.
 */
#include "CommandIds.h"
#include "DocFixture.h"
#include "UploadRecorder.h"
#include "Profile.h"
#include "common/TextFormat.h"

#include <QFileInfo>

#include <unistd.h>

using namespace xoq;
using namespace xoqtest;

// The kind follows from the last extension of the last path component, whatever its letter case: 0
// for dlx, 1 for qev, 2 for pte, -1 for the rest. So "/p/a.qev/b" gives -1, because the dot
// belongs to a folder, and "/p/a.qev.bak" gives -1, because only "bak" counts.
TEST(Document, FileKindsByExtensionInAnyCase)
{
    struct Case {
        const char* path;
        int kind;
    };
    const Case cases[] = {{"/p/Sample.DLX", 0}, {"/p/s.dlx", 0},  {"/p/1-1.QeV", 1},   {"C:\\a\\P1.QEV", 1},
                          {"/p/f.pte", 2},      {"/p/f.PTE", 2},  {"/p/readme.txt", -1}, {"/p/noext", -1},
                          {"/p/a.qev/b", -1},   {"/p/a.qev.bak", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CXoqDoc::GetFileKind(c.path), c.kind) << c.path;
}

TEST_F(DocFixture, AConstructedDocumentHasNothing)
{
    EXPECT_EQ(doc->m_nProjectState, NoProject);
    EXPECT_EQ(doc->m_nPileState, NoPile);
    // These two start at 1, unlike the other flags, so zero-filling the object would not give the
    // right initial state.
    EXPECT_EQ(doc->m_bNothingShown, 1);
    EXPECT_EQ(doc->m_bAlignPileHeads, 1);
    EXPECT_EQ(doc->m_bZoomArea, 0);
    EXPECT_EQ(doc->m_pProjectInfo, nullptr);
    ASSERT_TRUE(doc->m_pUndo);
    EXPECT_FALSE(doc->m_pUndo->CanUndo());
}

TEST_F(DocFixture, OtherExtensionsAreRefused)
{
    const QString text = write("notes.txt", "hello");
    EXPECT_FALSE(doc->OnOpenDocument(text));
    EXPECT_FALSE(doc->OnOpenDocument(write("noext", "x")));
    // One message per refused call. The file's content plays no part: "notes.txt" and "noext" both
    // exist and are not empty.
    EXPECT_EQ(shown(), QStringList({"Incorrect file format!", "Incorrect file format!"}));
    EXPECT_EQ(doc->m_nPileState, NoPile);
    EXPECT_EQ(doc->m_nProjectState, NoProject);
}

TEST_F(DocFixture, APileFileIsShownWithItsStoredWaves)
{
    PileBytes p;
    p.waves = 2;
    const QString file = pile("P1.QEV", p);
    ASSERT_TRUE(doc->OnOpenDocument(file));
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->m_bPileJustOpened, 1);
    EXPECT_EQ(doc->m_bNothingShown, 0);
    EXPECT_EQ(doc->m_bPileModified, 0);
    EXPECT_EQ(doc->m_nProjectState, NoProject);
    EXPECT_EQ(doc->m_PileFile.m_nWaves, 2);
    // The fixture's samples are base + i % 7 - 3, with the wave index as base. Sample 0 of wave 1
    // is therefore 1 + 0 - 3 = -2, which shows that the second processed wave was read and not the
    // first one twice.
    EXPECT_EQ(doc->m_PileFile.m_arrProcessed[1].m_arrSamples[0], 1.0f - 3.0f);
    EXPECT_EQ(doc->m_Mru.Files(), QStringList{file});
    // A successful open also remembers the folder, under a key of its own for piles; projects use
    // "K4Prj" instead.
    EXPECT_EQ(GetProfileString("K4Qev", "DefaultDir"), dir.path());
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(DocFixture, ACompactedPileIsProcessedAgainAndMarkedModified)
{
    PileBytes p;
    p.waves = 2;
    // The processed waves are stored with a sample count of 0 while the raw waves keep their 64
    // samples, so opening has to compute the processed ones from the raw ones.
    p.emptyProcessed = true;
    ASSERT_TRUE(doc->OnOpenDocument(pile("P2.QEV", p)));
    // The recomputed waves exist only in memory, so the document differs from its file straight
    // after opening.
    EXPECT_EQ(doc->m_bPileModified, 1);
    ASSERT_EQ(doc->m_PileFile.m_arrProcessed.size(), 2u);
    for (const CPileData& w : doc->m_PileFile.m_arrProcessed)
        EXPECT_EQ(w.m_nSamples, p.samples);
}

TEST_F(DocFixture, AFailedOpenLeavesTheDocumentAsItWas)
{
    ASSERT_TRUE(doc->OnOpenDocument(pile("Good.QEV")));
    // Set by hand so that a failed open that resets the flag is noticed; losing it would drop the
    // user's edits without a question.
    doc->m_bPileModified = 1;
    const QStringList recent = doc->m_Mru.Files();

    PileBytes big;
    // Three waves and the number "BAD" differ from the good pile's single wave and "P1", so
    // anything taken over from the failed read shows up in the checks below.
    big.waves = 3;
    big.pileNo = "BAD";
    const QByteArray bytes = pileFile(big);
    // A processed wave of 64 samples takes 2414 bytes, so cutting 700 off the end stops inside the
    // last one. The header, the raw waves and two processed waves are still readable, and the
    // failure comes only after much of the file has been read.
    const QString cut = write("Cut.QEV", bytes.left(bytes.size() - 700));
    EXPECT_FALSE(doc->OnOpenDocument(cut));
    EXPECT_FALSE(doc->OnOpenDocument(path("Missing.QEV")));
    EXPECT_FALSE(doc->OnOpenDocument(write("Empty.QEV", QByteArray())));
    // Each cause has its own text, in the order of the calls: cut short, missing, empty.
    EXPECT_EQ(shown(), QStringList({"Unexpected file format.", "Failed to open document.", "The file is empty!"}));

    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), "P1");
    EXPECT_EQ(doc->m_PileFile.m_nWaves, 1);
    EXPECT_EQ(doc->m_PileFile.m_arrRaw.size(), 1u);
    EXPECT_EQ(doc->m_bPileModified, 1);
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->m_Mru.Files(), recent);
}

TEST_F(DocFixture, AProjectIsReadWithoutOpeningAPile)
{
    // This pile has two roles: it is the one open when the project arrives, and it is the file in
    // the folder that the project does not list.
    ASSERT_TRUE(doc->OnOpenDocument(pile("Loose.QEV")));
    pile("A.QEV");
    pile("B.QEV");
    const QString prj = write("Job.DLX", projectFile({{"A.QEV", 1}, {"B.QEV", 1}}));
    ASSERT_TRUE(doc->OnOpenDocument(prj));
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
    // The pointer refers into the document's own project object, so it is valid only as long as
    // that object is and must not be freed separately.
    EXPECT_EQ(doc->m_pProjectInfo, &doc->m_Project.m_Info);
    EXPECT_EQ(doc->m_strProjectPath, prj);
    EXPECT_EQ(doc->m_strProjectDir, dir.path());
    EXPECT_EQ(doc->m_Project.m_nEntries, 2);
    // The pile that was open stays as it was; the folder's extra file is offered.
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), "P1");
    // A.QEV and B.QEV are listed, which leaves Loose.QEV as the one extra file, hence the 1 in the
    // question.
    EXPECT_TRUE(asked(FormatLang(msg(202), {1})));
    EXPECT_EQ(doc->m_Project.m_nEntries, 2);  // the scripted answer is No
    EXPECT_EQ(doc->m_Mru.Projects(), QStringList{prj});
    EXPECT_EQ(GetProfileString("K4Prj", "DefaultDir"), dir.path());

    // Opening a pile file keeps the project open.
    ASSERT_TRUE(doc->OnOpenDocument(path("A.QEV")));
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
}

TEST_F(DocFixture, MissingAndEmptyEntriesLeaveTheList)
{
    pile("Keep.QEV");
    write("Empty.QEV", QByteArray());
    // Four entries for three outcomes: Gone1 and Gone2 have no file, Empty.QEV has a file of 0
    // bytes, and only Keep.QEV can stay.
    const QString prj = write("Job.DLX", projectFile({{"Gone1.QEV", 1}, {"Keep.QEV", 1}, {"Empty.QEV", 0}, {"Gone2.QEV", 1}}));
    ASSERT_TRUE(doc->OnOpenDocument(prj));
    EXPECT_EQ(doc->m_Project.m_nEntries, 1);
    // The count is held twice, in the project and in its info record, and both have to follow when
    // entries are removed.
    EXPECT_EQ(doc->m_Project.m_Info.m_nEntryCount, 1);
    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_Project.m_arrEntries[0].m_szFileName), "Keep.QEV");
    // Dropping entries changes the list against the stored project, so the project counts as
    // modified although the user did nothing.
    EXPECT_EQ(doc->m_bProjectModified, 1);
    EXPECT_TRUE(QFile::exists(path("Empty.QEV"))) << "the entry goes, the file stays";
    ASSERT_FALSE(shown().isEmpty());
    // One message reports both groups: 2 missing files, then 1 empty one. It comes first, ahead of
    // anything else the open may show.
    EXPECT_EQ(shown().first(), FormatLang(msg(200), {2}) + FormatLang(msg(201), {1}));
    EXPECT_TRUE(shown().first().contains("2 files don't exist"));
}

TEST_F(DocFixture, ClosingWithNoToTheProjectStillAsksAboutThePile)
{
    doc->m_bProjectModified = 1;
    doc->m_bPileModified = 1;
    // The answers are used in the order of the questions: the project first, then the pile.
    scripted.answers = {Prompt::Answer::No, Prompt::Answer::No};
    EXPECT_TRUE(doc->CanCloseFrame());
    // Declining the project gives up only the project's changes.
    EXPECT_EQ(shown(), (QStringList{msg(187), msg(198)}));
    EXPECT_EQ(doc->m_bProjectModified, 0);
    EXPECT_EQ(doc->m_bPileModified, 0);
}

TEST_F(DocFixture, AFailedSaveAtClosingKeepsTheWindowAndTheFlag)
{
    // The project's file lies in a folder that does not exist.
    doc->m_nProjectState = ProjectOnDisk;
    doc->m_bProjectModified = 1;
    doc->m_strProjectPath = path("no/such/folder/Job.DLX");
    scripted.answers = {Prompt::Answer::Yes};
    EXPECT_FALSE(doc->CanCloseFrame());
    // The flag may be cleared only after a successful write. If it were cleared here, the next
    // attempt to close would drop the changes without asking.
    EXPECT_EQ(doc->m_bProjectModified, 1);

    // A pile whose target cannot be written, saved at the question.
    doc->m_bProjectModified = 0;
    doc->m_nPileState = PileOnDisk;
    doc->m_bPileModified = 1;
    // The title holds the pile's full path and is what the save at closing writes to, so setting
    // it is enough to choose the target.
    doc->SetTitle(path("no/such/folder/P1.QEV"));
    scripted.clear();
    scripted.answers = {Prompt::Answer::Yes};
    EXPECT_FALSE(doc->CanCloseFrame());
    EXPECT_EQ(doc->m_bPileModified, 1);
    EXPECT_TRUE(shown().last().endsWith(" does not exist.")) << qPrintable(shown().last());

    // The same with a folder that exists: written, cleared, closed.
    doc->SetTitle(path("P1.QEV"));
    scripted.answers = {Prompt::Answer::Yes};
    EXPECT_TRUE(doc->CanCloseFrame());
    EXPECT_EQ(doc->m_bPileModified, 0);
    // The header takes 544 bytes and the wave count follows it, so a larger size means the write
    // went past the header.
    EXPECT_TRUE(QFileInfo(path("P1.QEV")).size() > 544);
}

TEST_F(DocFixture, SavingThePileKeepsItsHeaderAsTheTemplate)
{
    ASSERT_TRUE(doc->OnOpenDocument(pile("P1.QEV")));
    doc->m_PileFile.m_Header.m_fAmpFactor = 7.0f;
    doc->m_bPileModified = 1;
    // Saving has a second effect: the header goes into the settings, both in memory and in the
    // settings file, and serves as the template from then on.
    ASSERT_TRUE(doc->SavePileFile(path("Out.QEV")));
    EXPECT_EQ(doc->m_bPileModified, 1) << "a copy elsewhere leaves the pile's own file without the edits";
    EXPECT_EQ(doc->m_Settings.m_PileInfo.m_fAmpFactor, 7.0f);
    CIniData stored;
    stored.Read(CXoqDoc::SettingsPath());
    EXPECT_EQ(stored.m_PileInfo.m_fAmpFactor, 7.0f);
    // The written file reads back through the document.
    CXoqDoc other;
    ASSERT_TRUE(other.OnOpenDocument(path("Out.QEV")));
    EXPECT_EQ(other.m_PileFile.m_Header.m_fAmpFactor, 7.0f);
}

TEST_F(DocFixture, AnEntryOutsideTheProjectIsRefused)
{
    pile("A.QEV");
    ASSERT_TRUE(doc->OnOpenDocument(write("Job.DLX", projectFile({{"A.QEV", 1}}))));
    scripted.clear();
    // With one entry only index 0 is valid: -1 lies below the range, 1 is the first index past the
    // end, and 7 lies well beyond it.
    for (int i : {-1, 1, 7}) {
        EXPECT_FALSE(doc->OpenProjectFile(i)) << i;
        EXPECT_EQ(doc->m_nPileState, NoPile);
    }
    // An index out of range is refused silently; unlike an unreadable file, it produces no
    // message.
    EXPECT_TRUE(shown().isEmpty());
    ASSERT_TRUE(doc->OpenProjectFile(0));
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->GetTitle(), path("A.QEV"));
    EXPECT_EQ(doc->m_nCurProjectIndex, 0);
}

TEST_F(DocFixture, AProjectEntryThatCannotBeReadKeepsThePileShown)
{
    const QString loose = pile("Loose.QEV");
    ASSERT_TRUE(doc->OnOpenDocument(loose));
    const QByteArray bytes = pileFile({});
    // At 600 bytes the 544-byte header and the wave count are complete, but the first raw wave
    // breaks off after 54 bytes. The file is neither missing nor empty, so its entry survives the
    // opening of the project and fails only when the pile itself is opened.
    write("Cut.QEV", bytes.left(600));
    ASSERT_TRUE(doc->OnOpenDocument(write("Job.DLX", projectFile({{"Cut.QEV", 1}}))));
    EXPECT_FALSE(doc->OpenProjectFile(0));
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->m_bNothingShown, 0);
    EXPECT_EQ(doc->m_PileFile.m_nWaves, 1);
    EXPECT_EQ(doc->GetTitle(), loose);
    // The index must not move to the entry that failed, since the pile on screen is still the
    // loose one and belongs to no entry.
    EXPECT_EQ(doc->m_nCurProjectIndex, -1);
    EXPECT_EQ(shown().last(), "Unexpected file format.");
}

TEST_F(DocFixture, StatisticsNeedTwoValidPiles)
{
    pile("A.QEV");
    pile("B.QEV");
    // B.QEV is on disk but marked not valid, which leaves one valid pile, too few for statistics.
    ASSERT_TRUE(doc->OnOpenDocument(write("Job.DLX", projectFile({{"A.QEV", 1}, {"B.QEV", 0}}))));
    doc->m_bProjectModified = 0;
    // A leftover count, to show that the old figures are cleared even when there are too few piles
    // to compute new ones.
    doc->m_Project.m_Info.m_nClassCount[0] = 5;
    doc->CollectProjectPileInfo();
    EXPECT_EQ(doc->m_Project.m_Info.m_nPilesCounted, 1);
    EXPECT_EQ(doc->m_Project.m_Info.m_nClassCount[0], 0);
    // Clearing the figures for lack of piles does not count as a change the user would have to
    // save.
    EXPECT_EQ(doc->m_bProjectModified, 0);

    // Two valid entries, one of which cannot be read: only the read header counts.
    ASSERT_TRUE(doc->OnOpenDocument(write("Job2.DLX", projectFile({{"A.QEV", 1}, {"Nope.QEV", 1}, {"B.QEV", 1}}))));
    QFile::remove(path("Nope.QEV"));
    // Opening the project has already dropped the entry without a file, so it is put back by hand
    // as a copy of A.QEV's entry under the missing name. The entry count is then set to 3, because
    // it is kept separately from the list and must match it.
    doc->m_Project.m_arrEntries.insert(doc->m_Project.m_arrEntries.begin() + 1, doc->m_Project.m_arrEntries[0]);
    CQevPileInfo::SetField(doc->m_Project.m_arrEntries[1].m_szFileName, QStringLiteral("Nope.QEV"));
    doc->m_Project.m_nEntries = 3;
    doc->m_bProjectModified = 0;
    doc->CollectProjectPileInfo();
    // The valid count comes from the entries' marks and is 3; the collected headers number 2,
    // since Nope.QEV cannot be read.
    EXPECT_EQ(doc->m_Project.m_nValidCount, 3);
    EXPECT_EQ(doc->m_Project.m_arrPileInfo.size(), 2u);
    EXPECT_EQ(doc->m_bProjectModified, 1);
}

TEST_F(DocFixture, DroppedFilesGoThroughTheSaveQuestions)
{
    pile("A.QEV");
    ASSERT_TRUE(doc->OnOpenDocument(write("Job.DLX", projectFile({{"A.QEV", 1}}))));
    ASSERT_TRUE(doc->OpenProjectFile(0));
    doc->m_pUndo->Push(*doc);
    doc->m_bPileModified = 1;
    scripted.clear();

    // A file that cannot be read costs nothing: no project closed, the pile stays.
    const QByteArray bytes = pileFile({});
    QDir().mkpath(path("other"));
    // At 100 bytes the file ends inside the 544-byte header, so the read fails before any wave.
    const QString bad = write("other/Bad.QEV", bytes.left(100));
    scripted.answers = {Prompt::Answer::No};
    EXPECT_FALSE(doc->OpenDroppedFile(bad));
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
    EXPECT_EQ(doc->GetTitle(), path("A.QEV"));

    // A good one: asked about the pile, undo emptied, project closed, full path as title.
    doc->m_bPileModified = 1;
    doc->m_pUndo->Push(*doc);
    scripted.clear();
    // The first No declines saving the pile, the second declines the question raised because the
    // new folder has no project file.
    scripted.answers = {Prompt::Answer::No, Prompt::Answer::No};
    const QString other = pile("other/P9.QEV");
    ASSERT_TRUE(doc->OpenDroppedFile(other));
    EXPECT_TRUE(asked(msg(198)));
    EXPECT_TRUE(asked(msg(295)));  // no project file beside it
    EXPECT_FALSE(doc->m_pUndo->CanUndo());
    EXPECT_EQ(doc->m_nProjectState, NoProject);
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->GetTitle(), other);
    EXPECT_EQ(doc->GetPathName(), other);
}

TEST_F(DocFixture, UploadParametersDecideTheTarget)
{
    struct Case {
        const char* user;
        const char* fid;
        const char* file;
        const char* port;
        const char* ip;
        const char* authority;
        bool mode0;
        bool mode1;
    };
    // Mode 1 needs only the FID and the command-line file. Mode 0 needs user, port and address as
    // well, and an authority other than "r". With an empty port, for example, mode 0 fails and
    // mode 1 still passes. An empty authority passes mode 0 here and is turned down only at the
    // upload itself.
    const Case cases[] = {
        {"u", "f", "/x/P1.QEV", "80", "1.2.3.4", "W", true, true},
        {"u", "f", "/x/P1.QEV", "80", "1.2.3.4", "r", false, true},
        {"u", "f", "/x/P1.QEV", "80", "1.2.3.4", "", true, true},
        {"", "f", "/x/P1.QEV", "80", "1.2.3.4", "W", false, true},
        {"u", "", "/x/P1.QEV", "80", "1.2.3.4", "W", false, false},
        {"u", "f", "", "80", "1.2.3.4", "W", false, false},
        {"u", "f", "/x/P1.QEV", "", "1.2.3.4", "W", false, true},
        {"u", "f", "/x/P1.QEV", "80", "", "W", false, true},
    };
    for (const Case& c : cases) {
        app.m_UploadParams.m_Username = c.user;
        app.m_UploadParams.m_FID = c.fid;
        app.m_UploadParams.m_Port = c.port;
        app.m_UploadParams.m_IP = c.ip;
        app.m_UploadParams.m_Authority = c.authority;
        app.m_strCommandLineFile = c.file;
        EXPECT_EQ(doc->CheckUploadParams(0), c.mode0) << c.user << c.fid << c.file << c.authority;
        EXPECT_EQ(doc->CheckUploadParams(1), c.mode1) << c.user << c.fid << c.file << c.authority;
    }
}

TEST_F(DocFixture, TheUploadGetsTheSavedFileWithWriteAuthorityOnly)
{
    UploadRecorder uploads;
    std::vector<CUploadInfo>& jobs = uploads.jobs;
    handOver("");
    app.m_strCommandLineFile = path("P1.QEV");
    doc->SetTitle(path("P1.QEV"));
    struct Case {
        const char* authority;
        bool sent;
        bool refused;
    };
    // Write authority counts in either letter case and sends the file. Read authority sends
    // nothing and says nothing, while an empty or unknown one sends nothing and tells the user
    // that changing data is not permitted.
    for (const Case& c : {Case{"w", true, false}, Case{"r", false, false}, Case{"", false, true}, Case{"X", false, true}}) {
        jobs.clear();
        scripted.clear();
        app.m_UploadParams.m_Authority = c.authority;
        doc->UploadPileFile();
        EXPECT_EQ(jobs.size(), c.sent ? 1u : 0u) << c.authority;
        EXPECT_EQ(shown().contains(QStringLiteral("您没有修改数据的权限，不能回传")), c.refused) << c.authority;
    }
    app.m_UploadParams.m_Authority = "W";
    jobs.clear();
    doc->UploadPileFile();
    ASSERT_EQ(jobs.size(), 1u);
    // The bytes of the file as it is called on disk; in the block the name of the command
    // line with ".qev", which the server may rely on.
    EXPECT_EQ(jobs[0].m_strFilePath, path("P1.QEV"));
    EXPECT_EQ(jobs[0].m_Params.m_Filename, "P1.qev");
    EXPECT_EQ(jobs[0].m_Params.m_FID, "F-17");
    EXPECT_EQ(jobs[0].m_Params.m_IP, "127.0.0.1");

    // With another pile open the command-line file is not what was saved: nothing is sent,
    // and no refusal is shown for a file the user did not save.
    doc->SetTitle(path("P2.QEV"));
    for (const char* authority : {"W", "X"}) {
        jobs.clear();
        scripted.clear();
        app.m_UploadParams.m_Authority = authority;
        doc->UploadPileFile();
        EXPECT_TRUE(jobs.empty()) << authority;
        EXPECT_TRUE(shown().isEmpty()) << authority;
    }
}

TEST_F(DocFixture, SaveFileWithAHandOverWritesTheCommandLineFileAndUploadsIt)
{
    UploadRecorder uploads;
    ASSERT_TRUE(doc->OnOpenDocument(pile("P1.QEV")));
    doc->SetTitle(path("P1.QEV"));
    const QByteArray before = readBytes(path("P1.QEV"));
    doc->m_PileFile.m_Header.m_fLength = 23.5f;
    doc->m_bPileModified = 1;
    handOver("W");
    app.m_strCommandLineFile = path("P1.QEV");
    ASSERT_TRUE(doc->OnSaveFile());
    // The opened file itself takes the changes; no second file of another letter case.
    EXPECT_FALSE(QFile::exists(path("P1.qev")));
    EXPECT_NE(readBytes(path("P1.QEV")), before);
    CQevFile back;
    ASSERT_TRUE(doc->LoadObject(path("P1.QEV"), back, false));
    EXPECT_EQ(back.m_Header.m_fLength, 23.5f);
    EXPECT_EQ(uploads.jobs.size(), 1u);
    // A write that fails sends nothing.
    app.m_strCommandLineFile = path("no/such/P1.QEV");
    // The title has to follow the command line; with the old title another pile would be open, and
    // the save would go to that one instead.
    doc->SetTitle(app.m_strCommandLineFile);
    doc->m_bPileModified = 1;
    EXPECT_FALSE(doc->OnSaveFile());
    EXPECT_EQ(uploads.jobs.size(), 1u);
    EXPECT_EQ(doc->m_bPileModified, 1);
}

// After a start with a hand-over file, Save File writes and sends the command-line pile only
// while that pile is the open one, however it is reached; any other pile is saved as itself
// and nothing is sent.
TEST_F(DocFixture, TheHandOverSaveTargetIsTheCommandLinePileOnlyWhileItIsOpen)
{
    UploadRecorder uploads;
    std::vector<CUploadInfo>& jobs = uploads.jobs;
    handOver("W");
    // Describes how the folder is prepared for a case, so that the title and the named file are
    // one file reached by different names.
    enum Link { None, Hard, SymbolicToHard, HardThroughLinkedFolder };
    struct Case {
        const char* commandLine;
        const char* named;  // the file the command line names, as it stands in the folder
        const char* title;  // the file the open pile is bound to
        Link link;          // how the title and the named file are one file
        const char* written;
        const char* sentAs;  // the name in the request block; null: nothing sent
    };
    const Case cases[] = {
        {"1-2.QEV", "1-2.QEV", "1-2.QEV", None, "1-2.QEV", "1-2.qev"},
        {"1-2.Qev", "1-2.Qev", "1-2.Qev", None, "1-2.Qev", "1-2.qev"},
        // A foreign file is bound to the pile file beside it, not written yet.
        {"T.PTE", "T.PTE", "T.qev", None, "T.qev", "T.qev"},
        {"sub/../1-2.QEV", "1-2.QEV", "1-2.QEV", None, "1-2.QEV", "1-2.qev"},
        {"link/1-2.QEV", "1-2.QEV", "1-2.QEV", None, "1-2.QEV", "1-2.qev"},  // through a linked folder
        // The same file under another name: the command-line file is written and sent.
        {"1-2.QEV", "1-2.QEV", "same.QEV", Hard, "1-2.QEV", "1-2.qev"},
        // The title a symbolic link to hard.QEV, another name of the named file.
        {"1-2.QEV", "1-2.QEV", "same.QEV", SymbolicToHard, "1-2.QEV", "1-2.qev"},
        // The command line names, through a linked folder, same.QEV, another name of the title.
        {"link/same.QEV", "same.QEV", "1-2.QEV", HardThroughLinkedFolder, "same.QEV", "same.qev"},
        {"1-2.QEV", "1-2.QEV", "other.QEV", None, "other.QEV", nullptr},
        // Another file, in another letter case, not written yet.
        {"1-2.QEV", "1-2.QEV", "1-2.qev", None, "1-2.qev", nullptr},
        {"S.DLX", "S.DLX", "other.QEV", None, "other.QEV", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.commandLine) + " with " + c.title + " open");
        // Each case starts from an empty folder, because the listing below is compared exactly.
        // The mkpath call that follows brings back the folder itself along with "sub", which has
        // to exist for "sub/../1-2.QEV" to resolve.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(path("sub"));
        // The link points back to the folder that holds it, so "link/1-2.QEV" and "1-2.QEV" reach
        // the same file.
        ASSERT_TRUE(QFile::link(dir.path(), path("link")));
        // The text is a marker: a file that still holds it has not been written by the save.
        const QString named = write(c.named, "not yet saved");
        // QFile::link makes a symbolic link on Unix, so a hard link needs the system call, which
        // takes the name in the file system's encoding and returns 0 on success.
        const auto hardLink = [](const QString& from, const QString& to) {
            return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        if (c.link == Hard || c.link == HardThroughLinkedFolder) {
            ASSERT_TRUE(hardLink(named, path(c.title)));
        }
        // Following the title's symbolic link ends at hard.QEV, not at the named file. Comparing
        // resolved paths would therefore find two files; only the identity of the file on disk
        // shows that they are one.
        if (c.link == SymbolicToHard) {
            ASSERT_TRUE(hardLink(named, path("hard.QEV")));
            ASSERT_TRUE(QFile::link(path("hard.QEV"), path(c.title)));
        }
        ASSERT_TRUE(doc->OnOpenDocument(pile("loaded.QEV")));
        // Content and target are set apart: the waves come from loaded.QEV, and the pile is then
        // bound to the case's title. A title such as T.qev therefore need not exist yet.
        doc->BindPile(CXoqDoc::PileBinding::FileWritten, path(c.title), 1);
        doc->m_PileFile.m_Header.m_fLength = 17.5f;
        doc->m_bPileModified = 1;
        app.m_strCommandLineFile = path(c.commandLine);
        jobs.clear();
        scripted.clear();
        ASSERT_TRUE(doc->OnSaveFile());
        EXPECT_EQ(doc->m_bPileModified, 0);
        CQevFile back;
        ASSERT_TRUE(doc->LoadObject(path(c.written), back, false));
        EXPECT_EQ(back.m_Header.m_fLength, 17.5f);
        // The names are compared as strings, since comparing the two char pointers would compare
        // addresses. Where they differ, the named file must still hold its marker.
        if (QString::fromLatin1(c.named) != QString::fromLatin1(c.written)) {
            EXPECT_EQ(readBytes(named), "not yet saved");
        }
        // Builds the exact set of files allowed afterwards. With SymbolicToHard these are 1-2.QEV,
        // hard.QEV, loaded.QEV and same.QEV. Duplicates go because the named and the written file
        // are often the same, and the sorting matches the order of the listing.
        QStringList expected{QString::fromLatin1(c.named), "loaded.QEV", QString::fromLatin1(c.written)};
        if (c.link != None)
            expected << QString::fromLatin1(c.title);
        if (c.link == SymbolicToHard)
            expected << "hard.QEV";
        expected.removeDuplicates();
        expected.sort();
        const QStringList files = QDir(dir.path()).entryList({"*.QEV", "*.qev", "*.Qev", "*.PTE", "*.DLX"}, QDir::Files, QDir::Name);
        EXPECT_EQ(files, expected) << "no other file";
        EXPECT_TRUE(shown().isEmpty());
        ASSERT_EQ(jobs.size(), c.sentAs ? 1u : 0u);
        if (c.sentAs) {
            // The job may spell the path as the command line does, through "link" or "sub/..", so
            // both sides are resolved before they are compared.
            EXPECT_EQ(QFileInfo(jobs[0].m_strFilePath).canonicalFilePath(), QFileInfo(path(c.written)).canonicalFilePath());
            EXPECT_EQ(jobs[0].m_Params.m_Filename, c.sentAs);
        }
    }
}

// Opened by another name of the command-line file (a hard link), the first hand-over save
// writes the command-line file, which splits the link: every later save must still go there
// and be sent, not to the other name.
TEST_F(DocFixture, AfterAHandOverSaveThePileIsTheFileItWrote)
{
    UploadRecorder uploads;
    handOver("W");
    const QString named = pile("1-2.QEV", PileBytes{.pileNo = "1-2"});
    const QString other = path("same.QEV");
    ASSERT_EQ(::link(QFile::encodeName(named).constData(), QFile::encodeName(other).constData()), 0);
    const QByteArray original = readBytes(named);
    app.m_strCommandLineFile = named;
    ASSERT_TRUE(doc->OnOpenDocument(other));
    doc->SetTitle(other);
    // The first round saves while both names are still one file, the second after the save has
    // split them.
    for (const float length : {17.5f, 18.5f}) {
        SCOPED_TRACE(length);
        doc->m_PileFile.m_Header.m_fLength = length;
        doc->m_bPileModified = 1;
        ASSERT_TRUE(doc->OnSaveFile());
        CQevFile back;
        ASSERT_TRUE(doc->LoadObject(named, back, false));
        EXPECT_EQ(back.m_Header.m_fLength, length);
        EXPECT_EQ(readBytes(other), original);
        // The title has to move to the written file. If it stayed on same.QEV, the second save
        // would see two unrelated files, write the wrong one and send nothing.
        EXPECT_EQ(doc->GetTitle(), named);
    }
    ASSERT_EQ(uploads.jobs.size(), 2u);
    EXPECT_EQ(uploads.jobs[1].m_strFilePath, named);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(DocFixture, TheEnglishCommandTurnsNonPitModeOffAndWritesTheSettings)
{
    const QString settings = CXoqDoc::SettingsPath();
    // Removed first, so that its existence later proves a write; with the mode already off, the
    // command must not create it.
    QFile::remove(settings);
    app.m_nLanguageFlag = 0;
    doc->m_Settings.m_bNonPitMode = 0;
    ASSERT_TRUE(doc->OnCmdMsg(ID_LANGUAGE_ENGLISH, nullptr));
    EXPECT_EQ(app.m_nLanguageFlag, 1);
    EXPECT_FALSE(QFile::exists(settings));

    app.m_nLanguageFlag = 0;
    doc->m_Settings.m_bNonPitMode = 1;
    ASSERT_TRUE(doc->OnCmdMsg(ID_LANGUAGE_ENGLISH, nullptr));
    EXPECT_EQ(doc->m_Settings.m_bNonPitMode, 0);
    ASSERT_TRUE(QFile::exists(settings));
    CIniData read;
    // Preset to the opposite value, so that the 0 below can only come from the file.
    read.m_bNonPitMode = 1;
    read.Read(settings);
    EXPECT_EQ(read.m_bNonPitMode, 0);
}

TEST_F(DocFixture, SavingToAnotherExtensionLeavesTheFileAlone)
{
    const QString other = write("keep.txt", "precious");
    // Set beforehand to show that a refused save leaves the changes marked as unsaved.
    doc->m_bProjectModified = 1;
    EXPECT_FALSE(doc->OnSaveDocument(other));
    EXPECT_EQ(readBytes(other), "precious");
    EXPECT_EQ(doc->m_bProjectModified, 1);
    EXPECT_EQ(shown(), QStringList{"Incorrect file format!"});
}

TEST_F(DocFixture, CopyingAFileOntoItselfKeepsIt)
{
    const QString a = pile("A.QEV");
    const QByteArray before = readBytes(a);
    QDir().mkpath(path("sub"));
    // The same file written another way: through a folder and back. Refused, unasked.
    scripted.answers = {Prompt::Answer::Yes};
    EXPECT_FALSE(doc->CopyFileWithPrompt(a, path("sub/../A.QEV")));
    EXPECT_EQ(readBytes(a), before);
    EXPECT_TRUE(scripted.shown.empty());
    EXPECT_FALSE(doc->CopyFileWithPrompt(a, a));
    // A missing source is a different case from copying a file onto itself: it is reported, with
    // the source's name on the second line of the message.
    EXPECT_FALSE(doc->CopyFileWithPrompt(path("none.QEV"), path("B.QEV")));
    EXPECT_TRUE(shown().last().startsWith(msg(280) + u'\n' + shownName(path("none.QEV")) + u'\n')) << qPrintable(shown().last());
}
