/*
 * Picks a preview's text and background colours from four things: whether it is the preview
 * window, the theme mode, dark mode and high contrast.
 */
#include "cliphost/preview/EntryPreviewPaintingParts.h"

#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuColors.h"
#include "wnd/menu/MenuTheme.h"
#include "wnd/theme/ThemeResolution.h"

#include <vssym32.h>

namespace {

bool isPreviewThemeMode(int mode)
{
    return mode >= kThemeModern && mode <= kThemeClassicPalette;
}

}

PreviewColors previewColors(const PreviewPaint& paint, int dpi)
{
    // Only the preview window with a mode in the preview range is styled. The details view and
    // other modes take the classic branches.
    const bool styled = paint.previewWindow && isPreviewThemeMode(paint.themeMode);
    const uint32_t mode = static_cast<uint32_t>(paint.themeMode);
    const bool classic = !styled || isClassicMode(mode);
    const uint32_t variant = paint.dark ? kVariantDark : kVariantLight;
    if (!classic && (isModernLook(mode) || paint.dark)) {
        const MenuTheme theme(paint.dc, dpi, mode);
        // Starts from the tooltip colours, which are kept when the theme cannot be opened. The
        // text colour is also kept when the theme has no text colour.
        PreviewColors colors = {GetSysColor(COLOR_INFOTEXT), GetSysColor(COLOR_INFOBK)};
        if (paint.dark) {
            colors = {DarkMenuColor::kText, DarkMenuColor::kBackground};
        } else if (theme) {
            COLORREF text = 0;
            if (SUCCEEDED(GetThemeColor(theme.get(), theme.itemPart(mode), menuItemState(false, false), TMT_TEXTCOLOR,
                                        &text)))
                colors.text = text;
            colors.background = menuBackgroundColor(paint.dc, mode, variant, dpi);
        }
        return colors;
    }
    if (!classic) {
        if (highContrastActive())
            return {GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE)};
        // A themed light look that is not modern uses tooltip text on white, unless high contrast
        // is on.
        return {GetSysColor(COLOR_INFOTEXT), 0xFFFFFF};
    }
    if (paint.dark)
        return {DarkMenuColor::kText, DarkMenuColor::kBackground};
    // Fixed-pitch views and the details view use window colours; the classic preview window uses
    // tooltip colours.
    if (paint.fixedPitch || !paint.previewWindow)
        return {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
    return {GetSysColor(COLOR_INFOTEXT), GetSysColor(COLOR_INFOBK)};
}

PreviewColors previewWindowColors(HDC dc, int themeMode, bool dark, int dpi)
{
    PreviewPaint paint;
    paint.dc = dc;
    paint.themeMode = themeMode;
    paint.dark = dark;
    return previewColors(paint, dpi);
}
