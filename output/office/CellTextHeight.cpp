#include "CellTextHeight.h"

#include <QFont>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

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

bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}

CCellTextMeasure::CCellTextMeasure(const CellFont& font)
    : m_em(font.points * kPixelsPerPoint), m_line(kLineEm * m_em), m_digit(kWidestDigitEm * m_em)
{
    // Fonts can be measured only with a graphical application object.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QFont f(font.family);
    f.setPixelSize(std::max(1, int(std::lround(m_em))));
    f.setBold(font.bold);
    m_metrics.emplace(f);
    double widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, m_metrics->horizontalAdvance(QLatin1Char(c)));
    if (widest > m_digit)
        m_narrow = m_digit / widest;
    else
        m_digit = widest;
    m_line = std::max(m_line, m_metrics->lineSpacing());
}

int CCellTextMeasure::ColumnCharacterPixels() const { return std::max(1, int(m_digit)); }

double CCellTextMeasure::Advance(char32_t c) const
{
    if (isWide(c))
        return m_em;
    if (!m_metrics)
        return kWidestDigitEm * m_em;
    const double a = c > 0xFFFF ? m_metrics->horizontalAdvance(QString::fromUcs4(&c, 1))
                                : m_metrics->horizontalAdvance(QChar(char16_t(c)));
    return a * m_narrow;
}

// Lines broken as the spreadsheet program breaks them: between wide characters, at blanks
// between words, and inside a word only when it is longer than a line.
double CCellTextMeasure::WrappedTextPoints(const QString& text, double widthPixels) const
{
    const double width = std::max(1.0, widthPixels - kMarginPixels);
    const QList<uint> cs = text.toUcs4();
    const qsizetype n = cs.size();
    int lines = 1;
    double x = 0;
    for (qsizetype i = 0; i < n;) {
        if (cs[i] == u'\r' || cs[i] == u'\n') {
            i += cs[i] == u'\r' && i + 1 < n && cs[i + 1] == u'\n' ? 2 : 1;
            ++lines;
            x = 0;
            continue;
        }
        qsizetype j = i + 1;
        auto inWord = [&](qsizetype k) { return !isWide(cs[k]) && cs[k] != u' ' && cs[k] != u'\r' && cs[k] != u'\n'; };
        if (inWord(i))
            while (j < n && inWord(j))
                ++j;
        double w = 0;
        for (qsizetype k = i; k < j; ++k)
            w += Advance(cs[k]);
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
                const double a = Advance(cs[k]);
                if (x > 0 && x + a > width) {
                    ++lines;
                    x = 0;
                }
                x += a;
            }
        }
        i = j;
    }
    return lines * m_line / kPixelsPerPoint + kMarginPoints;
}

}
