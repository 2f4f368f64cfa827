// The main of the benchmark programs: off screen, in a home folder of their own, and with
// nothing handed to the desktop's own programs.
#pragma once

#include "render/Fonts.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace xoq::bench {

// displayDpiY 0 leaves the screen's resolution as the platform reports it.
template <class App>
int RunBenchmarks(int argc, char** argv, int displayDpiY = 96)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    setenv("XOQ_HOME", qPrintable(home.path()), 1);
    setenv("XOQ_NO_DESKTOP_INTEGRATION", "1", 1);
    setenv("XOQ_NO_DESKTOP_OPEN", "1", 1);
    App app(argc, argv);
    if (displayDpiY > 0)
        xoq::SetDisplayDpiY(displayDpiY);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}
