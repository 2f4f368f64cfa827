#include "FileIo.h"

#include <QFile>
#include <QSaveFile>

namespace xoq {

FileStatus loadWithArchive(const QString& path, const std::function<void(Archive&)>& body)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {FileStatus::CannotOpen, file.errorString()};
    try {
        Archive ar(&file, Archive::Load);
        body(ar);
    } catch (const ArchiveError& e) {
        return {FileStatus::Failed, QString::fromStdString(e.what())};
    }
    return {};
}

FileStatus storeWithArchive(const QString& path, const std::function<void(Archive&)>& body)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {FileStatus::CannotOpen, file.errorString()};
    try {
        Archive ar(&file, Archive::Store);
        body(ar);
        ar.flush();
    } catch (const ArchiveError& e) {
        file.cancelWriting();
        return {FileStatus::Failed, QString::fromStdString(e.what())};
    }
    // A short write (disk full, size limit) only shows in flush(); commit() alone would
    // put the cut file in place of the old one.
    if (!file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return {FileStatus::Failed, why};
    }
    if (!file.commit())
        return {FileStatus::Failed, file.errorString()};
    return {};
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}
