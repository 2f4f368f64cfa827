// Overlay lines flip the pixels they cover; drawn twice they leave the picture as it was.
#include "XorDraw.h"

#include <QImage>
#include <gtest/gtest.h>
#include <set>
#include <utility>

using xoq::xorLine;

namespace {

constexpr QRgb kBackground = 0xFF336699u;
constexpr QRgb kMask = 0x00FFFFFFu;

QImage background()
{
    QImage img(12, 10, QImage::Format_RGB32);
    img.fill(kBackground);
    return img;
}

// The pixels that differ from the background.
std::set<std::pair<int, int>> changed(const QImage& img)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != kBackground)
                out.insert({x, y});
    return out;
}

}

TEST(XorDraw, ALineFlipsItsPixelsUpToButNotItsEndPoint)
{
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        std::set<std::pair<int, int>> pixels;
    };
    const Case cases[] = {
        {"down", 3, 2, 3, 5, {{3, 2}, {3, 3}, {3, 4}}},
        {"up", 3, 5, 3, 2, {{3, 5}, {3, 4}, {3, 3}}},
        {"right", 1, 7, 4, 7, {{1, 7}, {2, 7}, {3, 7}}},
        {"left", 4, 7, 1, 7, {{4, 7}, {3, 7}, {2, 7}}},
        {"a single point", 5, 5, 5, 5, {}},
        {"diagonal: not drawn", 1, 1, 4, 4, {}},
        {"past the edges: clipped", -2, 9, 2, 9, {{0, 9}, {1, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img = background();
        xorLine(img, c.x1, c.y1, c.x2, c.y2, kMask);
        EXPECT_EQ(changed(img), c.pixels);
        for (const auto& [x, y] : c.pixels)
            EXPECT_EQ(img.pixel(x, y), 0xFF000000u | (kBackground ^ kMask)) << x << "," << y;
        xorLine(img, c.x1, c.y1, c.x2, c.y2, kMask);
        EXPECT_TRUE(changed(img).empty());
    }
}

// A rectangle of four lines, each from the previous one's end: every corner is flipped once,
// so none of them drops out of the frame.
TEST(XorDraw, ARectangleOfFourLinesKeepsItsCorners)
{
    QImage img = background();
    xorLine(img, 2, 2, 6, 2, kMask);
    xorLine(img, 6, 2, 6, 5, kMask);
    xorLine(img, 6, 5, 2, 5, kMask);
    xorLine(img, 2, 5, 2, 2, kMask);
    const auto flipped = changed(img);
    EXPECT_EQ(flipped.size(), 14u);
    for (const auto& corner : {std::pair{2, 2}, std::pair{6, 2}, std::pair{6, 5}, std::pair{2, 5}})
        EXPECT_TRUE(flipped.count(corner)) << corner.first << "," << corner.second;
}
