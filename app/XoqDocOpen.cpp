// The document's commands that start with a file dialog or a recent entry: new and open for
// projects and pile files, the recent openers, Save File As, adding files to the project,
// and the project-information and statistics dialogs.
#include "XoqDoc.h"

#include "ComInfoDlg.h"
#include "DocCommand.h"
#include "KeptEdits.h"
#include "MainFrame.h"
#include "Profile.h"
#include "StatistDlg.h"
#include "XoqApp.h"
#include "common/Helpers.h"
#include "common/TextConvert.h"
#include "platform/FileIdentity.h"
#include "platform/Prompt.h"

#include <QDialog>
#include <QFileInfo>

namespace xoq {

namespace {
const QString kProjectSection = QStringLiteral("K4Prj");
const QString kPileSection = QStringLiteral("K4Qev");
const QString kDefaultDir = QStringLiteral("DefaultDir");
const QString kFillBySampling =
    QStringLiteral("No pile files were added. Start the project empty and fill it by sampling?");

QWidget* dialogParent()
{
    return AfxGetMainFrame();
}
}

void CXoqDoc::OnNewProject()
{
    CDocCommand command(*this);
    KeptEdits kept(*this);
    if (!kept.askPile() || !OnCloseProject())
        return;
    m_Project.m_Info.SetDefaults();
    m_Project.m_arrEntries.clear();
    m_Project.m_arrEntries.shrink_to_fit();
    m_Project.m_nEntries = 0;
    m_Settings.Read(SettingsPath());

    m_pProjectInfo = &m_Project.m_Info;
    {
        CDIALOGCOMINFO dlg(ActiveLanguageIni(), dialogParent());
        dlg.m_pComInfo = m_pProjectInfo;
        if (dlg.exec() != QDialog::Accepted)
            return;
    }
    m_Settings.m_bComInfoConfirmed = 1;
    m_Settings.m_ComInfo = m_Project.m_Info;
    m_Settings.Write(SettingsPath(), ActiveLanguageIni());
    DeleteContents();
    UpdateAllViews(nullptr);

    // The project's folder is the folder of the first file added; the closed project's is
    // none of its business, even when no file chosen could be added.
    m_strProjectDir.clear();
    m_strProjectPath.clear();
    if (!AddFilesToProject()) {
        // A new site has no pile files yet: the project may start empty and be filled by
        // sampling; its folder and file come with the first saved pile.
        if (prompt().ask(kFillBySampling, Prompt::Buttons::YesNo) != Prompt::Answer::Yes)
            return;
        m_nProjectState = ProjectNew;
        m_strProjectDir.clear();
        m_strProjectPath.clear();
        OnNewDocument();
        OnNewPile();
        return;
    }
    m_nProjectState = ProjectNew;
    m_bProjectModified = 1;
    OnNewDocument();
    if (!m_strProjectDir.isEmpty())
        WriteProfileString(kPileSection, kDefaultDir, m_strProjectDir);
    OpenProjectFile(0);
}

void CXoqDoc::OnOpenProject()
{
    CDocCommand command(*this);
    KeptEdits kept(*this);
    if (!kept.askPileAndProject())
        return;
    const QString start = GetProfileString(kProjectSection, kDefaultDir);
    const QString chosen = prompt().chooseOpenFile(FileDialogTitle(FileDialogKind::Open), start, Msg(194), kProjectExtension);
    if (chosen.isEmpty())
        return;
    OpenProjectPath(chosen);
}

void CXoqDoc::OpenRecentProject(int i)
{
    CDocCommand command(*this);
    const QString path = m_Mru.Project(i);
    if (!IsFileReadable(path)) {
        prompt().message(Msg(193), Prompt::Icon::Warning);
        m_Mru.RemoveProject(i);
        return;
    }
    OpenProjectPath(path);
}

void CXoqDoc::OpenRecentPile(int i)
{
    CDocCommand command(*this);
    const QString path = m_Mru.File(i);
    if (!IsFileReadable(path)) {
        prompt().message(Msg(205), Prompt::Icon::Warning);
        m_Mru.RemoveFile(i);
        return;
    }
    const int16_t kind = GetFileKind(path);
    // Only a pile file may become the current pile: its path is where Save File writes.
    if (kind != KindPileFile && kind != KindPteFile) {
        prompt().message(Msg(292), Prompt::Icon::Warning);
        return;
    }
    KeptEdits kept(*this);
    if (!kept.askPileAndProject())
        return;
    if (!OnOpenDocument(path))
        return;
    m_pUndo->Clear();
    // As with Open File: a foreign tagged file is saved as a pile file beside it.
    SetPathName(PileSavePath(path));
    UpdateAllViews(nullptr);
}

void CXoqDoc::OnOpenFile()
{
    CDocCommand command(*this);
    KeptEdits kept(*this);
    if (!kept.askPileAndProject())
        return;
    const QString chosen = prompt().chooseOpenFile(FileDialogTitle(FileDialogKind::Open), PileChooserFolder(), Msg(188),
                                                   kPileFileExtension);
    if (chosen.isEmpty())
        return;
    OpenPilePath(chosen);
}

bool CXoqDoc::OnSaveFileAs()
{
    CDocCommand command(*this);
    return SaveFileAs();
}

bool CXoqDoc::SaveFileAs()
{
    // An acquired pile has no file yet: its first save names it and makes its entry.
    if (m_nPileState == PileAcquired)
        return SaveAcquiredPile(false, false);
    const QString title = GetTitle();
    const qsizetype dot = title.lastIndexOf(u'.');
    const QString proposed = dot >= 0 ? title.left(dot) : QString();
    const QString start = PileChooserFolder();
    const QString offered = proposed.isEmpty() ? start : (QFileInfo(proposed).isAbsolute() ? proposed : JoinPath(start, proposed));
    const QString chosen = ChooseSaveFile(offered, Msg(188), kPileFileExtension);
    if (chosen.isEmpty())
        return false;
    // Only the entry of the pile shown takes the new name, when the file lands in the
    // project's folder; the name must fit the entry, and the entry the written file replaces
    // is found by the file before the write makes it a new one.
    const int32_t shown = m_nCurProjectIndex;
    const bool rename = shown >= 0 && isSameFile(GetFileDir(chosen), m_strProjectDir);
    const QString name = GetFileName(chosen);
    if (rename && (!CheckEntryName(name) || !CheckNotNamedLike(name, chosen)))
        return false;
    const int32_t replaced = rename ? EntryOfFile(chosen) : -1;
    // A pile read from a foreign file has no file of its own yet: this is its first save.
    const bool firstSave = m_strPileFile.isEmpty();
    // A file that was not written must not take the place of the entry.
    if (!SavePileFile(chosen))
        return false;
    if (rename) {
        QString stored = name;
        CQevFileInfo& entry = m_Project.m_arrEntries[size_t(shown)];
        CStringToAnsi(stored, entry.m_szFileName, int(sizeof entry.m_szFileName));
        ForgetEntryIds();
        // A listed file that was replaced is now this pile: its entry goes, so that each
        // file keeps one, and the statistics are gathered again without it. The entry shown
        // now names that file: it is that file's entry, in the place of the one shown before.
        if (replaced >= 0 && replaced != shown) {
            entry.m_nKey = m_Project.m_arrEntries[size_t(replaced)].m_nKey;
            RemoveProjectEntries({replaced});
        } else {
            EntriesChanged();
        }
    }
    if (rename || firstSave) {
        BindPile(PileBinding::FileWritten, chosen, 0, ContentWritten(chosen));
        UpdateAllViews(nullptr);
    }
    // Otherwise the written file is a copy: the pile stays on its own file, which still
    // lacks the edits.
    return true;
}

bool CXoqDoc::AddFilesToProject()
{
    CDocCommand command(*this);
    const QStringList chosen =
        prompt().chooseOpenFiles(FileDialogTitle(FileDialogKind::Open), PileChooserFolder(), Msg(188), kPileFileExtension);
    if (chosen.isEmpty())
        return false;
    const QString question = Msg(189) + Msg(190) + Msg(191) + Msg(192);
    const Prompt::Answer answer = prompt().ask(question, Prompt::Buttons::YesNoCancel);
    if (answer == Prompt::Answer::Cancel)
        return false;
    QStringList paths = chosen;
    if (answer == Prompt::Answer::No) {
        paths.clear();
        if (ListPileFiles(GetFileDir(chosen.last()), paths) <= 0) {
            m_pUndo->Clear();
            return false;
        }
    }
    AddFilesToProjectList(paths);
    return true;
}

void CXoqDoc::OnProjectInfo()
{
    // Without an open project the record is the emptied one of the last project.
    if (!m_pProjectInfo || m_nProjectState == NoProject)
        return;
    CDIALOGCOMINFO dlg(ActiveLanguageIni(), dialogParent());
    dlg.m_pComInfo = m_pProjectInfo;
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (dlg.m_bModified)
        m_bProjectModified = 1;
    const CQevComInfo copy = *m_pProjectInfo;
    m_Settings.m_ComInfo = copy;
    m_Settings.Write(SettingsPath(), ActiveLanguageIni());
}

void CXoqDoc::OnStatistics()
{
    CDocCommand command(*this);
    if (m_nProjectState == NoProject || !m_pProjectInfo)
        return;
    // The gathered headers are those of the files: unsaved edits are asked about first, and
    // on No the files are taken as they are.
    if (!SaveEditsFirst())
        return;
    CollectProjectPileInfo();
    if (m_Project.m_nValidCount > 1) {
        CStatistDlg dlg(ActiveLanguageIni(), dialogParent());
        dlg.m_pComInfo = m_pProjectInfo;
        dlg.exec();
    } else {
        prompt().message(Msg(207), Prompt::Icon::Information);
    }
}

}
