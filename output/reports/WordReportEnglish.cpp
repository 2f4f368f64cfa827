/*
 * Fills the English pit-test template with the project's parties, dates, summary rows and wave
 * pictures, then saves the document. ExportWordFiles writes the bookmarks, lets
 * WriteWordPileSummary collect the pile headers and fill the table, and has MakeReportBitmaps draw
 * one bitmap per listed wave into a temporary folder. The picture paths travel through
 * m_arrBitmapNames, a list owned by the caller. Drawing runs down from SaveReportBitmap to
 * DrawReportPileInRect, which borrows the job's shared renderer and gives its pile back
 * afterwards.
 */
#include "WordReportEnglish.h"

#include "WordReportSupport.h"
#include "app/XoqDoc.h"
#include "common/BmpFile.h"
#include "common/Helpers.h"
#include "common/TextFormat.h"
#include "output/export/PageBitmaps.h"
#include "output/office/WordRoutines.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintMessages.h"
#include "output/print/PrintSequence.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "platform/SoftAssert.h"
#include "platform/WaitCursor.h"
#include "render/DrawDC.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>

namespace xoq {

using office::COfficeError;
using office::IWordApp;

// The job, the name list and the folder text are held by reference, so they must outlive this
// object.
CWordReportEnglish::CWordReportEnglish(CPrintJob& job, QStringList& bitmapNames, QString& outputDir)
    : m_Job(job), m_arrBitmapNames(bitmapNames), m_strOutputDir(outputDir)
{
}

// Dereferences without a test: ExportWordFiles checks the pointer first, and a caller of another
// method must have bound the job to a document.
CXoqDoc& CWordReportEnglish::doc() const { return *m_Job.m_pDoc; }

void CWordReportEnglish::ExportWordFiles()
{
    m_strSavedPath.clear();
    XOQ_ASSERT(m_Job.m_pDoc, return);
    std::unique_ptr<IWordApp> word = office::CreateWordApp();
    if (!word) {
        prompt().message(m_Job.Msg(277), Prompt::Icon::Warning);
        return;
    }
    // The pictures are drawn away from the user's files and go with the folder.
    QTemporaryDir pictures;
    try {
        word->AddDocument(office::OfficeTemplatePath(programFolder(), QString::fromLatin1(TemplateName)));
        const CQevComInfo& info = doc().m_Project.m_Info;
        auto text = [](const auto& field) { return CQevPileInfo::FieldText(field); };
        office::WriteWordBookmark(*word, QStringLiteral("Project"), text(info.m_szProjectName));
        office::WriteWordBookmark(*word, QStringLiteral("Contractor"), text(info.m_szContractor));
        office::WriteWordBookmark(*word, QStringLiteral("Client"), text(info.m_szTestingUnit));
        office::WriteWordBookmark(*word, QStringLiteral("Consultant"), text(info.m_szDesignUnit));
        office::WriteWordBookmark(*word, QStringLiteral("IssuedDate"), DateStringToDashed(info.m_szReportDate));
        office::WriteWordBookmark(*word, QStringLiteral("TimeStarted"), DateStringToDashed(info.m_szStartDate));
        office::WriteWordBookmark(*word, QStringLiteral("ReportNo"), text(info.m_szReportNo));
        // The summary needs a table to write to; a template without one ends the run here, before
        // any picture is drawn, with the saved path empty.
        if (word->TablesCount() == 0)
            return;
        WriteWordPileSummary(*word, SummaryTable);
        if (pictures.isValid())
            MakeReportBitmaps(pictures.path());
        word->GoToBookmark(QStringLiteral("PitPic"));
        // Each picture goes in before the ones added already: the last first leaves them in
        // the order of the print list.
        for (qsizetype i = m_arrBitmapNames.size() - 1; i >= 0; --i) {
            word->AddPicture(m_arrBitmapNames[i]);
            QFile::remove(m_arrBitmapNames[i]);
        }
        // The files are gone by now, so the caller's list must not keep their paths, and the
        // handler below finds nothing to remove if saving fails.
        m_arrBitmapNames.clear();
        const QString path = WordReportPath(doc(), QStringLiteral("Report"));
        word->SaveAs(path);
        // Set after SaveAs has returned, so a failed save leaves the path empty.
        m_strSavedPath = path;
        if (!word->SetVisible(true))
            prompt().message(DocumentNotShownText(path), Prompt::Icon::Information);
    } catch (const COfficeError& e) {
        RemoveReportFiles(m_arrBitmapNames);
        m_arrBitmapNames.clear();
        prompt().message(e.Description(), Prompt::Icon::Warning);
    }
}

// Two lines in one cell: the pile number, then the test date in parentheses.
QString CWordReportEnglish::PileCell(const CQevPileInfo& h)
{
    return CQevPileInfo::FieldText(h.m_szPileNo) + QStringLiteral("\r\n(") + DateStringToDashed(h.m_szTestDate) + u')';
}

// The diameter stays in its stored unit here: velocity 3800 and diameter 1000 give "3800" above
// "(BP1000Φ)". The arg call fills only the second literal, the first being formatted already.
QString CWordReportEnglish::VelocityCell(const CQevPileInfo& h)
{
    return FormatC("%d\r\n", {int(h.m_nVelocity)}) + QStringLiteral("(BP%1\u03A6)").arg(int(h.m_nDiameter));
}

// One decimal without padding, so 12.34 gives "12.3".
QString CWordReportEnglish::LengthCell(const CQevPileInfo& h) { return FormatC("%-.1f", {h.m_fLength}); }

// Takes the header by non-const reference because a pile with defects has its evaluation text
// rewritten and then read back. The headers passed in are the project's collected ones, so the new
// text stays in them; a pile without defects is left unchanged.
QString CWordReportEnglish::RemarkCell(CQevPileInfo& h, const QString& langIni)
{
    if (h.m_nFlawCount == 0)
        return CQevPileInfo::NoFlawSentence();
    h.GetFlawDescription(1, langIni);
    return CQevPileInfo::FieldText(h.m_szEvaluation);
}

void CWordReportEnglish::WriteWordPileSummary(IWordApp& word, int table)
{
    doc().CollectProjectPileInfo();
    word.GoToBookmark(QStringLiteral("TestSummary"));
    std::vector<CQevPileInfo>& headers = doc().m_Project.m_arrPileInfo;
    // The count is the record's; the list may be shorter when the record was edited.
    const int n = std::min<int>(doc().m_Project.m_Info.m_nPilesCounted, int(headers.size()));
    QStringList piles;
    // The test on n keeps InsertRows from being called for no rows when the list is empty although
    // the record counts piles.
    if (doc().m_Project.m_Info.m_nPilesCounted > 1 && n > 0) {
        // The rows are made in one step, then filled from FirstSummaryRow down: three piles take
        // rows 7, 8 and 9.
        word.InsertRows(n);
        const QString langIni = m_Job.LangIni();
        for (int i = 0; i < n; ++i) {
            CQevPileInfo& h = headers[size_t(i)];
            const int r = FirstSummaryRow + i;
            office::WriteWordCell(word, table, r, 1, PileCell(h));
            office::WriteWordCell(word, table, r, 2, VelocityCell(h));
            office::WriteWordCell(word, table, r, 3, LengthCell(h));
            office::WriteWordCell(word, table, r, 4, LengthCell(h));
            office::WriteWordCell(word, table, r, 5, RemarkCell(h, langIni));
            piles << CQevPileInfo::FieldText(h.m_szPileNo);
        }
    }
    // Written even when no row was: the list is then empty and so is the typed text.
    word.GoToBookmark(QStringLiteral("PileNum"));
    word.TypeText(piles.join(u','));
}

// Each early return leaves the report to go on without new pictures, after a message. Once the
// fonts exist, every way out must pass DeletePrintFont.
void CWordReportEnglish::MakeReportBitmaps(const QString& folder)
{
    QPrinter& printer = ApplicationPrinter();
    if (!printer.isValid()) {
        prompt().message(m_Job.Msg(210), Prompt::Icon::Warning);
        return;
    }
    m_Job.StartReportSession();
    ApplyPrintParameters(printer, CPrintJob::ClampedParameters(doc().m_Settings.m_PrnPara));
    if (!m_Job.CreatePrintFonts(printer, true)) {
        for (const QString& t : m_Job.TakeJobReport())
            prompt().message(t, Prompt::Icon::Warning);
        return;
    }
    if (!BitmapSizeAllowed(ReportBitmapRect())) {
        m_Job.DeletePrintFont();
        prompt().message(BitmapTooLargeText(), Prompt::Icon::Warning);
        return;
    }
    // DrawReportPicture takes the space it leaves at the bottom from this field, so the job's
    // value is replaced while the bitmaps are drawn and put back after the loop. The loop skips
    // piles with continue, not return, so the restore is reached.
    const int rowHeight = m_Job.m_nPrintRowHeight;
    m_Job.m_nPrintRowHeight = 25;
    m_Job.m_nOutputMode = OutputBitmap;
    CWaitCursor wait;
    CQevFile temp;
    m_arrBitmapNames.clear();
    // The slash is needed because the file names are appended directly to this text.
    m_strOutputDir = folder + u'/';
    const int count = std::min<int>(m_Job.m_nPrintWaves, int(m_Job.m_arrPrintWaves.size()));
    for (int i = 0; i < count; ++i) {
        const CWaveId id = m_Job.m_arrPrintWaves[size_t(i)];
        CQevFile* pile = &doc().m_PileFile;
        // A negative file index stands for the pile open in the document, which is drawn from
        // memory; others are loaded into temp, which is reused from one turn to the next.
        if (id.m_nFile < 0) {
            m_Job.m_strDrawPath = doc().GetTitle();
        } else {
            m_Job.m_strDrawPath = doc().m_Project.GetPileFilePath(doc().m_strProjectDir, id.m_nFile);
            // A file that cannot be read gets no picture rather than another pile's.
            if (!doc().LoadObject(m_Job.m_strDrawPath, temp, true))
                continue;
            pile = &temp;
        }
        const QString title = WaveBitmapTitle(doc(), *pile, m_Job.m_strDrawPath);
        // Waves are numbered from 1 in the name: wave index 0 of a title ends in "-1.bmp".
        QString name = m_strOutputDir + title + FormatC("-%d.bmp", {int(id.m_nWave) + 1});
        // Two listed files of one title (from different folders) must not share a picture.
        if (m_arrBitmapNames.contains(name))
            name = m_strOutputDir + FormatC("%d-", {i + 1}) + title + FormatC("-%d.bmp", {int(id.m_nWave) + 1});
        // Only pictures that were written are listed, so ExportWordFiles does not ask for a file
        // that failed.
        if (SaveReportBitmap(*pile, id.m_nWave, name))
            m_arrBitmapNames << name;
    }
    m_Job.DeletePrintFont();
    m_Job.m_nPrintRowHeight = rowHeight;
    // Piles the print list had to leave out are named once.
    for (const QString& t : m_Job.TakeJobReport())
        prompt().message(t, Prompt::Icon::Warning);
}

// Used both for the size check and for the drawing, so the two agree while the settings and print
// parameters stay the same. The 10 is added to both edges: width 1024 runs from 10 to 1034, and
// the height from 10 to 1010, or to 1510 with the spectrum. A width of 0 or less falls back to
// 1024.
CDrawRect CWordReportEnglish::ReportBitmapRect() const
{
    const CIniData& s = doc().m_Settings;
    const int w = s.m_nBitmapWidth > 0 ? s.m_nBitmapWidth : 1024;
    const int h = 1000;
    return CDrawRect(10, 10, w + 10, m_Job.m_Para.m_bSpectrum ? h * 3 / 2 + 10 : h + 10);
}

bool CWordReportEnglish::SaveReportBitmap(CQevFile& pile, int wave, const QString& name)
{
    const CDrawRect r = ReportBitmapRect();
    CBmpFile bmp;
    if (!bmp.Create(nullptr, r.left, r.top, r.right, r.bottom))
        return false;
    {
        // The inner block ends the device context before SaveBmp runs, so drawing is finished when
        // the pixels are written.
        CDrawDC dc(*bmp.m_MemDC);
        DrawReportPicture(dc, r.left, r.top, r.right, r.bottom, pile, wave);
    }
    return bmp.SaveBmp(name);
}

// Places the curve in the upper part of the bitmap. With bottom 1010 and row height 25: t = 20, b
// = 404, h = 384, and the drawing ends at 379. With the spectrum, bottom 1510 gives b = 604, h =
// 584, and six tenths of it, 350, end the drawing at 345.
void CWordReportEnglish::DrawReportPicture(CDrawDC& dc, int left, int top, int right, int bottom, CQevFile& pile, int wave)
{
    const int t = top + 10;
    const int b = int(bottom * 0.4);
    const int h = b - t;
    const int g = m_Job.m_nPrintRowHeight;
    const int drawBottom = m_Job.m_Para.m_bSpectrum ? t + h * 6 / 10 - g : t + h - g;
    DrawReportPileInRect(dc, CDrawRect(left, t, right - 100, drawBottom), pile, wave);
}

void CWordReportEnglish::DrawReportPileInRect(CDrawDC& dc, const CDrawRect& rect, CQevFile& pile, int wave)
{
    const CPrnPara& p = m_Job.m_Para;
    const CIniData& s = doc().m_Settings;
    CDrawQevWave& d = m_Job.m_Drawer;
    // The renderer is the view's: it must not keep pointing at a pile that goes with the report.
    const CQevFile* const shown = d.m_pPileFile;
    const CQevPileInfo* const shownInfo = d.m_pPileInfo;
    d.m_nOutputMode = m_Job.m_nOutputMode;
    d.m_strLangIni = m_Job.LangIni();
    d.m_nPenWidth = p.m_nCurveWidth;
    d.m_bShowSketch = p.m_bPileShape;
    d.m_bShowFlaws = p.m_bDefectsDiagram;
    d.m_bXGrid = p.m_bXGrid;
    d.m_bYGrid = p.m_bYGrid;
    // The pile may be MakeReportBitmaps' local one, so this pointer is good only during the call
    // below.
    d.m_pPileFile = &pile;
    d.m_bYLabels = s.m_bYScale;
    d.m_nDecimals = s.m_nDecimals;
    d.DrawReportPile(dc, rect, wave);
    // The grid flags return to the document's settings rather than to a saved copy, because the
    // print parameters have grid switches of their own.
    d.m_bXGrid = s.m_bXGrid;
    d.m_bYGrid = s.m_bYGrid;
    d.m_pPileFile = shown;
    d.m_pPileInfo = shownInfo;
}

}
