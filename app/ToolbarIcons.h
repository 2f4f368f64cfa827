#pragma once
// The pictures of the toolbar buttons: drawings in the resources (":/icons/<name>-16.svg" and
// "-24.svg"), read through Qt's SVG image-format plugin.
#include "platform/CommandId.h"

#include <QIcon>
#include <QString>

namespace xoq {

// The base name of the command's drawing, or nullptr when it has none.
const char* ToolbarIconName(CommandId id);

// The command's drawing at 16 and 24 pixels and at twice those for dense screens. Without a
// drawing, or when it cannot be read (no SVG plugin), a tile with the tooltip's initials.
QIcon ToolbarIcon(CommandId id, const QString& tooltip);

}
