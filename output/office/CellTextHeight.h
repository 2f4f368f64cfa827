#pragma once
// How tall a cell's wrapped text stands. The spreadsheet program grows a row for wrapped text
// only where the cell is not merged, and only when it recalculates; the workbook writer sets
// the height of the rows it fills itself, from the text, the cell's width and its font.
#include <QFontMetricsF>
#include <QString>
#include <optional>

namespace xoq::office {

struct CellFont {
    QString family;
    double points = 11;
    bool bold = false;
};

// Measures texts in one cell font; made once for the cells of a sheet that share it.
class CCellTextMeasure {
public:
    explicit CCellTextMeasure(const CellFont& font);
    // The pixels (at 96 dots per inch) of one character of a column width when this is the
    // workbook's default font: its widest digit, in whole pixels.
    int ColumnCharacterPixels() const;
    // The points of row height that text takes wrapped into a cell widthPixels wide, margins
    // included.
    double WrappedTextPoints(const QString& text, double widthPixels) const;

private:
    double Advance(char32_t c) const;

    double m_em = 0;      // pixels
    double m_line = 0;    // pixels a line
    double m_digit = 0;   // pixels of the widest digit, as the columns count it
    double m_narrow = 1;  // scale of the characters that are not wide
    std::optional<QFontMetricsF> m_metrics;  // none without a graphical application
};

}
