/*
 * Picks the menu's text and background colours and draws its border for the themed, dark, modern
 * and classic looks. Each function tries its sources in a fixed order: the dark constants where
 * they apply, then the open "Menu" theme, then the system colours. While the classic-palette mode
 * is in force, menuSysColorForMode swaps the system colours for a fixed palette. The mode and
 * variant come from MenuAppearance unless they are passed in.
 */
#include "wnd/menu/MenuColors.h"

#include "base/ScopedHandles.h"
#include "wnd/DibSurface.h"
#include "wnd/Dpi.h"
#include "wnd/GdiplusDrawing.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuTheme.h"
#include "wnd/theme/ThemeResolution.h"

#include <vssym32.h>

#include <algorithm>

namespace {

struct PaletteEntry
{
    int index;
    COLORREF color;
};

// The Windows 2000 scheme, whatever the system colours are now.
constexpr PaletteEntry kClassicPalette[] = {
    {COLOR_MENU, 0xC8D0D4},      {COLOR_MENUTEXT, 0x000000},   {COLOR_HIGHLIGHT, 0x6A240A},
    {COLOR_HIGHLIGHTTEXT, 0xFFFFFF}, {COLOR_BTNSHADOW, 0x808080}, {COLOR_GRAYTEXT, 0x808080},
    {COLOR_BTNHIGHLIGHT, 0xFFFFFF}, {COLOR_3DDKSHADOW, 0x404040}, {COLOR_3DLIGHT, 0xC8D0D4},
};

constexpr COLORREF kRenderlessLightBorder = 0xD4D4D4;

// Classic text is grey when disabled, highlight text when hot, and menu text otherwise.
COLORREF classicTextColor(bool hot, bool disabled)
{
    if (disabled)
        return menuSysColor(COLOR_GRAYTEXT);
    return menuSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
}

// The colour the theme paints its popup background with, read back from a
// one-pixel surface.
bool themedBackgroundPixel(const MenuTheme& theme, COLORREF* color)
{
    DibSurface probe;
    if (!probe.create(nullptr, 1, 1))
        return false;
    const RECT one = {0, 0, 1, 1};
    if (FAILED(DrawThemeBackground(theme.get(), probe.dc(), kMenuPartBackground, 0, &one, nullptr)))
        return false;
    // Flushes GDI's batch so the theme's drawing has reached the DIB bits before the pixel is
    // read.
    GdiFlush();
    const DWORD argb = probe.pixel(0, 0);
    *color = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    return true;
}

void drawFramePair(HDC hdc, RECT r, COLORREF topLeft, COLORREF bottomRight)
{
    // The top and left lines stop one pixel short, so the bottom-right colour owns the top-right
    // and bottom-left corner pixels. Example: on a 10 by 10 rect, the top line covers x 0 to 8 and
    // the right line covers x 9 on all ten rows.
    fillSolidRect(hdc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    fillSolidRect(hdc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    fillSolidRect(hdc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    fillSolidRect(hdc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void drawRoundedMenuOutline(HDC hdc, const RECT& rect, int dpi, bool isPreview, int penPx, COLORREF color)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // The corner arc is a DPI-scaled 16 (8 for the preview), but never larger than the rect's
    // width or height.
    const int arc = std::min({scaleForDpi(isPreview ? 8 : 16, dpi), width, height});
    drawRoundedOutlineGdiplus(hdc, rect, arc, static_cast<float>(scaleForDpi(penPx, dpi)), color);
}

}

void fillSolidRect(HDC hdc, const RECT& rect, COLORREF color)
{
    ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(color));
    // A failed brush creation draws nothing.
    if (brush)
        FillRect(hdc, &rect, brush.get());
}

COLORREF menuSysColor(int index)
{
    return menuSysColorForMode(index, menuThemeMode());
}

COLORREF menuSysColorForMode(int index, uint32_t mode)
{
    if (mode == kThemeClassicPalette) {
        // A linear search. An index missing from the palette falls through to GetSysColor, even in
        // the classic-palette mode.
        for (const PaletteEntry& entry : kClassicPalette) {
            if (entry.index == index)
                return entry.color;
        }
    }
    return GetSysColor(index);
}

COLORREF menuPaletteColor(int index)
{
    switch (index) {
    case 1:
        return DarkMenuColor::kText;
    case 2:
        return DarkMenuColor::kDisabledText;
    case 3:
        return DarkMenuColor::kBorder;
    case 4:
        return DarkMenuColor::kSeparator;
    default:
        return DarkMenuColor::kBackground;
    }
}

COLORREF previewRuleColor(int variant)
{
    return variant == kVariantDark ? DarkMenuColor::kSeparator : 0xD0D0D0;
}

COLORREF menuTextColor(HDC hdc, bool hot, bool disabled)
{
    if (isDarkMenu())
        return disabled ? DarkMenuColor::kDisabledText : DarkMenuColor::kText;
    // The theme's item-part text colour for the hot and disabled state comes next. The classic
    // colours are used when no theme opens or the colour cannot be read.
    const MenuTheme theme(hdc, 0);
    if (theme) {
        COLORREF color = 0;
        if (SUCCEEDED(GetThemeColor(theme.get(), theme.itemPart(menuThemeMode()), menuItemState(hot, disabled),
                                    TMT_TEXTCOLOR, &color)))
            return color;
    }
    return classicTextColor(hot, disabled);
}

COLORREF menuBackgroundColor(HDC hdc, uint32_t mode, uint32_t variant, int dpi)
{
    const MenuTheme theme(hdc, dpi, mode);
    // Without a theme the variant is ignored, so even a dark menu gets the system or palette menu
    // colour.
    if (!theme)
        return menuSysColorForMode(COLOR_MENU, mode);
    if (variant == kVariantDark)
        return DarkMenuColor::kBackground;
    COLORREF color = 0;
    // The painted pixel is tried before the theme's fill-colour hint, since it reflects what the
    // background part actually draws.
    if (themedBackgroundPixel(theme, &color))
        return color;
    if (SUCCEEDED(GetThemeColor(theme.get(), kMenuPartBackground, 0, TMT_FILLCOLORHINT, &color)))
        return color;
    return menuSysColorForMode(COLOR_MENU, mode);
}

COLORREF currentMenuBackgroundColor(HDC hdc)
{
    return menuBackgroundColor(hdc, menuThemeMode(), currentMenuVariant(), 0);
}

void drawMenuBorder(HDC hdc, const RECT* rect, uint32_t mode, uint32_t variant, int dpi, bool isPreview)
{
    if (hdc == nullptr || rect == nullptr)
        return;
    const bool dark = variant == kVariantDark;
    // In the modern look nothing is drawn here except in high contrast (a 2 px window-text
    // outline) or on a renderless adapter (a 1 px outline).
    if (isModernLook(mode)) {
        // Elsewhere the DWM draws the modern border itself.
        if (highContrastActive())
            drawRoundedMenuOutline(hdc, *rect, dpi, isPreview, 2, GetSysColor(COLOR_WINDOWTEXT));
        else if (isRenderlessAdapter())
            drawRoundedMenuOutline(hdc, *rect, dpi, isPreview, 1, dark ? DarkMenuColor::kBorder : kRenderlessLightBorder);
        return;
    }
    const MenuTheme theme(hdc, dpi, mode);
    if (theme) {
        if (dark) {
            ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(DarkMenuColor::kBorder));
            if (brush)
                FrameRect(hdc, rect, brush.get());
            return;
        }
        // The sizing margins give the width of the border band on each side. Clipping away the
        // rect inside them keeps the border part from painting over the menu's interior.
        const MARGINS sizing = theme.margins(hdc, kMenuPartBorders, 0, TMT_SIZINGMARGINS);
        const int saved = SaveDC(hdc);
        ExcludeClipRect(hdc, rect->left + sizing.cxLeftWidth, rect->top + sizing.cyTopHeight,
                        rect->right - sizing.cxRightWidth, rect->bottom - sizing.cyBottomHeight);
        DrawThemeBackground(theme.get(), hdc, kMenuPartBorders, 0, rect, nullptr);
        // RestoreDC puts back the clip region that ExcludeClipRect changed.
        RestoreDC(hdc, saved);
        return;
    }
    if (mode == kThemeClassicPalette) {
        // Two nested frames: the outer one in 3D light and dark shadow, the inner one, a pixel in,
        // in button highlight and shadow.
        drawFramePair(hdc, *rect, menuSysColorForMode(COLOR_3DLIGHT, mode), menuSysColorForMode(COLOR_3DDKSHADOW, mode));
        const RECT inner = {rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
        drawFramePair(hdc, inner, menuSysColorForMode(COLOR_BTNHIGHLIGHT, mode),
                      menuSysColorForMode(COLOR_BTNSHADOW, mode));
        return;
    }
    // DrawEdge takes a non-const rect, so a copy is passed.
    RECT edge = *rect;
    DrawEdge(hdc, &edge, EDGE_RAISED, BF_RECT);
}
