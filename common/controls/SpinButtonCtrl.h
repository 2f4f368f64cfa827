#pragma once
// An up-down arrow pair beside an edit (its buddy) that steps the whole number in the edit.
// Its range bounds what the arrows reach, not what can be typed: a typed value outside the
// range stays as typed until an arrow is clicked, which first brings it into the range.
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace xoq {

class CSpinButtonCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CSpinButtonCtrl(QWidget* parent = nullptr);
    ~CSpinButtonCtrl() override;

    // The arrows follow the buddy's enabled state.
    void SetBuddy(QLineEdit* buddy);
    QLineEdit* GetBuddy() const { return m_pBuddy; }
    void SetRange(int lower, int upper);
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    // One click of the upper (up true) or the lower arrow: the buddy's number, brought into
    // the range, moves by one within it and is written back. A buddy text that is no number
    // steps from the lower bound.
    void Click(bool up);
    QToolButton* UpArrow() const { return m_pUp; }
    QToolButton* DownArrow() const { return m_pDown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_pUp;
    QToolButton* m_pDown;
    QLineEdit* m_pBuddy = nullptr;
    int m_nLower = 0;
    int m_nUpper = 100;
};

}
