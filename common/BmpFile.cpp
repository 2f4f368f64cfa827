/*
 * Holds a picture drawn off screen and turns it into a 4-bit Windows bitmap file. Create sets up a
 * 32-bit image with a painter on it, the caller draws, and SaveBmp ends the painter, has DDBToDIB
 * build header, colour table and pixels as one block, and has WriteDIB put the file header in
 * front. Image and painter belong together: the painter must be ended before its image goes, and
 * release() keeps that order. The byte helpers read and write little-endian numbers whatever the
 * machine's own order.
 */
#include "BmpFile.h"

#include <QHash>
#include <QIODevice>
#include <QPainter>
#include <QSaveFile>
#include <cstring>

namespace xoq {

namespace {

    void putU16(uint8_t* p, uint16_t v)
    {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
    }

    // Low byte first: 40 is stored as the hex bytes 28 00 00 00.
    void putU32(uint8_t* p, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            p[i] = uint8_t(v >> (8 * i));
    }

    uint16_t getU16(const uint8_t* p)
    {
        return uint16_t(p[0] | (p[1] << 8));
    }

    uint32_t getU32(const uint8_t* p)
    {
        // Each byte is widened before the shift; a top byte of 128 or more would otherwise be
        // shifted into the sign bit of an int.
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }

}

CBmpFile::CBmpFile() = default;

CBmpFile::~CBmpFile()
{
    release();
}

void CBmpFile::release()
{
    if (m_MemDC) {
        // The painter has to be finished before the image it draws on is replaced.
        if (m_MemDC->isActive())
            m_MemDC->end();
        m_MemDC.reset();
    }
    m_Bitmap = QImage();
}

const QVector<QRgb>& CBmpFile::Palette16()
{
    static const QVector<QRgb> colours = { qRgb(0, 0, 0), qRgb(128, 0, 0), qRgb(0, 128, 0), qRgb(128, 128, 0),
        qRgb(0, 0, 128), qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128), qRgb(192, 192, 192),
        qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 255),
        qRgb(0, 255, 255), qRgb(255, 255, 255) };
    return colours;
}

int CBmpFile::NearestIndex(QRgb c)
{
    const QVector<QRgb>& pal = Palette16();
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < pal.size(); ++i) {
        const long dr = qRed(c) - qRed(pal[i]);
        const long dg = qGreen(c) - qGreen(pal[i]);
        const long db = qBlue(c) - qBlue(pal[i]);
        const long d = dr * dr + dg * dg + db * db;
        // Strictly smaller keeps the first of equals: (64, 64, 64) is as far from black as from
        // grey 128, 12288 each, and gets index 0.
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

uint32_t CBmpFile::ImageSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Rows are rounded up to whole 32-bit units: 9 pixels need 36 bits, so 67 / 32 = 2 units, or 8
    // bytes a row.
    return uint32_t((width * 4 + 31) / 32) * 4u * uint32_t(height);
}

bool CBmpFile::Create(const QPaintDevice* /*dc*/, int left, int top, int right, int bottom)
{
    release();
    const int w = right - left + 20;
    const int h = bottom - top + 20;
    if (w <= 0 || h <= 0)
        return false;
    m_Bitmap = QImage(w, h, QImage::Format_RGB32);
    if (m_Bitmap.isNull())
        return false;
    m_Bitmap.fill(qRgb(0, 0, 0));
    m_MemDC = std::make_unique<QPainter>(&m_Bitmap);
    m_MemDC->fillRect(QRect(left - 10, top - 10, w, h), QColor(255, 255, 255));
    return true;
}

int CBmpFile::ColorCount(const uint8_t* header)
{
    const uint32_t size = getU32(header);
    uint16_t bits = 0;
    if (size == uint32_t(InfoHeaderSize)) {
        // A colour count given in the header wins over the bit depth. DDBToDIB leaves it 0, so its
        // blocks get 16 from their depth of 4.
        const uint32_t used = getU32(header + 32);
        if (used != 0)
            return int(used);
        bits = getU16(header + 14);
    } else {
        bits = getU16(header + 10); // the older 12-byte header
    }
    switch (bits) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

int CBmpFile::ColorTableSize(const uint8_t* header)
{
    const uint32_t size = getU32(header);
    // Table entries take 4 bytes after the 40-byte header and 3 after the 12-byte one.
    if (size == uint32_t(InfoHeaderSize))
        return ColorCount(header) * 4;
    if (size == 12)
        return ColorCount(header) * 3;
    return 0;
}

QByteArray CBmpFile::DDBToDIB(const QImage& bitmap, uint32_t compression, const QVector<QRgb>* /*palette*/)
{
    if (compression == CompressionBitFields || compression != CompressionNone || bitmap.isNull())
        return QByteArray();
    const int w = bitmap.width();
    const int h = bitmap.height();
    const uint32_t image = ImageSize(w, h);
    const int rowBytes = int(image / uint32_t(h));
    QByteArray block(InfoHeaderSize + 16 * 4 + int(image), '\0');
    uint8_t* p = reinterpret_cast<uint8_t*>(block.data());
    putU32(p + 0, InfoHeaderSize);
    putU32(p + 4, uint32_t(w));
    putU32(p + 8, uint32_t(h));
    putU16(p + 12, 1);
    putU16(p + 14, 4);
    putU32(p + 16, compression);
    putU32(p + 20, image);
    // resolution, colours used and important colours stay 0
    const QVector<QRgb>& pal = Palette16();
    for (int i = 0; i < 16; ++i) {
        uint8_t* e = p + InfoHeaderSize + 4 * i;
        e[0] = uint8_t(qBlue(pal[i]));
        e[1] = uint8_t(qGreen(pal[i]));
        e[2] = uint8_t(qRed(pal[i]));
        e[3] = 0;
    }
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB32);
    uint8_t* pixels = p + InfoHeaderSize + 64;
    QHash<QRgb, int> cache;
    // Pictures are mostly long runs of one colour: the previous pixel's answer saves the lookup.
    QRgb last = 0;
    // -1 forces a lookup for the first pixel, whatever its colour.
    int lastIndex = -1;
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(h - 1 - y)); // bottom-up
        uint8_t* row = pixels + size_t(y) * size_t(rowBytes);
        for (int x = 0; x < w; ++x) {
            // The top byte carries no colour; setting it to one value keeps equal colours equal as
            // cache keys.
            const QRgb c = src[x] | 0xFF000000u;
            if (lastIndex < 0 || c != last) {
                auto it = cache.constFind(c);
                lastIndex = it != cache.constEnd() ? *it : *cache.insert(c, NearestIndex(c));
                last = c;
            }
            const int index = lastIndex;
            // Two pixels share a byte, the left one in the high half. The even pixel assigns and
            // the odd one adds, so indexes 9 and 12 give 0x9C.
            if (x & 1)
                row[x / 2] |= uint8_t(index);
            else
                row[x / 2] = uint8_t(index << 4);
        }
    }
    return block;
}

// The block comes by value because its size field may be rewritten; the caller's bytes stay as
// they were.
bool CBmpFile::WriteDIB(QByteArray block, QIODevice& file)
{
    if (block.size() < InfoHeaderSize)
        return false;
    uint8_t* header = reinterpret_cast<uint8_t*>(block.data());
    if (getU32(header) != uint32_t(InfoHeaderSize))
        return false;
    const int32_t width = int32_t(getU32(header + 4));
    const int32_t height = int32_t(getU32(header + 8));
    const uint32_t compression = getU32(header + 16);
    uint32_t image = 0;
    if (compression == 1 || compression == 2) {
        image = getU32(header + 20);
    } else {
        // A negative height marks rows stored top-down; the size needs its magnitude.
        image = ImageSize(width, height < 0 ? -height : height);
        putU32(header + 20, image);
    }
    const uint32_t dibSize = uint32_t(InfoHeaderSize) + uint32_t(ColorTableSize(header)) + image;
    // Keeps the write below from reading past the block; bytes beyond dibSize are not written.
    if (uint64_t(block.size()) < dibSize)
        return false;
    uint8_t fileHeader[FileHeaderSize] = {};
    fileHeader[0] = 'B';
    fileHeader[1] = 'M';
    putU32(fileHeader + 2, dibSize + FileHeaderSize);
    // Where the pixels start in the file: 14 + 40 + 64 = 118 for 16 colours.
    putU32(fileHeader + 10, uint32_t(FileHeaderSize + InfoHeaderSize + ColorTableSize(header)));
    if (file.write(reinterpret_cast<const char*>(fileHeader), FileHeaderSize) != FileHeaderSize)
        return false;
    return file.write(block.constData(), qint64(dibSize)) == qint64(dibSize);
}

bool CBmpFile::SaveBmp(QString path)
{
    if (m_Bitmap.isNull())
        return false;
    if (m_MemDC && m_MemDC->isActive())
        m_MemDC->end(); // the pixels are complete only once painting has ended
    const QByteArray block = DDBToDIB(m_Bitmap, CompressionNone, nullptr);
    if (block.isEmpty())
        return false;
    // QSaveFile writes to a temporary file until commit, so a file already at path survives a
    // failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!WriteDIB(block, file)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // Only a committed file releases the picture; after a failure the image is still there and
    // SaveBmp can be called again.
    release();
    return true;
}

}
