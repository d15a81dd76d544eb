/*
 * Paints one popup menu item for each look: its background or separator, submenu arrow, check or
 * bullet glyph, and text. drawMenuItem reads the metrics, opens the theme and computes the gutter
 * extra once. It then draws back to front: background, arrow, check, then the left and right text.
 * Each helper branches the same way. No theme gives the classic look in system or palette colours,
 * and dark uses fixed colours. The alpha-paint path (useAlphaPrimitives) draws translucent
 * overlays through GDI+ and leaves the backdrop unpainted. Otherwise the theme's parts draw. The
 * exported functions let hosts draw pieces of owner-drawn items by the same rules.
 */
#include "wnd/menu/MenuItemDrawing.h"

#include "base/ScopedHandles.h"
#include "wnd/Dpi.h"
#include "wnd/GdiplusDrawing.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuColors.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuText.h"
#include "wnd/menu/MenuTheme.h"
#include "wnd/theme/PaintState.h"

#include <vssym32.h>

#include <algorithm>

namespace {

constexpr COLORREF kWhiteOverlay = 0xFFFFFF;
constexpr COLORREF kBlackOverlay = 0x000000;
// The alpha of the hot fill and separator line the translucent menu draws
// over its backdrop.
constexpr BYTE kDarkHotAlpha = 15;
constexpr BYTE kLightHotAlpha = 9;
constexpr BYTE kLightSeparatorAlpha = 11;

int menuRectWidth(const RECT& r)
{
    return r.right - r.left;
}

int menuRectHeight(const RECT& r)
{
    return r.bottom - r.top;
}

// A hot fill, rounded where the look has round highlights.
void fillHot(HDC hdc, const RECT& rect, COLORREF color, BYTE alpha, bool rounded, int dpi)
{
    if (rounded) {
        // The corner arc is a DPI-scaled 8 capped at the rect's width and height. A partly
        // transparent fill goes through GDI+ so it blends; an opaque square one uses plain GDI.
        const int arc = std::min({scaleForDpi(8, dpi), menuRectWidth(rect), menuRectHeight(rect)});
        fillRoundedRectGdiplus(hdc, rect, arc, color, alpha);
    } else if (alpha < 255) {
        fillRectGdiplus(hdc, rect, color, alpha);
    } else {
        fillSolidRect(hdc, rect, color);
    }
}

// A glyph of DrawFrameControl (black on white in a monochrome bitmap), put
// on the DC in the given colours: the classic menu's own way of drawing
// checks and arrows in any colour scheme. cut columns are left off the right.
void drawClassicGlyph(HDC hdc, UINT glyph, int x, int y, COLORREF foreground, COLORREF background, int cut, int dpi)
{
    const int width = systemMetricForDpi(SM_CXMENUCHECK, dpi);
    const int height = systemMetricForDpi(SM_CYMENUCHECK, dpi);
    ScopedMemoryDC mono(CreateCompatibleDC(hdc));
    // A bitmap with one plane of one bit per pixel, sized to the system check mark at this DPI.
    ScopedGdiObject<HBITMAP> bitmap(CreateBitmap(width, height, 1, 1, nullptr));
    if (!mono || !bitmap)
        return;
    const ScopedSelectObject selected(mono.get(), bitmap.get());
    RECT glyphRect = {0, 0, width, height};
    DrawFrameControl(mono.get(), &glyphRect, DFC_MENU, glyph);
    const COLORREF oldText = SetTextColor(hdc, foreground);
    const COLORREF oldBack = SetBkColor(hdc, background);
    // Blitting a monochrome source to a colour DC turns black bits into the text colour and white
    // bits into the background colour, which is why both are set around the blit. Example: a cut
    // of 1 on a 15-wide glyph copies 14 columns.
    BitBlt(hdc, x, y, width - cut, height, mono.get(), 0, 0, SRCCOPY);
    SetTextColor(hdc, oldText);
    SetBkColor(hdc, oldBack);
}

// A right-pointing chevron filling a glyph box, anti-aliased.
void drawChevron(HDC hdc, const RECT& box, COLORREF color)
{
    const float side = static_cast<float>(std::min(menuRectWidth(box), menuRectHeight(box)));
    // Example for a side of 16: the pen is 2.24 px and the half-height 5.44. The arms start near
    // cx minus 3.12 and meet near cx plus 3.12 on the centre line.
    const float pen = std::max(1.0f, 0.14f * side);
    const float half = 0.34f * side;
    const float cx = (box.left + box.right) / 2.0f;
    const float cy = (box.top + box.bottom) / 2.0f;
    const float xy[] = {cx - 0.62f * half + 0.25f, cy - half, cx + 0.62f * half - 0.25f, cy,
                        cx - 0.62f * half + 0.25f, cy + half};
    drawPolylineGdiplusF(hdc, xy, 3, pen, color);
}

void fillThemedBackground(const MenuTheme& theme, HDC hdc, const RECT& item, const MenuItemMetrics& m, int extra)
{
    DrawThemeBackground(theme.get(), hdc, kMenuPartBackground, 0, &item, nullptr);
    // The gutter runs from the extra offset to the check column's right edge and is skipped when
    // it is empty.
    const RECT gutter = {item.left + extra, item.top, item.left + m.checkColumnWidth, item.bottom};
    if (gutter.right > gutter.left)
        DrawThemeBackground(theme.get(), hdc, kMenuPartGutter, 0, &gutter, nullptr);
}

void drawThemedItemBackground(const MenuTheme& theme, HDC hdc, const RECT& item, bool hot, bool disabled,
                              const MenuItemMetrics& m, int extra, int dpi)
{
    // Hot fills and the item part go into the item less the extra on both sides; the plain
    // background covers the whole item.
    const RECT inner = {item.left + extra, item.top, item.right - extra, item.bottom};
    const int part = theme.itemPart(menuThemeMode());
    // Only the focusable-item part has round highlights.
    const bool roundedPart = part == kMenuPartFocusableItem;
    const bool dark = isDarkMenu();
    // On an alpha surface a cold item gets nothing, so the translucent backdrop shows. A hot one
    // gets a faint white overlay (dark) or black overlay (light).
    if (useAlphaPrimitives()) {
        if (hot)
            fillHot(hdc, inner, dark ? kWhiteOverlay : kBlackOverlay, dark ? kDarkHotAlpha : kLightHotAlpha, roundedPart, dpi);
        return;
    }
    if (dark) {
        fillSolidRect(hdc, item, DarkMenuColor::kBackground);
        if (hot)
            fillHot(hdc, inner, DarkMenuColor::kHotItem, 255, roundedPart, dpi);
        return;
    }
    fillThemedBackground(theme, hdc, item, m, extra);
    // High contrast puts an opaque system highlight over the themed background, rounded only in
    // the modern look, and skips the theme's item part.
    if (highContrastActive()) {
        if (hot)
            fillHot(hdc, inner, GetSysColor(COLOR_HIGHLIGHT), 255, isModernLook(), dpi);
        return;
    }
    DrawThemeBackground(theme.get(), hdc, part, menuItemState(hot, disabled), &inner, nullptr);
}

void drawClassicItemBackground(HDC hdc, const RECT& item, bool hot)
{
    fillSolidRect(hdc, item, menuSysColor(hot ? COLOR_HIGHLIGHT : COLOR_MENU));
}

void drawItemBackground(const MenuTheme& theme, HDC hdc, const RECT& item, bool hot, bool disabled,
                        const MenuItemMetrics& m, int extra, int dpi)
{
    if (theme)
        drawThemedItemBackground(theme, hdc, item, hot, disabled, m, extra, dpi);
    else
        drawClassicItemBackground(hdc, item, hot);
}

RECT textRectOf(const RECT& item, const MenuItemMetrics& m)
{
    // Example: with a check column of 28, padding 4, an arrow column of 22 and vertical padding 2,
    // the item {0, 0, 200, 24} gives the text rect {32, 2, 178, 22}.
    return RECT{item.left + m.checkColumnWidth + m.textPadding, item.top + m.verticalPadding,
                item.right - m.arrowColumnWidth, item.bottom - m.verticalPadding};
}

void drawSeparator(const MenuTheme& theme, HDC hdc, const RECT& item, const MenuItemMetrics& m, int extra, int dpi)
{
    if (!theme) {
        // The classic separator is the menu background with a one-pixel line pair, or an etched
        // edge, at the vertical middle.
        fillSolidRect(hdc, item, menuSysColor(COLOR_MENU));
        const int y = (item.top + item.bottom) / 2;
        if (isClassicPalette()) {
            fillSolidRect(hdc, RECT{item.left, y, item.right, y + 1}, menuSysColor(COLOR_BTNSHADOW));
            fillSolidRect(hdc, RECT{item.left, y + 1, item.right, y + 2}, menuSysColor(COLOR_BTNHIGHLIGHT));
        } else {
            RECT edge = {item.left, y, item.right, y + 2};
            DrawEdge(hdc, &edge, EDGE_ETCHED, BF_TOP);
        }
        return;
    }

    const bool dark = isDarkMenu();
    const bool alpha = useAlphaPrimitives();
    // In alpha mode the backdrop stays; otherwise the plain background goes down first, as it does
    // for an item.
    if (!alpha) {
        if (dark)
            fillSolidRect(hdc, item, DarkMenuColor::kBackground);
        else
            fillThemedBackground(theme, hdc, item, m, extra);
    }
    RECT line = {item.left + extra, item.top, item.right - extra, item.bottom};
    // Outside the modern look the line starts after the check column.
    if (!isModernLook())
        line.left = std::max(line.left, static_cast<LONG>(item.left + m.checkColumnWidth));
    const SIZE part = theme.partSize(hdc, kMenuPartSeparator, 0, SIZE{0, 0});
    // When the theme gives the separator part a height, the line is inset vertically: by 1 scaled
    // px in the modern look, else by the vertical padding.
    if (part.cy >= 1) {
        const int inset = isModernLook() ? scaleForDpi(1, dpi) : m.verticalPadding;
        InflateRect(&line, 0, -inset);
    }
    // The rule is 1 scaled px tall and sits 2 scaled px below the line's top. The themed light
    // look draws its part over the whole line rect instead.
    const int lineTop = line.top + scaleForDpi(2, dpi);
    const RECT rule = {line.left, lineTop, line.right, lineTop + scaleForDpi(1, dpi)};
    if (alpha)
        fillRectGdiplus(hdc, rule, dark ? kWhiteOverlay : kBlackOverlay, dark ? kDarkHotAlpha : kLightSeparatorAlpha);
    else if (dark)
        fillSolidRect(hdc, rule, DarkMenuColor::kSeparator);
    else
        DrawThemeBackground(theme.get(), hdc, kMenuPartSeparator, 0, &line, nullptr);
}

void drawSubmenuArrow(const MenuTheme& theme, HDC hdc, const RECT& item, bool hot, bool disabled,
                      const MenuItemMetrics& m, int extra, int dpi)
{
    if (!theme) {
        // The classic arrow is a DrawFrameControl glyph of the system check-mark size, centred
        // vertically.
        const int width = systemMetricForDpi(SM_CXMENUCHECK, dpi);
        const int height = systemMetricForDpi(SM_CYMENUCHECK, dpi);
        const COLORREF background = menuSysColor(hot ? COLOR_HIGHLIGHT : COLOR_MENU);
        // One column to the right, the last one cut: the classic menu's own
        // arrow sits that close to the edge.
        drawClassicGlyph(hdc, DFCS_MENUARROW, item.right - width + 1, item.top + (menuRectHeight(item) - height) / 2,
                         menuTextColor(hdc, hot, disabled), background, 1, dpi);
        return;
    }
    const int state = disabled ? kSubmenuDisabled : kSubmenuNormal;
    const SIZE fallback = {systemMetricForDpi(SM_CXMENUCHECK, dpi), systemMetricForDpi(SM_CYMENUCHECK, dpi)};
    const SIZE size = theme.partSize(hdc, kMenuPartSubmenu, state, fallback);
    // The margins are read for the normal state, whatever state is drawn.
    const MARGINS margins = theme.margins(hdc, kMenuPartSubmenu, kSubmenuNormal, TMT_CONTENTMARGINS);
    // A right content margin places the arrow; without one it is centred in the arrow column less
    // the extra. Example: an arrow column of 30, a glyph of 16 and an extra of 2 give an inset of
    // 6, so the box ends at item.right minus 8.
    const int inset = margins.cxRightWidth > 0 ? margins.cxRightWidth : (m.arrowColumnWidth - size.cx - extra) / 2;
    const int right = item.right - inset - extra;
    const int top = item.top + (menuRectHeight(item) - size.cy) / 2;
    const RECT box = {right - size.cx, top, right, top + size.cy};
    if (isDarkMenu()) {
        drawChevron(hdc, box, disabled ? DarkMenuColor::kDisabledText : DarkMenuColor::kText);
    } else if (useAlphaPrimitives()) {
        drawChevron(hdc, box, menuSysColor(disabled ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    } else {
        DrawThemeBackground(theme.get(), hdc, kMenuPartSubmenu, state, &box, nullptr);
    }
}

// The hand-drawn check and bullet of the dark and translucent looks.
void drawHandGlyph(HDC hdc, const RECT& glyph, bool radio, COLORREF color, bool antiAliased)
{
    const int w = menuRectWidth(glyph);
    const int h = menuRectHeight(glyph);
    if (radio) {
        // Half the shorter side, made odd so the dot has a centre pixel. Example: 16 by 16 gives
        // 9.
        const int diameter = (std::min(w, h) / 2) | 1;
        const int x = glyph.left + (w - diameter) / 2;
        const int y = glyph.top + (h - diameter) / 2;
        if (antiAliased) {
            fillEllipseGdiplus(hdc, static_cast<float>(x), static_cast<float>(y), static_cast<float>(diameter),
                               static_cast<float>(diameter), color);
            return;
        }
        ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(color));
        ScopedGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, color));
        const ScopedSelectObject selectBrush(hdc, brush.get());
        const ScopedSelectObject selectPen(hdc, pen.get());
        Ellipse(hdc, x, y, x + diameter, y + diameter);
        return;
    }
    // Example: a 20 by 20 glyph at the origin gives the points (4, 10), (8, 14) and (16, 6).
    const POINT points[] = {{glyph.left + w / 5, glyph.top + h / 2},
                            {glyph.left + 2 * w / 5, glyph.top + 7 * h / 10},
                            {glyph.left + 4 * w / 5, glyph.top + 3 * h / 10}};
    if (antiAliased) {
        drawPolylineGdiplus(hdc, points, 3, 2.0f, color);
        return;
    }
    ScopedGdiObject<HPEN> pen(CreatePen(PS_SOLID, 2, color));
    const ScopedSelectObject selectPen(hdc, pen.get());
    Polyline(hdc, points, 3);
}

void drawCheckGlyph(const MenuTheme& theme, HDC hdc, const RECT& item, bool radio, bool disabled, bool hot,
                    const MenuItemMetrics& m, int extra, int dpi)
{
    if (!theme) {
        const int width = systemMetricForDpi(SM_CXMENUCHECK, dpi);
        const int height = systemMetricForDpi(SM_CYMENUCHECK, dpi);
        // The classic glyph is grey when disabled, else in highlight or menu text colour, and is
        // centred in the check column.
        const COLORREF foreground = menuSysColor(disabled ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        const COLORREF background = menuSysColor(hot ? COLOR_HIGHLIGHT : COLOR_MENU);
        drawClassicGlyph(hdc, radio ? DFCS_MENUBULLET : DFCS_MENUCHECK, item.left + (m.checkColumnWidth - width) / 2,
                         item.top + (menuRectHeight(item) - height) / 2, foreground, background, 0, dpi);
        return;
    }
    const int state = radio ? (disabled ? kCheckBulletDisabled : kCheckBullet) : (disabled ? kCheckMarkDisabled : kCheckMark);
    const SIZE fallback = {systemMetricForDpi(SM_CXMENUCHECK, dpi), systemMetricForDpi(SM_CYMENUCHECK, dpi)};
    const SIZE size = theme.partSize(hdc, kMenuPartCheck, state, fallback);
    const MARGINS margins = theme.margins(hdc, kMenuPartCheck, state, TMT_CONTENTMARGINS);
    // The column starts after the extra, plus a scaled 8 px in the spacious modern look.
    const int columnLeft = item.left + extra + (isSpaciousModern() ? scaleForDpi(8, dpi) : 0);
    const int columnWidth = size.cx + margins.cxLeftWidth + margins.cxRightWidth;
    // The column is no taller than the metrics' item height and is centred in the item; the glyph
    // is then centred in the column.
    const int columnHeight = std::min(menuRectHeight(item), m.itemHeight);
    const int columnTop = item.top + (menuRectHeight(item) - columnHeight) / 2;
    const int left = columnLeft + (columnWidth - size.cx) / 2;
    const int top = columnTop + (columnHeight - size.cy) / 2;
    const RECT glyph = {left, top, left + size.cx, top + size.cy};

    const bool alpha = useAlphaPrimitives();
    // Dark draws the hand glyph anti-aliased only on alpha surfaces; light alpha always
    // anti-aliases it. Otherwise the theme's check part draws.
    if (isDarkMenu())
        drawHandGlyph(hdc, glyph, radio, disabled ? DarkMenuColor::kDisabledText : DarkMenuColor::kText, alpha);
    else if (alpha)
        drawHandGlyph(hdc, glyph, radio, menuSysColor(disabled ? COLOR_GRAYTEXT : COLOR_MENUTEXT), true);
    else
        DrawThemeBackground(theme.get(), hdc, kMenuPartCheck, state, &glyph, nullptr);
}

bool holdsTrueTypeFont(HDC hdc)
{
    TEXTMETRICW metrics = {};
    // Metrics that cannot be read count as not TrueType.
    return GetTextMetricsW(hdc, &metrics) && (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

// One line of text in a MenuTextFlag format: through GDI+ on a surface whose
// alpha matters, else with DrawTextW on a transparent background.
void drawTextLine(HDC hdc, const char* text, RECT rect, unsigned flags, COLORREF color, bool throughGdiplus)
{
    if (throughGdiplus) {
        // kMenuTextRight wins over kMenuTextCentre. Prefix underlines show unless
        // kMenuTextHidePrefix is set.
        const GdiplusTextAlign align = (flags & kMenuTextRight)    ? GdiplusTextAlign::Far
                                       : (flags & kMenuTextCentre) ? GdiplusTextAlign::Centre
                                                                   : GdiplusTextAlign::Near;
        drawStringGdiplus(hdc, rect, text, align, (flags & kMenuTextHidePrefix) == 0, (flags & kMenuTextEllipsis) != 0,
                          color, -1);
        return;
    }
    const MenuWideText wide(text);
    UINT format = DT_SINGLELINE | DT_VCENTER;
    format |= (flags & kMenuTextRight) ? DT_RIGHT : (flags & kMenuTextCentre) ? DT_CENTER : DT_LEFT;
    if (flags & kMenuTextHidePrefix)
        format |= DT_HIDEPREFIX;
    if (flags & kMenuTextEllipsis)
        format |= DT_END_ELLIPSIS;
    // The old text colour and background mode are put back, so the caller's DC ends as it began.
    const COLORREF oldColor = SetTextColor(hdc, color);
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    DrawTextW(hdc, wide.get(), wide.length(), &rect, format);
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, oldColor);
}

}

DecodedMenuItem decodeMenuItem(const MenuItem& item)
{
    DecodedMenuItem decoded;
    decoded.text = item.text.getValueSafe();
    decoded.checked = (item.flags & kMenuItemChecked) != 0;
    decoded.radio = (item.flags & kMenuItemRadio) != 0;
    decoded.disabled = item.isDisabled();
    decoded.isDefault = (item.flags & kMenuItemDefault) != 0;
    decoded.separator = item.isSeparator();
    decoded.hasSubmenu = item.submenu != nullptr;
    return decoded;
}

void drawMenuItem(HDC hdc, const RECT* rect, const DecodedMenuItem& item, bool hot, int dpi)
{
    if (hdc == nullptr || rect == nullptr)
        return;
    MenuItemMetrics m;
    getMenuItemMetrics(hdc, &m, dpi);
    const MenuTheme theme(hdc, dpi);
    const int extra = menuGutterExtra(hdc, dpi);
    if (item.separator) {
        drawSeparator(theme, hdc, *rect, m, extra, dpi);
        return;
    }
    // A disabled item is never drawn hot.
    hot = hot && !item.disabled;
    drawItemBackground(theme, hdc, *rect, hot, item.disabled, m, extra, dpi);
    if (item.hasSubmenu)
        drawSubmenuArrow(theme, hdc, *rect, hot, item.disabled, m, extra, dpi);
    if (item.checked)
        drawCheckGlyph(theme, hdc, *rect, item.radio, item.disabled, hot, m, extra, dpi);

    const COLORREF color = menuTextColor(hdc, hot, item.disabled);
    // The default item is drawn bold.
    const ScopedSelectObject font(hdc, getMenuFont(item.isDefault, dpi));
    const unsigned prefix = menuUnderlinesVisible() ? 0u : static_cast<unsigned>(kMenuTextHidePrefix);
    const bool throughGdiplus = useAlphaPrimitives();
    const MenuTextParts parts = splitMenuText(item.text);
    const RECT text = textRectOf(*rect, m);
    if (!parts.left.isEmpty())
        drawTextLine(hdc, parts.left.getValue(), text, prefix, color, throughGdiplus);
    // The right part is drawn right-aligned in the same text rect as the left part.
    if (!parts.right.isEmpty())
        drawTextLine(hdc, parts.right.getValue(), text, prefix | kMenuTextRight, color, throughGdiplus);
}

void drawMenuItemBackground(HDC hdc, const RECT* item, bool hot, RECT* content, int dpi)
{
    if (hdc == nullptr || item == nullptr)
        return;
    MenuItemMetrics m;
    getMenuItemMetrics(hdc, &m, dpi);
    const MenuTheme theme(hdc, dpi);
    // The item is always drawn enabled. content receives the text rect, so hosts place their text
    // where drawMenuItem would.
    drawItemBackground(theme, hdc, *item, hot, false, m, menuGutterExtra(hdc, dpi), dpi);
    if (content != nullptr)
        *content = textRectOf(*item, m);
}

void drawMenuCheckGlyph(HDC hdc, const RECT* item, bool radio, bool disabled, bool hot, int dpi)
{
    if (hdc == nullptr || item == nullptr)
        return;
    MenuItemMetrics m;
    getMenuItemMetrics(hdc, &m, dpi);
    const MenuTheme theme(hdc, dpi);
    drawCheckGlyph(theme, hdc, *item, radio, disabled, hot, m, menuGutterExtra(hdc, dpi), dpi);
}

void drawMenuItemText(HDC hdc, const char* text, const RECT* rect, unsigned flags, COLORREF color, int dpi)
{
    if (hdc == nullptr || rect == nullptr)
        return;
    // A DC still holding its stock bitmap font would draw the system font.
    ScopedSelectObject font;
    if (!holdsTrueTypeFont(hdc))
        font = ScopedSelectObject(hdc, getMenuFont(false, dpi));
    // Uses isAlphaPaintMode, not useAlphaPrimitives, so GDI+ text is chosen inside a host scope
    // too.
    drawTextLine(hdc, text, *rect, flags, color, isAlphaPaintMode());
}

void drawScrollArrow(HDC hdc, const RECT* band, bool up, bool enabled, int dpi)
{
    if (hdc == nullptr || band == nullptr)
        return;
    const int third = menuRectHeight(*band) / 3;
    // A band under 6 px high draws nothing.
    if (third < 2)
        return;
    const COLORREF color = menuTextColor(hdc, false, !enabled);
    const int cx = (band->left + band->right) / 2;
    const MenuTheme theme(hdc, dpi);
    if (theme) {
        const float cy = (band->top + band->bottom) / 2.0f;
        const float halfWidth = static_cast<float>(scaleForDpi(5, dpi));
        // The sign flips for the down arrow, so the apex points the other way.
        const float halfHeight = static_cast<float>(scaleForDpi(3, dpi)) * (up ? 1.0f : -1.0f);
        const float xy[] = {cx - halfWidth, cy + halfHeight, static_cast<float>(cx), cy - halfHeight,
                            cx + halfWidth, cy + halfHeight};
        // The pen is 13/960 of the DPI, rounded by MulDiv and at least 1, and a dpi below 1 counts
        // as 96. Example: 96 gives 1 and 192 gives 3 (2.6 rounded).
        const float pen = static_cast<float>(std::max(1, MulDiv(13, dpi < 1 ? USER_DEFAULT_SCREEN_DPI : dpi, 960)));
        drawPolylineGdiplusF(hdc, xy, 3, pen, color);
        return;
    }
    const int apex = up ? band->top + third : band->bottom - third;
    const int base = up ? band->top + 2 * third : band->bottom - 2 * third;
    // Example: a band 12 high pointing up gives a third of 4, the apex at top+4 and the base at
    // top+8, 8 px wide.
    const POINT triangle[] = {{cx, apex}, {cx - third, base}, {cx + third, base}};
    ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(color));
    ScopedGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, color));
    const ScopedSelectObject selectBrush(hdc, brush.get());
    const ScopedSelectObject selectPen(hdc, pen.get());
    Polygon(hdc, triangle, 3);
}
