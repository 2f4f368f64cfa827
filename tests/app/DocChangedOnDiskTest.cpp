// The changed-on-disk question is asked exactly when someone else's save changed the bytes of
// the file the document last read or wrote: not for the same bytes under a new identity or
// time (a stick mounted again, a copy put back), always for new bytes that keep the length
// and the modification time.
#include "CommandIds.h"
#include "DocCommandsSupport.h"
#include "InodeReuse.h"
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

namespace {

// Another program's save: the bytes written beside the file and renamed over it, so that the
// file has a new identity.
bool saveAnew(const QString& path, const QByteArray& bytes)
{
    const QString fresh = path + QStringLiteral(".theirs");
    return writeBytes(fresh, bytes) &&
           ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0;
}

QString changedQuestion(const QString& file)
{
    return file + QStringLiteral("\nThis file has changed on disk since it was opened. Replace it?");
}

}

// What the program knows of a file goes with its copy: Save Project As copies the pile shown's
// file that another copy of the program saved meanwhile, and every later save of the copy asks
// before it replaces that save, whichever command saves it.
TEST_F(CmdFixture, ACopyOfAFileSavedBehindOurBackIsAsChangedAsItsSource)
{
    enum class Route { SaveFile, SaveProject, SaveProjectAsAgain, Rename, OpenEntry };
    const struct {
        const char* what;
        Route route;
    } routes[] = {
        {"Save File", Route::SaveFile},
        {"Save Project", Route::SaveProject},
        {"a second Save Project As", Route::SaveProjectAsAgain},
        {"the list's rename", Route::Rename},
        {"Open Entry's save question", Route::OpenEntry},
    };
    int n = 0;
    for (const bool anotherPile : {false, true}) {
        for (const auto& r : routes) {
            SCOPED_TRACE(std::string(r.what) + (anotherPile ? ", the file now another pile" : ", a byte changed"));
            freshProject(*this);
            const QString p1 = path("prj/P1.QEV");
            QByteArray theirs = readBytes(p1);
            if (anotherPile)
                theirs = pileFile(PileBytes{.waves = 2, .pileNo = "X9"});
            else
                theirs[11] = char(theirs[11] == 'Z' ? 'Y' : 'Z');
            ASSERT_TRUE(saveAnew(p1, theirs));
            const QString dst = folder(QStringLiteral("copy%1").arg(n++));
            scripted.clear();
            choose({dst + QStringLiteral("/A.DLX")});
            ASSERT_TRUE(doc->OnSaveProjectAs());
            const QString copy = dst + QStringLiteral("/P1.QEV");
            ASSERT_EQ(readBytes(copy), theirs);
            ASSERT_EQ(doc->PileFile(), copy);

            doc->m_PileFile.m_Header.m_nVelocity = 4321;
            doc->MarkPileEdited();
            scripted.clear();
            switch (r.route) {
            case Route::SaveFile:
                answer({A::No});
                EXPECT_FALSE(doc->OnSaveFile());
                break;
            case Route::SaveProject:
                answer({A::No});
                doc->OnSaveProject();
                break;
            case Route::SaveProjectAsAgain:
                choose({folder(QStringLiteral("copy%1").arg(n++)) + QStringLiteral("/A.DLX")});
                answer({A::No});
                doc->OnSaveProjectAs();
                break;
            case Route::Rename:
                answer({A::No});
                doc->RenameProjectEntry(1, QStringLiteral("Q2"));
                break;
            case Route::OpenEntry:
                answer({A::Yes, A::No});  // save the pile's changes; keep their file
                EXPECT_FALSE(doc->OpenProjectFile(1));
                break;
            }
            const QString file = doc->PileFile();
            EXPECT_TRUE(asked(changedQuestion(file))) << qPrintable(shown().join(u'|'));
            EXPECT_EQ(readBytes(file), theirs) << "No keeps their save";
            EXPECT_EQ(doc->m_bPileModified, 1) << "and the edits";
        }
    }
}

// Batch and File Names as Pile Numbers rewrite the entries' files: a file another copy saves
// right after the command read it is asked about, naming it; one saved before the read is
// still its entry's file and takes the change, whatever identity the save gave it.
TEST_F(CmdFixture, AnEntrysFileSavedByAnotherCopyDuringARewriteStaysTheEntrysFile)
{
    const struct {
        const char* what;
        bool pileNumbers;  // else Batch
        bool afterRead;    // else before it, right after the command's write of the file before
        A answer;          // to the changed-on-disk question
    } cases[] = {
        {"File Names as Pile Numbers, saved after the read, No", true, true, A::No},
        {"File Names as Pile Numbers, saved after the read, Yes", true, true, A::Yes},
        {"File Names as Pile Numbers, saved before the read", true, false, A::No},
        {"Batch, saved after the read, No", false, true, A::No},
        {"Batch, saved after the read, Yes", false, true, A::Yes},
        {"Batch, saved before the read", false, false, A::No},
    };
    // On a file system that gives a freed number to the next new file, their save can take
    // the number the entry's file had before the command rewrote it.
    for (const bool reuse : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (reuse ? ", numbers reused" : ""));
        std::optional<InodeReuse> numbers;
        if (reuse)
            numbers.emplace();
        doc = std::make_unique<CXoqDoc>();
        QDir(path("prj")).removeRecursively();
        folder("prj");
        for (const char* p : {"P1", "P2", "P3"})
            pile(QStringLiteral("prj/") + QLatin1String(p) + QStringLiteral(".QEV"), PileBytes{.pileNo = "old"});
        openProject(write("prj/A.DLX", projectFile({{"P1.QEV", 1}, {"P2.QEV", 1}, {"P3.QEV", 1}})));
        const QString p2 = path("prj/P2.QEV");
        const QString p3 = path("prj/P3.QEV");
        const QByteArray theirs = pileFile(PileBytes{.samples = 80, .pileNo = "X9"});
        bool saved = false;
        const auto theirSave = [&](const QString& at, const QString& trigger) {
            if (!saved && isSameFile(at, trigger)) {
                saved = true;
                ASSERT_TRUE(saveAnew(p3, theirs));
            }
        };
        if (c.afterRead)
            setReadHook([&](const QString& read) { theirSave(read, p3); });
        else
            setCommittedHook([&](const QString& written) { theirSave(written, p2); });
        scripted.clear();
        if (c.pileNumbers) {
            answer({A::Yes, c.answer});
            doc->PileNumbersFromFileNames();
        } else {
            answer({c.answer});
            doc->m_PileFile.m_Header.m_nVelocity = 4321;
            uint8_t flags[16] = {};
            flags[6] = 1;  // the velocity
            doc->BatchFiles(flags, false, false, false);
        }
        setReadHook({});
        setCommittedHook({});
        ASSERT_TRUE(saved);
        const QStringList questions = c.afterRead ? QStringList{changedQuestion(p3)} : QStringList{};
        EXPECT_EQ(shown().mid(c.pileNumbers ? 1 : 0), questions) << "nothing refused, no other file named";
        const bool replaced = !c.afterRead || c.answer == A::Yes;
        if (replaced) {
            EXPECT_NE(readBytes(p3), theirs) << "the change is in the file";
        } else {
            EXPECT_EQ(readBytes(p3), theirs) << "their save is kept";
        }
        if (c.pileNumbers) {
            EXPECT_EQ(storedPileNo(p2), QStringLiteral("P2"));
            EXPECT_EQ(storedPileNo(p3), replaced ? QStringLiteral("P3") : QStringLiteral("X9"));
        }
    }
}
