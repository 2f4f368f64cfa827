// The test mains' checks: a soft check or a warning of a file fault fails the running test,
// with the place of the check; a recorder that expects them takes them instead.
#include "SoftAssert.h"

#include "QtWarningRecorder.h"
#include "SoftAssertRecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <functional>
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

// Each a fault of ours that Qt only warns of: a file used without a name, a write to a file
// that is not open.
TEST(TestChecks, FileFaultsQtOnlyWarnsOfFailTheTestUnlessTheWarningIsRecorded)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target"));
    const struct {
        const char* what;
        std::function<void()> fault;
        const char* warning;
    } cases[] = {
        {"open", [] { QFile nameless; EXPECT_FALSE(nameless.open(QIODevice::ReadOnly)); }, "No file name specified"},
        {"remove", [] { EXPECT_FALSE(QFile::remove(QString())); }, "QFile::remove: Empty or null file name"},
        {"rename", [&] { EXPECT_FALSE(QFile::rename(QString(), target)); }, "QFile::rename: Empty or null file name"},
        {"copy", [&] { EXPECT_FALSE(QFile::copy(QString(), target)); }, "QFile::copy: Empty or null file name"},
        {"write", [&] { QFile closed(target); EXPECT_EQ(closed.write("x"), -1); }, "device not open"},
    };
    for (const auto& c : cases) {
        ::testing::TestPartResultArray results;
        {
            Reporter reporter(Reporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            c.fault();
            QtWarningRecorder expected;
            c.fault();
            EXPECT_EQ(expected.warnings().size(), 1) << c.what;
        }
        ASSERT_EQ(results.size(), 1) << c.what;
        EXPECT_TRUE(results.GetTestPartResult(0).nonfatally_failed()) << c.what;
        EXPECT_TRUE(mentions(results.GetTestPartResult(0), c.warning))
            << c.what << ": " << results.GetTestPartResult(0).message();
    }
    EXPECT_FALSE(QFile::exists(target));
}

// A warning of a fault Qt also gives for what is no fault of ours does not count.
TEST(TestChecks, OtherWarningsAboutFilesDoNotFailTheTest)
{
    ::testing::TestPartResultArray results;
    {
        Reporter reporter(Reporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        qWarning("QIODevice::read (QFile, \"x\"): device not open");
        qWarning("a file name was empty or null");
    }
    EXPECT_EQ(results.size(), 0);
}

// An inner recorder takes the warnings of its time; once it ends the outer one records again,
// and the messages that are no warnings still reach the handler in place before both.
TEST(TestChecks, RecordersNest)
{
    static QStringList passedOn;
    passedOn.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtInfoMsg)
            passedOn << text;
    });
    QFile nameless;
    ::testing::TestPartResultArray results;
    {
        Reporter reporter(Reporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        QtWarningRecorder outer;
        EXPECT_FALSE(nameless.open(QIODevice::ReadOnly));
        {
            QtWarningRecorder inner;
            EXPECT_FALSE(nameless.open(QIODevice::ReadOnly));
            qInfo("inside both");
            EXPECT_EQ(inner.warnings().size(), 1);
        }
        EXPECT_FALSE(nameless.open(QIODevice::ReadOnly));
        qInfo("inside the outer one");
        EXPECT_EQ(outer.warnings().size(), 2);
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(results.size(), 0);
    EXPECT_EQ(passedOn, QStringList({"inside both", "inside the outer one"}));

    // Both ended: the test checks take the warning again.
    {
        Reporter reporter(Reporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        EXPECT_FALSE(nameless.open(QIODevice::ReadOnly));
    }
    EXPECT_EQ(results.size(), 1);
}

}
