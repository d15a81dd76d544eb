#pragma once

#include <windows.h>

// Draws the visual-styles look of the Search & Manage window's owner-drawn
// controls (the search toggles, the view tabs, the full-view toggle): one
// part of a theme class in one state. The program's painter draws with the
// control's theme data; a test installs one that records what is drawn.
// UI thread only.
class ThemedPartPainter
{
public:
    virtual ~ThemedPartPainter() = default;
    // Draws the part into r of the control's DC; false, drawing nothing, when
    // the control has no theme of that class (visual styles are off), and the
    // caller draws its classic look.
    virtual bool drawPart(HWND control, HDC dc, const wchar_t* themeClass, int part, int state, const RECT& r) = 0;
};

// Through the installed painter, else the program's.
bool drawThemedPart(HWND control, HDC dc, const wchar_t* themeClass, int part, int state, const RECT& r);
// Null puts the program's painter back; returns the one installed before
// (null for the program's).
ThemedPartPainter* setThemedPartPainter(ThemedPartPainter* painter);
