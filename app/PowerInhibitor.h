#pragma once
// Keeps the computer and the display awake: a logind inhibit lock ("sleep:idle", mode
// "block") over D-Bus while it is held, which also refuses suspend requests; nothing where
// logind cannot be reached.
#include <QString>

namespace xoq {

class PowerInhibitor {
public:
    PowerInhibitor() = default;
    ~PowerInhibitor() { Release(); }
    PowerInhibitor(const PowerInhibitor&) = delete;
    PowerInhibitor& operator=(const PowerInhibitor&) = delete;

    // Asks for the lock; true when the system granted it.
    bool Acquire(const QString& why);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    // How often Acquire was called, granted or not.
    int Requests() const { return m_nRequests; }

private:
    int m_fd = -1;
    int m_nRequests = 0;
};

}
