#pragma once
// What the processing dialogs share beyond the dialog base: small control makers for dialogs
// that a layout places, each giving its control an id.
#include "LangDialog.h"

#include <QString>
#include <cstdint>

class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace xoq {

class CProcessingDialog : public CLangDialog {
    Q_OBJECT
public:
    // idd: the template number; iniPath: the language table of the texts, none when empty.
    CProcessingDialog(int idd, const QString& iniPath, QWidget* parent);
    ~CProcessingDialog() override;

protected:
    // Control makers; each control is a child of this dialog with its id.
    QLabel* MakeLabel(const QString& text, int id = -1);
    QLineEdit* MakeEdit(int id);
    QPushButton* MakeButton(int id, const QString& text);
    QRadioButton* MakeRadio(QButtonGroup* group, int value, int id, const QString& text);
    QGroupBox* MakeGroup(const QString& title, int id = -1);
    // OK and Cancel in a row of their own, with the templates' texts.
    QHBoxLayout* MakeOkCancelRow();
};

}
