#pragma once
// Records the warnings that Qt logs while it lives, instead of printing them or failing the
// test on them; other messages go on to the handler that was installed before. Recorders
// nest: the innermost one records, and when it ends the one around it records again.
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace xoqtest {

class QtWarningRecorder {
public:
    QtWarningRecorder()
    {
        const QMutexLocker lock(&mutex());
        m_outer = current();
        current() = this;
        if (m_outer)
            m_previous = m_outer->m_previous;  // the handler stays ours; messages go on past it
        else
            m_previous = qInstallMessageHandler(&record);
    }
    ~QtWarningRecorder()
    {
        const QMutexLocker lock(&mutex());
        current() = m_outer;
        if (!m_outer)
            qInstallMessageHandler(m_previous);
    }
    QtWarningRecorder(const QtWarningRecorder&) = delete;
    QtWarningRecorder& operator=(const QtWarningRecorder&) = delete;

    QStringList warnings() const
    {
        const QMutexLocker lock(&mutex());
        return m_warnings;
    }

private:
    static QtWarningRecorder*& current()
    {
        static QtWarningRecorder* r = nullptr;
        return r;
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        QtMessageHandler previous = nullptr;
        {
            const QMutexLocker lock(&mutex());
            QtWarningRecorder* r = current();
            if (r && (type == QtWarningMsg || type == QtCriticalMsg)) {
                r->m_warnings << text;
                return;
            }
            previous = r ? r->m_previous : nullptr;
        }
        if (previous)
            previous(type, context, text);
    }

    QStringList m_warnings;
    QtWarningRecorder* m_outer = nullptr;
    QtMessageHandler m_previous = nullptr;
};

}
