/*
 * Builds the table of the low-level keyboard hook from the hotkey list and runs the hook procedure
 * that matches key events against it. On the UI thread, rebuildLowLevelHotkeys builds a new table
 * outside the lock, swaps it into the shared state under hookLock while keeping held keys, then
 * starts or stops the hook thread. The hook thread reads the table, modifier state and pause flag
 * under the same lock, and posts WM_HOTKEY or sends the masking key only after releasing it. A
 * thread timer runs runHotkeyWatchdog every minute while the hook thread exists; it restarts the
 * thread, reinstalls the hook or rebuilds the table, and releases keys whose release the hook
 * missed.
 */
#include "hotkeys/LowLevelHotkeys.h"

#include "base/CriticalSection.h"
#include "hotkeys/HookThread.h"
#include "hotkeys/HotkeyList.h"
#include "input/KeyboardInput.h"

namespace {

// One minute, the interval of the watchdog's thread timer.
constexpr UINT kWatchdogIntervalMs = 60000;

// Shared with the hook thread, always under hookLock().
struct HookShared
{
    HookTable table;
    ModifierState modifiers;
    bool paused = false;
};

HookShared g_hookShared;

// A function-local static, so it is built on first use, and the language makes that first
// construction thread-safe.
CriticalSection& hookLock()
{
    static CriticalSection lock;
    return lock;
}

// UI thread only.
UINT_PTR g_watchdogTimer = 0;
// The list the timer callback hands to the watchdog; set when the watchdog is armed and cleared
// when it is disarmed.
HotkeyList* g_watchedList = nullptr;
void (*g_hookRestartListener)() = nullptr;

// Physical state from GetAsyncKeyState through keyboardInput, so a test keyboard can stand in.
// Either Windows key gives MOD_WIN; left Ctrl and Shift held give MOD_CONTROL | MOD_SHIFT.
unsigned physicalModifiers()
{
    KeyboardInput& input = keyboardInput();
    unsigned modifiers = 0;
    if (input.isKeyDown(VK_LWIN) || input.isKeyDown(VK_RWIN))
        modifiers |= MOD_WIN;
    if (input.isKeyDown(VK_CONTROL))
        modifiers |= MOD_CONTROL;
    if (input.isKeyDown(VK_SHIFT))
        modifiers |= MOD_SHIFT;
    if (input.isKeyDown(VK_MENU))
        modifiers |= MOD_ALT;
    return modifiers;
}

// A timer with no window is dispatched by the UI thread's own message loop, so this runs on the UI
// thread.
void CALLBACK watchdogTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_watchedList != nullptr)
        runHotkeyWatchdog(*g_watchedList);
}

// Re-pointing on every call keeps the watchdog on the latest list, but only one timer is created.
// If SetTimer fails it returns 0, so the next arm tries again.
void armWatchdog(HotkeyList& list)
{
    g_watchedList = &list;
    if (g_watchdogTimer == 0)
        g_watchdogTimer = SetTimer(nullptr, 0, kWatchdogIntervalMs, watchdogTimerProc);
}

void disarmWatchdog()
{
    if (g_watchdogTimer != 0)
        KillTimer(nullptr, g_watchdogTimer);
    g_watchdogTimer = 0;
    g_watchedList = nullptr;
}

// The table the list asks for. A low-level record that gets a combination
// works; one beyond the table's capacity fails.
HookTable tableOfList(HotkeyList& list)
{
    // Records that are not low-level or have no key are skipped, and their registered flag is left
    // as it was.
    HookTable table;
    for (const auto& record : list.records) {
        if (record->lowLevel == 0 || record->key == 0)
            continue;
        // When two records share a combination, the later record takes over its window and id, and
        // both count as registered.
        if (HookEntry* entry = table.find(record->modifiers, record->key)) {
            entry->window = record->window;
            entry->id = record->id;
            entry->stale = false;
            record->registered = 1;
            continue;
        }
        HookEntry entry;
        entry.modifiers = record->modifiers;
        entry.key = record->key;
        entry.window = record->window;
        entry.id = record->id;
        // Appending fails once the table is full, and that record is marked failed.
        record->registered = table.append(entry) ? 1 : 0;
    }
    return table;
}

// Keys held now keep their states in the new table; a held key whose
// hotkey went stays as a stale entry until it comes up.
void carryHeldKeys(const HookTable& live, HookTable& fresh)
{
    // Entries are matched by modifiers and key. If the user holds Ctrl+F9 while its hotkey is
    // removed, the pressed entry is kept as stale so its release is still swallowed.
    for (int i = 0; i < live.count; ++i) {
        const HookEntry& old = live.entries[i];
        if (HookEntry* entry = fresh.find(old.modifiers, old.key)) {
            entry->pressed = old.pressed;
            entry->injectedReleaseSeen = old.injectedReleaseSeen;
            entry->passedDown = old.passedDown;
        } else if (old.pressed) {
            HookEntry stale = old;
            stale.stale = true;
            fresh.append(stale);
        }
    }
}

// Besides marking the records failed, emptying the shared table under the lock makes the hook
// match nothing.
void failLowLevelRecords(HotkeyList& list)
{
    for (const auto& record : list.records) {
        if (record->lowLevel != 0)
            record->registered = 0;
    }
    CriticalSectionHold hold(hookLock());
    g_hookShared.table.count = 0;
}

// Only pressed entries whose key is physically up and whose injected release was not seen are
// reset. Stale ones are dropped then, and i stays where it is after removeAt.
void releaseStuckKeys()
{
    CriticalSectionHold hold(hookLock());
    HookTable& table = g_hookShared.table;
    for (int i = 0; i < table.count;) {
        HookEntry& entry = table.entries[i];
        if (entry.pressed && !entry.injectedReleaseSeen && !keyboardInput().isKeyDown(static_cast<int>(entry.key))) {
            entry.pressed = false;
            entry.passedDown = false;
            if (entry.stale) {
                table.removeAt(i);
                continue;
            }
        }
        ++i;
    }
}

int hookTableCount()
{
    CriticalSectionHold hold(hookLock());
    return g_hookShared.table.count;
}

}

void rebuildLowLevelHotkeys(HotkeyList& list)
{
    // Built outside the lock, since it touches only the list.
    HookTable fresh = tableOfList(list);
    {
        CriticalSectionHold hold(hookLock());
        carryHeldKeys(g_hookShared.table, fresh);
        g_hookShared.table = fresh;
    }

    // The count includes stale held keys, so a held key keeps the thread alive until it is
    // released.
    if (fresh.count > 0) {
        // Clearing up an ended thread first lets hookThreadStarted report false, so that thread is
        // replaced.
        cleanUpEndedHookThread();
        if (!hookThreadStarted() && !startHookThread(lowLevelKeyboardProc))
            failLowLevelRecords(list);
    } else if (hookThreadStarted()) {
        // With the thread gone, no event updates the tracked modifiers, so they are reset rather
        // than left possibly held.
        stopHookThread();
        CriticalSectionHold hold(hookLock());
        g_hookShared.modifiers = ModifierState();
    }

    // The watchdog follows the thread whatever path was taken above.
    if (hookThreadStarted())
        armWatchdog(list);
    else
        disarmWatchdog();
}

// The list is not used; pausing only flips the shared flag the hook reads.
void setHotkeysPaused(HotkeyList&, bool paused)
{
    CriticalSectionHold hold(hookLock());
    g_hookShared.paused = paused;
}

void runHotkeyWatchdog(HotkeyList& list)
{
    // While paused nothing runs, not even the release of stuck keys.
    if (hotkeysPaused())
        return;
    if (hookThreadEnded()) {
        cleanUpEndedHookThread();
        // The rebuild restarts the thread and may fail or heal records, which is why the listener
        // is told.
        rebuildLowLevelHotkeys(list);
        if (g_hookRestartListener != nullptr)
            g_hookRestartListener();
    } else if (hookThreadStarted()) {
        // A running thread with an empty table gets a rebuild; otherwise its hook is reinstalled.
        if (hookTableCount() == 0)
            rebuildLowLevelHotkeys(list);
        else
            reinstallHook();
    }
    releaseStuckKeys();
}

void setHookRestartListener(void (*listener)())
{
    g_hookRestartListener = listener;
}

// Disarming first stops the timer from reaching the watchdog while the thread is being stopped.
void stopLowLevelHotkeys()
{
    disarmWatchdog();
    stopHookThread();
    CriticalSectionHold hold(hookLock());
    g_hookShared = HookShared();
}

LRESULT CALLBACK lowLevelKeyboardProc(int code, WPARAM wParam, LPARAM lParam)
{
    // Codes other than HC_ACTION must be passed on untouched.
    if (code != HC_ACTION)
        return CallNextHookEx(nullptr, code, wParam, lParam);
    const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    KeyEvent event;
    event.key = info->vkCode;
    // WM_SYSKEYDOWN counts as a press, so combinations with Alt are seen too.
    event.down = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
    event.injected = (info->flags & LLKHF_INJECTED) != 0;

    HookMatch match;
    {
        CriticalSectionHold hold(hookLock());
        ModifierState& modifiers = g_hookShared.modifiers;
        trackModifierKey(modifiers, event);
        // Only a real key-down checks the tracked modifiers against the physical state; injected
        // events and releases skip that check.
        if (!event.injected && event.down)
            settleHeldModifiers(modifiers, event, physicalModifiers());
        match = matchHookEvent(event, modifiers.held, g_hookShared.table, g_hookShared.paused);
    }
    // Outside the lock: posting and sending input may wait on other threads.
    if (match.outcome == HookOutcome::Post)
        PostMessageW(match.entry.window, WM_HOTKEY, static_cast<WPARAM>(match.entry.id),
                     MAKELPARAM(match.entry.modifiers, match.entry.key));
    if (match.sendMaskingKey)
        tapKey(kMaskingKey);
    if (match.outcome == HookOutcome::PassOn)
        return CallNextHookEx(nullptr, code, wParam, lParam);
    // A non-zero return swallows the event, so no later hook or window sees it.
    return 1;
}

std::vector<HookEntry> hookTableSnapshot()
{
    CriticalSectionHold hold(hookLock());
    const HookTable& table = g_hookShared.table;
    // A copy made under the lock, so the caller can read it without holding the lock.
    return std::vector<HookEntry>(table.entries, table.entries + table.count);
}

bool hotkeysPaused()
{
    CriticalSectionHold hold(hookLock());
    return g_hookShared.paused;
}

bool hotkeyWatchdogArmed()
{
    return g_watchdogTimer != 0;
}
