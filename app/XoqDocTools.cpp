// The Tools menu's companion programs: the report program and the K4500 viewer, which lie in
// folders under the program folder and are only started, never waited for.
#include "XoqDoc.h"

#include "Profile.h"
#include "ProgramStarter.h"
#include "XoqApp.h"
#include "common/LangTable.h"
#include "common/TextConvert.h"
#include "platform/ProgramFolder.h"

#include <QProcess>

namespace xoq {
namespace {

// The framework profile's entries naming the programs; the defaults are the names they are
// installed under.
const QString kToolsSection = QStringLiteral("Tools");
const QString kReportProgramEntry = QStringLiteral("ReportProgram");
const QString kReportFolderEntry = QStringLiteral("ReportFolder");
const QString kK4500ViewerEntry = QStringLiteral("K4500Viewer");
const QString kDefaultReportProgram = QStringLiteral("QevReport");
const QString kDefaultReportFolder = QStringLiteral("QevReport");
const QString kDefaultK4500Viewer = QStringLiteral("K4500View");

ProgramStarter& starter()
{
    static ProgramStarter s;
    return s;
}

// The program folder with its trailing separator.
QString programFolderSlash()
{
    if (CXoqApp* app = AfxGetApp())
        return app->m_strExeFolder;
    return programFolder() + u'/';
}

QString setting(const QString& entry, const QString& def)
{
    const QString name = GetProfileString(kToolsSection, entry, def).trimmed();
    return name.isEmpty() ? def : name;
}

}

bool StartProgram(const QString& program, const QStringList& arguments)
{
    if (starter())
        return starter()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

ProgramStarter SetProgramStarter(ProgramStarter s)
{
    ProgramStarter previous = std::move(starter());
    starter() = std::move(s);
    return previous;
}

QString CXoqDoc::ReportProgramPath()
{
    const QString name = setting(kReportProgramEntry, kDefaultReportProgram);
    const QString tools = programFolderSlash() + QStringLiteral("Tools/") + name;
    if (PathExists(tools))
        return tools;
    return programFolderSlash() + setting(kReportFolderEntry, kDefaultReportFolder) + u'/' + name;
}

QString CXoqDoc::K4500ViewerPath()
{
    return programFolderSlash() + QStringLiteral("Tools/") + setting(kK4500ViewerEntry, kDefaultK4500Viewer);
}

void CXoqDoc::OnCreateReport()
{
    // Whatever happens to the program is its own business: nothing is reported.
    StartProgram(ReportProgramPath(), {QStringLiteral("QEV")});
}

void CXoqDoc::OnUpdateCreateReport(CCmdUI* ui) { ui->Enable(IsFileOpenable(ReportProgramPath())); }

void CXoqDoc::OnImportK4500() { StartProgram(K4500ViewerPath(), {}); }

}
