#pragma once

#include "base/string/String.h"

// Bindings of hotkeys that plug-ins (and migrated program features) own,
// kept in the section "hotkeys" of the settings file, one key "%s.%d" of
// owner and id per binding with the value "%d,%d,%d,%d" of virtual key,
// MOD_* modifiers, low-level flag and conflict-acknowledged flag. In memory
// they are one process-wide list between load and save. This is what the
// user chose; registering it is the hotkey list's business (HotkeyList.h).
// UI thread only.

inline constexpr char kHotkeySection[] = "hotkeys";

struct HotkeySetting
{
    String owner;
    int id = 0;
    int key = 0;
    int modifiers = 0;
    int lowLevel = 0;
    int conflictAcknowledged = 0;
};

// Replaces the list with the bindings of the file.
void loadHotkeySettings(const char* settingsFile);
// Rewrites the section from the list; without bindings the section goes.
void saveHotkeySettings(const char* settingsFile);

// The binding whose owner equals the text ignoring case and whose id
// matches; null for a null owner or when there is none.
HotkeySetting* findHotkeySetting(const char* owner, int id);
// 1 when the binding exists or was created from the defaults, which happens
// when the default key is not 0; then every output given is filled from it.
// Otherwise 0 with every output given set to 0.
int getHotkeySetting(const char* owner, int id, int defaultModifiers, int defaultKey, int defaultLowLevel,
                     int defaultAcknowledged, int* modifiers, int* key, int* lowLevel, int* acknowledged);
// Stores a binding; a changed key or modifiers clears its acknowledgement.
// False, storing nothing, for an owner the key "%s.%d" cannot carry.
bool setHotkeySetting(const char* owner, int id, int modifiers, int key, int lowLevel);
void removeHotkeySetting(const char* owner, int id);
// Marks the binding acknowledged; the binding, or null when there is none.
HotkeySetting* acknowledgeHotkeySetting(const char* owner, int id);
// Forgets every acknowledgement, so that every conflict is reported again.
void clearHotkeySettingAcknowledgements();
void freeHotkeySettings();

// An owner that the key "%s.%d" carries and reads back unchanged: not
// empty, at most 255 bytes, no control character and no "=", and not
// starting with "[" or ";" (a section header or a comment) or a blank
// (dropped when read).
bool isStorableHotkeyOwner(const char* owner);
