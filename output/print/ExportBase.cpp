#include "ExportBase.h"

#include "app/XoqDoc.h"
#include "common/Helpers.h"

#include <algorithm>
#include <initializer_list>

namespace xoq {

namespace {

qsizetype lastSeparator(const QString& path) { return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')); }

// The folder part of a path; a file at the root keeps the root.
QString folderOf(const QString& path)
{
    const qsizetype sep = lastSeparator(path);
    return sep < 0 ? QString() : path.left(sep == 0 ? 1 : sep);
}

// A file's name up to its last dot, or the whole name when it has none.
QString titleOf(const QString& path)
{
    const QString name = path.mid(lastSeparator(path) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString projectName(const CXoqDoc& doc)
{
    const QString name = ExportFileName(CQevPileInfo::FieldText(doc.m_Project.m_Info.m_szProjectName));
    return name.isEmpty() ? QStringLiteral("project") : name;
}

QString pileNumber(const CXoqDoc& doc) { return ExportFileName(CQevPileInfo::FieldText(doc.m_PileFile.m_Header.m_szPileNo)); }

QString firstOf(std::initializer_list<QString> candidates)
{
    for (const QString& c : candidates)
        if (!c.isEmpty())
            return c;
    return QString();
}

}

QString ExportBase::Path() const { return folder.isEmpty() ? name : JoinPath(folder, name); }

QString ExportFileName(const QString& text)
{
    QString name;
    name.reserve(text.size());
    for (const QChar c : text) {
        // A control character has no place in a name the user must read; a separator would
        // make the name a path.
        if (c.category() == QChar::Other_Control)
            continue;
        name += c == u'/' || c == u'\\' ? u'_' : c;
    }
    // A leading '-' reads as an option to every tool the file meets, a leading '.' hides the
    // file or leaves only an extension.
    qsizetype start = 0;
    while (start < name.size() && (name[start] == u'-' || name[start] == u'.' || name[start].isSpace()))
        ++start;
    return name.mid(start).trimmed();
}

QString ExportPileFile(const CXoqDoc& doc)
{
    if (!doc.PileFile().isEmpty())
        return doc.PileFile();
    // A sampled pile has no file until its first save, whatever the title says.
    if (doc.m_nPileState == PileAcquired)
        return QString();
    // The title names the pile's file, or where its save goes (a foreign file's pile file);
    // a title without a folder ("Untitled") is no file.
    const QString title = doc.GetTitle();
    return lastSeparator(title) < 0 ? QString() : title;
}

ExportBase ExportBaseOfFile(const QString& pileFile)
{
    const QString name = ExportFileName(titleOf(pileFile));
    return {folderOf(pileFile), name.isEmpty() ? QString::fromLatin1(kExportDefaultName) : name};
}

ExportBase ExportBaseOf(const CXoqDoc& doc, ExportScope scope)
{
    const QString file = ExportPileFile(doc);
    const bool project = doc.m_nProjectState != NoProject;
    const QString pileName = firstOf({ExportFileName(titleOf(file)), pileNumber(doc)});
    const QString pileFolder = folderOf(file);

    ExportBase base;
    if (scope == ExportScope::Project && project) {
        base.name = projectName(doc);
        base.folder = firstOf({doc.m_strProjectDir, pileFolder});
    } else {
        base.name = firstOf({pileName, project ? projectName(doc) : QString()});
        base.folder = pileFolder;
    }
    if (base.name.isEmpty())
        base.name = QString::fromLatin1(kExportDefaultName);
    // Without a file or a folder of its own, where the pile's save dialog would offer to put it.
    if (base.folder.isEmpty())
        base.folder = doc.UnsavedPileFolder();
    return base;
}

}
