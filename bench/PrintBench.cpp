// Printing a project as the engineer does: the whole job of a 200-pile project (the count,
// which reads every pile file, then every page drawn into a 600 dpi PDF), and one waveform
// page drawn into an A4 image at 300 dpi.
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintSequence.h"
#include "platform/FileIo.h"
#include "platform/Prompt.h"
#include "BenchMain.h"

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int kPiles = 200;

// Builds pile n from n alone, so the same number always gives the same pile while neighbours
// differ. For n = 5: velocity 3605, length 17, integrity class 1, one flaw, and the pile number
// P6.
xoq::CQevFile makePile(int n)
{
    xoq::CQevFile f;
    xoq::CQevPileInfo& h = f.m_Header;
    h.m_fInterval = 20.0f;
    h.m_nVelocity = int16_t(3600 + n % 500);
    h.m_fLength = 12.0f + float(n % 7);
    h.m_nSamples = 1024;
    h.m_nBlowCount = 2;
    h.m_nDiameter = 800;
    h.m_nFilterType = 0;
    h.m_fHighCut = 1200.0f;
    h.m_nIntegrityClass = int16_t(n % 4);
    xoq::CQevPileInfo::SetField(h.m_szPileNo, QStringLiteral("P%1").arg(n + 1));
    xoq::CQevPileInfo::SetField(h.m_szProjectName, QStringLiteral("Bridge"));
    // Every fifth pile has a flaw, 40 of the 200. The count and the list are set together and must
    // agree.
    if (n % 5 == 0) {
        h.m_nFlawCount = 1;
        h.m_Flaws = {xoq::CFlaw{int16_t(n % 7), 2.0f, 1}};
    }
    for (int w = 0; w < 2; ++w) {
        xoq::CPileData d;
        d.m_nSamples = 1024;
        d.m_arrSamples.resize(1024);
        // A decaying wave, from an envelope of 9000 down to about 700 at the last sample; the
        // second channel swings 10% faster.
        for (int i = 0; i < 1024; ++i)
            d.m_arrSamples[size_t(i)] = float(9000.0 * std::exp(-i / 400.0) * std::sin(i * 0.05 * (1 + w * 0.1)));
        d.m_fHeadTime = 2.0f;
        d.m_fToeTime = 6.5f;
        // Just the first of the two channels is marked as selected.
        d.m_nSelected = int16_t(w == 0);
        f.m_arrRaw.push_back(d);
        f.m_arrProcessed.push_back(d);
    }
    // Must equal the number of channels pushed above.
    f.m_nWaves = 2;
    return f;
}

// A project of kPiles valid pile files in a folder of its own, printed with the summary table
// and the six usual header items, in the renderer's display choices of a fresh settings file.
struct Project {
    xoq::ScriptedPrompt scripted;
    // Declared after the prompt whose address it takes, and before the application and document,
    // so it is in place while they are built.
    xoq::PromptGuard guard{&scripted};
    xoq::CXoqApp app;
    xoq::CXoqDoc doc;
    xoq::CDrawQevWave drawer;
    // Built from drawer, which therefore has to be declared above it.
    xoq::CPrintJob job{drawer};
    QTemporaryDir dir;

    Project()
    {
        app.m_strLanguageIni = QStringLiteral(":/lang/1033/Language_Eng.ini");
        job.m_pDoc = &doc;
        for (int i = 0; i < kPiles; ++i) {
            const QString name = QStringLiteral("P%1.QEV").arg(i + 1);
            xoq::CQevFile pile = makePile(i);
            // Each pile goes to disk through its own Serialize, so the job has real pile files to
            // read.
            xoq::storeWithArchive(dir.filePath(name), [&pile](xoq::Archive& ar) { pile.Serialize(ar); });
            xoq::CQevFileInfo entry;
            xoq::CQevPileInfo::SetField(entry.m_szFileName, name);
            entry.m_nValid = 1;
            doc.m_Project.m_arrEntries.push_back(entry);
        }
        // The number of entries is kept in two places besides the list itself; all three must be
        // the same.
        doc.m_Project.m_nEntries = kPiles;
        doc.m_Project.m_Info.m_nEntryCount = kPiles;
        xoq::CQevPileInfo::SetField(doc.m_Project.m_Info.m_szProjectName, QStringLiteral("Bridge"));
        doc.m_strProjectDir = dir.path();
        doc.m_nProjectState = xoq::ProjectOnDisk;
        // The open pile is built with the same number as the first file, so it has the same
        // contents as P1.QEV.
        doc.m_PileFile = makePile(0);
        doc.m_nPileState = xoq::PileOnDisk;
        xoq::CPrnPara& p = doc.m_Settings.m_PrnPara;
        p.m_bSummaryTable = 1;
        p.m_ItemIds = {2, 12, 4, 13, 15, 18};
        // Six ids, matching the item count set next.
        p.m_nItemCount = 6;
        // The drawer keeps display choices of its own, so they are copied from the document's
        // settings; a later change of those settings would have to be copied again.
        drawer.m_nXAxisKind = doc.m_Settings.m_nXAxis;
        drawer.m_bNormalized = doc.m_Settings.m_bNormalized;
        drawer.m_bFlawAsLength = 1;
    }
};

void BM_WholeJob200PilesIntoPdf(benchmark::State& state)
{
    // Made before the loop, so writing the 200 pile files is not part of the measured time.
    Project p;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Set explicitly, because Qt's high-resolution mode would otherwise use 1200 dpi for a PDF.
    printer.setResolution(600);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    xoq::ApplyPrintParameters(printer, p.doc.m_Settings.m_PrnPara);
    printer.setOutputFileName(p.dir.filePath(QStringLiteral("job.pdf")));
    int pages = 0;
    for (auto _ : state) {
        // New for each pass, so no page range or position is carried over from the job before.
        xoq::CPrintInfo info;
        info.m_pPrinter = &printer;
        if (!xoq::PrintJobPages(p.job, printer, info)) {
            state.SkipWithError("the job printed nothing");
            break;
        }
        // Read after the job has run, since the job itself counts its pages.
        pages = p.job.m_nTotalPages;
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_WholeJob200PilesIntoPdf)->Unit(benchmark::kMillisecond);

void BM_OnePageIntoA4ImageAt300Dpi(benchmark::State& state)
{
    Project p;
    p.doc.m_Settings.m_PrnPara.m_bSummaryTable = 0;
    // A4 is 210 x 297 mm; at 300 dpi that is 210 / 25.4 x 300 = 2480 by 297 / 25.4 x 300 = 3508
    // pixels.
    QImage img(2480, 3508, QImage::Format_RGB32);
    // 300 dots per inch in dots per metre: 300 / 0.0254 = 11811. Set before CreatePrintFonts,
    // which gets the image to work out fonts and page geometry.
    img.setDotsPerMeterX(11811);
    img.setDotsPerMeterY(11811);
    if (!p.job.CreatePrintFonts(img, false)) {
        state.SkipWithError("no page geometry");
        return;
    }
    for (auto _ : state) {
        // The image still holds the page of the pass before, so it is cleared first; the clearing
        // is part of the measured time.
        img.fill(Qt::white);
        // Lives for one pass, so painting on the image has ended before the next pass fills it
        // again.
        QPainter painter(&img);
        xoq::CPrintInfo info;
        info.m_nCurPage = 2;
        info.SetMaxPage(p.job.m_nTotalPages);
        p.job.OnPrint(&painter, &info);
    }
}
BENCHMARK(BM_OnePageIntoA4ImageAt300Dpi)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return xoq::bench::RunBenchmarks<QApplication>(argc, argv);
}
