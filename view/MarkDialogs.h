#pragma once
// The two dialogs that ask what kind of mark the waveform view sets at the cursor: "Defects
// Setting" (template 145) and "Pile Toe Setting" (template 146). The caller sets the choices
// before showing one and reads them after OK; neither has checks of its own.
#include "common/LangDialog.h"

#include <cstdint>
#include <utility>
#include <vector>

class QButtonGroup;

namespace xoq {

// What the two share: choices that are radio groups exchanged as the index of the checked
// button, -1 when none is checked.
class CMarkDialog : public CLangDialog {
    Q_OBJECT
public slots:
    // Takes every choice as it stands.
    void accept() override;

protected:
    CMarkDialog(int idd, const QString& iniPath, QWidget* parent);

    // A new radio group whose checked index is exchanged with value.
    QButtonGroup* AddChoice(int32_t& value);
    // Checks the button of every choice's value.
    void OnInitDialog() override;

private:
    std::vector<std::pair<QButtonGroup*, int32_t*>> m_Choices;
};

// The type and the severity of a defect mark, laid out as its template.
class CFlawDlg : public CMarkDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 145;

    explicit CFlawDlg(const QString& iniPath, QWidget* parent = nullptr);

    int32_t m_nType = -1;      // 0-6, radios from 1109
    int32_t m_nSeverity = -1;  // 0-2, radios from 1054
};

// The pile-toe type: 0 flat, 1 expansion, 2 bottom tip, 3 sediment (radios 1057 to 1060).
class CPileBottomDlg : public CMarkDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 146;
    explicit CPileBottomDlg(const QString& iniPath, QWidget* parent = nullptr);

    int32_t m_nToeType = -1;
};

}
