/*
 * Checks the life of the hook thread behind low-level hotkeys. rebuildLowLevelHotkeys starts the
 * thread with the first hook entry and ends it when none is left. The thread reinstalls its hook
 * on kReinstallHookMessage. runHotkeyWatchdog restarts an ended thread, reinstalls the hook of a
 * running one, drops stale entries whose keys came up unseen, and stops a thread whose table is
 * empty. The fixture's installer counts installs and uninstalls and can be made to fail;
 * g_restarts counts restarts through the listener.
 */
#include "HotkeyTestSupport.h"

#include "fixtures/WaitUntil.h"
#include "hotkeys/LowLevelHotkeys.h"

#include <gtest/gtest.h>

namespace {

// Upper bound for waits on work the hook thread does asynchronously.
constexpr unsigned long kGenerousMs = 10000;

// A plain global, because the listener is a bare function; SetUp resets it for each test.
int g_restarts = 0;

void countRestart()
{
    ++g_restarts;
}

// The hook thread's handle, to see it end.
HANDLE openHookThread()
{
    // SYNCHRONIZE is all the zero-time waits need; the caller closes the handle, and the tests
    // assert it is not null.
    return OpenThread(SYNCHRONIZE, FALSE, hookThreadId());
}

bool threadEnded(HANDLE thread)
{
    // A zero timeout, so this is true only if the thread has already ended when asked.
    return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
}

class HookThread : public HotkeyStateTest
{
protected:
    void SetUp() override
    {
        HotkeyStateTest::SetUp();
        g_restarts = 0;
        // Set after the base SetUp and cleared before its TearDown, so the listener lives only for
        // the test.
        setHookRestartListener(countRestart);
    }
    void TearDown() override
    {
        setHookRestartListener(nullptr);
        HotkeyStateTest::TearDown();
    }

    HotkeyWindow window;
};

TEST_F(HookThread, StartsWithTheFirstLowLevelHotkeyAndStopsWithTheLast)
{
    // Even with the last argument 1, as the hooked hotkeys below use, a request with key 0 starts
    // no thread.
    ASSERT_TRUE(addHotkey(list, hotkeyRequest(window.handle(), 1, 0, 0, 1)));
    rebuildLowLevelHotkeys(list);
    // A hotkey without a key needs no hook.
    EXPECT_EQ(hookThreadId(), 0u);

    ASSERT_TRUE(addLowLevel(window.handle(), 2, MOD_CONTROL, kTestKey));
    // Two entries share one thread and one install.
    ASSERT_TRUE(addLowLevel(window.handle(), 3, MOD_SHIFT, kTestKey));
    ASSERT_NE(hookThreadId(), 0u);
    EXPECT_EQ(installer.installs, 1);
    EXPECT_TRUE(hotkeyWatchdogArmed());
    HANDLE thread = openHookThread();
    ASSERT_NE(thread, nullptr);

    removeHotkey(list, window.handle(), 2);
    rebuildLowLevelHotkeys(list);
    // One entry left keeps the thread running.
    EXPECT_FALSE(threadEnded(thread));

    removeHotkey(list, window.handle(), 3);
    rebuildLowLevelHotkeys(list);
    // threadEnded does not wait, so the rebuild has ended the thread before returning.
    EXPECT_TRUE(threadEnded(thread));
    EXPECT_EQ(installer.uninstalls, 1);
    EXPECT_EQ(hookThreadId(), 0u);
    EXPECT_FALSE(hotkeyWatchdogArmed());
    CloseHandle(thread);
}

TEST_F(HookThread, ReinstallsItsHookWhenAsked)
{
    ASSERT_TRUE(addLowLevel(window.handle(), 2, MOD_CONTROL, kTestKey));
    ASSERT_NE(hookThreadId(), 0u);

    // Handled on the hook thread: the old hook is uninstalled and a new one installed, hence 2
    // installs and 1 uninstall.
    ASSERT_NE(PostThreadMessageA(hookThreadId(), kReinstallHookMessage, 0, 0), FALSE);
    EXPECT_TRUE(waitUntil([&] { return installer.installs == 2; }, kGenerousMs));
    EXPECT_EQ(installer.uninstalls, 1);

    // The watchdog asks the same of a running thread.
    runHotkeyWatchdog(list);
    // Reinstalling in a running thread is not a restart, so g_restarts stays 0.
    EXPECT_TRUE(waitUntil([&] { return installer.installs == 3; }, kGenerousMs));
    EXPECT_EQ(g_restarts, 0);
}

TEST_F(HookThread, TheWatchdogRestartsAThreadThatEnded)
{
    ASSERT_TRUE(addLowLevel(window.handle(), 2, MOD_CONTROL, kTestKey));
    const DWORD first = hookThreadId();
    HANDLE thread = openHookThread();
    ASSERT_NE(thread, nullptr);

    // WM_QUIT ends the thread, which uninstalls its hook on the way out.
    ASSERT_NE(PostThreadMessageA(first, WM_QUIT, 0, 0), FALSE);
    ASSERT_EQ(WaitForSingleObject(thread, kHookThreadWaitMs), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_EQ(installer.uninstalls, 1);

    runHotkeyWatchdog(list);
    // A new thread with a new id, a second install, one counted restart, and the hotkey still
    // registered.
    EXPECT_NE(hookThreadId(), 0u);
    EXPECT_NE(hookThreadId(), first);
    EXPECT_EQ(installer.installs, 2);
    EXPECT_EQ(g_restarts, 1);
    EXPECT_EQ(findHotkey(list, window.handle(), 2)->registered, 1);

    // A thread whose hook cannot come back ends too, and is restarted once
    // the hook can be installed again.
    installer.fail = true;
    thread = openHookThread();
    // With installs failing, the reinstall request makes the thread end.
    ASSERT_NE(PostThreadMessageA(hookThreadId(), kReinstallHookMessage, 0, 0), FALSE);
    ASSERT_EQ(WaitForSingleObject(thread, kHookThreadWaitMs), WAIT_OBJECT_0);
    CloseHandle(thread);
    installer.fail = false;
    // The watchdog restarts only once installs work again; this is the second restart.
    runHotkeyWatchdog(list);
    EXPECT_NE(hookThreadId(), 0u);
    EXPECT_EQ(g_restarts, 2);
}

TEST_F(HookThread, AFailedInstallationFailsEveryLowLevelHotkeyAndEmptiesTheTable)
{
    installer.fail = true;
    EXPECT_TRUE(addHotkey(list, hotkeyRequest(window.handle(), 1, MOD_CONTROL, kTestKey, 1)));
    EXPECT_TRUE(addHotkey(list, hotkeyRequest(window.handle(), 2, MOD_SHIFT, kTestKey, 1)));
    EXPECT_TRUE(addHotkey(list, hotkeyRequest(window.handle(), 3, 0, 0, 0)));
    rebuildLowLevelHotkeys(list);

    // Both hooked hotkeys are marked unregistered and counted as failed; the keyless one stays
    // registered.
    EXPECT_EQ(findHotkey(list, window.handle(), 1)->registered, 0);
    EXPECT_EQ(findHotkey(list, window.handle(), 2)->registered, 0);
    EXPECT_EQ(findHotkey(list, window.handle(), 3)->registered, 1);
    EXPECT_EQ(countFailedHotkeys(list), 2);
    EXPECT_TRUE(hookTableSnapshot().empty());
    EXPECT_EQ(hookThreadId(), 0u);
    EXPECT_FALSE(hotkeyWatchdogArmed());

    // Once the hook can be installed, the hotkeys work and say so.
    installer.fail = false;
    // A later rebuild with a working installer recovers both hotkeys and clears the failures.
    rebuildLowLevelHotkeys(list);
    EXPECT_NE(hookThreadId(), 0u);
    EXPECT_EQ(countFailedHotkeys(list), 0);
    EXPECT_EQ(hookTableSnapshot().size(), 2u);
}

TEST_F(HookThread, TheWatchdogReleasesKeysThatCameUpUnseen)
{
    ASSERT_TRUE(addLowLevel(window.handle(), 1, MOD_CONTROL, kTestKey));
    ASSERT_TRUE(addLowLevel(window.handle(), 2, MOD_CONTROL, kTestKey + 1));
    keyboard.press(VK_CONTROL);
    // Keyboard state the watchdog consults: both hotkey keys held down.
    keyboard.press(kTestKey);
    keyboard.press(kTestKey + 1);
    feed(VK_LCONTROL, true);
    feed(kTestKey, true);
    feed(kTestKey + 1, true);
    EXPECT_EQ(window.takeHotkeys().size(), 2u);
    // The second hotkey goes while its key is held.
    removeHotkey(list, window.handle(), 2);
    rebuildLowLevelHotkeys(list);
    // The removed hotkey's entry stays as stale while its key is held, so the table still has two
    // entries.
    ASSERT_EQ(hookTableSnapshot().size(), 2u);

    // Still down: nothing changes.
    runHotkeyWatchdog(list);
    std::vector<HookEntry> table = hookTableSnapshot();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_TRUE(table[0].pressed);

    keyboard.release(kTestKey);
    keyboard.release(kTestKey + 1);
    // Once both keys are reported up, the watchdog drops the stale entry and clears pressed on the
    // live one, which no key-up reached.
    runHotkeyWatchdog(list);
    table = hookTableSnapshot();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_FALSE(table[0].pressed);
    // Released, the hotkey fires again.
    keyboard.press(kTestKey);
    // Posts because pressed was cleared; an entry still pressed would swallow this key-down as a
    // repeat.
    EXPECT_NE(feed(kTestKey, true), 0);
    EXPECT_EQ(window.takeHotkeys().size(), 1u);
}

TEST_F(HookThread, AnEmptyTableStopsTheThreadAtTheNextWatch)
{
    ASSERT_TRUE(addLowLevel(window.handle(), 1, MOD_CONTROL, kTestKey));
    keyboard.press(VK_CONTROL);
    feed(VK_LCONTROL, true);
    feed(kTestKey, true);
    removeHotkey(list, window.handle(), 1);
    rebuildLowLevelHotkeys(list);
    // The stale entry of the held key keeps the hook until the key is up.
    EXPECT_NE(hookThreadId(), 0u);
    // The key-up drops the stale entry, but the thread stays until the watchdog sees the empty
    // table.
    feed(kTestKey, false);
    EXPECT_TRUE(hookTableSnapshot().empty());

    runHotkeyWatchdog(list);
    EXPECT_EQ(hookThreadId(), 0u);
    EXPECT_FALSE(hotkeyWatchdogArmed());
}

TEST_F(HookThread, TheSixtyFifthCombinationFails)
{
    // i / 26 picks the modifier pair: i 0 to 25 get Ctrl+Alt, 26 to 51 get Ctrl+Shift, and 52 to
    // 64 get Alt+Shift. So all 65 combinations differ.
    const unsigned modifiers[] = {MOD_CONTROL | MOD_ALT, MOD_CONTROL | MOD_SHIFT, MOD_ALT | MOD_SHIFT};
    for (int i = 0; i < 65; ++i) {
        const unsigned key = 'A' + static_cast<unsigned>(i % 26);
        // The result of addHotkey is ignored; the failure shows only at the rebuild.
        addHotkey(list, hotkeyRequest(window.handle(), i, modifiers[i / 26], key, 1));
    }
    rebuildLowLevelHotkeys(list);

    // 64 entries fit. The 65th request, id 64 (Alt+Shift with 'A' + 12, so M), is the one that
    // fails.
    EXPECT_EQ(hookTableSnapshot().size(), 64u);
    EXPECT_EQ(countFailedHotkeys(list), 1);
    EXPECT_EQ(failedHotkeyAt(list, 0)->id, 64);
}

} // namespace
