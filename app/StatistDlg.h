#pragma once
// The read-only "Statistical Information" dialog (template 154): the project's pile counts
// and wave-velocity statistics from its project-information record.
#include "common/LangDialog.h"
#include <QString>
#include <vector>

namespace xoq {
class CQevComInfo;
}

// The texts the dialog's edits show, by edit id.
struct StatistField {
    int edit;
    QString text;
};
// Integers in decimal, decimals with six significant digits, texts converted from the record.
std::vector<StatistField> StatistFields(const xoq::CQevComInfo& record);

class CStatistDlg : public xoq::CLangDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 154;

    explicit CStatistDlg(const QString& iniPath, QWidget* parent = nullptr);
    ~CStatistDlg() override;


    const xoq::CQevComInfo* m_pComInfo = nullptr;

protected:
    void OnInitDialog() override;

private:
    void buildControls();
};
