/*
 * Measures the popup's texts and paints the popup. measure runs the texts through a memory DC to
 * get their heights and the action label widths, then stores layoutPopup's result in m_geometry.
 * Both paint and the input code's hit tests read m_geometry. paint draws everything into an
 * off-screen DibSurface and copies it to the window with one BitBlt, so the window never shows a
 * half-drawn frame. In summary mode only the badged icon is drawn, centred in the square.
 */
#include "wnd/notify/NotificationPopup.h"

#include "base/string/EncodedStr.h"
#include "wnd/DibSurface.h"
#include "wnd/Dpi.h"
#include "wnd/notify/NotificationLook.h"
#include "wnd/notify/NotificationPalette.h"
#include "wnd/notify/SeverityBadge.h"
#include "wnd/theme/ThemeResolution.h"

#include <algorithm>

namespace {

constexpr wchar_t kProductName[] = L"Quibo";
constexpr UINT kTitleFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_END_ELLIPSIS;

int lineHeight(HDC dc, HFONT font)
{
    ScopedSelectObject select(dc, font);
    TEXTMETRICW metrics = {};
    // Returns 0 when the metrics can't be read, which leaves that row with no height.
    return GetTextMetricsW(dc, &metrics) ? metrics.tmHeight : 0;
}

int wrappedHeight(HDC dc, HFONT font, const String& text, int width)
{
    // Empty text takes no height, so a popup without that text gets no empty line.
    if (text.isEmpty())
        return 0;
    ScopedSelectObject select(dc, font);
    const EncodedStr wide(text.getValue());
    RECT box = {0, 0, width, 0};
    // DT_CALCRECT only extends box.bottom to the wrapped height at the fixed width; nothing is
    // drawn.
    DrawTextW(dc, wide.wideOrDefault(L""), -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return box.bottom - box.top;
}

int labelWidth(HDC dc, HFONT font, const String& label)
{
    ScopedSelectObject select(dc, font);
    const EncodedStr wide(label.getValue());
    SIZE size = {};
    GetTextExtentPoint32W(dc, wide.wideOrDefault(L""), wide.wideLength(), &size);
    return size.cx;
}

void fillRect(HDC dc, const RECT& rect, COLORREF color)
{
    ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(color));
    // Each call makes its own brush, and ScopedGdiObject releases it on return.
    FillRect(dc, &rect, brush.get());
}

void frameRect(HDC dc, const RECT& rect, COLORREF color)
{
    ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(color));
    FrameRect(dc, &rect, brush.get());
}

void drawText(HDC dc, HFONT font, COLORREF color, const wchar_t* text, RECT box, UINT format)
{
    ScopedSelectObject select(dc, font);
    SetTextColor(dc, color);
    DrawTextW(dc, text, -1, &box, format);
}

}

void NotificationPopup::measure()
{
    // If the memory DC can't be made, every height and label width stays 0 and the layout is built
    // from the fixed rows alone.
    ScopedMemoryDC dc(CreateCompatibleDC(nullptr));
    PopupContent content;
    content.closable = m_closable;
    content.progress = m_progress;
    content.actionCount = m_actionCount;
    PopupTextHeights heights;
    if (dc) {
        const int width = popupTextWidth(m_dpi, m_closable);
        heights.caption = lineHeight(dc.get(), m_captionFont.get());
        // The title is measured in full but capped at two lines. With a 20-pixel line, a title
        // that wraps to 60 pixels gets 40, and kTitleFormat ends the cut text with an ellipsis.
        const int titleLines = 2;
        heights.title = std::min(wrappedHeight(dc.get(), m_titleFont.get(), m_title, width),
                                 titleLines * lineHeight(dc.get(), m_titleFont.get()));
        heights.text = wrappedHeight(dc.get(), m_textFont.get(), m_text, width);
        for (int i = 0; i < m_actionCount; ++i)
            content.labelWidths[i] = labelWidth(dc.get(), m_actionFont.get(), m_actions[i].label);
    }
    m_geometry = layoutPopup(m_dpi, content, heights);
}

void NotificationPopup::paint(HDC target)
{
    RECT client;
    GetClientRect(m_window, &client);
    DibSurface surface;
    // If the surface can't be created, the window stays unpainted for this pass; the caller's
    // EndPaint still validates it.
    if (!surface.create(target, client.right, client.bottom))
        return;
    HDC dc = surface.dc();
    const bool highContrast = isHighContrastOn();
    const NotificationPalette palette = notificationPalette(currentNotificationLook().variant, highContrast);
    fillRect(dc, client, palette.background);
    frameRect(dc, client, palette.border);
    SetBkMode(dc, TRANSPARENT);

    BadgedIcon icon;
    icon.icon = m_icon.get();
    icon.overlay = m_overlay.get();
    icon.severity = m_severity;
    icon.background = palette.background;
    icon.highContrast = highContrast;
    // The badge area is square, so its width serves for both sides.
    const int area = m_geometry.badgeArea.right - m_geometry.badgeArea.left;
    if (m_summary) {
        // The badge area sits in the middle of the square.
        const int offset = (client.right - area) / 2;
        paintBadgedIcon(dc, offset, offset, area, m_geometry.iconSize, icon);
    } else {
        paintBadgedIcon(dc, m_geometry.badgeArea.left, m_geometry.badgeArea.top, area, m_geometry.iconSize, icon);

        drawText(dc, m_captionFont.get(), palette.caption, kProductName, m_geometry.caption,
                 DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        const EncodedStr title(m_title.getValue());
        drawText(dc, m_titleFont.get(), palette.title, title.wideOrDefault(L""), m_geometry.title, kTitleFormat);
        const EncodedStr text(m_text.getValue());
        drawText(dc, m_textFont.get(), palette.text, text.wideOrDefault(L""), m_geometry.text,
                 DT_WORDBREAK | DT_NOPREFIX);
        paintActions(dc, palette);
        if (m_closable)
            paintCloseButton(dc, palette);
    }
    // Everything above went into the off-screen surface; this copies the finished frame in one
    // step.
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
}

void NotificationPopup::paintActions(HDC dc, const NotificationPalette& palette)
{
    for (int i = 0; i < m_actionCount; ++i) {
        const RECT& button = m_geometry.actions[i];
        // A pressed button takes the pressed fill over the hot one. A button that is neither
        // pressed nor hot gets no fill.
        const bool pressed = i == m_pressedAction;
        const bool active = pressed || i == m_hotAction;
        if (active)
            fillRect(dc, button, pressed ? palette.pressedFill : palette.hotFill);
        const EncodedStr label(m_actions[i].label.getValue());
        drawText(dc, m_actionFont.get(), active ? palette.actionActive : palette.action, label.wideOrDefault(L""),
                 button, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void NotificationPopup::paintCloseButton(HDC dc, const NotificationPalette& palette)
{
    const RECT& button = m_geometry.closeButton;
    // kCloseHot and kClosePressed both count as active; only the fill colour tells them apart.
    const bool active = m_closeState != kCloseNormal;
    if (active) {
        RECT fill = button;
        const int grow = scaleForDpi(PopupMetrics::kCloseFillGrowth, m_dpi);
        InflateRect(&fill, grow, grow);
        fillRect(dc, fill, m_closeState == kClosePressed ? palette.pressedFill : palette.hotFill);
    }
    ScopedGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, active ? palette.closeActive : palette.caption));
    ScopedSelectObject selectPen(dc, pen.get());
    const int inset = scaleForDpi(PopupMetrics::kCloseInset, m_dpi);
    const int left = button.left + inset;
    const int top = button.top + inset;
    const int right = button.right - inset;
    const int bottom = button.bottom - inset;
    // LineTo leaves out the end point.
    MoveToEx(dc, left, top, nullptr);
    LineTo(dc, right, bottom);
    MoveToEx(dc, right - 1, top, nullptr);
    LineTo(dc, left - 1, bottom);
}
