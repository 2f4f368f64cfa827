#pragma once
// Helpers for the board tests: catching WM_SAMPLING_DONE and reading the simulated board's
// register log.
#include "SimBoard.h"
#include "UsbSample.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

namespace boardtest {

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

// The writes of a start for the worked example, in order: 1024 samples with 100 before the
// trigger on channel 1, signal trigger, medium level (code 4), 300 us, gain 2, filter 1.
inline const Writes kWorkedExampleWrites = {
    {0xE604, 0x80}, {0xE604, 0x02}, {0xE604, 0x04}, {0xE604, 0x06}, {0xE604, 0x08}, {0xE604, 0x00},
    {0xA007, 0x00}, {0xA000, 0x00},
    {0xA00B, 0x01}, {0xA00A, 0x2C},                                                  // 300 us
    {0xA00C, 0x1A},                                                                  // 1 x 16 + 2 x 5
    {0xA004, 0xA0}, {0xA005, 0x8F}, {0xA004, 0x60}, {0xA005, 0x05}, {0xA004, 0xE0},  // D = 1423
    {0xA001, 0x40},                                                                  // 4 x 16
    {0xA002, 0x00},
    {0xA00F, 0x08},                                                                  // armed
    {0xA010, 0x00}, {0xA011, 0x14}, {0xA012, 0x00},                                  // 5120 words
};
// The index of the write that arms the board.
inline constexpr size_t kWorkedExampleArmedAt = 18;

// The register writes without their handle.
inline Writes writesOf(const xoq::CSimBoard& board)
{
    Writes out;
    for (const auto& w : board.Writes())
        out.emplace_back(w.address, w.value);
    return out;
}

// A board in front of the simulated one, as a logging or slow driver would be: it forwards
// every call; a test overrides what it watches or delays.
class ForwardingBoard : public xoq::CBoardDevice {
public:
    explicit ForwardingBoard(std::shared_ptr<xoq::CSimBoard> inner) : m_inner(std::move(inner)) {}
    int UsbGetDeviceCount() override { return m_inner->UsbGetDeviceCount(); }
    int32_t UsbOpenDevice(int index) override { return m_inner->UsbOpenDevice(index); }
    void UsbCloseDevice(int32_t handle) override { m_inner->UsbCloseDevice(handle); }
    uint8_t UsbReadRegister(int32_t handle, uint16_t address) override
    {
        return m_inner->UsbReadRegister(handle, address);
    }
    int UsbWriteRegister(int32_t handle, uint16_t address, uint8_t value) override
    {
        return m_inner->UsbWriteRegister(handle, address, value);
    }
    int UsbReadBlock(int32_t handle, void* buffer, uint32_t* count, int flag1, int flag2, int flag3) override
    {
        return m_inner->UsbReadBlock(handle, buffer, count, flag1, flag2, flag3);
    }
    int UsbAbortTransfer(int32_t handle) override { return m_inner->UsbAbortTransfer(handle); }
    void SetSensorType(int type) override { m_inner->SetSensorType(type); }

private:
    std::shared_ptr<xoq::CSimBoard> m_inner;
};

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
