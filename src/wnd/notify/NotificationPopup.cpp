/*
 * Builds and drives one notification popup window. The constructor reads the text scale, dpi and
 * look, loads icons, creates fonts and the window, then measures and sets the accessible text. The
 * content, action and progress setters store their state, renew the accessible text and remeasure,
 * which resizes the window unless it is the summary badge. hide, dismiss and the destructor end
 * any hover first, so the hover hook always hears the pointer leave. In screen-reader mode a
 * subclassed read-only edit field mirrors the window text.
 */
#include "wnd/notify/NotificationPopup.h"

#include "base/string/EncodedStr.h"
#include "wnd/Dpi.h"
#include "wnd/ForegroundWindow.h"
#include "wnd/WindowClass.h"
#include "wnd/notify/AccessibleText.h"
#include "wnd/notify/NotificationKinds.h"
#include "wnd/notify/NotificationLook.h"
#include "wnd/notify/TextScale.h"

#include <algorithm>

#include <commctrl.h>

namespace {

constexpr wchar_t kPopupClass[] = L"QUIBO_NOTIFY_CLASS";
constexpr wchar_t kPopupTitle[] = L"QUIBO_NOTIFY";
constexpr int kMarqueeIntervalMs = 30;

bool progressClassReady()
{
    // The static local initialises the progress class once per process; a failure is remembered,
    // and no progress bar is created afterwards.
    static const bool ready = [] {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    return ready;
}

HICON loadIcon(int resource, int size)
{
    return static_cast<HICON>(
        LoadImageW(programInstance(), MAKEINTRESOURCEW(resource), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

int overlayResource(uint32_t severity)
{
    // Only the two badge severities get an overlay icon; 0 means none, and loadOverlay then stores
    // a null icon.
    if (severity == kSeverityIconBadge4)
        return kBadgeIconSeverity4;
    if (severity == kSeverityIconBadge5)
        return kBadgeIconSeverity5;
    return 0;
}

// Icons are drawn at four times their size and reduced, so they are loaded
// at that size.
int iconLoadSize(int dpi)
{
    // At 144 dpi this is four times the dpi-scaled icon side.
    constexpr int kIconSupersample = 4;
    return kIconSupersample * scaleForDpi(PopupMetrics::kIcon, dpi);
}

}

NotificationPopup::NotificationPopup(const char* title, const char* text, uint32_t severity, ClickCallback click,
                                     CloseCallback close, HoverHook hover, void* context)
    : m_title(title), m_text(text), m_severity(severity), m_click(click), m_close(close), m_hover(hover),
      m_context(context)
{
    // The text scale, dpi and look are read before the icons, fonts and window, which all depend
    // on them; m_screenReader picks the window style.
    m_textScale = readTextScalePercent();
    m_dpi = screenDpi();
    const NotificationLook look = currentNotificationLook();
    m_screenReader = look.screenReader;
    m_icon.reset(loadIcon(programIconResource(look.iconChoice), iconLoadSize(m_dpi)));
    loadOverlay();
    createFonts();
    // On failure m_window stays null, measuring and accessible text are skipped, and the later
    // methods that check m_window do nothing.
    if (!createWindow())
        return;
    measure();
    renewAccessibleText();
}

NotificationPopup::~NotificationPopup()
{
    // Runs before DestroyWindow so a popup destroyed under the pointer still reports the leave;
    // the close callback is not called here.
    endHover();
    if (m_window != nullptr)
        DestroyWindow(m_window);
}

bool NotificationPopup::createWindow()
{
    WNDCLASSEXW windowClass = {};
    windowClass.style = CS_DROPSHADOW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kPopupClass;
    if (!registerWindowClassOnce(windowClass))
        return false;
    // In screen-reader mode the popup can be activated and appears as an application window;
    // otherwise it is a tool window that never activates.
    const DWORD exStyle =
        m_screenReader ? WS_EX_TOPMOST | WS_EX_APPWINDOW : WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    // Passes this as the creation parameter for windowProc.
    m_window = CreateWindowExW(exStyle, kPopupClass, kPopupTitle, WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                               programInstance(), this);
    // Outside screen-reader mode success means only that the window exists; in screen-reader mode
    // a failed field still counts as success and m_field stays null.
    if (m_window == nullptr || !m_screenReader)
        return m_window != nullptr;
    m_field = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_MULTILINE, 0, 0,
                              0, 0, m_window, nullptr, programInstance(), nullptr);
    if (m_field != nullptr) {
        // The popup pointer goes into the field's user data, and the field's previous procedure is
        // kept in m_fieldDefault when fieldProc is installed.
        SetWindowLongPtrW(m_field, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_fieldDefault = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(m_field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(fieldProc)));
    }
    return true;
}

void NotificationPopup::loadOverlay()
{
    const int resource = overlayResource(m_severity);
    m_overlay.reset(resource != 0 ? loadIcon(resource, iconLoadSize(m_dpi)) : nullptr);
}

void NotificationPopup::createFonts()
{
    auto font = [this](int points, int weight) {
        // A negative height asks for that character height; 9 pt at 100% and 96 dpi gives
        // -MulDiv(900, 96, 7200) = -12.
        const int height = -MulDiv(points * m_textScale, m_dpi, 72 * 100);
        return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
    };
    m_captionFont.reset(font(8, FW_NORMAL));
    m_titleFont.reset(font(10, FW_SEMIBOLD));
    m_textFont.reset(font(9, FW_NORMAL));
    m_actionFont.reset(font(9, FW_SEMIBOLD));
}

int NotificationPopup::summarySize() const
{
    return popupSummarySide(m_dpi);
}

void NotificationPopup::showAt(int x, int y)
{
    if (m_window == nullptr)
        return;
    // The summary badge is a square of summarySize() whatever the measured geometry says.
    const int width = m_summary ? summarySize() : m_geometry.width;
    const int height = m_summary ? summarySize() : m_geometry.height;
    UINT flags = SWP_NOACTIVATE | SWP_SHOWWINDOW;
    // Only the first show sets the topmost z-order; later moves keep the current stacking.
    if (m_shownOnce)
        flags |= SWP_NOZORDER;
    SetWindowPos(m_window, HWND_TOPMOST, x, y, width, height, flags);
    UpdateWindow(m_window);
    placeProgressBar();
    // Only the first show in screen-reader mode takes the foreground and focus; later moves leave
    // the focus alone.
    if (!m_shownOnce && m_screenReader) {
        bringWindowToForeground(m_window);
        SetActiveWindow(m_window);
        if (m_field != nullptr)
            SetFocus(m_field);
    }
    m_shownOnce = true;
}

void NotificationPopup::showSummaryAt(int x, int y)
{
    // The first switch to summary mode repaints the window as the badge.
    if (!m_summary) {
        m_summary = true;
        InvalidateRect(m_window, nullptr, TRUE);
    }
    showAt(x, y);
}

void NotificationPopup::setContent(const char* title, const char* text, uint32_t severity)
{
    m_title = title;
    m_text = text;
    // The overlay icon is reloaded only when the severity actually changes.
    if (severity != m_severity) {
        m_severity = severity;
        loadOverlay();
    }
    renewAccessibleText();
    remeasure();
}

void NotificationPopup::setActions(const Action* actions, int count)
{
    // The count is clamped to 0 through kMaxActions, and slots past it are cleared. Labels are
    // copied into Strings, so the caller's buffers need not outlive the call.
    m_actionCount = std::clamp(count, 0, PopupMetrics::kMaxActions);
    for (int i = 0; i < PopupMetrics::kMaxActions; ++i) {
        const bool used = i < m_actionCount && actions != nullptr;
        m_actions[i].label = used ? actions[i].label : nullptr;
        m_actions[i].callback = used ? actions[i].callback : nullptr;
        m_actions[i].context = used ? actions[i].context : nullptr;
    }
    // Reset because old hot or pressed indexes may not match the new actions.
    m_hotAction = -1;
    m_pressedAction = -1;
    renewAccessibleText();
    remeasure();
}

void NotificationPopup::setProgress(int percent, bool marquee)
{
    // The first call makes room for the bar by remeasuring; later calls only update the bar and
    // the text.
    const bool first = !m_progress;
    m_progress = true;
    m_percent = std::clamp(percent, 0, 100);
    m_marquee = marquee;
    // The bar is created once, on first use, as a hidden child; placeProgressBar shows it.
    if (m_progressBar == nullptr && m_window != nullptr && progressClassReady())
        m_progressBar = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD, 0, 0, 0, 0, m_window, nullptr,
                                        programInstance(), nullptr);
    if (m_progressBar != nullptr) {
        // The marquee style must be set before the marquee is started.
        const LONG_PTR style = GetWindowLongPtrW(m_progressBar, GWL_STYLE);
        const LONG_PTR wanted = marquee ? style | PBS_MARQUEE : style & ~static_cast<LONG_PTR>(PBS_MARQUEE);
        if (wanted != style)
            SetWindowLongPtrW(m_progressBar, GWL_STYLE, wanted);
        if (marquee) {
            SendMessageW(m_progressBar, PBM_SETMARQUEE, TRUE, kMarqueeIntervalMs);
        } else {
            SendMessageW(m_progressBar, PBM_SETMARQUEE, FALSE, 0);
            // The range is set on every determinate call, and the position is the clamped percent.
            SendMessageW(m_progressBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
            SendMessageW(m_progressBar, PBM_SETPOS, static_cast<WPARAM>(m_percent), 0);
        }
    }
    renewAccessibleText();
    if (first)
        remeasure();
}

void NotificationPopup::setClosable(bool closable)
{
    m_closable = closable;
    // Clears the close button's hot and pressed state so a stale X is not drawn after the layout
    // changes.
    m_closeState = kCloseNormal;
    m_closePressed = false;
    remeasure();
}

void NotificationPopup::remeasure()
{
    measure();
    // The summary badge keeps its square size; only the full popup is resized.
    if (!m_summary)
        resizeInPlace();
    if (m_window != nullptr)
        InvalidateRect(m_window, nullptr, TRUE);
}

void NotificationPopup::resizeInPlace()
{
    if (m_window == nullptr)
        return;
    SetWindowPos(m_window, nullptr, 0, 0, m_geometry.width, m_geometry.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    placeProgressBar();
}

void NotificationPopup::placeProgressBar()
{
    if (m_progressBar == nullptr)
        return;
    // The bar is hidden in summary mode and when there is no progress.
    if (m_summary || !m_progress) {
        ShowWindow(m_progressBar, SW_HIDE);
        return;
    }
    const RECT& bar = m_geometry.progressBar;
    SetWindowPos(m_progressBar, nullptr, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

NotificationPopup::TextUpdate::TextUpdate(NotificationPopup& popup) : m_popup(popup)
{
    ++m_popup.m_textUpdates;
}

NotificationPopup::TextUpdate::~TextUpdate()
{
    // When the outermost TextUpdate ends, any renewal skipped during the batch is done once.
    if (--m_popup.m_textUpdates == 0 && m_popup.m_textStale)
        m_popup.renewAccessibleText();
}

void NotificationPopup::renewAccessibleText()
{
    if (!m_screenReader || m_window == nullptr)
        return;
    // While a TextUpdate lives, the renewal is only marked stale.
    if (m_textUpdates > 0) {
        m_textStale = true;
        return;
    }
    m_textStale = false;
    const char* labels[PopupMetrics::kMaxActions] = {};
    // Only the first m_actionCount labels are passed; the rest stay null.
    for (int i = 0; i < m_actionCount; ++i)
        labels[i] = m_actions[i].label.getValue();
    AccessibleProgress progress;
    progress.shown = m_progress;
    progress.percent = m_percent;
    progress.marquee = m_marquee;
    const String text =
        notificationAccessibleText(m_title.getValue(), m_text.getValue(), progress, labels, m_actionCount);
    const EncodedStr wide(text.getValue());
    // The window and the field get the same text, so both read alike.
    SetWindowTextW(m_window, wide.wideOrDefault(L""));
    if (m_field != nullptr)
        SetWindowTextW(m_field, wide.wideOrDefault(L""));
}

void NotificationPopup::endHover()
{
    // m_tracking is cleared before the hook runs, so repeated calls report the leave once per
    // hover.
    if (!m_tracking)
        return;
    m_tracking = false;
    if (m_window != nullptr) {
        // Cancels the pending leave tracking, so no WM_MOUSELEAVE follows for this hover.
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE | TME_CANCEL, m_window, 0};
        TrackMouseEvent(&track);
    }
    m_hotAction = -1;
    m_pressedAction = -1;
    m_closeState = kCloseNormal;
    m_closePressed = false;
    if (m_hover != nullptr)
        m_hover(m_context, false);
}

void NotificationPopup::hide()
{
    endHover();
    // The window is kept, so showAt can show it again.
    if (m_window != nullptr)
        ShowWindow(m_window, SW_HIDE);
}

void NotificationPopup::dismiss()
{
    // A popup without a window does nothing here, and its close callback never runs.
    if (m_window == nullptr)
        return;
    endHover();
    // The close callback runs after the hover ends and before the window is destroyed.
    if (m_close != nullptr)
        m_close(m_context);
    if (m_window != nullptr)
        DestroyWindow(m_window);
}
