#pragma once

#include "wnd/menu/MenuWnd.h"
#include "wnd/theme/ThemeResolution.h"

#include <windows.h>

// What the shell's popup menus (the history popup here, the plug-in menus
// above) put into MenuTrackParams besides their items: the anchor at a caret
// and the look. UI thread only.

// The anchor at a rectangle: its left and top, with the rows from its top to
// its bottom kept uncovered, so the menu opens below or above a caret line.
// The rectangle is in the window's client coordinates, or on screen without
// a window. False for a null params or rectangle and for a rectangle without
// height (bottom <= top), which gives no anchor.
bool setMenuAnchorFromRect(MenuTrackParams* params, HWND window, const RECT* rect);

// The look of the theme in force: its mode (1, 2 and 3 kept, anything else
// 0), the dark variant or light, and the spacious items unless "menucompact"
// is on.
void resolveMenuAppearance(MenuTrackParams* params);
// The same, with the variant as the popup scheme samples it for a menu at
// (x, y) over the window (the target's root window); returns that variant.
int resolveMenuAppearanceAt(MenuTrackParams* params, int x, int y, HWND window);

// The theme decision reads settings of the shell and sits above it
// (theme/CurrentTheme.h); start-up installs it here. Until then the shell
// draws in the modern look's light variant. Null for either puts that part
// back.
using CurrentThemeQuery = ResolvedTheme (*)();
using PopupVariantQuery = int (*)(int x, int y, HWND targetRoot);
void setMenuThemeSource(CurrentThemeQuery current, PopupVariantQuery variantAt);
