/*
 * Posts the warnings due at start-up and closes those that no longer apply. Each one-off warning
 * has a bit in g_noticeRaised, set before it is posted, so it appears once per run.
 * reenableDismissedNotices clears those bits together with the stored "don't ask" settings and
 * acknowledgements. postStartupWarnings does nothing while the welcome dialog is pending.
 */
#include "clipui/notices/Notices.h"

#include "api/service/ServiceLookup.h"
#include "clipui/MainSettings.h"
#include "clipui/ConfigDialogSeam.h"
#include "clipui/ShellNeighbours.h"
#include "clipui/about/WhatsNewNotice.h"
#include "clipui/SettingsRouting.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/NoticeNeighbours.h"
#include "clipui/notices/WindowsClipboardHistory.h"
#include "hotkeys/HotkeyList.h"
#include "hotkeys/HotkeySettings.h"

#include <cstdio>

namespace {

// Told to every plug-in component when the user re-enables the dismissed
// notices, so that it may forget its own.
constexpr int kComponentReenableNotices = 100;

void postIncompatiblePluginsNotice(int count)
{
    // A count of 1 gives "1 plugin ... plugin", and 3 gives "3 plugins ... plugins"; snprintf
    // truncates longer text to fit the buffers.
    const char* plural = count == 1 ? "" : "s";
    char title[128];
    char text[192];
    std::snprintf(title, sizeof(title), "%d plugin%s could not load due to an incompatible version", count, plural);
    std::snprintf(text, sizeof(text), "Open the Plugins page to update the affected plugin%s or Quibo.", plural);
    postNotice(kNoticeIncompatiblePlugins, title, text);
}

}

void postStartupWarnings()
{
    if (isWelcomeDialogPending())
        return;
    // Posted only while ignoresensitive is 0; dropStaleNotices closes it once the setting becomes
    // non-zero.
    if ((g_noticeRaised & kRaisedFilteringDisabled) == 0 && g_settings.ignoresensitive == 0) {
        g_noticeRaised |= kRaisedFilteringDisabled;
        postNotice(kNoticeFilteringDisabled, "Sensitive content filtering is disabled",
                   "Passwords and API keys you copy may be saved to Quibo history, which can leave you at risk. You "
                   "can re-enable filtering in Configure, Security/Privacy.");
    }
    const int rejected = rejectedPluginCount();
    if ((g_noticeRaised & kRaisedIncompatiblePlugins) == 0 && rejected > 0) {
        g_noticeRaised |= kRaisedIncompatiblePlugins;
        postIncompatiblePluginsNotice(rejected);
    }
    // The hotkey conflict notice has no raised bit and is refreshed on every call.
    refreshHotkeyConflictNotice();
    if ((g_noticeRaised & kRaisedWindowsHistory) == 0 && g_settings.historynotice_dontask == 0 &&
        isWindowsClipboardHistoryOn()) {
        g_noticeRaised |= kRaisedWindowsHistory;
        postNotice(kNoticeWindowsHistory, "Windows clipboard history is also enabled",
                   "Windows and Quibo are both keeping a copy of everything you copy. Click here for details and the "
                   "option to turn the Windows one off.");
    }
}

void postOutdatedPluginsNotice()
{
    const int outdated = outdatedPluginCount();
    if (outdated > 0)
        postNotice(kNoticeOutdatedPlugins, outdated == 1 ? "Outdated plugin found" : "Outdated plugins found",
                   outdatedPluginText());
}

void dropStaleNotices()
{
    // Without a notification manager no notice can be open, so there is nothing to close.
    if (g_notificationManager == nullptr)
        return;
    if (g_settings.ignoresensitive != 0)
        closeNotice(kNoticeFilteringDisabled);
    if (!g_sensitivePresent)
        closeNotice(kNoticeSensitiveContent);
    if (!isWhatsNewNoticeDue())
        closeNotice(kNoticeUpdated);
    // Hotkey conflicts are re-evaluated only while the configuration dialog is not open.
    if (configDialogWindow() == nullptr)
        refreshHotkeyConflictNotice();
}

void reenableDismissedNotices()
{
    MainSettings& s = g_settings;
    // Every conflict acknowledgement and "don't ask" flag is cleared so the notices and
    // confirmations can show again. Zeroing g_noticeRaised lets postStartupWarnings raise its
    // warnings once more.
    for (int& acked : s.hotkey_conflict_acked)
        acked = 0;
    s.hotkeynums_conflict_acked = 0;
    clearHotkeySettingAcknowledgements();
    clearHotkeyAcknowledgements(hotkeyList());
    s.warned = 0;
    s.historynotice_dontask = 0;
    s.sensitive_disable_confirm_dontask = 0;
    s.clearonlock_confirm_dontask = 0;
    s.hidefromcapture_confirm_dontask = 0;
    g_noticeRaised = 0;
    broadcastComponentCode(kComponentReenableNotices);
    // Components are told before the cleared values are committed to the settings.
    commitSettings();
}
