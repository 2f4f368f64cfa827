#pragma once
// Records the warnings that Qt logs while it lives, instead of printing them or failing the
// test on them; other messages go on to the handler that was installed before.
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace xoqtest {

class QtWarningRecorder {
public:
    QtWarningRecorder()
    {
        current() = this;
        m_previous = qInstallMessageHandler(&record);
    }
    ~QtWarningRecorder()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    QtWarningRecorder(const QtWarningRecorder&) = delete;
    QtWarningRecorder& operator=(const QtWarningRecorder&) = delete;

    QStringList warnings() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_warnings;
    }

private:
    static QtWarningRecorder*& current()
    {
        static QtWarningRecorder* r = nullptr;
        return r;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        QtWarningRecorder* r = current();
        if (r && (type == QtWarningMsg || type == QtCriticalMsg)) {
            const QMutexLocker lock(&r->m_mutex);
            r->m_warnings << text;
        } else if (r && r->m_previous) {
            r->m_previous(type, context, text);
        }
    }

    mutable QMutex m_mutex;
    QStringList m_warnings;
    QtMessageHandler m_previous = nullptr;
};

}
