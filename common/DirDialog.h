#pragma once
// Asks for a folder with the platform's folder chooser (through the prompt service, so tests
// can answer it). One object per question.
#include <QString>

class QWidget;

namespace xoq {

class CDirDialog {
public:
    // The title is message 278 of the given language table.
    explicit CDirDialog(const QString& langIni);
    virtual ~CDirDialog() = default;

    // True with m_strPath set when the user chose an existing folder; false when cancelled or
    // the choice is no folder.
    bool DoBrowse(QWidget* owner);

    QString m_strPath;
    QString m_strRoot;        // top of the chooser; empty: no limit
    QString m_strInitialDir;  // shown first; empty: none
    QString m_strTitle;
    int m_nImage = 0;         // no system image list here; always 0
};

}
