// The board link against the simulated board: the register values and their order for each
// start, what the acquisition thread writes and posts for each way a block read ends, and the
// thread's end when the link stops, closes or goes away.
#include "BoardTestUtil.h"
#include "SimBoard.h"
#include "UsbSample.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace xoq;
using boardtest::DoneCatcher;
using boardtest::Writes;
using boardtest::writesOf;

namespace {

struct Params {
    uint16_t samples = 1024;
    int32_t delay = 0;
    uint16_t channelMode = 0;
    uint16_t triggerMode = 1;  // the link's: header's plus 1
    uint16_t levelCode = 1;
    uint32_t interval = 20;
    uint16_t gain = 0;
    uint16_t filter = 0;
};

// The simulated board behind a gate: a block read waits at the gate before the board's own
// read begins, as a driver that is slow to set its transfer up.
class GatedBoard : public boardtest::ForwardingBoard {
public:
    using ForwardingBoard::ForwardingBoard;

    int UsbReadBlock(int32_t handle, void* buffer, uint32_t* count, int f1, int f2, int f3) override
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_bArrived = true;
            m_cv.notify_all();
            m_cv.wait(lock, [this] { return m_bOpen; });
        }
        return ForwardingBoard::UsbReadBlock(handle, buffer, count, f1, f2, f3);
    }

    bool WaitUntilAtTheGate()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_bArrived; });
    }
    void OpenTheGate()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bArrived = false;
    bool m_bOpen = false;
};

class BoardLink : public ::testing::Test {
protected:
    BoardLink() : board(std::make_shared<CSimBoard>()), buffer(new uint8_t[CUsbSample::kFrameBufferBytes]()) {}

    void make()
    {
        link = std::make_unique<CUsbSample>(board);
        link->m_hNotifyWnd = &catcher.notifier;
    }

    void set(const Params& p) { set(link.get(), p); }
    void set(CUsbSample* l, const Params& p)
    {
        l->m_pFrameBuffer = buffer.get();
        l->m_wSampleCount = p.samples;
        l->m_nDelay = p.delay;
        l->m_wChannelMode = p.channelMode;
        l->m_wTriggerMode = p.triggerMode;
        l->m_wLevelCode = p.levelCode;
        l->m_dwInterval = p.interval;
        l->m_wGain = p.gain;
        l->m_wAnalogFilter = p.filter;
    }

    // Opens, starts and waits until the thread is in its read; the writes of the start.
    Writes start(const Params& p)
    {
        make();
        EXPECT_EQ(link->OpenDevice(), 1);
        set(p);
        board->ClearWrites();
        EXPECT_EQ(link->StartAcquisition(), 1);
        EXPECT_TRUE(board->WaitUntilReading(10000));
        return writesOf(*board);
    }

    // Starts a link to the board behind a gate and waits until its thread stands there:
    // past its own check of the stop flag, before the board's read has begun.
    void startAtTheGate()
    {
        gated = std::make_shared<GatedBoard>(board);
        link = std::make_unique<CUsbSample>(gated);
        link->m_hNotifyWnd = &catcher.notifier;
        ASSERT_EQ(link->OpenDevice(), 1);
        set({1024, 0, 0, 1});
        ASSERT_EQ(link->StartAcquisition(), 1);
        ASSERT_TRUE(gated->WaitUntilAtTheGate());
    }

    static Writes only(const Writes& all, std::initializer_list<uint16_t> addresses)
    {
        Writes out;
        for (const auto& w : all)
            for (uint16_t a : addresses)
                if (w.first == a)
                    out.push_back(w);
        return out;
    }

    std::shared_ptr<CSimBoard> board;
    std::unique_ptr<uint8_t[]> buffer;
    DoneCatcher catcher;
    std::unique_ptr<CUsbSample> link;
    std::shared_ptr<GatedBoard> gated;  // the board of startAtTheGate's link
};

class NoThreadLink : public CUsbSample {
public:
    using CUsbSample::CUsbSample;

protected:
    bool LaunchThread(std::function<void()>) override { return false; }
};

// A link whose acquisition thread begins only when the test lets it, as a thread the system
// is slow to schedule.
class LateThreadLink : public CUsbSample {
public:
    using CUsbSample::CUsbSample;
    ~LateThreadLink() override
    {
        if (!m_late.joinable())
            return;
        // A read still waiting (a test that failed half-way) is aborted until it ends.
        while (IsThreadRunning()) {
            StopSampling();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_late.join();
    }
    void LetTheThreadRun() { m_late = std::thread(std::move(m_routine)); }

protected:
    bool LaunchThread(std::function<void()> routine) override
    {
        m_routine = std::move(routine);
        return true;
    }

private:
    std::function<void()> m_routine;
    std::thread m_late;
};

}

TEST_F(BoardLink, WorkedExampleWrittenInOrder)
{
    // 1024 samples, 100 pre-trigger points, channel 1, signal trigger, medium level (code
    // 4), 300 us, gain 2, filter 1.
    const Writes got = start({1024, -100, 0, 1, 4, 300, 2, 1});
    const Writes& want = boardtest::kWorkedExampleWrites;
    EXPECT_EQ(got, want);
    EXPECT_EQ(board->ReadRequests(), std::vector<uint32_t>{10240});
    EXPECT_EQ(link->m_wSampleCount, 1280);
    EXPECT_EQ(link->m_nDelay, -1423);
    EXPECT_EQ(link->m_dwDelayCount, 1423);

    board->QueueBlow({}, {});
    ASSERT_TRUE(catcher.waitFor(1));
    EXPECT_EQ(catcher.received, std::vector<int>{1});
    const Writes after = writesOf(*board);
    ASSERT_EQ(after.size(), want.size() + 2);
    EXPECT_EQ(after[want.size()], std::make_pair(uint16_t(0xA000), uint8_t(0)));
    EXPECT_EQ(after[want.size() + 1], std::make_pair(uint16_t(0xA00F), uint8_t(0)));
    EXPECT_EQ(link->m_bDone.load(), 1);
}

TEST_F(BoardLink, DelayModeAndLengthForEachCase)
{
    const struct {
        Params p;
        Writes delay;  // 0xA004 and 0xA005 in order
        uint8_t mode;
        Writes length;
        uint32_t bytes;
    } cases[] = {
        // Full length: no extension, the delay only x 4 + 1.
        {{8192, -100, 0, 1}, {{0xA004, 0xA0}, {0xA005, 0x8F}, {0xA004, 0x60}, {0xA005, 0x01}, {0xA004, 0xE0}}, 8,
         {{0xA010, 0x00}, {0xA011, 0x80}, {0xA012, 0x00}}, 65536},
        // Delay 0 on channel 1: d = 1, D = 65535, bit 5 clear.
        {{1024, 0, 0, 1}, {{0xA004, 0x80}, {0xA005, 0xFF}, {0xA004, 0x40}, {0xA005, 0xFF}, {0xA004, 0xC0}}, 8,
         {{0xA010, 0x00}, {0xA011, 0x10}, {0xA012, 0x00}}, 8192},
        {{1024, 0, 2, 1}, {{0xA004, 0x80}, {0xA005, 0xFF}, {0xA004, 0x40}, {0xA005, 0xFF}, {0xA004, 0xC0}}, 8,
         {{0xA010, 0x00}, {0xA011, 0x10}, {0xA012, 0x00}}, 8192},
        // Delay 0 with channel 2 triggering: d = 0, D = 0, bit 5 set.
        {{1024, 0, 1, 1}, {{0xA004, 0xA0}, {0xA005, 0x00}, {0xA004, 0x60}, {0xA005, 0x00}, {0xA004, 0xE0}}, 40,
         {{0xA010, 0x00}, {0xA011, 0x10}, {0xA012, 0x00}}, 8192},
        {{1024, 0, 3, 1}, {{0xA004, 0xA0}, {0xA005, 0x00}, {0xA004, 0x60}, {0xA005, 0x00}, {0xA004, 0xE0}}, 40,
         {{0xA010, 0x00}, {0xA011, 0x10}, {0xA012, 0x00}}, 8192},
        // Counts clamped before the byte count.
        {{500, 0, 0, 1}, {{0xA004, 0x80}, {0xA005, 0xFF}, {0xA004, 0x40}, {0xA005, 0xFF}, {0xA004, 0xC0}}, 8,
         {{0xA010, 0x00}, {0xA011, 0x10}, {0xA012, 0x00}}, 8192},
        {{9000, 0, 0, 1}, {{0xA004, 0x80}, {0xA005, 0xFF}, {0xA004, 0x40}, {0xA005, 0xFF}, {0xA004, 0xC0}}, 8,
         {{0xA010, 0x00}, {0xA011, 0x80}, {0xA012, 0x00}}, 65536},
        // External trigger: bit 3 and mode 24 whatever the channel.
        {{1024, 0, 0, 2}, {{0xA004, 0x88}, {0xA005, 0xFF}, {0xA004, 0x48}, {0xA005, 0xFF}, {0xA004, 0xC8}}, 24,
         {{0xA010, 0x00}, {0xA011, 0x10}, {0xA012, 0x00}}, 8192},
        {{1024, 0, 3, 2}, {{0xA004, 0xA8}, {0xA005, 0x00}, {0xA004, 0x68}, {0xA005, 0x00}, {0xA004, 0xE8}}, 24,
         {{0xA010, 0x00}, {0xA011, 0x10}, {0xA012, 0x00}}, 8192},
        {{1024, -100, 1, 2}, {{0xA004, 0xA8}, {0xA005, 0x90}, {0xA004, 0x68}, {0xA005, 0x05}, {0xA004, 0xE8}}, 24,
         {{0xA010, 0x00}, {0xA011, 0x14}, {0xA012, 0x00}}, 10240},
        // A positive delay: D = 65536 - 401.
        {{2048, 100, 0, 1}, {{0xA004, 0x80}, {0xA005, 0x6F}, {0xA004, 0x40}, {0xA005, 0xFE}, {0xA004, 0xC0}}, 8,
         {{0xA010, 0x00}, {0xA011, 0x20}, {0xA012, 0x00}}, 16384},
        // The header's trigger mode 2 and an extension on 4096: 4352 frames, D = 1223.
        {{4096, -50, 2, 3}, {{0xA004, 0xA0}, {0xA005, 0xC7}, {0xA004, 0x60}, {0xA005, 0x04}, {0xA004, 0xE0}}, 8,
         {{0xA010, 0x00}, {0xA011, 0x44}, {0xA012, 0x00}}, 34816},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "samples " << c.p.samples << " delay " << c.p.delay << " channel mode "
                                        << c.p.channelMode << " trigger " << c.p.triggerMode);
        const Writes got = start(c.p);
        EXPECT_EQ(only(got, {0xA004, 0xA005}), c.delay);
        EXPECT_EQ(only(got, {0xA00F}), (Writes{{0xA00F, c.mode}}));
        EXPECT_EQ(only(got, {0xA010, 0xA011, 0xA012}), c.length);
        ASSERT_FALSE(board->ReadRequests().empty());
        EXPECT_EQ(board->ReadRequests().back(), c.bytes);
        link->StopSampling();
        link.reset();
    }
}

TEST_F(BoardLink, LevelGainFilterAndIntervalRegisters)
{
    const struct {
        Params p;
        Writes want;
    } cases[] = {
        {{1024, 0, 0, 1, 1, 0x1234, 0, 0}, {{0xA00B, 0x12}, {0xA00A, 0x34}, {0xA00C, 0x00}, {0xA001, 0x10}}},
        {{1024, 0, 0, 1, 8, 70000, 40, 3}, {{0xA00B, 0x11}, {0xA00A, 0x70}, {0xA00C, 0xF8}, {0xA001, 0x80}}},
        // 15 x 16 + 10 x 5 = 290 keeps its low 8 bits.
        {{1024, 0, 0, 1, 4, 5, 10, 15}, {{0xA00B, 0x00}, {0xA00A, 0x05}, {0xA00C, 0x22}, {0xA001, 0x40}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(only(start(c.p), {0xA00B, 0xA00A, 0xA00C, 0xA001}), c.want);
        link.reset();
    }
}

TEST_F(BoardLink, HowTheBlockReadEnds)
{
    const struct {
        const char* what;
        void (*script)(CSimBoard&);
        int message;
        int done;
        Writes tail;
    } cases[] = {
        {"complete", [](CSimBoard& b) { b.QueueBlow({100.0f, 200.0f}, {300.0f}); }, 1, 1, {{0xA000, 0}, {0xA00F, 0}}},
        {"short", [](CSimBoard& b) { b.QueueShortRead(4000); }, 0, 0, {{0xA000, 0}, {0xA00F, 0}}},
        {"failed", [](CSimBoard& b) { b.QueueFailure(); }, 0, 0, {{0xA00F, 0}}},
        {"aborted", [](CSimBoard& b) { b.QueueAbortedRead(); }, 0, 0, {{0xA00F, 0}}},
        {"unplugged", [](CSimBoard& b) { b.Unplug(); }, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        board = std::make_shared<CSimBoard>();
        catcher.received.clear();
        std::fill_n(buffer.get(), CUsbSample::kFrameBufferBytes, uint8_t(0));
        const size_t started = start({1024, 0, 0, 1}).size();
        c.script(*board);
        ASSERT_TRUE(catcher.waitFor(1));
        EXPECT_EQ(catcher.received, std::vector<int>{c.message});
        EXPECT_EQ(link->m_bDone.load(), c.done);
        const Writes all = writesOf(*board);
        EXPECT_EQ(Writes(all.begin() + long(started), all.end()), c.tail);
        // The complete block is in the frame buffer: 100 mV on channel 1 in frame 0.
        const bool filled = buffer[2] != 0 || buffer[3] != 0;
        EXPECT_EQ(filled, c.message == 1 || std::string(c.what) == "short");
        link.reset();
    }
}

TEST_F(BoardLink, StopDuringTheReadPostsZeroAndLeavesTheBoardIdle)
{
    const size_t started = start({1024, -100, 0, 1}).size();
    EXPECT_EQ(link->StopSampling(), 1);
    EXPECT_EQ(link->m_bStop.load(), 1);
    ASSERT_TRUE(catcher.waitFor(1));
    EXPECT_EQ(catcher.received, std::vector<int>{0});
    EXPECT_EQ(link->m_bDone.load(), 0);
    const Writes all = writesOf(*board);
    EXPECT_EQ(Writes(all.begin() + long(started), all.end()), (Writes{{0xA00F, 0}}));
    // A blow queued afterwards is still there for the next read. The parameters are
    // filled again before every start; the start itself extends and converts them.
    board->QueueBlow({}, {});
    EXPECT_EQ(link->StartAcquisition(), 0);
    set({1024, -100, 0, 1});
    EXPECT_EQ(link->StartAcquisition(), 1);
    ASSERT_TRUE(catcher.waitFor(2));
    EXPECT_EQ(catcher.received, (std::vector<int>{0, 1}));
}

TEST_F(BoardLink, AStopBeforeTheBoardsReadIsUnderWayStillEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(startAtTheGate());
    // The board itself drops this abort: its read has not begun.
    link->StopSampling();
    gated->OpenTheGate();
    ASSERT_TRUE(catcher.waitFor(1));
    EXPECT_EQ(catcher.received, std::vector<int>{0});
    // A blow that comes afterwards finds no read.
    board->QueueBlow({}, {});
    catcher.drain();
    EXPECT_EQ(catcher.received, std::vector<int>{0});
    EXPECT_EQ(link->m_bDone.load(), 0);
}

TEST_F(BoardLink, AStopsRepeatedAbortEndsWithItsReadAndSparesTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(startAtTheGate());
    link->StopSampling();  // dropped by the board: the abort is to be repeated
    // The read ends by a blow before the repeating abort has had its turn (no event loop).
    gated->OpenTheGate();
    ASSERT_TRUE(board->WaitUntilReading(10000));
    board->QueueBlow({}, {});
    for (int i = 0; i < 1000 && link->IsThreadRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(link->IsThreadRunning());
    // The next start's read is its own: no abort left over from the Stop ends it.
    ASSERT_EQ(link->StartAcquisition(), 1);
    ASSERT_TRUE(board->WaitUntilReading(10000));
    catcher.drain();
    EXPECT_TRUE(catcher.received.empty()) << "the first block is stale, the second is not read yet";
    board->QueueBlow({}, {});
    ASSERT_TRUE(catcher.waitFor(1));
    EXPECT_EQ(catcher.received, std::vector<int>{1});
}

TEST_F(BoardLink, AnAbortedBlowReportedAfterANewStartIsDropped)
{
    start({1024, 0, 0, 1});
    link->StopSampling();
    // Started again before the first thread's message was handled.
    set({1024, 0, 0, 1});
    EXPECT_EQ(link->StartAcquisition(), 1);
    ASSERT_TRUE(board->WaitUntilReading(10000));
    board->QueueBlow({}, {});
    ASSERT_TRUE(catcher.waitFor(1));
    catcher.drain();
    EXPECT_EQ(catcher.received, std::vector<int>{1});
}

TEST_F(BoardLink, TheThreadReadsTheBlockTheBoardWasArmedFor)
{
    std::vector<uint8_t> other(CUsbSample::kFrameBufferBytes);
    LateThreadLink l(board);
    l.m_hNotifyWnd = &catcher.notifier;
    ASSERT_EQ(l.OpenDevice(), 1);
    set(&l, {1024, -100, 0, 1});  // 1280 frames: 10,240 bytes
    ASSERT_EQ(l.StartAcquisition(), 1);
    // The members change before the thread has begun: it reads what was armed.
    l.m_pFrameBuffer = other.data();
    l.m_dwByteCount = CUsbSample::kFrameBufferBytes;
    l.LetTheThreadRun();
    ASSERT_TRUE(board->WaitUntilReading(10000));
    EXPECT_EQ(board->ReadRequests(), std::vector<uint32_t>{10240});
    board->QueueBlow({100.0f}, {});
    ASSERT_TRUE(catcher.waitFor(1));
    EXPECT_EQ(catcher.received, std::vector<int>{1});
    EXPECT_TRUE(buffer[2] != 0 || buffer[3] != 0) << "the block is in the armed buffer";
    EXPECT_EQ(std::count(other.begin(), other.end(), uint8_t(0)), long(other.size())) << "nothing lands elsewhere";
}

TEST_F(BoardLink, RefusedStartsWriteNothing)
{
    const struct {
        const char* what;
        Params p;
        bool open;
        bool buffer;
    } cases[] = {
        {"no board", {1024, 0, 0, 1}, false, true},
        {"no frame buffer", {1024, 0, 0, 1}, true, false},
        {"length not offered", {3000, 0, 0, 1}, true, true},
        {"no mode value", {1024, 0, 0, 4}, true, true},
        {"no mode value either", {1024, 0, 0, 0}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        board = std::make_shared<CSimBoard>();
        make();
        if (c.open) {
            ASSERT_EQ(link->OpenDevice(), 1);
        }
        set(c.p);
        if (!c.buffer)
            link->m_pFrameBuffer = nullptr;
        EXPECT_FALSE(link->CanArm());
        EXPECT_EQ(link->StartAcquisition(), 0);
        EXPECT_TRUE(board->Writes().empty());
        EXPECT_TRUE(board->ReadRequests().empty());
        EXPECT_FALSE(link->IsThreadRunning());
    }
}

TEST_F(BoardLink, TheFirstWriteTheBoardMissesEndsTheStart)
{
    const Writes& sequence = boardtest::kWorkedExampleWrites;
    for (size_t missed = 0; missed < sequence.size(); ++missed) {
        SCOPED_TRACE(testing::Message() << "write " << missed << " missed");
        board = std::make_shared<CSimBoard>();
        make();
        ASSERT_EQ(link->OpenDevice(), 1);
        set({1024, -100, 0, 1, 4, 300, 2, 1});
        board->FailWrite(int(missed));
        EXPECT_EQ(link->StartAcquisition(), 0);
        // Nothing after the missed write, except the idle mode once the board was armed.
        Writes want(sequence.begin(), sequence.begin() + long(missed));
        if (missed > boardtest::kWorkedExampleArmedAt)
            want.emplace_back(0xA00F, 0x00);
        EXPECT_EQ(writesOf(*board), want);
        EXPECT_TRUE(board->ReadRequests().empty());
        EXPECT_FALSE(link->IsThreadRunning());
    }
    // A board that answers nothing: not one write is taken, no read begins.
    board = std::make_shared<CSimBoard>();
    make();
    ASSERT_EQ(link->OpenDevice(), 1);
    set({1024, 0, 0, 1});
    board->SetResponding(false);
    EXPECT_EQ(link->StartAcquisition(), 0);
    EXPECT_TRUE(board->Writes().empty());
    EXPECT_TRUE(board->ReadRequests().empty());
}

TEST_F(BoardLink, NoThreadLeavesTheBoardIdle)
{
    NoThreadLink l(board);
    ASSERT_EQ(l.OpenDevice(), 1);
    l.m_pFrameBuffer = buffer.get();
    board->ClearWrites();
    EXPECT_EQ(l.StartAcquisition(), 0);
    const Writes w = writesOf(*board);
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w[w.size() - 2], std::make_pair(uint16_t(0xA000), uint8_t(0)));
    EXPECT_EQ(w.back(), std::make_pair(uint16_t(0xA00F), uint8_t(0)));
    EXPECT_TRUE(board->ReadRequests().empty());
}

TEST_F(BoardLink, OpenReadyAndClose)
{
    make();
    board->SetDeviceCount(-3);
    EXPECT_EQ(link->OpenDevice(), 0);
    EXPECT_EQ(link->m_hDevice, 0);  // left alone
    EXPECT_EQ(link->IsDeviceReady(), 0);

    board->SetDeviceCount(0);
    EXPECT_EQ(link->OpenDevice(), 0);
    EXPECT_EQ(link->m_hDevice, -1);
    EXPECT_EQ(link->IsDeviceReady(), 0);

    board->SetDeviceCount(1);
    EXPECT_EQ(link->OpenDevice(), 1);
    EXPECT_GT(link->m_hDevice, 0);
    EXPECT_EQ(link->IsDeviceReady(), 1);
    // Opening again gives the old handle back first.
    EXPECT_EQ(link->OpenDevice(), 1);
    EXPECT_EQ(board->OpenHandles(), 1);

    board->SetResponding(false);
    EXPECT_EQ(link->IsDeviceReady(), 0);
    board->SetResponding(true);

    board->ClearWrites();
    link->CloseDevice();
    EXPECT_EQ(writesOf(*board), (Writes{{0xA00F, 0}}));
    EXPECT_EQ(board->OpenHandles(), 0);
    EXPECT_EQ(link->m_hDevice, 0);
}

TEST_F(BoardLink, CloseDuringTheReadEndsTheThreadFirst)
{
    start({1024, 0, 0, 1});
    link->CloseDevice();
    EXPECT_FALSE(link->IsThreadRunning());
    EXPECT_EQ(board->OpenHandles(), 0);
    // The idle mode went out while the board was still open.
    const Writes w = writesOf(*board);
    EXPECT_EQ(w.back(), std::make_pair(uint16_t(0xA00F), uint8_t(0)));
}

TEST_F(BoardLink, DestroyedDuringTheReadAbortsAndPostsNothing)
{
    start({1024, 0, 0, 1});
    link.reset();
    EXPECT_GE(board->AbortCount(), 1);
    catcher.drain();
    EXPECT_TRUE(catcher.received.empty());
    // The board stays open: closing it is the owner's business.
    EXPECT_EQ(board->OpenHandles(), 1);
}

namespace {

constexpr int kCapSysNice = 23;

// The calling thread's capability sets (capabilities belong to the thread).
bool threadCapabilities(__user_cap_header_struct* header, __user_cap_data_struct (&data)[2])
{
    *header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, header, data) == 0;
}

bool hasSysNice()
{
    __user_cap_header_struct header{};
    __user_cap_data_struct data[2]{};
    return threadCapabilities(&header, data) && (data[kCapSysNice / 32].effective & (1u << (kCapSysNice % 32)));
}

bool dropSysNice()
{
    __user_cap_header_struct header{};
    __user_cap_data_struct data[2]{};
    if (!threadCapabilities(&header, data))
        return false;
    data[kCapSysNice / 32].effective &= ~(1u << (kCapSysNice % 32));
    return syscall(SYS_capset, &header, data) == 0;
}

struct Raised {
    int reported = 99;
    int nice = 99;
    int policy = -1;
};

// RaiseAcquisitionPriority on a fresh thread, with or without the privilege to raise.
Raised raiseOnAThread(bool privileged)
{
    Raised r;
    std::thread t([&] {
        if (!privileged && !dropSysNice())
            return;
        r.reported = RaiseAcquisitionPriority();
        errno = 0;
        r.nice = getpriority(PRIO_PROCESS, id_t(gettid()));
        sched_param p{};
        pthread_getschedparam(pthread_self(), &r.policy, &p);
    });
    t.join();
    return r;
}

int niceOfAFreshThread()
{
    int nice = 0;
    std::thread t([&] { nice = getpriority(PRIO_PROCESS, id_t(gettid())); });
    t.join();
    return nice;
}

}

TEST(BoardLinkPriority, WithoutThePrivilegeTheNiceLimitBoundsTheRaise)
{
    // RLIMIT_NICE n allows down to 20 - n; the raise stops at -10 and never lowers a thread.
    const struct {
        int current;
        uint64_t limit;
        int nice;
    } cases[] = {
        {0, 0, 0},   {0, 20, 0},   {0, 24, -4},  {0, 30, -10}, {0, 40, -10}, {0, uint64_t(RLIM_INFINITY), -10},
        {5, 10, 5},  {5, 17, 3},   {19, 0, 19},  {-12, 40, -12}, {-10, 35, -10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnprivilegedAcquisitionNice(c.current, c.limit), c.nice) << c.current << " under " << c.limit;
}

TEST(BoardLinkPriority, TheThreadIsRaisedToMinusTenAndNeverRealTime)
{
    const int base = niceOfAFreshThread();
    // Without the privilege and with no nice limit the thread stays where it is.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NICE, &saved), 0);
    const rlimit none{0, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NICE, &none), 0);
    const Raised kept = raiseOnAThread(false);
    ASSERT_EQ(setrlimit(RLIMIT_NICE, &saved), 0);
    EXPECT_EQ(kept.policy, SCHED_OTHER);
    EXPECT_EQ(kept.nice, base);
    EXPECT_EQ(kept.reported, base);
    if (!hasSysNice())
        GTEST_SKIP() << "this process may not raise a thread";
    const Raised r = raiseOnAThread(true);
    EXPECT_EQ(r.policy, SCHED_OTHER) << "never a real-time class";
    EXPECT_EQ(r.nice, std::min(base, -10));
    EXPECT_EQ(r.reported, r.nice);
}
