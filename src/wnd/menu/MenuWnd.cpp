#include "wnd/menu/MenuWnd.h"

#include "wnd/Dpi.h"
#include "wnd/WindowClass.h"
#include "wnd/backdrop/CompositionBackdrop.h"
#include "wnd/backdrop/MenuWindowAttributes.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWndAccessible.h"
#include "wnd/menu/MenuWndInternal.h"

#include <windowsx.h>

#include <new>

namespace {

constexpr wchar_t kMenuWindowClass[] = L"KorrinMenuWnd";

void (*g_windowCreatedHook)(HWND) = nullptr;

}

void setMenuWindowCreatedHook(void (*hook)(HWND window))
{
    g_windowCreatedHook = hook;
}

void callMenuWindowCreatedHook(HWND window)
{
    if (g_windowCreatedHook != nullptr)
        g_windowCreatedHook(window);
}

MenuWnd::MenuWnd() : m_lastCursor(unknownPosition()), m_previousCursor(unknownPosition())
{
}

MenuWnd::~MenuWnd()
{
    destroyWindowState();
}

MenuWnd* MenuWnd::fromWindow(HWND window)
{
    wchar_t className[32] = {};
    if (window == nullptr || GetClassNameW(window, className, 32) == 0 || lstrcmpW(className, kMenuWindowClass) != 0)
        return nullptr;
    return reinterpret_cast<MenuWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK MenuWnd::staticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* menu = static_cast<MenuWnd*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(menu));
        menu->m_hwnd = window;
    }
    auto* menu = reinterpret_cast<MenuWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (menu == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    // While a menu's procedure runs, the menu is not freed (a closed submenu
    // waits for the end of the message).
    ++menu->m_windowProcDepth;
    const LRESULT result = menu->windowProc(message, wParam, lParam);
    --menu->m_windowProcDepth;
    return result;
}

bool MenuWnd::createWindow(MenuModel* model, HWND owner, int x, int y, MenuWndHost* host)
{
    m_host = host;
    m_model = model;
    m_scrollOffset = 0;

    WNDCLASSEXW windowClass = {};
    windowClass.style = CS_DROPSHADOW | CS_SAVEBITS;
    windowClass.lpfnWndProc = staticWindowProc;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kMenuWindowClass;
    // A class that cannot be registered shows as the failed create below.
    registerWindowClassOnce(windowClass);

    const HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuWindowClass, L"",
                                        WS_POPUP, x, y, 1, 1, owner, nullptr, programInstance(), this);
    if (window == nullptr) {
        destroyWindowState();
        return false;
    }
    callMenuWindowCreatedHook(window);
    // The hook may have destroyed the window.
    if (m_hwnd == nullptr)
        return false;
    m_dpi = monitorDpi(MonitorFromWindow(m_hwnd, MONITOR_DEFAULTTONEAREST));
    layout(x, y);
    applyMenuDwmAttributes(m_hwnd, menuThemeMode(), currentMenuVariant(), false);
    if (isBackdropAllowed()) {
        RECT client;
        GetClientRect(m_hwnd, &client);
        m_backdrop = createBackdrop(m_hwnd, client.right, client.bottom, isDarkMenu());
        // Made once, failed for good: later menus do not try again.
        if (m_backdrop == nullptr)
            rememberBackdropFailure();
    }
    if (m_backdrop != nullptr) {
        setWindowCloaked(m_hwnd, true);
        m_cloaked = true;
    }
    return true;
}

void MenuWnd::showWindow()
{
    if (m_hwnd == nullptr)
        return;
    ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
    if (m_cloaked) {
        m_cloaked = false;
        UpdateWindow(m_hwnd);
        uncloakAfterFlush(m_hwnd);
    }
}

void MenuWnd::destroyWindowState()
{
    closeSubmenu(false);
    if (MenuWnd* child = m_child) {
        m_child = nullptr;
        delete child;
    }
    for (MenuWnd* waiting : m_deferredFree)
        delete waiting;
    m_deferredFree.clear();
    // A submenu destroyed while still open lets go of its model.
    if (m_watch != nullptr) {
        if (m_model != nullptr && m_model->listener() == m_watch)
            m_model->setListener(nullptr);
        delete m_watch;
        m_watch = nullptr;
    }
    // The backdrop goes before the window it is attached to.
    destroyBackdrop(m_backdrop);
    m_backdrop = nullptr;
    m_cloaked = false;
    if (m_hwnd != nullptr) {
        const HWND window = m_hwnd;
        DestroyWindow(window);
        // WM_NCDESTROY forgets the handle; a window of another thread (never
        // ours) would not have sent it.
        m_hwnd = nullptr;
    }
    m_itemRects.clear();
}

IAccessible* MenuWnd::accessibleObject() const
{
    return m_accessible;
}

LRESULT MenuWnd::onGetObject(WPARAM wParam, LPARAM lParam)
{
    // The object id travels as a DWORD in a wider LPARAM.
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT || m_closed)
        return DefWindowProcW(m_hwnd, WM_GETOBJECT, wParam, lParam);
    if (m_accessible == nullptr)
        m_accessible = new (std::nothrow) MenuWndAccessible(this);
    if (m_accessible == nullptr)
        return DefWindowProcW(m_hwnd, WM_GETOBJECT, wParam, lParam);
    // LresultFromObject takes the reference the client will get; when it
    // fails it takes none, and the window's own is all that stays. (The
    // interface id comes from __uuidof: MinGW's uuid and oleacc libraries
    // both define IID_IAccessible, which would link twice.)
    return LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(m_accessible));
}

void MenuWnd::releaseAccessible()
{
    if (MenuWndAccessible* accessible = m_accessible) {
        m_accessible = nullptr;
        accessible->disconnect();
        accessible->Release();
    }
}

void MenuWnd::onTimer(UINT_PTR id)
{
    switch (id) {
    case kAutoScrollTimer:
        onAutoScrollTick();
        break;
    case kTypedPrefixTimer:
        KillTimer(m_hwnd, kTypedPrefixTimer);
        m_nav.resetPrefix();
        break;
    case kForegroundWatchTimer: {
        // A menu never activates, so the application that had the
        // foreground keeps it: any other window taking it means the user
        // went elsewhere.
        const HWND foreground = GetForegroundWindow();
        if (m_foregroundAtStart == nullptr)
            m_foregroundAtStart = foreground;
        else if (foreground != nullptr && foreground != m_foregroundAtStart)
            close(0);
        break;
    }
    case kSubmenuDelayTimer:
        KillTimer(m_hwnd, kSubmenuDelayTimer);
        if (m_tracking && !m_closed)
            onSubmenuDelay();
        break;
    default:
        break;
    }
}

LRESULT MenuWnd::windowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND window = m_hwnd;
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        if (!m_tracking)
            return DefWindowProcW(window, message, wParam, lParam);
        POINT screen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &screen);
        onMouse(message, screen);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(window, &ps);
        if (hdc != nullptr)
            paint(hdc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
        releaseMenuFonts();
        m_dpi = monitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
        if (m_tracking && !m_closed)
            m_needsRelayout = true;
        InvalidateRect(window, nullptr, FALSE);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_ACTIVATEAPP:
        if (wParam == FALSE && m_tracking)
            close(0);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_CANCELMODE:
        if (m_tracking)
            close(0);
        return 0;
    case WM_CAPTURECHANGED: {
        if (!m_tracking || m_suppressCapture || rootMenu()->m_suppressCapture)
            return 0;
        // A capture moving between the windows of this menu is ours.
        const HWND taker = reinterpret_cast<HWND>(lParam);
        for (MenuWnd* menu = rootMenu(); menu != nullptr; menu = menu->m_child) {
            if (menu->m_hwnd == taker)
                return 0;
        }
        close(0);
        return 0;
    }
    case WM_TIMER:
        onTimer(wParam);
        return 0;
    case WM_MOUSEWHEEL:
        if (m_tracking)
            onWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_GETOBJECT:
        return onGetObject(wParam, lParam);
    case WM_NCDESTROY:
        if (m_tracking)
            close(0);
        releaseAccessible();
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        m_hwnd = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
