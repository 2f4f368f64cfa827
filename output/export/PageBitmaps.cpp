#include "PageBitmaps.h"

#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/BmpFile.h"
#include "common/Helpers.h"
#include "common/LangTable.h"
#include "common/TextFormat.h"
#include "output/office/WordRoutines.h"
#include "output/print/ExportBase.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintMessages.h"
#include "output/print/PrintSequence.h"
#include "platform/Prompt.h"
#include "platform/SoftAssert.h"
#include "records/IniData.h"

#include <QPrinter>
#include <algorithm>

namespace xoq {

namespace {

// The settings take any bitmap size and a custom paper of up to 10 m; a picture beyond this
// many pixels a side would take gigabytes and minutes per file.
constexpr int kMaxBitmapSide = 8192;

bool chineseInterface()
{
    const CXoqApp* app = AfxGetApp();
    return app && app->m_nLanguageFlag == 0;
}

}

QString BitmapTooLargeText()
{
    return chineseInterface()
        ? QStringLiteral("位图太大，宽和高最大为%1像素，请检查设置中的位图尺寸或纸张！").arg(kMaxBitmapSide)
        : QStringLiteral("The bitmaps would be too large: at most %1 pixels wide and high. Check the bitmap size or "
                         "the paper in the settings!").arg(kMaxBitmapSide);
}

bool BitmapSizeAllowed(const CDrawRect& r)
{
    return r.Width() <= kMaxBitmapSide && r.Height() <= kMaxBitmapSide;
}

QString BitmapProjectName(const CXoqDoc& doc)
{
    QString name = CQevPileInfo::FieldText(doc.m_Project.m_Info.m_szProjectName).trimmed();
    // The name becomes part of a path: it must stay inside the folder it is put in.
    name.replace(u'/', u'_');
    name.replace(u'\\', u'_');
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("project");
    return name;
}

QString PageBitmapBase(const CXoqDoc& doc) { return ExportBaseOf(doc, ExportScope::Project).Path(); }

QString PageBitmapName(const QString& base, int page) { return base + FormatC("-P%d.bmp", {page}); }

QString WaveBitmapFile(const QString& outputDir, const QString& title, int wave)
{
    return outputDir + title + FormatC("-%d.bmp", {wave + 1});
}

QString WaveBitmapName(const QString& outputDir, const QString& drawPath, int wave)
{
    return WaveBitmapFile(outputDir, ExportBaseOfFile(drawPath).name, wave);
}

QString WaveBitmapTitle(const CXoqDoc& doc, const CQevFile& pile, const QString& drawPath)
{
    // The pile shown may have no file yet: its base names it then.
    return &pile == &doc.m_PileFile ? ExportBaseOf(doc, ExportScope::Pile).name : ExportBaseOfFile(drawPath).name;
}

CDrawRect WaveBitmapRect(const CIniData& settings, bool spectrum, int rowsHeight)
{
    const int h = settings.m_nBitmapHeight < 1 ? 320 : settings.m_nBitmapHeight;
    const int w = settings.m_nBitmapWidth < 1 ? 1024 : settings.m_nBitmapWidth;
    const int base = spectrum ? h * 3 / 2 : h;
    // Below about 200 pixels the axis texts and the defect labels of a trace run into each
    // other and into the rows above it; the spectrum takes 40 percent beneath.
    const int least = std::max(base / 2, std::min(base, spectrum ? 340 : 200));
    rowsHeight = std::max(rowsHeight, 0);
    return CDrawRect(10, 10, w + 10, 10 + rowsHeight + std::max(base - rowsHeight, least));
}

CPageBitmaps::CPageBitmaps(CPrintJob& job) : m_job(job) {}

bool CPageBitmaps::preparePrintState()
{
    XOQ_ASSERT(m_job.m_pDoc, return false);
    // The program's printer stands for the default printer; with none installed it is the
    // PDF printer, which always answers.
    QPrinter& printer = ApplicationPrinter();
    ApplyPrintParameters(printer, CPrintJob::ClampedParameters(m_job.m_pDoc->m_Settings.m_PrnPara));
    if (!printer.isValid()) {
        m_job.Report(m_job.Msg(210));
        return false;
    }
    return m_job.CreatePrintFonts(printer, true);
}

void CPageBitmaps::reportUnwritten(const QStringList& failed)
{
    if (!failed.isEmpty())
        m_job.Report(m_job.Msg(195) + QLatin1Char('\n') + failed.join(QLatin1Char('\n')));
}

bool CPageBitmaps::PrintToBitmaps(QStringList& names, QString& base)
{
    names.clear();
    base.clear();
    m_job.StartReportSession();
    if (!preparePrintState())
        return false;
    base = PageBitmapBase(*m_job.m_pDoc);
    // A page bitmap has two thirds of the printed page's units: the printer's texts and ticks
    // would stand half as large again on it, the bitmap's fit it as those fit the paper.
    m_job.m_nOutputMode = OutputBitmap;
    const bool summary = m_job.m_Para.m_bSummaryTable != 0;
    const bool waves = m_job.m_Para.m_bWaveform != 0;
    const int n = summary && waves ? m_job.m_nTotalPages
        : summary                  ? m_job.m_nSummaryPages
        : waves                    ? m_job.m_nWavePages
                                   : 0;
    if (n <= 0 || !BitmapSizeAllowed(m_job.m_rectBitmapPage)) {
        m_job.Report(n <= 0 ? m_job.Msg(211) : BitmapTooLargeText());
        m_job.DeletePrintFont();
        return false;
    }
    QStringList failed;
    DrawPages(base, summary ? m_job.m_nSummaryPages : 0, waves ? m_job.m_nWavePages : 0, names, failed);
    m_job.DeletePrintFont();
    reportUnwritten(failed);
    return true;
}

void CPageBitmaps::DrawPages(const QString& base, int summaryPages, int wavePages, QStringList& names,
                             QStringList& failed)
{
    int k = 1;
    auto page = [&](int kind) {
        const QString name = PageBitmapName(base, k);
        if (m_job.DrawPrintPage(name, k, kind))
            names << name;
        else
            failed << name;
        ++k;
    };
    for (int i = 0; i < summaryPages; ++i)
        page(0);
    for (int j = 0; j < wavePages; ++j)
        page(1);
}

bool CPageBitmaps::GenerateBitmapFiles(const QString& outputDir, QStringList& names)
{
    names.clear();
    m_job.StartReportSession();
    if (!preparePrintState())
        return false;
    if (m_job.m_nPrintWaves <= 0)
        m_job.Report(m_job.Msg(211));
    else if (!BitmapSizeAllowed(WaveBitmapRect(*m_job.Settings(), m_job.m_Para.m_bSpectrum != 0,
                                               m_job.m_Block.CountInfoLines() * kWaveBitmapRowHeight)))
        m_job.Report(BitmapTooLargeText());
    else
        WriteWaveBitmaps(outputDir, names);
    m_job.DeletePrintFont();
    return true;
}

int CPageBitmaps::WriteWaveBitmaps(const QString& outputDir, QStringList& names)
{
    names.clear();
    CXoqDoc* doc = m_job.m_pDoc;
    XOQ_ASSERT(doc, return 0);
    const int rowHeight = m_job.m_nPrintRowHeight;
    m_job.m_nPrintRowHeight = kWaveBitmapRowHeight;
    m_job.m_nOutputMode = OutputBitmap;
    // Consecutive waves of one file are drawn from one reading of it.
    CQevFile temp;
    QString tempPath;
    bool tempRead = false;
    QStringList failed;
    const int count = std::min(m_job.m_nPrintWaves, int(m_job.m_arrPrintWaves.size()));
    for (int i = 0; i < count; ++i) {
        const CWaveId id = m_job.m_arrPrintWaves[size_t(i)];
        CQevFile* pile = &doc->m_PileFile;
        if (id.m_nFile < 0) {
            m_job.m_strDrawPath = doc->GetTitle();
        } else {
            const QString path = doc->m_Project.GetPileFilePath(doc->m_strProjectDir, id.m_nFile);
            m_job.m_strDrawPath = path;
            if (!tempRead || path != tempPath) {
                tempRead = m_job.LoadPile(path, temp);
                tempPath = path;
            }
            // A file that cannot be read gets no bitmap; the loader has named it.
            if (!tempRead)
                continue;
            pile = &temp;
        }
        if (id.m_nWave < 0 || id.m_nWave >= int(pile->m_arrProcessed.size()))
            continue;
        QString name;
        if (DrawPileBitmap(outputDir, *pile, id.m_nWave, &name))
            names << name;
        else
            failed << name;
    }
    m_job.m_nPrintRowHeight = rowHeight;
    reportUnwritten(failed);
    return int(names.size());
}

bool CPageBitmaps::DrawPileBitmap(const QString& outputDir, CQevFile& pile, int wave, QString* name)
{
    XOQ_ASSERT(m_job.m_pDoc, return false);
    const QString path = WaveBitmapFile(outputDir, WaveBitmapTitle(*m_job.m_pDoc, pile, m_job.m_strDrawPath), wave);
    if (name)
        *name = path;
    CIniData* settings = m_job.Settings();
    if (!settings)
        return false;
    const CDrawRect r = WaveBitmapRect(*settings, m_job.m_Para.m_bSpectrum != 0,
                                       m_job.m_Block.CountInfoLines() * m_job.m_nPrintRowHeight);
    if (!BitmapSizeAllowed(r))
        return false;
    CBmpFile bmp;
    if (!bmp.Create(nullptr, r.left, r.top, r.right, r.bottom))
        return false;
    {
        CJobReportPrompt quiet(m_job);
        PromptGuard guard(&quiet);
        CDrawDC dc(*bmp.m_MemDC);
        m_job.m_Block.DrawPileBlock(dc, r.left, r.top, r.right, r.bottom, &pile, wave);
    }
    return bmp.SaveBmp(path);
}

QString BitmapDocumentPath(const QString& folder)
{
    return MakeUniqueFileName(JoinPath(folder, QStringLiteral("Bitmaps.docx")));
}

int InsertBitmapsIntoWord(const QStringList& names, int count, const QString& programFolder)
{
    std::unique_ptr<office::IWordApp> word = office::CreateWordApp();
    if (!word) {
        prompt().message(LoadLangString(277, ActiveLanguageIni()), Prompt::Icon::Warning);
        return 0;
    }
    count = std::clamp(count, 0, int(names.size()));
    const QString folder = count > 0 ? GetFileDir(names[0]) : programFolder;
    try {
        word->AddDocument(office::OfficeTemplatePath(programFolder, QStringLiteral("blank.doc")));
        // Each picture goes in before the ones added earlier: the last first keeps the order.
        for (int i = count - 1; i >= 0; --i)
            word->AddPicture(names[i]);
        const QString path = BitmapDocumentPath(folder);
        word->SaveAs(path);
        if (!word->SetVisible(true))
            prompt().message(DocumentNotShownText(path), Prompt::Icon::Information);
    } catch (const office::COfficeError& e) {
        prompt().message(e.Description(), Prompt::Icon::Warning);
    }
    return 1;
}

}
