#pragma once
// The link to the acquisition board: turns the sampling parameters into register values,
// programs the board in a fixed order, reads each blow's block in one blocking transfer on an
// acquisition thread of its own, and stops or closes the board.
#include "BoardDevice.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace xoq {

// From the acquisition thread to the waveform view: wParam 1 for a complete block, 0 for a
// failed, short or aborted one; lParam 0.
inline constexpr int WM_SAMPLING_DONE = 2025;

// The window that receives WM_SAMPLING_DONE. The signal is emitted on the thread the link was
// made on, from its event loop, as a posted message is dispatched.
class CSamplingNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void samplingDone(int wParam, int lParam);
};

// Board registers.
namespace reg {
inline constexpr uint16_t FifoReset = 0xE604;
inline constexpr uint16_t CpuControl = 0xE600;
inline constexpr uint16_t Run = 0xA000;
inline constexpr uint16_t TriggerLevel = 0xA001;
inline constexpr uint16_t Clear2 = 0xA002;
inline constexpr uint16_t DelayControl = 0xA004;
inline constexpr uint16_t DelayCount = 0xA005;
inline constexpr uint16_t Clear7 = 0xA007;
inline constexpr uint16_t IntervalLow = 0xA00A;
inline constexpr uint16_t IntervalHigh = 0xA00B;
inline constexpr uint16_t FilterGain = 0xA00C;
inline constexpr uint16_t Mode = 0xA00F;
inline constexpr uint16_t Length0 = 0xA010;
inline constexpr uint16_t Length1 = 0xA011;
inline constexpr uint16_t Length2 = 0xA012;
}

// What one acquisition run reads of its link, copied when the board is armed: the thread
// never reads the members the user-interface thread sets.
struct CAcquisitionRun {
    std::shared_ptr<CBoardDevice> board;
    int32_t handle = 0;
    uint8_t* frameBuffer = nullptr;  // the link's owner keeps it until the thread has ended
    uint32_t byteCount = 0;
    unsigned generation = 0;  // the start the run belongs to
};

class CUsbSample {
public:
    static constexpr uint32_t kFrameBufferBytes = 65536;

    CUsbSample();  // on the program's board
    explicit CUsbSample(std::shared_ptr<CBoardDevice> board);
    // Aborts a pending read and waits for the thread; the board stays open.
    virtual ~CUsbSample();
    CUsbSample(const CUsbSample&) = delete;
    CUsbSample& operator=(const CUsbSample&) = delete;

    int OpenDevice();
    int IsDeviceReady();
    int StartSampling();
    // 1 when the board was programmed and the thread started. Refused (0, nothing written)
    // without a handle or a frame buffer, for a sample count other than 1024, 2048, 4096 or
    // 8192 after clamping (with those the block always fits the frame buffer), and for a
    // trigger mode without a mode value. 0 also when the board does not take a write: the
    // programming ends there.
    int StartAcquisition();
    // Whether StartAcquisition would arm the board with the parameters as they stand.
    bool CanArm() const;
    // Aborts the read; when the board's read is not under way yet, the abort is repeated
    // until the read has ended, so a Stop is never lost.
    int StopSampling();
    // Ends a pending read and the thread first; writes the idle mode and closes the board.
    void CloseDevice();
    // Aborts a pending read until the acquisition thread has ended, then joins it. Returns
    // at once when no thread runs.
    void WaitForThread();
    bool IsThreadRunning() const { return m_bThreadRunning.load(); }
    CBoardDevice* Board() const { return m_pBoard.get(); }

    // The programming steps, in the order StartAcquisition uses them. Those that write
    // stop at the first write the board does not take and give false.
    void PrepareParameters();
    bool ResetFifos();
    void PrepareDelay();
    bool WriteDelay();
    bool WriteMode();
    bool WriteByteCount();
    bool StopMode();
    // 8, 24 or 40; -1 for a trigger mode without a value.
    int ModeValue() const;

    // --- Members.
    QPointer<CSamplingNotifier> m_hNotifyWnd;
    std::atomic<int> m_bDone{0};
    std::atomic<int> m_bStop{0};
    uint8_t* m_pFrameBuffer = nullptr;  // kFrameBufferBytes bytes
    uint16_t m_wLevelCode = 1;
    uint16_t m_wGain = 0;
    uint16_t m_wAnalogFilter = 0;
    uint32_t m_dwInterval = 0;
    uint16_t m_wTriggerMode = 1;  // the header's trigger mode plus 1
    int32_t m_nDelay = 0;
    uint16_t m_wSampleCount = 1024;
    uint16_t m_wChannelMode = 0;
    int32_t m_hDevice = 0;  // 0 none, -1 failed open
    uint16_t m_wDelayControl = 0;
    int32_t m_dwDelayCount = 0;
    uint32_t m_dwByteCount = 0;
    uint16_t m_wLevelValue = 0;

protected:
    // Starts the thread routine; false when no thread could be made.
    virtual bool LaunchThread(std::function<void()> routine);

private:
    friend void UsbAcquisitionThread(CUsbSample* link, const CAcquisitionRun& run);
    bool Write(uint16_t address, uint8_t value);
    // On the link's own thread: passes a block's outcome on to the notify window, unless a
    // later start has made it stale.
    void Deliver(unsigned generation, int wParam);
    void Post(unsigned generation, int wParam);
    // On the link's own thread, while a Stop waits for the read to end.
    void RepeatAbort();

    std::shared_ptr<CBoardDevice> m_pBoard;
    std::thread m_thread;
    std::atomic<bool> m_bThreadRunning{false};
    // From the start until the thread's block read has returned (or was never begun).
    std::atomic<bool> m_bReadPending{false};
    unsigned m_nGeneration = 0;
    std::unique_ptr<QObject> m_pRelay;
    QTimer* m_pAbortTimer = nullptr;  // owned by the relay
};

// The thread routine: one run per blow. Of the link it touches only the flags it shares with
// the user-interface thread, and posts its outcome through it.
void UsbAcquisitionThread(CUsbSample* link, const CAcquisitionRun& run);

// The acquisition thread's priority: the strongest of the normal threads' levels, never a
// real-time class.
inline constexpr int kAcquisitionNice = -10;
// Where a thread at nice `current` may go towards kAcquisitionNice without the privilege,
// under an RLIMIT_NICE of `niceLimit`.
int UnprivilegedAcquisitionNice(int current, uint64_t niceLimit);
// Raises the calling thread to kAcquisitionNice, or as far towards it as RLIMIT_NICE allows;
// quietly keeps what it has when it may not. The thread's nice value afterwards.
int RaiseAcquisitionPriority();

}
