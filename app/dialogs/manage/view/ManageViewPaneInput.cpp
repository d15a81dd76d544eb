/*
 * Handles the view pane's own mouse, wheel and key messages, choosing between panning a full
 * rendered view and selecting in the text or hex views. A press starts a pan when fullViewPannable
 * says the full view exceeds the pane; otherwise it starts a selection if viewSelectionMode allows
 * one. While a selection is dragged past an edge band, a timer scrolls one line or column per tick
 * and re-hit-tests the last mouse point so the selection end follows the moving content.
 * Double-click toggles the full view or selects a word or hex line, and Ctrl+C, Ctrl+A and the
 * context menu reach the selection code. Messages left unhandled go to DefSubclassProc.
 */
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/view/ManageViewPaneInternal.h"
#include "wnd/view/HexDump.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A menu opened from the keyboard shows this far into the pane.
constexpr int kPaneMenuInset = 12;

}

LRESULT ManageViewPane::paneMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = GetParent(pane);
    // Cast through short so points left of or above the pane, seen while the mouse is captured,
    // keep their sign. For WM_CONTEXTMENU these are screen coordinates, and -1,-1 when the menu
    // comes from the keyboard.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    int contentWidth = 0;
    int contentHeight = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    switch (message) {
    case WM_NCHITTEST:
        // A static control lets the mouse through to its parent.
        return HTCLIENT;
    case WM_ERASEBKGND:
        // Reporting the background as erased leaves all drawing to the pane's paint.
        return 1;
    case WM_SETCURSOR:
        // A pannable full view is checked first, so its size-all cursor wins over the I-beam.
        if (fullViewPannable(window, &contentWidth, &contentHeight, &viewWidth, &viewHeight)) {
            SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
            return TRUE;
        }
        if (viewSelectionMode(window) != kNoSelection) {
            SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
            return TRUE;
        }
        break;
    case WM_GETDLGCODE:
        // Asks the dialog to pass character input to the pane while the view allows a selection.
        if (viewSelectionMode(window) != kNoSelection)
            return DLGC_WANTCHARS;
        break;
    case WM_LBUTTONDOWN:
        if (fullViewPannable(window, &contentWidth, &contentHeight, &viewWidth, &viewHeight)) {
            SetCapture(pane);
            // The press point and the pan offset at the press are kept so each move sets the
            // offset from them rather than adding up small steps.
            m_panPress = POINT{x, y};
            m_panPressX = m_panX;
            m_panPressY = m_panY;
            m_panning = true;
        } else if (viewSelectionMode(window) != kNoSelection) {
            SetFocus(pane);
            m_anchor = m_end = hitTestView(window, x, y);
            m_selectionActive = true;
            m_selecting = true;
            SetCapture(pane);
            invalidatePane(window, false);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (m_panning) {
            // The content follows the mouse: pressing at x=100 with m_panPressX 50 and moving to
            // x=130 asks for offset 20. If panTo fails because the view is no longer pannable, the
            // pan ends and capture is released.
            if (!panTo(window, m_panPressX - (x - m_panPress.x), m_panPressY - (y - m_panPress.y))) {
                m_panning = false;
                if (GetCapture() == pane)
                    ReleaseCapture();
            }
            return 0;
        }
        if (m_selecting) {
            m_lastMouse = POINT{x, y};
            RECT client{};
            GetClientRect(pane, &client);
            const bool vertical = IsWindowVisible(GetDlgItem(window, IDC_MANAGE_VIEW_VSCROLL)) != FALSE;
            const bool horizontal = IsWindowVisible(GetDlgItem(window, IDC_MANAGE_VIEW_HSCROLL)) != FALSE;
            // The edge bands lie kEdgeY or kEdgeX inside the client area, excluding a visible bar:
            // a 300-pixel client with a 17-pixel horizontal bar gives bottom 279, so y=285 scrolls
            // down.
            const int bottom = client.bottom - (horizontal ? GetSystemMetrics(SM_CYHSCROLL) : 0) - kEdgeY;
            const int right = client.right - (vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0) - kEdgeX;
            // An axis auto-scrolls only while its scroll bar is visible; -1 scrolls back, 1
            // forward.
            const int directionY = !vertical ? 0 : y < kEdgeY ? -1 : y > bottom ? 1 : 0;
            const int directionX = !horizontal ? 0 : x < kEdgeX ? -1 : x > right ? 1 : 0;
            // The timer is started or stopped only when a direction changes, so steady dragging
            // inside a band does not restart its period.
            if (directionY != m_scrollDirectionY || directionX != m_scrollDirectionX) {
                m_scrollDirectionY = directionY;
                m_scrollDirectionX = directionX;
                if (directionY != 0 || directionX != 0)
                    SetTimer(pane, kPreviewScrollTimerId, kPreviewScrollMs, nullptr);
                else
                    KillTimer(pane, kPreviewScrollTimerId);
            }
            const ViewPosition end = hitTestView(window, x, y);
            // Repaints only when the mouse reaches another character or byte.
            if (!(end == m_end)) {
                m_end = end;
                invalidatePane(window, false);
            }
            return 0;
        }
        break;
    case WM_TIMER:
        // Other timers are left to the default handling.
        if (wParam != kPreviewScrollTimerId)
            break;
        if (m_selecting && (m_scrollDirectionX != 0 || m_scrollDirectionY != 0)) {
            // Saved so a tick that moves nothing, because the view is already at its end, skips
            // the hit-test and repaint.
            const int line = m_firstLine;
            const int column = m_firstColumn;
            if (m_scrollDirectionY != 0)
                setViewScroll(window, true, m_firstLine + m_scrollDirectionY);
            if (m_scrollDirectionX != 0)
                setViewScroll(window, false, m_firstColumn + m_scrollDirectionX);
            if (line != m_firstLine || column != m_firstColumn) {
                // The view moved under a still mouse, so the stored point is hit-tested again to
                // extend the selection.
                m_end = hitTestView(window, m_lastMouse.x, m_lastMouse.y);
                invalidatePane(window, false);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_panning) {
            m_panning = false;
            if (GetCapture() == pane)
                ReleaseCapture();
        }
        // Ends a drag selection, stopping its timer and releasing capture; the selection itself
        // stays.
        stopSelecting(pane);
        return 0;
    case WM_CAPTURECHANGED:
        // Capture taken by another window ends any pan or drag, but m_selectionActive is kept so
        // the selection still shows.
        m_panning = false;
        if (m_selecting) {
            m_selecting = false;
            KillTimer(pane, kPreviewScrollTimerId);
            m_scrollDirectionX = m_scrollDirectionY = 0;
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        // On rendered content a double-click toggles the full view instead of selecting.
        if (viewShowsRenderedContent(window)) {
            m_panning = false;
            toggleFullView(window);
            return 0;
        }
        if (viewSelectionMode(window) != kNoSelection) {
            const ViewPosition at = hitTestView(window, x, y);
            if (viewSelectionMode(window) == kTextSelection) {
                const std::vector<std::wstring>& lines = preparedLines(window);
                int start = 0;
                int end = 0;
                // A hit past the last line or off a word leaves the selection as it was.
                if (at.line >= static_cast<int>(lines.size()) || !selectWordIn(lines[at.line], at.column, &start, &end))
                    return 0;
                m_anchor = ViewPosition{at.line, start};
                m_end = ViewPosition{at.line, end};
            } else {
                const int64_t left = static_cast<int64_t>(viewBytes(window).size()) -
                                     static_cast<int64_t>(kHexDumpBytesPerLine) * at.line;
                const int count = static_cast<int>(std::min<int64_t>(kHexDumpBytesPerLine, left));
                // A line past the end of the bytes selects nothing.
                if (count < 1)
                    return 0;
                m_anchor = ViewPosition{at.line, 0};
                m_end = ViewPosition{at.line, count};
            }
            m_selectionActive = true;
            // A double-click selection is complete, not dragged further.
            m_selecting = false;
            invalidatePane(window, false);
            return 0;
        }
        break;
    case WM_MOUSEWHEEL: {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        // One WHEEL_DELTA notch scrolls three lines, and rolling up gives negative lines: delta
        // 120 gives -3 and a fine-wheel delta of 60 gives -1.
        const int lines = (-3 * delta) / WHEEL_DELTA;
        const bool vertical = IsWindowVisible(GetDlgItem(window, IDC_MANAGE_VIEW_VSCROLL)) != FALSE;
        const bool horizontal = IsWindowVisible(GetDlgItem(window, IDC_MANAGE_VIEW_HSCROLL)) != FALSE;
        // Shift scrolls sideways only when the horizontal bar shows; otherwise the wheel scrolls
        // vertically.
        if ((GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0 && horizontal) {
            setViewScroll(window, false, m_firstColumn + lines);
            return 0;
        }
        if (vertical) {
            setViewScroll(window, true, m_firstLine + lines);
            return 0;
        }
        // With no scroll bars the wheel pans a full view by a quarter of the delta, 30 pixels per
        // notch; if it is not pannable the default handling runs.
        if (panTo(window, m_panX, m_panY - delta / 4))
            return 0;
        break;
    }
    case WM_CONTEXTMENU:
        if (viewSelectionMode(window) == kNoSelection)
            break;
        // -1,-1 marks a keyboard request, so the menu opens just inside the pane's top-left corner
        // in screen coordinates.
        if (x == -1 && y == -1) {
            RECT r{};
            GetWindowRect(pane, &r);
            showViewContextMenu(window, r.left + kPaneMenuInset, r.top + kPaneMenuInset, true);
        } else {
            showViewContextMenu(window, x, y, false);
        }
        return 0;
    case WM_KEYDOWN:
        // The high bit of GetKeyState is set while Ctrl is held down.
        if ((GetKeyState(VK_CONTROL) & 0x8000) != 0) {
            if (wParam == 'C') {
                copyViewSelection(window, false);
                return 0;
            }
            if (wParam == 'A') {
                selectAllInView(window);
                return 0;
            }
        }
        break;
    default:
        break;
    }
    return DefSubclassProc(pane, message, wParam, lParam);
}
