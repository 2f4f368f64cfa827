#pragma once
// Runs the event loop until a condition holds, for tests that wait on a worker thread or a
// timer of the program's.
#include <QApplication>
#include <QElapsedTimer>
#include <functional>

namespace xoqtest {

// False when cond did not hold within the bound: a guard against a hang, not a measure of
// speed.
inline bool waitUntil(const std::function<bool()>& cond, int boundMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > boundMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}
