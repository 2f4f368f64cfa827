#include "TestChecks.h"

#include "SoftAssert.h"

#include <QString>
#include <cstdio>
#include <gtest/gtest.h>

namespace xoqtest {
namespace {

QtMessageHandler g_previous = nullptr;

// Qt tells of these and carries on; the code that caused them never learns of it.
const char* const kFaultWarnings[] = {
    "QFSFileEngine::open: No file name specified",
};

void failOnFaultWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        for (const char* w : kFaultWarnings)
            if (text.contains(QLatin1String(w)))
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
