#include "Ddx.h"
#include "Prompt.h"

#include <QLineEdit>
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
    std::setlocale(LC_NUMERIC, "C");
}

TEST(Ddx, ParsingTable)
{
    struct Case { const char* text; bool intOk; int i; bool dblOk; double d; };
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
    EXPECT_EQ(sp.texts(), QStringList({"Please enter an integer.", "Please enter a number."}));
    edit.setText("2.5");
    EXPECT_TRUE(ddx::getFloat(&edit, f));
    EXPECT_EQ(f, 2.5f);
}
