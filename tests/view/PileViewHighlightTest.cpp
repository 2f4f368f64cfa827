// The pile list's highlight in the program's window, on a copy of the sample project (1-1 to
// 1-4, 1-1 shown): what Remove Files, Delete for ever and Space act on. The user's own choice
// in the list sets it; another entry opened, or another project, puts it on the pile shown's
// row, and so does the loss of a highlighted entry; otherwise it stays with its entries
// wherever they go. Every step goes where the user's would: clicks, keys and the editor on
// the list, menu commands through the window's command router. Each case ends with Delete
// for ever on Shift+Del, which must name and delete the highlighted files and no other.
#include "WaitUntil.h"
#include "ModalAnswer.h"
#include "PileView.h"
#include "app/SamplingEntry.h"
#include "SimBoardFirst.h"
#include "WindowFixture.h"
#include "app/CommandIds.h"
#include "platform/CtrlId.h"

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>

using namespace xoq;
using xoqtest::waitUntil;
using A = Prompt::Answer;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}


// SimBoardFirst stands first among the bases, so it is constructed before the window and destroyed
// after it. The steps of a case reach everything through this one object: the input helpers below,
// the document, the frame and the scripted dialog answers.
struct Highlight : xoqtest::SimBoardFirst, xoqtest::XoqViewWindow {
    CPileView* list = nullptr;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the steps may use board
        // and list without checking them again.
        ASSERT_TRUE(board);
        XoqViewWindow::SetUp();
        list = dynamic_cast<CPileView*>(frame->PileView());
        ASSERT_TRUE(list);
        // With this on, a plain click would do more than choose a row. The cases that click 1-3
        // and still expect 1-1 to be the pile shown need it off.
        doc->m_Settings.m_bSingleClickOpen = 0;
    }

    QString file(const QString& name) const { return dir.filePath(name); }
    QWidget* viewport() const { return list->GetListCtrl().viewport(); }
    // Read from the list's own cells and not from the document's entries, so a list that was not
    // rebuilt after a command shows up as a difference.
    QStringList rows() const
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out << list->GetItemText(r, 1);
        return out;
    }
    // The highlighted rows' files, in row order.
    QStringList lit() const
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            if (list->IsItemSelected(r))
                out << list->GetItemText(r, 1);
        return out;
    }
    // The row of the pile shown, or none.
    QStringList shownRow() const
    {
        // A negative index means that the pile shown is no entry of the project. The upper bound
        // covers a list with fewer rows than the index asks for. Both give an empty list, which
        // compares directly with lit() when nothing is highlighted.
        const int open = doc->m_nCurProjectIndex;
        return open >= 0 && open < list->GetItemCount() ? QStringList{list->GetItemText(open, 1)} : QStringList{};
    }
    // The point is in viewport coordinates: the middle of the column across, the middle of the row
    // down. A column that starts at 60 and is 120 wide gives x = 120. A name that is not listed is
    // reported but does not stop the step, because a fatal assertion cannot be used in a function
    // that returns a value.
    QPoint cell(const QString& name, int column = 1) const
    {
        const int row = int(rows().indexOf(name));
        EXPECT_GE(row, 0) << qPrintable(name);
        QHeaderView* h = list->GetListCtrl().header();
        return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, list->GetItemRect(row).center().y());
    }

    // --- The user's input on the list.
    void click(const QString& name, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, mods, cell(name));
        // A click on the one highlighted row would open its editor a moment later.
        list->GetListCtrl().CancelPendingEdit();
        settle();
    }
    void doubleClick(const QString& name)
    {
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, cell(name));
        settle();
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The event is sent straight to the list control, so the result does not depend on which
        // widget has the keyboard focus at that moment.
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(&list->GetListCtrl(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods);
        QApplication::sendEvent(&list->GetListCtrl(), &release);
        settle();
    }
    // The editor over the row's file name, as a second click on the one highlighted row
    // opens it.
    void startEdit(const QString& name)
    {
        // This makes the row the only one highlighted and drops the edit it may have begun, so
        // only the next click can open the editor.
        click(name);
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, cell(name));
        // The editor comes up from the event loop some time after the click, hence the wait. A
        // failure here leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop their own steps too.
        ASSERT_TRUE(waitUntil([this] { return list->GetEditControl() != nullptr; })) << "no editor opened";
    }
    void endEdit(const QString& typed, int endKey = Qt::Key_Return)
    {
        CLVEdit* edit = list->GetEditControl();
        ASSERT_TRUE(edit);
        // With everything selected the typed text replaces the whole name, extension included:
        // "R2" typed over 1-2.QEV ends as the row R2.QEV, so the rename puts the extension back.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // Return commits the edit and Escape drops it. The editor may be gone after this key, so
        // edit must not be used below.
        QTest::keyClick(edit, Qt::Key(endKey));
        settle();
    }
    void headerClick(int column)
    {
        QHeaderView* h = list->GetListCtrl().header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
        settle();
    }
    void mouseMove(const QPoint& p)
    {
        // A move has no button as its cause but reports the left one as held, which is how Qt
        // describes a move during a drag.
        QMouseEvent e(QEvent::MouseMove, QPointF(p), viewport()->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(viewport(), &e);
    }
    void drag(const QString& from, const QString& onto)
    {
        const QPoint start = cell(from);
        const QPoint end = cell(onto);
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, start);
        // The first move only has to pass the drag threshold: with a start distance of 10 it goes
        // 12 pixels down. The drag must have begun before the pointer goes on to the target row.
        mouseMove(start + QPoint(0, QApplication::startDragDistance() + 2));
        ASSERT_TRUE(list->IsDragging());
        mouseMove(end);
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, end);
        settle();
    }
    // Shift+Del on the list, the remove dialog answered with radio (1313 remove, 1314 delete).
    void shiftDelete(int radio)
    {
        // The answer is set up before the key is sent, because the key call does not return until
        // the dialog is closed. The radio is clicked first, as the second click confirms the
        // choice made. The object must stay in scope until then.
        auto answered = xoqtest::whenModal([radio](QWidget* dlg) {
            findControlAs<QAbstractButton>(dlg, radio)->click();
            findControlAs<QAbstractButton>(dlg, 1)->click();
        });
        key(Qt::Key_Delete, Qt::ShiftModifier);
    }

    // --- The window's commands.
    void menu(CommandId id)
    {
        EXPECT_TRUE(frame->ExecuteCommand(id)) << id;
        settle();
    }
    void saveFileAs(const QString& path)
    {
        // The command asks for the path while it runs, so the answer has to be waiting beforehand.
        scripted.files = {path};
        menu(ID_SAVE_FILE_AS);
    }
    void saveProjectAs(const QString& path)
    {
        // For "copy/Sample.DLX" this makes the folder copy. It also succeeds when the folder is
        // already there, as for a project saved beside itself.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        scripted.files = {path};
        menu(ID_SAVE_PROJECT_AS);
    }
    // The project-information dialog of a new project, named and confirmed.
    static xoqtest::ModalAnswer whenProjectInfoAsked(const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        // The default arguments are evaluated where the function is called, so a failure is
        // reported at the case's line and not here. The caller must hold the result in a variable
        // while the command runs.
        return xoqtest::whenModal(
            [](QWidget* w) {
                findControlAs<QLineEdit>(w, 1041)->setText(QStringLiteral("Site"));
                static_cast<QDialog*>(w)->accept();
            },
            false, file, line);
    }
    // New Project of the files, its information confirmed and the chosen files added.
    void newProject(const QStringList& files)
    {
        // Several files chosen in one dialog are a single answer with the paths separated by line
        // breaks; separate elements would answer separate dialogs.
        scripted.files = {files.join(u'\n')};
        scripted.answers = {A::Yes};
        auto answered = whenProjectInfoAsked();
        menu(ID_NEW_PROJECT);
    }
    // One blow on channel 1 of the pile sampled, numbered pileNo.
    void sampleOneBlow(const char* pileNo)
    {
        CQevPileInfo& h = doc->m_PileFile.m_Header;
        h.m_nChannelMode = 0;
        h.m_nSamples = 1024;
        h.m_nDelayPoints = -100;
        // The whole field is cleared first, so nothing of a longer earlier number remains and the
        // copied text, which comes without its terminator, ends in a zero. pileNo must therefore
        // be shorter than the field.
        std::memset(h.m_szPileNo, 0, sizeof h.m_szPileNo);
        std::memcpy(h.m_szPileNo, pileNo, std::strlen(pileNo));
        doc->m_Settings.m_nAcceptMode = 1;
        key(Qt::Key_A, Qt::AltModifier);
        // Sampling runs on a thread of its own, so the blow is queued only once the board is being
        // read.
        ASSERT_TRUE(board->WaitUntilReading(10000));
        board->QueueBlow(halfSineBlow(), {});
        // The wave has to be counted in the pile file before Alt+X ends the sampling, or the blow
        // could be cut off.
        ASSERT_TRUE(waitUntil([&] { return doc->m_PileFile.m_nWaves == 1; }));
        key(Qt::Key_X, Qt::AltModifier);
        // The thread must have ended before the steps go on to save the pile it was filling.
        ASSERT_TRUE(waitUntil([&] { return !view->m_Sample.m_Link.IsThreadRunning(); }));
    }

    // Delete for ever on Shift+Del, Yes to its question: it names the highlighted files and
    // deletes them, and every other pile file keeps its bytes. The highlighted entries gone,
    // the highlight is the pile shown's row.
    void expectDeleteForEverTakes(const QStringList& names)
    {
        // The project's folder at this moment, not the fixture's: after Save Project As into copy,
        // the files to delete and those to keep are the ones in copy.
        const QDir folder(doc->m_strProjectDir);
        std::map<QString, QByteArray> before;
        // The contents are taken before the deletion, as there is nothing to compare with
        // afterwards. Files in subfolders are not looked at.
        for (const QString& f : folder.entryList({QStringLiteral("*.QEV")}, QDir::Files))
            before[f] = bytesOf(folder.filePath(f));
        // Drops texts and answers left by the steps, so the first text below is the deletion's
        // question and the single Yes goes to it.
        scripted.clear();
        scripted.answers = {A::Yes};
        // A dialog of another pane's may have left that pane the active one: the list's pane
        // is taken up again as the user would, without a click on its rows.
        frame->SetActiveView(list, true);
        shiftDelete(1314);
        // The question is the message followed by one name to a line, in row order: the message,
        // 1-2.QEV, 1-4.QEV for those two rows. If nothing was asked, value(0) is an empty string
        // and the comparison fails without reading past the end.
        EXPECT_EQ(scripted.texts().value(0), CXoqDoc::Msg(80) + u'\n' + names.join(u'\n'));
        for (const auto& [f, bytes] : before) {
            if (names.contains(f)) {
                EXPECT_FALSE(QFile::exists(folder.filePath(f))) << qPrintable(f) << " was to be deleted";
            } else {
                EXPECT_EQ(bytesOf(folder.filePath(f)), bytes) << qPrintable(f) << " was to stay as it was";
            }
        }
        for (const QString& n : names)
            EXPECT_FALSE(rows().contains(n)) << qPrintable(n);
        // Compared with shownRow() and not with a fixed name, so the check also holds when the
        // deleted file was the pile shown, or when the pile shown is no entry and both lists are
        // empty.
        EXPECT_EQ(lit(), shownRow()) << "after the highlighted rows went";
    }
};

// The tables are built before any fixture exists, so the steps capture nothing and get the running
// fixture as their argument.
struct Case {
    const char* name;
    std::function<void(Highlight&)> steps;
    // In row order, as lit() collects them, whatever the order of the clicks.
    QStringList lit;  // the rows highlighted afterwards
};

// GoogleTest finds this through the type's namespace and then prints a failing parameter by its
// name instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct HighlightCase : Highlight, ::testing::WithParamInterface<Case> {};

// These must stay above the tables: objects at namespace scope in one source file are initialized
// in the order of their definitions, and the tables copy these strings.
const QString s11 = QStringLiteral("1-1.QEV"), s12 = QStringLiteral("1-2.QEV"), s13 = QStringLiteral("1-3.QEV"),
              s14 = QStringLiteral("1-4.QEV");

// In each case that starts an edit, the row edited is not the row expected at the end, so a
// highlight that clings to the edited row fails the case.
const Case kFound[] = {
    // The rename's start left the row it edited as the one to highlight after every rebuild.
    {"RenamedThenSavedAsAListedNamesake",
     [](Highlight& t) {
         ASSERT_NO_FATAL_FAILURE(t.startEdit(s12));
         ASSERT_NO_FATAL_FAILURE(t.endEdit(QStringLiteral("R2")));
         t.saveFileAs(t.file(s13));
         // The pile shown, 1-1 in row 0, now carries the name 1-3.QEV, and the row that had this
         // name before is gone: four rows become three.
         EXPECT_EQ(t.rows(), (QStringList{s13, "R2.QEV", s14}));
     },
     {s13}},
    {"RenameRefusedThenSavedAsAListedNamesake",
     [](Highlight& t) {
         ASSERT_NO_FATAL_FAILURE(t.startEdit(s12));
         ASSERT_NO_FATAL_FAILURE(t.endEdit(QStringLiteral("1-3")));
         // The name 1-3 is already listed, so the rename is refused with this one message and row
         // 1 keeps 1-2.QEV, as the rows below confirm.
         EXPECT_EQ(t.scripted.texts(), QStringList{CXoqDoc::Msg(85)});
         t.saveFileAs(t.file(s14));
         EXPECT_EQ(t.rows(), (QStringList{s14, s12, s13}));
     },
     {s14}},
    {"RenameCancelledThenSavedAsAListedNamesake",
     [](Highlight& t) {
         ASSERT_NO_FATAL_FAILURE(t.startEdit(s12));
         ASSERT_NO_FATAL_FAILURE(t.endEdit(QStringLiteral("R2"), Qt::Key_Escape));
         t.saveFileAs(t.file(s13));
     },
     {s13}},
    {"RenameStartedThenTheSameProjectOpened",
     [](Highlight& t) {
         // The editor is still open when the project is opened again, so the list is rebuilt in
         // the middle of an edit.
         ASSERT_NO_FATAL_FAILURE(t.startEdit(s13));
         t.scripted.files = {t.file(QStringLiteral("Sample.DLX"))};
         t.menu(ID_OPEN_PROJECT);
         EXPECT_EQ(t.shownRow(), QStringList{s11});
     },
     {s11}},
    {"TheHighlightedRowRemoved",
     [](Highlight& t) {
         ASSERT_NO_FATAL_FAILURE(t.startEdit(s13));
         ASSERT_NO_FATAL_FAILURE(t.endEdit(QStringLiteral("R3"), Qt::Key_Escape));
         t.shiftDelete(1313);
         EXPECT_EQ(t.rows(), (QStringList{s11, s12, s14}));
         // Radio 1313 takes the entry off the list but leaves its file on the disk.
         EXPECT_TRUE(QFile::exists(t.file(s13)));
     },
     {s11}},
    {"SavedElsewhereLeavingARowOut",
     [](Highlight& t) {
         // 1-4 is row 3 here, but once 1-2 is left out the copied project has only rows 0 to 2, so
         // a remembered row number would no longer fit.
         ASSERT_NO_FATAL_FAILURE(t.startEdit(s14));
         ASSERT_NO_FATAL_FAILURE(t.endEdit(QStringLiteral("R4"), Qt::Key_Escape));
         // With its file gone, 1-2 cannot be copied into the new folder and is left out of the
         // project there.
         ASSERT_TRUE(QFile::remove(t.file(s12)));
         t.saveProjectAs(t.file(QStringLiteral("copy/Sample.DLX")));
         EXPECT_EQ(t.rows(), (QStringList{s11, s13, s14}));
         EXPECT_EQ(t.doc->PileFile(), t.file(QStringLiteral("copy/1-1.QEV")));
     },
     {s11}},
    // Save Project As, then a pile of a folder without a project opened and made a new
    // project, which Save Project saves.
    {"SavedElsewhereThenAPileOpenedAndItsNewProjectSaved",
     [](Highlight& t) {
         t.saveProjectAs(t.file(QStringLiteral("copy/Sample.DLX")));
         ASSERT_TRUE(QDir().mkpath(t.file(QStringLiteral("other"))));
         ASSERT_TRUE(QFile::copy(t.file(s12), t.file(QStringLiteral("other/X.QEV"))));
         ASSERT_TRUE(QFile::copy(t.file(s13), t.file(QStringLiteral("other/Y.QEV"))));
         // Two answers used in order: the pile for Open File, then both piles for the new project
         // made from it.
         t.scripted.files = {t.file(QStringLiteral("other/X.QEV")),
                             t.file(QStringLiteral("other/X.QEV")) + u'\n' + t.file(QStringLiteral("other/Y.QEV"))};
         t.scripted.answers = {A::Yes, A::Yes};  // a new project there; the chosen files
         {
             // The inner scope ends this answer once the command has returned, so it does not
             // reach the save below.
             auto info = Highlight::whenProjectInfoAsked();
             t.menu(ID_OPEN_FILE);
         }
         ASSERT_EQ(t.rows(), (QStringList{"X.QEV", "Y.QEV"}));
         t.scripted.files = {t.file(QStringLiteral("other/Site.DLX"))};
         t.menu(ID_SAVE_PROJECT);
         EXPECT_EQ(t.doc->m_nProjectState, ProjectOnDisk);
     },
     {"X.QEV"}},
};

// Every case begins with 1-1 shown and highlighted. Where 1-1 is expected after a click on another
// row, the highlight has had to come back to it.
const Case kRules[] = {
    // (a) The user's own choice, whether or not it opens anything.
    {"AClickChoosesItsRow", [](Highlight& t) { t.click(s13); }, {s13}},
    {"CtrlClicksChooseSeveralRows",
     [](Highlight& t) {
         t.click(s12);
         t.click(s14, Qt::ControlModifier);
     },
     {s12, s14}},
    {"AShiftClickChoosesARun",
     [](Highlight& t) {
         t.click(s12);
         t.click(s14, Qt::ShiftModifier);
     },
     {s12, s13, s14}},
    {"TheArrowKeysMoveIt",
     [](Highlight& t) {
         t.click(s11);
         // Down moves the highlight from 1-1 to 1-2, and Shift+Down then extends it to 1-3 while
         // 1-2 stays in it.
         t.key(Qt::Key_Down);
         t.key(Qt::Key_Down, Qt::ShiftModifier);
     },
     {s12, s13}},
    {"AnOpeningThatFailsLeavesTheRowChosen",
     [](Highlight& t) {
         QFile damaged(t.file(s13));
         ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
         damaged.write("K4WV3.00 cut short");
         // Closing writes the text out before the double click reads the file. The file still
         // exists, so Delete for ever can take it afterwards; only its contents no longer open as
         // a pile.
         damaged.close();
         t.doubleClick(s13);
         EXPECT_EQ(t.shownRow(), QStringList{s11});
     },
     {s13}},
    // (b) Another entry open: its row.
    {"ADoubleClickOpensItsRow",
     [](Highlight& t) {
         t.click(s12);
         t.doubleClick(s14);
     },
     {s14}},
    {"EnterOpensTheFirstRowChosen",
     [](Highlight& t) {
         t.click(s12);
         t.click(s14, Qt::ControlModifier);
         // With 1-2 and 1-4 highlighted, Enter opens the upper one, and opening it narrows the
         // highlight to that row.
         t.key(Qt::Key_Return);
         EXPECT_EQ(t.shownRow(), QStringList{s12});
     },
     {s12}},
    {"ARecentPileOfTheListOpensItsRow",
     [](Highlight& t) {
         t.doubleClick(s13);  // the recent piles: 1-3, 1-1
         t.click(s14);
         // Opening 1-3 put it at place 0 of the recent piles, which moved 1-1 to place 1.
         t.menu(ID_RECENT_PILE_FIRST + 1);
         EXPECT_EQ(t.shownRow(), QStringList{s11});
     },
     {s11}},
    {"SaveFileAsOntoAListedNamesakeShowsItsRow",
     [](Highlight& t) {
         t.click(s14);
         t.saveFileAs(t.file(s13));
     },
     {s13}},
    {"NewPileLeavesItAndTheSampledPilesRowTakesIt",
     [](Highlight& t) {
         t.click(s13);
         {
             auto settings = xoqtest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
             t.key(Qt::Key_N, Qt::AltModifier);
         }
         ASSERT_EQ(t.doc->m_nPileState, PileAcquired);
         // The new pile has no row to take the highlight to, so it stays until the pile is saved
         // and becomes an entry.
         EXPECT_EQ(t.lit(), QStringList{s13}) << "a pile shown that is no entry leaves the highlight";
         ASSERT_NO_FATAL_FAILURE(t.sampleOneBlow("N-1"));
         // The path has no extension; the row that appears last shows N-1.QEV.
         t.scripted.files = {t.file(QStringLiteral("N-1"))};
         t.key(Qt::Key_S, Qt::AltModifier);
         EXPECT_EQ(t.rows().last(), QStringLiteral("N-1.QEV"));
     },
     {"N-1.QEV"}},
    {"APileFromElsewhereLeavesIt",
     [](Highlight& t) {
         t.click(s13);
         ASSERT_TRUE(QDir().mkpath(t.file(QStringLiteral("away"))));
         const QString away = t.file(QStringLiteral("away/9-9.QEV"));
         ASSERT_TRUE(QFile::copy(t.file(s12), away));
         // Adding the path puts it first among the recent piles, so the first recent command opens
         // it.
         t.doc->m_Mru.AddFile(away);
         t.menu(ID_RECENT_PILE_FIRST);
         ASSERT_EQ(t.doc->PileFile(), away);
         // Since the pile shown has no row, deleting 1-3 afterwards must leave nothing
         // highlighted.
         EXPECT_TRUE(t.shownRow().isEmpty());
     },
     {s13}},
    // (c) A highlighted entry gone, or another project: the pile shown's row.
    {"RemoveFilesOfItTakesItToTheRowShown",
     [](Highlight& t) {
         t.click(s12);
         t.click(s13, Qt::ControlModifier);
         t.shiftDelete(1313);
         EXPECT_EQ(t.rows(), (QStringList{s11, s14}));
     },
     {s11}},
    {"DeleteForEverOfSeveralRowsTakesItToTheRowShown",
     [](Highlight& t) {
         // 1-3 is shown and lies between the two rows chosen. When 1-2 and 1-4 are deleted at the
         // end of the case, the highlight has to move to 1-3 and not to the first row.
         t.doubleClick(s13);
         t.click(s12);
         t.click(s14, Qt::ControlModifier);
     },
     {s12, s14}},
    {"OpeningTheSameProjectAgain",
     [](Highlight& t) {
         t.click(s13);
         t.scripted.files = {t.file(QStringLiteral("Sample.DLX"))};
         t.menu(ID_OPEN_PROJECT);
     },
     {s11}},
    {"ARecentProject",
     [](Highlight& t) {
         t.click(s13);
         t.menu(ID_RECENT_PROJECT_FIRST);
     },
     {s11}},
    {"SaveProjectAsBesideItself",
     [](Highlight& t) {
         t.click(s13);
         t.saveProjectAs(t.file(QStringLiteral("Other.DLX")));
         EXPECT_EQ(t.doc->m_strProjectPath, t.file(QStringLiteral("Other.DLX")));
     },
     {s11}},
    {"SaveProjectAsLeavingItsRowOut",
     [](Highlight& t) {
         t.click(s12);
         ASSERT_TRUE(QFile::remove(t.file(s12)));
         t.saveProjectAs(t.file(QStringLiteral("copy/Sample.DLX")));
     },
     {s11}},
    {"NewProject",
     [](Highlight& t) {
         t.click(s13);
         // The files are listed in the order chosen, and the first of them is the pile shown, so
         // row 0 is 1-4.
         t.newProject({t.file(s14), t.file(s12)});
         EXPECT_EQ(t.rows(), (QStringList{s14, s12}));
     },
     {s14}},
    {"CloseProject",
     [](Highlight& t) {
         t.click(s13);
         t.menu(ID_CLOSE_PROJECT);
         EXPECT_TRUE(t.rows().isEmpty());
     },
     {}},
    // (d) Otherwise it stays with its entries.
    {"ASortMovesItsRow",
     [](Highlight& t) {
         t.click(s12);
         // One Yes for each of the two sorts below.
         t.scripted.answers = {A::Yes, A::Yes};
         t.headerClick(1);
         // The first click sorts ascending, which is the order already there. The second turns it
         // round, so 1-2 goes from row 1 to row 2 and takes the highlight with it.
         t.headerClick(1);
         EXPECT_EQ(t.rows(), (QStringList{s14, s13, s12, s11}));
     },
     {s12}},
    {"ADragMovesItsRow",
     [](Highlight& t) {
         t.click(s12);
         ASSERT_NO_FATAL_FAILURE(t.drag(s12, s14));
         EXPECT_EQ(t.rows(), (QStringList{s11, s13, s14, s12}));
     },
     {s12}},
    {"ARenameOfItsRow",
     [](Highlight& t) {
         ASSERT_NO_FATAL_FAILURE(t.startEdit(s13));
         ASSERT_NO_FATAL_FAILURE(t.endEdit(QStringLiteral("R3")));
         EXPECT_EQ(t.rows(), (QStringList{s11, s12, "R3.QEV", s14}));
     },
     {"R3.QEV"}},
    {"ARenameRefused",
     [](Highlight& t) {
         ASSERT_NO_FATAL_FAILURE(t.startEdit(s12));
         ASSERT_NO_FATAL_FAILURE(t.endEdit(QStringLiteral("1-4")));
         EXPECT_EQ(t.scripted.texts(), QStringList{CXoqDoc::Msg(85)});
     },
     {s12}},
    {"TheRenameOfTheRowShownRefused",
     [](Highlight& t) {
         ASSERT_NO_FATAL_FAILURE(t.startEdit(s11));
         ASSERT_NO_FATAL_FAILURE(t.endEdit(QStringLiteral("R1")));
         // The rename of the pile shown is refused with a message of its own, different from the
         // one for a name already listed.
         EXPECT_EQ(t.scripted.texts(), QStringList{CXoqDoc::Msg(84)});
     },
     {s11}},
    {"AnEditCancelled",
     [](Highlight& t) {
         ASSERT_NO_FATAL_FAILURE(t.startEdit(s12));
         ASSERT_NO_FATAL_FAILURE(t.endEdit(QStringLiteral("R2"), Qt::Key_Escape));
     },
     {s12}},
    {"SpaceTurnsItsRowsOver",
     [](Highlight& t) {
         t.click(s12);
         t.click(s14, Qt::ControlModifier);
         // Kept before the key, because Space turns the flag over and only the change is checked,
         // not a fixed value.
         const int16_t second = t.doc->m_Project.m_arrEntries[1].m_nValid;
         t.key(Qt::Key_Space);
         EXPECT_NE(t.doc->m_Project.m_arrEntries[1].m_nValid, second);
     },
     {s12, s14}},
    {"AddFiles",
     [](Highlight& t) {
         t.click(s13);
         ASSERT_TRUE(QDir().mkpath(t.file(QStringLiteral("more"))));
         ASSERT_TRUE(QFile::copy(t.file(s12), t.file(QStringLiteral("more/M1.QEV"))));
         t.scripted.files = {t.file(QStringLiteral("more/M1.QEV"))};
         t.scripted.answers = {A::Yes};
         t.menu(ID_ADD_FILES);
         EXPECT_EQ(t.rows(), (QStringList{s11, s12, s13, s14, "M1.QEV"}));
     },
     {s13}},
    // The list's own Remove takes only highlighted rows: here the document removes another.
    {"ARemoveOfOtherRows",
     [](Highlight& t) {
         t.click(s13);
         // Index 1 is 1-2, so 1-3 moves up from row 2 to row 1. The call goes past the window's
         // commands, so the step has to let the events run itself.
         t.doc->RemoveFilesFromProject({1}, false);
         t.settle();
         EXPECT_EQ(t.rows(), (QStringList{s11, s13, s14}));
     },
     {s13}},
    {"SaveFileAsRenamingTheRowShown",
     [](Highlight& t) {
         t.click(s13);
         t.saveFileAs(t.file(QStringLiteral("S1.QEV")));
         // S1.QEV was not listed, so no row is dropped: row 0 takes the new name and the others
         // stay.
         EXPECT_EQ(t.rows(), (QStringList{"S1.QEV", s12, s13, s14}));
     },
     {s13}},
    {"Batch",
     [](Highlight& t) {
         t.click(s13);
         // All flags are cleared first, so the batch runs with the first one alone, whatever the
         // settings held.
         std::memset(t.doc->m_Settings.m_BatchFlags, 0, sizeof t.doc->m_Settings.m_BatchFlags);
         t.doc->m_Settings.m_BatchFlags[0] = 1;
         auto batch = xoqtest::whenModal([](QWidget* dlg) { findControlAs<QAbstractButton>(dlg, 1)->click(); });
         t.menu(ID_BATCH);
     },
     {s13}},
    {"FileNamesAsPileNumbers",
     [](Highlight& t) {
         t.click(s13);
         t.scripted.answers = {A::Yes};
         t.menu(ID_FILE_NAMES_AS_PILE_NUMBERS);
     },
     {s13}},
};

TEST_P(HighlightCase, TheHighlightIsWhatDeleteForEverTakes)
{
    const Case& c = GetParam();
    // The starting point the expectations of the cases rest on; without it a case could pass
    // although its steps moved nothing.
    ASSERT_EQ(lit(), QStringList{s11});
    // Texts from opening the project would spoil the cases that compare the whole list of
    // messages.
    scripted.clear();
    // A fatal assertion in the steps leaves only their lambda; the wrapper ends the test as well,
    // so nothing is deleted from a half-finished state.
    ASSERT_NO_FATAL_FAILURE(c.steps(*this));
    ASSERT_EQ(lit(), c.lit);
    // After Close Project there is no row, and so nothing that Shift+Del could name.
    if (!c.lit.isEmpty())
        expectDeleteForEverTakes(c.lit);
}

// GoogleTest accepts only letters, digits and underscores here, and no name twice within a suite,
// so new cases must be named accordingly.
std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Found, HighlightCase, ::testing::ValuesIn(kFound), caseName);
INSTANTIATE_TEST_SUITE_P(Rules, HighlightCase, ::testing::ValuesIn(kRules), caseName);

}
