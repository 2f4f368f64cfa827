#pragma once
// Two small controls of the information area that Qt lacks in the form the pane needs: an
// up-down arrow pair bound to an edit (its "buddy"), and a slider that tells when the mouse
// lets it go.
#include <QSlider>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace xoq {

// Each click moves the position by the step within the range and reports it once. With
// writesBuddy the position is first taken from the buddy's text (when that is a number) and
// the new position is written back into it as a plain integer. The arrows follow the buddy's
// enabled state and never take the focus, so a click does not end the buddy's editing.
class CSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit CSpinButton(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy, bool writesBuddy);
    void SetRange(int lower, int upper);
    void SetStep(int step) { m_nStep = step > 0 ? step : 1; }
    void SetPos(int pos);
    int Pos() const { return m_nPos; }
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    int Step() const { return m_nStep; }
    // One click of the upper (up true) or lower arrow: one step, within the range; a writing
    // spin starts from its buddy's value, and one beyond the range on the arrow's side stays.
    void Click(bool up);

signals:
    void scrolled(int pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_pUp;
    QToolButton* m_pDown;
    QLineEdit* m_pBuddy = nullptr;
    bool m_bWritesBuddy = false;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nStep = 1;
    int m_nPos = 0;
};

// A slider that reports the release of the mouse after a drag or a click on its groove.
class CTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit CTrackBar(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) {}

signals:
    void releasedCapture();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}
