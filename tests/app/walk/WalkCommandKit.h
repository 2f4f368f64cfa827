#pragma once
// What every step of a walk is made of: the generated answers and chooser picks, the rows it
// picks, and the menu command that is not run while disabled.
#include "CommandIds.h"
#include "Fixtures.h"
#include "SamplingEntry.h"
#include "StoredBytes.h"
#include "UndoStack.h"
#include "WalkExpect.h"
#include "WalkSession.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <ostream>
#include <rapidcheck.h>
#include <rapidcheck/state.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace xoqtest::walk {

using namespace xoq;

struct WalkModel {
    WorldSpec spec;
};
using WalkCommand = rc::state::Command<WalkModel, WalkSession>;

inline std::vector<WalkAnswer> genAnswers()
{
    return *rc::gen::resize(4, rc::gen::container<std::vector<WalkAnswer>>(
                                   rc::gen::element(WalkAnswer::Yes, WalkAnswer::No, WalkAnswer::Cancel)));
}

// One or two chooser results, each a file of the given kinds or Cancel (an empty name).
inline QStringList genPicks(const WalkModel& m, std::initializer_list<Pick> kinds)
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

inline std::string showPicks(const QStringList& picks)
{
    std::string s = " files[";
    for (qsizetype i = 0; i < picks.size(); ++i)
        s += (i ? ", " : "") + (picks[i].isEmpty() ? std::string("Cancel") : picks[i].toStdString());
    return s + "]";
}

inline std::string showAnswers(const std::vector<WalkAnswer>& answers)
{
    std::string s = " answers[";
    for (size_t i = 0; i < answers.size(); ++i)
        s += (i ? "," : "") + std::string(walkAnswerName(answers[i]));
    return s + "]";
}

// A row of the list as a step picks it: by place, or the row of the pile shown, or a row
// whose name is another's in other letter case (the pile shown's namesake first).
struct RowPick {
    static constexpr int kShown = -1, kNamesake = -2;
    int row = 0;
    static RowPick gen()
    {
        return {*rc::gen::weightedOneOf<int>({{3, rc::gen::just(kShown)}, {2, rc::gen::just(kNamesake)}, {5, wholeRange(0, 6)}})};
    }
    // The row in the list as it is now; -1 when there is none.
    int at(const WalkSession& s) const
    {
        const int r = row == kShown ? s.shownRowNow() : row == kNamesake ? s.namesakeRowNow() : row;
        return r >= 0 && r < s.rowsNow() ? r : -1;
    }
    std::string text(const WalkSession* s = nullptr) const
    {
        std::string t = row == kShown ? "row of the pile shown" : row == kNamesake ? "namesake's row" : std::to_string(row);
        if (s && row < 0)
            t += " = " + std::to_string(at(*s));
        return t;
    }
};

// A command that exists to bring files into the project (Add Files, the copies of Save
// Project As) may make the entries' files that were not there: a new file replaces nothing.
// Whatever it replaces needs its own question.
inline std::function<QStringList()> newEntryFiles(const WalkSession& s)
{
    const WalkSession* session = &s;
    const WalkSnapshot before = s.disk();
    return [session, before] {
        QStringList made;
        for (const QString& f : session->entryFilesNow())
            if (!before.find(session->world.rel(QDir::cleanPath(f))))
                made << f;
        return made;
    };
}

// Whether the step's user answered Yes to the question text.
inline bool answeredYes(const WalkPrompt& p, const QString& text)
{
    for (const WalkPrompt::Question& q : p.questions)
        if (!q.withdrawn && q.text == text && q.answer == Prompt::Answer::Yes)
            return true;
    return false;
}

// A command of the menus: not run while its update handler disables it.
struct MenuCommand : WalkCommand {
    std::vector<WalkAnswer> answers;
    QStringList picks;

    MenuCommand()
        : answers(genAnswers())
    {
    }
    MenuCommand(std::vector<WalkAnswer> a, QStringList p)
        : answers(std::move(a))
        , picks(std::move(p))
    {
    }
    virtual const char* name() const = 0;
    virtual CommandId id() const = 0;
    // What it does to the list and to what is shown: by default nothing.
    virtual void expect(WalkExpect& e) const { e.sampledRowFirst(); }
    virtual void prepare(WalkStep&, WalkSession&) const {}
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
        WalkStep step{text(), answers, picks};
        step.expect = [this](WalkExpect& e) { expect(e); };
        prepare(step, s);
        s.step(step, [&] { s.views().run(id()); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

}
