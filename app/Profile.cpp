/*
 * Reads and writes the program's settings through short-lived QSettings objects that all open the
 * same INI file. The recent-file list works on a copy in memory: ReadList fills it, Add reorders
 * it, and changes reach the file only with WriteList.
 */
#include "Profile.h"

#include <QSettings>

namespace xoq {
namespace {

QSettings profile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Local AppWizard-Generated Applications"),
                     QStringLiteral("xoq"));
}

QString key(const QString& section, const QString& entry)
{
    return section + u'/' + entry;
}

}

QString GetProfileString(const QString& section, const QString& entry, const QString& def)
{
    return profile().value(key(section, entry), def).toString();
}

int GetProfileInt(const QString& section, const QString& entry, int def)
{
    bool ok = false;
    // A missing entry and a text that is no number both leave ok false, so either one gives def.
    const int v = profile().value(key(section, entry)).toInt(&ok);
    return ok ? v : def;
}

bool WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    QSettings s = profile();
    s.setValue(key(section, entry), value);
    // Writes the file now, so that the status below covers the write itself.
    s.sync();
    return s.status() == QSettings::NoError;
}

bool WriteProfileInt(const QString& section, const QString& entry, int value)
{
    return WriteProfileString(section, entry, QString::number(value));
}

QString ProfileFilePath()
{
    return profile().fileName();
}

void CRecentFileList::ReadList()
{
    m_entries.clear();
    for (int i = 0; i < m_nSize; ++i) {
        const QString p = GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File%1").arg(i + 1));
        if (!p.isEmpty())
            m_entries << p;
    }
}

void CRecentFileList::WriteList() const
{
    QSettings s = profile();
    s.beginGroup(QStringLiteral("Recent File List"));
    // Clears the whole group first; otherwise a list that became shorter would leave old entries
    // behind.
    s.remove(QString());
    for (int i = 0; i < m_entries.size(); ++i)
        s.setValue(QStringLiteral("File%1").arg(i + 1), m_entries[i]);
    s.endGroup();
}

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    // Removing before prepending keeps a path from appearing twice.
    m_entries.removeAll(path);
    m_entries.prepend(path);
    while (m_entries.size() > m_nSize)
        m_entries.removeLast();
}

}
