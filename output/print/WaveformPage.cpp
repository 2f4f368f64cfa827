/*
 * Fills one page with a grid of pile blocks, taking waves from the job's print list. The page
 * number is turned into a first list index, each cell finds its pile record, either the open
 * document's or one loaded from a project file, and m_Block draws it.
 */
#include "WaveformPage.h"

#include "PrintJob.h"
#include "app/XoqDoc.h"
#include "platform/SoftAssert.h"

namespace xoq {

void CWaveformPage::PrintWaveformPage(CDrawDC& dc, CPrintInfo* info)
{
    XOQ_ASSERT(info, return);
    m_job.m_nOutputMode = OutputPrinter;
    const CDrawRect& r = info->m_rectDraw;
    DrawWaveformPage(dc, r.left, r.top, r.right, r.bottom, info->m_nCurPage);
}

void CWaveformPage::DrawWaveformPage(CDrawDC& dc, int left, int top, int right, int bottom, int page)
{
    CXoqDoc* doc = m_job.m_pDoc;
    const int lines = m_job.m_Para.m_nRows;
    const int columns = m_job.m_Para.m_nColumns;
    if (!doc || lines < 1 || columns < 1)
        return;
    // The gaps are taken off before dividing: a height of 1000 with 3 lines and gaps of 20 gives
    // cells of 960 / 3 = 320.
    const int cellHeight = (bottom - top - (lines - 1) * m_job.m_nLineSpacing) / lines;
    const int cellWidth = (right - left - (columns - 1) * m_job.m_nColumnSpacing) / columns;
    // With 2 summary pages and 3 by 2 cells, page 3 starts at index 0 and page 4 at 6.
    const int first = (page - m_job.m_nSummaryPages - 1) * lines * columns;

    // One record serves the cells of the page; a cell of another file reads it anew, a cell
    // of the file just read draws from what was read.
    CQevFile pile;
    QString pilePath;
    bool pileRead = false;
    for (int i = 0; i < lines; ++i) {
        for (int j = 0; j < columns; ++j) {
            const int k = i * columns + first + j;
            // Cells past the end of the list stay blank, without even an empty block.
            if (k < 0 || k >= m_job.m_nPrintWaves || k >= int(m_job.m_arrPrintWaves.size()))
                continue;
            const CWaveId& id = m_job.m_arrPrintWaves[size_t(k)];
            CQevFile* source = nullptr;
            // A negative file number means the document's own pile record, which needs no loading.
            if (id.m_nFile < 0) {
                m_job.m_strDrawPath = doc->GetTitle();
                source = &doc->m_PileFile;
            } else {
                const QString path = doc->m_Project.GetPileFilePath(doc->m_strProjectDir, id.m_nFile);
                m_job.m_strDrawPath = path;
                // After a failed load the next cell tries again, even for the same path.
                if (!pileRead || path != pilePath) {
                    pileRead = m_job.LoadPile(path, pile);
                    pilePath = path;
                }
                source = pileRead ? &pile : nullptr;
            }
            const int l = left + (cellWidth + m_job.m_nColumnSpacing) * j;
            const int t = top + (cellHeight + m_job.m_nLineSpacing) * i;
            if (source)
                m_job.m_Block.DrawPileBlock(dc, l, t, l + cellWidth, t + cellHeight, source, id.m_nWave);
            else
                m_job.m_Block.DrawEmptyBlock(dc, l, t, l + cellWidth, t + cellHeight);
        }
    }
}

}
