/*
 * Keeps one creator per pane role in a process-wide map; registering a role again replaces its
 * creator, and views made earlier stay.
 */
#include "ViewRegistry.h"

#include "View.h"

#include <map>

namespace xoq {
namespace {
std::map<ViewRole, ViewCreator>& creators()
{
    static std::map<ViewRole, ViewCreator> c;
    return c;
}
}

void RegisterViewClass(ViewRole role, ViewCreator creator)
{
    creators()[role] = std::move(creator);
}

bool IsViewClassRegistered(ViewRole role)
{
    return creators().count(role) != 0;
}

CView* CreateViewOfRole(ViewRole role, QWidget* parent)
{
    auto it = creators().find(role);
    // A creator that returns null also falls through to the base view.
    if (it != creators().end())
        if (CView* v = it->second(parent))
            return v;
    return new CView(parent);
}

}
