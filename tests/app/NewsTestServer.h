/*
 * The constructor starts the thread and blocks until run() has reported its port, so the address
 * is usable at once. The test's thread sets the reply and reads the request record, the server's
 * thread does the reverse, and a mutex guards both.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for the news-feed tests. It runs in its own thread, answers
// every request with the reply it was given, serves a bounded number of connections and
// stops with the object.
#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <future>

namespace newstest {

class NewsTestServer : public QThread {
public:
    // KeepOpen leaves the connection standing after the reply, so a client promised more bytes
    // waits in vain.
    enum class Ending { Close, KeepOpen };
    static constexpr int kMaxConnections = 50;

    NewsTestServer()
    {
        std::promise<quint16> ready;
        m_ready = ready.get_future();
        // Must be in place before start(), since run() fulfils it. Moving a promise keeps its link
        // to the future already taken.
        m_promise = std::move(ready);
        start();
        m_port = m_ready.get();
    }
    ~NewsTestServer() override
    {
        quit();
        wait();
    }

    // 0 if the server could not listen.
    quint16 port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/kvn_jc/resources/om/").arg(m_port); }

    // Sent exactly as given, so a test can pass a malformed or cut-off reply.
    void setReply(const QByteArray& raw, Ending ending = Ending::Close)
    {
        QMutexLocker lock(&m_mutex);
        m_reply = raw;
        m_ending = ending;
    }
    // A complete 200 reply with a content length.
    void setBody(const QByteArray& body)
    {
        setReply("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\n\r\n" + body);
    }
    // Counts requests with a complete header, not connections.
    int requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    QByteArray lastRequest() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lastRequest;
    }

protected:
    void run() override
    {
        QTcpServer server;
        // Port 0 lets the system pick a free one.
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            // Without this the constructor would wait forever.
            m_promise.set_value(0);
            return;
        }
        int served = 0;
        // The server as context object keeps the handler in this thread; the NewsTestServer object
        // itself belongs to its creator's.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                if (++served > kMaxConnections) {
                    socket->abort();
                    socket->deleteLater();
                    continue;
                }
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    // A header may arrive in pieces; nothing is answered before its closing blank
                    // line.
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    QByteArray reply;
                    Ending ending;
                    {
                        QMutexLocker lock(&m_mutex);
                        ++m_requests;
                        m_lastRequest = *buffer;
                        reply = m_reply;
                        ending = m_ending;
                    }
                    // A further request on the same connection starts afresh.
                    buffer->clear();
                    socket->write(reply);
                    if (ending == Ending::Close)
                        socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_promise.set_value(server.serverPort());
        exec();
    }

private:
    std::promise<quint16> m_promise;
    std::future<quint16> m_ready;
    quint16 m_port = 0;
    // Mutable so that the const readers can lock it.
    mutable QMutex m_mutex;
    QByteArray m_reply;
    Ending m_ending = Ending::Close;
    int m_requests = 0;
    QByteArray m_lastRequest;
};

}
