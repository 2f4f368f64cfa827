#pragma once
// The file dialogs' rule for a name typed without an extension.
#include <QString>

namespace xoq {

// path with ".extension" added when its file name has no '.' in it (the rule Qt's file
// dialog applies before it checks or confirms a name); unchanged otherwise, and when path or
// extension is empty. Both '/' and '\\' end a folder.
QString withDefaultExtension(const QString& path, const QString& extension);

}
