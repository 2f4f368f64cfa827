#pragma once
// The English foundation-pit test report: the project's parties, dates and report number at
// the template's bookmarks, one row per valid pile in the test-summary table, and one report
// picture per wave listed for printing. The word processor is reached only through IWordApp.
#include "output/office/WordApp.h"
#include "records/QevPileInfo.h"
#include "render/DrawQevWave.h"

#include <QString>
#include <QStringList>

namespace xoq {

class CDrawDC;
class CPrintJob;
class CQevFile;
class CXoqDoc;

class CWordReportEnglish {
public:
    // The template named as the customer's document was; found as a .dotx in the program
    // folder's "Tools" folder, else in the program folder.
    static constexpr const char* TemplateName = "PitTestReport.doc";
    // The test-summary table, and the row its bookmark lies in.
    static constexpr int SummaryTable = 4;
    static constexpr int FirstSummaryRow = 7;

    // job is bound to its document; bitmapNames and outputDir are the view's (the pictures'
    // paths, the folder they are drawn into).
    CWordReportEnglish(CPrintJob& job, QStringList& bitmapNames, QString& outputDir);

    // The whole command. The document is written beside the project and handed to the
    // desktop; any failure shows one message and leaves no file behind.
    void ExportWordFiles();
    // The test-summary table of table and the bookmark "PileNum".
    void WriteWordPileSummary(office::IWordApp& word, int table);
    // Draws the report picture of every listed wave into folder and records the paths.
    void MakeReportBitmaps(const QString& folder);
    // Where a picture is drawn: the settings' bitmap width, 1000 or 1500 pixels high.
    CDrawRect ReportBitmapRect() const;
    // One picture into the file name; false when it could not be written.
    bool SaveReportBitmap(CQevFile& pile, int wave, const QString& name);
    void DrawReportPicture(CDrawDC& dc, int left, int top, int right, int bottom, CQevFile& pile, int wave);
    void DrawReportPileInRect(CDrawDC& dc, const CDrawRect& rect, CQevFile& pile, int wave);

    // The texts of the summary table's cells for one collected header.
    static QString PileCell(const CQevPileInfo& h);
    static QString VelocityCell(const CQevPileInfo& h);
    static QString LengthCell(const CQevPileInfo& h);
    // The defect sentence, rewritten into h's evaluation when the pile has defects.
    static QString RemarkCell(CQevPileInfo& h, const QString& langIni);

    // Where the last complete report was written (empty when none was).
    QString m_strSavedPath;

private:
    CPrintJob& m_Job;
    CXoqDoc& doc() const;
    QStringList& m_arrBitmapNames;
    QString& m_strOutputDir;
};

}
