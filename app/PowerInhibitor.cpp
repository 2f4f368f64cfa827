/*
 * Holds a logind inhibit lock in the form of an open file descriptor: the lock lasts while m_fd
 * stays open, and closing it gives the lock back.
 */
#include "PowerInhibitor.h"

#ifdef XOQ_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#endif
#include <unistd.h>

namespace xoq {

bool PowerInhibitor::Acquire(const QString& why)
{
    ++m_nRequests;
    // Further calls keep the one lock already held, so a single Release ends it however often
    // Acquire was called.
    if (m_fd >= 0)
        return true;
#ifdef XOQ_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QStringLiteral("xoq") << why << QStringLiteral("block");
    const QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(call, QDBus::Block, 3000);
    if (!reply.isValid() || !reply.value().isValid())
        return false;
    // The reply closes its own descriptor when it is destroyed; the duplicate keeps the lock alive
    // after this function returns.
    m_fd = ::dup(reply.value().fileDescriptor());
    return m_fd >= 0;
#else
    (void)why;
    return false;
#endif
}

void PowerInhibitor::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

}
