// Rebuilding a pile from its raw waves, over generated step settings and waves: every step
// keeps the drawn height once.
#include "PileAnalyze.h"
#include "PileAnalyzeTestSupport.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace xoq;
using namespace xoqtest;

namespace {

// One blow: a pulse at the head, its reflection from the toe, a drift and some noise.
struct Blow {
    int head;       // sample of the pulse's middle
    int width;      // samples
    int echo;       // samples from the pulse to its reflection
    float echoAmp;  // of the reflection against the pulse
    float drift;    // over the whole record
    float offset;
    uint32_t seed;
    float headMark;  // set by hand, ms
};

struct Setup {
    int16_t sensor = 0;  // 1 velocity, 0 acceleration
    int16_t integrate = 0;
    float wavelet = 0.0f;
    int16_t filter = -1;
    float low = 0.0f, high = 0.0f;
    int16_t smooth = 0;
    int16_t ampKind = 0;
    float ampFactor = 1.0f, ampStart = 0.0f;
    int16_t rotation = 0;
    int32_t autoId = 0;
    int32_t all = 1;
    int32_t cur = 0;
    int n = 0;
    float scale = 1.0f;
    float factor = 1.0f;  // the display factor the file came with
    std::vector<Blow> blows;
};

// A number in lo..hi drawn over the whole range: RapidCheck scales inRange by the size of the
// case, which starts small, so most cases would see only the low end.
template <typename T>
T drawIn(T lo, T hi)
{
    return *rc::gen::resize(rc::kNominalSize, rc::gen::inRange<T>(lo, T(hi + 1)));
}

float drawFloat(int lo, int hi, float unit) { return float(drawIn(lo, hi)) * unit; }

void drawFilter(Setup& s)
{
    // Cut-offs below and above the 25 kHz Nyquist frequency of 20 us sampling, and some that
    // fail the filter's own test (no cut-off, a band upside down).
    s.filter = drawIn<int16_t>(0, 3);
    s.low = drawFloat(0, 400, 25.0f);
    s.high = drawFloat(0, 1200, 25.0f);
}

Setup drawSetup()
{
    Setup s;
    s.sensor = *rc::gen::element<int16_t>(0, 1);
    s.integrate = *rc::gen::element<int16_t>(0, 1);
    s.wavelet = *rc::gen::weightedElement<float>({{1, 0.0f}, {1, 0.5f}, {1, 1.0f}, {1, 2.5f}, {1, 8.0f}});
    if (*rc::gen::weightedElement<bool>({{2, true}, {1, false}}))
        drawFilter(s);
    s.smooth = drawIn<int16_t>(0, 15);
    s.ampKind = drawIn<int16_t>(0, 2);
    s.ampFactor = drawFloat(2, 40, 0.25f);
    s.ampStart = drawFloat(0, 120, 0.1f);  // past 8 m (0.8 of the 10 m pile) the replay starts at 0
    s.rotation = drawIn<int16_t>(-40, 40);
    s.autoId = *rc::gen::element<int32_t>(0, 1);
    s.all = *rc::gen::element<int32_t>(0, 1);
    s.n = drawIn(256, 2048);
    s.cur = drawIn(0, 3);
    // Down to waves whose largest magnitude falls below the 0.0001 at which the factor is reset.
    s.scale = std::pow(10.0f, drawFloat(-6, 3, 1.0f));
    s.factor = *rc::gen::element(1.0f, 0.37f, 250.0f);
    const int waves = drawIn(1, 4);
    for (int i = 0; i < waves; ++i) {
        Blow b;
        b.head = drawIn(20, s.n / 3);
        b.width = drawIn(6, 60);
        b.echo = drawIn(b.width, 400);
        b.echoAmp = drawFloat(-8, 8, 0.1f);
        b.drift = drawFloat(-20, 20, 0.05f);
        b.offset = drawFloat(-10, 10, 0.02f);
        b.seed = drawIn<uint32_t>(1, 1000);
        b.headMark = drawFloat(0, s.n / 2, 0.02f);
        s.blows.push_back(b);
    }
    return s;
}

// An acceleration sensor sees one period of a sine where a velocity sensor sees a half.
std::vector<float> blowSamples(const Blow& b, int n, int16_t sensor, float scale)
{
    const std::vector<double> noise = testSignal(n, b.seed);
    const double period = sensor == 1 ? 2.0 * b.width : b.width;
    auto pulse = [&](int i, int at) {
        const int d = i - (at - b.width / 2);
        return d >= 0 && d < b.width ? std::sin(2.0 * M_PI * d / period) : 0.0;
    };
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double v = pulse(i, b.head) + b.echoAmp * pulse(i, b.head + b.echo) + b.offset +
                         b.drift * i / n + 0.002 * noise[size_t(i)];
        x[size_t(i)] = float(scale * v);
    }
    return x;
}

std::unique_ptr<Pile> makePile(const Setup& s)
{
    auto p = std::make_unique<Pile>(int(s.blows.size()), s.n);
    CQevPileInfo& h = p->header();
    h.m_nSensorType = s.sensor;
    h.m_nIntegrate = s.integrate;
    h.m_fWaveletFactor = s.wavelet;
    h.m_nFilterType = s.filter;
    h.m_fLowCut = s.low;
    h.m_fHighCut = s.high;
    h.m_nSmoothPoints = s.smooth;
    h.m_nAmpType = s.ampKind;
    h.m_fAmpFactor = s.ampFactor;
    h.m_fAmpStart = s.ampStart;
    h.m_nRotation = s.rotation;
    for (size_t i = 0; i < s.blows.size(); ++i) {
        CPileData& raw = p->raw(int(i));
        raw.m_arrSamples = blowSamples(s.blows[i], s.n, s.sensor, s.scale);
        CPileData& w = p->wave(int(i));
        w = raw;
        w.m_fDisplayFactor = s.factor;
        w.m_fHeadTime = s.blows[i].headMark;
        w.m_fToeTime = 5.0f;
    }
    p->bind(s.all, s.autoId, s.cur);
    return p;
}

// What a processing leaves of a wave.
struct WaveState {
    std::vector<float> samples;
    float factor, head, toe;
};

std::vector<WaveState> state(Pile& p)
{
    std::vector<WaveState> out;
    for (const CPileData& w : p.file.m_arrProcessed)
        out.push_back({w.m_arrSamples, w.m_fDisplayFactor, w.m_fHeadTime, w.m_fToeTime});
    return out;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// Factor times largest magnitude, the drawn height, the same within float rounding.
bool keptHeight(const WaveState& is, const WaveState& was)
{
    const double drawn = double(is.factor) * maxAbs(is.samples);
    const double before = double(was.factor) * maxAbs(was.samples);
    return std::fabs(drawn - before) <= before * 0x1p-22;
}

std::string describe(const Setup& s)
{
    return "sensor " + std::to_string(s.sensor) + " integrate " + std::to_string(s.integrate) + " wavelet " +
           std::to_string(s.wavelet) + " filter " + std::to_string(s.filter) + " " + std::to_string(s.low) + "-" +
           std::to_string(s.high) + " smooth " + std::to_string(s.smooth) + " amp " + std::to_string(s.ampKind) + " x" +
           std::to_string(s.ampFactor) + " from " + std::to_string(s.ampStart) + " rotation " +
           std::to_string(s.rotation) + " auto " + std::to_string(s.autoId) + " n " + std::to_string(s.n) +
           " scale " + std::to_string(s.scale) + " waves " + std::to_string(s.blows.size());
}

}  // namespace

// The integration keeps the drawn height once, from before it to its end, with the baseline
// removal it runs inside; the waves outside the scope are left alone.
RC_GTEST_PROP(Reprocess, IntegrationKeepsTheDrawnHeightOnce, ())
{
    const Setup s = drawSetup();
    RC_LOG() << describe(s) << " all " << s.all << " current " << s.cur << "\n";
    const auto p = makePile(s);
    p->header().m_nRemoveDC = 1;
    const std::vector<WaveState> before = state(*p);
    p->engine.RunStep(StepIntegrate);
    const std::vector<WaveState> after = state(*p);
    for (size_t i = 0; i < after.size(); ++i) {
        if (s.all == 0 && int(i) != s.cur) {
            RC_ASSERT(sameBits(after[i].samples, before[i].samples));
            RC_ASSERT(sameBits(after[i].factor, before[i].factor));
            continue;
        }
        RC_ASSERT(!sameBits(after[i].samples, before[i].samples));
        RC_LOG() << "wave " << i << " factor " << before[i].factor << " -> " << after[i].factor << " largest "
                 << maxAbs(before[i].samples) << " -> " << maxAbs(after[i].samples) << "\n";
        if (maxAbs(after[i].samples) < 0.0001f)
            RC_ASSERT(after[i].factor == 1.0f);
        else
            RC_ASSERT(keptHeight(after[i], before[i]));
    }
}

// An acceleration record is integrated at every processing, with the baseline removal inside:
// reprocessing it must leave its display factor as the first processing made it.
TEST(Reprocess, IntegratedAccelerationKeepsItsFactorOverTwelveProcessings)
{
    Pile p;
    p.header().m_nSensorType = 0;
    p.header().m_nIntegrate = 1;
    p.engine.ReprocessAll();
    std::vector<float> first;
    for (int i = 0; i < 3; ++i)
        first.push_back(p.wave(i).m_fDisplayFactor);
    for (int k = 1; k <= 12; ++k) {
        p.engine.ReprocessAll();
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(p.wave(i).m_fDisplayFactor, first[size_t(i)]) << "processing " << k + 1 << " wave " << i;
    }
}
