#pragma once

#include "base/string/String.h"
#include "hotkeys/HotkeyList.h"

// The program's own global hotkeys: the popup history menu, search, manage,
// the paste hotkeys and the clearing ones. They come from the settings of
// the main section (MainSettings::hotkey_*, "hotkeynums_*"), are registered
// for the main window in the process's hotkey list, and are withdrawn
// whenever the program must not catch its own keys: while it sends
// keystrokes and while a dialog captures combinations. UI thread only.

// Binding ids. 3 and 4 are not used.
enum : int
{
    kHotkeyPasteMenu = 0,
    kHotkeyPasteMenuSecond = 1,
    kHotkeySearch = 2,
    kHotkeyPasteLastAndRemove = 5,
    kHotkeyPasteSecondToLast = 6,
    kHotkeyManage = 7,
    kHotkeyPasteAllAndClear = 8,
    kHotkeyPastePlainText = 9,
    kHotkeyClearHistory = 10,
    kHotkeyClearBitmaps = 11,
    // The bindings kept in MainSettings::hotkey_*[id + 1].
    kHotkeySlotCount = 12,
    // "Paste history item 1" to "Paste history item 9".
    kFirstNumberHotkey = 64,
    kNumberHotkeyCount = 9,
};

// The id under which probeHotkey tries a combination.
inline constexpr int kProbeHotkeyId = 0x4ABE;
inline constexpr int kMaxHotkeyDefinitions = 64;

struct HotkeyDefinition
{
    int id = 0;
    unsigned modifiers = 0;
    unsigned key = 0;
    int lowLevel = 0;
    int acknowledged = 0;
    const char* name = "";
    HotkeyChangeCallback changeHandler = nullptr;
    HotkeyAcknowledgeCallback acknowledgeHandler = nullptr;
};

// The bindings the settings define, in id order, at most capacity; a slot
// whose key is 0 is not defined. The number hotkeys are defined while
// "usehotkeynums" is on and "hotkeynums_mod" is not 0, on the keypad's
// digits with "hotkeynums_pad", else on the digit keys, never low-level.
int defineHotkeys(HotkeyDefinition* definitions, int capacity);
// Adds every binding for the main window, rebuilds the low-level table,
// lets the hook post again and refreshes the conflict notice.
void registerHotkeys();
// Pauses the hook, so that it matches nothing, and removes the bindings.
void unregisterHotkeys();

// One binding leaves the hotkey list, so that its combination reaches a
// window of the program, and comes back with its stored values.
void withdrawHotkey(int id);
void restoreHotkey(int id);

// The hotkey list's callbacks: a binding changed or its failure was
// acknowledged in the hotkey-conflict dialog.
void onHotkeyChanged(void* context, int id, unsigned modifiers, unsigned key, int lowLevel);
void onHotkeyAcknowledged(void* context, int id);
void onNumberHotkeysAcknowledged(void* context, int id);

// True when someone else holds the combination: the main window cannot
// register it. A combination it can register is unregistered at once.
bool probeHotkey(unsigned modifiers, unsigned key);
// "Quibo hotkey" for an id without a name of its own.
const char* hotkeyName(int id);
// The names of the failed, unacknowledged records of the hotkey list, at
// most capacity; the count.
int failedHotkeyNames(String* names, int capacity);
