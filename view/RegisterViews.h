#pragma once

namespace xoq {
// Registers the four view classes with the main window's view registry; the program and the
// tests call it once before the main window is made.
void RegisterViews();
}
