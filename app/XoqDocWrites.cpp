// The one gate of every write and deletion of a user's file: a command replaces or deletes
// an existing file only for a reason it can name, and the reason must have been given while
// the command runs (the file chosen in a dialog, a Yes to a question naming it, the command's
// own reason to save the pile, the project or the entries' files).
#include "DocCommand.h"
#include "XoqApp.h"
#include "XoqDoc.h"

#include "common/Helpers.h"
#include "platform/FileIdentity.h"
#include "platform/FileIo.h"
#include "platform/Prompt.h"
#include "platform/SoftAssert.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace xoq {

namespace {
// Whether anything is at path, a link to nothing included: a write there replaces it.
bool somethingAt(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
}

bool CXoqDoc::OnCmdMsg(CommandId id, CCmdUI* ui)
{
    if (ui)
        return CDocument::OnCmdMsg(id, ui);
    CDocCommand command(*this);
    return CDocument::OnCmdMsg(id, ui);
}

void CXoqDoc::Grant(const QString& path, WriteReason why)
{
    // Outside a command nothing would take the consent back.
    XOQ_ASSERT(m_nCommandDepth > 0, return);
    if (!path.isEmpty())
        m_arrConsents.push_back({path, why});
}

void CXoqDoc::GrantPileSave()
{
    XOQ_ASSERT(m_nCommandDepth > 0, return);
    m_bPileSaveAsked = true;
}

void CXoqDoc::GrantProjectSave()
{
    XOQ_ASSERT(m_nCommandDepth > 0, return);
    m_bProjectSaveAsked = true;
}

void CXoqDoc::GrantEntryRewrite()
{
    XOQ_ASSERT(m_nCommandDepth > 0, return);
    m_bEntryRewriteAsked = true;
}

void CXoqDoc::SpendConsents(const QString& path)
{
    // A file chosen or confirmed for this write is not thereby free for the next one of the
    // command: that one needs a consent of its own.
    const auto spent = [&path](const Consent& c) {
        return (c.why == WriteReason::Chosen || c.why == WriteReason::Confirmed) &&
               (c.path == path || isSameFile(c.path, path));
    };
    m_arrConsents.erase(std::remove_if(m_arrConsents.begin(), m_arrConsents.end(), spent), m_arrConsents.end());
}

bool CXoqDoc::Granted(const QString& path, WriteReason why) const
{
    for (const Consent& c : m_arrConsents)
        if (c.why == why && (c.path == path || isSameFile(c.path, path)))
            return true;
    return false;
}

bool CXoqDoc::MayReplace(const QString& path, WriteReason why) const
{
    // A file not there yet replaces nothing.
    if (!somethingAt(path))
        return true;
    if (Granted(path, WriteReason::Chosen) || Granted(path, WriteReason::Confirmed))
        return true;
    switch (why) {
    case WriteReason::OwnPile:
        return m_bPileSaveAsked && isSameFile(path, m_strPileFile);
    case WriteReason::ProjectSave:
        return m_bProjectSaveAsked && m_nProjectState == ProjectOnDisk && isSameFile(path, m_strProjectPath);
    case WriteReason::EntryRewrite:
        return m_bEntryRewriteAsked && EntryOfFile(path) >= 0;
    case WriteReason::Chosen:
    case WriteReason::Confirmed:
        break;
    }
    return false;
}

bool CXoqDoc::KeepsChangedFile(const QString& path, WriteReason why, const std::optional<FileContent>& read)
{
    // A file chosen or confirmed was asked about as it is now.
    if (why == WriteReason::Chosen || why == WriteReason::Confirmed || Granted(path, WriteReason::Chosen) ||
        Granted(path, WriteReason::Confirmed))
        return false;
    const auto is = [&path](const QString& known) { return !known.isEmpty() && (path == known || isSameFile(path, known)); };
    // An entry's file is rewritten from what the command read of it.
    const std::optional<FileContent> seen = why == WriteReason::EntryRewrite ? read
                                            : is(m_strPileFile)              ? m_PileSeen
                                            : is(m_strProjectPath)           ? m_ProjectSeen
                                                                             : std::nullopt;
    // Read no further than the bytes seen: a longer file is another one whatever follows.
    const std::optional<FileContent> now = seen ? fileContent(path, seen->size) : std::nullopt;
    if (!seen || !now || *now == *seen)
        return false;
    // Another program, or another copy of this one, saved it: replacing it would lose that.
    const bool replace =
        prompt().ask(path + QStringLiteral("\nThis file has changed on disk since it was opened. Replace it?"),
                     Prompt::Buttons::YesNo, Prompt::Icon::Question, Prompt::Answer::No) == Prompt::Answer::Yes;
    if (replace)
        Grant(path, WriteReason::Confirmed);
    return !replace;
}

FileStatus CXoqDoc::StoreUserFile(const QString& path, WriteReason why, const std::function<void(Archive&)>& body,
                                  const std::optional<FileContent>& read)
{
    XOQ_ASSERT(MayReplace(path, why),
               return (FileStatus{FileStatus::Failed, QStringLiteral("The command was not given leave to replace this file.")}));
    if (KeepsChangedFile(path, why, read))
        return {FileStatus::Declined, {}};
    SpendConsents(path);
    ForgetWritten(path);
    FileContent written;
    const FileStatus st = storeWithArchive(path, body, &written);
    // The write made the file a new one: the identities taken of it follow.
    EntryFileChanged(path);
    if (st) {
        // The bytes handed to the write: another program may have saved the file since.
        RecordWritten(path, written);
        if (path == m_strPileFile || isSameFile(path, m_strPileFile))
            m_PileSeen = written;
        if (path == m_strProjectPath || isSameFile(path, m_strProjectPath))
            m_ProjectSeen = written;
    }
    return st;
}

namespace {
// Whether a record of the command's writes is of path. Another spelling of a file keeps its
// name but for letter case (its folder written another way, a file system that ignores
// case): only such a record is looked at on disk, so that a command of many writes does not
// look at every file it wrote for each next one.
bool isRecordOf(const QString& recorded, const QString& path)
{
    return recorded == path ||
           (GetFileName(recorded).compare(GetFileName(path), Qt::CaseInsensitive) == 0 && isSameFile(recorded, path));
}
}

void CXoqDoc::RecordWritten(const QString& path, const FileContent& content)
{
    ForgetWritten(path);
    m_arrWritten.push_back({path, content});
}

void CXoqDoc::ForgetWritten(const QString& path)
{
    const auto it = std::remove_if(m_arrWritten.begin(), m_arrWritten.end(),
                                   [&path](const Written& w) { return isRecordOf(w.path, path); });
    m_arrWritten.erase(it, m_arrWritten.end());
}

std::optional<FileContent> CXoqDoc::ContentWritten(const QString& path) const
{
    if (path.isEmpty())
        return std::nullopt;
    for (const Written& w : m_arrWritten)
        if (w.path == path)
            return w.content;
    for (const Written& w : m_arrWritten)
        if (isRecordOf(w.path, path))
            return w.content;
    return std::nullopt;
}

std::optional<FileContent> CXoqDoc::KnownContent(const QString& path) const
{
    if (const std::optional<FileContent> written = ContentWritten(path))
        return written;
    const auto is = [&path](const QString& known) { return !known.isEmpty() && (path == known || isSameFile(path, known)); };
    if (is(m_strPileFile))
        return m_PileSeen;
    if (is(m_strProjectPath))
        return m_ProjectSeen;
    return std::nullopt;
}

bool CXoqDoc::RemoveUserFile(const QString& path, WriteReason why)
{
    XOQ_ASSERT(MayReplace(path, why), return false);
    SpendConsents(path);
    ForgetWritten(path);
    const bool removed = QFile::remove(path);
    EntryFileChanged(path);
    return removed;
}

bool CXoqDoc::MoveUserFile(const QString& from, const QString& to, WriteReason why)
{
    XOQ_ASSERT(MayReplace(from, why) && MayReplace(to, why), return false);
    SpendConsents(from);
    SpendConsents(to);
    // The pile shown goes where its file goes, with the bytes it knows of it.
    const bool pileMoves = PileLoaded() && !m_strPileFile.isEmpty() && isSameFile(from, m_strPileFile);
    const std::optional<FileContent> written = ContentWritten(from);
    ForgetWritten(from);
    ForgetWritten(to);
    const bool moved = QFile::rename(from, to);
    EntryFileChanged(from);
    EntryFileChanged(to);
    if (moved && written)
        RecordWritten(to, *written);
    if (moved && pileMoves)
        BindPile(PileBinding::FileWritten, to, m_bPileModified, m_PileSeen);
    return moved;
}

bool CXoqDoc::CopyUserFile(const QString& source, const QString& target, WriteReason why)
{
    XOQ_ASSERT(MayReplace(target, why), return false);
    SpendConsents(target);
    ForgetWritten(target);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        prompt().message(Msg(280) + u'\n' + shownName(source) + u'\n' + in.errorString(), Prompt::Icon::Warning);
        return false;
    }
    // Read whole, then replace the target atomically: a copy onto the file itself (the same
    // folder written another way) or a failed write never empties the target.
    const QByteArray bytes = in.readAll();
    const QDateTime modified = in.fileTime(QFileDevice::FileModificationTime);
    const QDateTime accessed = in.fileTime(QFileDevice::FileAccessTime);
    const QFileDevice::Permissions perms = in.permissions();
    in.close();
    const bool written = writeFileAtomically(target, bytes);
    EntryFileChanged(target);
    if (!written) {
        prompt().message(Msg(281) + u'\n' + shownName(target), Prompt::Icon::Warning);
        return false;
    }
    // What the program knows of the source goes with its copy: a source changed behind its
    // back since it was read or written makes a copy that is as changed, and asked about.
    RecordWritten(target, KnownContent(source).value_or(contentOf(bytes)));
    QFile out(target);
    if (out.open(QIODevice::ReadWrite)) {
        out.setFileTime(modified, QFileDevice::FileModificationTime);
        out.setFileTime(accessed, QFileDevice::FileAccessTime);
        out.close();
    }
    QFile::setPermissions(target, perms);
    return true;
}

QString CXoqDoc::ChooseSaveFile(const QString& proposed, const QString& filter, const QString& ext)
{
    // The save dialog itself asks before it gives back a file that exists.
    const QString chosen = prompt().chooseSaveFile(FileDialogTitle(FileDialogKind::Save), proposed, filter, ext);
    Grant(chosen, WriteReason::Chosen);
    return chosen;
}

bool CXoqDoc::AskToReplace(const QString& target)
{
    const bool yes = prompt().ask(target + u'\n' + Msg(279), Prompt::Buttons::YesNo, Prompt::Icon::Question,
                                  Prompt::Answer::No) == Prompt::Answer::Yes;
    if (yes)
        Grant(target, WriteReason::Confirmed);
    return yes;
}

bool CXoqDoc::CopyFileWithPrompt(const QString& source, const QString& target)
{
    return CopyWithPrompt(source, target) == CopyOutcome::Copied;
}

CXoqDoc::CopyOutcome CXoqDoc::CopyWithPrompt(const QString& source, const QString& target)
{
    CDocCommand command(*this);
    // The target is the source under another spelling: there is nothing to copy, and
    // writing it would only risk the file.
    if (isSameFile(source, target))
        return CopyOutcome::SameFile;
    if (somethingAt(target) && !AskToReplace(target))
        return CopyOutcome::Kept;
    return CopyUserFile(source, target, WriteReason::Confirmed) ? CopyOutcome::Copied : CopyOutcome::Failed;
}

}
