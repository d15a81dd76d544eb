/*
 * Table-driven tests for the theme code: they cover resolving the mode and variant from the theme
 * inputs, reading the apps light-theme value from the registry, classifying luminance by its
 * median, sampling real grey squares on screen, and the paint-state setters. Each table row runs
 * under a SCOPED_TRACE with its name or grey level, so a failure reports which case broke.
 */
#include "wnd/theme/PaintState.h"
#include "wnd/theme/ScreenLuminance.h"
#include "wnd/theme/ThemeResolution.h"

#include "fixtures/AppsThemeRegistry.h"
#include "fixtures/GreySquare.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ResolveCase
{
    const char* name;
    ThemeInputs inputs;
    int mode;
    int variant;
};

// The arguments are positional: high contrast, style, scheme, light-theme known, apps light,
// visual styles. For example, inputs(false, 1, 2, true, true, true) is the themed style with
// scheme 2.
ThemeInputs inputs(bool highContrast, int style, int scheme, bool known, bool appsLight, bool visualStyles)
{
    ThemeInputs in;
    in.highContrast = highContrast;
    in.themestyle = style;
    in.themescheme = scheme;
    in.lightThemeKnown = known;
    in.appsLight = appsLight;
    in.visualStyles = visualStyles;
    return in;
}

TEST(ThemeResolution, ResolvesByTheTable)
{
    // The table says that visual styles off always gives the classic system look. Style 2 gives
    // the palette unless high contrast is on. Style 7 and scheme -1 behave as 0. Scheme 1 forces
    // light and scheme 2 forces dark only when the app mode is known, and high contrast keeps the
    // style but makes it light.
    const ResolveCase cases[] = {
        {"match Windows, light", inputs(false, 0, 0, true, true, true), kThemeModern, kVariantLight},
        {"match Windows, dark app mode", inputs(false, 0, 0, true, false, true), kThemeModern, kVariantDark},
        {"themed look, dark scheme", inputs(false, 1, 2, true, true, true), kThemeThemed, kVariantDark},
        {"light scheme over a dark app mode", inputs(false, 0, 1, true, false, true), kThemeModern, kVariantLight},
        {"classic style gives the palette", inputs(false, 2, 2, true, false, true), kThemeClassicPalette, kVariantLight},
        {"classic style under high contrast", inputs(true, 2, 0, true, true, true), kThemeClassicSystem, kVariantLight},
        {"visual styles off, any style", inputs(false, 1, 2, true, false, false), kThemeClassicSystem, kVariantLight},
        {"visual styles off, style 0", inputs(false, 0, 0, true, true, false), kThemeClassicSystem, kVariantLight},
        {"dark scheme without the app mode value", inputs(false, 0, 2, false, true, true), kThemeModern, kVariantLight},
        {"high contrast keeps the style, light", inputs(true, 1, 2, true, false, true), kThemeThemed, kVariantLight},
        {"style 7 reads as 0", inputs(false, 7, 0, true, true, true), kThemeModern, kVariantLight},
        {"scheme -1 reads as 0", inputs(false, 0, -1, true, false, true), kThemeModern, kVariantDark},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ResolvedTheme theme = resolveTheme(c.inputs);
        EXPECT_EQ(theme.mode, c.mode);
        EXPECT_EQ(theme.variant, c.variant);
    }
}

TEST(ThemeResolution, AppsUseLightThemeIsReadFromTheUsersKey)
{
    struct RegistryCase
    {
        const char* name;
        AppsThemeValue value;
        bool known;
        bool light;
    };
    // Any non-zero DWORD reads as light. A text value or a missing value leaves the setting
    // unknown and reports light.
    const RegistryCase cases[] = {
        {"dark", AppsThemeValue::dwordValue(0), true, false},
        {"light", AppsThemeValue::dwordValue(1), true, true},
        {"any non-zero is light", AppsThemeValue::dwordValue(7), true, true},
        {"a text value is unknown", AppsThemeValue::textValue(L"0"), false, true},
        {"absent", AppsThemeValue::absent(), false, true},
    };
    const ScopedAppsThemeValue restore;
    for (const RegistryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(restore.set(c.value));
        // The value is read again after each set, so the two getters reflect this case only.
        readAppsUseLightTheme();
        EXPECT_EQ(isLightThemeKnown(), c.known);
        EXPECT_EQ(appsUseLightTheme(), c.light);
    }
}

TEST(ThemeResolution, LuminanceIsClassifiedByItsMedian)
{
    struct LuminanceCase
    {
        const char* name;
        std::vector<int> values;
        int variant;
    };
    auto uniform = [](int value) { return std::vector<int>(1024, value); };
    std::vector<int> half = uniform(10);
    // The first 512 values are 10 and the last 512 are 200. Light is expected, so the median of an
    // even count takes the upper middle element, index 512, which is 200.
    std::fill(half.begin() + 512, half.end(), 200);
    std::vector<int> faint = uniform(0);
    // A single 7 among zeros leaves the median at 0.
    faint[3] = 7;
    // Medians below 80 are dark, 80 to 150 are undecided and above 150 are light. A median of 0 is
    // undecided even though 79 is dark, and values are clamped to 0..255 before this.
    const LuminanceCase cases[] = {
        {"black decides nothing", uniform(0), -1},
        {"nearly black decides nothing", faint, -1},
        {"median 79 is dark", uniform(79), kVariantDark},
        {"median 80 is undecided", uniform(80), -1},
        {"median 150 is undecided", uniform(150), -1},
        {"median 151 is light", uniform(151), kVariantLight},
        {"half dark, half light: the light half", half, kVariantLight},
        {"values above 255 count as 255", uniform(9000), kVariantLight},
        {"values below 0 count as 0", uniform(-40), -1},
    };
    for (const LuminanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classifyLuminance(c.values.data(), static_cast<int>(c.values.size())), c.variant);
    }
    // A null array or a count of zero gives undecided.
    EXPECT_EQ(classifyLuminance(nullptr, 4), -1);
    const int one = 200;
    EXPECT_EQ(classifyLuminance(&one, 0), -1);
}

TEST(ThemeResolution, ScreenSampleReadsWhatIsOnScreen)
{
    struct GreyCase
    {
        int grey;
        int variant;
    };
    // Real grey squares on the screen are expected to follow the same thresholds as the table: 30
    // is dark, 120 is undecided and 220 is light. A square that is not shown stops only that case.
    for (const GreyCase& c : {GreyCase{30, kVariantDark}, GreyCase{120, -1}, GreyCase{220, kVariantLight}}) {
        SCOPED_TRACE(c.grey);
        const GreySquare square(c.grey);
        ASSERT_TRUE(square.isShown());
        EXPECT_EQ(sampleScreenLuminance(square.centre().x, square.centre().y), c.variant);
    }
}

TEST(ThemeResolution, PaintStateSettersReturnThePreviousValue)
{
    // The test expects the popup variant to start as light and alpha mode to start off. A value
    // that is not a known variant, such as 5, reads back as light.
    EXPECT_EQ(setCurrentPopupVariant(kVariantDark), kVariantLight);
    EXPECT_EQ(currentPopupVariant(), kVariantDark);
    EXPECT_EQ(setCurrentPopupVariant(5), kVariantDark);
    EXPECT_EQ(currentPopupVariant(), kVariantLight);

    EXPECT_FALSE(setAlphaPaintMode(true));
    EXPECT_TRUE(isAlphaPaintMode());
    EXPECT_TRUE(setAlphaPaintMode(false));
    EXPECT_FALSE(isAlphaPaintMode());
}

}
