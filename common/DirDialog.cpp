/*
 * Asks for a folder and accepts it only if it exists and, with m_strRoot set, lies at or below
 * that root. DoBrowse tidies the start folder, calls the prompt service and then checks the
 * answer; m_strPath changes only on success.
 */
#include "DirDialog.h"

#include "LangTable.h"
#include "platform/Prompt.h"

#include <QFileInfo>

namespace xoq {

CDirDialog::CDirDialog(const QString& langIni) : m_strTitle(LoadLangString(278, langIni)) {}

bool CDirDialog::DoBrowse(QWidget*)
{
    QString start = m_strInitialDir;
    if (!start.isEmpty()) {
        while (!start.isEmpty() && start.back().isSpace())
            start.chop(1);
        // Only one trailing backslash goes; a forward slash is kept as typed.
        if (start.endsWith(u'\\'))
            start.chop(1);
    }
    QString root;
    if (!m_strRoot.isEmpty()) {
        root = QString(m_strRoot).replace(u'\\', u'/');
        // A root that is no folder ends the question before the user sees it.
        if (!QFileInfo(root).isDir())
            return false;
        if (start.isEmpty())
            start = root;
    }
    const QString chosen = prompt().chooseFolder(m_strTitle, start.replace(u'\\', u'/'));
    if (chosen.isEmpty())
        return false;
    const QFileInfo info(chosen);
    if (!info.isDir())
        return false;
    const QString path = info.absoluteFilePath();
    if (!root.isEmpty()) {
        const QString top = QFileInfo(root).absoluteFilePath();
        // The added slash compares whole folder names: /data/ab is not inside /data/a.
        if (path != top && !path.startsWith(top.endsWith(u'/') ? top : top + u'/'))
            return false;
    }
    m_strPath = path;
    m_nImage = 0;
    return true;
}

}
