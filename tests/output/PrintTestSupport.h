#pragma once
// The print job on a document of its own: piles and projects written into a temporary
// folder, devices with a printer's metrics that record what is drawn, PDF printers whose
// pages are read back as text with pdftotext, and print dialogs driven by the test.
#include "PileFixture.h"
#include "RecordingDevice.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintSequence.h"
#include "platform/FileIo.h"
#include "platform/Prompt.h"
#include "render/Fonts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace xoqtest {

inline const char* const kEnglishTable = ":/lang/1033/Language_Eng.ini";
inline const char* const kChineseTable = ":/lang/2052/Language_Ch.ini";

// A recording device with the metrics of a printer: its printable area in pixels and in
// millimetres and its resolution.
class PageDevice : public RecordingDevice {
public:
    PageDevice(int widthPx, int heightPx, int widthMM, int heightMM, int dpi)
        : RecordingDevice(widthPx, heightPx), m_wmm(widthMM), m_hmm(heightMM), m_dpi(dpi)
    {
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidthMM: return m_wmm;
        case PdmHeightMM: return m_hmm;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return m_dpi;
        default: return RecordingDevice::metric(m);
        }
    }

private:
    int m_wmm, m_hmm, m_dpi;
};

// An A4 sheet in a printer at 600 dpi that cannot print the outer 5 mm: 200 x 287 mm,
// 4724 x 6779 pixels.
struct A4Device : PageDevice {
    A4Device() : PageDevice(4724, 6779, 200, 287, 600) {}
};

// The texts of a PDF, one entry per page.
inline QStringList pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

inline bool havePdfToText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// A PDF printer at 600 dpi without margins, with the paper of para.
inline void setUpPdfPrinter(QPrinter& printer, const QString& path, const xoq::CPrnPara& para)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    xoq::ApplyPrintParameters(printer, xoq::CPrintJob::ClampedParameters(para));
    printer.setOutputFileName(path);
}

// Print dialogs that answer as scripted. The preview paints into a PDF printer of its own
// once per paint request, with the events in between processed.
class ScriptedPrintDialogs : public xoq::CPrintDialogs {
public:
    bool accept = true;
    int from = 0, to = 0;
    QString outputFile;  // given to the printer on OK when not empty
    int paintRequests = 1;
    QString previewFile;  // where the preview's pages go
    int printCalls = 0, previewCalls = 0;

    bool Print(QPrinter& printer, xoq::CPrintInfo& info, QWidget*) override
    {
        ++printCalls;
        if (!accept)
            return false;
        if (!outputFile.isEmpty())
            printer.setOutputFileName(outputFile);
        info.m_nFromPage = from;
        info.m_nToPage = to;
        return true;
    }
    void Preview(QPrinter& printer, const std::function<void(QPrinter*)>& paint, QWidget*) override
    {
        ++previewCalls;
        for (int i = 0; i < paintRequests; ++i) {
            QPrinter pages(QPrinter::HighResolution);
            pages.setOutputFormat(QPrinter::PdfFormat);
            pages.setResolution(printer.resolution());
            pages.setPageLayout(printer.pageLayout());
            pages.setOutputFileName(previewFile);
            paint(&pages);
            QCoreApplication::processEvents();
        }
    }
};

class PrintDialogsGuard {
public:
    explicit PrintDialogsGuard(xoq::CPrintDialogs* d) : m_prev(xoq::setPrintDialogs(d)) {}
    ~PrintDialogsGuard() { xoq::setPrintDialogs(m_prev); }
    PrintDialogsGuard(const PrintDialogsGuard&) = delete;
    PrintDialogsGuard& operator=(const PrintDialogsGuard&) = delete;

private:
    xoq::CPrintDialogs* m_prev;
};

// Writes pile to path through the records' own writer.
inline bool writePile(const QString& path, const xoq::CQevFile& pile)
{
    xoq::CQevFile copy = pile;
    return bool(xoq::storeWithArchive(path, [&copy](xoq::Archive& ar) { copy.Serialize(ar); }));
}

inline xoq::CQevFile namedPile(const QString& pileNo, int waves = 1, int samples = 1024)
{
    xoq::CQevFile pile = makePile(waves, samples);
    xoq::CQevPileInfo::SetField(pile.m_Header.m_szPileNo, pileNo);
    return pile;
}

// Where a recorded text stands: its line box (advance by ascent + descent) in logical units,
// turned with the text.
inline QRectF textBox(const RecText& t)
{
    const QFontMetricsF m(t.font);
    return t.transform.mapRect(QRectF(t.pos.x(), t.pos.y() - t.ascent, m.horizontalAdvance(t.text), m.height()));
}

// The outlines drawn (rectangles without a brush), with right and bottom just outside, as
// the boxes were given.
inline std::vector<QRectF> outlineBoxes(const RecordingDevice& rec)
{
    std::vector<QRectF> out;
    for (const RecRect& r : rec.rec().rects)
        if (r.brush.style() == Qt::NoBrush)
            out.emplace_back(r.rect.left(), r.rect.top(), r.rect.width() + 1, r.rect.height() + 1);
    return out;
}

// The texts that stick out of the smallest outlined box holding their centre (or stand in
// none), described for a failure message. A text is allowed to touch the box's frame.
inline QStringList textsOutsideTheirBoxes(const RecordingDevice& rec)
{
    const std::vector<QRectF> boxes = outlineBoxes(rec);
    QStringList out;
    for (const RecText& t : rec.rec().texts) {
        if (t.text.trimmed().isEmpty())
            continue;
        const QRectF b = textBox(t);
        const QRectF* home = nullptr;
        for (const QRectF& box : boxes)
            if (box.contains(b.center()) && (!home || box.width() * box.height() < home->width() * home->height()))
                home = &box;
        if (!home || !home->adjusted(-0.5, -0.5, 0.5, 0.5).contains(b))
            out << QStringLiteral("'%1' at (%2, %3, %4 x %5) in (%6, %7, %8 x %9)")
                       .arg(t.text)
                       .arg(b.left()).arg(b.top()).arg(b.width()).arg(b.height())
                       .arg(home ? home->left() : 0).arg(home ? home->top() : 0)
                       .arg(home ? home->width() : 0).arg(home ? home->height() : 0);
    }
    return out;
}

// The pairs of texts whose boxes run into each other by more than a pixel's width,
// described for a failure message.
inline QStringList overlappingTexts(const RecordingDevice& rec)
{
    std::vector<std::pair<QString, QRectF>> boxes;
    for (const RecText& t : rec.rec().texts)
        if (!t.text.trimmed().isEmpty())
            boxes.emplace_back(t.text, textBox(t));
    QStringList out;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const QRectF both = boxes[i].second.intersected(boxes[j].second);
            if (both.width() > 1 && both.height() > 1)
                out << QStringLiteral("'%1' and '%2'").arg(boxes[i].first, boxes[j].first);
        }
    return out;
}

// Every text drawn, blanks evened out, joined by single blanks: a text broken onto two
// lines reads whole in it.
inline QString allTextRead(const RecordingDevice& rec)
{
    QStringList parts;
    for (const RecText& t : rec.rec().texts)
        parts << t.text.simplified();
    return parts.join(u' ');
}

struct PrintFixture : ::testing::Test {
    xoq::ScriptedPrompt scripted;
    xoq::PromptGuard guard{&scripted};
    xoq::CXoqApp app;
    xoq::CXoqDoc doc;
    xoq::CDrawQevWave drawer;
    xoq::CPrintJob job{drawer};
    QTemporaryDir dir;

    void SetUp() override
    {
        xoq::SetDisplayDpiY(96);
        app.m_strLanguageIni = QString::fromLatin1(kEnglishTable);
        job.m_pDoc = &doc;
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { xoq::SetDisplayDpiY(0); }

    xoq::CPrnPara& para() { return doc.m_Settings.m_PrnPara; }
    QString path(const QString& name) const { return dir.filePath(name); }

    void setItems(const std::vector<uint32_t>& ids)
    {
        para().m_ItemIds = ids;
        para().m_nItemCount = int32_t(ids.size());
    }
    // Every one of the 25 header items chosen, in their order.
    void setAllItems()
    {
        std::vector<uint32_t> all;
        for (uint32_t id = 0; id < 25; ++id)
            all.push_back(id);
        setItems(all);
    }
    // The pile becomes the document's current pile, read from path.
    void setCurrentPile(const xoq::CQevFile& pile, const QString& file = QStringLiteral("Current.QEV"))
    {
        doc.m_PileFile = pile;
        doc.m_nPileState = xoq::PileOnDisk;
        doc.SetTitle(path(file));
    }
    // A project in the temporary folder with one pile file per pile; entry i is valid when
    // valid[i] is not 0. The document has it open, as read from its file.
    void setProject(const std::vector<xoq::CQevFile>& piles, const std::vector<int>& valid, const char* name = "Bridge")
    {
        doc.m_Project = xoq::CDlxFile();
        xoq::CQevPileInfo::SetField(doc.m_Project.m_Info.m_szProjectName, QString::fromUtf8(name));
        for (size_t i = 0; i < piles.size(); ++i) {
            const QString file = xoq::CQevPileInfo::FieldText(piles[i].m_Header.m_szPileNo) + QStringLiteral(".QEV");
            ASSERT_TRUE(writePile(path(file), piles[i]));
            xoq::CQevFileInfo entry;
            xoq::CQevPileInfo::SetField(entry.m_szFileName, file);
            entry.m_nValid = int16_t(i < valid.size() ? valid[i] : 1);
            doc.m_Project.m_arrEntries.push_back(entry);
        }
        doc.m_Project.m_nEntries = int16_t(piles.size());
        doc.m_Project.m_Info.m_nEntryCount = doc.m_Project.m_nEntries;
        doc.m_strProjectDir = dir.path();
        doc.m_strProjectPath = path(QStringLiteral("Bridge.DLX"));
        doc.m_nProjectState = xoq::ProjectOnDisk;
    }
    std::vector<xoq::CQevFile> piles(int n, int waves = 1)
    {
        std::vector<xoq::CQevFile> out;
        for (int i = 0; i < n; ++i)
            out.push_back(namedPile(QStringLiteral("P%1").arg(i + 1), waves));
        return out;
    }

    // The whole job into a PDF at file; false when nothing was written.
    bool printPdf(const QString& file, QStringList* problems = nullptr)
    {
        QPrinter printer(QPrinter::HighResolution);
        setUpPdfPrinter(printer, file, para());
        xoq::CPrintInfo info;
        info.m_pPrinter = &printer;
        return xoq::PrintJobPages(job, printer, info, problems);
    }
    // Page page of the job, drawn onto dev after the job has started on it.
    void drawPage(QPaintDevice& dev, int page)
    {
        xoq::CPrintInfo info;
        QPainter painter(&dev);
        info.m_nCurPage = page;
        info.SetMaxPage(job.m_nTotalPages);
        job.OnPrint(&painter, &info);
    }
};

}
