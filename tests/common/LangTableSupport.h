#pragma once
// Writes a language file the way the tables are stored: UTF-16LE with a byte-order mark and
// CR LF line ends, the last line without one.
#include <QFile>
#include <QString>
#include <QStringList>

namespace xoqtest {

inline bool writeLangFile(const QString& path, const QStringList& lines)
{
    const QString text = lines.join(QStringLiteral("\r\n"));
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

}
