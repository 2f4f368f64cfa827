/*
 * Converts text between CP936, UTF-8 and UTF-16, and parses or formats numbers and dates. The
 * fixed-width field writers cut on a whole character and end the field with a zero; the
 * string-to-string functions are chained, with CP936 and UTF-8 meeting in the wide form.
 */
#include "TextConvert.h"

#include "Codec.h"
#include "Prompt.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace xoq {
namespace {

    // Length of the longest prefix of at most limit bytes that ends on a CP936 character
    // boundary: a byte from 0x81 on leads a two-byte character.
    int cp936Cut(const QByteArray& bytes, int limit)
    {
        // The scan starts at the front because a second byte can also be 0x81 or more, so looking
        // back cannot tell a boundary. One ASCII byte and a two-byte character with limit 2 give
        // 1. limit must not exceed the size.
        int i = 0;
        while (i < limit) {
            const int len = uchar(bytes[i]) >= 0x81 ? 2 : 1;
            if (i + len > limit)
                break;
            i += len;
        }
        return i;
    }

    // The same for UTF-8: continuation bytes (10xxxxxx) never start a character.
    int utf8Cut(const QByteArray& bytes, int limit)
    {
        if (limit >= bytes.size())
            return int(bytes.size());
        // bytes[i] is the first byte to be dropped; if it continues a character, the cut moves
        // back to that character's start. For 41 E4 B8 AD and limit 3 the result is 1.
        int i = limit;
        while (i > 0 && (uchar(bytes[i]) & 0xC0) == 0x80)
            --i;
        return i;
    }

    int storeField(const QByteArray& bytes, int cut, char* buf)
    {
        std::memcpy(buf, bytes.constData(), size_t(cut));
        buf[cut] = '\0';
        return cut;
    }

}

// An empty s becomes one space in the caller's string, even when there is no buffer to fill. width
// counts the terminating zero, so at most width - 1 bytes of text fit.
int CStringToAnsi(QString& s, char* buf, int width)
{
    if (s.isEmpty())
        s = QStringLiteral(" ");
    if (!buf || width <= 0)
        return 0;
    const QByteArray bytes = toCp936(s);
    const int n = int(qMin<qsizetype>(bytes.size(), width - 1));
    return storeField(bytes, cp936Cut(bytes, n), buf);
}

void AnsiToCString(QString& s, const char* text)
{
    s = text ? fromCp936(text) : QString();
}

int CStringToUtf8(QString& s, char* buf, int width)
{
    if (s.isEmpty())
        s = QStringLiteral(" ");
    if (!buf || width <= 0)
        return 0;
    const QByteArray bytes = s.toUtf8();
    const int n = int(qMin<qsizetype>(bytes.size(), width - 1));
    return storeField(bytes, utf8Cut(bytes, n), buf);
}

void Utf8ToCString(QString& s, const char* text)
{
    if (!text) {
        s.clear();
        return;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoding runs when its result is turned into a QString, so that must happen before
    // hasError() is asked; auto would delay it.
    QString result = decoder.decode(QByteArrayView(text, qsizetype(std::strlen(text))));
    if (decoder.hasError()) {
        prompt().message(QStringLiteral("Invalid UTF-8 sequence."), Prompt::Icon::Error);
        s.clear();
        return;
    }
    s = result;
}

// Gives 1 for digits only, 0 with one point, -1 for empty text, -2 for another character, a sign
// included, and -3 for two or more points. A bad character wins: 1.2.x gives -2.
int CheckNumberString(const QString& text)
{
    if (text.isEmpty())
        return -1;
    int points = 0;
    for (const QChar c : text) {
        if (c == u'.')
            ++points;
        else if (c < u'0' || c > u'9')
            return -2;
    }
    if (points >= 2)
        return -3;
    return points == 1 ? 0 : 1;
}

bool PathExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString DateStringToSlashed(const QString& date)
{
    // Up to 11 characters means one-character separators: YYYY-MM-DD has its month at 5 and day at
    // 8. Longer text is read with two-character separators, as in YYYY--MM--DD, at 6 and 10.
    const bool wide = date.size() <= 11;
    const QString year = date.mid(0, 4);
    const QString month = date.mid(wide ? 5 : 6, 2);
    const QString day = date.mid(wide ? 8 : 10, 2);
    return year + u'/' + month + u'/' + day;
}

std::wstring AnsiToWideStr(const std::string& text)
{
    return fromCp936(text.c_str()).toStdWString();
}

std::string WideToAnsiStr(const std::wstring& text)
{
    return toCp936(QString::fromStdWString(text)).toStdString();
}

// Unlike in Utf8ToCString, bad sequences become replacement characters here without a message.
std::wstring Utf8ToWideStr(const std::string& text)
{
    return QString::fromUtf8(text.c_str()).toStdWString();
}

std::string WideToUtf8Str(const std::wstring& text)
{
    return QString::fromStdWString(text).toUtf8().toStdString();
}

std::string AnsiToUtf8Str(const std::string& text)
{
    return WideToUtf8Str(AnsiToWideStr(text));
}
std::string Utf8ToAnsiStr(const std::string& text)
{
    return WideToAnsiStr(Utf8ToWideStr(text));
}

QString AnsiTextToCString(const QByteArray& text)
{
    return QString::fromStdWString(AnsiToWideStr(text.toStdString()));
}

QByteArray CStringToAnsiText(const QString& text)
{
    return QByteArray::fromStdString(WideToAnsiStr(text.toStdWString()));
}

QString Utf8TextToCString(const QByteArray& text)
{
    return QString::fromStdWString(Utf8ToWideStr(text.toStdString()));
}

QByteArray CStringToUtf8Text(const QString& text)
{
    return QByteArray::fromStdString(WideToUtf8Str(text.toStdWString()));
}

QByteArray AnsiTextToUtf8Text(const QByteArray& text)
{
    return CStringToUtf8Text(AnsiTextToCString(text));
}
QByteArray Utf8TextToAnsiText(const QByteArray& text)
{
    return CStringToAnsiText(Utf8TextToCString(text));
}

// Leading blanks and one sign are accepted, and reading stops at the first non-digit: -12abc gives
// -12, text without digits 0.
int32_t StrToInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // The limit is one above INT32_MAX so that -2147483648 survives; the clamp below brings a
        // positive value down to 2147483647.
        if (v > 0x80000000LL)
            v = 0x80000000LL; // saturate instead of overflowing
    }
    v = negative ? -v : v;
    return int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

std::string IntToStr(int32_t value)
{
    return std::to_string(value);
}

std::string CharToStr(char c)
{
    return c ? std::string(1, c) : std::string();
}

std::string DoubleToStr(double value)
{
    // C-locale "%f": to_chars never uses the user's decimal separator.
    char buf[512];
    // Six decimals: 1.5 gives 1.500000. The longest finite double needs 317 characters, which buf
    // can hold.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

}
