#pragma once
// The settings-file reader on arbitrary input, shared by the fuzzer (tests/fuzz) and the
// corpus replay of the normal build: any input is read without a crash; what was read writes
// a file that reads back and writes the same bytes again. False when that breaks.
#include "IniData.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace xoqfuzz {

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool runSettingsInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString in = dir.path() + QStringLiteral("/in.ini");
    const QString out = dir.path() + QStringLiteral("/out.ini");
    const QString again = dir.path() + QStringLiteral("/again.ini");
    {
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return true;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    xoq::CIniData s;
    s.Read(in);
    if (s.m_bFirstUse)
        return true;
    if (!s.Write(out, QString()))
        return false;
    xoq::CIniData t;
    t.Read(out);
    return !t.m_bFirstUse && t.Write(again, QString()) && fileBytes(again) == fileBytes(out);
}

}
