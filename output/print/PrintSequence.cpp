/*
 * Takes a print target through its job, either to a printer or into a preview window. Printing
 * uses the printer that the target put into the info, starts the job, paints the chosen pages and
 * ends it; PDF output passes through a staged file. The preview starts and ends the job once
 * before its window opens, then repeats start, pages and end at each paint request. Problems are
 * gathered as texts and shown outside the painting. The dialog service and the application printer
 * are globals without locking.
 */
#include "PrintSequence.h"

#include "PrintMessages.h"
#include "platform/FileIo.h"
#include "platform/Prompt.h"
#include "platform/SoftAssert.h"
#include "records/PrnPara.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <algorithm>

namespace xoq {

namespace {

CPrintDialogs g_qtDialogs;
// Not owned; while it is null, printDialogs() falls back on g_qtDialogs.
CPrintDialogs* g_dialogs = nullptr;
QPrinter* g_printer = nullptr;

// Runs as a Qt post routine while the application object is being destroyed. Clearing the pointer
// makes a later ApplicationPrinter() build a new printer instead of handing out the deleted one.
void deleteApplicationPrinter()
{
    delete g_printer;
    g_printer = nullptr;
}

void showReport(const QStringList& texts)
{
    if (!texts.isEmpty())
        prompt().message(texts.join(QLatin1Char('\n')), Prompt::Icon::Warning);
}

// The PDF of a job goes to a file beside its name first: a job that fails half way leaves
// an earlier file of that name as it was.
class PdfStaging {
public:
    // m_target takes the printer's file name before Begin() replaces it with the staged path, and
    // m_file is built from m_target, so the order of the members matters.
    explicit PdfStaging(QPrinter& printer) : m_printer(printer), m_target(printer.outputFileName()), m_file(m_target) {}
    // Restores the file name on the paths that never reach Commit(), such as a painter that cannot
    // start; otherwise the next job on this printer would take the staged path for its target.
    ~PdfStaging()
    {
        if (m_bStaged)
            m_printer.setOutputFileName(m_target);
    }
    bool Begin()
    {
        if (!m_file.Create())
            return false;
        m_bStaged = true;
        m_printer.setOutputFileName(m_file.Path());
        return true;
    }
    bool Commit()
    {
        // The name goes back first, so the printer has it again whether or not the commit
        // succeeds.
        m_printer.setOutputFileName(m_target);
        return m_file.Commit();
    }

private:
    QPrinter& m_printer;
    QString m_target;
    CStagedFile m_file;
    bool m_bStaged = false;
};

}

bool CPrintDialogs::Print(QPrinter& printer, CPrintInfo& info, QWidget* parent)
{
    QPrintDialog dlg(&printer, parent);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    // Keeps the pair in order: a first page of 1 with a last page of 0 is passed as 1 to 1.
    dlg.setMinMax(info.m_nMinPage, std::max(info.m_nMinPage, info.m_nMaxPage));
    // Without a file of the printer's own, the dialog would propose one in the working
    // folder: the job's file is proposed instead.
    if (printer.outputFileName().isEmpty() && !info.m_strProposedFile.isEmpty())
        if (auto* file = dlg.findChild<QLineEdit*>(QStringLiteral("filename")))
            file->setText(info.m_strProposedFile);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (printer.printRange() == QPrinter::PageRange) {
        info.m_nFromPage = printer.fromPage();
        info.m_nToPage = printer.toPage();
    } else {
        // Any other choice clears a range that info held before; PrintJobPages reads the two zeros
        // as no limit.
        info.m_nFromPage = info.m_nToPage = 0;
    }
    return true;
}

void CPrintDialogs::Preview(QPrinter& printer, const std::function<void(QPrinter*)>& paint, QWidget* parent)
{
    QPrintPreviewDialog dlg(&printer, parent);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&paint](QPrinter* p) { paint(p); });
    dlg.exec();
}

CPrintDialogs& printDialogs() { return g_dialogs ? *g_dialogs : g_qtDialogs; }

CPrintDialogs* setPrintDialogs(CPrintDialogs* d)
{
    CPrintDialogs* previous = g_dialogs;
    g_dialogs = d;
    return previous;
}

QPrinter& ApplicationPrinter()
{
    // Made on first use and then shared, so paper or orientation set through the reference stays
    // for the next job.
    if (!g_printer) {
        const QPrinterInfo installed = QPrinterInfo::defaultPrinter();
        if (installed.isNull()) {
            g_printer = new QPrinter(QPrinter::HighResolution);
            g_printer->setOutputFormat(QPrinter::PdfFormat);
            g_printer->setResolution(600);
            g_printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        } else {
            g_printer = new QPrinter(installed, QPrinter::HighResolution);
        }
        qAddPostRoutine(deleteApplicationPrinter);
    }
    return *g_printer;
}

void ApplyPrintParameters(QPrinter& printer, const CPrnPara& para)
{
    const bool landscape = para.m_nOrientation != 0;
    QPageSize size;
    if (para.m_nPaper == 0) {
        size = QPageSize(QPageSize::id(9));  // the printers' paper number of A4
    } else if (para.m_nPaper == 1) {
        size = QPageSize(QPageSize::id(13));  // and of B5
    } else {
        // The parameters give the sheet as it is oriented; the paper is named upright and
        // turned by the orientation.
        const double w = std::clamp(para.m_nPaperWidth, 1, 10000);
        // Both sides are held to 1 to 10000 mm, so a stored 0 becomes 1 and the page size is never
        // empty.
        const double h = std::clamp(para.m_nPaperHeight, 1, 10000);
        // A landscape sheet given as 297 wide and 210 high becomes the upright size 210 x 297,
        // which the orientation set below turns back.
        const QSizeF upright = landscape ? QSizeF(h, w) : QSizeF(w, h);
        size = QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    printer.setPageSize(size);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool DoPreparePrinting(CPrintInfo* info, QWidget* parent)
{
    XOQ_ASSERT(info && info->m_pPrinter, return false);
    if (info->m_bPreview)
        return true;
    return printDialogs().Print(*info->m_pPrinter, *info, parent);
}

bool PrintJobPages(IPrintTarget& target, QPrinter& printer, CPrintInfo& info, QStringList* problems)
{
    info.m_pPrinter = &printer;
    // Set before the start, because the target refuses a job by clearing it in OnBeginPrinting().
    info.m_bContinuePrinting = true;
    target.OnBeginPrinting(&printer, &info);
    // Once the job has started, each way out passes through here, so OnEndPrinting() is called
    // exactly once.
    auto finish = [&](bool printed) {
        target.OnEndPrinting(&printer, &info);
        return printed;
    };
    if (!info.m_bContinuePrinting)
        return finish(false);
    // The limits are read only after OnBeginPrinting(), where the target counts its pages.
    const int minPage = info.m_nMinPage;
    const int maxPage = int(info.GetMaxPage());
    if (maxPage < minPage)
        return finish(false);
    int first = minPage;
    int last = maxPage;
    // In a job of pages 1 to 5, a chosen 2 to 9 prints 2 to 5.
    if (info.m_nFromPage != 0 || info.m_nToPage != 0) {
        first = std::clamp(info.m_nFromPage, minPage, maxPage);
        last = std::clamp(info.m_nToPage, minPage, maxPage);
    }
    if (first > last)
        return finish(false);

    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    PdfStaging staging(printer);
    // The staged path has to be set before painter.begin(), which opens the output under the
    // printer's current file name.
    if (pdf && !staging.Begin()) {
        if (problems)
            *problems << PrintLangText(195);
        return finish(false);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (problems)
            *problems << (pdf ? PrintLangText(195) : PrintMessageText(PrintMessage::PrinterNotStarted));
        return finish(false);
    }
    for (int page = first; page <= last; ++page) {
        // painter.begin() has already opened the first page, so a break comes only before the
        // later ones.
        if (page > first)
            printer.newPage();
        info.m_nCurPage = page;
        target.OnPrint(&painter, &info);
    }
    // Ending the painter completes the output, so it precedes the check of the printer's state and
    // the commit.
    painter.end();
    finish(true);
    // After a printer error the commit is skipped. A failure here gives false although the pages
    // were painted and OnEndPrinting() has already run.
    if (pdf && (printer.printerState() == QPrinter::Error || !staging.Commit())) {
        if (problems)
            *problems << PrintLangText(195);
        return false;
    }
    return true;
}

void RunPrintSequence(IPrintTarget& target, QWidget* parent)
{
    CPrintInfo info;
    if (!target.OnPreparePrinting(&info) || !info.m_pPrinter)
        return;
    QStringList problems;
    PrintJobPages(target, *info.m_pPrinter, info, &problems);
    showReport(target.TakeJobReport() + problems);
}

void RunPreviewSequence(IPrintTarget& target, QWidget* parent)
{
    CPrintInfo info;
    info.m_bPreview = true;
    if (!target.OnPreparePrinting(&info) || !info.m_pPrinter)
        return;
    QPrinter& printer = *info.m_pPrinter;
    // A first count, so that a refusal or an unreadable file is told before the window
    // opens and never from inside its painting.
    CPrintInfo first = info;
    // The start works on the copy, which leaves info as prepared for the later paint requests.
    target.OnBeginPrinting(&printer, &first);
    target.OnEndPrinting(&printer, &first);
    showReport(target.TakeJobReport());
    if (!first.m_bContinuePrinting)
        return;

    // Receiver of the delayed report: it is destroyed when this function returns, and a timer call
    // still waiting is dropped with it instead of running on locals that are gone.
    QObject context;
    bool reportPending = false;
    auto paint = [&](QPrinter* device) {
        CPrintInfo pages = info;
        pages.m_pPrinter = device;
        target.OnBeginPrinting(device, &pages);
        if (pages.m_bContinuePrinting) {
            QPainter painter;
            if (painter.begin(device)) {
                const int last = int(pages.GetMaxPage());
                for (int page = pages.m_nMinPage; page <= last; ++page) {
                    if (page > pages.m_nMinPage)
                        device->newPage();
                    pages.m_nCurPage = page;
                    target.OnPrint(&painter, &pages);
                }
                painter.end();
            }
        }
        target.OnEndPrinting(device, &pages);
        // Several paint requests before the event loop comes round share one report, and the zero
        // timer puts it after the painting.
        if (!reportPending) {
            reportPending = true;
            QTimer::singleShot(0, &context, [&] {
                reportPending = false;
                showReport(target.TakeJobReport());
            });
        }
    };
    printDialogs().Preview(printer, paint, parent);
    // Shows what a dropped or waiting timer call had not yet taken.
    showReport(target.TakeJobReport());
}

}
