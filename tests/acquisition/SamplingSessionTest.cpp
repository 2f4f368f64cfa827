// Whole sampling sessions of the front end on the simulated board: what a start writes for a
// pile header, the channels stored in millivolts for scripted blows, stopping during a read,
// starts that fail, and a front end that goes away while it waits for a blow.
#include "BoardTestUtil.h"
#include "Sample.h"
#include "SimBoard.h"

#include "records/PileData.h"
#include "records/QevPileInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace xoq;
using boardtest::DoneCatcher;
using boardtest::Writes;
using boardtest::writesOf;

namespace {

class Session : public ::testing::Test {
protected:
    Session() : board(std::make_shared<CSimBoard>())
    {
        header.m_nSamples = 1024;
        header.m_nDelayPoints = -100;
        header.m_nChannelMode = 2;
        header.m_nTriggerMode = 0;
        header.m_nTriggerLevel = 1;
        header.m_fInterval = 20.0f;
        header.m_nGain = 2;
        header.m_nAnalogFilter = 1;
        header.m_nSensorType = 0;
        sample = std::make_unique<CSample>(board);
        sample->m_hNotifyWnd = &catcher.notifier;
        sample->m_pPileInfo = &header;
    }

    // One blow through the whole calling order; the wParam of the message.
    int blow(std::vector<float> ch1, std::vector<float> ch2)
    {
        EXPECT_EQ(sample->Open(), 1);
        EXPECT_EQ(sample->Start(), 1);
        board->QueueBlow(std::move(ch1), std::move(ch2));
        const size_t before = catcher.received.size();
        if (!catcher.waitFor(before + 1))
            return -1;
        const int w = catcher.received.back();
        if (w == 1)
            sample->SplitFrames();
        return w;
    }

    CPileData wave(int channel, int16_t* strength = nullptr)
    {
        CPileData w;
        const int16_t s = sample->ConvertChannel(w, channel);
        if (strength)
            *strength = s;
        return w;
    }

    std::shared_ptr<CSimBoard> board;
    CQevPileInfo header;
    DoneCatcher catcher;
    std::unique_ptr<CSample> sample;
};

// A blow as the board sees it: an offset before and after, a half-sine pulse of `peak` mV
// starting at frame `at` and lasting `width` frames.
std::vector<float> pulse(int frames, float offset, float peak, int at, int width)
{
    std::vector<float> v(size_t(frames), offset);
    for (int i = 0; i < width && at + i < frames; ++i)
        v[size_t(at + i)] = offset + peak * float(std::sin(M_PI * i / width));
    return v;
}

// The simulated board making up blows of its own for a front end with this header.
struct MadeUpBlows {
    std::shared_ptr<CSimBoard> board = std::make_shared<CSimBoard>();
    CQevPileInfo header;
    DoneCatcher catcher;
    CSample sample{board};
    size_t blows = 0;

    MadeUpBlows(int16_t samples, int16_t delay, int16_t channelMode, float intervalUs)
    {
        board->SetAutoBlows(true, 0);
        header.m_nSamples = samples;
        header.m_nDelayPoints = delay;
        header.m_nChannelMode = channelMode;
        header.m_nTriggerMode = 0;
        header.m_fInterval = intervalUs;
        sample.m_hNotifyWnd = &catcher.notifier;
        sample.m_pPileInfo = &header;
    }
    // One blow through the whole calling order, its frames split into the channels.
    void next()
    {
        ASSERT_EQ(sample.Open(), 1);
        ASSERT_EQ(sample.Start(), 1);
        ASSERT_TRUE(catcher.waitFor(++blows));
        ASSERT_EQ(catcher.received.back(), 1);
        sample.SplitFrames();
    }
};

}

TEST_F(Session, StartWritesTheWorkedExample)
{
    header.m_nChannelMode = 0;
    header.m_fInterval = 300.7f;  // truncated to 300
    ASSERT_EQ(sample->Open(), 1);
    board->ClearWrites();
    ASSERT_EQ(sample->Start(), 1);
    ASSERT_TRUE(board->WaitUntilReading(10000));
    EXPECT_EQ(writesOf(*board), boardtest::kWorkedExampleWrites);
    EXPECT_EQ(board->ReadRequests(), std::vector<uint32_t>{10240});
}

TEST_F(Session, HeaderLevelAndTriggerModeReachTheirRegisters)
{
    const struct {
        int16_t level;
        int16_t trigger;
        int16_t channelMode;
        uint8_t levelValue;
        uint8_t mode;
        uint8_t firstDelayControl;
    } cases[] = {
        {0, 0, 0, 0x10, 8, 0xA0},  {1, 0, 1, 0x40, 40, 0xA0}, {2, 0, 3, 0x80, 40, 0xA0},
        {9, 0, 2, 0x80, 8, 0xA0},  {0, 1, 1, 0x10, 24, 0xA8}, {0, 2, 1, 0x10, 8, 0xA0},
    };
    ASSERT_EQ(sample->Open(), 1);
    for (const auto& c : cases) {
        header.m_nTriggerLevel = c.level;
        header.m_nTriggerMode = c.trigger;
        header.m_nChannelMode = c.channelMode;
        board->ClearWrites();
        ASSERT_EQ(sample->Start(), 1);
        ASSERT_TRUE(board->WaitUntilReading(10000));
        const Writes w = writesOf(*board);
        auto value = [&](uint16_t address) {
            for (const auto& x : w)
                if (x.first == address)
                    return int(x.second);
            return -1;
        };
        EXPECT_EQ(value(0xA001), c.levelValue) << "level " << c.level;
        EXPECT_EQ(value(0xA00F), c.mode) << "trigger " << c.trigger << " channel " << c.channelMode;
        EXPECT_EQ(value(0xA004), c.firstDelayControl) << "trigger " << c.trigger;
        sample->Stop();
        ASSERT_TRUE(catcher.waitFor(catcher.received.size() + 1));
    }
}

TEST_F(Session, StoredChannelsInMillivolts)
{
    // 1280 frames: the first 256 only give the baseline, 5 mV on channel 1 and -3 mV on
    // channel 2, which the stored waves no longer carry.
    const std::vector<float> ch1 = pulse(1280, 5.0f, 1000.0f, 256 + 100, 120);
    const std::vector<float> ch2 = pulse(1280, -3.0f, -600.0f, 256 + 130, 80);
    ASSERT_EQ(blow(ch1, ch2), 1);
    int16_t s1 = -1, s2 = -1;
    const CPileData w1 = wave(0, &s1);
    const CPileData w2 = wave(1, &s2);
    ASSERT_EQ(w1.m_arrSamples.size(), 1024u);
    ASSERT_EQ(w2.m_arrSamples.size(), 1024u);
    EXPECT_NEAR(w1.m_fReserved * 2500.0 / 32768.0 * 1.8333332538604736, 5.0, 0.01);
    EXPECT_NEAR(w2.m_fReserved * 2500.0 / 32768.0 * 1.8333332538604736, -3.0, 0.01);
    for (int i = 2; i < 1024; ++i) {
        ASSERT_NEAR(w1.m_arrSamples[size_t(i)], ch1[size_t(256 + i)] - 5.0f, 0.1) << "channel 1 sample " << i;
        ASSERT_NEAR(w2.m_arrSamples[size_t(i)], ch2[size_t(256 + i)] + 3.0f, 0.1) << "channel 2 sample " << i;
    }
    EXPECT_NEAR(w1.m_arrSamples[160], 1000.0, 0.1);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);

    // The same blow from a velocity sensor is stored inverted.
    header.m_nSensorType = 1;
    const CPileData v1 = wave(0);
    EXPECT_NEAR(v1.m_arrSamples[160], -1000.0, 0.1);
}

TEST_F(Session, StrengthOfScriptedBlows)
{
    header.m_nDelayPoints = 0;
    const struct {
        float peak;
        int16_t strength;
    } cases[] = {{4000.0f, 1}, {-3900.0f, 1}, {2000.0f, 0}, {-500.0f, 0}, {300.0f, 2}, {20.0f, 2}};
    for (const auto& c : cases) {
        ASSERT_EQ(blow(pulse(1024, 0.0f, c.peak, 50, 60), pulse(1024, 0.0f, 400.0f, 50, 60)), 1);
        int16_t s = -1;
        wave(0, &s);
        EXPECT_EQ(s, c.strength) << c.peak;
    }
}

TEST_F(Session, JunkInTheHighBytesOfTheGainCodesIsIgnored)
{
    header.m_nDelayPoints = 0;
    const std::vector<float> ch1 = pulse(1024, 0.0f, 2500.0f, 40, 100);
    ASSERT_EQ(blow(ch1, {}), 1);
    const CPileData clean = wave(0);
    board->SetGainHighByte(0xA5);
    ASSERT_EQ(blow(ch1, {}), 1);
    const CPileData junk = wave(0);
    EXPECT_EQ(junk.m_arrSamples, clean.m_arrSamples);
    EXPECT_NEAR(junk.m_arrSamples[90], 2500.0, 0.1);
}

TEST_F(Session, StopDuringTheReadReportsAFailedBlock)
{
    ASSERT_EQ(sample->Open(), 1);
    ASSERT_EQ(sample->Start(), 1);
    ASSERT_TRUE(board->WaitUntilReading(10000));
    sample->Stop();
    ASSERT_TRUE(catcher.waitFor(1));
    EXPECT_EQ(catcher.received, std::vector<int>{0});
    EXPECT_EQ(sample->m_Link.m_bDone.load(), 0);
    EXPECT_EQ(writesOf(*board).back(), std::make_pair(uint16_t(0xA00F), uint8_t(0)));
}

TEST_F(Session, AShortBlockIsReportedNotComplete)
{
    ASSERT_EQ(sample->Open(), 1);
    ASSERT_EQ(sample->Start(), 1);
    board->QueueShortRead(10240 - 8, pulse(1280, 0.0f, 1000.0f, 300, 50));
    ASSERT_TRUE(catcher.waitFor(1));
    EXPECT_EQ(catcher.received, std::vector<int>{0});
    EXPECT_EQ(sample->m_Link.m_bDone.load(), 0);
}

TEST_F(Session, AFailedStartLeavesTheLastBlockAsItWas)
{
    header.m_nDelayPoints = 0;
    ASSERT_EQ(blow(pulse(1024, 0.0f, 1500.0f, 30, 40), pulse(1024, 0.0f, 700.0f, 30, 40)), 1);
    const CPileData before = wave(0);
    std::vector<uint8_t> frames(sample->m_pFrameBuffer.get(), sample->m_pFrameBuffer.get() + 65536);

    const struct {
        const char* what;
        void (*spoil)(CQevPileInfo&, CSample&);
    } cases[] = {
        {"length the dialog does not offer", [](CQevPileInfo& h, CSample&) { h.m_nSamples = 3000; }},
        {"trigger mode without a value", [](CQevPileInfo& h, CSample&) { h.m_nTriggerMode = 7; }},
        {"board closed", [](CQevPileInfo&, CSample& s) { s.Close(); }},
        {"no pile header", [](CQevPileInfo&, CSample& s) { s.m_pPileInfo = nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CQevPileInfo saved = header;
        ASSERT_EQ(sample->Open(), 1);
        c.spoil(header, *sample);
        board->ClearWrites();
        const size_t reads = board->ReadRequests().size();
        EXPECT_EQ(sample->Start(), 0);
        EXPECT_TRUE(board->Writes().empty());
        EXPECT_EQ(board->ReadRequests().size(), reads);
        EXPECT_FALSE(sample->m_Link.IsThreadRunning());
        EXPECT_EQ(std::memcmp(frames.data(), sample->m_pFrameBuffer.get(), frames.size()), 0);
        header = saved;
        sample->m_pPileInfo = &header;
        EXPECT_EQ(wave(0).m_arrSamples, before.m_arrSamples);
    }
    catcher.drain();
    EXPECT_EQ(catcher.received, std::vector<int>{1});
}

TEST_F(Session, OpenFindsKeepsOrReopensTheBoard)
{
    board->SetDeviceCount(0);
    EXPECT_EQ(sample->Open(), 0);
    EXPECT_EQ(sample->Start(), 0);
    board->SetDeviceCount(1);
    EXPECT_EQ(sample->Open(), 1);
    const int32_t first = sample->m_Link.m_hDevice;
    EXPECT_EQ(sample->Open(), 1);
    EXPECT_EQ(sample->m_Link.m_hDevice, first);  // open and answering: kept
    // A board that stopped answering is opened afresh, the old handle given back.
    board->SetResponding(false);
    EXPECT_EQ(sample->Open(), 1);
    EXPECT_NE(sample->m_Link.m_hDevice, first);
    EXPECT_EQ(board->OpenHandles(), 1);
    board->SetResponding(true);

    board->ClearWrites();
    sample->Close();
    EXPECT_EQ(writesOf(*board), (Writes{{0xA00F, 0}}));
    EXPECT_EQ(board->OpenHandles(), 0);
}

TEST_F(Session, ATemporaryFrontEndProbesAndReleasesTheBoard)
{
    ASSERT_EQ(sample->Open(), 1);
    {
        CSample probe(board);
        EXPECT_EQ(probe.Open(), 1);
        EXPECT_EQ(board->OpenHandles(), 2);
        probe.Close();
    }
    EXPECT_EQ(board->OpenHandles(), 1);
    EXPECT_EQ(sample->Open(), 1);
    EXPECT_EQ(sample->Start(), 1);
    board->QueueBlow({}, {});
    ASSERT_TRUE(catcher.waitFor(1));
    EXPECT_EQ(catcher.received, std::vector<int>{1});
}

TEST_F(Session, GoingAwayDuringTheReadNeverHangs)
{
    ASSERT_EQ(sample->Open(), 1);
    ASSERT_EQ(sample->Start(), 1);
    ASSERT_TRUE(board->WaitUntilReading(10000));
    sample.reset();
    EXPECT_GE(board->AbortCount(), 1);
    catcher.drain();
    EXPECT_TRUE(catcher.received.empty());
}

TEST_F(Session, AnUnpluggedBoardEndsTheReadAndIsNotFoundAgain)
{
    ASSERT_EQ(sample->Open(), 1);
    ASSERT_EQ(sample->Start(), 1);
    ASSERT_TRUE(board->WaitUntilReading(10000));
    board->Unplug();
    ASSERT_TRUE(catcher.waitFor(1));
    EXPECT_EQ(catcher.received, std::vector<int>{0});
    EXPECT_EQ(sample->Open(), 0);
    EXPECT_EQ(sample->Start(), 0);
}

namespace {
// A board in front of the simulated one that notes the sensors it is told of.
class SensorNotingBoard : public boardtest::ForwardingBoard {
public:
    using ForwardingBoard::ForwardingBoard;
    void SetSensorType(int type) override
    {
        told.push_back(type);
        ForwardingBoard::SetSensorType(type);
    }

    std::vector<int> told;
};
}

// Each start tells the board the run's sensor through the board's interface, whatever board
// stands behind it.
TEST_F(Session, EveryStartTellsTheBoardTheRunsSensor)
{
    auto forwarding = std::make_shared<SensorNotingBoard>(board);
    sample = std::make_unique<CSample>(forwarding);
    sample->m_hNotifyWnd = &catcher.notifier;
    sample->m_pPileInfo = &header;
    for (int sensor : {0, 2, 1}) {
        header.m_nSensorType = int16_t(sensor);
        ASSERT_EQ(sample->Open(), 1);
        ASSERT_EQ(sample->Start(), 1);
        ASSERT_TRUE(board->WaitUntilReading(10000));
        sample->Stop();
        ASSERT_TRUE(catcher.waitFor(catcher.received.size() + 1));
    }
    EXPECT_EQ(forwarding->told, (std::vector<int>{0, 2, 1}));
}

TEST(SimulatedBoard, MakesUpBlowsWhenNothingIsScripted)
{
    MadeUpBlows run(2048, -64, 2, 10.0f);
    CQevPileInfo& header = run.header;
    CSample& sample = run.sample;
    // The made-up blow answers as the header's sensor does. A velocity sensor's wave is the
    // pile head's velocity, upright: the hammer pulse from the trigger, 64 samples into the
    // wave, and the toe's echo 2L/c (556 samples) later. An accelerometer's wave is its time
    // derivative: up first, with no mean of its own, and summed over time it is that
    // velocity pulse again.
    const int top = 64 + int(CSimBoard::kPulseUs / 2.0 / header.m_fInterval);
    const int rest = 64 + int(1.5 * CSimBoard::kPulseUs / header.m_fInterval);
    for (int sensor : {0, 1, 2, 1, 0}) {
        header.m_nSensorType = int16_t(sensor);
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE(testing::Message() << "sensor " << sensor << " blow " << n);
            ASSERT_NO_FATAL_FAILURE(run.next());
            for (int channel : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "channel " << channel);
                CPileData w;
                EXPECT_EQ(sample.ConvertChannel(w, channel), 0);
                std::vector<double> velocity(w.m_arrSamples.begin(), w.m_arrSamples.end());
                if (sensor != 1) {
                    const int firstLobe = (64 + top) / 2;
                    EXPECT_GT(w.m_arrSamples[size_t(firstLobe)], 379.5f);
                    int at = 0;
                    const float largest = w.FindMax(true, at);
                    double sum = 0.0;
                    for (double& v : velocity)
                        v = (sum += v) * header.m_fInterval / 1000.0;
                    EXPECT_LT(std::fabs(sum / double(w.m_arrSamples.size())), 0.01 * largest);
                } else {
                    EXPECT_GT(w.m_arrSamples[size_t(top)], 379.5f);
                }
                const auto peak = std::max_element(velocity.begin(), velocity.end());
                EXPECT_NEAR(double(peak - velocity.begin()), top, 2.0);
                EXPECT_LT(std::fabs(velocity[size_t(rest)]), 0.05 * *peak);
                EXPECT_GT(velocity[size_t(top + 556)], 0.15 * *peak);
            }
        }
    }
}

// The made-up blow starts on the sample the delay asks for, whichever channel triggers: the
// delay count holds four steps a sample and, for a trigger on channel 1, a low bit that must
// not take the start one sample early. The onset is read off the pulse's centre, which the
// noise barely moves.
TEST(SimulatedBoard, AMadeUpBlowStartsAtTheDelaysSample)
{
    const struct {
        int16_t channelMode;
        const char* trigger;
    } cases[] = {{0, "channel 1"}, {1, "channel 2"}};
    for (const auto& c : cases)
        for (const int16_t delay : {-64, -1}) {
            SCOPED_TRACE(testing::Message() << "trigger on " << c.trigger << ", delay " << delay);
            MadeUpBlows run(1024, delay, c.channelMode, 10.0f);
            run.header.m_nSensorType = 1;
            ASSERT_NO_FATAL_FAILURE(run.next());
            const int onset = -delay;
            const double halfPulse = CSimBoard::kPulseUs / 2.0 / run.header.m_fInterval;
            for (int channel : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "wave " << channel);
                CPileData w;
                run.sample.ConvertChannel(w, channel);
                ASSERT_GT(w.m_arrSamples.size(), size_t(onset + 4 * halfPulse));
                // The level before the blow, from the samples that lie before it either way.
                const int before = std::max(onset - 2, 1);
                double base = 0.0;
                for (int i = 0; i < before; ++i)
                    base += w.m_arrSamples[size_t(i)];
                base /= before;
                double mass = 0.0, moment = 0.0;
                for (int i = std::max(onset - 10, 0); i < onset + int(2 * halfPulse) + 10; ++i) {
                    const double v = w.m_arrSamples[size_t(i)] - base;
                    mass += v;
                    moment += v * i;
                }
                ASSERT_GT(mass, 0.0);
                EXPECT_NEAR(moment / mass - halfPulse, onset, 0.25);
            }
        }
}
