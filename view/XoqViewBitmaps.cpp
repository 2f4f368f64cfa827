// The waveform view's bitmap commands: Print to Bitmaps and Generate Bitmaps with their
// question whether the files go into a word-processor document. The drawing and writing are
// the output layer's, on the view's print job.
#include "XoqView.h"

#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/DirDialog.h"
#include "common/TextFormat.h"
#include "output/export/BmpToWordDialog.h"
#include "output/export/PageBitmaps.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "platform/SoftAssert.h"
#include "platform/WaitCursor.h"

#include <QDir>

namespace xoq {

namespace {

void showReport(const QStringList& texts)
{
    if (!texts.isEmpty())
        prompt().message(texts.join(QLatin1Char('\n')), Prompt::Icon::Warning);
}

}

void CXoqView::PrintToBitmaps() { OnPrintToBitmaps(); }

void CXoqView::GenerateBitmaps() { OnGenerateBitmaps(); }

void CXoqView::OnPrintToBitmaps()
{
    if (!m_pDoc)
        return;
    CPageBitmaps bitmaps(PrintJob());
    QString base;
    bool drawn = false;
    {
        CWaitCursor wait;
        drawn = bitmaps.PrintToBitmaps(m_arrBitmapNames, base);
    }
    if (m_PrintJob.m_bInteractiveBitmaps == 0)
        return;  // the names and the job's report are the caller's
    showReport(m_PrintJob.TakeJobReport());
    // The count is that of the files written, which may be fewer than the job's pages.
    if (drawn && !m_arrBitmapNames.isEmpty()) {
        prompt().message(FormatLang(m_PrintJob.Msg(212), {int(m_arrBitmapNames.size()), base}),
                         Prompt::Icon::Information);
        if (bmpToWordQuestion().Ask(window()))
            InsertBitmapsIntoWord(m_arrBitmapNames, int(m_arrBitmapNames.size()));
    }
    m_arrBitmapNames.clear();
}

void CXoqView::OnGenerateBitmaps()
{
    if (!m_pDoc)
        return;
    // What is drawn comes from the files: unsaved edits are asked about first, and on No the
    // files are drawn as they are.
    if (!m_pDoc->SaveEditsFirst())
        return;

    CDirDialog dlg(ActiveLanguageIni());
    if (!dlg.DoBrowse(this))
        return;
    QString dir = dlg.m_strPath;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    if (m_pDoc->m_nProjectState != NoProject) {
        dir += BitmapProjectName(*m_pDoc);
        // A folder that cannot be made shows up as files that cannot be written.
        QDir().mkpath(dir);
        dir += u'/';
    }
    m_strOutputDir = dir;
    GenerateBitmapFiles();
    showReport(m_PrintJob.TakeJobReport());
    if (!m_arrBitmapNames.isEmpty() && bmpToWordQuestion().Ask(window()))
        InsertBitmapsIntoWord(m_arrBitmapNames, int(m_arrBitmapNames.size()));
    m_arrBitmapNames.clear();
}

void CXoqView::GenerateBitmapFiles()
{
    // Generate Bitmaps runs it once it has a document.
    XOQ_ASSERT(m_pDoc, return);
    CWaitCursor wait;
    CPageBitmaps(PrintJob()).GenerateBitmapFiles(m_strOutputDir, m_arrBitmapNames);
}

void CXoqView::DrawPileBitmap(CQevFile& pile, int wave)
{
    CPageBitmaps(PrintJob()).DrawPileBitmap(m_strOutputDir, pile, wave);
}

int CXoqView::InsertBitmapsIntoWord(const QStringList& names, int count)
{
    return xoq::InsertBitmapsIntoWord(names, count, programFolder());
}

}
