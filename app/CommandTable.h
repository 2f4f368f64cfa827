#pragma once
// The menus, accelerator tables, toolbars and command strings of the two command sets, read
// from the data tables in the resources (":/menus/...").
#include "platform/CommandId.h"

#include <QMap>
#include <QString>
#include <Qt>
#include <vector>

namespace xoq {

struct MenuNode {
    enum Kind { Popup, Item, Separator };
    Kind kind = Item;
    QString text;  // "\t" separates the shortcut text
    CommandId id = 0;
    std::vector<MenuNode> children;
};

struct Accelerator {
    int key = 0;  // Qt::Key
    Qt::KeyboardModifiers modifiers;  // Ctrl, Shift, Alt only
    bool keypad = false;  // the numeric keypad's key
    CommandId id = 0;
};

// Parsers of the table texts; false with a line number in *error on a malformed line.
bool ParseMenuTable(const QString& text, std::vector<MenuNode>& menus, QString* error);
bool ParseAcceleratorTable(const QString& text, std::vector<Accelerator>& table, QString* error);
// Toolbar buttons in order; 0 stands for a separator.
bool ParseToolbarTable(const QString& text, std::vector<CommandId>& buttons, QString* error);
bool ParseStringTable(const QString& text, QMap<CommandId, QString>& strings, QString* error);
// "Ctrl+Shift+Z", "Alt+1", "F10", "Shift+Delete", "Ctrl+NumPlus".
bool ParseKeyName(const QString& name, Accelerator& acc);

// The command of the table that the key press names, or 0. Modifiers must match exactly;
// digits, plus and minus must also match in coming from the keypad or not.
CommandId MatchAccelerator(const std::vector<Accelerator>& table, int key, Qt::KeyboardModifiers modifiers);

class CCommandTable {
public:
    // The tables of the program, read once from the resources.
    static const CCommandTable& Instance();

    // Reads every table below prefix (":/menus/"); false with a message on the first failure.
    bool Load(const QString& prefix, QString* error);

    // set is IDR_MAINFRAME (155) or IDR_NONPIT_SET (128).
    const std::vector<MenuNode>& Menu(int set) const;
    const std::vector<Accelerator>& Accelerators(int set) const;
    const std::vector<CommandId>& Toolbar(int set) const;
    // The string-table entry: the status-bar prompt before the line break, the tooltip after it.
    QString Prompt(CommandId id) const;
    QString Tooltip(CommandId id) const;
    bool HasString(CommandId id) const { return m_strings.contains(id); }

private:
    std::vector<MenuNode> m_menu155, m_menu128;
    std::vector<Accelerator> m_accel155, m_accel128;
    std::vector<CommandId> m_toolbar155, m_toolbar128;
    QMap<CommandId, QString> m_strings;
};

}
