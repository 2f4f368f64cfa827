/*
 * Checks the title CDirDialog shows, the folder it offers first and which answers it accepts,
 * without opening a window. The fixture writes two language files and puts a ScriptedPrompt in
 * place of the user: DoBrowse takes its answer from files, and captions and folders record what it
 * asked with.
 */
#include "DirDialog.h"
#include "LangTableSupport.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

class DirDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_eng = m_dir.filePath("eng.ini");
        m_ch = m_dir.filePath("ch.ini");
        ASSERT_TRUE(xoqtest::writeLangFile(m_eng, {"[MSG]", "MSG_278=Choose the target folder"}));
        ASSERT_TRUE(xoqtest::writeLangFile(m_ch, {"[MSG]", "MSG_278=选择目标文件夹"}));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("Data"));
        m_data = m_dir.filePath("Data");
    }

    QTemporaryDir m_dir;
    QString m_eng, m_ch, m_data;
    ScriptedPrompt m_prompt;
    // Declared after m_prompt so that it is destroyed first, while the prompt it points to still
    // exists.
    PromptGuard m_guard{&m_prompt};
};

TEST_F(DirDialogTest, TitleComesFromTheActiveLanguageTable)
{
    EXPECT_EQ(CDirDialog(m_eng).m_strTitle, QString("Choose the target folder"));
    CDirDialog ch(m_ch);
    EXPECT_EQ(ch.m_strTitle, QString::fromUtf8("选择目标文件夹"));
    m_prompt.files.push_back(m_data);
    ASSERT_TRUE(ch.DoBrowse(nullptr));
    ASSERT_EQ(m_prompt.captions.size(), 1u);
    EXPECT_EQ(m_prompt.captions[0], QString::fromUtf8("选择目标文件夹"));
}

TEST_F(DirDialogTest, InitialFolderLosesTrailingBlanksAndOneBackslash)
{
    struct Case {
        const char* given;
        const char* shown;
    } cases[] = {
        {"/data/Data\\ ", "/data/Data"},
        {"/data/Data/", "/data/Data/"},
        {"/data/Data\\\\", "/data/Data/"},  // only one backslash goes; the other becomes '/'
        {"", ""},
    };
    for (const Case& c : cases) {
        // The recorded folders would otherwise pile up, and the check for exactly one would fail
        // from the second case on. No answer is scripted, but the folder is recorded even when the
        // browse is cancelled.
        m_prompt.clear();
        CDirDialog d(m_eng);
        d.m_strInitialDir = QString::fromUtf8(c.given);
        d.DoBrowse(nullptr);
        ASSERT_EQ(m_prompt.folders.size(), 1u) << c.given;
        EXPECT_EQ(m_prompt.folders[0], QString::fromUtf8(c.shown)) << c.given;
    }
}

TEST_F(DirDialogTest, ChosenFolderIsTakenAndCancelOrANonFolderIsNot)
{
    CDirDialog ok(m_eng);
    m_prompt.files.push_back(m_data);
    EXPECT_TRUE(ok.DoBrowse(nullptr));
    EXPECT_EQ(ok.m_strPath, QDir(m_data).absolutePath());

    CDirDialog cancelled(m_eng);
    EXPECT_FALSE(cancelled.DoBrowse(nullptr));  // the script is empty: the user cancelled
    EXPECT_TRUE(cancelled.m_strPath.isEmpty());

    CDirDialog missing(m_eng);
    // The prompt does return a path here, but no such folder exists.
    m_prompt.files.push_back(m_dir.filePath("gone"));
    EXPECT_FALSE(missing.DoBrowse(nullptr));
    EXPECT_TRUE(missing.m_strPath.isEmpty());
}

TEST_F(DirDialogTest, ARootLimitsTheChoiceToItsTree)
{
    CDirDialog inside(m_eng);
    inside.m_strRoot = m_dir.path();
    m_prompt.files.push_back(m_data);
    EXPECT_TRUE(inside.DoBrowse(nullptr));

    CDirDialog outside(m_eng);
    // The answer is the parent of the root, so it lies outside the tree.
    outside.m_strRoot = m_data;
    m_prompt.files.push_back(m_dir.path());
    EXPECT_FALSE(outside.DoBrowse(nullptr));

    CDirDialog noRoot(m_eng);
    // A root that does not exist refuses even an existing folder.
    noRoot.m_strRoot = m_dir.filePath("gone");
    m_prompt.files.push_back(m_data);
    EXPECT_FALSE(noRoot.DoBrowse(nullptr));
}

}
