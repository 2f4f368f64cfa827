/*
 * Steps a whole number in a line edit by two arrow buttons. Either arrow's clicked signal runs
 * Click, which reads the edit's text, brings it into the range and writes the result back. The
 * edit alone holds the value; the control keeps only the range. An event filter on the edit passes
 * its enabled state on to the arrows.
 */
#include "SpinButtonCtrl.h"

#include "Ddx.h"

#include <QEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace xoq {

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent)
    : QWidget(parent), m_pUp(new QToolButton(this)), m_pDown(new QToolButton(this))
{
    for (QToolButton* b : {m_pUp, m_pDown}) {
        // A click must not end the editing of the buddy.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
    }
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown->setArrowType(Qt::DownArrow);
    connect(m_pUp, &QToolButton::clicked, this, [this] { Click(true); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { Click(false); });
    setFocusPolicy(Qt::NoFocus);
}

CSpinButtonCtrl::~CSpinButtonCtrl() = default;

void CSpinButtonCtrl::SetBuddy(QLineEdit* buddy)
{
    if (m_pBuddy)
        m_pBuddy->removeEventFilter(this);
    m_pBuddy = buddy;
    if (m_pBuddy) {
        m_pBuddy->installEventFilter(this);
        setEnabled(m_pBuddy->isEnabled());
    }
}

void CSpinButtonCtrl::SetRange(int lower, int upper)
{
    // Bounds may come in either order; std::clamp in Click needs the lower one first.
    m_nLower = std::min(lower, upper);
    m_nUpper = std::max(lower, upper);
}

void CSpinButtonCtrl::Click(bool up)
{
    if (!m_pBuddy || !isEnabled())
        return;
    int v = m_nLower;
    if (!ddx::parseInt(m_pBuddy->text(), v))
        v = m_nLower;
    v = std::clamp(v, m_nLower, m_nUpper);
    // With 0 to 100, a typed 250 is first clamped to 100, so up leaves 100 and down gives 99.
    // Comparing before adding keeps v + 1 from overflowing at an upper bound of INT_MAX.
    const int next = std::clamp(up ? (v < m_nUpper ? v + 1 : v) : (v > m_nLower ? v - 1 : v), m_nLower, m_nUpper);
    m_pBuddy->setText(QString::number(next));
}

bool CSpinButtonCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pBuddy && event->type() == QEvent::EnabledChange)
        setEnabled(m_pBuddy->isEnabled());
    return QWidget::eventFilter(watched, event);
}

void CSpinButtonCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int h = height() / 2;
    m_pUp->setGeometry(0, 0, width(), h);
    m_pDown->setGeometry(0, h, width(), height() - h);
}

}
