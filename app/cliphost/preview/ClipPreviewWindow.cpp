/*
 * Creates, sizes and paints the preview's topmost popup, which is never activated. createWindow
 * stores this object in the window's user data for windowProc, applies the theme's window
 * attributes, and picks a composition backdrop or, on a modern look without one, a round region.
 * relayout applies windowRect again. onPaint draws either straight into the window or, with a
 * backdrop, into a 32-bit surface with alpha painting on. paint draws the title band, the entry
 * body through paintEntryPreview, and then the frame and rule over both.
 */
#include "cliphost/preview/ClipPreview.h"

#include "base/ScopedHandles.h"
#include "base/TopDownDibSection.h"
#include "clipui/MainSettings.h"
#include "wnd/AlphaRepair.h"
#include "wnd/DisplayAffinity.h"
#include "wnd/GdiplusDrawing.h"
#include "wnd/WindowClass.h"
#include "wnd/backdrop/CompositionBackdrop.h"
#include "wnd/backdrop/MenuWindowAttributes.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuColors.h"
#include "wnd/theme/PaintState.h"
#include "wnd/theme/ThemeResolution.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kTitleInsetX = 6;
// Frame and rule colour of the themed light look, which is neither modern nor classic.
constexpr COLORREF kThemedLightFrame = 0x767676;

bool isPreviewWindowMode(int mode)
{
    // A mode outside this range counts as classic and never as modern in the two helpers below.
    return mode >= kThemeModern && mode <= kThemeClassicPalette;
}

bool previewModernFor(int mode)
{
    return isPreviewWindowMode(mode) && isModernLook(static_cast<uint32_t>(mode));
}

bool previewClassicFor(int mode)
{
    return !isPreviewWindowMode(mode) || isClassicMode(static_cast<uint32_t>(mode));
}

// Falls back to 96 when there is no DC or the device reports no positive value.
int previewWindowDpi(HWND window)
{
    HDC dc = GetDC(window);
    if (dc == nullptr)
        return 96;
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(window, dc);
    return dpi > 0 ? dpi : 96;
}

void framePreviewWithPen(HDC dc, const RECT& rect, COLORREF color)
{
    // The hollow brush makes Rectangle draw only the outline. The scoped selections are released
    // before the pen, so the pen is not still selected when it is deleted.
    ScopedGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, color));
    ScopedSelectObject penSelection(dc, pen.get());
    ScopedSelectObject brushSelection(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

}

bool ClipPreview::createWindow()
{
    if (m_window != nullptr)
        return true;
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.lpszClassName = kPreviewWindowClass;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    registerWindowClassOnce(windowClass);
    m_window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPreviewWindowClass, kPreviewWindowTitle, WS_POPUP, 0,
                               0, 100, 100, nullptr, nullptr, programInstance(), nullptr);
    if (m_window == nullptr)
        return false;
    // windowProc finds this object here. Paint messages that arrive before this call fall through
    // to default handling.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (g_settings.hidefromcapture != 0)
        setExcludedFromCapture(m_window, true);
    if (!previewClassicFor(m_themeMode))
        applyMenuDwmAttributes(m_window, static_cast<uint32_t>(m_themeMode), m_dark ? kVariantDark : kVariantLight,
                               true);
    // The 100 x 100 creation size is replaced by windowRect before the window is shown.
    const RECT rect = windowRect();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    SetWindowPos(m_window, HWND_TOPMOST, rect.left, rect.top, width, height, SWP_NOACTIVATE);
    if (isPreviewBackdropAllowed(m_themeMode))
        m_backdrop = createBackdrop(m_window, width, height, m_dark);
    if (m_backdrop == nullptr && previewModernFor(m_themeMode) && isRenderlessAdapter())
        setMenuWindowRoundRegion(m_window, previewWindowDpi(m_window), true);
    // With a backdrop, the window is cloaked before it is shown and painted once by UpdateWindow
    // before uncloakAfterFlush runs.
    if (m_backdrop != nullptr)
        setWindowCloaked(m_window, true);
    ShowWindow(m_window, SW_SHOWNOACTIVATE);
    if (m_backdrop != nullptr) {
        UpdateWindow(m_window);
        uncloakAfterFlush(m_window);
    }
    return true;
}

void ClipPreview::relayout()
{
    if (m_window == nullptr)
        return;
    const RECT rect = windowRect();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    SetWindowPos(m_window, HWND_TOPMOST, rect.left, rect.top, width, height, SWP_NOACTIVATE);
    // The backdrop is resized with the window. Without one, the round region is set again for the
    // new size on a modern look.
    if (m_backdrop != nullptr)
        resizeBackdrop(m_backdrop, width, height);
    else if (previewModernFor(m_themeMode) && isRenderlessAdapter())
        setMenuWindowRoundRegion(m_window, previewWindowDpi(m_window), true);
    InvalidateRect(m_window, nullptr, FALSE);
    UpdateWindow(m_window);
}

LRESULT CALLBACK ClipPreview::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Clicks never activate the preview, so focus stays where it was.
    if (message == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    if (message == WM_PAINT) {
        auto* preview = reinterpret_cast<ClipPreview*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // The paint is handed over only when the object is attached and there is an update region.
        // Otherwise DefWindowProc handles it and validates the region.
        if (preview != nullptr && GetUpdateRect(window, nullptr, FALSE)) {
            preview->onPaint();
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void ClipPreview::onPaint()
{
    PAINTSTRUCT ps;
    HDC windowDc = BeginPaint(m_window, &ps);
    if (windowDc == nullptr)
        return;
    RECT client = {};
    GetClientRect(m_window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // An empty client area, or a failure to make the memory DC or surface, falls back to painting
    // straight into the window DC.
    if (m_backdrop != nullptr && width > 0 && height > 0) {
        // The backdrop shows the window's pixels with their alpha: painted
        // into a 32-bit surface of our own and handed over.
        ScopedMemoryDC memory(CreateCompatibleDC(windowDc));
        void* bits = nullptr;
        ScopedGdiObject<HBITMAP> surface(createTopDownDibSection(width, height, &bits));
        if (memory && surface) {
            {
                ScopedSelectObject selection(memory.get(), surface.get());
                // Alpha painting is on only for this surface and is restored afterwards. GdiFlush
                // then makes GDI finish writing the bits before they are handed over.
                const bool previous = setAlphaPaintMode(true);
                paint(memory.get(), client);
                setAlphaPaintMode(previous);
                GdiFlush();
            }
            // width * 4 is the row stride of the 32-bit surface; a window 300 pixels wide gives
            // 1200 bytes per row.
            paintBackdropSurface(m_backdrop, bits, width * 4, &client);
            EndPaint(m_window, &ps);
            return;
        }
    }
    paint(windowDc, client);
    EndPaint(m_window, &ps);
}

void ClipPreview::paint(HDC dc, const RECT& client)
{
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX) > 0 ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    paintTitle(dc, client, dpi);
    // The body starts below the title band. With a title height of 24 and a client area from 0 to
    // 200, the body spans 24 to 200.
    const RECT body = {client.left, client.top + m_titleHeight, client.right, client.bottom};
    // This result also decides whether the rule between title and body is drawn.
    const bool bodyPainted = m_entry != nullptr && body.bottom > body.top && body.right > body.left;
    if (bodyPainted) {
        PreviewPaint request;
        request.dc = dc;
        request.rect = body;
        request.entry = m_entry;
        request.continuedIndex = m_continuedIndex;
        request.previewWindow = true;
        request.view = viewState();
        request.dark = m_dark;
        request.themeMode = m_themeMode;
        request.spacious = m_spacious;
        paintEntryPreview(request);
    }
    paintFrameAndRule(dc, client, bodyPainted, dpi);
}

void ClipPreview::paintTitle(HDC dc, const RECT& client, int dpi)
{
    if (m_titleHeight <= 0 || m_title.isEmpty())
        return;
    const RECT band = {client.left, client.top, client.right, client.top + m_titleHeight};
    const PreviewColors colors = previewWindowColors(dc, m_themeMode, m_dark, dpi);
    // In alpha mode the band is left unfilled and the title goes through GDI+ instead of
    // DrawTextW.
    if (!isAlphaPaintMode())
        fillSolidRect(dc, band, colors.background);
    ScopedGdiObject<HFONT> font(createPreviewFont(dc, false, false, false, previewMetrics(m_spacious).titlePoints));
    ScopedSelectObject selection(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colors.text);
    RECT text = {band.left + kTitleInsetX, band.top, band.right - kTitleInsetX, band.bottom};
    if (isAlphaPaintMode()) {
        drawTextGdiplusForPreview(dc, text, m_title.getValue(), -1, true, colors.text);
        return;
    }
    // The title is first passed through previewLineForWidth for the band width less kTitleInsetX
    // on each side. DrawTextW then adds an ellipsis if it still overflows.
    const std::wstring wide = previewLineForWidth(dc, m_title.getValue(), text.right - text.left);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &text,
              DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
}

void ClipPreview::paintFrameAndRule(HDC dc, const RECT& client, bool bodyPainted, int dpi)
{
    const bool modern = previewModernFor(m_themeMode);
    const bool classic = previewClassicFor(m_themeMode);
    const bool themedLight = !classic && !modern && !m_dark;
    const uint32_t variant = m_dark ? kVariantDark : kVariantLight;
    // Modern looks and dark non-classic looks get the menu border. The rest get a one-pixel pen
    // frame: black, or the high-contrast or themed-light colour.
    if (modern || (m_dark && !classic)) {
        drawMenuBorder(dc, &client, static_cast<uint32_t>(m_themeMode), variant, dpi, true);
    } else {
        COLORREF pen = RGB(0, 0, 0);
        if (highContrastActive())
            pen = GetSysColor(COLOR_WINDOWFRAME);
        else if (themedLight)
            pen = kThemedLightFrame;
        framePreviewWithPen(dc, client, pen);
    }
    if (m_titleHeight <= 0 || m_title.isEmpty() || !bodyPainted)
        return;
    COLORREF rule = RGB(0, 0, 0);
    // Same order as the frame, except that dark is tried before high contrast.
    if (modern)
        rule = previewRuleColor(static_cast<int>(variant));
    else if (m_dark)
        rule = menuPaletteColor(3);
    else if (highContrastActive())
        rule = GetSysColor(COLOR_WINDOWFRAME);
    else if (themedLight)
        rule = kThemedLightFrame;
    // The rule is the title band's last row, inset one pixel on each side so the frame shows. With
    // a title height of 24 and a top of 0, it fills row 23.
    const RECT line = {client.left + 1, client.top + m_titleHeight - 1, client.right - 1, client.top + m_titleHeight};
    fillSolidRect(dc, line, rule);
    // The rule is made opaque so it shows over the backdrop.
    if (isAlphaPaintMode())
        makeDibRectOpaque(dc, &line);
}
