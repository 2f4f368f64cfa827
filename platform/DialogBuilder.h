#pragma once
// The controls of a dialog built from its template (xoq_platform_ui): each one a child of the
// dialog, or of a part of it, with its id, at its rectangle in dialog units, with its text.
#include "CtrlId.h"
#include "DialogUnits.h"
#include "SoftAssert.h"

#include <QString>
#include <limits>
#include <type_traits>

class QButtonGroup;
class QCheckBox;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QRadioButton;

namespace xoq {

// A rectangle of a template, in dialog units.
struct DialogRect {
    int x, y, w, h;
};

// A check box or radio button as a dialog's table of them gives it: its id, its text (UTF-8),
// its rectangle and whether the template makes it multi-line.
struct TemplateButton {
    int id;
    const char* text;
    DialogRect r;
    bool multiLine = false;
};

class DialogBuilder {
public:
    // For a control the language table must not reach: it carries no id at all.
    static constexpr int kNoId = std::numeric_limits<int>::min();

    // Controls become children of parent, measured in the units of its font.
    explicit DialogBuilder(QWidget* parent) : m_pParent(parent), m_Units(parent->font()) {}
    // For a whole dialog: first it gets its caption, the templates' font and its fixed size.
    DialogBuilder(QDialog* dialog, const QString& caption, int w, int h);

    const DialogUnits& units() const { return m_Units; }

    // A control of kind T at r; a label or button shows text, a group box has it as its title.
    template <typename T>
    T* add(int id, DialogRect r, const QString& text = QString())
    {
        T* control = add<T>(id, text);
        m_Units.place(control, r.x, r.y, r.w, r.h);
        return control;
    }
    // The same for a control that a layout places.
    template <typename T>
    T* add(int id, const QString& text = QString())
    {
        T* control = make<T>(text);
        if (id != kNoId)
            setCtrlId(control, id);
        return control;
    }

    // Radio buttons and check boxes, of the multi-line style where the template makes them so.
    // A radio button joins group with value.
    QRadioButton* addRadio(QButtonGroup* group, int value, int id, DialogRect r, const QString& text,
                           bool multiLine = false);
    QCheckBox* addCheck(int id, DialogRect r, const QString& text, bool multiLine = false);
    QRadioButton* addRadio(QButtonGroup* group, int value, const TemplateButton& button);
    QCheckBox* addCheck(const TemplateButton& button);
    // A radio button that a layout places.
    QRadioButton* addRadio(QButtonGroup* group, int value, int id, const QString& text);
    // OK (id 1, the default button) and Cancel (id 2) of the dialog being built, wired to its
    // accept and reject; a focused one takes Enter. Placed by the caller, at their rectangles,
    // or at the right of a row of their own for a dialog a layout places.
    struct OkCancel {
        QPushButton* ok;
        QPushButton* cancel;
    };
    OkCancel addOkCancel(const QString& okText = QStringLiteral("OK"),
                         const QString& cancelText = QStringLiteral("Cancel"));
    OkCancel addOkCancel(DialogRect ok, DialogRect cancel, const QString& okText = QStringLiteral("OK"),
                         const QString& cancelText = QStringLiteral("Cancel"));
    QHBoxLayout* addOkCancelRow(const QString& okText, const QString& cancelText);

private:
    // The text goes to the kind's constructor where it takes one: Qt does not set a button up
    // quite the same when its text comes later.
    template <typename T>
    T* make(const QString& text) const
    {
        if constexpr (std::is_constructible_v<T, const QString&, QWidget*>) {
            if (!text.isNull())
                return new T(text, m_pParent);
        }
        XOQ_CHECK(text.isNull());  // a kind that shows no text was given one: it is dropped
        return new T(m_pParent);
    }

    QWidget* m_pParent;
    DialogUnits m_Units;
};

}
