#pragma once
// What others do to the files: another copy's save within a step, and files changed, emptied,
// deleted or given back behind the program's back.
#include "WalkCommandKit.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace xoqtest::walk {

// Someone else saves a pile file or a project file right after the next step's first,
// second or third write of one, or its read: another recording of the pile, the project's
// first entry ticked. The program's own bytes are then not on disk.
struct Race : WalkCommand {
    WalkRace race;
    // The first write, as the kept cases have it.
    Race() = default;
    explicit Race(const WalkModel&)
        : race{*rc::gen::weightedElement<bool>({{3, false}, {2, true}}), *rc::gen::inRange(1, 4)}
    {
    }
    Race(bool onRead, int nth)
        : race{onRead, nth}
    {
    }
    std::string text() const
    {
        static const char* const nth[] = {"", "first", "second", "third"};
        return std::string("Race the next ") + nth[race.nth] + (race.onRead ? " read" : " write");
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        s.outside(text(), [&] {
            s.raceNext(race);
            static const char* const nth[] = {"", "first", "second", "third"};
            return QStringLiteral("someone else will save a pile or project file right after the next step's %1 %2 of one")
                .arg(QLatin1String(nth[race.nth]), race.onRead ? QLatin1String("read") : QLatin1String("write"));
        });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// The file's bytes as a new file in its place, its time ten seconds later.
inline bool sameBytesAnew(const QString& path)
{
    struct stat was {};
    if (::stat(QFile::encodeName(path).constData(), &was) != 0)
        return false;
    const QString fresh = path + QStringLiteral(".anew");
    if (!writeBytes(fresh, readBytes(path)))
        return false;
    struct timespec times[2] = {was.st_atim, was.st_mtim};
    times[1].tv_sec += 10;
    return ::utimensat(AT_FDCWD, QFile::encodeName(fresh).constData(), times, 0) == 0 &&
           ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0;
}

// One byte changed in place, the length and the times as they were.
inline bool touchKeepingTime(const QString& path, int at)
{
    struct stat was {};
    QByteArray bytes = readBytes(path);
    if (::stat(QFile::encodeName(path).constData(), &was) != 0 || bytes.size() <= at)
        return false;
    bytes[at] = char(bytes[at] == 'Z' ? 'Y' : 'Z');
    const struct timespec times[2] = {was.st_atim, was.st_mtim};
    return writeBytes(path, bytes) && ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// A file changed, emptied or deleted by someone else: a pile of A, or the pile shown. Or
// given back with the same bytes as a new file (a stick mounted again, a copy put back), or
// changed in one byte that keeps its length and time (a copy that keeps times, two saves
// within a second).
struct Behind : WalkCommand {
    enum class What { Change, Empty, Delete, Anew, Touch };
    static constexpr int kShown = 5, kProject = 6;
    What what;
    // A pile of A by number; past them the pile shown, then the project file.
    int target;
    Behind()
        : what(*rc::gen::weightedElement<What>({{2, What::Change}, {1, What::Empty}, {2, What::Delete}, {1, What::Anew}, {1, What::Touch}}))
        , target(*rc::gen::weightedOneOf<int>({{4, wholeRange(0, 5)}, {3, rc::gen::just(kShown)}, {4, rc::gen::just(kProject)}}))
    {
    }
    Behind(What w, int t)
        : what(w)
        , target(t)
    {
    }
    std::string text() const
    {
        static const char* const names[] = {"Change", "Empty", "Delete", "Anew", "Touch"};
        return std::string("Behind ") + names[int(what)] +
               (target < 5 ? " A pile " + std::to_string(target + 1) : target == 5 ? " the pile shown" : " the project file");
    }
    void run(const WalkModel& m, WalkSession& s) const override
    {
        const QStringList piles = walkCandidates(m.spec, Pick::Listed);
        const QString path = target < 5   ? (target < piles.size() ? s.world.abs(piles[target]) : QString())
                             : target == 5 ? s.knownPileFile()
                                           : s.knownProjectFile();
        s.outside(text(), [&] {
            const QString rel = s.world.rel(path);
            const auto done = [](bool ok) { return ok ? QStringLiteral("done") : QStringLiteral("failed"); };
            // Only the world's files: a title such as "Untitled" names none.
            if (!path.startsWith(s.world.root() + u'/') || !QFile::exists(path))
                return QStringLiteral("%1: no such file").arg(rel.isEmpty() ? QStringLiteral("no pile") : rel);
            if (what != What::Change)
                s.touchedBehind(path);
            if (what == What::Delete)
                return QStringLiteral("deleted %1: %2").arg(rel, done(QFile::remove(path)));
            if (what == What::Empty)
                return QStringLiteral("emptied %1: %2").arg(rel, done(writeBytes(path, {})));
            if (what == What::Anew)
                return QStringLiteral("gave %1 back as a new file, same bytes, later time: %2").arg(rel, done(sameBytesAnew(path)));
            if (what == What::Touch) {
                // A byte of the site's (a pile's) or the project's name.
                const int at = target == 6 ? 21 : 11;
                return QStringLiteral("changed byte %1 of %2 in its length and time: %3").arg(at).arg(rel, done(touchKeepingTime(path, at)));
            }
            // Another copy of the program ticked the first entry: its validity flag, after the
            // 1892-byte record and the entry's 200 bytes of names.
            if (target == 6) {
                QByteArray bytes = readBytes(path);
                constexpr int kFlag = 1892 + 200;
                if (bytes.size() < kFlag + 2)
                    return QStringLiteral("%1 lists no entry").arg(rel);
                bytes[kFlag] = char(bytes[kFlag] == 0 ? 1 : 0);
                bytes[kFlag + 1] = 0;
                return QStringLiteral("changed %1 (first entry ticked): %2").arg(rel, done(writeBytes(path, bytes)));
            }
            // Another recording of the pile the file was given (or holds).
            QString put = s.pilePutAt(path);
            if (put.isEmpty())
                put = walkPileNumber(readBytes(path));
            const std::string no = walkCodePage(put);
            PileBytes p;
            p.pileNo = no.empty() ? "X1" : no.c_str();
            p.samples = 32;
            return QStringLiteral("changed %1: %2").arg(rel, done(writeBytes(path, pileFile(p))));
        });
    }
    void show(std::ostream& os) const override { os << text(); }
};

}
