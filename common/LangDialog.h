#pragma once
// The base of the dialogs built from a template (xoq_common_ui): it knows the template's number
// and the language table, and at the opening, before the dialog's own handler, gives the dialog
// its texts from the table and makes them fit.
#include "LangTable.h"
#include "platform/InitDialog.h"

#include <QString>
#include <initializer_list>

class QWidget;

namespace xoq {

// The template texts come in a Chinese and an English version, like the resources they stand
// for; the version of the user-interface language is used.
inline QString TemplateText(const char* chinese, const char* english)
{
    return QString::fromUtf8(uiLanguageId() == 2052 ? chinese : english);
}

// Caption from "IDD<idd>_Title" (token kept), and the text of every descendant control that
// carries a ctrlId from "IDD<idd>_<id>" (token made a line break). Controls without a value
// keep their texts.
void SetDialogLanguage(QWidget* dlg, int idd, const QString& iniPath);
// The same from a table already read.
void SetDialogLanguage(QWidget* dlg, int idd, const LangTableSnapshot& table);

// The opening of a dialog or page built from template idd: its caption and control texts from
// the table at iniPath (none when the path is empty), a window made wide enough for its
// caption, then, unless a layout places its controls, every text made to fit its control.
void PrepareDialogTexts(QWidget* form, int idd, const QString& iniPath);

class CLangDialog : public CInitDialog {
    Q_OBJECT
public:
    CLangDialog(int idd, const QString& iniPath, QWidget* parent = nullptr);
    ~CLangDialog() override;

    int DialogId() const { return m_nIDD; }
    const QString& LanguageFile() const { return m_strIniPath; }

protected:
    // PrepareDialogTexts with the dialog's template and table.
    void OnPrepareDialog() override;

    // A warning with message n of the dialog's table, its fields filled with args.
    void ShowLangMessage(int n, std::initializer_list<FmtArg> args = {}) const;

    // The table of the texts and messages; a dialog may choose it until it opens.
    QString m_strIniPath;

private:
    int m_nIDD;
};

}
