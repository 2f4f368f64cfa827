#pragma once
// Starting the companion programs: by path, with the arguments as they are (no shell), without
// waiting. Tests install a starter of their own that records the calls.
#include <QString>
#include <QStringList>
#include <functional>

namespace xoq {

using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

// Runs the installed starter; false when the program could not be started.
bool StartProgram(const QString& program, const QStringList& arguments);
// Installs starter (an empty one restores QProcess::startDetached); returns the previous one.
ProgramStarter SetProgramStarter(ProgramStarter starter);

}
