#pragma once
// "数据转换" (template 164): a list of chosen files converted by one of three modes, PIT
// records to pile files, pile files to PIT records or sample texts to pile files.
#include "common/LangDialog.h"

#include <QString>
#include <QStringList>

class QButtonGroup;
class QListWidget;

namespace xoq {

class CTransferDlg : public CLangDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 164;
    static constexpr int kModeFirst = 1197;  // radios 1197-1199: modes 0-2
    static constexpr int kList = 1187;
    static constexpr int kChoose = 1188;

    explicit CTransferDlg(const QString& iniPath, QWidget* parent = nullptr);
    ~CTransferDlg() override;

    // 0 PIT to pile file, 1 pile file to PIT, 2 text to pile file.
    int m_nMode = 0;
    // Outputs the last conversion wrote.
    int m_nConverted = 0;

    QStringList Files() const;

    // Handlers, public so they can be driven as the controls drive them.
    void OnModeChanged();
    void OnChoose();
    void OnListDblClk();
    void OnOK();

    // The chooser's filter of a mode.
    static QString ModeFilter(int mode);

public slots:
    // OK converts the chosen files.
    void accept() override;

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Mode <-> radio group.
    void DoDataExchange(bool save);

    QButtonGroup* m_pMode = nullptr;
    QListWidget* m_pList = nullptr;
};

}
