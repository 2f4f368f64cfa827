#pragma once

namespace xoq {

// Installs the output layer's work behind the document's commands (see app/OutputHooks.h).
void RegisterOutputCommands();

}
