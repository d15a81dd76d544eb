#pragma once

#include <windows.h>

// "Set hotkey": a combination captured in a hotkey input control, with a box
// for each modifier. Ticking the modifiers and pressing the key alone sets a
// combination that Windows intercepts together with its modifier (Win+V).
// UI thread only.

struct HotkeyPickRequest
{
    // MOD_* bits (Alt 1, Ctrl 2, Shift 4, Win 8); the dialog writes its
    // result into these two fields.
    unsigned modifiers = 0;
    unsigned key = 0;
    // Accept a result with no key and no modifiers (clearing the hotkey).
    int allowEmpty = 0;
    // The hotkey's name (UTF-8) for the title; null for none.
    const char* name = nullptr;
};

// Runs the dialog modally, owned by owner: IDOK with the result in the
// request, else IDCANCEL.
INT_PTR runSetHotkeyDialog(HWND owner, HotkeyPickRequest& request);

// The picker of every "..." button: "Set hotkey" with the control's value
// (empty allowed, no name); the focus goes back to the control, which gets
// the result when it differs.
void pickHotkeyForControl(HWND dialog, HWND control);

// Start-up: every "..." button opens "Set hotkey", and the edits plug-ins
// hand to the host become hotkey input controls with that button.
void installHotkeyInputServices();
