/*
 * Turns the text tables in the resources into menus, accelerators, toolbars and strings, and
 * answers lookups in them. Load reads each file and hands its text to one parser; the parsers
 * share tableLines, readQuoted and readId, and stop at the first malformed line with its number in
 * the error. Instance loads everything on first use and keeps it for the life of the program. The
 * parsers clear their output first but leave what they had read so far when they fail, so a result
 * counts only after true.
 */
#include "CommandTable.h"

#include "CommandIds.h"

#include <QFile>
#include <QStringList>
#include <functional>

namespace xoq {
namespace {

QString lineError(int n, const QString& what)
{
    return QStringLiteral("line %1: %2").arg(n).arg(what);
}

// Lines without their comments and blanks, with their 1-based numbers.
std::vector<std::pair<int, QString>> tableLines(const QString& text)
{
    std::vector<std::pair<int, QString>> out;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also drops the carriage return of a CRLF file. A # starts a comment only at the
        // beginning of a line; further on it is part of the text.
        const QString t = lines[i].trimmed();
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        // Skipped lines still count, so error messages give the line as an editor shows it.
        out.emplace_back(i + 1, t);
    }
    return out;
}

// A quoted text at the start of s, with \t, \n, \" and \\ escapes; pos moves past it.
bool readQuoted(const QString& s, qsizetype& pos, QString& out)
{
    // Returns false when there is no opening or no closing quote; pos and out may have changed by
    // then, so callers give up on the line.
    if (pos >= s.size() || s[pos] != u'"')
        return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        const QChar c = s[pos];
        if (c == u'"') {
            ++pos;
            return true;
        }
        if (c == u'\\' && pos + 1 < s.size()) {
            const QChar e = s[++pos];
            // After a backslash, t and n become a tab and a line break; any other character stands
            // for itself, which covers the quote and the backslash.
            out += e == u't' ? QChar(u'\t') : e == u'n' ? QChar(u'\n') : e;
            continue;
        }
        out += c;
    }
    return false;
}

bool readId(const QString& s, CommandId& id)
{
    bool ok = false;
    const uint v = s.trimmed().toUInt(&ok);
    // 0 is refused because it means a separator in toolbars and no match in MatchAccelerator. On
    // failure id keeps its value.
    if (!ok || v == 0 || v > 0xFFFF)
        return false;
    id = CommandId(v);
    return true;
}

QString readResource(const QString& path, bool* ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(f.readAll()) : QString();
}

}

bool ParseMenuTable(const QString& text, std::vector<MenuNode>& menus, QString* error)
{
    menus.clear();
    // The top of the stack is the list that receives the next node: the menu bar at the bottom,
    // then the children of each open POPUP. A size below 2 therefore means that no popup is open.
    std::vector<std::vector<MenuNode>*> stack{&menus};
    for (const auto& [n, line] : tableLines(text)) {
        if (line == u"END") {
            if (stack.size() < 2) {
                *error = lineError(n, QStringLiteral("END without POPUP"));
                return false;
            }
            stack.pop_back();
            continue;
        }
        if (line == u"MENUITEM SEPARATOR") {
            if (stack.size() < 2) {
                *error = lineError(n, QStringLiteral("separator outside a menu"));
                return false;
            }
            stack.back()->push_back({MenuNode::Separator, {}, 0, {}});
            continue;
        }
        const bool popup = line.startsWith(u"POPUP ");
        const bool item = line.startsWith(u"MENUITEM ");
        if (!popup && !item) {
            *error = lineError(n, QStringLiteral("unknown line"));
            return false;
        }
        // Skips the keyword with its blank: 6 characters for POPUP, 9 for MENUITEM.
        qsizetype pos = popup ? 6 : 9;
        while (pos < line.size() && line[pos] == u' ')
            ++pos;
        MenuNode node;
        if (!readQuoted(line, pos, node.text)) {
            *error = lineError(n, QStringLiteral("text expected"));
            return false;
        }
        if (popup) {
            if (!line.mid(pos).trimmed().isEmpty()) {
                *error = lineError(n, QStringLiteral("text after the popup's name"));
                return false;
            }
            node.kind = MenuNode::Popup;
            stack.back()->push_back(node);
            // The pointer leads into a node inside the parent's vector. It stays valid because the
            // parent list gets no further nodes until END has popped this one; adding to a list
            // lower in the stack could move the node and leave the pointer dangling.
            stack.push_back(&stack.back()->back().children);
            continue;
        }
        QString rest = line.mid(pos).trimmed();
        // What follows the text must be a comma and a number, so a line such as MENUITEM "Open",
        // 57601 gives the id 57601.
        if (!rest.startsWith(u',') || !readId(rest.mid(1), node.id)) {
            *error = lineError(n, QStringLiteral("command number expected"));
            return false;
        }
        if (stack.size() < 2) {
            *error = lineError(n, QStringLiteral("item outside a menu"));
            return false;
        }
        node.kind = MenuNode::Item;
        stack.back()->push_back(node);
    }
    // Only the menu bar may be left; the message has no line number because the missing END shows
    // only at the end of the text.
    if (stack.size() != 1) {
        *error = QStringLiteral("POPUP without END");
        return false;
    }
    return true;
}

bool ParseKeyName(const QString& name, Accelerator& acc)
{
    // Everything but the id is reset, so an accelerator can be reused for another name.
    acc.modifiers = {};
    acc.keypad = false;
    acc.key = 0;
    const QStringList parts = name.split(u'+');
    // All parts but the last are modifiers: Ctrl+Shift+Z splits into Ctrl, Shift and the key Z.
    // Names are case-sensitive.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == u"Ctrl")
            acc.modifiers |= Qt::ControlModifier;
        else if (parts[i] == u"Shift")
            acc.modifiers |= Qt::ShiftModifier;
        else if (parts[i] == u"Alt")
            acc.modifiers |= Qt::AltModifier;
        else
            return false;
    }
    const QString k = parts.last();
    // Qt numbers letters, digits and function keys consecutively, so an offset is enough: B is
    // Key_A + 1, and F10 is Key_F1 + 10 - 1. A lone F is caught here as a letter, and toInt gives
    // 0 for a non-number such as Fx, which fails the range check below.
    if (k.size() == 1 && k[0] >= u'A' && k[0] <= u'Z')
        acc.key = Qt::Key_A + (k[0].unicode() - u'A');
    else if (k.size() == 1 && k[0] >= u'0' && k[0] <= u'9')
        acc.key = Qt::Key_0 + (k[0].unicode() - u'0');
    else if (k.size() >= 2 && k[0] == u'F' && k.mid(1).toInt() >= 1 && k.mid(1).toInt() <= 24)
        acc.key = Qt::Key_F1 + k.mid(1).toInt() - 1;
    else if (k == u"Delete")
        acc.key = Qt::Key_Delete;
    else if (k == u"Insert")
        acc.key = Qt::Key_Insert;
    else if (k == u"Space")
        acc.key = Qt::Key_Space;
    else if (k == u"NumPlus") {
        // Qt uses the same key code for both plus keys, so the keypad flag has to tell them apart.
        acc.key = Qt::Key_Plus;
        acc.keypad = true;
    } else if (k == u"NumMinus") {
        acc.key = Qt::Key_Minus;
        acc.keypad = true;
    } else
        return false;
    return true;
}

bool ParseAcceleratorTable(const QString& text, std::vector<Accelerator>& table, QString* error)
{
    table.clear();
    for (const auto& [n, line] : tableLines(text)) {
        // The key name and the number are separated by blanks, so the name itself cannot contain
        // one; the space bar is written as Space.
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        Accelerator acc;
        if (f.size() != 2 || !ParseKeyName(f[0], acc) || !readId(f[1], acc.id)) {
            *error = lineError(n, QStringLiteral("key and command number expected"));
            return false;
        }
        // MatchAccelerator returns the first match, so a second row for the same key, modifiers
        // and keypad flag could not be reached and is rejected.
        for (const Accelerator& a : table)
            if (a.key == acc.key && a.modifiers == acc.modifiers && a.keypad == acc.keypad) {
                *error = lineError(n, QStringLiteral("key given twice"));
                return false;
            }
        table.push_back(acc);
    }
    return true;
}

bool ParseToolbarTable(const QString& text, std::vector<CommandId>& buttons, QString* error)
{
    buttons.clear();
    for (const auto& [n, line] : tableLines(text)) {
        CommandId id = 0;
        if (line == u"SEPARATOR")
            buttons.push_back(0);
        else if (readId(line, id))
            buttons.push_back(id);
        else {
            *error = lineError(n, QStringLiteral("command number or SEPARATOR expected"));
            return false;
        }
    }
    return true;
}

bool ParseStringTable(const QString& text, QMap<CommandId, QString>& strings, QString* error)
{
    strings.clear();
    for (const auto& [n, line] : tableLines(text)) {
        // The first blank ends the number; more blanks may stand before the quote. Without a blank
        // sp is -1, and the check below refuses the line before using it.
        const qsizetype sp = line.indexOf(u' ');
        CommandId id = 0;
        qsizetype pos = sp + 1;
        while (pos < line.size() && line[pos] == u' ')
            ++pos;
        QString s;
        if (sp < 0 || !readId(line.left(sp), id) || !readQuoted(line, pos, s) || !line.mid(pos).trimmed().isEmpty()) {
            *error = lineError(n, QStringLiteral("command number and quoted text expected"));
            return false;
        }
        if (strings.contains(id)) {
            *error = lineError(n, QStringLiteral("command given twice"));
            return false;
        }
        strings.insert(id, s);
    }
    return true;
}

CommandId MatchAccelerator(const std::vector<Accelerator>& table, int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Qt reports the keypad as a modifier as well; it is masked out here, or the exact comparison
    // with the table's modifiers would fail for keypad keys.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // For other keys the origin is ignored, so Delete matches from either block. Digits parsed
    // from a table have keypad false, so 1 on the keypad does not trigger Alt+1.
    const bool keypadMatters = (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Plus || key == Qt::Key_Minus;
    for (const Accelerator& a : table) {
        if (a.key != key || a.modifiers != mods)
            continue;
        if (keypadMatters && a.keypad != keypad)
            continue;
        return a.id;
    }
    return 0;
}

const CCommandTable& CCommandTable::Instance()
{
    // The static is built on the first call only. A failed load is logged and the program goes on
    // with the tables read before the failure; later ones stay empty.
    static const CCommandTable table = [] {
        CCommandTable t;
        QString error;
        if (!t.Load(QStringLiteral(":/menus/"), &error))
            qWarning("command tables: %s", qPrintable(error));
        return t;
    }();
    return table;
}

bool CCommandTable::Load(const QString& prefix, QString* error)
{
    // Pairs a file with the parser and member it fills. The lambdas capture this, which is sound
    // because the jobs do not outlive the call.
    struct Job {
        const char* file;
        std::function<bool(const QString&, QString*)> parse;
    };
    const Job jobs[] = {
        {"menu155_eng.txt", [this](const QString& t, QString* e) { return ParseMenuTable(t, m_menu155, e); }},
        {"menu128_chs.txt", [this](const QString& t, QString* e) { return ParseMenuTable(t, m_menu128, e); }},
        {"accel155.txt", [this](const QString& t, QString* e) { return ParseAcceleratorTable(t, m_accel155, e); }},
        {"accel128.txt", [this](const QString& t, QString* e) { return ParseAcceleratorTable(t, m_accel128, e); }},
        {"toolbar155_eng.txt", [this](const QString& t, QString* e) { return ParseToolbarTable(t, m_toolbar155, e); }},
        {"toolbar128_chs.txt", [this](const QString& t, QString* e) { return ParseToolbarTable(t, m_toolbar128, e); }},
        {"strings_eng.txt", [this](const QString& t, QString* e) { return ParseStringTable(t, m_strings, e); }},
    };
    for (const Job& j : jobs) {
        bool ok = false;
        const QString path = prefix + QLatin1String(j.file);
        const QString text = readResource(path, &ok);
        QString e;
        // An unreadable file is an error, but an empty one parses to an empty table.
        if (!ok) {
            *error = QStringLiteral("%1 cannot be read").arg(path);
            return false;
        }
        if (!j.parse(text, &e)) {
            *error = path + QStringLiteral(", ") + e;
            return false;
        }
    }
    return true;
}

const std::vector<MenuNode>& CCommandTable::Menu(int set) const
{
    return set == IDR_NONPIT_SET ? m_menu128 : m_menu155;
}

const std::vector<Accelerator>& CCommandTable::Accelerators(int set) const
{
    return set == IDR_NONPIT_SET ? m_accel128 : m_accel155;
}

const std::vector<CommandId>& CCommandTable::Toolbar(int set) const
{
    return set == IDR_NONPIT_SET ? m_toolbar128 : m_toolbar155;
}

QString CCommandTable::Prompt(CommandId id) const
{
    // An entry such as "Open a file\nOpen" gives the prompt "Open a file" and the tooltip "Open".
    // Without a line break the whole text is the prompt; an unknown id gives an empty one.
    return m_strings.value(id).section(u'\n', 0, 0);
}

QString CCommandTable::Tooltip(CommandId id) const
{
    const QString s = m_strings.value(id);
    const qsizetype nl = s.indexOf(u'\n');
    // Only the first break separates, so the tooltip keeps any later ones. An entry without a
    // break has no tooltip.
    return nl < 0 ? QString() : s.mid(nl + 1);
}

}
