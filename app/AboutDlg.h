#pragma once
// The About dialog (template 100): the program's icon, its title, the maker's name, the
// name and version, a notice and a second firm's name that stays hidden.
#include <QDialog>

namespace xoq {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 100;
    explicit CAboutDlg(QWidget* parent = nullptr);
    // Texts from the active language file; label 1321 shown, label 1483 hidden.
    bool OnInitDialog();
};

}
