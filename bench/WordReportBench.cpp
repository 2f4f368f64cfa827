// The English Word report of a 200-pile project made from the sample piles, written as a
// .docx by the package writer: the bookmarks, 200 summary rows, the print state (which reads
// every pile file) and one report picture per listed wave, drawn, embedded and deleted. The
// office suite is not involved.
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "output/print/PrintJob.h"
#include "output/reports/WordReportEnglish.h"
#include "platform/Prompt.h"
#include "BenchMain.h"
#include "SampleProject.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
    bool ok = false;

    Project()
    {
        app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Eng.ini");
        job.m_pDoc = &doc;
        if (!xoq::bench::CopySampleProject(doc, dir.path(), kPiles, QStringLiteral("Bridge"))
            || !xoq::bench::OpenPile(doc, dir.filePath(QStringLiteral("P1.QEV"))))
            return;
        xoq::CPrnPara& p = doc.m_Settings.m_PrnPara;
        p.m_bWaveform = 1;
        p.m_nRange = 0;
        drawer.m_nXAxisKind = doc.m_Settings.m_nXAxis;
        drawer.m_bNormalized = doc.m_Settings.m_bNormalized;
        ok = true;
    }
};

void BM_EnglishWordReport200Piles(benchmark::State& state)
{
    Project p;
    if (!p.ok) {
        state.SkipWithError("no sample project");
        return;
    }
    QStringList names;
    QString outputDir;
    for (auto _ : state) {
        xoq::CWordReportEnglish report(p.job, names, outputDir);
        report.ExportWordFiles();
        if (report.m_strSavedPath.isEmpty()) {
            state.SkipWithError("no report written");
            break;
        }
        state.PauseTiming();
        state.counters["bytes"] = double(QFile(report.m_strSavedPath).size());
        QFile::remove(report.m_strSavedPath);
        state.ResumeTiming();
    }
    state.counters["pictures"] = double(p.job.m_nPrintWaves);
}
BENCHMARK(BM_EnglishWordReport200Piles)->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char** argv)
{
    return xoq::bench::RunBenchmarks<QApplication>(argc, argv);
}
