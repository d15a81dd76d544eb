/*
 * Fills a MenuTrackParams with a caret anchor and the look of the current theme. Two function
 * pointers, which setMenuThemeSource can replace, supply the theme and the sampled variant; until
 * they are set, or after null is passed, they fall back to a default-constructed ResolvedTheme.
 * resolveMenuAppearanceAt runs resolveMenuAppearance first and then overwrites its variant with
 * the sampled one, so the order of those two steps matters.
 */
#include "clipui/PopupMenuParams.h"

#include "clipui/MainSettings.h"

namespace {

// The fallback theme is whatever ResolvedTheme's default constructor gives.
ResolvedTheme untunedTheme()
{
    return ResolvedTheme();
}

// Ignores the position and the window and answers the fallback theme's variant.
int untunedVariantAt(int, int, HWND)
{
    return untunedTheme().variant;
}

CurrentThemeQuery g_currentTheme = untunedTheme;
PopupVariantQuery g_popupVariantAt = untunedVariantAt;

// Any mode other than the three listed becomes kThemeModern, so an unknown stored value still
// gives a mode the menu knows.
uint32_t menuModeOf(int mode)
{
    return mode == kThemeThemed || mode == kThemeClassicSystem || mode == kThemeClassicPalette
               ? static_cast<uint32_t>(mode)
               : static_cast<uint32_t>(kThemeModern);
}

}

void setMenuThemeSource(CurrentThemeQuery current, PopupVariantQuery variantAt)
{
    // Null puts the fallback back, so neither pointer is ever null when it is called.
    g_currentTheme = current != nullptr ? current : untunedTheme;
    g_popupVariantAt = variantAt != nullptr ? variantAt : untunedVariantAt;
}

bool setMenuAnchorFromRect(MenuTrackParams* params, HWND window, const RECT* rect)
{
    if (params == nullptr || rect == nullptr)
        return false;
    RECT screen = *rect;
    if (window != nullptr)
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&screen), 2);
    if (screen.bottom <= screen.top)
        return false;
    params->x = screen.left;
    params->y = screen.top;
    params->align = 0;
    params->useExclusionBand = true;
    params->bandTop = screen.top;
    params->bandBottom = screen.bottom;
    return true;
}

void resolveMenuAppearance(MenuTrackParams* params)
{
    if (params == nullptr)
        return;
    const ResolvedTheme theme = g_currentTheme();
    params->themeMode = menuModeOf(theme.mode);
    // Anything that is not kVariantDark, unknown values included, becomes light.
    params->variant = theme.variant == kVariantDark ? kVariantDark : kVariantLight;
    params->spacious = g_settings.menucompact == 0;
}

int resolveMenuAppearanceAt(MenuTrackParams* params, int x, int y, HWND window)
{
    resolveMenuAppearance(params);
    const int sampled = g_popupVariantAt(x, y, window);
    if (params != nullptr)
        params->variant = sampled == kVariantDark ? kVariantDark : kVariantLight;
    // Returns the raw sampled value, not the one stored in params: an unknown value such as 7 is
    // stored as light but returned as 7. The sampling also runs when params is null.
    return sampled;
}
