#include "DefaultExtension.h"
#include "Prompt.h"

#include <gtest/gtest.h>

using namespace xoq;

TEST(DefaultExtension, OnlyANameWithoutAnyDotGetsIt)
{
    struct Case {
        const char* path;
        const char* ext;
        const char* result;
    };
    const Case cases[] = {
        {"/d/1-1", "QEV", "/d/1-1.QEV"},
        {"Other", "DLX", "Other.DLX"},
        {"/d/1-1.QEV", "QEV", "/d/1-1.QEV"},
        {"/d/1-1.qev", "QEV", "/d/1-1.qev"},
        {"/d/P1.txt", "QEV", "/d/P1.txt"},  // another extension stays
        {"/d/a.b/1-1", "QEV", "/d/a.b/1-1.QEV"},  // a dot in a folder is no extension
        {"C:\\d.x\\P1", "QEV", "C:\\d.x\\P1.QEV"},
        {"/d/name.", "QEV", "/d/name."},
        {"/d/", "QEV", "/d/"},  // no name
        {"", "QEV", ""},        // nothing chosen
        {"/d/1-1", "", "/d/1-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withDefaultExtension(QString::fromUtf8(c.path), QString::fromUtf8(c.ext)), QString::fromUtf8(c.result))
            << c.path << " " << c.ext;
}

// What a typed name comes back as: '\' ends a folder like '/', the path is clean, and the
// extension goes by the name that is left, a folder getting none.
TEST(DefaultExtension, ATypedPathComesBackCleanWithItsExtension)
{
    struct Case {
        const char* typed;
        const char* ext;
        const char* result;
    };
    const Case cases[] = {
        {"/d/1-1", "QEV", "/d/1-1.QEV"},
        {"/d/.\\1-2", "QEV", "/d/1-2.QEV"},
        {".\\1-2", "QEV", "1-2.QEV"},
        {"/d/sub\\..\\1-2", "QEV", "/d/1-2.QEV"},
        {"/d/x.y\\z", "QEV", "/d/x.y/z.QEV"},  // the dot is the folder's
        {"/d/x\\y.qev", "QEV", "/d/x/y.qev"},
        {"C:\\d.x\\P1", "QEV", "C:/d.x/P1.QEV"},
        {"/d//a/./1-1.QEV", "QEV", "/d/a/1-1.QEV"},
        {"/d/a.b/../c", "QEV", "/d/c.QEV"},
        {"..\\1-2", "QEV", "../1-2.QEV"},  // relative stays relative
        {"/d/sub\\", "QEV", "/d/sub/"},      // folders stay folders, without an extension
        {"/d/sub/..", "QEV", "/d/"},
        {"/d/sub\\.", "QEV", "/d/sub/"},
        {"\\", "QEV", "/"},
        {"/d/.\\1-2", "", "/d/1-2"},
        {"", "QEV", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typedFilePath(QString::fromUtf8(c.typed), QString::fromUtf8(c.ext)), QString::fromUtf8(c.result))
            << c.typed << " " << c.ext;
}

// Scripted tests get what the file dialog would give, and see which answer Enter would give.
TEST(DefaultExtension, TheScriptedChoosersApplyItAndQuestionsKeepTheirDefault)
{
    ScriptedPrompt sp;
    Prompt& p = sp;
    sp.files = {"/d/1-1",           "/d/1-2.QEV",         "/d/a\n/d/b.qev", "/d/Other", "/d/x",
                "/d/.\\1-2",         "/d/s\\..\\1-1.QEV",  "/d/s\\a\n/d/./b", "/d/x\\y"};
    EXPECT_EQ(p.chooseSaveFile(QString(), QString(), QString(), "QEV"), "/d/1-1.QEV");
    EXPECT_EQ(p.chooseOpenFile(QString(), QString(), QString(), "QEV"), "/d/1-2.QEV");
    EXPECT_EQ(p.chooseOpenFiles(QString(), QString(), QString(), "QEV"), QStringList({"/d/a.QEV", "/d/b.qev"}));
    EXPECT_EQ(p.chooseSaveFile(QString(), QString(), QString(), "DLX"), "/d/Other.DLX");
    EXPECT_EQ(p.chooseOpenFile(QString(), QString(), QString()), "/d/x");
    // A typed '\' ends a folder in every file chooser.
    EXPECT_EQ(p.chooseSaveFile(QString(), QString(), QString(), "QEV"), "/d/1-2.QEV");
    EXPECT_EQ(p.chooseOpenFile(QString(), QString(), QString(), "QEV"), "/d/1-1.QEV");
    EXPECT_EQ(p.chooseOpenFiles(QString(), QString(), QString(), "QEV"), QStringList({"/d/s/a.QEV", "/d/b.QEV"}));
    EXPECT_EQ(p.chooseOpenFile(QString(), QString(), QString()), "/d/x/y");
    EXPECT_EQ(p.chooseSaveFile(QString(), QString(), QString(), "QEV"), QString()) << "an empty script cancels";

    p.ask("stop?", Prompt::Buttons::YesNo, Prompt::Icon::Question, Prompt::Answer::No);
    p.ask("save?", Prompt::Buttons::YesNoCancel);
    p.ask("go on?", Prompt::Buttons::OkCancel, Prompt::Icon::Question, Prompt::Answer::Cancel);
    p.ask("odd?", Prompt::Buttons::YesNo, Prompt::Icon::Question, Prompt::Answer::Cancel);
    ASSERT_EQ(sp.shown.size(), 4u);
    EXPECT_EQ(sp.shown[0].defaultAnswer, Prompt::Answer::No);
    EXPECT_EQ(sp.shown[1].defaultAnswer, Prompt::Answer::Yes);
    EXPECT_EQ(sp.shown[2].defaultAnswer, Prompt::Answer::Cancel);
    EXPECT_EQ(sp.shown[3].defaultAnswer, Prompt::Answer::Yes);
}
