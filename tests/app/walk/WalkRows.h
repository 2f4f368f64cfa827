#pragma once
// The walk's own reading of the world's folders: paths relative to the world's root, the
// files a project's rows name, and what the program can read as a pile, all from snapshots
// of the disk, never from the document under test.
#include "WalkDisk.h"
#include "WalkWorld.h"
#include "XoqDoc.h"

#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

namespace xoqtest::rows {

bool sameFile(const QString& a, const QString& b);
int usedEntries(const xoq::CXoqDoc& d);
QString entryName(const xoq::CXoqDoc& d, int i);
QByteArray otherPileType(const xoq::CXoqDoc& d);
std::string str(const QString& s);
QString folderOfRel(const QString& rel);
QString nameOfRel(const QString& rel);
QString joinRel(const QString& dir, const QString& name);
// The file name a stored name gives: its last part.
QString lastPart(const QString& stored);
bool sameName(const QString& a, const QString& b, Qt::CaseSensitivity cs);

// The files of one folder as a snapshot holds them, by name, with their lengths: two names
// are two files. Names in code-unit order, as the folder lists them sorted by name.
struct Folder {
    struct File {
        qsizetype size = 0;
    };
    std::map<QString, File> files;
    bool has(const QString& name) const { return files.count(name) > 0; }
    const File* find(const QString& name) const
    {
        const auto it = files.find(name);
        return it == files.end() ? nullptr : &it->second;
    }
};

Folder folderOf(const WalkSnapshot& disk, const QString& dir);
// The file each row names in its folder: its own name, else the first of another letter case
// that no other row names exactly (with anyNamesake, any such file), else its name as it
// stands (no file); an empty text for a name that names no file at all.
QStringList resolveRows(const std::vector<WalkRow>& rows, const Folder& f, bool anyNamesake = false);
// The row whose file name is; -1 for none.
int rowOfFile(const std::vector<WalkRow>& rows, const Folder& f, const QString& name);
// A row whose name differs from name in letter case only and that names another file.
int rowNamedLike(const std::vector<WalkRow>& rows, const Folder& f, const QString& name);
// A name a row can hold whole: a plain file name of at most 99 bytes in the code page.
bool rowCanHold(const QString& name);
QString extOf(const QString& name);
// A name the program reads as a foreign file or a project wherever it meets it.
bool namesAnotherKind(const QString& name);
std::string rowsText(const std::vector<WalkRow>& rows);
// What the program reads as a pile: a pile file's bytes, whole, or a foreign tagged file.
bool readablePile(const WalkSnapshot& disk, const WalkWorld& world, const QString& rel);

}
