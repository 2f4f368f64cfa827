#pragma once
#include <QString>

namespace xoq {

// The folder that holds the files beside the program (language files, "qevpar.ini",
// "MruFile.ini", "news.txt"): XOQ_HOME when set, else the executable's folder when it is
// writable, else the user's data folder. Returned without a trailing separator; created
// when missing.
QString programFolder();
// programFolder() + '/' + name.
QString programFile(const QString& name);

}
