#pragma once
// Reading and writing whole files through an Archive. Writes go to a temporary file in
// the same folder that is renamed over the target only when everything was written, so a
// failed write leaves the old file as it was.
#include "Archive.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace xoq {

struct FileStatus {
    enum Code { Ok, CannotOpen, Failed };
    Code code = Ok;
    QString message;  // what went wrong, for the caller's report
    explicit operator bool() const { return code == Ok; }
};

// Opens path for reading and runs body on a loading archive. An ArchiveError thrown by the
// body (end of file, bad format) is caught and reported as Failed.
FileStatus loadWithArchive(const QString& path, const std::function<void(Archive&)>& body);
// Runs body on a storing archive and commits the file atomically. CannotOpen when the
// temporary file cannot be created; Failed when the body threw or a write failed.
FileStatus storeWithArchive(const QString& path, const std::function<void(Archive&)>& body);
// Replaces the file with the given bytes, atomically.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

}
