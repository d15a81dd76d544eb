#pragma once

// The Windows hotkey control holds a combination as one 16-bit value: the
// virtual key in the low byte and HOTKEYF_* flags in the high byte (1 Shift,
// 2 Ctrl, 4 Alt, 8 extended key), with 0x10 as the program's own flag for
// the Windows key. Hotkeys themselves carry MOD_* modifiers (1 Alt, 2 Ctrl,
// 4 Shift, 8 Win).

void unpackHotkeyControlValue(unsigned value, unsigned* key, unsigned* modifiers);
// The extended flag is set for the keys isExtendedKey names, so that the
// control shows "Num Del" apart from "Del".
unsigned packHotkeyControlValue(unsigned key, unsigned modifiers);
// Page Up to the arrows (33 to 40), Insert (45), Delete (46), the keypad's
// divide (111) and Num Lock (144).
bool isExtendedKey(unsigned key);
