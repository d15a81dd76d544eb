/*
 * Sets the DWM attributes, the fallback round region and the cloaking of menu and preview windows,
 * each through the DWM calls in force.
 */
#include "wnd/backdrop/MenuWindowAttributes.h"

#include "wnd/Dpi.h"
#include "wnd/DwmAttributes.h"
#include "wnd/backdrop/DwmWindowCalls.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/theme/ThemeResolution.h"

namespace {

constexpr int kMenuCornerPx = 14;
constexpr int kPreviewCornerPx = 6;
constexpr COLORREF kDarkBorder = 0x3C3C3C;

}

void applyMenuDwmAttributes(HWND window, uint32_t mode, uint32_t variant, bool isPreview)
{
    const bool modern = isModernLook(mode);
    const DWORD corners = !modern ? kDwmCornerDoNotRound : isPreview ? kDwmCornerRoundSmall : kDwmCornerRound;
    setDwmAttribute(window, kDwmwaWindowCornerPreference, corners);
    setDwmAttribute(window, kDwmwaSystemBackdropType, kDwmSystemBackdropNone);
    // The classic look stops here, so its border keeps the system colour.
    if (!modern)
        return;
    if (highContrastActive())
        setDwmAttribute(window, kDwmwaBorderColor, GetSysColor(COLOR_WINDOWTEXT));
    else if (normalizedVariant(static_cast<int>(variant)) == kVariantDark)
        setDwmAttribute(window, kDwmwaBorderColor, kDarkBorder);
}

void setMenuWindowRoundRegion(HWND window, int dpi, bool isPreview)
{
    if (!isRenderlessAdapter())
        return;
    RECT client;
    if (!GetClientRect(window, &client))
        return;
    const int diameter = scaleForDpi(isPreview ? kPreviewCornerPx : kMenuCornerPx, dpi);
    // Region rectangles exclude their right and bottom edges, hence the +1. At 144 dpi a menu's
    // diameter is 14*144/96 = 21 pixels.
    HRGN region = CreateRoundRectRgn(0, 0, client.right + 1, client.bottom + 1, diameter, diameter);
    // On success the window owns the region, so only a refused region is deleted here.
    if (region != nullptr && !dwmWindowCalls().setWindowRegion(window, region, IsWindowVisible(window) != FALSE))
        DeleteObject(region);
}

void setWindowCloaked(HWND window, bool on)
{
    setDwmAttribute(window, kDwmwaCloak, on ? TRUE : FALSE);
}

void uncloakAfterFlush(HWND window)
{
    // GDI's batched drawing is pushed out first and the DWM flush waits for a composition pass, so
    // the window is uncloaked with its content already on screen.
    GdiFlush();
    dwmWindowCalls().flush();
    setWindowCloaked(window, false);
}
