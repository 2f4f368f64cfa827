#pragma once
// The summary pages of a project: the project summary table on the first page, then the
// result table with one row per counted pile.
#include "render/DrawDC.h"

#include <QString>

namespace xoq {

class CPrintJob;
class CQevPileInfo;
struct CPrintInfo;

class CSummaryTables {
public:
    explicit CSummaryTables(CPrintJob& job) : m_job(job) {}

    int CountSummaryPages() const;
    // Rows of the body of one summary page, less the heading row: the body height over the
    // row height, minus 1.
    int RowsPerPage() const;
    void PrintSummaryPage(CDrawDC& dc, CPrintInfo* info);
    // page counts among the summary pages, from 1.
    void DrawSummaryPage(CDrawDC& dc, int left, int top, int right, int bottom, int page);
    void DrawSummaryTable(CDrawDC& dc, int left, int top, int right, int bottom);
    void DrawThreePairRow(CDrawDC& dc, CDrawRect row, const QString& label1, const QString& value1,
                          const QString& label2, const QString& value2, const QString& label3, const QString& value3);
    void DrawTableFrame(CDrawDC& dc, int left, int top, int right, int bottom);
    // Rows of the piles first to last - 1 of the project's headers.
    void DrawResultRowRange(CDrawDC& dc, int left, int top, int right, int bottom, int first, int last);
    void DrawPileResultRows(CDrawDC& dc, CDrawRect row, const CQevPileInfo& info, int number);

    // The texts of a pile's result row, column by column.
    QString ResultCell(const CQevPileInfo& info, int number, int column) const;
    // The seven column boxes of a result row.
    void ResultColumns(CDrawRect row, CDrawRect (&cells)[7]) const;

private:
    // A labelled box with its text: the box with the current pen and brush, the text aligned
    // by the table alignment and clipped to it.
    void box(CDrawDC& dc, int left, int top, int right, int bottom, const QString& text);
    QString classCell(int count) const;

    CPrintJob& m_job;
};

}
