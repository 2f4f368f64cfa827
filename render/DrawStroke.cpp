#include "DrawStroke.h"

#include "DrawRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace xoq {

namespace {

struct Vec {
    double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }

// The largest integer not above v, for the coordinates a picture has.
int floorInt(double v)
{
    const int i = int(v);
    return i - (v < i ? 1 : 0);
}
// Pixels k whose centres k + 0.5 lie in (lo, hi], the painter's rule for edges through centres.
int firstCentre(double lo) { return floorInt(lo - 0.5) + 1; }
int lastCentre(double hi) { return floorInt(hi - 0.5); }

// One segment's direction; its length and unit vector are worked out once for the segment
// and both of its joins.
struct Step {
    Vec d{0, 0};
    double len = 0;
    Vec u{0, 0};
    bool haveUnit = false;

    Step() = default;
    explicit Step(Vec dir) : d(dir), len(std::sqrt(dot(dir, dir))) {}
    Vec unit()
    {
        if (!haveUnit) {
            u = d * (1.0 / len);
            haveUnit = true;
        }
        return u;
    }
};

// Scan conversion of the stroke's pieces into rows of pixels within an area; Sink takes the
// runs (row, first, last) and may see a pixel more than once.
template <class Sink>
class Rasteriser {
public:
    Rasteriser(const QRect& area, Sink& sink)
        : m_x0(area.left()), m_y0(area.top()), m_x1(area.left() + std::max(0, area.width()) - 1),
          m_y1(area.top() + std::max(0, area.height()) - 1), m_sink(sink)
    {
    }

    // Pixels whose centres lie within half-width hw of the segment from a along step.
    void segment(Vec a, const Step& step, double hw)
    {
        const Vec b = a + step.d;
        if (a.x == b.x) {
            if (a.y == b.y)
                return;
            // Upright: a plain rectangle.
            fillRows(std::min(a.y, b.y), std::max(a.y, b.y), a.x - hw, a.x + hw);
            return;
        }
        if (a.y == b.y) {
            fillRows(a.y - hw, a.y + hw, std::min(a.x, b.x), std::max(a.x, b.x));
            return;
        }
        const Vec& d = step.d;
        const Vec n = Vec{-d.y, d.x} * (hw / step.len);
        const Vec quad[4] = {a + n, b + n, b - n, a - n};
        fillConvex(quad, 4);
    }

    // The outer wedge of the join at b between the steps in and out.
    void join(Vec b, Step& in, Step& out, double hw, double miterLimit)
    {
        const Vec d1 = in.d, d2 = out.d;
        const double turn = cross(d1, d2);
        if (turn == 0)
            return;  // straight on, or straight back: no wedge
        const Vec u1 = in.unit(), u2 = out.unit();
        const double side = turn > 0 ? -1.0 : 1.0;
        const Vec n1{-u1.y, u1.x}, n2{-u2.y, u2.x};
        const Vec p1 = b + n1 * (side * hw), p2 = b + n2 * (side * hw);
        const double c12 = 1.0 + dot(n1, n2);
        if (c12 > 1e-12) {
            const Vec m = b + (n1 + n2) * (side * hw / c12);
            const Vec bm = m - b;
            if (dot(bm, bm) <= miterLimit * hw * miterLimit * hw) {
                const Vec miter[4] = {b, p1, m, p2};
                fillConvex(miter, 4);
                return;
            }
        }
        const Vec bevel[3] = {b, p1, p2};  // beyond the limit the join is bevelled
        fillConvex(bevel, 3);
    }

private:
    // Pixels whose centres lie in (top, bottom] x (left, right].
    void fillRows(double top, double bottom, double left, double right)
    {
        const int y1 = std::max(m_y0, firstCentre(top));
        const int y2 = std::min(m_y1, lastCentre(bottom));
        const int x1 = std::max(m_x0, firstCentre(left));
        const int x2 = std::min(m_x1, lastCentre(right));
        if (x1 > x2)
            return;
        for (int py = y1; py <= y2; ++py)
            m_sink.run(py, x1, x2);
    }

    // Pixels whose centres lie inside a convex polygon, row by row.
    void fillConvex(const Vec* poly, size_t n)
    {
        double minY = poly[0].y, maxY = minY;
        for (size_t i = 1; i < n; ++i) {
            minY = std::min(minY, poly[i].y);
            maxY = std::max(maxY, poly[i].y);
        }
        const int y1 = std::max(m_y0, firstCentre(minY));
        const int y2 = std::min(m_y1, lastCentre(maxY));
        if (y1 > y2)
            return;  // no row centre: no edge needs working out
        struct Edge {
            int from, to;  // rows whose centres lie between the edge's ends
            double y0, x0, dxdy;
        };
        Edge edges[4];
        size_t count = 0;
        for (size_t i = 0; i < n; ++i) {
            const Vec& p = poly[i];
            const Vec& q = poly[i + 1 < n ? i + 1 : 0];
            if (p.y == q.y)
                continue;
            const Vec& lo = p.y < q.y ? p : q;
            const Vec& hi = p.y < q.y ? q : p;
            const int from = std::max(y1, firstRowFrom(lo.y)), to = std::min(y2, lastRowTo(hi.y));
            if (from <= to)
                edges[count++] = {from, to, lo.y, lo.x, (hi.x - lo.x) / (hi.y - lo.y)};
        }
        for (int py = y1; py <= y2; ++py) {
            const double yc = py + 0.5;
            double xl = 1e18, xr = -1e18;
            for (size_t i = 0; i < count; ++i) {
                const Edge& e = edges[i];
                const double x = e.x0 + (yc - e.y0) * e.dxdy;
                const bool on = py >= e.from && py <= e.to;
                xl = on ? std::min(xl, x) : xl;
                xr = on ? std::max(xr, x) : xr;
            }
            if (xl > xr)
                continue;
            const int x1 = std::max(m_x0, firstCentre(xl));
            const int x2 = std::min(m_x1, lastCentre(xr));
            if (x1 <= x2)
                m_sink.run(py, x1, x2);
        }
    }

    // The first row whose centre lies at or below y, and the last at or above it; the
    // comparisons are exact, as the centre tests they stand for.
    static int firstRowFrom(double y)
    {
        const int f = floorInt(y);
        return f + 0.5 < y ? f + 1 : f;
    }
    static int lastRowTo(double y)
    {
        const int f = floorInt(y);
        return f + 0.5 <= y ? f : f - 1;
    }

    int m_x0, m_y0, m_x1, m_y1;  // the area, last row and column included
    Sink& m_sink;
};

// Every figure of the path: its segments and the joins between them.
template <class Sink>
void strokeFigures(const std::vector<PathPoint>& path, double hw, double miterLimit, Rasteriser<Sink>& ras)
{
    const size_t n = path.size();
    size_t i = 0;
    while (i < n) {
        // One figure: from a move (or the start) to the next move.
        size_t end = i + 1;
        while (end < n && !path[end].move)
            ++end;
        Vec prev{double(path[i].x), double(path[i].y)};
        bool havePrevSegment = false;
        Step before;
        for (size_t j = i + 1; j < end; ++j) {
            const Vec p{double(path[j].x), double(path[j].y)};
            if (p.x == prev.x && p.y == prev.y)
                continue;  // a line of no length has no direction
            Step step(p - prev);
            ras.segment(prev, step, hw);
            if (havePrevSegment)
                ras.join(prev, before, step, hw, miterLimit);
            before = step;
            prev = p;
            havePrevSegment = true;
        }
        i = end;
    }
}

// The area the stroke of path can touch, within clip.
QRect strokeArea(const std::vector<PathPoint>& path, double hw, double miterLimit, const QRect& clip)
{
    int minX = path[0].x, maxX = minX, minY = path[0].y, maxY = minY;
    for (const PathPoint& p : path) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int reach = int(std::ceil(hw * std::max(1.0, miterLimit))) + 1;
    return clip.intersected(QRect(QPoint(minX - reach, minY - reach), QPoint(maxX + reach, maxY + reach)));
}

// One bit per pixel of the area.
class Coverage {
public:
    explicit Coverage(const QRect& area)
        : m_x0(area.left()), m_y0(area.top()), m_w(std::max(0, area.width())), m_h(std::max(0, area.height())),
          m_words((m_w + 63) / 64), m_bits(size_t(m_words) * size_t(m_h), 0)
    {
    }

    void run(int py, int x1, int x2) { setRun(&m_bits[size_t(py - m_y0) * size_t(m_words)], x1 - m_x0, x2 - m_x0); }

    // The runs of every row; a run that repeats one of the row above extends its rectangle.
    void spans(std::vector<QRect>& out) const
    {
        std::vector<size_t> open, next;  // indexes into out of the rectangles ending on the row above
        for (int y = 0; y < m_h; ++y) {
            next.clear();
            size_t k = 0;  // walks open, which is ordered by x like the runs
            const uint64_t* row = &m_bits[size_t(y) * size_t(m_words)];
            int runStart = -1;
            auto addRun = [&](int start, int end) {
                const int x = m_x0 + start, w = end - start;
                while (k < open.size() && out[open[k]].x() < x)
                    ++k;
                if (k < open.size() && out[open[k]].x() == x && out[open[k]].width() == w) {
                    out[open[k]].setHeight(out[open[k]].height() + 1);
                    next.push_back(open[k++]);
                    return;
                }
                out.emplace_back(x, m_y0 + y, w, 1);
                next.push_back(out.size() - 1);
            };
            for (int w = 0; w < m_words; ++w) {
                const uint64_t bits = row[w];
                const int base = w * 64;
                int bit = 0;
                while (bit < 64) {
                    if (runStart < 0) {
                        const uint64_t rest = bits >> bit;
                        if (rest == 0)
                            break;
                        bit += __builtin_ctzll(rest);
                        runStart = base + bit;
                    } else {
                        const uint64_t rest = ~bits >> bit;
                        if (rest == 0)
                            break;  // the run goes on into the next word
                        bit += __builtin_ctzll(rest);
                        addRun(runStart, base + bit);
                        runStart = -1;
                    }
                }
            }
            if (runStart >= 0)
                addRun(runStart, m_w);
            open.swap(next);
        }
    }

private:
    // Bits first..last of a row.
    static void setRun(uint64_t* row, int first, int last)
    {
        int w = first / 64;
        const int lastWord = last / 64;
        const uint64_t head = ~uint64_t(0) << (first % 64);
        const uint64_t tail = ~uint64_t(0) >> (63 - last % 64);
        if (w == lastWord) {
            row[w] |= head & tail;
            return;
        }
        row[w++] |= head;
        while (w < lastWord)
            row[w++] = ~uint64_t(0);
        row[w] |= tail;
    }

    int m_x0, m_y0, m_w, m_h, m_words;
    std::vector<uint64_t> m_bits;
};


}

std::vector<QRect> StrokeSpans(const std::vector<PathPoint>& path, double width, double miterLimit, const QRect& clip)
{
    std::vector<QRect> out;
    const double hw = width / 2.0;
    if (path.empty() || !(hw > 0))
        return out;
    const QRect area = strokeArea(path, hw, miterLimit, clip);
    if (area.isEmpty())
        return out;
    Coverage cov(area);
    Rasteriser<Coverage> ras(area, cov);
    strokeFigures(path, hw, miterLimit, ras);
    cov.spans(out);
    return out;
}

namespace {

// A stroke kept with its pixels: the view draws the same curves again on every update that
// leaves them as they were (another channel chosen, a scroll, a command), so their pixels are
// kept for a few pictures. Only the same points, width, miter limit and area give them back.
struct Run {
    int y, x1, x2;  // pixels x1..x2 of row y
};
struct KeptStroke {
    std::vector<PathPoint> path;
    double width = 0;
    double miterLimit = 0;
    QRect area;
    std::vector<Run> runs;    // as the rasteriser gave them, overlapping
    std::vector<QRect> rects;  // the same pixels merged, once the stroke is drawn again
};

// Runs written straight into the image and kept; overlapping runs of one opaque colour are
// harmless.
class KeepingRuns {
public:
    KeepingRuns(RasterTarget& target, QRgb colour, std::vector<Run>& runs)
        : m_target(target), m_colour(colour), m_runs(runs)
    {
    }
    void run(int py, int x1, int x2)
    {
        m_target.Span(py, x1, x2 + 1, m_colour);
        m_runs.push_back({py, x1, x2});
    }

private:
    RasterTarget& m_target;
    QRgb m_colour;
    std::vector<Run>& m_runs;
};

bool samePath(const std::vector<PathPoint>& a, const std::vector<PathPoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].move != b[i].move)
            return false;
    return true;
}

// Enough for the channels of a few views.
constexpr size_t kKeptStrokes = 16;

}

void StrokeInto(const std::vector<PathPoint>& path, double width, double miterLimit, const QRect& clip,
                RasterTarget& target, QRgb colour)
{
    const double hw = width / 2.0;
    if (path.empty() || !(hw > 0))
        return;
    const QRect area = strokeArea(path, hw, miterLimit, clip);
    if (area.isEmpty())
        return;
    thread_local std::vector<KeptStroke> kept;
    thread_local size_t next = 0;
    KeptStroke* found = nullptr;
    for (KeptStroke& k : kept)
        if (k.area == area && k.width == width && k.miterLimit == miterLimit && samePath(k.path, path)) {
            found = &k;
            break;
        }
    if (found) {
        if (!found->runs.empty()) {
            Coverage cov(area);
            for (const Run& r : found->runs)
                cov.run(r.y, r.x1, r.x2);
            cov.spans(found->rects);
            found->runs = std::vector<Run>();
        }
        for (const QRect& r : found->rects)
            target.Fill(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), colour);
        return;
    }
    if (kept.size() < kKeptStrokes) {
        kept.emplace_back();
        found = &kept.back();
    } else {
        found = &kept[next];
        next = (next + 1) % kKeptStrokes;
    }
    KeptStroke& k = *found;
    k.path = path;
    k.width = width;
    k.miterLimit = miterLimit;
    k.area = area;
    k.runs.clear();
    k.rects.clear();
    KeepingRuns sink(target, colour, k.runs);
    Rasteriser<KeepingRuns> ras(area, sink);
    strokeFigures(path, hw, miterLimit, ras);
}

}
