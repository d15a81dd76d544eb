#pragma once

#include "wnd/menu/MenuAppearance.h"

// Wine reports Windows 7: the modern look is tested with the Windows 11 test
// answering yes for the life of this object.
class Windows11Look
{
public:
    Windows11Look() { setWindows11Query([] { return true; }); }
    ~Windows11Look() { setWindows11Query(nullptr); }
    Windows11Look(const Windows11Look&) = delete;
    Windows11Look& operator=(const Windows11Look&) = delete;
};
