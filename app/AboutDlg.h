#pragma once
// The About dialog (template 100): the program's icon, its title, the maker's name, the
// name and version, a notice and a second firm's name that stays hidden.
#include "common/LangDialog.h"

namespace xoq {

// Its texts come from the active language file as it is built.
class CAboutDlg : public CLangDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 100;
    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    // Label 1321 shown, label 1483 hidden.
    void OnInitDialog() override;
};

}
