// The upload in the program's window, against a server the test runs on 127.0.0.1: started
// with a hand-over file, Save File sends the pile under its command-line name, and Exit or
// closing the window while an upload runs asks first.
#include "ByteWriter.h"
#include "CommandIds.h"
#include "ModalAnswer.h"
#include "UploadTestServer.h"
#include "WindowFixture.h"
#include "acquisition/PromptDlg.h"
#include "acquisition/UploadMessages.h"
#include "acquisition/UploadStart.h"
#include "platform/CtrlId.h"
#include "platform/QtPrompt.h"

#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>

using namespace xoq;
using namespace uploadtest;
using xoqtest::ByteWriter;
using xoqtest::readBytes;
using xoqtest::writeBytes;

namespace {

struct UploadWindow : xoqtest::StartupWindow {
    UploadTestServer server;

    void SetUp() override
    {
        StartupWindow::SetUp();
        ASSERT_TRUE(server.isListening());
        RegisterUpload(CUploadTimeouts{5000, 5000, 60000, 0});
    }
    void TearDown() override
    {
        app.reset();
        SetUploadStarter({});
        SetUploadMonitor({});
    }
    // Starts the program as "xoq 'P1.QEV##ho.ini'" with P1.QEV a copy of a sample pile.
    void StartWithHandOver()
    {
        ASSERT_TRUE(QFile::copy(dir.path() + "/1-1.QEV", dir.path() + "/P1.QEV"));
        ASSERT_TRUE(writeBytes(dir.path() + "/ho.ini", "[activexinn]\r\nm_Filename=ignored.qev\r\nm_FID=F-31\r\n"
                                                         "m_Username=ann\r\nm_Port=" +
                                                             QByteArray::number(server.port()) +
                                                             "\r\nm_IP=127.0.0.1\r\nm_Authority=W\r\n"));
        Start({"xoq", dir.path() + "/P1.QEV##" + dir.path() + "/ho.ini"});
    }
    // A new start with the hand-over file, and Save File's upload, which the server holds
    // open: its box and its session.
    void RestartWithHeldUpload(QPointer<CPromptDlg>& box, UploadTestServer::Session*& session)
    {
        app.reset();
        QFile::remove(dir.path() + "/P1.QEV");
        ASSERT_NO_FATAL_FAILURE(StartWithHandOver());
        const int sessions = server.connections();
        box = saveAndUpload();
        ASSERT_TRUE(box);
        ASSERT_TRUE(box->IsUploading());
        session = &server.session(sessions);
    }
    // Save File of a changed pile; the upload's box once the server has the whole request.
    CPromptDlg* saveAndUpload()
    {
        doc->m_PileFile.m_Header.m_fLength += 1.0f;
        doc->m_bPileModified = 1;
        const int before = server.connections();
        EXPECT_TRUE(frame->ExecuteCommand(ID_SAVE_FILE));
        if (!waitFor([&] { return server.connections() > before && server.last().requestDone; }))
            return nullptr;
        QList<CPromptDlg*> boxes = frame->findChildren<CPromptDlg*>();
        return boxes.isEmpty() ? nullptr : boxes.back();
    }
};

}

TEST_F(UploadWindow, SaveFileSendsTheBytesOnDiskUnderTheCommandLineNameWithQev)
{
    ASSERT_NO_FATAL_FAILURE(StartWithHandOver());
    server.onRequest = [](UploadTestServer::Session& s) { s.send(uploadtest::frame(100)); };
    CPromptDlg* box = saveAndUpload();
    ASSERT_TRUE(box);
    ASSERT_TRUE(waitFor([&] { return !box->IsUploading(); }));
    // The pile is saved as itself; the server knows it as P1.qev.
    const QStringList piles = QDir(dir.path()).entryList({"P1.*"}, QDir::Files);
    EXPECT_EQ(piles, QStringList{"P1.QEV"});
    const QByteArray saved = readBytes(dir.path() + "/P1.QEV");
    CQevFile back;
    ASSERT_TRUE(doc->LoadObject(dir.path() + "/P1.QEV", back, false));
    EXPECT_EQ(back.m_Header.m_fLength, doc->m_PileFile.m_Header.m_fLength);
    ByteWriter expected;
    expected.u32(6).raw("P1.qev").u32(4).raw("F-31").u32(3).raw("ann");
    expected.u32(uint32_t(saved.size())).raw(saved);
    EXPECT_EQ(server.session(0).received, expected.bytes());
    EXPECT_TRUE(scripted.texts().isEmpty()) << qPrintable(scripted.texts().join(u'|'));
}

// The server holds the upload open. No to the question leaves the program and the upload as
// they were; Yes stops the upload, which reports nothing, and the window closes.
TEST_F(UploadWindow, ExitOrClosingWhileAnUploadRunsAsksAndNoGoesBack)
{
    struct Way {
        const char* what;
        std::function<void(CMainFrame*)> close;
    };
    const Way ways[] = {
        {"Exit", [](CMainFrame* f) { f->ExecuteCommand(ID_APP_EXIT); }},
        {"closing the window", [](CMainFrame* f) { f->close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        QPointer<CPromptDlg> box;
        UploadTestServer::Session* held = nullptr;
        ASSERT_NO_FATAL_FAILURE(RestartWithHeldUpload(box, held));
        UploadTestServer::Session& session = *held;

        scripted.clear();
        scripted.answers = {Prompt::Answer::No};
        way.close(frame);
        settle();
        EXPECT_EQ(scripted.texts(), QStringList{CMainFrame::StopUploadQuestion()});
        EXPECT_TRUE(frame->isVisible());
        ASSERT_FALSE(box.isNull());
        EXPECT_TRUE(box->IsUploading());
        EXPECT_FALSE(session.peerClosed);
        // The upload goes on: the server's progress still reaches the box.
        session.send(uploadtest::frame(40));
        const QLabel* text = findControlAs<QLabel>(box.data(), CPromptDlg::IDC_TEXT);
        ASSERT_TRUE(waitFor([&] { return text->text() == upload_text::kProgress.arg(40); }));

        scripted.clear();
        scripted.answers = {Prompt::Answer::Yes};
        way.close(frame);
        settle();
        EXPECT_EQ(scripted.texts(), QStringList{CMainFrame::StopUploadQuestion()});
        EXPECT_FALSE(frame->isVisible());
        EXPECT_TRUE(waitFor([&] { return box.isNull(); })) << "the stopped upload's box stays";
        EXPECT_TRUE(waitFor([] { return threadsNamed("upload") == 0; }));
        EXPECT_TRUE(waitFor([&] { return session.peerClosed; }));
        settle();
        EXPECT_EQ(scripted.texts(), QStringList{CMainFrame::StopUploadQuestion()}) << "a stopped upload says nothing more";
    }
}

// Closing saves the changed pile, which starts its upload: that upload is asked about too.
TEST_F(UploadWindow, AnUploadThatTheClosingsSaveStartsIsAskedAbout)
{
    ASSERT_NO_FATAL_FAILURE(StartWithHandOver());
    doc->m_PileFile.m_Header.m_fLength += 1.0f;
    doc->m_bPileModified = 1;
    scripted.answers = {Prompt::Answer::Yes, Prompt::Answer::No};
    ASSERT_TRUE(frame->ExecuteCommand(ID_APP_EXIT));
    settle();
    EXPECT_EQ(scripted.texts(), QStringList({CXoqDoc::Msg(198), CMainFrame::StopUploadQuestion()}));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(doc->m_bPileModified, 0);
    ASSERT_TRUE(waitFor([&] { return server.connections() == 1 && server.last().requestDone; }));
    const QList<CPromptDlg*> boxes = frame->findChildren<CPromptDlg*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->IsUploading());

    scripted.clear();
    scripted.answers = {Prompt::Answer::Yes};
    ASSERT_TRUE(frame->ExecuteCommand(ID_APP_EXIT));
    settle();
    EXPECT_EQ(scripted.texts(), QStringList{CMainFrame::StopUploadQuestion()});
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(waitFor([&] { return server.last().peerClosed; }));
}

// While an upload runs, Exit asks in the interface's language, with No as the answer Enter
// gives: a stray Enter must not stop the upload. Once it has ended, Exit asks nothing.
TEST_F(UploadWindow, WithoutARunningUploadClosingAsksNothingAndTheQuestionFollowsTheLanguage)
{
    ASSERT_NO_FATAL_FAILURE(StartWithHandOver());
    CPromptDlg* box = saveAndUpload();
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->IsUploading());
    struct Case {
        int32_t language;
        const char* question;
    };
    const Case cases[] = {
        {1, "The pile file is still being uploaded to the server. Stop the upload and exit?"},
        {0, "桩文件仍在上传到服务器。停止上传并退出吗？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        app->m_nLanguageFlag = c.language;
        scripted.clear();
        scripted.answers = {Prompt::Answer::No};
        ASSERT_TRUE(frame->ExecuteCommand(ID_APP_EXIT));
        settle();
        ASSERT_EQ(scripted.shown.size(), 1u);
        EXPECT_EQ(scripted.shown[0].text, QString::fromUtf8(c.question));
        EXPECT_TRUE(scripted.shown[0].question);
        EXPECT_EQ(int(scripted.shown[0].defaultAnswer), int(Prompt::Answer::No));
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(box->IsUploading());
    }

    server.session(0).send(uploadtest::frame(100));
    ASSERT_TRUE(waitFor([&] { return !box->IsUploading(); }));
    scripted.clear();
    ASSERT_TRUE(frame->ExecuteCommand(ID_APP_EXIT));
    settle();
    EXPECT_TRUE(scripted.texts().isEmpty()) << qPrintable(scripted.texts().join(u'|'));
    EXPECT_FALSE(frame->isVisible());
}

// Yes to stopping the upload stops it at once, whatever the closing meets next: here the save
// question starts a second upload and No to stopping that one keeps the window open. The
// first upload has ended; the second goes on.
TEST_F(UploadWindow, YesStopsTheRunningUploadEvenWhenTheClosingGoesNoFurther)
{
    ASSERT_NO_FATAL_FAILURE(StartWithHandOver());
    QPointer<CPromptDlg> first = saveAndUpload();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->IsUploading());
    UploadTestServer::Session& firstSession = server.session(0);
    doc->m_PileFile.m_Header.m_fLength += 1.0f;
    doc->m_bPileModified = 1;

    scripted.clear();
    scripted.answers = {Prompt::Answer::Yes, Prompt::Answer::Yes, Prompt::Answer::No};
    ASSERT_TRUE(frame->ExecuteCommand(ID_APP_EXIT));
    settle();
    EXPECT_EQ(scripted.texts(),
              QStringList({CMainFrame::StopUploadQuestion(), CXoqDoc::Msg(198), CMainFrame::StopUploadQuestion()}));
    EXPECT_TRUE(frame->isVisible());
    // The stopped upload's box, which would say it is still sending, went with it.
    EXPECT_TRUE(waitFor([&] { return first.isNull(); }));
    EXPECT_TRUE(waitFor([&] { return firstSession.peerClosed; }));

    ASSERT_TRUE(waitFor([&] { return server.connections() == 2 && server.last().requestDone; }));
    const QList<CPromptDlg*> boxes = frame->findChildren<CPromptDlg*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->IsUploading());
    settle();
    EXPECT_FALSE(server.session(1).peerClosed);
}

// An upload that ends while Exit asks about it takes the question with it, unanswered, and
// the window closes as if no upload had run: whether the server answered, hung up or left
// the upload to its time-out.
TEST_F(UploadWindow, TheStopQuestionGoesAwayWhenTheUploadEndsWhileItShows)
{
    struct Ending {
        const char* what;
        int replyMs;
        std::function<void(UploadTestServer::Session&)> end;
    };
    const Ending endings[] = {
        {"the server's reply", 60000, [](UploadTestServer::Session& s) { s.send(uploadtest::frame(100)); }},
        {"the server hanging up", 60000, [](UploadTestServer::Session& s) { s.close(); }},
        {"the time-out", 2000, [](UploadTestServer::Session&) {}},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        RegisterUpload(CUploadTimeouts{5000, 5000, e.replyMs, 0});
        QPointer<CPromptDlg> box;
        UploadTestServer::Session* held = nullptr;
        ASSERT_NO_FATAL_FAILURE(RestartWithHeldUpload(box, held));
        UploadTestServer::Session& session = *held;

        scripted.clear();
        scripted.answers = {Prompt::Answer::No};  // what an answered question would get
        bool endedWhileAsked = false;
        scripted.whileAsking = [&] {
            e.end(session);
            endedWhileAsked = waitFor([&] { return box.isNull() || !box->IsUploading(); });
        };
        ASSERT_TRUE(frame->ExecuteCommand(ID_APP_EXIT));
        settle();
        scripted.whileAsking = {};
        EXPECT_TRUE(endedWhileAsked);
        ASSERT_FALSE(scripted.shown.empty());
        const auto question = std::find_if(scripted.shown.begin(), scripted.shown.end(), [](const auto& s) {
            return s.text == CMainFrame::StopUploadQuestion();
        });
        ASSERT_NE(question, scripted.shown.end());
        EXPECT_TRUE(question->withdrawn);
        EXPECT_EQ(scripted.answers.size(), 1u) << "the question took an answer";
        EXPECT_FALSE(frame->isVisible());
    }
}

// The same with the program's own box: nobody answers it, the server replies, and the box
// closes by itself; then the window closes.
TEST_F(UploadWindow, TheShownStopQuestionClosesByItselfWhenTheUploadEnds)
{
    ASSERT_NO_FATAL_FAILURE(StartWithHandOver());
    CPromptDlg* box = saveAndUpload();
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->IsUploading());
    QtPrompt qt(frame);
    PromptGuard real(&qt);
    QString asked;
    bool closedByItself = false;
    {
        const auto answered = xoqtest::whenModal([&](QWidget* w) {
            auto* mb = qobject_cast<QMessageBox*>(w);
            ASSERT_TRUE(mb);
            asked = mb->text();
            server.session(0).send(uploadtest::frame(100));
            closedByItself = waitFor([w] { return !w->isVisible(); }, 5000);
        });
        ASSERT_TRUE(frame->ExecuteCommand(ID_APP_EXIT));
        settle();
    }
    EXPECT_EQ(asked, CMainFrame::StopUploadQuestion());
    EXPECT_TRUE(closedByItself);
    EXPECT_FALSE(frame->isVisible());
}
