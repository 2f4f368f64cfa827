#pragma once
// The board through libusb: found by vendor and product id, registers read and written with
// vendor control transfers, the block read as one bulk IN transfer (BoardSettings.h has the
// mapping and where it is set).
#include "BoardDevice.h"
#include "BoardSettings.h"

#include <map>
#include <memory>
#include <mutex>

struct libusb_context;
struct libusb_device;
struct timeval;

namespace xoq {

class CUsbBoard : public CBoardDevice {
public:
    explicit CUsbBoard(BoardSettings settings);
    ~CUsbBoard() override;
    CUsbBoard(const CUsbBoard&) = delete;
    CUsbBoard& operator=(const CUsbBoard&) = delete;

    int UsbGetDeviceCount() override;
    int32_t UsbOpenDevice(int index) override;
    void UsbCloseDevice(int32_t handle) override;
    uint8_t UsbReadRegister(int32_t handle, uint16_t address) override;
    int UsbWriteRegister(int32_t handle, uint16_t address, uint8_t value) override;
    int UsbReadBlock(int32_t handle, void* buffer, uint32_t* count, int flag1, int flag2, int flag3) override;
    int UsbAbortTransfer(int32_t handle) override;

    const BoardSettings& Settings() const { return m_settings; }

protected:
    // One round of libusb's event handling for a block read (tests make it fail).
    virtual int HandleEvents(libusb_context* ctx, timeval* tv, int* completed);

private:
    struct Device;
    struct Handle;
    libusb_context* context();
    std::shared_ptr<Handle> find(int32_t handle);

    BoardSettings m_settings;
    std::mutex m_mutex;
    libusb_context* m_ctx = nullptr;
    bool m_bInitFailed = false;
    int32_t m_nextHandle = 1;
    std::map<int32_t, std::shared_ptr<Handle>> m_handles;
    // Boards opened under several handles share one libusb handle and one claim.
    std::map<libusb_device*, std::weak_ptr<Device>> m_devices;
};

}
