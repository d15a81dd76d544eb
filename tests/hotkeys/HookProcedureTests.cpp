/*
 * Runs whole key sequences through the low-level hook procedure with the HotkeyStateTest fixture.
 * keyboard sets what the system reports as held and records the keys sent. feed hands one event to
 * the procedure, and the HotkeyWindow collects the hotkey messages posted to it. A nonzero feed
 * result goes with events the hotkey takes; zero goes with events passed on.
 */
#include "HotkeyTestSupport.h"

#include "hotkeys/LowLevelHotkeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using HookProcedure = HotkeyStateTest;

TEST_F(HookProcedure, CraftedKeysPostTheHotkeyWithItsModifiersAndKey)
{
    HotkeyWindow window;
    ASSERT_TRUE(addLowLevel(window.handle(), 7, MOD_CONTROL | MOD_ALT, kTestKey));

    // The fixture keyboard must report the modifiers down as well; the next test shows a modifier
    // reported up no longer counts.
    keyboard.press(VK_CONTROL);
    keyboard.press(VK_MENU);
    EXPECT_EQ(feed(VK_LCONTROL, true), 0);
    EXPECT_EQ(feed(VK_LMENU, true), 0);
    // The first key-down posts once; the repeat and the key-up are taken without a second post.
    EXPECT_NE(feed(kTestKey, true), 0);
    EXPECT_NE(feed(kTestKey, true), 0);
    EXPECT_NE(feed(kTestKey, false), 0);

    const std::vector<MSG> hotkeys = window.takeHotkeys();
    ASSERT_EQ(hotkeys.size(), 1u);
    EXPECT_EQ(hotkeys[0].wParam, 7u);
    // The MOD_ flags sit in the low word and the key in the high word.
    EXPECT_EQ(hotkeys[0].lParam, static_cast<LPARAM>((MOD_CONTROL | MOD_ALT) | (kTestKey << 16)));
    // Releasing Alt must not open the window menu of the focused program.
    EXPECT_EQ(keyboard.sent(), (std::vector<int>{0xE8, -0xE8}));
}

TEST_F(HookProcedure, AModifierThatCameUpUnseenNoLongerCounts)
{
    HotkeyWindow window;
    ASSERT_TRUE(addLowLevel(window.handle(), 7, MOD_CONTROL, kTestKey));

    keyboard.press(VK_CONTROL);
    feed(VK_LCONTROL, true);
    // Windows says Ctrl is up although the hook saw no key-up.
    keyboard.release(VK_CONTROL);
    // With Ctrl reported up, the press matches nothing, and both its events pass.
    EXPECT_EQ(feed(kTestKey, true), 0);
    EXPECT_EQ(feed(kTestKey, false), 0);
    EXPECT_TRUE(window.takeHotkeys().empty());
}

TEST_F(HookProcedure, SyntheticKeysNeverFire)
{
    HotkeyWindow window;
    ASSERT_TRUE(addLowLevel(window.handle(), 7, MOD_CONTROL, kTestKey));

    keyboard.press(VK_CONTROL);
    // An injected Ctrl key-down, then a real one. The injected events of the hotkey key that
    // follow pass, post nothing and send no masking key.
    feed(VK_LCONTROL, true, true);
    feed(VK_LCONTROL, true);
    EXPECT_EQ(feed(kTestKey, true, true), 0);
    EXPECT_EQ(feed(kTestKey, false, true), 0);
    EXPECT_TRUE(window.takeHotkeys().empty());
    EXPECT_TRUE(keyboard.sent().empty());
}

TEST_F(HookProcedure, AHotkeyRemovedWhileHeldSwallowsItsKeyUpThenGoes)
{
    HotkeyWindow window;
    ASSERT_TRUE(addLowLevel(window.handle(), 7, MOD_CONTROL, kTestKey));
    keyboard.press(VK_CONTROL);
    feed(VK_LCONTROL, true);
    EXPECT_NE(feed(kTestKey, true), 0);

    // Removing the hotkey while its key is down leaves a stale entry, so the later key-up is still
    // swallowed.
    removeHotkey(list, window.handle(), 7);
    rebuildLowLevelHotkeys(list);
    std::vector<HookEntry> table = hookTableSnapshot();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_TRUE(table[0].stale);

    EXPECT_NE(feed(kTestKey, false), 0);
    EXPECT_TRUE(hookTableSnapshot().empty());
    // With the entry gone, the next press passes; the single hotkey taken is the press made before
    // the removal.
    EXPECT_EQ(feed(kTestKey, true), 0);
    EXPECT_EQ(window.takeHotkeys().size(), 1u);
}

TEST_F(HookProcedure, PausedHotkeysAreSwallowedNotPosted)
{
    HotkeyWindow window;
    ASSERT_TRUE(addLowLevel(window.handle(), 7, MOD_WIN, kTestKey));
    setHotkeysPaused(list, true);

    keyboard.press(VK_LWIN);
    feed(VK_LWIN, true);
    EXPECT_NE(feed(kTestKey, true), 0);
    EXPECT_NE(feed(kTestKey, false), 0);
    EXPECT_TRUE(window.takeHotkeys().empty());
    // Win was held and its key-up would open the Start menu.
    EXPECT_EQ(keyboard.sent(), (std::vector<int>{0xE8, -0xE8}));

    setHotkeysPaused(list, false);
    // The earlier key-up released the entry, so once unpaused a new press posts.
    EXPECT_NE(feed(kTestKey, true), 0);
    EXPECT_EQ(window.takeHotkeys().size(), 1u);
}

} // namespace
