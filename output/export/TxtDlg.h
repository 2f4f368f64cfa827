#pragma once
// "Export Text File" (template 153): the range of Export Text Files (the current pile or all
// valid piles) and the kinds of data written for each pile.
#include "common/LangDialog.h"

#include <QString>

class QButtonGroup;
class QCheckBox;
class QPaintEvent;

namespace xoq {

class CTxtDlg : public CLangDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 153;
    static constexpr int IDC_CURRENT_PILE = 1034;
    static constexpr int IDC_ALL_PILES = 1035;
    static constexpr int IDC_TEST_DATA = 1494;
    static constexpr int IDC_RESULT_DATA = 1495;
    static constexpr int IDC_ALL_CHANNELS = 1496;

    explicit CTxtDlg(const QString& iniPath, QWidget* parent = nullptr);
    ~CTxtDlg() override;

    int m_nRange = -1;        // 0 current pile (1034), 1 all piles (1035)
    int m_nProject = 0;       // a project is open: "All Piles" can be chosen
    int m_bTestData = 0;      // 1494
    int m_bResultData = 0;    // 1495
    int m_bAllChannels = 0;   // 1496

    // "All Piles" follows the project-present member.
    void UpdateRangeEnabling();

public slots:
    void accept() override;

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QButtonGroup* m_pRange = nullptr;
    QCheckBox* m_pTestData = nullptr;
    QCheckBox* m_pResultData = nullptr;
    QCheckBox* m_pAllChannels = nullptr;
};

}
