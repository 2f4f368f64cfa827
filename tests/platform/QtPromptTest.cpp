// The message boxes and questions of the prompt service as the user answers them by keys:
// Enter takes the button that Tab brought the focus to, and the first button from the start;
// Esc takes No, or Cancel where there is one.
#include "ModalAnswer.h"
#include "QtPrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

struct KeyCase {
    const char* keys;
    Prompt::Buttons buttons;
    QMessageBox::StandardButton focus;  // NoButton: the focus the box starts with
    Qt::Key key;
    Prompt::Answer answer;
};

// Tabs to the focus button, then presses the key; false when the focus never gets there.
bool press(QWidget* shown, const KeyCase& c)
{
    auto* box = qobject_cast<QMessageBox*>(shown);
    if (!box)
        return false;
    box->activateWindow();
    if (!QTest::qWaitForWindowActive(box) || !QTest::qWaitFor([box] { return box->isAncestorOf(QApplication::focusWidget()); }))
        return false;
    if (c.focus != QMessageBox::NoButton) {
        QAbstractButton* target = box->button(c.focus);
        for (int tabs = 0; target && QApplication::focusWidget() != target && tabs < 4; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (!target || QApplication::focusWidget() != target)
            return false;
    }
    QTest::keyClick(QApplication::focusWidget(), c.key);
    return true;
}

TEST(QtPromptKeys, EnterTakesTheFocusedButtonOrTheFirstAndEscCancels)
{
    using B = Prompt::Buttons;
    using A = Prompt::Answer;
    const KeyCase cases[] = {
        {"Enter", B::YesNo, QMessageBox::NoButton, Qt::Key_Return, A::Yes},
        {"Tab to No, Enter", B::YesNo, QMessageBox::No, Qt::Key_Return, A::No},
        {"Tab to Yes, Enter", B::YesNo, QMessageBox::Yes, Qt::Key_Return, A::Yes},
        {"Esc", B::YesNo, QMessageBox::NoButton, Qt::Key_Escape, A::No},
        {"Enter", B::YesNoCancel, QMessageBox::NoButton, Qt::Key_Return, A::Yes},
        {"Tab to No, Enter", B::YesNoCancel, QMessageBox::No, Qt::Key_Return, A::No},
        {"Tab to Cancel, Enter", B::YesNoCancel, QMessageBox::Cancel, Qt::Key_Return, A::Cancel},
        {"Esc", B::YesNoCancel, QMessageBox::NoButton, Qt::Key_Escape, A::Cancel},
        {"Enter", B::OkCancel, QMessageBox::NoButton, Qt::Key_Return, A::Ok},
        {"Tab to Cancel, Enter", B::OkCancel, QMessageBox::Cancel, Qt::Key_Return, A::Cancel},
    };
    QtPrompt prompt;
    for (const KeyCase& c : cases) {
        bool pressed = false;
        const auto answered = xoqtest::whenModal([&](QWidget* w) { pressed = press(w, c); });
        const Prompt::Answer answer = prompt.ask(QStringLiteral("Save the changes?"), c.buttons, Prompt::Icon::Question);
        EXPECT_TRUE(pressed) << c.keys << " " << int(c.buttons);
        EXPECT_EQ(int(answer), int(c.answer)) << c.keys << " " << int(c.buttons);
    }
}

TEST(QtPromptKeys, EnterOrEscClosesAMessage)
{
    QtPrompt prompt;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        bool pressed = false;
        const auto answered = xoqtest::whenModal([&](QWidget* w) {
            pressed = press(w, {"", Prompt::Buttons::Ok, QMessageBox::NoButton, key, Prompt::Answer::Ok});
            // What the key left open is the answer's failure, not the closing that whenModal does.
            pressed = pressed && !w->isVisible();
        });
        prompt.message(QStringLiteral("Please enter a number!"), Prompt::Icon::Warning);
        EXPECT_TRUE(pressed) << key;
    }
}

}
