/*
 * Computes row dimensions and frame padding for menu items. It uses the visual style's menu parts
 * when a MenuTheme opens, and system metrics at the given dpi otherwise. getMenuItemMetrics fills
 * MenuItemMetrics by one path or the other. measureMenuTextItem combines those metrics with the
 * menu font to size a text item or separator. The frame-padding functions give the border space
 * that layout reserves around the rows, all in pixels for the dpi passed.
 */
#include "wnd/menu/MenuMetrics.h"

#include "base/ScopedHandles.h"
#include "wnd/Dpi.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuText.h"
#include "wnd/menu/MenuTheme.h"

#include <vssym32.h>

#include <algorithm>

namespace {

SIZE checkMarkSize(int dpi)
{
    const int side = systemMetricForDpi(SM_CXMENUCHECK, dpi);
    return SIZE{side, side};
}

// Returns how much wider the modern border part is than its left sizing margin. It is 0 without a
// theme or outside the modern look, and never negative.
int gutterExtra(const MenuTheme& theme, HDC hdc, int dpi)
{
    if (!theme || !isModernLook())
        return 0;
    const SIZE border = theme.partSize(hdc, kMenuPartBorders, 0, checkMarkSize(dpi));
    const MARGINS sizing = theme.margins(hdc, kMenuPartBorders, 0, TMT_SIZINGMARGINS);
    return std::max(0, static_cast<int>(border.cx) - sizing.cxLeftWidth);
}

void classicMetrics(MenuItemMetrics* m, int dpi)
{
    const int check = systemMetricForDpi(SM_CXMENUCHECK, dpi);
    const int edgeX = systemMetricForDpi(SM_CXEDGE, dpi);
    m->checkColumnWidth = check;
    m->textPadding = edgeX;
    m->verticalPadding = systemMetricForDpi(SM_CYEDGE, dpi);
    m->itemHeight = systemMetricForDpi(SM_CYMENU, dpi);
    m->arrowColumnWidth = check;
    // Example: a check of 15 and an edge of 2 put the text at 15 + 8 = 23, and both side columns
    // are 15 wide.
    m->textOffset = check + 4 * edgeX;
    m->themed = false;
}

void themedMetrics(const MenuTheme& theme, HDC hdc, MenuItemMetrics* m, int dpi)
{
    const SIZE fallback = checkMarkSize(dpi);
    const int itemPart = theme.itemPart(menuThemeMode());
    const SIZE check = theme.partSize(hdc, kMenuPartCheck, kCheckMark, fallback);
    const MARGINS checkMargins = theme.margins(hdc, kMenuPartCheck, kCheckMark, TMT_CONTENTMARGINS);
    const MARGINS checkBackground = theme.margins(hdc, kMenuPartCheckBackground, 0, TMT_CONTENTMARGINS);
    const MARGINS item = theme.margins(hdc, itemPart, 0, TMT_CONTENTMARGINS);
    const SIZE gutter = theme.partSize(hdc, kMenuPartGutter, 0, fallback);
    const SIZE submenu = theme.partSize(hdc, kMenuPartSubmenu, kSubmenuNormal, fallback);
    const MARGINS submenuMargins = theme.margins(hdc, kMenuPartSubmenu, kSubmenuNormal, TMT_CONTENTMARGINS);
    const int extra = gutterExtra(theme, hdc, dpi);
    const bool spacious = isSpaciousModern();

    // The check column is the check glyph plus its own margins, its background's margins, the
    // border extra and the gutter width.
    m->checkColumnWidth = check.cx + checkMargins.cxLeftWidth + checkMargins.cxRightWidth +
                          checkBackground.cxLeftWidth + checkBackground.cxRightWidth + extra + gutter.cx;
    // The spacious modern look uses fixed paddings of 11 and 4 scaled for dpi instead of the item
    // part's margins.
    m->textPadding = spacious ? scaleForDpi(11, dpi) : systemMetricForDpi(SM_CXBORDER, dpi) + item.cxLeftWidth;
    m->verticalPadding = spacious ? scaleForDpi(4, dpi) : item.cyTopHeight;
    // The row height comes from the check glyph plus its top and bottom margins; the spacious look
    // raises it to at least 32 scaled.
    m->itemHeight = check.cy + checkMargins.cyTopHeight + checkMargins.cyBottomHeight;
    if (spacious)
        m->itemHeight = std::max(m->itemHeight, scaleForDpi(32, dpi));
    // A submenu part with a right margin of its own is sized from that margin and the gutter;
    // otherwise the item and check-background right margins are used.
    if (submenuMargins.cxRightWidth > 0)
        m->arrowColumnWidth = submenu.cx + submenuMargins.cxRightWidth + extra + gutter.cx;
    else
        m->arrowColumnWidth = submenu.cx + item.cxRightWidth + checkBackground.cxRightWidth + extra;
    // The text never starts before the arrow column's width.
    m->textOffset =
        std::max(theme.borderSize(itemPart) + m->checkColumnWidth + m->textPadding, m->arrowColumnWidth);
    m->themed = true;
}

}

bool getMenuItemMetrics(HDC hdc, MenuItemMetrics* metrics, int dpi)
{
    if (metrics == nullptr)
        return false;
    const MenuTheme theme(hdc, dpi);
    if (theme)
        themedMetrics(theme, hdc, metrics, dpi);
    else
        classicMetrics(metrics, dpi);
    return true;
}

int menuGutterExtra(HDC hdc, int dpi)
{
    const MenuTheme theme(hdc, dpi);
    return gutterExtra(theme, hdc, dpi);
}

// Without a theme, the padding is edge plus border. Non-modern themes use the border part's width,
// falling back to 3 when it cannot be read. The modern look uses that width minus the left sizing
// margin, plus an outline of 1, or 2 under high contrast, scaled for dpi.
int menuFramePaddingX(uint32_t mode, int dpi)
{
    const MenuTheme theme(nullptr, dpi, mode);
    if (!theme)
        return systemMetricForDpi(SM_CXEDGE, dpi) + systemMetricForDpi(SM_CXBORDER, dpi);
    constexpr SIZE kUnknown = {3, 3};
    const SIZE border = theme.partSize(nullptr, kMenuPartBorders, 0, kUnknown);
    if (!isModernLook(mode))
        return std::max(0, static_cast<int>(border.cx));
    const MARGINS sizing = theme.margins(nullptr, kMenuPartBorders, 0, TMT_SIZINGMARGINS);
    const int outline = scaleForDpi(highContrastActive() ? 2 : 1, dpi);
    return std::max(0, static_cast<int>(border.cx) - sizing.cxLeftWidth) + outline;
}

int menuFramePaddingY(uint32_t mode, int dpi)
{
    const int x = menuFramePaddingX(mode, dpi);
    // Only the modern look adds 2 scaled pixels vertically.
    return isModernLook(mode) ? x + scaleForDpi(2, dpi) : x;
}

SIZE measureMenuTextItem(const MenuItem& item, int dpi)
{
    ScopedScreenDC screen(GetDC(nullptr));
    MenuItemMetrics m;
    getMenuItemMetrics(screen.get(), &m, dpi);

    if (item.isSeparator()) {
        // A separator is half a menu bar high unless the theme gives a line of at least 1 pixel.
        // In that case the height is the line plus padding on both sides. A result of 0 or less
        // becomes 6.
        int height = systemMetricForDpi(SM_CYMENU, dpi) / 2;
        const MenuTheme theme(screen.get(), dpi);
        if (theme) {
            const SIZE line = theme.partSize(screen.get(), kMenuPartSeparator, 0, SIZE{0, 0});
            if (line.cy >= 1)
                height = line.cy + 2 * (isModernLook() ? scaleForDpi(1, dpi) : m.verticalPadding);
        }
        return SIZE{m.checkColumnWidth + m.textPadding + m.textOffset, height > 0 ? height : 6};
    }

    // Default items are measured with the font getMenuFont returns for default items, so their
    // width matches how they are painted.
    const ScopedSelectObject font(screen.get(), getMenuFont((item.flags & kMenuItemDefault) != 0, dpi));
    const MenuTextParts parts = splitMenuText(item.text.getValue());
    const SIZE left = measureMenuTextPart(screen.get(), parts.left);
    const SIZE right = measureMenuTextPart(screen.get(), parts.right);
    int width = left.cx + right.cx + m.textOffset + m.textPadding + m.checkColumnWidth;
    // Without a theme the classic menu leaves a gap of twice the text height
    // between the label and its right column.
    if (parts.hasRight && !m.themed)
        width += 2 * left.cy;
    // A row is never shorter than itemHeight, even for small text.
    const int height = std::max<int>(m.itemHeight, std::max(left.cy, right.cy) + 2 * m.verticalPadding);
    return SIZE{width, height};
}
