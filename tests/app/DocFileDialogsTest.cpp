// The file commands through the program's real file dialogs: a bare name typed into the name
// field is the file with the default extension, the save dialogs ask about that file before
// replacing it (No writes nothing, Yes leaves one list entry per file), the open dialogs find
// it, and the dialogs are titled by what they do in the interface's language.
#include "CommandIds.h"
#include "DocCommandsSupport.h"
#include "ModalAnswer.h"
#include "StrayModal.h"
#include "WindowFixture.h"
#include "platform/QtPrompt.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <optional>

using namespace xoq;
using namespace xoqtest;

namespace {

// What the file dialog showed and what was asked in it.
struct DialogSeen {
    bool shown = false;
    QString title;
    QString proposed;  // the name field as the dialog opened
    QString question;  // the overwrite question, when there was one
    bool closed = false;  // the dialog closed by the typed name
};

// Types name into the next file dialog's name field (an empty name keeps the proposed one)
// and presses Enter. With replace set, the dialog must then ask before replacing a file; the
// question is answered Yes or No (*replace). A dialog left open is cancelled afterwards.
ModalAnswer answerFileDialog(const QString& name, std::optional<bool> replace, DialogSeen& seen)
{
    return whenModal([name, replace, &seen](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(dlg) << "not a file dialog: " << w->metaObject()->className();
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(edit);
        seen.shown = true;
        seen.title = dlg->windowTitle();
        seen.proposed = edit->text();
        // As the user types: in the active dialog, into the focused field.
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        edit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
        if (!name.isEmpty()) {
            edit->clear();
            QTest::keyClicks(edit, name);
        }
        std::optional<ModalAnswer> asked;
        if (replace)
            asked = whenModal([&seen, yes = *replace](QWidget* box) {
                auto* mb = qobject_cast<QMessageBox*>(box);
                ASSERT_TRUE(mb) << "not a question: " << box->metaObject()->className();
                seen.question = mb->text();
                mb->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            });
        QTest::keyClick(edit, Qt::Key_Return);
        asked.reset();
        seen.closed = !dlg->isVisible();
    });
}

struct FileDialogs : CmdFixture {
    QtPrompt qt;
    PromptGuard real{&qt};
    StrayModalCloser stray;

    CQevFile stored(const QString& file)
    {
        CQevFile back;
        EXPECT_TRUE(doc->LoadObject(file, back, false)) << qPrintable(file);
        return back;
    }
    QString pileNo(const QString& file) { return CQevPileInfo::FieldText(stored(file).m_Header.m_szPileNo); }
    // A new document on the project prj, what opening it asks answered by the script.
    void openAnew(const QString& prj)
    {
        doc = std::make_unique<CXoqDoc>();
        PromptGuard quiet(&scripted);
        openProject(prj);
    }
};

}

// The first save of a pile just acquired proposes its pile number; Enter on it means 1-1.QEV,
// which the project already holds.
TEST_F(FileDialogs, TheFirstSaveOfAnAcquiredPileAsksBeforeReplacingThePileOfItsNumber)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        const QString prjDir = folder(yes ? "yes" : "no");
        const QString old = write((yes ? "yes" : "no") + QStringLiteral("/1-1.QEV"),
                                  pileFile(PileBytes{.waves = 3, .pileNo = "1-1"}));
        const QString prj = write((yes ? "yes" : "no") + QStringLiteral("/Job.DLX"), projectFile({{"1-1.QEV", 1}}));
        openAnew(prj);
        const QByteArray before = readBytes(old);
        acquire("1-1");
        doc->m_PileFile.m_Header.m_fLength = 21.5f;

        DialogSeen seen;
        {
            const auto answered = answerFileDialog(QString(), yes, seen);
            run(ID_SAVE_FILE);
        }
        EXPECT_EQ(seen.title, "Save As");
        EXPECT_EQ(seen.proposed, "1-1");
        EXPECT_TRUE(seen.question.contains("1-1.QEV")) << qPrintable(seen.question);
        EXPECT_EQ(seen.closed, yes);
        EXPECT_EQ(storedEntries(prj), QStringList{"1-1.QEV"});
        EXPECT_EQ(QDir(prjDir).entryList(QDir::Files), (QStringList{"1-1.QEV", "Job.DLX"})) << "nothing else written";
        if (!yes) {
            EXPECT_EQ(readBytes(old), before);
            EXPECT_EQ(doc->m_nPileState, PileAcquired);
            EXPECT_EQ(doc->m_bPileModified, 1);
        } else {
            EXPECT_EQ(stored(old).m_nWaves, 1);
            EXPECT_EQ(stored(old).m_Header.m_fLength, 21.5f);
            EXPECT_EQ(entryNames(doc->m_Project), QStringList{"1-1.QEV"});
            EXPECT_EQ(doc->m_nCurProjectIndex, 0);
            EXPECT_EQ(doc->m_nPileState, PileOnDisk);
            EXPECT_EQ(doc->GetTitle(), old);
        }
    }
}

TEST_F(FileDialogs, SaveFileAsOverAnotherPileOfTheProjectAsksAndKeepsOneEntryPerFile)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        const QString sub = yes ? "yes" : "no";
        const QString prjDir = folder(sub);
        const QString a = write(sub + "/1-1.QEV", pileFile(PileBytes{.pileNo = "1-1"}));
        const QString b = write(sub + "/1-2.QEV", pileFile(PileBytes{.waves = 2, .pileNo = "1-2"}));
        write(sub + "/1-3.QEV", pileFile(PileBytes{.pileNo = "1-3"}));
        const QString prj = write(sub + "/Job.DLX", projectFile({{"1-1.QEV", 1}, {"1-2.QEV", 0}, {"1-3.QEV", 1}}));
        openAnew(prj);
        ASSERT_EQ(doc->GetTitle(), a);
        doc->m_bProjectModified = 0;
        const QByteArray before = readBytes(b);

        DialogSeen seen;
        {
            const auto answered = answerFileDialog(QStringLiteral("1-2"), yes, seen);
            run(ID_SAVE_FILE_AS);
        }
        EXPECT_EQ(seen.title, "Save As");
        EXPECT_TRUE(seen.question.contains("1-2.QEV")) << qPrintable(seen.question);
        EXPECT_EQ(QDir(prjDir).entryList(QDir::Files), (QStringList{"1-1.QEV", "1-2.QEV", "1-3.QEV", "Job.DLX"}));
        if (!yes) {
            EXPECT_EQ(readBytes(b), before);
            EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"1-1.QEV", "1-2.QEV", "1-3.QEV"}));
            EXPECT_EQ(doc->GetTitle(), a);
            EXPECT_EQ(doc->m_bProjectModified, 0);
        } else {
            EXPECT_EQ(pileNo(b), "1-1");
            // The open pile's entry takes the name; the replaced file's entry goes.
            EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"1-2.QEV", "1-3.QEV"}));
            EXPECT_EQ(doc->m_Project.m_Info.m_nEntryCount, 2);
            EXPECT_EQ(doc->m_Project.m_arrEntries[0].m_nValid, 1);
            EXPECT_EQ(doc->m_nCurProjectIndex, 0);
            EXPECT_EQ(doc->GetTitle(), b);
            EXPECT_EQ(doc->m_bProjectModified, 1);
        }
    }
}

// The last of three saved over the first: the open pile keeps its entry, one place up for the
// entry that went, and the statistics are gathered without it.
TEST_F(FileDialogs, AReplacedEntryBeforeTheOpenPileMovesItsIndex)
{
    const QString prjDir = folder("prj");
    write("prj/1-1.QEV", pileFile(PileBytes{.pileNo = "1-1"}));
    write("prj/1-2.QEV", pileFile(PileBytes{.pileNo = "1-2"}));
    const QString c = write("prj/1-3.QEV", pileFile(PileBytes{.pileNo = "1-3"}));
    const QString prj = write("prj/Job.DLX", projectFile({{"1-1.QEV", 1}, {"1-2.QEV", 1}, {"1-3.QEV", 0}}));
    {
        PromptGuard quiet(&scripted);
        openProject(prj);
        ASSERT_TRUE(doc->OpenProjectFile(2));
    }
    DialogSeen seen;
    {
        const auto answered = answerFileDialog(QStringLiteral("1-1"), true, seen);
        run(ID_SAVE_FILE_AS);
    }
    EXPECT_EQ(pileNo(prjDir + "/1-1.QEV"), "1-3");
    EXPECT_EQ(entryNames(doc->m_Project), (QStringList{"1-2.QEV", "1-1.QEV"}));
    EXPECT_EQ(doc->m_Project.m_arrEntries[1].m_nValid, 0);
    EXPECT_EQ(doc->m_nCurProjectIndex, 1);
    EXPECT_EQ(doc->GetTitle(), prjDir + "/1-1.QEV");
    EXPECT_EQ(readBytes(c), pileFile(PileBytes{.pileNo = "1-3"}));
    // The statistics count the valid piles that are left: 1-2 alone, not the replaced 1-1.
    EXPECT_EQ(doc->m_Project.m_Info.m_nPilesCounted, 1);
    EXPECT_EQ(doc->m_Project.m_nValidCount, 1);
}

TEST_F(FileDialogs, SaveProjectAsOverAnotherProjectFileAsks)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        const QString sub = yes ? "yes" : "no";
        folder(sub);
        write(sub + "/A.QEV", pileFile({}));
        const QString prj = write(sub + "/Job.DLX", projectFile({{"A.QEV", 1}}));
        const QString other = write(sub + "/Other.DLX", projectFile({{"X.QEV", 1}, {"Y.QEV", 0}}, "Old"));
        openAnew(prj);
        doc->m_bProjectModified = 1;
        const QByteArray before = readBytes(other);

        DialogSeen seen;
        {
            const auto answered = answerFileDialog(QStringLiteral("Other"), yes, seen);
            run(ID_SAVE_PROJECT_AS);
        }
        EXPECT_EQ(seen.title, "Save As");
        EXPECT_TRUE(seen.question.contains("Other.DLX")) << qPrintable(seen.question);
        EXPECT_FALSE(QFile::exists(path(sub + "/Other")));
        EXPECT_FALSE(QFile::exists(path(sub + "/Other.DLX.DLX")));
        if (!yes) {
            EXPECT_EQ(readBytes(other), before);
            EXPECT_EQ(doc->m_bProjectModified, 1);
        } else {
            EXPECT_EQ(storedEntries(other), QStringList{"A.QEV"});
            EXPECT_EQ(doc->m_strProjectPath, other);
            EXPECT_EQ(doc->m_bProjectModified, 0);
        }
    }
}

// A bare name in the open dialogs is the file with the default extension; under the Chinese
// interface the dialogs are titled in Chinese.
TEST_F(FileDialogs, TheOpenDialogsOpenABareNameWithTheDefaultExtension)
{
    const QString prjDir = folder("prj");
    write("prj/A.QEV", pileFile(PileBytes{.pileNo = "A"}));
    const QString one = write("prj/1-1.QEV", pileFile(PileBytes{.pileNo = "1-1"}));
    const QString prj = write("prj/Job.DLX", projectFile({{"A.QEV", 1}, {"1-1.QEV", 1}}));
    WriteProfileString("K4Qev", "DefaultDir", prjDir);
    WriteProfileString("K4Prj", "DefaultDir", prjDir);
    struct Case {
        int language;
        CommandId command;
        const char* typed;
        const char* title;
    };
    const Case cases[] = {
        {1, ID_OPEN_FILE, "1-1", "Open"},
        {1, ID_OPEN_PROJECT, "Job", "Open"},
        {0, ID_OPEN_FILE, "1-1", "打开"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        app.m_nLanguageFlag = c.language;
        doc = std::make_unique<CXoqDoc>();
        DialogSeen seen;
        {
            const auto answered = answerFileDialog(QString::fromUtf8(c.typed), std::nullopt, seen);
            run(c.command);
        }
        EXPECT_EQ(seen.title, QString::fromUtf8(c.title));
        EXPECT_TRUE(seen.closed);
        if (c.command == ID_OPEN_FILE) {
            EXPECT_EQ(doc->GetTitle(), one);
            EXPECT_EQ(doc->m_nPileState, PileOnDisk);
        } else {
            EXPECT_EQ(doc->m_strProjectPath, prj);
            EXPECT_EQ(doc->m_nProjectState, ProjectOnDisk);
            EXPECT_EQ(doc->GetTitle(), prjDir + "/A.QEV");
        }
    }

    // A save dialog in Chinese.
    app.m_nLanguageFlag = 0;
    {
        PromptGuard quiet(&scripted);
        openProject(prj);
    }
    DialogSeen seen;
    {
        const auto answered = answerFileDialog(QStringLiteral("B"), std::nullopt, seen);
        run(ID_SAVE_FILE_AS);
    }
    EXPECT_EQ(seen.title, QStringLiteral("另存为"));
    EXPECT_EQ(pileNo(prjDir + "/B.QEV"), "A");
}

namespace {
struct WindowFileDialogs : WindowFixture {
    QtPrompt qt;
    std::optional<PromptGuard> real;
    StrayModalCloser stray;

    void SetUp() override
    {
        WindowFixture::SetUp();
        // The window opens no pile of the project by itself.
        ASSERT_TRUE(doc->m_nPileState != NoPile || doc->OpenProjectFile(0));
        ASSERT_TRUE(enabled(ID_SAVE_FILE_AS));
        qt.setParent(frame);
        real.emplace(&qt);
    }
    void TearDown() override
    {
        real.reset();
        WindowFixture::TearDown();
    }
};
}

// After Yes to replacing a file, the program's window has the keyboard again, its focus where
// it was: a window manager may leave it on no window when the question and the dialog close
// together, and then no menu key or accelerator would reach the program.
TEST_F(WindowFileDialogs, AfterAReplaceQuestionTheWindowHasTheKeyboardAgain)
{
    ASSERT_TRUE(QFile::copy(project(), dir.path() + "/Other.DLX"));
    const struct {
        const char* what;
        CommandId command;
        const char* typed;
        const char* asked;
    } cases[] = {
        {"Save File As", ID_SAVE_FILE_AS, "1-2", "1-2.QEV"},
        {"Save Project As", ID_SAVE_PROJECT_AS, "Other", "Other.DLX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        DialogSeen seen;
        {
            const auto answered = answerFileDialog(QString::fromUtf8(c.typed), true, seen);
            frame->ExecuteCommand(c.command);
        }
        EXPECT_TRUE(seen.question.contains(QString::fromUtf8(c.asked))) << qPrintable(seen.question);
        EXPECT_TRUE(seen.closed);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::activeWindow() == frame && QApplication::focusWidget() == focused; }, 2000));
    }
}
