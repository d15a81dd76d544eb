#pragma once

#include <windows.h>

// The fallback of the about dialogs' procedures: owner-drawn buttons are
// drawn as links (blue and underlined, red while pressed); every other
// message is left to the dialog manager (FALSE).
INT_PTR drawLinkButton(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
