/*
 * Runs the widget tests without a display: the offscreen platform is chosen before QApplication
 * reads the setting.
 */
#include "TestChecks.h"
#include "TestEnv.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    xoqtest::setUpTestEnvironment();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    xoqtest::installTestChecks();
    return RUN_ALL_TESTS();
}
