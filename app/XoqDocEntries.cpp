// The commands of the pile list and of the waveform view that change the project's entries
// or rewrite their files: Remove and Delete for ever, the rename, the order, the validity,
// Batch and File Names as Pile Numbers. The views ask; the rules on the files live here.
#include "DocCommand.h"
#include "KeptEdits.h"
#include "XoqDoc.h"

#include "common/Helpers.h"
#include "common/TextConvert.h"
#include "platform/FileIdentity.h"
#include "platform/Prompt.h"
#include "platform/WaitCursor.h"
#include "processing/PileAnalyze.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace xoq {

namespace {
// The framework's standard reports of a failed file operation.
const char* const kNotFound = "%1 was not found.";
const char* const kFileError = "An unexpected error occurred while accessing %1.";

QString entryName(const CQevFileInfo& e)
{
    return CQevPileInfo::FieldText(e.m_szFileName);
}
}

bool CXoqDoc::RemoveFilesFromProject(std::vector<int32_t> entries, bool deleteForEver)
{
    CDocCommand command(*this);
    const int32_t n = UsedEntries();
    entries.erase(std::remove_if(entries.begin(), entries.end(), [n](int32_t i) { return i < 0 || i >= n; }),
                  entries.end());
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    if (entries.empty())
        return false;
    if (int32_t(entries.size()) >= n) {
        prompt().message(Msg(79), Prompt::Icon::Warning);
        return false;
    }
    // The files Delete for ever takes: each selected entry's own file once, unless an entry
    // that stays names it too. Taken afresh: a save earlier in the command may have given a
    // file a new identity and its old number to another file.
    const auto filesToDelete = [&] {
        ForgetEntryIds();
        const auto ids = EntryIds();
        std::vector<std::pair<int32_t, FileIdentity>> out;
        for (const int32_t i : entries) {
            const std::optional<FileIdentity> id = ids[size_t(i)];
            if (!id || std::any_of(out.begin(), out.end(), [&](const auto& o) { return o.second == *id; }))
                continue;
            bool named = false;
            for (int32_t j = 0; j < n && !named; ++j)
                named = ids[size_t(j)] == id && !std::binary_search(entries.begin(), entries.end(), j);
            if (named)
                continue;
            out.emplace_back(i, *id);
        }
        return out;
    };
    std::vector<std::pair<int32_t, FileIdentity>> asked;
    if (deleteForEver) {
        // The question names every file that goes; only those go, and only after a Yes:
        // Enter and Esc keep them all.
        asked = filesToDelete();
        QString text = Msg(80);
        for (const auto& [i, id] : asked)
            text += u'\n' + shownName(GetFileName(m_Project.GetPileFilePath(m_strProjectDir, i)));
        if (prompt().ask(text, Prompt::Buttons::YesNo, Prompt::Icon::Question, Prompt::Answer::No) != Prompt::Answer::Yes)
            return false;
        for (const auto& [i, id] : asked)
            Grant(m_Project.GetPileFilePath(m_strProjectDir, i), WriteReason::Confirmed);
    }

    std::vector<int32_t> removed = entries;
    bool shownFileGone = false;
    if (deleteForEver) {
        const std::optional<FileIdentity> shownId = fileIdentity(m_strPileFile);
        QStringList failed;
        for (const auto& [i, id] : filesToDelete()) {
            // A file that came to be there while the question showed was not asked about.
            if (std::find_if(asked.begin(), asked.end(), [i = i](const auto& a) { return a.first == i; }) == asked.end())
                continue;
            const QString path = m_Project.GetPileFilePath(m_strProjectDir, i);
            if (!RemoveUserFile(path, WriteReason::Confirmed)) {
                // Its entry stays: nothing is taken from the list that is still on disk.
                failed << path;
                removed.erase(std::remove(removed.begin(), removed.end(), i), removed.end());
                continue;
            }
            shownFileGone = shownFileGone || shownId == id;
        }
        if (!failed.isEmpty()) {
            QStringList shownFailed;
            for (const QString& f : failed)
                shownFailed << shownName(f);
            prompt().message(shownFailed.join(u'\n') + QStringLiteral("\nThe file could not be deleted."),
                             Prompt::Icon::Warning);
        }
    }
    const bool openRemoved = RemoveProjectEntries(removed);
    UpdateAllViews(nullptr);
    // A pile whose file was deleted is shown no more.
    if (openRemoved || shownFileGone) {
        // The user confirmed the deletion: the open pile's edits went with its file, and a
        // save question now would write the deleted file back.
        if (shownFileGone)
            m_bPileModified = 0;
        // A pile deleted for ever does not stay on screen when the first entry cannot take
        // its place.
        if (!OpenProjectFile(0) && shownFileGone)
            ShowNoPile();
    }
    return true;
}

bool CXoqDoc::RenameProjectEntry(int32_t entry, const QString& typed)
{
    CDocCommand command(*this);
    if (entry < 0 || entry >= UsedEntries() || typed.isEmpty())
        return false;
    if (entry == m_nCurProjectIndex) {
        prompt().message(Msg(84), Prompt::Icon::Warning);
        return false;
    }
    QString newName = typed;
    if (GetFileExt(newName).isEmpty())
        newName += QStringLiteral(".QEV");
    const QString dir = m_strProjectDir;
    // Only a plain file name of the project folder, one that the entry can hold as it is.
    if (dir.isEmpty() || !EntryCanHold(newName)) {
        prompt().message(InvalidPathText(newName), Prompt::Icon::Warning);
        return false;
    }
    if (NamesAnotherKind(newName)) {
        prompt().message(NotAPileFileText(newName), Prompt::Icon::Warning);
        return false;
    }
    const QString oldPath = m_Project.GetPileFilePath(dir, entry);
    if (oldPath.isEmpty()) {
        prompt().message(InvalidPathText(entryName(m_Project.m_arrEntries[size_t(entry)])), Prompt::Icon::Warning);
        return false;
    }
    // Another file or entry of that name, also one that differs in letter case only, would
    // make two entries name one file.
    const QString newPath = JoinPath(dir, newName);
    bool taken = FileExists(newPath);
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& other : names)
        taken = taken || (other.compare(newName, Qt::CaseInsensitive) == 0 && JoinPath(dir, other) != oldPath);
    for (int32_t i = 0; i < UsedEntries() && !taken; ++i)
        taken = i != entry && entryName(m_Project.m_arrEntries[size_t(i)]).compare(newName, Qt::CaseInsensitive) == 0;
    if (taken) {
        prompt().message(Msg(85), Prompt::Icon::Warning);
        return false;
    }

    // The typed name is the user's word for this file; the project is saved unasked after it.
    Grant(oldPath, WriteReason::Chosen);
    Grant(newPath, WriteReason::Chosen);
    if (!MoveUserFile(oldPath, newPath, WriteReason::Chosen)) {
        const char* report = QFileInfo::exists(oldPath) ? kFileError : kNotFound;
        prompt().message(QString::fromLatin1(report).arg(oldPath), Prompt::Icon::Warning);
        return false;
    }
    // What the rename moved, to tell it from what may stand there when it is undone.
    const std::optional<FileIdentity> moved = fileIdentity(newPath);
    char oldBytes[sizeof(CQevFileInfo::m_szFileName)];
    std::memcpy(oldBytes, m_Project.m_arrEntries[size_t(entry)].m_szFileName, sizeof oldBytes);
    QString stored = newName;
    CStringToAnsi(stored, m_Project.m_arrEntries[size_t(entry)].m_szFileName, int(sizeof oldBytes));
    ForgetEntryIds();
    EntriesChanged();
    // A project never saved has no file of its own yet (one of its name may be another
    // project's): its first Save Project writes it, and asks.
    if (m_nProjectState == ProjectNew)
        return true;
    GrantProjectSave();
    GrantPileSave();
    if (!SaveProjectFile(m_strProjectPath)) {
        // The project file still names the old file: the file and the entry go back. Only the
        // file the rename moved goes, and only to a name nothing took since: the save may have
        // put a sampled pile under either name, with the user's word. Otherwise the rename
        // stands, the entry naming the file it moved or the one put in its place. The save
        // may have added an entry (a first save of an acquired pile): the entry is read again.
        const bool stillMoved = moved && fileIdentity(newPath) == moved;
        const QFileInfo old(oldPath);
        if (stillMoved && !old.exists() && !old.isSymLink()) {
            Grant(newPath, WriteReason::Chosen);
            if (MoveUserFile(newPath, oldPath, WriteReason::Chosen)) {
                if (entry < UsedEntries())
                    std::memcpy(m_Project.m_arrEntries[size_t(entry)].m_szFileName, oldBytes, sizeof oldBytes);
            } else {
                prompt().message(QString::fromLatin1(kFileError).arg(newPath), Prompt::Icon::Warning);
            }
        }
        ForgetEntryIds();
        EntriesChanged();
    }
    return true;
}

bool CXoqDoc::ReorderProjectEntries(const std::vector<int32_t>& order)
{
    CDocCommand command(*this);
    const int32_t n = UsedEntries();
    if (int32_t(order.size()) != n)
        return false;
    std::vector<bool> seen(size_t(n), false);
    for (const int32_t i : order) {
        if (i < 0 || i >= n || seen[size_t(i)])
            return false;
        seen[size_t(i)] = true;
    }
    // The entries move whole, with their bytes as stored.
    std::vector<CQevFileInfo> entries;
    entries.reserve(size_t(n));
    for (const int32_t i : order)
        entries.push_back(m_Project.m_arrEntries[size_t(i)]);
    std::copy(entries.begin(), entries.end(), m_Project.m_arrEntries.begin());
    ForgetEntryIds();
    EntriesChanged();
    return true;
}

void CXoqDoc::ToggleEntriesValid(const std::vector<int32_t>& entries)
{
    CDocCommand command(*this);
    const int32_t n = UsedEntries();
    for (const int32_t i : entries)
        if (i >= 0 && i < n) {
            CQevFileInfo& e = m_Project.m_arrEntries[size_t(i)];
            e.m_nValid = e.m_nValid == 1 ? 0 : 1;
        }
    m_bProjectModified = 1;
}

void CXoqDoc::SetEntryValid(int32_t entry, int16_t valid)
{
    CDocCommand command(*this);
    if (entry < 0 || entry >= UsedEntries())
        return;
    m_Project.m_arrEntries[size_t(entry)].m_nValid = valid;
    m_bProjectModified = 1;
}

void CXoqDoc::SetAllEntriesValid(int16_t valid)
{
    CDocCommand command(*this);
    m_Project.SetAllSelected(valid);
    m_bProjectModified = 1;
}

void CXoqDoc::MarkShownEntryValid()
{
    CDocCommand command(*this);
    if (m_nProjectState != NoProject && m_nCurProjectIndex >= 0)
        SetEntryValid(m_nCurProjectIndex, 1);
}

void CXoqDoc::ReprocessFile(CQevFile& pile)
{
    CPileAnalyze engine;
    engine.m_pPile = &pile;
    engine.m_pHeader = &pile.m_Header;
    // The engine relies on a current wave inside the pile.
    engine.m_nCurWave = (m_nCurChannel >= 0 && m_nCurChannel < pile.m_nWaves) ? m_nCurChannel : 0;
    engine.m_bAllWaves = m_Settings.m_bAllChannels;
    engine.m_bAutoIdentify = m_Settings.m_bAutoIdentify;
    engine.ReprocessAll();
}

void CXoqDoc::BatchFiles(const uint8_t* flags, bool lockLengthVelocity, bool velocityToTens, bool reprocess)
{
    CDocCommand command(*this);
    if (m_nProjectState == NoProject)
        return;
    // Rewriting the entries' files is what the command is for.
    GrantEntryRewrite();
    const CQevPileInfo model = m_PileFile.m_Header;
    const int32_t n = UsedEntries();
    // The pile shown is the model: its own entry, when it is one, is left as it is.
    for (int32_t i = 0; i < n; ++i) {
        if (i == m_nCurProjectIndex)
            continue;
        const QString path = m_Project.GetPileFilePath(m_strProjectDir, i);
        if (path.isEmpty() || !IsFileReadable(path))
            continue;
        CQevFile pile;
        FileContent read;
        // A damaged file is reported and ends the run; the files before it keep their changes.
        if (!LoadObject(path, pile, true, &read))
            break;
        pile.CopyHeaderGroups(model, lockLengthVelocity ? 1 : 0, flags, velocityToTens);
        if (reprocess)
            ReprocessFile(pile);
        SaveObject(path, pile, read);
    }
    // Lengths, velocities and classes changed in the files: the project's statistics follow.
    CollectProjectPileInfo();
}

void CXoqDoc::PileNumbersFromFileNames()
{
    CDocCommand command(*this);
    const int32_t n = UsedEntries();
    if (m_nProjectState == NoProject || n < 1)
        return;
    if (prompt().ask(QString::fromUtf8("是否确实将所有桩的桩号改为文件名称？"), Prompt::Buttons::YesNo,
                     Prompt::Icon::Question) != Prompt::Answer::Yes)
        return;
    // The pile shown, when it is an entry, is read again from its file at the end: its unsaved
    // edits are offered for saving first, or saving it then would put the old pile number
    // back. A pile that is no entry keeps its number and its edits.
    const int32_t shown = m_nCurProjectIndex;
    KeptEdits kept(*this);
    if (shown >= 0 && !kept.askPile())
        return;
    GrantEntryRewrite();
    CWaitCursor wait;
    for (int32_t i = 0; i < n; ++i) {
        const QString path = m_Project.GetPileFilePath(m_strProjectDir, i);
        if (path.isEmpty())
            continue;
        CQevFile pile;
        FileContent read;
        if (!LoadObject(path, pile, false, &read))
            continue;
        QString title = GetFileTitleOnly(path);
        CStringToAnsi(title, pile.m_Header.m_szPileNo, int(sizeof pile.m_Header.m_szPileNo));
        SaveObject(path, pile, read);
    }
    wait.Restore();
    if (shown >= 0)
        OpenProjectFile(shown);
    UpdateAllViews(nullptr);
}

bool CXoqDoc::SaveEditsFirst()
{
    CDocCommand command(*this);
    KeptEdits kept(*this);
    return kept.askPileAndProject();
}

}
