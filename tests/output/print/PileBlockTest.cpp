// The pile block of a waveform page: its information rows and cells, their texts, the wave
// box with its label row and the spectrum under it.
#include "PrintTestSupport.h"

#include <QFontMetricsF>
#include <QRegularExpression>

using namespace xoq;
using namespace xoqtest;

namespace {

struct PileBlock : PrintFixture {
    A4Device dev;
    CQevFile pile = namedPile("P-12", 3);

    void SetUp() override
    {
        PrintFixture::SetUp();
        setCurrentPile(pile);
    }
    void start()
    {
        ASSERT_TRUE(job.CreatePrintFonts(dev, false));
        ASSERT_EQ(job.m_nPrintRowHeight, 35);
    }
    // The outlines drawn (rectangles without a brush), as (left, top, right, bottom) with
    // right and bottom just outside, as the boxes were given.
    static std::vector<CDrawRect> outlines(const RecordingDevice& rec)
    {
        std::vector<CDrawRect> out;
        for (const RecRect& r : rec.rec().rects)
            if (r.brush.style() == Qt::NoBrush)
                out.emplace_back(int(r.rect.left()), int(r.rect.top()), int(r.rect.left() + r.rect.width()) + 1,
                                 int(r.rect.top() + r.rect.height()) + 1);
        return out;
    }
    template <class F>
    std::unique_ptr<RecordingDevice> record(F draw)
    {
        auto rec = std::make_unique<RecordingDevice>(2400, 3400);
        QPainter painter(rec.get());
        CDrawDC dc(painter);
        draw(dc);
        return rec;
    }
    QString item(int id)
    {
        QString out;
        job.m_Block.FormatInfoItem(&doc.m_PileFile, id, out);
        return out;
    }
};

bool contains(const std::vector<CDrawRect>& rects, const CDrawRect& r)
{
    return std::find(rects.begin(), rects.end(), r) != rects.end();
}

}

TEST_F(PileBlock, InformationRowsByItemGroups)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> ids;
        int rows;
    };
    const Case cases[] = {
        {"no item", {}, 0},
        {"3 long, 4 short: a pair, a long with a short, three shorts", {1, 2, 10, 0, 3, 4, 5}, 3},
        {"1 long alone", {2}, 1},
        {"5 short", {0, 3, 4, 5, 6}, 2},
        {"full items take a row each", {17, 18, 3}, 3},
        {"ids of 25 and more are skipped", {30, 2, 99, 25}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setItems(c.ids);
        start();
        EXPECT_EQ(job.m_Block.CountInfoLines(), c.rows);
    }
    // A count that claims more items than 25 is cut there: 40 short items count as 25.
    para().m_ItemIds.assign(40, 3);
    para().m_nItemCount = 40;
    start();
    EXPECT_EQ(job.m_Block.CountInfoLines(), 9);
    EXPECT_EQ(job.m_Block.ChosenItems().size(), 25u);
}

// A long item with a short one: the long one in the left half, the short one in the right
// half starting one unit left of the middle. Rows of 35 units draw in a font of 24 with
// character widths of 14: "Project Name" takes (12 + 2) x 14 = 196, "Tester" the least of
// 10 widths, 140.
TEST_F(PileBlock, CellsOfALongAndAShortItem)
{
    setItems({2, 8});
    start();
    const auto rec = record([&](CDrawDC& dc) { job.m_Block.DrawPileInfoLines(dc, 100, 200, 1100, 235, &doc.m_PileFile); });
    const std::vector<CDrawRect> boxes = outlines(*rec);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], CDrawRect(100, 200, 296, 235));
    EXPECT_EQ(boxes[1], CDrawRect(295, 200, 600, 235));
    EXPECT_EQ(boxes[2], CDrawRect(599, 200, 739, 235));
    EXPECT_EQ(boxes[3], CDrawRect(738, 200, 1100, 235));
    EXPECT_EQ(rec->countText(QStringLiteral(" Project Name ")), 1);
    EXPECT_EQ(rec->countText(QStringLiteral(" Tester ")), 1);
}

// Rows share their borders: row k starts at top + k x 34. Shorts stand in thirds of 333
// units, each starting one unit left of the previous one's end, the last ending at right.
TEST_F(PileBlock, RowsAndThirdsShareTheirBorders)
{
    setItems({1, 2, 10, 0, 3, 4, 5});
    start();
    const auto rec = record([&](CDrawDC& dc) { job.m_Block.DrawPileInfoLines(dc, 100, 200, 1100, 305, &doc.m_PileFile); });
    const std::vector<CDrawRect> boxes = outlines(*rec);
    ASSERT_EQ(boxes.size(), 14u);  // a label and a value box per cell: 2 + 2 + 3 cells
    std::vector<int> tops;
    for (const CDrawRect& b : boxes)
        tops.push_back(b.top);
    EXPECT_EQ(tops, (std::vector<int>{200, 200, 200, 200, 234, 234, 234, 234, 268, 268, 268, 268, 268, 268}));
    EXPECT_EQ(boxes[8].left, 100);
    EXPECT_EQ(boxes[9].right, 100 + 333);
    EXPECT_EQ(boxes[10].left, 432);
    EXPECT_EQ(boxes[12].left, 764);
    EXPECT_EQ(boxes[13].right, 1100);
}

// Five short items: the second row has two items and an empty cell, boxes without texts.
TEST_F(PileBlock, AShortRowIsFilledUpWithEmptyCells)
{
    setItems({0, 3, 4, 5, 6});
    start();
    const auto rec = record([&](CDrawDC& dc) { job.m_Block.DrawPileInfoLines(dc, 0, 0, 999, 70, &doc.m_PileFile); });
    const std::vector<CDrawRect> boxes = outlines(*rec);
    ASSERT_EQ(boxes.size(), 12u);
    EXPECT_EQ(boxes[10], CDrawRect(664, 34, 664 + 140, 69));
    int labels = 0;
    for (const QString& t : rec->textList())
        labels += t.trimmed() == QStringLiteral("Instrument Model") || t.trimmed() == QStringLiteral("Instrument No.");
    EXPECT_EQ(labels, 2);
    EXPECT_EQ(rec->countText(QStringLiteral(" Verification Certificate ")), 0);
}

// The wave box starts on the last row's bottom border less one; with spectra it takes 60
// percent of the space under the rows and the spectrum the rest.
TEST_F(PileBlock, WaveBoxAndSpectrumShareTheBlock)
{
    setItems({2, 8});
    start();
    {
        const auto rec = record([&](CDrawDC& dc) { job.m_Block.DrawPileBlock(dc, 0, 100, 2000, 700, &doc.m_PileFile, 0); });
        // One row: y = 100 + 35 - 1 - 1 = 133; the box takes the 565 units under the row.
        EXPECT_TRUE(contains(outlines(*rec), CDrawRect(0, 133, 2000, 133 + 565)));
    }
    para().m_bSpectrum = 1;
    start();
    const auto rec = record([&](CDrawDC& dc) { job.m_Block.DrawPileBlock(dc, 0, 100, 2000, 700, &doc.m_PileFile, 1); });
    EXPECT_TRUE(contains(outlines(*rec), CDrawRect(0, 133, 2000, 133 + 339)));  // 565 x 0.6
    EXPECT_EQ(doc.m_PileFile.m_arrProcessed[1].m_nFftLength, 1024);
    setItems({});
    doc.m_Settings.m_nSpectrumLength = 1;
    start();
    const auto bare = record([&](CDrawDC& dc) { job.m_Block.DrawPileBlock(dc, 0, 100, 2000, 700, &doc.m_PileFile, 2); });
    EXPECT_TRUE(contains(outlines(*bare), CDrawRect(0, 100, 2000, 100 + 360)));  // no rows: from the top
    EXPECT_EQ(doc.m_PileFile.m_arrProcessed[2].m_nFftLength, 2048);
}

// The renderer draws the block with the print parameters and is given back the screen's
// grids and no pointer to the printed record.
TEST_F(PileBlock, TheRendererIsGivenBackItsScreenChoices)
{
    para().m_bXGrid = 1;
    para().m_bYGrid = 1;
    para().m_nCurveWidth = 3;
    doc.m_Settings.m_bXGrid = 0;
    doc.m_Settings.m_bYGrid = 0;
    start();
    CQevFile printed = pile;
    record([&](CDrawDC& dc) { job.m_Block.DrawPileBlock(dc, 0, 0, 2000, 600, &printed, 0); });
    EXPECT_EQ(drawer.m_bXGrid, 0);
    EXPECT_EQ(drawer.m_bYGrid, 0);
    EXPECT_EQ(drawer.m_nPenWidth, 3);
    EXPECT_EQ(drawer.m_nOutputMode, int(OutputPrinter));
    EXPECT_EQ(drawer.m_pPileFile, nullptr);
    EXPECT_EQ(drawer.m_pPileInfo, nullptr);
}

TEST_F(PileBlock, ProcessingLine)
{
    start();
    struct Case {
        const char* text;
        std::function<void(CQevPileInfo&)> set;
    };
    const Case cases[] = {
        {"", [](CQevPileInfo&) {}},
        {"WL:1.50   LP:800Hz", [](CQevPileInfo& h) { h.m_fWaveletFactor = 1.5f; h.m_nFilterType = 0; h.m_fHighCut = 800; }},
        {"HP:20Hz", [](CQevPileInfo& h) { h.m_nFilterType = 1; h.m_fLowCut = 20; }},
        {"BP:20Hz－900Hz", [](CQevPileInfo& h) { h.m_nFilterType = 2; h.m_fLowCut = 20; h.m_fHighCut = 900; }},
        {"", [](CQevPileInfo& h) { h.m_nFilterType = 2; h.m_fLowCut = 300; h.m_fHighCut = 300; }},
        {"Exp:2.5（From：1.25m）", [](CQevPileInfo& h) { h.m_nAmpType = 0; h.m_fAmpFactor = 2.5f; h.m_fAmpStart = 1.25f; }},
        {"Lin:3.0（From：0.00m）", [](CQevPileInfo& h) { h.m_nAmpType = 1; h.m_fAmpFactor = 3.0f; }},
        {"", [](CQevPileInfo& h) { h.m_nAmpType = 1; h.m_fAmpFactor = 1.0f; }},
        {"FS", [](CQevPileInfo& h) { h.m_nAmpType = 2; h.m_fAmpFactor = 0.5f; }},
        {"SM:5   RO:-10%", [](CQevPileInfo& h) { h.m_nSmoothPoints = 5; h.m_nRotation = -10; }},
        {"HP:20Hz   FS   SM:3", [](CQevPileInfo& h) { h.m_nFilterType = 1; h.m_fLowCut = 20; h.m_nAmpType = 2; h.m_nSmoothPoints = 3; }},
    };
    auto lineOf = [&](const std::function<void(CQevPileInfo&)>& set) {
        CQevPileInfo h = pile.m_Header;
        h.m_fWaveletFactor = 0;
        h.m_nFilterType = -1;
        h.m_nAmpType = 0;
        h.m_fAmpFactor = 1.0f;
        h.m_fAmpStart = 0;
        h.m_nSmoothPoints = 0;
        h.m_nRotation = 0;
        set(h);
        return job.m_Block.FormatProcessingLine(h);
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineOf(c.set), QString::fromUtf8(c.text));

    // Chinese texts that bring blanks of their own get the same spacing as the others.
    app.m_strLanguageIni = QString::fromLatin1(kChineseTable);
    start();
    const QString line = lineOf([](CQevPileInfo& h) {
        h.m_nAmpType = 2;
        h.m_nSmoothPoints = 5;
        h.m_nRotation = 3;
    });
    EXPECT_EQ(line.split(QStringLiteral("   ")).size(), 3) << line.toStdString();
    EXPECT_FALSE(line.endsWith(u' ')) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("    "))) << line.toStdString();
}

// The pieces of the sampling line stand three blanks apart, in print, preview and bitmaps
// alike (they all draw the item's text).
TEST_F(PileBlock, SamplingLine)
{
    start();
    CQevPileInfo& h = doc.m_PileFile.m_Header;
    h.m_fInterval = 10;
    h.m_nAnalogFilter = 2;
    h.m_nSensorType = 1;
    h.m_nGain = 10;
    h.m_nTriggerLevel = 1;
    h.m_nChannelMode = 2;
    EXPECT_EQ(job.m_Block.FormatSamplingLine(h),
              QStringLiteral("Interval:10us   Filter:3kHz   Sensor:Speed   Gain:10   Level:Medium   Dual Channel 1"));
    EXPECT_EQ(item(18), job.m_Block.FormatSamplingLine(h));
    h.m_nAnalogFilter = 0;
    h.m_nSensorType = 9;  // outside the list: no name borrowed from a neighbour
    h.m_nChannelMode = 0;
    EXPECT_EQ(job.m_Block.FormatSamplingLine(h),
              QStringLiteral("Interval:10us   Sensor:   Gain:10   Level:Medium   Channel 1"));
    h.m_nChannelMode = 7;  // no channel text: nothing trails the level
    EXPECT_EQ(job.m_Block.FormatSamplingLine(h), QStringLiteral("Interval:10us   Sensor:   Gain:10   Level:Medium"));
}

TEST_F(PileBlock, InformationItemTexts)
{
    CQevPileInfo& h = doc.m_PileFile.m_Header;
    h.m_nStrengthGrade = 0;
    h.m_nDiameter = 800;
    h.m_nDiameter2 = 0;
    h.m_nPileType = 7;
    CQevPileInfo::SetField(h.m_szOtherPileType, QStringLiteral("Steel"));
    h.m_nIntegrityClass = 1;
    h.m_nFlawCount = 0;
    CQevPileInfo::SetField(h.m_szPourDate, QStringLiteral("2023年11月02日"));
    CQevPileInfo::SetField(doc.m_Project.m_Info.m_szTestBasis, QStringLiteral("JGJ 106"));
    CQevPileInfo::SetField(para().m_szTitle[2], QStringLiteral("Weather"));
    CQevPileInfo::SetField(para().m_szContent[2], QStringLiteral("Sunny"));
    start();
    EXPECT_EQ(item(3), QStringLiteral("C20"));
    EXPECT_EQ(item(4), QStringLiteral("JGJ 106"));
    EXPECT_EQ(item(13), QStringLiteral("800mm"));
    EXPECT_EQ(item(14), QStringLiteral("Steel"));
    EXPECT_EQ(item(15), QStringLiteral("Type B"));
    EXPECT_EQ(item(16), QStringLiteral("The body of the pile is integrated."));
    EXPECT_EQ(item(11), QStringLiteral("2023/11/02"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}$")).match(item(0)).hasMatch()) << item(0).toStdString();
    EXPECT_EQ(job.m_Block.GetOtherItemText(21, false), QStringLiteral("Weather"));
    EXPECT_EQ(job.m_Block.GetOtherItemText(21, true), QStringLiteral("Sunny"));
    h.m_nStrengthGrade = 35;
    h.m_nDiameter = 400;
    h.m_nDiameter2 = 600;
    h.m_nPileType = 2;
    h.m_nFlawCount = 1;
    h.m_Flaws = {CFlaw{2, 1.0f, 2}};
    EXPECT_EQ(item(3), QStringLiteral("C35"));
    EXPECT_EQ(item(13), QStringLiteral("400mm×600mm"));
    EXPECT_EQ(item(14), QStringLiteral("Precast concrete piles"));
    EXPECT_TRUE(item(16).contains(QStringLiteral("Broken Pile"))) << item(16).toStdString();
    EXPECT_EQ(CQevPileInfo::FieldText(h.m_szEvaluation), item(16));  // the sentence is the header's
    // The file name item shows the drawn file, items 19 to 24 the user's pairs.
    setItems({1, 21});
    start();
    job.m_strDrawPath = QStringLiteral("/data/site/P-12.QEV");
    QString label, value;
    job.m_Block.CellTexts(&doc.m_PileFile, 0, CPileBlock::GroupLong, label, value);
    EXPECT_EQ(label, QStringLiteral("File Name"));
    EXPECT_EQ(value, QStringLiteral("P-12.QEV"));
    job.m_Block.CellTexts(&doc.m_PileFile, 0, CPileBlock::GroupShort, label, value);
    EXPECT_EQ(label, QStringLiteral("Weather"));
    EXPECT_EQ(value, QStringLiteral("Sunny"));
    // Chinese dates stay as the records keep them.
    app.m_nLanguageFlag = 0;
    EXPECT_EQ(item(11), QStringLiteral("2023年11月02日"));
}

// The label row: pile, length, velocity (or the preset one), amplification; then the signal
// type in half a part and the serial number to the right edge.
TEST_F(PileBlock, LabelRowTexts)
{
    CQevPileInfo& h = doc.m_PileFile.m_Header;
    h.m_nPresetVelocity = 3600;
    h.m_nSensorType = 2;
    h.m_nIntegrate = 0;
    start();
    EXPECT_EQ(job.m_Block.TraceLabelTexts(&doc.m_PileFile, 1),
              (QStringList{"Pile:P-12", "Length:8.00m", "Vel:4000m/s", "", "Acceleration", " 2/3"}));
    h.m_nAmpType = 0;
    h.m_fAmpFactor = 2.0f;
    h.m_nIntegrate = 1;
    para().m_bPrintInitialVelocity = 1;
    para().m_bPrintSerialNo = 0;
    doc.m_Settings.m_nDecimals = 3;
    start();
    EXPECT_EQ(job.m_Block.TraceLabelTexts(&doc.m_PileFile, 0),
              (QStringList{"Pile:P-12", "Length:8.000m", "Vel:3600m/s", "Exp:×2.0", "Speed"}));
    h.m_nAmpType = 2;
    para().m_bPrintLength = 0;
    para().m_bPrintVelocity = 0;
    para().m_bPrintSignalType = 0;
    start();
    EXPECT_EQ(job.m_Block.TraceLabelTexts(&doc.m_PileFile, 0), (QStringList{"Pile:P-12", "", "", "FS   "}));
}

// Signal type on, serial number off: five parts of a fifth, the signal in half a part after
// the fourth, nothing after it.
TEST_F(PileBlock, LabelRowParts)
{
    para().m_bPrintSerialNo = 0;
    start();
    const auto rec = record([&](CDrawDC& dc) { job.m_Block.DrawTraceLabels(dc, 100, 500, 2100, 535, &doc.m_PileFile, 0); });
    const RecText* pileText = rec->findText(QStringLiteral("Pile:P-12"));
    const RecText* signal = rec->findText(QStringLiteral("Acceleration"));
    ASSERT_NE(pileText, nullptr);
    ASSERT_NE(signal, nullptr);
    EXPECT_NEAR(pileText->topLeft().x(), 102, 2);
    EXPECT_NEAR(signal->topLeft().x(), 102 + 4 * 400, 2);
    EXPECT_EQ(rec->textList().size(), 4u);  // the amplification part is empty
    // The label font is 0.7 of a row and drawn 3/5 of its height wide on average.
    EXPECT_LE(QFontMetrics(signal->font).height(), 25);
    EXPECT_NE(signal->font.stretch(), 100);
}

// Every chosen item, long titles among them, in the rows of a printed block (35-unit rows)
// and of a waveform bitmap (25-pixel rows): each label and value whole inside its box.
TEST_F(PileBlock, CellTextsStayWholeInTheirBoxes)
{
    setAllItems();
    CQevPileInfo::SetField(para().m_szTitle[0], QStringLiteral("Weather at the site"));
    CQevPileInfo::SetField(para().m_szContent[0], QStringLiteral("Overcast, light rain in the afternoon"));
    CQevPileInfo::SetField(doc.m_Project.m_Info.m_szVerificationNo, QStringLiteral("JJG 930-2019/0042"));
    CQevPileInfo& h = doc.m_PileFile.m_Header;
    h.m_nFlawCount = 2;
    h.m_Flaws = {CFlaw{0, 1.0f, 0}, CFlaw{2, 2.5f, 2}};
    h.m_fWaveletFactor = 1.5f;
    h.m_nFilterType = 2;
    h.m_fLowCut = 20;
    h.m_fHighCut = 900;
    h.m_nSmoothPoints = 5;
    start();
    for (int rowHeight : {35, 25}) {
        SCOPED_TRACE(rowHeight);
        job.m_nPrintRowHeight = rowHeight;
        const int rows = job.m_Block.CountInfoLines();
        const auto rec = record([&](CDrawDC& dc) {
            job.m_Block.DrawPileInfoLines(dc, 10, 10, 1034, 10 + rows * rowHeight, &doc.m_PileFile);
        });
        const QString outside = textsOutsideTheirBoxes(*rec).join(u'\n');
        EXPECT_TRUE(outside.isEmpty()) << outside.toStdString();
        const QString read = allTextRead(*rec);
        for (const char* text : {"Verification Certificate", "Designed Pile Diameter", "Weather at the site",
                                 "Overcast, light rain in the afternoon"})
            EXPECT_TRUE(read.contains(QString::fromLatin1(text))) << text;
    }
}

// Every header item and five rows a page leave the printed wave a short band too, but the
// printed page keeps the printer's axis: values and unit 15 points (20 units) high, ticks 8
// and 15 long, as the trace and the spectrum had them on paper before page bitmaps were fitted.
TEST_F(PileBlock, PrintedShortBandsKeepThePrintersAxis)
{
    setAllItems();
    para().m_nRows = 5;
    for (int spectrum : {0, 1}) {
        SCOPED_TRACE(spectrum ? "with the spectrum" : "without the spectrum");
        para().m_bSpectrum = spectrum;
        CPrintInfo info;
        job.OnBeginPrinting(&dev, &info);
        ASSERT_TRUE(info.m_bContinuePrinting);
        A4Device page;
        drawPage(page, 1);
        int units = 0;
        for (const RecText& t : page.rec().texts) {
            if (t.text != QLatin1String("T(ms)") && t.text != QLatin1String("F(kHz)"))
                continue;
            ++units;
            EXPECT_EQ(t.font.pixelSize(), 20) << t.text.toStdString();
        }
        ASSERT_GE(job.m_nPrintWaves, 1);
        EXPECT_EQ(units, (spectrum ? 2 : 1) * std::min(job.m_nPrintWaves, 5));  // one page of waves
        int values = 0;
        for (const RecText& t : page.rec().texts)
            if (t.text.contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")))) {
                ++values;
                EXPECT_EQ(t.font.pixelSize(), 20) << t.text.toStdString();
            }
        EXPECT_GT(values, 10);
        job.OnEndPrinting(&page, &info);
    }
}
