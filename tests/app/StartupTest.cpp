#include "AboutDlg.h"
#include "CommandIds.h"
#include "FileOpenCounter.h"
#include "SoftAssertRecorder.h"
#include "UploadRecorder.h"
#include "WindowFixture.h"
#include "common/LangTable.h"
#include "common/Registry.h"
#include "platform/CtrlId.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>

using namespace xoq;
using namespace xoqtest;

TEST(Startup, TheCommandLineSplitsAtTheDoubleHash)
{
    struct Case {
        const char* arg;
        const char* file;
        const char* handOver;
    };
    const Case cases[] = {
        {"/d/P1.QEV", "/d/P1.QEV", ""},
        {"/d/P1.QEV##/tmp/h.ini", "/d/P1.QEV", "/tmp/h.ini"},
        {"/d/a b/P1.QEV##/tmp/x y.ini", "/d/a b/P1.QEV", "/tmp/x y.ini"},
        {"##/tmp/h.ini", "", "/tmp/h.ini"},
        {"/d/P1.QEV##", "/d/P1.QEV", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        QString file, handOver;
        CXoqApp::SplitCommandLineFile(QString::fromUtf8(c.arg), &file, &handOver);
        EXPECT_EQ(file, QString::fromUtf8(c.file)) << c.arg;
        EXPECT_EQ(handOver, QString::fromUtf8(c.handOver)) << c.arg;
    }
    EXPECT_EQ(CXoqApp::CommandLineFileArgument({"xoq", "-platform", "/d/S.DLX"}), "/d/S.DLX");
    EXPECT_EQ(CXoqApp::CommandLineFileArgument({"xoq"}), "");
}

// Before the start made the document, a file to open or a new document finds none: that is
// a fault of the caller, so nothing happens and the fault is logged.
TEST(Startup, BeforeTheStartNothingIsOpenedAndTheFaultIsSeen)
{
    ScriptedPrompt scripted;
    PromptGuard guard(&scripted);
    CXoqApp app;
    SoftAssertRecorder seen;
    EXPECT_FALSE(app.OpenDocumentFile(QStringLiteral("/nowhere/P1.QEV")));
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_NEW, nullptr));
    EXPECT_EQ(app.Document(), nullptr);
    EXPECT_TRUE(scripted.texts().isEmpty());
    ASSERT_EQ(seen.failures.size(), 2u);
    for (const SoftAssertRecorder::Failure& f : seen.failures) {
        EXPECT_EQ(f.condition, "m_pDoc");
        EXPECT_NE(f.file.find("XoqApp.cpp"), std::string::npos);
    }
}

TEST(Startup, TheHandOverFileFillsTheUploadParameters)
{
    QTemporaryDir dir;
    const QString ini = dir.path() + "/h.ini";
    ASSERT_TRUE(writeBytes(ini, "[activexinn]\r\nm_Filename=F.qev\r\nm_FID=77\r\nm_Username=ann\r\n"
                                "m_UploadUrl=http://x/\r\nm_Port=9000\r\nm_IP=10.0.0.2\r\nm_Authority=W\r\n"));
    CUploadParams p;
    p.m_strUnused = "kept";
    EXPECT_TRUE(CUploadParams::LoadIni(ini, p));
    EXPECT_EQ(p.m_Filename, "F.qev");
    EXPECT_EQ(p.m_FID, "77");
    EXPECT_EQ(p.m_Username, "ann");
    EXPECT_EQ(p.m_UploadUrl, "http://x/");
    EXPECT_EQ(p.m_Port, "9000");
    EXPECT_EQ(p.m_IP, "10.0.0.2");
    EXPECT_EQ(p.m_Authority, "W");
    EXPECT_EQ(p.m_strUnused, "kept");
    EXPECT_TRUE(QFile::exists(ini));  // the reader leaves the file alone; start-up deletes it

    // One look whether it can be read and one reading for all seven keys, not one per key:
    // the values all come from the file as it was at one moment.
    FileOpenCounter counter(ini);
    ASSERT_TRUE(counter.watching());
    CUploadParams again;
    EXPECT_TRUE(CUploadParams::LoadIni(ini, again));
    EXPECT_EQ(again.m_Authority, "W");
    EXPECT_LE(counter.opens(), 2);

    CUploadParams none;
    EXPECT_FALSE(CUploadParams::LoadIni(dir.path() + "/missing.ini", none));
    EXPECT_TRUE(none.m_FID.isEmpty());
    EXPECT_TRUE(none.m_Authority.isEmpty());

    // Readable, but no hand-over file: the section without an id, or the id in another section.
    for (const char* text : {"[activexinn]\r\nm_Username=ann\r\n", "[other]\r\nm_FID=77\r\n"}) {
        ASSERT_TRUE(writeBytes(ini, text));
        CUploadParams p;
        EXPECT_FALSE(CUploadParams::LoadIni(ini, p)) << text;
    }
}

// Each key is read into a 260-character buffer: 259 characters at most, the rest cut off.
TEST(Startup, HandOverValuesAreCutAfter259Characters)
{
    QTemporaryDir dir;
    const QString ini = dir.path() + "/h.ini";
    struct Key {
        const char* name;
        char fill;
        QString CUploadParams::*field;
    };
    const Key keys[] = {
        {"m_Filename", 'a', &CUploadParams::m_Filename}, {"m_FID", 'b', &CUploadParams::m_FID},
        {"m_Username", 'c', &CUploadParams::m_Username}, {"m_UploadUrl", 'd', &CUploadParams::m_UploadUrl},
        {"m_Port", 'e', &CUploadParams::m_Port},         {"m_IP", 'f', &CUploadParams::m_IP},
        {"m_Authority", 'g', &CUploadParams::m_Authority},
    };
    struct Length {
        int written;
        int read;
    };
    for (const Length& n : {Length{1, 1}, Length{258, 258}, Length{259, 259}, Length{260, 259}, Length{1000, 259}}) {
        QByteArray text = "[activexinn]\r\n";
        for (const Key& k : keys)
            text += QByteArray(k.name) + '=' + QByteArray(n.written, k.fill) + "\r\n";
        ASSERT_TRUE(writeBytes(ini, text));
        CUploadParams p;
        ASSERT_TRUE(CUploadParams::LoadIni(ini, p));
        for (const Key& k : keys)
            EXPECT_EQ(p.*k.field, QString(n.read, QLatin1Char(k.fill))) << k.name << " of " << n.written;
    }
}

TEST_F(StartupWindow, APileFileWithAHandOverFile)
{
    const QString pile = dir.path() + "/1-3.QEV";
    const QString ini = dir.path() + "/hand over.ini";
    const QByteArray handOver = "[activexinn]\r\nm_FID=F-1\r\nm_Username=u\r\nm_Port=1\r\nm_IP=127.0.0.1\r\nm_Authority=R\r\n";
    ASSERT_TRUE(writeBytes(ini, handOver));
    Start({"xoq", pile + "##" + ini});
    EXPECT_EQ(app->m_strCommandLineFile, pile);
    EXPECT_EQ(app->m_UploadParams.m_FID, "F-1");
    EXPECT_EQ(app->m_UploadParams.m_Authority, "R");
    // Read, then deleted: the user, the server and the authority do not stay on disk.
    EXPECT_FALSE(QFileInfo::exists(ini));
    // The pile is shown without a project, titled with its whole path.
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->m_nProjectState, NoProject);
    EXPECT_EQ(doc->GetTitle(), pile);
    CQevFile stored;
    CXoqDoc reader;
    ASSERT_TRUE(reader.LoadObject(pile, stored, false));
    EXPECT_GT(stored.m_nWaves, 0);
    EXPECT_EQ(doc->m_PileFile.m_nWaves, stored.m_nWaves);
    EXPECT_TRUE(doc->CheckUploadParams(1));
    EXPECT_FALSE(doc->CheckUploadParams(0));  // authority R
}

// A hand-over path that cannot be read (a link to nothing, or nothing at all) gives empty
// parameters, and what stands there is left alone.
TEST_F(StartupWindow, AHandOverThatCannotBeReadIsLeftAlone)
{
    const QString pile = dir.path() + "/1-3.QEV";
    const QString link = dir.path() + "/ho.ini";
    ASSERT_TRUE(QFile::link(dir.path() + "/not-written-yet.ini", link));
    Start({"xoq", pile + "##" + link});
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(app->m_UploadParams.m_FID.isEmpty());
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);

    app.reset();
    Start({"xoq", pile + "##" + dir.path() + "/missing.ini"});
    EXPECT_TRUE(app->m_UploadParams.m_FID.isEmpty());
    EXPECT_EQ(app->m_strCommandLineFile, pile);
}

// Only a file read as a hand-over file is deleted after "##": one whose section holds a file
// id and that is no pile, project or foreign file by its name, whatever it holds. Anything
// else stays as it was and is reported, nothing of it is uploaded, and the pile still opens.
TEST_F(StartupWindow, OnlyAHandOverFileIsDeletedAfterTheDoubleHash)
{
    UploadRecorder uploads;
    const QByteArray handOver = "[activexinn]\r\nm_Filename=F.qev\r\nm_FID=F-7\r\nm_Username=u\r\n"
                                "m_Port=1\r\nm_IP=127.0.0.1\r\nm_Authority=W\r\n";
    QByteArray wide = "\xFF\xFE";
    for (char c : handOver)
        wide += QByteArray(1, c) + '\0';
    const QByteArray tagged = ByteWriter()
                                  .u16(0x508).u16(4).i32(2).f64(1.0).f64(2.0)
                                  .u16(0x501).u16(2).raw("aa")
                                  .u16(0x401).u16(0)
                                  .u16(0x301).u16(4).raw("bbbb")
                                  .bytes();
    const QByteArray pileBytes = pileFile({});
    const QByteArray pileWithHandOverText = pileBytes + "\r\n" + handOver;
    const struct {
        const char* name;
        QByteArray bytes;  // null: no file there
        bool isHandOver;
    } cases[] = {
        {"ho.ini", handOver, true},
        {"wide.ini", wide, true},  // UTF-16LE with its BOM
        {"B.QEV", pileBytes, false},
        {"B.DLX", projectFile({{"1-1.QEV", 1}}), false},
        {"T.PTE", tagged, false},
        {"with hand-over text.qev", pileWithHandOverText, false},
        {"no-section.ini", "[other]\r\nm_FID=F-7\r\nm_Username=u\r\n", false},
        {"no-id.ini", "[activexinn]\r\nm_Username=u\r\nm_Port=1\r\nm_IP=127.0.0.1\r\nm_Authority=W\r\n", false},
        {"empty-id.ini", "[activexinn]\r\nm_FID=\r\nm_Username=u\r\n", false},
        {"a hand-over file whose name is longer than a message shows.ini", "[activexinn]\r\nm_Username=u\r\n", false},
        {"missing.ini", QByteArray(), false},
        {"1-3.QEV", QByteArray(), false},  // the pile itself
    };
    const QString pile = dir.path() + "/1-3.QEV";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString named = dir.path() + '/' + QString::fromLatin1(c.name);
        if (!c.bytes.isNull()) {
            ASSERT_TRUE(writeBytes(named, c.bytes));
        }
        const bool there = QFileInfo::exists(named);
        const QByteArray before = readBytes(named);
        if (c.bytes == pileWithHandOverText) {
            // Its text alone would pass: only its kind keeps it.
            CUploadParams p;
            ASSERT_TRUE(CUploadParams::LoadIni(named, p));
        }
        app.reset();
        scripted.clear();
        ASSERT_NO_FATAL_FAILURE(Start({"xoq", pile + "##" + named}));

        EXPECT_EQ(app->m_strCommandLineFile, pile);
        EXPECT_EQ(doc->m_nPileState, PileOnDisk);
        EXPECT_EQ(doc->GetTitle(), pile);
        if (c.isHandOver) {
            EXPECT_FALSE(QFileInfo::exists(named));
            EXPECT_EQ(app->m_UploadParams.m_FID, "F-7");
            EXPECT_EQ(scripted.texts().join(u'\n').toStdString(), "");
        } else {
            EXPECT_EQ(QFileInfo::exists(named), there);
            EXPECT_EQ(readBytes(named), before);
            EXPECT_TRUE(app->m_UploadParams.m_FID.isEmpty());
            EXPECT_TRUE(app->m_UploadParams.m_Username.isEmpty());
            EXPECT_EQ(scripted.texts().join(u'\n').toStdString(),
                      (shownName(named) + " is not a hand-over file or could not be read. Nothing will be uploaded.")
                          .toStdString());
        }

        // Save File sends the pile only with the parameters of a hand-over file.
        uploads.jobs.clear();
        scripted.clear();
        doc->m_bPileModified = 1;
        EXPECT_TRUE(frame->ExecuteCommand(ID_SAVE_FILE));
        EXPECT_EQ(doc->m_bPileModified, 0);
        EXPECT_EQ(uploads.jobs.size(), c.isHandOver ? 1u : 0u);
        if (!c.bytes.isNull())
            QFile::remove(named);
    }
}

namespace {
// The folder the program is started from, for the time of a start.
struct StartFolder {
    const QString before = QDir::currentPath();
    explicit StartFolder(const QString& folder) { EXPECT_TRUE(QDir::setCurrent(folder)) << qPrintable(folder); }
    ~StartFolder() { QDir::setCurrent(before); }
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;
};
}

// Paths typed relative to the start folder are kept whole: the hand-over file is read and
// deleted there, and Save File writes and sends the named pile file wherever the program's
// current folder is afterwards.
TEST_F(StartupWindow, RelativePathsOnTheCommandLineAreTakenFromTheStartFolder)
{
    UploadRecorder uploads;
    std::vector<CUploadInfo>& jobs = uploads.jobs;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/sub"));
    const struct {
        const char* startIn;
        const char* arg;
        const char* handOver;
    } cases[] = {
        {"", "1-3.QEV##ho.ini", "ho.ini"},
        {"", "./1-3.QEV##sub/ho.ini", "sub/ho.ini"},
        {"sub", "../1-3.QEV##ho.ini", "sub/ho.ini"},
    };
    const QString pile = dir.path() + "/1-3.QEV";
    float length = 40.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        const QString ini = dir.path() + '/' + c.handOver;
        ASSERT_TRUE(writeBytes(ini, "[activexinn]\r\nm_FID=F-4\r\nm_Username=u\r\nm_Port=1\r\nm_IP=127.0.0.1\r\nm_Authority=W\r\n"));
        app.reset();
        {
            StartFolder from(dir.path() + '/' + c.startIn);
            Start({"xoq", QString::fromLatin1(c.arg)});
        }
        EXPECT_EQ(app->m_strCommandLineFile, pile);
        EXPECT_EQ(app->m_UploadParams.m_FID, "F-4");
        EXPECT_FALSE(QFileInfo::exists(ini));
        ASSERT_EQ(doc->GetTitle(), pile);

        doc->m_PileFile.m_Header.m_fLength = length;
        doc->m_bPileModified = 1;
        jobs.clear();
        scripted.clear();
        EXPECT_TRUE(frame->ExecuteCommand(ID_SAVE_FILE));
        EXPECT_TRUE(scripted.texts().isEmpty());
        EXPECT_EQ(doc->m_bPileModified, 0);
        CQevFile stored;
        CXoqDoc reader;
        ASSERT_TRUE(reader.LoadObject(pile, stored, false));
        EXPECT_EQ(stored.m_Header.m_fLength, length);
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].m_strFilePath, pile);
        EXPECT_EQ(jobs[0].m_Params.m_Filename, "1-3.qev");
        length += 1.0f;
    }
}

TEST_F(StartupWindow, WithoutAHandOverNothingIsRead)
{
    Start({"xoq", dir.path() + "/1-1.QEV"});
    EXPECT_TRUE(app->m_UploadParams.m_FID.isEmpty());
    EXPECT_EQ(app->m_strCommandLineFile, dir.path() + "/1-1.QEV");
}

// The title is where Save File writes: a pile file and a project are their own, a foreign
// tagged file gets the pile file of its name beside it.
TEST_F(StartupWindow, TheFileOnTheCommandLineIsTitledWhereItIsSaved)
{
    const QByteArray tagged = taggedFile();
    ASSERT_TRUE(writeBytes(dir.path() + "/T.PTE", tagged));
    const struct {
        const char* file;
        const char* title;
    } cases[] = {{"1-3.QEV", "1-3.QEV"}, {"T.PTE", "T.qev"}, {"Sample.DLX", "Sample.DLX"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        app.reset();
        Start({"xoq", dir.path() + '/' + c.file});
        EXPECT_EQ(doc->GetPathName(), dir.path() + '/' + c.title);
        EXPECT_EQ(doc->GetTitle(), dir.path() + '/' + c.title);
    }
    EXPECT_EQ(readBytes(dir.path() + "/T.PTE"), tagged);
}

TEST_F(StartupWindow, WithoutAFileANewEmptyDocument)
{
    Start({"xoq"});
    EXPECT_EQ(doc->m_nPileState, NoPile);
    EXPECT_EQ(doc->m_nProjectState, NoProject);
    EXPECT_TRUE(app->m_strCommandLineFile.isEmpty());
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(StartupWindow, AFileThatCannotBeOpenedEndsTheStart)
{
    const QString text = dir.path() + "/notes.txt";
    ASSERT_TRUE(writeBytes(text, "x"));
    app = std::make_unique<CXoqApp>();
    EXPECT_FALSE(app->InitInstance({"xoq", text}));
    EXPECT_EQ(app->MainFrame(), nullptr);
    EXPECT_TRUE(scripted.texts().contains("Incorrect file format!"));
}

TEST_F(StartupWindow, EveryStartIsEnglishWhateverTheRegistrySays)
{
    {
        CRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.CreateKey(HKEY_CURRENT_USER, "XOQ_LANGUAGE"));
        ASSERT_TRUE(reg.WriteDWORD("LanguageFlag", 0));
    }
    Start({"xoq"});
    EXPECT_EQ(app->m_nLanguageFlag, 1);
    EXPECT_EQ(app->m_strLanguageIni, testHome() + "/Language_Eng.ini");
    EXPECT_TRUE(QFile::exists(testHome() + "/Language_Ch.ini"));
    app->ReadLanguageFlag();
    EXPECT_EQ(app->m_nLanguageFlag, 0);
    EXPECT_EQ(app->m_strLanguageIni, testHome() + "/Language_Eng.ini");  // only the flag was read
    app->UpdateLanguageIniPath();
    EXPECT_EQ(app->m_strLanguageIni, testHome() + "/Language_Ch.ini");
    app->SetLanguage(1);
    EXPECT_EQ(app->m_nLanguageFlag, 1);
    EXPECT_EQ(app->m_strLanguageIni, testHome() + "/Language_Eng.ini");
    // The language commands stand in no menu but run through the document.
    EXPECT_FALSE(frame->Router().IsEnabled(ID_LANGUAGE_ENGLISH));
    EXPECT_TRUE(frame->ExecuteCommand(ID_LANGUAGE_CHINESE));
    EXPECT_EQ(app->m_nLanguageFlag, 0);
    EXPECT_EQ(frame->CurrentMenuSet(), IDR_MAINFRAME);
    EXPECT_TRUE(frame->ExecuteCommand(ID_LANGUAGE_ENGLISH));
}

TEST_F(StartupWindow, LanguageFilesThatCannotBeWrittenAreReadFromTheProgram)
{
    QTemporaryDir home;
    // Folders in the way of both files.
    ASSERT_TRUE(QDir().mkpath(home.path() + "/Language_Eng.ini"));
    ASSERT_TRUE(QDir().mkpath(home.path() + "/Language_Ch.ini"));
    const QByteArray old = qgetenv("XOQ_HOME");
    qputenv("XOQ_HOME", home.path().toLocal8Bit());
    Start({"xoq"});
    qputenv("XOQ_HOME", old);
    EXPECT_TRUE(app->m_strLanguageIni.startsWith(":/lang/")) << qPrintable(app->m_strLanguageIni);
    EXPECT_EQ(CXoqDoc::Msg(292), "Incorrect file format!");
    app->SetLanguage(0);
    EXPECT_FALSE(CXoqDoc::Msg(292).isEmpty());
    EXPECT_NE(CXoqDoc::Msg(292), "Incorrect file format!");
    app.reset();
}

TEST_F(StartupWindow, TheAboutDialogShowsTheMakerAndHidesTheSecondFirm)
{
    Start({"xoq"});
    CAboutDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "About xoq");
    QWidget* maker = findControl(&dlg, 1321);
    QWidget* second = findControl(&dlg, 1483);
    ASSERT_TRUE(maker);
    ASSERT_TRUE(second);
    EXPECT_FALSE(maker->isHidden());
    EXPECT_TRUE(second->isHidden());
    EXPECT_EQ(qobject_cast<QLabel*>(maker)->text(), "Xoq Instrument Co., Ltd.");
}

TEST(Startup, TheFileTypeAssociationQuotesTheProgram)
{
    ASSERT_TRUE(RegisterFileType(".qev", "qevfile", "Qev Pile File"));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString entry = QString::fromUtf8(readBytes(data + "/applications/xoq-qevfile.desktop"));
    const QString exec = "Exec=\"" + QCoreApplication::applicationFilePath() + "\" %f\n";
    EXPECT_TRUE(entry.contains(exec)) << qPrintable(entry);
    EXPECT_TRUE(entry.contains("MimeType=application/x-xoq-qevfile;"));
    const QString mime = QString::fromUtf8(readBytes(data + "/mime/packages/xoq-qevfile.xml"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.qev\"/>"));
    EXPECT_TRUE(mime.contains("<comment>Qev Pile File</comment>"));
}
