// Writes the bundled sample project: a project file and a few pile files of synthetic but
// realistic records. Each blow has a head pulse, the toe reflection at 2L/c, a little noise
// and drift; one pile has a necking with its reflection and a weaker toe echo. Two piles
// were recorded with a velocity sensor, two with an acceleration sensor (integrated on
// replay). The processed waves are made by the processing engine from the raw ones.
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
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace xoq;

namespace {

struct PileRecipe {
    const char* file;
    const char* pileNo;
    float length;       // m
    int16_t velocity;   // m/s
    int16_t sensor;     // 1 velocity, 2 acceleration
    int blows;
    float defectDepth;  // m; 0 for a sound pile
    int16_t diameter;   // mm
    int16_t integrityClass;
    unsigned seed;
};

const PileRecipe kPiles[] = {
    {"1-1.QEV", "1-1", 12.0f, 3800, 1, 3, 0.0f, 800, 0, 11},
    {"1-2.QEV", "1-2", 15.0f, 3600, 2, 2, 6.0f, 1000, 1, 23},
    {"1-3.QEV", "1-3", 10.0f, 4000, 1, 2, 0.0f, 600, 0, 37},
    {"1-4.QEV", "1-4", 18.0f, 3500, 2, 3, 0.0f, 1200, 0, 41},
};

constexpr int kSamples = 1024;
constexpr int kPreTrigger = 64;  // samples kept before the trigger
constexpr int16_t kGain = 10;

// A smooth pulse of the given width (ms) starting at t0 (ms): a half sine.
double halfSine(double t, double t0, double width)
{
    if (t < t0 || t > t0 + width)
        return 0.0;
    return std::sin(M_PI * (t - t0) / width);
}

// Particle velocity at the pile head (arbitrary units, peak about 1).
std::vector<double> headVelocity(const PileRecipe& p, double dtMs, double amplitude, std::mt19937& rng)
{
    const double t0 = kPreTrigger * dtMs;
    const double width = 1.0;  // ms, a light hand hammer
    const double toe = 2000.0 * p.length / p.velocity;
    std::normal_distribution<double> noise(0.0, 0.012);
    const double drift = std::uniform_real_distribution<double>(-0.03, 0.03)(rng);
    std::vector<double> v(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double t = i * dtMs;
        double x = halfSine(t, t0, width);
        // The soil's resistance pulls the trace below zero after the impact.
        x -= 0.18 * halfSine(t, t0 + width, 2.5 * width);
        double toeEcho = 0.32 * std::exp(-0.03 * p.length);
        if (p.defectDepth > 0) {
            const double d = 2000.0 * p.defectDepth / p.velocity;
            // A necking reflects with the impact's sign, once and again after twice the way.
            x += 0.30 * halfSine(t, t0 + d, 1.15 * width);
            x += 0.09 * halfSine(t, t0 + 2 * d, 1.3 * width);
            toeEcho *= 0.55;
        }
        // A free toe reflects the velocity with the same sign, broadened by the travel.
        x += toeEcho * halfSine(t, t0 + toe, 1.4 * width);
        x += noise(rng) + drift * t / (kSamples * dtMs);
        v[size_t(i)] = amplitude * x;
    }
    return v;
}

CPileData rawWave(const std::vector<double>& values, float headMs, float toeMs, bool selected)
{
    CPileData w;
    w.m_nSamples = int16_t(values.size());
    w.m_arrSamples.assign(values.begin(), values.end());
    w.m_fHeadTime = headMs;
    w.m_fToeTime = toeMs;
    w.m_nSelected = selected ? 1 : 0;
    w.m_nGain = kGain;
    w.m_nFftLength = 1024;
    return w;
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

CQevFile makePile(const PileRecipe& p)
{
    CQevFile pile;
    CQevPileInfo& h = pile.m_Header;
    h.SetDefaults();
    setText(h.m_szProjectName, "Block A");
    setText(h.m_szPileNo, p.pileNo);
    setText(h.m_szPourDate, "2023年02月10日");
    setText(h.m_szTestDate, "2023年03月15日");
    h.m_nPileType = 0;
    h.m_nDiameter = p.diameter;
    h.m_fLength = p.length;
    h.m_nVelocity = p.velocity;
    h.m_nPresetVelocity = p.velocity;
    h.m_nSamples = kSamples;
    h.m_fInterval = CalcSampleInterval(p.length, p.velocity, kSamples);
    h.m_nSensorType = p.sensor;
    h.m_fSensitivity = p.sensor == 1 ? 20.0f : 1.0f;
    h.m_fSensitivity2 = h.m_fSensitivity;
    h.m_nGain = kGain;
    h.m_nDelayPoints = -kPreTrigger;
    h.m_nBlowCount = int16_t(p.blows);
    h.m_nCurWave = 0;
    h.m_nChannelMode = 0;
    h.m_nIntegrate = p.sensor == 1 ? 0 : 1;
    h.m_nIntegrityClass = p.integrityClass;
    h.m_nStrengthGrade = 30;
    h.m_nToeType = 0;
    h.m_nTestHour = 10;
    h.m_nTestMinute = 20;

    const double dtMs = h.m_fInterval / 1000.0;
    const float headMs = float(kPreTrigger * dtMs);
    const float toeMs = 2000.0f * p.length / p.velocity;
    h.m_fHeadTime = headMs;
    h.m_fToeTime = toeMs;
    if (p.defectDepth > 0) {
        CFlaw flaw;
        flaw.m_nType = 0;
        flaw.m_fPosition = 2000.0f * p.defectDepth / p.velocity;
        flaw.m_nSeverity = 1;
        h.m_Flaws.push_back(flaw);
        h.m_nFlawCount = 1;
    }

    std::mt19937 rng(p.seed);
    std::uniform_real_distribution<double> strength(0.85, 1.15);
    for (int b = 0; b < p.blows; ++b) {
        std::vector<double> v = headVelocity(p, dtMs, strength(rng), rng);
        std::vector<double> raw(v.size());
        if (p.sensor == 1) {
            // mV: velocity x sensitivity x gain.
            for (size_t i = 0; i < v.size(); ++i)
                raw[i] = v[i] * h.m_fSensitivity * kGain;
        } else {
            // An accelerometer sees the change of the velocity.
            for (size_t i = 0; i < v.size(); ++i) {
                const double dv = i + 1 < v.size() ? v[i + 1] - v[i] : 0.0;
                raw[i] = dv / dtMs * 40.0 * h.m_fSensitivity * kGain;
            }
        }
        pile.m_arrRaw.push_back(rawWave(raw, headMs, toeMs, b == 0));
    }
    pile.m_nWaves = int16_t(p.blows);
    pile.m_arrProcessed = pile.m_arrRaw;

    CPileAnalyze engine;
    engine.m_pPile = &pile;
    engine.m_pHeader = &pile.m_Header;
    engine.m_nCurWave = 0;
    engine.m_bAllWaves = 1;
    engine.m_bAutoIdentify = 0;
    engine.ReprocessAll();
    return pile;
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
    setText(info.m_szCommissionDate, "2023年03月01日");
    setText(info.m_szStartDate, "2023年01月20日");
    setText(info.m_szReportDate, "2023年03月20日");
    setText(info.m_szReportNo, "LS-2023-017");
    setText(info.m_szStructureType, "Frame");
    info.m_nStoreys = 6;
    info.m_nPileType = 0;
    info.m_fDiameter = 1000.0f;
    info.m_fDesignLength = 15.0f;
    info.m_nStrengthGrade = 30;

    for (const PileRecipe& p : kPiles) {
        CQevFile pile = makePile(p);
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
