/*
 * Simulates the USB sampling board in memory: register writes are logged and stored, and block
 * reads are answered with encoded two-channel voltage frames. A read takes the first queued reply,
 * makes up a blow once its delay has passed if automatic blows are on, and otherwise sleeps on the
 * condition variable. One mutex guards the state shared by the reading thread and the threads that
 * queue, abort or unplug, and changes that can end a wait notify the variable. Made-up blows take
 * their interval and trigger position from the registers, so the set-up must be written before the
 * read.
 */
#include "SimBoard.h"

#include "Sample.h"
#include "UsbSample.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace xoq {
namespace {

// Millivolts of one count at divisor 1.
constexpr double kMilliPerCount = 2500.0 / 32768.0 * 1.8333332538604736;

// The index counts 16-bit words, not bytes, and the low byte goes first whatever the host's byte
// order.
void putWord(uint8_t* frame, int index, uint16_t value)
{
    frame[2 * index] = uint8_t(value & 0xFF);
    frame[2 * index + 1] = uint8_t(value >> 8);
}

}

int CSimBoard::UsbGetDeviceCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nDevices;
}

int32_t CSimBoard::UsbOpenDevice(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Device indexes start at 1, so with one device only index 1 opens.
    if (index < 1 || index > m_nDevices)
        return -1;
    const int32_t h = m_nextHandle++;
    m_open.insert(h);
    return h;
}

void CSimBoard::UsbCloseDevice(int32_t handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A read already waiting goes on after this, and UsbAbortTransfer refuses a closed handle, so
    // an abort has to come before the close.
    m_open.erase(handle);
}

uint8_t CSimBoard::UsbReadRegister(int32_t handle, uint16_t address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open.count(handle) || !m_bResponding)
        return 0xFF;
    // This register reads 0 whatever was last written to it, though the write itself is logged and
    // stored.
    if (address == reg::CpuControl)
        return 0x00;
    const auto it = m_registers.find(address);
    return it == m_registers.end() ? 0 : it->second;
}

int CSimBoard::UsbWriteRegister(int32_t handle, uint16_t address, uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open.count(handle) || !m_bResponding)
        return 0;
    // Counts down only on writes that got past the check above. With 2 set, two writes pass and
    // the third is refused, which leaves -1 and so ends the countdown.
    if (m_nFailWriteIn >= 0 && m_nFailWriteIn-- == 0)
        return 0;
    m_writes.push_back({handle, address, value});
    if (address == reg::DelayCount) {
        // The delay control's latch bits say which byte of the count this is.
        const uint8_t control = m_registers[reg::DelayControl];
        // The control register must be written before each count byte. Control 0x80 with value
        // 0x90, then 0x40 with value 0x01, gives 0x0190, or 400; with both bits or neither set the
        // count stays as it was.
        if ((control & 0xC0) == 0x80)
            m_delayCount = uint16_t((m_delayCount & 0xFF00) | value);
        else if ((control & 0xC0) == 0x40)
            m_delayCount = uint16_t((m_delayCount & 0x00FF) | (value << 8));
    }
    m_registers[address] = value;
    return 1;
}

int CSimBoard::UsbReadBlock(int32_t handle, void* buffer, uint32_t* count, int, int, int)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const uint32_t wanted = *count;
    *count = 0;
    if (!m_open.count(handle) || !buffer)
        return 0;
    m_requests.push_back(wanted);
    // The read compares these counters with their values at its start, so an earlier abort does
    // not end it, and several waiting reads can each notice the same abort without a flag to
    // reset.
    const uint64_t abortSeq = m_abortSeq;
    const uint64_t unplugSeq = m_unplugSeq;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nAutoDelayMs);
    ++m_nReading;
    m_cv.notify_all();

    Reply reply;
    bool haveReply = false;
    while (!haveReply) {
        // Tested before the script, so an aborted read leaves a queued reply for the next one.
        if (m_abortSeq != abortSeq || m_unplugSeq != unplugSeq) {
            --m_nReading;
            return 0;
        }
        if (!m_script.empty()) {
            reply = std::move(m_script.front());
            m_script.erase(m_script.begin());
            haveReply = true;
        } else if (m_bAuto && std::chrono::steady_clock::now() >= deadline) {
            reply = MakeUpBlow(wanted / CSample::kFrameBytes);
            haveReply = true;
        } else if (m_bAuto) {
            m_cv.wait_until(lock, deadline);
        } else {
            m_cv.wait(lock);
        }
    }
    // The gain byte is copied while the lock is still held; the encoding then runs unlocked and
    // does not hold up other callers.
    --m_nReading;
    const uint8_t high = m_gainHighByte;
    lock.unlock();

    switch (reply.kind) {
    case Reply::Failure:
    case Reply::Aborted:
        return 0;
    case Reply::Blow:
    case Reply::Short: {
        const uint32_t bytes = reply.kind == Reply::Short ? std::min(reply.bytes, wanted) : wanted;
        const uint32_t frames = wanted / CSample::kFrameBytes;
        // The block is encoded whole and then cut to the delivered bytes, so a short read may end
        // in the middle of a frame.
        std::vector<uint8_t> block(size_t(frames) * CSample::kFrameBytes);
        EncodeFrames(reply, block.data(), frames, high);
        std::memcpy(buffer, block.data(), std::min<size_t>(bytes, block.size()));
        *count = bytes;
        return 1;
    }
    }
    return 0;
}

int CSimBoard::UsbAbortTransfer(int32_t handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nAborts;
    if (!m_open.count(handle))
        return 0;
    // Ends every pending read, whichever handle it was started on.
    ++m_abortSeq;
    m_cv.notify_all();
    return 1;
}

void CSimBoard::QueueReply(Reply reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.push_back(std::move(reply));
    m_cv.notify_all();
}

void CSimBoard::QueueBlow(std::vector<float> ch1mV, std::vector<float> ch2mV)
{
    Reply r;
    r.kind = Reply::Blow;
    r.ch1 = std::move(ch1mV);
    r.ch2 = std::move(ch2mV);
    QueueReply(std::move(r));
}

void CSimBoard::QueueShortRead(uint32_t bytes, std::vector<float> ch1mV, std::vector<float> ch2mV)
{
    Reply r;
    r.kind = Reply::Short;
    r.bytes = bytes;
    r.ch1 = std::move(ch1mV);
    r.ch2 = std::move(ch2mV);
    QueueReply(std::move(r));
}

void CSimBoard::QueueFailure()
{
    Reply r;
    r.kind = Reply::Failure;
    QueueReply(std::move(r));
}

void CSimBoard::QueueAbortedRead()
{
    Reply r;
    r.kind = Reply::Aborted;
    QueueReply(std::move(r));
}

void CSimBoard::SetAutoBlows(bool on, int delayMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bAuto = on;
    m_nAutoDelayMs = std::max(0, delayMs);
    // Wakes a read that is waiting without a deadline. Its delay runs from the start of that read
    // with the value set then, so a blow may follow at once.
    m_cv.notify_all();
}

void CSimBoard::SetSensorType(int type)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nSensorType = type;
}

void CSimBoard::SetDeviceCount(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nDevices = count;
}

void CSimBoard::SetResponding(bool responding)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bResponding = responding;
}

void CSimBoard::FailWrite(int n)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nFailWriteIn = n;
}

void CSimBoard::SetGainHighByte(uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gainHighByte = value;
}

void CSimBoard::Unplug()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Registers, script and logged writes survive the unplugging; only the device count, the open
    // handles and the pending reads are affected.
    m_nDevices = 0;
    m_open.clear();
    ++m_unplugSeq;
    m_cv.notify_all();
}

std::vector<CSimBoard::RegisterWrite> CSimBoard::Writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

void CSimBoard::ClearWrites()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writes.clear();
}

std::vector<uint32_t> CSimBoard::ReadRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int CSimBoard::OpenHandles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_open.size());
}

int CSimBoard::AbortCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nAborts;
}

bool CSimBoard::WaitUntilReading(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_nReading > 0; });
}

void CSimBoard::EncodeSample(float mV, uint16_t* raw, uint8_t* code)
{
    // NaN and infinite voltages are encoded as 0 mV, which becomes the raw value 32768.
    const double counts = std::isfinite(mV) ? double(mV) / kMilliPerCount : 0.0;
    const auto& divisors = CSample::Divisors();
    // The largest divisor that still fits the sample: the first code of each divisor.
    for (int c = 0; c < 256; ++c) {
        if (c > 0 && divisors[size_t(c)] == divisors[size_t(c - 1)])
            continue;
        const double scaledCounts = std::round(counts * divisors[size_t(c)]);
        // Divisor 1 is taken even when the sample does not fit, and the clamp then holds it at the
        // end of the range: 5000 mV is about 35747 counts, so raw becomes 65535.
        if ((scaledCounts >= -32768.0 && scaledCounts <= 32767.0) || divisors[size_t(c)] == 1) {
            *raw = uint16_t(std::clamp(scaledCounts + 32768.0, 0.0, 65535.0));
            *code = uint8_t(c);
            return;
        }
    }
}

void CSimBoard::EncodeFrames(const Reply& reply, uint8_t* buffer, uint32_t frames, uint8_t gainHighByte)
{
    std::vector<uint16_t> raw1(frames), raw2(frames);
    std::vector<uint8_t> code1(frames), code2(frames);
    // All samples are encoded before any frame is written, because a frame carries the gain codes
    // of later frames.
    for (uint32_t i = 0; i < frames; ++i) {
        EncodeSample(i < reply.ch1.size() ? reply.ch1[i] : 0.0f, &raw1[i], &code1[i]);
        EncodeSample(i < reply.ch2.size() ? reply.ch2[i] : 0.0f, &raw2[i], &code2[i]);
    }
    for (uint32_t i = 0; i < frames; ++i) {
        uint8_t* frame = buffer + size_t(i) * CSample::kFrameBytes;
        // The gain code runs ahead of its sample: one frame on channel 1, two on channel 2.
        const uint8_t g1 = i + 1 < frames ? code1[i + 1] : 95;
        // Frames near the end have no later sample and carry the fixed code 95. The codes of
        // channel 1's first sample and channel 2's first two are in no frame of the block.
        const uint8_t g2 = i + 2 < frames ? code2[i + 2] : 95;
        putWord(frame, 0, raw2[i]);
        putWord(frame, 1, raw1[i]);
        putWord(frame, 2, uint16_t(g1 | (gainHighByte << 8)));
        putWord(frame, 3, uint16_t(g2 | (gainHighByte << 8)));
    }
}

CSimBoard::Reply CSimBoard::MakeUpBlow(uint32_t frames)
{
    // A blow on a sound 10 m pile at 3600 m/s: the pile head's velocity is a bell-shaped
    // hammer pulse from the trigger, with the toe's echo 2L/c later. A velocity sensor gives
    // that velocity, its voltage running negative with the blow (the conversion turns it
    // upright). An acceleration sensor gives its time derivative, as a real accelerometer
    // does: up while the head speeds up, down while it slows, nothing on average, and the
    // velocity pulse again when integrated; scaled to the same peak, a normal blow. Both on
    // a small offset with a little noise. Called with the lock held.
    const unsigned blow = m_nMadeUp++;
    // Registers not yet written count as 0; the minimum of 1 keeps time advancing from frame to
    // frame.
    const double intervalUs =
        std::max(1, int(m_registers[reg::IntervalLow]) | (int(m_registers[reg::IntervalHigh]) << 8));
    // With the bit clear the blow starts at frame 0. With it set the count is divided by four,
    // rounding up, so 397 to 400 all give frame 100, limited to the last frame.
    const bool pretrigger = (m_registers[reg::DelayControl] & 0x20) != 0;
    // The count holds four steps a frame and a low bit for the triggering channel.
    const uint32_t trigger = pretrigger ? std::min<uint32_t>((m_delayCount + 3u) / 4u, frames ? frames - 1 : 0) : 0;
    const bool velocity = m_nSensorType == 1;
    // The peak varies from blow to blow between 1020 and 1380 mV; the first blow has 1200.
    const double amplitude = 1200.0 * (1.0 + 0.15 * std::sin(0.9 * blow));
    const double echoUs = 2.0 * 10.0 / 3600.0 * 1e6;

    // The velocity pulse sin^2(pi t / T); its derivative over pi / T is sin(2 pi t / T).
    auto shape = [&](double t) {
        // Zero outside the pulse, so the same function serves the frames before the trigger and
        // the echo, which comes about 5556 µs later.
        if (t < 0.0 || t >= kPulseUs)
            return 0.0;
        const double s = std::sin(M_PI * t / kPulseUs);
        return velocity ? -s * s : std::sin(2.0 * M_PI * t / kPulseUs);
    };
    Reply r;
    r.kind = Reply::Blow;
    r.ch1.resize(frames);
    r.ch2.resize(frames);
    // Seeded from the blow's number alone, so the noise of a given blow is the same in every run.
    uint32_t noise = 12345u + blow * 7919u;
    for (uint32_t i = 0; i < frames; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double jitter = (double((noise >> 16) & 0x7FFF) / 32767.0 - 0.5) * 4.0;
        // At 10 µs with the trigger at frame 100, frame 140 is at 400 µs, the middle of the pulse;
        // a velocity sensor's first blow gives -1200 there, so channel 1 reads about -1197 mV and
        // channel 2 about -838 mV.
        const double t = (double(i) - double(trigger)) * intervalUs;
        const double v = amplitude * (shape(t) + 0.25 * shape(t - echoUs));
        r.ch1[i] = float(3.0 + v + jitter);
        r.ch2[i] = float(2.0 + 0.7 * v - jitter);
    }
    return r;
}

}
