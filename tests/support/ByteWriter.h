#pragma once
// Builds file fixtures byte by byte from the documented layouts, independently of the
// program's own Archive, so that a reader and a writer cannot share one mistake.
#include <QByteArray>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace xoqtest {

class ByteWriter {
public:
    ByteWriter& u8(uint8_t v) { m_data.append(char(v)); return *this; }
    ByteWriter& i16(int16_t v) { return le(uint16_t(v), 2); }
    ByteWriter& u16(uint16_t v) { return le(v, 2); }
    ByteWriter& i32(int32_t v) { return le(uint32_t(v), 4); }
    ByteWriter& u32(uint32_t v) { return le(v, 4); }
    ByteWriter& f32(float v) { uint32_t b; std::memcpy(&b, &v, 4); return le(b, 4); }
    ByteWriter& f64(double v)
    {
        uint64_t b;
        std::memcpy(&b, &v, 8);
        for (int i = 0; i < 8; ++i)
            m_data.append(char((b >> (8 * i)) & 0xFF));
        return *this;
    }
    // A fixed-width text field: the bytes as given (already in code page 936), then NULs.
    ByteWriter& text(std::string_view bytes, int width)
    {
        QByteArray f(width, '\0');
        std::memcpy(f.data(), bytes.data(), std::min<size_t>(bytes.size(), size_t(width)));
        m_data.append(f);
        return *this;
    }
    ByteWriter& raw(const QByteArray& b) { m_data.append(b); return *this; }
    ByteWriter& zeros(int n) { m_data.append(QByteArray(n, '\0')); return *this; }
    qsizetype size() const { return m_data.size(); }
    const QByteArray& bytes() const { return m_data; }

private:
    ByteWriter& le(uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_data.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    QByteArray m_data;
};

}
