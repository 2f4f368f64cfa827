#pragma once
// The file dialogs' rule for a name typed without an extension.
#include <QString>

namespace xoq {

// path with ".extension" added when its file name has no '.' in it (the rule Qt's file
// dialog applies before it checks or confirms a name); unchanged otherwise, and when path or
// extension is empty. Both '/' and '\\' end a folder.
QString withDefaultExtension(const QString& path, const QString& extension);

// The path a file dialog gives back for the typed one: '\\' ends a folder as '/' does (the
// program's own paths take both, Qt's dialog would keep it in a name), "." and ".." steps
// are resolved (QDir::cleanPath), and then the name gets the default extension
// (withDefaultExtension). A path that ends in a folder ("d/", "d/..") gets none. A relative
// path stays relative.
QString typedFilePath(const QString& typed, const QString& extension);

}
