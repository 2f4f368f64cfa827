/*
 * Turns faults that would only be logged into failures of the running test, through two
 * process-wide handlers, one for soft checks and one for Qt messages. Each Qt message, fault or
 * not, still goes on to the handler installed before, or to stderr without one.
 */
#include "TestChecks.h"

#include "FaultWarnings.h"
#include "SoftAssert.h"

#include <QString>
#include <cstdio>
#include <gtest/gtest.h>

namespace xoqtest {
namespace {

QtMessageHandler g_previous = nullptr;

void failOnFaultWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (IsFaultWarning(type, text))
        ADD_FAILURE() << "Qt warning: " << text.toStdString();
    if (g_previous)
        g_previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}

void installTestChecks()
{
    // A SoftAssertRecorder replaces this handler while it lives and gives it back after.
    xoq::SetSoftAssertHandler([](const char* condition, const char* file, int line) {
        ADD_FAILURE_AT(file, line) << "Soft check failed: " << condition;
    });
    g_previous = qInstallMessageHandler(failOnFaultWarnings);
}

}
