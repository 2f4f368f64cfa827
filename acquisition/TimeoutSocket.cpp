/*
 * Gives Qt's signal-driven TCP socket blocking calls. Connect, Receive, SendChunk and Pause each
 * pass a condition to WaitUntil, which runs a local event loop and reports why the wait ended.
 * Callers then look at the socket itself as well as that reason, because data or a state change
 * can arrive together with a time-out.
 */
#include "TimeoutSocket.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace xoq {

CTimeoutSocket::CTimeoutSocket(const CUploadCancel* cancel) : m_pCancel(cancel)
{
    // Connected before the handlers of WaitUntil, so it runs first on each bytesWritten: the
    // condition of SendChunk then sees the count already raised.
    QObject::connect(&m_socket, &QIODevice::bytesWritten, [this](qint64 n) { m_nWritten += n; });
}

CTimeoutSocket::~CTimeoutSocket()
{
    m_socket.abort();
}

void CTimeoutSocket::SetTimeOut(int seconds)
{
    // Zero or a negative number keeps the time-out set before.
    if (seconds > 0)
        m_nTimeOutMs = seconds * 1000;
}

void CTimeoutSocket::SetTimeOutMs(int ms)
{
    if (ms > 0)
        m_nTimeOutMs = ms;
}

CTimeoutSocket::Wake CTimeoutSocket::WaitUntil(int ms, const std::function<bool()>& done)
{
    // A condition that already holds may have no signal left to come, so it is tested before the
    // loop. It also wins over a cancel.
    if (done())
        return Wake::Done;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool expired = false;
    auto check = [&] {
        if (done())
            loop.quit();
    };
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        expired = true;
        loop.quit();
    });
    QObject::connect(&m_socket, &QIODevice::readyRead, &loop, check);
    QObject::connect(&m_socket, &QIODevice::bytesWritten, &loop, check);
    QObject::connect(&m_socket, &QAbstractSocket::stateChanged, &loop, check);
    QObject::connect(&m_socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    // Connected before the flag is read: a cancel that comes in between still reaches the
    // loop, as a queued call from the cancelling thread.
    if (m_pCancel)
        QObject::connect(m_pCancel, &CUploadCancel::cancelled, &loop, &QEventLoop::quit);
    if (IsCancelled())
        return Wake::Cancelled;
    // A negative wait becomes 0, which expires as soon as the loop runs.
    timer.start(std::max(ms, 0));
    loop.exec();
    // The condition is tested again before the other reasons, so success at the last moment counts
    // as Done, not as a time-out.
    if (done())
        return Wake::Done;
    if (IsCancelled())
        return Wake::Cancelled;
    if (expired)
        return Wake::TimedOut;
    // The condition is unmet, with neither cancel nor expiry: a socket error ended the loop.
    return Wake::Broken;
}

bool CTimeoutSocket::Connect(const QString& host, quint16 port, int timeoutMs)
{
    m_socket.connectToHost(host, port);
    // A failed attempt falls back to UnconnectedState, so Done covers both outcomes and the state
    // decides below.
    const Wake w = WaitUntil(timeoutMs, [this] {
        const auto s = m_socket.state();
        return s == QAbstractSocket::ConnectedState || s == QAbstractSocket::UnconnectedState;
    });
    if (w == Wake::TimedOut)
        m_bTimedOut = true;
    if (m_socket.state() == QAbstractSocket::ConnectedState && !IsCancelled()) {
        // The request's last small piece would otherwise wait for the peer's delayed ack.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }
    m_socket.abort();
    return false;
}

int CTimeoutSocket::Receive(char* buffer, int size)
{
    if (size <= 0)
        return -1;
    const Wake w = WaitUntil(m_nTimeOutMs, [this] {
        return m_socket.bytesAvailable() > 0 || m_socket.state() != QAbstractSocket::ConnectedState;
    });
    // Bytes come before the closed state: if the peer sends 10 bytes and closes, this call returns
    // 10 and the next one 0.
    if (m_socket.bytesAvailable() > 0 && w != Wake::Cancelled)
        return int(m_socket.read(buffer, size));
    if (w == Wake::TimedOut) {
        m_bTimedOut = true;
        return -1;
    }
    if (w == Wake::Cancelled)
        return -1;
    // Everything received is read; an orderly close by the peer ends the conversation.
    return m_socket.error() == QAbstractSocket::RemoteHostClosedError ? 0 : -1;
}

int CTimeoutSocket::SendChunk(const char* data, int length)
{
    if (length <= 0 || m_socket.state() != QAbstractSocket::ConnectedState)
        return -1;
    const int n = std::min(length, kChunk);
    // The count runs over the socket's whole life. After a first chunk of 65536 bytes, a second
    // full one waits for 131072.
    const qint64 target = m_nWritten + n;
    if (m_socket.write(data, n) != n)
        return -1;
    // Counted through bytesWritten: a socket that closed drops its unsent bytes, so an empty
    // write buffer alone does not prove they left.
    const Wake w = WaitUntil(m_nTimeOutMs, [this, target] {
        return m_nWritten >= target || m_socket.state() != QAbstractSocket::ConnectedState;
    });
    if (m_nWritten >= target)
        return n;
    if (w == Wake::TimedOut)
        m_bTimedOut = true;
    return -1;
}

// Each chunk gets the full time-out, so the whole has no limit of its own: 150000 bytes go as
// 65536, 65536 and 18928. Length 0 returns 0 without touching the socket.
int CTimeoutSocket::Send(const char* data, int length)
{
    int sent = 0;
    while (sent < length) {
        const int n = SendChunk(data + sent, length - sent);
        if (n < 0)
            return -1;
        sent += n;
    }
    return length;
}

bool CTimeoutSocket::Pause(int ms)
{
    if (ms <= 0)
        return !IsCancelled();
    // The condition never holds, so the timer normally ends the wait.
    return WaitUntil(ms, [] { return false; }) != Wake::Cancelled;
}

void CTimeoutSocket::Close()
{
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        m_socket.disconnectFromHost();
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
}

}
