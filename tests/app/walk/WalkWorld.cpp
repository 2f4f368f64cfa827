/*
 * Draws random world specs, writes the matching folders to a temporary directory and tells the
 * tests which names and paths exist there. genWorldSpec yields a WorldSpec, the WalkWorld
 * constructor turns it into files, and walkListedNames and walkCandidates work out names from the
 * same spec without touching the disk. The two sides agree because pile names come from shared
 * functions such as fileNameOfPile, so a change to naming belongs there. Failures while writing
 * are gathered in m_ok, so valid() has to be asked before a world is used.
 */
#include "WalkWorld.h"

#include "Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <ostream>

namespace xoqtest {

std::string walkCodePage(const QString& text)
{
    std::string out;
    // The stored text can be longer than the QString: "桩1.QEV" is 6 characters but 7 bytes.
    for (const QChar c : text)
        out += c == QChar(0x6869) ? std::string("\xD7\xAE") : std::string(1, c.toLatin1());
    return out;
}

QString walkPileStem(const WorldSpec& s)
{
    return s.chinese ? QString::fromUtf8("桩") : QStringLiteral("P");
}

// RapidCheck finds this overload by its name and argument type and prints a failing world with it.
// Indexes are shown one-based to match the file names, and "+" or "-" after a name is the entry's
// validity flag.
void showValue(const WorldSpec& s, std::ostream& os)
{
    const std::string p = walkPileStem(s).toStdString();
    os << "World{A:";
    for (int i = 0; i < s.piles(); ++i)
        os << " " << p << (i + 1) << (s.lowercase[size_t(i)] ? ".qev" : ".QEV") << (s.valid[size_t(i)] ? "+" : "-");
    os << "; foreign " << p << (s.foreign + 1) << ".PTE";
    if (s.twice == WorldSpec::Twice::Same)
        os << "; " << p << (s.twiceOf + 1) << " listed twice";
    else if (s.twice == WorldSpec::Twice::OtherCase)
        os << "; " << p << (s.twiceOf + 1) << " listed also in other letter case";
    else if (s.twice == WorldSpec::Twice::TwoFiles)
        os << "; " << p << (s.twiceOf + 1) << " has a namesake in other letter case, a file of its own, listed";
    if (s.typedTotal)
        os << "; A.DLX's total of piles typed: " << kWalkTypedTotal;
    if (s.numbersReused)
        os << "; inode numbers reused";
    os << "; B: " << s.bPiles << " piles; damaged "
       << "ABC"[s.damagedIn] << "/Bad.QEV ("
       << (s.damage == WorldSpec::Damage::CutInWaves ? "cut in the waves" : "cut in the header") << ")"
       << (s.startOpen ? "; started on A/A.DLX" : "") << (s.handOver ? "; handed over A's pile 2" : "") << "}";
}

rc::Gen<WorldSpec> genWorldSpec(WorldKind kind)
{
    return rc::gen::exec([kind] {
        // Every value is drawn over the largest world and cut to its size after, so that a
        // shrunk count never leaves an index past the piles.
        constexpr int kMost = 5;
        WorldSpec s;
        // The upper bound is exclusive, so n is 3, 4 or 5.
        const int n = *wholeRange(3, kMost + 1);
        s.lowercase = *rc::gen::container<std::vector<bool>>(size_t(kMost), rc::gen::arbitrary<bool>());
        s.valid = *rc::gen::container<std::vector<int16_t>>(size_t(kMost), rc::gen::element(int16_t(1), int16_t(0)));
        s.lowercase.resize(size_t(n));
        s.valid.resize(size_t(n));
        // The draw is 0..4 whatever n is, and the remainder brings it into range: a draw of 4 with
        // n = 3 gives pile index 1.
        s.foreign = *wholeRange(0, kMost) % n;
        // The foreign file collides with the file it is saved as.
        s.lowercase[size_t(s.foreign)] = true;
        // A Plain world matches no branch and keeps Twice::None.
        if (kind == WorldKind::ListedTwice)
            s.twice = *rc::gen::element(WorldSpec::Twice::Same, WorldSpec::Twice::OtherCase);
        else if (kind == WorldKind::Namesakes)
            s.twice = WorldSpec::Twice::TwoFiles;
        else if (kind == WorldKind::Any)
            s.twice = *rc::gen::element(WorldSpec::Twice::None, WorldSpec::Twice::Same, WorldSpec::Twice::OtherCase,
                                        WorldSpec::Twice::TwoFiles);
        // Half the time the pile listed twice, or with a namesake, is the first, shown at the start.
        s.twiceOf = *rc::gen::weightedOneOf<int>({{1, rc::gen::just(0)}, {1, wholeRange(0, kMost)}}) % n;
        s.damagedIn = *wholeRange(0, 3);
        s.damage = *rc::gen::element(WorldSpec::Damage::CutInWaves, WorldSpec::Damage::CutInHeader);
        s.bPiles = *wholeRange(2, 4);
        s.startOpen = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
        s.handOver = *rc::gen::weightedElement<bool>({{1, true}, {3, false}});
        s.chinese = *rc::gen::weightedElement<bool>({{1, true}, {3, false}});
        s.typedTotal = *rc::gen::weightedElement<bool>({{1, true}, {3, false}});
        s.numbersReused = *rc::gen::arbitrary<bool>();
        return s;
    });
}

const char* pickName(Pick p)
{
    switch (p) {
    case Pick::Listed:
        return "listed";
    case Pick::Outside:
        return "outside";
    case Pick::Foreign:
        return "foreign";
    case Pick::Damaged:
        return "damaged";
    case Pick::Project:
        return "project";
    case Pick::NewName:
        return "new name";
    case Pick::ListedName:
        return "listed name";
    case Pick::OtherFolder:
        return "other folder";
    case Pick::Backslash:
        return "backslash";
    case Pick::TooLong:
        return "too long";
    case Pick::ProjectTarget:
        return "project target";
    }
    // Reached only by a value that is no enumerator, since each named kind returns above.
    return "?";
}

QByteArray foreignTaggedFile(const QString& pileNo)
{
    // Tagged records: tag, length, payload. A text counts 16-bit characters; a block of
    // samples is its count (tag 0x508) and the doubles, closed by the three check records.
    ByteWriter w;
    // The length field counts characters while the payload takes two bytes for each: "F1" is
    // written as length 2 followed by 4 bytes.
    w.u16(0x303)
        .u16(uint16_t(pileNo.size()))
        .raw(QByteArray(reinterpret_cast<const char*>(pileNo.utf16()), pileNo.size() * 2));
    constexpr int kSamples = 64;
    // The length 4 covers only the sample count. The 64 doubles (512 bytes) come after the record
    // and are not part of its length.
    w.u16(0x508).u16(4).i32(kSamples);
    // The samples repeat a ramp from -4 to 4: index 0 gives -4, index 8 gives 4 and index 9 gives
    // -4 again.
    for (int i = 0; i < kSamples; ++i)
        w.f64(double(i % 9) - 4.0);
    w.u16(0x501).u16(2).raw("aa").u16(0x401).u16(0).u16(0x301).u16(4).raw("bbbb");
    return w.bytes();
}

namespace {
QString fileNameOfPile(const WorldSpec& s, int i)
{
    return walkPileStem(s) + QStringLiteral("%1.%2").arg(i + 1).arg(
        s.lowercase[size_t(i)] ? QStringLiteral("qev") : QStringLiteral("QEV"));
}
// Files in B always end in ".QEV", whatever letter case the pile with the same index has in A.
QString outsideName(const WorldSpec& s, int i)
{
    return walkPileStem(s) + QStringLiteral("%1.QEV").arg(i + 1);
}
QString foreignFileName(const WorldSpec& s)
{
    return walkPileStem(s) + QStringLiteral("%1.PTE").arg(s.foreign + 1);
}
// The other spelling of pile i's name, in letter case only.
QString namesakeOfPile(const WorldSpec& s, int i)
{
    const QString name = fileNameOfPile(s, i);
    // Lower case is tried first: "P2.QEV" gives "p2.qev". "桩2.qev" has nothing to lower, so it
    // gives "桩2.QEV" and the two names still differ.
    return name.toLower() != name ? name.toLower() : name.toUpper();
}
QStringList pileFilesOfA(const WorldSpec& s)
{
    QStringList out;
    for (int i = 0; i < s.piles(); ++i)
        out << QStringLiteral("A/") + fileNameOfPile(s, i);
    // Only TwoFiles adds a path. The other kinds repeat an entry in the project, not a file on
    // disk.
    if (s.twice == WorldSpec::Twice::TwoFiles)
        out << QStringLiteral("A/") + namesakeOfPile(s, s.twiceOf);
    return out;
}
}

QStringList walkListedNames(const WorldSpec& s)
{
    QStringList names;
    for (int i = 0; i < s.piles(); ++i)
        names << fileNameOfPile(s, i);
    // The extra name goes last, so the first piles() names keep the indexes of the piles and of
    // their validity flags.
    if (s.twice == WorldSpec::Twice::Same)
        names << fileNameOfPile(s, s.twiceOf);
    else if (s.twice == WorldSpec::Twice::OtherCase)
        names << fileNameOfPile(s, s.twiceOf).toLower();
    else if (s.twice == WorldSpec::Twice::TwoFiles)
        names << namesakeOfPile(s, s.twiceOf);
    return names;
}

bool WalkWorld::write(const QString& rel, const QByteArray& bytes)
{
    const QString path = abs(rel);
    QDir().mkpath(QFileInfo(path).path());
    const bool ok = writeBytes(path, bytes);
    // The result is sticky: one failed write leaves the whole world invalid, though later writes
    // are still tried.
    m_ok = m_ok && ok;
    return ok;
}

WalkWorld::WalkWorld(const WorldSpec& spec)
    : m_spec(spec)
{
    // Without a temporary folder there is no root to write under, so nothing is built.
    if (!m_dir.isValid()) {
        m_ok = false;
        return;
    }
    QDir().mkpath(programFolder());
    // Writes a pile file and remembers its number for pileNoOf. The foreign and damaged files go
    // through write directly and therefore have no number there.
    const auto pile = [this](const QString& rel, const QString& pileNo) {
        const QByteArray no = pileNo.toLatin1();
        PileBytes p;
        p.pileNo = no.constData();
        write(rel, pileFile(p));
        m_piles.emplace_back(rel, pileNo);
    };

    for (int i = 0; i < spec.piles(); ++i)
        pile(QStringLiteral("A/") + fileNameOfPile(spec, i), QStringLiteral("A%1").arg(i + 1));
    // The lower-case "a" keeps the namesake apart from its pile: with twiceOf = 1 the two files
    // hold "A2" and "a2".
    if (spec.twice == WorldSpec::Twice::TwoFiles)
        pile(QStringLiteral("A/") + namesakeOfPile(spec, spec.twiceOf), QStringLiteral("a%1").arg(spec.twiceOf + 1));
    std::vector<std::string> names;
    std::vector<Entry> entries;
    // The list is completed before any c_str() is taken, because a later push_back could move the
    // strings and invalidate such pointers.
    for (const QString& n : walkListedNames(spec))
        names.push_back(walkCodePage(n));
    // A name beyond the piles has no flag in the spec and counts as valid: with 3 piles and one
    // listed twice, entry 3 gets 1.
    for (size_t i = 0; i < names.size(); ++i)
        entries.push_back({names[i].c_str(), i < spec.valid.size() ? spec.valid[i] : int16_t(1)});
    write(QStringLiteral("A/A.DLX"), projectFile(entries, "A", spec.typedTotal ? kWalkTypedTotal : -1));
    write(QStringLiteral("A/") + foreignFileName(spec), foreignTaggedFile(walkForeignPileNo()));

    std::vector<std::string> bNames;
    // Names repeat those used in A, so only the pile number inside, B1 against A1, tells which
    // folder a file came from.
    for (int i = 0; i < spec.bPiles; ++i) {
        pile(QStringLiteral("B/") + outsideName(spec, i), QStringLiteral("B%1").arg(i + 1));
        bNames.push_back(walkCodePage(outsideName(spec, i)));
    }
    std::vector<Entry> bEntries;
    for (const std::string& n : bNames)
        bEntries.push_back({n.c_str(), 1});
    write(QStringLiteral("B/B.DLX"), projectFile(bEntries, "B"));

    pile(QStringLiteral("C/Q1.QEV"), QStringLiteral("C1"));

    PileBytes bad;
    bad.pileNo = "Z1";
    const QByteArray whole = pileFile(bad);
    // One cut drops the last 100 bytes, the other keeps just the first 120.
    m_damaged = spec.damage == WorldSpec::Damage::CutInWaves ? whole.left(whole.size() - 100) : whole.left(120);
    write(QStringLiteral("%1/Bad.QEV").arg(QChar(u"ABC"[spec.damagedIn])), m_damaged);
}

QString WalkWorld::rel(const QString& abs) const
{
    // The slash belongs to the prefix, so that "/tmp/ab/x" is not taken to lie under a root
    // "/tmp/a".
    const QString prefix = root() + u'/';
    return abs.startsWith(prefix) ? abs.mid(prefix.size()) : abs;
}

QString WalkWorld::pileNoOf(const QString& rel) const
{
    // The comparison is exact in letter case, which namesakes depend on. Only files written by the
    // constructor are known, not copies made later.
    for (const auto& [r, no] : m_piles)
        if (r == rel)
            return no;
    return {};
}

QStringList walkCandidates(const WorldSpec& s, Pick kind)
{
    const QString a = QStringLiteral("A/");
    switch (kind) {
    case Pick::Listed:
    case Pick::ListedName:
        return pileFilesOfA(s);
    case Pick::Outside: {
        QStringList out;
        for (int i = 0; i < s.bPiles; ++i)
            out << QStringLiteral("B/") + outsideName(s, i);
        out << QStringLiteral("C/Q1.QEV");
        return out;
    }
    case Pick::Foreign:
        return {QStringLiteral("A/") + foreignFileName(s)};
    case Pick::Damaged:
        return {QStringLiteral("%1/Bad.QEV").arg(QChar(u"ABC"[s.damagedIn]))};
    case Pick::Project:
        return {QStringLiteral("A/A.DLX"), QStringLiteral("B/B.DLX")};
    case Pick::NewName:
        return {a + QStringLiteral("N1"), QStringLiteral("C/N2.QEV")};
    // When A's first pile ends in ".QEV", the second path is the existing first pile of B.
    // Otherwise it differs from that file in letter case.
    case Pick::OtherFolder:
        return {QStringLiteral("C/") + fileNameOfPile(s, 0), QStringLiteral("B/") + fileNameOfPile(s, 0)};
    case Pick::Backslash:
        return {a + QStringLiteral("sub\\A9"), a + QStringLiteral(".\\A7")};
    case Pick::TooLong:
        return {a + QString(150, u'L') + QStringLiteral(".QEV")};
    // The targets cover a new name beside the old project, an existing project (B/B.DLX), a name
    // without extension, and a folder E that the constructor does not create.
    case Pick::ProjectTarget:
        return {a + QStringLiteral("A2.DLX"), QStringLiteral("B/Moved.DLX"), QStringLiteral("C/Moved"),
                QStringLiteral("B/B.DLX"), QStringLiteral("E/Moved.DLX")};
    }
    return {};
}

}
