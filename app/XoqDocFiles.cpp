// The document's loading, saving and closing of projects and pile files, which opening a file
// and closing the window rest on.
#include "XoqDoc.h"

#include "CommandIds.h"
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

// A file that a save would replace although the save dialog asked about another one (or
// none): replaced only when the user says so, with the copy's question.
bool mayReplace(const QString& target, const QString& asked)
{
    if (!QFileInfo::exists(target) || target == asked || isSameFile(target, asked))
        return true;
    return prompt().ask(target + CXoqDoc::Msg(279), Prompt::Buttons::YesNo) == Prompt::Answer::Yes;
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

bool CXoqDoc::AskSavePileFile()
{
    if (m_bPileModified != 1)
        return true;
    if (prompt().ask(Msg(198), Prompt::Buttons::YesNo) == Prompt::Answer::Yes) {
        OnSaveFile();
        return m_bPileModified == 0;
    }
    m_bPileModified = 0;
    return true;
}

bool CXoqDoc::AskSaveProject()
{
    if (m_bProjectModified != 1)
        return true;
    if (prompt().ask(Msg(187), Prompt::Buttons::YesNo) == Prompt::Answer::Yes) {
        OnSaveProject();
        return m_bProjectModified == 0 && m_bPileModified == 0;
    }
    // Only the project's changes are given up: the pile keeps its own question.
    m_bProjectModified = 0;
    return true;
}

bool CXoqDoc::OnSaveFile()
{
    if (m_nPileState == PileAcquired)
        return SaveAcquiredPile();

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

bool CXoqDoc::SaveAcquiredPile()
{
    const QString pileNo = CQevPileInfo::FieldText(m_PileFile.m_Header.m_szPileNo);
    const QString proposed = m_strProjectDir.isEmpty() ? pileNo : JoinPath(m_strProjectDir, pileNo);
    const QString chosen =
        prompt().chooseSaveFile(FileDialogTitle(FileDialogKind::Save), proposed, Msg(188), kPileFileExtension);
    if (chosen.isEmpty())
        return false;
    const AcquiredSavePlan plan = PlanAcquiredSave(chosen);
    if (!mayWriteAcquiredSave(plan))
        return false;
    return WriteAcquiredSave(plan);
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

bool CXoqDoc::WriteAcquiredSave(const AcquiredSavePlan& plan)
{
    if (plan.makeFolder)
        QDir().mkpath(plan.folder);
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
        const int32_t index = AddSavedPileEntry(GetFileName(plan.path));
        m_bProjectModified = 1;
        // The project is saved, and new no more, only when its file was written.
        if (OnSaveDocument(m_strProjectPath)) {
            if (plan.newProject)
                m_Mru.AddProject(m_strProjectPath);
            m_nProjectState = ProjectOnDisk;
            m_bProjectModified = 0;
        }
        m_nCurProjectIndex = index;
    }
    m_nPileState = PileOnDisk;
    m_bPileJustOpened = 0;
    m_nSamplingSetups = 0;
    UpdateAllViews(nullptr);
    UploadPileFile();
    return true;
}

int32_t CXoqDoc::AddSavedPileEntry(const QString& file)
{
    const size_t used = size_t(std::max<int16_t>(m_Project.m_nEntries, 0));
    if (m_Project.m_arrEntries.size() > used)
        m_Project.m_arrEntries.resize(used);
    // A file the list already names (overwritten in the dialog) keeps its one entry.
    const int32_t index = m_Project.FindFile(file);
    if (index >= 0)
        return index;
    CQevFileInfo entry;
    QString name = file;
    CStringToAnsi(name, entry.m_szFileName, int(sizeof entry.m_szFileName));
    entry.m_nValid = 1;
    m_Project.m_arrEntries.push_back(entry);
    m_Project.m_nEntries = int16_t(used + 1);
    m_Project.m_Info.m_nEntryCount = m_Project.m_nEntries;
    return m_Project.m_nEntries - 1;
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
        CopyProjectFiles(m_strProjectDir, folder);
        m_strProjectDir = folder;
        m_strProjectPath = chosen;
        // The current pile is now its copy in the new folder.
        SetTitle(JoinPath(folder, GetFileName(GetTitle())));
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
    // A save that was asked for and failed keeps everything as it is.
    if (!AskSavePileFile() || !AskSaveProject())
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
    const size_t n = std::min(m_Project.m_arrEntries.size(), size_t(std::max<int16_t>(m_Project.m_nEntries, 0)));
    for (size_t i = 0; i < n; ++i)
        if (entryName(m_Project.m_arrEntries[i]) == name)
            return false;
    return true;
}

void CXoqDoc::OfferNewFiles(const QString& folder)
{
    QStringList files;
    if (ListPileFiles(folder, files) <= 0)
        return;
    int fresh = 0;
    for (const QString& f : files)
        if (IsFileNotInProject(f))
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
    CQevFileInfo entry;
    QString name = GetFileName(path);
    CStringToAnsi(name, entry.m_szFileName, int(sizeof entry.m_szFileName));
    name = GetFileName(path);
    entry.m_nValid = 0;  // a pile enters statistics and printing once marked valid
    const QString folder = GetFileDir(path);
    auto append = [this, &entry] {
        const size_t used = size_t(std::max<int16_t>(m_Project.m_nEntries, 0));
        if (m_Project.m_arrEntries.size() > used)
            m_Project.m_arrEntries.resize(used);
        m_Project.m_arrEntries.push_back(entry);
        m_Project.m_nEntries = int16_t(used + 1);
        m_Project.m_Info.m_nEntryCount = m_Project.m_nEntries;
    };
    // The project folder written another way is still the project folder: a copy there
    // would be a copy of the file onto itself.
    const bool inProjectFolder = folder == m_strProjectDir || isSameFile(folder, m_strProjectDir);
    if (m_Project.m_nEntries > 0) {
        if (IsFileNotInProject(path)) {
            if (!inProjectFolder) {
                if (CopyFileWithPrompt(path, JoinPath(m_strProjectDir, name)))
                    append();
            } else {
                append();
            }
        } else if (!inProjectFolder) {
            CopyFileWithPrompt(path, JoinPath(m_strProjectDir, name));
        }
        return;
    }
    m_strProjectDir = folder;
    append();
}

void CXoqDoc::CopyProjectFiles(const QString& source, const QString& target)
{
    const size_t n = std::min(m_Project.m_arrEntries.size(), size_t(std::max<int16_t>(m_Project.m_nEntries, 0)));
    for (size_t i = 0; i < n; ++i) {
        // Resolved as every entry is, so a stored name cannot reach outside either folder.
        const QString from = m_Project.GetPileFilePath(source, int32_t(i));
        if (from.isEmpty())
            continue;
        CopyFileWithPrompt(from, JoinPath(target, GetFileName(from)));
    }
}

bool CXoqDoc::CopyFileWithPrompt(const QString& source, const QString& target)
{
    // The target is the source under another spelling: there is nothing to copy, and
    // writing it would only risk the file.
    if (isSameFile(source, target))
        return false;
    if (QFileInfo::exists(target) &&
        prompt().ask(target + Msg(279), Prompt::Buttons::YesNo) != Prompt::Answer::Yes)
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
    const int used = int(std::min(m_Project.m_arrEntries.size(), size_t(std::max<int16_t>(m_Project.m_nEntries, 0))));
    if (i < 0 || i >= used)
        return false;
    m_pUndo->Clear();
    if (!AskSavePileFile())
        return false;
    // The index names the open pile: a file that cannot be opened leaves both as they were.
    const QString path = m_Project.GetPileFilePath(m_strProjectDir, i);
    if (path.isEmpty() || !FileExists(path)) {
        prompt().message(Msg(203), Prompt::Icon::Warning);
        return false;
    }
    if (GetFileLength(path) == 0) {
        prompt().message(Msg(204), Prompt::Icon::Warning);
        return false;
    }
    m_nCurProjectIndex = i;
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
    if (!AskSavePileFile() || !AskSaveProject())
        return false;
    // A project that cannot be read leaves the open one as it was, with its pile.
    if (!OnOpenDocument(path))
        return false;
    SetPathName(path);
    m_pProjectInfo = &m_Project.m_Info;
    UpdateAllViews(nullptr);
    OpenProjectFile(0);
    return true;
}

bool CXoqDoc::OpenPilePath(const QString& path)
{
    if (!AskSavePileFile() || !AskSaveProject())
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
    m_pUndo->Clear();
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
