#include "DrawStroke.h"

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

// One bit per pixel of the clip area.
class Coverage {
public:
    explicit Coverage(const QRect& area)
        : m_x0(area.left()), m_y0(area.top()), m_w(std::max(0, area.width())), m_h(std::max(0, area.height())),
          m_words((m_w + 63) / 64), m_bits(size_t(m_words) * size_t(m_h), 0)
    {
    }

    // Pixels whose centres lie within half-width hw of the segment a-b, between its ends.
    void segment(Vec a, Vec b, double hw)
    {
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
        const Vec d = b - a;
        const Vec n = Vec{-d.y, d.x} * (hw / std::sqrt(dot(d, d)));
        const Vec quad[4] = {a + n, b + n, b - n, a - n};
        fillConvex(quad, 4);
    }

    // The outer wedge of the join at b between a-b and b-c.
    void join(Vec a, Vec b, Vec c, double hw, double miterLimit)
    {
        const Vec d1 = b - a, d2 = c - b;
        const double turn = cross(d1, d2);
        if (turn == 0)
            return;  // straight on, or straight back: no wedge
        const Vec u1 = d1 * (1.0 / std::sqrt(dot(d1, d1))), u2 = d2 * (1.0 / std::sqrt(dot(d2, d2)));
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
    // Pixels whose centres lie in (top, bottom] x (left, right].
    void fillRows(double top, double bottom, double left, double right)
    {
        const int y1 = std::max(m_y0, firstCentre(top));
        const int y2 = std::min(m_y0 + m_h - 1, lastCentre(bottom));
        const int x1 = std::max(m_x0, firstCentre(left));
        const int x2 = std::min(m_x0 + m_w - 1, lastCentre(right));
        if (x1 > x2)
            return;
        for (int py = y1; py <= y2; ++py)
            setRun(&m_bits[size_t(py - m_y0) * size_t(m_words)], x1 - m_x0, x2 - m_x0);
    }

    // Pixels whose centres lie inside a convex polygon, row by row.
    void fillConvex(const Vec* poly, size_t n)
    {
        struct Edge {
            double y0, y1, x0, dxdy;
        };
        Edge edges[4];
        size_t count = 0;
        double minY = 1e18, maxY = -1e18;
        for (size_t i = 0; i < n; ++i) {
            const Vec& p = poly[i];
            const Vec& q = poly[(i + 1) % n];
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            if (p.y == q.y)
                continue;
            const Vec& lo = p.y < q.y ? p : q;
            const Vec& hi = p.y < q.y ? q : p;
            edges[count++] = {lo.y, hi.y, lo.x, (hi.x - lo.x) / (hi.y - lo.y)};
        }
        const int y1 = std::max(m_y0, firstCentre(minY));
        const int y2 = std::min(m_y0 + m_h - 1, lastCentre(maxY));
        for (int py = y1; py <= y2; ++py) {
            const double yc = py + 0.5;
            double xl = 1e18, xr = -1e18;
            for (size_t i = 0; i < count; ++i) {
                const Edge& e = edges[i];
                if (yc < e.y0 || yc > e.y1)
                    continue;
                const double x = e.x0 + (yc - e.y0) * e.dxdy;
                xl = std::min(xl, x);
                xr = std::max(xr, x);
            }
            if (xl > xr)
                continue;
            const int x1 = std::max(m_x0, firstCentre(xl));
            const int x2 = std::min(m_x0 + m_w - 1, lastCentre(xr));
            if (x1 <= x2)
                setRun(&m_bits[size_t(py - m_y0) * size_t(m_words)], x1 - m_x0, x2 - m_x0);
        }
    }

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
    int minX = path[0].x, maxX = minX, minY = path[0].y, maxY = minY;
    for (const PathPoint& p : path) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int reach = int(std::ceil(hw * std::max(1.0, miterLimit))) + 1;
    const QRect area = clip.intersected(QRect(QPoint(minX - reach, minY - reach), QPoint(maxX + reach, maxY + reach)));
    if (area.isEmpty())
        return out;
    Coverage cov(area);
    const size_t n = path.size();
    size_t i = 0;
    while (i < n) {
        // One figure: from a move (or the start) to the next move.
        size_t end = i + 1;
        while (end < n && !path[end].move)
            ++end;
        Vec prev{double(path[i].x), double(path[i].y)};
        bool havePrevSegment = false;
        Vec before{0, 0};
        for (size_t j = i + 1; j < end; ++j) {
            const Vec p{double(path[j].x), double(path[j].y)};
            if (p.x == prev.x && p.y == prev.y)
                continue;  // a line of no length has no direction
            cov.segment(prev, p, hw);
            if (havePrevSegment)
                cov.join(before, prev, p, hw, miterLimit);
            before = prev;
            prev = p;
            havePrevSegment = true;
        }
        i = end;
    }
    cov.spans(out);
    return out;
}

}
