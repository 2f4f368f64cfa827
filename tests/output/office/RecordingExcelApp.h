/*
 * Turns each call on the spreadsheet interface into one line of text appended to a shared list, so
 * a test can compare the order of the calls as well as their values. Cell writes take the form
 * "kind sheet row,column value", and the two lookup methods search the list for that middle part.
 * The sheet names have to be filled in before a sheet is asked for, because an unknown name
 * throws.
 */
#pragma once
// A spreadsheet program that records every call, for the order and the values of what the
// summary writes; the sheets it knows are given by the test.
#include "output/office/ExcelApp.h"

#include <QStringList>

namespace xoqtest {

class RecordingExcelApp : public xoq::office::IExcelApp {
public:
    QStringList sheets;  // the names Worksheet finds
    QStringList calls;

    void AddWorkbook(const QString& templatePath) override { calls << "Add " + templatePath; }
    int Worksheet(const QString& name) override
    {
        // Recorded before the lookup, so a name that throws still shows in the list.
        calls << "Sheet " + name;
        const int i = int(sheets.indexOf(name));
        if (i < 0)
            throw xoq::office::COfficeError("no sheet " + name);
        return i;
    }
    void SetCellText(int sheet, int row, int column, const QString& text) override
    {
        // The text is filled in last, so a "%1" inside it is not taken for a place still open.
        calls << QString("Text %1 %2,%3 %4").arg(sheet).arg(row).arg(column).arg(text);
    }
    void SetCellFloat(int sheet, int row, int column, float value) override
    {
        calls << QString("Float %1 %2,%3 %4").arg(sheet).arg(row).arg(column).arg(double(value));
    }
    void SetCellShort(int sheet, int row, int column, int16_t value) override
    {
        calls << QString("Short %1 %2,%3 %4").arg(sheet).arg(row).arg(column).arg(value);
    }
    void SetRangeMergeCells(int sheet, const QString& first, const QString& last, bool merge) override
    {
        calls << QString("Merge %1 %2:%3 %4").arg(sheet).arg(first, last).arg(merge ? 1 : 0);
    }
    void SetRangeHorizontalAlignment(int sheet, const QString& first, const QString& last, int alignment) override
    {
        calls << QString("Align %1 %2:%3 %4").arg(sheet).arg(first, last).arg(alignment);
    }
    void SaveAs(const QString& path) override { calls << "SaveAs " + path; }
    bool SetVisible(bool visible) override
    {
        calls << QString("Visible %1").arg(visible ? 1 : 0);
        return true;
    }
    void SetSaved(bool saved) override { calls << QString("Saved %1").arg(saved ? 1 : 0); }

    // The value written into (row, column) of the sheet, without the call's kind; the last
    // one when written twice.
    QString value(int sheet, int row, int column) const
    {
        const QString key = QString(" %1 %2,%3 ").arg(sheet).arg(row).arg(column);
        QString out;
        for (const QString& c : calls) {
            const qsizetype at = c.indexOf(key);
            // The key must begin at the line's first blank, so a cell text that looks like a
            // position is not matched. In "Float 0 2,3 1.5" the key " 0 2,3 " begins at 5 and is 7
            // long, which leaves "1.5" from 12.
            if (at > 0 && at == c.indexOf(' '))
                out = c.mid(at + key.size());
        }
        return out;
    }
    QString kindOf(int sheet, int row, int column) const
    {
        const QString key = QString(" %1 %2,%3 ").arg(sheet).arg(row).arg(column);
        for (const QString& c : calls)
            if (c.indexOf(key) > 0 && c.indexOf(key) == c.indexOf(' '))
                return c.left(c.indexOf(' '));
        // A cell that was not written has an empty kind.
        return {};
    }
};

}
