#pragma once
// Which file a path names on disk, whatever its spelling: through hard or symbolic links,
// ".." steps, or another letter case on a file system that ignores case.
#include <QString>

#include <cstdint>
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

// A file as it was seen: which file, how long, last changed when. Another program's save
// changes one of them (a replacement by rename gives another file).
struct FileStamp {
    FileIdentity identity;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> fileStamp(const QString& path);
// True when both paths name one file or folder: one on disk when both are there, else one
// place, the paths compared with their folders resolved (a file not written yet has only its
// path). Empty paths name nothing.
bool isSameFile(const QString& a, const QString& b);

// The name of a file of folder that is name in any letter case (the first by name when
// several are), or empty. The folder is read once, and no file looked at but those that
// match, so that a folder of many files costs little.
QString fileNamedLike(const QString& folder, const QString& name);

}
