/*
 * Takes one blow from the board and turns it into waves in millivolts. Start() hands the header's
 * parameters and the frame buffer to the link, whose thread fills the buffer; once the block is
 * done, SplitFrames() sorts it into sample and gain streams, and ConvertChannel() then scales one
 * channel, takes off its baseline and returns the strength code. The block's layout is worked out
 * again from m_pPileInfo at each step, so the header's sample count and delay must stay unchanged
 * from Start() to the last conversion.
 */
#include "Sample.h"

#include "records/PileData.h"
#include "records/QevPileInfo.h"
#include "platform/SoftAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xoq {
namespace {

// The higher the code, the smaller the divisor: codes 13 to 24 give 8, 47 to 94 give 2, and 95 to
// 255 keep the initial 1.
constexpr std::array<uint16_t, 256> makeDivisors()
{
    std::array<uint16_t, 256> t{};
    for (int code = 0; code < 256; ++code) {
        uint16_t d = 1;
        if (code == 0)
            d = 256;
        else if (code == 1)
            d = 128;
        else if (code <= 3)
            d = 64;
        else if (code <= 6)
            d = 32;
        else if (code <= 12)
            d = 16;
        else if (code <= 24)
            d = 8;
        else if (code <= 46)
            d = 4;
        else if (code <= 94)
            d = 2;
        t[size_t(code)] = d;
    }
    return t;
}

constexpr std::array<uint16_t, 256> kDivisors = makeDivisors();

// The board's full scale: 2500 mV over 32768 counts, times the input stage's factor.
constexpr float kCountsToMilli = 2500.0f;
constexpr float kCountsFullScale = 32768.0f;
constexpr float kInputFactor = 1.8333332538604736f;

// The float just below 3795, so the strict comparison in CheckBlowStrength() already counts 3795
// itself as too heavy.
constexpr float kTooHeavyAbove = 3794.999755859375f;  // 3795 mV or more
constexpr float kTooLightBelow = 379.5f;

// Puts the 16-bit word together from its bytes, low byte first, whatever the byte order of the
// machine.
inline uint16_t word(const uint8_t* frame, int index)
{
    return uint16_t(frame[2 * index] | (frame[2 * index + 1] << 8));
}

// One raw sample over its gain code's divisor, as a float.
inline float scaled(uint16_t raw, uint16_t code)
{
    // Raw 32768 is zero. Raw 33792 with code 24 gives 1024 / 8 = 128 counts.
    return float(int(raw) - 32768) / float(kDivisors[code & 0xFF]);
}

// Drops the fraction, so 50.9 becomes 50. The limits are applied in double, because a float cannot
// hold 2147483647 exactly and converting an out-of-range value to an integer is undefined.
uint32_t truncatedInterval(float us)
{
    if (!std::isfinite(us))
        return 0;
    const double t = std::clamp(std::trunc(double(us)), -2147483648.0, 2147483647.0);
    return uint32_t(int32_t(t));
}

}

const std::array<uint16_t, 256>& CSample::Divisors()
{
    return kDivisors;
}

bool CSample::IsOfferedLength(int samples)
{
    return samples == 1024 || samples == 2048 || samples == 4096 || samples == 8192;
}

// A full-length block leaves no room in the buffers for the extra frames, so it goes without them
// even when the delay is negative.
bool CSample::HasExtension(const CQevPileInfo& header)
{
    return header.m_nDelayPoints < 0 && header.m_nSamples < kMaxFrames;
}

// 1024 samples with a delay of -100 make 1280 frames; 8192 samples stay at 8192.
int CSample::FramesFor(const CQevPileInfo& header)
{
    const int n = std::max<int>(0, header.m_nSamples);
    const int f = HasExtension(header) ? n + kExtensionFrames : n;
    return std::min(f, kMaxFrames);
}

CSample::CSample() : CSample(ProgramBoard()) {}

// The buffers get their full size once, so the frame pointer handed to the link stays valid for
// the object's life.
CSample::CSample(std::shared_ptr<CBoardDevice> board)
    : m_Link(std::move(board)),
      m_pCh1Samples(std::make_unique<uint16_t[]>(kMaxFrames)),
      m_pCh2Samples(std::make_unique<uint16_t[]>(kMaxFrames)),
      m_pCh1Gains(std::make_unique<uint16_t[]>(kMaxFrames)),
      m_pCh2Gains(std::make_unique<uint16_t[]>(kMaxFrames)),
      m_pFrameBuffer(std::make_unique<uint8_t[]>(kMaxFrames * kFrameBytes))
{
}

// Members are destroyed in reverse order, the frame buffer before m_Link, so the wait has to
// happen here.
CSample::~CSample()
{
    // The acquisition thread writes the frame buffer until it has ended.
    m_Link.WaitForThread();
}

int CSample::Open()
{
    if (m_Link.IsDeviceReady())
        return 1;
    return m_Link.OpenDevice();
}

void CSample::Close()
{
    m_Link.CloseDevice();
}

void CSample::ClearBuffers()
{
    std::fill_n(m_pCh1Samples.get(), kMaxFrames, uint16_t(0));
    std::fill_n(m_pCh2Samples.get(), kMaxFrames, uint16_t(0));
    std::fill_n(m_pCh1Gains.get(), kMaxFrames, uint16_t(0));
    std::fill_n(m_pCh2Gains.get(), kMaxFrames, uint16_t(0));
    std::fill_n(m_pFrameBuffer.get(), kMaxFrames * kFrameBytes, uint8_t(0));
}

// Needs a pile header and an ended thread; Start() sees to both. Trigger levels 0, 1 and anything
// else become codes 1, 4 and 8, and the trigger mode goes out one higher than the header stores
// it.
void CSample::SetParameters()
{
    const CQevPileInfo& h = *m_pPileInfo;
    CUsbSample& link = m_Link;
    link.m_hNotifyWnd = m_hNotifyWnd;
    link.m_pFrameBuffer = m_pFrameBuffer.get();
    link.m_wSampleCount = uint16_t(h.m_nSamples);
    link.m_wTriggerMode = uint16_t(h.m_nTriggerMode + 1);
    link.m_nDelay = int32_t(h.m_nDelayPoints);
    link.m_wChannelMode = uint16_t(h.m_nChannelMode);
    link.m_wLevelCode = h.m_nTriggerLevel == 0 ? 1 : h.m_nTriggerLevel == 1 ? 4 : 8;
    link.m_dwInterval = truncatedInterval(h.m_fInterval);
    link.m_wGain = uint16_t(h.m_nGain);
    link.m_wAnalogFilter = uint16_t(h.m_nAnalogFilter);
}

int CSample::Start()
{
    if (!m_pPileInfo || !IsOfferedLength(m_pPileInfo->m_nSamples))
        return 0;
    // The previous blow's thread must be gone before its buffer is cleared.
    m_Link.WaitForThread();
    SetParameters();
    if (!m_Link.CanArm())
        return 0;
    // Cleared only after the last check that can refuse the start, so a refusal keeps the previous
    // block.
    ClearBuffers();
    if (CBoardDevice* board = m_Link.Board())
        board->SetSensorType(m_pPileInfo->m_nSensorType);
    m_Link.m_bDone = 0;
    return m_Link.StartSampling();
}

int CSample::Stop()
{
    return m_Link.StopSampling();
}

void CSample::SplitFrames()
{
    XOQ_ASSERT(m_pPileInfo, return);
    const int frames = FramesFor(*m_pPileInfo);
    uint8_t* buffer = m_pFrameBuffer.get();
    for (int i = 0; i < frames; ++i) {
        // Bytes 5 and 7 are the high bytes of the two gain words; clearing them leaves the gain
        // code alone in the low byte.
        buffer[i * kFrameBytes + 5] = 0;
        buffer[i * kFrameBytes + 7] = 0;
    }
    for (int i = 0; i < frames; ++i) {
        const uint8_t* frame = buffer + i * kFrameBytes;
        // The channels are crossed in the frame: word 1 is channel 1 and word 0 is channel 2,
        // while gain words 2 and 3 follow channel order.
        m_pCh1Samples[size_t(i)] = word(frame, 1);
        m_pCh1Gains[size_t(i)] = word(frame, 2);
        m_pCh2Samples[size_t(i)] = word(frame, 0);
        m_pCh2Gains[size_t(i)] = word(frame, 3);
    }
}

float CSample::CalcBaseline(int channel) const
{
    XOQ_ASSERT(m_pPileInfo, return 0.0f);
    if (!HasExtension(*m_pPileInfo))
        return 0.0f;
    const int lag = channel == 1 ? 2 : 1;
    const uint16_t* samples = channel == 1 ? m_pCh2Samples.get() : m_pCh1Samples.get();
    const uint16_t* gains = channel == 1 ? m_pCh2Gains.get() : m_pCh1Gains.get();
    double sum = 0.0;
    // A sample's gain code arrives one frame earlier for channel 1 and two for channel 2, so the
    // sum starts at the lag and covers 255 or 254 samples.
    for (int i = lag; i < kExtensionFrames; ++i)
        sum += double(scaled(samples[i], gains[i - lag]));
    return float(sum / double(kExtensionFrames - lag));
}

int16_t CSample::ConvertChannel(CPileData& wave, int channel)
{
    const int lag = channel == 1 ? 2 : 1;
    const uint16_t* samples = channel == 1 ? m_pCh2Samples.get() : m_pCh1Samples.get();
    const uint16_t* gains = channel == 1 ? m_pCh2Gains.get() : m_pCh1Gains.get();

    const bool extension = m_pPileInfo && HasExtension(*m_pPileInfo);
    const int skip = extension ? kExtensionFrames : 0;
    // Never more samples than the buffers hold past the extension.
    const int n = m_pPileInfo ? std::clamp<int>(m_pPileInfo->m_nSamples, 0, kMaxFrames - skip) : 0;
    const bool velocity = m_pPileInfo && m_pPileInfo->m_nSensorType == 1;

    wave.m_nSamples = int16_t(n);
    wave.m_arrSamples.assign(size_t(n), 0.0f);
    wave.m_nExcluded = 0;
    wave.m_nOldDisplayFactor = 1;
    wave.m_fDisplayFactor = 1.0f;
    wave.m_fReserved = extension ? CalcBaseline(channel) : 0.0f;  // the pre-trigger baseline

    const float baseline = wave.m_fReserved;
    const uint16_t* s = samples + skip;
    const uint16_t* g = gains + skip;
    float* out = wave.m_arrSamples.data();
    for (int i = lag; i < n; ++i) {
        // Raw 40960 at divisor 1 with no baseline is 8192 counts, 625 mV before the input factor
        // and about 1145.8 mV after it.
        float v = scaled(s[i], g[i - lag]);
        v = v - baseline;
        v = v * kCountsToMilli / kCountsFullScale;
        v = v * kInputFactor;
        if (velocity)
            v = -v;
        out[i] = v;
    }
    // The first samples have no gain code of their own.
    if (n > lag) {
        // They repeat the first converted sample, so the wave does not begin with a step from
        // zero.
        for (int i = 0; i < lag; ++i)
            out[i] = out[lag];
    }
    return CheckBlowStrength(wave);
}

int16_t CSample::CheckBlowStrength(const CPileData& wave) const
{
    int index = 0;
    const float m = wave.FindMax(true, index);
    if (m > kTooHeavyAbove)
        return 1;
    if (m < kTooLightBelow)
        return 2;
    return 0;
}

}
