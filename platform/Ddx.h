#pragma once
// Exchange of numbers between dialog edit fields and members, the way the dialogs expect:
// integers as "%d", floats with 6 significant digits (doubles with 15). A text that does not
// parse shows the standard message, puts the focus back on the field and reports false, so
// the dialog stays open and nothing is stored. Radio groups are exchanged as the value of
// the checked button.
#include <QString>

class QButtonGroup;
class QLineEdit;

namespace xoq::ddx {

QString intText(int v);
QString floatText(float v);
QString doubleText(double v);
// Parsing without a message: leading and trailing blanks allowed, nothing else.
bool parseInt(const QString& text, int& out);
bool parseDouble(const QString& text, double& out);

void setInt(QLineEdit* edit, int v);
void setFloat(QLineEdit* edit, float v);
void setDouble(QLineEdit* edit, double v);
// On failure: "Please enter an integer." / "Please enter a number." through the Prompt service.
bool getInt(QLineEdit* edit, int& out);
bool getFloat(QLineEdit* edit, float& out);
bool getDouble(QLineEdit* edit, double& out);

// Checks the button of value; a value no button has leaves none checked.
void setRadio(QButtonGroup* group, int value);

}
