/*
 * Keeps the hook's view of held modifiers and of each hotkey's key state, and turns each key event
 * into pass on, post or swallow. Real modifier events update ModifierState, and
 * settleHeldModifiers drops modifiers that were released unseen. matchHookEvent then looks the key
 * up in the HookTable with those held modifiers. Injected events never match; they only note
 * synthetic key-ups of pressed keys.
 */
#include "hotkeys/HookMatcher.h"

HookEntry* HookTable::find(unsigned modifiers, unsigned key)
{
    // Both the modifiers and the key must be equal; the first such entry in table order wins.
    for (int i = 0; i < count; ++i) {
        if (entries[i].modifiers == modifiers && entries[i].key == key)
            return &entries[i];
    }
    return nullptr;
}

bool HookTable::append(const HookEntry& entry)
{
    if (count == kHookTableCapacity)
        return false;
    entries[count++] = entry;
    return true;
}

void HookTable::removeAt(int index)
{
    // Later entries shift down one place and keep their order; the index must be below count.
    for (int i = index; i + 1 < count; ++i)
        entries[i] = entries[i + 1];
    --count;
}

unsigned modifierOfKey(unsigned key)
{
    switch (key) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        return MOD_SHIFT;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        return MOD_CONTROL;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        return MOD_ALT;
    case VK_LWIN:
    case VK_RWIN:
        return MOD_WIN;
    default:
        return 0;
    }
}

void trackModifierKey(ModifierState& state, const KeyEvent& event)
{
    const unsigned modifier = modifierOfKey(event.key);
    if (modifier == 0)
        return;
    // Real input decides, so it also forgets any synthetic release of this modifier; a synthetic
    // key-up only marks a held modifier and leaves it held.
    if (!event.injected) {
        state.injectedRelease &= ~modifier;
        if (event.down)
            state.held |= modifier;
        else
            state.held &= ~modifier;
    } else if (!event.down && (state.held & modifier) != 0) {
        state.injectedRelease |= modifier;
    }
}

void settleHeldModifiers(ModifierState& state, const KeyEvent& event, unsigned physicalModifiers)
{
    if (event.injected || !event.down)
        return;
    // Example: with Ctrl and Shift held, only Ctrl physically down, a non-modifier key and no
    // synthetic release, held becomes Ctrl. Had Shift's last key-up been synthetic, Shift would
    // stay.
    state.held &= physicalModifiers | modifierOfKey(event.key) | state.injectedRelease;
}

namespace {

bool masksMenu(unsigned modifiers)
{
    return (modifiers & (MOD_ALT | MOD_WIN)) != 0;
}

HookMatch matchKeyDown(unsigned key, unsigned heldModifiers, HookTable& table, bool paused)
{
    HookMatch match;
    HookEntry* entry = table.find(heldModifiers, key);
    if (entry == nullptr) {
        // No exact match: every entry on this key is marked, so its key-up is passed on as well
        // and not swallowed.
        for (int i = 0; i < table.count; ++i) {
            if (table.entries[i].key == key)
                table.entries[i].passedDown = true;
        }
        return match;
    }
    match.matched = true;
    if (entry->pressed) {
        // Auto-repeat of a hotkey that already fired.
        match.outcome = HookOutcome::Swallow;
    } else {
        entry->pressed = true;
        entry->injectedReleaseSeen = false;
        match.outcome = paused ? HookOutcome::Swallow : HookOutcome::Post;
    }
    match.entry = *entry;
    match.sendMaskingKey = (match.outcome == HookOutcome::Post || paused) && masksMenu(entry->modifiers);
    return match;
}

HookMatch matchKeyUp(unsigned key, HookTable& table)
{
    bool released = false;
    bool passedDown = false;
    for (int i = 0; i < table.count;) {
        HookEntry& entry = table.entries[i];
        if (entry.key != key) {
            ++i;
            continue;
        }
        if (entry.passedDown) {
            entry.passedDown = false;
            passedDown = true;
        }
        if (entry.pressed) {
            entry.pressed = false;
            entry.injectedReleaseSeen = false;
            released = true;
            if (entry.stale) {
                // removeAt moves the next entry into i, so i is not advanced.
                table.removeAt(i);
                continue;
            }
        }
        ++i;
    }
    HookMatch match;
    // The key-up is swallowed only when a pressed entry was released and no entry had passed the
    // key-down on; otherwise it passes on.
    if (released && !passedDown)
        match.outcome = HookOutcome::Swallow;
    return match;
}

}

HookMatch matchHookEvent(const KeyEvent& event, unsigned heldModifiers, HookTable& table, bool paused)
{
    if (event.injected) {
        if (!event.down) {
            for (int i = 0; i < table.count; ++i) {
                if (table.entries[i].key == event.key && table.entries[i].pressed)
                    table.entries[i].injectedReleaseSeen = true;
            }
        }
        return HookMatch();
    }
    return event.down ? matchKeyDown(event.key, heldModifiers, table, paused) : matchKeyUp(event.key, table);
}
