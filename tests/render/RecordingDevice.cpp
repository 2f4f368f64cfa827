/*
 * Records the text a painter draws so that tests can query it afterwards. The engine appends one
 * record per text item, in drawing order, and the device's lookups search that list.
 */
#include "RecordingDevice.h"

#include <QFontMetrics>
#include <cmath>

namespace xoqtest {

QPointF RecText::topLeft() const { return transform.map(QPointF(pos.x(), pos.y() - ascent)); }

// Counter-clockwise is positive: after rotate(-90), m12 is -1 and m11 is 0, so the result is 90.
qreal RecText::angle() const
{
    return -std::atan2(transform.m12(), transform.m11()) * 180.0 / M_PI;
}

void RecordingEngine::drawTextItem(const QPointF& p, const QTextItem& item)
{
    RecText t;
    t.pos = p;
    t.text = item.text();
    t.font = item.font();
    t.colour = m_pen.color();
    t.transform = m_transform;
    t.ascent = QFontMetrics(item.font()).ascent();  // the integer ascent texts are placed with
    texts.push_back(t);
}

std::vector<QString> RecordingDevice::textList() const
{
    std::vector<QString> out;
    for (const RecText& t : m_engine.texts)
        out.push_back(t.text);
    return out;
}

// Gives the first match in drawing order, or null. The pointer leads into texts, so a later draw
// can invalidate it.
const RecText* RecordingDevice::findText(const QString& text) const
{
    for (const RecText& t : m_engine.texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

int RecordingDevice::countText(const QString& text) const
{
    int n = 0;
    for (const RecText& t : m_engine.texts)
        n += t.text == text;
    return n;
}

int RecordingDevice::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth: return m_w;
    case PdmHeight: return m_h;
    // 25.4 mm per inch at 96 dpi in integers, rounded down: 96 pixels give 25.
    case PdmWidthMM: return m_w * 254 / 960;
    case PdmHeightMM: return m_h * 254 / 960;
    case PdmNumColors: return 0x7fffffff;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}

}
