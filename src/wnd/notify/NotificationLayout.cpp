/*
 * Creates the manager's message-only window, routes its timer and posted messages back to the
 * manager, and stacks the visible popups and the summary badge in a corner of a work area. The
 * window's user data holds the manager pointer. A message that arrives before the pointer is set
 * or after it is cleared goes to the default procedure. layout collects the shown popups newest
 * first, takes their sizes and lets stackNotifications compute positions with a DPI-scaled margin
 * and spacing.
 */
#include "wnd/notify/NotificationManager.h"

#include "wnd/Dpi.h"
#include "wnd/WindowClass.h"
#include "wnd/notify/NotificationStack.h"

namespace {

constexpr wchar_t kManagerClass[] = L"QUIBO_NOTIFY_MGR";
constexpr int kStackMargin = 12;
constexpr int kStackSpacing = 8;

// The primary monitor is the one at the origin.
void primaryWorkArea(RECT* workArea)
{
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) {
        *workArea = info.rcWork;
        return;
    }
    // Without monitor information it falls back to the system work area setting, then to the full
    // primary screen size.
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, workArea, 0))
        SetRect(workArea, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

}

NotificationManager::NotificationManager(NotificationRelevanceCallback relevance,
                                         NotificationPlacementCallback placement)
    : m_relevance(relevance), m_placement(placement)
{
    WNDCLASSEXW windowClass = {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.lpszClassName = kManagerClass;
    // If registration fails, the constructor returns without creating the window.
    if (!registerWindowClassOnce(windowClass))
        return;
    // HWND_MESSAGE makes this a message-only window: it receives timers and posted messages but is
    // never shown.
    m_window = CreateWindowExW(0, kManagerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, programInstance(), nullptr);
    if (m_window != nullptr)
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

NotificationManager::~NotificationManager()
{
    // Popups that go under the pointer report the hover's end; nothing
    // needs to hear it now.
    m_shuttingDown = true;
    m_records.clear();
    m_summary.reset();
    if (m_window != nullptr) {
        // The user data is cleared before DestroyWindow, so messages sent during destruction reach
        // only DefWindowProcW, not the manager being destroyed.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

LRESULT CALLBACK NotificationManager::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* manager = reinterpret_cast<NotificationManager*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (manager == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return manager->handleMessage(message, wParam, lParam);
}

LRESULT NotificationManager::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        // Other timer ids fall through to the default procedure.
        if (wParam != kNotifyExpiryTimer)
            break;
        onExpiryTimer();
        return 0;
    // A posted purge also lays out again and reschedules, because removed records free stack space
    // and can change the earliest deadline.
    case kNotifyPurgeMessage:
        purgeClosed();
        layout();
        scheduleExpiry();
        return 0;
    case kNotifyReexpandMessage:
        reexpand();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void NotificationManager::post(UINT message)
{
    // Without its window a message would go to the thread instead.
    if (m_window != nullptr)
        PostMessageW(m_window, message, 0, 0);
}

void NotificationManager::getPlacement(RECT* workArea, int* corner)
{
    *corner = kCornerBottomRight;
    if (m_placement != nullptr) {
        m_placement(workArea, corner);
        return;
    }
    primaryWorkArea(workArea);
}

void NotificationManager::layout()
{
    StackPlan plan;
    getPlacement(&plan.work, &plan.corner);
    const int dpi = screenDpi();
    plan.margin = scaleForDpi(kStackMargin, dpi);
    plan.spacing = scaleForDpi(kStackSpacing, dpi);
    if (m_summary != nullptr)
        plan.summarySide = m_summary->summarySize();

    std::vector<NotificationPopup*> shown;
    // Walking the list in reverse puts the newest record first in the stack.
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        const NotificationRecord& record = **it;
        if (!record.closed && !record.collapsed && record.popup != nullptr)
            shown.push_back(record.popup.get());
    }
    std::vector<SIZE> sizes;
    for (NotificationPopup* popup : shown)
        sizes.push_back(SIZE{popup->width(), popup->height()});
    std::vector<POINT> positions(shown.size());
    POINT summaryAt = {};
    // positions has one entry per size; the badge position is returned separately through
    // summaryAt.
    stackNotifications(plan, &summaryAt, sizes.data(), positions.data(), static_cast<int>(shown.size()));

    if (m_summary != nullptr)
        m_summary->showSummaryAt(summaryAt.x, summaryAt.y);
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->showAt(positions[i].x, positions[i].y);
}
