/*
 * Builds the project's summary workbook from a template: one sheet gets the project's figures, the
 * other a row for each pile. MakeSummaryWorkbook runs the steps in order: it saves edits, collects
 * the pile headers, checks the count, fills both sheets and saves under the path that
 * SummaryWorkbookPath finds free. The two fill functions write values into fixed cells and no
 * labels, so they depend on the template's layout. Errors thrown by the office layer end in a
 * message to the user.
 */
#include "SummaryWorkbook.h"

#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/TextFormat.h"
#include "output/office/ExcelPackageApp.h"
#include "output/office/WordRoutines.h"
#include "output/print/ExportBase.h"
#include "output/print/PrintMessages.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "records/IniData.h"
#include "records/QevComInfo.h"
#include "records/QevPileInfo.h"

#include <QFileInfo>

namespace xoq {

namespace {

const char* const kTooFewPiles = "有效桩必须大于2，否则无法生成汇总表";
const char* const kNoExcel = "创建Excel服务失败!";
// The two sheets are looked up in the template's workbook by these names, so they must match it.
const char* const kInfoSheet = "工程信息";
const char* const kSummarySheet = "汇总表";

template <int N>
QString field(const char (&text)[N])
{
    return CQevPileInfo::FieldText(text, N);
}

QString classText(int count, int counted)
{
    // 3 of 8 counted piles give 3 ( 37.50% ); with none counted the share is 0, which avoids
    // dividing by zero.
    const float percent = counted < 1 ? 0.0f : float(count) / float(counted) * 100.0f;
    return FormatC("%d ( %-.2f%% )", {count, percent});
}

}

// Row and column are the template's own cells; moving a field there means changing its numbers
// here.
void FillProjectInfoSheet(office::IExcelApp& excel, int sheet, const CQevComInfo& info)
{
    auto text = [&](int row, int column, const QString& value) { excel.SetCellText(sheet, row, column, value); };
    const int counted = info.m_nPilesCounted;
    text(1, 3, field(info.m_szProjectName));
    text(1, 11, field(info.m_szTestBasis));
    excel.SetCellFloat(sheet, 2, 3, info.m_fDesignLength);
    excel.SetCellFloat(sheet, 2, 7, info.m_fDiameter);
    const int type = info.m_nPileType;
    // Types 0 to 6 double as message numbers, type 7 takes the name stored in the record, and any
    // other value empties the cell.
    text(2, 11, type == 7 ? field(info.m_szOtherPileType) : type >= 0 && type <= 6 ? CXoqDoc::Msg(type) : QString());
    text(3, 3, info.m_nStrengthGrade > 0 ? FormatC("C%d", {int(info.m_nStrengthGrade)}) : QStringLiteral("C20"));
    // The start date goes in as stored, while the printed summary table converts it to slashes.
    text(3, 7, field(info.m_szStartDate));
    excel.SetCellShort(sheet, 3, 11, info.m_nTotalPiles);
    text(4, 3, classText(info.m_nClassCount[0], counted));
    text(4, 7, classText(info.m_nClassCount[1], counted));
    excel.SetCellShort(sheet, 4, 11, info.m_nEntryCount);
    text(5, 3, classText(info.m_nClassCount[2], counted));
    text(5, 7, classText(info.m_nClassCount[3], counted));
    excel.SetCellShort(sheet, 5, 11, info.m_nPilesCounted);
    text(6, 3, FormatC("%-.0fm/s", {info.m_fMeanVelocity}));
    text(6, 7, FormatC("%dm/s", {int(info.m_nMinVelocity)}));
    text(6, 11, FormatC("%dm/s", {int(info.m_nMaxVelocity)}));
    text(7, 3, FormatC("%-.2fm/s", {info.m_fVelocityDeviation}));
    text(7, 7, field(info.m_szMinVelocityPiles));
    text(7, 11, field(info.m_szMaxVelocityPiles));
    text(8, 2, field(info.m_szTester));
    text(8, 9, field(info.m_szTesterCertNo));
    text(9, 2, field(info.m_szInstrumentModel));
    text(9, 6, field(info.m_szInstrumentNo));
    text(9, 10, field(info.m_szVerificationNo));
}

void FillPileSummarySheet(office::IExcelApp& excel, int sheet, const std::vector<CQevPileInfo>& headers,
                          int designedGrade, const CIniData& settings)
{
    // A pile's strength grade is its own when above 0, else the project's, else 20: a pile with 0
    // in a project with 30 shows C30.
    const int projectGrade = designedGrade > 0 ? designedGrade : 20;
    const bool preset = settings.m_PrnPara.m_bPrintInitialVelocity != 0;
    const QString langIni = ActiveLanguageIni();
    for (size_t i = 0; i < headers.size(); ++i) {
        const CQevPileInfo& h = headers[i];
        // The first pile goes to row 3, leaving the two rows above untouched.
        const int row = 3 + int(i);
        auto text = [&](int column, const QString& value) { excel.SetCellText(sheet, row, column, value); };
        text(1, FormatC("%d", {int(i + 1)}));
        text(2, field(h.m_szPileNo));
        text(3, h.m_nDiameter2 >= 1 ? FormatC("%d×%d", {int(h.m_nDiameter), int(h.m_nDiameter2)})
                                    : FormatC("%d", {int(h.m_nDiameter)}));
        text(4, FormatC("%-.2f", {h.m_fLength}));
        // A stored preset velocity below 1 stands for the measured one.
        excel.SetCellShort(sheet, row, 5, preset && h.m_nPresetVelocity >= 1 ? h.m_nPresetVelocity : h.m_nVelocity);
        text(6, field(h.m_szPourDate));
        text(7, field(h.m_szTestDate));
        text(8, FormatC("C%d", {h.m_nStrengthGrade > 0 ? int(h.m_nStrengthGrade) : projectGrade}));
        // The flaw sentence spans columns 9 to 13, merged into one cell. The text is written to
        // column 9, the first of them, and the next value goes to column 14.
        const QString first = office::CellReference(row, 9), last = office::CellReference(row, 13);
        excel.SetRangeMergeCells(sheet, first, last, true);
        excel.SetRangeHorizontalAlignment(sheet, first, last, office::IExcelApp::kAlignCenter);
        QString defects;
        if (h.m_nFlawCount >= 1) {
            // The sentence is made on a copy: the project's list keeps the headers as read.
            CQevPileInfo copy = h;
            copy.GetFlawDescription(settings.m_nDecimals, langIni);
            defects = field(copy.m_szEvaluation);
        } else {
            defects = CXoqDoc::Msg(138);
        }
        text(9, defects);
        const int cls = h.m_nIntegrityClass;
        text(14, cls >= 0 && cls <= 3 ? CXoqDoc::Msg(148 + cls) : QString());
        // Without a measured velocity the conversion is not called and the cell shows 0.000.
        text(15, FormatC("%.3f", {h.m_nVelocity > 0 ? h.ConvertByVelocity(h.m_fLength, 1) : 0.0f}));
        text(16, h.GetFlawDepthText());
    }
}

QString SummaryWorkbookPath(const CXoqDoc& doc)
{
    // Named after the project file; a project not saved yet takes the job's export base.
    const ExportBase project = ExportBaseOf(doc, ExportScope::Project);
    // The folder is the project's directory, else that of the project file, else the export
    // base's; the first one not empty wins.
    QString folder = doc.m_strProjectDir;
    if (folder.isEmpty() && !doc.m_strProjectPath.isEmpty())
        folder = QFileInfo(doc.m_strProjectPath).absolutePath();
    if (folder.isEmpty())
        folder = project.folder;
    QString stem = QFileInfo(doc.m_strProjectPath).completeBaseName();
    if (stem.isEmpty())
        stem = project.name;
    const QString base = folder + u'/' + stem + QStringLiteral("-汇总表");
    QString path = base + QStringLiteral(".xlsx");
    // An existing workbook is kept and the new one numbered from 2: if the plain name is taken,
    // (2) is tried, then (3).
    for (int n = 2; QFileInfo::exists(path) && n < 100000; ++n)
        path = base + QStringLiteral("(%1).xlsx").arg(n);
    return path;
}

void MakeSummaryWorkbook(CXoqDoc& doc)
{
    if (doc.m_nProjectState == NoProject)
        return;
    // The workbook is made from the files: unsaved edits are asked about first, and on No the
    // files are taken as they are.
    if (!doc.SaveEditsFirst())
        return;
    // The headers must be collected before the count is tested, and after the edits are saved, so
    // that the sheets show the saved values.
    doc.CollectProjectPileInfo();
    // Two valid piles are refused; three are the least that make a workbook.
    if (doc.m_Project.m_nValidCount <= 2) {
        prompt().message(QString::fromUtf8(kTooFewPiles));
        return;
    }
    std::unique_ptr<office::IExcelApp> excel = office::CreateExcelApp();
    if (!excel) {
        // The program goes on without the workbook.
        prompt().message(QString::fromUtf8(kNoExcel), Prompt::Icon::Warning);
        return;
    }
    // Template, sheet lookup, filling and saving share one handler, so the first COfficeError
    // skips all the steps left and its description is shown.
    try {
        excel->AddWorkbook(office::OfficeTemplatePath(programFolder(), QStringLiteral("Qev.xlt")));
        const int info = excel->Worksheet(QString::fromUtf8(kInfoSheet));
        FillProjectInfoSheet(*excel, info, doc.m_Project.m_Info);
        const int summary = excel->Worksheet(QString::fromUtf8(kSummarySheet));
        FillPileSummarySheet(*excel, summary, doc.m_Project.m_arrPileInfo, doc.m_Project.m_Info.m_nStrengthGrade,
                             doc.m_Settings);
        const QString path = SummaryWorkbookPath(doc);
        excel->SaveAs(path);
        const bool shown = excel->SetVisible(true);
        excel->SetSaved(false);
        // When the workbook could not be shown, the user is told the path it was saved under.
        if (!shown)
            prompt().message(DocumentNotShownText(path), Prompt::Icon::Information);
    } catch (const office::COfficeError& e) {
        prompt().message(e.Description(), Prompt::Icon::Warning);
    }
}

}
