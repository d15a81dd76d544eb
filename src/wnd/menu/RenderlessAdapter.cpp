/*
 * Decides once per process whether the primary display adapter lacks render support. It opens the
 * adapter behind a DC of the primary desktop display device through gdi32's kernel-mode display
 * calls and reads its adapter type. primaryAdapterRenderless caches that result, and
 * isRenderlessAdapter calls it through a replaceable function pointer. setRenderlessAdapterQuery
 * swaps that pointer, and null restores the cached system query. A missing function or any failed
 * call counts as not renderless.
 */
#include "wnd/menu/MenuAppearance.h"

#include <mutex>

namespace {

// The kernel-mode display calls of gdi32, which MinGW does not declare;
// layouts as the platform documents them. They are looked up by name: Wine
// has no D3DKMTQueryAdapterInfo, and a machine it runs on counts as able to
// render.
using D3dkmtHandle = UINT;

struct OpenAdapterFromHdc
{
    HDC hdc;
    D3dkmtHandle adapter;
    LUID adapterLuid;
    UINT vidPnSourceId;
};

struct QueryAdapterInfo
{
    D3dkmtHandle adapter;
    UINT type;
    void* privateDriverData;
    UINT privateDriverDataSize;
};

struct CloseAdapter
{
    D3dkmtHandle adapter;
};

constexpr UINT kQueryAdapterType = 15;
constexpr UINT kRenderSupportedBit = 1;

using OpenAdapterFromHdcFn = LONG(APIENTRY*)(OpenAdapterFromHdc*);
using QueryAdapterInfoFn = LONG(APIENTRY*)(const QueryAdapterInfo*);
using CloseAdapterFn = LONG(APIENTRY*)(const CloseAdapter*);

template <typename Fn>
Fn gdiFunction(const char* name)
{
    HMODULE gdi = GetModuleHandleW(L"gdi32.dll");
    return gdi != nullptr ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(gdi, name))) : nullptr;
}

HDC createPrimaryDisplayDC()
{
    DISPLAY_DEVICEW device = {};
    device.cb = sizeof(device);
    // device.cb is reset after each call, so every enumeration gets the structure size. Only a
    // device that is both attached to the desktop and primary gets a DC.
    for (DWORD i = 0; EnumDisplayDevicesW(nullptr, i, &device, 0); ++i) {
        constexpr DWORD kPrimaryOnDesktop = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE;
        if ((device.StateFlags & kPrimaryOnDesktop) == kPrimaryOnDesktop)
            return CreateDCW(nullptr, device.DeviceName, nullptr, nullptr);
        device.cb = sizeof(device);
    }
    return nullptr;
}

bool queryRenderless()
{
    const auto open = gdiFunction<OpenAdapterFromHdcFn>("D3DKMTOpenAdapterFromHdc");
    const auto query = gdiFunction<QueryAdapterInfoFn>("D3DKMTQueryAdapterInfo");
    const auto close = gdiFunction<CloseAdapterFn>("D3DKMTCloseAdapter");
    if (open == nullptr || query == nullptr || close == nullptr)
        return false;
    HDC dc = createPrimaryDisplayDC();
    if (dc == nullptr)
        return false;
    OpenAdapterFromHdc opened = {};
    opened.hdc = dc;
    const bool adapterOpen = open(&opened) == 0;
    // The DC is needed only to open the adapter, so it is deleted right away, whether or not the
    // open succeeded.
    DeleteDC(dc);
    if (!adapterOpen)
        return false;
    UINT adapterType = 0;
    QueryAdapterInfo info = {opened.adapter, kQueryAdapterType, &adapterType, sizeof(adapterType)};
    const bool queried = query(&info) == 0;
    // The adapter is closed whether or not the query worked.
    const CloseAdapter closing = {opened.adapter};
    close(&closing);
    // The result is renderless only when the query succeeded and the render-supported bit is
    // clear.
    return queried && (adapterType & kRenderSupportedBit) == 0;
}

}

namespace {

bool primaryAdapterRenderless()
{
    static bool renderless = false;
    static std::once_flag once;
    // call_once makes concurrent first calls run the query a single time; later calls read the
    // cached value.
    std::call_once(once, [] { renderless = queryRenderless(); });
    return renderless;
}

MenuSystemQuery g_renderlessQuery = primaryAdapterRenderless;

}

bool isRenderlessAdapter()
{
    return g_renderlessQuery();
}

void setRenderlessAdapterQuery(MenuSystemQuery query)
{
    g_renderlessQuery = query != nullptr ? query : primaryAdapterRenderless;
}
