// The waveform view's two Word reports: the English foundation-pit report and the Chinese
// low-strain test report, both the output layer's, run on the view's print job and members.
#include "XoqView.h"

#include "app/XoqDoc.h"
#include "output/office/WordRoutines.h"
#include "output/reports/WordReportEnglish.h"


namespace xoq {

void CXoqView::WriteWordCell(office::IWordApp& word, int table, int row, int column, const QString& text)
{
    office::WriteWordCell(word, table, row, column, text);
}

void CXoqView::WriteWordPageHeader(office::IWordApp& word, const QString& text) { office::WriteWordPageHeader(word, text); }

QString CXoqView::ReadWordPageTotal(office::IWordApp& word) { return office::ReadWordPageTotal(word); }

void CXoqView::ExportWordFiles()
{
    if (!m_pDoc)
        return;
    CWordReportEnglish report(PrintJob(), m_arrBitmapNames, m_strOutputDir);
    report.ExportWordFiles();
    m_strWordReportPath = report.m_strSavedPath;
}

void CXoqView::OutputToWord()
{
    if (!m_pDoc)
        return;
    // Every print page as a bitmap, quietly, into the report's own folder.
    auto pages = [this](const QString& folder) { return DrawReportPages(PrintJob(), folder); };
    CWordReportChinese report(*m_pDoc, m_nResultRow, m_WordReportLists, pages);
    report.OutputToWord();
    m_PrintJob.m_bInteractiveBitmaps = 1;
    m_arrBitmapNames.clear();
    m_strWordReportPath = report.m_strSavedPath;
}

}
