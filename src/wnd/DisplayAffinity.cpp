/*
 * Sets a window's display affinity through a setter function that tests can replace.
 */
#include "wnd/DisplayAffinity.h"

namespace {

bool systemDisplayAffinity(HWND window, DWORD affinity)
{
    return SetWindowDisplayAffinity(window, affinity) != FALSE;
}

DisplayAffinitySetter g_affinitySetter = systemDisplayAffinity;

}

void setDisplayAffinitySetter(DisplayAffinitySetter setter)
{
    g_affinitySetter = setter != nullptr ? setter : systemDisplayAffinity;
}

bool setExcludedFromCapture(HWND window, bool on)
{
    if (window == nullptr)
        return false;
    if (!on)
        return g_affinitySetter(window, kAffinityNone);
    // Exclusion from capture is tried first; if it is refused, monitor affinity shows the window
    // black in captures instead.
    return g_affinitySetter(window, kAffinityExcludeCapture) || g_affinitySetter(window, kAffinityMonitor);
}
