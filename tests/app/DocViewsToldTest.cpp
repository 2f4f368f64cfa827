// The views show what the document holds: whichever command changed the list, its rows, their
// order, the open row or the pile shown, the document tells its views once that command ends.
#include "CommandIds.h"
#include "CommandRouter.h"
#include "DocCommand.h"
#include "DocCommandsSupport.h"

#include <QFile>

using namespace xoq;
using namespace xoqtest;
using A = Prompt::Answer;

namespace {

// Rebuilds its rows and its highlighted row at every update, as the pile list does.
struct RowsView : CDocView {
    const CXoqDoc* doc = nullptr;
    QStringList rows;
    int open = -1;
    int updates = 0;
    void OnInitialUpdate() override {}
    void OnUpdate(CDocView*, intptr_t) override
    {
        ++updates;
        rows.clear();
        for (int i = 0; i < doc->m_Project.m_nEntries; ++i) {
            const CQevFileInfo& e = doc->m_Project.m_arrEntries[size_t(i)];
            rows << CQevPileInfo::FieldText(e.m_szFileName) + (e.m_nValid == 1 ? QStringLiteral(" +") : QStringLiteral(" -"));
        }
        open = doc->m_nCurProjectIndex;
    }
    CCmdTarget* CommandTarget() override { return nullptr; }
};

// The active view of the window as a command target: its menu command changes the list
// through the document, as the pile list's Validity Modification does.
struct ActiveList : CCmdTarget {
    std::function<void()> command;
    ActiveList()
    {
        OnCommand(ID_VALIDITY, [this] { command(); });
    }
};

struct ViewsToldFixture : CmdFixture {
    RowsView rows;
    ViewsToldFixture()
    {
        rows.doc = doc.get();
        doc->AddView(&rows);
    }
    ~ViewsToldFixture() override { doc->RemoveView(&rows); }
    QStringList docRows() const
    {
        QStringList out;
        for (int i = 0; i < doc->m_Project.m_nEntries; ++i) {
            const CQevFileInfo& e = doc->m_Project.m_arrEntries[size_t(i)];
            out << CQevPileInfo::FieldText(e.m_szFileName) + (e.m_nValid == 1 ? QStringLiteral(" +") : QStringLiteral(" -"));
        }
        return out;
    }
};

}

// Each Save Project As into another folder leaves a row out or the pile shown without a file,
// which no step of it tells the views of by itself.
TEST_F(ViewsToldFixture, SaveProjectAsThatLeavesARowOutTellsTheViews)
{
    const struct {
        const char* what;
        int shown;
        const char* gone;  // the file deleted behind the program's back, or none
        bool keptThere;    // P2.QEV stands in the new folder, kept on No
        QStringList rows;
        int open;
    } cases[] = {
        {"a row's file gone", 0, "P2.QEV", false, {"P1.QEV +", "P3.QEV -"}, 0},
        {"a file there kept", 0, nullptr, true, {"P1.QEV +", "P3.QEV -"}, 0},
        {"a row before the one shown left out", 2, "P2.QEV", false, {"P1.QEV +", "P3.QEV -"}, 1},
        {"the pile shown's own file gone", 0, "P1.QEV", false, {"P2.QEV +", "P3.QEV -"}, -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString src = QStringLiteral("src%1").arg(n);
        const QString dst = folder(QStringLiteral("dst%1").arg(n++));
        folder(src);
        for (const char* p : {"P1", "P2", "P3"})
            pile(src + u'/' + QLatin1String(p) + QStringLiteral(".QEV"), PileBytes{.pileNo = p});
        openProject(write(src + QStringLiteral("/A.DLX"), projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}, {"P3.QEV", 0}})));
        if (c.shown != 0) {
            ASSERT_TRUE(doc->OpenProjectFile(c.shown));
        }
        if (c.gone) {
            ASSERT_TRUE(QFile::remove(path(src + u'/' + QLatin1String(c.gone))));
        }
        if (c.keptThere)
            pile(QStringLiteral("dst%1/P2.QEV").arg(n - 1), PileBytes{.pileNo = "theirs"});
        ASSERT_EQ(rows.rows, docRows());
        const int before = rows.updates;
        scripted.clear();
        choose({dst + QStringLiteral("/A.DLX")});
        answer({A::No});
        doc->OnSaveProjectAs();
        EXPECT_EQ(docRows(), c.rows);
        EXPECT_EQ(doc->m_nCurProjectIndex, c.open);
        EXPECT_EQ(rows.rows, docRows()) << "the rows shown";
        EXPECT_EQ(rows.open, doc->m_nCurProjectIndex) << "the row highlighted";
        EXPECT_GT(rows.updates, before);
    }
}

// The commands of the list's rows change it through the document, which tells the views
// once, whoever gave the command.
TEST_F(ViewsToldFixture, AChangeOfTheRowsIsToldOnceWhenTheCommandEnds)
{
    folder("prj");
    for (const char* p : {"P1", "P2", "P3"})
        pile(QStringLiteral("prj/") + QLatin1String(p) + QStringLiteral(".QEV"), PileBytes{.pileNo = p});
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}, {"P3.QEV", 0}})));
    const struct {
        const char* what;
        std::function<void()> command;
    } cases[] = {
        {"a tick", [this] { doc->ToggleEntriesValid({2}); }},
        {"all ticked", [this] { doc->SetAllEntriesValid(0); }},
        {"one set", [this] { doc->SetEntryValid(1, 1); }},
        {"a new order", [this] { doc->ReorderProjectEntries({2, 0, 1}); }},
        {"a rename", [this] { doc->RenameProjectEntry(2, QStringLiteral("R2")); }},
        {"an entry opened", [this] { doc->OpenProjectFile(2); }},
        // As a command that finds the pile shown's file no entry's any more, all else kept.
        {"the open row alone",
         [this] {
             CDocCommand command(*doc);
             doc->m_nCurProjectIndex = -1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = rows.updates;
        const QStringList was = docRows();
        const int wasOpen = doc->m_nCurProjectIndex;
        c.command();
        ASSERT_TRUE(docRows() != was || doc->m_nCurProjectIndex != wasOpen) << "the command changed what is shown";
        EXPECT_EQ(rows.rows, docRows());
        EXPECT_EQ(rows.open, doc->m_nCurProjectIndex);
        EXPECT_GE(rows.updates, before + 1);
    }
    // A command that changes nothing the views show tells them nothing.
    const int before = rows.updates;
    doc->SetEntryValid(0, doc->m_Project.m_arrEntries[0].m_nValid);
    EXPECT_EQ(rows.updates, before);
    run(ID_CLOSE_PROJECT);
    EXPECT_TRUE(rows.rows.isEmpty());
    EXPECT_EQ(rows.open, -1);
}

// In the window a menu command or an accelerator runs through the command router, which
// opens the command on every target of the window's chain and ends it there: the views hear
// of what the command changed when the router ends it, the document's own commands and those
// of the active view alike.
TEST_F(ViewsToldFixture, AMenuCommandThroughTheWindowsChainTellsTheViewsWhenItEnds)
{
    folder("prj");
    for (const char* p : {"P1", "P2", "P3"})
        pile(QStringLiteral("prj/") + QLatin1String(p) + QStringLiteral(".QEV"), PileBytes{.pileNo = p});
    openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}, {"P3.QEV", 0}})));
    ActiveList list;
    const CCommandRouter router([&] { return WindowChain(&list, doc.get(), nullptr, &app); });
    const struct {
        const char* what;
        CommandId id;
        std::function<void()> command;  // the active view's command; none for the document's
    } cases[] = {
        {"the list's tick of a row", ID_VALIDITY, [this] { doc->ToggleEntriesValid({1}); }},
        {"the list's tick of every row", ID_VALIDITY, [this] { doc->SetAllEntriesValid(0); }},
        {"the list's new order", ID_VALIDITY, [this] { doc->ReorderProjectEntries({2, 0, 1}); }},
        {"the list's rename", ID_VALIDITY, [this] { doc->RenameProjectEntry(2, QStringLiteral("R2")); }},
        {"the list's opening of a row", ID_VALIDITY, [this] { doc->OpenProjectFile(2); }},
        {"the open row alone",
         ID_VALIDITY,
         [this] {
             CDocCommand command(*doc);
             doc->m_nCurProjectIndex = -1;
         }},
        {"Close Project", ID_CLOSE_PROJECT, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list.command = c.command;
        const int before = rows.updates;
        const QStringList was = docRows();
        const int wasOpen = doc->m_nCurProjectIndex;
        ASSERT_TRUE(router.Execute(c.id));
        ASSERT_TRUE(docRows() != was || doc->m_nCurProjectIndex != wasOpen) << "the command changed what is shown";
        EXPECT_EQ(rows.rows, docRows()) << "the rows shown";
        EXPECT_EQ(rows.open, doc->m_nCurProjectIndex) << "the row highlighted";
        EXPECT_GE(rows.updates, before + 1);
    }
}
