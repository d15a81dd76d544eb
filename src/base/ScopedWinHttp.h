#pragma once

// The owner of a WinHTTP handle (session, connection or request), beside the
// other owners of base/ScopedHandles.h. Apart from them because only the
// install helper speaks WinHTTP: whoever includes this links winhttp.

#include "base/ScopedHandles.h"

#include <windows.h>
#include <winhttp.h>

struct WinHttpHandleTraits
{
    using Value = HINTERNET;
    static Value empty() { return nullptr; }
    static bool isEmpty(Value v) { return v == nullptr; }
    static void close(Value v) { WinHttpCloseHandle(v); }
};

using ScopedWinHttpHandle = ScopedResource<WinHttpHandleTraits>;
