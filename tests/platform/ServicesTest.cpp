/*
 * Exercises the platform services: the program folder, scripted prompts, dialog control numbers
 * and the key store. The tests are independent of one another. The first prompt test swaps in a
 * ScriptedPrompt through a PromptGuard and then reads back what was shown. The key store test
 * needs its key to be absent at the start and deletes it again at the end, so it can be repeated.
 */
#include "CtrlId.h"
#include "KeyStore.h"
#include "ProgramFolder.h"
#include "Prompt.h"
#include "TestEnv.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace xoq;

TEST(ProgramFolder, FollowsXoqHome)
{
    EXPECT_EQ(programFolder(), xoqtest::testHome());
    EXPECT_EQ(programFile("qevpar.ini"), xoqtest::testHome() + "/qevpar.ini");
}

TEST(Prompt, ScriptedPromptRecordsTextsAndAnswersInOrder)
{
    ScriptedPrompt sp;
    PromptGuard guard(&sp);
    // One answer is scripted for three questions. The message uses none of it, the first question
    // takes Yes, and the later two fall back to Cancel, or to No where Cancel is not offered.
    sp.answers = {Prompt::Answer::Yes};
    prompt().message("first");
    EXPECT_EQ(prompt().ask("save?", Prompt::Buttons::YesNoCancel), Prompt::Answer::Yes);
    EXPECT_EQ(prompt().ask("again?", Prompt::Buttons::YesNoCancel), Prompt::Answer::Cancel);
    EXPECT_EQ(prompt().ask("yes or no?", Prompt::Buttons::YesNo), Prompt::Answer::No);
    EXPECT_EQ(sp.texts(), QStringList({"first", "save?", "again?", "yes or no?"}));
    EXPECT_FALSE(sp.shown[0].question);
    EXPECT_TRUE(sp.shown[1].question);
}

TEST(Prompt, FilterConversion)
{
    EXPECT_EQ(toQtFilter("Pile file(*.QEV)|*.QEV|PIT file(*.PTE)|*.PTE||"), "Pile file (*.QEV);;PIT file (*.PTE)");
    // A label without its own pattern gets one in brackets, with the semicolons turned into the
    // spaces Qt expects.
    EXPECT_EQ(toQtFilter("Text|*.txt;*.log||"), "Text (*.txt *.log)");
}

// A long name in a message is shown by its two ends, and never by half a character.
TEST(Prompt, ALongNameIsShownByItsTwoEnds)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    const QString ellipsis(QChar(0x2026));
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QString(49, u'a'), QString(49, u'a')},
        {QString(24, u'a') + u'b' + QString(25, u'c'), QString(24, u'a') + ellipsis + QString(24, u'c')},
        {QString(23, u'a') + smile + QString(30, u'c') + smile + QString(23, u'd'),
         QString(23, u'a') + ellipsis + QString(23, u'd')},
        {QString(22, u'a') + smile + QString(30, u'c') + smile + QString(22, u'd'),
         QString(22, u'a') + smile + ellipsis + smile + QString(22, u'd')},
    };
    // The limit is 49 UTF-16 units: 50 units become 24 + ellipsis + 24. In the third case a cut at
    // 24 would split the pair at units 23 and 24, so that end shrinks to 23; in the fourth 22 + 2
    // fits exactly.
    for (const auto& c : cases)
        EXPECT_EQ(shownName(c.name), c.shown) << qPrintable(c.name);
}

TEST(CtrlId, FindsNestedControlsAndStoresMinusOneAs65535)
{
    QDialog dlg;
    auto* box = new QGroupBox(&dlg);
    auto* label = new QLabel(box);
    auto* unnamed = new QLabel(&dlg);
    setCtrlId(box, 1290);
    setCtrlId(label, 1083);
    setCtrlId(unnamed, -1);
    // An id is kept as 16 bits, so -1 reads back as 65535 but is still found by -1. A widget that
    // was given no id, such as the dialog below, reads as -1 itself.
    EXPECT_EQ(ctrlId(unnamed), 65535);
    EXPECT_EQ(findControl(&dlg, 1083), label);
    EXPECT_EQ(findControlAs<QGroupBox>(&dlg, 1290), box);
    EXPECT_EQ(findControl(&dlg, -1), unnamed);
    EXPECT_EQ(findControl(&dlg, 7), nullptr);
    EXPECT_EQ(ctrlId(&dlg), -1);
}

TEST(KeyStore, ValuesKeepTypesSizesAndStatusCodes)
{
    ASSERT_EQ(KeyStore::openKey(RegRoot::CurrentUser, "XOQ_TEST_KEY"), RegStatus::FileNotFound);
    ASSERT_EQ(KeyStore::createKey(RegRoot::CurrentUser, "XOQ_TEST_KEY", true), RegStatus::Success);
    EXPECT_EQ(KeyStore::openKey(RegRoot::CurrentUser, "xoq_test_key"), RegStatus::Success);
    // The length is explicit because the value holds zero bytes, which would end a plain C string
    // after the first byte.
    const QByteArray dword("\x01\x00\x00\x00", 4);
    ASSERT_EQ(KeyStore::setValue(RegRoot::CurrentUser, "XOQ_TEST_KEY", "LanguageFlag", RegType::Dword, dword),
              RegStatus::Success);
    uint32_t type = 0, size = 0;
    QByteArray data;
    EXPECT_EQ(KeyStore::queryValue(RegRoot::CurrentUser, "XOQ_TEST_KEY", "languageflag", &type, &data, 4, &size),
              RegStatus::Success);
    EXPECT_EQ(type, RegType::Dword);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(data, dword);
    // A capacity of 2 is too small for the 4 stored bytes.
    EXPECT_EQ(KeyStore::queryValue(RegRoot::CurrentUser, "XOQ_TEST_KEY", "LanguageFlag", &type, &data, 2, &size),
              RegStatus::MoreData);
    EXPECT_EQ(KeyStore::queryValue(RegRoot::CurrentUser, "XOQ_TEST_KEY", "Other", &type, &data, 4, &size),
              RegStatus::FileNotFound);
    ASSERT_EQ(KeyStore::createKey(RegRoot::CurrentUser, "XOQ_TEST_KEY\\Sub", false), RegStatus::Success);
    // A key with a subkey refuses deletion, so the child has to go first.
    EXPECT_EQ(KeyStore::deleteKey(RegRoot::CurrentUser, "XOQ_TEST_KEY"), RegStatus::AccessDenied);
    EXPECT_EQ(KeyStore::deleteKey(RegRoot::CurrentUser, "XOQ_TEST_KEY\\Sub"), RegStatus::Success);
    EXPECT_EQ(KeyStore::deleteValue(RegRoot::CurrentUser, "XOQ_TEST_KEY", "LanguageFlag"), RegStatus::Success);
    EXPECT_EQ(KeyStore::deleteKey(RegRoot::CurrentUser, "XOQ_TEST_KEY"), RegStatus::Success);
    EXPECT_EQ(KeyStore::openKey(RegRoot::CurrentUser, "XOQ_TEST_KEY"), RegStatus::FileNotFound);
}
