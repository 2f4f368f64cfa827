// Export Text Files over a 200-pile project made from the sample's pile files, as the command
// runs after its dialog and folder chooser (every pile read from its file, all channels, both
// kinds of waves), and the two foreign-format conversions over the same project.
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/LangTable.h"
#include "output/export/ForeignExport.h"
#include "output/export/TextExport.h"
#include "platform/Prompt.h"
#include "BenchMain.h"
#include "SampleProject.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPiles = 200;

QString numberedName(int i) { return QStringLiteral("P%1.QEV").arg(i + 1, 3, 10, QLatin1Char('0')); }

struct Project {
    xoq::ScriptedPrompt scripted;
    xoq::PromptGuard guard{&scripted};
    xoq::CXoqApp app;
    xoq::CXoqDoc doc;
    QTemporaryDir dir;
    QTemporaryDir target;
    bool ok = true;

    Project()
    {
        // The table the program writes beside itself at each start.
        app.m_strLanguageIni = QDir(qEnvironmentVariable("XOQ_HOME")).filePath(QStringLiteral("Language_Eng.ini"));
        ok = xoq::ExtractIniResource(xoq::kEnglishIniResource, app.m_strLanguageIni);
        ok = ok && xoq::bench::CopySampleProject(doc, dir.path(), kPiles, QStringLiteral("Bridge"), numberedName)
             && xoq::bench::OpenPile(doc, dir.filePath(QStringLiteral("P001.QEV")));
    }
};

void BM_ExportText200Piles(benchmark::State& state)
{
    Project p;
    if (!p.ok) {
        state.SkipWithError("the sample project could not be copied");
        return;
    }
    const xoq::TextExportChoice choice = {1, 1, 1, 1};
    qint64 bytes = 0;
    for (auto _ : state) {
        const xoq::TextExportResult r =
            xoq::WriteTextFiles(p.doc, &p.doc.m_PileFile, &p.doc.m_Project, choice, p.target.path());
        if (r.written.size() != kPiles) {
            state.SkipWithError("not every pile was written");
            break;
        }
        bytes = 0;
        for (const QString& f : r.written)
            bytes += QFileInfo(f).size();
    }
    state.counters["files"] = kPiles;
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ExportText200Piles)->Unit(benchmark::kMillisecond);

void BM_Convert200Piles(benchmark::State& state)
{
    Project p;
    if (!p.ok) {
        state.SkipWithError("the sample project could not be copied");
        return;
    }
    const int format = int(state.range(0));
    for (auto _ : state) {
        if (xoq::ConvertForeignFiles(p.doc, format) != kPiles) {
            state.SkipWithError("not every pile was converted");
            break;
        }
        p.scripted.clear();
    }
}
BENCHMARK(BM_Convert200Piles)->Arg(xoq::ForeignSss)->Arg(xoq::ForeignPrt)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return xoq::bench::RunBenchmarks<QApplication>(argc, argv, 0);
}
