/*
 * Checks how numbers and choices pass between variables and dialog controls. Formatting and
 * parsing are tested on plain strings first, then getInt and getFloat on a real line edit, where
 * bad text has to raise a message and leave the variable alone. Radio groups are tested by setting
 * one value after another on the same group.
 */
#include "Ddx.h"
#include "Prompt.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <clocale>
#include <gtest/gtest.h>

using namespace xoq;

TEST(Ddx, FormatsWithCLocaleAndSixSignificantDigits)
{
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a decimal comma must not leak in
    EXPECT_EQ(ddx::floatText(3.14159274f), "3.14159");
    EXPECT_EQ(ddx::floatText(3500.0f), "3500");
    EXPECT_EQ(ddx::floatText(0.5f), "0.5");
    EXPECT_EQ(ddx::intText(-12), "-12");
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(Ddx, ParsingTable)
{
    struct Case { const char* text; bool intOk; int i; bool dblOk; double d; };
    // 99999999999 is beyond a 32-bit int but exact as a double, so just the integer parse fails.
    // Where an ok flag is false, the 0 beside it is a filler that is not compared.
    const Case cases[] = {
        {"12", true, 12, true, 12},
        {"  -7 ", true, -7, true, -7},
        {"1.5", false, 0, true, 1.5},
        {"", false, 0, false, 0},
        {"12abc", false, 0, false, 0},
        {"1e3", false, 0, true, 1000},
        {"99999999999", false, 0, true, 99999999999.0},
        {"nan", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        int i = 0;
        double d = 0;
        EXPECT_EQ(ddx::parseInt(c.text, i), c.intOk) << c.text;
        if (c.intOk) {
            EXPECT_EQ(i, c.i) << c.text;
        }
        EXPECT_EQ(ddx::parseDouble(c.text, d), c.dblOk) << c.text;
        if (c.dblOk) {
            EXPECT_DOUBLE_EQ(d, c.d) << c.text;
        }
    }
}

TEST(Ddx, BadTextShowsMessageAndKeepsValue)
{
    ScriptedPrompt sp;
    PromptGuard guard(&sp);
    QLineEdit edit;
    edit.setText("abc");
    int v = 5;
    EXPECT_FALSE(ddx::getInt(&edit, v));
    EXPECT_EQ(v, 5);
    float f = 2.0f;
    EXPECT_FALSE(ddx::getFloat(&edit, f));
    EXPECT_EQ(f, 2.0f);
    // One message for each failed call, in the order of the calls. The successful getFloat comes
    // later and is not covered by this list.
    EXPECT_EQ(sp.texts(), QStringList({"Please enter an integer.", "Please enter a number."}));
    edit.setText("2.5");
    EXPECT_TRUE(ddx::getFloat(&edit, f));
    EXPECT_EQ(f, 2.5f);
}

// A group's value checks its button; a value no button has leaves none checked, and the group
// stays exclusive for the user's next click.
TEST(Ddx, SetRadioChecksTheButtonOfTheValueOrNone)
{
    QWidget parent;
    QButtonGroup group;
    QRadioButton* buttons[3];
    for (int i = 0; i < 3; ++i)
        group.addButton(buttons[i] = new QRadioButton(&parent), i);
    // The ids are 0 to 2, so -1, 3 and 7 belong to no button. In {1, 3, -1} button 1 is checked
    // first, and the value 3 must then clear it.
    const struct {
        int before;  // -1: none checked
        int value;
        int checked;
    } cases[] = {{-1, 1, 1}, {0, 2, 2}, {2, 2, 2}, {1, -1, -1}, {1, 3, -1}, {-1, 7, -1}};
    for (const auto& c : cases) {
        ddx::setRadio(&group, c.before);
        ASSERT_EQ(group.checkedId(), c.before);
        ddx::setRadio(&group, c.value);
        EXPECT_EQ(group.checkedId(), c.checked) << c.before << " " << c.value;
        EXPECT_TRUE(group.exclusive()) << c.before << " " << c.value;
    }
    // Real clicks prove the exclusiveness at work, beyond the flag tested above: the second click
    // has to uncheck button 0.
    buttons[0]->click();
    buttons[2]->click();
    EXPECT_EQ(group.checkedId(), 2);
    EXPECT_FALSE(buttons[0]->isChecked());
}
