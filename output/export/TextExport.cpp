/*
 * Writes piles as text files into a project-named sub-folder of a folder the user picks.
 * ExportTextFiles asks for the folder and hands it to WriteTextFiles, which takes either the open
 * pile or each valid project entry, loaded in turn. The choices travel as flags on the pile object
 * itself, so they are set before WritePileText runs. Unreadable piles are skipped and named
 * together at the end, while a failed write is reported at once and ends the run.
 */
#include "TextExport.h"

#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/DirDialog.h"
#include "common/Helpers.h"
#include "common/TextFormat.h"
#include "output/print/ExportBase.h"
#include "platform/FileIo.h"
#include "platform/Prompt.h"
#include "records/DlxFile.h"
#include "records/QevFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace xoq {

// Any nonzero choice becomes 1. Nothing here puts the old flags back, so the open pile keeps these
// after an export.
void SetTextExportFlags(CQevFile& pile, const TextExportChoice& choice)
{
    pile.m_bExportAllWaves = choice[kTextAllChannels] != 0 ? 1 : 0;
    pile.m_bExportProcessed = choice[kTextProcessed] != 0 ? 1 : 0;
    pile.m_bExportRaw = choice[kTextRaw] != 0 ? 1 : 0;
}

QString TextExportFolder(const QString& chosen, const CDlxFile* project)
{
    // A null project and a name of blanks only both end as "project".
    QString name = project ? CQevPileInfo::FieldText(project->m_Info.m_szProjectName).trimmed() : QString();
    if (name.isEmpty())
        name = QStringLiteral("project");
    return JoinPath(chosen, CXoqDoc::ProjectFileStem(name));
}

QString TextFileName(const QString& folder, const QString& pileFileName)
{
    return JoinPath(folder, ExportBaseOfFile(pileFileName).name + QStringLiteral(".txt"));
}

bool WritePileText(const QString& name, const CQevFile& pile, const QString& langIni)
{
    // The text is built whole in memory first: when ExportText fails, the function returns before
    // name is touched.
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    if (!pile.ExportText(&buffer, langIni))
        return false;
    buffer.close();
    return writeFileAtomically(name, text);
}

QString UnreadablePilesText(const QStringList& paths)
{
    QStringList names;
    for (const QString& p : paths)
        names << GetFileName(p);
    return FormatLang(CXoqDoc::Msg(199), {names.join(QStringLiteral(", "))});
}

TextExportResult WriteTextFiles(CXoqDoc& doc, CQevFile* current, CDlxFile* project, const TextExportChoice& choice,
                                const QString& chosen)
{
    TextExportResult result;
    result.chosen = true;
    const QString folder = TextExportFolder(chosen, project);
    // An existing folder is fine; one that cannot be made shows up as the first file failing.
    QDir().mkdir(folder);
    const QString ini = ActiveLanguageIni();
    // The result tells the project loop whether to go on, so a failure shows its message once per
    // run.
    const auto write = [&](const QString& name, const CQevFile& pile) {
        if (WritePileText(name, pile, ini)) {
            result.written << name;
            return true;
        }
        result.failed = true;
        prompt().message(CXoqDoc::Msg(248), Prompt::Icon::Warning);
        return false;
    };

    // With range 1 and no project, or range 0 and no open pile, neither branch runs: the result
    // has chosen set and empty lists.
    if (choice[kTextRange] == 1 && project) {
        const int valid = project->BuildSelectedList();
        for (int k = 0; k < valid && k < int(project->m_arrValid.size()); ++k) {
            // m_arrValid holds indices into m_arrEntries: with {0, 2}, k = 1 exports entry 2.
            const int i = project->m_arrValid[size_t(k)];
            const QString entryName = GetFileName(CQevPileInfo::FieldText(project->m_arrEntries[size_t(i)].m_szFileName));
            const QString path = project->GetPileFilePath(doc.m_strProjectDir, i);
            // A file that cannot be read gets no text file: never one of another pile's data.
            CQevFile pile;
            if (CXoqDoc::GetFileKind(path) == KindPteFile)
                pile.m_nKind = KindPteFile;
            // An empty path never reaches LoadObject; the entry's own name stands in, so the final
            // message can still name it.
            if (path.isEmpty() || !doc.LoadObject(path, pile, false)) {
                result.unreadable << (path.isEmpty() ? JoinPath(doc.m_strProjectDir, entryName) : path);
                continue;
            }
            // Set after the load, so that nothing read into the pile can replace the flags.
            SetTextExportFlags(pile, choice);
            if (!write(TextFileName(folder, entryName), pile))
                break;
        }
    } else if (choice[kTextRange] == 0 && current) {
        SetTextExportFlags(*current, choice);
        // The pile shown may have no file yet: its export base names it then.
        write(JoinPath(folder, ExportBaseOf(doc, ExportScope::Pile).name + QStringLiteral(".txt")), *current);
    }
    // Also reached after a failed write, for the piles found unreadable until then.
    if (!result.unreadable.isEmpty())
        prompt().message(UnreadablePilesText(result.unreadable), Prompt::Icon::Warning);
    return result;
}

TextExportResult ExportTextFiles(CXoqDoc& doc, CQevFile* current, CDlxFile* project, const TextExportChoice& choice,
                                 QWidget* owner)
{
    CDirDialog chooser(ActiveLanguageIni());
    if (!chooser.DoBrowse(owner))
        return {};
    return WriteTextFiles(doc, current, project, choice, chooser.m_strPath);
}

}
