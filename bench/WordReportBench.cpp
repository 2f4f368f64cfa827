// The English Word report of a 200-pile project made from the sample piles, written as a
// .docx by the package writer: the bookmarks, 200 summary rows, the print state (which reads
// every pile file) and one report picture per listed wave, drawn, embedded and deleted. The
// office suite is not involved.
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "output/PrintJob.h"
#include "output/WordReportEnglish.h"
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    setenv("XOQ_HOME", qPrintable(home.path()), 1);
    setenv("XOQ_NO_DESKTOP_INTEGRATION", "1", 1);
    setenv("XOQ_NO_DESKTOP_OPEN", "1", 1);
    QApplication app(argc, argv);
    xoq::SetDisplayDpiY(96);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
