#include "FileIdentity.h"

#include <QFile>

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

bool isSameFile(const QString& a, const QString& b)
{
    const std::optional<FileIdentity> ia = fileIdentity(a);
    return ia && ia == fileIdentity(b);
}

}
