/*
 * Splits polylines into dashes by walking each segment one unit at a time and sending a line or
 * move to the device context whenever a pattern element runs out. The element index and its
 * remaining length carry over from one LineTo to the next, so dashes run on around corners; MoveTo
 * and SetPattern start the pattern afresh.
 */
#include "StyledLine.h"

#include "DrawDC.h"

#include <cstdlib>

namespace xoq {

CStyledLine::CStyledLine(CDrawDC* dc, const int* pattern, unsigned count) : m_pDC(dc)
{
    SetPattern(pattern, count);
}

void CStyledLine::SetPattern(const int* pattern, unsigned count)
{
    if (pattern)
        m_Pattern.assign(pattern, pattern + count);
    else
        m_Pattern.clear();
    Restart();
}

void CStyledLine::Restart()
{
    m_nIndex = 0;
    if (!m_Pattern.empty())
        m_nRemaining = m_Pattern[0];
}

void CStyledLine::MoveTo(int x, int y)
{
    Restart();
    m_nX = x;
    m_nY = y;
    m_pDC->MoveTo(x, y);
}

void CStyledLine::LineTo(int x, int y)
{
    if (m_Pattern.empty()) {
        m_pDC->LineTo(x, y);
        m_nX = x;
        m_nY = y;
        return;
    }
    DashTo(x, y);
}

unsigned CStyledLine::BuildPattern(int* p, bool round, int w, int style)
{
    // Both sets keep a period of 4w for style 1: with w = 4, 12 + 4, or 8 + 8 when round.
    int c = 3 * w, d = w, e = w;
    if (round) {
        c = 2 * w;
        d = 2 * w;
        e = 1;
    }
    if (unsigned(style) > 5)
        d *= 2;
    switch (style) {
    case 0:
        return 0;
    case 1:
    case 6:
        p[0] = c; p[1] = d;
        return 2;
    case 2:
    case 7:
        p[0] = e; p[1] = d;
        return 2;
    case 3:
    case 8:
        p[0] = c; p[1] = d; p[2] = e; p[3] = d;
        return 4;
    case 4:
    case 9:
        p[0] = c; p[1] = d; p[2] = e; p[3] = d; p[4] = e; p[5] = d;
        return 6;
    default:
        p[0] = c; p[1] = d; p[2] = e; p[3] = d; p[4] = e; p[5] = d; p[6] = e; p[7] = d;
        return 8;
    }
}

// Lengths count steps along the longer axis, so a dash of 10 on a diagonal covers about 14 units.
void CStyledLine::DashTo(int x, int y)
{
    const int dx = x - m_nX;
    const int dy = y - m_nY;
    const bool yMajor = std::abs(dx) < std::abs(dy);
    const int n = yMajor ? std::abs(dy) : std::abs(dx);
    const int m = yMajor ? std::abs(dx) : std::abs(dy);
    const int sx = dx >= 0 ? 1 : -1;
    const int sy = dy >= 0 ? 1 : -1;
    int err = n;
    for (int k = 0; k < n; ++k) {
        // For dx = 4, dy = 2, err runs 4, 2, 0, and y advances on the second and fourth steps,
        // ending exactly on the target.
        err -= m;
        if (err <= 0) {
            if (yMajor)
                m_nX += sx;
            else
                m_nY += sy;
            err += n;
        }
        if (yMajor)
            m_nY += sy;
        else
            m_nX += sx;
        if (--m_nRemaining == 0) {
            m_nIndex = (m_nIndex + 1) % unsigned(m_Pattern.size());
            m_nRemaining = m_Pattern[m_nIndex];
            if (m_nIndex & 1u)
                m_pDC->LineTo(m_nX, m_nY);  // a dash has ended
            else
                m_pDC->MoveTo(m_nX, m_nY);  // a gap has ended
            // The call above already reached the end point.
            if (k == n - 1)
                return;
        }
    }
    // Draws the unfinished dash up to the corner; an unfinished gap needs nothing, since its end
    // issues the move.
    if ((m_nIndex & 1u) == 0)
        m_pDC->LineTo(m_nX, m_nY);
}

}
