#include "TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

namespace xoqtest {
namespace {
QTemporaryDir* g_root = nullptr;
QString g_home;
}

QString testHome() { return g_home; }

void setUpTestEnvironment()
{
    if (g_root)
        return;
    g_root = new QTemporaryDir();
    const QString root = g_root->path();
    g_home = root + "/home";
    QDir().mkpath(g_home);
    QDir().mkpath(root + "/config");
    QDir().mkpath(root + "/data");
    QDir().mkpath(root + "/runtime");
    QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XOQ_HOME", g_home.toLocal8Bit().constData(), 1);
    setenv("XOQ_NO_DESKTOP_INTEGRATION", "1", 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").toLocal8Bit().constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").toLocal8Bit().constData(), 1);
    setenv("TZ", "UTC", 1);
}
}
