#pragma once
// Reading and writing whole files through an Archive. Writes go to a temporary file in
// the same folder that is renamed over the target only when everything was written, so a
// failed write leaves the old file as it was.
#include "Archive.h"
#include "FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace xoq {

struct FileStatus {
    // Declined: the user chose to keep the file as it is; nothing was written or said.
    enum Code { Ok, CannotOpen, Failed, Declined };
    Code code = Ok;
    QString message;  // what went wrong, for the caller's report
    explicit operator bool() const { return code == Ok; }
};

// Opens path for reading and runs body on a loading archive. An ArchiveError thrown by the
// body (end of file, bad format) is caught and reported as Failed. After a read that
// succeeded, read holds the whole file's bytes as this one opening read them.
FileStatus loadWithArchive(const QString& path, const std::function<void(Archive&)>& body, FileContent* read = nullptr);
// Runs body on a storing archive and commits the file atomically. CannotOpen when the
// temporary file cannot be created; Failed when the body threw or a write failed. After a
// write that succeeded, written holds the bytes handed to it.
FileStatus storeWithArchive(const QString& path, const std::function<void(Archive&)>& body,
                            FileContent* written = nullptr);
// Replaces the file with the given bytes, atomically.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);
// For tests: runs right after each of the writes above has put its file in place, with its
// path, as another program saving the same file at that moment would. Empty removes it.
void setCommittedHook(std::function<void(const QString& path)> hook);
// For tests: runs right after loadWithArchive read a file whole, with its path, as another
// program saving the file just after the program read it would. Empty removes it.
void setReadHook(std::function<void(const QString& path)> hook);

// A file that another writer fills by its name (a printer writing a PDF), made beside its
// target and put in the target's place only once complete. It takes the permissions of the
// target when there is one, else those the user's umask gives a new file, as a save in an
// editor leaves them.
class CStagedFile {
public:
    explicit CStagedFile(const QString& target);
    // Removes the staged file unless it was committed.
    ~CStagedFile();
    CStagedFile(const CStagedFile&) = delete;
    CStagedFile& operator=(const CStagedFile&) = delete;

    // Makes the empty staged file; false when none can be made beside the target.
    bool Create();
    const QString& Path() const { return m_path; }
    // Renames the staged file over the target; false, the target as it was, when nothing was
    // written into it or the rename fails.
    bool Commit();

private:
    QString m_target;
    QString m_path;
};

}
