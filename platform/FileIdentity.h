#pragma once
// Which file a path names on disk, whatever its spelling: through hard or symbolic links,
// ".." steps, or another letter case on a file system that ignores case.
#include <QByteArray>
#include <QCryptographicHash>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace xoq {

// The file's device and inode, symbolic links followed.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// None when nothing can be found at path (not written yet, a link to nothing, no access).
std::optional<FileIdentity> fileIdentity(const QString& path);
// For the tests: sees every identity as found, and gives the one to use instead (a file
// system that hands a freed inode number to the next new file at once, say).
void setIdentityHook(std::function<std::optional<FileIdentity>(const QString& path, std::optional<FileIdentity> found)> hook);

// A file's bytes as they were seen: their length and digest. Only a change of the bytes
// changes it, not a new identity (a stick mounted again numbers its files anew) nor a new
// time; a change that keeps the length and the time is seen all the same.
struct FileContent {
    int64_t size = -1;  // -1: something is there that cannot be read (a folder, no access)
    QByteArray digest;
    bool operator==(const FileContent&) const = default;
};
// The digest of bytes as they pass, fed by whoever reads or writes them: what a reader read
// or a writer handed over is known without reading the file a second time.
class ContentDigest {
public:
    ContentDigest();
    void add(const char* data, qsizetype n);
    // Adds what is left to read of device, or with atMost of 0 or more only until more than
    // that was added; false when the device cannot be read.
    bool addRest(QIODevice& device, int64_t atMost = -1);
    int64_t size() const { return m_size; }
    FileContent result() const;

private:
    // A digest to tell a change of the bytes, not a seal against forgery: the fastest of the
    // strong ones (a large pile is digested in about half a millisecond).
    QCryptographicHash m_hash;
    int64_t m_size = 0;
};
FileContent contentOf(const QByteArray& bytes);
// None when nothing is at path. With atMost of 0 or more, a file longer than that is read no
// further: its content has the atMost + 1 bytes read and no digest, so it equals no content
// of atMost bytes or fewer (a file that keeps growing is not read for as long as it grows).
std::optional<FileContent> fileContent(const QString& path, int64_t atMost = -1);
// True when both paths name one file or folder: one on disk when both are there, else one
// place, the paths compared with their folders resolved (a file not written yet has only its
// path). Empty paths name nothing.
bool isSameFile(const QString& a, const QString& b);

// The name of a file of folder that is name in any letter case (the first by name when
// several are), or empty. The folder is read once, and no file looked at but those that
// match, so that a folder of many files costs little. A name for which taken says true is
// passed over.
QString fileNamedLike(const QString& folder, const QString& name,
                      const std::function<bool(const QString&)>& taken = {});

}
