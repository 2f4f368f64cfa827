// Writes the bundled sample project: a project file and four pile files as a field test
// leaves them, one pile of each integrity class: a sound pile, a pile with a bulge, a necked
// pile and a broken pile.
//
// Each blow is the velocity at the pile head after a hand hammer's half-sine impact, as 1-D
// wave theory gives it: a drop of impedance (neck, break, a free toe in soft soil) sends the
// impact back with its own sign, a rise of impedance (bulge) with the opposite sign; the
// shaft's soil resistance pulls the trace below zero until the toe echo; every echo decays
// and widens with the way it travelled; the sensor adds noise, an offset and a little drift.
// Two piles were recorded with a velocity sensor, two with an accelerometer (integrated on
// replay).
//
// The marks are where the program's own processing puts them: the processed waves are made
// by the processing engine from the raw ones, every head is the engine's own head
// identification of its wave (with automatic identification on and off), all blows of a pile
// have their head on the same sample, so lining the heads up moves nothing, and in every blow
// the toe and defect echoes peak on the samples of the toe and defect marks. Opening,
// processing and marking a sample pile therefore moves nothing the user did not move. The
// noise is seeded: every run writes the same bytes.
//
//   make_sample_project <folder>
#include "common/Helpers.h"
#include "platform/FileIo.h"
#include "processing/PileAnalyze.h"
#include "records/DlxFile.h"
#include "records/QevFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace xoq;

namespace {

enum class Defect { None, Bulge, Neck, Break };

struct PileRecipe {
    const char* file;
    const char* pileNo;
    float length;        // m
    int16_t velocity;    // m/s
    int16_t diameter;    // mm
    int16_t sensor;      // 1 velocity, 2 acceleration
    int blows;
    double pulseMs;      // width of the hammer's half-sine
    double decay;        // soil damping, 1/m of depth (the echo travels down and back)
    double shaft;        // depth of the sag the shaft resistance pulls just after the impact, relative to it
    double toeEcho;      // reflection at the toe; 0 when the toe is not seen
    Defect defect;
    double defectDepth;  // m, the top of the defect
    double defectSpan;   // m, its extent along the pile (neck or bulge)
    double defectEcho;   // magnitude of its reflection coefficient
    int16_t defectType;  // mark type: 0 reduction, 1 expansion, 2 broken
    int16_t severity;    // mark severity: 0 slight, 1 general, 2 serious
    double noise;        // standard deviation, relative to the impact
    unsigned seed;
    int16_t hour, minute;
};

const PileRecipe kPiles[] = {
    // A sound bored pile: the toe comes back clearly.
    {"1-1.QEV", "1-1", 12.0f, 3800, 800, 1, 3, 1.0, 0.020, 0.22, 0.55, Defect::None, 0, 0, 0, -1, 0, 0.008, 11, 9,
     12},
    // A neck at 6 m: an echo of the impact's sign, then the opposite one where the full section
    // resumes; the toe still shows, weaker.
    {"1-2.QEV", "1-2", 15.0f, 3650, 1000, 2, 2, 1.1, 0.018, 0.18, 0.50, Defect::Neck, 6.0, 0.8, 0.30, 0, 1, 0.007, 23,
     9, 41},
    // A slight bulge at 4 m: first the opposite sign, then the impact's.
    {"1-3.QEV", "1-3", 9.5f, 4050, 600, 1, 3, 0.9, 0.025, 0.25, 0.60, Defect::Bulge, 4.0, 1.0, 0.18, 1, 0, 0.007, 37,
     10, 17},
    // A break at 7.2 m: the impact rings between the head and the break; the toe is not seen.
    {"1-4.QEV", "1-4", 18.0f, 3550, 1200, 2, 1, 1.2, 0.015, 0.15, 0.0, Defect::Break, 7.2, 0, 0.62, 2, 2, 0.007, 41,
     10, 55},
};

constexpr int kSamples = 1024;
constexpr int kPreTrigger = 64;    // samples kept before the trigger
constexpr int kOnset = 60;         // the impact starts a little before the trigger sample
constexpr int16_t kGain = 10;
constexpr double kImpact = 0.6;    // peak head velocity, cm/s
constexpr double kWidening = 0.012;  // relative widening of an echo per metre of depth
constexpr double kShaftReach = 0.35;  // depth over which the shaft's sag recovers, part of the length
constexpr double kNoiseMs = 0.1;     // time constant of the noise's two low-pass stages
const char* const kLanguage = ":/lang/1033/Language_Eng.ini";

// A half sine of the given width centred on c (all in ms).
double pulse(double t, double c, double width)
{
    const double u = t - c + width / 2;
    if (u <= 0.0 || u >= width)
        return 0.0;
    return std::sin(M_PI * u / width);
}

// Echoes of one blow, as delays from the impact's peak (ms) with their amplitudes and widths.
// group 1 is the defect's, group 2 the toe's; order counts the trips to the defect, so that a
// correction of the defect's delay moves a multiple echo by as many times.
struct Echo {
    double delay;
    double amplitude;
    double width;
    int group;
    int order;
};

double travel(const PileRecipe& p, double depth) { return 2000.0 * depth / p.velocity; }
double damping(const PileRecipe& p, double depth) { return std::exp(-2.0 * p.decay * depth); }
double widened(const PileRecipe& p, double depth) { return p.pulseMs * (1.0 + kWidening * depth); }

std::vector<Echo> echoes(const PileRecipe& p, double recordMs)
{
    std::vector<Echo> out;
    auto add = [&](double depth, double r, int group, int order) {
        out.push_back({travel(p, depth), r * damping(p, depth), widened(p, depth), group, order});
    };
    double toe = p.toeEcho;
    const double d = p.defectDepth, r = p.defectEcho;
    switch (p.defect) {
    case Defect::None:
        break;
    case Defect::Neck:
    case Defect::Bulge: {
        // A drop of impedance reflects the velocity with its sign, a rise with the opposite.
        const double s = p.defect == Defect::Neck ? 1.0 : -1.0;
        add(d, s * r, 1, 1);
        add(d + p.defectSpan, -s * r * (1 - r * r), 1, 1);
        add(2 * d, r * r, 1, 2);
        toe *= (1 - r * r) * (1 - r * r);
        break;
    }
    case Defect::Break:
        // The free head sends every echo down again: the same sign each trip, weaker.
        for (int n = 1; travel(p, n * d) < recordMs; ++n)
            add(n * d, std::pow(r, n), 1, n);
        break;
    }
    if (toe > 0)
        add(p.length, toe, 2, 1);
    return out;
}

// Normal deviates from the generator's raw numbers, the same with every standard library.
class Noise {
public:
    explicit Noise(unsigned seed) : m_rng(seed) {}
    double uniform() { return (double(m_rng() >> 5) * 67108864.0 + double(m_rng() >> 6)) / 9007199254740992.0; }
    double normal()
    {
        const double u = 1.0 - uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * uniform());
    }

private:
    std::mt19937 m_rng;
};

// How far the generator moves the blows and echoes to bring them onto the marks.
struct Timing {
    std::vector<double> shift;  // per blow, ms
    std::vector<unsigned> take; // per blow: which noise it gets
    std::vector<double> defect; // per blow, ms per trip to the defect
    std::vector<double> toe;    // per blow, ms
};

// Velocity at the pile head for blow b, cm/s.
std::vector<double> headVelocity(const PileRecipe& p, int b, double dtMs, const Timing& tm)
{
    Noise rng(p.seed * 1000u + tm.take[size_t(b)] * 10u + unsigned(b));
    const double strength = 0.85 + 0.3 * rng.uniform();
    const double offset = 0.02 * (2 * rng.uniform() - 1);
    const double drift = 0.03 * (2 * rng.uniform() - 1);
    const double recordMs = kSamples * dtMs;
    const double peak = kOnset * dtMs + p.pulseMs / 2 + tm.shift[size_t(b)];
    const std::vector<Echo> list = echoes(p, recordMs);

    // The shaft resistance as many small echoes of the opposite sign along the pile; the
    // soil's grip on the upper part dominates, so the sag recovers on the way to the toe.
    const double dz = 0.2;
    const int elements = int(std::lround(p.length / dz));
    const double weight = p.shaft * travel(p, dz) / (p.pulseMs * 2 / M_PI);

    std::vector<double> v(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double t = i * dtMs;
        double x = pulse(t, peak, p.pulseMs);
        for (int k = 0; k < elements; ++k) {
            const double z = (k + 0.5) * dz;
            x -= weight * std::exp(-z / (kShaftReach * p.length)) * pulse(t, peak + travel(p, z), widened(p, z));
        }
        for (const Echo& e : list) {
            const double moved = e.group == 1 ? e.order * tm.defect[size_t(b)] : tm.toe[size_t(b)];
            x += e.amplitude * pulse(t, peak + e.delay + moved, e.width);
        }
        v[size_t(i)] = kImpact * strength * x;
    }
    // The sensor's noise, limited to a few kilohertz as its amplifier passes it.
    std::vector<double> noise(kSamples);
    const double keep = std::exp(-dtMs / kNoiseMs);
    double a = 0.0, c = 0.0, power = 0.0;
    for (int i = -200; i < kSamples; ++i) {
        a = keep * a + (1 - keep) * rng.normal();
        c = keep * c + (1 - keep) * a;
        if (i >= 0) {
            noise[size_t(i)] = c;
            power += c * c;
        }
    }
    const double rms = std::sqrt(power / kSamples);
    for (int i = 0; i < kSamples; ++i)
        v[size_t(i)] += kImpact * (p.noise * noise[size_t(i)] / rms + offset + drift * i / kSamples);
    return v;
}

void setText(char* field, int width, const char* utf8)
{
    CQevPileInfo::SetField(field, width, QString::fromUtf8(utf8));
}
template <int N>
void setText(char (&field)[N], const char* utf8)
{
    setText(field, N, utf8);
}

CQevFile makeHeader(const PileRecipe& p)
{
    CQevFile pile;
    CQevPileInfo& h = pile.m_Header;
    h.SetDefaults();
    setText(h.m_szProjectName, "Block A");
    setText(h.m_szPileNo, p.pileNo);
    setText(h.m_szPourDate, "2019年09月02日");
    setText(h.m_szTestDate, "2019年10月15日");
    h.m_nPileType = 0;
    h.m_nDiameter = p.diameter;
    h.m_fLength = p.length;
    h.m_nVelocity = p.velocity;
    h.m_nPresetVelocity = p.velocity;
    h.m_nSamples = kSamples;
    h.m_fInterval = CalcSampleInterval(p.length, p.velocity, kSamples);
    h.m_nSensorType = p.sensor;
    h.m_fSensitivity = p.sensor == 1 ? 20.0f : 10.0f;
    h.m_fSensitivity2 = h.m_fSensitivity;
    h.m_nGain = kGain;
    h.m_nDelayPoints = -kPreTrigger;
    h.m_nBlowCount = int16_t(p.blows);
    h.m_nCurWave = 0;
    h.m_nChannelMode = 0;
    h.m_nIntegrate = p.sensor == 1 ? 0 : 1;
    h.m_nStrengthGrade = 30;
    h.m_nToeType = 0;
    h.m_nTestHour = p.hour;
    h.m_nTestMinute = p.minute;
    if (p.defect != Defect::None) {
        CFlaw flaw;
        flaw.m_nType = p.defectType;
        flaw.m_fPosition = h.ConvertByVelocity(float(p.defectDepth), 1);
        flaw.m_nSeverity = p.severity;
        h.m_Flaws.push_back(flaw);
        h.m_nFlawCount = 1;
        h.m_nIntegrityClass = int16_t(1 + p.severity);
    } else {
        h.m_nIntegrityClass = 0;
    }
    h.GetFlawDescription(2, QString::fromLatin1(kLanguage));
    return pile;
}

CPileAnalyze engineFor(CQevFile& pile, int autoIdentify)
{
    CPileAnalyze engine;
    engine.m_pPile = &pile;
    engine.m_pHeader = &pile.m_Header;
    engine.m_nCurWave = 0;
    engine.m_bAllWaves = 1;
    engine.m_bAutoIdentify = autoIdentify;
    return engine;
}

// The raw waves of the recipe with the given timing, processed by the engine from the heads
// given, in samples.
CQevFile build(const PileRecipe& p, const Timing& tm, const std::vector<int>& heads)
{
    CQevFile pile = makeHeader(p);
    const CQevPileInfo& h = pile.m_Header;
    const double dtMs = h.m_fInterval / 1000.0;
    for (int b = 0; b < p.blows; ++b) {
        const std::vector<double> v = headVelocity(p, b, dtMs, tm);
        CPileData w;
        w.m_nSamples = kSamples;
        w.m_arrSamples.resize(kSamples);
        const double scale = h.m_fSensitivity * kGain;
        for (int i = 0; i < kSamples; ++i) {
            // An accelerometer sees the change of the velocity: (cm/s) per ms.
            const double x = p.sensor == 1 ? v[size_t(i)] : i + 1 < kSamples ? (v[size_t(i) + 1] - v[size_t(i)]) / dtMs : 0.0;
            w.m_arrSamples[size_t(i)] = float(x * scale);
        }
        w.m_fHeadTime = heads[size_t(b)] * h.m_fInterval / 1000;
        w.m_fToeTime = h.ConvertByVelocity(h.m_fLength, 1);
        w.m_nSelected = b == 0 ? 1 : 0;
        w.m_nGain = kGain;
        w.m_nFftLength = 1024;
        pile.m_arrRaw.push_back(w);
    }
    pile.m_nWaves = int16_t(p.blows);
    pile.m_arrProcessed = pile.m_arrRaw;
    CPileAnalyze engine = engineFor(pile, 1);
    engine.ReprocessAll();
    pile.m_Header.m_fHeadTime = pile.m_arrProcessed[0].m_fHeadTime;
    pile.m_Header.m_fToeTime = pile.m_arrProcessed[0].m_fToeTime;
    return pile;
}

int headSample(const CQevFile& pile, int b)
{
    return int(std::lround(pile.m_arrProcessed[size_t(b)].m_fHeadTime * 1000.0 / pile.m_Header.m_fInterval));
}

// Whether processing finds the head of blow b where it is stored and gives the same wave, with
// automatic head identification on and off. On, the steps start from the head found on the
// restored wave; off, from the stored one (an integrated record has its head found by the
// integration, before the baseline is removed): both must lead to the same samples and head.
bool settled(const CQevFile& pile, int b, int head)
{
    if (headSample(pile, b) != head)
        return false;
    CQevFile off = pile;
    CPileAnalyze engine = engineFor(off, 0);
    engine.ReprocessAll();
    return headSample(off, b) == head
        && off.m_arrProcessed[size_t(b)].m_arrSamples == pile.m_arrProcessed[size_t(b)].m_arrSamples;
}

// The sample of the strongest lobe of the given sign within half a pulse of target; -1 when
// it lies on the edge of that window (no peak there).
int peakNear(const CPileData& w, double target, int sign, int halfWindow)
{
    const int from = int(std::lround(target)) - halfWindow, to = int(std::lround(target)) + halfWindow;
    int best = from;
    for (int i = from; i <= to; ++i)
        if (sign * w.m_arrSamples[size_t(i)] > sign * w.m_arrSamples[size_t(best)])
            best = i;
    return best == from || best == to ? -1 : best;
}

bool sameMarks(const CQevFile& a, const CQevFile& b)
{
    for (int i = 0; i < a.m_nWaves; ++i) {
        const CPileData& x = a.m_arrProcessed[size_t(i)];
        const CPileData& y = b.m_arrProcessed[size_t(i)];
        if (x.m_fHeadTime != y.m_fHeadTime || x.m_fToeTime != y.m_fToeTime || x.m_arrSamples != y.m_arrSamples)
            return false;
    }
    return true;
}

// Brings the heads of every blow onto one sample that the engine's own identification finds
// there, and the echoes' peaks onto the toe and defect marks. Fails when they do not settle.
bool makePile(const PileRecipe& p, CQevFile& out)
{
    const CQevFile header = makeHeader(p);
    const double dtMs = header.m_Header.m_fInterval / 1000.0;
    const int halfPulse = int(p.pulseMs / 2 / dtMs);
    // The first blow settles on a head of its own; every other blow is brought onto it.
    int head = int(std::lround(kOnset + p.pulseMs / 2 / dtMs));
    std::vector<int> heads(size_t(p.blows), head);
    Timing tm;
    tm.shift.assign(size_t(p.blows), 0.0);
    tm.take.assign(size_t(p.blows), 0);
    tm.defect.assign(size_t(p.blows), 0.0);
    tm.toe.assign(size_t(p.blows), 0.0);
    std::vector<int> misses(size_t(p.blows), 0);
    for (int round = 0; round < 1000; ++round) {
        CQevFile pile = build(p, tm, heads);
        // The baseline the replay removes fades in towards the stored head, and near the top
        // of the impact the noise decides between neighbouring samples: a blow is moved by
        // fractions of a sample, or gets the noise of another take, until processing finds
        // its head where it is stored, on the first blow's sample.
        bool moved = false;
        for (int b = 0; b < p.blows; ++b) {
            const double from = tm.shift[size_t(b)];
            for (int k = 1; !settled(pile, b, head); ++k) {
                if (k > 40) {
                    k = 1;
                    if (++tm.take[size_t(b)] > 60) {
                        std::fprintf(stderr, "%s: blow %d never finds its head\n", p.file, b + 1);
                        return false;
                    }
                }
                tm.shift[size_t(b)] = from + (k % 2 ? 1 : -1) * ((k + 1) / 2) * 0.05 * dtMs;
                if (b == 0) {
                    // The first blow chooses the head: where processing puts it now.
                    head = headSample(build(p, tm, heads), 0);
                    heads.assign(size_t(p.blows), head);
                }
                pile = build(p, tm, heads);
                moved = true;
            }
        }
        // Each blow's echoes are brought onto the marks as they stand from its own head.
        const CQevPileInfo& h = pile.m_Header;
        for (int b = 0; b < p.blows; ++b) {
            const CPileData& w = pile.m_arrProcessed[size_t(b)];
            auto onMark = [&](double markMs, int sign, double& correction, const char* what) {
                const double target = head + markMs * 1000.0 / h.m_fInterval;
                const int k = peakNear(w, target, sign, halfPulse);
                if (k < 0) {
                    std::fprintf(stderr, "%s: no %s echo near its mark in blow %d\n", p.file, what, b + 1);
                    return false;
                }
                // On the mark's nearest sample. On a wide echo's top the noise decides between
                // neighbouring samples: the last steps are small, and a blow whose echo keeps
                // missing the sample gets the noise of another take.
                const double off = target - k;
                if (std::lround(target) != k) {
                    correction += (std::fabs(off) > 3 ? std::clamp(0.5 * off, -2.0, 2.0) : off > 0 ? 0.1 : -0.1) * dtMs;
                    if (++misses[size_t(b)] > 30) {
                        misses[size_t(b)] = 0;
                        ++tm.take[size_t(b)];
                    }
                    moved = true;
                }
                return true;
            };
            if (p.toeEcho > 0 && !onMark(h.ConvertByVelocity(h.m_fLength, 1), 1, tm.toe[size_t(b)], "toe"))
                return false;
            if (p.defect != Defect::None
                && !onMark(h.m_Flaws[0].m_fPosition, p.defect == Defect::Bulge ? -1 : 1, tm.defect[size_t(b)], "defect"))
                return false;
        }
        if (moved)
            continue;
        // Processing it again, with automatic identification on or off, must change nothing.
        for (int autoIdentify : {1, 0}) {
            CQevFile again = pile;
            CPileAnalyze engine = engineFor(again, autoIdentify);
            engine.ReprocessAll();
            if (!sameMarks(pile, again)) {
                std::fprintf(stderr, "%s: processing again moves a mark\n", p.file);
                return false;
            }
        }
        out = pile;
        return true;
    }
    std::fprintf(stderr, "%s: the marks do not settle\n", p.file);
    return false;
}

bool store(const QString& path, const std::function<void(Archive&)>& body)
{
    const FileStatus st = storeWithArchive(path, body);
    if (!st)
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(st.message));
    return bool(st);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_project <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }

    CDlxFile project;
    CQevComInfo& info = project.m_Info;
    info.SetDefaults();
    setText(info.m_szProjectName, "Sample Project");
    setText(info.m_szProjectAddress, "12 Harbour Road");
    setText(info.m_szDesignUnit, "North Design Institute");
    setText(info.m_szConstructionUnit, "City Foundation Works");
    setText(info.m_szBuildingUnit, "Harbour Development Ltd.");
    setText(info.m_szSupervisionUnit, "Civil Supervision Office");
    setText(info.m_szTestingUnit, "Foundation Testing Centre");
    setText(info.m_szTester, "J. Smith");
    setText(info.m_szInstrumentModel, "K460");
    setText(info.m_szCommissionDate, "2019年10月08日");
    setText(info.m_szStartDate, "2019年09月02日");
    setText(info.m_szReportDate, "2019年10月21日");
    setText(info.m_szReportNo, "LS-2019-017");
    setText(info.m_szStructureType, "Frame");
    info.m_nStoreys = 6;
    info.m_nPileType = 0;
    info.m_fDiameter = 1000.0f;
    info.m_fDesignLength = 15.0f;
    info.m_nStrengthGrade = 30;

    // Every pile is made before anything is written: a recipe that fails leaves the folder as it was.
    std::vector<CQevFile> piles(std::size(kPiles));
    for (size_t i = 0; i < std::size(kPiles); ++i)
        if (!makePile(kPiles[i], piles[i]))
            return 1;

    for (size_t i = 0; i < std::size(kPiles); ++i) {
        const PileRecipe& p = kPiles[i];
        CQevFile& pile = piles[i];
        if (!store(folder + u'/' + QLatin1String(p.file), [&pile](Archive& ar) { pile.Serialize(ar); }))
            return 1;
        CQevFileInfo entry;
        setText(entry.m_szFileName, p.file);
        entry.m_nValid = 1;
        project.m_arrEntries.push_back(entry);
        project.m_arrPileInfo.push_back(pile.m_Header);
    }
    project.m_nEntries = int16_t(project.m_arrEntries.size());
    info.m_nEntryCount = project.m_nEntries;
    info.m_nTotalPiles = project.m_nEntries;
    project.BuildSelectedList();
    project.UpdateStatistics();

    if (!store(folder + QStringLiteral("/Sample.DLX"), [&project](Archive& ar) { project.Serialize(ar); }))
        return 1;
    std::printf("wrote %s/Sample.DLX and %d pile files\n", qPrintable(folder), int(std::size(kPiles)));
    return 0;
}
