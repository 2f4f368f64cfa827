#pragma once
// Dialogs are laid out in the dialog units of their templates: a horizontal unit is a quarter
// of the font's average character width, a vertical unit an eighth of its height.
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QWidget>

namespace xoq {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics fm(font);
        const int sample = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        m_baseX = qMax(1, (sample / 26 + 1) / 2);
        m_baseY = qMax(1, fm.height());
    }
    int x(int units) const { return (units * m_baseX + 2) / 4; }
    int y(int units) const { return (units * m_baseY + 4) / 8; }
    QRect rect(int px, int py, int w, int h) const { return QRect(x(px), y(py), x(w), y(h)); }
    QSize size(int w, int h) const { return QSize(x(w), y(h)); }
    void place(QWidget* w, int px, int py, int cx, int cy) const { w->setGeometry(rect(px, py, cx, cy)); }

private:
    int m_baseX = 6;
    int m_baseY = 15;
};

// The font every template names.
inline QFont dialogFont() { return QFont(QStringLiteral("Arial"), 9); }

}
