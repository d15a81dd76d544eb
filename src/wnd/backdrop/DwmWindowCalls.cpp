/*
 * Routes DWM attribute, flush and window-region calls through a replaceable DwmWindowCalls
 * pointer. The pointer starts at a static object that forwards to the system, and falls back to it
 * when reset.
 */
#include "wnd/backdrop/DwmWindowCalls.h"

#include <dwmapi.h>

namespace {

class SystemDwmCalls : public DwmWindowCalls
{
public:
    HRESULT setAttribute(HWND window, DWORD attribute, const void* value, DWORD size) override
    {
        return DwmSetWindowAttribute(window, attribute, value, size);
    }
    HRESULT flush() override { return DwmFlush(); }
    bool setWindowRegion(HWND window, HRGN region, bool redraw) override
    {
        return SetWindowRgn(window, region, redraw ? TRUE : FALSE) != 0;
    }
};

SystemDwmCalls g_systemCalls;
DwmWindowCalls* g_calls = &g_systemCalls;

}

DwmWindowCalls& dwmWindowCalls()
{
    return *g_calls;
}

void setDwmWindowCalls(DwmWindowCalls* calls)
{
    g_calls = calls != nullptr ? calls : &g_systemCalls;
}

HRESULT setDwmAttribute(HWND window, DWORD attribute, DWORD value)
{
    // The value lives in this frame, so its address stays valid for the call; the size is always 4
    // bytes.
    return g_calls->setAttribute(window, attribute, &value, sizeof(value));
}
