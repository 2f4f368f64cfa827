#pragma once
// Small piles built in memory for the renderer's tests.
#include "Fonts.h"
#include "records/QevFile.h"

#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace xoqtest {

// A pile whose waves are decaying sines; wave i has its peak factor 1 + i.
inline xoq::CQevFile makePile(int waves, int samples, float intervalUs = 10.0f, int velocity = 4000,
                              float length = 8.0f)
{
    xoq::CQevFile f;
    xoq::CQevPileInfo& h = f.m_Header;
    h.m_fInterval = intervalUs;
    h.m_nVelocity = int16_t(velocity);
    h.m_fLength = length;
    h.m_nSamples = int16_t(samples);
    h.m_nCurWave = 0;
    h.m_nBlowCount = int16_t(waves);
    h.m_nDiameter = 800;
    xoq::CQevPileInfo::SetField(h.m_szPileNo, QStringLiteral("P-12"));
    xoq::CQevPileInfo::SetField(h.m_szProjectName, QStringLiteral("Bridge"));
    for (int w = 0; w < waves; ++w) {
        xoq::CPileData d;
        d.m_nSamples = int16_t(samples);
        d.m_arrSamples.resize(size_t(samples));
        for (int i = 0; i < samples; ++i)
            d.m_arrSamples[size_t(i)] =
                float(8000.0 * (1 + w) * std::exp(-i / double(samples) * 3) * std::sin(i * 0.05));
        d.m_fHeadTime = 1.0f;
        d.m_fToeTime = 4.0f;
        f.m_arrRaw.push_back(d);
        f.m_arrProcessed.push_back(d);
    }
    f.m_nWaves = int16_t(waves);
    return f;
}

// "M x,y L x,y ..." of a path, for comparing with the steps a drawing made.
inline QString describePath(const QPainterPath& p)
{
    QStringList parts;
    for (int i = 0; i < p.elementCount(); ++i) {
        const QPainterPath::Element e = p.elementAt(i);
        parts << QStringLiteral("%1%2,%3").arg(e.isMoveTo() ? "M" : "L").arg(e.x).arg(e.y);
    }
    return parts.join(' ');
}

inline int countColour(const QImage& img, const QRect& area, QRgb c)
{
    int n = 0;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}

// Every test draws with a display of 96 pixels per inch.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { xoq::SetDisplayDpiY(96); }
    void TearDown() override { xoq::SetDisplayDpiY(0); }
};

}
