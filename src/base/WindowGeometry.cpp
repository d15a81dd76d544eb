/*
 * Thin wrappers over Win32 geometry calls for placing windows: key state, client-to-screen
 * conversion, building, intersecting and fitting rectangles, and finding monitors. monitorRect is
 * the one shared path for the three monitorRectFrom helpers. It resolves user32's monitor
 * functions at run time and falls back to the primary work area from SystemParametersInfoW
 * whenever no monitor is found.
 */
#include "base/WindowGeometry.h"

#include "base/Assert.h"
#include "base/ScopedHandles.h"

#include <algorithm>

namespace {

void primaryWorkArea(RECT* r)
{
    // On failure the result is an empty rectangle rather than left unset.
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, r, 0))
        SetRectEmpty(r);
}

template <typename Fn>
Fn lookUp(HMODULE module, const char* name)
{
    // GetProcAddress yields null for a missing export, which monitorRect checks before any call;
    // the cast goes through void* to reach the requested function-pointer type.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}

bool isKeyDown(int virtualKey)
{
    // GetKeyState sets the high-order bit while the key is down, which makes the SHORT negative.
    return GetKeyState(virtualKey) < 0;
}

void clientToScreenXY(HWND window, int* x, int* y)
{
    POINT point = {x != nullptr ? *x : 0, y != nullptr ? *y : 0};
    ClientToScreen(window, &point);
    // Only the coordinates that were given are written back.
    if (x != nullptr)
        *x = point.x;
    if (y != nullptr)
        *y = point.y;
}

void clientRectToScreen(HWND window, RECT* rect)
{
    // Each corner goes through ClientToScreen on its own.
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    ClientToScreen(window, &corners[0]);
    ClientToScreen(window, &corners[1]);
    rect->left = corners[0].x;
    rect->top = corners[0].y;
    rect->right = corners[1].x;
    rect->bottom = corners[1].y;
}

void setRect(RECT* rect, int left, int top, int right, int bottom)
{
    rect->left = left;
    rect->top = top;
    rect->right = right;
    rect->bottom = bottom;
}

void setRectXYWH(RECT* rect, int x, int y, int width, int height)
{
    // Right and bottom are exclusive edges: x 10 with width 30 gives right 40.
    setRect(rect, x, y, x + width, y + height);
}

BOOL intersectRects(const RECT* a, const RECT* b, RECT* out)
{
    RECT intersection;
    // IntersectRect writes an empty rectangle when a and b do not meet, and that is what out
    // receives.
    const BOOL result = IntersectRect(&intersection, a, b);
    if (out != nullptr)
        *out = intersection;
    return result;
}

RECT fitRectIntoArea(const RECT& rect, const RECT& area)
{
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    LONG x = rect.left;
    LONG y = rect.top;
    // Example: a rectangle spanning 900..1100 (width 200) in an area spanning 0..1024 has x moved
    // to 824, giving 824..1024. The max steps then pull a rectangle wider than area back to
    // area.left.
    if (x + width > area.right)
        x = area.right - width;
    if (y + height > area.bottom)
        y = area.bottom - height;
    x = std::max(x, area.left);
    y = std::max(y, area.top);
    return RECT{x, y, x + width, y + height};
}

void monitorRect(RECT* r, const POINT* point, const RECT* rect, HWND window, bool fullArea)
{
    if (!KO_ASSERT(r != NULL))
        return;
    if (point == nullptr && rect == nullptr && window == nullptr) {
        primaryWorkArea(r);
        return;
    }

    // Looked up by name so that a system without multi-monitor support
    // still gets the primary work area.
    ScopedLibrary user32(LoadLibraryW(L"user32.dll"));
    if (user32) {
        using FromPointFn = HMONITOR(WINAPI*)(POINT, DWORD);
        using FromRectFn = HMONITOR(WINAPI*)(LPCRECT, DWORD);
        using FromWindowFn = HMONITOR(WINAPI*)(HWND, DWORD);
        using InfoFn = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);
        auto fromPoint = lookUp<FromPointFn>(user32.get(), "MonitorFromPoint");
        auto fromRect = lookUp<FromRectFn>(user32.get(), "MonitorFromRect");
        auto fromWindow = lookUp<FromWindowFn>(user32.get(), "MonitorFromWindow");
        auto info = lookUp<InfoFn>(user32.get(), "GetMonitorInfoA");
        if (fromPoint != nullptr && fromRect != nullptr && fromWindow != nullptr && info != nullptr) {
            // Point wins over rectangle, and rectangle over window. MONITOR_DEFAULTTONULL returns
            // null when no monitor holds the target, which sends control to the primary work area
            // below.
            HMONITOR monitor = point != nullptr  ? fromPoint(*point, MONITOR_DEFAULTTONULL)
                               : rect != nullptr ? fromRect(rect, MONITOR_DEFAULTTONULL)
                                                 : fromWindow(window, MONITOR_DEFAULTTONULL);
            MONITORINFOEXA details = {};
            // cbSize must be set before GetMonitorInfoA; the EX form is passed, and only rcMonitor
            // and rcWork are read from it.
            details.cbSize = sizeof(details);
            if (monitor != nullptr && info(monitor, &details)) {
                *r = fullArea ? details.rcMonitor : details.rcWork;
                return;
            }
        }
    }
    primaryWorkArea(r);
}

void monitorRectFromPoint(RECT* r, POINT point, bool fullArea)
{
    monitorRect(r, &point, nullptr, nullptr, fullArea);
}

void monitorRectFromRect(RECT* r, const RECT& rect, bool fullArea)
{
    monitorRect(r, nullptr, &rect, nullptr, fullArea);
}

void monitorRectFromWindow(RECT* r, HWND window, bool fullArea)
{
    monitorRect(r, nullptr, nullptr, window, fullArea);
}
