// Piles with one stored value far outside anything a record holds, as a damaged or fuzzed
// pile file brings them: every picture, in every output mode, costs what its size costs (in
// the places its loops walk and in what it paints) and draws nothing outside its rectangle;
// and samples that are no number lie on the base line.
#include "DrawQevWave.h"
#include "PileFixture.h"
#include "RecordingDevice.h"

#include <QPainter>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

using xoq::CDrawDC;
using xoq::CDrawQevWave;
using xoq::CDrawRect;
using xoq::CPileData;
using xoq::CQevFile;
using xoqtest::RecordingDevice;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct FarValue {
    const char* name;
    std::function<void(CQevFile&)> set;
};

void PrintTo(const FarValue& v, std::ostream* os) { *os << v.name; }

void eachWave(CQevFile& f, const std::function<void(CPileData&)>& set)
{
    for (CPileData& w : f.m_arrProcessed)
        set(w);
}

// Two waves with their spectra, two marked peaks, two defects, a toe with a symbol and the
// amplification curve off (factor 1), as the view shows a processed pile.
CQevFile plainPile()
{
    CQevFile f = xoqtest::makePile(2, 1000);
    xoq::CQevPileInfo& h = f.m_Header;
    h.m_nToeType = 3;
    h.m_nFlawCount = 2;
    h.m_Flaws = {xoq::CFlaw{1, 2.0f, 0}, xoq::CFlaw{6, 3.0f, 0}};
    eachWave(f, [](CPileData& w) {
        w.m_nFftLength = 1024;
        w.m_arrSpectrum.resize(512);
        for (int i = 0; i < 512; ++i)
            w.m_arrSpectrum[size_t(i)] = float(100.0 / (1 + std::abs(i - 40)));
        w.m_fPeakValue = 100.0f;
        w.m_fFreqStep = 97.65625f;
        w.m_fPeakFreq = 3906.25f;
        w.m_nPeakCount = 2;
        w.m_fPeak[0] = 1000.0f;
        w.m_fPeak[1] = 1500.0f;
    });
    return f;
}

void amplification(CQevFile& f, int type, float factor, float start)
{
    f.m_Header.m_nAmpType = int16_t(type);
    f.m_Header.m_fAmpFactor = factor;
    f.m_Header.m_fAmpStart = start;
}

const FarValue kFarValues[] = {
    {"HeadMinus1e38", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fHeadTime = -1e38f; }); }},
    {"HeadMinus100s", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fHeadTime = -1e5f; }); }},
    {"HeadPlus1e38", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fHeadTime = 1e38f; }); }},
    {"HeadNaN", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fHeadTime = kNaN; }); }},
    {"HeadInfinite", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fHeadTime = kInf; }); }},
    {"HeadMinusInfinite", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fHeadTime = -kInf; }); }},
    {"ToeMinus1e30", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fToeTime = -1e30f; }); }},
    {"ToePlus1e30", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fToeTime = 1e30f; }); }},
    {"ToeNaN", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fToeTime = kNaN; }); }},
    {"AmplificationStartMinus1e30", [](CQevFile& f) { amplification(f, 0, 4.0f, -1e30f); }},
    {"LinearAmplificationStartMinus1e30", [](CQevFile& f) { amplification(f, 1, 4.0f, -1e30f); }},
    {"AmplificationFactor1e38", [](CQevFile& f) { amplification(f, 0, 1e38f, 0.5f); }},
    {"AmplificationFactorInfinite", [](CQevFile& f) { amplification(f, 0, kInf, 0.5f); }},
    {"VelocityMinus32768", [](CQevFile& f) { f.m_Header.m_nVelocity = -32768; }},
    {"Velocity32767", [](CQevFile& f) { f.m_Header.m_nVelocity = 32767; }},
    {"Length1e38", [](CQevFile& f) { f.m_Header.m_fLength = 1e38f; }},
    {"LengthMinus1e38", [](CQevFile& f) { f.m_Header.m_fLength = -1e38f; }},
    {"Interval1eMinus38", [](CQevFile& f) { f.m_Header.m_fInterval = 1e-38f; }},
    {"Interval1e38", [](CQevFile& f) { f.m_Header.m_fInterval = 1e38f; }},
    {"IntervalNaN", [](CQevFile& f) { f.m_Header.m_fInterval = kNaN; }},
    {"IntervalNegative", [](CQevFile& f) { f.m_Header.m_fInterval = -10.0f; }},
    {"DisplayFactor1e38", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fDisplayFactor = 1e38f; }); }},
    {"DisplayFactor1eMinus38", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fDisplayFactor = 1e-38f; }); }},
    {"DisplayFactorNaN", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fDisplayFactor = kNaN; }); }},
    {"DisplayFactorZero", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fDisplayFactor = 0.0f; }); }},
    {"HorizontalRatio1e38", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fHorzRatio = 1e38f; }); }},
    {"HorizontalRatio1eMinus38", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fHorzRatio = 1e-38f; }); }},
    {"HorizontalRatioNaN", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fHorzRatio = kNaN; }); }},
    {"PeakFrequencies1e38", [](CQevFile& f) {
         eachWave(f, [](CPileData& w) {
             w.m_nPeakCount = 5;
             for (float& p : w.m_fPeak)
                 p = 1e38f;
             w.m_fPeakFreq = 1e38f;
         });
     }},
    {"PeakFrequenciesOddValues", [](CQevFile& f) {
         eachWave(f, [](CPileData& w) {
             w.m_nPeakCount = 5;
             const float peaks[5] = {-1e38f, kNaN, kInf, 1e-38f, 3e38f};
             std::copy(peaks, peaks + 5, w.m_fPeak);
         });
     }},
    {"FrequencyStep1eMinus38", [](CQevFile& f) { eachWave(f, [](CPileData& w) { w.m_fFreqStep = 1e-38f; }); }},
    {"SpectrumAbovePeakValue", [](CQevFile& f) {
         eachWave(f, [](CPileData& w) {
             w.m_fPeakValue = 1e-30f;
             w.m_arrSpectrum[3] = 1e38f;
             w.m_arrSpectrum[4] = -1e38f;
             w.m_arrSpectrum[5] = kNaN;
         });
     }},
    {"DefectPositions", [](CQevFile& f) {
         f.m_Header.m_nFlawCount = 4;
         f.m_Header.m_Flaws = {xoq::CFlaw{0, -1e38f, 0}, xoq::CFlaw{3, 1e38f, 0}, xoq::CFlaw{5, kNaN, 0},
                               xoq::CFlaw{2, -kInf, 0}};
     }},
    {"Samples", [](CQevFile& f) {
         eachWave(f, [](CPileData& w) {
             w.m_arrSamples[10] = 1e38f;
             w.m_arrSamples[11] = -kInf;
             w.m_arrSamples[12] = kNaN;
         });
     }},
};

// One picture of the pile, the rectangle it may cover and the bands (trace, spectrum or panel)
// it is made of.
struct Picture {
    const char* name;
    CDrawRect area;
    int bands;
    std::function<void(CDrawQevWave&, CDrawDC&)> draw;
};

// Away from the origin, where a value that is no number lands as a coordinate of 0.
const CDrawRect kBox(100, 100, 1100, 400);
const CDrawRect kCell(100, 100, 1100, 178);
const CDrawRect kSpectrumCell(100, 100, 1100, 155);

const Picture kPictures[] = {
    // The view: two bands of 120 and the panel 10 below them.
    {"screen", CDrawRect(100, 100, 1100, 430), 3, [](CDrawQevWave& d, CDrawDC& dc) { d.Draw(dc); }},
    {"screen, filled below the curve", CDrawRect(100, 100, 1100, 430), 3,
     [](CDrawQevWave& d, CDrawDC& dc) {
         d.m_nFillMode = 2;
         d.Draw(dc);
     }},
    {"screen spectra", CDrawRect(100, 100, 1100, 430), 2,
     [](CDrawQevWave& d, CDrawDC& dc) {
         d.m_bSpectrum = 1;
         d.Draw(dc);
     }},
    {"printer pile box", kBox, 2,
     [](CDrawQevWave& d, CDrawDC& dc) {
         d.m_nOutputMode = xoq::OutputPrinter;
         d.DrawPile(dc, kBox, 0);
     }},
    {"printer spectrum", kBox, 1,
     [](CDrawQevWave& d, CDrawDC& dc) {
         d.m_nOutputMode = xoq::OutputPrinter;
         d.m_nFillMode = 1;
         d.BindPile();
         d.DrawSpectrum(dc, kBox, &d.m_pPileFile->m_arrProcessed[0]);
     }},
    {"bitmap pile box", kBox, 2,
     [](CDrawQevWave& d, CDrawDC& dc) {
         d.m_nOutputMode = xoq::OutputBitmap;
         d.m_bShowFlaws = 1;
         d.DrawPile(dc, kBox, 1);
     }},
    {"bitmap spectrum", kBox, 1,
     [](CDrawQevWave& d, CDrawDC& dc) {
         d.m_nOutputMode = xoq::OutputBitmap;
         d.BindPile();
         d.DrawSpectrum(dc, kBox, &d.m_pPileFile->m_arrProcessed[1]);
     }},
    // A page bitmap's cell under many information rows: bands cut into strips.
    {"page bitmap cell", kCell, 2,
     [](CDrawQevWave& d, CDrawDC& dc) {
         d.m_nOutputMode = xoq::OutputBitmap;
         d.m_bShowFlaws = 1;
         d.DrawPile(dc, kCell, 0);
     }},
    {"page bitmap spectrum", kSpectrumCell, 1,
     [](CDrawQevWave& d, CDrawDC& dc) {
         d.m_nOutputMode = xoq::OutputBitmap;
         d.BindPile();
         d.DrawSpectrum(dc, kSpectrumCell, &d.m_pPileFile->m_arrProcessed[0]);
     }},
    // The result texts stand below the trace and right of the box, in the picture's margin.
    {"report picture", CDrawRect(100, 100, 1200, 640), 2,
     [](CDrawQevWave& d, CDrawDC& dc) {
         d.m_nOutputMode = xoq::OutputBitmap;
         d.m_bShowFlaws = 1;
         d.DrawReportPile(dc, kBox, 0);
     }},
};

// The painter calls of a recording, a path counting by its elements.
size_t workOf(const RecordingDevice& dev)
{
    size_t n = dev.rec().lines.size() + dev.rec().rects.size() + dev.rec().texts.size();
    for (const xoqtest::RecPath& p : dev.rec().paths)
        n += size_t(p.path.elementCount());
    return n;
}

// What of a recording lies outside area grown by margin, described for a failure message.
// Texts are placed inside by their top-left corner; a label running long past an edge is
// judged by where it starts.
QStringList outside(const RecordingDevice& dev, const CDrawRect& area, int margin)
{
    const QRectF a(area.left - margin, area.top - margin, area.Width() + 2 * margin, area.Height() + 2 * margin);
    // Lines of one column or row have empty bounds, which a rectangle never contains.
    auto inArea = [&a](const QRectF& r) { return a.contains(r.topLeft()) && a.contains(r.bottomRight()); };
    QStringList out;
    for (const xoqtest::RecLine& l : dev.rec().lines)
        if (!a.contains(l.line.p1()) || !a.contains(l.line.p2()))
            out << QStringLiteral("line (%1, %2)-(%3, %4)").arg(l.line.x1()).arg(l.line.y1()).arg(l.line.x2()).arg(l.line.y2());
    for (const xoqtest::RecRect& r : dev.rec().rects)
        if (!inArea(r.rect))
            out << QStringLiteral("rectangle (%1, %2, %3 x %4)").arg(r.rect.left()).arg(r.rect.top()).arg(r.rect.width()).arg(r.rect.height());
    for (const xoqtest::RecPath& p : dev.rec().paths)
        if (!inArea(p.path.boundingRect()))
            out << QStringLiteral("path of %1 elements in (%2, %3, %4 x %5)").arg(p.path.elementCount()).arg(p.path.boundingRect().left()).arg(p.path.boundingRect().top()).arg(p.path.boundingRect().width()).arg(p.path.boundingRect().height());
    for (const xoqtest::RecText& t : dev.rec().texts)
        if (!a.contains(t.topLeft()))
            out << QStringLiteral("'%1' at (%2, %3)").arg(t.text).arg(t.topLeft().x()).arg(t.topLeft().y());
    return out;
}

class FarValues : public ::testing::TestWithParam<FarValue> {
protected:
    void SetUp() override { xoq::SetDisplayDpiY(96); }
    void TearDown() override { xoq::SetDisplayDpiY(0); }

    // The places the drawing's loops walked.
    static std::uint64_t draw(RecordingDevice& dev, CQevFile& pile, const Picture& picture)
    {
        const std::uint64_t before = xoq::DrawSteps();
        CDrawQevWave d;
        d.m_pPileFile = &pile;
        d.m_rcWave = CDrawRect(100, 100, 1100, 100);
        d.m_nBandHeight = 120;
        d.m_rcPanel = CDrawRect(100, 350, 1100, 430);
        d.m_bFlawAsLength = 1;
        d.m_nXAxisKind = xoq::XAxisLength;
        d.m_bXGrid = 1;
        d.m_bYGrid = 1;
        {
            QPainter p(&dev);
            CDrawDC dc(p);
            picture.draw(d, dc);
        }
        return xoq::DrawSteps() - before;
    }
};

}

// The work of a picture is held against its size twice. Its loops walk at most the columns and
// rows of its bands, twice over (fill lines and ticks, the amplification curve), never the
// places of a distance that lies off the picture, painted or not. And the same picture of the
// plain pile is the measure of what it paints: the far value may add at most two strokes a
// column (the amplification curve entering from the panel's edge, the fill lines).
TEST_P(FarValues, EveryPictureCostsItsSizeAndStaysInItsRectangle)
{
    for (const Picture& picture : kPictures) {
        SCOPED_TRACE(picture.name);
        const std::uint64_t budget = 2 * std::uint64_t(picture.bands) * (picture.area.Width() + picture.area.Height());
        CQevFile plain = plainPile();
        RecordingDevice plainDev;
        EXPECT_LE(draw(plainDev, plain, picture), budget) << "the plain pile";
        CQevFile far = plainPile();
        GetParam().set(far);
        RecordingDevice farDev;
        EXPECT_LE(draw(farDev, far, picture), budget);
        EXPECT_LE(workOf(farDev), workOf(plainDev) + 2 * size_t(picture.area.Width()));
        // The panel's amplification curve and the toe symbol may reach a little past the box.
        const QStringList off = outside(farDev, picture.area, 20);
        EXPECT_TRUE(off.isEmpty()) << off.mid(0, 5).join(u'\n').toStdString() << "\n(" << off.size() << " in all)";
        // The plain pile keeps to the same rectangle: the test's margin hides none of its own.
        EXPECT_TRUE(outside(plainDev, picture.area, 20).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, FarValues, ::testing::ValuesIn(kFarValues),
                         [](const ::testing::TestParamInfo<FarValue>& info) { return std::string(info.param.name); });

namespace {

// The frame's centre line of the band whose frame starts at top: the level line across the
// whole band, from its left edge to its right.
int centreLineOf(const RecordingDevice& dev, const CDrawRect& band)
{
    for (const xoqtest::RecLine& l : dev.rec().lines)
        if (l.line.y1() == l.line.y2() && l.line.x1() == band.left && l.line.x2() == band.right
            && l.line.y1() > band.top && l.line.y1() < band.bottom)
            return int(l.line.y1());
    return -1;
}

// The curve of the band from top to bottom: the path of more than a hundred points inside it.
const xoqtest::RecPath* curveIn(const RecordingDevice& dev, int top, int bottom)
{
    for (const xoqtest::RecPath& p : dev.rec().paths) {
        const QRectF b = p.path.boundingRect();
        if (p.path.elementCount() > 100 && b.top() >= top && b.bottom() <= bottom)
            return &p;
    }
    return nullptr;
}

}

// A sample that is no number has no level: the curve takes it to the zero line, the frame's
// centre line, also drawn reversed and in a page bitmap's band cut into strips. Sample i of the
// 1000 on a band 1000 wide stands at x = 100 + i.
TEST(FarValueSamples, NoNumberLiesOnTheZeroLine)
{
    xoq::SetDisplayDpiY(96);
    struct Case {
        const char* name;
        int mode;
        int reverse;
        CDrawRect box;   // the pile box, or (for the screen) the first band
        int split;       // the trace's bottom in the box
        int zero;        // the centre line, worked out by hand; -1 taken from the frame
    };
    const Case cases[] = {
        {"screen", xoq::OutputScreen, 0, CDrawRect(100, 100, 1100, 220), 220, 160},  // 100 + 120 / 2
        {"screen, reversed", xoq::OutputScreen, 1, CDrawRect(100, 100, 1100, 220), 220, 160},
        {"printer", xoq::OutputPrinter, 0, kBox, 370, 235},  // trace 100..370 (0.9 of 300)
        {"page bitmap cell", xoq::OutputBitmap, 0, kCell, 170, -1},  // trace 100..170 in strips
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQevFile pile = plainPile();
        eachWave(pile, [](CPileData& w) { w.m_arrSamples[12] = kNaN; });
        CDrawQevWave d;
        d.m_pPileFile = &pile;
        d.m_nOutputMode = c.mode;
        d.m_bReverse = c.reverse;
        d.m_rcWave = CDrawRect(100, 100, 1100, 100);
        d.m_nBandHeight = 120;
        d.m_rcPanel = CDrawRect(100, 350, 1100, 430);
        RecordingDevice dev;
        {
            QPainter p(&dev);
            CDrawDC dc(p);
            if (c.mode == xoq::OutputScreen)
                d.Draw(dc);
            else
                d.DrawPile(dc, c.box, 0);
        }
        const CDrawRect trace(c.box.left, c.box.top, c.box.right, c.split);
        const int zero = c.zero >= 0 ? c.zero : centreLineOf(dev, trace);
        EXPECT_EQ(centreLineOf(dev, trace), zero);
        const xoqtest::RecPath* curve = curveIn(dev, trace.top, trace.bottom);
        ASSERT_TRUE(curve);
        ASSERT_GT(curve->path.elementCount(), 13);
        EXPECT_EQ(QPointF(curve->path.elementAt(12)), QPointF(112, zero));
        // Its neighbours keep their levels: the curve is not laid flat.
        EXPECT_NE(curve->path.elementAt(11).y, zero);
        EXPECT_NE(curve->path.elementAt(13).y, zero);
    }
    xoq::SetDisplayDpiY(0);
}

// A spectrum value that is no number lies on the base line: value i of the 512 on a band 1000
// wide stands at x = 100 + trunc(i / 0.512), value 5 at 109.
TEST(FarValueSamples, NoNumberInASpectrumLiesOnTheBaseLine)
{
    xoq::SetDisplayDpiY(96);
    struct Case {
        const char* name;
        int mode;
        CDrawRect band;
        QColor curve;
    };
    const Case cases[] = {
        {"screen", xoq::OutputScreen, CDrawRect(100, 100, 1100, 220), QColor(0, 0, 255)},
        {"printer", xoq::OutputPrinter, kBox, QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQevFile pile = plainPile();
        pile.m_arrProcessed[0].m_arrSpectrum[5] = kNaN;
        CDrawQevWave d;
        d.m_pPileFile = &pile;
        d.m_nOutputMode = c.mode;
        d.m_nMarkerStyle = xoq::PenSolid;
        d.BindPile();
        RecordingDevice dev;
        {
            QPainter p(&dev);
            CDrawDC dc(p);
            d.DrawSpectrum(dc, c.band, &pile.m_arrProcessed[0]);
        }
        // The curve's segments (the pen 2 wide), in order: the fifth ends at value 5, the sixth
        // starts there.
        std::vector<QLineF> segments;
        for (const xoqtest::RecLine& l : dev.rec().lines)
            if (l.pen.color() == c.curve && l.pen.width() == 2)
                segments.push_back(l.line);
        ASSERT_GT(segments.size(), 6u);
        EXPECT_EQ(segments[4].p2(), QPointF(109, c.band.bottom));
        EXPECT_EQ(segments[5].p1(), QPointF(109, c.band.bottom));
        EXPECT_LT(segments[3].p2().y(), c.band.bottom);
    }
    xoq::SetDisplayDpiY(0);
}
