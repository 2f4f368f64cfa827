// Generate Bitmaps over a 200-pile project made from the sample piles: the print state (which
// reads every pile file), then one pile block per wave drawn and written as a 4-bit bitmap
// file at the default 1024 x 320 size.
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "output/export/PageBitmaps.h"
#include "output/print/PrintJob.h"
#include "platform/Prompt.h"
#include "BenchMain.h"
#include "SampleProject.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPiles = 200;

// Member order matters: the guard holds the address of scripted and the job a reference to drawer,
// so both are declared after what they use and destroyed before it.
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
        // Either failure returns with ok still false, which the benchmark reports as a skip; the
        // copying is tried first because P1.QEV exists only after it.
        if (!xoq::bench::CopySampleProject(doc, dir.path(), kPiles, QStringLiteral("Bridge"))
            || !xoq::bench::OpenPile(doc, dir.filePath(QStringLiteral("P1.QEV"))))
            return;
        xoq::CPrnPara& p = doc.m_Settings.m_PrnPara;
        p.m_bWaveform = 1;
        p.m_bSummaryTable = 0;
        p.m_ItemIds = {2, 12, 4, 13, 15, 18};
        // The count is stored apart from the list: six ids above, so 6. Change both together.
        p.m_nItemCount = 6;
        // The drawer is set by hand here from the document's settings, so it draws with the same
        // axis and scaling choice.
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
    // Counts the names as the last round left them, since the list lives outside the loop.
    state.counters["bitmaps"] = double(names.size());
}
BENCHMARK(BM_GenerateBitmaps200Piles)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return xoq::bench::RunBenchmarks<QApplication>(argc, argv);
}
