/*
 * Checks the command tables of two sets, IDR_MAINFRAME and IDR_NONPIT_SET, the parsers of their
 * text format, and the routing of commands along a chain of targets. The table tests compare the
 * shared CCommandTable::Instance() with literal titles, ids and counts, so an edit to a table has
 * to be matched here. The parser tests feed small texts to the Parse functions instead. The router
 * tests build their own targets, whose order in the chain decides which handler answers.
 */
#include "CommandIds.h"
#include "CommandRouter.h"
#include "CommandTable.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace xoq;

namespace {

QStringList topTitles(const std::vector<MenuNode>& menu)
{
    QStringList t;
    for (const MenuNode& n : menu)
        t << n.text;
    return t;
}

// Appends without clearing ids, so one list can gather both sets. Popups and separators add no id
// of their own, but the recursion still goes through a popup's children.
void collectIds(const std::vector<MenuNode>& nodes, QList<CommandId>& ids)
{
    for (const MenuNode& n : nodes) {
        if (n.kind == MenuNode::Item)
            ids << n.id;
        collectIds(n.children, ids);
    }
}

// Searches depth first and returns the first matching item, or nullptr when the id is nowhere in
// the tree. The pointer refers into the caller's nodes and is valid only as long as they are.
const MenuNode* findItem(const std::vector<MenuNode>& nodes, CommandId id)
{
    for (const MenuNode& n : nodes) {
        if (n.kind == MenuNode::Item && n.id == id)
            return &n;
        if (const MenuNode* c = findItem(n.children, id))
            return c;
    }
    return nullptr;
}

}

TEST(CommandTable, BothMenuSetsLoadWithTheirTopMenus)
{
    const CCommandTable& t = CCommandTable::Instance();
    EXPECT_EQ(topTitles(t.Menu(IDR_MAINFRAME)),
              QStringList({"File(&F)", "Edit(&E)", "View(&V)", "Setting(&S)", "Process(&P)", "Tools(T)", "Help(&H)"}));
    EXPECT_EQ(topTitles(t.Menu(IDR_NONPIT_SET)),
              QStringList({"文件(&F)", "编辑(&E)", "查看(&V)", "设置(&S)", "处理(&P)", "工具(&T)", "帮助(&H)"}));
    const MenuNode* spectrum = findItem(t.Menu(IDR_MAINFRAME), ID_AMPLITUDE_SPECTRUM);
    ASSERT_TRUE(spectrum);
    EXPECT_EQ(spectrum->text, "Amplitude  Spectrum\tF2");
    // The single-step commands belong to the default set, the dialogs to the Non-PIT set.
    EXPECT_TRUE(findItem(t.Menu(IDR_MAINFRAME), ID_AMP_INCREASE));
    EXPECT_FALSE(findItem(t.Menu(IDR_MAINFRAME), ID_MAGNIFY));
    EXPECT_TRUE(findItem(t.Menu(IDR_NONPIT_SET), ID_MAGNIFY));
    EXPECT_FALSE(findItem(t.Menu(IDR_NONPIT_SET), ID_AMP_INCREASE));
}

TEST(CommandTable, AcceleratorTablesDifferOnlyInTheProcessingKeys)
{
    const CCommandTable& t = CCommandTable::Instance();
    // One key press with its command in each set: set155 is looked up in IDR_MAINFRAME, set128 in
    // IDR_NONPIT_SET. A 0 means the set does not bind the key.
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        CommandId set155;
        CommandId set128;
    };
    const Case cases[] = {
        {Qt::Key_F5, {}, ID_AMP_INCREASE, ID_MAGNIFY},
        {Qt::Key_F6, {}, ID_AMP_DECREASE, ID_FILTER},
        {Qt::Key_F7, {}, ID_WAVELET_INCREASE, ID_WAVELET},
        {Qt::Key_F8, {}, ID_WAVELET_DECREASE, ID_SMOOTH},
        {Qt::Key_F9, {}, ID_ROTATE_FORWARD, ID_ROTATION},
        {Qt::Key_F10, {}, ID_ROTATE_REVERSE, ID_MACRO_SETTINGS},
        {Qt::Key_F11, {}, 0, ID_BATCH_BY_MACRO},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, ID_PARAMETER_RECOVERY, ID_RECOVER_WAVEFORM},
        {Qt::Key_Z, Qt::ControlModifier, ID_UNDO, ID_UNDO},
        {Qt::Key_1, Qt::AltModifier, ID_SHOW_WAVE_VIEW, ID_SHOW_WAVE_VIEW},
        {Qt::Key_2, Qt::AltModifier, ID_SHOW_OVERLAP_VIEW, ID_SHOW_OVERLAP_VIEW},
        {Qt::Key_O, Qt::AltModifier, ID_OPEN_FILE, ID_OPEN_FILE},
        {Qt::Key_Delete, Qt::ShiftModifier, ID_REMOVE_FILES, ID_REMOVE_FILES},
        {Qt::Key_Delete, Qt::ControlModifier, ID_DELETE_WAVEFORM, ID_DELETE_WAVEFORM},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, ID_STRETCH, ID_STRETCH},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, ID_COMPRESS, ID_COMPRESS},
        {Qt::Key_F1, {}, ID_HELP, ID_HELP},
    };
    for (const Case& c : cases) {
        // A lookup without a match returns 0, so F11 gives 0 in the first table and
        // ID_BATCH_BY_MACRO in the second.
        EXPECT_EQ(MatchAccelerator(t.Accelerators(IDR_MAINFRAME), c.key, c.mods), c.set155) << c.key;
        EXPECT_EQ(MatchAccelerator(t.Accelerators(IDR_NONPIT_SET), c.key, c.mods), c.set128) << c.key;
    }
    // Adding or removing an accelerator changes these counts. The difference of one agrees with
    // F11, the one key above bound in a single set.
    EXPECT_EQ(t.Accelerators(IDR_MAINFRAME).size(), 38u);
    EXPECT_EQ(t.Accelerators(IDR_NONPIT_SET).size(), 39u);
}

TEST(CommandTable, AcceleratorsMatchModifiersAndKeypadExactly)
{
    const auto& table = CCommandTable::Instance().Accelerators(IDR_MAINFRAME);
    // Ctrl with the main keyboard's plus, Alt with the keypad's 1, and extra modifiers
    // name no command.
    EXPECT_EQ(MatchAccelerator(table, Qt::Key_Plus, Qt::ControlModifier), 0);
    EXPECT_EQ(MatchAccelerator(table, Qt::Key_1, Qt::AltModifier | Qt::KeypadModifier), 0);
    EXPECT_EQ(MatchAccelerator(table, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier), 0);
    EXPECT_EQ(MatchAccelerator(table, Qt::Key_F5, Qt::ShiftModifier), 0);
    // A keypad flag on a key where it does not matter is ignored.
    EXPECT_EQ(MatchAccelerator(table, Qt::Key_Delete, Qt::ShiftModifier | Qt::KeypadModifier), ID_REMOVE_FILES);
}

TEST(CommandTable, ToolbarsHoldTheirButtonsInOrder)
{
    const CCommandTable& t = CCommandTable::Instance();
    const std::vector<CommandId>& b155 = t.Toolbar(IDR_MAINFRAME);
    const std::vector<CommandId> head = {ID_OPEN_PROJECT, ID_SAVE_PROJECT, ID_OPEN_FILE, ID_SAVE_FILE, 0};
    // The comparison below reads five entries from begin(), so a shorter toolbar has to stop the
    // test here.
    ASSERT_GE(b155.size(), head.size());
    EXPECT_EQ(std::vector<CommandId>(b155.begin(), b155.begin() + 5), head);
    EXPECT_EQ(b155.back(), ID_AUTO_POWER_SPECTRUM);
    // Zeros separate groups of buttons: six of them and 29 commands make 35 entries.
    EXPECT_EQ(std::count(b155.begin(), b155.end(), 0), 6);
    EXPECT_EQ(b155.size() - 6, 29u);
    const std::vector<CommandId>& b128 = t.Toolbar(IDR_NONPIT_SET);
    EXPECT_EQ(b128.back(), ID_SUMMARY_TABLE);
    EXPECT_EQ(std::count(b128.begin(), b128.end(), ID_ZOOM_AREA), 1);
    EXPECT_EQ(std::count(b155.begin(), b155.end(), ID_ZOOM_AREA), 0);
}

TEST(CommandTable, EveryCommandOfMenusToolbarsAndKeysHasAPrompt)
{
    const CCommandTable& t = CCommandTable::Instance();
    QList<CommandId> ids;
    for (int set : {IDR_MAINFRAME, IDR_NONPIT_SET}) {
        // Both sets go into one list before the prompts are checked. Toolbar zeros are left out
        // because a separator has no prompt.
        collectIds(t.Menu(set), ids);
        for (CommandId id : t.Toolbar(set))
            if (id)
                ids << id;
        for (const Accelerator& a : t.Accelerators(set))
            ids << a.id;
    }
    for (CommandId id : ids)
        EXPECT_FALSE(t.Prompt(id).isEmpty()) << id;
    EXPECT_EQ(t.Prompt(ID_TOGGLE_INFO_AREA), "Show or hide the pile info. area");
    EXPECT_EQ(t.Tooltip(ID_TOGGLE_INFO_AREA), "Toggle pile info.");
    EXPECT_EQ(t.Prompt(ID_RECENT_PILE_FIRST + 2), "Open the pile file");
    EXPECT_EQ(t.Tooltip(ID_AMPLITUDE_SPECTRUM), "Amplitude  Spectrum");
}

// Each text goes to the parser chosen by kind, and a refusal means a false return together with a
// filled error string. The outputs are new for each case, so a duplicate can only come from the
// text itself.
TEST(CommandTable, MalformedTablesAreRefusedWithTheLine)
{
    struct Case {
        const char* text;
        int kind;  // 0 menu, 1 accelerators, 2 toolbar, 3 strings
    };
    const Case cases[] = {
        {"POPUP \"File\"\n  MENUITEM \"Open\", 32777\n", 0},          // no END
        {"END\n", 0},                                                  // END without POPUP
        {"POPUP \"File\"\n  MENUITEM \"Open\"\nEND\n", 0},            // no number
        {"MENUITEM \"Open\", 32777\n", 0},                             // item outside a menu
        {"POPUP \"File\"\n  MENUITEM \"Open\", 70000\nEND\n", 0},     // number too large
        {"Ctrl+Q 32857\nCtrl+Q 32858\n", 1},                           // a key twice
        {"Hyper+Q 32857\n", 1},                                        // unknown modifier
        {"Ctrl+ 32857\n", 1},                                          // no key
        {"32777\nSEP\n", 2},
        {"32777 Open\n", 3},                                           // unquoted
        {"32777 \"a\"\n32777 \"b\"\n", 3},                             // a command twice
    };
    for (const Case& c : cases) {
        QString error;
        // Starts as true so that a kind the switch does not handle fails the test instead of
        // passing as a refusal.
        bool ok = true;
        std::vector<MenuNode> m;
        std::vector<Accelerator> a;
        std::vector<CommandId> b;
        QMap<CommandId, QString> s;
        switch (c.kind) {
        case 0: ok = ParseMenuTable(QString::fromUtf8(c.text), m, &error); break;
        case 1: ok = ParseAcceleratorTable(QString::fromUtf8(c.text), a, &error); break;
        case 2: ok = ParseToolbarTable(QString::fromUtf8(c.text), b, &error); break;
        case 3: ok = ParseStringTable(QString::fromUtf8(c.text), s, &error); break;
        }
        EXPECT_FALSE(ok) << c.text;
        EXPECT_FALSE(error.isEmpty()) << c.text;
    }
}

TEST(CommandTable, MenuTextsKeepTheirEscapes)
{
    std::vector<MenuNode> m;
    QString error;
    // Two levels of escaping meet here. The C++ literal uses up one level of backslashes, so the
    // parser sees a backslash before each inner quote and a backslash followed by t, and has to
    // turn these into a plain quote and a tab. The comment line must add no node.
    ASSERT_TRUE(ParseMenuTable(QStringLiteral("# a comment\nPOPUP \"A(&A)\"\n  MENUITEM \"Say \\\"x\\\"\\tCtrl+X\", 32777\n"
                                              "  MENUITEM SEPARATOR\n  POPUP \"Sub\"\n    MENUITEM \"1\", 32883\n  END\nEND\n"),
                               m, &error))
        << qPrintable(error);
    ASSERT_EQ(m.size(), 1u);
    ASSERT_EQ(m[0].children.size(), 3u);
    EXPECT_EQ(m[0].children[0].text, "Say \"x\"\tCtrl+X");
    EXPECT_EQ(m[0].children[1].kind, MenuNode::Separator);
    EXPECT_EQ(m[0].children[2].children[0].id, 32883);
}

namespace {

// Makes the registration functions callable from the tests and keeps in ran the ids that the
// handlers log, in order.
class Target : public CCmdTarget {
public:
    using CCmdTarget::OnCommand;
    using CCmdTarget::OnCommandRange;
    using CCmdTarget::OnUpdateCommand;
    QList<CommandId> ran;
};

}

// The enabled state comes from the first update handler along the chain, even when it belongs to a
// later target than the one that handles the command. Execute follows that state, so a disabled
// command returns false and runs nothing.
TEST(CommandRouter, TheFirstUpdateHandlerOnTheChainDecides)
{
    Target view, doc, frame;
    doc.OnCommand(100, [&] { doc.ran << 100; });
    doc.OnUpdateCommand(100, [](CCmdUI* ui) { ui->Enable(false); });
    view.OnCommand(100, [&] { view.ran << 100; });
    // The router is given a function that returns the chain. The targets are captured by reference
    // and declared first, so they outlive the router.
    CCommandRouter router([&] { return std::vector<CCmdTarget*>{&view, &doc, &frame}; });
    // The view handles it, but the document's update handler disables it: never run.
    EXPECT_FALSE(router.IsEnabled(100));
    EXPECT_FALSE(router.Execute(100));
    EXPECT_TRUE(view.ran.isEmpty());

    // The view's update handler now comes before the document's, whose Enable(false) no longer
    // counts. The view also runs the command first, so the document's handler stays unused.
    view.OnUpdateCommand(100, [](CCmdUI* ui) { ui->Enable(true); ui->SetCheck(1); });
    EXPECT_TRUE(router.IsEnabled(100));
    EXPECT_EQ(router.CheckState(100), 1);
    EXPECT_TRUE(router.Execute(100));
    EXPECT_EQ(view.ran, QList<CommandId>{100});
    EXPECT_TRUE(doc.ran.isEmpty());
}

// With no update handler, having a command handler is what enables a command. The range 200 to 203
// includes its upper end, so 203 runs and 204 is unknown. The handler receives the actual id,
// which lets doc log 203.
TEST(CommandRouter, WithoutUpdateHandlerACommandIsEnabledWhenHandled)
{
    Target view, doc;
    doc.OnCommandRange(200, 203, [&](CommandId id) { doc.ran << id; });
    CCommandRouter router([&] { return std::vector<CCmdTarget*>{&view, &doc}; });
    EXPECT_TRUE(router.IsEnabled(202));
    EXPECT_FALSE(router.IsEnabled(204));
    EXPECT_TRUE(router.Execute(203));
    EXPECT_FALSE(router.Execute(204));
    EXPECT_EQ(doc.ran, QList<CommandId>{203});
    // A chain without the document (a view alone) knows nothing of it.
    CCommandRouter alone([&] { return std::vector<CCmdTarget*>{&view, nullptr}; });
    EXPECT_FALSE(alone.IsEnabled(202));
}
