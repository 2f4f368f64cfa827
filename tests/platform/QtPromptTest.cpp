// What the prompt service's boxes and file dialogs decide, answered by keys as the user would:
// the caption, the button Enter takes, the answer Esc gives, and the default extension that a
// typed name gets before the dialog checks it.
#include "ModalAnswer.h"
#include "StrayModal.h"
#include "QtPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

// Presses key on the box as it opened, without moving the focus first; false when the box is
// no message box or never takes the focus.
bool pressOnBox(QWidget* shown, Qt::Key key, QString* title)
{
    auto* box = qobject_cast<QMessageBox*>(shown);
    if (!box)
        return false;
    *title = box->windowTitle();
    box->activateWindow();
    if (!QTest::qWaitForWindowActive(box) || !QTest::qWaitFor([box] { return box->isAncestorOf(QApplication::focusWidget()); }))
        return false;
    QTest::keyClick(QApplication::focusWidget(), key);
    return true;
}

// How a name gets into the field: keys type Latin-1 only, and a very long one is pasted.
enum class Entry { Typed, Pasted };

// Types name into the file dialog's name field and presses Enter.
bool typeName(QWidget* shown, const QString& name, QString* title, Entry entry = Entry::Typed)
{
    auto* dlg = qobject_cast<QFileDialog*>(shown);
    if (!dlg)
        return false;
    *title = dlg->windowTitle();
    auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit)
        return false;
    // As the user types: in the active dialog, into the focused field.
    dlg->activateWindow();
    edit->setFocus();
    if (!QTest::qWaitForWindowActive(dlg) || !QTest::qWaitFor([edit] { return edit->hasFocus(); }))
        return false;
    edit->clear();
    if (entry == Entry::Typed)
        QTest::keyClicks(edit, name);
    else
        edit->insert(name);
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}

// Answers the next question, the replace question of a file dialog, Yes or No; its text goes
// to *question.
xoqtest::ModalAnswer answerQuestion(bool yes, QString* question = nullptr,
                                    const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    return xoqtest::whenModal(
        [yes, question](QWidget* box) {
            auto* mb = qobject_cast<QMessageBox*>(box);
            ASSERT_TRUE(mb) << "not a question: " << box->metaObject()->className();
            if (question)
                *question = mb->text();
            mb->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        },
        false, file, line);
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

}

TEST(QtPrompt, EnterTakesTheAskedDefaultAndEscTheSafeAnswer)
{
    using B = Prompt::Buttons;
    using A = Prompt::Answer;
    struct Case {
        const char* name;
        B buttons;
        std::optional<A> asked;
        Qt::Key key;
        A answer;
    };
    const Case cases[] = {
        {"Yes/No, Enter", B::YesNo, std::nullopt, Qt::Key_Return, A::Yes},
        {"Yes/No defaulting to No, Enter", B::YesNo, A::No, Qt::Key_Return, A::No},
        {"Yes/No, Esc", B::YesNo, std::nullopt, Qt::Key_Escape, A::No},
        {"Yes/No defaulting to Yes, Esc", B::YesNo, A::Yes, Qt::Key_Escape, A::No},
        {"Yes/No/Cancel, Enter", B::YesNoCancel, std::nullopt, Qt::Key_Return, A::Yes},
        {"Yes/No/Cancel defaulting to No, Enter", B::YesNoCancel, A::No, Qt::Key_Return, A::No},
        {"Yes/No/Cancel defaulting to No, Esc", B::YesNoCancel, A::No, Qt::Key_Escape, A::Cancel},
        {"OK/Cancel, Enter", B::OkCancel, std::nullopt, Qt::Key_Return, A::Ok},
        {"OK/Cancel defaulting to Cancel, Enter", B::OkCancel, A::Cancel, Qt::Key_Return, A::Cancel},
        {"OK/Cancel, Esc", B::OkCancel, std::nullopt, Qt::Key_Escape, A::Cancel},
        {"a default the box lacks gives the first", B::YesNo, A::Ok, Qt::Key_Return, A::Yes},
    };
    QtPrompt qt;
    Prompt& p = qt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool pressed = false;
        QString title;
        const auto answered = xoqtest::whenModal([&](QWidget* w) { pressed = pressOnBox(w, c.key, &title); });
        const Prompt::Answer answer = p.ask(QStringLiteral("Stop the upload and exit?"), c.buttons,
                                            Prompt::Icon::Question, c.asked);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(int(answer), int(c.answer));
        EXPECT_EQ(title, "xoq");
    }
}

// A question about something that ends while it shows goes away unanswered once it has ended;
// one about something already over is not shown; while it lasts, the question is answered.
TEST(QtPrompt, AQuestionGoesAwayWhenWhatItAsksAboutEnds)
{
    QtPrompt qt;
    Prompt& p = qt;
    bool running = true;
    bool seen = false;
    bool stillShownWhileRunning = false;
    {
        const auto answered = xoqtest::whenModal([&](QWidget* w) {
            seen = qobject_cast<QMessageBox*>(w) != nullptr;
            QTest::qWait(250);  // a few looks at whether it is still asked
            stillShownWhileRunning = w->isVisible();
            running = false;
            (void)QTest::qWaitFor([w] { return !w->isVisible(); }, 2000);
        });
        const std::optional<Prompt::Answer> answer =
            p.askWhile(QStringLiteral("Stop the upload and exit?"), Prompt::Buttons::YesNo, Prompt::Icon::Question,
                       Prompt::Answer::No, [&] { return running; });
        EXPECT_TRUE(seen);
        EXPECT_TRUE(stillShownWhileRunning);
        EXPECT_FALSE(answer.has_value()) << "answered " << int(*answer);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // Over before it was asked: nothing shows.
    bool shown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            box->reject();
        }
    });
    watch.start(1);
    EXPECT_FALSE(p.askWhile(QStringLiteral("Stop the upload and exit?"), Prompt::Buttons::YesNo,
                            Prompt::Icon::Question, Prompt::Answer::No, [] { return false; })
                     .has_value());
    QTest::qWait(20);
    watch.stop();
    EXPECT_FALSE(shown);

    // Still going on: the user's answer counts.
    bool pressed = false;
    QString title;
    const auto answered = xoqtest::whenModal([&](QWidget* w) { pressed = pressOnBox(w, Qt::Key_Return, &title); });
    const std::optional<Prompt::Answer> answer =
        p.askWhile(QStringLiteral("Stop the upload and exit?"), Prompt::Buttons::YesNo, Prompt::Icon::Question,
                   Prompt::Answer::No, [] { return true; });
    EXPECT_TRUE(pressed);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(int(*answer), int(Prompt::Answer::No));
}

TEST(QtPrompt, EnterOrEscClosesAMessage)
{
    QtPrompt qt;
    Prompt& p = qt;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        bool closed = false;
        QString title;
        const auto answered = xoqtest::whenModal([&](QWidget* w) {
            // What the key left open is the failure, not the closing that whenModal does.
            closed = pressOnBox(w, key, &title) && !w->isVisible();
        });
        p.message(QStringLiteral("Please enter a number!"), Prompt::Icon::Warning);
        EXPECT_TRUE(closed) << key;
        EXPECT_EQ(title, "xoq");
    }
}

// A bare name typed into the save dialog is asked about, and given back, with the default
// extension: the existing 1-1.QEV is named in the question, No keeps the dialog open, Yes
// gives the file. Without a caption the dialog is titled by what it does.
TEST(QtPrompt, TheSaveDialogAsksAboutTheNameWithItsDefaultExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeText(dir.filePath("1-1.QEV"), "pile"));
    QtPrompt qt;
    Prompt& p = qt;
    const xoqtest::StrayModalCloser stray;
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "Yes" : "No");
        QString title, question;
        bool typed = false;
        bool stillOpen = false;
        const auto answered = xoqtest::whenModal([&](QWidget* w) {
            const auto asked = answerQuestion(replace, &question);
            typed = typeName(w, QStringLiteral("1-1"), &title);
            QTest::qWait(20);
            stillOpen = w->isVisible();
        });
        const QString chosen = p.chooseSaveFile(QString(), dir.filePath("P1"), QStringLiteral("Pile File (*.QEV)|*.QEV||"),
                                                QStringLiteral("QEV"));
        EXPECT_TRUE(typed);
        EXPECT_EQ(title, "Save As");
        EXPECT_TRUE(question.contains("1-1.QEV")) << qPrintable(question);
        EXPECT_EQ(stillOpen, !replace);
        EXPECT_EQ(chosen, replace ? dir.filePath("1-1.QEV") : QString());
    }

    // A name not there yet comes back with the extension, unasked; the caller's caption is kept.
    QString title;
    const auto answered = xoqtest::whenModal([&](QWidget* w) { typeName(w, QStringLiteral("1-2"), &title); });
    EXPECT_EQ(p.chooseSaveFile(QStringLiteral("另存为"), dir.path(), QStringLiteral("Pile File (*.QEV)|*.QEV||"),
                               QStringLiteral("QEV")),
              dir.filePath("1-2.QEV"));
    EXPECT_EQ(title, QStringLiteral("另存为"));
}

TEST(QtPrompt, TheOpenDialogsFindABareNameByTheDefaultExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeText(dir.filePath("1-1.QEV"), "pile"));
    QtPrompt qt;
    Prompt& p = qt;
    const xoqtest::StrayModalCloser stray;
    QString title;
    {
        const auto answered = xoqtest::whenModal([&](QWidget* w) { typeName(w, QStringLiteral("1-1"), &title); });
        EXPECT_EQ(p.chooseOpenFile(QString(), dir.path(), QStringLiteral("Pile File (*.QEV)|*.QEV||"), QStringLiteral("QEV")),
                  dir.filePath("1-1.QEV"));
        EXPECT_EQ(title, "Open");
    }
    {
        const auto answered = xoqtest::whenModal([&](QWidget* w) { typeName(w, QStringLiteral("1-1"), &title); });
        EXPECT_EQ(p.chooseOpenFiles(QString(), dir.path(), QStringLiteral("Pile File (*.QEV)|*.QEV||"), QStringLiteral("QEV")),
                  QStringList{dir.filePath("1-1.QEV")});
    }
}

// The replace question names the file that will be written, whatever the name looks like. A
// typed '\' ends a folder as '/' does, as everywhere else in the program: "x.y\z" is z.QEV in
// the folder x.y, and ".\1-2" and "sub\..\1-2" (no sub needed) are the 1-2.QEV here. No keeps
// the dialog open; Yes gives back the file's clean path.
TEST(QtPrompt, TheReplaceQuestionNamesTheFileGivenBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("x.y")));
    const struct {
        const char* typed;
        const char* file;  // in the folder, there already
        const char* name;  // as the question names it
    } cases[] = {
        {"1-1", "1-1.QEV", "1-1.QEV"},
        {"x.y\\z", "x.y/z.QEV", "z.QEV"},
        {"a.b", "a.b", "a.b"},
        {".\\1-2", "1-2.QEV", "1-2.QEV"},
        {"sub\\..\\1-2", "1-2.QEV", "1-2.QEV"},
    };
    QtPrompt qt;
    Prompt& p = qt;
    const xoqtest::StrayModalCloser stray;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(writeText(dir.filePath(c.file), "pile"));
        QString title, refused, question;
        bool typed = false;
        bool openAfterNo = false;
        const auto answered = xoqtest::whenModal([&](QWidget* w) {
            {
                const auto asked = answerQuestion(false, &refused);
                typed = typeName(w, QString::fromUtf8(c.typed), &title);
            }
            openAfterNo = w->isVisible();
            const auto asked = answerQuestion(true, &question);
            typed = typeName(w, QString::fromUtf8(c.typed), &title) && typed;
        });
        const QString chosen = p.chooseSaveFile(QString(), dir.path(), QStringLiteral("Pile File (*.QEV)|*.QEV||"),
                                                QStringLiteral("QEV"));
        EXPECT_TRUE(typed);
        const QString expected = QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(c.name);
        EXPECT_EQ(refused, expected);
        EXPECT_TRUE(openAfterNo);
        EXPECT_EQ(question, expected);
        EXPECT_EQ(chosen, dir.filePath(c.file));
    }
}

// A name typed as a folder that is not there is given back as a folder, never as a file of
// that name without an extension.
TEST(QtPrompt, ASaveDialogGivesAFolderNameBackAsAFolder)
{
    QTemporaryDir dir;
    QtPrompt qt;
    Prompt& p = qt;
    const xoqtest::StrayModalCloser stray;
    for (const char* typed : {"nosub\\", "nosub/", "nosub\\."}) {
        SCOPED_TRACE(typed);
        QString title;
        bool done = false;
        const auto answered =
            xoqtest::whenModal([&](QWidget* w) { done = typeName(w, QString::fromUtf8(typed), &title); });
        const QString chosen = p.chooseSaveFile(QString(), dir.path(), QStringLiteral("Pile File (*.QEV)|*.QEV||"),
                                                QStringLiteral("QEV"));
        EXPECT_TRUE(done);
        EXPECT_EQ(chosen, dir.filePath("nosub") + u'/');
    }
}

// The open dialogs take a typed '\' as the end of a folder too, one name or many.
TEST(QtPrompt, TheOpenDialogsTakeABackslashAsAFolderEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(writeText(dir.filePath("1-1.QEV"), "pile"));
    ASSERT_TRUE(writeText(dir.filePath("sub/1-2.QEV"), "pile"));
    const struct {
        const char* typed;
        bool many;
        QStringList files;  // in the folder
    } cases[] = {
        {".\\1-1", false, {"1-1.QEV"}},
        {"sub\\1-2", false, {"sub/1-2.QEV"}},
        {"sub\\..\\1-1.QEV", false, {"1-1.QEV"}},
        {"\"sub\\1-2\" \".\\1-1\"", true, {"sub/1-2.QEV", "1-1.QEV"}},
    };
    QtPrompt qt;
    Prompt& p = qt;
    const xoqtest::StrayModalCloser stray;
    const QString filter = QStringLiteral("Pile File (*.QEV)|*.QEV||");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString title;
        bool typed = false;
        const auto answered =
            xoqtest::whenModal([&](QWidget* w) { typed = typeName(w, QString::fromUtf8(c.typed), &title); });
        const QString ext = QStringLiteral("QEV");
        const QStringList chosen = c.many ? p.chooseOpenFiles(QString(), dir.path(), filter, ext)
                                          : QStringList{p.chooseOpenFile(QString(), dir.path(), filter, ext)};
        EXPECT_TRUE(typed);
        QStringList expected;
        for (const QString& f : c.files)
            expected << dir.filePath(f);
        EXPECT_EQ(chosen, expected);
    }
}

// A name longer than the file system takes (in bytes, so fewer Chinese characters do), or a
// path longer than it takes, is not given back, and the user is told why: Qt's own dialog
// would do nothing at all. The dialog stays open with the name as typed, the keys in its
// name field again. Up to the limit the name is given back.
TEST(QtPrompt, TheSaveDialogSaysWhenANameIsTooLong)
{
    QTemporaryDir dir;
    const QString deep = QString(200, u'd').append(u'/').repeated(21) + u'f';  // 4221 bytes, each step fits
    const QString piles(85, QChar(0x6869));                                     // three bytes each
    const struct {
        const char* what;
        QString typed;
        Entry entry;
        QString told;  // the too long part named in the message; empty when the name is taken
    } cases[] = {
        {"256 bytes", QString(252, u'a'), Entry::Typed, QString(252, u'a') + ".QEV"},
        {"259 bytes in 89 characters", piles, Entry::Pasted, piles + ".QEV"},
        {"a path of 4221 bytes", deep, Entry::Pasted, dir.filePath(deep + ".QEV")},
        {"255 bytes", QString(251, u'b'), Entry::Typed, QString()},
        {"244 bytes", QString(240, u'c'), Entry::Typed, QString()},
    };
    QtPrompt qt;
    Prompt& p = qt;
    const xoqtest::StrayModalCloser stray;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString title, boxTitle, text, field;
        bool typed = false;
        bool oneOk = false;
        bool openAfter = false;
        bool keysBack = false;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        const auto answered = xoqtest::whenModal([&](QWidget* w) {
            if (c.told.isEmpty()) {
                typed = typeName(w, c.typed, &title, c.entry);
                return;
            }
            {
                const auto told = xoqtest::whenModal([&](QWidget* shown) {
                    auto* box = qobject_cast<QMessageBox*>(shown);
                    ASSERT_TRUE(box) << "not a message: " << shown->metaObject()->className();
                    boxTitle = box->windowTitle();
                    text = box->text();
                    icon = box->icon();
                    oneOk = box->buttons().size() == 1 && box->button(QMessageBox::Ok);
                    box->button(QMessageBox::Ok)->click();
                });
                typed = typeName(w, c.typed, &title, c.entry);
            }
            auto* edit = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            openAfter = w->isVisible();
            field = edit->text();
            keysBack = QTest::qWaitFor(
                [&] { return QApplication::activeWindow() == w && QApplication::focusWidget() == edit; }, 1000);
            qobject_cast<QDialog*>(w)->reject();
        });
        const QString chosen = p.chooseSaveFile(QString(), dir.path(), QStringLiteral("Pile File (*.QEV)|*.QEV||"),
                                                QStringLiteral("QEV"));
        EXPECT_TRUE(typed);
        if (c.told.isEmpty()) {
            EXPECT_EQ(chosen, dir.filePath(c.typed + ".QEV"));
            continue;
        }
        // The name by its two ends, so that the box stays small enough to show the reason.
        EXPECT_EQ(text, c.told.left(24) + QChar(0x2026) + c.told.right(24) + "\nThe file name is too long.");
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_TRUE(oneOk);
        EXPECT_EQ(boxTitle, title);
        EXPECT_TRUE(openAfter);
        EXPECT_EQ(field, c.typed);
        EXPECT_TRUE(keysBack);
        EXPECT_EQ(chosen, QString());
    }
}

// When a box or a file dialog closes, the window it came from is active again with the focus
// where it was, as is the file dialog after No to its replace question: a window manager may
// leave the keyboard on no window, and the offscreen screen does.
TEST(QtPrompt, TheWindowItCameFromIsActiveAgainWithItsFocus)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeText(dir.filePath("1-1.QEV"), "pile"));
    QWidget window;
    new QLineEdit(&window);  // where the focus would go first
    auto* second = new QLineEdit(&window);
    second->move(0, 40);
    window.show();
    QtPrompt qt(&window);
    Prompt& p = qt;
    const xoqtest::StrayModalCloser stray;
    const QString filter = QStringLiteral("Pile File (*.QEV)|*.QEV||");
    const QString ext = QStringLiteral("QEV");

    struct Case {
        const char* what;
        std::function<void(QWidget*)> answer;  // on the modal window
        std::function<void()> run;
    };
    bool dialogBackAfterNo = false;
    const Case cases[] = {
        {"a message", [](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); },
         [&] { p.message(QStringLiteral("Please enter a number!"), Prompt::Icon::Warning); }},
        {"a question", [](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); },
         [&] { p.ask(QStringLiteral("Save?"), Prompt::Buttons::YesNo); }},
        {"a question that went away", [](QWidget*) {},
         [&] {
             int looks = 0;
             p.askWhile(QStringLiteral("Stop?"), Prompt::Buttons::YesNo, Prompt::Icon::Question, Prompt::Answer::No,
                        [&] { return ++looks < 3; });
         }},
        {"Save As with Yes to replacing",
         [&](QWidget* w) {
             const auto asked = answerQuestion(true);
             QString title;
             typeName(w, QStringLiteral("1-1"), &title);
         },
         [&] { p.chooseSaveFile(QString(), dir.path(), filter, ext); }},
        {"Save As with No to replacing, then Cancel",
         [&](QWidget* w) {
             auto* edit = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
             const auto asked = answerQuestion(false);
             QString title;
             typeName(w, QStringLiteral("1-1"), &title);
             dialogBackAfterNo = QTest::qWaitFor(
                 [&] { return QApplication::activeWindow() == w && QApplication::focusWidget() == edit; }, 1000);
             qobject_cast<QDialog*>(w)->reject();
         },
         [&] { p.chooseSaveFile(QString(), dir.path(), filter, ext); }},
        {"Open", [](QWidget* w) { QString title; typeName(w, QStringLiteral("1-1"), &title); },
         [&] { p.chooseOpenFile(QString(), dir.path(), filter, ext); }},
        {"a folder chooser", [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); },
         [&] { p.chooseFolder(QString(), dir.path()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.activateWindow();
        second->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == second; }, 2000));
        {
            const auto answered = xoqtest::whenModal(c.answer);
            c.run();
        }
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::activeWindow() == &window && QApplication::focusWidget() == second; }, 1000))
            << "active: " << (QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->metaObject()->className()) : "none");
    }
    EXPECT_TRUE(dialogBackAfterNo);
}
