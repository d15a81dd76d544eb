#pragma once

#include "base/string/String.h"

#include <windows.h>

#include <memory>
#include <vector>

// Every global hotkey of the program and of its plug-ins is one record of
// one list, registered with RegisterHotKey or, in the low-level mode, caught
// by the keyboard hook on its own thread (LowLevelHotkeys.h). Either way the
// owning window receives WM_HOTKEY with the id in wParam and the modifiers
// and key in lParam. The list also remembers which registrations failed
// (another program holds the combination) and which of those failures the
// user has acknowledged. UI thread only.
//
// Modifiers are MOD_* bits: 1 Alt, 2 Ctrl, 4 Shift, 8 Win.

// Told of a changed binding: (context, id, modifiers, key, low-level).
using HotkeyChangeCallback = void (*)(void* context, int id, unsigned modifiers, unsigned key, int lowLevel);
// Told that the user acknowledged the failure of the hotkey id.
using HotkeyAcknowledgeCallback = void (*)(void* context, int id);

struct HotkeyRecord
{
    HWND window = nullptr;
    int id = 0;
    unsigned modifiers = 0;
    // 0: no key, nothing registered.
    unsigned key = 0;
    // 1 when the hotkey works: registered with Windows, low-level, or
    // without a key; 0 when its registration failed.
    int registered = 0;
    int lowLevel = 0;
    int conflictAcknowledged = 0;
    String name;
    // Empty for the program's own hotkeys.
    String owner;
    HotkeyChangeCallback changeCallback = nullptr;
    HotkeyAcknowledgeCallback acknowledgeCallback = nullptr;
    void* context = nullptr;
    // Kept for the plug-in host, which tells the plug-in of changes.
    HotkeyChangeCallback pluginCallback = nullptr;
    void* pluginContext = nullptr;
};

struct HotkeyList
{
    std::vector<std::unique_ptr<HotkeyRecord>> records;
};

// The process's list.
HotkeyList& hotkeyList();

// Everything of a record but what the list decides (registered).
struct HotkeyRequest
{
    HWND window = nullptr;
    int id = 0;
    unsigned modifiers = 0;
    unsigned key = 0;
    const char* name = nullptr;
    HotkeyChangeCallback changeCallback = nullptr;
    // Null with an owner and a change callback: the record itself.
    void* context = nullptr;
    int lowLevel = 0;
    int conflictAcknowledged = 0;
    HotkeyAcknowledgeCallback acknowledgeCallback = nullptr;
    const char* owner = nullptr;
    HotkeyChangeCallback pluginCallback = nullptr;
    void* pluginContext = nullptr;
};

// Replaces the record (window, id), unregistering the old one first, and
// registers the new one with Windows unless it is low-level or has no key.
// Returns the registered flag. A low-level record works only once the
// low-level table is rebuilt.
bool addHotkey(HotkeyList& list, const HotkeyRequest& request);
// Unregisters the record (window, id) from Windows when it was registered
// there, and frees it.
void removeHotkey(HotkeyList& list, HWND window, int id);

void acknowledgeHotkeyConflict(HotkeyList& list, HWND window, int id);
void clearHotkeyAcknowledgements(HotkeyList& list);
HotkeyRecord* findHotkey(HotkeyList& list, HWND window, int id);
// The record (window, id) when it failed with these modifiers and key.
HotkeyRecord* findFailedHotkey(HotkeyList& list, HWND window, int id, unsigned modifiers, unsigned key);
// The first record of this id whose owner equals the text ignoring case;
// null for an empty owner.
HotkeyRecord* findHotkeyByOwner(HotkeyList& list, const char* owner, int id);
// The failed records in list order.
HotkeyRecord* failedHotkeyAt(HotkeyList& list, int n);
int countFailedHotkeys(HotkeyList& list);
bool hasUnacknowledgedHotkeyConflict(HotkeyList& list);
// Another record (another window or id) has this key, non-zero, and these
// modifiers.
bool isHotkeyTakenByOther(HotkeyList& list, unsigned modifiers, unsigned key, HWND window, int id);

// At process exit: frees every record, stops the low-level hook with its
// thread and watchdog.
void shutdownHotkeys(HotkeyList& list);

// The owner, id, key and modifiers of the failed records, at most capacity
// of them, as they were at one moment.
struct FailedHotkey
{
    String owner;
    int id = 0;
    unsigned key = 0;
    unsigned modifiers = 0;
};
std::vector<FailedHotkey> copyFailedHotkeys(HotkeyList& list, size_t capacity);
// A record has failed that the copy does not hold with its id, owner, key
// and modifiers.
bool hasNewHotkeyFailure(HotkeyList& list, const std::vector<FailedHotkey>& before);
