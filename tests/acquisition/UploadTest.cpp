// Whole uploads against a server the test runs on 127.0.0.1: the progress box, every
// failure's text, the request as received, and the document's hook after Save File.
#include "ByteWriter.h"
#include "Fixtures.h"
#include "UploadTestServer.h"
#include "acquisition/PromptDlg.h"
#include "acquisition/UploadMessages.h"
#include "acquisition/UploadStart.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "platform/CtrlId.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <gtest/gtest.h>

using namespace xoq;
using namespace uploadtest;
using xoqtest::ByteWriter;
using xoqtest::readBytes;
using xoqtest::writeBytes;

namespace {

// The expected text comes from the program's own constant, so tests that use it check the number
// shown. The wording itself is pinned by the literal sentences in the first test.
QString progressText(int v)
{
    return upload_text::kProgress.arg(v);
}

// Member order matters here: guard holds the address of scripted, so scripted must be declared
// first and outlive it. TearDown deletes the remaining boxes while the server and the prompt still
// exist, because members are destroyed after TearDown has run.
struct UploadFixture : ::testing::Test {
    QTemporaryDir dir;
    ScriptedPrompt scripted;
    PromptGuard guard{&scripted};
    UploadTestServer server;
    // A test that needs another time-out must change this before start(), which passes it on with
    // the job.
    CUploadTimeouts fast{5000, 5000, 5000, 0};
    // A QPointer turns null when its box is deleted elsewhere, by a test, by its own Close or by
    // its owner window. TearDown then deletes a null pointer, which does nothing, instead of
    // deleting the box twice.
    std::vector<QPointer<CPromptDlg>> boxes;
    QString file;
    QByteArray fileBytes;

    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        // Because 31 is odd, the sequence 7, 38, 69 and so on runs through all 256 byte values
        // before it repeats. The 2000 bytes hold seven full rounds and 208 bytes more, so zeros
        // and bytes that look like protocol bytes are sent too.
        for (int i = 0; i < 2000; ++i)
            fileBytes.append(char((i * 31 + 7) & 0xFF));
        file = dir.path() + "/P1.qev";
        ASSERT_TRUE(writeBytes(file, fileBytes));
    }
    void TearDown() override
    {
        for (auto& b : boxes)
            delete b.data();
    }

    // The port is text, as the upload parameters carry it, so that a test can pass one that is no
    // valid number. Port, address and authority steer the upload but are not part of the request
    // the server receives.
    std::unique_ptr<CUploadInfo> job(const QString& port) const
    {
        auto j = std::make_unique<CUploadInfo>();
        j->m_strFilePath = file;
        j->m_Params.m_Filename = QFileInfo(file).fileName();
        j->m_Params.m_FID = "F-17";
        j->m_Params.m_Username = "ann";
        j->m_Params.m_Port = port;
        j->m_Params.m_IP = "127.0.0.1";
        j->m_Params.m_Authority = "W";
        return j;
    }
    std::unique_ptr<CUploadInfo> job() const { return job(QString::number(server.port())); }
    // The job is handed over and must not be used by the caller afterwards. With no parent window
    // nothing else owns the box, so it is recorded for TearDown to delete.
    CPromptDlg* start(std::unique_ptr<CUploadInfo> j)
    {
        CPromptDlg* box = StartUploadJob(std::move(j), nullptr, fast);
        boxes.emplace_back(box);
        return box;
    }
    static QString text(CPromptDlg* box) { return findControlAs<QLabel>(box, CPromptDlg::IDC_TEXT)->text(); }
    static QProgressBar* bar(CPromptDlg* box) { return findControlAs<QProgressBar>(box, CPromptDlg::IDC_PROGRESS); }
    static QPushButton* closeButton(CPromptDlg* box) { return findControlAs<QPushButton>(box, CPromptDlg::IDC_CLOSE); }
    // Waits for the upload's end and its messages.
    static bool finished(CPromptDlg* box) { return waitFor([box] { return !box->IsUploading(); }); }
    // Waits until the n-th connection has delivered its whole request. The count is tested first,
    // so session(n - 1) is not asked for before it exists. Tests call this before they use
    // server.last() on a server without an onRequest handler.
    bool requested(int n = 1)
    {
        return waitFor([&] { return server.connections() >= n && server.session(n - 1).requestDone; });
    }
};

}

// Drives the box by hand with no upload behind it: 99 is still progress and keeps Close disabled,
// while 100 counts as completion, which changes the text and enables Close but leaves the bar at
// 99.
TEST_F(UploadFixture, TheBoxStartsEmptyWithCloseDisabled)
{
    CPromptDlg box;
    EXPECT_EQ(box.windowTitle(), "提示信息");
    ASSERT_NE(bar(&box), nullptr);
    EXPECT_EQ(bar(&box)->minimum(), 0);
    EXPECT_EQ(bar(&box)->maximum(), 100);
    EXPECT_FALSE(closeButton(&box)->isEnabled());
    box.OnProgress(99);
    EXPECT_EQ(text(&box), "已传输99％，请等待传输完成后再关闭");
    EXPECT_EQ(bar(&box)->value(), 99);
    EXPECT_FALSE(closeButton(&box)->isEnabled());
    box.OnProgress(100);
    EXPECT_EQ(text(&box), "已成功上传到服务器!");
    EXPECT_EQ(bar(&box)->value(), 99) << "the bar is not moved by completion";
    EXPECT_TRUE(closeButton(&box)->isEnabled());
}

TEST_F(UploadFixture, FromTheStartTheBoxSaysWhichFileItSends)
{
    // The server takes the request and stays silent until told.
    CPromptDlg* box = start(job());
    const QString sending = QStringLiteral("正在传送文件P1.qev，请等待传输完成后再关闭");
    EXPECT_EQ(text(box), sending);
    ASSERT_TRUE(requested());
    // The sentence is checked again after the request has arrived, since sending the file must not
    // replace it. The first progress frame does that.
    EXPECT_EQ(text(box), sending);
    EXPECT_EQ(bar(box)->value(), 0);
    EXPECT_FALSE(closeButton(box)->isEnabled());
    server.last().send(frame(10));
    ASSERT_TRUE(waitFor([&] { return text(box) == progressText(10); }));
}

TEST_F(UploadFixture, ProgressInSeparateReadsThenSuccess)
{
    // The server answers the request with 10 by itself. The test sends 50 and 100 after the
    // previous value has been seen in the box, which keeps the frames in separate reads.
    server.onRequest = [](UploadTestServer::Session& s) { s.send(frame(10)); };
    CPromptDlg* box = start(job());
    ASSERT_TRUE(waitFor([&] { return text(box) == progressText(10); }));
    EXPECT_EQ(bar(box)->value(), 10);
    EXPECT_FALSE(closeButton(box)->isEnabled());
    server.last().send(frame(50));
    ASSERT_TRUE(waitFor([&] { return text(box) == progressText(50); }));
    EXPECT_EQ(bar(box)->value(), 50);
    EXPECT_FALSE(closeButton(box)->isEnabled());
    server.last().send(frame(100));
    ASSERT_TRUE(finished(box));
    EXPECT_EQ(text(box), "已成功上传到服务器!");
    // The frame with 100 completes the upload without moving the bar, so the bar stays at the last
    // progress value, 50.
    EXPECT_EQ(bar(box)->value(), 50);
    EXPECT_TRUE(closeButton(box)->isEnabled());
    EXPECT_TRUE(scripted.texts().isEmpty());
    // The client hangs up after the last frame.
    EXPECT_TRUE(waitFor([&] { return server.last().peerClosed; }));
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(UploadFixture, TwoFramesInOneReadAreBothShown)
{
    std::vector<int> values;
    server.onRequest = [](UploadTestServer::Session& s) {
        // Four bytes that belong to neither frame come first, and the reader has to get past them.
        // The length is given explicitly because the literal starts with a zero byte, at which a
        // plain C string would end.
        s.send(QByteArray("\x00\x16\x68\x01", 4) + frame(10) + frame(50));
    };
    CPromptDlg* box = start(job());
    // Connected before the first wait, so that 10 is recorded even though 50 follows it in the
    // same read. Looking at the bar afterwards would show just the last value.
    QObject::connect(bar(box), &QProgressBar::valueChanged, [&values](int v) { values.push_back(v); });
    ASSERT_TRUE(waitFor([&] { return text(box) == progressText(50); }));
    EXPECT_EQ(values, (std::vector<int>{10, 50}));
    // Both frames go out in one write, so 20 is already there when 100 completes the upload. It
    // must be dropped, or the finished box would go back to showing progress.
    server.last().send(frame(100) + frame(20));
    ASSERT_TRUE(finished(box));
    EXPECT_EQ(text(box), "已成功上传到服务器!");
    EXPECT_EQ(values, (std::vector<int>{10, 50})) << "nothing after completion";
}

TEST_F(UploadFixture, AFrameSplitAcrossReadsIsReassembled)
{
    // The frame is cut into bytes 0 to 3, 4 to 8 and 9 to the end. The first piece follows a whole
    // frame and the last one is followed by the first byte of the next, so the reader must keep
    // leftovers on both occasions.
    const QByteArray split = frame(40, 12);
    server.onRequest = [&](UploadTestServer::Session& s) { s.send(frame(10) + split.left(4)); };
    CPromptDlg* box = start(job());
    // The first read held the whole first frame and the start of the second.
    ASSERT_TRUE(waitFor([&] { return text(box) == progressText(10); }));
    server.last().send(split.mid(4, 5));
    server.last().send(split.mid(9) + frame(100).left(1));
    ASSERT_TRUE(waitFor([&] { return text(box) == progressText(40); }));
    server.last().send(frame(100).mid(1));
    ASSERT_TRUE(finished(box));
    EXPECT_EQ(text(box), "已成功上传到服务器!");
    EXPECT_TRUE(scripted.texts().isEmpty());
}

TEST_F(UploadFixture, AStrayHeaderDoesNotHideTheCompletionAfterIt)
{
    // The header claims 32767 payload bytes that never come; the server keeps the line open.
    server.onRequest = [](UploadTestServer::Session& s) {
        // The length bytes FF 7F 00 00, lowest first, give 0x7FFF, which is 32767. A reader that
        // waited for that many bytes would never reach the real frame behind them, and the upload
        // would end in a time-out instead of success.
        s.send(QByteArray("\x68\xFF\x7F\x00\x00\x68", 6) + frame(100));
    };
    CPromptDlg* box = start(job());
    ASSERT_TRUE(finished(box));
    EXPECT_EQ(text(box), "已成功上传到服务器!");
    EXPECT_TRUE(closeButton(box)->isEnabled());
    EXPECT_TRUE(scripted.texts().isEmpty());
}

TEST_F(UploadFixture, TheServerClosingEarlySaysSoAndAllowsClose)
{
    // The frame and the close come together, so the client may learn of both at once. It must
    // still handle the data it has received before it reports the lost connection.
    server.onRequest = [](UploadTestServer::Session& s) {
        s.send(frame(10));
        s.close();
    };
    CPromptDlg* box = start(job());
    ASSERT_TRUE(finished(box));
    EXPECT_EQ(scripted.texts(), QStringList{"服务器已断开连接，上传未完成!"});
    EXPECT_EQ(text(box), "服务器已断开连接，上传未完成!");
    EXPECT_EQ(bar(box)->value(), 10) << "the frame before the close still counts";
    EXPECT_TRUE(closeButton(box)->isEnabled());
}

TEST_F(UploadFixture, SilencePastTheReplyTimeOut)
{
    // Shortened before start(). No onRequest is set, so the server takes the request and never
    // answers.
    fast.replyMs = 200;
    CPromptDlg* box = start(job());
    ASSERT_TRUE(finished(box));
    // The request had arrived in full, which shows that the time-out struck while waiting for the
    // reply and not while connecting or sending.
    EXPECT_TRUE(server.session(0).requestDone);
    EXPECT_EQ(scripted.texts(), QStringList{"传送数据超时!"});
    EXPECT_EQ(text(box), "传送数据超时!");
    EXPECT_TRUE(closeButton(box)->isEnabled());
    EXPECT_TRUE(waitFor([&] { return server.session(0).peerClosed; })) << "the socket is closed";
}

TEST_F(UploadFixture, ARefusedPortIsAConnectFailure)
{
    // Listening on port 0 makes the system pick a free port. The probe closes at the end of its
    // block, so nothing listens on that number when the upload tries it.
    quint16 closed = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    CPromptDlg* box = start(job(QString::number(closed)));
    ASSERT_TRUE(finished(box));
    EXPECT_EQ(scripted.texts(), QStringList{"与服务器建立连接失败!"});
    EXPECT_EQ(text(box), "与服务器建立连接失败!");
    EXPECT_TRUE(closeButton(box)->isEnabled());
}

TEST_F(UploadFixture, APortThatIsNoPortIsRefusedWithoutConnecting)
{
    const QString port = QString::number(server.port());
    // The last value tests for truncation: cut to 16 bits, the server's port plus 65536 is the
    // server's port again, for instance 50000 + 65536 = 115536, which wraps to 50000. The variants
    // with a letter, a sign or a blank would also reach the server if the text were parsed
    // leniently.
    for (const QString& bad : {QString("0"), QString("65536"), QString("abc"), port + "x", QString("-") + port,
                               QString(" ") + port, QString::number(server.port() + 65536)}) {
        scripted.clear();
        CPromptDlg* box = start(job(bad));
        ASSERT_TRUE(finished(box)) << qPrintable(bad);
        EXPECT_EQ(scripted.texts(), QStringList{"与服务器建立连接失败!"}) << qPrintable(bad);
    }
    // Checked after the loop, so one connection from whichever of the values would fail it. The
    // message alone would not tell a refused value from a failed connection.
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(UploadFixture, AFileThatCannotBeReadIsAnException)
{
    ASSERT_TRUE(QFile::remove(file));
    CPromptDlg* box = start(job());
    ASSERT_TRUE(finished(box));
    EXPECT_EQ(scripted.texts(), QStringList{"发生异常,请重新传输!"});
    EXPECT_TRUE(closeButton(box)->isEnabled());
    // The connection is made before the missing file is noticed, so the server sees one client
    // that hangs up without having sent a byte.
    ASSERT_TRUE(waitFor([&] { return server.connections() == 1 && server.session(0).peerClosed; }));
    EXPECT_TRUE(server.session(0).received.isEmpty());
    EXPECT_FALSE(QFile::exists(file)) << "nothing is written in its place";
}

TEST_F(UploadFixture, TheRequestIsTheFileAndTheParametersByteForByte)
{
    std::unique_ptr<CUploadInfo> j = job();
    // The name sent is independent of the path read: the bytes still come from P1.qev. The Chinese
    // characters make the length in bytes differ from the length in characters.
    j->m_Params.m_Filename = QStringLiteral("桩1.qev");
    j->m_Params.m_Username = QStringLiteral("张三");
    // These two fields are filled so that they would show up in the comparison below if they were
    // sent.
    j->m_Params.m_UploadUrl = "http://not.sent/";
    j->m_Params.m_strUnused = "not sent";
    server.onRequest = [](UploadTestServer::Session& s) { s.send(frame(100)); };
    const QDateTime stamp = QFileInfo(file).lastModified();
    CPromptDlg* box = start(std::move(j));
    ASSERT_TRUE(finished(box));
    ASSERT_TRUE(waitFor([&] { return server.session(0).peerClosed; }));
    ByteWriter expected;
    // Lengths count UTF-8 bytes: the first name has one character of three bytes and five plain
    // ones, 3 + 5 = 8, and the user name has two of three bytes, 6. The first literal is split
    // because "\xA9" followed directly by 1 would be read as one longer hex escape.
    expected.u32(8).raw("\xE6\xA1\xA9" "1.qev").u32(4).raw("F-17").u32(6).raw("\xE5\xBC\xA0\xE4\xB8\x89");
    expected.u32(uint32_t(fileBytes.size())).raw(fileBytes);
    EXPECT_EQ(server.session(0).received, expected.bytes());
    EXPECT_TRUE(scripted.texts().isEmpty());
    // The upload leaves the file as it was.
    EXPECT_EQ(readBytes(file), fileBytes);
    EXPECT_EQ(QFileInfo(file).lastModified(), stamp);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"P1.qev"});
}

TEST_F(UploadFixture, WhileItRunsTheBoxCannotBeClosedButDeletingItCancelsAndJoins)
{
    // The reply time-out is far longer than the limit checked below, so a quick return from the
    // delete can't be the time-out running out.
    fast.replyMs = 60000;
    CPromptDlg* box = start(job());
    ASSERT_TRUE(requested());
    QPointer<CPromptDlg> watch(box);
    EXPECT_FALSE(box->close());
    box->reject();
    // Carries out deletions that close() or reject() may have posted. Without it, a box already
    // marked for deletion would still look alive in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(watch.isNull());
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->IsUploading());
    // Deleting the box (as its owner window does) ends the waiting upload at once; without the
    // cancel the delete would wait out the minute of the reply time-out.
    QElapsedTimer deleting;
    deleting.start();
    // The entry in boxes turns null with this delete, so TearDown leaves the box alone.
    delete box;
    EXPECT_LT(deleting.elapsed(), 10000);
    EXPECT_TRUE(waitFor([&] { return server.session(0).peerClosed; }));
    EXPECT_TRUE(scripted.texts().isEmpty()) << "a cancelled upload reports nothing";
}

TEST_F(UploadFixture, CloseAfterTheEndDeletesTheBox)
{
    server.onRequest = [](UploadTestServer::Session& s) { s.close(); };
    CPromptDlg* box = start(job());
    ASSERT_TRUE(finished(box));
    // The click may delete the box later, from the event loop, so the test watches it through a
    // QPointer and waits instead of checking at once.
    QPointer<CPromptDlg> watch(box);
    closeButton(box)->click();
    EXPECT_TRUE(waitFor([&] { return watch.isNull(); }));
}

TEST_F(UploadFixture, TwoUploadsAtOnceKeepTheirOwnBoxes)
{
    server.onRequest = [](UploadTestServer::Session& s) { s.send(frame(30)); };
    std::unique_ptr<CUploadInfo> first = job();
    first->m_Params.m_FID = "A";
    std::unique_ptr<CUploadInfo> second = job();
    second->m_Params.m_FID = "B";
    CPromptDlg* a = start(std::move(first));
    CPromptDlg* b = start(std::move(second));
    ASSERT_TRUE(requested(2));
    ASSERT_TRUE(waitFor([&] { return text(a) == progressText(30) && text(b) == progressText(30); }));
    // The connections may have come in either order: the identifier tells them apart.
    const QByteArray fidA = ByteWriter().u32(1).raw("A").bytes();
    const int sessionA = server.session(0).received.contains(fidA) ? 0 : 1;
    // Session 1 was picked merely because session 0 did not match, so it is confirmed before
    // frames are sent to it.
    ASSERT_TRUE(server.session(sessionA).received.contains(fidA));
    server.session(sessionA).send(frame(100));
    ASSERT_TRUE(waitFor([&] { return !a->IsUploading(); }));
    EXPECT_EQ(text(a), "已成功上传到服务器!");
    EXPECT_TRUE(b->IsUploading());
    EXPECT_EQ(text(b), progressText(30));
    server.session(1 - sessionA).send(frame(100));
    ASSERT_TRUE(finished(b));
    EXPECT_EQ(text(b), "已成功上传到服务器!");
    EXPECT_TRUE(scripted.texts().isEmpty());
}

// The document's side: Save File, the hand-over parameters and the hook main registers.
struct DocUploadFixture : UploadFixture {
    // Declared before doc, so the application object outlives the document that is used with it.
    CXoqApp app;
    std::unique_ptr<CXoqDoc> doc;
    QString handOver;
    QByteArray handOverBytes;
    std::vector<QWidget*> earlier;  // top-level windows of other tests

    void SetUp() override
    {
        UploadFixture::SetUp();
        earlier = std::vector<QWidget*>(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end());
        app.m_strExeFolder = dir.path() + "/";
        app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Eng.ini");
        doc = std::make_unique<CXoqDoc>();
        // Connects the upload to the document's Save File. The starter is not owned by the
        // fixture, so TearDown has to take it out again.
        RegisterUpload(fast);
        // Differs from the base fixture's P1.qev in letter case alone. Where file names ignore
        // case this is the same file, and the pile data replaces the byte pattern.
        const QString pile = dir.path() + "/P1.QEV";
        ASSERT_TRUE(writeBytes(pile, xoqtest::pileFile({})));
        ASSERT_TRUE(doc->OnOpenDocument(pile));
        doc->SetTitle(pile);
        // Start-up read these from a hand-over file.
        handOver = dir.path() + "/h.ini";
        // Built at run time because the server's port is not known before. The bytes are kept so
        // that a test can show that the upload leaves this file alone.
        handOverBytes = "[activexinn]\r\nm_FID=F-9\r\nm_Username=ann\r\nm_Port=" + QByteArray::number(server.port()) +
                        "\r\nm_IP=127.0.0.1\r\nm_Authority=w\r\n";
        ASSERT_TRUE(writeBytes(handOver, handOverBytes));
        CUploadParams::LoadIni(handOver, app.m_UploadParams);
        // The name sent to the server is taken from this path, not from the document's title.
        app.m_strCommandLineFile = pile;
        server.onRequest = [](UploadTestServer::Session& s) { s.send(frame(100)); };
    }
    void TearDown() override
    {
        // The hook is emptied before the document goes, so that saves in later tests do not start
        // uploads.
        SetUploadStarter({});
        doc.reset();
        UploadFixture::TearDown();
    }
    // OnSaveFile returns no box, so the tests look for it among the application's top-level
    // windows. A finished box still counts until it is deleted.
    std::vector<CPromptDlg*> openBoxes() const
    {
        std::vector<CPromptDlg*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<CPromptDlg*>(w); box && std::find(earlier.begin(), earlier.end(), w) == earlier.end())
                found.push_back(box);
        return found;
    }
};

TEST_F(DocUploadFixture, SaveFileSendsTheFileAsWrittenWithWriteAuthority)
{
    doc->m_bPileModified = 1;
    ASSERT_TRUE(doc->OnSaveFile());
    // The opened file itself, not a second one of another letter case.
    const QString saved = dir.path() + "/P1.QEV";
    const QByteArray written = readBytes(saved);
    ASSERT_FALSE(written.isEmpty());
    ASSERT_TRUE(requested());
    const std::vector<CPromptDlg*> shown = openBoxes();
    ASSERT_EQ(shown.size(), 1u);
    // The hook created these boxes, not start(), so they are added to the list that TearDown
    // deletes.
    for (CPromptDlg* b : shown)
        boxes.emplace_back(b);
    ASSERT_TRUE(finished(shown[0]));
    ByteWriter expected;
    // The bytes of the file on disk, under the command-line name with ".qev".
    expected.u32(6).raw("P1.qev").u32(3).raw("F-9").u32(3).raw("ann");
    expected.u32(uint32_t(written.size())).raw(written);
    EXPECT_EQ(server.session(0).received, expected.bytes());
    EXPECT_EQ(text(shown[0]), "已成功上传到服务器!");
    EXPECT_TRUE(scripted.texts().isEmpty());
    EXPECT_EQ(readBytes(saved), written) << "the upload changes nothing on disk";
    EXPECT_EQ(readBytes(handOver), handOverBytes);
}

TEST_F(DocUploadFixture, AuthoritiesDecideWhetherAnythingIsSent)
{
    // Read authority, in either letter case, skips the upload silently. An empty or unknown one
    // skips it with a message, and write authority sends.
    struct Case {
        const char* authority;
        int connections;
        QStringList messages;
    };
    // The case that connects must stay last: the server's count and the open boxes add up over the
    // loop, so a case expecting 0 after it would fail.
    const Case cases[] = {
        {"r", 0, {}},
        {"R", 0, {}},
        {"", 0, {"您没有修改数据的权限，不能回传"}},
        {"x", 0, {"您没有修改数据的权限，不能回传"}},
        {"w", 1, {}},
    };
    for (const Case& c : cases) {
        scripted.clear();
        app.m_UploadParams.m_Authority = c.authority;
        doc->m_bPileModified = 1;
        // Saving succeeds under all the authorities listed. They decide on the upload, not on the
        // write to disk.
        ASSERT_TRUE(doc->OnSaveFile()) << c.authority;
        if (c.connections > 0) {
            ASSERT_TRUE(requested(c.connections)) << c.authority;
            for (CPromptDlg* b : openBoxes()) {
                boxes.emplace_back(b);
                ASSERT_TRUE(finished(b));
            }
        }
        EXPECT_EQ(scripted.texts(), c.messages) << c.authority;
        EXPECT_EQ(server.connections(), c.connections) << c.authority;
        EXPECT_EQ(openBoxes().size(), size_t(c.connections)) << c.authority;
    }
}

TEST_F(DocUploadFixture, AFailedWriteSendsNothing)
{
    // The folder does not exist, so the write fails and the hook must not run.
    app.m_strCommandLineFile = dir.path() + "/missing/P1.QEV";
    doc->SetTitle(app.m_strCommandLineFile);
    doc->m_bPileModified = 1;
    EXPECT_FALSE(doc->OnSaveFile());
    // Gives posted events a chance to run, so that an upload started late would be seen by the
    // checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(openBoxes().empty());
    EXPECT_EQ(server.connections(), 0);
    EXPECT_FALSE(QFile::exists(dir.path() + "/missing/P1.QEV"));
}

namespace {
// How much a picture differs from its background colour, summed over its pixels: the ink of
// the text drawn in it, wherever the lines break.
qint64 inkOf(const QImage& image, QColor background)
{
    // Grey values run from 0 to 255. Black on white adds 255 for a fully covered pixel and about
    // half of that for a half-covered edge. The absolute difference makes light text on a dark
    // background count alike.
    const int bg = qGray(background.rgb());
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += std::abs(bg - qGray(image.pixel(x, y)));
    return ink;
}
}

// The box at the size it takes for itself shows its whole sentence: on one line for a short
// name, wrapped for a long one, however long, and never wider than the screen.
TEST_F(UploadFixture, TheSentenceIsWholeOrWrappedAndTheBoxFitsTheScreen)
{
    struct Case {
        QString name;
        bool oneLine;
    };
    // The third name can wrap at its blanks. The last one is 200 letters without a blank, so there
    // is no natural place to break it.
    const Case cases[] = {
        {QStringLiteral("P1.qev"), true},
        {QStringLiteral("1-23-北区承台17桩号复测.qev"), true},
        {QStringLiteral("1-23 北区承台17 桩号复测结果 第三标段 二〇二四年五月 复核.qev"), false},
        {QString(200, QLatin1Char('x')) + QStringLiteral(".qev"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        std::unique_ptr<CUploadInfo> j = job();
        j->m_Params.m_Filename = c.name;
        CPromptDlg* box = start(std::move(j));
        // Showing and resizing can post further events, so several rounds run before sizes are
        // read.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QLabel* label = findControlAs<QLabel>(box, CPromptDlg::IDC_TEXT);
        ASSERT_EQ(label->text(), upload_text::kSendingFile.arg(c.name));
        EXPECT_LE(box->frameGeometry().width(), box->screen()->availableGeometry().width());
        EXPECT_TRUE(box->rect().contains(label->geometry())) << "the label lies inside the box";
        const int lineSpacing = label->fontMetrics().lineSpacing();
        // Compared both ways: a label of two lines or more fails a short name, and a label lower
        // than that fails a long one.
        EXPECT_EQ(label->height() < 2 * lineSpacing, c.oneLine) << label->height() << " for lines of " << lineSpacing;

        // Every part of the sentence is drawn: as much ink as the sentence drawn whole.
        const QColor background = box->palette().color(QPalette::Window);
        // The reference picture holds the sentence on one line with 20 pixels free at the left and
        // right and 10 above and below. Its width follows the text, so nothing is cut off.
        QImage whole(label->fontMetrics().horizontalAdvance(label->text()) + 40, lineSpacing + 20, QImage::Format_RGB32);
        whole.fill(background);
        {
            // The painter has its own block so that it has finished before the picture's pixels
            // are read.
            QPainter p(&whole);
            p.setFont(label->font());
            p.setPen(label->palette().color(label->foregroundRole()));
            p.drawText(QPoint(20, 10 + label->fontMetrics().ascent()), label->text());
        }
        const qint64 expected = inkOf(whole, background);
        const qint64 shown = inkOf(label->grab().toImage(), background);
        // An expected ink of 100000 passes from 98000 to 102000. That leaves room for small
        // drawing differences between one line and several, while a missing line of a wrapped
        // sentence would take away far more.
        EXPECT_NEAR(double(shown), double(expected), 0.02 * double(expected));
    }
}

// The box shown over the program's window before it knows the file's name, as an upload
// starts it: a long name makes it grow, and it grows around its middle, wrapping its
// sentence, its whole frame on the screen, and again as the texts that follow change it.
TEST_F(UploadFixture, ALongNameKeepsTheGrowingBoxCentredOnTheScreen)
{
    const QString name = QStringLiteral("1-23 north cap pile 17 retest of the second section after the "
                                        "repair of the pile head, third series, 17 May 2024 b.qev");
    ASSERT_EQ(name.size(), 118);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // An eighth is taken off at each side: an area of 1920 by 1080 gives a window of 1440 by 810
    // with the same middle, so a box centred on the window is centred on the area too.
    window.setGeometry(area.adjusted(area.width() / 8, area.height() / 8, -area.width() / 8, -area.height() / 8));
    window.show();
    std::unique_ptr<CUploadInfo> j = job();
    j->m_Params.m_Filename = name;
    // Started directly because start() passes no parent. The server has no handler and sends no
    // frames, so the later texts come from the calls below.
    QPointer<CPromptDlg> box = StartUploadJob(std::move(j), &window, fast);
    boxes.emplace_back(box);
    QLabel* label = findControlAs<QLabel>(box, CPromptDlg::IDC_TEXT);
    ASSERT_EQ(label->text(), upload_text::kSendingFile.arg(name));
    const int lineSpacing = label->fontMetrics().lineSpacing();

    auto expectPlaced = [&](const char* when, bool wrapped) {
        SCOPED_TRACE(when);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QRect frame = box->frameGeometry();
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                             << frame.height() << " on " << screen.width() << "x" << screen.height();
        const QPoint off = frame.center() - window.frameGeometry().center();
        // One pixel is allowed because sizes may be odd or even: a box 801 wide cannot share its
        // exact middle with a window 1440 wide.
        EXPECT_LE(std::abs(off.x()), 1) << "from the window's middle";
        EXPECT_LE(std::abs(off.y()), 1) << "from the window's middle";
        EXPECT_EQ(label->height() >= 2 * lineSpacing, wrapped) << label->height() << " for lines of " << lineSpacing;
        EXPECT_TRUE(box->rect().contains(label->geometry()));
    };
    expectPlaced("sending", true);
    // The progress sentence carries no file name, so it fits on one line again and the box must
    // stay centred with the shorter text.
    box->OnProgress(40);
    expectPlaced("at 40 %", false);
    // The name is appended to make the failure text long enough to wrap, which tests growth a
    // second time, now from a box that has already been shown and moved.
    box->OnFailed(upload_text::kServerClosed + QStringLiteral(" ") + name);
    expectPlaced("failed", true);
}
