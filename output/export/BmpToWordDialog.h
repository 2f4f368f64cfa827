#pragma once
// "Insert Bitmaps to Word" (template 177): whether the bitmaps just written go into a new
// document of the word processor. Yes is the OK button, No the Cancel button.
#include "common/LangDialog.h"

#include <QString>

class QWidget;

namespace xoq {

class CBmpToWordDialog : public CLangDialog {
public:
    static constexpr int IDD = 177;

    explicit CBmpToWordDialog(const QString& iniPath, QWidget* parent = nullptr);
    ~CBmpToWordDialog() override;
};

// The question the bitmap commands end with. The installed one runs the dialog; tests
// install their own answer so that no dialog opens.
class CBmpToWordQuestion {
public:
    virtual ~CBmpToWordQuestion() = default;
    // True for Yes.
    virtual bool Ask(QWidget* parent);
};

CBmpToWordQuestion& bmpToWordQuestion();
// Installs q (not owned; nullptr restores the dialog). Returns the previous one.
CBmpToWordQuestion* setBmpToWordQuestion(CBmpToWordQuestion* q);

}
