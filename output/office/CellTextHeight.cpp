#include "CellTextHeight.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace xoq::office {

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;
// The digits of the faces templates use take at most this much of the em. A stand-in for a
// face missing here may be wider: its narrow characters are measured at that width, as the
// columns are.
constexpr double kWidestDigitEm = 0.55;
// A line of text in a cell, as the spreadsheet program spaces them.
constexpr double kLineEm = 1.3;
// The cell's margins: pixels across (both sides), points down (top and bottom).
constexpr double kMarginPixels = 6;
constexpr double kMarginPoints = 3;

double emPixels(const CellFont& f) { return f.points * kPixelsPerPoint; }

bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// The face as it is drawn here, when there is a graphical application to measure it with.
std::optional<QFontMetricsF> metricsOf(const CellFont& f)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    QFont font(f.family);
    font.setPixelSize(std::max(1, int(std::lround(emPixels(f)))));
    font.setBold(f.bold);
    return QFontMetricsF(font);
}

double widestDigit(const QFontMetricsF& m)
{
    double widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, m.horizontalAdvance(QLatin1Char(c)));
    return widest;
}

// Lines of text broken as the spreadsheet program breaks them: between wide characters, at
// blanks between words, and inside a word only when it is longer than a line.
int wrappedLines(const QString& text, double width, const std::function<double(char32_t)>& advance)
{
    int lines = 0;
    for (const QString& paragraph : text.split(QChar::LineSeparator)) {
        const QList<uint> cs = paragraph.toUcs4();
        const qsizetype n = cs.size();
        double x = 0;
        ++lines;
        for (qsizetype i = 0; i < n;) {
            qsizetype j = i + 1;
            if (!isWide(cs[i]) && cs[i] != u' ')
                while (j < n && !isWide(cs[j]) && cs[j] != u' ')
                    ++j;
            double w = 0;
            for (qsizetype k = i; k < j; ++k)
                w += advance(cs[k]);
            if (cs[i] == u' ') {
                x += w;  // a blank may stand past the end of a line
            } else if (w <= width) {
                if (x > 0 && x + w > width) {
                    ++lines;
                    x = 0;
                }
                x += w;
            } else {
                for (qsizetype k = i; k < j; ++k) {
                    const double a = advance(cs[k]);
                    if (x > 0 && x + a > width) {
                        ++lines;
                        x = 0;
                    }
                    x += a;
                }
            }
            i = j;
        }
    }
    return lines;
}

}

int ColumnCharacterPixels(const CellFont& font)
{
    double digit = kWidestDigitEm * emPixels(font);
    if (const auto m = metricsOf(font))
        digit = std::min(digit, widestDigit(*m));
    return std::max(1, int(digit));
}

double WrappedTextPoints(const QString& text, const CellFont& font, double widthPixels)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    t.replace(u'\n', QChar::LineSeparator);
    t.replace(u'\r', QChar::LineSeparator);
    const double em = emPixels(font);
    double line = kLineEm * em;
    std::function<double(char32_t)> advance = [em](char32_t c) { return isWide(c) ? em : kWidestDigitEm * em; };
    const std::optional<QFontMetricsF> m = metricsOf(font);
    if (m) {
        const double digit = widestDigit(*m);
        const double narrow = digit > kWidestDigitEm * em ? kWidestDigitEm * em / digit : 1.0;
        advance = [&m, em, narrow](char32_t c) {
            return isWide(c) ? em : m->horizontalAdvance(QString::fromUcs4(&c, 1)) * narrow;
        };
        line = std::max(line, m->lineSpacing());
    }
    const int lines = wrappedLines(t, std::max(1.0, widthPixels - kMarginPixels), advance);
    return lines * line / kPixelsPerPoint + kMarginPoints;
}

}
