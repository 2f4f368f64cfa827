/*
 * Dispatches command ids to handlers through two tables of id ranges, one for commands and one for
 * update handlers. Registering appends an entry, a single id being a range whose ends are equal,
 * and OnCmdMsg searches the table that its ui argument selects.
 */
#include "CmdTarget.h"

namespace xoq {

bool CCmdTarget::OnCmdMsg(CommandId id, CCmdUI* ui)
{
    // The tables are not mixed: an id with only an update handler still returns false when it is
    // run.
    if (ui) {
        const Entry* e = findUpdate(id);
        if (!e)
            return false;
        e->update(ui);
        return true;
    }
    const Entry* e = findCommand(id);
    if (!e)
        return false;
    // A handler may replace the target's tables (a menu switch); run a copy.
    Handler run = e->run;
    run(id);
    return true;
}

void CCmdTarget::OnCommand(CommandId id, std::function<void()> fn)
{
    m_commands.push_back({id, id, [fn = std::move(fn)](CommandId) { fn(); }, {}});
}

void CCmdTarget::OnCommandRange(CommandId first, CommandId last, Handler fn)
{
    m_commands.push_back({first, last, std::move(fn), {}});
}

void CCmdTarget::OnUpdateCommand(CommandId id, UpdateHandler fn)
{
    m_updates.push_back({id, id, {}, std::move(fn)});
}

void CCmdTarget::OnUpdateCommandRange(CommandId first, CommandId last, UpdateHandler fn)
{
    m_updates.push_back({first, last, {}, std::move(fn)});
}

// The first entry wins, as in a message map.
const CCmdTarget::Entry* CCmdTarget::findCommand(CommandId id) const
{
    // Both ends of a range count, so a single id must be registered before a range that contains
    // it.
    for (const Entry& e : m_commands)
        if (id >= e.first && id <= e.last)
            return &e;
    return nullptr;
}

const CCmdTarget::Entry* CCmdTarget::findUpdate(CommandId id) const
{
    for (const Entry& e : m_updates)
        if (id >= e.first && id <= e.last)
            return &e;
    return nullptr;
}

}
