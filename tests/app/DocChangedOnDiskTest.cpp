// The changed-on-disk question is asked exactly when someone else's save changed the bytes of
// the file the document last read or wrote: not for the same bytes under a new identity or
// time (a stick mounted again, a copy put back), always for new bytes that keep the length
// and the modification time.
#include "CommandIds.h"
#include "DocCommandsSupport.h"
#include "platform/FileIo.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

using namespace xoq;
using namespace xoqtest;
using A = Prompt::Answer;

namespace {

struct stat statOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// The same bytes as a new file: another identity and another time.
bool sameBytesAnew(const QString& path)
{
    const QByteArray bytes = readBytes(path);
    const struct stat was = statOf(path);
    const QString fresh = path + QStringLiteral(".new");
    if (!writeBytes(fresh, bytes))
        return false;
    struct utimbuf later {was.st_atime + 10, was.st_mtime + 10};
    return ::utime(QFile::encodeName(fresh).constData(), &later) == 0 &&
           ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0 &&
           statOf(path).st_ino != was.st_ino;
}

// One byte of the file's name field changed in place, the length and the time put back.
bool newBytesSameSizeAndTime(const QString& path, int offset)
{
    QByteArray bytes = readBytes(path);
    const struct stat was = statOf(path);
    if (bytes.size() <= offset)
        return false;
    bytes[offset] = char(bytes[offset] == 'Z' ? 'Y' : 'Z');
    if (!writeBytes(path, bytes))
        return false;
    struct timespec times[2] = {was.st_atim, was.st_mtim};
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        return false;
    const struct stat now = statOf(path);
    return now.st_size == was.st_size && now.st_mtim.tv_sec == was.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == was.st_mtim.tv_nsec && now.st_ino == was.st_ino;
}

// A new document on a project of two piles, P1 shown.
QString freshProject(CmdFixture& f)
{
    f.doc = std::make_unique<CXoqDoc>();
    QDir(f.path("prj")).removeRecursively();
    f.folder("prj");
    f.pile("prj/P1.QEV", PileBytes{.pileNo = "P1"});
    f.pile("prj/P2.QEV", PileBytes{.pileNo = "P2"});
    const QString prj = f.write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}}));
    f.openProject(prj);
    return prj;
}

}

TEST_F(CmdFixture, TheChangedOnDiskQuestionFollowsTheBytesOnly)
{
    const struct {
        const char* what;
        bool project;   // else the pile's own file
        bool newBytes;  // else the same bytes under a new identity and time
    } cases[] = {
        {"the pile's file, same bytes anew", false, false},
        {"the pile's file, new bytes in the same size and time", false, true},
        {"the project file, same bytes anew", true, false},
        {"the project file, new bytes in the same size and time", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString prj = freshProject(*this);
        const QString p1 = path("prj/P1.QEV");
        scripted.clear();
        const QString file = c.project ? prj : p1;
        // The site name (project) or the pile's site text: a field no command here writes.
        ASSERT_TRUE(c.newBytes ? newBytesSameSizeAndTime(file, c.project ? 21 : 11) : sameBytesAnew(file));
        const QByteArray theirs = readBytes(file);
        if (c.project) {
            doc->SetEntryValid(1, 0);
        } else {
            doc->m_PileFile.m_Header.m_nVelocity = 4321;
            doc->MarkPileEdited();
        }
        const QString question = file + QStringLiteral("\nThis file has changed on disk since it was opened. Replace it?");
        answer({A::No});
        const bool saved = c.project ? doc->OnSaveProject() : doc->OnSaveFile();
        if (!c.newBytes) {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(scripted.shown.empty()) << qPrintable(shown().join(u'|'));
            EXPECT_NE(readBytes(file), theirs) << "saved";
            continue;
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(scripted.shown.size(), 1u) << qPrintable(shown().join(u'|'));
        EXPECT_EQ(scripted.shown[0].text, question);
        EXPECT_EQ(scripted.shown[0].defaultAnswer, A::No);
        EXPECT_EQ(readBytes(file), theirs) << "No keeps their file";
        EXPECT_EQ(c.project ? doc->m_bProjectModified : doc->m_bPileModified, 1) << "and the edits";
        // Asked again at the next save: the document has not read their bytes.
        scripted.clear();
        answer({A::Yes});
        EXPECT_TRUE(c.project ? doc->OnSaveProject() : doc->OnSaveFile());
        EXPECT_EQ(shown(), QStringList{question});
        EXPECT_NE(readBytes(file), theirs);
    }
}

// Another copy of the program saves the file right after this copy's save: this copy knows the
// bytes it wrote, not those it would find by reading the file again, and asks before its next
// save replaces the other's.
TEST_F(CmdFixture, ASaveRightAfterOursIsTheirsAndAskedAbout)
{
    const struct {
        const char* what;
        bool project;  // else the pile's own file
        bool byRename;  // the project saved by a rename in the list
    } cases[] = {
        {"Save File", false, false},
        {"Save Project", true, false},
        {"the project saved by a rename", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString prj = freshProject(*this);
        const QString p1 = path("prj/P1.QEV");
        const QString file = c.project ? prj : p1;
        QByteArray theirs;
        setCommittedHook([&](const QString& written) {
            if (!isSameFile(written, file) || !theirs.isEmpty())
                return;
            // Their save: what this copy wrote, with one byte of the name field changed.
            theirs = readBytes(written);
            const int at = c.project ? 21 : 11;
            theirs[at] = char(theirs[at] == 'Z' ? 'Y' : 'Z');
            writeBytes(written, theirs);
        });
        scripted.clear();
        if (c.byRename) {
            EXPECT_TRUE(doc->RenameProjectEntry(1, QStringLiteral("Q2")));
        } else if (c.project) {
            doc->SetEntryValid(1, 0);
            EXPECT_TRUE(doc->OnSaveProject());
        } else {
            doc->m_PileFile.m_Header.m_nVelocity = 4321;
            doc->MarkPileEdited();
            EXPECT_TRUE(doc->OnSaveFile());
        }
        setCommittedHook({});
        ASSERT_FALSE(theirs.isEmpty()) << "this copy's save was made";
        EXPECT_TRUE(scripted.shown.empty()) << qPrintable(shown().join(u'|'));
        if (c.project)
            doc->SetEntryValid(0, 0);
        else
            doc->MarkPileEdited();
        answer({A::No});
        EXPECT_FALSE(c.project ? doc->OnSaveProject() : doc->OnSaveFile());
        EXPECT_EQ(shown(), QStringList{file + QStringLiteral("\nThis file has changed on disk since it was opened. Replace it?")});
        EXPECT_EQ(readBytes(file), theirs) << "No keeps their save";
    }
}
