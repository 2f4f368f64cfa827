#pragma once
// Records as their files hold them: the bytes a storing archive writes, and a loading archive
// over given bytes.
#include "Archive.h"

#include <QBuffer>
#include <QByteArray>
#include <functional>

namespace xoqtest {

// The bytes a storing body writes.
inline QByteArray storedBytes(const std::function<void(xoq::Archive&)>& body)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        xoq::Archive ar(&buf, xoq::Archive::Store);
        body(ar);
        ar.flush();
    }
    return buf.data();
}

// Runs body on a loading archive over bytes.
inline void withLoad(const QByteArray& bytes, const std::function<void(xoq::Archive&)>& body)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    xoq::Archive ar(&buf, xoq::Archive::Load);
    body(ar);
}

}
