// The summary workbook of a 200-pile project made from the sample's pile files: the whole
// command (every pile header read again, both sheets filled, the package written), and the
// workbook alone from headers already in memory.
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "output/reports/SummaryWorkbook.h"
#include "output/office/ExcelPackageApp.h"
#include "output/office/WordRoutines.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "BenchMain.h"
#include "SampleProject.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPiles = 200;

struct Project {
    xoq::ScriptedPrompt prompt;
    // The guard takes the prompt's address, so the prompt is declared first and destroyed last.
    // Messages raised while the guard lives are collected in prompt.shown, which the command
    // benchmark checks after each pass.
    xoq::PromptGuard guard{&prompt};
    xoq::CXoqApp app;
    xoq::CXoqDoc doc;
    QTemporaryDir dir;
    bool ok = false;

    Project()
    {
        app.m_strLanguageIni = QStringLiteral(":/lang/2052/Language_Ch.ini");
        // A constructor cannot return a result, so an early return leaves ok false and each
        // benchmark must test it before use. With no temporary folder the copying is not tried at
        // all.
        if (!dir.isValid() || !xoq::bench::CopySampleProject(doc, dir.path(), kPiles, QStringLiteral("Bench")))
            return;
        xoq::CQevComInfo& info = doc.m_Project.m_Info;
        info.m_nTotalPiles = int16_t(kPiles);
        // Only the path is set here; no Bench.DLX is written.
        doc.m_strProjectPath = dir.filePath(QStringLiteral("Bench.DLX"));
        // Points into doc itself, so it stays valid just as long as this object's doc does.
        doc.m_pProjectInfo = &info;
        ok = true;
    }
};

void BM_SummaryCommandOf200Piles(benchmark::State& state)
{
    Project p;
    if (!p.ok) {
        state.SkipWithError("the sample piles could not be copied");
        return;
    }
    for (auto _ : state) {
        xoq::MakeSummaryWorkbook(p.doc);
        // Checking and deleting the result stay outside the measured time.
        state.PauseTiming();
        const QString made = p.dir.filePath(QStringLiteral("Bench-汇总表.xlsx"));
        // Removing the file is also the test that it was made: each pass must produce a new one,
        // since the last pass's file is already gone. Any message shown counts as a failure too.
        if (!QFile::remove(made) || !p.prompt.shown.empty()) {
            state.SkipWithError("the workbook was not made");
            // SkipWithError does not leave the loop by itself, so the function returns here.
            return;
        }
        // The statistics gathered are a change of the project the next run would ask about.
        p.doc.m_bProjectModified = 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SummaryCommandOf200Piles)->Unit(benchmark::kMillisecond);

void BM_SummaryWorkbookFromHeaders(benchmark::State& state)
{
    Project p;
    if (!p.ok) {
        state.SkipWithError("the sample piles could not be copied");
        return;
    }
    // Fills m_arrPileInfo once before the loop, so the timed part reads no pile headers.
    p.doc.CollectProjectPileInfo();
    const QString templ = xoq::office::OfficeTemplatePath(xoq::programFolder(), QStringLiteral("Qev.xlt"));
    const QString out = p.dir.filePath(QStringLiteral("out.xlsx"));
    for (auto _ : state) {
        // A new application for each pass, so every workbook starts from the template and not from
        // sheets already filled.
        auto excel = xoq::office::CreatePackageExcelApp();
        excel->AddWorkbook(templ);
        xoq::FillProjectInfoSheet(*excel, excel->Worksheet(QString::fromUtf8("工程信息")), p.doc.m_Project.m_Info);
        xoq::FillPileSummarySheet(*excel, excel->Worksheet(QString::fromUtf8("汇总表")), p.doc.m_Project.m_arrPileInfo,
                                  p.doc.m_Project.m_Info.m_nStrengthGrade, p.doc.m_Settings);
        excel->SaveAs(out);
    }
}
BENCHMARK(BM_SummaryWorkbookFromHeaders)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return xoq::bench::RunBenchmarks<QGuiApplication>(argc, argv, 0);
}
