#include "InfoControls.h"

#include "platform/Ddx.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace xoq {

CSpinButton::CSpinButton(QWidget* parent) : QWidget(parent), m_pUp(new QToolButton(this)), m_pDown(new QToolButton(this))
{
    for (QToolButton* b : {m_pUp, m_pDown}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        b->setAutoRepeat(true);  // a held arrow is a series of clicks
    }
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown->setArrowType(Qt::DownArrow);
    connect(m_pUp, &QToolButton::clicked, this, [this] { Click(true); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { Click(false); });
    setFocusPolicy(Qt::NoFocus);
}

void CSpinButton::SetBuddy(QLineEdit* buddy, bool writesBuddy)
{
    if (m_pBuddy)
        m_pBuddy->removeEventFilter(this);
    m_pBuddy = buddy;
    m_bWritesBuddy = writesBuddy;
    if (m_pBuddy) {
        m_pBuddy->installEventFilter(this);
        setEnabled(m_pBuddy->isEnabled());
    }
}

void CSpinButton::SetRange(int lower, int upper)
{
    m_nLower = std::min(lower, upper);
    m_nUpper = std::max(lower, upper);
    m_nPos = std::clamp(m_nPos, m_nLower, m_nUpper);
}

void CSpinButton::SetPos(int pos) { m_nPos = std::clamp(pos, m_nLower, m_nUpper); }

void CSpinButton::Click(bool up)
{
    if (!isEnabled())
        return;
    long long from = m_nPos;
    if (m_bWritesBuddy && m_pBuddy) {
        // A buddy text that is no number leaves the last position in force.
        double v = 0;
        if (ddx::parseDouble(m_pBuddy->text(), v))
            from = (long long)std::clamp(std::trunc(v), -2147483648.0, 2147483647.0);
    }
    // One step the arrow's way, kept inside the range; a value already beyond the range on that
    // side stays as it is, since an arrow never moves a value the other way.
    long long next = std::clamp<long long>(from + (up ? m_nStep : -m_nStep), m_nLower, m_nUpper);
    if (up ? next < from : next > from)
        next = from;
    m_nPos = int(std::clamp<long long>(next, m_nLower, m_nUpper));
    if (m_bWritesBuddy && m_pBuddy)
        m_pBuddy->setText(QString::number(next));
    emit scrolled(m_nPos);
}

bool CSpinButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pBuddy && event->type() == QEvent::EnabledChange)
        setEnabled(m_pBuddy->isEnabled());
    return QWidget::eventFilter(watched, event);
}

void CSpinButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int h = height() / 2;
    m_pUp->setGeometry(0, 0, width(), h);
    m_pDown->setGeometry(0, h, width(), height() - h);
}

void CTrackBar::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit releasedCapture();
}

}
