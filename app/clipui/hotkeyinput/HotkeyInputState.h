#pragma once

#include <windows.h>

#include <cstdint>

// The flags of the high byte of a hotkey input control's value.
enum HotkeyInputFlag : uint32_t
{
    kHotkeyInputShift = 1,
    kHotkeyInputCtrl = 2,
    kHotkeyInputAlt = 4,
    kHotkeyInputExtended = 8,
    kHotkeyInputWin = 16,
};

// One per control, zeroed on the process heap and kept as the reference
// data of the edit's subclass from installHotkeyInputControl until the
// edit's last message.
struct HotkeyInputState
{
    // The argument of the key-name lookup for the key of the value: a key
    // message's lParam as received, or after WM_SETHOTKEY the scan code in
    // bits 16-23 and the extended flag in bit 24.
    uint32_t keyData;
    uint32_t savedKeyData;
    // While a combination is being captured (HotkeyInputFlag).
    uint32_t heldModifiers;
    uint32_t value;
    uint32_t savedValue;
    // Modifiers are held but no key has completed the combination yet.
    uint32_t capturing;
    // How many notifications are being sent right now.
    uint32_t notificationDepth;
    uint32_t notify;
    HWND button;
};

// Shows the combination on the control and puts the caret at its end.
void renderHotkeyInputText(HWND control, const HotkeyInputState& state);
