#pragma once

#include <windows.h>

#include <cstdint>

// The plug-ins' global hotkeys: each binding the user chose is kept in the
// settings file's "hotkeys" section under the plug-in's name and the id, and
// registered for the plug-in's window in the program's hotkey list, so that
// WM_HOTKEY with the id reaches that window and the hotkey page shows it.
// Ids 0 to 0xBFFF only, the range RegisterHotKey gives applications. UI
// thread.

// Told of a binding the user changed on the hotkey page.
using PluginHotkeyCallback = void (*)(void* context, int id, int modifiers, int key, int lowLevel);

inline constexpr int kFirstReservedHotkeyId = 0xC000;

// Code 1120: 1 when the hotkey works (registered, low-level or without a
// key), else 0. The defaults are stored as the binding only when there is
// none yet and the default key is not 0.
int registerHotkeyForPlugin(const char* owner, HWND window, int id, int defaultModifiers, int defaultKey,
                            const char* description, int defaultLowLevel, int defaultAcknowledged,
                            PluginHotkeyCallback callback, void* context);
// Code 1130: every output given is set to 0 first; 1 with the stored
// binding, 0 when there is none.
int queryHotkeyForPlugin(const char* owner, int id, int* modifiers, int* key, int* lowLevel);
// Code 1140: stores and saves the binding and registers a registered
// hotkey of it again; 0 for bad arguments.
int setHotkeyForPlugin(const char* owner, int id, int modifiers, int key, int lowLevel);
// Code 1150: the binding and the registered hotkey go.
void removeHotkeyForPlugin(const char* owner, int id);
// Code 570: the registered hotkey goes, the binding stays.
void unregisterHotkeyForPlugin(HWND window, int id);

// Codes 160 and 170: the Windows hotkey control's value of a key and MOD_*
// modifiers, and back (outputs given only).
uint16_t packHotkeyForPlugin(int key, int modifiers);
void unpackHotkeyForPlugin(int* key, int* modifiers, uint16_t packed);

// The host's callbacks of a plug-in's hotkey record, which the hotkey page
// and the conflict dialog call with the record as context.
void onPluginHotkeyChanged(void* record, int id, unsigned modifiers, unsigned key, int lowLevel);
void onPluginHotkeyAcknowledged(void* record, int id);
