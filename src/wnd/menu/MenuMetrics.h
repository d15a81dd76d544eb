#pragma once

#include <windows.h>

#include <cstdint>

class MenuItem;

// Item metrics, fonts and frame paddings of the popup menus at any dpi, in
// the look currently in force (MenuAppearance.h). Hosts of owner-drawn items
// use them too, so that their items line up with the menu's own.

struct MenuItemMetrics
{
    int checkColumnWidth = 0;
    int textPadding = 0;
    int verticalPadding = 0;
    int itemHeight = 0;
    int arrowColumnWidth = 0;
    // From the item's left edge to its text.
    int textOffset = 0;
    // Taken from the "Menu" theme rather than the system metrics.
    bool themed = false;
};

// Always succeeds: without a theme the classic system metrics are used.
bool getMenuItemMetrics(HDC hdc, MenuItemMetrics* metrics, int dpi);
// In the modern look the popup border's width minus its left sizing margin,
// else 0: the items sit that far inside the border on both sides.
int menuGutterExtra(HDC hdc, int dpi);

// The frame around the items of a menu window.
int menuFramePaddingX(uint32_t mode, int dpi);
int menuFramePaddingY(uint32_t mode, int dpi);

// A cached font owned by the cache: callers never delete it. Two dpi values
// are kept (two monitors); a third replaces the entry named by the toggle.
HFONT getMenuFont(bool bold, int dpi);
// Deletes the cached fonts (after a settings or theme change).
void releaseMenuFonts();

// The size of a text item or separator for the layout.
SIZE measureMenuTextItem(const MenuItem& item, int dpi);
