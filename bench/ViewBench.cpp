// A processing command as the engineer sees it: the command on a 4-channel pile of 4096
// samples, then every pane brought up to date and the waveform view painted; and the pile
// list rebuilt for a large project.
#include "BenchMain.h"
#include "InfoView.h"
#include "PileView.h"
#include "XoqView.h"
#include "app/XoqApp.h"
#include "common/LangTable.h"
#include "app/XoqDoc.h"
#include "platform/Prompt.h"
#include "records/DlxFile.h"
#include "records/QevFile.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The raw and processed sets start out with the same four decaying sine waves, computed by
// formula, so each run works on identical data.
xoq::CQevFile makePile()
{
    xoq::CQevFile f;
    xoq::CQevPileInfo& h = f.m_Header;
    h.m_fInterval = 20.0f;
    h.m_nVelocity = 3800;
    h.m_fLength = 18.0f;
    h.m_nSamples = 4096;
    h.m_nBlowCount = 4;
    h.m_nFilterType = -1;
    h.m_fAmpFactor = 3.0f;
    h.m_fWaveletFactor = 1.5f;
    for (int w = 0; w < 4; ++w) {
        xoq::CPileData d;
        d.m_nSamples = 4096;
        d.m_arrSamples.resize(4096);
        // The amplitude starts from 9000 and is down to 1/e of that at sample 1500. The step of
        // the sine grows by a tenth of 0.02 per wave, from 0.02 rad for the first to 0.026 for the
        // last.
        for (int i = 0; i < 4096; ++i)
            d.m_arrSamples[size_t(i)] = float(9000.0 * std::exp(-i / 1500.0) * std::sin(i * 0.02 * (1 + w * 0.1)));
        d.m_fHeadTime = 2.0f;
        d.m_fToeTime = 9.5f;
        f.m_arrRaw.push_back(d);
        f.m_arrProcessed.push_back(d);
    }
    // Has to match the number of waves pushed above.
    f.m_nWaves = 4;
    return f;
}

// Member order matters: guard takes the address of scripted, and members are destroyed in reverse,
// so the three views go before the document they were added to.
struct Panes {
    xoq::ScriptedPrompt scripted;
    xoq::PromptGuard guard{&scripted};
    xoq::CXoqApp app;
    xoq::CXoqDoc doc;
    xoq::CXoqView wave;
    xoq::CInfoView info;
    xoq::CPileView list;

    Panes()
    {
        // The language file on disk, as start-up writes it into the program folder.
        app.m_strLanguageIni = QString::fromLocal8Bit(qgetenv("XOQ_HOME")) + QStringLiteral("/Language_Eng.ini");
        xoq::ExtractIniResource(xoq::kEnglishIniResource, app.m_strLanguageIni);
        doc.m_Settings.m_bAutoIdentify = 1;
        // The casts give the list one element type; three different pointer types would not
        // deduce.
        for (xoq::CView* v : {static_cast<xoq::CView*>(&wave), static_cast<xoq::CView*>(&info),
                              static_cast<xoq::CView*>(&list)})
            doc.AddView(v);
        wave.resize(1600, 900);
        info.resize(1600, 300);
        list.resize(300, 900);
        // The document is filled before the views run OnInitialUpdate, so a pile is already there
        // for their first update.
        doc.m_PileFile = makePile();
        doc.m_nPileState = xoq::PileOnDisk;
        doc.m_bNothingShown = 0;
        for (xoq::CView* v : {static_cast<xoq::CView*>(&wave), static_cast<xoq::CView*>(&info),
                              static_cast<xoq::CView*>(&list)}) {
            v->show();
            v->OnInitialUpdate();
        }
        doc.UpdateAllViews(nullptr);
        // Works off the events queued by showing and updating, so they do not fall into the timed
        // loops.
        QApplication::processEvents();
    }
};

void BM_StepCommandWithAllPanes(benchmark::State& state)
{
    Panes p;
    bool up = true;
    for (auto _ : state) {
        // Alternating keeps the factor away from its limits.
        if (up)
            p.wave.OnAmplificationIncrease();
        else
            p.wave.OnAmplificationDecrease();
        up = !up;
        // repaint() paints at once, whereas update() would only queue the painting, outside this
        // iteration.
        p.wave.repaint();
        benchmark::DoNotOptimize(p.doc.m_PileFile.m_arrProcessed[0].m_arrSamples.data());
    }
}
BENCHMARK(BM_StepCommandWithAllPanes)->Unit(benchmark::kMillisecond);

void BM_PileListRebuild(benchmark::State& state)
{
    Panes p;
    const int n = int(state.range(0));
    p.doc.m_Project.m_arrEntries.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        xoq::CQevFileInfo& e = p.doc.m_Project.m_arrEntries[size_t(i)];
        const std::string name = "P" + std::to_string(i + 1) + ".QEV";
        std::memset(e.m_szFileName, 0, sizeof e.m_szFileName);
        // The copy brings no terminator; the zeros set just before supply it.
        std::memcpy(e.m_szFileName, name.data(), name.size());
        // Every third entry, from the first on, is marked 0: 17 of 50.
        e.m_nValid = int16_t(i % 3 != 0);
    }
    p.doc.m_Project.m_nEntries = int16_t(n);
    p.doc.m_Project.m_Info.m_nEntryCount = int16_t(n);
    p.doc.m_nProjectState = xoq::ProjectOnDisk;
    for (auto _ : state) {
        // The list is updated directly, without going through the document; events it queues are
        // handled within the same iteration.
        p.list.OnUpdate(nullptr, 0);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PileListRebuild)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return xoq::bench::RunBenchmarks<QApplication>(argc, argv);
}
