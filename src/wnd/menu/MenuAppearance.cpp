/*
 * Holds the menus' process-wide appearance in file-level globals and answers questions derived
 * from it. ScopedMenuAppearance and HostDrawScope change the globals for a scope and put the saved
 * values back in their destructors, so nested scopes unwind in reverse order. The OS queries go
 * through replaceable function pointers, and null resets each one to the system's answer.
 */
#include "wnd/menu/MenuAppearance.h"

#include "base/OsVersion.h"
#include "wnd/theme/PaintState.h"
#include "wnd/theme/ThemeResolution.h"

#include <algorithm>

namespace {

MenuAppearance g_appearance;
HWND g_themeWindow = nullptr;
bool g_translucencyEnabled = true;
bool g_hostAlpha = false;
// The number of live HostDrawScope objects; zero while no host is drawing an owner-drawn item.
int g_ownerDrawDepth = 0;

bool osIsWindows11()
{
    constexpr DWORD kWindows11Build = 22000;
    DWORD build = 0;
    // The build is used only when getOsVersion returns nonzero.
    return getOsVersion(nullptr, nullptr, &build) != 0 && build >= kWindows11Build;
}

Windows11Query g_windows11Query = osIsWindows11;

}

MenuAppearance currentMenuAppearance()
{
    return g_appearance;
}

uint32_t menuThemeMode()
{
    return g_appearance.themeMode;
}

uint32_t currentMenuVariant()
{
    return g_appearance.variant;
}

ScopedMenuAppearance::ScopedMenuAppearance(const MenuAppearance& appearance) : m_saved(g_appearance)
{
    g_appearance = appearance;
    // The variant is stored after normalizedVariant, so readers see the normalised value. The
    // saved copy keeps whatever was in force before.
    g_appearance.variant = static_cast<uint32_t>(normalizedVariant(static_cast<int>(appearance.variant)));
}

ScopedMenuAppearance::~ScopedMenuAppearance()
{
    g_appearance = m_saved;
}

void setMenuThemeWindow(HWND window)
{
    g_themeWindow = window;
}

HWND menuThemeWindow()
{
    return g_themeWindow;
}

void setMenuTranslucencyEnabled(bool enabled)
{
    g_translucencyEnabled = enabled;
}

bool isMenuTranslucencyEnabled()
{
    return g_translucencyEnabled;
}

bool isWindows11OrLater()
{
    return g_windows11Query();
}

void setWindows11Query(Windows11Query query)
{
    g_windows11Query = query != nullptr ? query : osIsWindows11;
}

bool isModernLook(uint32_t mode)
{
    return mode == kThemeModern && isWindows11OrLater();
}

bool isModernLook()
{
    return isModernLook(g_appearance.themeMode);
}

bool isSpaciousModern()
{
    return g_appearance.spacious && isModernLook();
}

bool isClassicMode(uint32_t mode)
{
    return mode == kThemeClassicSystem || mode == kThemeClassicPalette;
}

bool isClassicPalette()
{
    return g_appearance.themeMode == kThemeClassicPalette;
}

bool isDarkMenu()
{
    return g_appearance.variant == kVariantDark;
}

bool useAlphaPrimitives()
{
    // Example: in alpha-paint mode with one HostDrawScope(false) open, the depth is 1 and the host
    // flag is false, so the answer is false. With HostDrawScope(true) the answer is true.
    return isAlphaPaintMode() && (g_ownerDrawDepth == 0 || g_hostAlpha);
}

HostDrawScope::HostDrawScope(bool itemPaintsOwnAlpha) : m_savedHostAlpha(g_hostAlpha)
{
    g_hostAlpha = itemPaintsOwnAlpha;
    ++g_ownerDrawDepth;
}

HostDrawScope::~HostDrawScope()
{
    --g_ownerDrawDepth;
    // Restoring the saved flag, rather than clearing it, leaves the outer scope's flag in force
    // when an inner scope ends.
    g_hostAlpha = m_savedHostAlpha;
}

bool menuUnderlinesVisible()
{
    if (g_appearance.forceUnderlines)
        return true;
    BOOL cues = TRUE;
    // When the setting cannot be read, the underlines are shown.
    if (!SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues, 0))
        return true;
    return cues != FALSE;
}

unsigned clampMenuShowDelay(bool queried, unsigned value)
{
    constexpr unsigned kDefaultDelayMs = 400;
    constexpr unsigned kLongestDelayMs = 4000;
    if (!queried)
        return kDefaultDelayMs;
    // Example: a read value of 0 becomes 1 ms and 10000 becomes 4000 ms. A failed read gives 400
    // ms whatever value holds.
    return std::clamp(value, 1u, kLongestDelayMs);
}

namespace {

unsigned systemShowDelay()
{
    DWORD delay = 0;
    const bool queried = SystemParametersInfoW(SPI_GETMENUSHOWDELAY, 0, &delay, 0) != FALSE;
    return clampMenuShowDelay(queried, delay);
}

MenuShowDelayQuery g_showDelayQuery = systemShowDelay;

}

unsigned submenuShowDelay()
{
    return g_showDelayQuery();
}

void setSubmenuShowDelayQuery(MenuShowDelayQuery query)
{
    g_showDelayQuery = query != nullptr ? query : systemShowDelay;
}

bool highContrastActive()
{
    return isHighContrastOn();
}
