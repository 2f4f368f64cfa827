#pragma once
// A dialog whose opening handler runs once, before it is first shown, whether it is run
// modally or shown (xoq_platform_ui).
#include <QDialog>

namespace xoq {

class CInitDialog : public QDialog {
public:
    using QDialog::QDialog;

    int exec() override;
    // Runs OnPrepareDialog and then OnInitDialog unless they have run already.
    void InitDialog();

protected:
    // For a base that readies all its dialogs (their texts, say) before each one's own
    // opening handler sees them.
    virtual void OnPrepareDialog() {}
    virtual void OnInitDialog() {}
    void showEvent(QShowEvent* event) override;

private:
    bool m_bInitialised = false;
};

}
