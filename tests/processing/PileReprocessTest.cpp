// Rebuilding a pile from its raw waves, over generated step settings and waves: the steps never
// start from an earlier processing's head, so processing a pile again repeats the first
// processing bit for bit; every step keeps the drawn height once, so two commands that cancel
// each other give the pile back.
#include "PileAnalyze.h"
#include "PileAnalyzeTestSupport.h"
#include "StoredBytes.h"

#include <QFile>
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace xoq;
using namespace xoqtest;

namespace {

// Before main. RapidCheck reads RC_PARAMS once, when the first property starts: CI runs the
// properties on one seed, so that a failure there fails again on the next run, unless the user
// set RC_PARAMS (without a seed of its own, a random one).
const bool kDefaults = [] {
    setenv("RC_PARAMS", "seed=7301582946 max_success=1000", 0);
    return true;
}();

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
    // Per blow, when given: its last samples (how many) raised to a height (against the
    // pulse's 1), which the alignment moves out of the record.
    std::vector<std::pair<int, float>> tails;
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
        if (i < s.tails.size())
            for (int j = std::max(s.n - s.tails[i].first, 0); j < s.n; ++j)
                raw.m_arrSamples[size_t(j)] = s.scale * s.tails[i].second;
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

// Floats in the order of the number line, so that neighbours are one apart.
int64_t ordered(float f)
{
    int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i < 0 ? -int64_t(i & 0x7FFFFFFF) : int64_t(i);
}

int64_t ulpsApart(float a, float b) { return std::llabs(ordered(a) - ordered(b)); }

// Factor times largest magnitude, the drawn height, the same within float rounding.
bool keptHeight(const WaveState& is, const WaveState& was)
{
    const double drawn = double(is.factor) * maxAbs(is.samples);
    const double before = double(was.factor) * maxAbs(was.samples);
    return std::fabs(drawn - before) <= before * 0x1p-22;
}

void assertSameWaves(const std::vector<WaveState>& is, const std::vector<WaveState>& was, int64_t factorUlps)
{
    RC_ASSERT(is.size() == was.size());
    for (size_t i = 0; i < is.size(); ++i) {
        RC_LOG() << "wave " << i << " factor " << was[i].factor << " -> " << is[i].factor << " head " << was[i].head
                 << " -> " << is[i].head << "\n";
        RC_ASSERT(sameBits(is[i].samples, was[i].samples));
        RC_ASSERT(sameBits(is[i].head, was[i].head));
        RC_ASSERT(sameBits(is[i].toe, was[i].toe));
        RC_ASSERT(ulpsApart(is[i].factor, was[i].factor) <= factorUlps);
    }
}

std::string describe(const Setup& s)
{
    std::string d = "sensor " + std::to_string(s.sensor) + " integrate " + std::to_string(s.integrate) + " wavelet " +
                    std::to_string(s.wavelet) + " filter " + std::to_string(s.filter) + " " + std::to_string(s.low) +
                    "-" + std::to_string(s.high) + " smooth " + std::to_string(s.smooth) + " amp " +
                    std::to_string(s.ampKind) + " x" + std::to_string(s.ampFactor) + " from " +
                    std::to_string(s.ampStart) + " rotation " + std::to_string(s.rotation) + " auto " +
                    std::to_string(s.autoId) + " n " + std::to_string(s.n) + " scale " + std::to_string(s.scale) +
                    " factor " + std::to_string(s.factor);
    // Enough of every blow to write the case down again as a plain test.
    for (const Blow& b : s.blows)
        d += "\n  blow {" + std::to_string(b.head) + ", " + std::to_string(b.width) + ", " + std::to_string(b.echo) +
             ", " + std::to_string(b.echoAmp) + "f, " + std::to_string(b.drift) + "f, " + std::to_string(b.offset) +
             "f, " + std::to_string(b.seed) + ", " + std::to_string(b.headMark) + "f}";
    for (const auto& [length, height] : s.tails)
        d += "\n  tail {" + std::to_string(length) + ", " + std::to_string(height) + "f}";
    return d;
}

}  // namespace

// A processing never starts from an earlier one: with automatic identification the head is
// found on each restored wave before the steps read it, without it the marks stay where the
// user put them, also where the pile is integrated. So the first processing gives what every
// later one gives, bit for bit, and with automatic identification the marks the waves came
// with play no part.
RC_GTEST_PROP(Reprocess, EveryProcessingGivesWhatTheFirstGave, ())
{
    const Setup s = drawSetup();
    RC_LOG() << describe(s) << "\n";
    RC_TAG(s.autoId == 1 ? "heads found" : "marks kept");
    const auto p = makePile(s);
    p->engine.ReprocessAll();
    const std::vector<WaveState> first = state(*p);
    // Without identification every head stands where it was set, through the integration too.
    if (s.autoId != 1)
        for (size_t i = 0; i < s.blows.size(); ++i)
            RC_ASSERT(sameBits(first[i].head, s.blows[i].headMark));
    for (int k = 2; k <= 6; ++k) {
        p->engine.ReprocessAll();
        RC_LOG() << "processing " << k << " against 1\n";
        assertSameWaves(state(*p), first, 0);
    }
    if (s.autoId != 1)
        return;
    const auto other = makePile(s);
    for (size_t i = 0; i < s.blows.size(); ++i) {
        other->wave(int(i)).m_fHeadTime = drawFloat(0, s.n, 0.02f);
        other->wave(int(i)).m_fToeTime = drawFloat(0, 400, 0.05f);
    }
    other->engine.ReprocessAll();
    RC_LOG() << "from other marks against the first\n";
    assertSameWaves(state(*other), first, 0);
}

// Two commands that cancel each other, each followed by a processing from the raw waves, give
// the samples and marks back bit for bit and the display factor within one ulp, from the first
// processing on: the factor in between is rounded to a float once, and nothing of what it lost
// comes back. Only if the first command's processing kept the drawn height: one whose step
// flattened a wave below 0.0001 starts the height again at factor 1, and nothing brings the
// old one back.
RC_GTEST_PROP(Reprocess, CancellingCommandsGiveTheWavesBack, ())
{
    Setup s = drawSetup();
    s.scale = std::pow(10.0f, drawFloat(0, 3, 1.0f));
    const bool rotate = *rc::gen::arbitrary<bool>();
    if (!rotate)
        s.filter = -1;
    RC_LOG() << describe(s) << (rotate ? " rotated" : " filtered") << "\n";
    const auto p = makePile(s);
    p->engine.ReprocessAll();
    const std::vector<WaveState> processed = state(*p);
    CQevPileInfo& h = p->header();
    const int16_t k = int16_t(drawIn(1, 30) * *rc::gen::element(1, -1));
    if (rotate) {
        h.m_nRotation = int16_t(h.m_nRotation + k);
    } else {
        Setup f;
        drawFilter(f);
        h.m_nFilterType = f.filter;
        h.m_fLowCut = f.low;
        h.m_fHighCut = f.high;
    }
    p->engine.ReprocessAll();
    const std::vector<WaveState> between = state(*p);
    for (size_t i = 0; i < between.size(); ++i) {
        if (!keptHeight(between[i], processed[i])) {
            RC_TAG("drawn height started again by the first command");
            return;
        }
    }
    if (rotate)
        h.m_nRotation = int16_t(h.m_nRotation - k);
    else
        h.m_nFilterType = -1;
    p->engine.ReprocessAll();
    const std::vector<WaveState> back = state(*p);
    assertSameWaves(back, processed, 1);
    bool exact = true;
    for (size_t i = 0; i < back.size(); ++i)
        exact = exact && sameBits(back[i].factor, processed[i].factor);
    RC_TAG(exact ? "factor back exactly" : "factor back within one ulp");
}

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

// A velocity record under a band-stop filter: its baseline removal, faded in towards the head,
// moves the head it is faded towards. Started from the head an earlier processing left, each
// processing would send the head back and forth between samples 40 and 14.
TEST(Reprocess, HeadFoundAnewGivesTheSameWaveAtEveryProcessing)
{
    ::Setup s;
    s.sensor = 1;
    s.filter = 3;
    s.low = 2025.0f;
    s.high = 2125.0f;
    s.autoId = 1;
    s.n = 256;
    s.blows = {{40, 25, 133, -0.2f, -1.0f, -0.2f, 1, 0.0f}};
    const auto p = makePile(s);
    p->engine.ReprocessAll();
    const CPileData first = p->wave(0);
    for (int k = 2; k <= 5; ++k) {
        p->engine.ReprocessAll();
        const CPileData& w = p->wave(0);
        EXPECT_TRUE(sameBits(w.m_arrSamples, first.m_arrSamples)) << "processing " << k;
        EXPECT_TRUE(sameBits(w.m_fHeadTime, first.m_fHeadTime))
            << "processing " << k << ": head " << w.m_fHeadTime << " ms, first " << first.m_fHeadTime << " ms";
        EXPECT_TRUE(sameBits(w.m_fToeTime, first.m_fToeTime)) << "processing " << k;
        EXPECT_TRUE(sameBits(w.m_fDisplayFactor, first.m_fDisplayFactor))
            << "processing " << k << ": factor " << w.m_fDisplayFactor << ", first " << first.m_fDisplayFactor;
    }
}

// --- With the pile heads aligned

namespace {

constexpr float kInterval = 20.0f;  // us a sample, as the engine's test pile has it

// Where a time lies in samples.
double inSamples(float ms) { return double(ms) * 1000.0 / kInterval; }

// The sample a step reads for a head: the time in samples, truncated, in floats as the steps
// work it out.
int readSample(float ms) { return int(ms * 1000.0f / kInterval); }

std::vector<float> ownHeads(const Pile& p)
{
    std::vector<float> out;
    for (const CPileData& w : p.file.m_arrProcessed)
        out.push_back(CPileAnalyze::OwnHeadTime(w, p.file.m_Header.m_fInterval));
    return out;
}

// The pile file written and read again, as Save File and opening it do.
void reopen(Pile& p)
{
    const QByteArray bytes = storedBytes([&](Archive& ar) { p.file.Serialize(ar); });
    CQevFile read;
    withLoad(bytes, [&](Archive& ar) { read.Serialize(ar); });
    p.file = read;
}

enum class Op { Align, Process, Mark, Reopen };

// One pile's round of alignments, processings, marks and saves, with what each must give.
struct AlignRound {
    explicit AlignRound(const Setup& setup)
        : s(setup)
        , marksKept(setup.autoId != 1)
        , p(makePile(setup))
        , waves(int(setup.blows.size()))
    {
        for (const Blow& b : s.blows)
            marks.push_back(b.headMark);
        const auto ref = makePile(s);
        ref->engine.ReprocessAll();
        once = state(*ref);
    }

    void align()
    {
        RC_LOG() << "align\n";
        CPileAnalyze::AlignPileHeads(p->file);
        if (!settled)
            return;
        if (!onceAligned)
            onceAligned = state(*p);
        assertSameWaves(state(*p), *onceAligned, 0);
    }

    void process()
    {
        RC_LOG() << "process\n";
        for (const CPileData& w : p->file.m_arrProcessed) {
            seen.processedAligned = seen.processedAligned || w.m_nAlignShift > 0;
            seen.peakMovedOut = seen.peakMovedOut || w.m_fDroppedPeak > maxAbs(w.m_arrSamples);
        }
        p->engine.ReprocessAll();
        if (!once) {
            // The first processing since a mark: as a pile that never was aligned, with the
            // marks where they stand on the raw waves, gives it. Its display factor comes
            // from the ones before.
            const auto ref = makePile(s);
            for (int i = 0; i < waves; ++i)
                ref->wave(i).m_fHeadTime = marks[size_t(i)];
            ref->engine.ReprocessAll();
            const std::vector<WaveState> fresh = state(*ref), is = state(*p);
            for (int i = 0; i < waves; ++i) {
                RC_ASSERT(sameBits(is[size_t(i)].samples, fresh[size_t(i)].samples));
                RC_ASSERT(sameBits(is[size_t(i)].head, fresh[size_t(i)].head));
                RC_ASSERT(sameBits(is[size_t(i)].toe, fresh[size_t(i)].toe));
            }
            once = is;
        }
        assertSameWaves(state(*p), *once, 0);
        for (int i = 0; i < waves; ++i) {
            if (marksKept)
                RC_ASSERT(sameBits(p->wave(i).m_fHeadTime, marks[size_t(i)]));
            marks[size_t(i)] = p->wave(i).m_fHeadTime;
        }
        settled = true;
    }

    // On the samples shown, where the cursor is: on a sample or between two.
    void mark()
    {
        const int i = drawIn(0, waves - 1);
        const double at = drawIn(0, s.n - 1) + *rc::gen::element(0.0, 0.25, 0.5, 0.75);
        const float t = float(at) * kInterval / 1000.0f;
        CPileData& w = p->wave(i);
        const int shift = std::max<int>(w.m_nAlignShift, 0);
        RC_LOG() << "mark wave " << i << " at " << at << " shown, moved " << shift << "\n";
        seen.markedMoved = seen.markedMoved || shift > 0;
        CPileAnalyze::SetHeadMark(w, t, kInterval);
        RC_ASSERT(sameBits(w.m_fHeadTime, t));
        // Its own head is on the same place of the wave as it is where the raw wave has it.
        const float own = CPileAnalyze::OwnHeadTime(w, kInterval);
        const double want = std::max(at - shift, 0.0);
        RC_LOG() << "own head " << own << " ms, " << inSamples(own) << " samples, want " << want << "\n";
        RC_ASSERT(std::fabs(inSamples(own) - want) < 1e-3);
        // On a sample: on the sample as the head search writes a head found there.
        if (want == std::floor(want))
            RC_ASSERT(sameBits(own, float(int(want)) * kInterval / 1000));
        settled = false;
        if (!marksKept)
            return;  // the next processing finds the heads again
        marks[size_t(i)] = own;
        once.reset();
        onceAligned.reset();
    }

    void reopen()
    {
        RC_LOG() << "save and open again\n";
        const std::vector<WaveState> was = state(*p);
        const std::vector<float> ownWas = ownHeads(*p);
        for (const CPileData& w : p->file.m_arrProcessed)
            seen.savedAligned = seen.savedAligned || w.m_nAlignShift > 0;
        ::reopen(*p);
        assertSameWaves(state(*p), was, 0);
        const std::vector<float> ownIs = ownHeads(*p);
        for (int i = 0; i < waves; ++i)
            RC_ASSERT(sameBits(ownIs[size_t(i)], ownWas[size_t(i)]));
    }

    const Setup& s;
    const bool marksKept;
    const std::unique_ptr<Pile> p;
    const int waves;
    // The marks as found or set: a processing without the alignment leaves them so.
    std::vector<float> marks;
    // One processing of the pile as it came, never aligned; the first alignment of it.
    std::optional<std::vector<WaveState>> once, onceAligned;
    // The pile stands as the processing left it, or aligned from there: no mark set since.
    bool settled = false;
    struct {
        bool processedAligned = false, peakMovedOut = false, markedMoved = false, savedAligned = false;
    } seen;
};

}  // namespace

// The alignment is a way of showing the waves side by side: each wave keeps its own head as it
// was found or set, and the drawn height of the wave as it was before any alignment. So
// aligning before, between and after processings, a file saved while aligned and read again,
// and marks set by hand on moved waves change nothing a processing reads: every processing
// gives what the first one gave (since the pile came or a mark was set), bit for bit, and
// every alignment of it what the first alignment gave. Processing again without aligning is
// what turning the alignment off does: every mark stands where it was found or set. The marks
// lie on samples or between them, far apart across the blows, and some waves have their
// largest magnitude in the samples the alignment moves out.
RC_GTEST_PROP(Reprocess, TheAlignmentChangesNothingAProcessingReads, ())
{
    Setup s = drawSetup();
    while (s.blows.size() < 2) {  // one blow is never moved
        Blow b = s.blows.front();
        b.head = drawIn(20, s.n / 3);
        b.headMark = drawFloat(0, s.n / 2, 0.02f);
        s.blows.push_back(b);
    }
    const bool between = *rc::gen::arbitrary<bool>();
    for (Blow& b : s.blows) {
        if (between)
            b.headMark = drawFloat(0, s.n * 2, 0.005f);  // quarter samples
        if (*rc::gen::weightedElement<bool>({{1, true}, {2, false}}))
            s.tails.push_back({drawIn(1, 200), drawFloat(2, 40, 0.5f)});
        else
            s.tails.push_back({0, 0.0f});
    }
    RC_LOG() << describe(s) << "\n";
    RC_TAG(s.autoId != 1 ? "marks kept" : "heads found");
    AlignRound round(s);
    const int count = drawIn(1, 12);
    for (int k = 0; k < count; ++k) {
        switch (*rc::gen::weightedElement<Op>({{3, Op::Align}, {3, Op::Process}, {1, Op::Mark}, {1, Op::Reopen}})) {
        case Op::Align:
            round.align();
            break;
        case Op::Process:
            round.process();
            break;
        case Op::Mark:
            round.mark();
            break;
        case Op::Reopen:
            round.reopen();
            break;
        }
    }
    RC_CLASSIFY(round.seen.processedAligned, "processed while aligned");
    RC_CLASSIFY(round.seen.peakMovedOut, "largest magnitude moved out");
    RC_CLASSIFY(round.seen.markedMoved, "marked on a moved wave");
    RC_CLASSIFY(round.seen.savedAligned, "saved while aligned");
}

// A 40-sample velocity record at 20 us a sample, marks kept: the baseline removal and the
// rotation read the head's sample. The first wave's mark lies 18 samples before the latest, on
// sample 17 (0.34 ms), or between samples (0.35 ms, 17.5 samples before it); or the moved wave
// gets a mark by hand on the samples shown. Processed, aligned and processed again, each wave
// has the samples and the mark the first processing gave it, and each mark stands where it was
// set on the wave: not a trifle below its sample, not a whole sample off.
TEST(Reprocess, AMarkKeepsItsPlaceOnTheWaveThroughTheAlignment)
{
    struct Case {
        const char* what;
        float marks[2];  // ms, as found or set
        float byHand;    // ms on the samples shown of the moved wave; 0 none
        float own;       // ms: wave 0's own head after it all
        int sample;      // the sample a step reads for it
    } cases[] = {
        {"on a sample", {17 * kInterval / 1000, 35 * kInterval / 1000}, 0.0f, 17 * kInterval / 1000, 17},
        {"between samples", {0.35f, 0.70f}, 0.0f, 0.35f, 17},
        {"set by hand on a sample of the moved wave", {0.34f, 0.70f}, 30 * kInterval / 1000, 12 * kInterval / 1000, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::Setup s;
        s.sensor = 1;
        s.rotation = 20;
        s.autoId = 0;
        s.n = 40;
        s.blows = {{17, 6, 10, 0.4f, 1.0f, 0.1f, 3, c.marks[0]}, {35, 6, 4, -0.3f, -0.5f, 0.2f, 4, c.marks[1]}};
        const auto p = makePile(s);
        p->engine.ReprocessAll();
        if (c.byHand > 0.0f) {
            CPileAnalyze::AlignPileHeads(p->file);
            ASSERT_EQ(p->wave(0).m_nAlignShift, 18);
            CPileAnalyze::SetHeadMark(p->wave(0), c.byHand, kInterval);
            p->engine.ReprocessAll();
        }
        const std::vector<WaveState> first = state(*p);
        EXPECT_EQ(first[0].head, c.own) << "ms; " << inSamples(first[0].head) << " samples";
        EXPECT_EQ(readSample(first[0].head), c.sample);
        EXPECT_EQ(first[1].head, c.marks[1]);
        for (int k = 2; k <= 4; ++k) {
            CPileAnalyze::AlignPileHeads(p->file);
            ASSERT_GT(p->wave(0).m_nAlignShift, 0);
            p->engine.ReprocessAll();
            for (int i = 0; i < 2; ++i) {
                SCOPED_TRACE(testing::Message() << "processing " << k << " wave " << i);
                EXPECT_TRUE(sameBits(p->wave(i).m_arrSamples, first[size_t(i)].samples));
                EXPECT_TRUE(sameBits(p->wave(i).m_fHeadTime, first[size_t(i)].head)) << p->wave(i).m_fHeadTime;
                EXPECT_TRUE(sameBits(p->wave(i).m_fDisplayFactor, first[size_t(i)].factor));
            }
        }
    }
}

// A wave whose largest magnitude lies in its last samples, which the alignment moves out: the
// drawn height kept by a processing is that of the wave before any alignment, so aligning
// between processings, and saving and opening the pile while aligned, leave the display factor
// as the first processing made it.
TEST(Reprocess, TheDisplayFactorOfAWaveIsMeasuredBeforeTheAlignment)
{
    ::Setup s;
    s.sensor = 1;
    s.autoId = 1;
    s.n = 1024;
    s.factor = 1.0f;
    s.blows = {{100, 20, 250, 0.3f, 0.0f, 0.0f, 5, 0.0f}, {300, 20, 250, 0.3f, 0.0f, 0.0f, 6, 0.0f}};
    s.tails = {{60, 5.0f}, {0, 0.0f}};  // wave 0 moves 200 samples later
    const auto p = makePile(s);
    CPileAnalyze::AlignPileHeads(p->file);  // as opening the pile shows it
    p->engine.ReprocessAll();
    const float factor = p->wave(0).m_fDisplayFactor;
    const auto never = makePile(s);
    never->engine.ReprocessAll();
    EXPECT_EQ(factor, never->wave(0).m_fDisplayFactor) << "as a pile never aligned";
    for (int k = 2; k <= 5; ++k) {
        CPileAnalyze::AlignPileHeads(p->file);
        ASSERT_EQ(p->wave(0).m_nAlignShift, 200);
        if (k == 4)
            reopen(*p);
        p->engine.ReprocessAll();
        EXPECT_EQ(p->wave(0).m_fDisplayFactor, factor) << "processing " << k;
    }
}

// --- Editing the samples shown while the heads are aligned

namespace {

enum class Edit { ZeroBefore, ZeroFrom, Scale, Lower };

const char* nameOf(Edit e)
{
    switch (e) {
    case Edit::ZeroBefore:
        return "zero before";
    case Edit::ZeroFrom:
        return "cut after";
    case Edit::Scale:
        return "magnify";
    case Edit::Lower:
        return "offset";
    }
    return "";
}

// One edit of one wave at a place of the samples as they are shown: a sample position, a
// range of samples with a factor, or an amount.
struct EditAt {
    Edit kind;
    int wave;
    float position;  // zeroing
    int from, to;    // magnify
    float by;        // magnify: factor; offset: amount
};

void apply(CQevFile& f, const EditAt& e, int earlier)
{
    CPileData& w = f.m_arrProcessed[size_t(e.wave)];
    switch (e.kind) {
    case Edit::ZeroBefore:
        CPileAnalyze::ZeroBefore(w, e.position - float(earlier));
        break;
    case Edit::ZeroFrom:
        CPileAnalyze::ZeroFrom(w, e.position - float(earlier));
        break;
    case Edit::Scale:
        // A corner left of the samples shown stands on the first one, as the view takes it.
        CPileAnalyze::ScaleSamples(w, std::max(e.from - earlier, 0), e.to - earlier, e.by);
        break;
    case Edit::Lower:
        CPileAnalyze::LowerSamples(w, e.by);
        break;
    }
}

// The sample piles the program comes with, as their files hold them.
std::vector<CQevFile> samplePiles()
{
    std::vector<CQevFile> out;
    for (const char* name : {"1-1.QEV", "1-2.QEV", "1-3.QEV", "1-4.QEV"}) {
        QFile file(QStringLiteral(XOQ_SAMPLE_DIR "/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        CQevFile pile;
        withLoad(file.readAll(), [&](Archive& ar) { pile.Serialize(ar); });
        out.push_back(pile);
    }
    return out;
}

// A pile of several blows with heads of their own: a generated one, or a sample pile whose
// blows get heads set by hand, automatic identification off (each sample pile's blows share
// one head).
std::unique_ptr<Pile> drawAlignedPile(std::string& what)
{
    static const std::vector<CQevFile> samples = samplePiles();
    RC_PRE(!samples.empty());
    const int which = drawIn(-1, int(samples.size()) - 1);
    if (which < 0 || samples[size_t(which)].m_nWaves < 2) {
        Setup s = drawSetup();
        while (s.blows.size() < 2) {
            Blow b = s.blows.front();
            b.head = drawIn(20, s.n / 3);
            b.headMark = drawFloat(0, s.n / 2, 0.02f);
            s.blows.push_back(b);
        }
        for (Blow& b : s.blows) {
            b.headMark = drawFloat(0, s.n * 2, 0.005f);
            if (*rc::gen::weightedElement<bool>({{1, true}, {2, false}}))
                s.tails.push_back({drawIn(1, 200), drawFloat(2, 40, 0.5f)});
            else
                s.tails.push_back({0, 0.0f});
        }
        what = describe(s);
        return makePile(s);
    }
    auto p = std::make_unique<Pile>(0);
    p->file = samples[size_t(which)];
    const float perSample = p->header().m_fInterval / 1000.0f;
    what = "sample pile " + std::to_string(which + 1) + ", heads";
    for (int i = 0; i < p->file.m_nWaves; ++i) {
        p->wave(i).m_fHeadTime = drawFloat(20, 400, 0.25f) * perSample;
        what += " " + std::to_string(p->wave(i).m_fHeadTime);
    }
    // The largest value in the last samples, where the alignment moves it out, now and then.
    p->header().m_nRotation = *rc::gen::element<int16_t>(0, 0, 20, 300);
    what += " rotation " + std::to_string(p->header().m_nRotation);
    p->bind(1, 0, 0);
    return p;
}

EditAt drawEdit(const CQevFile& aligned)
{
    EditAt e{};
    e.kind = *rc::gen::element(Edit::ZeroBefore, Edit::ZeroFrom, Edit::Scale, Edit::Lower);
    // Mostly a wave the alignment moved.
    std::vector<int> moved;
    for (int i = 0; i < aligned.m_nWaves; ++i)
        if (aligned.m_arrProcessed[size_t(i)].m_nAlignShift > 0)
            moved.push_back(i);
    const bool onMoved = !moved.empty() && *rc::gen::weightedElement<bool>({{4, true}, {1, false}});
    e.wave = onMoved ? *rc::gen::elementOf(moved) : drawIn(0, aligned.m_nWaves - 1);
    const CPileData& w = aligned.m_arrProcessed[size_t(e.wave)];
    const int n = w.usableSamples();
    const int shift = w.m_nAlignShift;
    // Within the samples shown, on a sample or between two, up to the end of the last one; or
    // past them, beyond where the samples moved out would stand (a cursor right of a wave
    // drawn shorter than the band). Between the two a zeroing would take some of the samples
    // moved out and not others, which their largest magnitude cannot tell apart.
    const float fraction = *rc::gen::element(0.0f, 0.25f, 0.5f, 1.0f);
    if (*rc::gen::weightedElement<bool>({{4, true}, {1, false}}))
        e.position = float(drawIn(0, n - 1)) + fraction;
    else
        e.position = float(n + shift + drawIn(0, 50)) + fraction;
    // The range reaches into the wave beyond the samples in front of it.
    e.to = drawIn(std::min(shift, n - 1), n - 1);
    e.from = drawIn(0, e.to);
    const float largest = maxAbs(w.m_arrSamples);
    e.by = e.kind == Edit::Scale ? float(drawIn(-9, 20)) * 0.1f + 1.0f
                                 : largest * drawFloat(-300, 300, 0.01f);
    return e;
}

}  // namespace

// While the heads are aligned, the edits of the samples shown (zero before the cursor, cut
// after it, magnify an area, offset the trace) act on each wave as a whole, the samples the
// alignment moved out included: made aligned and then the alignment turned off, an edit gives
// the pile the same edit made at the same place of the wave with the alignment off gives it, as
// the next processing shows it (every update processes the pile again while the alignment is
// off): the samples, the marks and the display factors, which keep the drawn height of the wave
// as edited. On generated piles and on the sample piles, with heads of their own.
RC_GTEST_PROP(Reprocess, AnEditWhileAlignedIsTheSameEditOfTheWaveUnaligned, ())
{
    std::string what;
    const auto p = drawAlignedPile(what);
    RC_LOG() << what << "\n";
    p->engine.ReprocessAll();
    CPileAnalyze::AlignPileHeads(p->file);
    const CQevFile aligned = p->file;
    const EditAt e = drawEdit(aligned);
    const int shift = aligned.m_arrProcessed[size_t(e.wave)].m_nAlignShift;
    RC_LOG() << nameOf(e.kind) << " on wave " << e.wave << " moved " << shift << ": at " << e.position << ", from "
             << e.from << " to " << e.to << ", by " << e.by << "\n";
    RC_TAG(nameOf(e.kind));
    RC_CLASSIFY(what.rfind("sample pile", 0) == 0, "a sample pile");
    RC_CLASSIFY(shift > 0, "on a moved wave");
    RC_CLASSIFY(aligned.m_arrProcessed[size_t(e.wave)].m_fDroppedPeak >
                    maxAbs(aligned.m_arrProcessed[size_t(e.wave)].m_arrSamples),
                "largest magnitude moved out");

    apply(p->file, e, 0);
    p->engine.ReprocessAll();  // the alignment turned off
    const std::vector<WaveState> editedAligned = state(*p);

    p->file = aligned;
    p->engine.ReprocessAll();  // the alignment turned off
    apply(p->file, e, shift);
    p->engine.ReprocessAll();  // the next update
    assertSameWaves(editedAligned, state(*p), 0);
}
