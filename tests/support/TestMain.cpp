/*
 * Runs the tests under a QCoreApplication, made only after the environment has been redirected.
 */
#include "TestChecks.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    xoqtest::setUpTestEnvironment();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    xoqtest::installTestChecks();
    return RUN_ALL_TESTS();
}
