// The spectrum view and the report picture.
#include "DrawQevWave.h"
#include "PileFixture.h"
#include "RecordingDevice.h"
#include "TestEnv.h"
#include "common/TextFormat.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

using xoq::CDrawDC;
using xoq::CDrawQevWave;
using xoq::CDrawRect;
using xoq::CQevFile;
using xoqtest::RecordingDevice;

namespace {

class SpectrumTest : public xoqtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        pile = xoqtest::makePile(1, 1000);
        xoq::CPileData& w = pile.m_arrProcessed[0];
        w.m_nFftLength = 1024;
        w.m_arrSpectrum.assign(512, 0.0f);
        for (int i = 0; i < 512; ++i)
            w.m_arrSpectrum[size_t(i)] = float(i % 50);
        w.m_fPeakValue = 49.0f;
        w.m_fFreqStep = 97.65625f;
        w.m_fPeakFreq = 4785.15625f;
        drawer.m_pPileFile = &pile;
        drawer.m_pPileInfo = &pile.m_Header;
    }
    void record(RecordingDevice& dev, const std::function<void(CDrawDC&)>& f)
    {
        QPainter p(&dev);
        CDrawDC dc(p);
        f(dc);
    }
    xoq::CPileData& wave() { return pile.m_arrProcessed[0]; }
    static bool hasLine(const RecordingDevice& dev, QLineF l)
    {
        for (const auto& r : dev.rec().lines)
            if (r.line == l)
                return true;
        return false;
    }
    static std::vector<xoqtest::RecLine> redLines(const RecordingDevice& dev)
    {
        std::vector<xoqtest::RecLine> out;
        for (const auto& l : dev.rec().lines)
            if (l.pen.color() == QColor(255, 0, 0))
                out.push_back(l);
        return out;
    }
    const CDrawRect kBand{20, 10, 420, 210};  // 400 wide
    CQevFile pile;
    CDrawQevWave drawer;
};

class ReportTest : public SpectrumTest {
protected:
    QString writeLanguageFile()
    {
        const QString path = xoqtest::testHome() + "/Report_Eng.ini";
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("[MSG]\r\nMSG_136=From the pile head,about %s is a %s%s.\r\nMSG_137=about %s is a %s%s.\r\n"
                    "MSG_138=The body of the pile is integrated.\r\nMSG_152=Slight\r\nMSG_153=General\r\n"
                    "MSG_155=Diameter Reduction\r\nMSG_157=Broken Pile\r\n");
        return path;
    }
    const CDrawRect kBox{0, 0, 1000, 400};  // split 360 in the bitmap mode, B = (30, 0, 1000, 360)
};

}

TEST_F(SpectrumTest, PeakTextsGiveTheLengthOfAFrequencyDifference)
{
    wave().m_nPeakCount = 2;
    wave().m_fPeak[0] = 100.0f;
    wave().m_fPeak[1] = 350.0f;
    pile.m_Header.m_nVelocity = 4000;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawSpectrumLabels(dc, kBand, &wave()); });
    const std::vector<QString> texts = dev.textList();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Fm=4785.16Hz, F0=  97.66Hz");
    EXPECT_EQ(texts[1], "F1= 100.00Hz");
    EXPECT_EQ(texts[2], "F2= 350.00Hz, F2-F1= 250.00Hz, H1= 8.00m");
    for (int i = 0; i < 3; ++i) {
        const xoqtest::RecText& t = dev.rec().texts[size_t(i)];
        EXPECT_NEAR(t.topLeft().x(), 220, 0.01);
        EXPECT_NEAR(t.topLeft().y(), 12 + 10 * i, 0.01);  // clear of the band's top border
        EXPECT_EQ(t.colour, QColor(0, 0, 255));
        EXPECT_EQ(t.font.pixelSize(), 9);
    }

    drawer.m_nOutputMode = 1;
    RecordingDevice printer;
    record(printer, [&](CDrawDC& dc) { drawer.DrawSpectrumLabels(dc, CDrawRect(0, 0, 1000, 300), &wave()); });
    ASSERT_EQ(printer.rec().texts.size(), 3u);
    EXPECT_NEAR(printer.rec().texts[2].topLeft().x(), 600, 0.01);
    EXPECT_NEAR(printer.rec().texts[2].topLeft().y(), 38, 0.01);
    EXPECT_EQ(printer.rec().texts[2].colour, QColor(0, 0, 0));
    EXPECT_EQ(printer.rec().texts[2].font.pixelSize(), 19);
}

TEST_F(SpectrumTest, MarksTooCloseTogetherHaveNoLengthText)
{
    wave().m_nPeakCount = 3;
    wave().m_fPeak[0] = 100.0f;
    wave().m_fPeak[1] = 100.0005f;
    wave().m_fPeak[2] = 300.0f;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawSpectrumLabels(dc, kBand, &wave()); });
    const std::vector<QString> texts = dev.textList();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2], "F2= 100.00Hz, F2-F1=   0.00Hz");
    EXPECT_TRUE(texts[3].startsWith("F3= 300.00Hz, F3-F2= 200.00Hz, H2="));
}

// The peak readout whole inside its band, whatever its lines: below the band's top border,
// its right edge inside the band's, clear of the Y unit and of the X axis's values and not
// running into itself; the view's bands at their default width and a narrow one, a printed
// spectrum, and the short spectrum band of a page bitmap with five marks.
TEST_F(SpectrumTest, PeakReadoutStaysWholeInsideItsBand)
{
    struct Case {
        const char* name;
        int mode;
        CDrawRect band;
        int marks;
        float scale;  // of the marks' frequencies
        bool xValues;
    };
    // The page bitmap's band has no room for X values as tall as its Y values: it has none.
    const Case cases[] = {{"view, two marks", 0, {10, 10, 670, 130}, 2, 1, true},
                          {"view, five marks", 0, {10, 10, 670, 130}, 5, 1, true},
                          {"view, marks above 10 kHz", 0, {10, 10, 670, 130}, 5, 10, true},
                          {"narrow view", 0, {10, 10, 330, 130}, 5, 1, true},
                          {"printed spectrum", 1, {0, 0, 2000, 200}, 5, 10, true},
                          {"page bitmap", 2, {200, 400, 1365, 455}, 5, 1, false}};
    const float peaks[5] = {1250.0f, 2437.5f, 3656.25f, 4882.8125f, 6103.5156f};
    drawer.m_bYLabels = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawer.m_nOutputMode = c.mode;
        wave().m_nPeakCount = int16_t(c.marks);
        for (int i = 0; i < 5; ++i)
            wave().m_fPeak[i] = peaks[i] * c.scale;
        RecordingDevice dev;
        record(dev, [&](CDrawDC& dc) { drawer.DrawSpectrum(dc, c.band, &wave()); });
        const QRectF band(c.band.left, c.band.top, c.band.Width(), c.band.Height());
        // Line boxes for what must lie inside the band, the ink for what must not touch: the
        // printer's lines stand closer than their line boxes are high, their glyphs do not.
        std::vector<QRectF> readout, readoutInk, others;
        int xValues = 0;
        for (const xoqtest::RecText& t : dev.rec().texts) {
            const QFontMetricsF m(t.font);
            const QRectF box(t.topLeft(), QSizeF(m.horizontalAdvance(t.text), m.height()));
            const QRectF ink = m.tightBoundingRect(t.text).translated(t.pos);
            if (t.text.startsWith(u'F') && t.text.contains(u'=')) {
                readout.push_back(box);
                readoutInk.push_back(ink);
                continue;
            }
            others.push_back(ink);  // the Y unit and values, the X values and unit
            xValues += t.text.front().isDigit() && box.top() >= band.bottom() - band.height() / 3;
        }
        ASSERT_EQ(readout.size(), size_t(c.marks + 1));
        if (c.xValues) {
            EXPECT_GE(xValues, 3);
        } else {
            EXPECT_EQ(xValues, 0);
        }
        auto overlap = [](const QRectF& a, const QRectF& b) {
            const QRectF both = a.intersected(b);
            return both.width() > 1 && both.height() > 1;
        };
        for (size_t i = 0; i < readout.size(); ++i) {
            const QRectF& b = readout[i];
            EXPECT_GT(b.top(), band.top()) << i;
            EXPECT_LE(b.right(), band.right()) << i;
            EXPECT_GE(b.left(), band.left()) << i;
            for (const QRectF& o : others)
                EXPECT_FALSE(overlap(readoutInk[i], o)) << i << " runs into a text at (" << o.left() << ", " << o.top() << ")";
            for (size_t j = i + 1; j < readout.size(); ++j)
                EXPECT_FALSE(overlap(readoutInk[i], readoutInk[j])) << i << " and " << j;
        }
    }
}

TEST_F(SpectrumTest, ZoomSpreadsOrMagnifiesTheSpectrum)
{
    struct Case {
        int zoom;
        int lastX;  // x of the last value that lies inside the band
    };
    // 512 values: zoom 1 over 400 units (1.28 per unit), 2 in the left half, -2 twice as wide.
    const Case cases[] = {{1, 20 + 399}, {2, 20 + 199}, {-2, 420}};
    for (const Case& c : cases) {
        wave().m_nSpectrumZoom = int16_t(c.zoom);
        RecordingDevice dev;
        record(dev, [&](CDrawDC& dc) { drawer.DrawSpectrumCurve(dc, kBand, &wave()); });
        int maxX = 0;
        for (const auto& l : dev.rec().lines)
            maxX = std::max(maxX, int(std::max(l.line.x1(), l.line.x2())));
        EXPECT_EQ(maxX, c.lastX) << c.zoom;
    }
}

TEST_F(SpectrumTest, ValuesBeyondTheRightEdgeLieOnItsBottom)
{
    wave().m_nSpectrumZoom = -2;
    std::fill(wave().m_arrSpectrum.begin(), wave().m_arrSpectrum.end(), 49.0f);
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawSpectrumCurve(dc, kBand, &wave()); });
    // The largest value touches t + 20; past the band the curve drops to (r, b).
    EXPECT_TRUE(hasLine(dev, QLineF(418, 30, 420, 30)));
    EXPECT_TRUE(hasLine(dev, QLineF(420, 30, 420, 210)));
    for (const auto& l : dev.rec().lines) {
        EXPECT_LE(std::max(l.line.x1(), l.line.x2()), 420);
        EXPECT_GE(std::min(l.line.y1(), l.line.y2()), 30);
    }
}

TEST_F(SpectrumTest, PeakLinesStandAtTheirFrequencies)
{
    wave().m_nPeakCount = 3;
    wave().m_fPeak[0] = 9765.625f;   // bin 100 -> 78 units
    wave().m_fPeak[1] = 48828.125f;  // bin 500 -> 390 units
    wave().m_fPeak[2] = -1.0f;       // an empty slot
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawPeakLines(dc, kBand, &wave()); });
    const auto marks = redLines(dev);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].line, QLineF(98, 10, 98, 210));
    EXPECT_EQ(marks[1].line, QLineF(410, 10, 410, 210));
    EXPECT_EQ(marks[0].pen.style(), Qt::CustomDashLine);

    wave().m_nSpectrumZoom = -2;  // bin 500 now lies beyond the band
    RecordingDevice zoomed;
    record(zoomed, [&](CDrawDC& dc) { drawer.DrawPeakLines(dc, kBand, &wave()); });
    ASSERT_EQ(redLines(zoomed).size(), 1u);
    EXPECT_EQ(redLines(zoomed)[0].line, QLineF(176, 10, 176, 210));
}

TEST_F(SpectrumTest, FillModeOneFillsDownToTheBottom)
{
    wave().m_nFftLength = 8;  // four values over 400 units: 100 units apart
    wave().m_arrSpectrum = {0.0f, 45.0f, 45.0f, 0.0f};
    wave().m_fPeakValue = 45.0f;  // 4 units per amplitude in the inset
    drawer.m_nFillMode = 1;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawSpectrumCurve(dc, kBand, &wave()); });
    EXPECT_TRUE(hasLine(dev, QLineF(20, 210, 120, 30)));
    EXPECT_TRUE(hasLine(dev, QLineF(70, 120, 70, 210)));   // halfway up the rising line
    EXPECT_TRUE(hasLine(dev, QLineF(150, 30, 150, 210)));  // under the flat top
    EXPECT_FALSE(hasLine(dev, QLineF(20, 210, 20, 210)));  // nothing at the bottom itself
}

TEST_F(SpectrumTest, SpectrumBandHasFrequencyAxisAndAmplitudeValues)
{
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawSpectrum(dc, kBand, &wave()); });
    EXPECT_TRUE(dev.findText("F(kHz)"));
    EXPECT_TRUE(dev.findText("A"));
    EXPECT_TRUE(dev.findText("6.250"));  // five spacings right of the left edge
    EXPECT_FALSE(dev.findText("0.000"));
    // Y values of the whole band: 200 units over a peak of 49.
    EXPECT_TRUE(dev.findText(xoq::FormatC("%-.0f", {25 / (200.0 / 49.0)})));
    EXPECT_EQ(dev.countText("T(ms)"), 0);
}

TEST_F(SpectrumTest, ScreenSpectraInEveryBand)
{
    drawer.m_bSpectrum = 1;
    drawer.m_rcWave = CDrawRect(10, 10, 410, 10);
    drawer.m_nBandHeight = 150;
    QImage img(450, 200, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        CDrawDC dc(p);
        drawer.Draw(dc);
    }
    EXPECT_GT(xoqtest::countColour(img, QRect(10, 30, 400, 130), qRgb(0, 0, 255)), 300);
    // No panel under the spectra: below the band the picture is untouched.
    EXPECT_EQ(xoqtest::countColour(img, QRect(0, 161, 450, 39), qRgb(0, 0, 0)), 450 * 39);
}

// A spectrum lies mostly at the low frequencies, in the band's top left corner, where the
// screen writes the band's number: neither the curve nor the peak lines run across it, though
// they come right up to it. A band without a number (a printed one) keeps its whole height:
// the largest value 20 units below its top, the peak lines from the top.
TEST_F(SpectrumTest, CurveAndPeakLinesStayClearOfTheBandNumber)
{
    xoq::CQevFile three = xoqtest::makePile(3, 1000);
    for (xoq::CPileData& w : three.m_arrProcessed) {
        w.m_nFftLength = 1024;
        w.m_arrSpectrum.assign(512, 1.0f);
        for (int i = 0; i < 40; ++i)
            w.m_arrSpectrum[size_t(i)] = float(49 - i);  // the largest value at the left edge
        w.m_fPeakValue = 49.0f;
        w.m_fFreqStep = 97.65625f;
        w.m_fPeakFreq = 0.0f;
        w.m_nPeakCount = 3;
        w.m_fPeak[0] = 97.65625f;      // bin 1
        w.m_fPeak[1] = 97.65625f * 20;  // 15 units from the left edge
        w.m_fPeak[2] = 97.65625f * 40;
    }
    drawer.m_pPileFile = &three;
    drawer.m_bSpectrum = 1;
    drawer.m_bYLabels = 0;
    drawer.m_rcWave = CDrawRect(10, 10, 410, 10);
    for (int bandHeight : {100, 150}) {
        SCOPED_TRACE(testing::Message() << "bands of " << bandHeight);
        drawer.m_nBandHeight = int16_t(bandHeight);
        RecordingDevice dev;
        record(dev, [&](CDrawDC& dc) { drawer.Draw(dc); });
        int numbers = 0;
        for (const xoqtest::RecText& t : dev.rec().texts) {
            if (!t.text.contains(u'/'))
                continue;
            ++numbers;
            const QFontMetricsF m(t.font);
            const QRectF box(t.topLeft(), QSizeF(m.horizontalAdvance(t.text), m.height()));
            int crossing = 0, near = 0;
            for (const xoqtest::RecLine& l : dev.rec().lines) {
                if (l.pen.color() != drawer.m_crCurve && l.pen.color() != drawer.m_crMarker)
                    continue;
                const QRectF inside = box.adjusted(0.5, 0.5, -0.5, -0.5);
                const QRectF reach = box.adjusted(0, 0, 0, 10);
                for (double f = 0; f <= 1.0; f += 1.0 / 256) {
                    crossing += inside.contains(l.line.pointAt(f));
                    near += reach.contains(l.line.pointAt(f));
                }
            }
            EXPECT_EQ(crossing, 0) << t.text.toStdString();
            EXPECT_GT(near, 0) << t.text.toStdString();  // the spectrum rises right up to it
        }
        EXPECT_EQ(numbers, 3);
    }

    // A band without a number, as printing draws it.
    RecordingDevice single;
    record(single, [&](CDrawDC& dc) { drawer.DrawSpectrum(dc, kBand, &three.m_arrProcessed[0]); });
    double curveTop = kBand.bottom, peakTop = kBand.bottom;
    for (const xoqtest::RecLine& l : single.rec().lines) {
        const double y = std::min(l.line.y1(), l.line.y2());
        if (l.pen.color() == drawer.m_crCurve)
            curveTop = std::min(curveTop, y);
        else if (l.pen.color() == drawer.m_crMarker)
            peakTop = std::min(peakTop, y);
    }
    EXPECT_EQ(curveTop, kBand.top + 20);
    EXPECT_EQ(peakTop, kBand.top);
}

TEST_F(SpectrumTest, NullWaveDrawsNothing)
{
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) {
        drawer.DrawSpectrum(dc, kBand, nullptr);
        drawer.DrawTrace(dc, kBand, nullptr);
    });
    EXPECT_TRUE(dev.rec().rects.empty());
    EXPECT_TRUE(dev.rec().texts.empty());
}

TEST_F(ReportTest, ReportPictureLeavesTheHeaderAsItWas)
{
    drawer.m_strLangIni = writeLanguageFile();
    drawer.m_nOutputMode = 2;
    pile.m_Header.m_nFlawCount = 1;
    pile.m_Header.m_Flaws.resize(1);
    pile.m_Header.m_Flaws[0].m_fPosition = 2.0f;  // 4.0 m at 4000 m/s
    xoq::CQevPileInfo::SetField(pile.m_Header.m_szEvaluation, QStringLiteral("kept as it is"));
    const xoq::CQevPileInfo before = pile.m_Header;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawReportPile(dc, kBox, 0); });
    EXPECT_EQ(std::memcmp(&before.m_szEvaluation, &pile.m_Header.m_szEvaluation, sizeof before.m_szEvaluation), 0);
    EXPECT_EQ(xoq::CQevPileInfo::FieldText(pile.m_Header.m_szEvaluation), "kept as it is");
    const xoqtest::RecText* sentence = dev.findText("From the pile head,about 4.0m is a SlightDiameter Reduction.");
    ASSERT_TRUE(sentence);
    EXPECT_NEAR(sentence->topLeft().x(), 30, 0.01);
    EXPECT_NEAR(sentence->topLeft().y(), 360 + 150, 0.01);
    EXPECT_EQ(sentence->colour, QColor(128, 128, 128));
    const xoqtest::RecText* title = dev.findText("VEZUD Results");
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->topLeft().y(), 460, 0.01);
    EXPECT_EQ(title->colour, QColor(0, 0, 0));
}

TEST_F(ReportTest, WithoutDefectsTheFixedSentence)
{
    drawer.m_nOutputMode = 2;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawReportPile(dc, kBox, 0); });
    EXPECT_TRUE(dev.findText("No apparent velocity reflection detected. Pile integrity acceptable."));
}

TEST_F(ReportTest, CutOffTextsByFilterKind)
{
    struct Case {
        int kind;
        float low, high;
        const char* lo;
        const char* hi;
    };
    const Case cases[] = {
        {1, 30.0f, 200.0f, "LO:0 Hz", "HI:200 Hz"},
        {-1, 30.0f, 200.0f, "LO:0 Hz", "HI:0 Hz"},
        {0, 100.0f, 800.0f, "LO:100 Hz", "HI:0 Hz"},
        {2, 100.0f, 800.0f, "LO:100 Hz", "HI:800 Hz"},
        {7, 100.0f, 800.0f, "LO:0 Hz", "HI:0 Hz"},
    };
    for (const Case& c : cases) {
        pile.m_Header.m_nFilterType = int16_t(c.kind);
        pile.m_Header.m_fLowCut = c.low;
        pile.m_Header.m_fHighCut = c.high;
        RecordingDevice dev;
        record(dev, [&](CDrawDC& dc) { drawer.DrawReportPile(dc, kBox, 0); });
        const xoqtest::RecText* lo = dev.findText(c.lo);
        const xoqtest::RecText* hi = dev.findText(c.hi);
        ASSERT_TRUE(lo && hi) << c.kind;
        EXPECT_NEAR(lo->topLeft().x(), 1005, 0.01);
        EXPECT_NEAR(lo->topLeft().y(), 25, 0.01);
        EXPECT_NEAR(hi->topLeft().y(), 45, 0.01);
    }
}

TEST_F(ReportTest, ResultTexts)
{
    pile.m_Header.m_fWaveletFactor = 3.0f;
    pile.m_Header.m_nStrengthGrade = 35;
    drawer.m_nOutputMode = 2;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawReportPile(dc, kBox, 0); });
    EXPECT_TRUE(dev.findText("WL:3 m"));
    EXPECT_TRUE(dev.findText("PourInfo:"));
    EXPECT_TRUE(dev.findText("Strength:C35"));
    EXPECT_TRUE(dev.findText("X1"));
    EXPECT_TRUE(dev.findText("8.00m (4000m/s)"));
    const xoqtest::RecText* date = dev.findText("2005-9-28");
    ASSERT_TRUE(date);
    EXPECT_NEAR(date->topLeft().y(), 25, 0.01);
    const xoqtest::RecText* project = dev.findText("Project:Bridge");
    ASSERT_TRUE(project);
    // Centred over B = (30, 0, 1000, 360) with its width in its own font.
    QFont f("Arial");
    f.setPixelSize(19);
    f.setStyleStrategy(QFont::NoAntialias);
    const int w = QFontMetrics(f).horizontalAdvance("Project:Bridge");
    EXPECT_NEAR(project->topLeft().x(), 30 + (970 - w) / 2, 0.01);
    const xoqtest::RecText* number = dev.findText("Pile Number:P-12");
    ASSERT_TRUE(number);
    EXPECT_NEAR(number->topLeft().x() + QFontMetrics(f).horizontalAdvance("Pile Number:P-12"), 950, 0.01);
}

// The report picture's X axis hangs below its frame, where the page's texts leave it room:
// its ticks run down from the row under the frame (a band's rise inside it from its bottom
// row), short and long as a band's in the mode and as far apart, and its values and unit
// stand below the long ticks' ends.
TEST_F(ReportTest, XAxisHangsBelowTheFrame)
{
    struct Case {
        int mode;
        int frameBottom;  // the box's bottom share: 0.7 on the screen, else 0.9
        int spacing, minor, major;
    };
    drawer.m_bShowSketch = 0;  // no toe line and no panel below the frame
    for (const Case& c : {Case{0, 280, 10, 4, 8}, Case{1, 360, 25, 8, 15}, Case{2, 360, 15, 8, 15}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        drawer.m_nOutputMode = c.mode;
        RecordingDevice dev;
        record(dev, [&](CDrawDC& dc) { drawer.DrawReportPile(dc, kBox, 0); });
        std::map<int, int> ticks;  // x -> length
        for (const auto& l : dev.rec().lines) {
            if (l.line.x1() != l.line.x2())
                continue;
            const int top = int(std::min(l.line.y1(), l.line.y2())), bottom = int(std::max(l.line.y1(), l.line.y2()));
            EXPECT_NE(bottom, c.frameBottom - 1) << "a tick rising inside the frame at x " << l.line.x1();
            if (top == c.frameBottom && bottom > top)
                ticks[int(l.line.x1())] = bottom - top;
        }
        ASSERT_GT(ticks.size(), 10u);
        std::set<int> gaps, lengths;
        for (auto it = std::next(ticks.begin()); it != ticks.end(); ++it) {
            gaps.insert(it->first - std::prev(it)->first);
            lengths.insert(it->second);
        }
        EXPECT_EQ(gaps, std::set<int>{c.spacing});
        EXPECT_EQ(lengths, (std::set<int>{c.minor, c.major}));
        // The time values ("%-.2f") and the unit.
        int texts = 0;
        for (const xoqtest::RecText& t : dev.rec().texts)
            if (t.text == "T(ms)" || QRegularExpression("^\\d+\\.\\d\\d$").match(t.text).hasMatch()) {
                ++texts;
                EXPECT_GE(t.topLeft().y(), c.frameBottom + c.major) << t.text.toStdString();
            }
        EXPECT_GE(texts, 4);
    }
}

TEST_F(ReportTest, BitmapModeYValuesWithoutTicks)
{
    drawer.m_nOutputMode = 2;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawReportYAxis(dc, CDrawRect(30, 0, 1000, 360), &wave(), 0); });
    EXPECT_TRUE(dev.rec().lines.empty());  // ticks of length 0
    // Zero line at 240; below (120 - 10) / 10 = 11: j = 5, 10; above (240 - 10) / 10 = 23: j = 5, 10, 15, 20.
    ASSERT_EQ(dev.rec().texts.size(), 7u);
    const xoqtest::RecText& first = dev.rec().texts[0];
    EXPECT_NEAR(first.topLeft().x(), 0, 0.01);    // 30 units left of the frame
    EXPECT_NEAR(first.topLeft().y(), 285, 0.01);  // 50 below the zero line, 5 up
    EXPECT_EQ(first.text, xoq::FormatC("%-.1f", {-50 * 32768.0 / 180}));
    EXPECT_EQ(dev.rec().texts.back().text, "A");
    EXPECT_NEAR(dev.rec().texts.back().topLeft().x(), 40, 0.01);
    EXPECT_NEAR(dev.rec().texts.back().topLeft().y(), -16, 0.01);
}

TEST_F(ReportTest, WithoutSketchNoToeLineNoCountAndNoPanel)
{
    drawer.m_nOutputMode = 2;
    drawer.m_bShowSketch = 0;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawReportPile(dc, kBox, 0); });
    EXPECT_FALSE(dev.findText("X1"));
    EXPECT_FALSE(dev.findText("8.00m (4000m/s)"));
    for (const auto& rc : dev.rec().rects)
        EXPECT_NE(rc.brush.style(), Qt::BDiagPattern);
    for (const auto& p : dev.rec().paths)
        EXPECT_NE(p.brush.style(), Qt::BDiagPattern);
    // The head line runs from the curve at the head down to the trace's bottom.
    const int xh = drawer.TimeToX(CDrawRect(30, 0, 1000, 360), &wave(), 0);
    EXPECT_NEAR(xh, 127, 1);
    bool head = false;
    for (const auto& l : dev.rec().lines)
        head |= l.line.x1() == xh && l.line.x2() == xh && l.line.y2() == 360 && l.line.y1() >= 135 && l.line.y1() <= 345;
    EXPECT_TRUE(head);
}

TEST_F(ReportTest, ReportPanelHatchingIsBlackAtThePanelTop)
{
    drawer.m_nOutputMode = 2;
    RecordingDevice dev;
    record(dev, [&](CDrawDC& dc) { drawer.DrawReportPile(dc, kBox, 0); });
    bool found = false;
    for (const auto& rc : dev.rec().rects)
        if (rc.brush.style() == Qt::BDiagPattern) {
            found = true;
            EXPECT_EQ(rc.brush.color(), QColor(0, 0, 0));
            EXPECT_EQ(rc.rect.top(), 360);      // the panel's top
            EXPECT_EQ(rc.rect.height(), 10);    // (400 - 360) / 4
        }
    EXPECT_TRUE(found);
}
