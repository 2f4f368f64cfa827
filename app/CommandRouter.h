#pragma once
// Offers a command along a chain of targets (the active view, the document, the main window,
// the application): the first update handler on the chain decides enabling and ticking;
// without one, a command is enabled exactly when some target handles it. A command is never
// run while its update says it is disabled.
#include "CmdTarget.h"

#include <functional>
#include <vector>

namespace xoq {

class CCommandRouter {
public:
    using Chain = std::function<std::vector<CCmdTarget*>()>;

    CCommandRouter() = default;
    explicit CCommandRouter(Chain chain) : m_chain(std::move(chain)) {}
    void SetChain(Chain chain) { m_chain = std::move(chain); }

    void Update(CCmdUI& ui) const;
    bool IsEnabled(CommandId id) const;
    // The tick an update handler gives the command (0 without one).
    int CheckState(CommandId id) const;
    // True when the command was enabled and a target ran it.
    bool Execute(CommandId id) const;

private:
    std::vector<CCmdTarget*> targets() const;
    Chain m_chain;
};

// The main window's chain: the active view's target, the document, the main window, the
// application; those that are missing are left out.
std::vector<CCmdTarget*> WindowChain(CCmdTarget* activeView, CCmdTarget* doc, CCmdTarget* frame,
                                     CCmdTarget* app);

}
