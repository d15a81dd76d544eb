/*
 * Paints a menu window. paint tries a translucent path through the composition backdrop first,
 * then an off-screen bitmap, and paints straight into the window only when neither can be set up;
 * all three use paintContent. paintContent fills the background and border unless alpha painting
 * is on. It then draws each visible item, clipped to the items area and shifted by the scroll
 * offset, passing owner-drawn items to the host, and draws the scroll arrows last.
 */
#include "wnd/menu/MenuWnd.h"

#include "base/ScopedHandles.h"
#include "wnd/AlphaRepair.h"
#include "wnd/DibSurface.h"
#include "wnd/backdrop/CompositionBackdrop.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuColors.h"
#include "wnd/menu/MenuItemDrawing.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuTheme.h"
#include "wnd/menu/MenuWndHost.h"
#include "wnd/theme/PaintState.h"

namespace {

// A hot, disabled, checked item yields 1 | 6 | 8 = 15.
unsigned ownerDrawState(const MenuItem& item, bool hot)
{
    unsigned state = hot ? static_cast<unsigned>(kItemDrawHot) : 0u;
    if (item.isDisabled())
        state |= kItemDrawDisabled;
    if (item.flags & kMenuItemChecked)
        state |= kItemDrawChecked;
    if (item.flags & kMenuItemDefault)
        state |= kItemDrawDefault;
    return state;
}

// With no theme it uses the system menu color, in dark mode a fixed dark color, and otherwise the
// theme's background part.
void fillMenuBackground(HDC hdc, const RECT& client, int dpi)
{
    const MenuTheme theme(hdc, dpi);
    if (!theme)
        fillSolidRect(hdc, client, menuSysColor(COLOR_MENU));
    else if (isDarkMenu())
        fillSolidRect(hdc, client, DarkMenuColor::kBackground);
    else
        DrawThemeBackground(theme.get(), hdc, kMenuPartBackground, 0, &client, nullptr);
}

}

// The whole client area is painted into a 32-bit surface whose alpha the
// painters keep (the background stays transparent for the backdrop to show)
// and copied into the backdrop in one piece.
bool MenuWnd::paintThroughBackdrop(HDC hdc, const RECT& client)
{
    DibSurface surface;
    if (!surface.create(hdc, client.right, client.bottom))
        return false;
    // The previous mode is restored afterwards, so a caller that had alpha mode on keeps it.
    const bool previous = setAlphaPaintMode(true);
    paintContent(surface.dc(), client);
    setAlphaPaintMode(previous);
    // Pending GDI drawing must reach the surface bits before they are copied into the backdrop.
    GdiFlush();
    paintBackdropSurface(m_backdrop, surface.bits(), surface.pitch(), &client);
    return true;
}

void MenuWnd::paint(HDC hdc)
{
    RECT client;
    GetClientRect(m_hwnd, &client);
    if (m_backdrop != nullptr && paintThroughBackdrop(hdc, client))
        return;
    // Painted off-screen and copied in one blit, so the menu never flickers.
    ScopedMemoryDC buffer(CreateCompatibleDC(hdc));
    ScopedGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(hdc, client.right, client.bottom));
    // If either the memory DC or the bitmap cannot be created, the content is painted straight
    // into the window instead.
    if (!buffer || !bitmap) {
        paintContent(hdc, client);
        return;
    }
    const ScopedSelectObject selected(buffer.get(), bitmap.get());
    paintContent(buffer.get(), client);
    BitBlt(hdc, 0, 0, client.right, client.bottom, buffer.get(), 0, 0, SRCCOPY);
}

void MenuWnd::paintContent(HDC hdc, const RECT& client)
{
    // On a translucent surface the backdrop is the background and the frame.
    if (!isAlphaPaintMode()) {
        fillMenuBackground(hdc, client, m_dpi);
        drawMenuBorder(hdc, &client, menuThemeMode(), currentMenuVariant(), m_dpi, false);
    }
    if (m_model == nullptr)
        return;

    const RECT area = {m_padX, itemsTop(), client.right - m_padX, itemsBottom()};
    const int saved = SaveDC(hdc);
    IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
    // An item is drawn hot only while the menu is tracking.
    const int selected = m_tracking ? m_nav.selectedIndex() : -1;
    // A host drawing may close this menu, which lets go of its model.
    for (int i = 0; m_model != nullptr && i < m_model->count() && static_cast<size_t>(i) < m_itemRects.size(); ++i) {
        if (!isItemVisible(i))
            continue;
        MenuItem* item = m_model->itemAt(i);
        RECT rect = m_itemRects[i];
        OffsetRect(&rect, 0, -m_scrollOffset);
        const bool hot = i == selected;
        if (!item->ownerDrawn) {
            drawMenuItem(hdc, &rect, decodeMenuItem(*item), hot, m_dpi);
            continue;
        }
        // An owner-drawn item with no host is left blank.
        if (m_host == nullptr)
            continue;
        const bool ownAlpha = (item->flags & kMenuItemOwnAlpha) != 0;
        {
            const HostDrawScope hostDraw(ownAlpha);
            // The per-item save and restore keep whatever the host changes in the DC from reaching
            // later items.
            const int itemSaved = SaveDC(hdc);
            if (isAlphaPaintMode())
                IntersectClipRect(hdc, rect.left, rect.top, rect.right, rect.bottom);
            m_host->drawItem(item, hdc, &rect, ownerDrawState(*item, hot), m_dpi);
            RestoreDC(hdc, itemSaved);
        }
        // Items whose host does not claim alpha are made opaque in the surface, so the backdrop
        // does not show through them.
        if (isAlphaPaintMode() && !ownAlpha)
            makeDibRectOpaque(hdc, &rect);
    }
    RestoreDC(hdc, saved);

    // The scroll bands sit above and below the items area and are drawn after the clip is
    // restored; each arrow is told whether scrolling that way is possible.
    if (m_scrollBandHeight > 0) {
        const RECT upper = {m_padX, m_padY, client.right - m_padX, m_padY + m_scrollBandHeight};
        const RECT lower = {m_padX, itemsBottom(), client.right - m_padX, itemsBottom() + m_scrollBandHeight};
        drawScrollArrow(hdc, &upper, true, canScrollUp(), m_dpi);
        drawScrollArrow(hdc, &lower, false, canScrollDown(), m_dpi);
    }
}
