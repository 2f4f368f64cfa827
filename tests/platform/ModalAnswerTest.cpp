// The tests' answer to a modal window: one that fails an assertion still ends the window's
// exec, so the test fails by that assertion instead of waiting until it is killed.
#include "ModalAnswer.h"

#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(ModalAnswer, AnAnswerThatFailsAnAssertionStillEndsTheModalRun)
{
    struct Case {
        const char* what;
        bool popup;
    } cases[] = { { "dialog", false }, { "popup menu", true } };
    for (const Case& c : cases) {
        ::testing::TestPartResultArray failures;
        bool ended = false;
        {
            // The answer's failure is caught here, so that this test sees it and passes.
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            const auto answered =
                xoqtest::whenModal([](QWidget*) { ASSERT_TRUE(false) << "the answer gives up"; }, c.popup);
            if (c.popup) {
                QMenu menu;
                menu.addAction(QStringLiteral("Item"));
                ended = menu.exec(QPoint(10, 10)) == nullptr;
            } else {
                QDialog dlg;
                ended = dlg.exec() == QDialog::Rejected;
            }
        }
        EXPECT_TRUE(ended) << c.what;
        ASSERT_EQ(failures.size(), 1) << c.what;
        EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed()) << c.what;
        EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("the answer gives up"),
            std::string::npos)
            << c.what;
    }
}

// An answer that closes the window itself is left alone: its result is the one it gave.
TEST(ModalAnswer, AnAnswerThatClosesTheDialogKeepsItsResult)
{
    QDialog dlg;
    const auto answered = xoqtest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_TRUE(answered.answered());
}

// An answer whose window never opened fails the test where it was armed, once its scope ends
// or the next answer takes its place, and is disarmed: a later window is not answered by it.
TEST(ModalAnswer, AnAnswerWhoseWindowNeverOpenedFailsTheTestAndAnswersNoLaterWindow)
{
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced by the next answer" : "at the end of its scope");
        ::testing::TestPartResultArray failures;
        bool stale = false;
        int line = 0;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            line = __LINE__ + 1;
            auto answered = xoqtest::whenModal([&stale](QWidget* w) {
                stale = true;
                static_cast<QDialog*>(w)->accept();
            });
            QEventLoop idle;  // the answer looks several times and finds no window
            QTimer::singleShot(30, &idle, &QEventLoop::quit);
            idle.exec();
            EXPECT_FALSE(answered.answered());
            if (replaced)
                answered = xoqtest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
            ASSERT_EQ(failures.size(), replaced ? 1 : 0);
            if (replaced) {
                QDialog next;
                EXPECT_EQ(next.exec(), QDialog::Rejected);
            }
        }
        ASSERT_EQ(failures.size(), 1);
        const ::testing::TestPartResult& r = failures.GetTestPartResult(0);
        EXPECT_TRUE(r.nonfatally_failed());
        EXPECT_NE(std::string(r.message()).find("never opened"), std::string::npos) << r.message();
        ASSERT_NE(r.file_name(), nullptr);
        EXPECT_NE(std::string(r.file_name()).find("ModalAnswerTest.cpp"), std::string::npos) << r.file_name();
        EXPECT_EQ(r.line_number(), line);

        QDialog later;
        QTimer::singleShot(100, &later, &QDialog::reject);
        EXPECT_EQ(later.exec(), QDialog::Rejected);
        EXPECT_FALSE(stale);
    }
}

}
