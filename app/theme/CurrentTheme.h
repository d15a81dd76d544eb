#pragma once

#include "wnd/theme/ThemeResolution.h"

#include <windows.h>

// The theme decision over the program's settings (themestyle, themescheme,
// pastepopupscheme) and the system's state, read fresh for every call.

ThemeInputs collectThemeInputs();
ResolvedTheme resolveCurrentTheme();
int currentThemeMode();
int currentThemeVariant();
// The same with another themestyle, to preview a style before it is saved.
ResolvedTheme resolveThemeForStyle(int style);

// The variant of the popup history menu opened at screen point (x, y) over
// the target's root window, as pastepopupscheme asks: the colour scheme's,
// what is on screen there, or the target's declared dark mode.
int popupVariantAt(int x, int y, HWND target);

// Whether a window declared dark mode to the DWM; false when it cannot be
// told. Wine answers the query with E_NOTIMPL, so tests install their own.
using TargetDarkModeQuery = bool (*)(HWND window, bool* dark);
bool queryWindowDarkMode(HWND window, bool* dark);
// Null puts the DWM query back.
void setTargetDarkModeQuery(TargetDarkModeQuery query);
