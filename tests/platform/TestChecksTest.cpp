// The test mains' checks: a soft check or a warning of a nameless file fails the running test,
// with the place of the check; a recorder that expects them takes them instead.
#include "SoftAssert.h"

#include "QtWarningRecorder.h"
#include "SoftAssertRecorder.h"

#include <QFile>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <string>

using namespace xoqtest;

namespace {

using Reporter = ::testing::ScopedFakeTestPartResultReporter;

bool mentions(const ::testing::TestPartResult& r, const char* text)
{
    return std::string(r.message()).find(text) != std::string::npos;
}

TEST(TestChecks, AFiredSoftCheckFailsTheTestAtItsPlaceUnlessARecorderExpectsIt)
{
    ::testing::TestPartResultArray results;
    int line = 0;
    {
        Reporter reporter(Reporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        line = __LINE__ + 1;
        XOQ_CHECK(1 + 1 == 3);
        SoftAssertRecorder expected;
        XOQ_CHECK(2 + 2 == 5);
        EXPECT_EQ(expected.failures.size(), 1u);
    }
    ASSERT_EQ(results.size(), 1);
    const ::testing::TestPartResult& r = results.GetTestPartResult(0);
    EXPECT_TRUE(r.nonfatally_failed());
    EXPECT_TRUE(mentions(r, "1 + 1 == 3")) << r.message();
    ASSERT_NE(r.file_name(), nullptr);
    EXPECT_NE(std::string(r.file_name()).find("TestChecksTest.cpp"), std::string::npos) << r.file_name();
    EXPECT_EQ(r.line_number(), line);
}

TEST(TestChecks, OpeningAFileWithoutANameFailsTheTestUnlessTheWarningIsRecorded)
{
    ::testing::TestPartResultArray results;
    {
        Reporter reporter(Reporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        QFile nameless;
        EXPECT_FALSE(nameless.open(QIODevice::ReadOnly));
        QtWarningRecorder expected;
        EXPECT_FALSE(nameless.open(QIODevice::ReadOnly));
        EXPECT_EQ(expected.warnings().size(), 1);
    }
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results.GetTestPartResult(0).nonfatally_failed());
    EXPECT_TRUE(mentions(results.GetTestPartResult(0), "No file name specified"))
        << results.GetTestPartResult(0).message();
}

}
