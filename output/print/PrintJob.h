#pragma once
// A print job of the waveform view: the page geometry and print state of one print,
// preview or bitmap run, the list of waves to print, the page count, and the dispatch of a
// page to the band, table, waveform-page and pile-block drawers. It draws on any painter:
// a printer, the preview, or an image.
#include "PageBands.h"
#include "PileBlock.h"
#include "PrintInfo.h"
#include "PrintSequence.h"
#include "SummaryTables.h"
#include "WaveformPage.h"
#include "platform/Prompt.h"
#include "processing/PileAnalyze.h"
#include "records/PrnPara.h"
#include "records/QevFile.h"
#include "render/DrawQevWave.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class QPaintDevice;
class QPainter;
class QWidget;

namespace xoq {

class CXoqDoc;
class CIniData;
class CQevComInfo;

class CPrintJob : public IPrintTarget {
public:
    // Logical page widths: portrait, landscape.
    static constexpr int PortraitWidth = 2048;
    static constexpr int LandscapeWidth = 3500;

    // drawer is the renderer the pages draw their waves with; it keeps the display choices
    // its owner gave it for the screen.
    explicit CPrintJob(CDrawQevWave& drawer);
    ~CPrintJob() override;
    CPrintJob(const CPrintJob&) = delete;
    CPrintJob& operator=(const CPrintJob&) = delete;

    // --- Binding, set by the owner before each job.
    CXoqDoc* m_pDoc = nullptr;
    CDrawQevWave& m_Drawer;
    // Computes the spectra of printed waves.
    CPileAnalyze m_Analyzer;
    // The renderer's output mode for the pages: 1 printer, 2 bitmap files and report pictures.
    int m_nOutputMode = OutputPrinter;
    // The window the print dialog belongs to.
    QWidget* m_pParentWindow = nullptr;

    // --- The print parameters of the job: those of the settings record as CreatePrintFonts
    // found them, clamped to the ranges of the print setup.
    CPrnPara m_Para;

    // --- Print state, computed again by every CreatePrintFonts.
    int m_nPrintWaves = 0;
    std::vector<CWaveId> m_arrPrintWaves;
    CDrawFont m_PrintFont;
    bool m_bPrintFont = false;  // m_PrintFont is made (CreatePrintFonts to DeletePrintFont)
    int m_nCharWidth = 0;
    int m_nTextHeight = 0;
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    int m_nDeviceWidth = 0;
    int m_nDeviceHeight = 0;
    int m_nLogPixelsX = 0;
    int m_nLogPixelsY = 0;
    int m_nPrintableWidthMM = 0;
    int m_nPrintableHeightMM = 0;
    int m_nHeaderHeight = 0;
    int m_nFooterHeight = 0;
    int m_nBodyBottom = 0;
    int m_nPrintRowHeight = 0;
    int m_nLineSpacing = 0;
    int m_nColumnSpacing = 0;
    int m_nBodyHeight = 0;
    int m_nLineHeight = 0;
    int m_nWavePages = 0;
    int m_nSummaryPages = 0;
    int m_nTotalPages = 0;
    CDrawRect m_rectBitmapPage;
    QString m_strDrawPath;
    int m_bInteractiveBitmaps = 1;

    // --- The drawers of the page parts.
    CPageBands m_Bands;
    CWaveformPage m_WavePage;
    CSummaryTables m_Tables;
    CPileBlock m_Block;

    // --- The steps of the print sequences. OnPreparePrinting takes the program's printer
    // and gives it the paper and orientation of the print parameters.
    bool OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(QPaintDevice* dc, CPrintInfo* info) override;
    void OnPrint(QPainter* dc, CPrintInfo* info) override;
    void OnEndPrinting(QPaintDevice* dc, CPrintInfo* info) override;
    QStringList TakeJobReport() override;
    // Starts a new job for the report: what was told in the last one may be told again.
    void StartReportSession();

    // Measures dc, computes the whole print state, makes the print font, rebuilds the print
    // list and counts the pages. False, with the reason in the job's report, when the
    // parameters leave no room to print; the print state is then not to be used.
    bool CreatePrintFonts(const QPaintDevice& dc, bool bitmap);
    void DeletePrintFont();
    int MMToDevice(int mm, bool vertical) const;
    int MMToLogical(int mm, bool vertical) const;
    void CountPages();
    void CollectPrintPiles();
    QString FormatPageNumber(int page, int total) const;
    // Page page of the job (counted over the whole job) into a bitmap file at path: kind 0 a
    // summary page, 1 a waveform page. CreatePrintFonts in bitmap mode comes first. True when
    // the file was written; otherwise no file of that name is left half written.
    bool DrawPrintPage(const QString& path, int page, int kind);
    // What DrawPrintPage draws, onto dc in the bitmap's pixels.
    void DrawBitmapPage(CDrawDC& dc, int page, int kind);
    // One page in logical units onto a painter already mapped to the logical page, as
    // OnPrint draws it after its mapping.
    void DrawPage(CDrawDC& dc, CPrintInfo* info);

    // The print parameters clamped to the ranges of the print setup pages: margins and gutter
    // 2 to 50 mm, at most 10 lines and 2 columns, spacings 0 to 10 mm, curve width 0 to 5,
    // first page number 1 to 100, band heights 2 to 10 mm, row height 2 to 50 mm, at most 25
    // chosen items; A4 and B5 sheets get their sizes as oriented. Lines or columns below 1
    // stay, so that the job refuses them.
    static CPrnPara ClampedParameters(const CPrnPara& p);
    // a x b / c rounded to the nearest, halves away from zero; -1 for c 0.
    static int MulDiv(int a, int b, int c);

    // --- What the drawers share.
    CIniData* Settings() const;
    // The information record of the open project.
    const CQevComInfo* ProjectInfo() const;
    QString LangIni() const;
    QString Msg(int n) const;
    // English dates ("YYYY/MM/DD") while the interface is English.
    bool EnglishInterface() const;
    // Reads a pile file without any message; a file that cannot be read is noted for the
    // job's report and leaves pile empty.
    bool LoadPile(const QString& path, CQevFile& pile);
    // Notes a text for the job's report (once per job).
    void Report(const QString& text);

private:
    bool refuse(const QString& text);
    // The steps of CreatePrintFonts: the device's usable area inside the margins and the
    // gutter; the logical page with its bands and body; the print font and the row heights.
    void MeasureDevice(const QPaintDevice& dc, bool bitmap);
    void LayOutPage(bool bitmap);
    void MakePrintFont(bool bitmap);

    // The language texts of the job: a page looks up the same few dozen many times, and the
    // language file does not change while a job runs.
    mutable std::map<int, QString> m_mapMessages;
    QStringList m_arrReport;    // texts not told yet
    QStringList m_arrReported;  // texts told or waiting in this job
};

// While pages are drawn (inside paint requests, or for bitmaps), whatever wants to tell the
// user something (the processing engine's warnings among them) is kept for the job's report
// instead; questions are answered No, choosers choose nothing.
class CJobReportPrompt : public Prompt {
public:
    explicit CJobReportPrompt(CPrintJob& job);
    void message(const QString& text, Icon) override;
    Answer ask(const QString& text, Buttons buttons, Icon, std::optional<Answer>) override;
    QString chooseOpenFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QStringList chooseOpenFiles(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }

private:
    CPrintJob& m_job;
};

}
