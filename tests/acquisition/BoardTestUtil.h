#pragma once
// Helpers for the board tests: catching WM_SAMPLING_DONE and reading the simulated board's
// register log.
#include "SimBoard.h"
#include "UsbSample.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <utility>
#include <vector>

namespace boardtest {

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

// The register writes without their handle.
inline Writes writesOf(const xoq::CSimBoard& board)
{
    Writes out;
    for (const auto& w : board.Writes())
        out.emplace_back(w.address, w.value);
    return out;
}

// Records every WM_SAMPLING_DONE the notifier receives.
struct DoneCatcher {
    xoq::CSamplingNotifier notifier;
    std::vector<int> received;
    DoneCatcher()
    {
        QObject::connect(&notifier, &xoq::CSamplingNotifier::samplingDone,
                         [this](int wParam, int lParam) { received.push_back(lParam == 0 ? wParam : -100 - lParam); });
    }
    // Runs the event loop until `count` messages arrived; false when they did not come
    // within the bound (a guard against a hang, not a measure of speed).
    bool waitFor(size_t count, int boundMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (received.size() < count && t.elapsed() < boundMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return received.size() >= count;
    }
    // Lets queued messages through for a moment.
    void drain(int ms = 100)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

}
