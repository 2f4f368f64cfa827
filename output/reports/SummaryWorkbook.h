#pragma once
// The summary workbook of a project (command 32817): the project's information and
// statistics on the sheet "工程信息", one row per valid pile on the sheet "汇总表", made from
// the workbook template and saved beside the project.
#include <QString>
#include <vector>

namespace xoq {

class CXoqDoc;
class CQevComInfo;
class CQevPileInfo;
class CIniData;

namespace office {
class IExcelApp;
}

// The whole command on the document; messages go through prompt().
void MakeSummaryWorkbook(CXoqDoc& doc);

// The cells of the sheet "工程信息" from the project-information record.
void FillProjectInfoSheet(office::IExcelApp& excel, int sheet, const CQevComInfo& info);
// One row per header from row 3 on the sheet "汇总表"; designedGrade is the project's.
void FillPileSummarySheet(office::IExcelApp& excel, int sheet, const std::vector<CQevPileInfo>& headers,
                          int designedGrade, const CIniData& settings);

// Where the workbook of the open project goes: "<project file>-汇总表.xlsx" in the project
// folder, with "(2)", "(3)" ... before the extension when that name is taken; a project not
// saved yet takes the job's export base (ExportBaseOf) for what it lacks.
QString SummaryWorkbookPath(const CXoqDoc& doc);

}
