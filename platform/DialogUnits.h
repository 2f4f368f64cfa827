#pragma once
// Dialogs built from templates (xoq_platform_ui): positions in the templates' dialog units,
// the multi-line style of their check boxes and radio buttons, texts made to fit where Qt's
// style needs more room than the template's system did, labels centred on the edits they name,
// and the templates' tab order.
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QRadioButton>
#include <QRect>
#include <QWidget>
#include <initializer_list>

namespace xoq {

// A horizontal unit is a quarter of the font's average width of the 52 letters (rounded), a
// vertical unit an eighth of its height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics fm(font);
        const int sample = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        m_baseX = qMax(1, (sample / 26 + 1) / 2);
        m_baseY = qMax(1, fm.height());
    }
    int baseX() const { return m_baseX; }
    int baseY() const { return m_baseY; }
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

// Check box and radio button of the multi-line style: the text wraps at the control's width
// beside the indicator, which stands vertically centred.
class CWrapCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(bool wordWrap READ wordWrap)
public:
    using QCheckBox::QCheckBox;
    bool wordWrap() const { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

class CWrapRadioButton : public QRadioButton {
    Q_OBJECT
    Q_PROPERTY(bool wordWrap READ wordWrap)
public:
    using QRadioButton::QRadioButton;
    bool wordWrap() const { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

// Where a control's style draws its text, in the control's coordinates: beside the indicator
// of a check box or radio button, inside the margins of a push button, inside a label's frame
// and margin. The whole rect for other widgets.
QRect TextRoom(const QWidget* control);

// Run once the dialog's texts are set and its hidden controls hidden. Every shown label, check
// box, radio button and push button with an id is made to show its whole text, a few pixels
// clear of the controls beside it: a label whose text would begin right at a neighbour (a unit
// behind its edit) moves off it; a control too narrow grows in the direction its text runs
// from (right-aligned labels to the left), up to a few pixels before the next control beside
// it, the edge of its group box or of the dialog, which grows when nothing else is in the way;
// a label that still lacks the room wraps its text over more lines; a control too low for its
// lines grows around its middle. Then every label with a buddy is centred vertically on it.
void FitDialogTexts(QWidget* dialog);

// The width a drop-down list needs to show each of its items whole in its field.
int ListWidthForItems(const QComboBox* list);

// A drop-down list filled after its dialog's texts were fitted: made to show each of its items
// whole in its field, as FitDialogTexts does for the lists it finds filled. It grows to the right
// as far as it may, then to the left into the room that the text of the label before it leaves.
void FitListItems(QComboBox* list);

// The width a window needs for its whole caption in a title bar, beside the window's icon and
// buttons there (each about as wide as the bar is high). The window manager's font is not
// known here: the application's font, bold, stands in for it.
int CaptionWidth(const QWidget* window);
// Widens the window to CaptionWidth where it is narrower (a layout's window by its least width).
void FitCaption(QWidget* window);

// The controls with these ids take the focus in this order (the template's control order).
void SetTemplateTabOrder(QWidget* dialog, std::initializer_list<int> ids);

}
