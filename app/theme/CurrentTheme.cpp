/*
 * Resolves the program's theme from the system state and the settings. It also picks the colour
 * variant of the paste popup according to its scheme, where the target window's declared dark mode
 * is read through a query that can be replaced.
 */
#include "theme/CurrentTheme.h"

#include "clipui/MainSettings.h"
#include "wnd/DwmAttributes.h"
#include "wnd/theme/ScreenLuminance.h"

#include <dwmapi.h>

namespace {

enum PastePopupScheme
{
    kFollowColorScheme = 0,
    kMatchScreen = 1,
    kTargetDeclaredTheme = 2,
};

// Can be replaced through setTargetDarkModeQuery; it starts as the DWM query.
TargetDarkModeQuery g_darkModeQuery = queryWindowDarkMode;

// Collects the inputs with the given style in place of the themestyle setting, so
// resolveThemeForStyle can resolve a style that is not saved.
ThemeInputs inputsWithStyle(int style)
{
    ThemeInputs inputs;
    inputs.highContrast = isHighContrastOn();
    inputs.themestyle = style;
    inputs.themescheme = g_settings.themescheme;
    inputs.lightThemeKnown = isLightThemeKnown();
    inputs.appsLight = appsUseLightTheme();
    inputs.visualStyles = areVisualStylesActive();
    return inputs;
}

}

ThemeInputs collectThemeInputs()
{
    return inputsWithStyle(g_settings.themestyle);
}

ResolvedTheme resolveCurrentTheme()
{
    return resolveTheme(collectThemeInputs());
}

int currentThemeMode()
{
    return resolveCurrentTheme().mode;
}

int currentThemeVariant()
{
    return resolveCurrentTheme().variant;
}

ResolvedTheme resolveThemeForStyle(int style)
{
    return resolveTheme(inputsWithStyle(style));
}

int popupVariantAt(int x, int y, HWND target)
{
    const ResolvedTheme theme = resolveCurrentTheme();
    const int scheme = g_settings.pastepopupscheme;
    // The resolved theme's variant is used when the scheme is follow, the light theme is unknown,
    // high contrast is on, or the theme is one of the two classic modes.
    if (scheme == kFollowColorScheme || !isLightThemeKnown() || isHighContrastOn() ||
        theme.mode == kThemeClassicSystem || theme.mode == kThemeClassicPalette)
        return theme.variant;
    if (scheme == kTargetDeclaredTheme) {
        bool dark = false;
        // With no target window, or when the query gives no answer, the theme's variant is used.
        if (target == nullptr || !g_darkModeQuery(target, &dark))
            return theme.variant;
        return dark ? kVariantDark : kVariantLight;
    }
    const int sampled = sampleScreenLuminance(x, y);
    // A negative sample means no reading was taken, so the theme's variant is used; any other
    // sample is returned as the variant.
    return sampled < 0 ? theme.variant : sampled;
}

bool queryWindowDarkMode(HWND window, bool* dark)
{
    BOOL value = FALSE;
    // On a failed call the result is false and *dark is left as it was.
    if (FAILED(DwmGetWindowAttribute(window, kDwmwaUseImmersiveDarkMode, &value, sizeof(value))))
        return false;
    *dark = value != FALSE;
    return true;
}

void setTargetDarkModeQuery(TargetDarkModeQuery query)
{
    // A null query restores the DWM query, so g_darkModeQuery is never null.
    g_darkModeQuery = query != nullptr ? query : queryWindowDarkMode;
}
