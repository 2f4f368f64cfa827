#pragma once
// The main window asks a registered creator for each of its four panes; the display layer
// registers its view classes (the shell never includes them).
#include <QWidget>
#include <functional>

namespace xoq {

class CView;

enum class ViewRole { InfoArea, PileList, OverlapView, WaveView };

using ViewCreator = std::function<CView*(QWidget* parent)>;

void RegisterViewClass(ViewRole role, ViewCreator creator);
bool IsViewClassRegistered(ViewRole role);
// A new view of the registered class; the plain base view when none is registered.
CView* CreateViewOfRole(ViewRole role, QWidget* parent);

}
