/*
 * Checks how the current theme and the paste popup's light or dark variant are resolved from the
 * saved settings, the apps-theme registry value and the machine. ThemeSettings sets the three
 * theme settings and the registry value for one case, then reads the app mode again. When it goes
 * out of scope it puts the settings back. The answers functions stand in for the target window's
 * dark-mode query, and a GreySquare puts a known grey under the popup's position.
 */
#include "theme/CurrentTheme.h"

#include "clipui/MainSettings.h"
#include "fixtures/AppsThemeRegistry.h"
#include "fixtures/GreySquare.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The settings and the app mode a case needs, put back afterwards.
class ThemeSettings
{
public:
    // The whole of g_settings is copied first so the destructor can restore it;
    // readAppsUseLightTheme comes last so it reads the value just written.
    ThemeSettings(int style, int scheme, int pasteScheme, AppsThemeValue appsTheme)
        : m_saved(g_settings)
    {
        g_settings.themestyle = style;
        g_settings.themescheme = scheme;
        g_settings.pastepopupscheme = pasteScheme;
        m_registry.set(appsTheme);
        readAppsUseLightTheme();
    }
    ~ThemeSettings()
    {
        g_settings = m_saved;
        setTargetDarkModeQuery(nullptr);
    }

private:
    MainSettings m_saved;
    ScopedAppsThemeValue m_registry;
};

bool answersDark(HWND, bool* dark)
{
    *dark = true;
    return true;
}

bool answersLight(HWND, bool* dark)
{
    *dark = false;
    return true;
}

bool cannotTell(HWND, bool*)
{
    return false;
}

// Visual styles and high contrast are the machine's; every case below
// needs the first on and the second off, as the test prefix has them.
bool machineAsExpected()
{
    return areVisualStylesActive() && !isHighContrastOn();
}

TEST(CurrentTheme, ResolvesFromTheSettingsAndTheAppMode)
{
    if (!machineAsExpected())
        GTEST_SKIP() << "needs visual styles on and high contrast off";
    {
        const ThemeSettings settings(1, 0, 0, AppsThemeValue::dwordValue(0));
        const ThemeInputs inputs = collectThemeInputs();
        EXPECT_EQ(inputs.themestyle, 1);
        EXPECT_TRUE(inputs.lightThemeKnown);
        EXPECT_FALSE(inputs.appsLight);
        EXPECT_EQ(currentThemeMode(), kThemeThemed);
        EXPECT_EQ(currentThemeVariant(), kVariantDark);
        // A style tried out before it is saved.
        EXPECT_EQ(resolveThemeForStyle(2).mode, kThemeClassicPalette);
        EXPECT_EQ(resolveThemeForStyle(2).variant, kVariantLight);
    }
    {
        const ThemeSettings settings(0, 2, 0, AppsThemeValue::absent());
        const ResolvedTheme theme = resolveCurrentTheme();
        EXPECT_EQ(theme.mode, kThemeModern);
        EXPECT_EQ(theme.variant, kVariantLight);
    }
}

TEST(CurrentTheme, PopupVariantFollowsThePastePopupScheme)
{
    if (!machineAsExpected())
        GTEST_SKIP() << "needs visual styles on and high contrast off";
    const HWND target = GetDesktopWindow();
    struct VariantCase
    {
        const char* name;
        int style;
        int scheme;
        int pasteScheme;
        AppsThemeValue appsTheme;
        TargetDarkModeQuery query;
        HWND window;
        int grey;
        int variant;
    };
    // A grey of -1 means no square, and the popup is placed at 200, 200. Otherwise a square of
    // that grey is shown and the popup sits at its centre, so the screen under it is known: with a
    // paste scheme of 1, 40 gives dark and 230 light, while 0 and 120 follow the scheme.
    const VariantCase cases[] = {
        {"follows the scheme", 0, 2, 0, AppsThemeValue::dwordValue(1), answersLight, target, -1, kVariantDark},
        {"target never declared dark: light even when the scheme is dark", 0, 2, 2, AppsThemeValue::dwordValue(1),
         answersLight, target, -1, kVariantLight},
        {"target declared dark", 0, 1, 2, AppsThemeValue::dwordValue(1), answersDark, target, -1, kVariantDark},
        {"target cannot tell: the scheme", 0, 2, 2, AppsThemeValue::dwordValue(1), cannotTell, target, -1, kVariantDark},
        {"no target: the scheme", 0, 1, 2, AppsThemeValue::dwordValue(1), answersDark, nullptr, -1, kVariantLight},
        {"app mode unknown: the scheme's light", 0, 2, 2, AppsThemeValue::absent(), answersDark, target, -1,
         kVariantLight},
        {"classic look: always light", 2, 2, 2, AppsThemeValue::dwordValue(0), answersDark, target, -1, kVariantLight},
        {"screen black: the scheme", 0, 2, 1, AppsThemeValue::dwordValue(1), answersLight, target, 0, kVariantDark},
        {"screen dark", 0, 1, 1, AppsThemeValue::dwordValue(1), answersLight, target, 40, kVariantDark},
        {"screen in between: the scheme", 0, 1, 1, AppsThemeValue::dwordValue(1), answersLight, target, 120,
         kVariantLight},
        {"screen light", 0, 2, 1, AppsThemeValue::dwordValue(1), answersLight, target, 230, kVariantLight},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made inside the loop, so each case's settings are undone before the next case sets its
        // own. The query is set after it because its destructor clears the query.
        const ThemeSettings settings(c.style, c.scheme, c.pasteScheme, c.appsTheme);
        setTargetDarkModeQuery(c.query);
        if (c.grey < 0) {
            EXPECT_EQ(popupVariantAt(200, 200, c.window), c.variant);
            continue;
        }
        const GreySquare square(c.grey);
        ASSERT_TRUE(square.isShown());
        EXPECT_EQ(popupVariantAt(square.centre().x, square.centre().y, c.window), c.variant);
    }
}

TEST(CurrentTheme, DwmDarkModeQueryFailsQuietlyWhereUnsupported)
{
    // dark starts true, so a failed query can be told apart from one that answered false.
    bool dark = true;
    const bool answered = queryWindowDarkMode(GetDesktopWindow(), &dark);
    // Wine answers E_NOTIMPL; Windows tells the desktop is not dark.
    if (answered) {
        EXPECT_FALSE(dark);
    } else {
        EXPECT_TRUE(dark) << "a failed query leaves the answer alone";
    }
}

}
