// Export Text Files over a 200-pile project made from the sample's pile files, as the command
// runs after its dialog and folder chooser (every pile read from its file, all channels, both
// kinds of waves), and the two foreign-format conversions over the same project.
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/LangTable.h"
#include "output/ForeignExport.h"
#include "output/TextExport.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int kPiles = 200;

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
        const QDir sample(QStringLiteral(XOQ_SAMPLE_DIR));
        const QStringList piles = sample.entryList({QStringLiteral("*.QEV")}, QDir::Files, QDir::Name);
        if (piles.isEmpty()) {
            ok = false;
            return;
        }
        for (int i = 0; i < kPiles; ++i) {
            const QString name = QStringLiteral("P%1.QEV").arg(i + 1, 3, 10, QLatin1Char('0'));
            ok = ok && QFile::copy(sample.filePath(piles[i % piles.size()]), dir.filePath(name));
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
        doc.m_nPileState = 1;
        ok = ok && doc.LoadObject(dir.filePath(QStringLiteral("P001.QEV")), doc.m_PileFile, false);
        doc.SetTitle(dir.filePath(QStringLiteral("P001.QEV")));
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    setenv("XOQ_HOME", qPrintable(home.path()), 1);
    setenv("XOQ_NO_DESKTOP_INTEGRATION", "1", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
