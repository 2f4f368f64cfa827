#include "OutputCommands.h"

#include "app/OutputHooks.h"

namespace xoq {

void RegisterOutputCommands()
{
    COutputHooks& hooks = OutputHooks();
    (void)hooks;
}

}
