#include "FileIdentity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

namespace xoq {

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

std::optional<FileContent> fileContent(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return FileContent{};
    // A digest to tell a change of the bytes, not a seal against forgery: the fastest of the
    // strong ones (a large pile is read in about half a millisecond).
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    if (!hash.addData(&file))
        return FileContent{};
    return FileContent{int64_t(file.size()), hash.result()};
}

namespace {
// One spelling for one place: "." and ".." gone, linked folders followed.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    const QString file = info.canonicalFilePath();
    if (!file.isEmpty())
        return file;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}
}

bool isSameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const std::optional<FileIdentity> ia = fileIdentity(a);
    const std::optional<FileIdentity> ib = fileIdentity(b);
    if (ia && ib)
        return *ia == *ib;
    return !ia && !ib && resolvedPath(a) == resolvedPath(b);
}

QString fileNamedLike(const QString& folder, const QString& name, const std::function<bool(const QString&)>& taken)
{
    DIR* dir = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir)
        return QString();
    QString found;
    while (const dirent* e = ::readdir(dir)) {
        const QString other = QFile::decodeName(e->d_name);
        if (other.compare(name, Qt::CaseInsensitive) != 0 || (!found.isEmpty() && other >= found) || (taken && taken(other)))
            continue;
        // A folder of that name is no file; a link counts as what it leads to.
        if (e->d_type == DT_REG || (e->d_type != DT_DIR && QFileInfo(folder + u'/' + other).isFile()))
            found = other;
    }
    ::closedir(dir);
    return found;
}

}
