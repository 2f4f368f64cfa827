/*
 * Tests how a spin control steps the number held in its buddy edit. Each test puts both widgets
 * under one parent, links them with SetBuddy, and reads the edit's text back after clicks. Range
 * and buddy are set in a different order in each test.
 */
#include "SpinButtonCtrl.h"

#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

TEST(SpinButtonCtrl, ArrowsStepTheBuddyWithinTheRange)
{
    // The text is brought into the range before the step: 40 down becomes 10, then 9, and -7 up
    // becomes 2, then 3. Text without a number counts as the lower end.
    struct Case {
        const char* text;
        bool up;
        const char* after;
    };
    // Range 2 to 10.
    const Case cases[] = {
        {"5", true, "6"},    {"5", false, "4"},  {"10", true, "10"}, {"2", false, "2"},
        {"40", false, "9"},  {"-7", true, "3"},  {" 7 ", true, "8"}, {"abc", true, "3"},
        {"", false, "2"},    {"40", true, "10"},
    };
    QWidget parent;
    auto* edit = new QLineEdit(&parent);
    auto* spin = new CSpinButtonCtrl(&parent);
    spin->SetBuddy(edit);
    // The ends are passed in reverse, yet Lower must still give 2.
    spin->SetRange(10, 2);
    EXPECT_EQ(spin->Lower(), 2);
    EXPECT_EQ(spin->Upper(), 10);
    for (const Case& c : cases) {
        edit->setText(QString::fromLatin1(c.text));
        spin->Click(c.up);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.after)) << c.text << (c.up ? " up" : " down");
    }
    // The arrow buttons themselves do the same.
    edit->setText(QStringLiteral("4"));
    spin->UpArrow()->click();
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    spin->DownArrow()->click();
    spin->DownArrow()->click();
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
}

TEST(SpinButtonCtrl, TheArrowsFollowTheBuddysEnabledState)
{
    QWidget parent;
    auto* edit = new QLineEdit(&parent);
    auto* spin = new CSpinButtonCtrl(&parent);
    spin->SetRange(0, 5);
    spin->SetBuddy(edit);
    edit->setText(QStringLiteral("1"));
    edit->setEnabled(false);
    EXPECT_FALSE(spin->isEnabled());
    // Click must respect the disabled state too, not just the arrow buttons.
    spin->Click(true);
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    edit->setEnabled(true);
    EXPECT_TRUE(spin->isEnabled());
    spin->Click(true);
    EXPECT_EQ(edit->text(), QStringLiteral("2"));
    EXPECT_EQ(spin->UpArrow()->focusPolicy(), Qt::NoFocus);
}

}
