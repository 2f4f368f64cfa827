/*
 * Checks how the texts of a language table reach a dialog, by two routes. SetDialogLanguage is
 * called directly on a plain QDialog, while subclasses of CLangDialog take their texts from the
 * table they were constructed with, when they open or show a message. Captions are looked up as
 * IDD<dialog>_Title, controls as IDD<dialog>_<control id> and messages as MSG_<number>. Both
 * fixtures write their table anew before the test body runs, so a body may overwrite the file
 * without affecting the next test.
 */
#include "CtrlId.h"
#include "DialogBuilder.h"
#include "FileOpenCounter.h"
#include "LangDialog.h"
#include "LangTable.h"
#include "LangTableSupport.h"
#include "Prompt.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>

using namespace xoq;

namespace {

// Builds a dialog whose widgets cover the cases of the lookup: filled, empty and over-long values,
// two labels sharing the id -1, controls nested in a group box, an id without a key and a widget
// without an id.
class SetDialogLanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = xoqtest::testHome() + "/lang-dialog.ini";
        // The key for the labels with id -1 ends in 65535, which is -1 taken as an unsigned 16-bit
        // number. IDD146_2 is present but empty, and dialog 147 has a control text but no title.
        ASSERT_TRUE(xoqtest::writeLangFile(path,
            { "[String]", QString::fromUtf8("IDD146_Title=Pile Toe#换行符#Setting"), "IDD146_1=OK",
                "IDD146_2=", QString::fromUtf8("IDD146_65535=First line#换行符#second line"),
                "IDD146_1057=Group", "IDD146_1058=Choice", "IDD146_1059=Check",
                "IDD146_1060=" + QString(1100, u'z'), "IDD147_1=Other dialog", "", "[MSG]",
                "MSG_0=message" }));

        auto* layout = new QVBoxLayout(&dlg);
        ok = new QPushButton("template OK");
        setCtrlId(ok, 1);
        cancel = new QPushButton("template Cancel");
        setCtrlId(cancel, 2);
        staticA = new QLabel("static a");
        setCtrlId(staticA, -1);
        staticB = new QLabel("static b");
        setCtrlId(staticB, -1);
        group = new QGroupBox("template group");
        setCtrlId(group, 1057);
        auto* inner = new QVBoxLayout(group);
        radio = new QRadioButton("template radio");
        setCtrlId(radio, 1058);
        inner->addWidget(radio);
        check = new QCheckBox("template check");
        setCtrlId(check, 1059);
        inner->addWidget(check);
        longLabel = new QLabel("template long");
        setCtrlId(longLabel, 1060);
        noKey = new QLabel("no key");
        setCtrlId(noKey, 1999);
        noId = new QLabel("no id");
        // Adding the widgets to the layout makes them children of dlg, which then deletes them.
        // The radio button and the check box are missing here because they already belong to the
        // group box.
        for (QWidget* w :
            std::initializer_list<QWidget*> { ok, cancel, staticA, staticB, group, longLabel, noKey, noId })
            layout->addWidget(w);
        dlg.setWindowTitle("template title");
    }

    QString path;
    QDialog dlg;
    // These pointers own nothing: the widgets live as long as dlg.
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QLabel* staticA = nullptr;
    QLabel* staticB = nullptr;
    QGroupBox* group = nullptr;
    QRadioButton* radio = nullptr;
    QCheckBox* check = nullptr;
    QLabel* longLabel = nullptr;
    QLabel* noKey = nullptr;
    QLabel* noId = nullptr;
};

TEST_F(SetDialogLanguageTest, SetsCaptionAndControlTexts)
{
    SetDialogLanguage(&dlg, 146, path);
    // The caption keeps the token; control texts get line breaks.
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Pile Toe#换行符#Setting"));
    EXPECT_EQ(ok->text(), "OK");
    // Both labels carry id -1, so one table entry fills the two of them.
    EXPECT_EQ(staticA->text(), "First line\nsecond line");
    EXPECT_EQ(staticB->text(), "First line\nsecond line");
    EXPECT_EQ(group->title(), "Group");
    EXPECT_EQ(radio->text(), "Choice"); // inside the group box
    EXPECT_EQ(check->text(), "Check");
}

TEST_F(SetDialogLanguageTest, ControlsWithoutValueKeepTemplateTexts)
{
    SetDialogLanguage(&dlg, 146, path);
    EXPECT_EQ(cancel->text(), "template Cancel"); // empty value
    EXPECT_EQ(noKey->text(), "no key");
    EXPECT_EQ(noId->text(), "no id");
}

TEST_F(SetDialogLanguageTest, LongValueIsCutTo999Characters)
{
    SetDialogLanguage(&dlg, 146, path);
    // The table holds 1100 characters, of which 999 remain. They are all the same letter, so this
    // fixes the length but not which end is cut.
    EXPECT_EQ(longLabel->text(), QString(999, u'z'));
}

TEST_F(SetDialogLanguageTest, ReadsTheFileOnceForTheWholeDialog)
{
    // The caption and seven labels: one reading, not one per text; the next call reads anew.
    xoqtest::FileOpenCounter counter(path);
    // A counter that is not watching could not prove anything about the readings, so the test
    // stops here.
    ASSERT_TRUE(counter.watching());
    SetDialogLanguage(&dlg, 146, path);
    EXPECT_EQ(counter.opens(), 1);
    ASSERT_TRUE(xoqtest::writeLangFile(path, {"[String]", "IDD146_1=Accept"}));
    // Rewriting the table opened the file too. This call takes that opening off the count, so the
    // next one sees only the reading by SetDialogLanguage.
    counter.opens();
    SetDialogLanguage(&dlg, 146, path);
    EXPECT_EQ(counter.opens(), 1);
    EXPECT_EQ(ok->text(), "Accept");
}

TEST_F(SetDialogLanguageTest, DialogWithoutKeysOrFileKeepsEverything)
{
    // The three steps share one dialog, so the two calls that must change nothing come before the
    // one that replaces the button text.
    SetDialogLanguage(&dlg, 140, path);
    EXPECT_EQ(dlg.windowTitle(), "template title");
    EXPECT_EQ(ok->text(), "template OK");
    SetDialogLanguage(&dlg, 146, xoqtest::testHome() + "/missing.ini");
    EXPECT_EQ(dlg.windowTitle(), "template title");
    EXPECT_EQ(group->title(), "template group");
    // The button changes while the caption stays: a missing title key does not hold back the
    // control texts.
    SetDialogLanguage(&dlg, 147, path);
    EXPECT_EQ(ok->text(), "Other dialog");
    EXPECT_EQ(dlg.windowTitle(), "template title");
}

// --- The dialog base: the table's texts, fitted, at the opening, once.

// A dialog of template 500 whose opening handler notes what it finds.
class Opening : public CLangDialog {
public:
    // A copy of the state at one opening; the width shows whether the fitting ran before the
    // handler.
    struct Seen {
        QString title;
        QString text;
        int width;
    };

    explicit Opening(const QString& ini) : CLangDialog(500, ini)
    {
        DialogBuilder b(this, "template title", 200, 60);
        // The rectangle is made for "short" and is too narrow for the table's text, so a missing
        // fit shows as a width that did not grow.
        label = b.add<QLabel>(1001, {7, 9, 20, 8}, "short");
        b.addOkCancel({143, 7, 50, 14}, {143, 24, 50, 14});
    }

    QLabel* label;
    // Gets one entry per call of OnInitDialog, so its size counts the openings.
    std::vector<Seen> seen;

protected:
    void OnInitDialog() override { seen.push_back({windowTitle(), label->text(), label->width()}); }
};

class DialogBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = xoqtest::testHome() + "/lang-base.ini";
        ASSERT_TRUE(xoqtest::writeLangFile(path, {"[String]", "IDD500_Title=Table title",
                                                  "IDD500_1001=The table's longer text"}));
    }
    QString path;
};

TEST_F(DialogBaseTest, TheOwnHandlerFindsTheTableTextsFittedOnceWhetherShownOrRunModally)
{
    const struct {
        const char* opening;
        void (*open)(Opening&);
    } openings[] = {
        {"shown", [](Opening& d) { d.show(); }},
        {"run modally",
         [](Opening& d) {
             // exec() blocks until the dialog is closed, so the accept must be queued before it.
             // It fires once the modal event loop runs; without it the test would hang.
             QTimer::singleShot(0, &d, &QDialog::accept);
             d.exec();
         }},
    };
    for (const auto& o : openings) {
        Opening dlg(path);
        // Must be read before the opening, while the label still has its template size.
        const int templateWidth = dlg.label->width();
        o.open(dlg);
        // Stops the test if the handler did not run, since seen[0] would then be out of range.
        ASSERT_EQ(dlg.seen.size(), 1u) << o.opening;
        const Opening::Seen& seen = dlg.seen[0];
        EXPECT_EQ(seen.title, "Table title") << o.opening;
        EXPECT_EQ(seen.text, "The table's longer text") << o.opening;
        EXPECT_GT(seen.width, templateWidth) << o.opening;
        // Growing is not enough: the label must be at least as wide as the text drawn in its own
        // font.
        EXPECT_GE(seen.width, dlg.label->fontMetrics().horizontalAdvance(seen.text)) << o.opening;
        // What the dialog does with its controls afterwards stays: no second opening.
        dlg.label->setText("own");
        // Ten pixels are too few for the text, so a second fitting would widen the label again,
        // just as a second lookup would replace "own".
        dlg.label->resize(10, dlg.label->height());
        // After the modal run the dialog is already hidden and this changes nothing; after show()
        // it closes the dialog. Either way the next show() is a repeated one.
        dlg.hide();
        dlg.show();
        EXPECT_EQ(dlg.seen.size(), 1u) << o.opening;
        EXPECT_EQ(dlg.label->text(), "own") << o.opening;
        EXPECT_EQ(dlg.label->width(), 10) << o.opening;
        dlg.hide();
    }
}

// A dialog's warnings come from its own table, with their fields filled; a text whose fields
// do not fit the values, or a text given none, shows as the table has it.
class Warning : public CLangDialog {
public:
    explicit Warning(const QString& ini) : CLangDialog(500, ini) {}
    using CLangDialog::ShowLangMessage;
};

TEST_F(DialogBaseTest, AWarningIsTheMessageOfTheDialogsOwnTableWithItsFieldsFilled)
{
    const QString other = xoqtest::testHome() + "/lang-other.ini";
    // Replaces the table written by the fixture, whose IDD500 keys are gone from here on.
    ASSERT_TRUE(xoqtest::writeLangFile(path, {"[MSG]", "MSG_54=Please input the project name!",
                                              "MSG_56=%s can't be opened!",
                                              "MSG_297=Please enter an integer between %d and %d!",
                                              "MSG_223=RO:%d%"}));
    ASSERT_TRUE(xoqtest::writeLangFile(other, {"[MSG]", "MSG_54=another table"}));
    ScriptedPrompt scripted;
    // The guard is given a pointer to scripted, so scripted is declared first and is destroyed
    // last.
    PromptGuard guard(&scripted);
    Warning dlg(path);
    // Both dialogs exist at once with the same template number, so only the table path can explain
    // their different texts for message 54.
    Warning elsewhere(other);
    dlg.ShowLangMessage(54);
    dlg.ShowLangMessage(56, {QStringLiteral("/p/x.DLX")});
    dlg.ShowLangMessage(297, {50, 300});
    // One string for two %d fields fits neither in type nor in number, so the text appears with
    // its fields unfilled.
    dlg.ShowLangMessage(297, {QStringLiteral("fifty")});
    dlg.ShowLangMessage(223);
    // The table has no MSG_298. The message is still shown, with an empty text, and takes its
    // place in the list below.
    dlg.ShowLangMessage(298);
    elsewhere.ShowLangMessage(54);
    EXPECT_EQ(scripted.texts(), (QStringList{"Please input the project name!", "/p/x.DLX can't be opened!",
                                             "Please enter an integer between 50 and 300!",
                                             "Please enter an integer between %d and %d!", "RO:%d%", "",
                                             "another table"}));
    for (const auto& shown : scripted.shown)
        EXPECT_FALSE(shown.question);
}

}
