#pragma once
// The low-strain integrity test report in Chinese: the project's parties, counts and dates at
// the template's bookmarks, the page header, one result-table row per valid pile, the ranges
// of test dates, diameters, lengths and strength grades, every print page as a picture, and
// the page total read back from the header onto the cover. The word processor is reached only
// through IWordApp; the page pictures come from a step the caller gives.
#include "output/office/WordApp.h"
#include "records/QevPileInfo.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace xoq {

class CPrintJob;
class CXoqDoc;

// The value lists of one report; each sorted ascending before its range is read.
struct CWordReportLists {
    QStringList m_arrDates;
    std::vector<int16_t> m_arrDiameters;
    std::vector<float> m_arrLengths;
    std::vector<int16_t> m_arrGrades;
    void Clear();
};

// The report's page pictures: every page of the print job (summary pages, then waveform
// pages) drawn as Print to Bitmaps draws them, quietly, into folder as "page-P<n>.bmp"; the
// written files in page order. What the job has to tell (nothing to print, unreadable piles)
// is shown; the print job is left in quiet mode (m_bInteractiveBitmaps 0) while it draws.
QStringList DrawReportPages(CPrintJob& job, const QString& folder);

class CWordReportChinese {
public:
    static constexpr const char16_t* TemplateName = u"青岚公路低应变检测报告.doc";
    static constexpr int ResultTable = 3;
    static constexpr int FirstResultRow = 3;

    // Draws every print page into a bitmap file inside folder (quietly: no message at the
    // end, no offer to put the pages into Word) and gives the paths in page order; a refusal
    // has told the user why and gives none.
    using PageBitmaps = std::function<QStringList(const QString& folder)>;

    // resultRow and lists are the view's working members of the report.
    CWordReportChinese(CXoqDoc& doc, int& resultRow, CWordReportLists& lists, PageBitmaps pages);

    // The whole command. The document is written beside the project and handed to the
    // desktop; any failure shows one message and leaves no file behind.
    void OutputToWord();
    // One row of the result table; number counts the piles from 1.
    void WriteWordResultTable(office::IWordApp& word, int table, int number, const CQevPileInfo& h);

    // The range texts of the sorted lists; empty lists give empty texts.
    QString DateRangeText() const;
    QString DiameterRangeText() const;
    QString LengthRangeText() const;
    QString GradeRangeText() const;
    // Column 7 and 8 of the result table for an integrity class.
    static QString ClassSentence(int integrityClass);
    static QString ClassNumeral(int integrityClass);

    // Where the last complete report was written (empty when none was).
    QString m_strSavedPath;

private:
    // The steps of OutputToWord: the bookmarks of the cover and the summary with the page
    // header; one result row per counted pile, which fills the value lists; the ranges read
    // from them; the page pictures, last first, each file removed once it is in.
    void WriteCover(office::IWordApp& word);
    void WriteResultRows(office::IWordApp& word);
    void WriteRanges(office::IWordApp& word);
    void InsertPagePictures(office::IWordApp& word, const QStringList& names);

    CXoqDoc& m_Doc;
    int& m_nResultRow;
    CWordReportLists& m_Lists;
    PageBitmaps m_PageBitmaps;
};

}
