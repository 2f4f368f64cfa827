// Run by LeftoverCheck.cmake, not by ctest on its own: writes wherever a test may write, in
// the process and in a program it starts, and then ends the way XOQ_PROBE_END asks (passing
// when it is not set), so that the check can see that nothing outlives the process.
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

bool writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("probe\n") == 6;
}

// Deep enough to overflow any stack; the frame's use after the call keeps it a real call.
[[gnu::noinline]] int deeper(volatile char* above, long depth)
{
    volatile char frame[4096];
    frame[0] = char(above ? above[0] + 1 : 0);
    return depth > 0 ? deeper(frame, depth - 1) + frame[0] : 0;
}

}

TEST(LeftoverProbe, WritesWhereATestMayAndEndsAsAsked)
{
    const QString root = QFileInfo(xoqtest::testHome()).absolutePath();
    std::printf("temporary root: %s\n", qPrintable(root));
    std::fflush(stdout);

    // Every place Qt and the programs the tests start write to lies in the root.
    const QString places[] = {
        xoqtest::testHome(),
        QDir::homePath(),
        QDir::tempPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME")),
    };
    for (const QString& place : places) {
        EXPECT_TRUE(place.startsWith(root + u'/')) << qPrintable(place);
        if (place.startsWith(root + u'/')) {
            EXPECT_TRUE(writeFile(place + "/probe.txt")) << qPrintable(place);
        }
    }

    // What a test that fails or crashes halfway leaves: a folder and a file not removed, and a
    // folder a test made read-only.
    QTemporaryDir kept;
    kept.setAutoRemove(false);
    ASSERT_TRUE(kept.isValid());
    EXPECT_TRUE(writeFile(kept.filePath("deep/er/file.txt")));
    auto* file = new QTemporaryFile;
    ASSERT_TRUE(file->open());
    file->setAutoRemove(false);
    const QString locked = kept.filePath("locked");
    EXPECT_TRUE(writeFile(locked + "/file.txt"));
    EXPECT_EQ(chmod(QFile::encodeName(locked).constData(), S_IRUSR | S_IXUSR), 0);

    // A program the test starts writes to the temporary folder it inherits.
    QProcess child;
    child.start("/bin/sh", {"-c", "mktemp"});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString made = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(made.startsWith(root + u'/')) << qPrintable(made);
    EXPECT_TRUE(QFileInfo::exists(made)) << qPrintable(made);

    // The ends on purpose leave no core file, wherever the system would put it.
    prctl(PR_SET_DUMPABLE, 0);

    // A forked child has the handlers and the exit functions too, but the root is not its own.
    std::fflush(nullptr);
    for (bool crash : {true, false}) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (crash)
                std::raise(SIGSEGV);
            std::exit(0);
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(crash ? WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV : WIFEXITED(status)) << status;
        EXPECT_TRUE(QFileInfo::exists(xoqtest::testHome())) << "a child removed the root";
    }

    const QByteArray end = qgetenv("XOQ_PROBE_END");
    if (end == "fail")
        ADD_FAILURE() << "failing as asked";
    else if (end == "skip")
        GTEST_SKIP() << "skipped as asked";
    else if (end == "exit")
        std::exit(3);
    else if (end == "abort")
        qFatal("aborting as asked");
    else if (end == "segv")
        std::raise(SIGSEGV);
    else if (end == "segv-thread")
        std::thread([] { std::raise(SIGSEGV); }).join();
    else if (end == "overflow")
        std::printf("%d\n", deeper(nullptr, std::atol("1000000000")));
    else if (end == "term")
        std::raise(SIGTERM);
    else
        EXPECT_TRUE(end.isEmpty()) << "no such end: " << end.constData();
}
