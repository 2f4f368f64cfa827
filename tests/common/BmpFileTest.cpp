// The 16-colour bitmap file, checked against bytes built from the documented layout.
#include "common/BmpFile.h"

#include "ByteWriter.h"
#include "TestEnv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

using xoq::CBmpFile;
using xoqtest::ByteWriter;

namespace {

// The colour table as the system fills it for 4-bit pictures: (red, green, blue).
const int kTable[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                           {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
                           {192, 192, 192}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                           {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// A whole file from a grid of palette indexes given top row first.
QByteArray expectedFile(int w, int h, const std::vector<std::vector<int>>& rowsTopDown)
{
    // Rows are padded to whole 4-byte units: 25 pixels take 100 bits, and (100 + 31) / 32 = 4
    // units give 16 bytes.
    const int rowBytes = ((w * 4 + 31) / 32) * 4;
    const int image = rowBytes * h;
    ByteWriter f;
    // The pixels start at 118, after 14 bytes of file header, 40 of picture header and 16 table
    // entries of 4 bytes.
    f.u8('B').u8('M').u32(14 + 40 + 64 + image).u16(0).u16(0).u32(118);
    f.u32(40).i32(w).i32(h).u16(1).u16(4).u32(0).u32(image).i32(0).i32(0).u32(0).u32(0);
    // The file stores an entry as blue, green, red and a zero byte, the reverse of kTable's order.
    for (const auto& c : kTable)
        f.u8(uint8_t(c[2])).u8(uint8_t(c[1])).u8(uint8_t(c[0])).u8(0);
    // A positive height in the header means the bottom row comes first, so the grid is written
    // from its last row up.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            const int v = rowsTopDown[size_t(y)][size_t(x)];
            // Two pixels share a byte, the left one in the high half: indexes 12 and 9 give 0xC9.
            // With an odd width the last low half stays 0, as do the padding bytes.
            row[x / 2] = char(uchar(row[x / 2]) | (x % 2 == 0 ? v << 4 : v));
        }
        f.raw(row);
    }
    return f.bytes();
}

// A file that cannot be opened gives an empty array, which fails the comparison with expectedFile
// because that is never empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QString tempPath(const QString& name) { return xoqtest::testHome() + "/" + name; }

}

TEST(BmpFile, WaveformBitmapRectangleGivesTheDocumentedFile)
{
    CBmpFile bmp;
    // The rectangle grows by 10 on each side, so the width is 1034 - 10 + 20 = 1044 and the height
    // 330 - 10 + 20 = 340.
    ASSERT_TRUE(bmp.Create(nullptr, 10, 10, 1034, 330));
    const QString path = tempPath("wave.bmp");
    ASSERT_TRUE(bmp.SaveBmp(path));
    const QByteArray bytes = readAll(path);
    // 1044 x 340 pixels, rows of 524 bytes, pixels at 118, every pixel white (index 15).
    std::vector<std::vector<int>> white(340, std::vector<int>(1044, 15));
    EXPECT_EQ(bytes.size(), 118 + 524 * 340);
    EXPECT_EQ(bytes, expectedFile(1044, 340, white));
}

TEST(BmpFile, PixelsBecomeTheNearestTableColourBottomRowFirst)
{
    CBmpFile bmp;
    ASSERT_TRUE(bmp.Create(nullptr, 10, 10, 15, 12));  // 25 x 22 pixels, an odd width
    ASSERT_TRUE(bmp.m_MemDC);
    // Painting has to happen between Create and SaveBmp, as the picture does not outlive a save.
    QPainter& p = *bmp.m_MemDC;
    p.fillRect(QRect(0, 0, 1, 1), QColor(0, 0, 255));        // blue
    p.fillRect(QRect(1, 0, 1, 1), QColor(250, 5, 5));        // nearly red
    // 170 is 22 away from silver's 192 but 42 away from grey's 128, so index 8 is expected.
    p.fillRect(QRect(24, 21, 1, 1), QColor(170, 170, 170));  // nearer silver than grey
    p.fillRect(QRect(3, 5, 2, 1), QColor(100, 100, 0));      // dark yellow
    const QString path = tempPath("pixels.bmp");
    ASSERT_TRUE(bmp.SaveBmp(path));

    // The grown rectangle covers the whole picture here, so each pixel that is not painted stays
    // white.
    std::vector<std::vector<int>> grid(22, std::vector<int>(25, 15));
    grid[0][0] = 12;
    grid[0][1] = 9;
    grid[21][24] = 8;
    grid[5][3] = 3;
    grid[5][4] = 3;
    EXPECT_EQ(readAll(path), expectedFile(25, 22, grid));
}

TEST(BmpFile, OnlyTheGrownRectangleIsWhite)
{
    CBmpFile bmp;
    ASSERT_TRUE(bmp.Create(nullptr, 30, 30, 40, 40));  // 30 x 30; grown rectangle 20..50
    const QString path = tempPath("offset.bmp");
    ASSERT_TRUE(bmp.SaveBmp(path));
    std::vector<std::vector<int>> grid(30, std::vector<int>(30, 0));
    // The picture is 30 pixels wide and starts at 0, so only 20..29 of the grown rectangle falls
    // inside it. The rest stays index 0, black.
    for (int y = 20; y < 30; ++y)
        for (int x = 20; x < 30; ++x)
            grid[size_t(y)][size_t(x)] = 15;
    EXPECT_EQ(readAll(path), expectedFile(30, 30, grid));
}

TEST(BmpFile, MissingFolderGivesFalseAndNoFile)
{
    CBmpFile bmp;
    ASSERT_TRUE(bmp.Create(nullptr, 10, 10, 20, 20));
    const QString path = tempPath("no-such-folder/x.bmp");
    EXPECT_FALSE(bmp.SaveBmp(path));
    EXPECT_FALSE(QFile::exists(path));
    // A failed save must not leave a temporary or partly written file in the parent folder either.
    EXPECT_TRUE(QDir(tempPath("")).entryList({"*.tmp", "x.bmp*"}, QDir::Files).isEmpty());
}

TEST(BmpFile, ThePictureIsGoneAfterSavingAndCannotBeSavedAgain)
{
    CBmpFile bmp;
    ASSERT_TRUE(bmp.Create(nullptr, 10, 10, 20, 20));
    ASSERT_TRUE(bmp.SaveBmp(tempPath("once.bmp")));
    EXPECT_TRUE(bmp.m_Bitmap.isNull());
    EXPECT_FALSE(bmp.SaveBmp(tempPath("twice.bmp")));
    EXPECT_FALSE(QFile::exists(tempPath("twice.bmp")));
}

TEST(BmpFile, WithoutAPictureNothingIsWritten)
{
    CBmpFile bmp;
    EXPECT_FALSE(bmp.SaveBmp(tempPath("empty.bmp")));
    EXPECT_FALSE(QFile::exists(tempPath("empty.bmp")));
    // The width would be -20 - 10 + 20 = -10.
    EXPECT_FALSE(bmp.Create(nullptr, 10, 10, -20, 20));  // no picture of negative size
}

TEST(BmpFile, BitFieldsAreRefused)
{
    CBmpFile bmp;
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::white);
    EXPECT_TRUE(bmp.DDBToDIB(img, CBmpFile::CompressionBitFields, nullptr).isEmpty());
    // The same image converts without compression, so the refusal above is due to the compression
    // argument alone.
    EXPECT_FALSE(bmp.DDBToDIB(img, CBmpFile::CompressionNone, nullptr).isEmpty());
}

TEST(BmpFile, WriteDibRefusesBlocksWithoutAFortyByteHeader)
{
    CBmpFile bmp;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(bmp.WriteDIB(QByteArray(), buffer));
    // The block is 64 bytes long, more than a 40-byte header needs, so it is the size field of 12
    // that gets it refused.
    EXPECT_FALSE(bmp.WriteDIB(ByteWriter().u32(12).zeros(60).bytes(), buffer));
    EXPECT_TRUE(out.isEmpty());
}

TEST(BmpFile, ColourCountAndTableSizeFollowTheHeader)
{
    struct Case {
        uint32_t size;
        uint16_t bits;
        uint32_t used;
        int count;
        int table;
    };
    // Table entries take 4 bytes after a 40-byte header and 3 after a 12-byte one: 16 colours give
    // 64 or 48. A used count other than 0 replaces the count derived from the bits, as in 5
    // colours and 20 bytes.
    const Case cases[] = {
        {40, 1, 0, 2, 8},    {40, 4, 0, 16, 64},  {40, 8, 0, 256, 1024},
        {40, 24, 0, 0, 0},   {40, 4, 5, 5, 20},   {12, 4, 0, 16, 48},
        {12, 8, 0, 256, 768}, {12, 24, 0, 0, 0},
    };
    CBmpFile bmp;
    for (const Case& c : cases) {
        ByteWriter h;
        // The short header has 16-bit sizes and no field for used colours, so c.used plays no part
        // in those cases.
        if (c.size == 40)
            h.u32(40).i32(8).i32(8).u16(1).u16(c.bits).u32(0).u32(0).i32(0).i32(0).u32(c.used).u32(0);
        else
            h.u32(12).u16(8).u16(8).u16(1).u16(c.bits);
        const auto* p = reinterpret_cast<const uint8_t*>(h.bytes().constData());
        EXPECT_EQ(bmp.ColorCount(p), c.count) << c.size << " " << c.bits << " " << c.used;
        EXPECT_EQ(bmp.ColorTableSize(p), c.table) << c.size << " " << c.bits << " " << c.used;
    }
}
