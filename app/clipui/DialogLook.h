#pragma once

#include <windows.h>

#include <string>

// The look every dialog of the shell shares: the application icon in its
// title bar and on the task switcher, and a bold header line beside a large
// copy of the icon.

// The application icon's resource.
inline constexpr int kApplicationIconResource = 118;

// The application icon as the window's big and small icon. Both sizes are
// loaded once per process and kept for its whole run.
void setWindowIcons(HWND window);

// The header of a dialog.
struct DialogHeaderStyle
{
    HFONT font = nullptr;
    HICON icon = nullptr;
};

// Gives the title control a bold 20-point font of its own face ("Microsoft
// Sans Serif" when it has none) and the icon control the application icon at
// 64 pixels scaled to the screen. The caller deletes the font and destroys
// the icon when its dialog is destroyed (releaseDialogHeaderStyle).
DialogHeaderStyle applyDialogHeaderStyle(HWND dialog, int titleId, int iconId);
void releaseDialogHeaderStyle(DialogHeaderStyle& style);

// Makes a word-wrapped static text as tall as its text needs at its width
// in its own font, by at most maxExtraLines lines of that font: the controls
// below it move down, and the dialog grows, half of it upwards so it stays
// centred.
void growTextToFit(HWND dialog, int textId, int maxExtraLines);

// A window's text as UTF-16, for drawing and measuring it.
std::wstring controlText(HWND window);

// The white of the shell's dialogs: for WM_CTLCOLORDLG and WM_CTLCOLORSTATIC
// the white stock brush (static texts also on a white background), else 0.
INT_PTR whiteDialogBrush(UINT message, WPARAM wParam);

// OK and Cancel end a dialog with their id. True when the command was one.
bool endDialogOnOkOrCancel(HWND dialog, WPARAM commandWParam);
