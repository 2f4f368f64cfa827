#pragma once
// The body of a waveform page: a grid of pile blocks, lines down and columns across, filled
// from the print list row by row.
#include "render/DrawDC.h"

namespace xoq {

class CPrintJob;
struct CPrintInfo;

class CWaveformPage {
public:
    explicit CWaveformPage(CPrintJob& job) : m_job(job) {}

    // Printer output mode, the page of info into info's drawing rectangle.
    void PrintWaveformPage(CDrawDC& dc, CPrintInfo* info);
    // page counts over the whole job, summary pages first.
    void DrawWaveformPage(CDrawDC& dc, int left, int top, int right, int bottom, int page);

private:
    CPrintJob& m_job;
};

}
