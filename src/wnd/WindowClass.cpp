/*
 * Registers window classes against the executable's module handle, and skips registration when
 * GetClassInfoExW already finds the class for that instance.
 */
#include "wnd/WindowClass.h"

HINSTANCE programInstance()
{
    return GetModuleHandleW(nullptr);
}

bool registerWindowClassOnce(WNDCLASSEXW windowClass)
{
    windowClass.cbSize = sizeof(windowClass);
    windowClass.hInstance = programInstance();
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &existing))
        return true;
    return RegisterClassExW(&windowClass) != 0;
}
