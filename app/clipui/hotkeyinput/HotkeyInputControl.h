#pragma once

#include <windows.h>

// The program's hotkey input control: an ordinary edit turned into a field
// that captures key combinations. It shows the combination as text, captures
// modifier keys alone while they are held, swallows typing, clears on
// Backspace, and may carry a small "..." button that opens a picker for the
// keys Windows keeps for itself. UI thread only.
//
// Its value, read with WM_GETHOTKEY and set with WM_SETHOTKEY (no
// notification), is 16 bits: the virtual key in the low byte, the flags
// Shift 1, Ctrl 2, Alt 4, extended key 8 and Win 16 in the high byte
// (hotkeys/HotkeyControlValue.h converts to MOD_* modifiers). Setting the
// text makes the edit send EN_CHANGE, so a parent learns of every change
// that way too.
//
// HotkeyInputControl.cpp holds the window procedures and the notifications,
// HotkeyInputText.cpp the text the control shows.

// The codes of the WM_COMMAND notifications sent to the parent while the
// notify flag is set: the value or the held modifiers changed, or Backspace
// cleared the control.
enum HotkeyInputNotification : WORD
{
    HKN_CHANGED = 0x5A01,
    HKN_CLEARED = 0x5A02,
};

// Subclasses an existing edit; false when the window does not exist or its
// state cannot be allocated (it stays a plain edit then). With the button,
// the edit keeps 18 pixels on its right for a hidden "..." child, shown
// while the control or the button has the focus.
bool installHotkeyInputControl(HWND edit, bool withButton);
// The edit as a control with its "..." button: what plug-ins get.
void attachHotkeyInputWithButton(HWND edit);
void setHotkeyInputNotify(HWND control, bool on);

// What every "..." button calls with (the control's parent, the control).
// One slot for the whole run; null for none, when the button only gives the
// focus back to its control. Returns the one installed before.
using HotkeyPickerCallback = void (*)(HWND dialog, HWND control);
HotkeyPickerCallback installHotkeyPickerCallback(HotkeyPickerCallback callback);
