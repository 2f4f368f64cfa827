/*
 * Checks that a failing soft assertion is reported and the program goes on: XOQ_ASSERT runs its
 * recovery statement, while XOQ_CHECK simply continues. The handler is shared by the whole
 * program, so each test swaps in its own and puts the earlier one back.
 */
#include "SoftAssert.h"

#include "SoftAssertRecorder.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

using namespace xoq;
using namespace xoqtest;

namespace {

int g_guardLine = 0;

int guarded(const int* p)
{
    // The assertion must stay on the very next line, or the recorded line number no longer
    // matches.
    g_guardLine = __LINE__ + 1;
    XOQ_ASSERT(p, return -1);
    return *p;
}

TEST(SoftAssert, AFailedCheckIsReportedWithItsPlaceAndTheCallerRecovers)
{
    SoftAssertRecorder recorder;
    const int value = 7;
    EXPECT_EQ(guarded(&value), 7);
    EXPECT_TRUE(recorder.failures.empty());

    EXPECT_EQ(guarded(nullptr), -1);
    ASSERT_EQ(recorder.failures.size(), 1u);
    EXPECT_EQ(recorder.failures[0].condition, "p");
    EXPECT_NE(recorder.failures[0].file.find("SoftAssertTest.cpp"), std::string::npos);
    EXPECT_EQ(recorder.failures[0].line, g_guardLine);
}

TEST(SoftAssert, ACheckOnlyLogsAndGoesOn)
{
    SoftAssertRecorder recorder;
    int reached = 0;
    XOQ_CHECK(1 + 1 == 3);
    ++reached;
    XOQ_CHECK(reached == 1);
    EXPECT_EQ(reached, 1);
    ASSERT_EQ(recorder.failures.size(), 1u);
    EXPECT_EQ(recorder.failures[0].condition, "1 + 1 == 3");
}

QString g_logged;
// Qt takes a plain function pointer here, which cannot capture, so the text goes through a global.
void captureLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_logged += text;
}

TEST(SoftAssert, WithoutAHandlerTheFailureIsAWarningInTheLog)
{
    g_logged.clear();
    // The test main's handler (which fails a test on any soft check) steps aside.
    SoftAssertHandler tests = SetSoftAssertHandler({});
    const QtMessageHandler before = qInstallMessageHandler(captureLog);
    XOQ_CHECK(g_logged.isEmpty() && false);
    // Both handlers go back before the expectations run, so a failure there is reported in the
    // normal way.
    qInstallMessageHandler(before);
    SetSoftAssertHandler(std::move(tests));
    EXPECT_TRUE(g_logged.contains(QStringLiteral("SOFT ASSERT")));
    EXPECT_TRUE(g_logged.contains(QStringLiteral("\"g_logged.isEmpty() && false\"")));
    EXPECT_TRUE(g_logged.contains(QStringLiteral("SoftAssertTest.cpp:")));
}

TEST(SoftAssert, TheRecorderGivesBackThePreviousHandler)
{
    SoftAssertRecorder outer;
    {
        SoftAssertRecorder inner;
        XOQ_CHECK(false);
        EXPECT_EQ(inner.failures.size(), 1u);
    }
    XOQ_CHECK(false);
    // Still one failure: the outer recorder missed the one the inner took, and got the next after
    // the inner ended.
    EXPECT_EQ(outer.failures.size(), 1u);
}

}  // namespace
