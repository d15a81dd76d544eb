#pragma once

// Old default combinations of the program's own hotkeys that newer Windows
// versions claim for themselves, and what they move to. When a row for the
// hotkey number and its stored key and modifiers applies to this Windows
// version (major above the row's, or equal with a build at least the row's),
// the given outputs receive the new key and modifiers and the result is 1;
// otherwise 0 and the outputs are untouched.
int migrateDefaultHotkey(int hotkeyNumber, int key, int modifiers, unsigned windowsMajor, unsigned windowsBuild,
                         int* newKey, int* newModifiers);
