// Generate Bitmaps over a 200-pile project made from the sample piles: the print state (which
// reads every pile file), then one pile block per wave drawn and written as a 4-bit bitmap
// file at the default 1024 x 320 size.
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "output/PageBitmaps.h"
#include "output/PrintJob.h"
#include "platform/Prompt.h"
#include "render/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

#ifndef XOQ_SAMPLE_DIR
#error "XOQ_SAMPLE_DIR names the sample project"
#endif

namespace {

constexpr int kPiles = 200;

struct Project {
    xoq::ScriptedPrompt scripted;
    xoq::PromptGuard guard{&scripted};
    xoq::CXoqApp app;
    xoq::CXoqDoc doc;
    xoq::CDrawQevWave drawer;
    xoq::CPrintJob job{drawer};
    QTemporaryDir dir;
    QString out;
    bool ok = false;

    Project()
    {
        app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Eng.ini");
        job.m_pDoc = &doc;
        const QDir sample(QStringLiteral(XOQ_SAMPLE_DIR));
        const QStringList piles = sample.entryList({QStringLiteral("*.QEV")}, QDir::Files, QDir::Name);
        if (piles.isEmpty())
            return;
        // The sample piles copied round and round under new names.
        for (int i = 0; i < kPiles; ++i) {
            const QString name = QStringLiteral("P%1.QEV").arg(i + 1);
            if (!QFile::copy(sample.filePath(piles[i % piles.size()]), dir.filePath(name)))
                return;
            xoq::CQevFileInfo entry;
            xoq::CQevPileInfo::SetField(entry.m_szFileName, name);
            entry.m_nValid = 1;
            doc.m_Project.m_arrEntries.push_back(entry);
        }
        doc.m_Project.m_nEntries = kPiles;
        doc.m_Project.m_Info.m_nEntryCount = kPiles;
        xoq::CQevPileInfo::SetField(doc.m_Project.m_Info.m_szProjectName, QStringLiteral("Bridge"));
        doc.m_strProjectDir = dir.path();
        doc.m_nProjectState = 1;
        if (!doc.LoadObject(dir.filePath(QStringLiteral("P1.QEV")), doc.m_PileFile, false))
            return;
        doc.m_nPileState = 1;
        doc.SetTitle(dir.filePath(QStringLiteral("P1.QEV")));
        xoq::CPrnPara& p = doc.m_Settings.m_PrnPara;
        p.m_bWaveform = 1;
        p.m_bSummaryTable = 0;
        p.m_ItemIds = {2, 12, 4, 13, 15, 18};
        p.m_nItemCount = 6;
        drawer.m_nXAxisKind = doc.m_Settings.m_nXAxis;
        drawer.m_bNormalized = doc.m_Settings.m_bNormalized;
        out = dir.filePath(QStringLiteral("Bridge/"));
        ok = QDir().mkpath(out);
    }
};

void BM_GenerateBitmaps200Piles(benchmark::State& state)
{
    Project p;
    if (!p.ok) {
        state.SkipWithError("no sample project");
        return;
    }
    xoq::CPageBitmaps bitmaps(p.job);
    QStringList names;
    for (auto _ : state) {
        if (!bitmaps.GenerateBitmapFiles(p.out, names) || names.isEmpty()) {
            state.SkipWithError("no bitmaps written");
            break;
        }
    }
    state.counters["bitmaps"] = double(names.size());
}
BENCHMARK(BM_GenerateBitmaps200Piles)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    setenv("XOQ_HOME", qPrintable(home.path()), 1);
    setenv("XOQ_NO_DESKTOP_INTEGRATION", "1", 1);
    QApplication app(argc, argv);
    xoq::SetDisplayDpiY(96);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
