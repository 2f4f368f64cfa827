// Random command sequences over the program's commands as the window runs them (RapidCheck
// state machines): after every step the disk, the document and the views are checked against
// what the step's user consented to. A failure prints the world, the shortest failing sequence and, per step,
// what was asked, chosen and written.
#include "WalkCommands.h"
#include "WalkExportCommands.h"
#include "WalkViewCommands.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <rapidcheck/gtest.h>
#include <unistd.h>

namespace xoqtest::walk {
namespace {

// Before main. RapidCheck reads RC_PARAMS once, when the first property starts: CI's number
// of sequences per property is set before that, unless the user set RC_PARAMS. Every save
// syncs the disk and a walk saves thousands of times: its files live in memory where the
// system has such a folder, unless TMPDIR names another place.
bool g_ciParams = false;
const bool kDefaults = [] {
    // A fixed seed: CI walks the same sequences every time, so that a failure there is the
    // change's own. Longer runs with a seed of their own explore further (see README).
    g_ciParams = getenv("RC_PARAMS") == nullptr;
    setenv("RC_PARAMS", "max_success=3000 seed=20240611", 0);
    const char* tmp = getenv("TMPDIR");
    if ((!tmp || !*tmp) && access("/dev/shm", W_OK | X_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
    return true;
}();

// CI's budget per property, kept wherever its files live: sequences are started until the
// program has committed so many writes of files (each a sync on a disk, where the walk's time
// goes) or, as a safety net on a slow or busy machine, until so many seconds have passed; the
// sequences after those pass at once. The writes make the budget the same on every machine:
// the same sequences are walked. A failure's shrinking runs whatever the budget. A user's own
// RC_PARAMS walks without it.
constexpr uint64_t kBudgetWrites = 20000;
constexpr double kBudgetSeconds = 120.0;

class WalkBudget {
public:
    static WalkBudget& of()
    {
        static WalkBudget b;
        return b;
    }
    void start()
    {
        m_from = walkCommittedWrites();
        m_started = std::chrono::steady_clock::now();
        m_walked = m_passed = 0;
        m_failed = false;
    }
    // Whether the next sequence is walked.
    bool walks()
    {
        if (m_failed || !g_ciParams || (writes() < kBudgetWrites && seconds() < kBudgetSeconds)) {
            ++m_walked;
            return true;
        }
        ++m_passed;
        return false;
    }
    void failed() { m_failed = true; }
    void report(const char* property) const
    {
        std::cout << "Walk." << property << ": " << m_walked << " sequences walked, " << m_passed
                  << " passed past the budget, " << writes() << " writes committed, " << seconds() << " s" << std::endl;
    }

private:
    uint64_t writes() const { return walkCommittedWrites() - m_from; }
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count(); }
    uint64_t m_from = 0;
    std::chrono::steady_clock::time_point m_started;
    int m_walked = 0, m_passed = 0;
    bool m_failed = false;
};

constexpr int kMaxSteps = 12;

template <typename... Cmds> void walkWith(WorldKind kind, unsigned checks)
{
    // The properties share one seed: each takes a stream of its own.
    for (int i = 0; i <= int(kind); ++i)
        *rc::gen::arbitrary<uint64_t>();
    const WorldSpec spec = *genWorldSpec(kind);
    const WalkModel model{spec};
    // 1 to 12 steps, whatever size RapidCheck asks for: a failure shrinks to its fewest.
    const auto commands = *rc::gen::resize(
        kMaxSteps - 1, rc::state::gen::commands(model, rc::state::gen::execOneOfWithArgs<Cmds...>()));
    WalkSession session(spec, checks);
    if (spec.startOpen)
        session.start(QStringLiteral("A/A.DLX"));
    rc::state::runAll(commands, model, session);
}

// Every command a user can give on the files, and files changed behind the program's back.
// Undo, Redo and the steps they act on are drawn more often: they count only after a step;
// so are the steps whose faults take two or three of them in a row: a row removed or renamed
// after its file went behind the program's back or while a sampled pile waits, someone
// else's save right after the program's.
void walkSequence(WorldKind kind)
{
    walkWith<NewProject, ProjectInfo, OpenProject, OpenRecentProject, OpenEntry, CloseProject, CloseWindow, SaveProject, SaveProjectAs, AddFiles, RemoveRow,
             RemoveRow, RenameRow, RenameRow, ReorderRows, ToggleValid, AllValid, OpenFile, DropFile, OpenRecentPile, NewPile, NewPile, Blow, Blow, SaveFile,
             SaveFileAs, PileNumbers, Batch, Statistics, ExportStep, ExportStep, Edit, Step, Step, Mark, UndoRedo, UndoRedo, UndoRedo, Behind, Behind, Behind, Race, Race,
             ViewProcess, ViewOptions, ViewAlign, ViewAlign, ViewAlign, ViewRecover, ViewBlow, ViewSampled, ViewSampled, ViewSaveReopen,
             ListSelect, ListSelect, ViewKeys, ViewKeys, ViewHead>(
        kind, CheckAll);
}

void walk(WorldKind kind)
{
    WalkBudget& budget = WalkBudget::of();
    if (!budget.walks())
        return;
    try {
        walkSequence(kind);
    } catch (const rc::detail::CaseResult& r) {
        if (r.type == rc::detail::CaseResult::Type::Failure)
            budget.failed();
        throw;
    } catch (...) {
        budget.failed();
        throw;
    }
}

// One property: RapidCheck's sequences within the budget, and what was walked.
void walkProperty(WorldKind kind)
{
    WalkBudget::of().start();
    rc::detail::checkGTest([kind] { walk(kind); });
    WalkBudget::of().report(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

}

// Each property checks every rule after every step: nothing written or deleted unasked (an
// export's own files only, where the export rule puts them), each entry naming its own file,
// the open entry the pile shown, the list and its folder the ones the user made, the rows the
// list shows and highlights, the view's processing as a fresh engine gives it, counts that
// match, no edit or blow lost, no fault reported.
TEST(Walk, KeepsTheFilesTrueInWorldsListingEachFileOnce)
{
    walkProperty(WorldKind::Plain);
}

TEST(Walk, KeepsTheFilesTrueInWorldsListingAFileTwice)
{
    walkProperty(WorldKind::ListedTwice);
}

TEST(Walk, KeepsTheFilesTrueInAnyWorld)
{
    walkProperty(WorldKind::Any);
}

// Two files whose names differ only in letter case, each with a pile of its own, listed by
// one project: each stays its own entry's.
TEST(Walk, KeepsTheFilesTrueInWorldsWithNamesakesInLetterCase)
{
    walkProperty(WorldKind::Namesakes);
}

}
