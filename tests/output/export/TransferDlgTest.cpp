// The data conversion dialog driven through its controls: the mode radios, the file list, the
// chooser's filters, clearing the list and the convert and exit buttons.
#include "output/export/TransferDlg.h"
#include "platform/CtrlId.h"
#include "platform/Prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

// The dialog is given the English table, yet the tests expect its captions and some messages in
// Chinese; the chooser's title and the clear question are among the texts expected in English.
const QString kEnglishIni = QStringLiteral(":/lang/1033/Language_Eng.ini");

// Notes what the dialog passes to the file chooser, then lets ScriptedPrompt give the answer.
// Recording comes first, so a cancelled choice leaves an entry too.
struct FilterPrompt : ScriptedPrompt {
    QStringList filters;
    QStringList titles;
    QStringList extensions;
    QStringList chooseOpenFiles(const QString& c, const QString& d, const QString& f, const QString& e) override
    {
        filters << f;
        titles << c;
        extensions << e;
        return ScriptedPrompt::chooseOpenFiles(c, d, f, e);
    }
};

// Member order matters: the guard takes the address of scripted, so scripted must be built before
// it and destroyed after it, and the dialog lives inside the span of both. GoogleTest builds a new
// fixture for each test, so mode and list start afresh.
struct TransferDlgTest : ::testing::Test {
    QTemporaryDir dir;
    FilterPrompt scripted;
    PromptGuard guard{&scripted};
    CTransferDlg dlg{kEnglishIni};

    // show() returns at once, unlike exec(), so the test body can click the controls itself.
    TransferDlgTest() { dlg.show(); }

    QString path(const QString& name) const { return dir.path() + "/" + name; }
    QListWidget* list() { return findControlAs<QListWidget>(&dlg, 1187); }
    QAbstractButton* button(int id) { return findControlAs<QAbstractButton>(&dlg, id); }
    // A failed ASSERT leaves only this helper, not the calling test; it prevents the null call
    // below.
    void click(int id)
    {
        QAbstractButton* b = button(id);
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    // The answer must be queued before the click, which runs the chooser before returning. Several
    // paths go in one string, separated by newlines.
    void choose(const QString& files)
    {
        scripted.files.push_back(files);
        click(1188);
    }
    QStringList items()
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    // The radio ids are consecutive, so the offset from 1197 is the mode: 1199 checked gives 2. No
    // checked radio gives -1.
    int checkedMode()
    {
        for (int i = 0; i < 3; ++i)
            if (button(1197 + i)->isChecked())
                return i;
        return -1;
    }
    // Item views get their mouse input through the viewport, so the events go there. sendEvent
    // delivers synchronously and does not take ownership, which allows events on the stack; any
    // scripted answer must be set beforehand.
    void doubleClickList()
    {
        QWidget* vp = list()->viewport();
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &press);
        QApplication::sendEvent(vp, &dbl);
    }
};

TEST_F(TransferDlgTest, ShowsTheTemplateTextsAndStartsInTheFirstMode)
{
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("数据转换"));
    const struct {
        int id;
        const char* text;
    } controls[] = {{1197, "PIT文件—>K460数据"}, {1198, "K460数据—>PIT文件"}, {1199, "TXT文件—>K460数据"},
                    {1188, "选择"},             {1, "转换"},                {2, "退出"}};
    for (const auto& c : controls)
        EXPECT_EQ(button(c.id)->text(), QString::fromUtf8(c.text)) << c.id;
    EXPECT_EQ(findControlAs<QGroupBox>(&dlg, 1418)->title(), QStringLiteral("转换方式"));
    EXPECT_EQ(findControlAs<QLabel>(&dlg, 1419)->text(), QStringLiteral("待转换文件列表："));
    EXPECT_EQ(checkedMode(), 0);
    EXPECT_EQ(list()->count(), 0);
}

TEST_F(TransferDlgTest, ChosenFilesAreAppendedInOrderWithTheModesFilter)
{
    // b.A comes before a.A to show that the list keeps the chosen order and does not sort.
    choose(path("b.A") + "\n" + path("a.A"));
    choose(path("c.A"));
    click(1188);  // cancelled: nothing added
    EXPECT_EQ(items(), (QStringList{path("b.A"), path("a.A"), path("c.A")}));

    click(1198);
    choose(path("p.QEV"));
    click(1199);
    choose(path("t.TXT"));
    // Three entries belong to the first mode because the cancelled click is recorded as well; the
    // other two modes add one each.
    EXPECT_EQ(scripted.filters, (QStringList{"PIT文件 (*.A)|*.A||", "PIT文件 (*.A)|*.A||", "PIT文件 (*.A)|*.A||",
                                             "K460文件 (*.QEV)|*.QEV||", "文本文件 (*.TXT)|*.TXT||"}));
    // A bare name typed into the chooser gets the mode's extension.
    EXPECT_EQ(scripted.extensions, (QStringList{"A", "A", "A", "QEV", "TXT"}));
    EXPECT_EQ(scripted.titles, QStringList(5, QStringLiteral("Open")));
}

TEST_F(TransferDlgTest, ChangingTheModeEmptiesTheListAndTheSameModeKeepsIt)
{
    choose(path("a.A"));
    // Qt emits clicked even for a radio that is already checked, so a click alone does not mean
    // the mode changed.
    click(1197);  // the mode already chosen
    EXPECT_EQ(items(), QStringList{path("a.A")});
    EXPECT_EQ(dlg.m_nMode, 0);

    click(1199);
    EXPECT_EQ(dlg.m_nMode, 2);
    EXPECT_EQ(checkedMode(), 2);
    EXPECT_TRUE(items().isEmpty());

    // The list is filled again so that the second mode change has something to empty.
    choose(path("t.TXT"));
    click(1198);
    EXPECT_EQ(dlg.m_nMode, 1);
    EXPECT_TRUE(items().isEmpty());
}

TEST_F(TransferDlgTest, DoubleClickAsksBeforeClearingTheList)
{
    choose(path("a.A") + "\n" + path("b.A"));
    scripted.answers = {Prompt::Answer::No};
    doubleClickList();
    EXPECT_EQ(items().size(), 2);
    scripted.answers = {Prompt::Answer::Yes};
    doubleClickList();
    EXPECT_TRUE(items().isEmpty());
    // One question per double click, whether the answer was No or Yes.
    ASSERT_EQ(scripted.shown.size(), 2u);
    for (const auto& s : scripted.shown) {
        EXPECT_TRUE(s.question);
        EXPECT_EQ(s.text, QStringLiteral("Sure to clear the list?"));
    }
}

TEST_F(TransferDlgTest, ConvertWithAnEmptyListSaysSoAndStaysOpen)
{
    click(1);
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("请先选择待转换的数据文件！")});
    EXPECT_TRUE(dlg.isVisible());
    // 0 is also QDialog::Rejected, so the visibility check above is what proves the dialog stayed
    // open.
    EXPECT_EQ(dlg.result(), 0);
}

TEST_F(TransferDlgTest, ConvertRunsTheChosenModeOverTheListAndCloses)
{
    const QString txt = path("w.TXT");
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0.0,1,0\n0.00002,2,0\n");
    f.close();
    click(1199);
    // The second path is never created, so one of the two entries must fail.
    choose(txt + "\n" + path("missing.TXT"));
    click(1);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_FALSE(dlg.isVisible());
    // The failed entry adds a message but neither counts as converted nor stops the dialog from
    // being accepted.
    EXPECT_EQ(dlg.m_nConverted, 1);
    EXPECT_TRUE(QFile::exists(path("w.qev")));
    EXPECT_EQ(scripted.texts(), QStringList{QStringLiteral("读文本文件失败！")});
}

TEST_F(TransferDlgTest, ExitClosesWithoutConverting)
{
    // The same content converts in the test above, so a missing w.qev here comes from leaving by
    // the exit button.
    const QString txt = path("w.TXT");
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0.0,1,0\n0.00002,2,0\n");
    f.close();
    click(1199);
    choose(txt);
    click(2);
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(QFile::exists(path("w.qev")));
    EXPECT_TRUE(scripted.texts().isEmpty());
}

}
