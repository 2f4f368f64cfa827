#pragma once
// Small helpers of the record harnesses: archives over bytes, and the abort that reports a
// broken invariant to the fuzzer.
#include "Archive.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace xoqfuzz {

inline void require(bool ok)
{
    if (!ok)
        std::abort();
}

// The input as bytes, without a copy.
inline QByteArray inputBytes(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Runs body on a loading archive over bytes.
template <typename Body>
void withLoad(const QByteArray& bytes, Body body)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    xoq::Archive ar(&in, xoq::Archive::Load);
    body(ar);
}

// The bytes a storing body writes.
template <typename Body>
QByteArray stored(Body body)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        xoq::Archive ar(&out, xoq::Archive::Store);
        body(ar);
        ar.flush();
    }
    return out.data();
}

}
