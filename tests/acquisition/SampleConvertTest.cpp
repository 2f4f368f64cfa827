// The front end's frame splitting, conversion to millivolts and strength judgement, on blocks
// laid out byte by byte here. Expected millivolts were worked out by hand with every step
// rounded to a 32-bit float: (raw - 32768) / divisor, minus the baseline, x 2500 / 32768,
// x 1.8333332538604736, negated for a velocity sensor.
#include "SimBoard.h"
#include "Sample.h"
#include "SoftAssertRecorder.h"

#include "records/PileData.h"
#include "records/QevPileInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace xoq;

namespace {

struct Frame {
    uint16_t ch2;
    uint16_t ch1;
    uint16_t code1;
    uint16_t code2;
};

void putFrame(uint8_t* buffer, int index, const Frame& f)
{
    uint8_t* p = buffer + 8 * index;
    const uint16_t words[4] = {f.ch2, f.ch1, f.code1, f.code2};
    for (int w = 0; w < 4; ++w) {
        p[2 * w] = uint8_t(words[w] & 0xFF);
        p[2 * w + 1] = uint8_t(words[w] >> 8);
    }
}

class SampleConvert : public ::testing::Test {
protected:
    SampleConvert() : sample(std::make_shared<CSimBoard>())
    {
        header.m_nSamples = 1024;
        header.m_nDelayPoints = 0;
        header.m_nSensorType = 0;
        header.m_nChannelMode = 2;
        sample.m_pPileInfo = &header;
    }

    // Every frame of the block the same.
    void fill(const Frame& f, int frames = CSample::kMaxFrames)
    {
        for (int i = 0; i < frames; ++i)
            putFrame(sample.m_pFrameBuffer.get(), i, f);
    }

    CPileData convert(int channel, int16_t* strength = nullptr)
    {
        sample.SplitFrames();
        CPileData wave;
        const int16_t s = sample.ConvertChannel(wave, channel);
        if (strength)
            *strength = s;
        return wave;
    }

    CQevPileInfo header;
    CSample sample;
};

}

TEST(SampleDivisors, TableByGainCode)
{
    const struct {
        int code;
        uint16_t divisor;
    } cases[] = {{0, 256}, {1, 128}, {2, 64},  {3, 64},  {4, 32},  {6, 32},  {7, 16},  {12, 16},
                 {13, 8},  {24, 8},  {25, 4},  {46, 4},  {47, 2},  {94, 2},  {95, 1},  {255, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CSample::Divisors()[size_t(c.code)], c.divisor) << "code " << c.code;
}

TEST_F(SampleConvert, SingleValuesInMillivoltsAndStrength)
{
    const struct {
        uint16_t raw;
        uint16_t code;
        float mV;
        int16_t strength;
    } cases[] = {
        {32768, 0, 0.0f, 2},
        {40960, 0, 0x1.1e7554p+2f, 2},     // 4.4759111 mV
        {65535, 95, 0x1.1e7318p+12f, 1},   // 4583.1934 mV, too heavy
        {0, 95, -0x1.1e7554p+12f, 1},      // -4583.333 mV, the magnitude counts
        // Rounding every step to a float ends one unit lower than rounding once at the end.
        {3, 95, -0x1.1e6e9cp+12f, 1},
    };
    for (const auto& c : cases) {
        fill({c.raw, c.raw, c.code, c.code});
        for (int channel : {0, 1}) {
            int16_t strength = -1;
            const CPileData wave = convert(channel, &strength);
            ASSERT_EQ(wave.m_nSamples, 1024);
            ASSERT_EQ(wave.m_arrSamples.size(), 1024u);
            EXPECT_EQ(wave.m_arrSamples[100], c.mV) << "raw " << c.raw << " channel " << channel;
            EXPECT_EQ(wave.m_arrSamples[1023], c.mV);
            EXPECT_EQ(strength, c.strength) << "raw " << c.raw;
        }
    }
}

TEST_F(SampleConvert, GainCodeOfTheFrameOneAndTwoBefore)
{
    // Channel 1's code alternates 0 (divisor 256) and 95 (1) from frame to frame; channel
    // 2's cycles 0, 47 (2) and 95. A sample takes the code of frame i - 1 on channel 1 and of
    // frame i - 2 on channel 2.
    for (int k = 0; k < CSample::kMaxFrames; ++k) {
        const uint16_t c1 = k % 2 == 0 ? 0 : 95;
        const uint16_t c2 = k % 3 == 0 ? 0 : k % 3 == 1 ? 47 : 95;
        putFrame(sample.m_pFrameBuffer.get(), k, {24576, 36864, c1, c2});
    }
    const CPileData w1 = convert(0);
    const CPileData w2 = convert(1);
    for (int i = 3; i < 40; ++i) {
        const float want1 = (i - 1) % 2 == 0 ? 0x1.1e7554p+1f : 0x1.1e7554p+9f;
        EXPECT_EQ(w1.m_arrSamples[size_t(i)], want1) << "channel 1 sample " << i;
        const int k = (i - 2) % 3;
        const float want2 = k == 0 ? -0x1.1e7554p+2f : k == 1 ? -0x1.1e7554p+9f : -0x1.1e7554p+10f;
        EXPECT_EQ(w2.m_arrSamples[size_t(i)], want2) << "channel 2 sample " << i;
    }
    // The samples without a code of their own copy the first one that has one.
    EXPECT_EQ(w1.m_arrSamples[0], w1.m_arrSamples[1]);
    EXPECT_EQ(w1.m_arrSamples[1], 0x1.1e7554p+1f);
    EXPECT_EQ(w2.m_arrSamples[0], w2.m_arrSamples[2]);
    EXPECT_EQ(w2.m_arrSamples[1], w2.m_arrSamples[2]);
    EXPECT_EQ(w2.m_arrSamples[2], -0x1.1e7554p+2f);
}

TEST_F(SampleConvert, OnlyTheLowByteOfACodeCounts)
{
    // 0xAB5F would lie far outside the table; its low byte 95 divides by 1.
    fill({40960, 40960, 0xAB5F, 0x0100});
    const CPileData w1 = convert(0);
    const CPileData w2 = convert(1);
    EXPECT_EQ(w1.m_arrSamples[10], 0x1.1e7554p+10f);
    EXPECT_EQ(w2.m_arrSamples[10], 0x1.1e7554p+2f);  // code 0x0100 reads as 0: 8192 / 256
    // The high bytes of the code words are cleared in the block itself.
    EXPECT_EQ(sample.m_pFrameBuffer[5], 0);
    EXPECT_EQ(sample.m_pFrameBuffer[7], 0);
    EXPECT_EQ(sample.m_pFrameBuffer[4], 0x5F);
}

TEST_F(SampleConvert, VelocitySensorInvertsEveryOtherTypeKeepsTheSign)
{
    fill({40960, 40960, 0, 0});
    for (int16_t type : {0, 1, 2, 5}) {
        header.m_nSensorType = type;
        const CPileData w = convert(0);
        const float want = type == 1 ? -0x1.1e7554p+2f : 0x1.1e7554p+2f;
        EXPECT_EQ(w.m_arrSamples[0], want) << "type " << type;
        EXPECT_EQ(w.m_arrSamples[700], want) << "type " << type;
    }
}

TEST_F(SampleConvert, PreTriggerExtensionGivesTheBaselineAndIsSkipped)
{
    header.m_nDelayPoints = -100;
    ASSERT_EQ(CSample::FramesFor(header), 1280);
    uint8_t* b = sample.m_pFrameBuffer.get();
    for (int k = 0; k < 256; ++k)
        putFrame(b, k, {uint16_t(32768 - 5 * (k % 3)), uint16_t(32768 + 3 * (k % 4)), 95, 47});
    for (int k = 256; k < 1280; ++k)
        putFrame(b, k, {34768, 33768, 95, 95});
    putFrame(b, 256 + 500, {34768, 34268, 95, 95});
    // Past the block: must not be read.
    putFrame(b, 1280, {0, 0, 95, 95});

    const CPileData w1 = convert(0);
    const CPileData w2 = convert(1);
    // Channel 1: 3 x (k % 4) over frames 1 to 255, 1152 / 255. Channel 2: -5 x (k % 3) / 2
    // over frames 2 to 255 (the code 47 of the frame two before), -1270 / 2 / 254.
    EXPECT_EQ(w1.m_fReserved, 0x1.212122p+2f);
    EXPECT_EQ(w2.m_fReserved, -2.5f);
    EXPECT_EQ(sample.CalcBaseline(0), 0x1.212122p+2f);
    ASSERT_EQ(w1.m_nSamples, 1024);
    ASSERT_EQ(w1.m_arrSamples.size(), 1024u);
    EXPECT_EQ(w1.m_arrSamples[1], 0x1.167b0ep+7f);     // (1000 - baseline) in mV
    EXPECT_EQ(w1.m_arrSamples[500], 0x1.a25a56p+7f);   // frame 756
    EXPECT_EQ(w1.m_arrSamples[1023], 0x1.167b0ep+7f);  // frame 1279
    EXPECT_EQ(w2.m_arrSamples[2], 0x1.18181ap+8f);
    EXPECT_EQ(w2.m_arrSamples[1023], 0x1.18181ap+8f);
}

TEST_F(SampleConvert, NoExtensionWithoutNegativeDelayOrAtFullLength)
{
    const struct {
        int16_t samples;
        int16_t delay;
    } cases[] = {{1024, 0}, {1024, 100}, {8192, -100}};
    for (const auto& c : cases) {
        header.m_nSamples = c.samples;
        header.m_nDelayPoints = c.delay;
        fill({32768, 32768, 95, 95});
        putFrame(sample.m_pFrameBuffer.get(), 5, {32768, 33768, 95, 95});
        const CPileData w = convert(0);
        EXPECT_EQ(CSample::FramesFor(header), c.samples);
        EXPECT_EQ(w.m_fReserved, 0.0f);
        EXPECT_EQ(w.m_nSamples, c.samples);
        EXPECT_EQ(w.m_arrSamples[5], 0x1.17be94p+7f) << c.samples << " " << c.delay;
        EXPECT_EQ(w.m_arrSamples[6], 0.0f);
    }
}

TEST_F(SampleConvert, WaveFieldsAreReset)
{
    fill({32768, 32768, 95, 95});
    sample.SplitFrames();
    CPileData w;
    w.m_nExcluded = 1;
    w.m_nOldDisplayFactor = 4;
    w.m_fDisplayFactor = 3.0f;
    w.m_fReserved = 9.0f;
    w.m_arrSamples.assign(5000, 7.0f);
    sample.ConvertChannel(w, 0);
    EXPECT_EQ(w.m_nExcluded, 0);
    EXPECT_EQ(w.m_nOldDisplayFactor, 1);
    EXPECT_EQ(w.m_fDisplayFactor, 1.0f);
    EXPECT_EQ(w.m_fReserved, 0.0f);
    EXPECT_EQ(w.m_arrSamples.size(), 1024u);
}

TEST_F(SampleConvert, CountsTheBufferCannotHoldAreCut)
{
    // A header from a file may carry any count; the buffers are never read past their end.
    const struct {
        int16_t samples;
        int16_t delay;
        int16_t want;
    } cases[] = {{9000, 0, 8192}, {8000, -1, 7936}, {-5, 0, 0}, {2, 0, 2}, {1, 0, 1}};
    fill({33768, 33768, 95, 95});
    for (const auto& c : cases) {
        header.m_nSamples = c.samples;
        header.m_nDelayPoints = c.delay;
        const CPileData w0 = convert(0);
        const CPileData w1 = convert(1);
        EXPECT_EQ(w0.m_nSamples, c.want) << c.samples;
        EXPECT_EQ(w0.m_arrSamples.size(), size_t(c.want));
        EXPECT_EQ(w1.m_arrSamples.size(), size_t(c.want));
        EXPECT_LE(CSample::FramesFor(header), CSample::kMaxFrames);
    }
}

TEST(SampleStrength, Thresholds)
{
    CSample sample(std::make_shared<CSimBoard>());
    const struct {
        float peak;
        int16_t code;
    } cases[] = {
        {3795.0f, 1},          {-3795.0f, 1},    {3794.9998f, 0}, {4583.0f, 1}, {379.5f, 0},
        {-379.5f, 0},          {379.49f, 2},     {0.0f, 2},       {1000.0f, 0},
        {std::nextafter(3795.0f, 0.0f), 0},
    };
    for (const auto& c : cases) {
        CPileData w;
        w.m_nSamples = 64;
        w.m_arrSamples.assign(64, 1.0f);
        w.m_arrSamples[17] = c.peak;
        EXPECT_EQ(sample.CheckBlowStrength(w), c.code) << c.peak;
    }
}

// A block split or measured with no header bound is a fault of the caller: the block and the
// channels stay as they were and the fault is logged.
TEST_F(SampleConvert, WithoutAHeaderTheBlockIsLeftAndTheFaultIsSeen)
{
    fill({32768, 33768, 0x15F, 95});
    sample.m_pPileInfo = nullptr;
    xoqtest::SoftAssertRecorder seen;
    sample.SplitFrames();
    EXPECT_EQ(sample.m_pFrameBuffer[5], 0x01) << "the status byte splitting clears";
    EXPECT_EQ(sample.m_pCh1Samples[0], 0);
    EXPECT_EQ(sample.CalcBaseline(0), 0.0f);
    ASSERT_EQ(seen.failures.size(), 2u);
    for (const auto& f : seen.failures) {
        EXPECT_EQ(f.condition, "m_pPileInfo");
        EXPECT_NE(f.file.find("/Sample.cpp"), std::string::npos);
    }
}
