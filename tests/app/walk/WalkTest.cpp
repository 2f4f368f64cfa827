// Random command sequences over the document's file commands (RapidCheck state machines):
// after every step the disk and the document are checked against what the step's user
// consented to. A failure prints the world, the shortest failing sequence and, per step,
// what was asked, chosen and written.
#include "CommandIds.h"
#include "Fixtures.h"
#include "WalkSession.h"

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <rapidcheck/gtest.h>
#include <rapidcheck/state.h>
#include <unistd.h>

namespace xoqtest {
namespace {

using namespace xoq;

// Before main. RapidCheck reads RC_PARAMS once, when the first property starts: CI's number
// of sequences per property is set before that, unless the user set RC_PARAMS. Every save
// syncs the disk and a walk saves thousands of times: its files live in memory where the
// system has such a folder, unless TMPDIR names another place.
const bool kDefaults = [] {
    setenv("RC_PARAMS", "max_success=10000 max_size=11", 0);
    const char* tmp = getenv("TMPDIR");
    if ((!tmp || !*tmp) && access("/dev/shm", W_OK | X_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
    return true;
}();

// Sequences of 1 to 12 steps, whatever size RapidCheck asks for.
constexpr int kMaxSteps = 12;

struct WalkModel {
    WorldSpec spec;
};
using WalkCommand = rc::state::Command<WalkModel, WalkSession>;

std::vector<WalkAnswer> genAnswers()
{
    return *rc::gen::resize(4,
        rc::gen::container<std::vector<WalkAnswer>>(
            rc::gen::element(WalkAnswer::Yes, WalkAnswer::No, WalkAnswer::Cancel)));
}

// One or two chooser results, each a file of the given kinds or Cancel (an empty name).
QStringList genPicks(const WalkModel& m, std::initializer_list<Pick> kinds)
{
    std::vector<std::string> all;
    for (Pick k : kinds)
        for (const QString& c : walkCandidates(m.spec, k))
            all.push_back(c.toStdString());
    const auto one =
        rc::gen::weightedOneOf<std::string>({{1, rc::gen::just(std::string())}, {5, rc::gen::elementOf(all)}});
    const auto picks = *rc::gen::resize(2, rc::gen::nonEmpty(rc::gen::container<std::vector<std::string>>(one)));
    QStringList out;
    for (const std::string& p : picks)
        out << QString::fromStdString(p);
    return out;
}

std::string showPicks(const QStringList& picks)
{
    std::string s = " files[";
    for (qsizetype i = 0; i < picks.size(); ++i)
        s += (i ? ", " : "") + (picks[i].isEmpty() ? std::string("Cancel") : picks[i].toStdString());
    return s + "]";
}

std::string showAnswers(const std::vector<WalkAnswer>& answers)
{
    std::string s = " answers[";
    for (size_t i = 0; i < answers.size(); ++i)
        s += (i ? "," : "") + std::string(walkAnswerName(answers[i]));
    return s + "]";
}

// A command of the menus: not run while its update handler disables it.
struct MenuCommand : WalkCommand {
    std::vector<WalkAnswer> answers = genAnswers();
    QStringList picks;

    virtual const char* name() const = 0;
    virtual CommandId id() const = 0;
    virtual void prepare(WalkStep&) const { }
    std::string text() const
    {
        std::string s = name();
        if (!picks.isEmpty())
            s += showPicks(picks);
        return s + showAnswers(answers);
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (!s.enabled(id()))
            return s.skipped(text(), QStringLiteral("disabled"));
        WalkStep step {text(), answers, picks};
        prepare(step);
        s.step(step, [&] { s.doc().OnCmdMsg(id(), nullptr); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

struct OpenProject : MenuCommand {
    explicit OpenProject(const WalkModel& m) { picks = genPicks(m, {Pick::Project}); }
    const char* name() const override { return "OpenProject"; }
    CommandId id() const override { return ID_OPEN_PROJECT; }
};

struct CloseProject : MenuCommand {
    const char* name() const override { return "CloseProject"; }
    CommandId id() const override { return ID_CLOSE_PROJECT; }
};

// A new project's first save asks where its file goes.
struct SaveProject : MenuCommand {
    explicit SaveProject(const WalkModel& m)
    {
        picks = genPicks(
            m, {Pick::NewName, Pick::ListedName, Pick::OtherFolder, Pick::Project, Pick::Backslash, Pick::TooLong});
    }
    const char* name() const override { return "SaveProject"; }
    CommandId id() const override { return ID_SAVE_PROJECT; }
    void prepare(WalkStep& s) const override
    {
        s.savesPileUnasked = true;
        s.savesProjectUnasked = true;
    }
};

// A pile from a folder without a project offers a new one: its dialog gets projectName.
struct OpenFile : MenuCommand {
    QString projectName;
    explicit OpenFile(const WalkModel& m)
    {
        picks = genPicks(m, {Pick::Listed, Pick::Outside, Pick::Foreign, Pick::Damaged});
        projectName = QString::fromLatin1(*rc::gen::element("Job", "A", "B", "C"));
    }
    const char* name() const override { return "OpenFile"; }
    CommandId id() const override { return ID_OPEN_FILE; }
    void prepare(WalkStep& s) const override { s.projectName = projectName; }
};

struct SaveFile : MenuCommand {
    explicit SaveFile(const WalkModel& m) { picks = genPicks(m, {Pick::NewName, Pick::ListedName, Pick::OtherFolder}); }
    const char* name() const override { return "SaveFile"; }
    CommandId id() const override { return ID_SAVE_FILE; }
    void prepare(WalkStep& s) const override { s.savesPileUnasked = true; }
};

// Save File As: a new name, a listed one, another folder, a typed backslash, a name no
// entry holds.
struct SaveFileAs : MenuCommand {
    explicit SaveFileAs(const WalkModel& m)
    {
        picks = genPicks(m, {Pick::NewName, Pick::ListedName, Pick::OtherFolder, Pick::Backslash, Pick::TooLong});
    }
    const char* name() const override { return "SaveFileAs"; }
    CommandId id() const override { return ID_SAVE_FILE_AS; }
};

// A row of the project's list opened (a double click): only rows there are.
struct OpenEntry : WalkCommand {
    int row = *rc::gen::inRange(0, 6);
    std::vector<WalkAnswer> answers = genAnswers();
    std::string text() const { return "OpenEntry(" + std::to_string(row) + ")" + showAnswers(answers); }
    void run(const WalkModel&, WalkSession& s) const override
    {
        const CXoqDoc& d = s.doc();
        if (d.m_nProjectState == NoProject || row >= d.m_Project.m_nEntries ||
            size_t(row) >= d.m_Project.m_arrEntries.size())
            return s.skipped(text(), QStringLiteral("no such row"));
        s.step({text(), answers, {}}, [&] { s.doc().OpenProjectFile(row); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// A file of the recent list opened: the list holds it as if it had been opened before.
struct OpenRecentPile : WalkCommand {
    QString pick;
    std::vector<WalkAnswer> answers = genAnswers();
    explicit OpenRecentPile(const WalkModel& m)
    {
        std::vector<std::string> all;
        for (Pick k : {Pick::Listed, Pick::Outside, Pick::Foreign, Pick::Damaged})
            for (const QString& c : walkCandidates(m.spec, k))
                all.push_back(c.toStdString());
        pick = QString::fromStdString(*rc::gen::elementOf(all));
    }
    std::string text() const { return "OpenRecentPile(" + pick.toStdString() + ")" + showAnswers(answers); }
    void run(const WalkModel&, WalkSession& s) const override
    {
        s.step({text(), answers, {}}, [&] {
            CXoqDoc& d = s.doc();
            d.LoadRecentFiles();
            d.m_Mru.AddFile(s.world.abs(pick));
            d.OpenRecentPile(0);
        });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// An edit of a header field no file command touches, to a token no file holds.
struct Edit : WalkCommand {
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (s.doc().m_nPileState == NoPile)
            return s.skipped("Edit", QStringLiteral("no pile shown"));
        const QByteArray token = s.freshToken();
        s.step({"Edit pour date = " + token.toStdString(), {}, {}}, [&] {
            CXoqDoc& d = s.doc();
            char* f = d.m_PileFile.m_Header.m_szPourDate;
            std::memset(f, 0, sizeof d.m_PileFile.m_Header.m_szPourDate);
            std::memcpy(f, token.constData(), size_t(token.size()));
            d.m_bPileModified = 1;
            d.UpdateAllViews(nullptr);
            s.edited(token);
        });
    }
    void show(std::ostream& os) const override { os << "Edit"; }
};

// A file changed, emptied or deleted by someone else: a pile of A, or the pile shown.
struct Behind : WalkCommand {
    enum class What { Change, Empty, Delete };
    What what = *rc::gen::element(What::Change, What::Empty, What::Delete);
    int target = *rc::gen::inRange(0, 6); // a pile of A by number; past them the pile shown
    std::string text() const
    {
        static const char* const names[] = {"Change", "Empty", "Delete"};
        return std::string("Behind ") + names[int(what)] +
            (target < 5 ? " A pile " + std::to_string(target + 1) : " the pile shown");
    }
    void run(const WalkModel& m, WalkSession& s) const override
    {
        const QStringList piles = walkCandidates(m.spec, Pick::Listed);
        const QString path =
            target < 5 ? (target < piles.size() ? s.world.abs(piles[target]) : QString()) : s.doc().GetTitle();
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
            // Another recording of the pile the file was given (or holds).
            QString put = s.pilePutAt(path);
            if (put.isEmpty())
                put = walkPileNumber(readBytes(path));
            const QByteArray no = put.toLatin1();
            PileBytes p;
            p.pileNo = no.isEmpty() ? "X1" : no.constData();
            p.samples = 32;
            return QStringLiteral("changed %1: %2").arg(rel, done(writeBytes(path, pileFile(p))));
        });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// Which commands a walk draws from.
enum class Commands { All, NoneBehind };

template <typename... Cmds> void walkWith(WorldKind kind, unsigned checks)
{
    const WorldSpec spec = *genWorldSpec(kind);
    const WalkModel model {spec};
    const auto commands = *rc::gen::withSize([model](int size) {
        return rc::gen::resize(std::min(size, kMaxSteps - 1),
            rc::state::gen::commands(model, rc::state::gen::execOneOfWithArgs<Cmds...>()));
    });
    WalkSession session(spec, checks);
    rc::state::runAll(commands, model, session);
}

void walk(WorldKind kind, unsigned checks, Commands set = Commands::All)
{
    if (set == Commands::All)
        walkWith<OpenProject, OpenEntry, CloseProject, SaveProject, OpenFile, OpenRecentPile, Edit, SaveFile,
            SaveFileAs, Behind>(kind, checks);
    else
        walkWith<OpenProject, OpenEntry, CloseProject, SaveProject, OpenFile, OpenRecentPile, Edit, SaveFile,
            SaveFileAs>(kind, checks);
}

}

RC_GTEST_PROP(Walk, NothingIsWrittenOrDeletedUnaskedWhileNobodyElseTouchesTheFiles, ())
{
    walk(WorldKind::Any, CheckUnasked | CheckFaults, Commands::NoneBehind);
}

RC_GTEST_PROP(Walk, TheOpenEntryIsThePileShown, ())
{
    walk(WorldKind::Any, CheckOpenEntry | CheckFaults);
}

RC_GTEST_PROP(Walk, NoEditIsLost, ())
{
    walk(WorldKind::Any, CheckEdits | CheckFaults);
}

// Fails today: opening a project deletes an entry's file that someone else emptied.
RC_GTEST_PROP(Walk, DISABLED_NothingIsWrittenOrDeletedUnasked, ())
{
    walk(WorldKind::Any, CheckUnasked | CheckFaults);
}

// Fails today: a project that lists a file twice, or under two spellings, opens with both.
RC_GTEST_PROP(Walk, DISABLED_EachEntryNamesItsOwnFile, ())
{
    walk(WorldKind::ListedTwice, CheckEntries | CheckFaults);
}

// Fails today: a foreign file is saved over the listed pile file of its name.
RC_GTEST_PROP(Walk, DISABLED_EachEntryNamesItsOwnFileInAProjectListingEachFileOnce, ())
{
    walk(WorldKind::Plain, CheckEntries | CheckFaults);
}

}
