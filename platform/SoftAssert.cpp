/*
 * Routes each failed soft check to one replaceable handler, or to qWarning while that handler is
 * empty; a single mutex guards every read and swap of it.
 */
#include "SoftAssert.h"

#include <QtDebug>

#include <mutex>

namespace xoq {
namespace {
std::mutex& handlerMutex()
{
    static std::mutex m;
    return m;
}

SoftAssertHandler& handler()
{
    static SoftAssertHandler h;
    return h;
}
}

void ReportSoftAssert(const char* condition, const char* file, int line)
{
    // Called through a copy after the lock is released, so a handler may call SetSoftAssertHandler
    // without deadlock.
    SoftAssertHandler h;
    {
        std::lock_guard<std::mutex> lock(handlerMutex());
        h = handler();
    }
    if (h) {
        h(condition, file, line);
        return;
    }
    qWarning("SOFT ASSERT: \"%s\" in %s:%d", condition, file, line);
}

SoftAssertHandler SetSoftAssertHandler(SoftAssertHandler h)
{
    std::lock_guard<std::mutex> lock(handlerMutex());
    SoftAssertHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

}  // namespace xoq
