#pragma once
// What the print sequence hands to every step of a job: the printer, the pages the user
// asked for, the page being drawn and the rectangle that the page's drawers fill (in
// logical page units).
#include "render/DrawDC.h"

#include <QString>
#include <cstdint>

class QPrinter;

namespace xoq {

struct CPrintInfo {
    QPrinter* m_pPrinter = nullptr;
    bool m_bPreview = false;
    // Cleared by the job's start when it refuses to print.
    bool m_bContinuePrinting = true;
    int m_nMinPage = 1;
    int m_nMaxPage = 0xFFFF;
    // Both 0: every page.
    int m_nFromPage = 0;
    int m_nToPage = 0;
    int m_nCurPage = 1;
    CDrawRect m_rectDraw;
    // The file a print to file proposes when the printer names none.
    QString m_strProposedFile;

    void SetMaxPage(int n) { m_nMaxPage = n; }
    // The last page as the print dialog keeps it, a 16-bit value.
    unsigned GetMaxPage() const { return uint16_t(m_nMaxPage); }
};

}
