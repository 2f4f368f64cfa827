#pragma once
// Wide solid strokes with flat ends and mitred joins, rasterised as pixel spans. Used on raster
// devices for the long curves, where stroking one path of thousands of points through the
// painter's general stroker is slow; the covered pixels are those whose centres lie inside
// the stroke, as the painter's own stroker covers them.
#include <QColor>
#include <QRect>
#include <vector>

namespace xoq {

// One point of a path: a move starts a new figure, a line joins the previous point.
struct PathPoint {
    int x;
    int y;
    bool move;
};

// The pixels of the path stroked with width (flat ends; mitred joins, bevelled where the
// miter reaches further than miterLimit half-widths from the join), within clip, as
// rectangles; rows that repeat the row above are merged into one rectangle.
std::vector<QRect> StrokeSpans(const std::vector<PathPoint>& path, double width, double miterLimit, const QRect& clip);

class RasterTarget;
// The same pixels written in one opaque colour straight into a ready raster target. The pixels
// of the last few strokes of this thread are kept, and the same stroke again reuses them.
void StrokeInto(const std::vector<PathPoint>& path, double width, double miterLimit, const QRect& clip,
                RasterTarget& target, QRgb colour);

}
