#pragma once

#include <windows.h>

// What the low-level keyboard hook decides for one key event, without
// touching the system: the table of combinations it serves, the modifiers it
// believes held, and the match. The hook procedure (LowLevelHotkeys.cpp)
// feeds it under the hook's critical section and acts on the answer.

inline constexpr int kHookTableCapacity = 64;
// Sent after an Alt or Win combination fired, so that releasing Alt or Win
// opens no menu: a virtual key no keyboard has and no program acts on.
inline constexpr int kMaskingKey = 0xE8;

struct HookEntry
{
    unsigned modifiers = 0;
    unsigned key = 0;
    HWND window = nullptr;
    int id = 0;
    // The key went down with exactly these modifiers and has not come up.
    bool pressed = false;
    // The hotkey is gone; the entry stays until its key comes up, so that
    // the key-up is swallowed like the key-down was.
    bool stale = false;
    // A synthetic key-up of the key arrived while it was pressed (the paste
    // releasing keys the user still holds).
    bool injectedReleaseSeen = false;
    // The key went down with other modifiers and was passed on, so its
    // key-up must pass on too.
    bool passedDown = false;
};

struct HookTable
{
    HookEntry entries[kHookTableCapacity];
    int count = 0;

    HookEntry* find(unsigned modifiers, unsigned key);
    // False when the table is full.
    bool append(const HookEntry& entry);
    void removeAt(int index);
};

struct KeyEvent
{
    unsigned key = 0;
    bool down = false;
    // Synthetic input (LLKHF_INJECTED): never a hotkey.
    bool injected = false;
};

// Modifiers (MOD_* bits) the hook believes held, and those whose key-up was
// synthetic while they were held.
struct ModifierState
{
    unsigned held = 0;
    unsigned injectedRelease = 0;
};

// The MOD_* bit of a modifier key (left, right or either), else 0.
unsigned modifierOfKey(unsigned key);
// Follows the modifier keys: a real event sets or clears its modifier; a
// synthetic key-up of a held modifier is remembered as such.
void trackModifierKey(ModifierState& state, const KeyEvent& event);
// On a real key-down, a modifier stays held only while it is physically
// down, is the key itself, or was released by synthetic input only. The
// physical modifiers are MOD_* bits.
void settleHeldModifiers(ModifierState& state, const KeyEvent& event, unsigned physicalModifiers);

enum class HookOutcome
{
    PassOn,
    // Post WM_HOTKEY for the matched entry and swallow the key.
    Post,
    // Swallow the key without posting.
    Swallow,
};

struct HookMatch
{
    HookOutcome outcome = HookOutcome::PassOn;
    // A key-down met its entry; the entry as it was then.
    bool matched = false;
    HookEntry entry;
    // Send kMaskingKey after acting.
    bool sendMaskingKey = false;
};

// Matches one event against the table and updates the entries' states.
// While paused, hotkeys are swallowed but not posted.
HookMatch matchHookEvent(const KeyEvent& event, unsigned heldModifiers, HookTable& table, bool paused);
