// The document's loading, saving and closing of projects and pile files, which opening a file
// and closing the window rest on.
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
#include "platform/SoftAssert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>

namespace xoq {

namespace {
const char* const kFailedToOpen = "Failed to open document.";
const char* const kBadFormat = "Unexpected file format.";
const char* const kFailedToSave = "Failed to save document.";

QString entryName(const CQevFileInfo& e)
{
    return CQevPileInfo::FieldText(e.m_szFileName);
}

// A question before a file is replaced: the path on a line of its own; Enter and Esc keep
// the file.
bool askToReplace(const QString& target)
{
    return prompt().ask(target + u'\n' + CXoqDoc::Msg(279), Prompt::Buttons::YesNo, Prompt::Icon::Question,
                        Prompt::Answer::No) == Prompt::Answer::Yes;
}

// A file that a save would replace although the save dialog asked about another one (or
// none): replaced only when the user says so, with the copy's question.
bool mayReplace(const QString& target, const QString& asked)
{
    if (!QFileInfo::exists(target) || target == asked || isSameFile(target, asked))
        return true;
    return askToReplace(target);
}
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

bool CXoqDoc::LoadObject(const QString& path, CQevFile& pile, bool report)
{
    if (!IsFileReadable(path)) {
        if (report)
            prompt().message(FormatLang(Msg(199), {path}), Prompt::Icon::Warning);
        return false;
    }
    // The pile file takes over what was read only when the whole read succeeded.
    const FileStatus st = loadWithArchive(path, [&pile](Archive& ar) { pile.Serialize(ar); });
    if (!st) {
        if (report)
            prompt().message(QLatin1String(st.code == FileStatus::CannotOpen ? kFailedToOpen : kBadFormat),
                             Prompt::Icon::Warning);
        return false;
    }
    return true;
}

bool CXoqDoc::SaveObject(const QString& path, CQevFile& pile)
{
    const FileStatus st = storeWithArchive(path, [&pile](Archive& ar) { pile.Serialize(ar); });
    if (st.code == FileStatus::CannotOpen) {
        prompt().message(Msg(206), Prompt::Icon::Warning);
        return false;
    }
    if (!st) {
        prompt().message(QLatin1String(kFailedToSave), Prompt::Icon::Warning);
        return false;
    }
    return true;
}

bool CXoqDoc::SavePileFile(const QString& path)
{
    // No title ("Untitled", or none for an acquired pile) names a place to write, and a pile
    // never goes over a project file.
    const bool refused = path.isEmpty() || QFileInfo(path).isRelative() || GetFileKind(path) == KindProject;
    const FileStatus st = refused ? FileStatus{FileStatus::CannotOpen, {}}
                                  : storeWithArchive(path, [this](Archive& ar) { m_PileFile.Serialize(ar); });
    if (st.code == FileStatus::CannotOpen) {
        prompt().message(Msg(195), Prompt::Icon::Warning);
        return false;
    }
    if (!st) {
        prompt().message(QLatin1String(kFailedToSave), Prompt::Icon::Warning);
        return false;
    }
    m_bPileModified = 0;
    // The last saved header is the template of the next new pile.
    m_Settings.m_PileInfo = m_PileFile.m_Header;
    m_Settings.Write(SettingsPath(), ActiveLanguageIni());
    return true;
}

bool CXoqDoc::SaveProjectFile(const QString& path)
{
    if (m_bPileModified == 1)
        OnSaveFile();
    // The counts and velocities stored are those of the entries and files as they are now.
    CollectProjectPileInfo();
    const FileStatus st = storeWithArchive(path, [this](Archive& ar) { m_Project.Serialize(ar); });
    if (st.code == FileStatus::CannotOpen) {
        prompt().message(Msg(195), Prompt::Icon::Warning);
        return false;
    }
    if (!st) {
        prompt().message(QLatin1String(kFailedToSave), Prompt::Icon::Warning);
        return false;
    }
    m_bProjectModified = 0;
    return true;
}

CXoqDoc::SaveAnswer CXoqDoc::AskToSavePile()
{
    if (m_bPileModified != 1)
        return SaveAnswer::NotAsked;
    if (prompt().ask(Msg(198), Prompt::Buttons::YesNo) == Prompt::Answer::Yes) {
        OnSaveFile();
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
        OnSaveProject();
        return m_bProjectModified == 0 && m_bPileModified == 0 ? SaveAnswer::Saved : SaveAnswer::Failed;
    }
    // Only the project's changes are given up: the pile keeps its own question.
    m_bProjectModified = 0;
    return SaveAnswer::Declined;
}

bool CXoqDoc::AskSavePileFile()
{
    return AskToSavePile() != SaveAnswer::Failed;
}

bool CXoqDoc::AskSaveProject()
{
    return AskToSaveProject() != SaveAnswer::Failed;
}

bool CXoqDoc::OnSaveFile()
{
    if (m_nPileState == PileAcquired)
        return SaveAcquiredPile(true);

    // The hand-over belongs to the command-line file: any other pile is saved as itself and
    // not sent, or it would take the place of the handed-over file.
    const bool handedOver = CheckUploadParams(1) && IsCommandLinePile();
    const QString target = handedOver ? HandOverPilePath() : GetTitle();
    // An upload after a failed write would send the old file as the revised one.
    if (!SavePileFile(target))
        return false;
    if (handedOver) {
        // The pile is the file just written: opened by another name of it (a hard link), the
        // write replaced only the command-line name, and the next save must go there again.
        SetTitle(target);
        UploadCommandLinePile();
    }
    return true;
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

namespace {
// The dialog asked about the chosen file only. A pile or a new project's file already where
// they really go is the user's data: declined, nothing is written and the pile stays unsaved.
// (A pile is never written over a project file: SavePileFile refuses.)
bool mayWriteAcquiredSave(const AcquiredSavePlan& plan)
{
    if (CXoqDoc::GetFileKind(plan.path) != KindProject && !mayReplace(plan.path, plan.chosen))
        return false;
    return !plan.newProject || mayReplace(plan.projectPath, QString());
}
}

bool CXoqDoc::SaveAcquiredPile(bool upload)
{
    const QString pileNo = CQevPileInfo::FieldText(m_PileFile.m_Header.m_szPileNo);
    const QString proposed = m_strProjectDir.isEmpty() ? pileNo : JoinPath(m_strProjectDir, pileNo);
    const QString chosen =
        prompt().chooseSaveFile(FileDialogTitle(FileDialogKind::Save), proposed, Msg(188), kPileFileExtension);
    if (chosen.isEmpty())
        return false;
    const AcquiredSavePlan plan = PlanAcquiredSave(chosen);
    // The file becomes an entry: a name the entry cannot hold is refused before anything
    // is asked or written.
    if (plan.project && !CheckEntryName(GetFileName(plan.path)))
        return false;
    if (!mayWriteAcquiredSave(plan))
        return false;
    return WriteAcquiredSave(plan, upload);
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
    return plan;
}

bool CXoqDoc::WriteAcquiredSave(const AcquiredSavePlan& plan, bool upload)
{
    if (plan.makeFolder)
        QDir().mkpath(plan.folder);
    // The entry that names the file, found before the write gives the path a new file.
    const int32_t listed = plan.project && !plan.makeFolder ? EntryOfFile(plan.path) : -1;
    // A failed write ends here: nothing is bound to the plan, no entry for a file that is
    // not there, no second dialog.
    if (!SavePileFile(plan.path))
        return false;
    m_Mru.AddFile(plan.path);
    SetTitle(plan.path);

    if (plan.project) {
        m_strProjectDir = plan.folder;
        m_strProjectPath = plan.projectPath;
        WriteProfileString(QStringLiteral("K4Qev"), QStringLiteral("DefaultDir"), m_strProjectDir);
        // A file the list already names (replaced in the dialog) keeps its one entry.
        m_nCurProjectIndex = listed >= 0 ? listed : AppendProjectEntry(GetFileName(plan.path), 1);
        m_bProjectModified = 1;
        // The project is saved, and new no more, only when its file was written.
        if (OnSaveDocument(m_strProjectPath)) {
            if (plan.newProject)
                m_Mru.AddProject(m_strProjectPath);
            m_nProjectState = ProjectOnDisk;
            m_bProjectModified = 0;
        }
    }
    m_nPileState = PileOnDisk;
    m_bPileJustOpened = 0;
    m_nSamplingSetups = 0;
    UpdateAllViews(nullptr);
    if (upload)
        UploadPileFile();
    return true;
}

int32_t CXoqDoc::UsedEntries() const
{
    return int32_t(std::min(m_Project.m_arrEntries.size(), size_t(std::max<int16_t>(m_Project.m_nEntries, 0))));
}

int32_t CXoqDoc::AppendProjectEntry(const QString& name, int16_t valid)
{
    const size_t used = size_t(UsedEntries());
    if (m_Project.m_arrEntries.size() > used)
        m_Project.m_arrEntries.resize(used);
    CQevFileInfo entry;
    QString stored = name;
    CStringToAnsi(stored, entry.m_szFileName, int(sizeof entry.m_szFileName));
    entry.m_nValid = valid;
    m_Project.m_arrEntries.push_back(entry);
    m_Project.m_nEntries = int16_t(used + 1);
    m_Project.m_Info.m_nEntryCount = m_Project.m_nEntries;
    m_Project.m_Info.m_nTotalPiles = m_Project.m_nEntries;
    m_bProjectModified = 1;
    return m_Project.m_nEntries - 1;
}

int32_t CXoqDoc::EntryOfFile(const QString& path) const
{
    // Only a file of the project's folder is an entry's.
    if (path.isEmpty() || QFileInfo(path).isRelative() || !isSameFile(GetFileDir(path), m_strProjectDir))
        return -1;
    // The same name there is the same file; one that differs in letter case only may be too,
    // on a file system that ignores case, and only the disk can tell. Names are compared
    // first: adding a whole folder asks this of every file.
    const QString name = GetFileName(path);
    const int32_t n = UsedEntries();
    for (int32_t j = 0; j < n; ++j) {
        const QString stored = GetFileName(entryName(m_Project.m_arrEntries[size_t(j)]));
        if (stored == name)
            return j;
        if (stored.compare(name, Qt::CaseInsensitive) == 0 && isSameFile(m_Project.GetPileFilePath(m_strProjectDir, j), path))
            return j;
    }
    return -1;
}

bool CXoqDoc::EntryCanHold(const QString& name)
{
    if (name.trimmed().isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\'))
        return false;
    // Stored in the code page and cut to the field: what comes back must be the name.
    QString copy = name;
    char field[sizeof(CQevFileInfo::m_szFileName)];
    CStringToAnsi(copy, field, int(sizeof field));
    QString back;
    AnsiToCString(back, field);
    return back == name;
}

QString CXoqDoc::InvalidPathText(const QString& name)
{
    return QStringLiteral("%1 contains an invalid path.").arg(shownName(name));
}

bool CXoqDoc::CheckEntryName(const QString& name)
{
    if (EntryCanHold(name))
        return true;
    prompt().message(InvalidPathText(name), Prompt::Icon::Warning);
    return false;
}

void CXoqDoc::ShowNoPile()
{
    m_PileFile.m_Header.SetDefaults();
    m_PileFile.Reset();
    m_PileFile.m_nKind = KindPileFile;
    m_nPileState = NoPile;
    m_bPileJustOpened = 0;
    m_bPileModified = 0;
    m_bNothingShown = 1;
    m_nCurProjectIndex = -1;
    ++m_nPileShownSerial;
    UpdateAllViews(nullptr);
}

bool CXoqDoc::OnSaveProject()
{
    if (m_nProjectState == ProjectNew) {
        // A new project counts as read from a file only once its file was written.
        if (!OnSaveProjectAs())
            return false;
        m_nProjectState = ProjectOnDisk;
        return true;
    }
    return OnSaveDocument(m_strProjectPath);
}

bool CXoqDoc::OnSaveProjectAs()
{
    const QString chosen =
        prompt().chooseSaveFile(FileDialogTitle(FileDialogKind::Save), m_strProjectPath, Msg(194), kProjectExtension);
    if (chosen.isEmpty())
        return false;
    const QString folder = GetFileDir(chosen);
    if (folder != m_strProjectDir) {
        if (m_nProjectState == ProjectNew) {
            prompt().message(Msg(196), Prompt::Icon::Warning);
            return false;
        }
        const QStringList copies = CopyProjectFiles(m_strProjectDir, folder);
        m_strProjectDir = folder;
        m_strProjectPath = chosen;
        // The pile shown is now its copy in the new folder, when the copy was made. A copy
        // refused keeps the pile on its own file, no entry of the project now: its save
        // must not go over the file the user chose to keep.
        const int32_t shown = m_nCurProjectIndex;
        if (shown >= 0 && shown < copies.size() && !copies[shown].isEmpty())
            SetTitle(copies[shown]);
        else
            m_nCurProjectIndex = -1;
    }
    if (!OnSaveDocument(chosen))
        return false;
    // The project now is the file just written, in the same folder as well.
    m_strProjectPath = chosen;
    m_Mru.AddProject(chosen);
    WriteProfileString(QStringLiteral("K4Prj"), QStringLiteral("DefaultDir"), m_strProjectDir);
    m_bProjectModified = 0;
    return true;
}

bool CXoqDoc::OnCloseProject()
{
    // A save that was asked for and failed keeps everything as it is, edits given up included.
    KeptEdits kept(*this);
    if (!kept.askPileAndProject())
        return false;
    m_pUndo->Clear();
    DeleteContents();
    m_bNothingShown = 1;
    m_Project.m_Info.SetDefaults();
    m_Project.m_arrEntries.clear();
    m_Project.m_nEntries = 0;
    m_PileFile.m_Header.SetDefaults();
    SetTitle(Msg(197));
    m_nPileState = NoPile;
    m_nProjectState = NoProject;
    m_nCurProjectIndex = -1;
    ++m_nPileShownSerial;
    ++m_nProjectSerial;
    UpdateAllViews(nullptr);
    return true;
}

void CXoqDoc::VerifyProjectFiles()
{
    XOQ_ASSERT(m_pProjectInfo, return);
    CQevComInfo& info = m_Project.m_Info;
    int missing = 0, empty = 0;
    for (int i = info.m_nEntryCount - 1; i >= 0; --i) {
        const QString path = m_Project.GetPileFilePath(m_strProjectDir, i);
        bool drop = false;
        if (path.isEmpty() || !FileExists(path)) {
            ++missing;
            drop = true;
        } else if (GetFileLength(path) == 0) {
            ++empty;
            drop = true;
            QFile::remove(path);
        }
        if (!drop)
            continue;
        if (size_t(i) < m_Project.m_arrEntries.size())
            m_Project.m_arrEntries.erase(m_Project.m_arrEntries.begin() + i);
        --info.m_nEntryCount;
    }
    if (missing == 0 && empty == 0)
        return;
    m_bProjectModified = 1;
    m_Project.m_nEntries = info.m_nEntryCount;
    QString text;
    if (missing > 0)
        text += FormatLang(Msg(200), {missing});
    if (empty > 0)
        text += FormatLang(Msg(201), {empty});
    prompt().message(text, Prompt::Icon::Information);
}

int16_t CXoqDoc::ListPileFiles(const QString& folder, QStringList& list)
{
    QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.QEV")}, QDir::Files, QDir::Name);
    for (const QString& n : names)
        list << JoinPath(folder, n);
    return int16_t(std::min<qsizetype>(list.size(), 32767));
}

bool CXoqDoc::FindProjectFile(const QString& folder)
{
    return !QDir(folder).entryList({QStringLiteral("*.DLX")}, QDir::Files).isEmpty();
}

bool CXoqDoc::IsFileNotInProject(const QString& path) const
{
    const QString name = GetFileName(path);
    const int32_t n = UsedEntries();
    for (int32_t i = 0; i < n; ++i)
        if (entryName(m_Project.m_arrEntries[size_t(i)]) == name)
            return false;
    return true;
}

void CXoqDoc::OfferNewFiles(const QString& folder)
{
    QStringList files;
    if (ListPileFiles(folder, files) <= 0)
        return;
    // A name no entry can hold is never added: it is not offered at every opening.
    int fresh = 0;
    for (const QString& f : files)
        if (IsFileNotInProject(f) && EntryCanHold(GetFileName(f)))
            ++fresh;
    if (fresh == 0)
        return;
    if (prompt().ask(FormatLang(Msg(202), {fresh}), Prompt::Buttons::YesNo) != Prompt::Answer::Yes)
        return;
    AddFilesToProjectList(files);
}

void CXoqDoc::AddFilesToProjectList(const QStringList& paths)
{
    m_pUndo->Clear();
    for (const QString& p : paths)
        AddFileToProject(p);
    m_Project.m_Info.m_nTotalPiles = m_Project.m_nEntries;
    m_bProjectModified = 1;
    // A pile shown from the project's folder that the list now names is that entry.
    if (m_nCurProjectIndex < 0 && m_nPileState == PileOnDisk)
        m_nCurProjectIndex = EntryOfFile(GetTitle());
    CollectProjectPileInfo();
    UpdateAllViews(nullptr);
}

bool CXoqDoc::RemoveProjectEntries(std::vector<int32_t> indices)
{
    // Highest index first, so the lower ones stay valid.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    bool currentRemoved = false;
    int32_t removedBefore = 0;
    for (const int32_t index : indices) {
        if (index < 0 || index >= m_Project.m_nEntries || size_t(index) >= m_Project.m_arrEntries.size())
            continue;
        if (index == m_nCurProjectIndex)
            currentRemoved = true;
        else if (index < m_nCurProjectIndex)
            ++removedBefore;
        m_Project.RemoveEntry(index);
    }
    m_Project.m_Info.m_nTotalPiles = m_Project.m_nEntries;
    m_nCurProjectIndex = currentRemoved ? -1 : m_nCurProjectIndex - removedBefore;
    m_bProjectModified = 1;
    CollectProjectPileInfo();
    return currentRemoved;
}

void CXoqDoc::AddFileToProject(const QString& path)
{
    const QString name = GetFileName(path);
    if (!CheckEntryName(name))
        return;
    const QString folder = GetFileDir(path);
    // Only a project not saved yet takes its folder from its first file; a saved one, even
    // with an empty list, keeps its files beside its project file.
    if (m_Project.m_nEntries <= 0 && m_nProjectState != ProjectOnDisk) {
        m_strProjectDir = folder;
        AppendProjectEntry(name, 0);  // a pile enters statistics and printing once marked valid
        return;
    }
    // The project folder written another way is still the project folder: a copy there
    // would be a copy of the file onto itself.
    if (folder == m_strProjectDir || isSameFile(folder, m_strProjectDir)) {
        if (EntryOfFile(path) < 0)
            AppendProjectEntry(name, 0);
        return;
    }
    const QString target = JoinPath(m_strProjectDir, name);
    // Decided before the copy makes the target a new file.
    const int32_t listed = EntryOfFile(target);
    // A copy over the pile shown replaces it on screen too: its edits are asked about first,
    // and the copy is shown once it landed.
    const bool overShown = m_nPileState == PileOnDisk && QFileInfo::exists(target) && isSameFile(target, GetTitle());
    KeptEdits kept(*this);
    if (overShown && !kept.askPile())
        return;
    if (!CopyFileWithPrompt(path, target))
        return;
    const int32_t index = listed >= 0 ? listed : AppendProjectEntry(name, 0);
    if (overShown)
        OpenProjectFile(index);
}

QStringList CXoqDoc::CopyProjectFiles(const QString& source, const QString& target)
{
    QStringList copies;
    const int32_t n = UsedEntries();
    for (int32_t i = 0; i < n; ++i) {
        // Resolved as every entry is, so a stored name cannot reach outside either folder.
        const QString from = m_Project.GetPileFilePath(source, i);
        const QString to = from.isEmpty() ? QString() : JoinPath(target, GetFileName(from));
        // The target folder may be the source under another spelling: the file is there.
        const bool there = !from.isEmpty() && (isSameFile(from, to) || CopyFileWithPrompt(from, to));
        copies << (there ? to : QString());
    }
    return copies;
}

bool CXoqDoc::CopyFileWithPrompt(const QString& source, const QString& target)
{
    // The target is the source under another spelling: there is nothing to copy, and
    // writing it would only risk the file.
    if (isSameFile(source, target))
        return false;
    if (QFileInfo::exists(target) && !askToReplace(target))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        prompt().message(Msg(280), Prompt::Icon::Warning);
        return false;
    }
    // Read whole, then replace the target atomically: a copy onto the file itself (the same
    // folder written another way) or a failed write never empties the target.
    const QByteArray bytes = in.readAll();
    const QDateTime modified = in.fileTime(QFileDevice::FileModificationTime);
    const QDateTime accessed = in.fileTime(QFileDevice::FileAccessTime);
    const QFileDevice::Permissions perms = in.permissions();
    in.close();
    if (!writeFileAtomically(target, bytes)) {
        prompt().message(Msg(281), Prompt::Icon::Warning);
        return false;
    }
    QFile out(target);
    if (out.open(QIODevice::ReadWrite)) {
        out.setFileTime(modified, QFileDevice::FileModificationTime);
        out.setFileTime(accessed, QFileDevice::FileAccessTime);
        out.close();
    }
    QFile::setPermissions(target, perms);
    return true;
}

bool CXoqDoc::OpenProjectFile(int i)
{
    // An index outside the project's list is refused.
    if (i < 0 || i >= UsedEntries())
        return false;
    KeptEdits kept(*this);
    if (!kept.askPile())
        return false;
    // A file that cannot be opened leaves the pile shown, its entry and its history as they were.
    const QString path = m_Project.GetPileFilePath(m_strProjectDir, i);
    if (path.isEmpty() || !FileExists(path)) {
        prompt().message(Msg(203), Prompt::Icon::Warning);
        return false;
    }
    if (GetFileLength(path) == 0) {
        prompt().message(Msg(204), Prompt::Icon::Warning);
        return false;
    }
    m_pUndo->Clear();
    // Read into a fresh pile; the current one is replaced only by a complete read.
    CQevFile pile;
    pile.m_Header.SetDefaults();
    pile.m_nKind = KindPileFile;
    if (!LoadObject(path, pile, true)) {
        ShowNoPile();
        return false;
    }
    m_PileFile = pile;
    m_PileFile.m_nKind = KindPileFile;
    if (m_PileFile.CompactWaves() > 0)
        ReprocessPile();
    if (m_PileFile.m_nWaves <= 0) {
        ShowNoPile();
        return false;
    }
    m_nCurProjectIndex = i;
    ++m_nPileShownSerial;
    m_bPileJustOpened = 1;
    SetTitle(path);
    WriteProfileString(QStringLiteral("K4Qev"), QStringLiteral("DefaultDir"), GetFileDir(path));
    m_nPileState = PileOnDisk;
    m_bNothingShown = 0;
    m_nSpectrumKind = 0;
    m_nCurChannel = 0;
    LoadRecentFiles();
    m_Mru.AddFile(path);
    UpdateAllViews(nullptr);
    return true;
}

bool CXoqDoc::OpenProjectPath(const QString& path)
{
    KeptEdits kept(*this);
    if (!kept.askPileAndProject())
        return false;
    // A project that cannot be read leaves the open one as it was, with its pile.
    if (!OnOpenDocument(path))
        return false;
    SetPathName(path);
    m_pProjectInfo = &m_Project.m_Info;
    UpdateAllViews(nullptr);
    // The pile of the project before is no pile of this one.
    if (!OpenProjectFile(0))
        ShowNoPile();
    return true;
}

bool CXoqDoc::OpenPilePath(const QString& path)
{
    KeptEdits kept(*this);
    if (!kept.askPileAndProject())
        return false;
    const int16_t kind = GetFileKind(path);
    if (kind != KindPileFile && kind != KindPteFile) {
        prompt().message(Msg(292), Prompt::Icon::Warning);
        return false;
    }
    // Closing the project comes first; a file that cannot be read must not cost the project.
    {
        CQevFile trial;
        trial.m_nKind = PileFileKind(kind);
        if (!IsFileReadable(path)) {
            prompt().message(QLatin1String(kFailedToOpen), Prompt::Icon::Warning);
            return false;
        }
        if (GetFileLength(path) == 0) {
            prompt().message(Msg(204), Prompt::Icon::Warning);
            return false;
        }
        if (!loadWithArchive(path, [&trial](Archive& ar) { trial.Serialize(ar); })) {
            prompt().message(QLatin1String(kBadFormat), Prompt::Icon::Warning);
            return false;
        }
    }
    if (!OnCloseProject())
        return false;
    if (!OnOpenDocument(path))
        return false;
    // A foreign tagged file is saved as a pile file beside it; a pile file keeps its own name.
    const QString name = PileSavePath(path);
    SetPathName(name);
    SetTitle(name);
    UpdateAllViews(nullptr);
    if (!FindProjectFile(GetFileDir(path)) &&
        prompt().ask(Msg(295), Prompt::Buttons::YesNo) == Prompt::Answer::Yes)
        OnNewProject();
    return true;
}

bool CXoqDoc::OpenDroppedFile(const QString& path)
{
    switch (GetFileKind(path)) {
    case KindProject:
        return OpenProjectPath(path);
    case KindPileFile:
    case KindPteFile:
        return OpenPilePath(path);
    default:
        prompt().message(Msg(292), Prompt::Icon::Warning);
        return false;
    }
}

}
