// The document's loading and saving of pile files and projects, the save questions, Save File
// and the first save of an acquired pile, which opening, saving and closing rest on.
#include "DocCommand.h"
#include "XoqDoc.h"

#include "CommandIds.h"
#include "KeptEdits.h"
#include "Profile.h"
#include "XoqApp.h"
#include "common/Helpers.h"
#include "common/TextConvert.h"
#include "common/TextFormat.h"
#include "platform/FileIdentity.h"
#include "platform/FileIo.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace xoq {

namespace {
const char* const kFailedToOpen = "Failed to open document.";
const char* const kBadFormat = "Unexpected file format.";
const char* const kFailedToSave = "Failed to save document.";

// A write refused or failed: its fixed words, then the file and why on lines of their own.
// cannotOpen is the message of a write that could not start.
void reportNotStored(const QString& path, const FileStatus& st, int cannotOpen)
{
    QString text;
    if (st.code == FileStatus::CannotOpen) {
        const QString folder = GetFileDir(path);
        if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
            prompt().message(CXoqDoc::MissingFolderText(path), Prompt::Icon::Warning);
            return;
        }
        text = CXoqDoc::Msg(cannotOpen);
    } else {
        text = QLatin1String(kFailedToSave);
    }
    text += u'\n' + shownName(path);
    if (!st.message.isEmpty())
        text += u'\n' + st.message;
    prompt().message(text, Prompt::Icon::Warning);
}
}

QString CXoqDoc::MissingFolderText(const QString& path)
{
    return QStringLiteral("%1\nThe folder %2 does not exist.").arg(shownName(path), shownName(GetFileDir(path)));
}

QString CXoqDoc::ProjectFileStem(const QString& projectName)
{
    // The name becomes a folder and a file name: it must stay one component.
    QString stem = projectName;
    stem.replace(u'/', u'_');
    stem.replace(u'\\', u'_');
    if (stem == u"." || stem == u"..")
        stem.fill(u'_');
    return stem;
}

bool CXoqDoc::IsFileReadable(const QString& path)
{
    // A recent slot not in use holds no path: no file to try.
    if (path.isEmpty())
        return false;
    QFile f(path);
    return f.open(QIODevice::ReadOnly);
}

bool CXoqDoc::LoadObject(const QString& path, CQevFile& pile, bool report, FileContent* read)
{
    if (!IsFileReadable(path)) {
        if (report)
            prompt().message(FormatLang(Msg(199), {path}), Prompt::Icon::Warning);
        return false;
    }
    // The pile file takes over what was read only when the whole read succeeded.
    const FileStatus st = loadWithArchive(path, [&pile](Archive& ar) { pile.Serialize(ar); }, read);
    if (!st) {
        if (report)
            prompt().message(QLatin1String(st.code == FileStatus::CannotOpen ? kFailedToOpen : kBadFormat),
                             Prompt::Icon::Warning);
        return false;
    }
    return true;
}

bool CXoqDoc::SaveObject(const QString& path, CQevFile& pile, const std::optional<FileContent>& read)
{
    const FileStatus st =
        StoreUserFile(path, WriteReason::EntryRewrite, [&pile](Archive& ar) { pile.Serialize(ar); }, read);
    if (st.code == FileStatus::Declined)
        return false;
    if (!st) {
        reportNotStored(path, st, 206);
        return false;
    }
    return true;
}

bool CXoqDoc::SavePileFile(const QString& path)
{
    // No title ("Untitled", or none for an acquired pile) names a place to write, and a pile
    // never goes under a name read as another kind: a project file, or a tagged file that
    // would be read back as one (the pile's bytes as garbage).
    const bool refused = path.isEmpty() || QFileInfo(path).isRelative() || NamesAnotherKind(path);
    if (refused) {
        prompt().message(Msg(195), Prompt::Icon::Warning);
        return false;
    }
    const FileStatus st = StoreUserFile(path, WriteReason::OwnPile, [this](Archive& ar) { m_PileFile.Serialize(ar); });
    if (st.code == FileStatus::Declined)
        return false;
    m_bPileWriteFailed = !st;
    if (!st) {
        reportNotStored(path, st, 195);
        return false;
    }
    // The last saved header is the template of the next new pile. Whether the pile shown is
    // now saved is its binding's business: a copy elsewhere leaves its own file without it.
    m_Settings.m_PileInfo = m_PileFile.m_Header;
    m_Settings.Write(SettingsPath(), ActiveLanguageIni());
    return true;
}

bool CXoqDoc::SavePileFirst(bool projectFollows)
{
    // A pile that could not be written was reported: what follows waits for it.
    m_bPileWriteFailed = false;
    return m_bPileModified != 1 || SaveShownPile(true, projectFollows) || !m_bPileWriteFailed;
}

bool CXoqDoc::SaveProjectFile(const QString& path)
{
    if (!SavePileFirst(true))
        return false;
    // The counts and velocities stored are those of the entries and files as they are now.
    CollectProjectPileInfo();
    const FileStatus st = StoreUserFile(path, WriteReason::ProjectSave, [this](Archive& ar) { m_Project.Serialize(ar); });
    if (st.code == FileStatus::Declined)
        return false;
    if (!st) {
        reportNotStored(path, st, 195);
        return false;
    }
    m_bProjectModified = 0;
    return true;
}

bool CXoqDoc::OnSaveDocument(const QString& path)
{
    // Nothing would be written for another extension: the file must not be emptied.
    const int16_t kind = GetFileKind(path);
    if (kind < 0) {
        prompt().message(Msg(292), Prompt::Icon::Warning);
        return false;
    }
    if (!SavePileFirst(kind == KindProject))
        return false;
    // The counts and velocities stored are those of the entries and files as they are now.
    if (kind == KindProject)
        CollectProjectPileInfo();
    // Each flag is cleared only by its own successful write: the pile's by Save File, the
    // project's here.
    const FileStatus st = StoreUserFile(path, kind == KindProject ? WriteReason::ProjectSave : WriteReason::OwnPile,
                                        [this](Archive& ar) { Serialize(ar); });
    if (st.code == FileStatus::Declined)
        return false;
    if (!st) {
        reportNotStored(path, st, 195);
        return false;
    }
    if (kind == KindProject)
        m_bProjectModified = 0;
    return true;
}

bool CXoqDoc::CanCloseFrame()
{
    CDocCommand command(*this);
    const int32_t projectModified = m_bProjectModified;
    const SaveAnswer project = AskToSaveProject();
    if (project == SaveAnswer::Failed)
        return false;
    m_bProjectModified = 0;
    if (AskToSavePile() == SaveAnswer::Failed) {
        // The window stays: a No to the project gives its changes up only when it closes.
        if (project == SaveAnswer::Declined)
            m_bProjectModified = projectModified;
        return false;
    }
    m_bPileModified = 0;
    return true;
}

CXoqDoc::SaveAnswer CXoqDoc::AskToSavePile()
{
    if (m_bPileModified != 1)
        return SaveAnswer::NotAsked;
    if (prompt().ask(Msg(198), Prompt::Buttons::YesNo) == Prompt::Answer::Yes) {
        GrantPileSave();
        SaveShownPile(true);
        return m_bPileModified == 0 ? SaveAnswer::Saved : SaveAnswer::Failed;
    }
    m_bPileModified = 0;
    return SaveAnswer::Declined;
}

CXoqDoc::SaveAnswer CXoqDoc::AskToSaveProject()
{
    if (m_bProjectModified != 1)
        return SaveAnswer::NotAsked;
    if (prompt().ask(Msg(187), Prompt::Buttons::YesNo) == Prompt::Answer::Yes) {
        // Save Project saves a changed pile with it, unasked.
        GrantProjectSave();
        GrantPileSave();
        SaveProject();
        return m_bProjectModified == 0 && m_bPileModified == 0 ? SaveAnswer::Saved : SaveAnswer::Failed;
    }
    // Only the project's changes are given up: the pile keeps its own question.
    m_bProjectModified = 0;
    return SaveAnswer::Declined;
}

bool CXoqDoc::AskSavePileFile()
{
    CDocCommand command(*this);
    return AskToSavePile() != SaveAnswer::Failed;
}

bool CXoqDoc::AskSaveProject()
{
    CDocCommand command(*this);
    return AskToSaveProject() != SaveAnswer::Failed;
}

bool CXoqDoc::OnSaveFile()
{
    CDocCommand command(*this);
    GrantPileSave();
    return SaveShownPile(true);
}

bool CXoqDoc::MayWritePileTarget(const QString& target)
{
    // The pile's own file, or a file not there yet, is the pile's to write.
    const bool own = m_nPileState == PileOnDisk && isSameFile(target, m_strPileFile);
    if (!QFileInfo::exists(target) || own || Granted(target, WriteReason::Chosen) ||
        Granted(target, WriteReason::Confirmed))
        return true;
    return AskToReplace(target);
}

bool CXoqDoc::SaveShownPile(bool upload, bool projectFollows)
{
    if (m_nPileState == PileAcquired)
        return SaveAcquiredPile(upload, projectFollows);
    // A pile whose file is gone goes where the user says, as a new pile does.
    if (m_bPileUnfiled)
        return SaveFileAs();

    // The hand-over belongs to the command-line file: any other pile is saved as itself and
    // not sent, or it would take the place of the handed-over file.
    const bool handedOver = CheckUploadParams(1) && IsCommandLinePile();
    const QString target = handedOver ? HandOverPilePath() : GetTitle();
    // A file that holds another pile (the pile file beside a foreign file, say) is kept on
    // No, and the save dialog offers another name.
    if (!MayWritePileTarget(target))
        return SaveFileAs();
    // An upload after a failed write would send the old file as the revised one.
    if (!SavePileFile(target))
        return false;
    // The pile is the file just written: opened by another name of it (a hard link), the
    // write replaced only the command-line name, and the next save must go there again.
    BindPile(PileBinding::FileWritten, target, 0, ContentWritten(target));
    if (handedOver)
        UploadCommandLinePile();
    return true;
}

QString CXoqDoc::UnsavedPileFolder() const
{
    return m_nProjectState != NoProject && !m_strProjectDir.isEmpty() ? m_strProjectDir : PileChooserFolder();
}

// Where the first save of an acquired pile writes the pile and the project, worked out from
// the chosen file before anything is asked or written.
struct AcquiredSavePlan {
    QString chosen;       // the file the save dialog asked about
    QString path;         // where the pile is written
    QString folder;       // the project's folder, or the chosen file's without a project
    QString projectPath;  // the project file
    bool project = false;
    bool newProject = false;
    bool makeFolder = false;  // a new project without files gets a folder of its own
};

bool CXoqDoc::SaveAcquiredPile(bool upload, bool projectFollows)
{
    const QString pileNo = CQevPileInfo::FieldText(m_PileFile.m_Header.m_szPileNo);
    // The number is proposed as a name: a separator in it would make the dialog look for a
    // folder that is not there, and open somewhere else.
    const QString proposed = JoinPath(UnsavedPileFolder(), QString(pileNo).replace(u'/', u'_').replace(u'\\', u'_'));
    const QString chosen = ChooseSaveFile(proposed, Msg(188), kPileFileExtension);
    if (chosen.isEmpty())
        return false;
    AcquiredSavePlan plan = PlanAcquiredSave(chosen);
    // The file becomes an entry: a name the entry cannot hold is refused before anything
    // is asked or written.
    const QString name = GetFileName(plan.path);
    if (plan.project && (!CheckEntryName(name) || (!plan.makeFolder && !CheckNotNamedLike(name, plan.path))))
        return false;
    // An unlisted file of that name in another letter case is the one the save replaces.
    if (plan.project && !plan.makeFolder)
        plan.path = FileOfName(plan.path);
    // The dialog asked about the chosen file only. A pile or a new project's file already
    // where they really go is the user's data: asked about, and on No nothing is written and
    // the pile stays unsaved. (A pile is never written over a project file: SavePileFile
    // refuses.)
    if (GetFileKind(plan.path) != KindProject && !MayWritePileTarget(plan.path))
        return false;
    if (plan.newProject && !projectFollows && QFileInfo::exists(plan.projectPath) && !AskToReplace(plan.projectPath))
        return false;
    return WriteAcquiredSave(plan, upload, projectFollows);
}

AcquiredSavePlan CXoqDoc::PlanAcquiredSave(const QString& chosen) const
{
    AcquiredSavePlan plan;
    plan.chosen = chosen;
    plan.project = m_nProjectState != NoProject;
    plan.newProject = m_nProjectState == ProjectNew;
    const CQevComInfo& info = m_pProjectInfo ? *m_pProjectInfo : m_Project.m_Info;
    const QString stem = ProjectFileStem(CQevPileInfo::FieldText(info.m_szProjectName));

    // The entry names the file inside the project folder, so that is where it is written.
    // A new project without files gets its folder beside the chosen file; one made from
    // files already lives in their folder.
    plan.folder = plan.project ? m_strProjectDir : GetFileDir(chosen);
    plan.projectPath = m_strProjectPath;
    plan.makeFolder = plan.newProject && m_Project.m_nEntries <= 0;
    if (plan.makeFolder) {
        plan.folder = JoinPath(GetFileDir(chosen), stem);
        plan.projectPath = JoinPath(plan.folder, stem + QStringLiteral(".DLX"));
    } else if (plan.newProject && plan.projectPath.isEmpty()) {
        // Files added to a project started for sampling: it lives in their folder.
        plan.projectPath = JoinPath(plan.folder, stem + QStringLiteral(".DLX"));
    }
    plan.path = JoinPath(plan.folder, GetFileName(chosen));
    // A listed file under another name of it (another letter case where that is one file)
    // is written under its entry's name: the entry keeps naming it. A name that only differs
    // in letter case from an entry whose file is gone is no name of a file: it is refused
    // as any such name is.
    if (plan.project && !plan.makeFolder && QFileInfo::exists(plan.path)) {
        const int32_t listed = EntryOfFile(plan.path);
        if (listed >= 0)
            plan.path = m_Project.GetPileFilePath(m_strProjectDir, listed);
    }
    return plan;
}

bool CXoqDoc::WriteAcquiredSave(const AcquiredSavePlan& plan, bool upload, bool projectFollows)
{
    if (plan.makeFolder)
        QDir().mkpath(plan.folder);
    // A failed write ends here: nothing is bound to the plan, no entry for a file that is
    // not there, no second dialog.
    if (!SavePileFile(plan.path))
        return false;
    m_Mru.AddFile(plan.path);

    if (plan.project) {
        m_strProjectDir = plan.folder;
        m_strProjectPath = plan.projectPath;
        ForgetEntryIds();
        WriteProfileString(QStringLiteral("K4Qev"), QStringLiteral("DefaultDir"), m_strProjectDir);
        // A file the list already names (replaced in the dialog) keeps its one entry.
        AppendProjectEntry(GetFileName(plan.path), 1);
    }
    BindPile(PileBinding::FileWritten, plan.path, 0, ContentWritten(plan.path));
    m_bPileJustOpened = 0;
    m_nSamplingSetups = 0;
    // Inside a project save the project file is the one being saved; else the project the
    // pile entered is saved with it, and new no more only once its file was written.
    if (plan.project && !projectFollows) {
        GrantProjectSave();
        if (OnSaveDocument(m_strProjectPath)) {
            if (plan.newProject)
                m_Mru.AddProject(m_strProjectPath);
            m_nProjectState = ProjectOnDisk;
            m_bProjectModified = 0;
        }
    }
    UpdateAllViews(nullptr);
    if (upload)
        UploadPileFile();
    return true;
}

}
