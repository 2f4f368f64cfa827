#pragma once
// The steps a walk draws: the menus' file commands, the pile list's commands as the list asks
// the document for them, sampling, edits, marks, Undo and Redo, and files changed behind the
// program's back. Each carries its generated answers and chooser picks, and prints itself as
// a readable step.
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
        s.step(step, [&] { s.doc().OnCmdMsg(id(), nullptr); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// Closing the window: the save questions, and when it goes through, nothing more happens.
struct CloseWindow : WalkCommand {
    std::vector<WalkAnswer> answers;
    QStringList picks;
    explicit CloseWindow(const WalkModel& m)
        : answers(genAnswers())
        , picks(genPicks(m, {Pick::NewName, Pick::ListedName, Pick::ProjectTarget}))
    {
    }
    CloseWindow(std::vector<WalkAnswer> a, QStringList p)
        : answers(std::move(a))
        , picks(std::move(p))
    {
    }
    std::string text() const { return "CloseWindow" + showPicks(picks) + showAnswers(answers); }
    void run(const WalkModel&, WalkSession& s) const override
    {
        s.step({text(), answers, picks}, [&] {
            if (s.doc().CanCloseFrame())
                s.close();
        });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// A project of the recent list opened.
struct OpenRecentProject : WalkCommand {
    QString pick;
    std::vector<WalkAnswer> answers;
    explicit OpenRecentProject(const WalkModel& m)
        : answers(genAnswers())
    {
        std::vector<std::string> all;
        for (const QString& c : walkCandidates(m.spec, Pick::Project))
            all.push_back(c.toStdString());
        pick = QString::fromStdString(*rc::gen::elementOf(all));
    }
    OpenRecentProject(QString p, std::vector<WalkAnswer> a)
        : pick(std::move(p))
        , answers(std::move(a))
    {
    }
    std::string text() const { return "OpenRecentProject(" + pick.toStdString() + ")" + showAnswers(answers); }
    void run(const WalkModel&, WalkSession& s) const override
    {
        WalkStep step{text(), answers, {}};
        step.opens = s.world.abs(pick);
        step.expect = [](WalkExpect& e) { e.openProject(); };
        s.step(step, [&] {
            CXoqDoc& d = s.doc();
            d.LoadRecentFiles();
            d.m_Mru.AddProject(s.world.abs(pick));
            d.OpenRecentProject(0);
        });
    }
    void show(std::ostream& os) const override { os << text(); }
};

struct OpenProject : MenuCommand {
    explicit OpenProject(const WalkModel& m) { picks = genPicks(m, {Pick::Project}); }
    OpenProject(QStringList p, std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), std::move(p))
    {
    }
    const char* name() const override { return "OpenProject"; }
    CommandId id() const override { return ID_OPEN_PROJECT; }
    void expect(WalkExpect& e) const override { e.openProject(); }
};

// New Project: the information dialog (a generated name), then the files of the project, or
// none and the question whether to start empty.
struct NewProject : MenuCommand {
    QString projectName;
    explicit NewProject(const WalkModel& m)
    {
        picks = genPicks(m, {Pick::Listed, Pick::Outside, Pick::Damaged});
        projectName = QString::fromLatin1(*rc::gen::element("Job", "A", "B", "C"));
    }
    NewProject(QStringList p, std::vector<WalkAnswer> a, QString name)
        : MenuCommand(std::move(a), std::move(p))
        , projectName(std::move(name))
    {
    }
    const char* name() const override { return "NewProject"; }
    CommandId id() const override { return ID_NEW_PROJECT; }
    void expect(WalkExpect& e) const override { e.newProject(); }
    void prepare(WalkStep& s, WalkSession&) const override { s.projectName = projectName; }
};

// Project Information with a total of piles typed: the list's count, a figure no list of
// the walk reaches, or the field left as it is.
struct ProjectInfo : MenuCommand {
    enum class Total { Kept, Count, Site };
    QString projectName;
    Total total;
    ProjectInfo()
        : projectName(QString::fromLatin1(*rc::gen::element("Job", "A", "B")))
        , total(*rc::gen::element(Total::Kept, Total::Count, Total::Site))
    {
    }
    ProjectInfo(QString name, Total t, std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), {})
        , projectName(std::move(name))
        , total(t)
    {
    }
    const char* name() const override { return "ProjectInfo"; }
    CommandId id() const override { return ID_PROJECT_INFO; }
    void prepare(WalkStep& s, WalkSession& session) const override
    {
        s.typedTotal = total == Total::Kept ? -1 : total == Total::Count ? session.rowsNow() : kWalkTypedTotal + 7;
        s.shown += " named " + projectName.toStdString() + (s.typedTotal >= 0 ? ", total " + std::to_string(s.typedTotal) : "");
        s.projectName = projectName;
    }
};

struct CloseProject : MenuCommand {
    CloseProject() = default;
    explicit CloseProject(std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), {})
    {
    }
    const char* name() const override { return "CloseProject"; }
    CommandId id() const override { return ID_CLOSE_PROJECT; }
    void expect(WalkExpect& e) const override { e.closeProject(); }
};

// A new project's first save asks where its file goes.
struct SaveProject : MenuCommand {
    explicit SaveProject(const WalkModel& m)
    {
        picks = genPicks(m, {Pick::NewName, Pick::ListedName, Pick::OtherFolder, Pick::Project, Pick::Backslash,
                             Pick::TooLong});
    }
    SaveProject(QStringList p, std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), std::move(p))
    {
    }
    const char* name() const override { return "SaveProject"; }
    CommandId id() const override { return ID_SAVE_PROJECT; }
    void prepare(WalkStep& s, WalkSession&) const override
    {
        s.savesPileUnasked = true;
        s.savesProjectUnasked = true;
    }
};

// Save Project As: in its own folder, into B (other piles of the same names), into C, over
// B's project, into a folder that is not there.
struct SaveProjectAs : MenuCommand {
    explicit SaveProjectAs(const WalkModel& m) { picks = genPicks(m, {Pick::ProjectTarget}); }
    SaveProjectAs(QStringList p, std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), std::move(p))
    {
    }
    const char* name() const override { return "SaveProjectAs"; }
    CommandId id() const override { return ID_SAVE_PROJECT_AS; }
    void expect(WalkExpect& e) const override { e.saveProjectAs(); }
    void prepare(WalkStep& s, WalkSession& session) const override
    {
        s.savesPileUnasked = true;
        // The project goes where the user chose, with copies of its files.
        s.consented = newEntryFiles(session);
    }
};

// Add Files: every answer of its question (the chosen files, all of their folder, none).
struct AddFiles : MenuCommand {
    explicit AddFiles(const WalkModel& m) { picks = genPicks(m, {Pick::Listed, Pick::Outside, Pick::Damaged, Pick::Foreign}); }
    AddFiles(QStringList p, std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), std::move(p))
    {
    }
    const char* name() const override { return "AddFiles"; }
    CommandId id() const override { return ID_ADD_FILES; }
    void expect(WalkExpect& e) const override { e.addFiles(); }
    void prepare(WalkStep& s, WalkSession& session) const override { s.consented = newEntryFiles(session); }
};

// A pile from a folder without a project offers a new one: its dialog gets projectName.
struct OpenFile : MenuCommand {
    QString projectName;
    explicit OpenFile(const WalkModel& m)
    {
        picks = genPicks(m, {Pick::Listed, Pick::Outside, Pick::Foreign, Pick::Damaged});
        projectName = QString::fromLatin1(*rc::gen::element("Job", "A", "B", "C"));
    }
    OpenFile(QStringList p, std::vector<WalkAnswer> a, QString name)
        : MenuCommand(std::move(a), std::move(p))
        , projectName(std::move(name))
    {
    }
    const char* name() const override { return "OpenFile"; }
    CommandId id() const override { return ID_OPEN_FILE; }
    void expect(WalkExpect& e) const override { e.openPile(); }
    void prepare(WalkStep& s, WalkSession&) const override { s.projectName = projectName; }
};

struct SaveFile : MenuCommand {
    explicit SaveFile(const WalkModel& m) { picks = genPicks(m, {Pick::NewName, Pick::ListedName, Pick::OtherFolder}); }
    SaveFile(QStringList p, std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), std::move(p))
    {
    }
    const char* name() const override { return "SaveFile"; }
    CommandId id() const override { return ID_SAVE_FILE; }
    void prepare(WalkStep& s, WalkSession&) const override { s.savesPileUnasked = true; }
};

// Save File As: a new name, a listed one, another folder, a typed backslash, a name no
// entry holds.
struct SaveFileAs : MenuCommand {
    explicit SaveFileAs(const WalkModel& m)
    {
        picks = genPicks(m, {Pick::NewName, Pick::ListedName, Pick::OtherFolder, Pick::Backslash, Pick::TooLong});
    }
    SaveFileAs(QStringList p, std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), std::move(p))
    {
    }
    const char* name() const override { return "SaveFileAs"; }
    CommandId id() const override { return ID_SAVE_FILE_AS; }
    void expect(WalkExpect& e) const override { e.saveFileAs(); }
    void prepare(WalkStep& s, WalkSession&) const override { s.givesRowSavedFile = true; }
};

// Statistics work from the files: unsaved edits are asked about first.
struct Statistics : MenuCommand {
    Statistics() = default;
    explicit Statistics(std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), {})
    {
    }
    const char* name() const override { return "Statistics"; }
    CommandId id() const override { return ID_STATISTICS; }
};

// Undo and Redo: a pile they change is marked modified.
struct UndoRedo : MenuCommand {
    bool redo;
    UndoRedo()
        : redo(*rc::gen::arbitrary<bool>())
    {
    }
    UndoRedo(bool r, std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), {})
        , redo(r)
    {
    }
    const char* name() const override { return redo ? "Redo" : "Undo"; }
    CommandId id() const override { return redo ? ID_REDO : ID_UNDO; }
    // The pile as its file would hold it.
    static QByteArray stored(CQevFile pile)
    {
        return storedBytes([&pile](Archive& ar) { pile.Serialize(ar); });
    }
    void prepare(WalkStep& s, WalkSession& session) const override
    {
        const CXoqDoc& d = session.doc();
        const QByteArray before = stored(d.m_PileFile);
        const int16_t waves = d.m_PileFile.m_nWaves;
        s.checked = [&d, before, waves]() -> std::vector<std::string> {
            std::vector<std::string> broken;
            if (stored(d.m_PileFile) != before && d.m_bPileModified != 1)
                broken.push_back("I5 no edit lost: Undo or Redo changed the pile and left it marked unmodified");
            // The walk's history holds no step that adds or deletes a wave: fewer waves after
            // are a blow taken out.
            if (d.m_PileFile.m_nWaves < waves)
                broken.push_back("I5 no blow lost: Undo or Redo took the pile from " + std::to_string(waves) + " waves to " +
                                 std::to_string(d.m_PileFile.m_nWaves));
            return broken;
        };
    }
};

// A row of the project's list opened (a double click): only rows there are.
struct OpenEntry : WalkCommand {
    RowPick row;
    std::vector<WalkAnswer> answers;
    OpenEntry()
        : row(RowPick::gen())
        , answers(genAnswers())
    {
    }
    OpenEntry(RowPick r, std::vector<WalkAnswer> a)
        : row(r)
        , answers(std::move(a))
    {
    }
    std::string text(const WalkSession* s = nullptr) const { return "OpenEntry(" + row.text(s) + ")" + showAnswers(answers); }
    void run(const WalkModel&, WalkSession& s) const override
    {
        const int r = row.at(s);
        if (r < 0)
            return s.skipped(text(&s), QStringLiteral("no such row"));
        WalkStep step{text(&s), answers, {}};
        step.opens = s.entryFilesNow().value(r);
        step.expect = [r](WalkExpect& e) { e.openEntry(r); };
        s.step(step, [&] { s.doc().OpenProjectFile(r); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// The pile list's Remove Files of a row, or Delete for ever: its question deletes the file.
struct RemoveRow : WalkCommand {
    RowPick row;
    bool deleteForEver;
    std::vector<WalkAnswer> answers;
    RemoveRow()
        : row(RowPick::gen())
        , deleteForEver(*rc::gen::weightedElement<bool>({{2, false}, {1, true}}))
        , answers(genAnswers())
    {
    }
    RemoveRow(RowPick r, bool forEver, std::vector<WalkAnswer> a)
        : row(r)
        , deleteForEver(forEver)
        , answers(std::move(a))
    {
    }
    std::string text(const WalkSession* s = nullptr) const
    {
        return std::string(deleteForEver ? "DeleteForEver(" : "RemoveRow(") + row.text(s) + ")" + showAnswers(answers);
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        const int r = row.at(s);
        if (r < 0)
            return s.skipped(text(&s), QStringLiteral("no such row"));
        WalkStep step{text(&s), answers, {}};
        step.expect = [r, forEver = deleteForEver](WalkExpect& e) { e.removeRow(r, forEver); };
        const QString file = s.entryFilesNow().value(r);
        const WalkSession* session = &s;
        const bool forEver = deleteForEver;
        // The user picked the row and said Yes to deleting it: that is its file.
        step.consented = [session, file, forEver] {
            return forEver && answeredYes(session->prompt(), CXoqDoc::Msg(80)) ? QStringList{file} : QStringList{};
        };
        s.step(step, [&] { s.doc().RemoveFilesFromProject({r}, deleteForEver); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// The list's rename of a row's file: a new name, another row's, one differing from it in
// letter case, one too long, one with a folder in it. A sampled pile waiting for its first
// save is saved with the project that follows: its dialog gets the name just typed, the
// row's old name, a new name, another row's, or Cancel.
struct RenameRow : WalkCommand {
    enum class SavePick { Typed, OldName, NewName, Listed, Cancel };
    RowPick row;
    int kind;
    std::vector<SavePick> savePicks;
    std::vector<WalkAnswer> answers;
    RenameRow()
        : row(RowPick::gen())
        , kind(*rc::gen::weightedElement<int>({{3, 0}, {2, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}))
        , savePicks(*rc::gen::resize(2, rc::gen::nonEmpty(rc::gen::container<std::vector<SavePick>>(rc::gen::weightedElement<SavePick>(
              {{3, SavePick::Typed}, {2, SavePick::OldName}, {1, SavePick::NewName}, {1, SavePick::Listed}, {1, SavePick::Cancel}})))))
        , answers(genAnswers())
    {
    }
    RenameRow(RowPick r, int k, std::vector<SavePick> p, std::vector<WalkAnswer> a)
        : row(r)
        , kind(k)
        , savePicks(std::move(p))
        , answers(std::move(a))
    {
    }
    QString typed(const WalkSession& s, int r) const
    {
        const QStringList names = s.entryNamesNow();
        const QString other = names.isEmpty() ? QString() : names[(r + 1) % names.size()];
        switch (kind) {
        case 0:
            return QStringLiteral("R1");
        case 1:
            return QStringLiteral("R2.QEV");
        case 2:
            return other;
        case 3:
            return other.toLower() == other ? other.toUpper() : other.toLower();
        case 4:
            return QString(150, u'R');
        default:
            return QStringLiteral("sub\\R3");
        }
    }
    static const char* savePickName(SavePick p)
    {
        switch (p) {
        case SavePick::Typed:
            return "typed";
        case SavePick::OldName:
            return "old name";
        case SavePick::NewName:
            return "new name";
        case SavePick::Listed:
            return "listed";
        case SavePick::Cancel:
            return "Cancel";
        }
        return "?";
    }
    std::string text(const WalkSession* s = nullptr) const
    {
        std::string t = "RenameRow(" + row.text(s) + ", kind " + std::to_string(kind) + ") save dialog[";
        for (size_t i = 0; i < savePicks.size(); ++i)
            t += (i ? ", " : "") + std::string(savePickName(savePicks[i]));
        return t + "]" + showAnswers(answers);
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        const int r = row.at(s);
        if (r < 0)
            return s.skipped(text(&s), QStringLiteral("no such row"));
        const QString name = typed(s, r);
        const QString dir = s.world.rel(s.knownProjectDir());
        const QString newName = name.contains(u'.') ? name : name + QStringLiteral(".QEV");
        const QString from = s.entryFilesNow().value(r);
        QStringList picks;
        for (const SavePick p : savePicks) {
            switch (p) {
            case SavePick::Typed:
                picks << dir + u'/' + newName;
                break;
            case SavePick::OldName:
                picks << s.world.rel(from);
                break;
            case SavePick::NewName:
                picks << dir + QStringLiteral("/N3");
                break;
            case SavePick::Listed:
                picks << s.world.rel(s.entryFilesNow().value((r + 1) % std::max(1, s.rowsNow())));
                break;
            case SavePick::Cancel:
                picks << QString();
                break;
            }
        }
        WalkStep step{text(&s) + " to \"" + name.left(20).toStdString() + "\"" + showPicks(picks), answers, picks};
        step.expect = [r, name](WalkExpect& e) { e.renameRow(r, name); };
        // The typed name is the user's word for the row's file; the project is then saved.
        const QString to = s.knownProjectDir() + u'/' + newName;
        step.consented = [from, to] { return QStringList{from, to}; };
        step.savesProjectUnasked = true;
        step.savesPileUnasked = true;
        s.step(step, [&] { s.doc().RenameProjectEntry(r, name); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// A sort or a drag in the list: the rows in a new order.
struct ReorderRows : WalkCommand {
    std::vector<int> keys;
    ReorderRows()
        : keys(*rc::gen::container<std::vector<int>>(6, wholeRange(0, 100)))
    {
    }
    explicit ReorderRows(std::vector<int> k)
        : keys(std::move(k))
    {
    }
    std::string text() const
    {
        std::string s = "ReorderRows(keys";
        for (int k : keys)
            s += " " + std::to_string(k);
        return s + ")";
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        const int n = s.rowsNow();
        if (n < 2)
            return s.skipped(text(), QStringLiteral("no rows to order"));
        std::vector<int32_t> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
            return keys[size_t(a) % keys.size()] < keys[size_t(b) % keys.size()];
        });
        WalkStep step{text(), {}, {}};
        step.expect = [order](WalkExpect& e) { e.reorderRows(order); };
        s.step(step, [&] { s.doc().ReorderProjectEntries(order); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// A row ticked valid or invalid.
struct ToggleValid : WalkCommand {
    RowPick row;
    ToggleValid()
        : row(RowPick::gen())
    {
    }
    explicit ToggleValid(RowPick r)
        : row(r)
    {
    }
    std::string text(const WalkSession* s = nullptr) const { return "ToggleValid(" + row.text(s) + ")"; }
    void run(const WalkModel&, WalkSession& s) const override
    {
        const int r = row.at(s);
        if (r < 0)
            return s.skipped(text(&s), QStringLiteral("no such row"));
        WalkStep step{text(&s), {}, {}};
        step.expect = [r](WalkExpect& e) { e.toggleValid(r); };
        s.step(step, [&] { s.doc().ToggleEntriesValid({r}); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// The list's tick of every row valid or invalid at once.
struct AllValid : WalkCommand {
    int16_t valid = *rc::gen::element(int16_t(0), int16_t(1));
    AllValid() = default;
    explicit AllValid(int16_t v)
        : valid(v)
    {
    }
    std::string text() const { return "AllValid(" + std::to_string(valid) + ")"; }
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (!s.projectOpenNow())
            return s.skipped(text(), QStringLiteral("no project"));
        WalkStep step{text(), {}, {}};
        step.expect = [v = valid](WalkExpect& e) { e.allValid(v); };
        s.step(step, [&] { s.doc().SetAllEntriesValid(valid); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// A file dropped on the window: a project is opened as Open Project opens it, a pile or a
// foreign file as Open File does, anything else refused.
struct DropFile : WalkCommand {
    QString pick;
    std::vector<WalkAnswer> answers;
    explicit DropFile(const WalkModel& m)
        : answers(genAnswers())
    {
        std::vector<std::string> all{"C/notes.txt"};
        for (Pick k : {Pick::Project, Pick::Listed, Pick::Outside, Pick::Foreign, Pick::Damaged})
            for (const QString& c : walkCandidates(m.spec, k))
                all.push_back(c.toStdString());
        pick = QString::fromStdString(*rc::gen::elementOf(all));
    }
    DropFile(QString p, std::vector<WalkAnswer> a)
        : pick(std::move(p))
        , answers(std::move(a))
    {
    }
    std::string text() const { return "DropFile(" + pick.toStdString() + ")" + showAnswers(answers); }
    void run(const WalkModel&, WalkSession& s) const override
    {
        WalkStep step{text(), answers, {}};
        step.opens = s.world.abs(pick);
        const int16_t kind = CXoqDoc::GetFileKind(pick);
        step.expect = [kind](WalkExpect& e) {
            if (kind == KindProject)
                e.openProject();
            else if (kind == KindPileFile || kind == KindPteFile)
                e.openPile();
            else
                e.sampledRowFirst();
        };
        s.step(step, [&] { s.doc().OpenDroppedFile(s.world.abs(pick)); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// A file of the recent list opened: the list holds it as if it had been opened before.
struct OpenRecentPile : WalkCommand {
    QString pick;
    std::vector<WalkAnswer> answers;
    explicit OpenRecentPile(const WalkModel& m)
        : answers(genAnswers())
    {
        std::vector<std::string> all;
        for (Pick k : {Pick::Listed, Pick::Outside, Pick::Foreign, Pick::Damaged})
            for (const QString& c : walkCandidates(m.spec, k))
                all.push_back(c.toStdString());
        pick = QString::fromStdString(*rc::gen::elementOf(all));
    }
    OpenRecentPile(QString p, std::vector<WalkAnswer> a)
        : pick(std::move(p))
        , answers(std::move(a))
    {
    }
    std::string text() const { return "OpenRecentPile(" + pick.toStdString() + ")" + showAnswers(answers); }
    void run(const WalkModel&, WalkSession& s) const override
    {
        WalkStep step{text(), answers, {}};
        step.opens = s.world.abs(pick);
        step.expect = [](WalkExpect& e) { e.openRecentPile(); };
        s.step(step, [&] {
            CXoqDoc& d = s.doc();
            d.LoadRecentFiles();
            d.m_Mru.AddFile(s.world.abs(pick));
            d.OpenRecentPile(0);
        });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// New Pile with the board there, and its pile number typed; then its first blow.
struct NewPile : MenuCommand {
    explicit NewPile(const WalkModel& m) { picks = genPicks(m, {Pick::NewName, Pick::ListedName, Pick::OtherFolder}); }
    NewPile(QStringList p, std::vector<WalkAnswer> a)
        : MenuCommand(std::move(a), std::move(p))
    {
    }
    const char* name() const override { return "NewPile"; }
    CommandId id() const override { return ID_NEW_PILE; }
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (!s.enabled(id()))
            return s.skipped(text(), QStringLiteral("disabled"));
        const QString pileNo = s.freshPileNo();
        WalkStep step{text() + " as " + pileNo.toStdString(), answers, picks};
        auto made = std::make_shared<bool>(false);
        step.sampled = [made] { return *made; };
        step.expect = [made](WalkExpect& e) { e.newPile([made] { return *made; }); };
        s.step(step, [&] {
            SetBoardProbe([] { return true; });
            *made = s.doc().OnNewPile();
            SetBoardProbe([] { return false; });
            if (!*made)
                return;
            CQevPileInfo::SetField(s.doc().m_PileFile.m_Header.m_szPileNo, pileNo);
            storeBlow(s);
        });
    }
    // A blow as the board gives it: the header's samples, a pulse near the start.
    static void storeBlow(WalkSession& s)
    {
        CXoqDoc& d = s.doc();
        CPileData w;
        w.m_nSamples = std::max<int16_t>(d.m_PileFile.m_Header.m_nSamples, 16);
        w.m_arrSamples.assign(size_t(w.m_nSamples), 0.0f);
        w.m_arrSamples[8] = 1.0f;
        d.m_PileFile.m_arrRaw.push_back(w);
        d.m_PileFile.m_arrProcessed.push_back(w);
        d.m_PileFile.m_nWaves += 1;
        d.m_PileFile.m_Header.m_nBlowCount += 1;
        d.BlowStored();
    }
};

// Another blow into the acquired pile, as the sampling view stores it.
struct Blow : WalkCommand {
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (s.doc().m_nPileState != PileAcquired)
            return s.skipped("Blow", QStringLiteral("no acquired pile"));
        s.step({"Blow", {}, {}}, [&] { NewPile::storeBlow(s); });
    }
    void show(std::ostream& os) const override { os << "Blow"; }
};

// File Names as Pile Numbers: after its question the entries' files are rewritten.
struct PileNumbers : WalkCommand {
    std::vector<WalkAnswer> answers;
    PileNumbers()
        : answers(genAnswers())
    {
    }
    explicit PileNumbers(std::vector<WalkAnswer> a)
        : answers(std::move(a))
    {
    }
    std::string text() const { return "FileNamesAsPileNumbers" + showAnswers(answers); }
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (!s.enabled(ID_FILE_NAMES_AS_PILE_NUMBERS) || !s.projectOpenNow())
            return s.skipped(text(), QStringLiteral("disabled"));
        WalkStep step{text(), answers, {}};
        step.expect = [](WalkExpect& e) { e.pileNumbers(); };
        const QStringList files = s.entryFilesNow();
        const WalkSession* session = &s;
        step.consented = [session, files] {
            return answeredYes(session->prompt(), QString::fromUtf8("是否确实将所有桩的桩号改为文件名称？")) ? files : QStringList{};
        };
        s.step(step, [&] { s.doc().PileNumbersFromFileNames(); });
    }
    void show(std::ostream& os) const override { os << text(); }
};

// Batch with chosen groups, its dialog confirmed: every other entry's file is rewritten.
struct Batch : WalkCommand {
    std::vector<bool> groups;
    bool lock;
    Batch()
        : groups(*rc::gen::container<std::vector<bool>>(12, rc::gen::arbitrary<bool>()))
        , lock(*rc::gen::arbitrary<bool>())
    {
    }
    Batch(std::vector<bool> g, bool l)
        : groups(std::move(g))
        , lock(l)
    {
    }
    std::string text() const
    {
        std::string s = "Batch(groups";
        for (size_t i = 0; i < groups.size(); ++i)
            if (groups[i])
                s += " " + std::to_string(i);
        return s + (lock ? ", locked)" : ")");
    }
    void run(const WalkModel&, WalkSession& s) const override
    {
        if (!s.enabled(ID_BATCH))
            return s.skipped(text(), QStringLiteral("disabled"));
        WalkStep step{text(), {}, {}};
        const QStringList files = s.entryFilesNow();
        step.consented = [files] { return files; };
        uint8_t flags[16] = {};
        for (size_t i = 0; i < groups.size() && i < 16; ++i)
            flags[i] = groups[i] ? 1 : 0;
        const bool reprocess = (groups[5] && groups[6]) || (groups[5] != groups[6] && lock) || groups[8];
        s.step(step, [&] { s.doc().BatchFiles(flags, lock, false, reprocess); });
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
        s.step({"Edit other pile type = " + token.toStdString(), {}, {}}, [&] {
            CXoqDoc& d = s.doc();
            char* f = d.m_PileFile.m_Header.m_szOtherPileType;
            std::memset(f, 0, sizeof d.m_PileFile.m_Header.m_szOtherPileType);
            std::memcpy(f, token.constData(), size_t(token.size()));
            d.MarkPileEdited();
            d.UpdateAllViews(nullptr);
            s.edited(token);
        });
    }
    void show(std::ostream& os) const override { os << "Edit"; }
};

// A processing step (the amplification up, as F5 does): a snapshot first, then the change.
struct Step : WalkCommand {
    void run(const WalkModel&, WalkSession& s) const override
    {
        CXoqDoc& d = s.doc();
        if (d.m_nPileState == NoPile || d.m_PileFile.m_nWaves <= 0)
            return s.skipped("Step", QStringLiteral("no wave shown"));
        s.step({"Step amplification up", {}, {}}, [&] {
            d.m_pUndo->Push(d);
            d.m_PileFile.m_Header.m_fAmpFactor *= 1.5f;
            for (CPileData& w : d.m_PileFile.m_arrProcessed)
                for (float& x : w.m_arrSamples)
                    x *= 1.5f;
            d.MarkPileEdited();
            d.UpdateAllViews(nullptr);
        });
    }
    void show(std::ostream& os) const override { os << "Step"; }
};

// A mark on the current wave: a snapshot, the wave's head moved, its entry made valid.
struct Mark : WalkCommand {
    void run(const WalkModel&, WalkSession& s) const override
    {
        CXoqDoc& d = s.doc();
        if (d.m_nPileState == NoPile || d.m_PileFile.m_arrProcessed.empty())
            return s.skipped("Mark", QStringLiteral("no wave shown"));
        WalkStep step{"Mark the pile head", {}, {}};
        step.expect = [](WalkExpect& e) { e.markShownRow(); };
        s.step(step, [&] {
            d.m_pUndo->Push(d);
            d.m_PileFile.m_arrProcessed[0].m_fHeadTime += 0.25f;
            d.MarkShownEntryValid();
            d.MarkPileEdited();
            d.UpdateAllViews(nullptr);
        });
    }
    void show(std::ostream& os) const override { os << "Mark"; }
};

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
