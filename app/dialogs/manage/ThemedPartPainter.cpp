#include "dialogs/manage/ThemedPartPainter.h"

#include <uxtheme.h>

namespace {

ThemedPartPainter* g_painter = nullptr;

bool drawWithTheme(HWND control, HDC dc, const wchar_t* themeClass, int part, int state, const RECT& r)
{
    HTHEME theme = OpenThemeData(control, themeClass);
    if (theme == nullptr)
        return false;
    // Partly transparent edges drawn over what the control showed before
    // would darken with every paint: what lies under the control goes first.
    if (IsThemeBackgroundPartiallyTransparent(theme, part, state)) {
        RECT under = r;
        DrawThemeParentBackground(control, dc, &under);
    }
    DrawThemeBackground(theme, dc, part, state, &r, nullptr);
    CloseThemeData(theme);
    return true;
}

}

bool drawThemedPart(HWND control, HDC dc, const wchar_t* themeClass, int part, int state, const RECT& r)
{
    if (g_painter != nullptr)
        return g_painter->drawPart(control, dc, themeClass, part, state, r);
    return drawWithTheme(control, dc, themeClass, part, state, r);
}

ThemedPartPainter* setThemedPartPainter(ThemedPartPainter* painter)
{
    ThemedPartPainter* previous = g_painter;
    g_painter = painter;
    return previous;
}
