/*
 * Paints menus through MenuWnd::trackPopup in each theme mode and variant, then checks the pixels.
 * paintMenu queues Down presses to set the selection, a run step that calls capture while the menu
 * is open, and Escape to end tracking. capture forces a paint, converts each item rectangle to
 * client coordinates, and reads the corner pixels, one pixel per row from a column six pixels left
 * of the right edge, and each item's middle row. Tests compare these with the classic palette's
 * fixed values, GetSysColor, the dark themed look, and a host's owner-drawn fill.
 */
#include "fixtures/menu/MenuDriver.h"
#include "Windows11Look.h"

#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"
#include "wnd/menu/MenuWndHost.h"
#include "wnd/theme/ThemeResolution.h"

#include <gtest/gtest.h>
#include <uxtheme.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// Rows of pixels of one column of a client area.
struct PixelColumn
{
    int x = 0;
    int top = 0;
    std::vector<COLORREF> colors;
};

// What a test reads of a painted menu: the window's client size, the item
// rectangles in client coordinates, and pixels.
struct Painted
{
    // Client rectangle; since its origin is 0,0, right and bottom are the width and height.
    RECT client = {};
    std::vector<RECT> items;
    // Pixels at (0,0) and (1,1), then at the opposite corner and one pixel in from it, used by the
    // frame checks.
    COLORREF corner = 0;
    COLORREF inner = 0;
    COLORREF farCorner = 0;
    COLORREF innerFar = 0;
    // One-element rows taken from the column at x = width - 6, indexed by y.
    std::vector<std::vector<COLORREF>> rows;
    // The middle row of each item, across the window.
    std::vector<std::vector<COLORREF>> middles;
};

void capture(HWND window, int count, Painted* out)
{
    // UpdateWindow runs any pending paint now, so the pixels read below show the current
    // selection.
    UpdateWindow(window);
    MenuWnd* menu = MenuWnd::fromWindow(window);
    GetClientRect(window, &out->client);
    for (int i = 0; i < count; ++i) {
        RECT r;
        menu->itemScreenRect(i, &r);
        // itemScreenRect gives screen coordinates, so both corners are mapped into the client
        // area.
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        ScreenToClient(window, &corners[0]);
        ScreenToClient(window, &corners[1]);
        out->items.push_back(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
    }
    const int w = out->client.right;
    const int h = out->client.bottom;
    out->corner = clientPixel(window, 0, 0);
    out->inner = clientPixel(window, 1, 1);
    out->farCorner = clientPixel(window, w - 1, h - 1);
    out->innerFar = clientPixel(window, w - 2, h - 2);
    // A column near the right end of the items, clear of text and glyphs.
    const int x = w - 6;
    for (int y = 0; y < h; ++y)
        out->rows.push_back({clientPixel(window, x, y)});
    for (const RECT& item : out->items) {
        std::vector<COLORREF> middle;
        for (int column = 0; column < w; ++column)
            middle.push_back(clientPixel(window, column, (item.top + item.bottom) / 2));
        out->middles.push_back(middle);
    }
}

COLORREF rowColor(const Painted& p, int y)
{
    // y must lie inside the client height, because it indexes rows directly.
    return p.rows[static_cast<size_t>(y)][0];
}

Painted paintMenu(uint32_t mode, uint32_t variant, MenuModel& model, int select)
{
    MenuDriver driver;
    Painted painted;
    // Presses Down select + 1 times: -1 presses none and leaves nothing selected, while 0 selects
    // the first selectable item.
    for (int i = 0; i <= select; ++i)
        driver.key(VK_DOWN);
    // The capture happens while tracking is live. Escape then ends it, and painted is returned
    // once trackPopup is done.
    driver.run([&](HWND w) { capture(w, model.count(), &painted); }).key(VK_ESCAPE);
    MenuTrackParams params = driver.params();
    params.themeMode = mode;
    params.variant = variant;
    MenuWnd menu;
    menu.trackPopup(&model, params);
    return painted;
}

// "Alpha", a separator, "Beta", "Gamma".
void fillWithSeparator(MenuModel& model)
{
    model.appendItem(1, "Alpha");
    model.appendSeparator();
    model.appendItem(2, "Beta");
    model.appendItem(3, "Gamma");
}

// Exact colours the classic palette must paint for the menu background and the selected row,
// whatever the system colours are.
constexpr COLORREF kClassicGrey = 0xC8D0D4;
constexpr COLORREF kClassicBlue = 0x6A240A;

TEST(MenuPaint, ClassicPaletteIgnoresTheSystemColours)
{
    MenuModel model;
    fillWithSeparator(model);
    // Down once more than the first item: "Beta" is selected.
    const Painted p = paintMenu(kThemeClassicPalette, kVariantLight, model, 1);
    ASSERT_EQ(p.items.size(), 4u);
    const RECT& alpha = p.items[0];
    const RECT& beta = p.items[2];
    // Alpha's middle row in the sample column shows the background, and the selected Beta's shows
    // the highlight.
    EXPECT_EQ(rowColor(p, (alpha.top + alpha.bottom) / 2), kClassicGrey);
    EXPECT_EQ(rowColor(p, (beta.top + beta.bottom) / 2), kClassicBlue);
    // Below the last item, in the frame padding.
    EXPECT_EQ(rowColor(p, p.client.bottom - 3), kClassicGrey);
    // Two frames: light and white outside, dark grey and grey inside.
    EXPECT_EQ(p.corner, kClassicGrey);
    EXPECT_EQ(p.inner, 0xFFFFFFu);
    EXPECT_EQ(p.farCorner, 0x404040u);
    EXPECT_EQ(p.innerFar, 0x808080u);
}

TEST(MenuPaint, ClassicSystemColoursFollowGetSysColor)
{
    MenuModel model;
    fillWithSeparator(model);
    const Painted p = paintMenu(kThemeClassicSystem, kVariantLight, model, 1);
    const RECT& alpha = p.items[0];
    const RECT& beta = p.items[2];
    // In the system mode the same rows must match the live GetSysColor values.
    EXPECT_EQ(rowColor(p, (alpha.top + alpha.bottom) / 2), GetSysColor(COLOR_MENU));
    EXPECT_EQ(rowColor(p, (beta.top + beta.bottom) / 2), GetSysColor(COLOR_HIGHLIGHT));
}

TEST(MenuPaint, ClassicSeparatorsAreTwoLinesAtTheMiddle)
{
    struct SeparatorCase
    {
        uint32_t mode;
        COLORREF shadow;
        COLORREF light;
    };
    const SeparatorCase cases[] = {
        {kThemeClassicPalette, 0x808080, 0xFFFFFF},
        {kThemeClassicSystem, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)},
    };
    for (const SeparatorCase& c : cases) {
        SCOPED_TRACE(c.mode);
        MenuModel model;
        fillWithSeparator(model);
        const Painted p = paintMenu(c.mode, kVariantLight, model, -1);
        const RECT& separator = p.items[1];
        // For a separator from y=20 to y=29 the middle is 24. The shadow row is 24, the light row
        // is 25, and rows 20 and 28 keep the background.
        const int middle = (separator.top + separator.bottom) / 2;
        EXPECT_EQ(rowColor(p, middle), c.shadow);
        EXPECT_EQ(rowColor(p, middle + 1), c.light);
        const COLORREF background = c.mode == kThemeClassicPalette ? kClassicGrey : GetSysColor(COLOR_MENU);
        EXPECT_EQ(rowColor(p, separator.top), background);
        EXPECT_EQ(rowColor(p, separator.bottom - 1), background);
    }
}

TEST(MenuPaint, DarkThemedSeparatorIsOneLineTwoPixelsBelowItsTop)
{
    MenuModel model;
    fillWithSeparator(model);
    const Painted p = paintMenu(kThemeThemed, kVariantDark, model, -1);
    HTHEME theme = OpenThemeData(nullptr, L"Menu");
    if (theme == nullptr)
        GTEST_SKIP() << "no visual style is active";
    SIZE part = {0, 0};
    // If the part size cannot be read, its height counts as 0, which drops the padding from
    // lineTop below.
    if (FAILED(GetThemePartSize(theme, nullptr, 15, 0, nullptr, TS_TRUE, &part)))
        part.cy = 0;
    CloseThemeData(theme);
    MenuItemMetrics metrics;
    {
        // The appearance is set only within this block, so the metrics match the dark themed look
        // painted above.
        const ScopedMenuAppearance dark(MenuAppearance{kThemeThemed, kVariantDark, false, false});
        getMenuItemMetrics(nullptr, &metrics, 96);
    }
    const RECT& separator = p.items[1];
    // The line rectangle sits inside the item by the vertical padding when
    // the theme gives the separator a height.
    const int lineTop = separator.top + (part.cy >= 1 ? metrics.verticalPadding : 0);
    std::set<int> lineRows;
    for (int y = separator.top; y < separator.bottom; ++y) {
        const COLORREF color = rowColor(p, y);
        // Each separator row is either the line colour or the dark background; the rows in the
        // line colour are collected.
        if (color == 0x454545)
            lineRows.insert(y);
        else
            EXPECT_EQ(color, 0x2B2B2Bu) << "row " << y;
    }
    // Exactly one line row, two pixels below the line rectangle's top.
    EXPECT_EQ(lineRows, std::set<int>{lineTop + 2});
    // The dark items around it and the dark background.
    EXPECT_EQ(rowColor(p, (p.items[0].top + p.items[0].bottom) / 2), 0x2B2B2Bu);
}

TEST(MenuPaint, DarkThemedHotRowAndHostStates)
{
    class StateHost : public MenuWndHost
    {
    public:
        // A fixed 80 by 24 size for every owner-drawn item of this host.
        void measureItem(MenuItem*, int* width, int* height, int) override
        {
            *width = 80;
            *height = 24;
        }
        void drawItem(MenuItem* item, HDC hdc, const RECT* rect, unsigned state, int) override
        {
            // Keeps the last state each item was drawn with, then fills the whole item so the fill
            // shows in the sample column.
            states[item->id] = state;
            const HBRUSH brush = CreateSolidBrush(0x00FF00);
            FillRect(hdc, rect, brush);
            DeleteObject(brush);
        }
        std::map<uint32_t, unsigned> states;
    };
    StateHost host;
    MenuModel model;
    model.appendOwnerDrawnItem(1, "hot", kMenuItemChecked | kMenuItemDefault);
    model.appendOwnerDrawnItem(2, "disabled", kMenuItemGrayed);
    model.appendItem(3, "Text");
    MenuDriver driver;
    Painted p;
    // The first Down selects item 1, and the first capture sees its fill. The second Down passes
    // the grayed item 2 to the text item, and a second capture is taken.
    driver.key(VK_DOWN).run([&](HWND w) { capture(w, model.count(), &p); }).key(VK_DOWN).run([&](HWND w) {
        // The text item hot in the dark look.
        Painted again;
        capture(w, model.count(), &again);
        // p keeps the first capture's item rectangles but takes the second capture's pixel column,
        // where the text item is hot.
        p.rows.swap(again.rows);
    });
    driver.key(VK_ESCAPE);
    MenuTrackParams params = driver.params();
    params.host = &host;
    params.themeMode = kThemeThemed;
    params.variant = kVariantDark;
    MenuWnd menu;
    menu.trackPopup(&model, params);
    // Checked and default reach the host as their draw states, and grayed reaches it as the
    // disabled state.
    EXPECT_EQ(host.states[1], static_cast<unsigned>(kItemDrawChecked | kItemDrawDefault));
    EXPECT_EQ(host.states[2], static_cast<unsigned>(kItemDrawDisabled));
    ASSERT_EQ(p.items.size(), 3u);
    EXPECT_EQ(rowColor(p, (p.items[0].top + p.items[0].bottom) / 2), 0x00FF00u);
    HTHEME theme = OpenThemeData(nullptr, L"Menu");
    if (theme == nullptr)
        GTEST_SKIP() << "no visual style is active";
    CloseThemeData(theme);
    // The hot text row's colour depends on a visual style, so it is checked only after the skip.
    EXPECT_EQ(rowColor(p, (p.items[2].top + p.items[2].bottom) / 2), 0x414141u);
}

TEST(MenuPaint, EveryLookPaintsEveryKindOfItem)
{
    struct LookCase
    {
        const char* name;
        uint32_t mode;
        uint32_t variant;
        bool windows11;
    };
    const LookCase cases[] = {
        {"modern light", kThemeModern, kVariantLight, true},  {"modern dark", kThemeModern, kVariantDark, true},
        {"mode 0 before Windows 11", kThemeModern, kVariantLight, false},
        {"themed light", kThemeThemed, kVariantLight, false}, {"themed dark", kThemeThemed, kVariantDark, false},
        {"classic system", kThemeClassicSystem, kVariantLight, false},
        {"classic palette", kThemeClassicPalette, kVariantLight, false},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A Windows11Look lives only for the cases marked for it, and only for that case's run.
        std::unique_ptr<Windows11Look> windows11 = c.windows11 ? std::make_unique<Windows11Look>() : nullptr;
        MenuModel model;
        model.appendItem(1, "&Checked\tCtrl+C", kMenuItemChecked);
        model.appendItem(2, "&Radio", kMenuItemChecked | kMenuItemRadio);
        model.appendItem(3, "&Default", kMenuItemDefault);
        model.appendItem(4, "Di&sabled", kMenuItemGrayed | kMenuItemChecked);
        model.appendSeparator();
        model.appendSubmenu("S&ubmenu")->submenu->appendItem(6, "Inner");
        model.appendSubmenu("Disabled submenu", kMenuItemDisabled);
        const Painted p = paintMenu(c.mode, c.variant, model, 0);
        ASSERT_EQ(p.items.size(), 7u);
        // Each item has height and starts where the previous one ends, so the rows tile without
        // gaps.
        for (size_t i = 0; i < p.items.size(); ++i) {
            EXPECT_GT(p.items[i].bottom, p.items[i].top) << "item " << i;
            if (i > 0) {
                EXPECT_EQ(p.items[i].top, p.items[i - 1].bottom) << "item " << i;
            }
        }
        // Every text leaves ink on its row.
        for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u}) {
            const std::set<COLORREF> colors(p.middles[i].begin(), p.middles[i].end());
            EXPECT_GE(colors.size(), 2u) << "item " << i;
        }
    }
}

}
