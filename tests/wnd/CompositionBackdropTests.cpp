/*
 * Tests how menu and preview windows get their window attributes, round regions and composition
 * backdrops. Most tests use TranslucentMachine, which records composition calls as text lines in
 * machine.composition. Each case sets the machine's static flags for the OS version, high contrast
 * or a renderless adapter before calling the code. One test uses the program's real composition
 * backend and runs only on Windows 11 where that backend is available.
 */
#include "RecordingComposition.h"

#include "fixtures/Wine.h"
#include "wnd/DibSurface.h"
#include "wnd/backdrop/CompositionBackdrop.h"
#include "wnd/backdrop/MenuWindowAttributes.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/theme/ThemeResolution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named: the suite builds in unity batches.
namespace composition_backdrop_tests {

TEST(CompositionBackdrop, WindowAttributesOfMenusAndPreviews)
{
    struct AttributeCase
    {
        const char* name;
        bool windows11;
        uint32_t mode;
        uint32_t variant;
        bool highContrast;
        bool preview;
        std::vector<std::string> log;
    };
    // Under high contrast, the colour attribute carries the system window text colour instead of
    // the fixed one.
    const std::string windowText = "attr 34=" + std::to_string(GetSysColor(COLOR_WINDOWTEXT));
    // Each log is the exact, ordered list of attribute writes expected for its case.
    const AttributeCase cases[] = {
        {"modern dark menu", true, kThemeModern, kVariantDark, false, false,
         {"attr 33=2", "attr 38=1", "attr 34=" + std::to_string(0x3C3C3C)}},
        {"modern light preview", true, kThemeModern, kVariantLight, false, true, {"attr 33=3", "attr 38=1"}},
        {"modern under high contrast", true, kThemeModern, kVariantDark, true, false,
         {"attr 33=2", "attr 38=1", windowText}},
        {"themed", true, kThemeThemed, kVariantDark, false, false, {"attr 33=1", "attr 38=1"}},
        {"mode 0 before Windows 11", false, kThemeModern, kVariantDark, false, true, {"attr 33=1", "attr 38=1"}},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new machine, so its log is compared on its own.
        TranslucentMachine machine;
        TranslucentMachine::g_windows11 = c.windows11;
        TranslucentMachine::g_highContrast = c.highContrast;
        const HWND window = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr, nullptr, nullptr);
        applyMenuDwmAttributes(window, c.mode, c.variant, c.preview);
        EXPECT_EQ(machine.composition.log, c.log);
        DestroyWindow(window);
    }
}

TEST(CompositionBackdrop, RoundRegionOnlyWhereTheAdapterCannotRender)
{
    // A region is expected only when the adapter cannot render.
    for (const bool renderless : {false, true}) {
        SCOPED_TRACE(renderless);
        TranslucentMachine machine;
        TranslucentMachine::g_renderless = renderless;
        const HWND window = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr, nullptr, nullptr);
        setMenuWindowRoundRegion(window, 96, false);
        EXPECT_EQ(machine.composition.has("region"), renderless);
        RECT box = {};
        // GetWindowRgnBox returns ERROR when the window has no region.
        EXPECT_EQ(GetWindowRgnBox(window, &box) != ERROR, renderless);
        if (renderless) {
            // 14-px corners: the corner pixel is outside, the middle inside.
            HRGN region = CreateRectRgn(0, 0, 0, 0);
            GetWindowRgn(window, region);
            EXPECT_FALSE(PtInRegion(region, 0, 0));
            EXPECT_TRUE(PtInRegion(region, 25, 20));
            DeleteObject(region);
        }
        DestroyWindow(window);
    }
}

TEST(CompositionBackdrop, TheProgramsBackendMakesABackdropOnWindows11)
{
    SKIP_UNDER_WINE("Wine has no Windows.UI.Composition and no CoreMessaging");
    if (!isWindows11OrLater())
        GTEST_SKIP() << "the translucent backdrop needs Windows 11";
    // Null selects the program's own backend instead of a recording one.
    setCompositionBackend(nullptr);
    ASSERT_TRUE(isCompositionReady());
    const HWND window = CreateWindowExW(WS_EX_NOREDIRECTIONBITMAP, L"STATIC", L"", WS_POPUP, 0, 0, 60, 40, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Each pass creates the backdrop, paints the whole surface, resizes it larger, paints a part
    // and destroys it.
    for (const bool dark : {true, false}) {
        CompositionBackdrop* backdrop = createBackdrop(window, 60, 40, dark);
        ASSERT_NE(backdrop, nullptr);
        DibSurface pixels;
        ASSERT_TRUE(pixels.create(nullptr, 60, 40));
        const RECT all = {0, 0, 60, 40};
        EXPECT_TRUE(paintBackdropSurface(backdrop, pixels.bits(), pixels.pitch(), &all));
        resizeBackdrop(backdrop, 80, 50);
        const RECT part = {10, 10, 30, 20};
        EXPECT_TRUE(paintBackdropSurface(backdrop, pixels.bits(), pixels.pitch(), &part));
        destroyBackdrop(backdrop);
    }
    DestroyWindow(window);
}

TEST(CompositionBackdrop, SurfaceCopiesOfNothingSucceedAndBadSizesAreRefused)
{
    TranslucentMachine machine;
    const HWND window = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr, nullptr, nullptr);
    // A zero width is refused before anything is created.
    EXPECT_EQ(createBackdrop(window, 0, 40, false), nullptr);
    EXPECT_FALSE(machine.composition.hasPrefix("create"));
    CompositionBackdrop* backdrop = createBackdrop(window, 50, 40, false);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(machine.composition.has("attr 17=1"));
    // A zero-width rectangle copies successfully without any paint call.
    const RECT empty = {5, 5, 5, 9};
    DWORD pixel = 0;
    EXPECT_TRUE(paintBackdropSurface(backdrop, &pixel, 4, &empty));
    EXPECT_FALSE(machine.composition.hasPrefix("paint"));
    // A null backdrop fails.
    EXPECT_FALSE(paintBackdropSurface(nullptr, &pixel, 4, &empty));
    // A zero-width resize is ignored.
    resizeBackdrop(backdrop, 0, 10);
    EXPECT_FALSE(machine.composition.hasPrefix("resize"));
    destroyBackdrop(backdrop);
    DestroyWindow(window);
}

}
