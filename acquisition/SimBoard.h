#pragma once
// A board in software, for trying New Pile and sampling without hardware (XOQ_BOARD=sim) and
// for the tests: it keeps every register write in order and answers block reads from a
// script of blows given in millivolts, short blocks, failures and aborted reads. A read with
// nothing scripted waits, like a board waiting for a blow, until a reply is queued or the
// read is aborted; with automatic blows on, it makes up a blow of its own after a pause, as
// the sensor of the run it serves gives it.
#include "BoardDevice.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace xoq {

class CSimBoard : public CBoardDevice {
public:
    struct RegisterWrite {
        int32_t handle;
        uint16_t address;
        uint8_t value;
        bool operator==(const RegisterWrite&) const = default;
    };

    // One scripted answer to a block read. The two channels are the voltages at the
    // board's inputs, one value per frame from the first frame of the block; frames past
    // the end of a list read 0 mV.
    struct Reply {
        enum Kind { Blow, Short, Failure, Aborted };
        Kind kind = Blow;
        std::vector<float> ch1;
        std::vector<float> ch2;
        uint32_t bytes = 0;  // Short: the bytes delivered
    };

    CSimBoard() = default;

    int UsbGetDeviceCount() override;
    int32_t UsbOpenDevice(int index) override;
    void UsbCloseDevice(int32_t handle) override;
    uint8_t UsbReadRegister(int32_t handle, uint16_t address) override;
    int UsbWriteRegister(int32_t handle, uint16_t address, uint8_t value) override;
    int UsbReadBlock(int32_t handle, void* buffer, uint32_t* count, int flag1, int flag2, int flag3) override;
    int UsbAbortTransfer(int32_t handle) override;

    // --- The script.
    void QueueReply(Reply reply);
    void QueueBlow(std::vector<float> ch1mV, std::vector<float> ch2mV);
    // A block that ends normally after `bytes` bytes, carrying the given blow.
    void QueueShortRead(uint32_t bytes, std::vector<float> ch1mV = {}, std::vector<float> ch2mV = {});
    void QueueFailure();
    void QueueAbortedRead();
    // Replies made up when nothing is scripted, after delayMs of waiting.
    void SetAutoBlows(bool on, int delayMs = 1500);
    // The header's sensor type of the run (0 acceleration, 1 velocity, 2 another
    // acceleration sensor): the made-up blows answer as that sensor does, the velocity of
    // the pile head or its time derivative, each upright after the front end's conversion.
    // Velocity until told.
    void SetSensorType(int type) override;
    // The made-up blow's velocity pulse lasts this long from the trigger.
    static constexpr double kPulseUs = 800.0;

    // --- The board's state.
    void SetDeviceCount(int count);  // 1 at first; negative: counting fails
    // A board that does not answer reads 0xFF and takes no writes.
    void SetResponding(bool responding);
    // The n-th register write from now (0: the next one) is not taken, as by a board that
    // missed it; the writes after it are.
    void FailWrite(int n);
    // The high byte of the gain-code words, which the front end must ignore.
    void SetGainHighByte(uint8_t value);
    // The cable is pulled: open handles stop answering, a pending read fails, no board is
    // counted until SetDeviceCount is called again.
    void Unplug();

    // --- What happened.
    std::vector<RegisterWrite> Writes() const;
    void ClearWrites();
    std::vector<uint32_t> ReadRequests() const;  // bytes asked for, one per read
    int OpenHandles() const;
    int AbortCount() const;
    // Waits until a read is pending; false when none began within timeoutMs.
    bool WaitUntilReading(int timeoutMs);

    // The board's encoding of one voltage: the offset-binary sample and the gain code whose
    // divisor keeps the most resolution without overflowing the 16-bit sample.
    static void EncodeSample(float mV, uint16_t* raw, uint8_t* code);
    // A block of `frames` frames for the reply. The gain code of a frame belongs to the
    // sample of the frame one later (channel 1) or two later (channel 2), as on the board.
    static void EncodeFrames(const Reply& reply, uint8_t* buffer, uint32_t frames, uint8_t gainHighByte);

private:
    Reply MakeUpBlow(uint32_t frames);

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nDevices = 1;
    bool m_bResponding = true;
    int m_nFailWriteIn = -1;
    uint8_t m_gainHighByte = 0;
    bool m_bAuto = false;
    int m_nAutoDelayMs = 1500;
    int m_nSensorType = 1;
    int32_t m_nextHandle = 1;
    std::set<int32_t> m_open;
    std::vector<Reply> m_script;
    std::vector<RegisterWrite> m_writes;
    std::map<uint16_t, uint8_t> m_registers;
    uint16_t m_delayCount = 0;
    std::vector<uint32_t> m_requests;
    uint64_t m_abortSeq = 0;
    uint64_t m_unplugSeq = 0;
    int m_nAborts = 0;
    int m_nReading = 0;
    unsigned m_nMadeUp = 0;
};

}
