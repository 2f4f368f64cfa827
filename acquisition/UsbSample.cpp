#include "UsbSample.h"

#include <QMetaObject>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>

namespace xoq {
namespace {

constexpr auto kSettleTime = std::chrono::milliseconds(30);
constexpr auto kAbortRetry = std::chrono::milliseconds(5);

bool isOpenHandle(int32_t h)
{
    return h != 0 && h != -1;
}

}

CUsbSample::CUsbSample() : CUsbSample(ProgramBoard()) {}

CUsbSample::CUsbSample(std::shared_ptr<CBoardDevice> board)
    : m_pBoard(std::move(board)), m_pRelay(std::make_unique<QObject>())
{
    m_pAbortTimer = new QTimer(m_pRelay.get());
    m_pAbortTimer->setInterval(int(kAbortRetry.count()));
    QObject::connect(m_pAbortTimer, &QTimer::timeout, m_pRelay.get(), [this] { RepeatAbort(); });
}

CUsbSample::~CUsbSample()
{
    WaitForThread();
}

bool CUsbSample::Write(uint16_t address, uint8_t value)
{
    return m_pBoard->UsbWriteRegister(m_hDevice, address, value) != 0;
}

int CUsbSample::OpenDevice()
{
    const int n = m_pBoard->UsbGetDeviceCount();
    if (n < 0)
        return 0;
    // A handle still open would be lost: give it back first.
    if (isOpenHandle(m_hDevice))
        CloseDevice();
    m_hDevice = m_pBoard->UsbOpenDevice(n);
    return m_hDevice != -1 ? 1 : 0;
}

int CUsbSample::IsDeviceReady()
{
    if (m_hDevice == 0)
        return 0;
    return m_pBoard->UsbReadRegister(m_hDevice, reg::CpuControl) != 0xFF ? 1 : 0;
}

int CUsbSample::StartSampling()
{
    return StartAcquisition();
}

int CUsbSample::ModeValue() const
{
    switch (m_wTriggerMode) {
    case 1:  // signal: the triggering channel decides
        return (m_wChannelMode == 1 || m_wChannelMode == 3) ? 40 : 8;
    case 2:  // external
        return 24;
    case 3:
        return 8;
    default:
        return -1;
    }
}

void CUsbSample::PrepareParameters()
{
    uint16_t n = std::clamp<uint16_t>(m_wSampleCount, 1024, 8192);
    if (m_nDelay < 0 && n < 8192)
        n = uint16_t(n + 256);
    m_wSampleCount = n;
    m_dwByteCount = uint32_t(n) * 8;
    if (m_nDelay < 0 && n < 8192)
        m_nDelay -= 256;
    m_nDelay = m_nDelay * 4 + ((m_wChannelMode == 0 || m_wChannelMode == 2) ? 1 : 0);
    m_wLevelValue = uint16_t(m_wLevelCode * 16);
    m_wGain = uint16_t(m_wGain * 5);
}

bool CUsbSample::ResetFifos()
{
    for (uint8_t v : {0x80, 0x02, 0x04, 0x06, 0x08, 0x00})
        if (!Write(reg::FifoReset, v))
            return false;
    return true;
}

void CUsbSample::PrepareDelay()
{
    uint16_t c = m_wTriggerMode == 2 ? 0x08 : 0x00;
    const int32_t d = m_nDelay;
    if (d > 0) {
        m_dwDelayCount = 65536 - d;
    } else {
        c |= 0x20;
        m_dwDelayCount = -d;
    }
    m_wDelayControl = c;
}

bool CUsbSample::WriteDelay()
{
    const uint8_t c = uint8_t(m_wDelayControl & 0x3F);
    const uint32_t d = uint32_t(m_dwDelayCount);
    return Write(reg::DelayControl, uint8_t(c | 0x80)) && Write(reg::DelayCount, uint8_t(d & 0xFF)) &&
           Write(reg::DelayControl, uint8_t(c | 0x40)) && Write(reg::DelayCount, uint8_t((d >> 8) & 0xFF)) &&
           Write(reg::DelayControl, uint8_t(c | 0xC0));
}

bool CUsbSample::WriteMode()
{
    return Write(reg::Mode, uint8_t(ModeValue()));
}

bool CUsbSample::WriteByteCount()
{
    const uint32_t w = m_dwByteCount / 2;
    return Write(reg::Length0, uint8_t(w & 0xFF)) && Write(reg::Length1, uint8_t((w >> 8) & 0xFF)) &&
           Write(reg::Length2, uint8_t((w >> 16) & 0xFF));
}

bool CUsbSample::StopMode()
{
    return Write(reg::Mode, 0);
}

bool CUsbSample::CanArm() const
{
    if (!isOpenHandle(m_hDevice) || !m_pFrameBuffer)
        return false;
    // Only the lengths the dialog offers are armed; with them the block, extension
    // included, always fits the frame buffer.
    const uint16_t n = std::clamp<uint16_t>(m_wSampleCount, 1024, 8192);
    if (n != 1024 && n != 2048 && n != 4096 && n != 8192)
        return false;
    return ModeValue() >= 0;
}

int CUsbSample::StartAcquisition()
{
    WaitForThread();
    if (!CanArm())
        return 0;
    PrepareParameters();
    PrepareDelay();
    const uint16_t interval = uint16_t(m_dwInterval & 0xFFFF);
    // Every write must be taken: a board that does not answer costs one write's time-out,
    // not one per register.
    const bool programmed = ResetFifos() && Write(reg::Clear7, 0) && Write(reg::Run, 0) &&
                            Write(reg::IntervalHigh, uint8_t(interval >> 8)) &&
                            Write(reg::IntervalLow, uint8_t(interval & 0xFF)) &&
                            Write(reg::FilterGain, uint8_t((m_wAnalogFilter * 16 + m_wGain) & 0xFF)) && WriteDelay() &&
                            Write(reg::TriggerLevel, uint8_t(m_wLevelValue)) && Write(reg::Clear2, 0);
    if (!programmed || !WriteMode())
        return 0;
    if (!WriteByteCount()) {
        // Armed with a wrong length: back to idle if the board takes it.
        StopMode();
        return 0;
    }
    m_bDone = 0;
    m_bStop = 0;

    const CAcquisitionRun run{m_pBoard, m_hDevice, m_pFrameBuffer, m_dwByteCount, ++m_nGeneration};
    m_bThreadRunning = true;
    m_bReadPending = true;
    if (!LaunchThread([this, run] { UsbAcquisitionThread(this, run); })) {
        m_bThreadRunning = false;
        m_bReadPending = false;
        if (Write(reg::Run, 0))
            StopMode();
        return 0;
    }
    return 1;
}

bool CUsbSample::LaunchThread(std::function<void()> routine)
{
    try {
        m_thread = std::thread(std::move(routine));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

int CUsbSample::StopSampling()
{
    m_bDone = 0;
    m_bStop = 1;
    const int aborted = m_pBoard->UsbAbortTransfer(m_hDevice);
    // A board ignores an abort that comes before its read is under way: keep aborting
    // until the read has seen one.
    if (m_bReadPending.load())
        m_pAbortTimer->start();
    return aborted;
}

void CUsbSample::RepeatAbort()
{
    if (!m_bReadPending.load()) {
        m_pAbortTimer->stop();
        return;
    }
    m_pBoard->UsbAbortTransfer(m_hDevice);
}

void CUsbSample::CloseDevice()
{
    WaitForThread();
    if (isOpenHandle(m_hDevice)) {
        StopMode();
        m_pBoard->UsbCloseDevice(m_hDevice);
    }
    m_hDevice = 0;
}

void CUsbSample::WaitForThread()
{
    // The read a Stop keeps aborting ends here, so its repeating abort never reaches the read
    // of a later start.
    m_pAbortTimer->stop();
    if (!m_thread.joinable())
        return;
    // An abort that arrives before the transfer is under way is lost, so keep aborting
    // until the thread has left the read.
    m_bStop = 1;
    while (m_bThreadRunning.load()) {
        m_pBoard->UsbAbortTransfer(m_hDevice);
        std::this_thread::sleep_for(kAbortRetry);
    }
    m_thread.join();
}

void CUsbSample::Post(unsigned generation, int wParam)
{
    QMetaObject::invokeMethod(
        m_pRelay.get(), [this, generation, wParam] { Deliver(generation, wParam); }, Qt::QueuedConnection);
}

void CUsbSample::Deliver(unsigned generation, int wParam)
{
    if (generation != m_nGeneration)
        return;
    if (CSamplingNotifier* window = m_hNotifyWnd.data())
        Q_EMIT window->samplingDone(wParam, 0);
}

void UsbAcquisitionThread(CUsbSample* link, const CAcquisitionRun& run)
{
    RaiseAcquisitionPriority();
    CBoardDevice& board = *run.board;
    const int32_t h = run.handle;
    const uint32_t wanted = run.byteCount;

    link->m_bDone = 0;
    uint32_t count = wanted;
    int ok = 0;
    if (link->m_bStop.load())
        count = 0;  // stopped before the read began
    else
        ok = board.UsbReadBlock(h, run.frameBuffer, &count, 1, 0, 0);
    link->m_bReadPending = false;

    std::this_thread::sleep_for(kSettleTime);
    // A read that failed leaves the run register as it is; a short block is no blow. A
    // board that misses a write is not asked again.
    if (!ok || board.UsbWriteRegister(h, reg::Run, 0))
        board.UsbWriteRegister(h, reg::Mode, 0);
    const int complete = ok && count == wanted ? 1 : 0;
    link->m_bDone = complete;
    link->Post(run.generation, complete);
    link->m_bThreadRunning = false;
}

int UnprivilegedAcquisitionNice(int current, uint64_t niceLimit)
{
    // RLIMIT_NICE lets a thread go down to 20 minus the limit.
    const int allowed = 20 - int(std::min<uint64_t>(niceLimit, 40));
    return std::min(current, std::max(allowed, kAcquisitionNice));
}

int RaiseAcquisitionPriority()
{
    // A normal thread at a raised nice value, never a real-time one: a real-time thread that
    // spun would starve the rest of the system (an emulated board included).
    const id_t tid = id_t(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, tid);
    if (errno != 0)
        return 0;
    if (now <= kAcquisitionNice)
        return now;
    if (setpriority(PRIO_PROCESS, tid, kAcquisitionNice) == 0)
        return kAcquisitionNice;
    rlimit rl{};
    if (getrlimit(RLIMIT_NICE, &rl) != 0)
        return now;
    const int target = UnprivilegedAcquisitionNice(now, uint64_t(rl.rlim_cur));
    return target < now && setpriority(PRIO_PROCESS, tid, target) == 0 ? target : now;
}

}
