/*
 * Applies the capture-hiding setting through a replaceable display-affinity function, which
 * defaults to SetWindowDisplayAffinity.
 */
#include "clipui/HideFromCapture.h"

#include "clipui/MainSettings.h"

namespace {

// Windows 10 2004 and later; earlier systems refuse it.
constexpr DWORD kExcludeFromCapture = 0x00000011;

BOOL systemDisplayAffinity(HWND window, DWORD affinity)
{
    return SetWindowDisplayAffinity(window, affinity);
}

DisplayAffinitySetter g_setDisplayAffinity = systemDisplayAffinity;

}

void setDisplayAffinitySetter(DisplayAffinitySetter setter)
{
    // Null restores the system call.
    g_setDisplayAffinity = setter != nullptr ? setter : systemDisplayAffinity;
}

bool applyHideFromCapture(HWND window)
{
    if (window == nullptr)
        return false;
    if (g_settings.hidefromcapture == 0)
        return g_setDisplayAffinity(window, WDA_NONE) != FALSE;
    // Exclusion is tried first; if it is refused, WDA_MONITOR is the fallback, and its result
    // decides the return value.
    if (g_setDisplayAffinity(window, kExcludeFromCapture) != FALSE)
        return true;
    return g_setDisplayAffinity(window, WDA_MONITOR) != FALSE;
}
