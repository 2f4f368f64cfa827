#pragma once
// A check of a condition that only a fault of ours can break (a null the code never hands
// over, an index its own loop keeps in range). It logs the condition with its file and line
// and lets the caller recover as it does without it: a user's session is never stopped for
// it, but the fault is seen. Conditions a user can bring about keep their quiet path.
//
//     XOQ_ASSERT(m_pDoc, return);
//     XOQ_ASSERT(index < count, return false);
//     XOQ_CHECK(saved);  // logs only
#include <QtGlobal>

#include <functional>

namespace xoq {

// Reports a failed check: by default a warning in the program's log.
void ReportSoftAssert(const char* condition, const char* file, int line);

// Tests replace the report to see it; an empty function restores the default. Returns the
// previous handler.
using SoftAssertHandler = std::function<void(const char* condition, const char* file, int line)>;
SoftAssertHandler SetSoftAssertHandler(SoftAssertHandler handler);

}  // namespace xoq

#define XOQ_ASSERT(cond, action)                                  \
    if (Q_LIKELY(cond)) {                                         \
    } else {                                                      \
        ::xoq::ReportSoftAssert(#cond, __FILE__, __LINE__);       \
        action;                                                   \
    }                                                             \
    do {                                                          \
    } while (0)

#define XOQ_CHECK(cond) XOQ_ASSERT(cond, (void)0)
