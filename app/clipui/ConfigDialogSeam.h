#pragma once

#include <windows.h>

class ClipboardUI;

// What other parts of the program (the shell, its notices, plug-ins through
// the host among them) ask of the configuration dialog. The dialog lives in a
// layer above the shell and installs its answers at start-up, the hotkey
// input control its own; until then every call does nothing. UI thread only.
struct ConfigDialogCalls
{
    // Enables the Apply button of the open dialog; nothing while it is closed.
    void (*markChanged)() = nullptr;
    // Switches the open dialog to the page row and brings it forward; with
    // the dialog closed, makes the row the start page and, when an owner is
    // given, opens the dialog through the owner's showConfigurationDialog.
    void (*openAtPage)(ClipboardUI* owner, int row) = nullptr;
    // Turns an edit control into the program's hotkey input control with
    // its "..." button.
    void (*attachHotkeyEdit)(HWND edit) = nullptr;
    // Runs the modal dialog; returns when it has closed.
    void (*run)() = nullptr;
    // The open dialog; null while it is closed.
    HWND (*window)() = nullptr;
};

// Installs the members the calls give; a member left null keeps the one
// installed before, so that each installer sets only its own. Null puts the
// calls that do nothing back, all of them.
void setConfigDialogCalls(const ConfigDialogCalls* calls);

void markConfigChanged();
void openConfigDialogAtPage(ClipboardUI* owner, int row);
void attachHotkeyEditControl(HWND edit);
void runConfigurationDialog();
HWND configDialogWindow();

// The page list row of the plug-ins page.
inline constexpr int kPluginsConfigPageRow = 7;
