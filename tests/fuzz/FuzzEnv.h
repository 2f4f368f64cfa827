#pragma once
// Where the harnesses keep their files. The writers under test commit with fsync, which on
// a disk costs more than everything else an input does, so the files go to a memory file
// system when the system has one, unless TMPDIR names the place (the corpus replays set it
// to their temporary root). The harnesses that touch the user's folders (the key store, the
// profile, the program folder) get XOQ_HOME and the XDG folders there, set once before the
// first input. All of it is removed at exit.
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

namespace xoqfuzz {

inline QString scratchDir()
{
    static const QString base = qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm")
                                    : QDir::tempPath();
    static QTemporaryDir dir(base + QStringLiteral("/xoq-fuzz-XXXXXX"));
    return dir.path();
}

inline QString scratchFile(const QString& name)
{
    return scratchDir() + u'/' + name;
}

inline QString privateHome()
{
    static const QString root = [] {
        const QString r = scratchDir();
        auto set = [&r](const char* name, const char* sub) {
            QDir().mkpath(r + u'/' + QLatin1String(sub));
            setenv(name, (r + u'/' + QLatin1String(sub)).toLocal8Bit().constData(), 1);
        };
        set("XOQ_HOME", "home");
        set("XDG_CONFIG_HOME", "config");
        set("XDG_DATA_HOME", "data");
        set("XDG_RUNTIME_DIR", "runtime");
        setenv("XOQ_NO_DESKTOP_INTEGRATION", "1", 1);
        return r;
    }();
    return root;
}

}
