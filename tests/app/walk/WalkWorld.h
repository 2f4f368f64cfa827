#pragma once
// The walk's world: two project folders and a folder without a project, built in a temporary
// folder from byte layouts (independently of the code under test) after a spec that
// RapidCheck generates and shrinks.
//
//   A/P1.QEV .. A/Pn.QEV  (n 3..5, pile numbers A1..An, some named ".qev"), A/A.DLX listing them
//   A/Pk.PTE              a foreign tagged file (pile number F1) beside the listed "Pk.qev":
//                         the program saves it as "Pk.qev"
//   B/P1.QEV .. B/Pm.QEV  other piles under the same names (B1..Bm), B/B.DLX listing them
//   C/Q1.QEV              a pile (C1) in a folder without a project
//   A|B|C/Bad.QEV         a damaged pile file
// In some worlds A.DLX lists one file twice, or under two spellings differing in letter case,
// or lists a second real file whose name is a pile's in another letter case (pile ak); in
// some it stores a total of piles the user typed; in some the piles' names are Chinese,
// stored in the projects in the code page.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <rapidcheck.h>
#include <vector>

namespace xoqtest {

struct WorldSpec {
    // Same: one name twice; OtherCase: one file under two spellings; TwoFiles: a second
    // file of its own under the other spelling.
    enum class Twice : int { None, Same, OtherCase, TwoFiles };
    enum class Damage : int { CutInWaves, CutInHeader };
    std::vector<bool> lowercase; // per pile of A: its file ends in ".qev"
    std::vector<int16_t> valid; // per pile of A: the entry's validity flag
    int foreign = 0; // the pile of A whose name the foreign file takes
    Twice twice = Twice::None;
    int twiceOf = 0; // the pile of A listed a second time
    int damagedIn = 0; // 0 A, 1 B, 2 C
    Damage damage = Damage::CutInWaves;
    int bPiles = 2;
    bool startOpen = true; // the program starts on A's project, its first pile shown
    bool handOver = false; // started with a hand-over file naming A's second pile
    bool chinese = false; // the piles of A and B are named "桩1.QEV" ... instead of "P1.QEV" ...
    bool typedTotal = false; // A.DLX stores a total of piles the user typed, not the count
    // The program sees inode numbers as a disk file system may give them: a freed one goes to
    // the next new file.
    bool numbersReused = false;

    int piles() const { return int(lowercase.size()); }
};
void showValue(const WorldSpec& spec, std::ostream& os);

// A number in [min, max) drawn over the whole range at any size: RapidCheck scales inRange by
// the size it generates at, and the steps are generated at a small one.
inline rc::Gen<int> wholeRange(int min, int max)
{
    return rc::gen::resize(rc::kNominalSize, rc::gen::inRange(min, max));
}

// Which worlds a property walks in.
enum class WorldKind { Plain, ListedTwice, Any, Namesakes };
// The total of piles a world's A.DLX stores when the user typed it.
constexpr int kWalkTypedTotal = 120;
rc::Gen<WorldSpec> genWorldSpec(WorldKind kind);

// What a file chooser may give back, by kind.
enum class Pick {
    Listed, // a pile file of A (what A.DLX lists, a namesake in letter case included)
    Outside, // a pile file of B or C
    Foreign, // A's foreign tagged file
    Damaged, // the damaged pile file
    Project, // A.DLX or B.DLX
    NewName, // a pile file that does not exist yet
    ListedName, // the name of a listed pile file
    OtherFolder, // a listed name in another folder
    Backslash, // a typed name with a backslash ("A/sub\\A9", "A/.\\A7")
    TooLong, // a 150-character name, longer than an entry holds
    ProjectTarget, // where Save Project As may put the project: its own folder, B's, C's, none
};
const char* pickName(Pick p);
// Relative paths (as typed, for the typed kinds) a chooser of this kind may give in the
// world of spec.
QStringList walkCandidates(const WorldSpec& spec, Pick kind);
// The names A.DLX lists, in order.
QStringList walkListedNames(const WorldSpec& spec);
// The stem the piles' names start with: "P", or "桩".
QString walkPileStem(const WorldSpec& spec);
// A name or pile number as the files store it: in code page 936, where "桩" is D7 AE (the
// walk's texts hold no other character beyond ASCII).
std::string walkCodePage(const QString& text);

class WalkWorld {
public:
    explicit WalkWorld(const WorldSpec& spec);
    bool valid() const { return m_dir.isValid() && m_ok; }

    const WorldSpec& spec() const { return m_spec; }
    // The folder the files live in, and the program's own folder beside them (left out of the
    // snapshots: its settings and recent lists are not the user's files).
    QString root() const { return m_dir.path(); }
    QString programFolder() const { return m_dir.path() + QStringLiteral("/prog"); }
    static QString programFolderName() { return QStringLiteral("prog"); }
    QString abs(const QString& rel) const { return rel.isEmpty() ? QString() : root() + u'/' + rel; }
    // The path relative to the root, or the path as it is when it lies outside.
    QString rel(const QString& abs) const;

    QStringList candidates(Pick kind) const { return walkCandidates(m_spec, kind); }
    // The pile number the world put into a file, by relative path; empty when none.
    QString pileNoOf(const QString& rel) const;
    // The bytes of the damaged pile file (and of every copy of it): no pile can be read from them.
    const QByteArray& damagedBytes() const { return m_damaged; }

private:
    bool write(const QString& rel, const QByteArray& bytes);

    WorldSpec m_spec;
    QTemporaryDir m_dir;
    bool m_ok = true;
    std::vector<std::pair<QString, QString>> m_piles; // relative path, pile number
    QByteArray m_damaged;
};

// The pile number the world's foreign tagged file holds.
inline QString walkForeignPileNo() { return QStringLiteral("F1"); }
// The bytes of a foreign tagged file holding one wave of the pile pileNo.
QByteArray foreignTaggedFile(const QString& pileNo);

}
