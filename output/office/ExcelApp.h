#pragma once
// The members of the spreadsheet program that the summary workbook uses, as one object: the
// application, its new workbook, the worksheets of that workbook by name, their cells and
// ranges. The summary calls nothing else, so it runs the same against the package writer and
// against a recording substitute in tests.
//
// Any call that cannot be carried out (no template, a damaged one, a sheet the workbook
// lacks, a cell or range outside the sheet, a file that cannot be written) throws
// COfficeError with a description.
#include "WordApp.h"

#include <QString>
#include <cstdint>

namespace xoq::office {

class IExcelApp {
public:
    // Range.HorizontalAlignment values (the spreadsheet's old numbering; the -41xx constants
    // are taken as well): 1 general, 2 left, 3 centre, 4 right, 5 fill, 6 justify, 7 centre
    // across the selection.
    static constexpr int kAlignGeneral = 1;
    static constexpr int kAlignLeft = 2;
    static constexpr int kAlignCenter = 3;
    static constexpr int kAlignRight = 4;

    virtual ~IExcelApp() = default;

    // Application.Workbooks, Workbooks.Add(Template): the new workbook, a copy of the template
    // (a template becomes a workbook), and Workbook.Worksheets of it.
    virtual void AddWorkbook(const QString& templatePath) = 0;
    // Worksheets.Item(name) with its Cells: a handle for the calls below.
    virtual int Worksheet(const QString& name) = 0;
    // Cells.Item(row, column) = value, counted from 1, as a text, a 32-bit float or a 16-bit
    // integer.
    virtual void SetCellText(int sheet, int row, int column, const QString& text) = 0;
    virtual void SetCellFloat(int sheet, int row, int column, float value) = 0;
    virtual void SetCellShort(int sheet, int row, int column, int16_t value) = 0;
    // Worksheet.Range(first, last) ("I3", "M3"), then Range.MergeCells = merge.
    virtual void SetRangeMergeCells(int sheet, const QString& first, const QString& last, bool merge) = 0;
    // Worksheet.Range(first, last), then Range.HorizontalAlignment = alignment.
    virtual void SetRangeHorizontalAlignment(int sheet, const QString& first, const QString& last, int alignment) = 0;
    // Writes the workbook as an .xlsx package, atomically.
    virtual void SaveAs(const QString& path) = 0;
    // Application.Visible = visible. Nothing stays open here: showing the result hands the
    // workbook last saved with SaveAs to the desktop's default program. False when it could
    // not be shown (the caller then says where the workbook is).
    virtual bool SetVisible(bool visible) = 0;
    // Workbook.Saved = saved.
    virtual void SetSaved(bool saved) = 0;
};

}
