/*
 * Converts lengths and system metrics to a given dpi and finds the dpi of the screen or of a
 * monitor. The per-dpi functions of user32 and shcore are looked up by name on first use and kept
 * in function-local statics. When one is missing, the dpi passed is not positive, or a call gives
 * nothing usable, the functions fall back to the plain call or to the screen DC's logical dpi,
 * with 96 as the last resort, or they report false.
 */
#include "wnd/Dpi.h"

#include "base/ScopedHandles.h"

#include <shellscalingapi.h>

namespace {

// A null module and a missing export both give a null pointer, which every caller tests before
// calling.
template <typename Fn>
Fn dpiFunction(HMODULE module, const char* name)
{
    return module != nullptr ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);

// Function-local statics initialise once even with several threads.
GetSystemMetricsForDpiFn getSystemMetricsForDpi()
{
    static const auto fn = dpiFunction<GetSystemMetricsForDpiFn>(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi");
    return fn;
}

SystemParametersInfoForDpiFn systemParametersInfoForDpi()
{
    static const auto fn =
        dpiFunction<SystemParametersInfoForDpiFn>(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi");
    return fn;
}

GetDpiForMonitorFn getDpiForMonitor()
{
    // shcore stays loaded for the run: the pointer is kept.
    static const auto fn = dpiFunction<GetDpiForMonitorFn>(LoadLibraryW(L"shcore.dll"), "GetDpiForMonitor");
    return fn;
}

}

int scaleForDpi(int value, int dpi)
{
    // MulDiv multiplies into 64 bits and rounds, so 15 at 120 dpi is 15*120/96 = 18.75, returned
    // as 19.
    return MulDiv(value, dpi < 1 ? USER_DEFAULT_SCREEN_DPI : dpi, USER_DEFAULT_SCREEN_DPI);
}

int systemMetricForDpi(int index, int dpi)
{
    if (dpi > 0) {
        if (const auto fn = getSystemMetricsForDpi())
            return fn(index, static_cast<UINT>(dpi));
    }
    return GetSystemMetrics(index);
}

bool systemParametersForDpi(UINT action, UINT param, void* data, int dpi)
{
    const auto fn = systemParametersInfoForDpi();
    return dpi > 0 && fn != nullptr && fn(action, param, data, 0, static_cast<UINT>(dpi)) != FALSE;
}

int screenDpi()
{
    ScopedScreenDC screen(GetDC(nullptr));
    const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

int monitorDpi(HMONITOR monitor)
{
    UINT x = 0;
    UINT y = 0;
    if (const auto fn = getDpiForMonitor()) {
        // A zero x counts as no answer and falls through to the screen DC.
        if (monitor != nullptr && SUCCEEDED(fn(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && x != 0)
            return static_cast<int>(x);
    }
    ScopedScreenDC screen(GetDC(nullptr));
    const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}
