/*
 * Works the folder out anew on each call, so a change of XOQ_HOME counts from the next one;
 * programFile builds its paths on it.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace xoq {

QString programFolder()
{
    QString dir = qEnvironmentVariable("XOQ_HOME");
    if (dir.isEmpty() && QCoreApplication::instance()) {
        const QString exe = QCoreApplication::applicationDirPath();
        if (!exe.isEmpty() && QFileInfo(exe).isWritable())
            dir = exe;
    }
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/xoq");
    }
    QDir().mkpath(dir);
    // Stops at one character, so the root folder "/" is not cut to nothing.
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    return dir;
}

QString programFile(const QString& name)
{
    return programFolder() + u'/' + name;
}

}
