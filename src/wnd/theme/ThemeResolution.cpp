/*
 * Turns the stored theme settings and a few system facts into one theme mode and one colour
 * variant. resolveTheme is pure, and the other functions gather its inputs. The AppsUseLightTheme
 * value is read lazily into file-level state on the first query and read again on request. High
 * contrast comes from a replaceable query or from the system, and visual styles come from
 * IsAppThemed.
 */
#include "wnd/theme/ThemeResolution.h"

#include "base/UserRegistryDword.h"

#include <windows.h>
#include <uxtheme.h>

namespace {

// Whether the registry value has been tried yet, and with what outcome; NotRead makes the next
// query read it.
enum class LightThemeState
{
    NotRead,
    Unavailable,
    Read,
};

LightThemeState g_lightThemeState = LightThemeState::NotRead;
bool g_appsLight = true;
HighContrastQuery g_highContrastQuery = nullptr;

void readLightThemeOnFirstUse()
{
    if (g_lightThemeState == LightThemeState::NotRead)
        readAppsUseLightTheme();
}

int settingInRange(int value)
{
    // Out-of-range settings fall back to 0, so a stored 5 or -1 is treated like 0.
    return value >= 0 && value <= 2 ? value : 0;
}

}

ResolvedTheme resolveTheme(const ThemeInputs& inputs)
{
    const int style = settingInRange(inputs.themestyle);
    const int scheme = settingInRange(inputs.themescheme);
    constexpr int kStyleClassic = 2;

    ResolvedTheme theme;
    // Without visual styles the classic system look wins over every setting. The classic style
    // under high contrast keeps mode 2, the system colours, instead of switching to the fixed
    // palette.
    if (!inputs.visualStyles)
        theme.mode = kThemeClassicSystem;
    else if (style == kStyleClassic && !inputs.highContrast)
        theme.mode = kThemeClassicPalette;
    else
        theme.mode = style;

    // A system without the app-mode value predates Windows' dark mode and
    // draws nothing else dark, so even an explicit dark scheme gives light.
    if (inputs.highContrast || theme.mode == kThemeClassicSystem || theme.mode == kThemeClassicPalette ||
        !inputs.lightThemeKnown)
        theme.variant = kVariantLight;
    else if (scheme == kVariantLight || scheme == kVariantDark)
        theme.variant = scheme;
    else
        theme.variant = inputs.appsLight ? kVariantLight : kVariantDark;
    return theme;
}

void readAppsUseLightTheme()
{
    // Set to unavailable and light before the read, so a failed read leaves the value unknown and
    // light rather than stale.
    g_lightThemeState = LightThemeState::Unavailable;
    g_appsLight = true;
    DWORD value = 0;
    if (!readUserRegistryDword(L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                               L"AppsUseLightTheme", &value))
        return;
    g_lightThemeState = LightThemeState::Read;
    g_appsLight = value != 0;
}

void refreshAppsUseLightTheme()
{
    readAppsUseLightTheme();
}

bool isLightThemeKnown()
{
    readLightThemeOnFirstUse();
    return g_lightThemeState == LightThemeState::Read;
}

bool appsUseLightTheme()
{
    readLightThemeOnFirstUse();
    return g_appsLight;
}

void setHighContrastQuery(HighContrastQuery query)
{
    g_highContrastQuery = query;
}

bool isHighContrastOn()
{
    // A query that has been set replaces the system call entirely.
    if (g_highContrastQuery != nullptr)
        return g_highContrastQuery();
    HIGHCONTRASTW contrast = {};
    contrast.cbSize = sizeof(contrast);
    if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0))
        return false;
    return (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

bool areVisualStylesActive()
{
    return IsAppThemed() != FALSE;
}
