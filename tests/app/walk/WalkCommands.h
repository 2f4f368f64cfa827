#pragma once
// The steps a walk draws: the menus' file commands, the pile list's commands as the list asks
// the document for them, sampling, edits, marks, Undo and Redo, and files changed behind the
// program's back. Each carries its generated answers and chooser picks, prints itself as a
// readable step, and gives beside its run what it expects of the list and of what is shown.
#include "WalkListCommands.h"
#include "WalkOutsideCommands.h"
#include "WalkPileCommands.h"
#include "WalkProjectCommands.h"
