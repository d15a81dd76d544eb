/*
 * Tests of how popup menu parameters are built. setMenuAnchorFromRect anchors a menu at a
 * rectangle, mapped from window to screen coordinates, and marks the rectangle's rows as a band
 * the menu must not cover. resolveMenuAppearance and resolveMenuAppearanceAt take the theme mode
 * and variant and the compact setting. The fixture replaces the theme source with globals the test
 * sets, plus a sampler that records where it was asked. TearDown restores the sources and resets
 * g_settings.
 */
#include "clipui/MainSettings.h"
#include "clipui/PopupMenuParams.h"
#include "wnd/theme/ThemeResolution.h"

#include <gtest/gtest.h>

namespace {

ResolvedTheme g_paramsTheme;
int g_sampledVariant = kVariantLight;
HWND g_sampledWindow = nullptr;
POINT g_sampledPoint = {};

ResolvedTheme paramsTheme()
{
    return g_paramsTheme;
}

// Records the point and window it was asked about and returns whatever variant the test set.
int sampledVariant(int x, int y, HWND window)
{
    g_sampledPoint = POINT{x, y};
    g_sampledWindow = window;
    return g_sampledVariant;
}

class PopupMenuParamsTest : public testing::Test
{
protected:
    void SetUp() override { setMenuThemeSource(paramsTheme, sampledVariant); }
    void TearDown() override
    {
        setMenuThemeSource(nullptr, nullptr);
        // Resets the settings, since one test changes menucompact.
        g_settings = MainSettings();
    }
};

}

TEST(MenuAnchor, RectangleWithHeightAnchorsAtItsTopLeftAndKeepsItsRowsUncovered)
{
    struct Case
    {
        const char* name;
        RECT rect;
        bool anchored;
    };
    // Only a rectangle with positive height anchors. A zero-height or upside-down one returns
    // false and sets no exclusion band.
    const Case cases[] = {
        {"a caret line", {420, 300, 422, 318}, true},
        {"no height", {420, 300, 422, 300}, false},
        {"upside down", {420, 318, 422, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuTrackParams params;
        params.align = TPM_RIGHTALIGN;
        ASSERT_EQ(setMenuAnchorFromRect(&params, nullptr, &c.rect), c.anchored);
        if (!c.anchored) {
            EXPECT_FALSE(params.useExclusionBand);
            continue;
        }
        EXPECT_EQ(params.x, c.rect.left);
        EXPECT_EQ(params.y, c.rect.top);
        // The anchor clears the alignment set before the call, so the menu opens at the
        // rectangle's top-left corner.
        EXPECT_EQ(params.align, 0u);
        EXPECT_TRUE(params.useExclusionBand);
        EXPECT_EQ(params.bandTop, c.rect.top);
        EXPECT_EQ(params.bandBottom, c.rect.bottom);
    }
    const RECT rect = {1, 2, 3, 4};
    // A null params or a null rectangle returns false.
    EXPECT_FALSE(setMenuAnchorFromRect(nullptr, nullptr, &rect));
    MenuTrackParams params;
    EXPECT_FALSE(setMenuAnchorFromRect(&params, nullptr, nullptr));
}

TEST(MenuAnchor, RectangleOfAWindowIsMappedToTheScreen)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"anchor", WS_POPUP | WS_VISIBLE, 150, 120, 200, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    // The caret's client coordinates are offset by the window's client origin on screen, taken
    // with ClientToScreen, so with an origin of (x, y) the band runs from y + 20 to y + 36.
    const RECT caret = {10, 20, 12, 36};
    MenuTrackParams params;
    ASSERT_TRUE(setMenuAnchorFromRect(&params, window, &caret));
    EXPECT_EQ(params.x, origin.x + 10);
    EXPECT_EQ(params.y, origin.y + 20);
    EXPECT_EQ(params.bandBottom, origin.y + 36);
    DestroyWindow(window);
}

TEST_F(PopupMenuParamsTest, AppearanceTakesTheThemeModeTheVariantAndTheCompactSetting)
{
    struct Case
    {
        int mode;
        int variant;
        int compact;
        uint32_t menuMode;
        uint32_t menuVariant;
        bool spacious;
    };
    // Spacious is the inverse of menucompact. The menu's mode and variant copy the theme's, except
    // for the unknown values in the last case.
    const Case cases[] = {
        {kThemeModern, kVariantLight, 0, kThemeModern, kVariantLight, true},
        {kThemeThemed, kVariantDark, 1, kThemeThemed, kVariantDark, false},
        {kThemeClassicSystem, kVariantLight, 0, kThemeClassicSystem, kVariantLight, true},
        {kThemeClassicPalette, kVariantDark, 0, kThemeClassicPalette, kVariantDark, true},
        // A mode or variant the menu does not know draws modern and light.
        {7, 5, 0, kThemeModern, kVariantLight, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.variant << " " << c.compact);
        g_paramsTheme.mode = c.mode;
        g_paramsTheme.variant = c.variant;
        g_settings.menucompact = c.compact;
        MenuTrackParams params;
        resolveMenuAppearance(&params);
        EXPECT_EQ(params.themeMode, c.menuMode);
        EXPECT_EQ(params.variant, c.menuVariant);
        EXPECT_EQ(params.spacious, c.spacious);
    }
}

TEST_F(PopupMenuParamsTest, AppearanceAtAPointTakesTheVariantSampledThere)
{
    g_paramsTheme.mode = kThemeThemed;
    g_paramsTheme.variant = kVariantLight;
    HWND root = GetDesktopWindow();
    // The variant the sampler returns is passed back as it is, 0 included, but the menu uses Dark
    // only when Dark is sampled and Light otherwise.
    for (int sampled : {static_cast<int>(kVariantDark), static_cast<int>(kVariantLight), 0}) {
        SCOPED_TRACE(sampled);
        g_sampledVariant = sampled;
        MenuTrackParams params;
        EXPECT_EQ(resolveMenuAppearanceAt(&params, 640, 480, root), sampled);
        EXPECT_EQ(params.themeMode, static_cast<uint32_t>(kThemeThemed));
        EXPECT_EQ(params.variant, static_cast<uint32_t>(sampled == kVariantDark ? kVariantDark : kVariantLight));
        EXPECT_EQ(g_sampledPoint.x, 640);
        EXPECT_EQ(g_sampledPoint.y, 480);
        EXPECT_EQ(g_sampledWindow, root);
    }
}
