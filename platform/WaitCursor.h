#pragma once
// The busy cursor for a long command, shown while the object lives (xoq_platform_ui).
#include <QCursor>
#include <QGuiApplication>

namespace xoq {

class CWaitCursor {
public:
    CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { Restore(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Ends the busy cursor before the object goes.
    void Restore()
    {
        if (m_bOn)
            QGuiApplication::restoreOverrideCursor();
        m_bOn = false;
    }

private:
    bool m_bOn = true;
};

}
