// The document's file rules at a large project's size: every pile file of a folder added to a
// project of 500 entries (each file found by its identity among the entries, taken once per
// command), from the project's own folder (all listed: nothing to add) and from another one
// (500 copies), and a project of 500 entries opened (the check at opening, merges included);
// Save File of a pile of the largest size, whose file is read before the save (has someone
// else changed its bytes?) and after it (what this copy wrote).
// Run: xoq_bench_DocBench
#include "BenchMain.h"
#include "LargePile.h"
#include "SampleProject.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "platform/FileIo.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPiles = 500;

// Numbers from 1, so index 0 gives Q1.QEV. The leading Q matters: the cleanup between rounds tells
// the added copies from the project's own files by it.
QString OtherName(int i) { return QStringLiteral("Q%1.QEV").arg(i + 1); }

struct Project {
    xoq::ScriptedPrompt prompt;
    xoq::PromptGuard guard{&prompt};
    xoq::CXoqApp app;
    xoq::CXoqDoc doc;
    QTemporaryDir dir;
    bool ok = false;

    Project()
    {
        app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Eng.ini");
        // The program folder is pointed at the temporary one, so that paths built from it stay
        // inside the folder that is deleted at the end.
        app.m_strExeFolder = dir.path() + QStringLiteral("/");
        // Each step runs only if the one before succeeded: the prj folder has to exist before the
        // piles are copied into it.
        ok = dir.isValid() && QDir().mkpath(dir.filePath(QStringLiteral("prj"))) &&
             xoq::bench::CopySampleProject(doc, dir.filePath(QStringLiteral("prj")), kPiles, QStringLiteral("Bench"));
        doc.m_Project.m_Info.m_nTotalPiles = int16_t(kPiles);
        // Only names the project file; the opening benchmark saves it before its loop.
        doc.m_strProjectPath = dir.filePath(QStringLiteral("prj/Bench.DLX"));
        doc.m_pProjectInfo = &doc.m_Project.m_Info;
    }
    QStringList files(const QString& folder) const
    {
        QStringList list;
        xoq::CXoqDoc::ListPileFiles(dir.filePath(folder), list);
        return list;
    }
};

void BM_AddTheProjectsOwnFolderOf500Files(benchmark::State& state)
{
    Project p;
    if (!p.ok) {
        state.SkipWithError("the sample piles could not be copied");
        return;
    }
    const QStringList files = p.files(QStringLiteral("prj"));
    for (auto _ : state) {
        // No reset is needed between rounds: files already listed leave the count at 500, so every
        // round starts from the same state. A count above that means that a file was not
        // recognised as its own entry.
        p.doc.AddFilesToProjectList(files);
        if (p.doc.m_Project.m_nEntries != kPiles) {
            state.SkipWithError("a listed file was added again");
            return;
        }
    }
}
BENCHMARK(BM_AddTheProjectsOwnFolderOf500Files)->Unit(benchmark::kMillisecond);

void BM_Add500FilesOfAnotherFolder(benchmark::State& state)
{
    Project p;
    // A second document makes the source files, so that the project being measured does not list
    // them beforehand.
    xoq::CXoqDoc other;
    QDir().mkpath(p.dir.filePath(QStringLiteral("other")));
    if (!p.ok || !xoq::bench::CopySampleProject(other, p.dir.filePath(QStringLiteral("other")), kPiles,
                                                QStringLiteral("Other"), OtherName)) {
        state.SkipWithError("the sample piles could not be copied");
        return;
    }
    const QStringList files = p.files(QStringLiteral("other"));
    // A copy by value of the 500-entry list, taken before the first round and put back after each
    // one.
    const xoq::CDlxFile listed = p.doc.m_Project;
    for (auto _ : state) {
        p.doc.AddFilesToProjectList(files);
        // The check and the cleanup stay outside the measured time.
        state.PauseTiming();
        if (p.doc.m_Project.m_nEntries != 2 * kPiles) {
            state.SkipWithError("the files were not added");
            return;
        }
        // The copies are removed from the project's folder so that the next round again finds none
        // of their names taken. The file list is complete before the first removal, so deleting
        // does not disturb the walk.
        for (const QString& f : p.files(QStringLiteral("prj")))
            if (QFileInfo(f).fileName().startsWith(u'Q'))
                QFile::remove(f);
        // Brings the list back from 1000 entries to 500; without it the next round would find the
        // files listed already and add nothing.
        p.doc.m_Project = listed;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Add500FilesOfAnotherFolder)->Unit(benchmark::kMillisecond);

void BM_OpenAProjectOf500Entries(benchmark::State& state)
{
    Project p;
    if (!p.ok) {
        state.SkipWithError("the sample piles could not be copied");
        return;
    }
    p.doc.m_bPileModified = 0;
    // Writes the project file once, untimed, so that the loop measures opening alone.
    p.doc.OnSaveProject();
    for (auto _ : state) {
        if (!p.doc.OnOpenDocument(p.doc.m_strProjectPath) || p.doc.m_Project.m_nEntries != kPiles) {
            state.SkipWithError("the project did not open");
            return;
        }
    }
}
BENCHMARK(BM_OpenAProjectOf500Entries)->Unit(benchmark::kMillisecond);

void BM_SaveFileOfALargePile(benchmark::State& state)
{
    xoq::ScriptedPrompt prompt;
    xoq::PromptGuard guard{&prompt};
    xoq::CXoqApp app;
    QTemporaryDir dir;
    app.m_strExeFolder = dir.path() + QStringLiteral("/");
    xoq::CXoqDoc doc;
    xoq::bench::MakeLargePile(doc.m_PileFile);
    const QString path = dir.filePath(QStringLiteral("Large.QEV"));
    xoq::FileContent written;
    // The first save bypasses the document and keeps in written what went to disk.
    if (!xoq::storeWithArchive(path, [&doc](xoq::Archive& ar) { doc.m_PileFile.Serialize(ar); }, &written)) {
        state.SkipWithError("the pile could not be written");
        return;
    }
    // Hands over the written bytes as those seen on disk. The comparison before a save then finds
    // the file unchanged and asks nothing; each successful save renews that record for the next
    // round.
    doc.BindPile(xoq::CXoqDoc::PileBinding::FileRead, path, 0, written);
    for (auto _ : state) {
        // A header value grows by one each round, so that no round saves the same pile as the one
        // before.
        doc.m_PileFile.m_Header.m_fAmpFactor += 1.0f;
        doc.MarkPileEdited();
        // A prompt shown counts as failure too: it would mean that the save took another path than
        // the plain one being timed.
        if (!doc.OnSaveFile() || !prompt.shown.empty()) {
            state.SkipWithError("the save asked or failed");
            return;
        }
    }
    state.counters["file_KB"] = double(QFileInfo(path).size()) / 1024.0;
}
BENCHMARK(BM_SaveFileOfALargePile)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // The 0 keeps the platform's own resolution, as nothing is drawn here.
    return xoq::bench::RunBenchmarks<QGuiApplication>(argc, argv, 0);
}
