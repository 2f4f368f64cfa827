#pragma once
// Overlay lines drawn as a pen in XOR mix mode draws them: drawing one twice restores the
// picture. Only horizontal and vertical lines are needed.
#include <QImage>

namespace xoq {

inline void xorPixel(QImage& img, int x, int y, QRgb mask)
{
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return;
    img.setPixel(x, y, 0xFF000000u | ((img.pixel(x, y) ^ mask) & 0xFFFFFFu));
}

// A one-pixel line from (x1, y1) to (x2, y2) without its end point.
inline void xorLine(QImage& img, int x1, int y1, int x2, int y2, QRgb mask)
{
    if (x1 == x2) {
        const int step = y2 >= y1 ? 1 : -1;
        for (int y = y1; y != y2; y += step)
            xorPixel(img, x1, y, mask);
    } else if (y1 == y2) {
        const int step = x2 >= x1 ? 1 : -1;
        for (int x = x1; x != x2; x += step)
            xorPixel(img, x, y1, mask);
    }
}

}
