/*
 * Carries a command number from the user interface to the object that handles it. The chain is
 * asked for anew through m_chain each time, so a change of active view takes effect at the next
 * command. Execute first goes through the same update pass that menus use, then brackets the run
 * with BeginCommand and EndCommand on every target.
 */
#include "CommandRouter.h"

namespace xoq {

std::vector<CCmdTarget*> WindowChain(CCmdTarget* activeView, CCmdTarget* doc, CCmdTarget* frame,
                                     CCmdTarget* app)
{
    std::vector<CCmdTarget*> chain;
    for (CCmdTarget* t : {activeView, doc, frame, app})
        if (t)
            chain.push_back(t);
    return chain;
}

std::vector<CCmdTarget*> CCommandRouter::targets() const
{
    std::vector<CCmdTarget*> t;
    if (m_chain)
        for (CCmdTarget* c : m_chain())
            if (c)
                t.push_back(c);
    return t;
}

void CCommandRouter::Update(CCmdUI& ui) const
{
    const std::vector<CCmdTarget*> chain = targets();
    for (CCmdTarget* t : chain)
        if (t->OnCmdMsg(ui.m_nID, &ui))
            return;
    // No target had an update handler, so the presence of a command handler decides.
    bool handled = false;
    for (CCmdTarget* t : chain)
        handled = handled || t->HasCommandHandler(ui.m_nID);
    ui.Enable(handled);
}

bool CCommandRouter::IsEnabled(CommandId id) const
{
    CCmdUI ui(id);
    Update(ui);
    return ui.m_bEnabled;
}

int CCommandRouter::CheckState(CommandId id) const
{
    CCmdUI ui(id);
    Update(ui);
    return ui.m_nCheck;
}

bool CCommandRouter::Execute(CommandId id) const
{
    if (!IsEnabled(id))
        return false;
    // One copy of the chain serves the whole run, so the targets that got BeginCommand are the
    // ones that get EndCommand, even if the command changes the active view. They end in reverse
    // order, like nested scopes.
    const std::vector<CCmdTarget*> chain = targets();
    for (CCmdTarget* t : chain)
        t->BeginCommand();
    bool ran = false;
    for (CCmdTarget* t : chain)
        if (t->OnCmdMsg(id, nullptr)) {
            ran = true;
            break;
        }
    for (auto t = chain.rbegin(); t != chain.rend(); ++t)
        (*t)->EndCommand();
    return ran;
}

}
