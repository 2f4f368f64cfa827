/*
 * Answers whether two paths lead to one file and whether a file's bytes have changed. Identity is
 * the device and inode from stat, passed through an optional hook. Content is a length and a
 * Blake2b digest, gathered piece by piece in ContentDigest. Comparing two paths goes by identity
 * first and falls back on resolved spellings only when neither path has one.
 */
#include "FileIdentity.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace xoq {

namespace {
using IdentityHook = std::function<std::optional<FileIdentity>(const QString&, std::optional<FileIdentity>)>;
IdentityHook& identityHook()
{
    static IdentityHook hook;
    return hook;
}
}

void setIdentityHook(IdentityHook hook)
{
    identityHook() = std::move(hook);
}

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    struct stat st {};
    std::optional<FileIdentity> found;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        found = FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino)};
    // The hook is asked even when stat found nothing, so it can supply an identity as well as
    // replace or withhold one.
    return identityHook() ? identityHook()(path, found) : found;
}

ContentDigest::ContentDigest() : m_hash(QCryptographicHash::Blake2b_256) {}

void ContentDigest::add(const char* data, qsizetype n)
{
    if (n <= 0)
        return;
    m_hash.addData(QByteArrayView(data, n));
    m_size += n;
}

bool ContentDigest::addRest(QIODevice& device, int64_t atMost)
{
    std::vector<char> buf(size_t(64) * 1024);
    // The limit is tested between blocks, so the total may pass it: with atMost 100, a file of 300
    // bytes is added whole by one read before the loop ends.
    while (atMost < 0 || m_size <= atMost) {
        const qint64 got = device.read(buf.data(), qint64(buf.size()));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        add(buf.data(), qsizetype(got));
    }
    return true;
}

FileContent ContentDigest::result() const
{
    return FileContent{m_size, m_hash.result()};
}

FileContent contentOf(const QByteArray& bytes)
{
    ContentDigest d;
    d.add(bytes.constData(), bytes.size());
    return d.result();
}

std::optional<FileContent> fileContent(const QString& path, int64_t atMost)
{
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return FileContent{};
    ContentDigest digest;
    if (!digest.addRest(file, atMost))
        return FileContent{};
    // How far reading overshot depends on the block size, so the size is set to atMost + 1.
    if (atMost >= 0 && digest.size() > atMost)
        return FileContent{atMost + 1, {}};
    return digest.result();
}

namespace {
// One spelling for one place: "." and ".." gone, linked folders followed.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    const QString file = info.canonicalFilePath();
    if (!file.isEmpty())
        return file;
    // The canonical path is empty for a file not there yet, so its folder alone is resolved: with
    // /a linked to /b, /a/new.txt becomes /b/new.txt.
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
        // Entries come in no fixed order; keeping only a lesser name than the one held leaves the
        // first, B.txt before b.txt.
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
