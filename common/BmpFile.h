#pragma once
// An off-screen picture with a white margin, saved as a 16-colour Windows bitmap file: the
// 14-byte file header, a 40-byte information header, the 16-entry colour table of 4-bit
// pictures and bottom-up rows of 4-bit palette indexes, each row padded to 4 bytes.
#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>

class QIODevice;
class QPaintDevice;
class QPainter;

namespace xoq {

class CBmpFile {
public:
    static constexpr int FileHeaderSize = 14;
    static constexpr int InfoHeaderSize = 40;
    static constexpr uint32_t CompressionNone = 0;
    static constexpr uint32_t CompressionBitFields = 3;

    // The off-screen picture (32-bit RGB) and the painter on it; the caller draws through
    // m_MemDC between Create and SaveBmp, in the rectangle's own coordinates.
    QImage m_Bitmap;
    std::unique_ptr<QPainter> m_MemDC;

    CBmpFile();
    virtual ~CBmpFile();
    CBmpFile(const CBmpFile&) = delete;
    CBmpFile& operator=(const CBmpFile&) = delete;

    // A picture of (right - left + 20) x (bottom - top + 20) pixels whose rectangle grown by 10
    // on every side is white in the picture's own coordinates (origin at its top-left corner);
    // the rest starts black. dc names the device the picture is made for and may be null.
    // False when no picture of that size can be made.
    bool Create(const QPaintDevice* dc, int left, int top, int right, int bottom);
    // Converts the picture to 4 bits per pixel and writes the file atomically. True when
    // written (the picture and its painter are then released); false, with no file written,
    // when there is no picture or the file cannot be created or written.
    bool SaveBmp(QString path);

    // Writes the file header and the block (information header, colour table, pixels); the
    // image size is put into the header first. False for an empty block, one whose header is
    // not 40 bytes long, or a failed write.
    virtual bool WriteDIB(QByteArray block, QIODevice& file);
    // Information header, colour table and pixels of a 4-bit picture of bitmap, each pixel
    // the nearest entry of the 16 colours; empty for a null picture or a compression other
    // than none (bit fields are refused). palette stands for a palette-based device, which
    // this one never is; it is ignored.
    virtual QByteArray DDBToDIB(const QImage& bitmap, uint32_t compression, const QVector<QRgb>* palette);
    // Colour-table bytes and entries of the header at the start of header (40 or 12 bytes).
    virtual int ColorTableSize(const uint8_t* header);
    virtual int ColorCount(const uint8_t* header);

    // The 16 colours of 4-bit pictures, in table order.
    static const QVector<QRgb>& Palette16();
    // The table index nearest to c (the first of equally near ones).
    static int NearestIndex(QRgb c);
    // Row bytes times height: ((width x 4 + 31) / 32) x 4 x height.
    static uint32_t ImageSize(int width, int height);

private:
    void release();
};

}
