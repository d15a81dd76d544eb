/*
 * Routes the popup window's messages and the subclassed text field's keys to the popup object. It
 * also turns mouse and keyboard input into hover, pressed and hot states, action callbacks and
 * dismissal. windowProc binds the object to its window at WM_NCCREATE, unbinds it at WM_NCDESTROY,
 * and hands every other message to handleMessage. Hit tests read m_geometry, so the layout must be
 * current before input arrives. Enter and Escape in the field are posted back to the popup window
 * as private messages, which end in the same runAction, runClick and dismiss paths as mouse
 * clicks.
 */
#include "wnd/notify/NotificationPopup.h"

#include <windowsx.h>

LRESULT CALLBACK NotificationPopup::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_NCCREATE find no pointer in the user data and fall through to
    // DefWindowProcW below.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* popup = static_cast<NotificationPopup*>(create->lpCreateParams);
        popup->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(popup));
    }
    auto* popup = reinterpret_cast<NotificationPopup*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (popup == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    // Clearing the user data here sends any later message for this window to DefWindowProcW, and
    // nulling the handles leaves the object with none that point at destroyed windows.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        popup->m_window = nullptr;
        popup->m_field = nullptr;
        popup->m_progressBar = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return popup->handleMessage(message, wParam, lParam);
}

LRESULT CALLBACK NotificationPopup::fieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The field's user data must hold the popup pointer. m_fieldDefault is the field's previous
    // procedure, and every message not swallowed below goes to it.
    auto* popup = reinterpret_cast<NotificationPopup*>(GetWindowLongPtrW(field, GWLP_USERDATA));
    if (popup == nullptr)
        return DefWindowProcW(field, message, wParam, lParam);
    const WNDPROC original = popup->m_fieldDefault;
    switch (message) {
    case WM_KEYDOWN:
        // Posted, so that the popup is not destroyed under the field's own
        // key handling.
        if (wParam == VK_RETURN) {
            PostMessageW(popup->m_window, kPopupActivateMessage, 0, 0);
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            PostMessageW(popup->m_window, kPopupDismissMessage, 0, 0);
            return 0;
        }
        break;
    case WM_CHAR:
        // A read-only field beeps at the characters of these keys.
        if (wParam == L'\r' || wParam == 0x1B)
            return 0;
        break;
    default:
        break;
    }
    return original != nullptr ? CallWindowProcW(original, field, message, wParam, lParam)
                               : DefWindowProcW(field, message, wParam, lParam);
}

LRESULT NotificationPopup::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Decoded for every message but meaningful only for the mouse messages, whose lParam carries
    // client coordinates.
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_window, &ps);
        if (dc != nullptr)
            paint(dc);
        EndPaint(m_window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // WM_PAINT covers every pixel.
        return 1;
    case WM_MOUSEMOVE:
        onMouseMove(point);
        return 0;
    case WM_MOUSELEAVE:
        onMouseLeave();
        return 0;
    case WM_LBUTTONDOWN:
        onButtonDown(point);
        return 0;
    case WM_LBUTTONUP:
        onButtonUp(point);
        return 0;
    case WM_MOUSEACTIVATE:
        // Without a screen reader, a click does not take activation from the window the user is
        // working in; with one, DefWindowProcW decides.
        if (!m_screenReader)
            return MA_NOACTIVATE;
        break;
    case WM_SETFOCUS:
        // Focus given to the popup moves on to the field, so that its keys reach fieldProc.
        if (m_field != nullptr) {
            SetFocus(m_field);
            return 0;
        }
        break;
    case WM_SETTINGCHANGE:
        // Repaints with erase, then still passes the message on to DefWindowProcW.
        InvalidateRect(m_window, nullptr, TRUE);
        break;
    case kPopupActivateMessage:
        activateFromField();
        return 0;
    case kPopupDismissMessage:
        escapeFromField();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

int NotificationPopup::actionAt(POINT point) const
{
    for (int i = 0; i < m_actionCount; ++i) {
        if (PtInRect(&m_geometry.actions[i], point))
            return i;
    }
    return -1;
}

bool NotificationPopup::overClose(POINT point) const
{
    return m_closable && PtInRect(&m_geometry.closeHit, point);
}

void NotificationPopup::onMouseMove(POINT point)
{
    // TrackMouseEvent asks for one WM_MOUSELEAVE. m_tracking limits each entry to one request and
    // one hover(true) call, and onMouseLeave resets it.
    if (!m_tracking && m_window != nullptr) {
        m_tracking = true;
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_window, 0};
        TrackMouseEvent(&track);
        if (m_hover != nullptr)
            m_hover(m_context, true);
    }
    // The summary badge has no buttons, so only the hover handling above applies to it.
    if (m_summary)
        return;
    // Hot states are recomputed from the point, and the window is repainted only when one of them
    // changes, not on every move.
    const int closeState = overClose(point) ? (m_closePressed ? kClosePressed : kCloseHot) : kCloseNormal;
    const int hot = actionAt(point);
    if (closeState != m_closeState || hot != m_hotAction) {
        m_closeState = closeState;
        m_hotAction = hot;
        InvalidateRect(m_window, nullptr, FALSE);
    }
}

void NotificationPopup::onMouseLeave()
{
    // The tracking may have ended already, when the popup was hidden.
    if (!m_tracking)
        return;
    m_tracking = false;
    m_hotAction = -1;
    m_pressedAction = -1;
    m_closeState = kCloseNormal;
    m_closePressed = false;
    InvalidateRect(m_window, nullptr, FALSE);
    if (m_hover != nullptr)
        m_hover(m_context, false);
}

void NotificationPopup::onButtonDown(POINT point)
{
    if (m_summary)
        return;
    const int action = actionAt(point);
    if (action >= 0) {
        // Only one of an action press or a close press is recorded. A press on empty space records
        // nothing and repaints nothing; its release is handled as a click.
        m_pressedAction = action;
    } else if (overClose(point)) {
        m_closePressed = true;
        m_closeState = kClosePressed;
    } else {
        return;
    }
    InvalidateRect(m_window, nullptr, FALSE);
}

void NotificationPopup::onButtonUp(POINT point)
{
    if (m_summary) {
        runClick();
        return;
    }
    // Pressed state is copied and cleared before any callback runs, because runAction, runClick
    // and dismiss may end the popup.
    const int pressedAction = m_pressedAction;
    const bool closePressed = m_closePressed;
    m_pressedAction = -1;
    m_closePressed = false;
    // Example: press on close and release beside it. The state drops to kCloseNormal, closePressed
    // is true, overClose fails, and nothing is dismissed.
    if (m_closeState == kClosePressed)
        m_closeState = overClose(point) ? kCloseHot : kCloseNormal;
    if (m_window != nullptr)
        InvalidateRect(m_window, nullptr, FALSE);
    // A press resolves where it started: released elsewhere it does nothing,
    // as with any button.
    if (pressedAction >= 0) {
        if (actionAt(point) == pressedAction)
            runAction(pressedAction);
        return;
    }
    if (closePressed) {
        if (overClose(point))
            dismiss();
        return;
    }
    // A release on empty space counts as a click even without a press there. A release over a
    // button that wasn't pressed does nothing.
    if (!overClose(point) && actionAt(point) < 0)
        runClick();
}

void NotificationPopup::runClick()
{
    // A callback that returns nonzero asks for the popup to close.
    if (m_click != nullptr && m_click(m_context) != 0)
        dismiss();
}

void NotificationPopup::runAction(int index)
{
    // index must be below m_actionCount. Callers pass a hit from actionAt, or 0 after checking the
    // count.
    const ActionSlot& action = m_actions[index];
    if (action.callback != nullptr && action.callback(action.context, index) != 0)
        dismiss();
}

void NotificationPopup::activateFromField()
{
    // Enter runs the first action when there is one; otherwise it runs the same click as a mouse
    // release on the body.
    if (m_actionCount > 0)
        runAction(0);
    else
        runClick();
}

void NotificationPopup::escapeFromField()
{
    // Escape does nothing on a popup without a close button.
    if (m_closable)
        dismiss();
}
