#pragma once
// Opens a produced document in the office suite the setup installs: converts it to PDF
// headless with a profile folder of its own and reads the PDF back (page count, text).
#include <QString>

namespace xoqtest {

struct OfficePdf {
    bool converted = false;
    int pages = 0;
    QString text;   // the PDF's text, as a reader extracts it
    QString error;  // why the conversion or the read-back failed
};

// Converts document (.docx, .xlsx) into a PDF in a temporary folder and reads it back.
// timeoutMs bounds the office suite's run.
OfficePdf convertWithOfficeSuite(const QString& document, int timeoutMs = 120000);

}
