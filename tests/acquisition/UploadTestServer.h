#pragma once
// The result server for the upload tests: listens on 127.0.0.1 only, in the test's own
// thread, and hands each connection to the test once its whole request block arrived. The
// block's end is found from its byte layout, independently of the program's code.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace uploadtest {

// Runs the test thread's events until done() holds or the deadline passes; the deadline only
// bounds a run that went wrong.
inline bool waitFor(const std::function<bool()>& done, int deadlineMs = 10000)
{
    QDeadlineTimer deadline(deadlineMs);
    // Sleeps between events instead of spinning; the tick only brings the deadline round.
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

inline uint32_t le32(const QByteArray& b, qint64 pos)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(b[qsizetype(pos + i)])) << (8 * i);
    return v;
}

// The length of the request block at the start of b: four counted fields (name, identifier,
// user, file); -1 while the counts themselves have not all arrived.
inline qint64 requestSize(const QByteArray& b)
{
    qint64 pos = 0;
    for (int field = 0; field < 4; ++field) {
        if (b.size() < pos + 4)
            return -1;
        pos += 4 + qint64(le32(b, pos));
    }
    return pos;
}

// A progress frame: 0x68, L, 2 bytes, 0x68, L payload bytes ending in the value and 2 more
// bytes, 0x16.
inline QByteArray frame(int value, int length = 4)
{
    QByteArray f;
    f.append(char(0x68)).append(char(length & 0xFF)).append(char((length >> 8) & 0xFF));
    f.append(char(0x11)).append(char(0x22)).append(char(0x68));
    QByteArray payload(length, char(0x5A));
    payload[length - 4] = char(value & 0xFF);
    payload[length - 3] = char((value >> 8) & 0xFF);
    f.append(payload).append(char(0x16));
    return f;
}

// The sockets and threads of this process, for what an upload might leave behind.
inline int openSockets()
{
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::AllEntries)) {
        char target[64] = {};
        const QByteArray path = fds.filePath(fd).toLocal8Bit();
        if (readlink(path.constData(), target, sizeof target - 1) > 0 && std::strncmp(target, "socket:", 7) == 0)
            ++n;
    }
    return n;
}

inline int threads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::NoDotAndDotDot | QDir::Dirs).size());
}

// The threads of this process with the given name.
inline int threadsNamed(const QByteArray& name)
{
    int n = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& t : tasks.entryList(QDir::NoDotAndDotDot | QDir::Dirs)) {
        QFile comm(tasks.filePath(t) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            ++n;
    }
    return n;
}

class UploadTestServer {
public:
    struct Session {
        QPointer<QTcpSocket> socket;
        QByteArray received;
        bool requestDone = false;
        bool peerClosed = false;

        QByteArray request() const { return received; }
        void send(const QByteArray& bytes)
        {
            if (!socket)
                return;
            socket->write(bytes);
            socket->flush();
        }
        void close()
        {
            if (socket)
                socket->disconnectFromHost();
        }
    };

    UploadTestServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }
    ~UploadTestServer()
    {
        for (auto& s : m_sessions)
            if (s->socket)
                delete s->socket.data();
    }

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return int(m_sessions.size()); }
    Session& session(int i) { return *m_sessions.at(size_t(i)); }
    Session& last() { return *m_sessions.back(); }
    // Runs when a session's request block is complete.
    std::function<void(Session&)> onRequest;
    // Drops the received bytes once onRequest saw them (for long runs).
    bool forgetRequests = false;

private:
    void accept(QTcpSocket* socket)
    {
        m_sessions.push_back(std::make_unique<Session>());
        Session* s = m_sessions.back().get();
        s->socket = socket;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, s] {
            // Read in place: a megabyte per request is copied once, not three times.
            const qint64 n = s->socket->bytesAvailable();
            const qsizetype old = s->received.size();
            s->received.resize(old + qsizetype(n));
            s->received.resize(old + qsizetype(std::max<qint64>(s->socket->read(s->received.data() + old, n), 0)));
            if (s->requestDone)
                return;
            const qint64 size = requestSize(s->received);
            if (size > s->received.capacity())
                s->received.reserve(qsizetype(size));
            if (size >= 0 && s->received.size() >= size) {
                s->requestDone = true;
                if (onRequest)
                    onRequest(*s);
                if (forgetRequests)
                    s->received = QByteArray();
            }
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [s] {
            s->peerClosed = true;
            s->socket->deleteLater();
        });
    }

    QTcpServer m_server;
    std::vector<std::unique_ptr<Session>> m_sessions;
};

}
