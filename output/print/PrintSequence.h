#pragma once
// The print and preview sequences that a printing view runs its job through: preparation
// with the print dialog, the start of the job, one call per page, the end, and what the job
// has to tell the user afterwards. The interactive parts (the print dialog, the preview
// window) go through a replaceable service so that tests can drive them.
#include "PrintInfo.h"

#include <QString>
#include <QStringList>
#include <functional>

class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace xoq {

class CPrnPara;

// The four steps a print job offers to the sequences, in the order they are called.
class IPrintTarget {
public:
    virtual ~IPrintTarget() = default;
    // Sets the printer into info and shows the print dialog (not when previewing); false
    // ends the sequence before anything is printed.
    virtual bool OnPreparePrinting(CPrintInfo* info) = 0;
    // Measures the device and counts the pages; clears info's m_bContinuePrinting to refuse.
    virtual void OnBeginPrinting(QPaintDevice* dc, CPrintInfo* info) = 0;
    virtual void OnPrint(QPainter* dc, CPrintInfo* info) = 0;
    virtual void OnEndPrinting(QPaintDevice* dc, CPrintInfo* info) = 0;
    // The texts the job has to show the user since the last call (a refusal, files it could
    // not read); the sequences show them outside any painting.
    virtual QStringList TakeJobReport() = 0;
};

// The print dialog and the preview window.
class CPrintDialogs {
public:
    virtual ~CPrintDialogs() = default;
    // The print dialog for printer with info's page range; on OK the chosen range goes into
    // info (0 and 0 for every page). False when cancelled.
    virtual bool Print(QPrinter& printer, CPrintInfo& info, QWidget* parent);
    // The preview window; paint draws every page into the printer it is given, each time the
    // window asks for its pages. Returns when the window is closed.
    virtual void Preview(QPrinter& printer, const std::function<void(QPrinter*)>& paint, QWidget* parent);
};

// The installed dialogs; Qt's until another is installed.
CPrintDialogs& printDialogs();
// Installs d (not owned; nullptr restores Qt's). Returns the previous one.
CPrintDialogs* setPrintDialogs(CPrintDialogs* d);

// The printer settings of the program's run: the default printer's, or, with no printer
// installed, a PDF printer at 600 dpi without margins that stands in for it.
QPrinter& ApplicationPrinter();
// Orientation and paper of the print parameters into the printer's settings: A4, B5 (the
// printers' B5, 182 x 257 mm) or a custom sheet of the parameters' width and height as the
// page is oriented.
void ApplyPrintParameters(QPrinter& printer, const CPrnPara& para);
// The framework's preparation: the print dialog unless info asks for a preview.
bool DoPreparePrinting(CPrintInfo* info, QWidget* parent);

// The page loop on printer: start, the pages of info's range (clamped to the job's pages),
// the end. A PDF is written to a temporary file beside its name and put in place only when
// complete. False when nothing was printed; the reasons are in target's report.
bool PrintJobPages(IPrintTarget& target, QPrinter& printer, CPrintInfo& info, QStringList* problems = nullptr);
// Print: preparation with the dialog, the page loop, then the job's report.
void RunPrintSequence(IPrintTarget& target, QWidget* parent);
// Print Preview: preparation, a first count whose report is shown before the window opens,
// then the window; each of its paint requests runs the start, every page and the end.
void RunPreviewSequence(IPrintTarget& target, QWidget* parent);

}
