#pragma once
// The spreadsheet side: where an IExcelApp comes from, and the package writer behind it,
// which makes the workbook as an .xlsx package from an .xltx (or .xlsx) template.
#include "ExcelApp.h"

#include <QString>
#include <functional>
#include <memory>

namespace xoq::office {

// Starts the spreadsheet program; nullptr when it cannot be started (the command then shows
// its own message). Tests install a factory of their own (an empty one restores the real one).
std::unique_ptr<IExcelApp> CreateExcelApp();
void SetExcelAppFactory(std::function<std::unique_ptr<IExcelApp>()> factory);
// The package writer behind CreateExcelApp. SetVisible hands the saved file to the desktop's
// default program unless the environment variable XOQ_NO_DESKTOP_OPEN is set.
std::unique_ptr<IExcelApp> CreatePackageExcelApp();

// "I3" for row 3, column 9 (both from 1); empty outside the sheet's 1048576 rows and 16384
// columns.
QString CellReference(int row, int column);
// The row and column of a reference like "I3" or "$I$3"; false for anything else or a cell
// outside the sheet.
bool ParseCellReference(const QString& reference, int* row, int* column);

}
