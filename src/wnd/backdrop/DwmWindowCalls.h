#pragma once

#include <windows.h>

// The window calls behind round corners, cloaking and the host backdrop:
// DWM attributes, the DWM flush and window regions. Wine's
// DwmSetWindowAttribute answers S_OK and does nothing, so tests install a
// recording implementation; the program uses the system's.
class DwmWindowCalls
{
public:
    virtual HRESULT setAttribute(HWND window, DWORD attribute, const void* value, DWORD size) = 0;
    virtual HRESULT flush() = 0;
    // SetWindowRgn: on success the window owns the region.
    virtual bool setWindowRegion(HWND window, HRGN region, bool redraw) = 0;
    virtual ~DwmWindowCalls() = default;
};

DwmWindowCalls& dwmWindowCalls();
// Null puts the system's calls back.
void setDwmWindowCalls(DwmWindowCalls* calls);

// A 32-bit attribute through the calls in force.
HRESULT setDwmAttribute(HWND window, DWORD attribute, DWORD value);
