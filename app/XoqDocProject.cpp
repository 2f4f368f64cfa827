// The document's project commands that rest on its files: Save Project and Save Project As
// with the copies of the entries' files, Close Project, adding files, and the opening of an
// entry, a project or a pile file.
#include "DocCommand.h"
#include "XoqDoc.h"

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
}

bool CXoqDoc::OnSaveProject()
{
    CDocCommand command(*this);
    // Save Project writes the project file and a changed pile with it, unasked.
    GrantProjectSave();
    GrantPileSave();
    return SaveProject();
}

bool CXoqDoc::SaveProject()
{
    if (m_nProjectState == ProjectNew) {
        // A new project counts as read from a file only once its file was written.
        if (!SaveProjectAs())
            return false;
        m_nProjectState = ProjectOnDisk;
        return true;
    }
    return OnSaveDocument(m_strProjectPath);
}

bool CXoqDoc::OnSaveProjectAs()
{
    CDocCommand command(*this);
    GrantPileSave();
    return SaveProjectAs();
}

bool CXoqDoc::SaveProjectAs()
{
    KeptEdits kept(*this);
    const QString chosen = ChooseSaveFile(m_strProjectPath, Msg(194), kProjectExtension);
    if (chosen.isEmpty())
        return false;
    const QString former = m_strProjectPath;
    // A project is written as a project file only: any other name would get the pile's bytes.
    if (GetFileKind(chosen) != KindProject) {
        prompt().message(Msg(292), Prompt::Icon::Warning);
        return false;
    }
    const QString folder = GetFileDir(chosen);
    bool moved = false;
    if (folder != m_strProjectDir) {
        if (m_nProjectState == ProjectNew) {
            prompt().message(Msg(196), Prompt::Icon::Warning);
            return false;
        }
        // Nothing can be copied into a folder that is not there: the project stays as it is.
        if (!QFileInfo(folder).isDir()) {
            prompt().message(MissingFolderText(chosen), Prompt::Icon::Warning);
            return false;
        }
        const int32_t shown = m_nCurProjectIndex;
        const QStringList targets = CopyTargets(m_strProjectDir, folder);
        // A pile shown from the folder the project goes to, whose file an entry's copy would
        // replace: its edits are asked about first, and the copy is shown once it landed.
        int32_t over = -1;
        for (int32_t i = 0; shown < 0 && m_nPileState == PileOnDisk && over < 0 && i < targets.size(); ++i)
            if (isSameFile(targets[i], m_strPileFile))
                over = i;
        if (over >= 0 && !kept.askPile())
            return false;
        // The shown row's copy holds the pile shown only when it is made from the pile's own
        // file: a row whose file is gone may find a namesake's in another letter case.
        const bool ownFileThere = PileLoaded() && fileIdentity(m_strPileFile).has_value();
        const bool copiesShown =
            shown >= 0 && ownFileThere && isSameFile(m_Project.GetPileFilePath(m_strProjectDir, shown), m_strPileFile);
        const QString shownName = shown >= 0 ? m_Project.EntryFileName(shown) : QString();
        QStringList why;
        const QStringList copies = CopyProjectFiles(m_strProjectDir, targets, &why);
        m_strProjectDir = folder;
        m_strProjectPath = chosen;
        // The project is the one in the new folder now, whatever its file's save gives.
        ++m_nProjectSerial;
        moved = true;
        ForgetEntryIds();
        // A copy keeps the name of the file it copies, which may differ from its row's in letter
        // case: a row whose name would find another file there (one of the folder's own, first
        // by name) takes its copy's name.
        for (int32_t i = 0; i < std::min<int32_t>(UsedEntries(), int32_t(copies.size())); ++i) {
            if (copies[i].isEmpty() || isSameFile(m_Project.GetPileFilePath(folder, i), copies[i]))
                continue;
            QString name = GetFileName(copies[i]);
            CStringToAnsi(name, m_Project.m_arrEntries[size_t(i)].m_szFileName,
                          int(sizeof m_Project.m_arrEntries[size_t(i)].m_szFileName));
            ForgetEntryIds();
        }
        // The pile shown is now its copy in the new folder, when the copy was made. A copy
        // refused keeps the pile on its own file, no entry of the project now: its save
        // must not go over the file the user chose to keep. A pile whose own file is gone
        // has no copy: it is saved as a new pile, the user saying where.
        if (copiesShown && shown < copies.size() && !copies[shown].isEmpty()) {
            const std::optional<FileContent> written = ContentWritten(copies[shown]);
            BindPile(PileBinding::FileWritten, copies[shown], m_bPileModified, written ? written : m_PileSeen);
        } else if (shown >= 0 && !ownFileThere) {
            BindPile(PileBinding::Unfiled, JoinPath(folder, shownName), 1);
        }
        DropMissingCopies(copies, why);
        FindOpenEntry();
        if (over >= 0 && !copies[over].isEmpty())
            ShowCopyOverShown(EntryOfFile(copies[over]));
    }
    if (!OnSaveDocument(chosen))
        return false;
    // The project now is the file just written, in the same folder as well.
    m_strProjectPath = chosen;
    // With no pile shown the title names the project's file (a project given on the command
    // line is shown so): now the one just written.
    if (m_nPileState == NoPile && !former.isEmpty() && GetTitle() == former)
        SetTitle(chosen);
    if (!moved)
        ++m_nProjectSerial;
    if (const std::optional<FileContent> written = ContentWritten(chosen))
        m_ProjectSeen = written;
    m_Mru.AddProject(chosen);
    WriteProfileString(QStringLiteral("K4Prj"), QStringLiteral("DefaultDir"), m_strProjectDir);
    m_bProjectModified = 0;
    return true;
}

void CXoqDoc::DropMissingCopies(const QStringList& copies, const QStringList& why)
{
    std::vector<int32_t> missing;
    QStringList rows;
    for (int32_t i = 0; i < int32_t(copies.size()) && i < UsedEntries(); ++i)
        if (copies[i].isEmpty()) {
            missing.push_back(i);
            const QString name = shownName(CQevPileInfo::FieldText(m_Project.m_arrEntries[size_t(i)].m_szFileName));
            rows << (i < why.size() && !why[i].isEmpty() ? name + QStringLiteral(": ") + why[i] : name);
        }
    if (missing.empty())
        return;
    // A pile the user kept out of the new folder, or one that could not be copied, is no
    // pile of the project there: its entry would name another file or none.
    RemoveProjectEntries(missing);
    prompt().message(QStringLiteral("These piles are left out of the project in the new folder:\n") + rows.join(u'\n'),
                     Prompt::Icon::Warning);
}

QStringList CXoqDoc::CopyTargets(const QString& source, const QString& target) const
{
    // Resolved as every entry is, so a stored name cannot reach outside either folder. A file
    // there under another letter case is the one the copy replaces, after its question, as
    // where projects come from: no second file of one name beside it. But a name that is
    // another entry's own, or a target an earlier entry takes, is never taken for it: no two
    // entries go onto one file.
    const int32_t n = UsedEntries();
    QStringList names;
    for (int32_t i = 0; i < n; ++i)
        names << GetFileName(m_Project.GetPileFilePath(source, i));
    QStringList targets;
    for (int32_t i = 0; i < n; ++i) {
        if (names[i].isEmpty()) {
            targets << QString();
            continue;
        }
        const auto taken = [&](const QString& other) {
            for (int32_t j = 0; j < n; ++j)
                if (j != i && names[j] == other)
                    return true;
            for (const QString& t : targets)
                if (!t.isEmpty() && GetFileName(t) == other)
                    return true;
            return false;
        };
        targets << FileOfName(JoinPath(target, names[i]), taken);
    }
    return targets;
}

QStringList CXoqDoc::CopyProjectFiles(const QString& source, const QStringList& targets, QStringList* why)
{
    CDocCommand command(*this);
    QStringList copies;
    QStringList reasons;
    const int32_t n = std::min<int32_t>(UsedEntries(), int32_t(targets.size()));
    for (int32_t i = 0; i < n; ++i) {
        const QString from = m_Project.GetPileFilePath(source, i);
        const QString& to = targets[i];
        // The target folder may be the source under another spelling: the file is there. A
        // file that is gone, or empty, holds no pile to copy.
        QString reason;
        if (from.isEmpty() || to.isEmpty() || !FileExists(from))
            reason = QStringLiteral("its file is gone");
        else if (GetFileLength(from) <= 0)
            reason = QStringLiteral("its file is empty");
        else if (!isSameFile(from, to))
            switch (CopyWithPrompt(from, to)) {
            case CopyOutcome::Copied:
            case CopyOutcome::SameFile:
                break;
            case CopyOutcome::Kept:
                reason = QStringLiteral("the file of this name there was kept");
                break;
            case CopyOutcome::Failed:
                reason = QStringLiteral("it could not be copied");
                break;
            }
        copies << (reason.isEmpty() ? to : QString());
        reasons << reason;
    }
    if (why)
        *why = reasons;
    return copies;
}

bool CXoqDoc::OnCloseProject()
{
    CDocCommand command(*this);
    // A save that was asked for and failed keeps everything as it is, edits given up included.
    KeptEdits kept(*this);
    if (!kept.askPileAndProject())
        return false;
    m_pUndo->Clear();
    DeleteContents();
    m_Project.m_Info.SetDefaults();
    m_Project.m_arrEntries.clear();
    m_Project.m_nEntries = 0;
    ForgetEntryIds();
    m_PileFile.m_Header.SetDefaults();
    m_nProjectState = NoProject;
    m_ProjectSeen.reset();
    ++m_nProjectSerial;
    BindPile(PileBinding::None);
    UpdateAllViews(nullptr);
    return true;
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

void CXoqDoc::OfferNewFiles(const QString& folder)
{
    QStringList files;
    if (ListPileFiles(folder, files) <= 0)
        return;
    // A file is new when no entry names it, under any spelling. A name no entry can hold,
    // or one a listed name differs from in letter case only, is never added, and an empty
    // file holds no pile: none of them is offered at every opening.
    QStringList fresh;
    for (const QString& f : files) {
        const QString name = GetFileName(f);
        if (EntryOfFile(f) < 0 && EntryCanHold(name) && EntryNamedLike(name, f) < 0 && GetFileLength(f) > 0)
            fresh << f;
    }
    if (fresh.isEmpty())
        return;
    if (prompt().ask(FormatLang(Msg(202), {int(fresh.size())}), Prompt::Buttons::YesNo) != Prompt::Answer::Yes)
        return;
    AddFilesToProjectList(fresh);
}

void CXoqDoc::AddFilesToProjectList(const QStringList& paths)
{
    CDocCommand command(*this);
    m_pUndo->Clear();
    for (const QString& p : paths)
        AddFileToProject(p);
    // Adding files sets the total to the list, whatever was typed before.
    m_Project.m_Info.m_nTotalPiles = m_Project.m_nEntries;
    m_bProjectModified = 1;
    CollectProjectPileInfo();
    UpdateAllViews(nullptr);
}

void CXoqDoc::AddFileToProject(const QString& path)
{
    CDocCommand command(*this);
    const QString name = GetFileName(path);
    // A file gone since it was chosen would leave an entry that names nothing, and an empty
    // one holds no pile (the opening drops it again).
    if (!QFileInfo(path).isFile()) {
        prompt().message(FormatLang(Msg(199), {path}), Prompt::Icon::Warning);
        return;
    }
    if (GetFileLength(path) == 0) {
        prompt().message(shownName(path) + u'\n' + Msg(204), Prompt::Icon::Warning);
        return;
    }
    if (!CheckEntryName(name))
        return;
    const QString folder = GetFileDir(path);
    // Only a project not saved yet takes its folder from its first file; a saved one, even
    // with an empty list, keeps its files beside its project file.
    if (m_Project.m_nEntries <= 0 && m_nProjectState != ProjectOnDisk) {
        m_strProjectDir = folder;
        // Its file, written at its first save, goes beside its files.
        m_strProjectPath =
            JoinPath(folder, ProjectFileStem(CQevPileInfo::FieldText(m_Project.m_Info.m_szProjectName)) + QStringLiteral(".DLX"));
        ForgetEntryIds();
        AppendProjectEntry(name, 0);  // a pile enters statistics and printing once marked valid
        return;
    }
    // The project folder written another way is still the project folder: a copy there
    // would be a copy of the file onto itself.
    if (folder == m_strProjectDir || isSameFile(folder, m_strProjectDir)) {
        if (CheckNotNamedLike(name, path))
            AppendProjectEntry(name, 0);
        return;
    }
    QString target = JoinPath(m_strProjectDir, name);
    if (!CheckNotNamedLike(name, target))
        return;
    // An unlisted file of that name in another letter case is the one the copy replaces.
    target = FileOfName(target);
    // A listed file under another name of it is copied over under its entry's name.
    if (const int32_t listed = EntryOfFile(target); listed >= 0)
        target = m_Project.GetPileFilePath(m_strProjectDir, listed);
    // A copy over the pile shown's file (or where it was, when it has gone) replaces it on
    // screen too: its edits are asked about first, and the copy is shown once it landed.
    const bool overShown = m_nPileState == PileOnDisk && !m_strPileFile.isEmpty() &&
                           (target == m_strPileFile || isSameFile(target, m_strPileFile));
    KeptEdits kept(*this);
    if (overShown && !kept.askPile())
        return;
    if (!CopyFileWithPrompt(path, target))
        return;
    const int32_t index = AppendProjectEntry(GetFileName(target), 0);
    if (overShown)
        ShowCopyOverShown(index);
}

void CXoqDoc::ShowCopyOverShown(int32_t entry)
{
    // The file of the pile shown now holds the copy: the old pile is that file's no more, and
    // a copy that cannot be read leaves nothing shown rather than the old pile as its row.
    if (!OpenProjectFile(entry))
        ShowNoPile();
}

bool CXoqDoc::OpenProjectFile(int i)
{
    CDocCommand command(*this);
    // An index outside the project's list is refused.
    if (i < 0 || i >= UsedEntries())
        return false;
    KeptEdits kept(*this);
    if (!kept.askPile())
        return false;
    // A file that cannot be read leaves the pile shown, its edits, its entry and its history
    // as they were.
    const QString path = m_Project.GetPileFilePath(m_strProjectDir, i);
    if (path.isEmpty() || !FileExists(path)) {
        prompt().message(Msg(203), Prompt::Icon::Warning);
        return false;
    }
    if (GetFileLength(path) == 0) {
        prompt().message(Msg(204), Prompt::Icon::Warning);
        return false;
    }
    // Read into a fresh pile; the current one is replaced only by a complete read of a pile
    // that has a wave to show.
    CQevFile pile;
    pile.m_Header.SetDefaults();
    pile.m_nKind = KindPileFile;
    FileContent read;
    if (!LoadObject(path, pile, true, &read))
        return false;
    const bool compacted = pile.CompactWaves() > 0;
    if (pile.m_nWaves <= 0) {
        prompt().message(QStringLiteral("%1\nThe file holds no waveform.").arg(shownName(path)), Prompt::Icon::Warning);
        return false;
    }
    m_pUndo->Clear();
    m_PileFile = pile;
    m_PileFile.m_nKind = KindPileFile;
    m_nCurChannel = 0;
    if (compacted)
        ReprocessPile();
    BindPile(PileBinding::FileRead, path, compacted ? 1 : 0, read);
    WriteProfileString(QStringLiteral("K4Qev"), QStringLiteral("DefaultDir"), GetFileDir(path));
    LoadRecentFiles();
    m_Mru.AddFile(path);
    UpdateAllViews(nullptr);
    return true;
}

bool CXoqDoc::OpenProjectPath(const QString& path)
{
    CDocCommand command(*this);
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
    CDocCommand command(*this);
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
    SetPathName(PileSavePath(path));
    UpdateAllViews(nullptr);
    if (!FindProjectFile(GetFileDir(path)) &&
        prompt().ask(Msg(295), Prompt::Buttons::YesNo) == Prompt::Answer::Yes)
        OnNewProject();
    return true;
}

bool CXoqDoc::OpenDroppedFile(const QString& path)
{
    CDocCommand command(*this);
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
