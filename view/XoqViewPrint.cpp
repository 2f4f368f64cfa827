// The waveform view's printing: Print, Print Preview and Print Setup with their enabling,
// and the view's steps of the print sequence, each handed to the view's print job.
#include "XoqView.h"

#include "app/CommandIds.h"
#include "app/XoqDoc.h"
#include "output/print/PrintSetup.h"

namespace xoq {

// Hands printing over to the view's print job. A menu command starts a print or preview sequence
// with this view as its target, and the sequence's steps come back to the handlers below, which
// pass them on. The steps that prepare, print or draw reach the job through PrintJob(), which
// binds it to the current document first; the job report and the millimetre conversions read the
// job as it was last bound.
void CXoqView::RegisterPrintCommands()
{
    OnCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    OnUpdateCommand(ID_FILE_PRINT_SETUP, [this](CCmdUI* ui) { OnUpdateFilePrintSetup(ui); });
    // Print and Print Preview have no update handler here: the document's decides.
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    OnUpdateCommand(ID_PRINT_TO_BITMAPS, [this](CCmdUI* ui) { OnUpdatePrintToBitmaps(ui); });
}

// Document and parent window are set anew on each call, so the job follows the view when its
// document changes and never works on one bound earlier.
CPrintJob& CXoqView::PrintJob()
{
    m_PrintJob.m_pDoc = m_pDoc;
    m_PrintJob.m_pParentWindow = window();
    return m_PrintJob;
}

void CXoqView::OnUpdateFilePrintSetup(CCmdUI* ui) { ui->Enable(PilePresent()); }

void CXoqView::OnUpdatePrintToBitmaps(CCmdUI* ui) { ui->Enable(PilePresent()); }

void CXoqView::OnFilePrintSetup() { PrintSetup(); }

// Without a document no dialog opens and the result is false.
bool CXoqView::PrintSetup() { return m_pDoc && RunPrintSetup(*m_pDoc, window()); }

void CXoqView::OnFilePrint()
{
    if (m_pDoc)
        RunPrintSequence(*this, window());
}

void CXoqView::OnFilePrintPreview()
{
    if (m_pDoc)
        RunPreviewSequence(*this, window());
}

bool CXoqView::OnPreparePrinting(CPrintInfo* info) { return PrintJob().OnPreparePrinting(info); }

void CXoqView::OnBeginPrinting(QPaintDevice* dc, CPrintInfo* info) { PrintJob().OnBeginPrinting(dc, info); }

void CXoqView::OnPrint(QPainter* dc, CPrintInfo* info) { PrintJob().OnPrint(dc, info); }

void CXoqView::OnEndPrinting(QPaintDevice* dc, CPrintInfo* info) { PrintJob().OnEndPrinting(dc, info); }

QStringList CXoqView::TakeJobReport() { return m_PrintJob.TakeJobReport(); }

bool CXoqView::CreatePrintFonts(const QPaintDevice& dc, bool bitmap) { return PrintJob().CreatePrintFonts(dc, bitmap); }

// The conversions skip the binding and rely on what the job already holds from the earlier steps.
int CXoqView::MMToDevice(int mm, bool vertical) { return m_PrintJob.MMToDevice(mm, vertical); }

int CXoqView::MMToLogical(int mm, bool vertical) { return m_PrintJob.MMToLogical(mm, vertical); }

void CXoqView::DrawPrintPage(const QString& path, int page, int kind) { PrintJob().DrawPrintPage(path, page, kind); }

void CXoqView::DrawWaveformPage(CDrawDC& dc, int left, int top, int right, int bottom, int page)
{
    // Page drawing can be asked for directly, so the job is bound here as well.
    PrintJob().m_WavePage.DrawWaveformPage(dc, left, top, right, bottom, page);
}

void CXoqView::DrawPileBlock(CDrawDC& dc, int left, int top, int right, int bottom, CQevFile* pile, int wave)
{
    PrintJob().m_Block.DrawPileBlock(dc, left, top, right, bottom, pile, wave);
}

}
