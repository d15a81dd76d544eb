/*
 * Checks the menu metrics and fonts. Classic metrics must equal the system metrics at each dpi,
 * and spacious modern metrics apply only under the Windows 11 look. getMenuFont caches fonts for
 * two dpi values and deletes what it evicts, the font scales with dpi, and the submenu show delay
 * is clamped. ScopedMenuAppearance sets the appearance that getMenuItemMetrics and getMenuFont
 * read for the length of each scope.
 */
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/theme/ThemeResolution.h"

#include "Windows11Look.h"

#include <gtest/gtest.h>

namespace {

// GetSystemMetricsForDpi is looked up at run time, where user32 exports it. Otherwise this falls
// back to GetSystemMetrics, which answers only for the system dpi.
int systemMetricAt(int index, int dpi)
{
    using Fn = int(WINAPI*)(int, UINT);
    const auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
    return fn != nullptr ? fn(index, static_cast<UINT>(dpi)) : GetSystemMetrics(index);
}

MenuAppearance look(uint32_t mode, bool spacious = false)
{
    MenuAppearance appearance;
    appearance.themeMode = mode;
    appearance.spacious = spacious;
    return appearance;
}

TEST(MenuMetrics, ClassicMetricsFollowTheSystemAtEveryDpi)
{
    const ScopedMenuAppearance classic(look(kThemeClassicPalette));
    MenuItemMetrics previous;
    for (int dpi : {96, 144, 192}) {
        SCOPED_TRACE(dpi);
        MenuItemMetrics m;
        ASSERT_TRUE(getMenuItemMetrics(nullptr, &m, dpi));
        const int check = systemMetricAt(SM_CXMENUCHECK, dpi);
        EXPECT_FALSE(m.themed);
        EXPECT_EQ(m.checkColumnWidth, check);
        EXPECT_EQ(m.arrowColumnWidth, check);
        EXPECT_EQ(m.textPadding, systemMetricAt(SM_CXEDGE, dpi));
        EXPECT_EQ(m.verticalPadding, systemMetricAt(SM_CYEDGE, dpi));
        EXPECT_EQ(m.itemHeight, systemMetricAt(SM_CYMENU, dpi));
        // The text starts four edges past the check column; for example, check 15 and edge 2 give
        // 23.
        EXPECT_EQ(m.textOffset, check + 4 * systemMetricAt(SM_CXEDGE, dpi));
        EXPECT_EQ(menuFramePaddingX(kThemeClassicPalette, dpi),
                  systemMetricAt(SM_CXEDGE, dpi) + systemMetricAt(SM_CXBORDER, dpi));
        // Classic padding is square: Y equals X.
        EXPECT_EQ(menuFramePaddingY(kThemeClassicSystem, dpi), menuFramePaddingX(kThemeClassicSystem, dpi));
        // Both values must grow strictly from one dpi to the next.
        if (dpi > 96) {
            EXPECT_GT(m.itemHeight, previous.itemHeight);
            EXPECT_GT(m.checkColumnWidth, previous.checkColumnWidth);
        }
        previous = m;
    }
}

TEST(MenuMetrics, SpaciousModernMetricsNeedWindows11)
{
    auto metricsFor = [](bool spacious) {
        const ScopedMenuAppearance modern(look(kThemeModern, spacious));
        MenuItemMetrics m;
        getMenuItemMetrics(nullptr, &m, 96);
        return m;
    };
    const MenuItemMetrics compact = metricsFor(false);
    // Unthemed metrics say nothing about the spacious values, so the test stops here.
    if (!compact.themed)
        GTEST_SKIP() << "no visual style is active";
    if (!isWindows11OrLater()) {
        // Windows 10: mode 0 draws with the themed parts, never spacious.
        const MenuItemMetrics spacious = metricsFor(true);
        EXPECT_EQ(spacious.itemHeight, compact.itemHeight);
        EXPECT_EQ(spacious.textPadding, compact.textPadding);
    }
    // Under the Windows 11 look the spacious values must hold on any system version.
    const Windows11Look windows11;
    const ScopedMenuAppearance modern(look(kThemeModern, true));
    for (int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        MenuItemMetrics m;
        getMenuItemMetrics(nullptr, &m, dpi);
        // With integer scaling, text padding is 11 at 96 dpi and 22 at 192, vertical padding 4 and
        // 8, and item height at least 32 and 64. Y padding is X plus 2 or 4.
        EXPECT_EQ(m.textPadding, 11 * dpi / 96);
        EXPECT_EQ(m.verticalPadding, 4 * dpi / 96);
        EXPECT_GE(m.itemHeight, 32 * dpi / 96);
        EXPECT_EQ(menuFramePaddingY(kThemeModern, dpi), menuFramePaddingX(kThemeModern, dpi) + 2 * dpi / 96);
    }
}

TEST(MenuMetrics, FontCacheKeepsTwoDpiValues)
{
    const ScopedMenuAppearance classic(look(kThemeClassicSystem));
    // Values no other test uses, so the entries start as misses.
    const HFONT first = getMenuFont(false, 97);
    const HFONT second = getMenuFont(false, 98);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Repeat calls hit the cache and return the same handle.
    EXPECT_EQ(getMenuFont(false, 97), first);
    EXPECT_EQ(getMenuFont(false, 98), second);
    // Bold at 98 is a different font but lives in the 98 entry, as its deletion together with that
    // entry below shows.
    const HFONT bold = getMenuFont(true, 98);
    EXPECT_NE(bold, second);
    EXPECT_EQ(getMenuFont(true, 98), bold);

    // A third dpi replaces the older entry (the one the toggle names next)
    // and deletes its font; the other stays.
    const HFONT third = getMenuFont(false, 99);
    // GetObjectType returns 0 for a deleted handle, so the font for 97 is gone.
    EXPECT_EQ(GetObjectType(first), 0u);
    EXPECT_EQ(getMenuFont(false, 98), second);
    EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_FONT));

    // Now the toggle names the entry of 98.
    getMenuFont(false, 97);
    EXPECT_EQ(GetObjectType(second), 0u);
    EXPECT_EQ(GetObjectType(bold), 0u);
    // The entry for 99 was not replaced, so its font is unchanged.
    EXPECT_EQ(getMenuFont(false, 99), third);

    // This deletes every cached font, including the one still held for 99.
    releaseMenuFonts();
    EXPECT_EQ(GetObjectType(third), 0u);
}

TEST(MenuMetrics, MenuFontScalesWithTheDpiAndKeepsItsFace)
{
    const ScopedMenuAppearance classic(look(kThemeClassicSystem));
    LOGFONTW at96 = {};
    LOGFONTW at192 = {};
    ASSERT_EQ(GetObjectW(getMenuFont(false, 96), sizeof(at96), &at96), static_cast<int>(sizeof(at96)));
    ASSERT_EQ(GetObjectW(getMenuFont(true, 192), sizeof(at192), &at192), static_cast<int>(sizeof(at192)));
    EXPECT_NE(at96.lfFaceName[0], L'\0');
    EXPECT_STREQ(at96.lfFaceName, at192.lfFaceName);
    // lfHeight may be negative (a character height), so the sizes are compared by magnitude.
    EXPECT_GT(std::abs(at192.lfHeight), std::abs(at96.lfHeight));
    EXPECT_EQ(at192.lfWeight, FW_BOLD);
}

TEST(MenuMetrics, SubmenuShowDelayIsKeptInRange)
{
    struct DelayCase
    {
        bool queried;
        unsigned value;
        unsigned delay;
    };
    // Without a query, the default of 400 holds whatever value is passed. A queried value is kept
    // within 1–4000, so 0 becomes 1 and 5000 becomes 4000.
    for (const DelayCase& c : {DelayCase{false, 0, 400}, DelayCase{false, 900, 400}, DelayCase{true, 0, 1},
                               DelayCase{true, 250, 250}, DelayCase{true, 4000, 4000}, DelayCase{true, 5000, 4000}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(clampMenuShowDelay(c.queried, c.value), c.delay);
    }
    // The delay in force must lie in the same range.
    const unsigned delay = submenuShowDelay();
    EXPECT_GE(delay, 1u);
    EXPECT_LE(delay, 4000u);
}

}
