/*
 * Builds the path a Word report is saved under and deletes leftover files by name, skipping empty
 * names and passing over failed removals.
 */
#include "WordReportSupport.h"

#include "app/XoqDoc.h"
#include "common/Helpers.h"
#include "output/print/ExportBase.h"

#include <QFile>

namespace xoq {

QString WordReportPath(const CXoqDoc& doc, const QString& label)
{
    return MakeUniqueFileName(ExportBaseOf(doc, ExportScope::Project).Path() + u' ' + label + QStringLiteral(".docx"));
}

void RemoveReportFiles(const QStringList& names)
{
    for (const QString& name : names)
        if (!name.isEmpty())
            QFile::remove(name);
}

}
