// The libusb backend against a board emulated with umockdev: a USB device in a test bed whose
// usbdevfs requests are answered here, in the test process. The emulated board keeps a
// register file for the vendor control transfers, holds a bulk IN request until the test
// hands it a block, gives discarded requests back as cancelled, can have a kernel driver
// or another program on its interface, and can be pulled out.
// Runs under umockdev-wrapper, which preloads the library that redirects /sys and /dev.
// umockdev's GLib headers name struct fields "signals": they come before any Qt header.
#include <umockdev.h>

#include "BoardTestUtil.h"
#include "TestChecks.h"
#include "TestEnv.h"
#include "UsbBoard.h"
#include "UsbSample.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <libusb.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace xoq;

namespace {

constexpr uint16_t kVendor = 0x1209;
constexpr uint16_t kProduct = 0x0001;
constexpr const char* kDevNode = "/dev/bus/usb/001/005";
constexpr const char* kSysPath = "/sys/devices/usb1/1-3";

struct ControlSetup {
    uint8_t requestType;
    uint8_t request;
    uint16_t value;
    uint16_t index;
    uint16_t length;
    uint8_t data;  // the byte of an OUT transfer
    bool operator==(const ControlSetup&) const = default;
};

// One request the client has submitted and not reaped yet. The handler shares the address
// space of libusb: while a request is in flight its memory is ours, as with the kernel, and
// the client is blocked in its ioctl while we answer, so the fields are read and written in
// place.
struct Urb {
    usbdevfs_urb* client = nullptr;
    int status = 0;
    int actual = 0;
    std::vector<uint8_t> data;  // copied into the buffer when it is reaped
};

class EmulatedBoard {
public:
    EmulatedBoard()
    {
        m_testbed = umockdev_testbed_new();
        m_handler = umockdev_ioctl_base_new();
        g_signal_connect_after(m_handler, "handle-ioctl", G_CALLBACK(&EmulatedBoard::onIoctl), this);
        EXPECT_TRUE(umockdev_testbed_attach_ioctl(m_testbed, kDevNode, m_handler, nullptr));
        // Device descriptor (ids kVendor:kProduct), one configuration with interface 0 and
        // a bulk IN endpoint 0x82 of 512 bytes.
        const uint8_t descriptors[] = {
            0x12, 0x01, 0x00, 0x02, 0xFF, 0x00, 0x00, 0x40, kVendor & 0xFF, kVendor >> 8, kProduct & 0xFF,
            kProduct >> 8, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
            0x09, 0x02, 0x19, 0x00, 0x01, 0x01, 0x00, 0x80, 0xFA,
            0x09, 0x04, 0x00, 0x00, 0x01, 0xFF, 0x00, 0x00, 0x00,
            0x07, 0x05, 0x82, 0x02, 0x00, 0x02, 0x00,
        };
        std::string hex;
        for (uint8_t b : descriptors) {
            char two[3];
            snprintf(two, sizeof two, "%02x", b);
            hex += two;
        }
        const std::string description = std::string("P: /devices/usb1/1-3\n"
                                                     "N: bus/usb/001/005\n"
                                                     "E: SUBSYSTEM=usb\n"
                                                     "E: DEVTYPE=usb_device\n"
                                                     "E: DRIVER=usb\n"
                                                     "E: BUSNUM=001\n"
                                                     "E: DEVNUM=005\n"
                                                     "E: DEVNAME=/dev/bus/usb/001/005\n"
                                                     "A: busnum=1\\n\n"
                                                     "A: devnum=5\\n\n"
                                                     "A: bConfigurationValue=1\\n\n"
                                                     "A: speed=480\\n\n"
                                                     "H: descriptors=") +
                                         hex + "\n";
        EXPECT_TRUE(umockdev_testbed_add_from_string(m_testbed, description.c_str(), nullptr));
        m_registers[0xE600] = 0x00;
    }

    ~EmulatedBoard()
    {
        umockdev_testbed_detach_ioctl(m_testbed, kDevNode, nullptr);
        g_object_unref(m_handler);
        g_object_unref(m_testbed);
    }

    // --- What the client did.
    std::vector<ControlSetup> controls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_controls;
    }
    std::vector<int> bulkLengths()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bulkLengths;
    }
    std::vector<unsigned> claimed()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_claimed;
    }
    std::vector<unsigned> released()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_released;
    }
    int discards()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_discards;
    }
    // The driver the interface is bound to: a kernel driver's name, "usbfs" while a program
    // holds it, "" for none.
    std::string driver()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_driver;
    }
    // Kernel drivers let go of the interface and bound to it again, in order.
    std::vector<std::string> driverEvents()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_driverEvents;
    }
    // Register writes in order, from the control transfers.
    boardtest::Writes writes()
    {
        boardtest::Writes out;
        for (const ControlSetup& s : controls())
            if (s.requestType == 0x40)
                out.emplace_back(s.value, s.data);
        return out;
    }

    // Waits until `n` bulk requests were submitted.
    bool waitForBulk(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return m_bulkLengths.size() >= n && !m_bulk.empty(); });
    }

    // --- What the board does.
    void setRegister(uint16_t address, uint8_t value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_registers[address] = value;
    }
    void stallControls(bool on)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stall = on;
    }
    // A kernel driver bound to the interface, or (with "usbfs") another program holding it.
    void bindDriver(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_driver = name;
        m_driverEvents.clear();
    }
    // Whether the kernel knows the disconnect-and-claim request (older ones do not).
    void setDisconnectClaim(bool known)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_disconnectClaim = known;
    }
    // Ends the waiting bulk request with `bytes` of the block.
    void deliver(std::vector<uint8_t> block)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ASSERT_FALSE(m_bulk.empty());
        Urb u = std::move(m_bulk.front());
        m_bulk.pop_front();
        const size_t n = std::min(block.size(), size_t(u.client->buffer_length));
        u.data.assign(block.begin(), block.begin() + long(n));
        u.actual = int(n);
        u.status = 0;
        m_done.push_back(std::move(u));
    }
    // The cable is pulled: what is in flight comes back as the kernel gives it back on a
    // disconnect, every later request fails with ENODEV, and the device leaves the bed.
    void unplug()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_gone = true;
            while (!m_bulk.empty()) {
                Urb u = std::move(m_bulk.front());
                m_bulk.pop_front();
                u.status = -ESHUTDOWN;
                m_done.push_back(std::move(u));
            }
        }
        umockdev_testbed_uevent(m_testbed, kSysPath, "remove");
        umockdev_testbed_remove_device(m_testbed, kSysPath);
    }

private:
    static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
    {
        return static_cast<EmulatedBoard*>(self)->handle(client);
    }

    gboolean handle(UMockdevIoctlClient* client)
    {
        const gulong request = umockdev_ioctl_client_get_request(client);
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        void* pointer = *reinterpret_cast<void**>(arg->data);
        std::lock_guard<std::mutex> lock(m_mutex);
        long result = 0;
        int error = 0;
        switch (request) {
        case USBDEVFS_GET_CAPABILITIES:
            *static_cast<uint32_t*>(pointer) = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                                               USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET |
                                               USBDEVFS_CAP_BULK_SCATTER_GATHER;
            break;
        case USBDEVFS_CLAIMINTERFACE:
            if (!m_driver.empty()) {
                result = -1;
                error = EBUSY;
            } else {
                claim(*static_cast<unsigned*>(pointer));
            }
            break;
        case USBDEVFS_DISCONNECT_CLAIM: {
            // Lets a kernel driver go and claims the interface in one step; a driver named
            // in the request with EXCEPT_DRIVER is left alone, and the claim fails.
            const auto* dc = static_cast<usbdevfs_disconnect_claim*>(pointer);
            const bool spared = (dc->flags & USBDEVFS_DISCONNECT_CLAIM_EXCEPT_DRIVER) && m_driver == dc->driver;
            if (!m_disconnectClaim) {
                result = -1;
                error = ENOTTY;
            } else if (spared || m_driver == "usbfs") {
                result = -1;
                error = EBUSY;
            } else {
                if (!m_driver.empty())
                    detach();
                claim(dc->interface);
            }
            break;
        }
        case USBDEVFS_RELEASEINTERFACE:
            m_released.push_back(*static_cast<unsigned*>(pointer));
            m_driver.clear();
            break;
        case USBDEVFS_GETDRIVER: {
            auto* gd = static_cast<usbdevfs_getdriver*>(pointer);
            if (m_driver.empty()) {
                result = -1;
                error = ENODATA;
            } else {
                snprintf(gd->driver, sizeof gd->driver, "%s", m_driver.c_str());
            }
            break;
        }
        case USBDEVFS_IOCTL: {
            // Requests to the kernel driver of the interface.
            const auto* command = static_cast<usbdevfs_ioctl*>(pointer);
            if (command->ioctl_code == int(USBDEVFS_DISCONNECT) && !m_driver.empty() && m_driver != "usbfs") {
                detach();
            } else if (command->ioctl_code == int(USBDEVFS_CONNECT) && m_driver.empty() && !m_detached.empty()) {
                m_driver = m_detached;
                m_driverEvents.push_back("attach " + m_detached);
                m_detached.clear();
            } else {
                result = -1;
                error = ENODATA;
            }
            break;
        }
        case USBDEVFS_SUBMITURB:
            if (m_gone) {
                result = -1;
                error = ENODEV;
            } else {
                submit(static_cast<usbdevfs_urb*>(pointer));
            }
            break;
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY:
            if (!reap(static_cast<void**>(pointer))) {
                result = -1;
                error = m_gone ? ENODEV : EAGAIN;
            }
            break;
        case USBDEVFS_DISCARDURB: {
            ++m_discards;
            auto it = m_bulk.begin();
            while (it != m_bulk.end() && it->client != pointer)
                ++it;
            if (it == m_bulk.end()) {
                result = -1;
                error = EINVAL;
            } else {
                Urb u = std::move(*it);
                m_bulk.erase(it);
                u.status = -ENOENT;
                u.actual = 0;
                m_done.push_back(std::move(u));
            }
            break;
        }
        default:
            if (m_gone) {
                result = -1;
                error = ENODEV;
            } else {
                fprintf(stderr, "emulated board: unhandled request 0x%lx\n", request);
                return FALSE;
            }
        }
        umockdev_ioctl_client_complete(client, result, error);
        m_cv.notify_all();
        return TRUE;
    }

    // Called with the lock held.
    void claim(unsigned interface)
    {
        m_claimed.push_back(interface);
        m_driver = "usbfs";
    }
    void detach()
    {
        m_driverEvents.push_back("detach " + m_driver);
        m_detached = m_driver;
        m_driver.clear();
    }

    void submit(usbdevfs_urb* urb)
    {
        Urb u;
        u.client = urb;
        if (urb->type == USBDEVFS_URB_TYPE_CONTROL && urb->buffer_length >= 8) {
            const uint8_t* b = static_cast<const uint8_t*>(urb->buffer);
            ControlSetup s{b[0], b[1], uint16_t(b[2] | (b[3] << 8)), uint16_t(b[4] | (b[5] << 8)),
                    uint16_t(b[6] | (b[7] << 8)), 0};
            if (!(s.requestType & 0x80) && s.length >= 1 && urb->buffer_length > 8)
                s.data = b[8];
            m_controls.push_back(s);
            if (m_stall || s.length != 1) {
                u.status = -EPIPE;
            } else if (s.requestType == 0xC0 && s.request == m_readRequest) {
                u.data = {0, 0, 0, 0, 0, 0, 0, 0, m_registers[s.value]};
                u.actual = 1;
            } else if (s.requestType == 0x40 && s.request == m_writeRequest) {
                m_registers[s.value] = s.data;
                u.actual = 1;
            } else {
                u.status = -EPIPE;
            }
            m_done.push_back(std::move(u));
        } else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == 0x82) {
            m_bulkLengths.push_back(urb->buffer_length);
            m_bulk.push_back(std::move(u));
        } else {
            u.status = -EPIPE;
            m_done.push_back(std::move(u));
        }
    }

    bool reap(void** out)
    {
        if (m_done.empty())
            return false;
        Urb u = std::move(m_done.front());
        m_done.pop_front();
        if (!u.data.empty())
            std::memcpy(u.client->buffer, u.data.data(), u.data.size());
        u.client->status = u.status;
        u.client->actual_length = u.actual;
        *out = u.client;
        return true;
    }

public:
    uint8_t m_readRequest = 0x10;
    uint8_t m_writeRequest = 0x11;

private:
    UMockdevTestbed* m_testbed = nullptr;
    UMockdevIoctlBase* m_handler = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::map<uint16_t, uint8_t> m_registers;
    std::vector<ControlSetup> m_controls;
    std::vector<int> m_bulkLengths;
    std::vector<unsigned> m_claimed;
    std::vector<unsigned> m_released;
    std::deque<Urb> m_bulk;
    std::deque<Urb> m_done;
    int m_discards = 0;
    std::string m_driver;
    std::string m_detached;
    std::vector<std::string> m_driverEvents;
    bool m_disconnectClaim = true;
    bool m_stall = false;
    bool m_gone = false;
};

class UsbBackend : public ::testing::Test {
protected:
    UsbBackend() : usb(std::make_unique<CUsbBoard>(BoardSettings{})) {}
    ~UsbBackend() override { usb.reset(); }

    // Reads on a thread of its own; the future's value is the result and the count.
    std::future<std::pair<int, uint32_t>> readAsync(int32_t h, uint8_t* buffer, uint32_t bytes)
    {
        return std::async(std::launch::async, [this, h, buffer, bytes] {
            uint32_t count = bytes;
            const int ok = usb->UsbReadBlock(h, buffer, &count, 1, 0, 0);
            return std::make_pair(ok, count);
        });
    }

    EmulatedBoard board;
    std::unique_ptr<CUsbBoard> usb;
};

bool endsWithin(std::future<std::pair<int, uint32_t>>& f)
{
    // A bound against a hang, not a measure of speed.
    return f.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

}

TEST_F(UsbBackend, FindsTheBoardByItsIds)
{
    EXPECT_EQ(usb->UsbGetDeviceCount(), 1);
    EXPECT_EQ(usb->UsbOpenDevice(0), -1);  // the link passes the count: 0 means none
    EXPECT_EQ(usb->UsbOpenDevice(2), -1);
    const int32_t h = usb->UsbOpenDevice(1);
    ASSERT_GT(h, 0);
    EXPECT_EQ(board.claimed(), std::vector<unsigned>{0});
    // A second handle on the same board shares the claim.
    const int32_t h2 = usb->UsbOpenDevice(1);
    ASSERT_GT(h2, 0);
    EXPECT_NE(h2, h);
    EXPECT_EQ(board.claimed(), std::vector<unsigned>{0});
    usb->UsbCloseDevice(h);
    EXPECT_TRUE(board.released().empty());
    usb->UsbCloseDevice(h2);
    EXPECT_EQ(board.released(), std::vector<unsigned>{0});

    BoardSettings other;
    other.productId = 0x0002;
    CUsbBoard elsewhere(other);
    EXPECT_EQ(elsewhere.UsbGetDeviceCount(), 0);
    EXPECT_EQ(elsewhere.UsbOpenDevice(elsewhere.UsbGetDeviceCount()), -1);
}

TEST_F(UsbBackend, AKernelDriverOnTheInterfaceIsDetachedAndGivenBack)
{
    const struct {
        const char* kernel;
        bool disconnectClaim;
    } kernels[] = {{"disconnect and claim in one request", true}, {"detach, then claim", false}};
    for (const auto& k : kernels) {
        SCOPED_TRACE(k.kernel);
        board.setDisconnectClaim(k.disconnectClaim);
        board.bindDriver("usbtest");
        const int32_t h = usb->UsbOpenDevice(1);
        ASSERT_GT(h, 0);
        EXPECT_EQ(board.driver(), "usbfs");
        EXPECT_EQ(board.driverEvents(), std::vector<std::string>{"detach usbtest"});
        EXPECT_EQ(usb->UsbReadRegister(h, 0xE600), 0x00);
        usb->UsbCloseDevice(h);
        EXPECT_EQ(board.driver(), "usbtest");
        EXPECT_EQ(board.driverEvents(), (std::vector<std::string>{"detach usbtest", "attach usbtest"}));
    }
}

TEST_F(UsbBackend, ABoardThatAnotherProgramHoldsIsLeftToIt)
{
    for (bool disconnectClaim : {true, false}) {
        SCOPED_TRACE(disconnectClaim ? "disconnect and claim" : "detach, then claim");
        board.setDisconnectClaim(disconnectClaim);
        board.bindDriver("usbfs");
        EXPECT_EQ(usb->UsbOpenDevice(1), -1);
        EXPECT_EQ(board.driver(), "usbfs");
        EXPECT_TRUE(board.driverEvents().empty());
        EXPECT_TRUE(board.claimed().empty());
    }
}

TEST_F(UsbBackend, RegistersThroughVendorControlTransfers)
{
    const int32_t h = usb->UsbOpenDevice(usb->UsbGetDeviceCount());
    ASSERT_GT(h, 0);
    EXPECT_EQ(usb->UsbWriteRegister(h, 0xA00F, 0x28), 1);
    board.setRegister(0xA012, 0x5A);
    EXPECT_EQ(usb->UsbReadRegister(h, 0xA012), 0x5A);
    EXPECT_EQ(usb->UsbReadRegister(h, 0xE600), 0x00);
    EXPECT_EQ(usb->UsbReadRegister(h, 0xA00F), 0x28);
    const std::vector<ControlSetup> want = {
        {0x40, 0x11, 0xA00F, 0, 1, 0x28},
        {0xC0, 0x10, 0xA012, 0, 1, 0},
        {0xC0, 0x10, 0xE600, 0, 1, 0},
        {0xC0, 0x10, 0xA00F, 0, 1, 0},
    };
    EXPECT_EQ(board.controls(), want);

    // A board that does not answer reads 0xFF and takes no write; an unknown handle sends
    // nothing.
    board.stallControls(true);
    EXPECT_EQ(usb->UsbReadRegister(h, 0xE600), 0xFF);
    EXPECT_EQ(usb->UsbWriteRegister(h, 0xA000, 1), 0);
    EXPECT_EQ(usb->UsbReadRegister(h + 100, 0xE600), 0xFF);
    EXPECT_EQ(usb->UsbWriteRegister(h + 100, 0xA000, 1), 0);
    EXPECT_EQ(board.controls().size(), want.size() + 2);
    usb->UsbCloseDevice(h);
}

TEST_F(UsbBackend, RequestCodesFromTheSettings)
{
    BoardSettings s;
    s.readRequest = 0xB1;
    s.writeRequest = 0xB2;
    board.m_readRequest = 0xB1;
    board.m_writeRequest = 0xB2;
    usb = std::make_unique<CUsbBoard>(s);
    const int32_t h = usb->UsbOpenDevice(1);
    ASSERT_GT(h, 0);
    usb->UsbWriteRegister(h, 0xA001, 0x40);
    EXPECT_EQ(usb->UsbReadRegister(h, 0xA001), 0x40);
    EXPECT_EQ(board.controls(), (std::vector<ControlSetup>{{0x40, 0xB2, 0xA001, 0, 1, 0x40}, {0xC0, 0xB1, 0xA001, 0, 1, 0}}));
    usb->UsbCloseDevice(h);
}

TEST_F(UsbBackend, TheBlockInOneBulkTransfer)
{
    const int32_t h = usb->UsbOpenDevice(1);
    ASSERT_GT(h, 0);
    const struct {
        uint32_t wanted;
        size_t delivered;
        int ok;
    } cases[] = {{10240, 10240, 1}, {65536, 65536, 1}, {16384, 5000, 1}};
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        std::vector<uint8_t> buffer(65536 + 64, 0xEE);
        auto f = readAsync(h, buffer.data(), c.wanted);
        ASSERT_TRUE(board.waitForBulk(n + 1));
        EXPECT_EQ(board.bulkLengths().back(), int(c.wanted));
        std::vector<uint8_t> block(c.delivered);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = uint8_t(i * 7 + i / 256);
        board.deliver(block);
        ASSERT_TRUE(endsWithin(f));
        const auto [ok, count] = f.get();
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(count, uint32_t(c.delivered));
        EXPECT_TRUE(std::equal(block.begin(), block.end(), buffer.begin()));
        // Nothing is written past what arrived.
        EXPECT_TRUE(std::all_of(buffer.begin() + long(c.delivered), buffer.end(), [](uint8_t b) { return b == 0xEE; }));
    }
    // One request per block, never split.
    EXPECT_EQ(board.bulkLengths(), (std::vector<int>{10240, 65536, 16384}));
    usb->UsbCloseDevice(h);
}

TEST_F(UsbBackend, AbortFromAnotherThreadEndsTheRead)
{
    const int32_t h = usb->UsbOpenDevice(1);
    ASSERT_GT(h, 0);
    EXPECT_EQ(usb->UsbAbortTransfer(h), 0);  // nothing under way
    std::vector<uint8_t> buffer(10240);
    auto f = readAsync(h, buffer.data(), 10240);
    ASSERT_TRUE(board.waitForBulk(1));
    EXPECT_EQ(usb->UsbAbortTransfer(h), 1);
    ASSERT_TRUE(endsWithin(f));
    EXPECT_EQ(f.get(), std::make_pair(0, 0u));
    EXPECT_EQ(board.discards(), 1);
    // The board is still usable.
    EXPECT_EQ(usb->UsbReadRegister(h, 0xE600), 0x00);
    usb->UsbCloseDevice(h);
}

namespace {

// The backend with libusb's event handling failing while `failing` is set.
class FailingEvents : public CUsbBoard {
public:
    using CUsbBoard::CUsbBoard;
    std::atomic<bool> failing{false};

protected:
    int HandleEvents(libusb_context* ctx, timeval* tv, int* completed) override
    {
        if (failing)
            return LIBUSB_ERROR_OTHER;
        return CUsbBoard::HandleEvents(ctx, tv, completed);
    }
};

}

TEST_F(UsbBackend, EventHandlingThatKeepsFailingGivesTheReadUp)
{
    auto failing = std::make_unique<FailingEvents>(BoardSettings{});
    FailingEvents* events = failing.get();
    usb = std::move(failing);
    const int32_t h = usb->UsbOpenDevice(1);
    ASSERT_GT(h, 0);
    std::vector<uint8_t> buffer(10240, 0xEE);
    auto f = readAsync(h, buffer.data(), 10240);
    // Event handling fails once the board holds the transfer; failing from the start would
    // cancel it before the emulated board had seen it, on a loaded machine.
    ASSERT_TRUE(board.waitForBulk(1));
    events->failing = true;
    const bool ended = endsWithin(f);
    // A read that did not give up ends now, so that the test cannot hang.
    events->failing = false;
    EXPECT_TRUE(ended);
    EXPECT_EQ(f.get(), std::make_pair(0, 0u));
    EXPECT_EQ(board.discards(), 1) << "the transfer was cancelled";

    // The transfer given up ends in the next read's event handling; that read gets its block.
    auto g = readAsync(h, buffer.data(), 10240);
    ASSERT_TRUE(board.waitForBulk(2));
    board.deliver(std::vector<uint8_t>(10240, 0x3C));
    ASSERT_TRUE(endsWithin(g));
    EXPECT_EQ(g.get(), std::make_pair(1, 10240u));
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0x3C; }));
    usb->UsbCloseDevice(h);
}

TEST_F(UsbBackend, ABoardThatDisappearsEndsTheReadWithAFailure)
{
    const int32_t h = usb->UsbOpenDevice(1);
    ASSERT_GT(h, 0);
    std::vector<uint8_t> buffer(10240);
    auto f = readAsync(h, buffer.data(), 10240);
    ASSERT_TRUE(board.waitForBulk(1));
    board.unplug();
    ASSERT_TRUE(endsWithin(f));
    EXPECT_EQ(f.get().first, 0);
    EXPECT_EQ(usb->UsbReadRegister(h, 0xE600), 0xFF);
    // libusb learns of the removal from its own monitor thread.
    int count = -1;
    for (int i = 0; i < 500 && (count = usb->UsbGetDeviceCount()) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(usb->UsbOpenDevice(1), -1);
    usb->UsbCloseDevice(h);
}

TEST_F(UsbBackend, TheLinkProgramsTheBoardAndReadsABlow)
{
    std::shared_ptr<CUsbBoard> shared(std::move(usb));
    boardtest::DoneCatcher catcher;
    std::vector<uint8_t> frames(CUsbSample::kFrameBufferBytes);
    {
        CUsbSample link(shared);
        link.m_hNotifyWnd = &catcher.notifier;
        ASSERT_EQ(link.OpenDevice(), 1);
        EXPECT_EQ(link.IsDeviceReady(), 1);
        link.m_pFrameBuffer = frames.data();
        link.m_wSampleCount = 1024;
        link.m_nDelay = -100;
        link.m_wChannelMode = 0;
        link.m_wTriggerMode = 1;
        link.m_wLevelCode = 4;
        link.m_dwInterval = 300;
        link.m_wGain = 2;
        link.m_wAnalogFilter = 1;
        ASSERT_EQ(link.StartAcquisition(), 1);
        ASSERT_TRUE(board.waitForBulk(1));
        const boardtest::Writes& want = boardtest::kWorkedExampleWrites;
        EXPECT_EQ(board.writes(), want);
        EXPECT_EQ(board.bulkLengths(), std::vector<int>{10240});
        board.deliver(std::vector<uint8_t>(10240, 0x5A));
        ASSERT_TRUE(catcher.waitFor(1));
        EXPECT_EQ(catcher.received, std::vector<int>{1});
        EXPECT_EQ(frames[10239], 0x5A);
        const boardtest::Writes all = board.writes();
        ASSERT_EQ(all.size(), want.size() + 2);
        EXPECT_EQ(all[want.size()], std::make_pair(uint16_t(0xA000), uint8_t(0)));
        EXPECT_EQ(all.back(), std::make_pair(uint16_t(0xA00F), uint8_t(0)));

        // Stop while the next blow is awaited.
        link.m_wSampleCount = 1024;
        link.m_nDelay = 0;
        link.m_wGain = 0;
        ASSERT_EQ(link.StartAcquisition(), 1);
        ASSERT_TRUE(board.waitForBulk(2));
        link.StopSampling();
        ASSERT_TRUE(catcher.waitFor(2));
        EXPECT_EQ(catcher.received, (std::vector<int>{1, 0}));
        link.CloseDevice();
        EXPECT_EQ(board.writes().back(), std::make_pair(uint16_t(0xA00F), uint8_t(0)));
    }
}

TEST_F(UsbBackend, ABoardThatStopsAnsweringEndsTheStartAtTheFirstWrite)
{
    std::shared_ptr<CUsbBoard> shared(std::move(usb));
    std::vector<uint8_t> frames(CUsbSample::kFrameBufferBytes);
    CUsbSample link(shared);
    ASSERT_EQ(link.OpenDevice(), 1);
    link.m_pFrameBuffer = frames.data();
    link.m_wSampleCount = 1024;
    link.m_wTriggerMode = 1;
    board.stallControls(true);
    const size_t before = board.controls().size();
    EXPECT_EQ(link.StartAcquisition(), 0);
    // One control transfer, not one per register: each could wait for its time-out.
    EXPECT_EQ(board.controls().size(), before + 1);
    EXPECT_TRUE(board.bulkLengths().empty());
    EXPECT_FALSE(link.IsThreadRunning());
    board.stallControls(false);
    link.CloseDevice();
}

int main(int argc, char** argv)
{
    const char* preload = getenv("LD_PRELOAD");
    if (!preload || !strstr(preload, "libumockdev-preload")) {
        fprintf(stderr, "These tests emulate the board with umockdev: run them under umockdev-wrapper.\n");
        return 1;
    }
    // The test bed's folder too goes below the process's temporary root.
    xoqtest::setUpTestEnvironment();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    xoqtest::installTestChecks();
    return RUN_ALL_TESTS();
}
