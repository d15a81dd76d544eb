/*
 * Sizes, places and scrolls a menu window. layout measures each item into m_itemRects, decides
 * whether the rows fit the nearest work area or need scroll bands, and sets the window size.
 * placeAtAnchor and placeBesideOpener then read that size back from the window and move it.
 * hitTest, isItemVisible and itemScreenRect convert between client, content and screen positions
 * through m_scrollOffset. scrollBy, the wheel and the auto-scroll timer keep that offset between 0
 * and the content height minus the viewport height.
 */
#include "wnd/menu/MenuWnd.h"

#include "base/ScopedHandles.h"
#include "wnd/Dpi.h"
#include "wnd/backdrop/CompositionBackdrop.h"
#include "wnd/backdrop/MenuWindowAttributes.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWndHost.h"
#include "wnd/menu/MenuWndInternal.h"
#include "wnd/menu/PopupPlacement.h"

#include <algorithm>

namespace {

constexpr int kModernBottomMarginPx = 16;
constexpr int kWheelNotch = WHEEL_DELTA;
constexpr int kItemsPerNotch = 3;
constexpr int kMeasureAttempts = 3;

}

// Reads the themed or classic row height for m_dpi from a screen DC. This height is the step for
// scroll bands, wheel scrolling and auto-scroll ticks.
int MenuWnd::itemHeightMetric() const
{
    ScopedScreenDC screen(GetDC(nullptr));
    MenuItemMetrics metrics;
    getMenuItemMetrics(screen.get(), &metrics, m_dpi);
    return metrics.itemHeight;
}

// Stacks item heights from 0 downward and leaves left and right at 0 for layout to fill in; widest
// receives the largest width. It returns false when an owner-drawn measure changed the model
// revision or took the model away, and m_itemRects then holds only the items measured before that.
// A null model gives an empty list and true.
bool MenuWnd::measureItems(int* widest)
{
    *widest = 0;
    m_itemRects.clear();
    if (m_model == nullptr)
        return true;
    const uint32_t revision = m_model->revision();
    m_itemRects.reserve(static_cast<size_t>(m_model->count()));
    int running = 0;
    for (int i = 0; i < m_model->count(); ++i) {
        MenuItem* item = m_model->itemAt(i);
        SIZE size = {0, 0};
        if (item->ownerDrawn) {
            int width = 0;
            int height = 0;
            // Without a host, an owner-drawn item measures 0 by 0.
            if (m_host != nullptr)
                m_host->measureItem(item, &width, &height, m_dpi);
            // The host may have added or removed items (this one too), or
            // taken this submenu away, which closes it: the positions read
            // so far no longer hold.
            if (m_model == nullptr || m_model->revision() != revision)
                return false;
            size = SIZE{width, height};
        } else {
            size = measureMenuTextItem(*item, m_dpi);
        }
        *widest = std::max(*widest, static_cast<int>(size.cx));
        // Example: heights 20, 8 and 20 give rows 0–20, 20–28 and 28–48, so running ends at 48,
        // the content height.
        m_itemRects.push_back(RECT{0, running, 0, running + size.cy});
        running += size.cy;
    }
    return true;
}

void MenuWnd::layout(int x, int y)
{
    // A host that changes the model while measuring gets a few fresh starts;
    // one that keeps changing it leaves the items measured before its last
    // change laid out, and the menu lays itself out again later.
    int widest = 0;
    bool complete = false;
    for (int attempt = 0; attempt < kMeasureAttempts && !complete; ++attempt)
        complete = measureItems(&widest);
    if (!complete)
        m_needsRelayout = true;
    // The content height is the bottom of the last row, or 0 for no rows.
    m_contentHeight = m_itemRects.empty() ? 0 : static_cast<int>(m_itemRects.back().bottom);

    const RECT work = workAreaNearest(POINT{x, y});
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    const int itemHeight = itemHeightMetric();
    const uint32_t mode = menuThemeMode();
    m_padX = menuFramePaddingX(mode, m_dpi);
    m_padY = menuFramePaddingY(mode, m_dpi);

    const int available = workHeight - 2 * m_padY;
    // Example: a work area 1000 tall with m_padY 4 leaves 992. Content 1200 overflows, so each
    // band takes one item height, say 20, and the viewport gets 952. The viewport is never shorter
    // than one item.
    if (m_contentHeight > available) {
        m_scrollBandHeight = itemHeight;
        m_viewportHeight = std::max(available - 2 * m_scrollBandHeight, itemHeight);
    } else {
        m_scrollBandHeight = 0;
        m_viewportHeight = m_contentHeight;
    }
    // The old offset survives a relayout but is pulled back into range; a menu that fits always
    // gets 0.
    m_scrollOffset = std::clamp(m_scrollOffset, 0, std::max(0, m_contentHeight - m_viewportHeight));

    // The width is capped at the work area minus padding on both sides. The shift by itemsTop puts
    // each row in client coordinates as seen at scroll offset 0.
    const int width = std::min(widest, workWidth - 2 * m_padX);
    for (RECT& rect : m_itemRects) {
        rect.left = m_padX;
        rect.right = m_padX + width;
        OffsetRect(&rect, 0, itemsTop());
    }

    // Example from above: 952 + 2 × (20 + 4) = 1000. The minimums give an empty menu a window at
    // least 1 pixel of content high and wide.
    const int windowHeight = std::max(m_viewportHeight + 2 * (m_scrollBandHeight + m_padY), 2 * m_padY + 1);
    const int windowWidth = std::max(width, 1) + 2 * m_padX;
    SetWindowPos(m_hwnd, nullptr, x, y, windowWidth, windowHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);

    // The DWM rounds modern windows only where the adapter renders.
    if (isModernLook())
        setMenuWindowRoundRegion(m_hwnd, m_dpi, false);
    resizeBackdrop(m_backdrop, windowWidth, windowHeight);
}

void MenuWnd::placeAtAnchor()
{
    if (m_hwnd == nullptr)
        return;
    RECT window;
    GetWindowRect(m_hwnd, &window);
    const SIZE size = {window.right - window.left, window.bottom - window.top};
    const RECT work = workAreaNearest(m_anchor);

    UINT flags = m_align | TPM_WORKAREA;
    RECT excluded = {};
    const RECT* exclude = nullptr;
    if (m_useBand) {
        // The band is clipped to the work area. If nothing is left, placement runs with no
        // exclusion and without TPM_VERTICAL.
        excluded = RECT{work.left, std::max(m_bandTop, static_cast<int>(work.top)), work.right,
                        std::min(m_bandBottom, static_cast<int>(work.bottom))};
        if (!IsRectEmpty(&excluded)) {
            exclude = &excluded;
            flags |= TPM_VERTICAL;
        }
    }
    RECT placed;
    // If no position can be computed, the window stays where it is.
    if (!calculatePopupPosition(m_anchor, size, flags, exclude, &placed))
        return;
    // The modern look keeps a margin of 16 pixels, scaled for dpi, at the bottom of the work area.
    if (isModernLook())
        placed = liftModernPopup(placed, work, scaleForDpi(kModernBottomMarginPx, m_dpi), exclude);
    // The window is moved only when its position changes, and its size is left as layout set it.
    if (placed.left != window.left || placed.top != window.top)
        SetWindowPos(m_hwnd, nullptr, placed.left, placed.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// Places a submenu beside the parent's row whose uid is m_childOpenerUid. The whole parent window
// is used when that row is scrolled out of view or its rectangle is unavailable. The work area is
// the one nearest the parent's centre.
void MenuWnd::placeBesideOpener()
{
    if (m_hwnd == nullptr || m_parent == nullptr || m_parent->m_hwnd == nullptr)
        return;
    RECT parent;
    GetWindowRect(m_parent->m_hwnd, &parent);
    const int openerIndex = m_parent->m_model != nullptr ? m_parent->m_model->indexOfUid(m_parent->m_childOpenerUid) : -1;
    RECT opener;
    if (!m_parent->isItemVisible(openerIndex) || !m_parent->itemScreenRect(openerIndex, &opener))
        opener = parent;
    RECT window;
    GetWindowRect(m_hwnd, &window);
    const SIZE size = {window.right - window.left, window.bottom - window.top};
    const POINT centre = {(parent.left + parent.right) / 2, (parent.top + parent.bottom) / 2};
    const POINT at = placeSubmenu(opener, parent, m_parent->m_padX, size, m_padY, workAreaNearest(centre));
    if (at.x != window.left || at.y != window.top)
        SetWindowPos(m_hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

int MenuWnd::hitTest(POINT client) const
{
    // Points in the scroll bands or padding return -1 even where a row would lie under them once
    // scrolled. Inside the strip, the offset turns the client point into the rows' coordinates,
    // and the rows are scanned in order.
    if (m_model == nullptr || client.y < itemsTop() || client.y >= itemsBottom())
        return -1;
    const POINT content = {client.x, client.y + m_scrollOffset};
    for (size_t i = 0; i < m_itemRects.size(); ++i) {
        if (PtInRect(&m_itemRects[i], content))
            return static_cast<int>(i);
    }
    return -1;
}

// A row counts as visible when any part of it overlaps the strip between itemsTop and itemsBottom
// at the current offset.
bool MenuWnd::isItemVisible(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_itemRects.size())
        return false;
    const RECT& rect = m_itemRects[index];
    const int top = rect.top - m_scrollOffset;
    const int bottom = rect.bottom - m_scrollOffset;
    return top < itemsBottom() && bottom > itemsTop();
}

// Gives the row's screen rectangle as currently scrolled. For a row only partly in view, the
// rectangle extends outside the viewport.
bool MenuWnd::itemScreenRect(int index, RECT* rect) const
{
    if (rect == nullptr || m_hwnd == nullptr || index < 0 || static_cast<size_t>(index) >= m_itemRects.size())
        return false;
    *rect = m_itemRects[index];
    OffsetRect(rect, 0, -m_scrollOffset);
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    ClientToScreen(m_hwnd, &corners[0]);
    ClientToScreen(m_hwnd, &corners[1]);
    *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return true;
}

// Example: with content 1200, viewport 952 and offset 240, a delta of +60 clamps to 248. The
// repaint happens only when the offset actually changes.
void MenuWnd::scrollBy(int delta)
{
    if (m_contentHeight <= m_viewportHeight)
        return;
    const int offset = std::clamp(m_scrollOffset + delta, 0, m_contentHeight - m_viewportHeight);
    if (offset == m_scrollOffset)
        return;
    m_scrollOffset = offset;
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void MenuWnd::scrollSelectionIntoView()
{
    const int index = m_nav.selectedIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_itemRects.size())
        return;
    const int top = m_itemRects[index].top - itemsTop();
    const int bottom = m_itemRects[index].bottom - itemsTop();
    // Uses the smallest move: a row above the view brings its top to the viewport top, and a row
    // below brings its bottom to the viewport bottom. The repaint happens even when the offset is
    // unchanged.
    if (top < m_scrollOffset)
        m_scrollOffset = top;
    else if (bottom > m_scrollOffset + m_viewportHeight)
        m_scrollOffset = bottom - m_viewportHeight;
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void MenuWnd::onWheel(int delta)
{
    // Whole notches only; one notch up scrolls three items up.
    const int notches = delta / kWheelNotch;
    if (notches != 0)
        scrollBy(-notches * kItemsPerNotch * itemHeightMetric());
}

void MenuWnd::updateAutoScroll(POINT client)
{
    RECT clientRect;
    GetClientRect(m_hwnd, &clientRect);
    const bool acrossItems = client.x >= m_padX && client.x < clientRect.right - m_padX;
    const bool inUpperBand = client.y >= m_padY && client.y < itemsTop();
    const bool inLowerBand = client.y >= itemsBottom() && client.y < itemsBottom() + m_scrollBandHeight;
    // The timer runs only while the pointer is within the rows' horizontal span, inside a band,
    // and that direction can still scroll; otherwise it is stopped.
    if (acrossItems && ((inUpperBand && canScrollUp()) || (inLowerBand && canScrollDown())))
        SetTimer(m_hwnd, kAutoScrollTimer, kAutoScrollMs, nullptr);
    else
        KillTimer(m_hwnd, kAutoScrollTimer);
}

void MenuWnd::onAutoScrollTick()
{
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(m_hwnd, &cursor);
    // Each tick moves one item height toward the side the cursor is on, whatever its horizontal
    // position. The timer stops once the cursor is back over the rows or that direction cannot
    // scroll further.
    if (cursor.y < itemsTop() && canScrollUp())
        scrollBy(-itemHeightMetric());
    else if (cursor.y >= itemsBottom() && canScrollDown())
        scrollBy(itemHeightMetric());
    else
        KillTimer(m_hwnd, kAutoScrollTimer);
}
