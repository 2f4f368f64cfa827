#pragma once
// Direct pixel writes into the image behind a painter, for the drawing steps whose pixels are
// known exactly: opaque spans of one colour. Redrawing the waveform view spent most of its
// time in the painter's per-call overhead for thousands of short spans, ticks and labels;
// writing them straight into the image gives the same pixels in a fraction of the time. Any
// other device or painter state keeps the painter's own drawing.
#include <QColor>
#include <Qt>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <vector>

class QFont;
class QImage;
class QPainter;

namespace xoq {

class RasterTarget {
public:
    // Looks at the painter's device once: a QImage of a 32-bit RGB format at device pixel
    // ratio 1, drawn by the raster engine.
    explicit RasterTarget(QPainter& painter);

    // True when writing opaque pixels now gives what the painter itself would draw: the
    // device above, no clipping, an integer translation as the only transformation,
    // source-over at full opacity, no antialiasing.
    bool Ready();

    // After Ready(): pixels x1..x2-1 of row y (logical coordinates) that lie on the image.
    void Span(int y, int x1, int x2, QRgb colour)
    {
        const qint64 dy = qint64(y) + m_dy;
        if (dy < 0 || dy >= m_height)
            return;
        const qint64 a = std::max<qint64>(qint64(x1) + m_dx, 0);
        const qint64 b = std::min<qint64>(qint64(x2) + m_dx, m_width);
        if (a >= b)
            return;
        QRgb* row = reinterpret_cast<QRgb*>(m_bits + qsizetype(dy) * m_stride);
        const QRgb c = colour | 0xFF000000u;
        for (qint64 x = a; x < b; ++x)
            row[x] = c;
    }
    // After Ready(): pixels left..right-1 x top..bottom-1 that lie on the image.
    void Fill(int left, int top, int right, int bottom, QRgb colour);
    // After Ready(): left..right-1 x top..bottom-1 lies wholly on the image.
    bool Contains(int left, int top, int right, int bottom) const
    {
        return qint64(left) + m_dx >= 0 && qint64(top) + m_dy >= 0 && qint64(right) + m_dx <= m_width
            && qint64(bottom) + m_dy <= m_height;
    }
    int DpiX() const;
    int DpiY() const;

private:
    QPainter& m_painter;
    QImage* m_image = nullptr;
    uchar* m_bits = nullptr;
    qsizetype m_stride = 0;
    int m_width = 0;
    int m_height = 0;
    int m_dx = 0;
    int m_dy = 0;
};

// The pixels of a text drawn without antialiasing, as runs relative to its top-left corner.
struct TextRun {
    int y;
    int x1;  // first pixel
    int x2;  // one past the last
};
struct TextMask {
    bool usable = false;  // false: the painter must draw this text itself
    std::vector<TextRun> runs;
};

// The mask of text drawn by a painter in font with its top-left corner at (0, 0), the
// baseline ascent below it, on an image of the given resolution. Taken once from the
// painter's own drawing and kept, per thread, for the following pictures; fontKey names the
// font for the cache. The reference lasts until the next call.
const TextMask& CachedTextMask(const QString& fontKey, const QFont& font, int ascent, const QString& text,
                               int dpiX, int dpiY, Qt::LayoutDirection direction);

}
