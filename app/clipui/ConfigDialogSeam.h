#pragma once

#include <windows.h>

// What other parts of the program (plug-ins through the host among them) ask
// of the configuration dialog. The dialog installs its answers when it
// exists, the hotkey input control its own at start-up; until then every
// call does nothing. UI thread only.
struct ConfigDialogCalls
{
    // Enables the Apply button of the open dialog; nothing while it is closed.
    void (*markChanged)() = nullptr;
    // Selects the page row of the open dialog, or opens the dialog on it.
    void (*openAtPage)(int row) = nullptr;
    // Turns an edit control into the program's hotkey input control with
    // its "..." button.
    void (*attachHotkeyEdit)(HWND edit) = nullptr;
};

// Installs the members the calls give; a member left null keeps the one
// installed before, so that each installer sets only its own. Null puts the
// calls that do nothing back, all of them.
void setConfigDialogCalls(const ConfigDialogCalls* calls);

void markConfigChanged();
void openConfigDialogAtPage(int row);
void attachHotkeyEditControl(HWND edit);

// The page list row of the plug-ins page.
inline constexpr int kPluginsConfigPageRow = 5;
