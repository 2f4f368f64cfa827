#pragma once
// Small helpers shared by the record readers and writers.
#include "Archive.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace xoq::records {

// Truncates toward zero and saturates: values read from files must never overflow a field.
inline int16_t saturateInt16(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 32767.0)
        return 32767;
    if (v <= -32768.0)
        return -32768;
    return int16_t(v);
}

inline int16_t saturateInt16(long long v)
{
    if (v > 32767)
        return 32767;
    if (v < -32768)
        return -32768;
    return int16_t(v);
}

// A text or byte block: read short without an error, the bytes not read keep their content.
inline void readBlock(Archive& ar, void* buf, qsizetype n)
{
    ar.read(buf, n);
}

// Reads and drops n bytes, in pieces, stopping at the end of the data.
inline void skipBytes(Archive& ar, qint64 n)
{
    char scratch[4096];
    while (n > 0) {
        qsizetype want = qsizetype(std::min<qint64>(n, qint64(sizeof scratch)));
        qsizetype got = ar.read(scratch, want);
        if (got < want)
            return;
        n -= got;
    }
}

[[noreturn]] inline void badFormat(const char* what)
{
    throw ArchiveError(ArchiveError::BadFormat, QString::fromLatin1(what));
}

}
