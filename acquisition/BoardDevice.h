#pragma once
// The acquisition board as the board link sees it: seven device operations, and the sensor
// of the run for a board that must be told it.
// Two implementations stand behind it, the libusb backend (UsbBoard.h) and the simulated
// board (SimBoard.h); ProgramBoard() picks one for the program.
#include <cstdint>
#include <memory>

namespace xoq {

class CBoardDevice {
public:
    virtual ~CBoardDevice() = default;

    // Number of boards; negative when they cannot be counted.
    virtual int UsbGetDeviceCount() = 0;
    // The link passes the count it got, so the index counts from 1. A handle, never 0;
    // -1 when no board could be opened.
    virtual int32_t UsbOpenDevice(int index) = 0;
    virtual void UsbCloseDevice(int32_t handle) = 0;
    // The register's byte; 0xFF when the board does not answer (or the handle is unknown).
    virtual uint8_t UsbReadRegister(int32_t handle, uint16_t address) = 0;
    // Nonzero when the board took the value; 0 when it did not answer (or the handle is
    // unknown).
    virtual int UsbWriteRegister(int32_t handle, uint16_t address, uint8_t value) = 0;
    // Reads *count bytes in one transfer; *count becomes the bytes received. Blocks until
    // the transfer ends or UsbAbortTransfer cancels it. Nonzero when it ended normally (a
    // short block still ends normally). The three flags are the driver's; the link passes
    // 1, 0, 0.
    virtual int UsbReadBlock(int32_t handle, void* buffer, uint32_t* count, int flag1, int flag2,
                             int flag3) = 0;
    // Makes a read pending on the handle return; safe from any thread.
    virtual int UsbAbortTransfer(int32_t handle) = 0;
    // The header's sensor type of the run about to start (0 acceleration, 1 velocity, 2
    // another acceleration sensor). A real board measures whatever sensor is plugged in and
    // ignores it; the simulated one makes up its blows as that sensor gives them.
    virtual void SetSensorType(int type) { (void)type; }
};

// The board every link of the program uses, made on first use: the simulated board when the
// environment holds XOQ_BOARD=sim, else the libusb backend with the settings of the profile
// (BoardSettings.h).
std::shared_ptr<CBoardDevice> ProgramBoard();
// Replaces the program's board (tests; a null pointer makes the next call choose again).
void SetProgramBoard(std::shared_ptr<CBoardDevice> board);

}
