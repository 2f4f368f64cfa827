#include "TestEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xoqtest {
namespace {

// Written once before any handler is installed, read by the handlers: plain data only.
char g_rootPath[PATH_MAX] = {};
pid_t g_owner = 0;
QString g_home;

// The signals whose default action ends the process, bar SIGKILL, which cannot be caught,
// and SIGUSR1/2, which are left to whoever uses them: the folder goes before the process.
constexpr int kFatalSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS, SIGFPE,
                                 SIGSEGV, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGSYS};

// A stack overflow leaves no stack for the handler to run on.
alignas(16) char g_signalStack[256 * 1024];

// Each level of folders takes a buffer of the handler's stack.
constexpr int kMaxDepth = 64;

bool isFolder(int dirFd, const dirent64* entry)
{
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type == DT_DIR;
    struct stat st;
    return fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Empties the open folder and closes it, with system calls only: this also runs in a signal
// handler, where the heap may be broken. Links are removed, never followed. A folder that a
// test made read-only is opened up first, as a user who is not root could not empty it.
void emptyFolder(int fd, int depth)
{
    fchmod(fd, S_IRWXU);
    alignas(dirent64) char buffer[2048];
    for (bool removed = true; removed;) {
        removed = false;
        lseek(fd, 0, SEEK_SET);
        for (ssize_t n; (n = getdents64(fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                if (isFolder(fd, entry)) {
                    const int sub = depth < kMaxDepth ? openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
                    if (sub >= 0)
                        emptyFolder(sub, depth + 1);
                    removed |= unlinkat(fd, name, AT_REMOVEDIR) == 0;
                } else {
                    removed |= unlinkat(fd, name, 0) == 0;
                }
            }
        }
    }
    close(fd);
}

// Only the process that made the folder removes it: a child between fork and exec
// inherits the handlers and the exit functions.
void removeRoot()
{
    if (g_rootPath[0] == '\0' || getpid() != g_owner)
        return;
    const int fd = open(g_rootPath, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        emptyFolder(fd, 0);
    rmdir(g_rootPath);
}

void onFatalSignal(int sig)
{
    removeRoot();
    // SA_RESETHAND has put the default action back and SA_NODEFER lets it come at once.
    raise(sig);
}

void removeRootOnEveryEnd()
{
    std::atexit(removeRoot);
    stack_t stack = {};
    stack.ss_sp = g_signalStack;
    stack.ss_size = sizeof g_signalStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kFatalSignals) {
        // A disposition chosen before us (an ignored SIGPIPE) is kept.
        struct sigaction previous;
        if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_DFL)
            sigaction(sig, &action, nullptr);
    }
}

void set(const char* name, const QString& value)
{
    setenv(name, QFile::encodeName(value).constData(), 1);
}

}

QString testHome() { return g_home; }

void setUpTestEnvironment()
{
    if (g_rootPath[0] != '\0')
        return;
    // Everything the process and the programs it starts write goes below this one folder in
    // the temporary folder it was started with, so that removing it leaves nothing behind.
    const QByteArray pattern = QFile::encodeName(QFileInfo(QDir::tempPath()).absoluteFilePath() + "/xoq-test-XXXXXX");
    if (size_t(pattern.size()) >= sizeof g_rootPath) {
        std::fprintf(stderr, "The temporary folder's name is too long: %s\n", pattern.constData());
        std::exit(1);
    }
    std::memcpy(g_rootPath, pattern.constData(), size_t(pattern.size()) + 1);
    if (!mkdtemp(g_rootPath)) {
        std::fprintf(stderr, "Cannot make a folder in the temporary folder %s: %s\n", pattern.constData(),
                     std::strerror(errno));
        std::exit(1);
    }
    g_owner = getpid();
    removeRootOnEveryEnd();

    const QString root = QFile::decodeName(g_rootPath);
    const auto folder = [&root](const char* name) {
        const QString path = root + u'/' + QLatin1String(name);
        // The runtime folder must be the user's alone, or Qt refuses it.
        mkdir(QFile::encodeName(path).constData(), S_IRWXU);
        return path;
    };
    g_home = folder("home");
    set("XOQ_HOME", g_home);
    setenv("XOQ_NO_DESKTOP_INTEGRATION", "1", 1);
    // The user's own folders too: the program writes to HOME when nothing is open, and the
    // office suite and the font cache write below HOME or the XDG folders.
    set("HOME", folder("user"));
    set("XDG_CONFIG_HOME", folder("config"));
    set("XDG_DATA_HOME", folder("data"));
    set("XDG_CACHE_HOME", folder("cache"));
    set("XDG_STATE_HOME", folder("state"));
    set("XDG_RUNTIME_DIR", folder("runtime"));
    set("TMPDIR", folder("tmp"));
    setenv("TZ", "UTC", 1);
}
}
