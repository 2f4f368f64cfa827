#pragma once
// printf-style formatting that always uses C-locale numbers, and a checked form for formats
// taken from the language tables: a table format whose conversions do not match the
// arguments is never handed to printf.
#include <QString>
#include <cstdint>
#include <initializer_list>

namespace xoq {

struct FmtArg {
    enum class Kind { Int, UInt, Double, Text };
    Kind kind;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    QString s;

    FmtArg(int v)
        : kind(Kind::Int)
        , i(v)
    {
    }
    FmtArg(long v)
        : kind(Kind::Int)
        , i(v)
    {
    }
    FmtArg(long long v)
        : kind(Kind::Int)
        , i(v)
    {
    }
    FmtArg(unsigned v)
        : kind(Kind::UInt)
        , u(v)
    {
    }
    FmtArg(unsigned long v)
        : kind(Kind::UInt)
        , u(v)
    {
    }
    FmtArg(unsigned long long v)
        : kind(Kind::UInt)
        , u(v)
    {
    }
    FmtArg(double v)
        : kind(Kind::Double)
        , d(v)
    {
    }
    FmtArg(float v)
        : kind(Kind::Double)
        , d(v)
    {
    }
    // Narrow texts of the program's own sources are UTF-8.
    FmtArg(const char* v)
        : kind(Kind::Text)
        , s(QString::fromUtf8(v ? v : ""))
    {
    }
    FmtArg(const QString& v)
        : kind(Kind::Text)
        , s(v)
    {
    }
};

// Formats a format the program itself holds. Conversions: %d %i %u %x %X %o %c (integers),
// %f %F %e %E %g %G (floating), %s (text), %%; flags - + space # 0, width, precision,
// lengths h hh l ll ('l' is 32 bits, as on the system the formats were written for).
// A number given for a number conversion of the other kind is converted; a conversion left
// without a fitting argument stays as it is in the text.
QString FormatC(const char* fmt, std::initializer_list<FmtArg> args);

// Formats a format from a language table. When its conversions do not match the arguments in
// number and kind (or use '*', '%n', positions or unknown conversions), returns fmt unchanged
// and sets *ok to false; else the formatted text and *ok true.
QString FormatLang(const QString& fmt, std::initializer_list<FmtArg> args, bool* ok = nullptr);

}
