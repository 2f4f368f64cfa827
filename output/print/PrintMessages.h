#pragma once
// Messages of the print job and of the documents it writes that the language tables have no
// text for, in the language of the user interface.
#include <QString>

namespace xoq {

enum class PrintMessage {
    NoRoom,             // margins, bands or rows leave no room on the page
    NoCells,            // a waveform page without lines or columns
    PrinterNotStarted,  // the printer refused the job
};

QString PrintMessageText(PrintMessage id);
// A report, workbook or document of bitmaps was written to path, but the desktop could not
// show it.
QString DocumentNotShownText(const QString& path);
// Message n of the active language table.
QString PrintLangText(int n);

}
