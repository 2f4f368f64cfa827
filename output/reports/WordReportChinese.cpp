/*
 * Fills the Chinese report template through IWordApp and saves the result beside the project.
 * OutputToWord runs the steps in a fixed order: the pile headers are collected, WriteCover puts
 * texts and counts at bookmarks, WriteResultRows writes the table and gathers dates, diameters,
 * lengths and grades into m_Lists, and WriteRanges reads the ends of those sorted lists. The page
 * pictures come from a callback, with DrawReportPages as the step that draws them from a print
 * job. They go in before the page total is read, because they add pages. A COfficeError thrown on
 * the way ends in one handler.
 */
#include "WordReportChinese.h"

#include "WordReportSupport.h"
#include "app/XoqDoc.h"
#include "common/TextFormat.h"
#include "output/export/PageBitmaps.h"
#include "output/office/WordRoutines.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintMessages.h"
#include "output/print/PrintSequence.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "platform/SoftAssert.h"
#include "platform/WaitCursor.h"

#include <QDate>
#include <QPrinter>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

namespace xoq {

using office::COfficeError;
using office::IWordApp;

void CWordReportLists::Clear()
{
    m_arrDates.clear();
    m_arrDiameters.clear();
    m_arrLengths.clear();
    m_arrGrades.clear();
}

// Returns an empty list when the fonts cannot be made, when there is nothing to print, or when the
// page bitmap is too large. What the job has to say gathers in its report and is shown after the
// drawing, so messages do not interrupt it.
QStringList DrawReportPages(CPrintJob& job, const QString& folder)
{
    QStringList names;
    XOQ_ASSERT(job.m_pDoc, return names);
    // The flag belongs to the caller's job, so its old value is kept here and put back below; a
    // return added between the two would leave the job quiet.
    const int interactive = job.m_bInteractiveBitmaps;
    job.m_bInteractiveBitmaps = 0;
    job.StartReportSession();
    QPrinter& printer = ApplicationPrinter();
    ApplyPrintParameters(printer, CPrintJob::ClampedParameters(job.m_pDoc->m_Settings.m_PrnPara));
    if (job.CreatePrintFonts(printer, true)) {
        const CPrnPara& p = job.m_Para;
        // A kind of page counts only while its print parameter is on; with both off the sum is 0
        // and message 211 is reported instead of drawing.
        const int summary = p.m_bSummaryTable ? job.m_nSummaryPages : 0;
        const int waves = p.m_bWaveform ? job.m_nWavePages : 0;
        if (summary + waves == 0) {
            job.Report(job.Msg(211));
        } else if (!BitmapSizeAllowed(job.m_rectBitmapPage)) {
            job.Report(BitmapTooLargeText());
        } else {
            job.m_nOutputMode = OutputBitmap;  // as Print to Bitmaps draws them
            // Named as Print to Bitmaps names its pages, but inside the report's folder: the
            // user's own bitmaps beside the project stay untouched.
            QStringList failed;  // the report goes on with the pages that were written
            CPageBitmaps(job).DrawPages(folder + QStringLiteral("/page"), summary, waves, names, failed);
        }
        // Pairs with the successful CreatePrintFonts; the three branches above do not return, so
        // each of them reaches it.
        job.DeletePrintFont();
    }
    job.m_bInteractiveBitmaps = interactive;
    for (const QString& t : job.TakeJobReport())
        prompt().message(t, Prompt::Icon::Warning);
    return names;
}

// Row counter and lists are held by reference and must outlive this object, as must the document.
// The pages callback may be empty: the report is then made without pictures.
CWordReportChinese::CWordReportChinese(CXoqDoc& doc, int& resultRow, CWordReportLists& lists, PageBitmaps pages)
    : m_Doc(doc), m_nResultRow(resultRow), m_Lists(lists), m_PageBitmaps(std::move(pages))
{
}

// Classes count from 0, so 0 is the best class and 3 the worst; another value gives an empty cell.
QString CWordReportChinese::ClassSentence(int integrityClass)
{
    switch (integrityClass) {
    case 0: return QStringLiteral("桩身连续，完整，桩质量好。");
    case 1: return QStringLiteral("桩身连续，桩质量较好。");
    case 2: return QStringLiteral("桩身有明显缺陷。");
    case 3: return QStringLiteral("桩身存在严重缺陷。");
    default: return QString();
    }
}

QString CWordReportChinese::ClassNumeral(int integrityClass)
{
    if (integrityClass < 0 || integrityClass > 3)
        return QString();
    // U+2160 is the Roman numeral one and the next three follow in order: class 0 gives Ⅰ, class 3
    // gives 0x2163, Ⅳ. The range check above keeps other characters out.
    return QString(QChar(char16_t(0x2160 + integrityClass)));
}

// Reads only the ends of the list, so it must be sorted first. The dates compare as text; equal
// ends give one date, different ends are joined by 至.
QString CWordReportChinese::DateRangeText() const
{
    const QStringList& d = m_Lists.m_arrDates;
    if (d.isEmpty())
        return QString();
    if (d.first() == d.last())
        return d.first();
    return d.first() + u'至' + d.last() + u' ';
}

// Diameters are stored in millimetres and shown in metres: 800 to 1200 gives "0.8米~1.2米", and 800
// throughout gives "0.8米".
QString CWordReportChinese::DiameterRangeText() const
{
    const auto& d = m_Lists.m_arrDiameters;
    if (d.empty())
        return QString();
    if (d.front() == d.back())
        return FormatC("%0.1f", {d.front() * 0.001}) + u'米';
    return FormatC("%0.1f", {d.front() * 0.001}) + QStringLiteral("米~") + FormatC("%0.1f", {d.back() * 0.001}) + u'米';
}

// Lengths are in metres already, so they take no factor: 12.5 and 30 give "12.5米~30.0米".
QString CWordReportChinese::LengthRangeText() const
{
    const auto& l = m_Lists.m_arrLengths;
    if (l.empty())
        return QString();
    if (l.front() == l.back())
        return FormatC("%0.1f", {l.front()}) + u'米';
    return FormatC("%0.1f", {l.front()}) + QStringLiteral("米~") + FormatC("%0.1f", {l.back()}) + u'米';
}

// Grades of 25 to 30 give "C25~C30"; a single grade of 30 gives "C30".
QString CWordReportChinese::GradeRangeText() const
{
    const auto& g = m_Lists.m_arrGrades;
    if (g.empty())
        return QString();
    if (g.front() == g.back())
        return FormatC("C%d", {int(g.front())});
    return FormatC("C%d~C%d", {int(g.front()), int(g.back())});
}

// Writes into row m_nResultRow, which the caller must set before and advance after each call. The
// first pile uses the row the template already has; each later one inserts a row first, so three
// piles fill rows 3, 4 and 5.
void CWordReportChinese::WriteWordResultTable(IWordApp& word, int table, int number, const CQevPileInfo& h)
{
    word.GoToBookmark(QStringLiteral("检测结果表"));
    if (number != 1)
        word.InsertRows(1);
    const int r = m_nResultRow;
    office::WriteWordCell(word, table, r, 1, FormatC("%d", {number}));
    office::WriteWordCell(word, table, r, 2, CQevPileInfo::FieldText(h.m_szPileNo));
    office::WriteWordCell(word, table, r, 3, FormatC(" %0.1f", {h.m_nDiameter * 0.001}));
    office::WriteWordCell(word, table, r, 4, FormatC(" %.1f", {h.m_fLength}));
    office::WriteWordCell(word, table, r, 5, FormatC(" C%d", {int(h.m_nStrengthGrade)}));
    office::WriteWordCell(word, table, r, 6, FormatC(" %d", {int(h.m_nVelocity)}));
    office::WriteWordCell(word, table, r, 7, ClassSentence(h.m_nIntegrityClass));
    office::WriteWordCell(word, table, r, 8, ClassNumeral(h.m_nIntegrityClass));
}

namespace {

void writeBookmark(IWordApp& word, const char16_t* bookmark, const QString& text)
{
    office::WriteWordBookmark(word, QString::fromUtf16(bookmark), text);
}

}

// The saved path is emptied first and set only after SaveAs has returned, so a run that stops
// earlier leaves it empty.
void CWordReportChinese::OutputToWord()
{
    m_strSavedPath.clear();
    std::unique_ptr<IWordApp> word = office::CreateWordApp();
    if (!word) {
        prompt().message(QStringLiteral("创建Word服务失败!"), Prompt::Icon::Warning);
        return;
    }
    CWaitCursor wait;
    // Holds the page bitmaps and is deleted with its contents when the method ends, on the early
    // return too. If it could not be created, the report goes on without pictures.
    QTemporaryDir pictures;
    QStringList names;
    try {
        word->AddDocument(office::OfficeTemplatePath(programFolder(), QString::fromUtf16(TemplateName)));
        // Must come before WriteCover and WriteResultRows, which both read the project record and
        // its pile headers.
        m_Doc.CollectProjectPileInfo();
        WriteCover(*word);
        if (word->TablesCount() == 0)
            return;
        WriteResultRows(*word);
        WriteRanges(*word);
        if (m_PageBitmaps && pictures.isValid())
            names = m_PageBitmaps(pictures.path());
        InsertPagePictures(*word, names);
        // The files were removed as they went in, so a failure from here on has no picture left to
        // delete.
        names.clear();

        // Read only now, since the result rows and pictures above change the number of pages.
        writeBookmark(*word, u"页码总数", office::ReadWordPageTotal(*word));
        const QString path = WordReportPath(m_Doc, QStringLiteral("检测报告"));
        word->SaveAs(path);
        m_strSavedPath = path;
        if (!word->SetVisible(true))
            prompt().message(DocumentNotShownText(path), Prompt::Icon::Information);
    } catch (const COfficeError& e) {
        RemoveReportFiles(names);
        wait.Restore();
        prompt().message(e.Description(), Prompt::Icon::Warning);
    }
}

void CWordReportChinese::WriteCover(IWordApp& word)
{
    const CQevComInfo& info = m_Doc.m_Project.m_Info;
    auto text = [](const auto& field) { return CQevPileInfo::FieldText(field); };
    // Counts stand between blanks in the running text: 12 becomes " 12 ".
    auto count = [](int n) { return FormatC(" %d ", {n}); };
    const QString project = text(info.m_szProjectName);
    const QString header = QStringLiteral("工程名称：") + project;
    // The report date is the day of the run, not a date from the record; 5 March 2024 would read
    // 2024年03月05日.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
    QString basis = text(info.m_szTestBasis).trimmed();
    // A basis of blanks alone counts as empty after trimming and takes the default standard.
    if (basis.isEmpty())
        basis = QStringLiteral("《公路工程基桩动测技术规程》(JTG/T F81-01-2004)");
    auto write = [&word](const char16_t* bookmark, const QString& t) { writeBookmark(word, bookmark, t); };
    write(u"报告编号2", text(info.m_szReportNo));
    write(u"项目名称1", project);
    write(u"项目名称2", project);
    office::WriteWordPageHeader(word, header);
    write(u"委托单位", text(info.m_szCommissioningUnit));
    write(u"施工单位", text(info.m_szContractor));
    write(u"设计单位", text(info.m_szDesignUnit));
    write(u"项目名称3", project);
    write(u"项目名称4", project);
    write(u"项目名称5", project);
    write(u"项目名称6", project);
    write(u"报告日期", today);
    write(u"报告日期2", today);
    write(u"委托单位2", text(info.m_szCommissioningUnit));
    write(u"施工单位2", text(info.m_szContractor));
    write(u"检测数量", count(info.m_nPilesCounted));
    write(u"检测依据", basis);
    write(u"检测依据2", basis);
    write(u"检测地点", text(info.m_szProjectAddress));
    write(u"委托单位3", text(info.m_szCommissioningUnit));
    write(u"总桩数", count(info.m_nPilesCounted));
    write(u"总桩数2", count(info.m_nPilesCounted));
    // The class counts are indexed as in ClassSentence: element 0 is class one, element 3 class
    // four.
    write(u"一类根数", count(info.m_nClassCount[0]));
    office::WriteWordPageHeader(word, header);
    write(u"二类根数", count(info.m_nClassCount[1]));
    write(u"三类根数", count(info.m_nClassCount[2]));
    write(u"四类根数", count(info.m_nClassCount[3]));
    write(u"报告编号", text(info.m_szReportNo));
}

void CWordReportChinese::WriteResultRows(IWordApp& word)
{
    const CQevComInfo& info = m_Doc.m_Project.m_Info;
    m_nResultRow = FirstResultRow;
    // Cleared ahead of the return below, because the lists outlive the report and WriteRanges
    // would otherwise print the ranges of an earlier one.
    m_Lists.Clear();
    const std::vector<CQevPileInfo>& headers = m_Doc.m_Project.m_arrPileInfo;
    // The count is the record's; the list may be shorter when the record was edited.
    const int n = std::min<int>(info.m_nPilesCounted, int(headers.size()));
    if (info.m_nPilesCounted <= 1)
        return;
    for (int i = 0; i < n; ++i) {
        const CQevPileInfo& h = headers[size_t(i)];
        WriteWordResultTable(word, ResultTable, i + 1, h);
        m_Lists.m_arrDates << CQevPileInfo::FieldText(h.m_szTestDate);
        m_Lists.m_arrDiameters.push_back(h.m_nDiameter);
        m_Lists.m_arrLengths.push_back(h.m_fLength);
        m_Lists.m_arrGrades.push_back(h.m_nStrengthGrade);
        ++m_nResultRow;
    }
    // The range texts take the first and last elements as smallest and largest. Each list is
    // sorted on its own, so equal positions no longer belong to the same pile.
    std::sort(m_Lists.m_arrDates.begin(), m_Lists.m_arrDates.end());
    std::sort(m_Lists.m_arrDiameters.begin(), m_Lists.m_arrDiameters.end());
    std::sort(m_Lists.m_arrLengths.begin(), m_Lists.m_arrLengths.end());
    std::sort(m_Lists.m_arrGrades.begin(), m_Lists.m_arrGrades.end());
}

void CWordReportChinese::WriteRanges(IWordApp& word)
{
    word.GoToBookmark(QStringLiteral("检测日期1"));
    // The four lists are filled together, one value per pile, so an empty date list means the
    // others are empty too and no range is written.
    if (m_Lists.m_arrDates.isEmpty())
        return;
    const QString dates = DateRangeText();
    word.TypeText(dates);
    writeBookmark(word, u"检测日期2", dates);
    writeBookmark(word, u"桩径", DiameterRangeText());
    writeBookmark(word, u"桩长", LengthRangeText());
    writeBookmark(word, u"强度等级", GradeRangeText());
}

void CWordReportChinese::InsertPagePictures(IWordApp& word, const QStringList& names)
{
    // Caption and picture go in at the same bookmark each time, so working from the last page back
    // leaves the pages in order. The signed index lets an empty list start at -1 and skip the
    // loop.
    for (qsizetype k = names.size() - 1; k >= 0; --k) {
        writeBookmark(word, u"Pic", QStringLiteral("基 桩 测 试 曲 线 图"));
        word.AddPicture(names[k]);
        // Separates a page from the one put in next: with three pages, breaks follow k = 2 and k =
        // 1, while k = 0 is the last to go in and needs none.
        if (k != 0) {
            word.GoToBookmark(QStringLiteral("Pic"));
            word.InsertBreak(IWordApp::kPageBreak);
        }
        QFile::remove(names[k]);
    }
}
}
