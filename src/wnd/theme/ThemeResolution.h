#pragma once

#include <cstdint>

// The one decision every self-drawn surface takes its look from: a theme
// mode and a colour variant. UI thread only.

enum ThemeMode : int
{
    // Windows 11 style: round corners, translucent where allowed.
    kThemeModern = 0,
    // The visual-styles API (Windows 10 style).
    kThemeThemed = 1,
    // Classic look in the current system colours.
    kThemeClassicSystem = 2,
    // Classic look in the fixed classic palette.
    kThemeClassicPalette = 3,
};

enum ColorVariant : int
{
    kVariantLight = 1,
    kVariantDark = 2,
};

// Any stored variant other than dark counts as light.
inline int normalizedVariant(int variant)
{
    return variant == kVariantDark ? kVariantDark : kVariantLight;
}

struct ThemeInputs
{
    bool highContrast = false;
    // The themestyle and themescheme settings as stored.
    int themestyle = 0;
    int themescheme = 0;
    // AppsUseLightTheme could be read, and its value (light when unknown).
    bool lightThemeKnown = false;
    bool appsLight = true;
    // IsAppThemed.
    bool visualStyles = false;
};

// Mode first: as one 64-bit value the mode is the low half.
struct ResolvedTheme
{
    int32_t mode = kThemeModern;
    int32_t variant = kVariantLight;
};

// The pure decision.
ResolvedTheme resolveTheme(const ThemeInputs& inputs);

// Reads HKCU's AppsUseLightTheme: only a REG_DWORD makes it known. The shell
// calls it again whenever Windows announces an "ImmersiveColorSet" change.
void readAppsUseLightTheme();
void refreshAppsUseLightTheme();
// Both read the value on first use.
bool isLightThemeKnown();
bool appsUseLightTheme();

// High contrast is on; false when the query fails.
bool isHighContrastOn();
// Tests answer the question themselves: Wine cannot switch high contrast
// on. Null puts the system's answer back.
using HighContrastQuery = bool (*)();
void setHighContrastQuery(HighContrastQuery query);
// IsAppThemed.
bool areVisualStylesActive();
