/*
 * Returns the pointer that ClipboardUI's constructor stores in the main window's user data.
 */
#include "clipui/BoundClipboardUI.h"

#include "clipui/MainWindowHandle.h"

#include <windows.h>

ClipboardUI* boundClipboardUI()
{
    if (g_hwnd == nullptr)
        return nullptr;
    return reinterpret_cast<ClipboardUI*>(GetWindowLongPtrA(g_hwnd, GWLP_USERDATA));
}
