/*
 * Implements MenuDriver along with the mouse and pixel helpers of the menu tests. The constructor
 * makes a hidden popup owner window, points its user data and g_driver at the driver, and installs
 * the menu-created hook. When a menu window appears, onMenuCreated gives it the next index and
 * posts every step queued for that index at once. Message steps go straight to the menu, and
 * action steps go to the owner as kRunStep with the menu and step index, so both kinds run in
 * queue order inside the menu's loop. The owner also counts WM_COMMAND ids, and it closes the
 * active menu when the watchdog timer fires.
 */
#include "MenuDriver.h"

#include "fixtures/GreySquare.h"
#include "wnd/menu/MenuAppearance.h"

namespace {

constexpr wchar_t kDriverClass[] = L"QuiboMenuTestDriver";
constexpr UINT kRunStep = WM_APP + 1;
constexpr UINT_PTR kWatchdogTimer = 77;
constexpr UINT kWatchdogMs = 10000;

// The hook takes a plain function, so onMenuCreated reaches the driver only through this pointer.
// The newest driver replaces it, and the destructor clears it.
MenuDriver* g_driver = nullptr;

}

MenuDriver::MenuDriver()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kDriverClass;
    RegisterClassW(&windowClass);
    m_window = CreateWindowW(kDriverClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // This is set after CreateWindowW, so messages sent during creation see null user data and go
    // to DefWindowProcW.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetTimer(m_window, kWatchdogTimer, kWatchdogMs, nullptr);
    g_driver = this;
    setMenuWindowCreatedHook(onMenuCreated);
}

MenuDriver::~MenuDriver()
{
    setMenuWindowCreatedHook(nullptr);
    g_driver = nullptr;
    DestroyWindow(m_window);
    pumpWaitingMessages();
}

MenuDriver& MenuDriver::forMenu(int n)
{
    m_target = n;
    return *this;
}

MenuDriver& MenuDriver::key(UINT virtualKey)
{
    return post(WM_KEYDOWN, virtualKey, 1);
}

MenuDriver& MenuDriver::chars(const char* typed)
{
    for (const char* c = typed; *c != '\0'; ++c)
        post(WM_CHAR, static_cast<unsigned char>(*c), 1);
    return *this;
}

MenuDriver& MenuDriver::post(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_steps[m_target].push_back(Step{message, wParam, lParam, nullptr});
    return *this;
}

MenuDriver& MenuDriver::run(std::function<void(HWND menu)> step)
{
    m_steps[m_target].push_back(Step{0, 0, 0, std::move(step)});
    return *this;
}

void MenuDriver::onMenuCreated(HWND window)
{
    MenuDriver* driver = g_driver;
    if (driver == nullptr)
        return;
    // The new window's index is the number of menus made before it. Map operator[] yields an empty
    // list when nothing was queued for that index, and steps queued for it after this point are
    // never posted.
    const int n = static_cast<int>(driver->m_menus.size());
    driver->m_menus.push_back(window);
    const std::vector<Step>& steps = driver->m_steps[n];
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].action)
            PostMessageW(driver->m_window, kRunStep, static_cast<WPARAM>(n), static_cast<LPARAM>(i));
        else
            PostMessageW(window, steps[i].message, steps[i].wParam, steps[i].lParam);
    }
}

LRESULT CALLBACK MenuDriver::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* driver = reinterpret_cast<MenuDriver*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (driver == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case kRunStep: {
        const int n = static_cast<int>(wParam);
        // Copied: a step may queue more steps.
        const std::function<void(HWND)> action = driver->m_steps[n][static_cast<size_t>(lParam)].action;
        action(driver->menuWindow(n));
        return 0;
    }
    case WM_COMMAND:
        ++driver->m_commands[static_cast<UINT>(wParam)];
        return 0;
    case WM_TIMER:
        if (wParam == kWatchdogTimer) {
            driver->m_watchdogFired = true;
            // Ending the stuck tracking lets trackPopup return, so the test can fail on
            // watchdogFired instead of hanging.
            closeActiveMenu();
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

int MenuDriver::commandsFor(UINT id)
{
    // Pumping first lets WM_COMMAND messages that a menu posted, but that the queue has not
    // handled yet, be counted.
    pumpWaitingMessages();
    return m_commands[id];
}

int MenuDriver::commandCount()
{
    pumpWaitingMessages();
    int total = 0;
    for (const auto& entry : m_commands)
        total += entry.second;
    return total;
}

HWND MenuDriver::menuWindow(int n) const
{
    return n >= 0 && n < static_cast<int>(m_menus.size()) ? m_menus[static_cast<size_t>(n)] : nullptr;
}

MenuTrackParams MenuDriver::params() const
{
    MenuTrackParams params;
    params.owner = m_window;
    params.x = 100;
    params.y = 100;
    params.returnOnly = true;
    return params;
}

COLORREF clientPixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return color;
}

POINT itemCentre(HWND menu, int index)
{
    RECT rect = {};
    // If the handle is not a MenuWnd, the rect stays zero and the point is (0, 0).
    if (MenuWnd* wnd = MenuWnd::fromWindow(menu))
        wnd->itemScreenRect(index, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

void sendMouse(HWND window, UINT message, POINT screen)
{
    POINT client = screen;
    ScreenToClient(window, &client);
    // Only the two button-down messages carry a button flag; a move or button-up message is sent
    // with no button held.
    const WPARAM buttons = message == WM_LBUTTONDOWN ? MK_LBUTTON : message == WM_RBUTTONDOWN ? MK_RBUTTON : 0;
    SendMessageW(window, message, buttons, MAKELPARAM(client.x, client.y));
}

DrivenMouse::DrivenMouse()
{
    // 3,600,000 ms means no submenu opens on its own while this object lives; one opens only
    // through a WM_TIMER that the test posts.
    setSubmenuShowDelayQuery([] { return 3600u * 1000u; });
    SetCursorPos(outside().x, outside().y);
    pumpWaitingMessages();
}

DrivenMouse::~DrivenMouse()
{
    setSubmenuShowDelayQuery(nullptr);
    pumpWaitingMessages();
}
