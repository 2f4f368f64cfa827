// Renaming a pile file from its cell in the pile list: the file on disk, the entry and the
// project file change together, or nothing changes and the user is told why.
#include "PileViewFixture.h"

using namespace xoq;
using xoqtest::PileViewFixture;

namespace {

// The project file: the 1892-byte project information, then 202-byte entries whose file
// name starts at byte 100.
QByteArray storedName(const QString& projectPath, int entry)
{
    QFile f(projectPath);
    if (!f.open(QIODevice::ReadOnly))
        return "<no project file>";
    const QByteArray bytes = f.readAll();
    // For entry 1 this gives 1892 + 202 + 100 = 2194, the first byte of its name. The cast keeps
    // the whole sum in qsizetype, the type of the size it is compared with.
    const qsizetype at = 1892 + qsizetype(entry) * 202 + 100;
    // The whole 100-byte name field must be there, so a file cut off inside it counts as short.
    // The texts returned here and above match no stored name: a comparison then fails and shows
    // the reason in its output.
    if (bytes.size() < at + 100)
        return "<short project file>";
    const QByteArray field = bytes.mid(at, 100);
    // The name ends at its first NUL, so bytes left behind it by a longer earlier name do not
    // count.
    return field.left(field.indexOf('\0'));
}

struct RenameCase {
    const char* typed;
    const char* stored;  // the name on disk and in the entry
};

TEST_F(PileViewFixture, ARenameMovesTheFileAndWritesTheProject)
{
    // A name typed without an extension gets .QEV; one with an extension is kept as typed, be it
    // another type or in small letters. The cases build on each other: the second renames B7.QEV,
    // the first one's result, so their order matters.
    const RenameCase cases[] = {
        {"B7", "B7.QEV"},
        {"B8.txt", "B8.txt"},
        {"C9.qev", "C9.qev"},
    };
    makeProject({"A10.QEV", "A12.QEV", "A13.QEV"});
    // The name the file has on disk at the moment. It moves on at the end of each pass, so the
    // check for the old name looks at the right file.
    QString current = QStringLiteral("A12.QEV");
    for (const RenameCase& c : cases) {
        rename(1, QString::fromLatin1(c.typed));
        const QString stored = QString::fromLatin1(c.stored);
        EXPECT_TRUE(scripted.texts().isEmpty()) << c.typed << qPrintable(scripted.texts().join(u'|'));
        // The old name must be gone, or the rename would have been a copy.
        EXPECT_FALSE(QFile::exists(path(current))) << c.typed;
        ASSERT_TRUE(QFile::exists(path(stored))) << c.typed;
        QFile f(path(stored));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The content is still the name the file was made under, through three renames.
        EXPECT_EQ(f.readAll(), QByteArray("A12.QEV"));  // the same file, moved
        EXPECT_EQ(entries(), QStringList({"A10.QEV", stored, "A13.QEV"}));
        EXPECT_EQ(view->GetItemText(1, 1), stored);
        EXPECT_EQ(storedName(doc->m_strProjectPath, 1), QByteArray(c.stored));
        // The rename writes the project file itself, as the line above shows, so no unsaved change
        // may be left behind.
        EXPECT_EQ(doc->m_bProjectModified, 0);
        current = stored;
    }
}

TEST_F(PileViewFixture, AnEmptyTextOrAnEditOfAnotherColumnRenamesNothing)
{
    makeProject({"A10.QEV", "A12.QEV"});
    rename(1, QString());
    select({1});
    // The editor does open on column 2 of row 1, the validity. It is the finished edit that must
    // not be taken for a file name.
    ASSERT_TRUE(view->EditLabel(1, cellCentre(1, 2)));
    view->GetEditControl()->setText(QStringLiteral("B7"));
    QTest::keyClick(view->GetEditControl(), Qt::Key_Return);
    settle();
    EXPECT_EQ(entries(), QStringList({"A10.QEV", "A12.QEV"}));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("A12.QEV"))));
    // A rename writes the project file, so its absence shows that neither edit got that far.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Test.DLX"))));
    EXPECT_TRUE(scripted.texts().isEmpty());
}

TEST_F(PileViewFixture, TheOpenFileIsNotRenamed)
{
    makeProject({"A10.QEV", "A12.QEV"});
    // Entry 0 counts as open after makeProject; the other tests here rename entry 1 for that
    // reason.
    rename(0, QStringLiteral("B7"));
    EXPECT_EQ(scripted.texts(), QStringList({CXoqDoc::Msg(84)}));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("A10.QEV"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("B7.QEV"))));
    EXPECT_EQ(view->GetItemText(0, 1), QStringLiteral("A10.QEV"));  // the old name again
}

struct RefusedCase {
    const char* typed;
    int message;  // 85, or 0 for the invalid-path report
};

TEST_F(PileViewFixture, NamesThatClashOrLeaveTheFolderAreRefusedAndNothingMoves)
{
    const RefusedCase cases[] = {
        {"A10.QEV", 85},      // an existing file
        {"a10.qev", 85},      // the same but for letter case
        {"A12.QEV", 85},      // its own name
        {"M.QEV", 85},        // another entry's name, whose file is missing
        {"../B7", 0},
        {"sub/B7", 0},
        {"sub\\B7", 0},
        {"/tmp/B7", 0},
    };
    makeProject({"A10.QEV", "A12.QEV", "M.QEV"});
    // With its file gone, M.QEV can clash through the entry alone. A check that looked just at the
    // disk would let the name pass.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("M.QEV"))));
    // The folder has to exist: without it a move to sub/B7 would fail on the disk anyway, and the
    // refusal of the name would not be tested.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // Taken after the two changes above, so that it describes the folder as the renames find it.
    // Sorting by name makes later listings comparable.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const RefusedCase& c : cases) {
        // Drops the report of the case before; the count of 1 below then stands for this case.
        scripted.clear();
        rename(1, QString::fromLatin1(c.typed));
        ASSERT_EQ(scripted.texts().size(), 1) << c.typed;
        if (c.message)
            EXPECT_EQ(scripted.texts().first(), CXoqDoc::Msg(c.message)) << c.typed;
        else
            EXPECT_TRUE(scripted.texts().first().contains(QStringLiteral("invalid path"))) << c.typed;
        EXPECT_EQ(entries(), QStringList({"A10.QEV", "A12.QEV", "M.QEV"})) << c.typed;
        EXPECT_EQ(view->GetItemText(1, 1), QStringLiteral("A12.QEV")) << c.typed;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), before) << c.typed;
        // The listing above does not look into subfolders, so a file moved into sub needs a check
        // of its own.
        EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/sub")).isEmpty()) << c.typed;
    }
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("A12.QEV"))));
}

TEST_F(PileViewFixture, ANameTheCodePageCannotHoldIsRefused)
{
    makeProject({"A10.QEV", "A12.QEV"});
    // The three bytes E2 98 83 are one character in UTF-8, U+2603.
    rename(1, QString::fromUtf8("B\xE2\x98\x83"));  // a snowman
    ASSERT_EQ(scripted.texts().size(), 1);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("A12.QEV"))));
    EXPECT_EQ(entries(), QStringList({"A10.QEV", "A12.QEV"}));
}

TEST_F(PileViewFixture, AFailingMoveIsReportedAndLeavesTheEntryAndTheProjectFile)
{
    makeProject({"A10.QEV", "A12.QEV"});
    // With the source file gone the move itself must fail, although the new name is a good one.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("A12.QEV"))));
    rename(1, QStringLiteral("B7"));
    ASSERT_EQ(scripted.texts().size(), 1);
    EXPECT_TRUE(scripted.texts().first().contains(QStringLiteral("A12.QEV")));
    EXPECT_EQ(entries(), QStringList({"A10.QEV", "A12.QEV"}));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("B7.QEV"))));
    // The move comes before the write of the project file, so a failed move must leave no project
    // file at all.
    EXPECT_FALSE(QFile::exists(doc->m_strProjectPath));
}

TEST_F(PileViewFixture, AProjectFileThatCannotBeWrittenPutsTheFileBack)
{
    makeProject({"A10.QEV", "A12.QEV"});
    // The folder in this path does not exist, so the project file cannot be written, while A12.QEV
    // is still there to be moved.
    doc->m_strProjectPath = path(QStringLiteral("missing/Test.DLX"));
    rename(1, QStringLiteral("B7"));
    ASSERT_EQ(scripted.texts().size(), 1);
    // Just the end is compared, because the text before it holds the path of the test's own
    // folder.
    EXPECT_TRUE(scripted.texts()[0].endsWith(QStringLiteral("/missing does not exist."))) << qPrintable(scripted.texts()[0]);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("A12.QEV"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("B7.QEV"))));
    EXPECT_EQ(entries(), QStringList({"A10.QEV", "A12.QEV"}));
    EXPECT_EQ(view->GetItemText(1, 1), QStringLiteral("A12.QEV"));
}

}

// A project never saved has no project file of its own yet: a rename moves the file and marks
// the project changed, and a project file of its name in the folder (another project) stays.
TEST_F(PileViewFixture, ARenameInAProjectNeverSavedWritesNoProjectFile)
{
    makeProject({"A10.QEV", "A12.QEV"});
    doc->m_nProjectState = ProjectNew;
    // Cleared here so that the 1 expected below can come from the rename alone.
    doc->m_bProjectModified = 0;
    const QByteArray other("another project's file");
    {
        // The block closes the file before the rename, so its content is on disk by then.
        QFile f(doc->m_strProjectPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(other);
    }
    rename(1, QStringLiteral("B7"));
    EXPECT_TRUE(scripted.texts().isEmpty()) << qPrintable(scripted.texts().join(u'|'));
    EXPECT_FALSE(QFile::exists(path("A12.QEV")));
    EXPECT_TRUE(QFile::exists(path("B7.QEV")));
    EXPECT_EQ(entries(), QStringList({"A10.QEV", "B7.QEV"}));
    EXPECT_EQ(doc->m_bProjectModified, 1);
    QFile f(doc->m_strProjectPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), other);
}
