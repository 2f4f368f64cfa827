/*
 * Holds the one hook table that installer and callers share.
 */
#include "OutputHooks.h"

namespace xoq {

COutputHooks& OutputHooks()
{
    static COutputHooks hooks;
    return hooks;
}

}
