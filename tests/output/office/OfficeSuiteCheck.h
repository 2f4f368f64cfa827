#pragma once
// Opens a produced document in the office suite the setup installs: converts it to PDF
// headless with a profile folder of its own and reads the PDF back (page count, text).
#include <QRectF>
#include <QString>
#include <vector>

namespace xoqtest {

// A word of the PDF with the box it is drawn in (points, y downward) and its page from 0.
struct OfficeWord {
    int page = 0;
    QString text;
    QRectF box;
};

struct OfficePdf {
    bool converted = false;
    int pages = 0;
    QString text;   // the PDF's text, as a reader extracts it
    std::vector<OfficeWord> words;
    QString error;  // why the conversion or the read-back failed
};

// Converts document (.docx, .xlsx) into a PDF in a temporary folder and reads it back.
// timeoutMs bounds the office suite's run.
OfficePdf convertWithOfficeSuite(const QString& document, int timeoutMs = 120000);

}
