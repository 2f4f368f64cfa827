/*
 * Carries one upload from file to final reply. CUploadThread starts UploadThreadProc on a new
 * thread, where SendFile connects, has ReadRequest build the block, sends it and passes the
 * replies through CReplyScanner until a value above 99 arrives. Other threads reach in through the
 * cancel flag; results go out through the posted signal, with WM_UPLOAD_ENDED last.
 */
#include "UploadWorker.h"

#include "UploadMessages.h"
#include "UploadRequest.h"
#include "platform/SoftAssert.h"

#include <QFile>
#include <QThread>
#include <new>

namespace xoq {

// The path is read from m_pJob, not from the moved-from argument; this relies on m_pJob being
// declared before m_strPath.
CUploadWorker::CUploadWorker(std::unique_ptr<CUploadInfo> job, const CUploadTimeouts& timeouts)
    : m_pJob(std::move(job)), m_strPath(m_pJob ? m_pJob->m_strFilePath : QString()), m_timeouts(timeouts)
{
}

CUploadWorker::~CUploadWorker() = default;

// Returns 0 so that SendFile can post the text and give its own failure result in one statement.
int CUploadWorker::Fail(const QString& text)
{
    if (!IsCancelled())
        emit posted(WM_UPLOAD_FAILED, 0, text);
    return 0;
}

bool CUploadWorker::ReadRequest(const QString& path, QByteArray* block)
{
    // The file as it lies on disk, read once; opened read-only, so the upload never
    // changes it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // The limit keeps the whole block within an int, which SendFile's cast for Send needs. Texts
    // of 8, 4 and 5 bytes make a head of 33, leaving 2147483614 for the file.
    if (size < 0 || size > MaxUploadFileSize(m_pJob->m_Params))
        return false;
    // One piece of memory: the head, then the file read straight into its end.
    try {
        QByteArray request = UploadRequestHead(m_pJob->m_Params, size);
        const qsizetype head = request.size();
        request.resize(head + qsizetype(size));
        // A file that shrank since its size was taken gives a short read and fails; block is set
        // only on success.
        if (size > 0 && file.read(request.data() + head, size) != size)
            return false;
        *block = std::move(request);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int CUploadWorker::SendFile(const QString& path)
{
    XOQ_ASSERT(m_pJob, return 0);
    const CUploadParams& params = m_pJob->m_Params;
    // A port that is no port is refused here, not handed to the socket layer.
    quint16 port = 0;
    if (!ParseUploadPort(params.m_Port, &port))
        return Fail(upload_text::kConnectFailed);

    CTimeoutSocket socket(&m_cancel);
    if (!socket.Connect(params.m_IP, port, m_timeouts.connectMs))
        return Fail(upload_text::kConnectFailed);
    // Pause is false only after a cancel, so nothing is posted.
    if (!socket.Pause(m_timeouts.settleMs))
        return 0;
    m_pJob->m_strStatus = upload_text::kConnected;

    QByteArray block;
    if (!ReadRequest(path, &block)) {
        socket.Close();
        return Fail(upload_text::kException);
    }
    socket.SetTimeOutMs(m_timeouts.sendMs);
    if (socket.Send(block.constData(), int(block.size())) != block.size()) {
        // The flag is never cleared, but a connect time-out has already returned above, so it
        // speaks of this send.
        const bool timedOut = socket.IsTimedOut();
        socket.Close();
        return Fail(timedOut ? upload_text::kTimedOut : upload_text::kSendFailed);
    }
    // Frees the request's memory before the wait for replies, which may be long.
    block = QByteArray();

    m_pJob->m_strStatus = upload_text::kSending;
    socket.SetTimeOutMs(m_timeouts.replyMs);
    // Lives across the reads, since a frame may be split: with L = 4 it has 11 bytes, and reads of
    // 6 and 5 give its value on the second.
    CReplyScanner scanner;
    char buffer[1024];
    for (;;) {
        const int n = socket.Receive(buffer, int(sizeof buffer));
        if (n == 0) {
            socket.Close();
            return Fail(upload_text::kServerClosed);
        }
        if (n < 0) {
            const bool timedOut = socket.IsTimedOut();
            socket.Close();
            return Fail(timedOut ? upload_text::kTimedOut : upload_text::kReplyFailed);
        }
        for (int value : scanner.Feed(buffer, n)) {
            // Receive can still hand over buffered bytes after a cancel, so the flag is checked
            // before each value is posted.
            if (IsCancelled())
                return 0;
            emit posted(WM_UPLOAD_PROGRESS, value, QString());
            // Completion is final: later frames of the same read change nothing.
            if (value > 99) {
                socket.Close();
                return 1;
            }
        }
    }
}

int UploadThreadProc(CUploadWorker* worker)
{
    const int result = worker->SendFile(worker->FilePath());
    // The job is dropped before the end is posted, so a receiver of WM_UPLOAD_ENDED finds it
    // already released.
    worker->ReleaseJob();
    emit worker->posted(WM_UPLOAD_ENDED, result, QString());
    return 0;
}

CUploadThread::CUploadThread(std::unique_ptr<CUploadInfo> job, const CUploadTimeouts& timeouts)
    : m_pWorker(std::make_unique<CUploadWorker>(std::move(job), timeouts))
{
}

CUploadThread::~CUploadThread()
{
    // Cancelled first, or the wait could last until a time-out. The thread uses the worker by raw
    // pointer, so it must end before the members go.
    Cancel();
    Wait();
}

void CUploadThread::Start()
{
    // One thread per object: a second Start does nothing, even after the first run has ended.
    if (m_pThread)
        return;
    CUploadWorker* worker = m_pWorker.get();
    m_pThread.reset(QThread::create([worker] { UploadThreadProc(worker); }));
    m_pThread->setObjectName(QStringLiteral("upload"));
    m_pThread->start();
}

bool CUploadThread::IsFinished() const
{
    // An upload that was never started counts as finished.
    return !m_pThread || m_pThread->isFinished();
}

void CUploadThread::Wait()
{
    if (m_pThread)
        m_pThread->wait();
}

}
