// Pictures written straight into 32-bit images are the painter's own pixels. An RGB888 image
// takes the painter's drawing for everything, so the same picture drawn on both must agree
// pixel for pixel; so must a picture drawn again, which reuses kept strokes and texts.
#include "DrawDC.h"
#include "DrawQevWave.h"
#include "PileFixture.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using xoq::CDrawDC;
using xoq::CDrawFont;
using xoq::CDrawPen;
using xoq::CDrawQevWave;
using xoq::CDrawRect;

namespace {

using Picture = std::function<void(CDrawDC&)>;

struct Surface {
    QPoint shift;          // the painter's translation
    QRect clip;            // empty: none
};

QImage render(QImage::Format format, QSize size, const Surface& surface, const Picture& picture)
{
    QImage img(size, format);
    img.fill(QColor(255, 255, 255));
    {
        QPainter p(&img);
        p.translate(surface.shift);
        if (!surface.clip.isEmpty())
            p.setClipRect(surface.clip);
        CDrawDC dc(p);
        picture(dc);
    }
    return img.convertToFormat(QImage::Format_RGB32);
}

// Where two pictures differ: the number of pixels and the first one.
struct Difference {
    int count = 0;
    QPoint first;
};
Difference differ(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && d.count++ == 0)
                d.first = QPoint(x, y);
    return d;
}

// The picture on the painter's own path (RGB888), then three times on each direct format:
// the first drawing keeps the strokes, the second merges them, the third uses the merged ones.
void expectSamePixels(QSize size, const Surface& surface, const Picture& picture, const char* what)
{
    const QImage reference = render(QImage::Format_RGB888, size, surface, picture);
    int inked = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x)
            inked += reference.pixel(x, y) != 0xFFFFFFFFu;
    ASSERT_GT(inked, 50) << what << ": the picture has something to compare";
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32})
        for (int pass = 0; pass < 3; ++pass) {
            const Difference d = differ(reference, render(format, size, surface, picture));
            EXPECT_EQ(d.count, 0) << what << ", format " << int(format) << ", drawing " << pass + 1 << ": first at "
                                  << d.first.x() << "," << d.first.y();
        }
}

class DrawRasterTest : public xoqtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        pile = xoqtest::makePile(3, 3000, 10.0f, 3800, 12.0f);
        unsigned seed = 5;
        for (xoq::CPileData& w : pile.m_arrProcessed)
            for (float& v : w.m_arrSamples) {
                seed = seed * 1103515245u + 12345u;
                v += float(int((seed >> 16) & 0x7FF) - 1024);  // jagged, as measured waves are
            }
        pile.m_arrProcessed[0].m_nSelected = 1;
        pile.m_arrProcessed[1].m_fPercent = 12.5f;
        pile.m_Header.m_nFlawCount = 1;
        pile.m_Header.m_Flaws = {xoq::CFlaw()};
        pile.m_Header.m_Flaws[0].m_fPosition = 2.5f;
        pile.m_Header.m_nAmpType = 0;
        pile.m_Header.m_fAmpFactor = 5.0f;
        drawer.m_pPileFile = &pile;
        drawer.m_rcWave = CDrawRect(10, 10, 690, 10);
        drawer.m_nBandHeight = 110;
        drawer.m_rcPanel = CDrawRect(10, 350, 690, 430);
        drawer.m_bNormalized = 1;
        drawer.m_nXAxisKind = 1;
    }

    xoq::CQevFile pile;
    CDrawQevWave drawer;
};

}

TEST_F(DrawRasterTest, ScreenPicturesAreThePaintersPixels)
{
    struct Case {
        const char* what;
        int fill;
        int width;
        int yLabels;
        int grids;
        Surface surface;
    };
    const Case cases[] = {
        {"plain", 0, 2, 0, 0, {}},
        {"fill above, labels and grids", 1, 2, 1, 1, {}},
        {"fill below, wide pen", 2, 3, 1, 0, {}},
        {"scrolled", 0, 2, 1, 0, {QPoint(-13, -40), QRect()}},
        {"partly off the image", 1, 4, 1, 1, {QPoint(-300, 150), QRect()}},
        {"clipped", 0, 2, 1, 1, {QPoint(0, 0), QRect(40, 30, 400, 200)}},
    };
    for (const Case& c : cases) {
        drawer.m_nFillMode = c.fill;
        drawer.m_nPenWidth = c.width;
        drawer.m_bYLabels = c.yLabels;
        drawer.m_bXGrid = drawer.m_bYGrid = c.grids;
        expectSamePixels(QSize(700, 440), c.surface, [&](CDrawDC& dc) { drawer.Draw(dc); }, c.what);
    }
}

TEST_F(DrawRasterTest, PageAndReportPicturesAreThePaintersPixels)
{
    ASSERT_TRUE(drawer.BindPile());
    for (int mode : {0, 1, 2}) {
        drawer.m_nOutputMode = mode;
        drawer.m_bShowFlaws = 1;
        expectSamePixels(QSize(700, 440), {}, [&](CDrawDC& dc) {
            drawer.DrawPile(dc, CDrawRect(10, 10, 690, 200), 1);
            drawer.DrawReportPile(dc, CDrawRect(60, 230, 560, 360), 2);
        }, mode == 0 ? "screen boxes" : (mode == 1 ? "printer boxes" : "bitmap boxes"));
    }
}

TEST_F(DrawRasterTest, ThinLinesAndRectangleOutlinesInEveryDirection)
{
    // Upright and level lines both ways, of every short length, some beyond the image's edges;
    // rectangle outlines of every small size, also across the edges.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> pos(-30, 130), len(-25, 25);
    std::vector<QLine> lines;
    std::vector<QRect> rects;
    for (int i = 0; i < 300; ++i) {
        const QPoint a(pos(rng), pos(rng));
        const int l = len(rng);
        lines.push_back(i % 2 ? QLine(a, a + QPoint(l, 0)) : QLine(a, a + QPoint(0, l)));
        rects.push_back(QRect(QPoint(pos(rng), pos(rng)), QSize(len(rng), len(rng))));
    }
    const QColor colours[] = {QColor(0, 0, 0), QColor(255, 0, 0), QColor(10, 200, 30)};
    const Picture picture = [&](CDrawDC& dc) {
        dc.SelectBrush(xoq::CDrawBrush::Hollow());
        for (size_t i = 0; i < lines.size(); ++i) {
            dc.SelectPen(CDrawPen(xoq::PenSolid, 0, colours[i % 3]));
            dc.MoveTo(lines[i].x1(), lines[i].y1());
            dc.LineTo(lines[i].x2(), lines[i].y2());
            const QRect& r = rects[i];
            dc.Rectangle(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        }
        // A line of no length draws nothing; a long line far off the image neither.
        dc.MoveTo(50, 50);
        dc.LineTo(50, 50);
        dc.MoveTo(-100000, 60);
        dc.LineTo(-200, 60);
    };
    expectSamePixels(QSize(100, 100), {}, picture, "lines");
    expectSamePixels(QSize(100, 100), {QPoint(7, -9), QRect()}, picture, "lines, shifted");
}

TEST_F(DrawRasterTest, TextsWhereverTheyStand)
{
    const QString texts[] = {QStringLiteral(" 1/ 3"), QStringLiteral("12.5%"), QStringLiteral("V(cm/s)"),
                             QStringLiteral("A(m/s^2)"), QStringLiteral("-3232.55"), QStringLiteral("Wj|gy_"),
                             QStringLiteral("桩号：1-1"), QString()};
    const Picture picture = [&](CDrawDC& dc) {
        int k = 0;
        for (int height : {70, 88, 90, 140, 160})
            for (const QString& text : texts) {
                ++k;
                // Every label a little further right and down; some cut by the image's edges.
                drawer.DrawLabel(dc, (k * 37) % 260 - 20, (k * 23) % 200 - 8, text, height,
                                 k % 2 ? QColor(0, 0, 0) : QColor(0, 0, 255), 0);
            }
        drawer.DrawLabel(dc, 100, 150, QStringLiteral("2.00m"), 70, QColor(0, 0, 0), 90);  // rotated
        // An opaque background is the painter's to draw.
        CDrawFont font;
        font.face = QStringLiteral("Arial");
        font.height = -15;
        dc.SelectFont(font);
        dc.SetBkMode(xoq::BkOpaque);
        dc.SetBkColor(QColor(255, 255, 0));
        dc.TextOut(120, 20, QStringLiteral("opaque"));
    };
    expectSamePixels(QSize(240, 200), {}, picture, "texts");
    expectSamePixels(QSize(240, 200), {QPoint(-5, 3), QRect()}, picture, "texts, shifted");
}

TEST_F(DrawRasterTest, AKeptStrokeIsNeverTakenForAnotherOne)
{
    // The same band again with one sample changed, then with wider pens: each picture is its
    // own, never the one drawn before. The curve reaches the inset edges at both ends, so the
    // wider pens reach beyond the band on every side and their strokes cover the same area.
    xoq::CPileData& w = pile.m_arrProcessed[0];
    w.m_arrSamples[3] = 40000.0f;
    w.m_arrSamples[4] = -40000.0f;
    drawer.m_bNormalized = 0;
    drawer.m_nPenWidth = 4;
    const CDrawRect band(10, 10, 690, 130);
    ASSERT_TRUE(drawer.BindPile());
    const Picture picture = [&](CDrawDC& dc) { drawer.DrawCurve(dc, band, &w); };
    const QSize size(700, 140);
    const QImage before = render(QImage::Format_RGB32, size, {}, picture);
    render(QImage::Format_RGB32, size, {}, picture);  // kept and merged
    w.m_arrSamples[500] += 30000.0f;
    const QImage changed = render(QImage::Format_RGB32, size, {}, picture);
    EXPECT_GT(differ(before, changed).count, 0);
    EXPECT_EQ(differ(changed, render(QImage::Format_RGB888, size, {}, picture)).count, 0);
    drawer.m_nPenWidth = 6;
    const QImage wider = render(QImage::Format_RGB32, size, {}, picture);
    EXPECT_GT(differ(changed, wider).count, 0);
    EXPECT_EQ(differ(wider, render(QImage::Format_RGB888, size, {}, picture)).count, 0);
}
