#pragma once
// Binary archive over a file: little-endian fields of explicit width, floats by their bytes,
// a 4096-byte buffer. Reading a number past the end throws ArchiveError (end of file);
// text and byte blocks read short keep the old bytes of the caller's buffer.
#include "FileIdentity.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <array>
#include <bit>
#include <cstdint>
#include <stdexcept>

namespace xoq {

class ArchiveError : public std::runtime_error {
public:
    enum Cause { EndOfFile, ReadFailed, WriteFailed, BadFormat };
    ArchiveError(Cause cause, const QString& what)
        : std::runtime_error(what.toStdString()), m_cause(cause)
    {
    }
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

class Archive {
public:
    enum Mode { Load, Store };
    static constexpr int BufferSize = 4096;

    Archive(QIODevice* device, Mode mode);
    ~Archive();  // a storing archive flushes; errors there are lost, so callers call flush()
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool isLoading() const { return m_mode == Load; }
    // Every byte read from or written to the device from now on passes through digest.
    void setDigest(ContentDigest* digest) { m_digest = digest; }
    bool isStoring() const { return m_mode == Store; }
    QIODevice* device() const { return m_device; }

    // Reads up to n bytes; returns how many arrived. The rest of buf is left as it was.
    qsizetype read(void* buf, qsizetype n);
    // Reads exactly n bytes or throws ArchiveError(EndOfFile).
    void readExact(void* buf, qsizetype n);
    void write(const void* buf, qsizetype n);
    void flush();
    // True when no byte is left to read.
    bool atEnd();

    Archive& operator<<(int8_t v) { return put(v); }
    Archive& operator<<(uint8_t v) { return put(v); }
    Archive& operator<<(int16_t v) { return put(v); }
    Archive& operator<<(uint16_t v) { return put(v); }
    Archive& operator<<(int32_t v) { return put(v); }
    Archive& operator<<(uint32_t v) { return put(v); }
    Archive& operator<<(int64_t v) { return put(v); }
    Archive& operator<<(uint64_t v) { return put(v); }
    Archive& operator<<(float v) { return put(v); }
    Archive& operator<<(double v) { return put(v); }

    Archive& operator>>(int8_t& v) { return get(v); }
    Archive& operator>>(uint8_t& v) { return get(v); }
    Archive& operator>>(int16_t& v) { return get(v); }
    Archive& operator>>(uint16_t& v) { return get(v); }
    Archive& operator>>(int32_t& v) { return get(v); }
    Archive& operator>>(uint32_t& v) { return get(v); }
    Archive& operator>>(int64_t& v) { return get(v); }
    Archive& operator>>(uint64_t& v) { return get(v); }
    Archive& operator>>(float& v) { return get(v); }
    Archive& operator>>(double& v) { return get(v); }

private:
    template <typename T>
    Archive& put(T v)
    {
        static_assert(std::endian::native == std::endian::little, "little-endian host assumed");
        write(&v, sizeof v);
        return *this;
    }
    template <typename T>
    Archive& get(T& v)
    {
        T t;
        readExact(&t, sizeof t);
        v = t;
        return *this;
    }
    bool fill();

    QIODevice* m_device;
    Mode m_mode;
    std::array<char, BufferSize> m_buf;  // in the object: archives live for one load or store
    qsizetype m_pos = 0;  // next byte to hand out (load) or to fill (store)
    qsizetype m_len = 0;  // valid bytes in the buffer (load)
    bool m_eof = false;
    ContentDigest* m_digest = nullptr;
};

}
