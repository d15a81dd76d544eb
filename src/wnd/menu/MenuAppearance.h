#pragma once

#include <windows.h>

#include <cstdint>

// The process-wide appearance state of the popup menus and the tests derived
// from it. A tracking menu puts its parameters in force for as long as it
// runs (ScopedMenuAppearance); hosts drawing owner-drawn items read the same
// state, so that their items match. UI thread only.

struct MenuAppearance
{
    // A ThemeMode value and a ColorVariant value.
    uint32_t themeMode = 0;
    uint32_t variant = 1;
    bool forceUnderlines = false;
    bool spacious = false;
};

MenuAppearance currentMenuAppearance();
uint32_t menuThemeMode();
uint32_t currentMenuVariant();

// Puts an appearance in force and the previous one back on every way out.
class ScopedMenuAppearance
{
public:
    explicit ScopedMenuAppearance(const MenuAppearance& appearance);
    ~ScopedMenuAppearance();
    ScopedMenuAppearance(const ScopedMenuAppearance&) = delete;
    ScopedMenuAppearance& operator=(const ScopedMenuAppearance&) = delete;

private:
    MenuAppearance m_saved;
};

// The window the "Menu" theme is opened for when a device context belongs to
// no window (the shell passes its main window).
void setMenuThemeWindow(HWND window);
HWND menuThemeWindow();

// The translucentmenus setting.
void setMenuTranslucencyEnabled(bool enabled);
bool isMenuTranslucencyEnabled();

// A yes-or-no question about the system that tests answer themselves.
using MenuSystemQuery = bool (*)();

// Windows 11 (build 22000) or later. Wine reports Windows 7, so tests of the
// modern look install their own answer; null goes back to the OS version.
using Windows11Query = MenuSystemQuery;
bool isWindows11OrLater();
void setWindows11Query(Windows11Query query);

// The modern look: Windows 11 and mode 0 (the current mode without one).
bool isModernLook(uint32_t mode);
bool isModernLook();
bool isSpaciousModern();
// Modes 2 and 3 open no theme.
bool isClassicMode(uint32_t mode);
bool isClassicPalette();
bool isDarkMenu();

// Painting goes into a 32-bit surface whose alpha matters (the alpha-paint
// mode) and no host is drawing, or the host's item paints its own alpha.
bool useAlphaPrimitives();
// Raised while a host draws an owner-drawn item, with the item's own-alpha
// flag in force.
class HostDrawScope
{
public:
    explicit HostDrawScope(bool itemPaintsOwnAlpha);
    ~HostDrawScope();
    HostDrawScope(const HostDrawScope&) = delete;
    HostDrawScope& operator=(const HostDrawScope&) = delete;

private:
    bool m_savedHostAlpha;
};

// The force flag, else the keyboard cues setting (shown when unreadable).
bool menuUnderlinesVisible();
// SPI_GETMENUSHOWDELAY kept within 1..4000 ms, 400 ms when unreadable.
// Wine answers 0, which would open submenus at once: tests of the delay
// install their own answer (null goes back to the system's setting) and run
// the delay's timer themselves.
unsigned submenuShowDelay();
using MenuShowDelayQuery = unsigned (*)();
void setSubmenuShowDelayQuery(MenuShowDelayQuery query);
unsigned clampMenuShowDelay(bool queried, unsigned value);
// isHighContrastOn, whose answer tests set through setHighContrastQuery.
bool highContrastActive();
// The primary display adapter cannot render (asked once): the DWM draws no
// round corners there.
bool isRenderlessAdapter();
// Read from the system unless a test installs its answer (null goes back to
// the system's).
void setRenderlessAdapterQuery(MenuSystemQuery query);
