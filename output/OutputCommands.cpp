#include "OutputCommands.h"

#include "ForeignExport.h"
#include "SummaryWorkbook.h"
#include "app/OutputHooks.h"

namespace xoq {

void RegisterOutputCommands()
{
    COutputHooks& hooks = OutputHooks();
    hooks.exportForeign = [](CXoqDoc& doc, int format) { ConvertForeignFiles(doc, format); };
    hooks.summaryTable = [](CXoqDoc& doc) { MakeSummaryWorkbook(doc); };
}

}
