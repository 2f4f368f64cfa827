#pragma once
// A model of the disk for the walk: every file under the world's root with its bytes and,
// for a pile file, the pile number read from the layout's fixed offset (not by the reader
// under test), and the difference of two such snapshots.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace xoqtest {

struct WalkFile {
    QByteArray bytes;
    QString pileNo; // empty unless the bytes are a "K4WV3.00" pile file
};

// The pile number field of a "K4WV3.00" pile file (20 bytes at offset 60); empty for any
// other bytes.
QString walkPileNumber(const QByteArray& bytes);
// A text field as the files store it, up to its first NUL, in code page 936 (the walk's
// texts hold no other character than "桩", D7 AE, beyond ASCII).
QString walkFieldText(const QByteArray& field);

// A row of a project's list: the file name as stored and the validity flag; in the walk's
// record also the entry it is, which it stays through renames and new orders (0 until the
// record gives it one).
struct WalkRow {
    QString name;
    int16_t valid = 0;
    int entry = 0;
    bool operator==(const WalkRow& o) const { return name == o.name && valid == o.valid; }
};
// A project file read by its layout: the 1892-byte record (total of piles at 1360, entry
// count at 1362), then per entry 100 reserved bytes, the 100-byte name and the 16-bit flag.
struct WalkStoredProject {
    std::vector<WalkRow> rows;
    int16_t total = 0;
    int16_t count = 0;
    qsizetype records = 0; // the entry records the bytes hold whole
};
// Empty when the bytes are too short for the record or for the entries it counts.
std::optional<WalkStoredProject> walkReadProject(const QByteArray& bytes);

class WalkSnapshot {
public:
    // Every file below root, by its path relative to root ('/'-separated); a folder named in
    // skip (relative, first level) is left out.
    static WalkSnapshot take(const QString& root, const QStringList& skip = {});

    const std::map<QString, WalkFile>& files() const { return m_files; }
    const WalkFile* find(const QString& rel) const;
    // The files whose bytes hold needle.
    QStringList holding(const QByteArray& needle) const;

private:
    std::map<QString, WalkFile> m_files;
};

struct WalkDiff {
    QStringList changed, created, deleted; // relative paths, sorted
    QStringList rewritten; // written by the program with the bytes it held already
    bool empty() const { return changed.isEmpty() && created.isEmpty() && deleted.isEmpty() && rewritten.isEmpty(); }
    // Changed, created or rewritten: the file's bytes are the ones the step left there.
    bool written(const QString& rel) const { return changed.contains(rel) || created.contains(rel) || rewritten.contains(rel); }
    // "changed A/P1.QEV (pile A1 -> F1); created C/N1.QEV; deleted ..." or "no file touched".
    std::string text(const WalkSnapshot& before, const WalkSnapshot& after) const;
};

// written: the files the program wrote between the two (relative), whatever they hold now.
WalkDiff walkDiff(const WalkSnapshot& before, const WalkSnapshot& after, const std::set<QString>& written = {});

}
