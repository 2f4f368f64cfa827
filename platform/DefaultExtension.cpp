#include "DefaultExtension.h"

#include <QDir>

#include <algorithm>

namespace xoq {

QString withDefaultExtension(const QString& path, const QString& extension)
{
    if (path.isEmpty() || extension.isEmpty())
        return path;
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QStringView name = QStringView(path).mid(slash + 1);
    if (name.isEmpty() || name.contains(u'.'))
        return path;
    return path + u'.' + extension;
}

QString typedFilePath(const QString& typed, const QString& extension)
{
    QString path = typed;
    path.replace(u'\\', u'/');
    // Cleaning turns "d/sub/.." into "d", which would look like a name.
    const QStringView last = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    const bool folder = last.isEmpty() || last == u"." || last == u"..";
    path = QDir::cleanPath(path);
    // A folder stays one: given back as a name, a save would write a file in its place.
    if (folder)
        return path.endsWith(u'/') || path.isEmpty() ? path : path + u'/';
    return withDefaultExtension(path, extension);
}

}
