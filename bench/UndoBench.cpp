// The undo history on a 4-channel pile of 8,192 samples: one edit's snapshot with the history
// at its bound (the oldest entry goes as the new one comes), an Undo and Redo there, and the
// memory 5,000 steps leave behind. Run: xoq_bench_UndoBench
#include "BenchMain.h"
#include "LargePile.h"
#include "app/UndoStack.h"
#include "app/XoqDoc.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

// What an edit changes between its snapshots.
void edit(xoq::CXoqDoc& doc, int i)
{
    doc.m_pUndo->Push(doc);
    doc.m_PileFile.m_Header.m_fAmpFactor = float(i);
    doc.m_PileFile.m_arrProcessed[0].m_arrSamples[0] = float(i);
}

// Resident memory of this process.
double residentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    if (fields.size() < 2)
        return 0.0;
    return double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / double(1 << 20);
}

struct FullHistory {
    xoq::CXoqDoc doc;
    FullHistory()
    {
        xoq::bench::MakeLargePile(doc.m_PileFile);
        doc.m_nPileState = xoq::PileOnDisk;
        // Past the bound: the count stops growing.
        int i = 0;
        for (int last = -1; doc.m_pUndo->Count() != last; i += 50) {
            last = doc.m_pUndo->Count();
            for (int k = 0; k < 50; ++k)
                edit(doc, i + k);
        }
    }
    void report(benchmark::State& state) const
    {
        state.counters["entries"] = doc.m_pUndo->Count();
        state.counters["held_MB"] = double(doc.m_pUndo->Bytes()) / double(1 << 20);
    }
};

void BM_EditSnapshotWithFullHistory(benchmark::State& state)
{
    FullHistory h;
    int i = 0;
    for (auto _ : state) {
        edit(h.doc, i++);
        benchmark::DoNotOptimize(h.doc.m_PileFile.m_arrProcessed[0].m_arrSamples.data());
    }
    h.report(state);
}
BENCHMARK(BM_EditSnapshotWithFullHistory)->Unit(benchmark::kMicrosecond);

void BM_UndoRedoWithFullHistory(benchmark::State& state)
{
    FullHistory h;
    for (auto _ : state) {
        h.doc.m_pUndo->Undo(h.doc);
        h.doc.m_pUndo->Redo(h.doc);
        benchmark::DoNotOptimize(h.doc.m_PileFile.m_arrProcessed[0].m_arrSamples.data());
    }
    h.report(state);
}
BENCHMARK(BM_UndoRedoWithFullHistory)->Unit(benchmark::kMicrosecond);

// 5,000 steps from an empty history: the growth of resident memory they leave.
void BM_FiveThousandSteps(benchmark::State& state)
{
    for (auto _ : state) {
        xoq::CXoqDoc doc;
        xoq::bench::MakeLargePile(doc.m_PileFile);
        doc.m_nPileState = xoq::PileOnDisk;
        const double before = residentMB();
        for (int i = 0; i < 5000; ++i)
            edit(doc, i);
        state.counters["rss_growth_MB"] = residentMB() - before;
        state.counters["entries"] = doc.m_pUndo->Count();
        state.counters["held_MB"] = double(doc.m_pUndo->Bytes()) / double(1 << 20);
    }
}
BENCHMARK(BM_FiveThousandSteps)->Iterations(1)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return xoq::bench::RunBenchmarks<QApplication>(argc, argv);
}
