#pragma once
// Polylines with a dash pattern in logical units, made of separate move and line steps on the
// device context, so that the dashes look the same with any pen and inside a path. An empty
// pattern draws plain lines.
#include <cstdint>
#include <vector>

namespace xoq {

class CDrawDC;

class CStyledLine {
public:
    CStyledLine(CDrawDC* dc, const int* pattern, unsigned count);
    CStyledLine(const CStyledLine&) = delete;
    CStyledLine& operator=(const CStyledLine&) = delete;

    // Keeps a copy of count lengths (even elements dashes, odd ones gaps) and restarts.
    void SetPattern(const int* pattern, unsigned count);
    void Restart();
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    // Fills pattern (at least 8 ints) for a pen style and width; returns the element count.
    static unsigned BuildPattern(int* pattern, bool round, int width, int style);

    unsigned Index() const { return m_nIndex; }
    int Remaining() const { return m_nRemaining; }
    int CurrentX() const { return m_nX; }
    int CurrentY() const { return m_nY; }

private:
    void DashTo(int x, int y);

    CDrawDC* m_pDC;
    unsigned m_nIndex = 0;
    int m_nRemaining = 0;
    std::vector<int> m_Pattern;
    int m_nX = 0;
    int m_nY = 0;
};

}
