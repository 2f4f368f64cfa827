// The wide-stroke rasteriser used on raster devices covers what the painter's stroker covers.
#include "DrawDC.h"
#include "DrawStroke.h"
#include "PileFixture.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using xoq::CDrawDC;
using xoq::CDrawPen;
using xoq::CDrawRect;

namespace {

// Builds a decaying sine with noise from a fixed seed, so each run strokes the same points. x
// grows by one per 2.2 samples, so two or three points share a column and the curve has many
// steep, short segments. With n = 2000 the last x is 918, beyond both clips used below.
std::vector<QPoint> noisyCurve(int n, double scale)
{
    std::vector<QPoint> pts;
    unsigned seed = 11;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 30 of the seed give noise from -0.5 to just under 0.5.
        const double noise = double((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
        const double v = std::exp(-i / 900.0) * std::sin(i * 0.03) + 0.15 * noise;
        pts.push_back(QPoint(10 + int(i / 2.2), 120 - int(v * scale)));
    }
    return pts;
}

// Pixel counts: covered is what the reference paints, missing is the part of it the fast stroke
// lacks, extra is what only the fast stroke paints.
struct Compare {
    int covered = 0;
    int missing = 0;
    int extra = 0;
};

// Strokes one path with CDrawDC and again with QPainter, then compares whole images, so paint
// outside the clip counts as extra. pts must not be empty.
Compare compare(const std::vector<QPoint>& pts, int width, const CDrawRect& clip, bool fillLines)
{
    QImage fast(1000, 260, QImage::Format_RGB32), ref(1000, 260, QImage::Format_RGB32);
    fast.fill(Qt::white);
    ref.fill(Qt::white);
    QPainterPath path;
    {
        QPainter p(&fast);
        CDrawDC dc(p);
        dc.BeginPath();
        dc.MoveTo(pts[0].x(), pts[0].y());
        for (size_t i = 1; i < pts.size(); ++i) {
            dc.LineTo(pts[i].x(), pts[i].y());
            if (fillLines && pts[i].y() < 120) {
                dc.MoveTo(pts[i].x(), pts[i].y());
                dc.LineTo(pts[i].x(), 120);
                // Returns to the curve; without this the next segment would start at the foot of
                // the fill line.
                dc.MoveTo(pts[i].x(), pts[i].y());
            }
        }
        dc.EndPath();
        // The reference strokes this same path, so differences come from the stroking alone.
        path = dc.Path();
        dc.SelectPen(CDrawPen::Geometric(width, QColor(0, 0, 255), xoq::CapFlat, xoq::JoinMiter));
        dc.StrokePath(clip);
    }
    {
        QPainter p(&ref);
        // The clip takes in the right column but not the bottom row: (10, 10, 900, 250) gives
        // columns 10 to 900 and rows 10 to 249.
        p.setClipRect(QRect(clip.left, clip.top, clip.right - clip.left + 1, clip.bottom - clip.top));
        QPen pen(QColor(0, 0, 255), width, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin);
        pen.setMiterLimit(10);
        p.strokePath(path, pen);
    }
    Compare c;
    for (int y = 0; y < ref.height(); ++y)
        for (int x = 0; x < ref.width(); ++x) {
            const bool r = ref.pixel(x, y) != 0xFFFFFFFFu;
            const bool f = fast.pixel(x, y) != 0xFFFFFFFFu;
            c.covered += r;
            c.missing += r && !f;
            c.extra += f && !r;
        }
    return c;
}

}

TEST(DrawStroke, RasterStrokeMatchesThePaintersStroker)
{
    struct Case {
        int width;
        double scale;
        bool fill;
    };
    const Case cases[] = {{2, 90, false}, {2, 30, false}, {3, 90, false}, {5, 60, false}, {2, 90, true}};
    for (const Case& c : cases) {
        const Compare r = compare(noisyCurve(2000, c.scale), c.width, CDrawRect(10, 10, 900, 250), c.fill);
        // Without this, two blank images would pass, as 0 <= 0 / 500.
        ASSERT_GT(r.covered, 1000);
        // A handful of pixels on exact edges may fall either way.
        EXPECT_LE(r.missing + r.extra, r.covered / 500) << c.width << " " << c.scale << " missing " << r.missing
                                                        << " extra " << r.extra << " of " << r.covered;
    }
}

TEST(DrawStroke, NothingOutsideTheClip)
{
    // At scale 300, values above 0.2 rise past the clip's top at y 60, so the curve is cut.
    const Compare r = compare(noisyCurve(2000, 300), 4, CDrawRect(50, 60, 500, 180), false);
    EXPECT_LE(r.missing + r.extra, r.covered / 500 + 1);
    const std::vector<QPoint> pts = noisyCurve(2000, 300);
    std::vector<xoq::PathPoint> path;
    for (size_t i = 0; i < pts.size(); ++i)
        path.push_back({pts[i].x(), pts[i].y(), i == 0});
    for (const QRect& s : xoq::StrokeSpans(path, 4, 10, QRect(50, 60, 451, 120)))
        EXPECT_TRUE(QRect(50, 60, 451, 120).contains(s)) << s.x() << "," << s.y() << " " << s.width();
}

TEST(DrawStroke, UprightAndLevelSegmentsAreRectangles)
{
    const std::vector<xoq::PathPoint> upright = {{110, 10, true}, {110, 130, false}};
    const auto a = xoq::StrokeSpans(upright, 2, 10, QRect(0, 0, 500, 500));
    ASSERT_EQ(a.size(), 1u);  // rows that repeat merge into one rectangle
    // Width 2 centred on x 110 gives columns 109 and 110; the flat ends add no rows.
    EXPECT_EQ(a[0], QRect(109, 10, 2, 120));
    const std::vector<xoq::PathPoint> level = {{10, 50, true}, {30, 50, false}};
    const auto b = xoq::StrokeSpans(level, 2, 10, QRect(0, 0, 500, 500));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0], QRect(10, 49, 20, 2));
    // A right-angle turn fills the outer corner with its miter.
    const std::vector<xoq::PathPoint> corner = {{10, 50, true}, {30, 50, false}, {30, 80, false}};
    int covered = 0;
    bool cornerPixel = false;
    for (const QRect& r : xoq::StrokeSpans(corner, 2, 10, QRect(0, 0, 500, 500))) {
        // Summing areas counts an overlap twice, so the total below also requires spans that do
        // not overlap.
        covered += r.width() * r.height();
        cornerPixel |= r.contains(30, 49);
    }
    // 20 x 2 level, 2 x 30 upright sharing pixel (29, 50), and the outer corner from the miter.
    EXPECT_EQ(covered, 40 + 60 - 1 + 1);
    EXPECT_TRUE(cornerPixel);
    // A segment of no length with flat ends covers no area.
    EXPECT_TRUE(xoq::StrokeSpans({{5, 5, true}, {5, 5, false}}, 2, 10, QRect(0, 0, 50, 50)).empty());
}
