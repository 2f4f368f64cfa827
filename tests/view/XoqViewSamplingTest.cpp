// Whole sampling sessions through the waveform view's commands, on the simulated board chosen
// with XOQ_BOARD=sim and given scripted blows: what Start writes to the board, the channels
// stored in millivolts for each channel mode and method, the blow-strength judgement in the
// three acceptance modes, overlapping sampling with its collected blows, Stop during a read,
// bad blocks, starts that fail, closing the view during a read, New Pile, the keys, keeping
// the system awake, and saving an acquired pile.
#include "WaitUntil.h"
#include "WindowFixture.h"
#include "XoqViewFixture.h"

#include "acquisition/BoardProbe.h"
#include "acquisition/SampleParaDlg.h"
#include "acquisition/SampleProgDlg.h"
#include "acquisition/SimBoard.h"
#include "SimBoardFirst.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/SamplingEntry.h"
#include "platform/CtrlId.h"
#include "PileView.h"
#include "processing/PileAnalyze.h"
#include "processing/dialogs/MacroOperation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

using namespace xoq;
using xoqtest::waitUntil;

namespace {

const QString kNoBoard = QStringLiteral("找不到采集设备，请连接好后重试！");
const QString kStopped = QStringLiteral("采集停止!");


// A blow at the board's inputs: an offset, and a half-sine pulse of `peak` mV from frame
// `at` for `width` frames.
std::vector<float> pulse(float offset, float peak, int at = 356, int width = 120, int frames = 1280)
{
    std::vector<float> v(size_t(frames), offset);
    for (int i = 0; i < width && at + i < frames; ++i)
        v[size_t(at + i)] = offset + peak * float(std::sin(M_PI * i / width));
    return v;
}

float peakOf(const CPileData& w)
{
    int index = 0;
    return w.FindMax(true, index);
}


struct Sampling : xoqtest::SimBoardFirst, xoqtest::ViewFixture {
    void SetUp() override
    {
        ASSERT_TRUE(board) << "XOQ_BOARD=sim chooses the simulated board";
        ViewFixture::SetUp();
    }

    CQevPileInfo& header() { return doc->m_PileFile.m_Header; }
    CQevFile& pile() { return doc->m_PileFile; }

    // An empty acquired pile in a new project: 1024 samples with 100 before the trigger.
    void acquiredPile(int channelMode, int method = 0, int accept = 1, int overlap = 0)
    {
        CQevFile p;
        p.Reset();
        CQevPileInfo& h = p.m_Header;
        h.m_nSamples = 1024;
        h.m_nDelayPoints = -100;
        h.m_fInterval = 20.0f;
        h.m_nChannelMode = int16_t(channelMode);
        h.m_nTriggerMode = 0;
        h.m_nTriggerLevel = 1;
        h.m_nGain = 2;
        h.m_nAnalogFilter = 1;
        h.m_nSensorType = 0;
        h.m_fLength = 10.0f;
        h.m_nVelocity = 3600;
        doc->m_Settings.m_nSampleMethod = int16_t(method);
        doc->m_Settings.m_nAcceptMode = int16_t(accept);
        doc->m_Settings.m_bOverlapSampling = int16_t(overlap);
        doc->m_nProjectState = ProjectNew;
        load(p, PileAcquired);
    }
    bool run(CommandId id) { return view->RunCommand(id); }
    bool enabled(CommandId id) { return view->ViewRouter().IsEnabled(id); }
    int waves() const { return doc->m_PileFile.m_nWaves; }
    bool boxShown() const { return view->m_pSampleProgDlg && view->m_pSampleProgDlg->HasWindow(); }
    // Samples count blows of the board's automatic blows, one after the other, as Start
    // Sampling and New Channel do, and waits until the last is stored.
    void sampleBlows(int count)
    {
        ASSERT_TRUE(run(ID_START_SAMPLING));
        ASSERT_TRUE(waitUntil([&] { return waves() == 1; }));
        for (int n = 2; n <= count; ++n) {
            ASSERT_TRUE(waitUntil([&] { return !view->m_Sample.m_Link.IsThreadRunning(); }));
            ASSERT_TRUE(run(ID_NEW_CHANNEL));
            ASSERT_TRUE(waitUntil([&] { return waves() == n; }));
        }
        ASSERT_TRUE(waitUntil([&] { return !view->m_Sample.m_Link.IsThreadRunning(); }));
    }
    // Starts and waits until the board reads.
    void start()
    {
        ASSERT_TRUE(run(ID_START_SAMPLING));
        ASSERT_TRUE(board->WaitUntilReading(10000));
    }
    bool blowStored(std::vector<float> ch1, std::vector<float> ch2, int wavesAfter)
    {
        board->QueueBlow(std::move(ch1), std::move(ch2));
        return waitUntil([&] { return waves() == wavesAfter; });
    }
    // Wave k of the pile against the input that made it: the frames after the 256 of the
    // pre-trigger extension, less the offset the baseline takes away.
    static void expectMillivolts(const CPileData& w, const std::vector<float>& input, float offset, int lag)
    {
        ASSERT_EQ(w.m_nSamples, 1024);
        ASSERT_EQ(w.m_arrSamples.size(), 1024u);
        double worst = 0.0;
        for (int i = lag; i < 1024; ++i)
            worst = std::max(worst, std::fabs(double(w.m_arrSamples[size_t(i)]) - (input[size_t(256 + i)] - offset)));
        EXPECT_LT(worst, 0.05);
        for (int i = 0; i < lag; ++i)
            EXPECT_EQ(w.m_arrSamples[size_t(i)], w.m_arrSamples[size_t(lag)]);
    }
    bool docEnabled(CommandId id)
    {
        CCmdUI ui(id);
        return doc->OnCmdMsg(id, &ui) && ui.m_bEnabled;
    }
};

}

TEST_F(Sampling, StartArmsTheBoardForTheHeaderAndWaits)
{
    acquiredPile(0);
    header().m_fInterval = 300.7f;  // whole microseconds reach the board
    header().m_nExtra1 = 5;
    board->ClearWrites();
    EXPECT_TRUE(enabled(ID_START_SAMPLING));
    EXPECT_FALSE(enabled(ID_STOP_SAMPLING));
    start();
    const std::vector<std::pair<uint16_t, uint8_t>> want = {
        {0xE604, 0x80}, {0xE604, 0x02}, {0xE604, 0x04}, {0xE604, 0x06}, {0xE604, 0x08}, {0xE604, 0x00},
        {0xA007, 0x00}, {0xA000, 0x00}, {0xA00B, 0x01}, {0xA00A, 0x2C}, {0xA00C, 0x1A},
        {0xA004, 0xA0}, {0xA005, 0x8F}, {0xA004, 0x60}, {0xA005, 0x05}, {0xA004, 0xE0},
        {0xA001, 0x40}, {0xA002, 0x00}, {0xA00F, 0x08},
        {0xA010, 0x00}, {0xA011, 0x14}, {0xA012, 0x00},
    };
    std::vector<std::pair<uint16_t, uint8_t>> got;
    for (const auto& w : board->Writes())
        got.emplace_back(w.address, w.value);
    EXPECT_EQ(got, want);
    EXPECT_EQ(board->ReadRequests(), std::vector<uint32_t>{10240});
    EXPECT_EQ(header().m_nExtra1, 0);
    EXPECT_EQ(view->m_bSampling, 1);
    EXPECT_EQ(doc->m_bSampling, 1);
    EXPECT_EQ(view->m_bDeviceOpen, 1);
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(findControlAs<QLabel>(view->m_pSampleProgDlg.data(), 1289)->text(), QStringLiteral("正在采样......"));
    // Nothing that would start a second acquisition while one waits.
    for (CommandId id : {ID_START_SAMPLING, ID_NEW_CHANNEL, ID_SAMPLING_SETTINGS})
        EXPECT_FALSE(enabled(id)) << id;
    doc->m_nOverlapCount = 1;
    for (CommandId id : {ID_NEW_PILE, ID_CLEAR_COLLECTED_BLOWS, ID_START_SAMPLING, ID_NEW_CHANNEL})
        EXPECT_FALSE(docEnabled(id)) << id;
    EXPECT_TRUE(docEnabled(ID_STOP_SAMPLING));
    doc->m_nOverlapCount = 0;
    EXPECT_TRUE(enabled(ID_STOP_SAMPLING));
    EXPECT_TRUE(run(ID_STOP_SAMPLING));
    EXPECT_TRUE(waitUntil([&] { return !view->m_Sample.m_Link.IsThreadRunning(); }));
}

TEST_F(Sampling, EachChannelModeStoresItsChannelsInMillivolts)
{
    const std::vector<float> ch1 = pulse(5.0f, 1000.0f);
    const std::vector<float> ch2 = pulse(-3.0f, -600.0f, 386, 80);
    const struct {
        int mode;
        int waves;
        int firstChannel;  // the channel at index 0; with two waves channel 2 is at index 1
    } cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 2, 1}, {3, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        acquiredPile(c.mode);
        start();
        const size_t reads = board->ReadRequests().size();
        ASSERT_TRUE(blowStored(ch1, ch2, c.waves));
        if (c.firstChannel == 1)
            expectMillivolts(pile().m_arrRaw[0], ch1, 5.0f, 1);
        else
            expectMillivolts(pile().m_arrRaw[0], ch2, -3.0f, 2);
        if (c.waves == 2)
            expectMillivolts(pile().m_arrRaw[1], ch2, -3.0f, 2);
        EXPECT_EQ(pile().m_arrProcessed.size(), size_t(c.waves));
        EXPECT_EQ(header().m_nBlowCount, c.waves);
        EXPECT_EQ(doc->m_bPileModified, 1);
        EXPECT_EQ(doc->m_bNothingShown, 0);
        EXPECT_EQ(pile().m_arrRaw[0].m_fHorzRatio, 1.0f);
        // The single method waits for the next Start.
        EXPECT_EQ(view->m_bSampling, 0);
        EXPECT_EQ(doc->m_bSampling, 0);
        EXPECT_FALSE(boxShown());
        EXPECT_TRUE(waitUntil([&] { return !view->m_Sample.m_Link.IsThreadRunning(); }));
        EXPECT_EQ(board->ReadRequests().size(), reads);
    }
}

TEST_F(Sampling, TheSimulatedBoardsOwnBlowIsDrawnUprightWithEverySensor)
{
    // Left to itself, the simulated board makes up each blow as the run's sensor gives it.
    board->SetAutoBlows(true, 0);
    const struct {
        int sensor;
        int integrate;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sensor " << c.sensor << ", integrate " << c.integrate);
        acquiredPile(0);
        header().m_nSensorType = int16_t(c.sensor);
        header().m_nIntegrate = int16_t(c.integrate);
        ASSERT_TRUE(run(ID_START_SAMPLING));
        ASSERT_TRUE(waitUntil([&] { return waves() == 1; }));
        // The drawn wave's first sample of at least half its largest magnitude is the
        // hammer pulse's, and it points up.
        const CPileData& drawn = pile().m_arrProcessed[0];
        const float half = 0.5f * peakOf(drawn);
        ASSERT_GT(half, 0.0f);
        const auto first = std::find_if(drawn.m_arrSamples.begin(), drawn.m_arrSamples.end(),
                                        [half](float v) { return std::fabs(v) >= half; });
        ASSERT_NE(first, drawn.m_arrSamples.end());
        EXPECT_GT(*first, 0.0f) << "at sample " << (first - drawn.m_arrSamples.begin());
        EXPECT_TRUE(waitUntil([&] { return !view->m_Sample.m_Link.IsThreadRunning(); }));
    }
}

// Three of the simulated board's own blows, each on a channel of its own, with the pile heads
// aligned. Whatever the sensor, each processed wave's head mark stands on its pulse's first
// lobe, where that lobe peaks, and the aligned pulses peak together; an accelerometer's waves
// integrate (F4) to the velocity pulse.
TEST_F(Sampling, TheSimulatedBoardsBlowsAreMarkedOnTheirFirstLobeAndLineUp)
{
    board->SetAutoBlows(true, 0);
    const struct {
        int sensor;
        float interval;  // us; below 10 with a delay, the blows are smoothed first
        int16_t autoIdentify;
    } cases[] = {{0, 5.0f, 1}, {1, 5.0f, 1}, {2, 5.0f, 1}, {0, 20.0f, 1}, {1, 20.0f, 1}, {2, 20.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sensor " << c.sensor << ", " << c.interval << " us, automatic identification "
                                        << c.autoIdentify);
        acquiredPile(0);
        header().m_nSensorType = int16_t(c.sensor);
        header().m_fInterval = c.interval;
        doc->m_Settings.m_bAutoIdentify = c.autoIdentify;
        ASSERT_NO_FATAL_FAILURE(sampleBlows(3));

        // The blow starts at the trigger, 100 samples into each wave as sampled, and the
        // alignment moves a processed wave on by its shift. The velocity pulse lasts the
        // board's pulse length; an accelerometer's first lobe is the head speeding up, the
        // first half of it.
        const double pulse = CSimBoard::kPulseUs / c.interval;
        const bool velocity = c.sensor == 1;
        const double lobe = velocity ? pulse : pulse / 2.0;
        // Within a tenth of the lobe: the noise and the five-point smoothing move a peak a little.
        const double near = std::max(2.0, lobe / 10.0);
        auto onsetOf = [&](const CPileData& w) { return 100.0 + std::max<int>(w.m_nAlignShift, 0); };
        auto headOf = [&](const CPileData& w) { return double(w.m_fHeadTime) * 1000.0 / c.interval; };
        auto peakIndex = [](const CPileData& w) {
            const auto half = w.m_arrSamples.begin() + ptrdiff_t(w.m_arrSamples.size() / 2);
            return double(std::max_element(w.m_arrSamples.begin(), half) - w.m_arrSamples.begin());
        };
        std::vector<double> peaks;
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << "blow " << k + 1);
            const CPileData& w = pile().m_arrProcessed[size_t(k)];
            EXPECT_NEAR(headOf(w), onsetOf(w) + lobe / 2.0, near) << "the lobe from " << onsetOf(w);
            EXPECT_NEAR(peakIndex(w), onsetOf(w) + lobe / 2.0, near);
            peaks.push_back(peakIndex(w));
        }
        EXPECT_LE(*std::max_element(peaks.begin(), peaks.end()) - *std::min_element(peaks.begin(), peaks.end()), 2.0);
        if (velocity)
            continue;

        ASSERT_TRUE(enabled(ID_INTEGRATE));
        ASSERT_TRUE(run(ID_INTEGRATE));
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << "blow " << k + 1 << " integrated");
            const CPileData& w = pile().m_arrProcessed[size_t(k)];
            const double onset = onsetOf(w);
            const double top = onset + pulse / 2.0;
            EXPECT_NEAR(peakIndex(w), top, std::max(2.0, pulse / 20.0));
            EXPECT_NEAR(headOf(w), top, std::max(2.0, pulse / 20.0));
            // A pulse, near rest before and after it: no step, no ramp. (The baseline that
            // the integration takes off after the head holds some of the pulse's own mean.)
            const float peak = w.m_arrSamples[size_t(peakIndex(w))];
            ASSERT_GT(peak, 0.0f);
            for (double at : {onset - pulse / 2.0, onset + 1.5 * pulse})
                EXPECT_LT(std::fabs(w.m_arrSamples[size_t(at)]), 0.25f * peak) << "at " << at;
        }
    }
}

TEST_F(Sampling, TheContinuousMethodAppendsEachBlowAndWaitsForTheNext)
{
    acquiredPile(0, 1);
    start();
    const float peaks[] = {1000.0f, 1500.0f, 2000.0f};
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(blowStored(pulse(0.0f, peaks[k]), {}, k + 1));
        EXPECT_EQ(view->m_bSampling, 1) << k;
        EXPECT_EQ(view->m_nCurChannel, k + 1) << k;
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(peakOf(pile().m_arrRaw[size_t(k)]), peaks[k], 0.5) << k;
    EXPECT_EQ(header().m_nBlowCount, 3);
    ASSERT_TRUE(run(ID_STOP_SAMPLING));
    EXPECT_TRUE(waitUntil([&] { return view->m_strStatus == kStopped; }));
    EXPECT_EQ(waves(), 3);
    EXPECT_EQ(view->m_nCurChannel, 2);
}

TEST_F(Sampling, ADroppedChannelIsSampledAgainEvenInTheSingleMethod)
{
    // Dual mode, automatic acceptance: channel 2 too heavy, channel 1 kept.
    acquiredPile(2, 0, 1);
    start();
    ASSERT_TRUE(blowStored(pulse(0.0f, 1000.0f), pulse(0.0f, 4000.0f), 1));
    EXPECT_EQ(view->m_bSampling, 1);
    EXPECT_NEAR(peakOf(pile().m_arrRaw[0]), 1000.0f, 0.5);
    // The next blow puts channel 1 over the first and channel 2 beside it.
    ASSERT_TRUE(blowStored(pulse(0.0f, 1200.0f), pulse(0.0f, 800.0f), 2));
    EXPECT_NEAR(peakOf(pile().m_arrRaw[0]), 1200.0f, 0.5);
    EXPECT_NEAR(peakOf(pile().m_arrRaw[1]), 800.0f, 0.5);
    EXPECT_EQ(view->m_bSampling, 0);
}

TEST_F(Sampling, ChannelTwoAloneIsStoredAtTheCurrentIndex)
{
    acquiredPile(3, 0, 1);
    start();
    ASSERT_TRUE(blowStored(pulse(0.0f, 200.0f), pulse(0.0f, 900.0f), 1));  // channel 1 too light
    EXPECT_NEAR(peakOf(pile().m_arrRaw[0]), 900.0f, 0.5);
    EXPECT_EQ(view->m_bSampling, 1);
    ASSERT_TRUE(run(ID_STOP_SAMPLING));
}

TEST_F(Sampling, ShortIntervalsWithADelayAreSmoothed)
{
    const struct {
        float interval;
        int16_t delay;
        bool smoothed;
    } cases[] = {{8.0f, -100, true}, {8.0f, 0, false}, {20.0f, -100, false}, {9.99f, 50, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " us, delay " << c.delay);
        acquiredPile(0);
        header().m_fInterval = c.interval;
        header().m_nDelayPoints = c.delay;
        start();
        // A narrow pulse of 1000 mV: smoothing takes its top down.
        const int extension = c.delay < 0 ? 256 : 0;
        ASSERT_TRUE(blowStored(pulse(0.0f, 1000.0f, extension + 300, 20, extension + 1024), {}, 1));
        const float peak = peakOf(pile().m_arrRaw[0]);
        if (c.smoothed)
            EXPECT_LT(peak, 990.0f);
        else
            EXPECT_NEAR(peak, 1000.0f, 0.5f);
    }
}

TEST_F(Sampling, ManualAcceptanceAsksAboutAnAbnormalBlow)
{
    const struct {
        float peak;
        Prompt::Answer answer;
        const char* question;
        int waves;
        int sampling;  // a dropped channel is sampled again
    } cases[] = {
        {4000.0f, Prompt::Answer::Yes, "通道1敲击过重，是否保留此信号？", 1, 0},
        {4000.0f, Prompt::Answer::No, "通道1敲击过重，是否保留此信号？", 0, 1},
        {300.0f, Prompt::Answer::Yes, "通道1敲击过轻，是否保留此信号？", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        acquiredPile(0, 0, 0);
        scripted.clear();
        scripted.answers = {c.answer};
        start();
        const size_t reads = board->ReadRequests().size();
        board->QueueBlow(pulse(0.0f, c.peak), {});
        ASSERT_TRUE(waitUntil([&] { return !scripted.shown.empty(); }));
        ASSERT_TRUE(waitUntil([&] { return waves() == c.waves && view->m_bSampling == c.sampling; }));
        EXPECT_EQ(scripted.texts(), QStringList{QString::fromUtf8(c.question)});
        EXPECT_TRUE(scripted.shown.front().question);
        if (c.sampling) {
            EXPECT_TRUE(waitUntil([&] { return board->ReadRequests().size() == reads + 1; }));
        }
        run(ID_STOP_SAMPLING);
        ASSERT_TRUE(waitUntil([&] { return !view->m_Sample.m_Link.IsThreadRunning(); }));
    }
}

TEST_F(Sampling, AcceptingAllKeepsAnAbnormalBlowAndNotesIt)
{
    acquiredPile(0, 0, 2);
    start();
    ASSERT_TRUE(blowStored(pulse(0.0f, 300.0f), {}, 1));
    EXPECT_TRUE(scripted.shown.empty());
    EXPECT_EQ(view->m_strStatus, QStringLiteral("通道1过轻，请重敲；"));
    EXPECT_EQ(view->m_bSampling, 0);
}

TEST_F(Sampling, OverlappingSamplingStoresTheMeanOfTheCollectedBlows)
{
    acquiredPile(0, 1, 1, 1);
    start();
    const float peaks[] = {900.0f, 1200.0f, 1800.0f};
    for (int k = 0; k < 3; ++k) {
        board->QueueBlow(pulse(0.0f, peaks[k]), {});
        ASSERT_TRUE(waitUntil([&] { return doc->m_nOverlapCount == k + 1; })) << k;
    }
    ASSERT_TRUE(waitUntil([&] { return view->m_bSampling == 1; }));
    ASSERT_TRUE(run(ID_STOP_SAMPLING));
    ASSERT_TRUE(waitUntil([&] { return !view->m_Sample.m_Link.IsThreadRunning(); }));
    EXPECT_EQ(doc->m_arrOverlapRaw.size(), 3u);
    EXPECT_EQ(doc->m_arrOverlapProcessed.size(), 3u);
    EXPECT_EQ(waves(), 1);
    EXPECT_EQ(header().m_nBlowCount, 1);
    const CPileData& stored = pile().m_arrRaw[0];
    for (size_t i = 0; i < 1024; i += 37) {
        const float mean = (doc->m_arrOverlapRaw[0].m_arrSamples[i] + doc->m_arrOverlapRaw[1].m_arrSamples[i] +
                            doc->m_arrOverlapRaw[2].m_arrSamples[i]) / 3.0f;
        EXPECT_NEAR(stored.m_arrSamples[i], mean, 1e-3) << i;
    }
    EXPECT_NEAR(peakOf(stored), (900.0f + 1200.0f + 1800.0f) / 3.0f, 0.5);

    // Clearing starts a new average; New Channel appends it as a channel of its own.
    EXPECT_TRUE(enabled(ID_CLEAR_COLLECTED_BLOWS));
    ASSERT_TRUE(run(ID_CLEAR_COLLECTED_BLOWS));
    EXPECT_EQ(doc->m_nOverlapCount, 0);
    EXPECT_TRUE(doc->m_arrOverlapRaw.empty());
    EXPECT_TRUE(doc->m_arrOverlapProcessed.empty());
    EXPECT_FALSE(enabled(ID_CLEAR_COLLECTED_BLOWS));
    ASSERT_TRUE(run(ID_NEW_CHANNEL));
    ASSERT_TRUE(board->WaitUntilReading(10000));
    ASSERT_TRUE(blowStored(pulse(0.0f, 700.0f), {}, 2));
    EXPECT_EQ(doc->m_nOverlapCount, 1);
    EXPECT_NEAR(peakOf(pile().m_arrRaw[1]), 700.0f, 0.5);
    EXPECT_NEAR(peakOf(pile().m_arrRaw[0]), 1300.0f, 0.5);
    run(ID_STOP_SAMPLING);
}

TEST_F(Sampling, StopDuringAReadEndsItAndChangesNothing)
{
    acquiredPile(0, 1);
    start();
    ASSERT_TRUE(blowStored(pulse(0.0f, 1000.0f), {}, 1));
    ASSERT_TRUE(board->WaitUntilReading(10000));
    const std::vector<float> before = pile().m_arrRaw[0].m_arrSamples;
    ASSERT_TRUE(run(ID_STOP_SAMPLING));
    EXPECT_EQ(view->m_bSampling, 0);
    EXPECT_EQ(doc->m_bSampling, 0);
    EXPECT_FALSE(boxShown());
    EXPECT_GE(board->AbortCount(), 1);
    EXPECT_TRUE(waitUntil([&] { return view->m_strStatus == kStopped; }));
    EXPECT_FALSE(view->m_Sample.m_Link.IsThreadRunning());
    EXPECT_EQ(waves(), 1);
    EXPECT_EQ(pile().m_arrRaw[0].m_arrSamples, before);
    EXPECT_EQ(view->m_nCurChannel, 0);
    EXPECT_TRUE(enabled(ID_START_SAMPLING));
}

TEST_F(Sampling, ABadBlockIsReportedAndNeverStored)
{
    const struct {
        const char* name;
        std::function<void(CSimBoard&)> queue;
    } cases[] = {
        {"short", [](CSimBoard& b) { b.QueueShortRead(4000, pulse(0.0f, 1000.0f)); }},
        {"failed", [](CSimBoard& b) { b.QueueFailure(); }},
        {"aborted", [](CSimBoard& b) { b.QueueAbortedRead(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        acquiredPile(0, 1);
        start();
        view->m_strStatus.clear();
        c.queue(*board);
        ASSERT_TRUE(waitUntil([&] { return view->m_strStatus == kStopped; }));
        EXPECT_EQ(waves(), 0);
        EXPECT_EQ(doc->m_bPileModified, 0);
        EXPECT_EQ(view->m_bSampling, 0);
        EXPECT_FALSE(boxShown());
        ASSERT_TRUE(waitUntil([&] { return !view->m_Sample.m_Link.IsThreadRunning(); }));
        doc->m_bPileModified = 0;
    }
}

TEST_F(Sampling, WithoutABoardStartSaysSoAndStaysIdle)
{
    acquiredPile(0);
    board->SetDeviceCount(0);
    board->ClearWrites();
    ASSERT_TRUE(run(ID_START_SAMPLING));
    EXPECT_EQ(scripted.texts(), QStringList{kNoBoard});
    EXPECT_EQ(view->m_bDeviceOpen, 0);
    EXPECT_EQ(view->m_bSampling, 0);
    EXPECT_EQ(doc->m_bSampling, 0);
    EXPECT_FALSE(boxShown());
    EXPECT_TRUE(board->Writes().empty());
    EXPECT_TRUE(board->ReadRequests().empty());
}

TEST_F(Sampling, ABoardThatTakesNoWriteFailsTheStartAndStaysIdle)
{
    acquiredPile(0);
    board->SetResponding(false);
    ASSERT_TRUE(run(ID_START_SAMPLING));
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("采集设备无法启动，请检查连接后重试！")});
    EXPECT_EQ(view->m_bSampling, 0);
    EXPECT_EQ(doc->m_bSampling, 0);
    EXPECT_FALSE(boxShown());
    EXPECT_TRUE(board->Writes().empty());
    EXPECT_TRUE(board->ReadRequests().empty());
    EXPECT_FALSE(view->m_Sample.m_Link.IsThreadRunning());
    board->SetResponding(true);
    EXPECT_TRUE(enabled(ID_START_SAMPLING));
}

TEST_F(Sampling, ALengthTheBoardIsNotArmedForIsRefused)
{
    for (int samples : {3000, 500, 9000}) {
        SCOPED_TRACE(samples);
        acquiredPile(0);
        header().m_nSamples = int16_t(samples);
        scripted.clear();
        board->ClearWrites();
        ASSERT_TRUE(run(ID_START_SAMPLING));
        ASSERT_EQ(scripted.shown.size(), 1u);
        EXPECT_TRUE(scripted.texts().front().contains(QString::number(samples)));
        EXPECT_EQ(view->m_bSampling, 0);
        EXPECT_FALSE(boxShown());
        EXPECT_TRUE(board->Writes().empty());
        EXPECT_TRUE(board->ReadRequests().empty());
        EXPECT_FALSE(view->m_Sample.m_Link.IsThreadRunning());
    }
}

TEST_F(Sampling, ClosingTheViewDuringAReadEndsTheReadAndClosesTheBoard)
{
    acquiredPile(0);
    start();
    EXPECT_EQ(board->OpenHandles(), 1);
    view.reset();
    EXPECT_GE(board->AbortCount(), 1);
    EXPECT_EQ(board->OpenHandles(), 0);
    // A blow that comes now finds nobody waiting.
    board->QueueBlow(pulse(0.0f, 1000.0f), {});
    ViewFixture::settle();
    EXPECT_EQ(waves(), 0);
}

TEST_F(Sampling, ABlowForAPileThatWasClosedMeanwhileIsNotStored)
{
    acquiredPile(0, 1);
    start();
    doc->m_nPileState = NoPile;
    board->QueueBlow(pulse(0.0f, 1000.0f), {});
    ASSERT_TRUE(waitUntil([&] { return view->m_bSampling == 0; }));
    EXPECT_EQ(waves(), 0);
    EXPECT_TRUE(pile().m_arrRaw.empty());
    EXPECT_FALSE(boxShown());
    ASSERT_TRUE(waitUntil([&] { return !view->m_Sample.m_Link.IsThreadRunning(); }));
    EXPECT_EQ(board->ReadRequests().size(), 1u);
}

TEST_F(Sampling, ABlowReportedAfterStopIsNeverStored)
{
    acquiredPile(0, 1);
    start();
    ASSERT_TRUE(blowStored(pulse(0.0f, 1000.0f), {}, 1));
    ASSERT_TRUE(board->WaitUntilReading(10000));
    const std::vector<float> before = pile().m_arrRaw[0].m_arrSamples;
    board->QueueBlow(pulse(0.0f, 2000.0f), {});
    // The block is in, its message not yet handled: then the engineer stops.
    QElapsedTimer t;
    t.start();
    while (!view->m_Sample.m_Link.m_bDone.load() && t.elapsed() < 10000)
        QThread::msleep(1);
    ASSERT_TRUE(view->m_Sample.m_Link.m_bDone.load());
    ASSERT_TRUE(run(ID_STOP_SAMPLING));
    ASSERT_TRUE(waitUntil([&] { return view->m_strStatus == kStopped; }));
    ASSERT_TRUE(waitUntil([&] { return !view->m_Sample.m_Link.IsThreadRunning(); }));
    ViewFixture::settle();
    EXPECT_EQ(waves(), 1);
    EXPECT_EQ(pile().m_arrRaw[0].m_arrSamples, before);
    EXPECT_EQ(view->m_bSampling, 0);
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(board->ReadRequests().size(), 2u) << "sampling does not start again";
    EXPECT_TRUE(enabled(ID_START_SAMPLING));
}

TEST_F(Sampling, SamplingParameterChangesOnlySensorAndSensitivities)
{
    EXPECT_FALSE(enabled(ID_SAMPLING_PARAMETER));
    loadWaves(2, 1024);
    header().m_nSensorType = 0;
    header().m_nIntegrate = 1;
    const int16_t samples = header().m_nSamples;
    EXPECT_TRUE(enabled(ID_SAMPLING_PARAMETER));
    bool readOnly = false;
    auto answered = xoqtest::whenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<CSampleParaDlg*>(w);
        ASSERT_TRUE(dlg);
        readOnly = !findControl(dlg, 1291)->isEnabled();
        findControlAs<QComboBox>(dlg, 1021)->setCurrentIndex(1);
        dlg->OnSensorTypeChanged();
        findControlAs<QLineEdit>(dlg, 1010)->setText(QStringLiteral("3.5"));
        dlg->accept();
    });
    ASSERT_TRUE(run(ID_SAMPLING_PARAMETER));
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(header().m_nSensorType, 1);
    EXPECT_EQ(header().m_nIntegrate, 0);
    EXPECT_EQ(header().m_fSensitivity, 3.5f);
    EXPECT_EQ(header().m_nSamples, samples);
    EXPECT_EQ(doc->m_bPileModified, 1);
    // Cancel changes nothing.
    doc->m_bPileModified = 0;
    answered = xoqtest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    ASSERT_TRUE(run(ID_SAMPLING_PARAMETER));
    EXPECT_EQ(doc->m_bPileModified, 0);
}

TEST_F(Sampling, NewPileWithoutABoardChangesNothing)
{
    loadWaves(3, 1024);
    doc->m_nProjectState = ProjectOnDisk;
    board->SetDeviceCount(0);
    ASSERT_TRUE(doc->OnCmdMsg(ID_NEW_PILE, nullptr));
    EXPECT_EQ(scripted.texts(), QStringList{kNoBoard});
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(waves(), 3);
}

TEST_F(Sampling, NewPileStartsAnEmptyPileFromTheTemplateAndRunsTheSettings)
{
    EXPECT_FALSE(docEnabled(ID_NEW_PILE));
    loadWaves(3, 1024);
    doc->m_nProjectState = ProjectOnDisk;
    doc->m_bPileModified = 1;
    doc->m_arrOverlapRaw.resize(2);
    doc->m_arrOverlapProcessed.resize(2);
    doc->m_nOverlapCount = 2;
    doc->SetTitle(QStringLiteral("/somewhere/P1.qev"));
    doc->m_Settings.m_PileInfo.m_nSamples = 0;
    doc->m_Settings.m_PileInfo.m_fInterval = 2.0f;
    doc->m_Settings.m_PileInfo.m_nDelayPoints = -100;
    std::memset(doc->m_Settings.m_PileInfo.m_szPileNo, 0, sizeof doc->m_Settings.m_PileInfo.m_szPileNo);
    scripted.answers = {Prompt::Answer::No};
    bool editMode = false;
    auto answered = xoqtest::whenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<CSampleParaDlg*>(w);
        ASSERT_TRUE(dlg);
        editMode = findControl(dlg, 1291)->isEnabled();
        dlg->accept();
    });
    ASSERT_TRUE(docEnabled(ID_NEW_PILE));
    ASSERT_TRUE(doc->OnCmdMsg(ID_NEW_PILE, nullptr));
    EXPECT_EQ(scripted.texts(), QStringList{"Save changes to the pile file?"});
    EXPECT_TRUE(editMode);
    EXPECT_EQ(doc->m_nSamplingSetups, 1);
    EXPECT_EQ(doc->m_nPileState, PileAcquired);
    EXPECT_EQ(waves(), 0);
    EXPECT_TRUE(pile().m_arrRaw.empty());
    EXPECT_EQ(header().m_nBlowCount, 0);
    EXPECT_EQ(doc->m_nOverlapCount, 0);
    EXPECT_TRUE(doc->m_arrOverlapRaw.empty());
    EXPECT_TRUE(doc->GetTitle().isEmpty());
    EXPECT_EQ(CQevPileInfo::FieldText(header().m_szPileNo), "1-1");
    EXPECT_EQ(header().m_nSamples, 1024);
    EXPECT_EQ(header().m_fInterval, 5.0f);
    EXPECT_EQ(doc->m_bPileModified, 0);
    EXPECT_TRUE(docEnabled(ID_SAMPLING_SETTINGS));

    // A second New Pile before a save keeps the first one's header.
    std::memcpy(header().m_szPileNo, "7-3", 4);
    answered = xoqtest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    ASSERT_TRUE(doc->OnCmdMsg(ID_NEW_PILE, nullptr));
    EXPECT_EQ(CQevPileInfo::FieldText(header().m_szPileNo), "7-3");
    EXPECT_EQ(doc->m_nSamplingSetups, 2);
}

// --- In the program's window.

namespace {

struct SamplingWindow : xoqtest::SimBoardFirst, xoqtest::XoqViewWindow {
    void SetUp() override
    {
        ASSERT_TRUE(board);
        XoqViewWindow::SetUp();
    }
    void press(int key, Qt::KeyboardModifiers mods = Qt::AltModifier)
    {
        QKeyEvent ev(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(frame->PileView(), &ev);
    }
    QString status() const { return frame->m_wndStatusBar->currentMessage(); }
    // One blow on channel 1 of the new pile, stored; numbered pileNo unless that is null.
    void sampleOneBlow(const char* pileNo)
    {
        CQevPileInfo& h = doc->m_PileFile.m_Header;
        h.m_nChannelMode = 0;
        h.m_nSamples = 1024;
        h.m_nDelayPoints = -100;
        if (pileNo) {
            std::memset(h.m_szPileNo, 0, sizeof h.m_szPileNo);
            std::memcpy(h.m_szPileNo, pileNo, std::strlen(pileNo));
        }
        doc->m_Settings.m_nAcceptMode = 1;
        press(Qt::Key_A);
        ASSERT_TRUE(board->WaitUntilReading(10000));
        board->QueueBlow(pulse(0.0f, 1000.0f), {});
        ASSERT_TRUE(waitUntil([&] { return doc->m_PileFile.m_nWaves == 1; }));
        press(Qt::Key_X);
        ASSERT_TRUE(waitUntil([&] { return !view->m_Sample.m_Link.IsThreadRunning(); }));
    }
    // The file names of the pile list's selected rows.
    QStringList selectedRows() const
    {
        auto* list = dynamic_cast<CPileView*>(frame->PileView());
        QStringList names;
        for (int r = 0; list && r < list->GetItemCount(); ++r)
            if (list->IsItemSelected(r))
                names << list->GetItemText(r, 1);
        return names;
    }
};

}

TEST_F(SamplingWindow, TheKeysSampleAPileAndTheSystemIsKeptAwakeOnce)
{
    EXPECT_EQ(frame->m_bKeepAwake, 0);
    EXPECT_EQ(frame->m_PowerInhibitor.Requests(), 0);
    auto answered = xoqtest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    press(Qt::Key_N);  // New Pile, which runs the settings
    EXPECT_EQ(doc->m_nPileState, PileAcquired);
    EXPECT_EQ(doc->m_nSamplingSetups, 1);
    EXPECT_EQ(frame->m_bKeepAwake, 1);
    EXPECT_EQ(frame->m_PowerInhibitor.Requests(), 1);

    answered = xoqtest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    press(Qt::Key_Q);  // Sampling Settings
    EXPECT_EQ(doc->m_nSamplingSetups, 2);

    doc->m_Settings.m_nAcceptMode = 1;
    doc->m_PileFile.m_Header.m_nChannelMode = 2;
    doc->m_PileFile.m_Header.m_nSamples = 1024;
    doc->m_PileFile.m_Header.m_nDelayPoints = -100;
    press(Qt::Key_A);  // Start, from the pile list
    ASSERT_TRUE(board->WaitUntilReading(10000));
    EXPECT_EQ(view->m_bSampling, 1);
    EXPECT_EQ(frame->m_PowerInhibitor.Requests(), 1);
    board->QueueBlow(pulse(0.0f, 1000.0f), pulse(0.0f, 4000.0f));
    ASSERT_TRUE(waitUntil([&] { return doc->m_PileFile.m_nWaves == 1; }));
    // Why channel 2 is sampled again.
    EXPECT_EQ(status(), QStringLiteral("通道1正常；通道2过重，请轻敲；"));
    EXPECT_EQ(view->m_bSampling, 1);
    press(Qt::Key_X);  // Stop
    EXPECT_EQ(view->m_bSampling, 0);
    ASSERT_TRUE(waitUntil([&] { return status() == kStopped; }));

    press(Qt::Key_D);  // New Channel
    ASSERT_TRUE(board->WaitUntilReading(10000));
    EXPECT_EQ(view->m_nCurChannel, 1);
    board->QueueBlow(pulse(0.0f, 1100.0f), pulse(0.0f, 900.0f));
    ASSERT_TRUE(waitUntil([&] { return doc->m_PileFile.m_nWaves == 3; }));
    EXPECT_EQ(frame->m_PowerInhibitor.Requests(), 1);
}

// An edit of the pile open before New Pile cannot be undone into the new pile: Ctrl+Z after
// sampling would put the old pile's waves in place of the sampled ones.
TEST_F(SamplingWindow, NewPileEmptiesTheUndoHistory)
{
    ASSERT_GT(doc->m_PileFile.m_nWaves, 0);
    ASSERT_TRUE(frame->ExecuteCommand(ID_AMP_INCREASE));  // F5 on pile 1-1
    ASSERT_TRUE(doc->m_pUndo->CanUndo());
    scripted.answers = {Prompt::Answer::No};  // its changes are not saved
    auto answered = xoqtest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    press(Qt::Key_N);
    ASSERT_EQ(doc->m_nPileState, PileAcquired);
    EXPECT_FALSE(doc->m_pUndo->CanUndo());
    EXPECT_FALSE(frame->Router().IsEnabled(ID_UNDO));

    ASSERT_NO_FATAL_FAILURE(sampleOneBlow(nullptr));
    const std::vector<float> sampled = doc->m_PileFile.m_arrRaw[0].m_arrSamples;
    press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(doc->m_PileFile.m_nWaves, 1);
    EXPECT_EQ(doc->m_PileFile.m_arrRaw[0].m_arrSamples, sampled);
    EXPECT_EQ(doc->m_nPileState, PileAcquired);
}

TEST_F(SamplingWindow, AnAcquiredPileIsSavedIntoTheProject)
{
    const int16_t entries = doc->m_Project.m_nEntries;
    auto answered = xoqtest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    ASSERT_TRUE(frame->ExecuteCommand(ID_NEW_PILE));
    CQevPileInfo& h = doc->m_PileFile.m_Header;
    h.m_nChannelMode = 0;
    h.m_nSamples = 2048;
    h.m_nDelayPoints = -100;
    h.m_fInterval = 20.0f;
    std::memcpy(h.m_szPileNo, "9-9", 4);
    doc->m_Settings.m_nAcceptMode = 1;
    ASSERT_TRUE(frame->ExecuteCommand(ID_START_SAMPLING));
    ASSERT_TRUE(board->WaitUntilReading(10000));
    board->QueueBlow(pulse(0.0f, 1500.0f, 356, 120, 2304), {});
    ASSERT_TRUE(waitUntil([&] { return doc->m_PileFile.m_nWaves == 1; }));
    EXPECT_EQ(doc->m_bPileModified, 1);

    const QString path = dir.path() + QStringLiteral("/9-9.qev");
    scripted.files = {path};
    ASSERT_TRUE(frame->ExecuteCommand(ID_SAVE_FILE));
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->m_nSamplingSetups, 0);
    EXPECT_EQ(doc->m_Project.m_nEntries, entries + 1);
    CQevFile back;
    ASSERT_TRUE(doc->LoadObject(path, back, false));
    ASSERT_EQ(back.m_nWaves, 1);
    EXPECT_EQ(back.m_Header.m_nSamples, 2048);
    EXPECT_EQ(back.m_arrRaw[0].m_arrSamples, doc->m_PileFile.m_arrRaw[0].m_arrSamples);
    EXPECT_NEAR(peakOf(back.m_arrRaw[0]), 1500.0f, 0.5);
}

// The first save of a sampled pile adds its row: the highlight moves there, so that Remove
// Files or Delete for ever next act on the pile that is open, not on the one before.
TEST_F(SamplingWindow, TheSelectionFollowsANewlySavedSampledPile)
{
    ASSERT_EQ(selectedRows(), QStringList{"1-1.QEV"});
    auto answered = xoqtest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    press(Qt::Key_N);
    ASSERT_EQ(doc->m_nPileState, PileAcquired);
    ASSERT_NO_FATAL_FAILURE(sampleOneBlow("N-1"));
    scripted.files = {dir.path() + QStringLiteral("/N-1")};
    press(Qt::Key_S);
    settle();
    ASSERT_EQ(doc->GetTitle(), dir.path() + QStringLiteral("/N-1.QEV"));
    EXPECT_EQ(selectedRows(), QStringList{"N-1.QEV"});
}

// A new site: New Project with no pile files chosen offers to start the project empty and
// fill it by sampling; the first saved pile makes the project's folder and file, and the
// project opens again from them.
TEST_F(SamplingWindow, ANewProjectIsFilledBySamplingAndOpensAgain)
{
    const QString question = QStringLiteral("No pile files were added. Start the project empty and fill it by sampling?");
    bool settingsShown = false;
    std::optional<xoqtest::ModalAnswer> settings;
    auto answered = xoqtest::whenModal([&](QWidget* w) {
        auto* info = qobject_cast<QDialog*>(w);
        ASSERT_TRUE(info);
        findControlAs<QLineEdit>(info, 1041)->setText(QStringLiteral("Site7"));
        info->accept();
        // New Pile then opens the sampling settings.
        settings = xoqtest::whenModal([&](QWidget* next) {
            settingsShown = qobject_cast<CSampleParaDlg*>(next) != nullptr;
            static_cast<QDialog*>(next)->accept();
        });
    });
    scripted.files.clear();  // the chooser of pile files is cancelled
    scripted.answers = {Prompt::Answer::Yes};
    ASSERT_TRUE(frame->ExecuteCommand(ID_NEW_PROJECT));
    settle();
    EXPECT_TRUE(scripted.texts().contains(question));
    EXPECT_TRUE(settingsShown);
    EXPECT_EQ(doc->m_nProjectState, ProjectNew);
    EXPECT_EQ(doc->m_nPileState, PileAcquired);
    EXPECT_TRUE(frame->Router().IsEnabled(ID_START_SAMPLING));

    ASSERT_NO_FATAL_FAILURE(sampleOneBlow("A-1"));
    const QString site = dir.path() + QStringLiteral("/sites");
    ASSERT_TRUE(QDir().mkpath(site));
    scripted.files = {site + QStringLiteral("/A-1")};
    ASSERT_TRUE(frame->ExecuteCommand(ID_SAVE_FILE));
    const QString folder = site + QStringLiteral("/Site7");
    const QString project = folder + QStringLiteral("/Site7.DLX");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo::exists(project));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/A-1.QEV")));
    EXPECT_EQ(selectedRows(), QStringList{"A-1.QEV"});

    ASSERT_TRUE(frame->ExecuteCommand(ID_CLOSE_PROJECT));
    ASSERT_EQ(doc->m_nProjectState, NoProject);
    scripted.clear();
    scripted.files = {project};
    ASSERT_TRUE(frame->ExecuteCommand(ID_OPEN_PROJECT));
    EXPECT_TRUE(scripted.texts().isEmpty()) << qPrintable(scripted.texts().join(u'|'));
    EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
    ASSERT_EQ(doc->m_Project.m_nEntries, 1);
    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_Project.m_arrEntries[0].m_szFileName), "A-1.QEV");
    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_Project.m_Info.m_szProjectName), "Site7");
    EXPECT_EQ(doc->GetTitle(), folder + QStringLiteral("/A-1.QEV"));
    EXPECT_EQ(doc->m_nPileState, PileOnDisk);
    EXPECT_EQ(doc->m_PileFile.m_nWaves, 1);
    EXPECT_EQ(CQevPileInfo::FieldText(doc->m_PileFile.m_Header.m_szPileNo), "A-1");
}

namespace {

// A processing command of the head test: in which mode it runs and how.
struct HeadCommand {
    const char* name;
    bool nonPit;
    std::function<void(Sampling&)> run;
};

// The next modal dialog gets these edit texts and radio clicks, then OK.
xoqtest::ModalAnswer confirm(std::vector<std::pair<int, QString>> edits, std::vector<int> clicks = {})
{
    return xoqtest::whenModal([=](QWidget* dlg) {
        for (int id : clicks)
            findControlAs<QAbstractButton>(dlg, id)->click();
        for (const auto& [id, text] : edits)
            findControlAs<QLineEdit>(dlg, id)->setText(text);
        findControlAs<QAbstractButton>(dlg, 1)->click();
    });
}

void command(Sampling& t, CommandId id)
{
    ASSERT_TRUE(t.enabled(id)) << id;
    ASSERT_TRUE(t.run(id)) << id;
}

std::vector<float> ownHeads(const CQevFile& f)
{
    std::vector<float> own;
    for (const CPileData& w : f.m_arrProcessed)
        own.push_back(CPileAnalyze::OwnHeadTime(w, f.m_Header.m_fInterval));
    return own;
}

}

// Three blows of the simulated board's accelerometer, integrated, automatic identification off:
// each sampled blow has its head where the search finds it on its integrated wave, the velocity
// pulse's top. Then a head set by hand (a click, Pile Head) on blow 2 stands, with the heads
// aligned and not, through each processing command, the Options, Align Pile Heads off and on,
// and the update after them: on the same place of its wave, and at the spot clicked whenever
// the heads are not aligned. The heads of the blows never touched stand as sampled. Only
// turning the integration on again (F4 twice) finds the heads anew, on the integrated waves.
TEST_F(Sampling, AHeadSetByHandOnAnIntegratedAccelerometersPileStands)
{
    board->SetAutoBlows(true, 0);
    acquiredPile(0);
    header().m_nSensorType = 0;
    header().m_nIntegrate = 1;
    doc->m_Settings.m_bAutoIdentify = 0;
    doc->m_Settings.m_bAskToeType = 0;
    doc->m_bAlignPileHeads = 0;
    ASSERT_NO_FATAL_FAILURE(sampleBlows(3));
    const double pulse = CSimBoard::kPulseUs / 20.0;
    for (int k = 0; k < 3; ++k) {
        const CPileData& w = pile().m_arrProcessed[size_t(k)];
        const auto half = w.m_arrSamples.begin() + ptrdiff_t(w.m_arrSamples.size() / 2);
        const double top = double(std::max_element(w.m_arrSamples.begin(), half) - w.m_arrSamples.begin());
        EXPECT_NEAR(double(w.m_fHeadTime) * 1000.0 / 20.0, top, std::max(2.0, pulse / 20.0)) << "blow " << k + 1;
    }
    const CQevFile recorded = pile();

    const HeadCommand commands[] = {
        {"F4, the integration off", false, [](Sampling& t) { command(t, ID_INTEGRATE); }},
        {"DC removal", false, [](Sampling& t) { command(t, ID_REMOVE_DC); }},
        {"F5", false, [](Sampling& t) { command(t, ID_AMP_INCREASE); }},
        {"F6 after F5", false,
         [](Sampling& t) {
             command(t, ID_AMP_INCREASE);
             command(t, ID_AMP_DECREASE);
         }},
        {"F7", false, [](Sampling& t) { command(t, ID_WAVELET_INCREASE); }},
        {"F8", false, [](Sampling& t) { command(t, ID_WAVELET_DECREASE); }},
        {"F9", false, [](Sampling& t) { command(t, ID_ROTATE_FORWARD); }},
        {"F10", false, [](Sampling& t) { command(t, ID_ROTATE_REVERSE); }},
        {"Parameter Recovery", false, [](Sampling& t) { command(t, ID_PARAMETER_RECOVERY); }},
        {"Options, OK", false,
         [](Sampling& t) {
             auto ok = confirm({});
             command(t, ID_OPTIONS);
         }},
        {"Align Pile Heads", false, [](Sampling& t) { ASSERT_TRUE(t.doc->OnCmdMsg(ID_ALIGN_PILE_HEAD, nullptr)); }},
        {"Align Pile Heads twice", false,
         [](Sampling& t) {
             for (int i = 0; i < 2; ++i)
                 ASSERT_TRUE(t.doc->OnCmdMsg(ID_ALIGN_PILE_HEAD, nullptr));
         }},
        {"Pile Toe", false,
         [](Sampling& t) {
             t.click(10 + 500, t.bandY(1));
             command(t, ID_PILE_TOE);
         }},
        {"Integrate, Non-PIT", true, [](Sampling& t) { command(t, ID_INTEGRATE); }},
        {"DC removal, Non-PIT", true, [](Sampling& t) { command(t, ID_REMOVE_DC); }},
        {"Smoothing", true,
         [](Sampling& t) {
             auto ok = confirm({{1032, "7"}});
             command(t, ID_SMOOTH);
         }},
        {"Amplification", true,
         [](Sampling& t) {
             auto ok = confirm({{1017, "1"}, {1041, "3"}}, {1038});
             command(t, ID_MAGNIFY);
         }},
        {"Filter", true,
         [](Sampling& t) {
             auto ok = confirm({{1045, "150"}, {1046, "5000"}}, {1039});
             command(t, ID_FILTER);
         }},
        {"Wavelet", true,
         [](Sampling& t) {
             auto ok = confirm({{1185, "2.5"}});
             command(t, ID_WAVELET);
         }},
        {"Rotation", true,
         [](Sampling& t) {
             auto ok = confirm({{1047, "10"}});
             command(t, ID_ROTATION);
         }},
        {"Recover Waveform", true, [](Sampling& t) { command(t, ID_RECOVER_WAVEFORM); }},
        {"Batch by Macro: integrate, amplify", true,
         [](Sampling& t) {
             CIniData& s = t.doc->m_Settings;
             s.m_bMacroOn = 1;
             s.m_MacroSteps = {uint32_t(MacroIntegrate), uint32_t(MacroExpAmplify)};
             s.m_nMacroStepCount = 2;
             s.m_fMacroAmpStart = 0.0f;
             s.m_fMacroAmpFactor = 2.0f;
             command(t, ID_BATCH_BY_MACRO);
         }},
    };
    const float interval = recorded.m_Header.m_fInterval;
    // Not aligned, the head is set before the heads the blows were sampled with (at 2.4 to 2.5
    // ms) and after them. Aligned, a head set by hand on blow 3 first (3.3 ms) leaves blow 2
    // moved, and its head is set on the samples as moved.
    const std::vector<float> sampled = ownHeads(recorded);
    for (const HeadCommand& c : commands) {
        for (int align : {0, 1}) {
            for (int x : {10 + 60, 10 + 110}) {
                SCOPED_TRACE(testing::Message() << c.name << (align ? ", aligned" : ", not aligned") << ", at pixel "
                                                << x);
                CIniData& s = doc->m_Settings;
                s.m_bNonPitMode = c.nonPit ? 1 : 0;
                doc->m_bNonPitMode = s.m_bNonPitMode;
                s.m_bAllChannels = 1;
                doc->m_bAlignPileHeads = uint8_t(align);
                load(recorded);
                if (align) {
                    click(10 + 130, bandY(2));
                    command(*this, ID_PILE_HEAD);
                }
                const int moved = std::max<int>(pile().m_arrProcessed[1].m_nAlignShift, 0);
                ASSERT_EQ(moved > 0, align == 1);
                click(x, bandY(1));
                ASSERT_EQ(view->m_nCurChannel, 1);
                const float spot = view->m_fCursorTime;
                command(*this, ID_PILE_HEAD);
                const std::vector<float> own = ownHeads(pile());
                // On the wave, the spot clicked on the samples shown as many samples earlier as they
                // stood moved then.
                ASSERT_NEAR(own[1], spot - moved * interval / 1000.0f, 1e-4f)
                    << "set at the spot clicked, moved " << moved;
                EXPECT_EQ(own[0], sampled[0]);
                if (!align) {
                    ASSERT_EQ(pile().m_arrProcessed[1].m_fHeadTime, spot) << "set at the spot clicked";
                    EXPECT_EQ(own[2], sampled[2]);
                }
                ASSERT_NO_FATAL_FAILURE(c.run(*this));
                for (int update = 0; update < 2; ++update) {
                    const std::vector<float> is = ownHeads(pile());
                    for (int k = 0; k < 3; ++k)
                        EXPECT_EQ(is[size_t(k)], own[size_t(k)])
                            << "blow " << k + 1 << (update ? ", the next update" : "");
                    const CPileData& marked = pile().m_arrProcessed[1];
                    if (doc->m_bAlignPileHeads == 0) {
                        EXPECT_EQ(marked.m_fHeadTime, own[1]) << "on its place of the wave, not moved";
                    } else {
                        EXPECT_NEAR(marked.m_fHeadTime - std::max<int>(marked.m_nAlignShift, 0) * interval / 1000.0f,
                                    own[1], interval / 1000.0f)
                            << "on its place of the wave as shown";
                    }
                    doc->UpdateAllViews(nullptr);
                }
            }
        }
    }

    // F4 twice: the integration turned on again makes velocity waves of the accelerations the
    // heads then stood on, and finds their heads, the one set by hand too.
    {
        CIniData& s = doc->m_Settings;
        s.m_bNonPitMode = 0;
        doc->m_bNonPitMode = 0;
        doc->m_bAlignPileHeads = 0;
        load(recorded);
        click(10 + 110, bandY(1));
        command(*this, ID_PILE_HEAD);
        command(*this, ID_INTEGRATE);
        ASSERT_EQ(header().m_nIntegrate, 0);
        CQevFile ref = pile();
        ref.m_Header.m_nIntegrate = 1;
        CPileAnalyze engine;
        engine.m_pPile = &ref;
        engine.m_pHeader = &ref.m_Header;
        engine.m_bAllWaves = 1;
        {
            const IntegratedHeadSearch search(engine, true);
            engine.ReprocessAll();
        }
        command(*this, ID_INTEGRATE);
        ASSERT_EQ(header().m_nIntegrate, 1);
        EXPECT_EQ(ownHeads(pile()), ownHeads(ref));
        EXPECT_NE(pile().m_arrProcessed[1].m_fHeadTime, view->m_fCursorTime) << "the head set by hand gave way";
        EXPECT_NEAR(pile().m_arrProcessed[1].m_fHeadTime, recorded.m_arrProcessed[1].m_fHeadTime,
                    2 * interval / 1000.0f)
            << "found where it was found when sampled";
    }
}
