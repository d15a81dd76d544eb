#include "base/HiddenWindow.h"

HWND createHiddenWindow(HINSTANCE instance, const char* className, WNDPROC procedure, const wchar_t* title)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, className, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, instance, nullptr);
    // Through the window messages an ANSI procedure would lose every
    // character of the title beyond the code page.
    if (window != nullptr && title != nullptr)
        DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title));
    return window;
}

void destroyHiddenWindow(HWND window, HINSTANCE instance, const char* className)
{
    if (window != nullptr)
        DestroyWindow(window);
    UnregisterClassA(className, instance);
}
