#pragma once
// Command targets: each keeps a table of the commands it handles and of the update handlers
// that enable and tick them, the way the framework's message maps do.
#include "platform/CommandId.h"

#include <QString>
#include <functional>
#include <vector>

namespace xoq {

// The state an update handler decides for one command.
class CCmdUI {
public:
    explicit CCmdUI(CommandId id) : m_nID(id) {}

    void Enable(bool on = true)
    {
        m_bEnabled = on;
        m_bEnableChanged = true;
    }
    // 0 unticked, 1 ticked.
    void SetCheck(int check = 1)
    {
        m_nCheck = check;
        m_bCheckChanged = true;
    }
    void SetText(const QString& text)
    {
        m_strText = text;
        m_bTextChanged = true;
    }

    CommandId m_nID;
    bool m_bEnabled = true;
    int m_nCheck = 0;
    QString m_strText;
    bool m_bEnableChanged = false;
    bool m_bCheckChanged = false;
    bool m_bTextChanged = false;
};

class CCmdTarget {
public:
    using Handler = std::function<void(CommandId)>;
    using UpdateHandler = std::function<void(CCmdUI*)>;

    virtual ~CCmdTarget() = default;

    // Offers a command to this target: with ui == nullptr the command handler runs, otherwise
    // the update handler fills ui. True when this target has such an entry.
    virtual bool OnCmdMsg(CommandId id, CCmdUI* ui);
    bool HasCommandHandler(CommandId id) const { return findCommand(id) != nullptr; }
    bool HasUpdateHandler(CommandId id) const { return findUpdate(id) != nullptr; }
    // Told before and after a command runs through a chain this target is on, whichever
    // target runs it: a target that keeps others up to date tells them once, at the end.
    virtual void BeginCommand() {}
    virtual void EndCommand() {}

protected:
    void OnCommand(CommandId id, std::function<void()> fn);
    void OnCommandRange(CommandId first, CommandId last, Handler fn);
    void OnUpdateCommand(CommandId id, UpdateHandler fn);
    void OnUpdateCommandRange(CommandId first, CommandId last, UpdateHandler fn);

private:
    struct Entry {
        CommandId first;
        CommandId last;
        Handler run;
        UpdateHandler update;
    };
    const Entry* findCommand(CommandId id) const;
    const Entry* findUpdate(CommandId id) const;

    std::vector<Entry> m_commands;
    std::vector<Entry> m_updates;
};

// One command of a handler that is no routed command (a click, a drop, an edit of a row) on
// target: it begins and ends there as a routed command does.
class CCommandScope {
public:
    explicit CCommandScope(CCmdTarget& target) : m_target(target) { m_target.BeginCommand(); }
    ~CCommandScope() { m_target.EndCommand(); }
    CCommandScope(const CCommandScope&) = delete;
    CCommandScope& operator=(const CCommandScope&) = delete;

private:
    CCmdTarget& m_target;
};

}
