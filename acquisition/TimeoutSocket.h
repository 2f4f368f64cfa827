#pragma once
// A blocking TCP socket with a time-out, for the upload's worker thread: every call waits in
// a local event loop of that thread until it can go on, the time-out passes, or the upload
// is cancelled from another thread.
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <atomic>
#include <functional>

namespace xoq {

// Cancels the waits of the sockets that watch it; Cancel may be called from any thread.
class CUploadCancel : public QObject {
    Q_OBJECT
public:
    void Cancel()
    {
        m_bCancelled = true;
        emit cancelled();
    }
    bool IsCancelled() const { return m_bCancelled; }

signals:
    void cancelled();

private:
    std::atomic<bool> m_bCancelled{false};
};

class CTimeoutSocket {
public:
    // Created, used and destroyed on one thread, which must not be running another event
    // loop of its own while a call waits.
    explicit CTimeoutSocket(const CUploadCancel* cancel = nullptr);
    ~CTimeoutSocket();
    CTimeoutSocket(const CTimeoutSocket&) = delete;
    CTimeoutSocket& operator=(const CTimeoutSocket&) = delete;

    // Connects within timeoutMs; false when refused, unreachable, timed out or cancelled.
    bool Connect(const QString& host, quint16 port, int timeoutMs);
    // Bytes received (at most size), 0 when the peer closed, -1 on failure or time-out.
    int Receive(char* buffer, int size);
    // All of data, or -1 when a chunk fails.
    int Send(const char* data, int length);
    // The bytes one chunk took (at most kChunk), once they left the socket; -1 on failure.
    int SendChunk(const char* data, int length);
    // Waits ms (a pause that only a cancel ends early); false when cancelled.
    bool Pause(int ms);
    void Close();

    // The time-out of one receive or one chunk; 30 s after construction, 0 is ignored.
    void SetTimeOut(int seconds);
    void SetTimeOutMs(int ms);
    int TimeOutMs() const { return m_nTimeOutMs; }
    // Set by a time-out, never cleared.
    bool IsTimedOut() const { return m_bTimedOut; }
    bool IsCancelled() const { return m_pCancel && m_pCancel->IsCancelled(); }
    QAbstractSocket::SocketError Error() const { return m_socket.error(); }

    static constexpr int kChunk = 64 * 1024;

private:
    enum class Wake { Done, TimedOut, Cancelled, Broken };
    Wake WaitUntil(int ms, const std::function<bool()>& done);

    QTcpSocket m_socket;
    const CUploadCancel* m_pCancel;
    int m_nTimeOutMs = 30000;
    bool m_bTimedOut = false;
    qint64 m_nWritten = 0;  // bytes the socket reported written
};

}
