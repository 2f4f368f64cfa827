/*
 * Assigns the foreign export and the summary workbook to the hooks object; main does this before
 * InitInstance, and repeating it merely reassigns them.
 */
#include "OutputCommands.h"

#include "app/OutputHooks.h"
#include "output/export/ForeignExport.h"
#include "output/reports/SummaryWorkbook.h"

namespace xoq {

void RegisterOutputCommands()
{
    COutputHooks& hooks = OutputHooks();
    hooks.exportForeign = [](CXoqDoc& doc, int format) { ConvertForeignFiles(doc, format); };
    hooks.summaryTable = [](CXoqDoc& doc) { MakeSummaryWorkbook(doc); };
}

}
