// The document's file state: the pile shown and its file, the project's entries with their
// counts, and the entry of the pile shown, found by the file. Each part changes here only.
#include "DocCommand.h"
#include "XoqDoc.h"

#include "common/Helpers.h"
#include "common/TextConvert.h"
#include "common/TextFormat.h"
#include "platform/FileIdentity.h"
#include "platform/Prompt.h"
#include "platform/SoftAssert.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>

namespace xoq {

namespace {
QString entryName(const CQevFileInfo& e)
{
    return CQevPileInfo::FieldText(e.m_szFileName);
}
}

// --- The pile shown

void CXoqDoc::BindPile(PileBinding how, const QString& file, int32_t modified, const std::optional<FileContent>& seen)
{
    m_bPileUnfiled = how == PileBinding::Unfiled;
    switch (how) {
    case PileBinding::FileRead:
    case PileBinding::ForeignRead:
        // A foreign file is never written over: Save File writes the pile file beside it, and
        // until then the pile has no file of its own.
        SetTitle(how == PileBinding::FileRead ? file : PileSavePath(file));
        m_strPileFile = how == PileBinding::FileRead ? file : QString();
        m_nPileState = PileOnDisk;
        m_bPileJustOpened = 1;
        m_bNothingShown = 0;
        m_nSpectrumKind = 0;
        m_nCurChannel = 0;
        ++m_nPileShownSerial;
        break;
    case PileBinding::FileWritten:
        SetTitle(file);
        m_strPileFile = file;
        m_nPileState = PileOnDisk;
        break;
    case PileBinding::Unfiled:
        // No file holds the pile any more: its save asks where it goes, proposing file.
        SetTitle(file);
        m_strPileFile.clear();
        m_nPileState = PileOnDisk;
        break;
    case PileBinding::Acquired:
        SetTitle(QString());
        m_strPileFile.clear();
        m_nPileState = PileAcquired;
        m_nCurChannel = 0;
        ++m_nPileShownSerial;
        break;
    case PileBinding::None:
        SetTitle(Msg(197));
        m_strPileFile.clear();
        m_nPileState = NoPile;
        m_bPileJustOpened = 0;
        m_bNothingShown = 1;
        ++m_nPileShownSerial;
        break;
    }
    m_PileSeen = m_strPileFile.isEmpty() ? std::nullopt : seen;
    m_bPileModified = modified;
    FindOpenEntry();
}

void CXoqDoc::ShowNoPile()
{
    m_PileFile.m_Header.SetDefaults();
    m_PileFile.Reset();
    m_PileFile.m_nKind = KindPileFile;
    BindPile(PileBinding::None);
    UpdateAllViews(nullptr);
}

void CXoqDoc::FindOpenEntry()
{
    const bool onDisk = m_nProjectState != NoProject && m_nPileState == PileOnDisk && !m_strPileFile.isEmpty();
    m_nCurProjectIndex = onDisk ? EntryOfFile(m_strPileFile) : -1;
}

void CXoqDoc::BlowStored()
{
    // A blow cannot be taken again: no Undo may bring back the pile without it.
    m_pUndo->Clear();
    m_bNothingShown = 0;
    m_nSpectrumKind = 0;
    m_bPileModified = 1;
}

// --- What the views show

CXoqDoc::ViewsShow CXoqDoc::WhatViewsShow() const
{
    ViewsShow v;
    v.projectSerial = m_nProjectSerial;
    v.projectState = m_nProjectState;
    const int32_t n = UsedEntries();
    for (int32_t i = 0; i < n; ++i) {
        const CQevFileInfo& e = m_Project.m_arrEntries[size_t(i)];
        v.rows.append(e.m_szFileName, qsizetype(sizeof e.m_szFileName));
        v.rows.append(reinterpret_cast<const char*>(&e.m_nValid), qsizetype(sizeof e.m_nValid));
        // Which entry each row is: the list's highlight belongs to entries.
        v.rows.append(reinterpret_cast<const char*>(&e.m_nKey), qsizetype(sizeof e.m_nKey));
    }
    v.openRow = m_nCurProjectIndex;
    v.pileSerial = m_nPileShownSerial;
    v.pileState = m_nPileState;
    v.pileFile = m_strPileFile;
    v.title = GetTitle();
    return v;
}

void CXoqDoc::ViewsTold() { m_ViewsTold = WhatViewsShow(); }

void CXoqDoc::BeginCommand() { ++m_nNoticeDepth; }

void CXoqDoc::EndCommand() { CommandEnded(); }

void CXoqDoc::CommandEnded()
{
    if (--m_nNoticeDepth > 0)
        return;
    m_nNoticeDepth = 0;
    // Whatever the command's steps told the views on their way, they now show what it left.
    if (WhatViewsShow() != m_ViewsTold)
        UpdateAllViews(nullptr);
}

// --- Entries and their files

int32_t CXoqDoc::UsedEntries() const
{
    return int32_t(std::min(m_Project.m_arrEntries.size(), size_t(std::max<int16_t>(m_Project.m_nEntries, 0))));
}

uint64_t CXoqDoc::EntryKey(int32_t i) const
{
    return i >= 0 && i < UsedEntries() ? m_Project.m_arrEntries[size_t(i)].m_nKey : 0;
}

const std::vector<std::optional<FileIdentity>>& CXoqDoc::EntryIds() const
{
    const int32_t n = UsedEntries();
    if (!m_bEntryIdsTaken || int32_t(m_arrEntryIds.size()) != n || int32_t(m_arrEntryPaths.size()) != n) {
        m_arrEntryIds.clear();
        m_arrEntryPaths.clear();
        m_arrEntryIds.reserve(size_t(n));
        for (int32_t j = 0; j < n; ++j) {
            m_arrEntryPaths << m_Project.GetPileFilePath(m_strProjectDir, j);
            m_arrEntryIds.push_back(fileIdentity(m_arrEntryPaths.back()));
        }
        // Kept for the command only: between commands the files may change behind our back.
        m_bEntryIdsTaken = m_nCommandDepth > 0;
    }
    return m_arrEntryIds;
}

std::optional<FileIdentity> CXoqDoc::EntryIdNow(int32_t j) const
{
    EntryIds();
    if (j < 0 || j >= int32_t(m_arrEntryIds.size()))
        return std::nullopt;
    m_arrEntryPaths[j] = m_Project.GetPileFilePath(m_strProjectDir, j);
    m_arrEntryIds[size_t(j)] = fileIdentity(m_arrEntryPaths[j]);
    return m_arrEntryIds[size_t(j)];
}

bool CXoqDoc::EntryHolds(int32_t j, const FileIdentity& id) const
{
    const auto& ids = EntryIds();
    return j >= 0 && j < int32_t(ids.size()) && ids[size_t(j)] == id && EntryIdNow(j) == id;
}

void CXoqDoc::EntryFileChanged(const QString& path) const
{
    if (!m_bEntryIdsTaken || !isSameFile(GetFileDir(path), m_strProjectDir))
        return;
    // Only an entry whose name is the file's, in any letter case, can name it.
    const QString name = GetFileName(path);
    const int32_t n = std::min<int32_t>(UsedEntries(), int32_t(m_arrEntryIds.size()));
    for (int32_t j = 0; j < n; ++j)
        if (GetFileName(entryName(m_Project.m_arrEntries[size_t(j)])).compare(name, Qt::CaseInsensitive) == 0)
            EntryIdNow(j);
}

int32_t CXoqDoc::EntryOfFile(const QString& path) const
{
    // Only a file of the project's folder is an entry's.
    if (path.isEmpty() || QFileInfo(path).isRelative() || !isSameFile(GetFileDir(path), m_strProjectDir))
        return -1;
    const int32_t n = UsedEntries();
    const QString name = GetFileName(path);
    if (const std::optional<FileIdentity> id = fileIdentity(path)) {
        EntryIds();
        for (int32_t j = 0; j < n; ++j)
            if (EntryHolds(j, *id))
                return j;
        // Someone else's save gave an entry's file a new identity: it is still the file of the
        // entry whose name finds it.
        for (int32_t j = 0; j < n; ++j)
            if (GetFileName(m_arrEntryPaths[j]) == name && EntryIdNow(j) == id)
                return j;
        return -1;
    }
    // No file there: the entry is the one that names it exactly, else one that names it in
    // another letter case and has no file of its own either (as where projects come from).
    int32_t alike = -1;
    for (int32_t j = 0; j < n; ++j) {
        const QString stored = m_Project.EntryFileName(j);
        if (stored == name)
            return j;
        if (alike < 0 && stored.compare(name, Qt::CaseInsensitive) == 0 && !EntryIdNow(j))
            alike = j;
    }
    return alike;
}

int32_t CXoqDoc::EntryNamedLike(const QString& name, const QString& path) const
{
    const int32_t n = UsedEntries();
    const std::optional<FileIdentity> id = fileIdentity(path);
    // A listed name is its own entry's, whatever other spellings are listed beside it.
    for (int32_t j = 0; j < n; ++j)
        if (m_Project.EntryFileName(j) == name)
            return -1;
    for (int32_t j = 0; j < n; ++j) {
        const QString stored = m_Project.EntryFileName(j);
        if (stored.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Another name of that very file is that entry, not a second one.
        if (id && EntryHolds(j, *id))
            continue;
        return j;
    }
    return -1;
}

bool CXoqDoc::CheckNotNamedLike(const QString& name, const QString& path) const
{
    const int32_t j = EntryNamedLike(name, path);
    if (j < 0)
        return true;
    // On the systems the projects come from the two names are one file.
    prompt().message(QStringLiteral("%1\nThe project lists %2, a name that differs only in letter case.")
                         .arg(shownName(name), shownName(entryName(m_Project.m_arrEntries[size_t(j)]))),
                     Prompt::Icon::Warning);
    return false;
}

QString CXoqDoc::FileOfName(const QString& path, const std::function<bool(const QString&)>& taken)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QString folder = GetFileDir(path);
    const QString name = GetFileName(path);
    const QString found = fileNamedLike(folder, name, taken);
    return found.isEmpty() ? path : JoinPath(folder, found);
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

bool CXoqDoc::NamesAnotherKind(const QString& name)
{
    const int16_t kind = GetFileKind(name);
    return kind == KindPteFile || kind == KindProject;
}

QString CXoqDoc::NotAPileFileText(const QString& name)
{
    return QStringLiteral("%1\nThe project's list holds pile files: the program reads a file of this name as another kind.")
        .arg(shownName(name));
}

bool CXoqDoc::CheckEntryName(const QString& name)
{
    if (EntryCanHold(name)) {
        // An entry is read as a pile file; a name that is a foreign file's or a project's
        // would be read as one of those anywhere else.
        if (!NamesAnotherKind(name))
            return true;
        prompt().message(NotAPileFileText(name), Prompt::Icon::Warning);
        return false;
    }
    // Say why when it is the length: the list keeps at most 99 bytes of a name.
    const bool tooLong = !name.contains(u'/') && !name.contains(u'\\') &&
                         CStringToAnsiText(name).size() >= qsizetype(sizeof(CQevFileInfo::m_szFileName));
    prompt().message(tooLong ? QStringLiteral("%1\nThe project's list holds file names of at most %2 bytes.")
                                   .arg(shownName(name))
                                   .arg(int(sizeof(CQevFileInfo::m_szFileName)) - 1)
                             : InvalidPathText(name),
                     Prompt::Icon::Warning);
    return false;
}

void CXoqDoc::EntriesChanged(int32_t before)
{
    const size_t used = size_t(UsedEntries());
    if (m_Project.m_arrEntries.size() > used)
        m_Project.m_arrEntries.resize(used);
    const int16_t n = int16_t(std::min<size_t>(m_Project.m_arrEntries.size(), 32767));
    m_Project.m_nEntries = n;
    m_Project.m_Info.m_nEntryCount = n;
    // A total the user typed (a site of 120 piles, three of them listed) stays theirs; one
    // that was the count goes on being the count.
    if (before >= 0 && m_Project.m_Info.m_nTotalPiles == before)
        m_Project.m_Info.m_nTotalPiles = n;
    m_bProjectModified = 1;
    FindOpenEntry();
}

int32_t CXoqDoc::AppendProjectEntry(const QString& name, int16_t valid)
{
    // One file, one entry: a name of a listed file is that entry.
    const int32_t listed = EntryOfFile(JoinPath(m_strProjectDir, name));
    if (listed >= 0)
        return listed;
    const size_t used = size_t(UsedEntries());
    if (m_Project.m_arrEntries.size() > used)
        m_Project.m_arrEntries.resize(used);
    CQevFileInfo entry;
    QString stored = name;
    CStringToAnsi(stored, entry.m_szFileName, int(sizeof entry.m_szFileName));
    entry.m_nValid = valid;
    // The identities taken stay right: only the new entry's is added.
    const bool taken = m_bEntryIdsTaken && m_arrEntryIds.size() == used && size_t(m_arrEntryPaths.size()) == used;
    m_Project.m_arrEntries.push_back(entry);
    m_Project.m_nEntries = int16_t(used + 1);
    if (taken) {
        m_arrEntryPaths << m_Project.GetPileFilePath(m_strProjectDir, int32_t(used));
        m_arrEntryIds.push_back(fileIdentity(m_arrEntryPaths.back()));
    }
    EntriesChanged(int32_t(used));
    return int32_t(used);
}

bool CXoqDoc::RemoveProjectEntries(std::vector<int32_t> indices)
{
    // Highest index first, so the lower ones stay valid.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    const bool wasEntry = m_nCurProjectIndex >= 0;
    const int32_t n = UsedEntries();
    for (const int32_t index : indices)
        if (index >= 0 && index < n)
            m_Project.RemoveEntry(index);
    ForgetEntryIds();
    EntriesChanged(n);
    CollectProjectPileInfo();
    return wasEntry && m_nCurProjectIndex < 0;
}

void CXoqDoc::VerifyProjectFiles()
{
    XOQ_ASSERT(m_pProjectInfo, return);
    CDocCommand command(*this);
    const int32_t n = UsedEntries();
    // Here a name finds its file in any letter case, another entry's exact name included: two
    // spellings of one file are one entry once merged, which then finds that file as its own.
    QStringList paths;
    std::vector<std::optional<FileIdentity>> ids;
    for (int32_t i = 0; i < n; ++i) {
        paths << m_Project.GetPileFilePath(m_strProjectDir, i, true);
        ids.push_back(fileIdentity(paths.back()));
    }
    std::vector<int32_t> drop;
    int missing = 0, empty = 0, merged = 0;
    for (int32_t i = 0; i < n; ++i) {
        const QString& path = paths[i];
        if (path.isEmpty() || !FileExists(path)) {
            ++missing;
            drop.push_back(i);
            continue;
        }
        // An empty file holds no pile; it is left where it is.
        if (GetFileLength(path) == 0) {
            ++empty;
            drop.push_back(i);
            continue;
        }
        // One file, one entry: the first keeps it, valid when any of them was.
        const auto first = std::find(ids.begin(), ids.begin() + i, ids[size_t(i)]);
        const int32_t j = int32_t(first - ids.begin());
        if (ids[size_t(i)] && j < i && std::find(drop.begin(), drop.end(), j) == drop.end()) {
            ++merged;
            if (m_Project.m_arrEntries[size_t(i)].m_nValid == 1)
                m_Project.m_arrEntries[size_t(j)].m_nValid = 1;
            drop.push_back(i);
        }
    }
    // The counts and the total are the list's even when nothing went.
    if (drop.empty())
        return;
    RemoveProjectEntries(drop);
    QString text;
    if (missing > 0)
        text += FormatLang(Msg(200), {missing});
    if (empty > 0)
        text += FormatLang(Msg(201), {empty});
    if (merged > 0)
        text += QStringLiteral("%1 entries named a file that another entry names: each file keeps one entry.").arg(merged);
    prompt().message(text, Prompt::Icon::Information);
}

// --- Consistency, for the tests

QStringList CXoqDoc::BrokenInvariants() const
{
    QStringList broken;
    const int32_t n = UsedEntries();
    if (m_nProjectState != NoProject) {
        // The total of piles may be the user's own figure: only the counts are the list's.
        const CQevComInfo& info = m_Project.m_Info;
        if (int32_t(m_Project.m_arrEntries.size()) != n || m_Project.m_nEntries != info.m_nEntryCount)
            broken << QStringLiteral("counts: %1 entries, counts %2 and %3")
                          .arg(m_Project.m_arrEntries.size())
                          .arg(m_Project.m_nEntries)
                          .arg(info.m_nEntryCount);
        std::vector<std::optional<FileIdentity>> ids;
        for (int32_t j = 0; j < n; ++j) {
            const QString path = m_Project.GetPileFilePath(m_strProjectDir, j);
            ids.push_back(fileIdentity(path));
            const QString name = entryName(m_Project.m_arrEntries[size_t(j)]);
            if (!ids.back())
                broken << QStringLiteral("entry %1 (%2) names no file").arg(j).arg(name);
            for (int32_t k = 0; k < j; ++k)
                if (ids.back() && ids[size_t(k)] == ids.back())
                    broken << QStringLiteral("entries %1 and %2 (%3) name one file").arg(k).arg(j).arg(name);
        }
    }
    int32_t open = -1;
    if (m_nProjectState != NoProject && m_nPileState == PileOnDisk && !m_strPileFile.isEmpty() &&
        isSameFile(GetFileDir(m_strPileFile), m_strProjectDir)) {
        const std::optional<FileIdentity> id = fileIdentity(m_strPileFile);
        const QString name = GetFileName(m_strPileFile);
        int32_t alike = -1;
        for (int32_t j = 0; j < n && open < 0; ++j) {
            const QString stored = m_Project.EntryFileName(j);
            const std::optional<FileIdentity> own = fileIdentity(m_Project.GetPileFilePath(m_strProjectDir, j));
            if (id ? own == id : stored == name)
                open = j;
            else if (!id && !own && alike < 0 && stored.compare(name, Qt::CaseInsensitive) == 0)
                alike = j;
        }
        if (open < 0)
            open = alike;
    }
    if (m_nCurProjectIndex != open)
        broken << QStringLiteral("the open entry is %1, the pile's file %2 is entry %3")
                      .arg(m_nCurProjectIndex)
                      .arg(m_strPileFile)
                      .arg(open);
    if (m_nPileState != PileOnDisk && !m_strPileFile.isEmpty())
        broken << QStringLiteral("a pile that is not on disk is bound to %1").arg(m_strPileFile);
    return broken;
}

}
