/*
 * Tests which theme page controls are enabled and what its choices store. The system's answers on
 * Windows 11, an adapter that cannot render and high contrast come from global flags handed to the
 * program through its query setters, and the app theme value is made readable or absent through
 * ScopedAppsThemeValue. SetUp installs the queries with every answer false and TearDown removes
 * them. Each case sets the answers and the style in the working copy before opening the page.
 */
#include "PageTestSupport.h"

#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigPageIds.h"
#include "fixtures/AppsThemeRegistry.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/theme/ThemeResolution.h"

namespace {

// The system's answers a case gives the page, through the program's own
// seams; put back afterwards.
bool g_windows11 = false;
bool g_renderless = false;
bool g_highContrast = false;

// Each query hands back its flag, so a case chooses the system's answer just by setting it.
bool answerWindows11()
{
    return g_windows11;
}

bool answerRenderless()
{
    return g_renderless;
}

bool answerHighContrast()
{
    return g_highContrast;
}

class ThemePage : public ConfigPageTest
{
protected:
    // Every answer starts false and the three queries are installed before each case.
    void SetUp() override
    {
        ConfigPageTest::SetUp();
        g_windows11 = false;
        g_renderless = false;
        g_highContrast = false;
        setWindows11Query(answerWindows11);
        setRenderlessAdapterQuery(answerRenderless);
        setHighContrastQuery(answerHighContrast);
    }
    // Passing nullptr removes each query, and the apps theme value is read again.
    void TearDown() override
    {
        setWindows11Query(nullptr);
        setRenderlessAdapterQuery(nullptr);
        setHighContrastQuery(nullptr);
        readAppsUseLightTheme();
        ConfigPageTest::TearDown();
    }

    // Writes a DWORD of 1 or removes the value, then has the program read it again, so the page
    // finds the app mode known or unknown.
    void setAppThemeReadable(bool readable)
    {
        m_appsTheme.set(readable ? AppsThemeValue::dwordValue(1) : AppsThemeValue::absent());
        readAppsUseLightTheme();
    }

private:
    ScopedAppsThemeValue m_appsTheme;
};

// The scheme and paste groups with their choices, enabled or disabled together.
constexpr int kSchemeControls[] = {IDC_SCHEME_GROUP,       IDC_SCHEME_MATCH_WINDOWS, IDC_SCHEME_LIGHT,
                                   IDC_SCHEME_DARK,        IDC_PASTE_GROUP,          IDC_PASTE_FOLLOW_SCHEME,
                                   IDC_PASTE_MATCH_SCREEN, IDC_PASTE_TARGET_THEME};

} // namespace

TEST_F(ThemePage, TheEnabledStatesFollowTheStyleAndTheSystem)
{
    // Without visual styles the modern and themed rows below cannot hold.
    if (!areVisualStylesActive())
        GTEST_SKIP() << "the modern and themed looks need visual styles";
    // Style 0 is modern, 1 themed, 2 classic. Schemes need a style other than classic and a
    // readable app mode; translucency needs modern on Windows 11 with a rendering adapter and no
    // high contrast; compact needs modern on Windows 11.
    const struct
    {
        const char* name;
        int style;
        bool windows11;
        bool renderless;
        bool highContrast;
        bool appThemeReadable;
        bool schemes;
        bool translucent;
        bool compact;
    } cases[] = {
        {"modern on Windows 11", 0, true, false, false, true, true, true, true},
        {"modern, adapter cannot render", 0, true, true, false, true, true, false, true},
        {"modern, high contrast", 0, true, false, true, true, true, false, true},
        {"modern before Windows 11", 0, false, false, false, true, true, false, false},
        {"modern, app mode unknown", 0, true, false, false, false, false, true, true},
        {"themed", 1, true, false, false, true, true, false, false},
        {"classic", 2, true, false, false, true, false, false, false},
        {"classic in high contrast", 2, true, false, true, true, false, false, false},
    };
    // Each row sets its answers and style first, then opens its own page.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_windows11 = c.windows11;
        g_renderless = c.renderless;
        g_highContrast = c.highContrast;
        setAppThemeReadable(c.appThemeReadable);
        working().themestyle = c.style;
        const OpenPage page(IDD_THEME_PAGE, themePageProc);
        ASSERT_NE(page.page(), nullptr);
        for (int id : kSchemeControls)
            EXPECT_EQ(page.enabled(id), c.schemes) << id;
        EXPECT_EQ(page.enabled(IDC_TRANSLUCENT_MENUS), c.translucent);
        EXPECT_EQ(page.enabled(IDC_COMPACT_MENUS), c.compact);
    }
}

TEST_F(ThemePage, ChoosingClassicDisablesBothGroupsAndBothWindows11Boxes)
{
    if (!areVisualStylesActive())
        GTEST_SKIP() << "the modern look needs visual styles";
    g_windows11 = true;
    setAppThemeReadable(true);
    working().themestyle = 0;
    const OpenPage page(IDD_THEME_PAGE, themePageProc);
    // Modern on Windows 11 with a readable app mode and the other answers false, so everything
    // opens enabled.
    EXPECT_TRUE(page.enabled(IDC_COMPACT_MENUS));

    page.click(IDC_STYLE_CLASSIC);
    EXPECT_EQ(working().themestyle, 2);
    for (int id : kSchemeControls)
        EXPECT_FALSE(page.enabled(id)) << id;
    EXPECT_FALSE(page.enabled(IDC_TRANSLUCENT_MENUS));
    EXPECT_FALSE(page.enabled(IDC_COMPACT_MENUS));
    EXPECT_EQ(changes(), 1);

    // Going back to style 0 brings the groups and translucency back.
    page.click(IDC_STYLE_MATCH_WINDOWS);
    EXPECT_EQ(working().themestyle, 0);
    for (int id : kSchemeControls)
        EXPECT_TRUE(page.enabled(id)) << id;
    EXPECT_TRUE(page.enabled(IDC_TRANSLUCENT_MENUS));
}

TEST_F(ThemePage, TheChoicesSetTheirValues)
{
    // Themed style, scheme 0, paste scheme 2, translucent on and compact off open as the matching
    // ticks, with no change counted.
    working().themestyle = 1;
    working().themescheme = 0;
    working().pastepopupscheme = 2;
    working().translucentmenus = 1;
    working().menucompact = 0;
    const OpenPage page(IDD_THEME_PAGE, themePageProc);
    EXPECT_TRUE(page.ticked(IDC_STYLE_THEMED));
    EXPECT_TRUE(page.ticked(IDC_SCHEME_MATCH_WINDOWS));
    EXPECT_TRUE(page.ticked(IDC_PASTE_TARGET_THEME));
    EXPECT_TRUE(page.ticked(IDC_TRANSLUCENT_MENUS));
    EXPECT_FALSE(page.ticked(IDC_COMPACT_MENUS));
    EXPECT_EQ(changes(), 0);

    // Scheme 2 is dark and 1 light; paste 1 matches the screen and 0 follows the scheme. Classic
    // comes last; each click counts one change.
    const struct
    {
        int id;
        int MainSettings::*setting;
        int value;
    } clicks[] = {
        {IDC_SCHEME_DARK, &MainSettings::themescheme, 2},
        {IDC_SCHEME_LIGHT, &MainSettings::themescheme, 1},
        {IDC_PASTE_MATCH_SCREEN, &MainSettings::pastepopupscheme, 1},
        {IDC_PASTE_FOLLOW_SCHEME, &MainSettings::pastepopupscheme, 0},
        {IDC_TRANSLUCENT_MENUS, &MainSettings::translucentmenus, 0},
        {IDC_COMPACT_MENUS, &MainSettings::menucompact, 1},
        {IDC_STYLE_CLASSIC, &MainSettings::themestyle, 2},
    };
    int expectedChanges = 0;
    for (const auto& c : clicks) {
        // Whether a choice is enabled depends on the machine; a user can
        // only click an enabled one.
        EnableWindow(GetDlgItem(page.page(), c.id), TRUE);
        page.click(c.id);
        EXPECT_EQ(working().*c.setting, c.value) << c.id;
        EXPECT_EQ(changes(), ++expectedChanges) << c.id;
    }
}
