#pragma once
// One upload on a worker thread of its own: connect, send the request block, read the
// server's progress frames. The worker reports through queued signals only; it shows nothing.
#include "TimeoutSocket.h"
#include "app/UploadParams.h"

#include <QObject>
#include <QString>
#include <memory>

class QThread;

namespace xoq {

// The waits of one upload, in milliseconds.
struct CUploadTimeouts {
    int connectMs = 20000;  // the connection attempt
    int sendMs = 30000;     // each chunk of the request
    int replyMs = 60000;    // each receive of a reply
    int settleMs = 100;     // after connecting, before the request goes out
};

class CUploadWorker : public QObject {
    Q_OBJECT
public:
    CUploadWorker(std::unique_ptr<CUploadInfo> job, const CUploadTimeouts& timeouts);
    ~CUploadWorker() override;

    // On the worker thread: 1 when the server reported completion, 0 on any failure (each
    // posted as WM_UPLOAD_FAILED with its text, unless the upload was cancelled).
    int SendFile(const QString& path);
    // The job's path; the job itself belongs to the worker thread once it started.
    const QString& FilePath() const { return m_strPath; }
    // Any thread.
    void Cancel() { m_cancel.Cancel(); }
    bool IsCancelled() const { return m_cancel.IsCancelled(); }
    // The worker thread's end: drops the job.
    void ReleaseJob() { m_pJob.reset(); }

signals:
    // WM_UPLOAD_PROGRESS, WM_UPLOAD_FAILED or WM_UPLOAD_ENDED; connect it queued.
    void posted(int message, int value, const QString& text);

private:
    int Fail(const QString& text);
    bool ReadRequest(const QString& path, QByteArray* block);

    std::unique_ptr<CUploadInfo> m_pJob;
    const QString m_strPath;
    const CUploadTimeouts m_timeouts;
    CUploadCancel m_cancel;
};

// The thread routine: sends the job's file, drops the job, posts WM_UPLOAD_ENDED. 0.
int UploadThreadProc(CUploadWorker* worker);

// A worker and its thread. Destruction cancels the upload and waits for the thread.
class CUploadThread {
public:
    CUploadThread(std::unique_ptr<CUploadInfo> job, const CUploadTimeouts& timeouts);
    ~CUploadThread();
    CUploadThread(const CUploadThread&) = delete;
    CUploadThread& operator=(const CUploadThread&) = delete;

    CUploadWorker& Worker() { return *m_pWorker; }
    void Start();
    void Cancel() { m_pWorker->Cancel(); }
    bool IsFinished() const;
    void Wait();

private:
    std::unique_ptr<CUploadWorker> m_pWorker;
    std::unique_ptr<QThread> m_pThread;
};

}
