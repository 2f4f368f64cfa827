#pragma once
// Code page 936, the narrow code page of every data file, whatever the locale says.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace xoq {

// UTF-16 to CP936; characters the code page cannot hold become '?'.
QByteArray toCp936(QStringView text);
// CP936 to UTF-16, reading len bytes (or up to the first NUL when len < 0).
// Invalid or dangling bytes become '?': never a crash, never a read past the end.
QString fromCp936(const char* data, qsizetype len = -1);
inline QString fromCp936(const QByteArray& bytes) { return fromCp936(bytes.constData(), bytes.size()); }

}
