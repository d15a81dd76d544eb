#pragma once

#include <windows.h>

#include <cstdint>

// The window attributes the popup menu and the entry preview share: corners,
// border colour and system backdrop, the round region where the DWM draws no
// round corners, and cloaking until the first frame is on screen. All go
// through the DWM calls in force (DwmWindowCalls.h).

// Round corners (small ones for the preview) in the modern look, square ones
// otherwise; no system backdrop; in the modern look the border in the window
// text colour under high contrast, 0x3C3C3C when dark, else the system's.
void applyMenuDwmAttributes(HWND window, uint32_t mode, uint32_t variant, bool isPreview);
// Only where the primary adapter cannot render (the DWM rounds nothing
// there): a round region over the client area, 14 px corners for a menu and
// 6 px for the preview at 96 dpi; redrawn when the window is visible.
void setMenuWindowRoundRegion(HWND window, int dpi, bool isPreview);
void setWindowCloaked(HWND window, bool on);
// After GdiFlush and the DWM's flush, so that the first frame is composed
// before the window shows.
void uncloakAfterFlush(HWND window);
