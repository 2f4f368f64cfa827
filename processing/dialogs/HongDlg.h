#pragma once
// The macro editor (template 162): the thirteen operations on the left, the chosen sequence
// of up to 20 on the right, and the parameters the operations use. On OK the macro is stored
// into the settings record the caller gave; the caller writes the settings file.
#include "DialogKit.h"
#include "MacroOperation.h"

#include <array>
#include <cstdint>
#include <vector>

class QLineEdit;

namespace xoq {

class CIniData;
class CSortListCtrl;

class CHongDlg : public CProcessingDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 162;
    explicit CHongDlg(QWidget* parent = nullptr);
    ~CHongDlg() override;

    CSortListCtrl* m_ChosenList = nullptr;     // list 1170, not sortable by its heading
    CSortListCtrl* m_AvailableList = nullptr;  // list 1169
    float m_fAmpStart = 0.0f;                  // edit 1017
    float m_fHighCut = 0.0f;                   // edit 1046
    float m_fLowCut = 0.0f;                    // edit 1045
    int32_t m_nRotation = 0;                   // edit 1153
    int32_t m_nSmoothPoints = 0;               // edit 1152
    float m_fAmpFactor = 0.0f;                 // edit 1151
    float m_fWaveletFactor = 0.0f;             // edit 1181
    int32_t m_nStepCount = 0;
    std::vector<uint32_t> m_Steps;
    std::vector<int> m_Selected;               // the chosen list's selected rows
    std::array<QString, kMaxMacroSteps> m_StepNames;  // the chosen operations, in order
    CIniData* m_pSettings = nullptr;

    void OnAdd();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();

public slots:
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    void WriteEdits();
    bool ReadEdits();
    void Move(int delta);
    void RebuildChosenList();

    QLineEdit* m_pLowCut = nullptr;
    QLineEdit* m_pHighCut = nullptr;
    QLineEdit* m_pRotation = nullptr;
    QLineEdit* m_pSmoothPoints = nullptr;
    QLineEdit* m_pAmpStart = nullptr;
    QLineEdit* m_pAmpFactor = nullptr;
    QLineEdit* m_pWaveletFactor = nullptr;
};

}
