// The waveform view's two Word reports: the English foundation-pit report and the Chinese
// low-strain test report, both the output layer's, run on the view's print job and members.
#include "XoqView.h"

#include "app/XoqDoc.h"
#include "common/TextFormat.h"
#include "output/PageBitmaps.h"
#include "output/PrintSequence.h"
#include "output/WordReportEnglish.h"
#include "output/office/WordRoutines.h"
#include "platform/Prompt.h"

#include <QPrinter>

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
    auto pages = [this](const QString& folder) {
        CPrintJob& job = PrintJob();
        job.m_bInteractiveBitmaps = 0;
        m_arrBitmapNames.clear();
        QPrinter& printer = ApplicationPrinter();
        job.StartReportSession();
        ApplyPrintParameters(printer, CPrintJob::ClampedParameters(m_pDoc->m_Settings.m_PrnPara));
        if (!job.CreatePrintFonts(printer, true)) {
            for (const QString& t : job.TakeJobReport())
                prompt().message(t, Prompt::Icon::Warning);
            return QStringList();
        }
        const CPrnPara& p = job.m_Para;
        const int summary = p.m_bSummaryTable ? job.m_nSummaryPages : 0;
        const int waves = p.m_bWaveform ? job.m_nWavePages : 0;
        if (summary + waves == 0) {
            job.DeletePrintFont();
            prompt().message(job.Msg(211), Prompt::Icon::Warning);
            return QStringList();
        }
        job.m_nOutputMode = OutputPrinter;
        // Named as Print to Bitmaps names its pages, but inside the report's folder: the
        // user's own bitmaps beside the project stay untouched.
        const QString base = folder + QStringLiteral("/page");
        int k = 1;
        auto page = [&](int kind) {
            const QString name = PageBitmapName(base, k);
            if (job.DrawPrintPage(name, k, kind))
                m_arrBitmapNames << name;
            ++k;
        };
        for (int i = 0; i < summary; ++i)
            page(0);
        for (int j = 0; j < waves; ++j)
            page(1);
        job.DeletePrintFont();
        for (const QString& t : job.TakeJobReport())
            prompt().message(t, Prompt::Icon::Warning);
        return std::exchange(m_arrBitmapNames, QStringList());
    };
    CWordReportChinese report(*m_pDoc, m_nResultRow, m_WordReportLists, pages);
    report.OutputToWord();
    m_PrintJob.m_bInteractiveBitmaps = 1;
    m_arrBitmapNames.clear();
    m_strWordReportPath = report.m_strSavedPath;
}

}
