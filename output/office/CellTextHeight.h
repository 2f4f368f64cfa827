#pragma once
// How tall a cell's wrapped text stands. The spreadsheet program grows a row for wrapped text
// only where the cell is not merged, and only when it recalculates; the workbook writer sets
// the height of the rows it fills itself, from the text, the cell's width and its font.
#include <QString>

namespace xoq::office {

struct CellFont {
    QString family;
    double points = 11;
    bool bold = false;
};

// The pixels (at 96 dots per inch) of one character of a column width: the widest digit of
// the workbook's default font, in whole pixels.
int ColumnCharacterPixels(const CellFont& font);
// The points of row height that text takes wrapped into a cell widthPixels wide, margins
// included.
double WrappedTextPoints(const QString& text, const CellFont& font, double widthPixels);

}
