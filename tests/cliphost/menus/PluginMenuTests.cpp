/*
 * Tests how the program hosts the menu handlers of popup-modifier plug-ins, with the lab plug-in's
 * two scripted modifiers as the plug-ins. Command ids are handed out from 4096 in call order
 * across modifiers, and separators take an index too. Choices, character lookups, highlights and
 * the final close are routed back as codes 30, 60, 80/90 and 70, which the lab logs. Other cases
 * cover flag conversion, items removed or changed, submenus released inside the plug-in's own
 * callbacks, modifiers that throw, and calls from another thread. Each test must leave as many
 * live handlers as it found and no registered handlers or targets.
 */
#include "cliphost/menus/MenuLab.h"

#include "cliphost/menus/PluginMenus.h"
#include "cliphost/menus/PopupModifierTarget.h"
#include "wnd/menu/MenuModel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kInsert = QuiboMenuHandler::INSERT_ITEM;
constexpr int kAppend = QuiboMenuHandler::APPEND_ITEM;
constexpr int kAppendSubmenu = QuiboMenuHandler::APPEND_SUBMENU;

// The plug-in menus start and end closed; every handler made is deleted.
class PluginMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lab.loaded());
        closePluginMenus();
        // Records the handlers alive before the test, so TearDown compares a difference and
        // earlier leftovers do not count.
        m_balance = QuiboMenuHandlerI::createdCount() - QuiboMenuHandlerI::deletedCount();
    }

    void TearDown() override
    {
        resetPluginMenuHandlers();
        closePluginMenus();
        // Every handler created during the test must be deleted by now.
        EXPECT_EQ(QuiboMenuHandlerI::createdCount() - QuiboMenuHandlerI::deletedCount(), m_balance);
        EXPECT_EQ(pluginMenuHandlerCount(), 0);
        EXPECT_EQ(pluginMenuTargetCount(), 0);
    }

    // The command id of the item with the text, 0 when none.
    static uint32_t commandOf(const MenuModel& menu, const char* text)
    {
        for (int i = 0; i < menu.count(); ++i) {
            if (menu.itemAt(i)->text.getValueSafe() == std::string(text))
                return menu.itemAt(i)->id;
        }
        return 0;
    }

    static std::vector<std::string> texts(const MenuModel& menu)
    {
        std::vector<std::string> all;
        for (int i = 0; i < menu.count(); ++i)
            all.push_back(menu.itemAt(i)->isSeparator() ? "-" : menu.itemAt(i)->text.getValueSafe());
        return all;
    }

    // The menu-closed codes, by handler: every handler at most once.
    std::vector<void*> closedHandlers()
    {
        std::vector<void*> handlers;
        // Code 70 is the menu-closed code; each event carries the handler it was sent to.
        for (const MenuLabEvent& event : lab.events(70))
            handlers.push_back(event.handler);
        return handlers;
    }

    MenuLab lab;
    MenuModel model;

private:
    int m_balance = 0;
};

// A target of the tests' own that records what reaches it.
class RecordingTarget : public QuiboMenuTarget
{
public:
    explicit RecordingTarget(std::vector<std::string>* record) : m_record(record) {}
    void itemChosen(int id) override { m_record->push_back("chosen " + std::to_string(id)); }
    void menuClosed(QuiboMenuHandler*) override { m_record->push_back("closed"); }

private:
    std::vector<std::string>* m_record;
};

// Works on a copy: after sorting, equal pointers sit side by side, so {p, q, p} sorts to {p, p, q}
// and adjacent_find reports a duplicate.
bool allDifferent(std::vector<void*> values)
{
    std::sort(values.begin(), values.end());
    return std::adjacent_find(values.begin(), values.end()) == values.end();
}

}

TEST_F(PluginMenuTest, TwoModifiersGetIdsInCallOrderAndAChoiceReachesItsPlugin)
{
    lab.script(0, labBuild({labItem(kInsert, 1, "a1"), labItem(kInsert, 2, "a2"), labItem(kInsert, 3, "a3")}));
    lab.script(1, labBuild({labItem(kInsert, 11, "b1"), labItem(kInsert, 12, "b2"), labItem(kInsert, 13, "b3")}));
    model.appendItem(2048, "history row");

    // Six items in all, three from each modifier; the program's own row is not counted.
    EXPECT_EQ(addPopupModifierItems(&model, 1, 0), 6);

    // Each inserted at the top: the last one first.
    EXPECT_EQ(texts(model), (std::vector<std::string>{"b3", "b2", "b1", "a3", "a2", "a1", "history row"}));
    // Modifier 0 is asked first, so a1 to a3 take 4096 to 4098 and b1 to b3 take 4099 to 4101,
    // whatever their position in the menu.
    const char* order[] = {"a1", "a2", "a3", "b1", "b2", "b3"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(commandOf(model, order[i]), static_cast<uint32_t>(4096 + i)) << order[i];
    const std::vector<MenuLabEvent> built = lab.events(20);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0].modifier, 0);
    EXPECT_EQ(built[0].a, 1) << "countTopItems";
    EXPECT_EQ(built[0].b, 0) << "traySubmenu";

    // 4100 is 4096 + 4, the fifth id handed out, which is b2 with modifier 1's id 12.
    EXPECT_EQ(dispatchPluginMenuCommand(4100), 1);
    const std::vector<MenuLabEvent> chosen = lab.events(30);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].modifier, 1);
    EXPECT_EQ(chosen[0].id, 12);
    // 4102 is one past the last id handed out.
    EXPECT_EQ(dispatchPluginMenuCommand(4102), 0) << "nobody's";
    // 2048 lies below 4096, in the program's own range.
    EXPECT_EQ(dispatchPluginMenuCommand(2048), 0) << "the program's";
}

TEST_F(PluginMenuTest, AModifierLettingAnExceptionOutCostsOnlyThatCall)
{
    for (const int code : {20, 30, 40, 60, 70}) {
        SCOPED_TRACE(code);
        lab.reset();
        MenuLabScript thrower = labBuild({labItem(kInsert, 1, "a1")});
        // The thrower lets an exception out after handling this code; the loop tries each code the
        // test sends it.
        thrower.throwAfter = code;
        lab.script(0, thrower);
        lab.script(1, labBuild({labItem(kInsert, 11, "b1")}));
        MenuModel menu;

        EXPECT_EQ(addPopupModifierItems(&menu, 1, 0), 2);
        int width = 0;
        int height = 0;
        // Measuring 4096 sends code 40, and choosing it sends code 30, both to modifier 0 only
        // because it owns that item.
        EXPECT_TRUE(measurePluginMenuItem(4096, &width, &height));
        EXPECT_EQ(dispatchPluginMenuCommand(4096), 1);
        // Neither script sets a mnemonic character, so nobody claims 'x'; both modifiers are still
        // asked with code 60.
        EXPECT_EQ(pluginMenuCommandForChar('x'), -1);
        closePluginMenus();
        // The expected sequence is the same whichever code threw, so an exception neither stops
        // later codes to the thrower nor skips the other modifier.
        EXPECT_EQ(lab.codes(), "0:20 1:20 0:40 0:30 0:60 1:60 0:70 1:70");
    }
}

TEST_F(PluginMenuTest, TheTrayMenuSendsCode10AndItemsAppendedDoNotCountAtTheTop)
{
    lab.script(0, labBuild({labItem(kAppend, 1, "tray item")}));
    addTrayPopupModifierItems(&model);
    // The tray menu sends code 10, not 20, to both modifiers.
    EXPECT_EQ(lab.codes(), "0:10 1:10");
    EXPECT_EQ(texts(model), std::vector<std::string>{"tray item"});
    closePluginMenus();
    model.appendItem(1, "x");
    // The return counts only items placed at the top; this script's single item is appended, so
    // the answer is 0.
    EXPECT_EQ(addPopupModifierItems(&model, 0, 1), 0);
}

TEST_F(PluginMenuTest, ASeparatorUsesUpACommandIndex)
{
    // Flag 0x800 makes the first step a separator (MF_SEPARATOR).
    lab.script(0, labBuild({labItem(kAppend, 1, "", 0x800), labItem(kAppend, 2, "after")}));
    addPopupModifierItems(&model, 0, 0);
    ASSERT_EQ(model.count(), 2);
    EXPECT_TRUE(model.itemAt(0)->isSeparator());
    EXPECT_EQ(model.itemAt(0)->id, 0u);
    // The separator has id 0 yet used up 4096, so "after" gets 4097.
    EXPECT_EQ(commandOf(model, "after"), 4097u);
}

TEST_F(PluginMenuTest, AnArgumentPassedAsANullElementReadsAsAbsent)
{
    // Each step passes one element of its parameter array as null; the
    // handler reads that argument as 0 or null and goes on.
    auto nulled = [](MenuLabStep step, int param) {
        step.nullParam = param;
        return step;
    };
    const MenuLabStep one = labItem(kAppend, 1, "one");
    const MenuLabStep sub = labSubmenu(kAppendSubmenu, "sub", 0);
    int entryHandle = 0;
    const MenuLabStep entry = labEntryItem(2, &entryHandle, "key");
    struct Case
    {
        const char* what;
        MenuLabStep step;
        std::vector<std::string> texts;
    };
    // Parameter positions follow the case names: codes 10, 30 and 50 take flags, id and text at 0
    // to 2; codes 20 and 40 take the text at 0; 60 the id; 70 the handler; 80 the id, entry and
    // key. For example, "50 without id" reads id 0, matches no item, and leaves "one" unchanged.
    const Case cases[] = {
        {"10 without flags", nulled(labItem(kInsert, 2, "two", 0x800), 0), {"two", "one"}},
        {"10 without id", nulled(labItem(kInsert, 2, "two"), 1), {"two", "one"}},
        {"10 without text", nulled(labItem(kInsert, 2, "two"), 2), {"", "one"}},
        {"30 without text", nulled(labItem(kAppend, 2, "two"), 2), {"one", ""}},
        {"50 without flags", nulled(labItem(QuiboMenuHandler::SET_ITEM, 1, "changed", 0x800), 0), {"changed"}},
        {"50 without id", nulled(labItem(QuiboMenuHandler::SET_ITEM, 1, "changed"), 1), {"one"}},
        {"50 without text", nulled(labItem(QuiboMenuHandler::SET_ITEM, 1, "changed"), 2), {""}},
        {"20 without text", nulled(labSubmenu(QuiboMenuHandler::INSERT_SUBMENU, "sub", 1), 0), {"", "one"}},
        {"40 without text", nulled(labSubmenu(kAppendSubmenu, "sub", 1), 0), {"one", ""}},
        {"60 without id", nulled(labItem(QuiboMenuHandler::REMOVE_ITEM, 1, ""), 0), {"one"}},
        {"70 without handler", nulled(labRelease(0), 0), {"one", "sub"}},
        {"80 without id", nulled(entry, 0), {"one"}},
        {"80 without entry", nulled(entry, 1), {"one"}},
        {"80 without key", nulled(entry, 2), {"one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closePluginMenus();
        MenuModel menu;
        // A release needs a submenu in slot 0 first, so those scripts also append "sub".
        const bool releases = c.step.code == QuiboMenuHandler::RELEASE;
        lab.script(0, releases ? labBuild({one, sub, c.step}) : labBuild({one, c.step}));
        addPopupModifierItems(&menu, 0, 0);
        EXPECT_EQ(texts(menu), c.texts);
        // Each case is built on a fresh close and a fresh menu so that ids and handlers do not
        // carry over.
        resetPluginMenuHandlers();
    }
}

TEST_F(PluginMenuTest, FlagsAreMaskedAndConverted)
{
    struct Case
    {
        int flags;
        uint32_t itemFlags;
        bool ownerDrawn;
        bool separator;
    };
    // Each row gives the plug-in's flags and the item flags, owner drawing and separator state
    // expected from them.
    const Case cases[] = {
        {0, 0, false, false},
        {0x1, kMenuItemGrayed, false, false},
        {0x2, kMenuItemDisabled, false, false},
        {0x8, kMenuItemChecked, false, false},
        {0x100, 0, true, false},
        {0x80000, kMenuItemOwnAlpha, true, false},
        {0x800, 0, false, true},
        // MF_BITMAP, MF_POPUP, MF_MENUBARBREAK, MF_HILITE, MF_DEFAULT and
        // MF_RIGHTJUSTIFY are not taken.
        {0x4 | 0x10 | 0x20 | 0x80 | 0x1000 | 0x4000, 0, false, false},
        {~0x800, kMenuItemGrayed | kMenuItemDisabled | kMenuItemChecked | kMenuItemOwnAlpha, true, false},
    };
    std::vector<std::string> record;
    // The recording target is registered so that a top-level handler can be made for it without
    // any plug-in.
    auto* target = new RecordingTarget(&record);
    registerMenuTarget(target);
    QuiboMenuHandlerI* handler = addTopLevelMenuHandler(target, &model);
    ASSERT_NE(handler, nullptr);
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ++id;
        const char* text = "item";
        ASSERT_EQ(dispatchCallNoResult(handler, kAppend, c.flags, id, text), 1);
        const MenuItem* added = model.itemAt(model.count() - 1);
        EXPECT_EQ(added->isSeparator(), c.separator);
        if (!c.separator) {
            EXPECT_EQ(added->flags, c.itemFlags);
            EXPECT_EQ(added->ownerDrawn, c.ownerDrawn);
        }
        // Code 50 on a text item: the same conversion, and the separator
        // flag makes it one.
        const uint32_t command = static_cast<uint32_t>(4096 + id - 1);
        if (!c.separator) {
            ASSERT_EQ(dispatchCallNoResult(handler, QuiboMenuHandler::SET_ITEM, c.flags, id, "changed"), 1);
            const MenuItem* changed = model.findById(command);
            ASSERT_NE(changed, nullptr);
            EXPECT_EQ(changed->text.getValueSafe(), std::string("changed"));
            EXPECT_EQ(changed->flags, c.itemFlags);
            EXPECT_EQ(changed->ownerDrawn, c.ownerDrawn);
        }
    }
    // An item changed into a separator by code 50.
    ASSERT_EQ(dispatchCallNoResult(handler, kAppend, 0, 100, "to be a separator"), 1);
    const uint32_t last = model.itemAt(model.count() - 1)->id;
    // Code 50 with the separator flag turns the text item into a grayed separator that keeps its
    // command id.
    ASSERT_EQ(dispatchCallNoResult(handler, QuiboMenuHandler::SET_ITEM, 0x800 | 0x1, 100, ""), 1);
    EXPECT_EQ(model.itemAt(model.count() - 1)->flags, static_cast<uint32_t>(kMenuItemSeparator | kMenuItemGrayed));
    EXPECT_EQ(model.itemAt(model.count() - 1)->id, last);
}

TEST_F(PluginMenuTest, RemovingAnItemTakesItsRowAndUnknownIdsChangeNothing)
{
    lab.script(0, labBuild({labItem(kAppend, 1, "one"), labItem(kAppend, 2, "two")}));
    addPopupModifierItems(&model, 0, 0);
    Dispatchable* handler = lab.handler(0);
    // Id 7 was never added: both calls still answer 1 and leave the menu as it was.
    EXPECT_EQ(dispatchCallNoResult(handler, QuiboMenuHandler::REMOVE_ITEM, 7), 1);
    EXPECT_EQ(dispatchCallNoResult(handler, QuiboMenuHandler::SET_ITEM, 0, 7, "seven"), 1);
    EXPECT_EQ(texts(model), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(dispatchCallNoResult(handler, QuiboMenuHandler::REMOVE_ITEM, 1), 1);
    EXPECT_EQ(texts(model), std::vector<std::string>{"two"});
    // The removed item's id no longer dispatches, while the remaining item's 4097 still reaches
    // its plug-in.
    EXPECT_EQ(dispatchPluginMenuCommand(4096), 0);
    EXPECT_EQ(dispatchPluginMenuCommand(4097), 1);
}

TEST_F(PluginMenuTest, TheFirstHandlerInTheListWinsATypedCharacter)
{
    struct Case
    {
        const char* name;
        int answer0;
        int id0;
        int answer1;
        int expected;
    };
    // x1 and x2 hold 4096 and 4097, y1 and y2 hold 4098 and 4099. An id that the first handler
    // does not own (9) is passed over like no answer, so the second handler's id 2 gives 4099.
    const Case cases[] = {
        {"both answer: the first", LAB_MNEMONIC_THROUGH_PARAMETER, 2, LAB_MNEMONIC_THROUGH_RESULT, 4097},
        {"the first through its result", LAB_MNEMONIC_THROUGH_RESULT, 1, LAB_MNEMONIC_THROUGH_PARAMETER, 4096},
        {"the first unhandled", LAB_MNEMONIC_UNHANDLED, 2, LAB_MNEMONIC_THROUGH_RESULT, 4099},
        {"the first answers an id it has not", LAB_MNEMONIC_THROUGH_RESULT, 9, LAB_MNEMONIC_THROUGH_RESULT, 4099},
        {"nobody", LAB_MNEMONIC_UNHANDLED, 1, LAB_MNEMONIC_UNHANDLED, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closePluginMenus();
        MenuLabScript first = labBuild({labItem(kAppend, 1, "x1"), labItem(kAppend, 2, "x2")});
        first.mnemonicChar = 'x';
        first.mnemonicAnswer = c.answer0;
        first.mnemonicId = c.id0;
        MenuLabScript second = labBuild({labItem(kAppend, 1, "y1"), labItem(kAppend, 2, "y2")});
        second.mnemonicChar = 'x';
        second.mnemonicAnswer = c.answer1;
        second.mnemonicId = 2;
        lab.script(0, first);
        lab.script(1, second);
        addPopupModifierItems(&model, 1, 0);
        EXPECT_EQ(pluginMenuCommandForChar('x'), c.expected);
        // No script claims 'q'.
        EXPECT_EQ(pluginMenuCommandForChar('q'), -1);
        resetPluginMenuHandlers();
        EXPECT_EQ(pluginMenuCommandForChar('x'), -1) << "the menu went";
        // The model is reused across cases, so its items are cleared before the next case.
        while (model.count() > 0)
            model.removeItem(model.itemAt(0));
    }
}

TEST_F(PluginMenuTest, HighlightLeftComesBeforeTheNextHighlightAndOnceForAProgramItem)
{
    lab.script(0, labBuild({labItem(kAppend, 1, "one"), labItem(kAppend, 2, "two")}));
    lab.script(1, labBuild({labItem(kAppend, 5, "other")}));
    addPopupModifierItems(&model, 0, 0);
    // Clears the build codes so that only the highlight codes are logged.
    lab.reset();
    const RECT row = {10, 20, 110, 40};

    highlightPluginMenuItem(4096, &row);
    highlightPluginMenuItem(4096, &row);
    // Code 80 marks a highlight and code 90 marks its end.
    EXPECT_EQ(lab.codes(), "0:80") << "the same item again says nothing";
    const std::vector<MenuLabEvent> first = lab.events(80);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].id, 1);
    EXPECT_EQ(first[0].rect.left, 10);
    EXPECT_EQ(first[0].rect.bottom, 40);

    highlightPluginMenuItem(4097, &row);
    EXPECT_EQ(lab.codes(), "0:80 0:90 0:80");
    // 4098 belongs to modifier 1, so modifier 0 is told its highlight ended before modifier 1
    // hears of the new one.
    highlightPluginMenuItem(4098, &row);
    EXPECT_EQ(lab.codes(), "0:80 0:90 0:80 0:90 1:80");
    // Onto a program item, then another: the highlight left once.
    highlightPluginMenuItem(2048, &row);
    highlightPluginMenuItem(2049, &row);
    highlightPluginMenuItem(4097, nullptr);
    // After two program items only one 1:90 appears, and highlighting 4097 with a null rectangle
    // logs nothing.
    EXPECT_EQ(lab.codes(), "0:80 0:90 0:80 0:90 1:80 1:90");
    // The close ends a highlight before the menus are told.
    highlightPluginMenuItem(4096, &row);
    closePluginMenus();
    // The open highlight ends with 0:90 before either modifier gets 70.
    EXPECT_EQ(lab.codes(), "0:80 0:90 0:80 0:90 1:80 1:90 0:80 0:90 0:70 1:70");
}

TEST_F(PluginMenuTest, AfterTheCloseIdsStartAgainAt4096AndEachHandlerHeardItOnce)
{
    lab.script(0, labBuild({labItem(kAppend, 1, "one"), labSubmenu(kAppendSubmenu, "sub", 0),
                            labItem(kAppend, 2, "in sub", 0, 0)}));
    lab.script(1, labBuild({labItem(kAppend, 1, "other")}));
    addPopupModifierItems(&model, 0, 0);
    // Modifier 0's script took 4096 and 4097 first.
    EXPECT_EQ(commandOf(model, "other"), 4098u);
    Dispatchable* top0 = lab.handler(0);
    Dispatchable* sub = lab.handler(0, 0);
    Dispatchable* top1 = lab.handler(1);
    resetPluginMenuHandlers();
    closePluginMenus();
    // The reset does not send code 70 itself; the close then tells each of the three handlers
    // once.
    EXPECT_EQ(closedHandlers(), (std::vector<void*>{top0, sub, top1})) << "in list order";

    MenuModel next;
    lab.reset();
    lab.script(0, labBuild({labItem(kAppend, 1, "again")}));
    addPopupModifierItems(&next, 0, 0);
    // Ids restart at 4096 after the close.
    EXPECT_EQ(commandOf(next, "again"), 4096u);
    resetPluginMenuHandlers();
}

TEST_F(PluginMenuTest, ReleasingSubmenusInsideItemChosenAndMenuClosedTellsEachOnce)
{
    // A sits in slot 0 and B in slot 1 under the top handler; A.1 is made under A and kept in slot
    // 2.
    MenuLabScript script = labBuild({labItem(kAppend, 1, "choose me"), labSubmenu(kAppendSubmenu, "A", 0),
                                     labItem(kAppend, 2, "in A", 0, 0), labSubmenu(kAppendSubmenu, "A.1", 2, 0),
                                     labSubmenu(kAppendSubmenu, "B", 1), labItem(kAppend, 3, "in B", 0, 1)});
    // The choice releases A; A's close releases B.
    setSteps(script.onChosen, kMenuLabReactionSteps, {labRelease(0)});
    setSteps(script.onClosed, kMenuLabReactionSteps, {labRelease(1)});
    lab.script(0, script);
    addPopupModifierItems(&model, 0, 0);
    ASSERT_EQ(texts(model), (std::vector<std::string>{"choose me", "A", "B"}));
    Dispatchable* a = lab.handler(0, 0);
    Dispatchable* b = lab.handler(0, 1);
    Dispatchable* a1 = lab.handler(0, 2);
    const int handlers = pluginMenuHandlerCount();

    // The choice releases A; A's code 70 runs onClosed, which releases B, so exactly these two are
    // told and dropped from the count.
    EXPECT_EQ(dispatchPluginMenuCommand(4096), 1);
    EXPECT_EQ(texts(model), std::vector<std::string>{"choose me"});
    EXPECT_EQ(closedHandlers(), (std::vector<void*>{a, b}));
    EXPECT_EQ(pluginMenuHandlerCount(), handlers - 2);
    // A.1 went with A's model: it stays listed, inert, until the close.
    const char* text = "late";
    // The orphaned A.1 still answers 1 and even hands out a submenu handler, but nothing reaches
    // the model.
    EXPECT_EQ(dispatchCallNoResult(a1, kAppend, 0, 9, text), 1);
    EXPECT_EQ(dispatchCallNoResult(a1, QuiboMenuHandler::REMOVE_ITEM, 9), 1);
    Dispatchable* inert = dispatchCall(a1, kAppendSubmenu, static_cast<Dispatchable*>(nullptr), text);
    EXPECT_NE(inert, nullptr);
    EXPECT_EQ(dispatchCallNoResult(lab.handler(0), QuiboMenuHandler::RELEASE, a1), 1);
    EXPECT_EQ(dispatchCallNoResult(a1, QuiboMenuHandler::RELEASE, inert), 1);
    EXPECT_EQ(texts(model), std::vector<std::string>{"choose me"});
    EXPECT_EQ(dispatchPluginMenuCommand(4097), 0) << "A's item went with A";

    // Clearing the log here leaves only the close's code-70 events, so A and B, told earlier, are
    // not counted again.
    lab.reset();
    closePluginMenus();
    // A deleted handler's address may be taken again: only handlers alive
    // together can be told apart.
    const std::vector<void*> closed = closedHandlers();
    EXPECT_TRUE(allDifferent(closed));
    EXPECT_EQ(closed.size(), 4u) << "both tops, A.1 and the inert one";
}

TEST_F(PluginMenuTest, ReleasingASubmenuInsideTheMnemonicAnswerSkipsItsHandler)
{
    MenuLabScript script = labBuild({labItem(kAppend, 1, "one"), labSubmenu(kAppendSubmenu, "A", 0),
                                     labItem(kAppend, 2, "in A", 0, 0)});
    // The release runs at the first code 60, while the character is still being looked up.
    setSteps(script.onMnemonic, kMenuLabReactionSteps, {labRelease(0)});
    script.mnemonicChar = 'z';
    script.mnemonicAnswer = LAB_MNEMONIC_THROUGH_RESULT;
    script.mnemonicId = 2;
    lab.script(0, script);
    MenuLabScript other = labBuild({labItem(kAppend, 7, "seven")});
    other.mnemonicChar = 'z';
    other.mnemonicAnswer = LAB_MNEMONIC_THROUGH_PARAMETER;
    other.mnemonicId = 7;
    lab.script(1, other);
    addPopupModifierItems(&model, 0, 0);
    Dispatchable* a = lab.handler(0, 0);

    // The top handler's answer (id 2) is not its own item; A, which holds
    // it, was released meanwhile and is not asked; the second plug-in is.
    EXPECT_EQ(pluginMenuCommandForChar('z'), 4098);
    EXPECT_EQ(lab.events(60).size(), 2u);
    EXPECT_EQ(closedHandlers(), std::vector<void*>{a});
    EXPECT_EQ(texts(model), (std::vector<std::string>{"one", "seven"}));
}

TEST_F(PluginMenuTest, ReleasingInsideTheCloseChangesNothingAndTellsNobodyTwice)
{
    MenuLabScript script = labBuild({labSubmenu(kAppendSubmenu, "A", 0), labSubmenu(kAppendSubmenu, "B", 1),
                                     labItem(kAppend, 1, "in B", 0, 1)});
    // During the close, B is released, a submenu is made in slot 3 and "late" is appended. None of
    // this alters the model or adds a fifth close.
    setSteps(script.onClosed, kMenuLabReactionSteps,
             {labRelease(1), labSubmenu(kAppendSubmenu, "during the close", 3), labItem(kAppend, 2, "late")});
    lab.script(0, script);
    addPopupModifierItems(&model, 0, 0);
    closePluginMenus();
    // Modifier 1's empty script still has a top handler, which is one of the four.
    EXPECT_EQ(closedHandlers().size(), 4u) << "both tops, A and B";
    EXPECT_TRUE(allDifferent(closedHandlers()));
    EXPECT_EQ(texts(model), (std::vector<std::string>{"A", "B"}));
}

TEST_F(PluginMenuTest, AHandlerRefusesCallsFromAnotherThread)
{
    lab.script(0, labBuild({labItem(kAppend, 1, "one")}));
    addPopupModifierItems(&model, 0, 0);
    Dispatchable* handler = lab.handler(0);
    int appended = -1;
    int removed = -1;
    int submenuAnswer = -1;
    // Starts non-null so the test can see the refused call write a null result.
    void* submenu = reinterpret_cast<void*>(1);
    std::thread worker([&] {
        const char* text = "from a worker";
        appended = dispatchCallNoResult(handler, kAppend, 0, 2, text);
        removed = dispatchCallNoResult(handler, QuiboMenuHandler::REMOVE_ITEM, 1);
        // A direct dispatch with the text as the only parameter; the result pointer receives the
        // submenu handler.
        void* params[] = {&text};
        submenuAnswer = handler->dispatch(kAppendSubmenu, &submenu, params, 1);
    });
    worker.join();
    // Each call from the worker answers 0, and the model keeps only the item built on the main
    // thread.
    EXPECT_EQ(appended, 0);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(submenuAnswer, 0);
    EXPECT_EQ(submenu, nullptr) << "no handler for another thread";
    EXPECT_EQ(texts(model), std::vector<std::string>{"one"});
}
