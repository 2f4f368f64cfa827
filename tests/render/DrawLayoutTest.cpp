// Where the texts of the screen picture stand in the crowded corners of a band and along the
// panel's text line, for a view 700 pixels wide (waveform rectangle 10..690) with three bands
// of 120: the positions the layout gives, worked out by hand. Some of these texts meet at this
// size by design (the unit text and the trace number both start at the band's top left, the
// percentage shares its corner with the print-mark tick); these tests keep them where the
// layout puts them.
#include "DrawQevWave.h"
#include "PileFixture.h"
#include "RecordingDevice.h"
#include "TestEnv.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

using xoq::CDrawDC;
using xoq::CDrawQevWave;
using xoq::CDrawRect;
using xoqtest::RecordingDevice;

namespace {

class LayoutTest : public xoqtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        pile = xoqtest::makePile(3, 1000);
        pile.m_Header.m_nSensorType = 1;  // velocity: "V(cm/s)"
        xoq::CQevPileInfo::SetField(pile.m_Header.m_szPileNo, QStringLiteral("1-1"));
        xoq::CQevPileInfo::SetField(pile.m_Header.m_szTestDate, QStringLiteral("2023年03月15日"));
        pile.m_Header.m_nAmpType = 0;
        pile.m_Header.m_fAmpFactor = 6.0f;
        pile.m_Header.m_fAmpStart = 7.0f;  // no amplification curve, only the text
        drawer.m_pPileFile = &pile;
        drawer.m_rcWave = CDrawRect(10, 10, 690, 370);
        drawer.m_nBandHeight = 120;
        drawer.m_rcPanel = CDrawRect(10, 380, 690, 460);
        drawer.m_bYLabels = 1;
        drawer.m_strLangIni = writeLanguageFile();
    }
    void draw(RecordingDevice& dev)
    {
        QPainter p(&dev);
        CDrawDC dc(p);
        drawer.Draw(dc);
    }
    // The texts of the panel as the language table has them, with their leading spaces.
    static QString writeLanguageFile()
    {
        const QString path = xoqtest::testHome() + "/Layout_Eng.ini";
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("[MSG]\r\nMSG_58=Vel\r\nMSG_59=Acc\r\nMSG_60=\" Pile Name: %s\"\r\nMSG_61=\" Pile Dia.: %dmm\"\r\n"
                    "MSG_62=Exp: x%-.1f\r\nMSG_63=Lin: x%-.1f\r\nMSG_64=Full-scale\r\nMSG_65=\" Date: %s\"\r\n");
        return path;
    }
    static void expectAt(const RecordingDevice& dev, const QString& text, QPointF topLeft, int pixels, QColor colour)
    {
        const xoqtest::RecText* t = dev.findText(text);
        ASSERT_TRUE(t) << text.toStdString();
        EXPECT_NEAR(t->topLeft().x(), topLeft.x(), 0.01) << text.toStdString();
        EXPECT_NEAR(t->topLeft().y(), topLeft.y(), 0.01) << text.toStdString();
        EXPECT_EQ(t->font.pixelSize(), pixels) << text.toStdString();
        EXPECT_EQ(t->colour, colour) << text.toStdString();
    }

    xoq::CQevFile pile;
    CDrawQevWave drawer;
};

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

}

TEST_F(LayoutTest, UnitTextAndTraceNumberShareTheBandsTopLeft)
{
    RecordingDevice dev;
    draw(dev);
    // Unit text at (l + tick length 6, t), 7 pt = 9 px; trace number at (l + 2, t + 2),
    // 14 pt = 19 px, red on the current band: both in every band's top left corner.
    EXPECT_EQ(dev.countText("V(cm/s)"), 3);
    expectAt(dev, " 1/ 3", {12, 12}, 19, kRed);
    expectAt(dev, " 2/ 3", {12, 132}, 19, kBlue);
    std::vector<QPointF> units;
    for (const xoqtest::RecText& t : dev.rec().texts)
        if (t.text == "V(cm/s)") {
            units.push_back(t.topLeft());
            EXPECT_EQ(t.font.pixelSize(), 9);
        }
    EXPECT_EQ(units, (std::vector<QPointF>{{16, 10}, {16, 130}, {16, 250}}));
}

TEST_F(LayoutTest, PercentageStandsUnderThePrintMarkTick)
{
    pile.m_arrProcessed[0].m_nSelected = 1;
    pile.m_arrProcessed[0].m_fPercent = 12.5f;
    RecordingDevice dev;
    draw(dev);
    // The percentage at (r - 48, t + 10), 8.8 pt = 12 px; the tick from (r - 25, t + 17) to
    // (r - 20, t + 25) to (r - 10, t + 10), red, 3 wide: the same corner of the band.
    expectAt(dev, "12.5%", {642, 20}, 12, kBlack);
    std::vector<QLineF> tick;
    for (const xoqtest::RecLine& l : dev.rec().lines)
        if (l.pen.width() == 3 && l.pen.color() == kRed)
            tick.push_back(l.line);
    EXPECT_EQ(tick, (std::vector<QLineF>{QLineF(665, 27, 670, 35), QLineF(670, 35, 680, 20)}));
}

TEST_F(LayoutTest, PanelTextsStandInFifthsOfThePanel)
{
    RecordingDevice dev;
    draw(dev);
    // Panel 380..460: sketch 385..398 (80 / 6 = 13), text line min(398 + 20, 460 - 10) = 418;
    // fifths of 680: 136. The texts start at their columns whatever their widths.
    const QColor grey(169, 169, 169);
    expectAt(dev, "1/3", {12, 418}, 12, grey);
    expectAt(dev, "Vel", {70, 418}, 12, kBlack);
    expectAt(dev, " Pile Name: 1-1", {146, 418}, 12, kBlack);
    expectAt(dev, " Pile Dia.: 800mm", {282, 418}, 12, kBlack);
    expectAt(dev, "Exp: x6.0", {418, 418}, 12, kBlack);
    expectAt(dev, " Date: 2023/03/15", {554, 418}, 12, kBlack);

    // A narrower view keeps the columns at fifths of its width.
    drawer.m_rcWave = CDrawRect(10, 10, 410, 370);
    drawer.m_rcPanel = CDrawRect(10, 380, 410, 460);
    RecordingDevice narrow;
    draw(narrow);
    expectAt(narrow, " Pile Name: 1-1", {90, 418}, 12, kBlack);
    expectAt(narrow, " Pile Dia.: 800mm", {170, 418}, 12, kBlack);
    expectAt(narrow, " Date: 2023/03/15", {330, 418}, 12, kBlack);
}
