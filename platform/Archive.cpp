/*
 * Moves bytes between a device and one fixed buffer, with a single position field serving both
 * directions. Loading goes through fill(), which replaces the buffer only once it is used up.
 * Storing collects bytes in write() and hands them over in flush(), when more arrive at a full
 * buffer, on request, or at destruction.
 */
#include "Archive.h"

#include <cstring>

namespace xoq {

Archive::Archive(QIODevice* device, Mode mode) : m_device(device), m_mode(mode) {}

Archive::~Archive()
{
    if (m_mode == Store) {
        // An exception leaving a destructor would end the program, so a failed last write stops
        // here.
        try {
            flush();
        } catch (const ArchiveError&) {
        }
    }
}

bool Archive::fill()
{
    if (m_eof || !m_device)
        return false;
    qint64 got = m_device->read(m_buf.data(), BufferSize);
    if (got < 0)
        throw ArchiveError(ArchiveError::ReadFailed, QStringLiteral("The file could not be read."));
    if (got == 0) {
        // The end is remembered: later calls do not ask the device again.
        m_eof = true;
        return false;
    }
    // The digest takes the whole block at once, so while loading it runs ahead of what the caller
    // has read.
    if (m_digest)
        m_digest->add(m_buf.data(), qsizetype(got));
    m_pos = 0;
    m_len = qsizetype(got);
    return true;
}

qsizetype Archive::read(void* buf, qsizetype n)
{
    char* out = static_cast<char*>(buf);
    qsizetype done = 0;
    while (done < n) {
        if (m_pos >= m_len && !fill())
            break;
        qsizetype take = std::min(n - done, m_len - m_pos);
        std::memcpy(out + done, m_buf.data() + m_pos, size_t(take));
        m_pos += take;
        done += take;
    }
    return done;
}

void Archive::readExact(void* buf, qsizetype n)
{
    // Bytes the buffer already holds cannot come up short: straight to the target.
    if (n == 0)
        return;
    // A negative n would pass the second test and reach memcpy as a huge size. It falls through
    // instead, read() returns 0 and the end-of-file error follows.
    if (n > 0 && m_len - m_pos >= n) {
        std::memcpy(buf, m_buf.data() + m_pos, size_t(n));
        m_pos += n;
        return;
    }
    // Otherwise through a scratch copy, so that a short read leaves the target untouched.
    char tmp[64];
    if (n <= qsizetype(sizeof tmp)) {
        if (read(tmp, n) != n)
            throw ArchiveError(ArchiveError::EndOfFile, QStringLiteral("Unexpected end of file."));
        std::memcpy(buf, tmp, size_t(n));
        return;
    }
    QByteArray big(n, Qt::Uninitialized);
    if (read(big.data(), n) != n)
        throw ArchiveError(ArchiveError::EndOfFile, QStringLiteral("Unexpected end of file."));
    std::memcpy(buf, big.constData(), size_t(n));
}

bool Archive::atEnd()
{
    return m_pos >= m_len && !fill();
}

void Archive::write(const void* buf, qsizetype n)
{
    const char* in = static_cast<const char*>(buf);
    while (n > 0) {
        if (m_pos == BufferSize)
            flush();
        qsizetype take = std::min(n, BufferSize - m_pos);
        std::memcpy(m_buf.data() + m_pos, in, size_t(take));
        m_pos += take;
        in += take;
        n -= take;
    }
}

void Archive::flush()
{
    if (m_mode != Store || m_pos == 0)
        return;
    qsizetype n = m_pos;
    // Reset before writing, so that after a failure the destructor does not send the same bytes
    // again.
    m_pos = 0;
    if (!m_device || m_device->write(m_buf.data(), n) != n)
        throw ArchiveError(ArchiveError::WriteFailed, QStringLiteral("The file could not be written."));
    if (m_digest)
        m_digest->add(m_buf.data(), n);
}

}
