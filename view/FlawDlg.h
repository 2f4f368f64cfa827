#pragma once
// The "Defects Setting" dialog (template 145): the type and the severity of a defect mark,
// two radio groups exchanged as indexes. The caller sets both before showing it and reads
// them after OK; the dialog has no checks of its own.
#include "platform/InitDialog.h"
#include <QString>

class QButtonGroup;

namespace xoq {

class CFlawDlg : public CInitDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 145;

    explicit CFlawDlg(const QString& iniPath, QWidget* parent = nullptr);
    ~CFlawDlg() override;


    int m_nType = -1;      // 0-6, radios from 1109
    int m_nSeverity = -1;  // 0-2, radios from 1054

public slots:
    void accept() override;

protected:
    // Texts from the language table, then the two choices.
    void OnInitDialog() override;

private:
    QString m_strIniPath;
    QButtonGroup* m_pType = nullptr;
    QButtonGroup* m_pSeverity = nullptr;
};

}
