// The tests' answer to a modal window: one that fails an assertion still ends the window's
// exec, so the test fails by that assertion instead of waiting until it is killed.
#include "ModalAnswer.h"

#include <QDialog>
#include <QMenu>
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
    xoqtest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
}

}
