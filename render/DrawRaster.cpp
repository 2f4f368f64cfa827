/*
 * Lets drawing steps write opaque pixels straight into the 32-bit image behind a painter, and
 * turns texts into pixel runs that can be written the same way. The constructor judges the device
 * once and leaves m_image null if it is unsuitable. Ready tests the painter's state of the moment
 * and takes the address, stride and translation that Fill and Span work with, so it must have
 * returned true before either is called, and again once that state may have changed.
 * CachedTextMask stands apart from the target: it renders a text once per thread and keeps its
 * runs.
 */
#include "DrawRaster.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace xoq {

namespace {

// Translations beyond this are left to the painter; coordinates stay far from int limits.
constexpr qreal kMaxShift = 1 << 24;

// In these formats a pixel is one QRgb, and an opaque colour has the same bits in all three,
// because premultiplying by full alpha changes nothing.
bool directFormat(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

}

RasterTarget::RasterTarget(QPainter& painter) : m_painter(painter)
{
    QPaintDevice* dev = painter.device();
    // The device type has to be tested first: the cast below is valid only for an image.
    if (!dev || dev->devType() != QInternal::Image || !painter.paintEngine()
        || painter.paintEngine()->type() != QPaintEngine::Raster)
        return;
    QImage* img = static_cast<QImage*>(dev);
    if (!directFormat(img->format()) || img->devicePixelRatio() != 1.0 || img->isNull())
        return;
    m_image = img;
    m_width = img->width();
    m_height = img->height();
}

bool RasterTarget::Ready()
{
    if (!m_image || !m_painter.isActive() || m_painter.hasClipping() || m_painter.opacity() != 1.0
        || (m_painter.renderHints() & (QPainter::Antialiasing | QPainter::TextAntialiasing)))
        return false;
    // For an opaque colour at full opacity both modes simply replace the pixel.
    const QPainter::CompositionMode mode = m_painter.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source)
        return false;
    // A shift such as 10.5 is refused, because the painter would then do its own rounding. The
    // size limit keeps the conversions to int below exact.
    const QTransform& t = m_painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())
        || std::abs(t.dx()) > kMaxShift || std::abs(t.dy()) > kMaxShift)
        return false;
    // A shared image would be copied by the first write and no longer be the painter's.
    if (!m_image->isDetached())
        return false;
    m_dx = int(t.dx());
    m_dy = int(t.dy());
    // constBits does not detach, so this is the address of the very pixels the painter draws on.
    m_bits = const_cast<uchar*>(m_image->constBits());
    m_stride = m_image->bytesPerLine();
    return m_bits != nullptr;
}

void RasterTarget::Fill(int left, int top, int right, int bottom, QRgb colour)
{
    // The sums are made in 64 bits and then clipped: with m_dx = 5 and a width of 100, columns -10
    // to 200 become 0 to 100.
    const qint64 t = std::max<qint64>(qint64(top) + m_dy, 0);
    const qint64 b = std::min<qint64>(qint64(bottom) + m_dy, m_height);
    const qint64 l = std::max<qint64>(qint64(left) + m_dx, 0);
    const qint64 r = std::min<qint64>(qint64(right) + m_dx, m_width);
    if (t >= b || l >= r)
        return;
    const QRgb c = colour | 0xFF000000u;
    for (qint64 y = t; y < b; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(m_bits + qsizetype(y) * m_stride);
        std::fill(row + l, row + r, c);
    }
}

int RasterTarget::DpiX() const { return m_image ? m_image->logicalDpiX() : 96; }
int RasterTarget::DpiY() const { return m_image ? m_image->logicalDpiY() : 96; }

// --- Text masks

namespace {

// The ascent is not in the key, so one font string must go with one ascent.
struct MaskKey {
    QString font;
    QString text;
    int dpiX;
    int dpiY;
    int direction;
    bool operator==(const MaskKey& o) const
    {
        return dpiX == o.dpiX && dpiY == o.dpiY && direction == o.direction && text == o.text && font == o.font;
    }
};

size_t qHash(const MaskKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.font, k.text, k.dpiX, k.dpiY, k.direction);
}

// Enough texts for every label of a few different pictures.
constexpr qsizetype kMaxMasks = 4096;

// Draws the text white on a transparent image and collects its runs row by row. On an early return
// runs may already hold a part of the text, so usable has to be tested before they are read.
TextMask makeMask(const QFont& font, int ascent, const QString& text, int dpiX, int dpiY,
                  Qt::LayoutDirection direction)
{
    TextMask mask;
    // A margin wider than any glyph's overhang; ink on the margin's edge means it was not.
    const int pad = std::max(8, 2 * std::max(font.pixelSize(), 1));
    const int width = QFontMetrics(font).horizontalAdvance(text) + 2 * pad;
    const int height = QFontMetrics(font).height() + 2 * pad;
    if (width <= 0 || height <= 0 || width > 8192 || height > 2048)
        return mask;
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    // QImage keeps its resolution per metre: 96 dpi becomes 96 / 0.0254 = 3779.5, rounded to 3780.
    img.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
    img.fill(0);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setLayoutDirection(direction);
        p.setFont(font);
        p.setPen(QPen(QColor(255, 255, 255)));
        p.drawText(QPoint(pad, pad + ascent), text);
    }
    for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0;
        while (x < width) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int start = x;
            // With a pad of 16, ink on columns 20 to 22 ends with x = 23 and is stored as x1 = 4,
            // x2 = 7.
            while (x < width && row[x] == 0xFFFFFFFFu)
                ++x;
            if (x < width && row[x] != 0)
                return mask;  // partly covered pixels: not plain ink
            if (y == 0 || y == height - 1 || start == 0 || x == width)
                return mask;  // the ink may go on beyond the margin
            mask.runs.push_back({y - pad, start - pad, x - pad});
        }
    }
    // A text without ink, such as a blank, is usable too and has no runs.
    mask.usable = true;
    return mask;
}

}

const TextMask& CachedTextMask(const QString& fontKey, const QFont& font, int ascent, const QString& text,
                               int dpiX, int dpiY, Qt::LayoutDirection direction)
{
    thread_local QHash<MaskKey, TextMask> cache;
    MaskKey key{fontKey, text, dpiX, dpiY, int(direction)};
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    // Unusable masks are kept as well, so a text that failed is not rendered again. A full cache
    // is emptied as a whole, which is one reason why a returned reference lasts only until the
    // next call.
    if (cache.size() >= kMaxMasks)
        cache.clear();
    return *cache.insert(std::move(key), makeMask(font, ascent, text, dpiX, dpiY, direction));
}

}
