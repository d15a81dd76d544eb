/*
 * Edits the notice and reminder settings in the working copy: three check boxes, the reminder
 * interval, the notice corner and the monitor, plus two buttons. Combo rows map to values by index
 * through kReminderIntervals, kNoticeCornerLabels and monitorChoiceName. The turn-on-detection
 * button sets ignoresensitive and hides itself. The re-enable button changes the live settings at
 * once, then copies the cleared values into the working copy. Messages go through pageMessage,
 * with no step for showing applied values.
 */
#include "clipui/MessageBoxSink.h"
#include "clipui/ReminderIntervals.h"
#include "clipui/notices/NoticePlacement.h"
#include "clipui/notices/Notices.h"
#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigPageIds.h"
#include "dialogs/config/PageControls.h"

namespace {

constexpr const char* kNoticeCornerLabels[] = {"Bottom-right", "Bottom-left", "Top-right", "Top-left"};
// Derived from the label array, so it is 4 and a stored corner is valid from 0 to 3.
constexpr int kNoticeCornerCount = static_cast<int>(sizeof(kNoticeCornerLabels) / sizeof(kNoticeCornerLabels[0]));

// The reminder fires only while detection is on.
void showDetectionState(HWND page, bool detecting)
{
    enableItems(page, {IDC_REMINDER_INTERVAL}, detecting);
    // The button shows only while detection is off.
    showItems(page, {IDC_TURN_ON_DETECTION}, !detecting);
}

void fillNotificationsPage(HWND page)
{
    const MainSettings& s = workingSettings();
    // Inverted: the box is ticked when historynotice_dontask is 0.
    tick(page, IDC_WINDOWS_HISTORY_NOTICE, s.historynotice_dontask == 0);
    tick(page, IDC_SCREEN_READER_MODE, s.notif_screenreader != 0);
    tick(page, IDC_RESPECT_FOCUS, s.respect_focus != 0);
    HWND intervals = GetDlgItem(page, IDC_REMINDER_INTERVAL);
    for (const ReminderInterval& interval : kReminderIntervals)
        addComboRow(intervals, interval.label);
    // reminderIntervalRow maps the stored minutes back to a row of kReminderIntervals.
    SendMessageW(intervals, CB_SETCURSEL, static_cast<WPARAM>(reminderIntervalRow(s.sensitiveremindinterval)), 0);
    showDetectionState(page, s.ignoresensitive != 0);
    HWND corners = GetDlgItem(page, IDC_NOTICE_CORNER);
    for (const char* label : kNoticeCornerLabels)
        addComboRow(corners, label);
    // A stored corner out of range, say 7, shows as row 0, Bottom-right. The setting itself stays
    // 7 until the user picks a row.
    const int corner = s.notif_corner >= 0 && s.notif_corner < kNoticeCornerCount ? s.notif_corner : 0;
    SendMessageW(corners, CB_SETCURSEL, static_cast<WPARAM>(corner), 0);
    fillMonitorCombo(GetDlgItem(page, IDC_NOTICE_MONITOR), s.notif_monitor.getValue());
}

// Re-enabling acts on the settings at once, not at OK. The working copy
// then holds the cleared values too, so that OK or Apply does not write the
// old ones back and the confirmations ask again within this opening.
void reenablePrompts(HWND page)
{
    const int answer = showMessageBox(pageOwner(page),
                                      "Re-enable all notices and confirmations you previously dismissed (including "
                                      "hotkey-conflict warnings)?\n\nThis takes effect immediately.",
                                      "Quibo", MB_YESNO | MB_ICONQUESTION);
    // Any answer other than Yes changes nothing.
    if (answer != IDYES)
        return;
    reenableDismissedNotices();
    MainSettings& s = workingSettings();
    // These values are copied from g_settings after reenableDismissedNotices has cleared them
    // there.
    s.historynotice_dontask = g_settings.historynotice_dontask;
    s.sensitive_disable_confirm_dontask = g_settings.sensitive_disable_confirm_dontask;
    s.clearonlock_confirm_dontask = g_settings.clearonlock_confirm_dontask;
    s.hidefromcapture_confirm_dontask = g_settings.hidefromcapture_confirm_dontask;
    // Of the copied values, only this one has a control on the page.
    tick(page, IDC_WINDOWS_HISTORY_NOTICE, s.historynotice_dontask == 0);
}

bool onSelection(HWND page, int id)
{
    const int row = comboSelection(page, id);
    if (row < 0)
        return false;
    MainSettings& s = workingSettings();
    switch (id) {
    case IDC_REMINDER_INTERVAL:
        // Guards the index into kReminderIntervals against rows beyond the table.
        if (row >= kReminderIntervalCount)
            return false;
        s.sensitiveremindinterval = kReminderIntervals[row].minutes;
        return true;
    case IDC_NOTICE_CORNER:
        // The row index is stored as the corner, matching the order of kNoticeCornerLabels.
        s.notif_corner = row;
        return true;
    case IDC_NOTICE_MONITOR:
        s.notif_monitor = monitorChoiceName(row);
        return true;
    default:
        return false;
    }
}

// True when the command changed the working copy.
bool onNotificationsCommand(HWND page, int id, int code, HWND)
{
    // Selection changes from all three combos go to onSelection.
    if (code == CBN_SELCHANGE)
        return onSelection(page, id);
    if (code != BN_CLICKED)
        return false;
    MainSettings& s = workingSettings();
    switch (id) {
    case IDC_WINDOWS_HISTORY_NOTICE:
        // Inverted, as in fillNotificationsPage: ticked stores 0.
        s.historynotice_dontask = isTicked(page, id) ? 0 : 1;
        return true;
    case IDC_SCREEN_READER_MODE:
        s.notif_screenreader = isTicked(page, id) ? 1 : 0;
        return true;
    case IDC_RESPECT_FOCUS:
        s.respect_focus = isTicked(page, id) ? 1 : 0;
        return true;
    case IDC_TURN_ON_DETECTION: {
        HWND button = GetDlgItem(page, IDC_TURN_ON_DETECTION);
        s.ignoresensitive = 1;
        showDetectionState(page, true);
        // The button hides itself: the keyboard goes on at the interval it
        // enabled.
        if (GetFocus() == button)
            SendMessageW(pageOwner(page), WM_NEXTDLGCTL,
                         reinterpret_cast<WPARAM>(GetDlgItem(page, IDC_REMINDER_INTERVAL)), TRUE);
        return true;
    }
    case IDC_REENABLE_PROMPTS:
        reenablePrompts(page);
        // False even though the copy changed: those keys now equal g_settings, so the dialog is
        // not marked changed for them.
        return false;
    default:
        return false;
    }
}

}

INT_PTR CALLBACK notificationsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    static constexpr PageBehaviour kBehaviour = {fillNotificationsPage, onNotificationsCommand, nullptr};
    return pageMessage(kBehaviour, page, message, wParam, lParam);
}
