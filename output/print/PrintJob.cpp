/*
 * Runs a print job from stored settings to finished pages: it clamps the parameters, measures the
 * output device, derives a logical page, gathers the waves, counts the pages and hands parts of a
 * page to the drawers. CreatePrintFonts fills the shared state that drawing depends on, and
 * m_bPrintFont tells the drawing methods that it has been made. A print runs OnPreparePrinting,
 * OnBeginPrinting, OnPrint for a page at a time, then OnEndPrinting; a bitmap run calls
 * CreatePrintFonts in bitmap mode and then DrawPrintPage. Messages raised on the way collect
 * through Report until TakeJobReport fetches them.
 */
#include "PrintJob.h"

#include "ExportBase.h"
#include "PrintMessages.h"
#include "PrintText.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/BmpFile.h"
#include "common/Helpers.h"
#include "common/TextFormat.h"
#include "platform/Prompt.h"
#include "platform/SoftAssert.h"
#include "render/Fonts.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <utility>

namespace xoq {

namespace {

// The default path last given to the printer, kept between jobs so that OnPreparePrinting can tell
// its own default from a file name set elsewhere.
QString g_lastDefaultPdf;

// The PDF a print writes by default, and the file a print to file proposes.
QString defaultPdfPath(const CXoqDoc& doc) { return ExportBaseOf(doc, ExportScope::Project).Path() + QStringLiteral(".pdf"); }

// A band is there for its own text or for a page number placed on its side.
bool hasHeaderBand(const CPrnPara& p) { return p.m_bHeader || (p.m_bPageNumber && p.m_nPageNumberPos > 2); }
// The two tests split the positions at 3, so a page number without band texts calls for exactly
// one band: position 2 gives a footer, position 3 a header.
bool hasFooterBand(const CPrnPara& p) { return p.m_bFooter || (p.m_bPageNumber && p.m_nPageNumberPos < 3); }

}

// The part drawers receive the job while it is still being built. The message map and the report
// lists are declared after them and do not exist yet, so a drawer's constructor must not call Msg
// or Report. The renderer is held by reference and must outlive the job.
CPrintJob::CPrintJob(CDrawQevWave& drawer)
    : m_Drawer(drawer)
    , m_Bands(*this)
    , m_WavePage(*this)
    , m_Tables(*this)
    , m_Block(*this)
{
}

CPrintJob::~CPrintJob() = default;

// --- Parameters

CPrnPara CPrintJob::ClampedParameters(const CPrnPara& src)
{
    // Works on a copy, so the stored settings keep their values even where the job uses clamped
    // ones.
    CPrnPara p = src;
    auto clamp = [](int32_t& v, int lo, int hi) { v = std::clamp<int32_t>(v, lo, hi); };
    clamp(p.m_nMarginTop, 2, 50);
    clamp(p.m_nMarginBottom, 2, 50);
    clamp(p.m_nMarginLeft, 2, 50);
    clamp(p.m_nMarginRight, 2, 50);
    clamp(p.m_nGutter, 2, 50);
    p.m_nRows = std::min<int32_t>(p.m_nRows, 10);
    p.m_nColumns = std::min<int32_t>(p.m_nColumns, 2);
    clamp(p.m_nRowSpacing, 0, 10);
    clamp(p.m_nColumnSpacing, 0, 10);
    clamp(p.m_nCurveWidth, 0, 5);
    clamp(p.m_nFirstPageNumber, 1, 100);
    clamp(p.m_nHeaderHeight, 2, 10);
    clamp(p.m_nFooterHeight, 2, 10);
    clamp(p.m_nRowHeight, 2, 50);
    // The count is also held to the length of the id array, so a loop up to m_nItemCount stays
    // inside it.
    p.m_nItemCount = std::clamp<int32_t>(p.m_nItemCount, 0, std::min<int32_t>(CPrnPara::MaxItems, int32_t(p.m_ItemIds.size())));
    const bool landscape = p.m_nOrientation != 0;
    // Papers 0 and 1 overwrite the stored size according to orientation: paper 1 in landscape
    // becomes 250 wide and 180 high. Other papers keep their stored width and height, clamped but
    // not swapped for landscape.
    if (p.m_nPaper == 0 || p.m_nPaper == 1) {
        const int shortSide = p.m_nPaper == 0 ? 210 : 180;
        const int longSide = p.m_nPaper == 0 ? 297 : 250;
        p.m_nPaperWidth = landscape ? longSide : shortSide;
        p.m_nPaperHeight = landscape ? shortSide : longSide;
    } else {
        clamp(p.m_nPaperWidth, 1, 10000);
        clamp(p.m_nPaperHeight, 1, 10000);
    }
    return p;
}

int CPrintJob::MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, since two large int factors would overflow before the
    // division brings the value down.
    const long long p = (long long)a * b;
    long long q = p / c;
    const long long r = p % c;
    // Division truncates toward zero, so a remainder of at least half the divisor moves the
    // quotient one step outward. For 7 x 1 / 2 the quotient is 3 and the remainder 1; 2 >= 2 holds
    // and the result is 4. For -7 it goes from -3 to -4.
    if (2 * (r < 0 ? -r : r) >= (c < 0 ? -(long long)c : c))
        q += ((p < 0) != (c < 0)) ? -1 : 1;
    return int(q);
}

// --- Shared helpers

CIniData* CPrintJob::Settings() const { return m_pDoc ? &m_pDoc->m_Settings : nullptr; }

const CQevComInfo* CPrintJob::ProjectInfo() const { return m_pDoc ? &m_pDoc->m_Project.m_Info : nullptr; }

QString CPrintJob::LangIni() const { return ActiveLanguageIni(); }

QString CPrintJob::Msg(int n) const
{
    // Looks the text up once and keeps it in the map; CreatePrintFonts empties the map, so a
    // changed language shows from the next job on.
    auto it = m_mapMessages.find(n);
    if (it == m_mapMessages.end())
        it = m_mapMessages.emplace(n, PrintLangText(n)).first;
    return it->second;
}

bool CPrintJob::EnglishInterface() const
{
    // Without an application object the interface counts as English.
    const CXoqApp* app = AfxGetApp();
    return !app || app->m_nLanguageFlag == 1;
}

void CPrintJob::Report(const QString& text)
{
    // m_arrReported remembers texts even after they were fetched, so a pile that fails while waves
    // are collected and again while its page is drawn is told once.
    if (text.isEmpty() || m_arrReported.contains(text))
        return;
    m_arrReported << text;
    m_arrReport << text;
}

// Empties the waiting list but leaves m_arrReported alone; a text already fetched stays silent
// until StartReportSession.
QStringList CPrintJob::TakeJobReport() { return std::exchange(m_arrReport, {}); }

void CPrintJob::StartReportSession()
{
    m_arrReport.clear();
    m_arrReported.clear();
}

// Returns false in every case, so a caller can report the reason and fail in one statement.
bool CPrintJob::refuse(const QString& text)
{
    Report(text);
    return false;
}

bool CPrintJob::LoadPile(const QString& path, CQevFile& pile)
{
    // The caller may reuse one object for many files, so it is reset before reading. An empty path
    // or a missing document takes the same failure route as an unreadable file.
    pile = CQevFile();
    if (!path.isEmpty() && m_pDoc && m_pDoc->LoadObject(path, pile, false))
        return true;
    // Whatever the reader left behind is not this file's.
    pile = CQevFile();
    Report(FormatLang(Msg(199), {path}));
    return false;
}

// --- Geometry

int CPrintJob::MMToDevice(int mm, bool vertical) const
{
    const int dpi = vertical ? m_nLogPixelsY : m_nLogPixelsX;
    // The fraction is cut off: 25 mm at 600 dpi is 590.55 and gives 590. A negative length is cut
    // toward zero as well.
    const float d = float(mm * dpi) / 25.4f;
    return int(d);
}

// Goes by way of device dots and then scales by page over usable device size: 590 dots on a usable
// width of 4251 with a page width of 2048 give 284. The page and device sizes must therefore be
// set before this is called.
int CPrintJob::MMToLogical(int mm, bool vertical) const
{
    const int d = MMToDevice(mm, vertical);
    const int page = vertical ? m_nPageHeight : m_nPageWidth;
    const int device = vertical ? m_nDeviceHeight : m_nDeviceWidth;
    if (device == 0)
        return 0;
    const float v = float(d) * float(page) / float(device);
    return int(v);
}

// The order of the steps matters: measuring needs the clamped parameters, the layout needs the
// measured area, the row heights need the layout, and the page count needs the row heights. A
// refusal returns before the pages are counted, so the earlier count may still stand.
bool CPrintJob::CreatePrintFonts(const QPaintDevice& dc, bool bitmap)
{
    XOQ_ASSERT(m_pDoc, return false);
    InstallFontSubstitutes();
    m_mapMessages.clear();  // the language may have changed since the last job
    m_Para = ClampedParameters(m_pDoc->m_Settings.m_PrnPara);
    const CPrnPara& p = m_Para;

    // Margins wider than the sheet make the usable size zero or negative, which the next test
    // refuses before LayOutPage divides by it.
    MeasureDevice(dc, bitmap);
    // Everything below divides by the usable area.
    if (m_nDeviceWidth <= 0 || m_nDeviceHeight <= 0 || m_nLogPixelsX <= 0 || m_nLogPixelsY <= 0)
        return refuse(PrintMessageText(PrintMessage::NoRoom));
    if (p.m_bWaveform && (p.m_nRows < 1 || p.m_nColumns < 1))
        return refuse(PrintMessageText(PrintMessage::NoCells));

    LayOutPage(bitmap);
    MakePrintFont(bitmap);

    if (m_nBodyHeight <= 0 || m_nPrintRowHeight <= 0)
        return refuse(PrintMessageText(PrintMessage::NoRoom));
    // Summary pages need a heading row and at least one more row per page.
    const bool summary = p.m_bSummaryTable && m_pDoc->m_nProjectState != NoProject && m_pDoc->m_Project.GetSelectedCount() >= 2;
    if (summary && m_Tables.RowsPerPage() < 1)
        return refuse(PrintMessageText(PrintMessage::NoRoom));

    CountPages();
    return true;
}

void CPrintJob::MeasureDevice(const QPaintDevice& dc, bool bitmap)
{
    const CPrnPara& p = m_Para;
    m_nPrintableWidthMM = dc.widthMM();
    m_nPrintableHeightMM = dc.heightMM();
    m_nLogPixelsX = dc.logicalDpiX();
    m_nLogPixelsY = dc.logicalDpiY();
    m_nDeviceWidth = dc.width();
    m_nDeviceHeight = dc.height();

    // A printer's width already leaves out the strips it cannot print, so these are taken off the
    // margins. With paper 210, printable width 200 and margins of 20 each, 40 - 10 = 30 mm are
    // removed. A bitmap has no such strips and loses the full margins.
    int h = p.m_nMarginLeft + p.m_nMarginRight;
    if (!bitmap)
        h -= p.m_nPaperWidth - m_nPrintableWidthMM;
    // The gutter takes room in one direction: position 0 narrows the area, position 1 shortens it.
    if (p.m_nGutterPos == 0)
        h += p.m_nGutter;
    m_nDeviceWidth -= MMToDevice(h, false);
    int v = p.m_nMarginTop + p.m_nMarginBottom;
    if (!bitmap)
        v -= p.m_nPaperHeight - m_nPrintableHeightMM;
    if (p.m_nGutterPos == 1)
        v += p.m_nGutter;
    m_nDeviceHeight -= MMToDevice(v, true);
}

void CPrintJob::LayOutPage(bool bitmap)
{
    const CPrnPara& p = m_Para;
    m_nPageWidth = p.m_nOrientation != 0 ? LandscapeWidth : PortraitWidth;
    // The height follows the shape of the usable area, so a unit is equally long both ways: 4000
    // by 6000 dots in portrait give 2048 by 3072.
    m_nPageHeight = MulDiv(m_nPageWidth, m_nDeviceHeight, m_nDeviceWidth);
    if (m_bInteractiveBitmaps == 0)
        m_nPageHeight -= 200;

    m_nHeaderHeight = 0;
    m_nFooterHeight = 0;
    int t = 0;
    // Must come before the millimetre conversions below, which scale by the page size. A page of
    // 2048 by 3072 shrinks to 1365 by 2048.
    if (bitmap) {
        m_nPageWidth = m_nPageWidth * 2 / 3;
        m_nPageHeight = m_nPageHeight * 2 / 3;
        m_rectBitmapPage = CDrawRect(10, 10, m_nPageWidth + 20, m_nPageHeight + 20);
    }
    if (hasHeaderBand(p))
        m_nHeaderHeight = MMToLogical(p.m_nHeaderHeight, true);
    if (hasFooterBand(p))
        m_nFooterHeight = MMToLogical(p.m_nFooterHeight, true);
    const int m1 = MMToLogical(1, true);
    // A bitmap page has no viewport shift, so its top margin lies inside the page and must come
    // off the body. DrawBitmapPage adds the same amount as y0.
    if (bitmap)
        t = MMToLogical(p.m_nMarginTop + (p.m_nGutterPos == 1 ? p.m_nGutter : 0), true);
    // One millimetre stays free above and below the body. With a page of 3072, bands of 100 and m1
    // of 10, the body is 2852 high, starts at 110 and ends at 2962, which is also m_nBodyBottom.
    m_nBodyHeight = m_nPageHeight - (m_nHeaderHeight + m_nFooterHeight + t + 2 * m1);
    m_nBodyBottom = m_nPageHeight - m_nFooterHeight - m1;
}

void CPrintJob::MakePrintFont(bool bitmap)
{
    const CPrnPara& p = m_Para;
    m_PrintFont = CDrawFont();
    m_PrintFont.face = CQevPileInfo::FieldText(p.m_szTableFont);
    m_PrintFont.height = -(bitmap ? 35 : 33);
    m_PrintFont.weight = 400;
    m_bPrintFont = true;

    m_nCharWidth = AverageCharWidth(m_PrintFont);
    if (bitmap)
        m_nCharWidth /= 2;
    m_nTextHeight = FontTextHeight(m_PrintFont);
    m_nLineHeight = int(m_nTextHeight * 1.5);

    // Falls back to one and a half text heights when the configured row height converts to
    // nothing.
    m_nPrintRowHeight = MMToLogical(p.m_nRowHeight, true);
    if (m_nPrintRowHeight <= 0)
        m_nPrintRowHeight = m_nLineHeight;
    m_nLineSpacing = MMToLogical(p.m_nRowSpacing, true);
    m_nColumnSpacing = MMToLogical(p.m_nColumnSpacing, true);
}

void CPrintJob::DeletePrintFont() { m_bPrintFont = false; }

// --- Page count and the list of waves

void CPrintJob::CountPages()
{
    XOQ_ASSERT(m_pDoc, return);
    // Switches forced off here are changed in the document's settings as well as in the job's
    // copy, so they stay changed after the job.
    CPrnPara& stored = m_pDoc->m_Settings.m_PrnPara;
    m_nSummaryPages = 0;
    m_nWavePages = 0;
    int valid = 0;
    if (m_pDoc->m_nProjectState == NoProject) {
        stored.m_bSummaryTable = m_Para.m_bSummaryTable = 0;
        stored.m_nRange = m_Para.m_nRange = 1;
    } else {
        m_pDoc->CollectProjectPileInfo();
        valid = m_pDoc->m_Project.GetSelectedCount();
    }
    // A summary table needs at least two selected piles; without a project valid is still 0 and
    // this holds too.
    if (valid < 2)
        stored.m_bSummaryTable = m_Para.m_bSummaryTable = 0;
    if (m_Para.m_bSummaryTable)
        m_nSummaryPages = m_Tables.CountSummaryPages();
    // The list is made for every job, so that no wave of an earlier project or pile is left
    // in it for the bitmap commands.
    CollectPrintPiles();
    if (m_Para.m_bWaveform) {
        // Rounds up to whole pages: 7 waves on 3 rows by 2 columns fill one page and start a
        // second. The test for a positive count keeps the division from dividing by zero.
        const int cells = int16_t(m_Para.m_nRows * m_Para.m_nColumns);
        if (cells > 0)
            m_nWavePages = m_nPrintWaves / cells + (m_nPrintWaves % cells ? 1 : 0);
    }
    m_nTotalPages = m_nSummaryPages + m_nWavePages;
}

void CPrintJob::CollectPrintPiles()
{
    m_arrPrintWaves.clear();
    m_nPrintWaves = 0;
    XOQ_ASSERT(m_pDoc, return);
    const bool selectedOnly = m_Para.m_bSelectedOnly != 0;
    auto append = [this](int file, const QList<int16_t>& waves) {
        for (int16_t w : waves) {
            CWaveId id;
            id.m_nFile = int16_t(file);
            id.m_nWave = w;
            m_arrPrintWaves.push_back(id);
            ++m_nPrintWaves;
        }
    };
    QList<int16_t> waves;
    // A range other than 0 prints the waves of the document's open pile, marked with file index
    // -1; range 0 goes through the project's entries.
    if (m_Para.m_nRange != 0) {
        m_pDoc->m_PileFile.GetWaveList(selectedOnly, waves);
        append(-1, waves);
        return;
    }
    const CDlxFile& project = m_pDoc->m_Project;
    // A negative entry count becomes 0, and a count beyond the array is cut to its size.
    const int entries = int(std::min(size_t(std::max<int16_t>(project.m_nEntries, 0)), project.m_arrEntries.size()));
    CQevFile pile;
    for (int i = 0; i < entries; ++i) {
        if (project.m_arrEntries[size_t(i)].m_nValid == 0)
            continue;
        QString path = project.GetPileFilePath(m_pDoc->m_strProjectDir, i);
        if (path.isEmpty())
            path = JoinPath(m_pDoc->m_strProjectDir, CQevPileInfo::FieldText(project.m_arrEntries[size_t(i)].m_szFileName));
        // An unreadable pile is noted in the report and adds no waves, so the page count leaves no
        // cells for it.
        if (!LoadPile(path, pile))
            continue;
        pile.GetWaveList(selectedOnly, waves);
        // The index is the entry's place in the project, not its place among the printed ones: if
        // entry 1 is skipped, the waves carry 0 and 2.
        append(i, waves);
    }
}

QString CPrintJob::FormatPageNumber(int page, int total) const
{
    // Page and total shift alike: with first page number 5, page 3 of 10 prints as 7 of 14. An
    // unknown format gives an empty text.
    const int n = page + m_Para.m_nFirstPageNumber - 1;
    const int m = total + m_Para.m_nFirstPageNumber - 1;
    switch (m_Para.m_nPageNumberFormat) {
    case 0: return FormatC(".%d.", {n});
    case 1: return FormatC("-%d-", {n});
    case 2: return FormatC("%d", {n});
    case 3: return FormatLang(Msg(213), {n});
    case 4: return FormatC("%d/%d", {n, m});
    case 5: return FormatLang(Msg(214), {n, m});
    default: return QString();
    }
}

// --- The print sequence

bool CPrintJob::OnPreparePrinting(CPrintInfo* info)
{
    XOQ_ASSERT(info, return false);
    StartReportSession();
    QPrinter& printer = ApplicationPrinter();
    if (m_pDoc) {
        // The printer gets its paper before DoPreparePrinting runs, from the same clamping that
        // CreatePrintFonts applies later.
        ApplyPrintParameters(printer, ClampedParameters(m_pDoc->m_Settings.m_PrnPara));
        info->m_strProposedFile = defaultPdfPath(*m_pDoc);
        // Replaces the output name when it is empty or still the default of an earlier job; a name
        // chosen otherwise is kept. Without the comparison, the next project would print to the
        // previous project's file.
        if (printer.outputFormat() == QPrinter::PdfFormat
            && (printer.outputFileName().isEmpty() || printer.outputFileName() == g_lastDefaultPdf)) {
            g_lastDefaultPdf = info->m_strProposedFile;
            printer.setOutputFileName(g_lastDefaultPdf);
        }
    }
    info->m_pPrinter = &printer;
    return DoPreparePrinting(info, m_pParentWindow);
}

void CPrintJob::OnBeginPrinting(QPaintDevice* dc, CPrintInfo* info)
{
    XOQ_ASSERT(dc && info, return);
    if (!CreatePrintFonts(*dc, false)) {
        // Both the flag and a last page of 0 tell the print sequence that there is nothing to
        // draw.
        info->m_bContinuePrinting = false;
        info->SetMaxPage(0);
        return;
    }
    if (m_nTotalPages == 0) {
        Report(Msg(211));
        info->m_bContinuePrinting = false;
    }
    info->SetMaxPage(m_nTotalPages);
    info->m_nCurPage = 1;
}

void CPrintJob::OnPrint(QPainter* painter, CPrintInfo* info)
{
    XOQ_ASSERT(painter && info, return);
    if (!m_bPrintFont)
        return;
    const CPrnPara& p = m_Para;
    painter->save();
    // Window and viewport together map the logical page onto the usable area inside the margins,
    // so the drawers can work from 0,0 without knowing the printer's resolution. The surrounding
    // save and restore keep this mapping from leaking to the caller.
    painter->setWindow(0, 0, m_nPageWidth, m_nPageHeight);
    // The printable area is taken to lie centred on the sheet.
    const int x0 = MMToDevice(p.m_nMarginLeft - (p.m_nPaperWidth - m_nPrintableWidthMM) / 2 + (p.m_nGutterPos == 0 ? p.m_nGutter : 0), false);
    const int y0 = MMToDevice(p.m_nMarginTop - (p.m_nPaperHeight - m_nPrintableHeightMM) / 2 + (p.m_nGutterPos == 1 ? p.m_nGutter : 0), true);
    painter->setViewport(x0, y0, m_nDeviceWidth, m_nDeviceHeight);
    {
        CDrawDC dc(*painter);
        DrawPage(dc, info);
    }
    painter->restore();
}

void CPrintJob::DrawPage(CDrawDC& dc, CPrintInfo* info)
{
    XOQ_ASSERT(info, return);
    if (!m_bPrintFont)
        return;
    CJobReportPrompt quiet(*this);
    // Declared after the prompt it refers to, so it is destroyed first.
    PromptGuard guard(&quiet);
    const CPrnPara& p = m_Para;
    const CDrawFont old = dc.SelectFont(m_PrintFont);
    const int page = info->m_nCurPage;
    // The rectangle in info is set anew before each part, since the drawers receive their area
    // through it.
    info->m_rectDraw = CDrawRect(0, 0, m_nPageWidth, m_nHeaderHeight);
    if (hasHeaderBand(p))
        m_Bands.PrintHeader(dc, info);
    const int top = m_nHeaderHeight + MMToLogical(1, true);
    info->m_rectDraw = CDrawRect(0, top, m_nPageWidth, top + m_nBodyHeight);
    // Summary pages come first in the job's numbering: with 2 of them, pages 1 and 2 are tables
    // and page 3 is the first waveform page.
    if (p.m_bSummaryTable && page <= m_nSummaryPages)
        m_Tables.PrintSummaryPage(dc, info);
    if (p.m_bWaveform && (!p.m_bSummaryTable || page >= m_nSummaryPages + 1))
        m_WavePage.PrintWaveformPage(dc, info);
    info->m_rectDraw = CDrawRect(0, m_nPageHeight - m_nFooterHeight, m_nPageWidth, m_nPageHeight);
    if (hasFooterBand(p))
        m_Bands.PrintFooter(dc, info);
    dc.SelectFont(old);
}

void CPrintJob::OnEndPrinting(QPaintDevice*, CPrintInfo*) { DeletePrintFont(); }

// --- A page into a bitmap file

bool CPrintJob::DrawPrintPage(const QString& path, int page, int kind)
{
    if (!m_bPrintFont)
        return false;
    CBmpFile bmp;
    // The bitmap takes its size from the rectangle that LayOutPage sets in bitmap mode.
    if (!bmp.Create(nullptr, m_rectBitmapPage.left, m_rectBitmapPage.top, m_rectBitmapPage.right, m_rectBitmapPage.bottom))
        return false;
    {
        CDrawDC dc(*bmp.m_MemDC);
        DrawBitmapPage(dc, page, kind);
    }
    return bmp.SaveBmp(path);
}

void CPrintJob::DrawBitmapPage(CDrawDC& dc, int page, int kind)
{
    if (!m_bPrintFont)
        return;
    CJobReportPrompt quiet(*this);
    PromptGuard guard(&quiet);
    const CPrnPara& p = m_Para;
    // With no viewport mapping here, the margins and gutter are added to the coordinates
    // themselves, and the areas go to the drawers as arguments instead of through a CPrintInfo.
    const int x0 = MMToLogical(p.m_nMarginLeft + (p.m_nGutterPos == 0 ? p.m_nGutter : 0), false);
    const int y0 = MMToLogical(p.m_nMarginTop + (p.m_nGutterPos == 1 ? p.m_nGutter : 0), true);
    const QString pageText = FormatPageNumber(page, m_nTotalPages);
    if (hasHeaderBand(p))
        m_Bands.DrawHeaderBand(dc, CDrawRect(x0, y0, m_nPageWidth, y0 + m_nHeaderHeight), pageText);
    const CDrawRect body(x0, y0 + m_nHeaderHeight + MMToLogical(1, true), m_nPageWidth, m_nBodyBottom);
    // A summary page keeps the bitmap's own font; the waveform page's cells make theirs.
    if (kind == 0)
        m_Tables.DrawSummaryPage(dc, body.left, body.top, body.right, body.bottom, page);
    else if (kind == 1)
        m_WavePage.DrawWaveformPage(dc, body.left, body.top, body.right, body.bottom, page);
    if (hasFooterBand(p))
        m_Bands.DrawFooterBand(dc, CDrawRect(x0, m_nPageHeight - m_nFooterHeight, m_nPageWidth, m_nPageHeight), pageText);
}

CJobReportPrompt::CJobReportPrompt(CPrintJob& job) : m_job(job) {}

// The icon is dropped; Report keeps the text and ignores a repeat.
void CJobReportPrompt::message(const QString& text, Icon) { m_job.Report(text); }

Prompt::Answer CJobReportPrompt::ask(const QString& text, Buttons buttons, Icon, std::optional<Answer>)
{
    m_job.Report(text);
    // Questions with a No button get No, the others Cancel, and a suggested default answer is
    // ignored, so drawing never waits for the user.
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::No : Answer::Cancel;
}

}
