#include "WordReportSupport.h"

#include "app/XoqDoc.h"
#include "common/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace xoq {

QString WordReportPath(const CXoqDoc& doc, const QString& label)
{
    QString base;
    if (doc.m_nProjectState != NoProject && !doc.m_strProjectDir.isEmpty()) {
        QString name = CQevPileInfo::FieldText(doc.m_Project.m_Info.m_szProjectName);
        // Control characters have no place in a file name the user has to read.
        name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
        name = name.trimmed();
        if (name.isEmpty())
            name = QStringLiteral("project");
        base = JoinPath(doc.m_strProjectDir, CXoqDoc::ProjectFileStem(name));
    } else if (!doc.GetTitle().isEmpty()) {
        const QFileInfo pile(doc.GetTitle());
        base = JoinPath(pile.path(), pile.completeBaseName());
    } else {
        base = JoinPath(QDir::homePath(), QStringLiteral("report"));
    }
    return MakeUniqueFileName(base + u' ' + label + QStringLiteral(".docx"));
}

void RemoveReportFiles(const QStringList& names)
{
    for (const QString& name : names)
        if (!name.isEmpty())
            QFile::remove(name);
}

}
