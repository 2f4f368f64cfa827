#include "UsbBoard.h"

#include <libusb.h>

#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

namespace xoq {

struct CUsbBoard::Device {
    libusb_device_handle* usb = nullptr;
    int interfaceNumber = -1;  // claimed interface, -1 none
    ~Device()
    {
        if (interfaceNumber >= 0)
            libusb_release_interface(usb, interfaceNumber);
        libusb_close(usb);
    }
};

struct CUsbBoard::Handle {
    std::shared_ptr<Device> device;
    std::mutex mutex;
    libusb_transfer* pending = nullptr;  // the block read under way
};

namespace {

constexpr uint8_t kVendorIn = uint8_t(LIBUSB_ENDPOINT_IN) | uint8_t(LIBUSB_REQUEST_TYPE_VENDOR) | uint8_t(LIBUSB_RECIPIENT_DEVICE);
constexpr uint8_t kVendorOut = uint8_t(LIBUSB_ENDPOINT_OUT) | uint8_t(LIBUSB_REQUEST_TYPE_VENDOR) | uint8_t(LIBUSB_RECIPIENT_DEVICE);

// How often the block read looks again at a transfer that does not end.
constexpr int kEventPollMs = 200;
// Event handling that fails this often in one read gives the transfer up, so that the read
// returns instead of spinning; the pause keeps the tries apart.
constexpr int kMaxEventFailures = 5;
constexpr auto kEventRetryPause = std::chrono::milliseconds(20);

struct TransferFree {
    void operator()(libusb_transfer* t) const { libusb_free_transfer(t); }
};
using TransferPtr = std::unique_ptr<libusb_transfer, TransferFree>;

// One block read. The transfer reads into the read's own buffer: a transfer that was given
// up may still end later, in another read's event handling, and must then touch nothing of
// the caller's. The reader owns the read and its transfer; when it gives them up, the
// callback takes them over and frees them.
struct BlockRead {
    enum : int { Running, Ended, Left };
    int done = 0;  // libusb's completion flag, set by the callback
    std::atomic<int> state{Running};
    std::vector<unsigned char> data;
};

void LIBUSB_CALL blockEnded(libusb_transfer* transfer)
{
    auto* read = static_cast<BlockRead*>(transfer->user_data);
    read->done = 1;
    if (read->state.exchange(BlockRead::Ended) == BlockRead::Left) {
        // The reader has left: the read and its transfer are the callback's to free.
        const std::unique_ptr<BlockRead> leftRead(read);
        const TransferPtr leftTransfer(transfer);
    }
}

// The boards of the list with our ids, in list order; the caller unrefs the list.
std::vector<libusb_device*> matching(libusb_device** list, ssize_t n, const BoardSettings& s)
{
    std::vector<libusb_device*> out;
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor d{};
        if (libusb_get_device_descriptor(list[i], &d) == 0 && d.idVendor == s.vendorId && d.idProduct == s.productId)
            out.push_back(list[i]);
    }
    return out;
}

}

CUsbBoard::CUsbBoard(BoardSettings settings) : m_settings(settings) {}

CUsbBoard::~CUsbBoard()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handles.clear();
    m_devices.clear();
    if (m_ctx)
        libusb_exit(m_ctx);
}

libusb_context* CUsbBoard::context()
{
    // Called with the lock held.
    if (!m_ctx && !m_bInitFailed) {
        const int rc = libusb_init(&m_ctx);
        if (rc != 0) {
            qWarning("USB is not available: %s", libusb_strerror(rc));
            m_ctx = nullptr;
            m_bInitFailed = true;
        }
    }
    return m_ctx;
}

std::shared_ptr<CUsbBoard::Handle> CUsbBoard::find(int32_t handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_handles.find(handle);
    return it == m_handles.end() ? nullptr : it->second;
}

int CUsbBoard::UsbGetDeviceCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    libusb_context* ctx = context();
    if (!ctx)
        return -1;
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(ctx, &list);
    if (n < 0)
        return -1;
    const int count = int(matching(list, n, m_settings).size());
    libusb_free_device_list(list, 1);
    return count;
}

int32_t CUsbBoard::UsbOpenDevice(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    libusb_context* ctx = context();
    if (!ctx || index < 1)
        return -1;
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(ctx, &list);
    if (n < 0)
        return -1;
    const std::vector<libusb_device*> boards = matching(list, n, m_settings);
    if (size_t(index) > boards.size()) {
        libusb_free_device_list(list, 1);
        return -1;
    }
    libusb_device* dev = boards[size_t(index) - 1];

    for (auto it = m_devices.begin(); it != m_devices.end();)
        it = it->second.expired() ? m_devices.erase(it) : std::next(it);
    std::shared_ptr<Device> device;
    if (auto it = m_devices.find(dev); it != m_devices.end())
        device = it->second.lock();
    if (!device) {
        libusb_device_handle* usb = nullptr;
        const int rc = libusb_open(dev, &usb);
        if (rc != 0) {
            qWarning("The acquisition board could not be opened: %s", libusb_strerror(rc));
            libusb_free_device_list(list, 1);
            return -1;
        }
        device = std::make_shared<Device>();
        device->usb = usb;
        libusb_set_auto_detach_kernel_driver(usb, 1);
        const int claim = libusb_claim_interface(usb, m_settings.interfaceNumber);
        if (claim != 0) {
            qWarning("The acquisition board's interface %d could not be claimed: %s", m_settings.interfaceNumber,
                     libusb_strerror(claim));
            device.reset();
            libusb_free_device_list(list, 1);
            return -1;
        }
        device->interfaceNumber = m_settings.interfaceNumber;
        m_devices[dev] = device;
    }
    // The open handle keeps its own reference to the device.
    libusb_free_device_list(list, 1);

    auto h = std::make_shared<Handle>();
    h->device = std::move(device);
    const int32_t id = m_nextHandle++;
    if (m_nextHandle <= 0)
        m_nextHandle = 1;
    m_handles[id] = std::move(h);
    return id;
}

void CUsbBoard::UsbCloseDevice(int32_t handle)
{
    std::shared_ptr<Handle> h;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_handles.find(handle);
        if (it == m_handles.end())
            return;
        h = std::move(it->second);
        m_handles.erase(it);
    }
    // A read still under way ends; it keeps the device alive until it returns.
    std::lock_guard<std::mutex> lock(h->mutex);
    if (h->pending)
        libusb_cancel_transfer(h->pending);
}

uint8_t CUsbBoard::UsbReadRegister(int32_t handle, uint16_t address)
{
    const auto h = find(handle);
    if (!h)
        return 0xFF;
    uint8_t value = 0xFF;
    const int rc = libusb_control_transfer(h->device->usb, kVendorIn, m_settings.readRequest, address, 0, &value, 1,
                                           m_settings.controlTimeoutMs);
    return rc == 1 ? value : 0xFF;
}

int CUsbBoard::UsbWriteRegister(int32_t handle, uint16_t address, uint8_t value)
{
    const auto h = find(handle);
    if (!h)
        return 0;
    const int rc = libusb_control_transfer(h->device->usb, kVendorOut, m_settings.writeRequest, address, 0, &value,
                                           1, m_settings.controlTimeoutMs);
    return rc == 1 ? 1 : 0;
}

int CUsbBoard::HandleEvents(libusb_context* ctx, timeval* tv, int* completed)
{
    return libusb_handle_events_timeout_completed(ctx, tv, completed);
}

int CUsbBoard::UsbReadBlock(int32_t handle, void* buffer, uint32_t* count, int, int, int)
{
    const uint32_t wanted = *count;
    *count = 0;
    const auto h = find(handle);
    if (!h || !buffer || wanted > uint32_t(INT32_MAX))
        return 0;
    libusb_context* ctx = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ctx = m_ctx;
    }
    TransferPtr t(libusb_alloc_transfer(0));
    if (!t)
        return 0;
    auto read = std::make_unique<BlockRead>();
    read->data.resize(wanted);
    libusb_fill_bulk_transfer(t.get(), h->device->usb, m_settings.blockEndpoint, read->data.data(),
                              int(wanted), blockEnded, read.get(), 0);
    {
        std::lock_guard<std::mutex> lock(h->mutex);
        if (libusb_submit_transfer(t.get()) != 0)
            return 0;
        h->pending = t.get();
    }
    timeval tv{0, kEventPollMs * 1000};
    int failures = 0;
    while (!read->done) {
        const int rc = HandleEvents(ctx, &tv, &read->done);
        if (rc >= 0 || rc == LIBUSB_ERROR_INTERRUPTED || read->done)
            continue;
        // Events that cannot be handled: the transfer is cancelled, and given up when its
        // end cannot be handled either.
        if (++failures == 1)
            libusb_cancel_transfer(t.get());
        if (failures >= kMaxEventFailures)
            break;
        std::this_thread::sleep_for(kEventRetryPause);
    }
    {
        std::lock_guard<std::mutex> lock(h->mutex);
        h->pending = nullptr;
    }
    if (!read->done && read->state.exchange(BlockRead::Left) != BlockRead::Ended) {
        // The transfer may still end: its callback frees both then.
        read.release();
        t.release();
        qWarning("The acquisition board's block read was given up: USB events cannot be handled.");
        return 0;
    }
    const bool ok = t->status == LIBUSB_TRANSFER_COMPLETED;
    const uint32_t got = uint32_t(std::clamp(t->actual_length, 0, int(wanted)));
    std::memcpy(buffer, read->data.data(), got);
    *count = got;
    return ok ? 1 : 0;
}

int CUsbBoard::UsbAbortTransfer(int32_t handle)
{
    const auto h = find(handle);
    if (!h)
        return 0;
    std::lock_guard<std::mutex> lock(h->mutex);
    if (!h->pending)
        return 0;
    return libusb_cancel_transfer(h->pending) == 0 ? 1 : 0;
}

}
