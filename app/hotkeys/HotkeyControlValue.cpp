/*
 * Converts between the hotkey control's packed value and a virtual key with MOD_* modifiers,
 * mapping each modifier bit through one shared table in both directions.
 */
#include "hotkeys/HotkeyControlValue.h"

#include <windows.h>
#include <commctrl.h>

namespace {

// The control's flag for the Windows key, beside the HOTKEYF_* flags.
constexpr unsigned kControlWinFlag = 0x10;

struct ModifierFlagPair
{
    unsigned modifier;
    unsigned controlFlag;
};

constexpr ModifierFlagPair kModifierFlags[] = {
    {MOD_SHIFT, HOTKEYF_SHIFT},
    {MOD_CONTROL, HOTKEYF_CONTROL},
    {MOD_ALT, HOTKEYF_ALT},
    {MOD_WIN, kControlWinFlag},
};

}

void unpackHotkeyControlValue(unsigned value, unsigned* key, unsigned* modifiers)
{
    // Example: 0x0346 gives flags 3 (Shift and Ctrl), so modifiers 6 and key 0x46; HOTKEYF_EXT has
    // no table row and is dropped.
    const unsigned flags = (value >> 8) & 0xFF;
    unsigned result = 0;
    for (const ModifierFlagPair& pair : kModifierFlags) {
        if ((flags & pair.controlFlag) != 0)
            result |= pair.modifier;
    }
    if (key != nullptr)
        *key = value & 0xFF;
    if (modifiers != nullptr)
        *modifiers = result;
}

unsigned packHotkeyControlValue(unsigned key, unsigned modifiers)
{
    unsigned flags = 0;
    for (const ModifierFlagPair& pair : kModifierFlags) {
        if ((modifiers & pair.modifier) != 0)
            flags |= pair.controlFlag;
    }
    if (isExtendedKey(key))
        flags |= HOTKEYF_EXT;
    // Same as shifting the flags left by 8; the key is expected to fit in the low byte.
    return flags * 256 + key;
}

bool isExtendedKey(unsigned key)
{
    return (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE || key == VK_DIVIDE ||
           key == VK_NUMLOCK;
}
