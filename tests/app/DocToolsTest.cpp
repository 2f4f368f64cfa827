// The Tools menu's companion programs: which file each command starts, with which argument,
// and when the report command is enabled. A recording starter stands in for the process start.
#include "CommandIds.h"
#include "DocCommandsSupport.h"
#include "ProgramStarter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

using namespace xoq;
using namespace xoqtest;

namespace {

struct Started {
    QString program;
    QStringList arguments;
};

struct ToolsFixture : CmdFixture {
    std::vector<Started> started;
    ProgramStarter previous;

    ToolsFixture()
    {
        previous = SetProgramStarter([this](const QString& p, const QStringList& a) {
            started.push_back({p, a});
            return true;
        });
        // The profile outlives a test: every test starts from the default names.
        for (const char* entry : {"ReportProgram", "ReportFolder", "K4500Viewer"})
            WriteProfileString("Tools", entry, QString());
    }
    ~ToolsFixture() override
    {
        SetProgramStarter(previous);
        for (const char* entry : {"ReportProgram", "ReportFolder", "K4500Viewer"})
            WriteProfileString("Tools", entry, QString());
    }
    QString program(const QString& rel)
    {
        QDir().mkpath(QFileInfo(path(rel)).path());
        return write(rel, "#!/bin/sh\n");
    }
};

TEST_F(ToolsFixture, ReportProgramIsTakenFromToolsFirstThenFromItsOwnFolder)
{
    const struct {
        const char* name;
        std::vector<const char*> present;
        const char* expected;  // nullptr: the command is disabled
    } cases[] = {
        {"both", {"Tools/QevReport", "QevReport/QevReport"}, "Tools/QevReport"},
        {"tools only", {"Tools/QevReport"}, "Tools/QevReport"},
        {"own folder only", {"QevReport/QevReport"}, "QevReport/QevReport"},
        {"neither", {}, nullptr},
    };
    for (const auto& c : cases) {
        QDir(path("Tools")).removeRecursively();
        QDir(path("QevReport")).removeRecursively();
        started.clear();
        for (const char* p : c.present)
            program(QString::fromLatin1(p));
        if (!c.expected) {
            EXPECT_FALSE(enabled(ID_REPORT)) << c.name;
            continue;
        }
        EXPECT_TRUE(enabled(ID_REPORT)) << c.name;
        run(ID_REPORT);
        ASSERT_EQ(started.size(), 1u) << c.name;
        EXPECT_EQ(started[0].program, path(QString::fromLatin1(c.expected))) << c.name;
        // The argument is one argument of its own, never a command line.
        EXPECT_EQ(started[0].arguments, QStringList{QStringLiteral("QEV")}) << c.name;
    }
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(ToolsFixture, AnUnreadableReportProgramInToolsDisablesTheCommand)
{
    // Something stands at the Tools path but cannot be read as a file: the path rule still
    // chooses it, and the command stays off although the own folder holds the program.
    QDir().mkpath(path("Tools/QevReport"));
    program("QevReport/QevReport");
    EXPECT_FALSE(enabled(ID_REPORT));
    EXPECT_EQ(CXoqDoc::ReportProgramPath(), path("Tools/QevReport"));
}

TEST_F(ToolsFixture, TheNamesComeFromTheProfile)
{
    WriteProfileString("Tools", "ReportProgram", "MakeReport");
    WriteProfileString("Tools", "ReportFolder", "Reporter");
    WriteProfileString("Tools", "K4500Viewer", "OldData");
    program("Reporter/MakeReport");
    program("QevReport/QevReport");  // the default name no longer counts
    EXPECT_TRUE(enabled(ID_REPORT));
    run(ID_REPORT);
    run(ID_IMPORT_K4500);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].program, path("Reporter/MakeReport"));
    EXPECT_EQ(started[1].program, path("Tools/OldData"));
}

TEST_F(ToolsFixture, K4500ViewerStaysEnabledAndIsStartedWithoutArguments)
{
    // Missing: the command is still offered, and starting it shows nothing.
    EXPECT_TRUE(enabled(ID_IMPORT_K4500));
    run(ID_IMPORT_K4500);
    program("Tools/K4500View");
    EXPECT_TRUE(enabled(ID_IMPORT_K4500));
    run(ID_IMPORT_K4500);
    ASSERT_EQ(started.size(), 2u);
    for (const Started& s : started) {
        EXPECT_EQ(s.program, path("Tools/K4500View"));
        EXPECT_TRUE(s.arguments.isEmpty());
    }
    EXPECT_TRUE(shown().isEmpty());
}

// Without the recording starter the program is really started, and what it reports tells
// the two cases apart: false where no program is, true for one that runs, which gets its
// argument as one argument of its own.
TEST_F(ToolsFixture, TheRealStarterReportsAProgramThatIsNotThere)
{
    const QString echo = program("Tools/Echo");
    ASSERT_TRUE(writeBytes(echo, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.out\"\n"));
    ASSERT_TRUE(QFile::setPermissions(echo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ProgramStarter recording = SetProgramStarter({});
    const bool missing = StartProgram(path("Tools/NoSuchProgram"), {QStringLiteral("QEV")});
    const bool present = StartProgram(echo, {QStringLiteral("Q E V")});
    SetProgramStarter(recording);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(present);
    // Started detached: the program writes its file in its own time.
    const QString out = echo + ".out";
    QDeadlineTimer deadline(20000);
    while (readBytes(out).isEmpty() && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_EQ(readBytes(out), QByteArray("1|Q E V"));
}

}
