#pragma once

#include "base/string/String.h"

// Modifier bits of a hotkey, as RegisterHotKey takes them.
inline constexpr unsigned kHotkeyAlt = 1;
inline constexpr unsigned kHotkeyCtrl = 2;
inline constexpr unsigned kHotkeyShift = 4;
inline constexpr unsigned kHotkeyWin = 8;

// The keyboard layout's name of a virtual key, looked up by its scan code
// (with the extended bit for the keys that share theirs with a key of the
// numeric pad); false, with out empty, when the key has none.
bool virtualKeyName(unsigned virtualKey, String& out);

// The text of a hotkey for menus and dialogs, such as "Ctrl+Shift+V": the
// modifiers in the order Ctrl, Alt, Shift, Win, then the key's name from the
// keyboard layout, or "VK 0x%02X" when the key has none. Empty for key 0.
void hotkeyToText(unsigned virtualKey, unsigned modifiers, String& out);
