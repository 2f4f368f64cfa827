#pragma once
// A dialog whose opening handler runs once, before it is first shown, whether it is run
// modally or shown (xoq_platform_ui).
#include <QDialog>

namespace xoq {

class CInitDialog : public QDialog {
public:
    using QDialog::QDialog;

    int exec() override;
    // Runs OnInitDialog unless it has run already.
    void InitDialog();

protected:
    virtual void OnInitDialog() {}
    void showEvent(QShowEvent* event) override;

private:
    bool m_bInitialised = false;
};

}
