#pragma once
// While it lives, a modal window that nothing answers (one the test did not expect) fails the
// running test and is closed, so that the exec it came from ends instead of waiting for ever.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace xoqtest {

class StrayModalCloser {
public:
    StrayModalCloser()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w != m_seen) {
                m_seen = w;
                m_ticks = 0;
                return;
            }
            // An expected window is answered within a few ticks of its timer.
            if (++m_ticks < 40)
                return;
            const auto* box = qobject_cast<QMessageBox*>(w);
            ADD_FAILURE() << "a window nothing answered: " << w->metaObject()->className() << " "
                          << qPrintable(box ? box->text() : w->windowTitle());
            m_seen = nullptr;
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        });
        m_timer.start();
    }
    StrayModalCloser(const StrayModalCloser&) = delete;
    StrayModalCloser& operator=(const StrayModalCloser&) = delete;

private:
    QTimer m_timer;
    QPointer<QWidget> m_seen;
    int m_ticks = 0;
};

}
