#include "Codec.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <stdexcept>

namespace xoq {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == iconv_t(-1))
            throw std::runtime_error("iconv cannot convert between CP936 and UTF-16LE");
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts one run; on a byte sequence it cannot convert it stops and reports how far it got.
    // Returns true when everything was converted.
    bool run(const char*& in, size_t& inLeft, QByteArray& out)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buf[1024];
        while (inLeft > 0) {
            char* o = buf;
            size_t oLeft = sizeof buf;
            char* i = const_cast<char*>(in);
            size_t r = iconv(m_cd, &i, &inLeft, &o, &oLeft);
            out.append(buf, qsizetype(o - buf));
            in = i;
            if (r == size_t(-1)) {
                if (errno == E2BIG)
                    continue;
                return false;
            }
        }
        return true;
    }

private:
    iconv_t m_cd;
};

Converter& encoder()
{
    thread_local Converter c("CP936", "UTF-16LE");
    return c;
}
Converter& decoder()
{
    thread_local Converter c("UTF-16LE", "CP936");
    return c;
}

}

QByteArray toCp936(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    const char* in = reinterpret_cast<const char*>(text.utf16());
    size_t left = size_t(text.size()) * 2;
    while (!encoder().run(in, left, out)) {
        // Unmappable character (or a lone surrogate): one '?' for it, then go on.
        out.append('?');
        const char16_t c = *reinterpret_cast<const char16_t*>(in);
        size_t skip = (QChar::isHighSurrogate(c) && left >= 4) ? 4 : 2;
        in += skip;
        left -= skip;
    }
    return out;
}

QString fromCp936(const char* data, qsizetype len)
{
    if (!data)
        return QString();
    if (len < 0)
        len = qsizetype(strlen(data));
    // ASCII is itself in the code page: most names and fields need no converter.
    if (std::all_of(data, data + len, [](char c) { return uint8_t(c) < 0x80; }))
        return QString::fromLatin1(data, len);
    QByteArray out;
    out.reserve(len * 2);
    const char* in = data;
    size_t left = size_t(len);
    while (!decoder().run(in, left, out)) {
        out.append("?\0", 2);
        ++in;
        --left;
    }
    return QString(reinterpret_cast<const QChar*>(out.constData()), out.size() / 2);
}

}
