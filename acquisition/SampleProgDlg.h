#pragma once
// The small modeless box (template 176) that says the program waits for a blow. The waveform
// view keeps one for its whole life; the box's window comes and goes: Start shows it, a
// stored blow, Stop or the box's own Cancel take it away again while the object stays.
#include "common/LangDialog.h"

#include <QString>

class QLabel;

namespace xoq {

class CSampleProgDlg : public CLangDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 176;
    static const QString kSamplingText;  // "正在采样......"

    // view: the owning view; iniPath: the language table for the box's texts, the active one
    // when empty.
    explicit CSampleProgDlg(QWidget* view, const QString& iniPath = QString());
    ~CSampleProgDlg() override;

    // Makes the window (owned by the main window when there is one), shows it centred over
    // its owner with the text.
    void CreateModeless();
    // Whether the box's window is there.
    bool HasWindow() const { return isVisible(); }
    void DestroyWindow();

    QWidget* m_pView = nullptr;
    QString m_strText;  // shown in the static control 1289

public slots:
    // OnCancel: the window goes, the acquisition goes on.
    void reject() override;

protected:
    void OnPrepareDialog() override;

private:
    QLabel* m_pLabel = nullptr;
};

}
