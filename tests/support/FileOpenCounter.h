#pragma once
// Counts how often a file is opened, from the kernel's file notifications (Linux): for the
// tests of code that is to read a file once for a series of lookups. Opens and closes are
// both watched, so that successive opens are not merged into one notification.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace xoqtest {

class FileOpenCounter {
public:
    explicit FileOpenCounter(const QString& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE);
    }
    ~FileOpenCounter()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileOpenCounter(const FileOpenCounter&) = delete;
    FileOpenCounter& operator=(const FileOpenCounter&) = delete;

    bool watching() const { return m_fd >= 0 && m_watch >= 0; }

    // The opens since the counter was made or last asked.
    int opens()
    {
        int n = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return n;
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->mask & IN_OPEN)
                    ++n;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }

private:
    int m_fd;
    int m_watch = -1;
};

}
