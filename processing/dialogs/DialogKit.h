#pragma once
// What the processing dialogs share: the language of their templates, their texts from the
// language table at the opening, and small control makers that give every control its id.
#include "InitDialog.h"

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

// The template texts come in a Chinese and an English version, like the resources they stand
// for; the version of the user-interface language is used.
bool ChineseTemplates();
inline QString TemplateText(const char* chinese, const char* english)
{
    return QString::fromUtf8(ChineseTemplates() ? chinese : english);
}

// A typed integer going into a 16-bit field of the records: clamped into its range, as
// a wrap would turn a large count into a small one or flip its sign.
inline int16_t ClampToInt16(int32_t v) { return int16_t(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); }

class CProcessingDialog : public CInitDialog {
    Q_OBJECT
public:
    // idd: the template number; withLanguage: whether the dialog takes its texts from the
    // language table of iniPath.
    CProcessingDialog(int idd, const QString& iniPath, bool withLanguage, QWidget* parent);
    ~CProcessingDialog() override;

    int DialogId() const { return m_nIDD; }
    const QString& LanguageFile() const { return m_strIniPath; }

protected:
    // The texts of the language table, before the dialog's own opening handler.
    void OnPrepareDialog() override;

    // Control makers; each control is a child of this dialog with its id.
    QLabel* MakeLabel(const QString& text, int id = -1);
    QLineEdit* MakeEdit(int id);
    QPushButton* MakeButton(int id, const QString& text);
    QRadioButton* MakeRadio(QButtonGroup* group, int value, int id, const QString& text);
    QGroupBox* MakeGroup(const QString& title, int id = -1);
    // OK (1) and Cancel (2), wired to accept and reject, at the right of a row of their own;
    // the texts are the templates' unless given.
    QHBoxLayout* MakeOkCancelRow();
    QHBoxLayout* MakeOkCancelRow(const QString& okText, const QString& cancelText);

    // Radio groups as the exchange sees them: -1 when no button is checked.
    static void SetRadio(QButtonGroup* group, int value);
    static int GetRadio(const QButtonGroup* group);

    // A warning with message n of the language file.
    void ShowLangMessage(int n) const;

private:
    int m_nIDD;
    QString m_strIniPath;
    bool m_bWithLanguage;
};

}
