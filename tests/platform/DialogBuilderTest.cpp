// The template builder: each control it makes is a child with its id, at its rectangle in the
// parent's dialog units, with its text; the multi-line style where asked; OK and Cancel wired.
#include "DialogBuilder.h"
#include "SoftAssertRecorder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

// Gives each test a fresh dialog in 12 point Arial. The font is set before a test makes its
// builder, because the font decides how many pixels a dialog unit has.
struct DialogBuilding : ::testing::Test {
    QDialog dlg;
    void SetUp() override { dlg.setFont(QFont(QStringLiteral("Arial"), 12)); }
    // Pixels from dialog units, worked out here rather than by DialogUnits::rect.
    QRect pixels(DialogRect r) const
    {
        // Adding half the divisor rounds to the nearest pixel: with a baseX of 7, 5 units give (35
        // + 2) / 4 = 9 for an exact 8.75. Width and height are converted by themselves, not as the
        // difference of two converted edges.
        const DialogUnits du(dlg.font());
        auto x = [&](int u) { return (u * du.baseX() + 2) / 4; };
        auto y = [&](int u) { return (u * du.baseY() + 4) / 8; };
        return QRect(x(r.x), y(r.y), x(r.w), y(r.h));
    }
};

TEST_F(DialogBuilding, AControlIsAChildWithItsIdAtItsRectangleShowingItsText)
{
    DialogBuilder b(&dlg);
    ASSERT_GT(DialogUnits(dlg.font()).baseX(), 4);  // a font large enough that units and pixels differ
    auto* box = b.add<QGroupBox>(1378, {5, 5, 268, 49}, "Defects Type");
    auto* label = b.add<QLabel>(-1, {337, 18, 22, 8}, "(m/s)");
    auto* edit = b.add<QLineEdit>(1087, {75, 11, 95, 12});
    auto* button = b.add<QPushButton>(1113, {167, 122, 145, 24}, QString::fromUtf8("关闭"));
    struct Row {
        QWidget* control;
        int id;
        DialogRect r;
    };
    // The label was made with the id -1 and reads back as 65535, which is -1 kept in 16 bits. A
    // lookup of such a label has to use 65535.
    for (const Row& row : {Row{box, 1378, {5, 5, 268, 49}}, Row{label, 65535, {337, 18, 22, 8}},
                           Row{edit, 1087, {75, 11, 95, 12}}, Row{button, 1113, {167, 122, 145, 24}}}) {
        EXPECT_EQ(row.control->parentWidget(), &dlg) << row.id;
        EXPECT_EQ(ctrlId(row.control), row.id);
        EXPECT_EQ(row.control->geometry(), pixels(row.r)) << row.id;
    }
    EXPECT_EQ(box->title(), "Defects Type");
    EXPECT_EQ(label->text(), "(m/s)");
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(button->text(), QString::fromUtf8("关闭"));
    // In the order they were made, which is the order of the focus.
    EXPECT_EQ(dlg.findChildren<QWidget*>(), (QList<QWidget*>{box, label, edit, button}));
}

TEST_F(DialogBuilding, AControlForALayoutIsAChildOfItsGroupAndOneWithoutAnIdCarriesNone)
{
    QGroupBox group(&dlg);
    // The builder gets the group box, not the dialog, as its parent widget; that alone decides
    // whose children the controls become.
    DialogBuilder b(&group);
    auto* unit = b.add<QLabel>(DialogBuilder::kNoId, "(mm)");
    auto* edit = b.add<QLineEdit>(1012);
    EXPECT_EQ(unit->parentWidget(), &group);
    EXPECT_FALSE(unit->property(kCtrlIdProperty).isValid());
    // Here -1 means that the widget has no id property at all. A control made with the id -1 is
    // different: it has the property and reads as 65535.
    EXPECT_EQ(ctrlId(unit), -1);
    EXPECT_EQ(unit->text(), "(mm)");
    EXPECT_EQ(ctrlId(edit), 1012);
    // The edit is a grandchild of the dialog, so the search has to go deeper than the direct
    // children.
    EXPECT_EQ(findControl(&dlg, 1012), edit);
}

TEST_F(DialogBuilding, RadiosJoinTheirGroupWithTheirValueAndTakeTheMultiLineStyleWhereAsked)
{
    DialogBuilder b(&dlg);
    QButtonGroup group;
    // The 3 is the button's value in the group and 1109 its control id; the two are independent.
    // The closing true asks for the multi-line class, and leaving it out gives a plain
    // QRadioButton.
    QRadioButton* wide = b.addRadio(&group, 3, 1109, {10, 15, 61, 19}, "Diameter Reduction", true);
    QRadioButton* plain = b.addRadio(&group, 0, 1110, {140, 19, 61, 9}, "Broken Pile");
    QCheckBox* wrapCheck = b.addCheck(1295, {124, 170, 129, 14}, "Single Click to open the pile file", true);
    QCheckBox* check = b.addCheck(1086, {13, 125, 93, 13}, "Normalized Display");
    EXPECT_TRUE(qobject_cast<CWrapRadioButton*>(wide));
    EXPECT_FALSE(qobject_cast<CWrapRadioButton*>(plain));
    EXPECT_TRUE(qobject_cast<CWrapCheckBox*>(wrapCheck));
    EXPECT_FALSE(qobject_cast<CWrapCheckBox*>(check));
    EXPECT_EQ(group.id(wide), 3);
    EXPECT_EQ(group.id(plain), 0);
    EXPECT_EQ(ctrlId(wide), 1109);
    EXPECT_EQ(wide->text(), "Diameter Reduction");
    EXPECT_EQ(wide->geometry(), pixels({10, 15, 61, 19}));
    EXPECT_EQ(check->geometry(), pixels({13, 125, 93, 13}));
    EXPECT_EQ(ctrlId(wrapCheck), 1295);

    // The same from a row of a dialog's table.
    const TemplateButton rows[] = {{1306, "Date of Pile Formation", {7, 33, 90, 22}, true},
                                   {1054, "Slight", {12, 71, 61, 9}}};
    QCheckBox* fromRow = b.addCheck(rows[0]);
    // The second row leaves out its last field and must come out as a plain radio. A row has no
    // place for the value in the group, so the 2 is passed beside it.
    QRadioButton* radioFromRow = b.addRadio(&group, 2, rows[1]);
    EXPECT_TRUE(qobject_cast<CWrapCheckBox*>(fromRow));
    EXPECT_EQ(ctrlId(fromRow), 1306);
    EXPECT_EQ(fromRow->text(), "Date of Pile Formation");
    EXPECT_EQ(fromRow->geometry(), pixels({7, 33, 90, 22}));
    EXPECT_FALSE(qobject_cast<CWrapRadioButton*>(radioFromRow));
    EXPECT_EQ(group.id(radioFromRow), 2);
    EXPECT_EQ(radioFromRow->text(), "Slight");
}

TEST(DialogBuilder, AWholeDialogGetsItsCaptionTheTemplatesFontAndItsFixedSizeBeforeItsControls)
{
    QDialog d;
    // A font other than the template's, so that the check below shows the builder replacing it.
    d.setFont(QFont(QStringLiteral("Arial"), 14));
    DialogBuilder b(&d, QString::fromUtf8("缺陷设置"), 327, 101);
    auto* label = b.add<QLabel>(1355, {22, 21, 170, 20}, "Only remove");
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("缺陷设置"));
    EXPECT_EQ(d.font(), dialogFont());
    const DialogUnits du(dialogFont());
    EXPECT_EQ(d.minimumSize(), QSize((327 * du.baseX() + 2) / 4, (101 * du.baseY() + 4) / 8));
    // Equal minimum and maximum sizes are how Qt holds a widget at a fixed size.
    EXPECT_EQ(d.maximumSize(), d.minimumSize());
    // The controls are measured in the dialog's new font.
    EXPECT_EQ(label->geometry(), du.rect(22, 21, 170, 20));
}

// Placed at their rectangles, left to the caller or laid out in a row: the same two buttons,
// OK the default one, in a row at its right with OK first. Keys as the user presses them:
// Enter presses the button that Tab brought the focus to, and OK from any other control;
// Esc cancels.
TEST_F(DialogBuilding, OkIsTheDefaultButtonAndEnterPressesTheFocusedOne)
{
    const QString convert = QString::fromUtf8("转换"), leave = QString::fromUtf8("退出");
    // Four ways to make the same contents. Each also makes the edit 1087, which the loop below
    // looks up as the place where the focus starts. The flag placed asks for the check against the
    // template rectangles, inRow for the check of the row's layout.
    const struct {
        const char* making;
        std::function<void(QDialog&, DialogBuilder&)> make;
        QString okText, cancelText;
        bool placed, inRow;
    } makings[] = {
        {"at rects",
         [](QDialog&, DialogBuilder& b) {
             b.add<QLineEdit>(1087, {5, 5, 95, 12});
             b.addOkCancel({275, 19, 45, 20}, {275, 66, 45, 20});
         },
         "OK", "Cancel", true, false},
        {"at rects, own texts",
         [&](QDialog&, DialogBuilder& b) {
             b.add<QLineEdit>(1087, {5, 5, 95, 12});
             b.addOkCancel({275, 19, 45, 20}, {275, 66, 45, 20}, convert, leave);
         },
         convert, leave, true, false},
        {"unplaced",
         [](QDialog&, DialogBuilder& b) {
             b.add<QLineEdit>(1087, {5, 5, 95, 12});
             // Without rectangles the builder hands both buttons back, and the caller must give
             // them a geometry.
             const DialogBuilder::OkCancel buttons = b.addOkCancel();
             buttons.ok->setGeometry(10, 40, 60, 24);
             buttons.cancel->setGeometry(80, 40, 60, 24);
         },
         "OK", "Cancel", false, false},
        {"in a row",
         [&](QDialog& d, DialogBuilder& b) {
             auto* column = new QVBoxLayout(&d);
             column->addWidget(b.add<QLineEdit>(1087));
             column->addLayout(b.addOkCancelRow(convert, leave));
         },
         convert, leave, false, true},
    };
    enum Focus { Edit, Ok, Cancel };
    const struct {
        const char* keys;
        Focus focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QDialog::DialogCode result;
    } presses[] = {
        {"Enter in the edit", Edit, Qt::Key_Return, Qt::NoModifier, QDialog::Accepted},
        {"keypad Enter in the edit", Edit, Qt::Key_Enter, Qt::KeypadModifier, QDialog::Accepted},
        {"Tab to OK, Enter", Ok, Qt::Key_Return, Qt::NoModifier, QDialog::Accepted},
        {"Tab to Cancel, Enter", Cancel, Qt::Key_Return, Qt::NoModifier, QDialog::Rejected},
        {"Tab to Cancel, keypad Enter", Cancel, Qt::Key_Enter, Qt::KeypadModifier, QDialog::Rejected},
        {"Tab to Cancel, Space", Cancel, Qt::Key_Space, Qt::NoModifier, QDialog::Rejected},
        {"Esc in the edit", Edit, Qt::Key_Escape, Qt::NoModifier, QDialog::Rejected},
        {"Tab to OK, Esc", Ok, Qt::Key_Escape, Qt::NoModifier, QDialog::Rejected},
    };
    for (const auto& m : makings) {
        for (const auto& p : presses) {
            // A press closes the dialog, so each pair of making and press needs its own: 4 makings
            // with 8 presses give 32 dialogs.
            QDialog d;
            // pixels() measures in the fixture's font, so this dialog must have the same one for
            // the rectangles to agree.
            d.setFont(dlg.font());
            d.resize(480, 160);
            DialogBuilder b(&d);
            m.make(d, b);
            auto* edit = findControlAs<QLineEdit>(&d, 1087);
            // The makings pass no ids for the buttons; the builder itself gives OK the id 1 and
            // Cancel the id 2.
            auto* ok = findControlAs<QPushButton>(&d, 1);
            auto* cancel = findControlAs<QPushButton>(&d, 2);
            ASSERT_TRUE(edit && ok && cancel) << m.making;
            EXPECT_EQ(ok->text(), m.okText) << m.making;
            EXPECT_EQ(cancel->text(), m.cancelText) << m.making;
            if (m.placed) {
                EXPECT_EQ(ok->geometry(), pixels({275, 19, 45, 20})) << m.making;
                EXPECT_EQ(cancel->geometry(), pixels({275, 66, 45, 20})) << m.making;
            }
            EXPECT_TRUE(ok->isDefault()) << m.making;
            EXPECT_FALSE(cancel->isDefault()) << m.making;
            // An autoDefault button takes Enter while it has the focus. Without this on Cancel,
            // Enter there would go on to the dialog, which would press OK.
            EXPECT_TRUE(ok->autoDefault()) << m.making;
            EXPECT_TRUE(cancel->autoDefault()) << m.making;
            // A new dialog's result is 0, the same as Rejected. With -1 a key that does nothing
            // cannot pass for a cancel.
            d.setResult(-1);
            d.show();
            d.activateWindow();
            // Focus and keys depend on an active window: the loop below sends its Tab to
            // QApplication::focusWidget(), which must be a control of this dialog.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d)) << m.making;
            // The geometry does not depend on the key, so the first press is enough. It is read
            // after show() because the layout has placed the buttons by then.
            if (m.inRow && &p == &presses[0]) {
                // One line at the right of the dialog, OK before Cancel.
                const QRect o = ok->geometry(), c = cancel->geometry();
                EXPECT_EQ(o.top(), c.top()) << m.making;
                EXPECT_LT(o.right(), c.left()) << m.making;
                EXPECT_GT(o.left(), d.width() / 2) << m.making;
                // QRect::right() is the last column inside, hence the 1: in a dialog 480 wide with
                // a right margin of 9, Cancel must reach at least column 470.
                EXPECT_GE(c.right(), d.width() - 1 - d.layout()->contentsMargins().right()) << m.making;
                EXPECT_GT(c.top(), edit->geometry().bottom()) << m.making;
            }
            QWidget* target = p.focus == Edit ? static_cast<QWidget*>(edit) : p.focus == Ok ? ok : cancel;
            edit->setFocus(Qt::OtherFocusReason);
            // Two Tabs lead from the edit over OK to Cancel. The limit of 4 ends the loop if the
            // target cannot be reached, and the assertion after it then names the case.
            for (int tabs = 0; QApplication::focusWidget() != target && tabs < 4; ++tabs)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), target) << m.making << ", " << p.keys;
            // A line edit lets Enter and Esc go on to its dialog, which presses the default button
            // or rejects. A focused button handles Enter and Space itself.
            QTest::keyClick(target, p.key, p.modifiers);
            EXPECT_EQ(d.result(), p.result) << m.making << ", " << p.keys;
            EXPECT_FALSE(d.isVisible()) << m.making << ", " << p.keys;
        }
    }
}

// Two misuses only our own code can make are reported and recovered from as before: a text for
// a kind that shows none is dropped, and OK and Cancel built on a part of a dialog are made but
// wired to nothing.
TEST_F(DialogBuilding, MisusesAreReportedAndTheControlsStillMade)
{
    // Collects failed soft asserts in order, each with the text of its condition, so the test can
    // tell which check fired. The sizes asserted below are running totals: 1 after the combo, 2
    // after the buttons.
    xoqtest::SoftAssertRecorder recorder;
    DialogBuilder b(&dlg);
    auto* combo = b.add<QComboBox>(1087, {75, 11, 95, 12}, "typed");
    EXPECT_EQ(ctrlId(combo), 1087);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_TRUE(combo->currentText().isEmpty());
    ASSERT_EQ(recorder.failures.size(), 1u);
    EXPECT_EQ(recorder.failures[0].condition, "text.isNull()");

    QGroupBox part(&dlg);
    // The parent is a group box inside the dialog, not a QDialog, so the builder has nothing whose
    // accept or reject it could connect.
    DialogBuilder inPart(&part);
    inPart.addOkCancel({275, 19, 45, 20}, {275, 66, 45, 20});
    ASSERT_EQ(recorder.failures.size(), 2u);
    EXPECT_EQ(recorder.failures[1].condition, "dialog");
    auto* ok = findControlAs<QPushButton>(&part, 1);
    ASSERT_TRUE(ok && findControlAs<QPushButton>(&part, 2));
    // The dialog must be visible before the click, or the check after it could not show that the
    // click left it open.
    dlg.show();
    ok->click();
    EXPECT_TRUE(dlg.isVisible());
}

}
