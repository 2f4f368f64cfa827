#pragma once
// "Remove/Delete Files" (template 179): whether the selected pile files only leave the project
// or are also deleted from disk.
#include "common/LangDialog.h"

#include <QString>

class QButtonGroup;

namespace xoq {

class CDlgRemove : public CLangDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 179;
    static constexpr int kRemoveOnly = 0;      // radio 1313
    static constexpr int kDeleteForEver = 1;  // radio 1314

    explicit CDlgRemove(const QString& iniPath, QWidget* parent = nullptr);
    ~CDlgRemove() override;

    int m_nChoice = kRemoveOnly;

public slots:
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    QButtonGroup* m_pChoice = nullptr;
};

}
