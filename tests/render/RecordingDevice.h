/*
 * Captures what a QPainter draws as plain lists that a test can read back. The painter reports
 * state changes to the engine, which keeps a copy, and then sends its primitives; each shape is
 * mapped through the kept transformation and stored with the kept pen. Shapes and texts go to
 * separate lists, so drawing order is kept within a list but not between lists. The device owns
 * the engine, and starting another painting clears nothing, so the lists keep growing.
 */
#pragma once
// A paint device that records what is drawn on it, in the painter's logical coordinates,
// with the pen, brush, font and transformation of each call.
#include <QBrush>
#include <QFont>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>
#include <vector>

namespace xoqtest {

struct RecLine {
    QLineF line;
    QPen pen;
};
struct RecRect {
    QRectF rect;
    QPen pen;
    QBrush brush;
};
struct RecPath {
    QPainterPath path;
    QPen pen;
    QBrush brush;
};
struct RecText {
    QPointF pos;  // baseline origin, logical
    QString text;
    QFont font;
    QColor colour;
    QTransform transform;
    qreal ascent = 0;
    // Top-left corner of the text in logical coordinates (before rotation).
    QPointF topLeft() const;
    // Rotation in degrees, counter-clockwise as the screen shows it.
    qreal angle() const;
};

class RecordingEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating what an engine lacks, so the calls
    // arrive close to how they were made.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& s) override
    {
        // Only the parts flagged dirty are copied. The others must keep their last value, because
        // the painter reports a change once and not with each primitive.
        if (s.state() & DirtyPen)
            m_pen = s.pen();
        if (s.state() & DirtyBrush)
            m_brush = s.brush();
        if (s.state() & DirtyTransform)
            m_transform = s.transform();
        if (s.state() & DirtyFont)
            m_font = s.font();
    }
    void drawLines(const QLineF* lines, int n) override
    {
        // The parameter hides the member list of the same name, hence this->.
        for (int i = 0; i < n; ++i)
            this->lines.push_back({m_transform.map(lines[i]), m_pen});
    }
    void drawLines(const QLine* lines, int n) override
    {
        for (int i = 0; i < n; ++i)
            this->lines.push_back({m_transform.map(QLineF(lines[i])), m_pen});
    }
    void drawRects(const QRectF* r, int n) override
    {
        // mapRect gives the bounding box: a 4 by 2 rectangle turned by 90 degrees is stored as 2
        // by 4.
        for (int i = 0; i < n; ++i)
            rects.push_back({m_transform.mapRect(r[i]), m_pen, m_brush});
    }
    void drawRects(const QRect* r, int n) override
    {
        for (int i = 0; i < n; ++i)
            rects.push_back({m_transform.mapRect(QRectF(r[i])), m_pen, m_brush});
    }
    // Styled lines come as two-point paths; they are recorded as lines.
    void drawPath(const QPainterPath& p) override
    {
        const QPainterPath m = m_transform.map(p);
        // The brush must be off as well: a two-point path drawn with a brush set stays in paths.
        if (m.elementCount() == 2 && m.elementAt(0).isMoveTo() && m.elementAt(1).isLineTo()
            && m_brush.style() == Qt::NoBrush) {
            lines.push_back({QLineF(m.elementAt(0), m.elementAt(1)), m_pen});
            return;
        }
        paths.push_back({m, m_pen, m_brush});
    }
    void drawPolygon(const QPointF* pts, int n, PolygonDrawMode) override
    {
        QPainterPath p;
        // Needs at least one point. The path is left open and the mode is not kept, so an open and
        // a closed polygon over the same points are stored alike.
        p.moveTo(pts[0]);
        for (int i = 1; i < n; ++i)
            p.lineTo(pts[i]);
        paths.push_back({m_transform.map(p), m_pen, m_brush});
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override;

    std::vector<RecLine> lines;
    std::vector<RecRect> rects;
    std::vector<RecPath> paths;
    std::vector<RecText> texts;

private:
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    QFont m_font;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(int w = 2000, int h = 2000) : m_w(w), m_h(h) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    RecordingEngine& rec() const { return m_engine; }
    // Every text drawn, in order.
    std::vector<QString> textList() const;
    const RecText* findText(const QString& text) const;
    int countText(const QString& text) const;

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    int m_w, m_h;
    // Mutable because paintEngine() is const but has to return a pointer to a non-const engine.
    mutable RecordingEngine m_engine;
};

}
