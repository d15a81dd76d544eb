/*
 * Turns the hotkey settings into requests for the process's hotkey list and keeps the two in step.
 * defineHotkeys reads g_settings into an array of definitions, and registerHotkeys and
 * restoreHotkey feed that array to addHotkey and then rebuild the low-level table.
 * unregisterHotkeys removes bindings by the same settings. A change made in the list arrives
 * through onHotkeyChanged, which unregisters under the old settings, stores the new values and
 * registers again. That order is needed because removal finds the ids through the settings.
 */
#include "clipui/ProgramHotkeys.h"

#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/notices/Notices.h"
#include "hotkeys/LowLevelHotkeys.h"

namespace {

// Indexed by binding id. The null rows for ids 3 and 4 mark ids without a binding, and isSlot
// rejects them.
constexpr const char* kSlotNames[kHotkeySlotCount] = {
    "Open paste menu",
    "Open paste menu (2nd binding)",
    "Search clipboard",
    nullptr,
    nullptr,
    "Paste last & remove",
    "Paste second-to-last",
    "Manage history",
    "Paste all & clear",
    "Open paste menu (plaintext)",
    "Clear history",
    "Clear bitmap entries",
};

constexpr const char* kNumberHotkeyNames[kNumberHotkeyCount] = {
    "Paste history item 1", "Paste history item 2", "Paste history item 3",
    "Paste history item 4", "Paste history item 5", "Paste history item 6",
    "Paste history item 7", "Paste history item 8", "Paste history item 9",
};

// A slot id must be in range and have a name, so 3 and 4 fail.
bool isSlot(int id)
{
    return id >= 0 && id < kHotkeySlotCount && kSlotNames[id] != nullptr;
}

bool isNumberHotkey(int id)
{
    return id >= kFirstNumberHotkey && id < kFirstNumberHotkey + kNumberHotkeyCount;
}

// Both the switch and a non-zero modifier set are required.
bool numberHotkeysDefined()
{
    return g_settings.usehotkeynums != 0 && g_settings.hotkeynums_mod != 0;
}

// The digits follow in order from the returned key: in defineHotkeys, n = 4 gives VK_NUMPAD5 or
// '5'.
unsigned firstNumberKey()
{
    return g_settings.hotkeynums_pad != 0 ? VK_NUMPAD1 : '1';
}

void addDefinition(HotkeyList& list, const HotkeyDefinition& definition)
{
    HotkeyRequest request;
    // Every binding is registered for the main window, so g_hwnd must be set before this is
    // called.
    request.window = g_hwnd;
    request.id = definition.id;
    request.modifiers = definition.modifiers;
    request.key = definition.key;
    request.name = definition.name;
    request.changeCallback = definition.changeHandler;
    request.lowLevel = definition.lowLevel;
    request.conflictAcknowledged = definition.acknowledged;
    request.acknowledgeCallback = definition.acknowledgeHandler;
    addHotkey(list, request);
}

}

int defineHotkeys(HotkeyDefinition* definitions, int capacity)
{
    int count = 0;
    const MainSettings& s = g_settings;
    for (int id = 0; id < kHotkeySlotCount && count < capacity; ++id) {
        // The settings arrays are 1-based: id 0 reads hotkey_key[1] and id 11 reads
        // hotkey_key[12].
        const int slot = id + 1;
        if (!isSlot(id) || s.hotkey_key[slot] == 0)
            continue;
        HotkeyDefinition& definition = definitions[count++];
        // The reset gives every field its default first; the number hotkeys never set lowLevel, so
        // it stays 0 for them.
        definition = HotkeyDefinition();
        definition.id = id;
        definition.modifiers = static_cast<unsigned>(s.hotkey_mod[slot]);
        definition.key = static_cast<unsigned>(s.hotkey_key[slot]);
        definition.lowLevel = s.hotkey_lowlevel[slot] != 0 ? 1 : 0;
        definition.acknowledged = s.hotkey_conflict_acked[slot] != 0 ? 1 : 0;
        definition.name = kSlotNames[id];
        definition.changeHandler = onHotkeyChanged;
        definition.acknowledgeHandler = onHotkeyAcknowledged;
    }
    // The number hotkeys come after the slots and share what capacity is left; once it runs out,
    // the later digits are dropped.
    if (!numberHotkeysDefined())
        return count;
    for (int n = 0; n < kNumberHotkeyCount && count < capacity; ++n) {
        HotkeyDefinition& definition = definitions[count++];
        definition = HotkeyDefinition();
        definition.id = kFirstNumberHotkey + n;
        definition.modifiers = static_cast<unsigned>(s.hotkeynums_mod);
        definition.key = firstNumberKey() + static_cast<unsigned>(n);
        definition.acknowledged = s.hotkeynums_conflict_acked != 0 ? 1 : 0;
        definition.name = kNumberHotkeyNames[n];
        definition.changeHandler = onHotkeyChanged;
        definition.acknowledgeHandler = onNumberHotkeysAcknowledged;
    }
    return count;
}

void registerHotkeys()
{
    if (g_hwnd == nullptr)
        return;
    // 64 places exceed the 10 named slots plus 9 digits, so the capacity never cuts a binding
    // here.
    HotkeyDefinition definitions[kMaxHotkeyDefinitions];
    const int count = defineHotkeys(definitions, kMaxHotkeyDefinitions);
    HotkeyList& list = hotkeyList();
    for (int i = 0; i < count; ++i)
        addDefinition(list, definitions[i]);
    // The low-level table is rebuilt once, after all additions, so it reflects the whole list.
    rebuildLowLevelHotkeys(list);
    // Lifts the pause that unregisterHotkeys set.
    setHotkeysPaused(list, false);
    refreshHotkeyConflictNotice();
}

void withdrawHotkey(int id)
{
    HotkeyList& list = hotkeyList();
    // This only removes the binding; unlike unregisterHotkeys, it does not pause the hook.
    removeHotkey(list, g_hwnd, id);
    rebuildLowLevelHotkeys(list);
}

void restoreHotkey(int id)
{
    if (g_hwnd == nullptr)
        return;
    // Recomputes every definition from the settings and adds only the matching id; an id the
    // settings no longer define adds nothing.
    HotkeyDefinition definitions[kMaxHotkeyDefinitions];
    const int count = defineHotkeys(definitions, kMaxHotkeyDefinitions);
    HotkeyList& list = hotkeyList();
    for (int i = 0; i < count; ++i) {
        if (definitions[i].id == id)
            addDefinition(list, definitions[i]);
    }
    rebuildLowLevelHotkeys(list);
    refreshHotkeyConflictNotice();
}

void unregisterHotkeys()
{
    HotkeyList& list = hotkeyList();
    // The hook is paused before the bindings go, so it matches nothing in between.
    setHotkeysPaused(list, true);
    for (int id = 0; id < kHotkeySlotCount; ++id) {
        if (g_settings.hotkey_key[id + 1] != 0)
            removeHotkey(list, g_hwnd, id);
    }
    // The number hotkeys are removed whenever a modifier is stored, whatever usehotkeynums holds.
    if (g_settings.hotkeynums_mod != 0) {
        for (int n = 0; n < kNumberHotkeyCount; ++n)
            removeHotkey(list, g_hwnd, kFirstNumberHotkey + n);
    }
}

void onHotkeyChanged(void*, int id, unsigned modifiers, unsigned key, int lowLevel)
{
    // Unregistering before the settings change lets the removal find the old bindings under the
    // old keys.
    unregisterHotkeys();
    MainSettings& s = g_settings;
    if (isSlot(id)) {
        const int slot = id + 1;
        s.hotkey_mod[slot] = static_cast<int>(modifiers);
        s.hotkey_key[slot] = static_cast<int>(key);
        s.hotkey_lowlevel[slot] = lowLevel != 0 ? 1 : 0;
        // A new combination clears the earlier acknowledgement, so failedHotkeyNames reports a
        // failure of it again.
        s.hotkey_conflict_acked[slot] = 0;
    } else if (isNumberHotkey(id)) {
        // The nine share their modifiers; the key only tells the keypad's
        // digits from the others.
        s.hotkeynums_mod = static_cast<int>(modifiers);
        // A key outside both digit ranges leaves hotkeynums_pad as it was.
        if (key >= VK_NUMPAD1 && key <= VK_NUMPAD9)
            s.hotkeynums_pad = 1;
        else if (key >= '1' && key <= '9')
            s.hotkeynums_pad = 0;
        s.hotkeynums_conflict_acked = 0;
    }
    // Registers everything again, bindings that did not change included.
    registerHotkeys();
}

void onHotkeyAcknowledged(void*, int id)
{
    // Ids that are not slots are ignored.
    if (isSlot(id))
        g_settings.hotkey_conflict_acked[id + 1] = 1;
}

void onNumberHotkeysAcknowledged(void*, int)
{
    // One flag covers all nine number hotkeys, so the id goes unused.
    g_settings.hotkeynums_conflict_acked = 1;
}

bool probeHotkey(unsigned modifiers, unsigned key)
{
    // A failed registration is taken as held elsewhere. A successful one is dropped at once, so
    // the probe keeps nothing.
    if (RegisterHotKey(g_hwnd, kProbeHotkeyId, modifiers, key) == FALSE)
        return true;
    UnregisterHotKey(g_hwnd, kProbeHotkeyId);
    return false;
}

const char* hotkeyName(int id)
{
    if (isSlot(id))
        return kSlotNames[id];
    if (isNumberHotkey(id))
        return kNumberHotkeyNames[id - kFirstNumberHotkey];
    return "Quibo hotkey";
}

int failedHotkeyNames(String* names, int capacity)
{
    int count = 0;
    for (const auto& record : hotkeyList().records) {
        // Checked before each record, so at most capacity names are written; a capacity of 0
        // writes none.
        if (count == capacity)
            break;
        // A record counts only when it failed to register and its conflict has not been
        // acknowledged.
        if (record->registered == 0 && record->conflictAcknowledged == 0)
            names[count++] = record->name;
    }
    return count;
}
