/*
 * Gives plug-ins the popup menu's look. One static metrics object answers its own dispatch codes
 * from values that refresh copies from the menu's item metrics at 96 dpi. The drawing codes pass
 * the device context's own dpi to the menu-drawing helpers, while the colour codes borrow a device
 * context through PluginColourDc, which releases it when it goes out of scope.
 */
#include "cliphost/services/MenuDrawingCodes.h"

#include "cliphost/render/InstanceDrawing.h"
#include "clipui/MainSettings.h"
#include "clipui/PopupMenuParams.h"
#include "wnd/menu/MenuColors.h"
#include "wnd/menu/MenuItemDrawing.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/theme/PaintState.h"
#include "wnd/theme/ThemeResolution.h"

namespace {

// The metrics of the default dpi, which MulDiv leaves as they are.
constexpr int kPluginMetricsDpi = 96;

// A namespace-scope object that lives for the whole run; each call to code 970 returns a pointer
// to this same object.
QuiboMenuMetricsImpl g_menuMetrics;

int pluginDrawingDpi(HDC dc)
{
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    // A non-positive LOGPIXELSY falls back to 96, so drawing proceeds as at the default dpi
    // instead of scaling by zero.
    return dpi > 0 ? dpi : kPluginMetricsDpi;
}

// A device context of the window (the screen's without one) for the colour
// queries that look the theme up through it.
class PluginColourDc
{
public:
    // An invalid window becomes null so that GetDC returns the screen's context, and ReleaseDC is
    // later given the same null window. m_window is declared before m_dc, so it is initialised
    // first, as GetDC needs.
    explicit PluginColourDc(HWND window) : m_window(IsWindow(window) ? window : nullptr), m_dc(GetDC(m_window)) {}
    ~PluginColourDc()
    {
        if (m_dc != nullptr)
            ReleaseDC(m_window, m_dc);
    }
    PluginColourDc(const PluginColourDc&) = delete;
    PluginColourDc& operator=(const PluginColourDc&) = delete;
    HDC get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

}

int QuiboMenuMetricsImpl::dispatch(int code, void* result, void**, int)
{
    int value = 0;
    switch (code) {
    case GET_CHECK_WIDTH:
        value = getCheckWidth();
        break;
    case GET_EDGE_WIDTH:
        value = getEdgeWidth();
        break;
    case GET_EDGE_HEIGHT:
        value = getEdgeHeight();
        break;
    case GET_ITEM_HEIGHT:
        value = getItemHeight();
        break;
    case GET_GUTTER_WIDTH:
        value = getGutterWidth();
        break;
    case GET_TEXT_OFFSET:
        value = getTextOffset();
        break;
    default:
        return 0;
    }
    // Each known code returns 1 even when result is null, while unknown codes return 0 and leave
    // result untouched.
    if (result != nullptr)
        *static_cast<int*>(result) = value;
    return 1;
}

QuiboMenuMetricsImpl::~QuiboMenuMetricsImpl()
{
    reset();
}

void QuiboMenuMetricsImpl::refresh()
{
    const PluginColourDc screen(nullptr);
    MenuItemMetrics metrics;
    // Measured on the screen's context at the default dpi, whatever dpi the monitor actually has.
    getMenuItemMetrics(screen.get(), &metrics, kPluginMetricsDpi);
    m_checkWidth = metrics.checkColumnWidth;
    // Edge width maps to the text padding, and the gutter maps to the arrow column.
    m_edgeWidth = metrics.textPadding;
    m_edgeHeight = metrics.verticalPadding;
    m_itemHeight = metrics.itemHeight;
    m_gutterWidth = metrics.arrowColumnWidth;
    m_textOffset = metrics.textOffset;
}

void QuiboMenuMetricsImpl::reset()
{
    m_checkWidth = m_edgeWidth = m_edgeHeight = m_itemHeight = m_gutterWidth = m_textOffset = 0;
}

QuiboMenuMetrics* menuMetricsForPlugin()
{
    // Each code 970 reads the metrics again, so asking again after the look changes gives current
    // values.
    g_menuMetrics.refresh();
    return &g_menuMetrics;
}

QuiboMenuMetrics* menuMetricsObject()
{
    return &g_menuMetrics;
}

int isGraphicalMenuForPlugin()
{
    return g_settings.usegfxmenu;
}

void drawItemBackgroundForPlugin(HDC dc, const RECT* item, bool highlighted, RECT* content)
{
    if (dc == nullptr || item == nullptr)
        return;
    // Drawn into a local copy, so content may be null or may even point at item.
    RECT text = *item;
    drawMenuItemBackground(dc, item, highlighted, &text, pluginDrawingDpi(dc));
    if (content != nullptr)
        *content = text;
}

void drawTextForPlugin(HDC dc, const char* text, const RECT* rect, int flags, COLORREF color)
{
    if (dc == nullptr || text == nullptr || rect == nullptr)
        return;
    // Bits other than the four known flags are dropped, and when right alignment is set, centring
    // is cleared.
    unsigned shown = static_cast<unsigned>(flags) &
                     (kMenuTextRight | kMenuTextCentre | kMenuTextHidePrefix | kMenuTextEllipsis);
    if ((shown & kMenuTextRight) != 0)
        shown &= ~static_cast<unsigned>(kMenuTextCentre);
    drawMenuItemText(dc, text, rect, shown, color, pluginDrawingDpi(dc));
}

void makeOpaqueForPlugin(HDC dc, const RECT* rect)
{
    if (dc != nullptr && rect != nullptr)
        makeRectOpaque(dc, *rect);
}

COLORREF menuColorForPlugin(HWND window, bool highlighted)
{
    const PluginColourDc dc(window);
    return menuTextColor(dc.get(), highlighted, false);
}

COLORREF menuColorExForPlugin(HWND window, bool highlighted, int mode)
{
    // Mode 1 ignores the window and the highlight flag, and any other mode behaves as code 880.
    if (mode == 1)
        return GetSysColor(COLOR_HIGHLIGHT);
    return menuColorForPlugin(window, highlighted);
}

COLORREF menuBackgroundForWindowForPlugin(HWND window)
{
    const PluginColourDc dc(window);
    return currentMenuBackgroundColor(dc.get());
}

COLORREF menuBackgroundNowForPlugin()
{
    MenuTrackParams params;
    resolveMenuAppearance(&params);
    const PluginColourDc screen(nullptr);
    // The appearance in force now is resolved first, so the background follows the current theme
    // mode and variant instead of any particular window.
    return menuBackgroundColor(screen.get(), params.themeMode, params.variant, pluginDrawingDpi(screen.get()));
}

int isDarkForPlugin()
{
    return currentPopupVariant() == kVariantDark ? 1 : 0;
}

int contrastModeForPlugin()
{
    // High contrast returns 2 before the appearance is resolved; otherwise the result is 1 for the
    // dark variant and 0 for any other.
    if (isHighContrastOn())
        return 2;
    MenuTrackParams params;
    resolveMenuAppearance(&params);
    return params.variant == kVariantDark ? 1 : 0;
}
