/*
 * Expands printf-style formats without ever passing the caller's own format to snprintf. parse
 * splits the format into conversions and rejects anything outside its accepted set. expand then
 * copies the literal text between them and gives each conversion with its argument to formatOne,
 * which rebuilds a one-conversion pattern for numbers and lays out text and characters itself.
 * FormatC leaves a mismatched conversion standing in the text, while FormatLang demands matching
 * count and kinds before it expands at all.
 */
#include "TextFormat.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace xoq {
namespace {

    enum class ConvKind { Integer, Floating, Text, Char };

    // One conversion as found in the format. [begin, end) lets expand skip it or copy it back
    // verbatim. A width or precision of -1 means none was written, which differs from 0: "%.f" has
    // precision 0, "%f" has -1.
    struct Conversion {
        qsizetype begin = 0; // index of the '%'
        qsizetype end = 0; // one past the conversion character
        QString flags;
        int width = -1;
        int precision = -1;
        QString length;
        char conv = 0;
        ConvKind kind = ConvKind::Integer;
    };

    // Limits width and precision alike. It is tested after every digit, so the running value never
    // passes 10249 and cannot overflow.
    constexpr int kMaxWidth = 1024;

    // Splits fmt into its conversions; false for anything printf must not see.
    bool parse(const QString& fmt, std::vector<Conversion>& conversions)
    {
        conversions.clear();
        const qsizetype n = fmt.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (fmt[i] != u'%')
                continue;
            Conversion cv;
            cv.begin = i;
            qsizetype j = i + 1;
            // "%%" is no conversion: both signs are stepped over here, and expand's literal copy
            // turns them into one. In "%%d" the d is therefore plain text.
            if (j < n && fmt[j] == u'%') {
                i = j;
                continue;
            }
            while (j < n && QStringView(u"-+ #0").contains(fmt[j]))
                cv.flags += fmt[j++];
            // Reads an optional number at j. No digits is success and leaves out as it was; false
            // means '*', which would take an argument of its own, or a number above kMaxWidth.
            auto number = [&](int& out) -> bool {
                if (j < n && fmt[j] == u'*')
                    return false;
                // isDigit also accepts digits of other scripts. Those count as no number here and
                // then fail as an unknown conversion character below.
                if (j >= n || !fmt[j].isDigit() || fmt[j].unicode() > '9')
                    return true;
                long v = 0;
                while (j < n && fmt[j] >= u'0' && fmt[j] <= u'9') {
                    v = v * 10 + (fmt[j++].unicode() - '0');
                    if (v > kMaxWidth)
                        return false;
                }
                out = int(v);
                return true;
            };
            if (!number(cv.width))
                return false;
            // In "%1$s" the 1 has already been read as a width, so the position shows itself only
            // by the '$'.
            if (j < n && fmt[j] == u'$')
                return false; // positional arguments
            if (j < n && fmt[j] == u'.') {
                ++j;
                // Set before reading, so that a lone point means precision zero, as in C.
                cv.precision = 0;
                if (!number(cv.precision))
                    return false;
            }
            if (j < n && fmt[j] == u'h') {
                cv.length += fmt[j++];
                if (j < n && fmt[j] == u'h')
                    cv.length += fmt[j++];
            } else if (j < n && fmt[j] == u'l') {
                cv.length += fmt[j++];
                if (j < n && fmt[j] == u'l')
                    cv.length += fmt[j++];
            }
            // A format that ends inside a conversion, such as "50%", is rejected as a whole.
            if (j >= n)
                return false;
            const char16_t c = fmt[j].unicode();
            switch (c) {
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                cv.kind = ConvKind::Integer;
                break;
            case 'c':
                cv.kind = ConvKind::Char;
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
                // Only 'l' or no length remains for floating conversions; formatOne drops the 'l',
                // which changes nothing for a double.
                if (cv.length == u"h" || cv.length == u"hh" || cv.length == u"ll")
                    return false;
                cv.kind = ConvKind::Floating;
                break;
            case 's':
                // 'l' and 'h' are accepted but have no effect, because text arguments are held as
                // QString either way.
                if (!cv.length.isEmpty() && cv.length != u"l" && cv.length != u"h")
                    return false;
                cv.kind = ConvKind::Text;
                break;
            default:
                return false; // %n, %p and unknown conversions
            }
            // The switch let only ASCII letters through, so the narrowing loses nothing.
            cv.conv = char(c);
            cv.end = j + 1;
            conversions.push_back(cv);
            i = j;
        }
        return true;
    }

    // Strict match of kinds. Signedness is not compared, since formatOne casts to what the
    // conversion needs; %c takes a character code, not a text.
    bool fits(const Conversion& cv, const FmtArg& a)
    {
        switch (cv.kind) {
        case ConvKind::Integer:
        case ConvKind::Char:
            return a.kind == FmtArg::Kind::Int || a.kind == FmtArg::Kind::UInt;
        case ConvKind::Floating:
            return a.kind == FmtArg::Kind::Double;
        case ConvKind::Text:
            return a.kind == FmtArg::Kind::Text;
        }
        return false;
    }

    bool isNumber(const FmtArg& a)
    {
        return a.kind != FmtArg::Kind::Text;
    }

    // snprintf under a C locale object, whatever locale the process runs in.
    QString cFormat(const QByteArray& pattern, auto value)
    {
        // Created once and kept for the life of the process. uselocale switches the calling thread
        // only, so other threads keep their locale.
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        const locale_t old = uselocale(cLocale);
        char small[256];
        int len = std::snprintf(small, sizeof small, pattern.constData(), value);
        QString out;
        // snprintf returns the full length even when it had to cut. Up to 255 characters fit
        // beside the NUL; "%300d" returns 300 and is printed again into 301 bytes.
        if (len >= 0 && len < int(sizeof small)) {
            out = QString::fromLatin1(small, len);
        } else if (len >= 0) {
            QByteArray big(len + 1, '\0');
            std::snprintf(big.data(), size_t(big.size()), pattern.constData(), value);
            out = QString::fromLatin1(big.constData(), len);
        }
        // The thread must get its former locale back on every path, so nothing above returns
        // early.
        uselocale(old);
        return out;
    }

    // Pads with blanks to the width, counted in UTF-16 units; the '0' flag has no effect here. An
    // absent width of -1 is below any size and returns the text as it is.
    QString pad(const QString& text, const Conversion& cv)
    {
        if (cv.width <= text.size())
            return text;
        const QString fill(cv.width - text.size(), u' ');
        return cv.flags.contains(u'-') ? text + fill : fill + text;
    }

    QString formatOne(const Conversion& cv, const FmtArg& a)
    {
        QByteArray pattern = "%" + cv.flags.toLatin1();
        if (cv.width >= 0)
            pattern += QByteArray::number(cv.width);
        if (cv.precision >= 0)
            pattern += "." + QByteArray::number(cv.precision);
        switch (cv.kind) {
        case ConvKind::Integer: {
            // A double arrives here only through expand's coercion and loses its fraction: 2.9
            // under %d prints 2.
            const long long iv = a.kind == FmtArg::Kind::Int ? a.i
                : a.kind == FmtArg::Kind::UInt               ? (long long)a.u
                                                             : (long long)a.d;
            const bool isSigned = cv.conv == 'd' || cv.conv == 'i';
            // The value is always passed as 64 bits, so the pattern always says "ll" and the casts
            // below do the narrowing. For instance, 65535 under %hd prints -1, and -1 under %x
            // prints ffffffff rather than sixteen digits.
            pattern += "ll";
            pattern += cv.conv;
            // The argument takes the width the length asks for: 'l' is 32 bits, as the
            // formats' home system has it.
            if (cv.length == u"ll")
                return isSigned ? cFormat(pattern, iv) : cFormat(pattern, (unsigned long long)iv);
            if (cv.length == u"h")
                return isSigned ? cFormat(pattern, (long long)int16_t(iv))
                                : cFormat(pattern, (unsigned long long)uint16_t(iv));
            if (cv.length == u"hh")
                return isSigned ? cFormat(pattern, (long long)int8_t(iv))
                                : cFormat(pattern, (unsigned long long)uint8_t(iv));
            return isSigned ? cFormat(pattern, (long long)int32_t(iv))
                            : cFormat(pattern, (unsigned long long)uint32_t(iv));
        }
        case ConvKind::Floating: {
            const double dv = a.kind == FmtArg::Kind::Double ? a.d
                : a.kind == FmtArg::Kind::Int                ? double(a.i)
                                                             : double(a.u);
            pattern += cv.conv;
            return cFormat(pattern, dv);
        }
        case ConvKind::Char: {
            const long long iv = a.kind == FmtArg::Kind::Int ? a.i : (long long)a.u;
            // The low 16 bits become one UTF-16 unit. Code 0 gives an empty text instead of an
            // embedded NUL, yet is still padded to the width.
            const char16_t ch = char16_t(iv & 0xFFFF);
            return pad(ch ? QString(QChar(ch)) : QString(), cv);
        }
        case ConvKind::Text: {
            QString s = a.s;
            // Cut first, then pad: "%5.2s" with "abc" gives three blanks and "ab".
            if (cv.precision >= 0 && s.size() > cv.precision)
                s.truncate(cv.precision);
            return pad(s, cv);
        }
        }
        return QString();
    }

    // Each conversion uses up one argument even when that argument does not fit, so later ones
    // stay aligned: "%d %s" with the texts "a" and "b" gives "%d b". Surplus arguments are
    // ignored. With coerce, integers and doubles may stand in for each other, but not for %c or
    // %s.
    QString expand(
        const QString& fmt, const std::vector<Conversion>& conversions, std::initializer_list<FmtArg> args, bool coerce)
    {
        QString out;
        qsizetype pos = 0;
        auto literal = [&](qsizetype upTo) {
            // Copy fmt[pos, upTo) with "%%" made one '%'.
            for (qsizetype k = pos; k < upTo; ++k) {
                out += fmt[k];
                if (fmt[k] == u'%' && k + 1 < upTo && fmt[k + 1] == u'%')
                    ++k;
            }
        };
        auto arg = args.begin();
        for (const Conversion& cv : conversions) {
            literal(cv.begin);
            const bool usable = arg != args.end()
                && (fits(cv, *arg) || (coerce && cv.kind == ConvKind::Floating && isNumber(*arg))
                    || (coerce && cv.kind == ConvKind::Integer && isNumber(*arg)));
            if (usable)
                out += formatOne(cv, *arg);
            else
                out += fmt.mid(cv.begin, cv.end - cv.begin);
            if (arg != args.end())
                ++arg;
            pos = cv.end;
        }
        literal(fmt.size());
        return out;
    }

}

// A null format counts as empty. When parse fails, the format comes back untouched, with any "%%"
// still doubled.
QString FormatC(const char* fmt, std::initializer_list<FmtArg> args)
{
    const QString f = QString::fromUtf8(fmt ? fmt : "");
    std::vector<Conversion> conversions;
    if (!parse(f, conversions))
        return f;
    return expand(f, conversions, args, true);
}

// parse must run before the sizes are compared, as it fills conversions. Equal sizes then keep the
// loop's arg within the list. Unlike FormatC, a surplus argument or an integer given for %f is a
// mismatch here.
QString FormatLang(const QString& fmt, std::initializer_list<FmtArg> args, bool* ok)
{
    std::vector<Conversion> conversions;
    bool good = parse(fmt, conversions) && conversions.size() == args.size();
    if (good) {
        auto arg = args.begin();
        for (const Conversion& cv : conversions)
            good = good && fits(cv, *arg++);
    }
    if (ok)
        *ok = good;
    return good ? expand(fmt, conversions, args, false) : fmt;
}

}
