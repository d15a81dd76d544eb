/*
 * Creates the regular and bold menu fonts for a DPI and caches them in two slots, keyed by DPI and
 * by the spacious modern look. A request for a third key reuses the slot after the one last filled
 * and deletes its fonts. So a handle from getMenuFont stays valid only until its slot is reused or
 * releaseMenuFonts runs. Callers select it and must not delete it.
 */
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/Dpi.h"

#include <utility>

namespace {

struct MenuFontEntry
{
    bool used = false;
    int dpi = 0;
    bool spaciousModern = false;
    HFONT regular = nullptr;
    HFONT bold = nullptr;

    void deleteFonts()
    {
        if (regular != nullptr)
            DeleteObject(regular);
        if (bold != nullptr)
            DeleteObject(bold);
        regular = nullptr;
        bold = nullptr;
    }
};

MenuFontEntry g_menuFonts[2];
int g_menuFontToggle = 0;

// The wide record, padded border included, in both calls: the menu font's
// face name then survives whatever the system's ANSI code page is.
LOGFONTW menuLogFont(int dpi)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    // The fallback uses the system-wide metrics scaled by dpi over the screen DPI. Example:
    // lfHeight -12 at a screen DPI of 96, for dpi 144, gives MulDiv(-12, 144, 96) = -18.
    if (!systemParametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, dpi)) {
        metrics = {};
        metrics.cbSize = sizeof(metrics);
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        const int screen = screenDpi();
        if (dpi > 0 && screen >= 1 && screen != dpi)
            metrics.lfMenuFont.lfHeight = MulDiv(metrics.lfMenuFont.lfHeight, dpi, screen);
    }
    LOGFONTW font = metrics.lfMenuFont;
    if (isSpaciousModern()) {
        constexpr int kSpaciousFontPx = 14;
        // The negative height asks for a character height of 14 px scaled to the DPI, or to the
        // screen's DPI when dpi is 0.
        font.lfHeight = -scaleForDpi(kSpaciousFontPx, dpi > 0 ? dpi : screenDpi());
    }
    return font;
}

MenuFontEntry& fontEntryFor(int dpi)
{
    const bool spacious = isSpaciousModern();
    for (MenuFontEntry& entry : g_menuFonts) {
        if (entry.used && entry.dpi == dpi && entry.spaciousModern == spacious)
            return entry;
    }
    // Example: DPIs 96, 144 and then 120 fill slot 0, then slot 1, then slot 0 again, deleting the
    // 96 fonts.
    MenuFontEntry& entry = g_menuFonts[g_menuFontToggle];
    g_menuFontToggle ^= 1;
    entry.deleteFonts();
    entry.used = true;
    entry.dpi = dpi;
    entry.spaciousModern = spacious;
    return entry;
}

}

HFONT getMenuFont(bool bold, int dpi)
{
    MenuFontEntry& entry = fontEntryFor(dpi);
    HFONT& font = bold ? entry.bold : entry.regular;
    if (font == nullptr) {
        LOGFONTW logFont = menuLogFont(dpi);
        if (bold)
            logFont.lfWeight = FW_BOLD;
        // A failed creation leaves the slot null, so the next call tries again.
        font = CreateFontIndirectW(&logFont);
    }
    return font;
}

void releaseMenuFonts()
{
    for (MenuFontEntry& entry : g_menuFonts)
        entry.deleteFonts();
}
