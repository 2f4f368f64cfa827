// Many uploads of a 1 MB pile file, one after another and several at once: every byte
// arrives, and no thread or socket outlives its upload.
#include "ByteWriter.h"
#include "UploadTestServer.h"
#include "acquisition/PromptDlg.h"
#include "acquisition/UploadMessages.h"
#include "acquisition/UploadStart.h"
#include "platform/CtrlId.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace xoq;
using namespace uploadtest;

namespace {

struct Load {
    QTemporaryDir dir;
    QString path;
    QByteArray file;
    QByteArray header;  // the request's texts before the file's length
    CUploadTimeouts timeouts{10000, 10000, 10000, 0};

    Load()
    {
        file.resize(1 << 20);
        uint32_t x = 2463534242u;
        for (char& c : file) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            c = char(x & 0xFF);
        }
        path = dir.path() + "/Load.qev";
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(file);
        header = xoqtest::ByteWriter().u32(8).raw("Load.qev").u32(1).raw("L").u32(1).raw("u").bytes();
    }
    std::unique_ptr<CUploadInfo> job(quint16 port) const
    {
        auto j = std::make_unique<CUploadInfo>();
        j->m_strFilePath = path;
        j->m_Params.m_Filename = "Load.qev";
        j->m_Params.m_FID = "L";
        j->m_Params.m_Username = "u";
        j->m_Params.m_Port = QString::number(port);
        j->m_Params.m_IP = "127.0.0.1";
        j->m_Params.m_Authority = "W";
        return j;
    }
    // The request exactly as the layout gives it.
    bool intact(const QByteArray& received) const
    {
        const QByteArray length = xoqtest::ByteWriter().u32(1 << 20).bytes();
        const QByteArrayView r(received);
        return r.size() == header.size() + 4 + file.size() && r.first(header.size()) == header &&
               r.sliced(header.size(), 4) == length && r.sliced(header.size() + 4) == file;
    }
};

// The thread count once Qt's painting pool is emptied and joined threads have left the task
// list (which may take a moment after the join); bounded like every wait here.
int settledThreads()
{
    QThreadPool::globalInstance()->waitForDone();
    waitFor([] { return threadsNamed("upload") == 0 && threadsNamed("Thread (pooled)") == 0; }, 5000);
    return threads();
}

bool succeeded(CPromptDlg* box)
{
    return findControlAs<QLabel>(box, CPromptDlg::IDC_TEXT)->text() == upload_text::kSucceeded;
}

// Closes the box and waits until it and its thread are gone.
bool closeBox(CPromptDlg* box)
{
    QPointer<CPromptDlg> watch(box);
    box->close();
    return waitFor([&] { return watch.isNull(); });
}

}

TEST(UploadLoad, ManyUploadsOneAfterAnotherAndAtOnceLeaveNothingBehind)
{
    ScriptedPrompt scripted;
    PromptGuard guard(&scripted);
    Load load;
    ASSERT_EQ(QFile(load.path).size(), 1 << 20);
    int intact = 0, broken = 0;
    auto serve = [&](UploadTestServer::Session& s) {
        (load.intact(s.received) ? intact : broken)++;
        s.send(frame(50) + frame(100));
    };

    // One upload first, so that what Qt sets up once for the process is not counted.
    {
        UploadTestServer warm;
        warm.onRequest = serve;
        CPromptDlg* box = StartUploadJob(load.job(warm.port()), nullptr, load.timeouts);
        ASSERT_TRUE(waitFor([&] { return !box->IsUploading(); }));
        ASSERT_TRUE(closeBox(box));
    }
    const int threadsBefore = settledThreads();
    const int socketsBefore = openSockets();
    intact = broken = 0;

    {
        UploadTestServer server;
        server.onRequest = serve;
        server.forgetRequests = true;
        for (int run = 0; run < 200; ++run) {
            CPromptDlg* box = StartUploadJob(load.job(server.port()), nullptr, load.timeouts);
            ASSERT_TRUE(waitFor([&] { return !box->IsUploading(); })) << "run " << run;
            EXPECT_TRUE(succeeded(box)) << "run " << run;
            ASSERT_TRUE(closeBox(box)) << "run " << run;
        }
        EXPECT_EQ(intact, 200);
        EXPECT_EQ(server.connections(), 200);

        std::vector<CPromptDlg*> together;
        for (int i = 0; i < 8; ++i)
            together.push_back(StartUploadJob(load.job(server.port()), nullptr, load.timeouts));
        for (CPromptDlg* box : together) {
            ASSERT_TRUE(waitFor([&] { return !box->IsUploading(); }));
            EXPECT_TRUE(succeeded(box));
        }
        for (CPromptDlg* box : together)
            ASSERT_TRUE(closeBox(box));
        EXPECT_EQ(intact, 208);
        EXPECT_EQ(server.connections(), 208);
        waitFor([&] {
            for (int i = 0; i < server.connections(); ++i)
                if (!server.session(i).peerClosed)
                    return false;
            return true;
        });
    }
    EXPECT_EQ(broken, 0);
    EXPECT_TRUE(scripted.texts().isEmpty()) << qPrintable(scripted.texts().join('\n'));
    EXPECT_EQ(settledThreads(), threadsBefore);
    EXPECT_EQ(threadsNamed("upload"), 0);
    EXPECT_EQ(openSockets(), socketsBefore);
}
