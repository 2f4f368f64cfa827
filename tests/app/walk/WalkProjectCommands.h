#pragma once
// The project's commands: open, new, information, close, save, save as, add files, and
// closing the window.
#include "WalkCommandKit.h"

namespace xoqtest::walk {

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
            // As if opened before: the first of the File menu's recent projects.
            CXoqDoc& d = s.doc();
            d.LoadRecentFiles();
            d.m_Mru.AddProject(s.world.abs(pick));
            s.views().run(ID_RECENT_PROJECT_FIRST);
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

}
