/*
 * Wraps a visual-styles handle for the "Menu" class. The constructor opens it, or leaves it null
 * in the classic modes, and the destructor closes it. Every query falls back to a given size, zero
 * margins, no part or 0 when the handle is null or the theme call fails, so callers need not check
 * the handle first. OpenThemeDataForDpi is looked up at run time, and plain OpenThemeData is used
 * when it is absent or no dpi is given.
 */
#include "wnd/menu/MenuTheme.h"

#include "wnd/menu/MenuAppearance.h"
#include "wnd/theme/ThemeResolution.h"

#include <vssym32.h>

#include <algorithm>

namespace {

using OpenThemeDataForDpiFn = HTHEME(WINAPI*)(HWND, LPCWSTR, UINT);

OpenThemeDataForDpiFn openThemeDataForDpi()
{
    // The lookup runs once per process through the function-local static. GetModuleHandleW only
    // finds a module that is already loaded, so the result is null otherwise.
    static const auto fn = [] {
        HMODULE uxtheme = GetModuleHandleW(L"uxtheme.dll");
        return uxtheme != nullptr ? reinterpret_cast<OpenThemeDataForDpiFn>(
                                        reinterpret_cast<void*>(GetProcAddress(uxtheme, "OpenThemeDataForDpi")))
                                  : nullptr;
    }();
    return fn;
}

}

MenuTheme::MenuTheme(HDC hdc, int dpi, uint32_t mode)
{
    if (isClassicMode(mode))
        return;
    HWND window = hdc != nullptr ? WindowFromDC(hdc) : nullptr;
    if (window == nullptr)
        window = menuThemeWindow();
    const auto forDpi = openThemeDataForDpi();
    if (dpi > 0 && forDpi != nullptr)
        m_theme = forDpi(window, L"Menu", static_cast<UINT>(dpi));
    else
        m_theme = OpenThemeData(window, L"Menu");
}

MenuTheme::MenuTheme(HDC hdc, int dpi) : MenuTheme(hdc, dpi, menuThemeMode())
{
}

MenuTheme::~MenuTheme()
{
    if (m_theme != nullptr)
        CloseThemeData(m_theme);
}

SIZE MenuTheme::partSize(HDC hdc, int part, int state, SIZE fallback) const
{
    SIZE size = fallback;
    // On failure the fallback is returned rather than whatever size holds after the call.
    if (m_theme == nullptr || FAILED(GetThemePartSize(m_theme, hdc, part, state, nullptr, TS_TRUE, &size)))
        return fallback;
    return size;
}

MARGINS MenuTheme::margins(HDC hdc, int part, int state, int property) const
{
    MARGINS margins = {};
    if (m_theme == nullptr || FAILED(GetThemeMargins(m_theme, hdc, part, state, property, nullptr, &margins)))
        return MARGINS{};
    return margins;
}

bool MenuTheme::hasPart(int part) const
{
    return m_theme != nullptr && IsThemePartDefined(m_theme, part, 0) != FALSE;
}

int MenuTheme::itemPart(uint32_t mode) const
{
    // Every mode other than kThemeThemed prefers the focusable item part, but only when the theme
    // defines it.
    if (mode != kThemeThemed && hasPart(kMenuPartFocusableItem))
        return kMenuPartFocusableItem;
    return kMenuPartItem;
}

int MenuTheme::borderSize(int part) const
{
    int size = 0;
    if (m_theme == nullptr || FAILED(GetThemeInt(m_theme, part, 0, TMT_BORDERSIZE, &size)))
        return 0;
    // A negative theme value clamps to 0.
    return std::max(size, 0);
}
