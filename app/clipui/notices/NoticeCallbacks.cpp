/*
 * Answers the notification manager for each notice kind: which action buttons it shows, what a
 * click on the notice or a button does, what dismissal records, and whether the notice still
 * applies. noticeActions builds the buttons with addAction. Where a kind has two buttons, both
 * share one callback that chooses by button index. Clicks mostly open the configuration dialog at
 * a page, or raise a configuration window that is already open instead of opening another.
 */
#include "clipui/notices/Notices.h"

#include "clipui/ClipboardUI.h"
#include "clipui/BoundClipboardUI.h"
#include "clipui/ConfigDialogSeam.h"
#include "clipui/MainSettings.h"
#include "clipui/about/DonationPrompt.h"
#include "clipui/about/WhatsNewNotice.h"
#include "clipui/SettingsRouting.h"
#include "clipui/PluginChanges.h"
#include "clipui/ShellNeighbours.h"
#include "clipui/hotkeyinput/HotkeyConflictDialog.h"
#include "clipui/notices/NoticeActions.h"
#include "clipui/notices/NoticeDialogs.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/NoticeNeighbours.h"
#include "clipui/notices/NoticeTimers.h"
#include "clipui/updates/AppUpdateCheck.h"
#include "clipui/updates/AppUpdateState.h"
#include "clipui/notices/WindowsClipboardHistory.h"
#include "clipui/MainWindowMessages.h"
#include "hotkeys/HotkeyList.h"

namespace {

constexpr int kSecurityPage = 5;
constexpr int kPluginsPage = 7;
constexpr int kUpdatesPage = 8;

void openConfigurationAt(int page)
{
    openConfigDialogAtPage(boundClipboardUI(), page);
}

// The "Configure" action of the update notices.
void openUpdateSettings()
{
    openConfigurationAt(kUpdatesPage);
}

// The configuration dialog, or a dialog it opened, already on screen.
HWND openConfigurationWindow()
{
    HWND open = configDialogWindow();
    return open != nullptr ? open : hotkeyConflictDialogWindow();
}

// An open configuration window is raised instead of opening the conflict dialog over it.
// g_noticeDialogDepth is raised for as long as the dialog runs. Settings are committed only when
// the dialog reports a change, and stale notices are dropped afterwards in either case.
void resolveHotkeyConflict()
{
    if (HWND open = openConfigurationWindow()) {
        bringWindowToFront(open);
        return;
    }
    ++g_noticeDialogDepth;
    const bool changed = showHotkeyConflictDialog();
    --g_noticeDialogDepth;
    if (changed)
        commitSettings();
    dropStaleNotices();
}

// Only the configuration dialog is checked here, not the hotkey-conflict dialog.
void openWindowsHistoryNotice()
{
    if (HWND open = configDialogWindow()) {
        bringWindowToFront(open);
        return;
    }
    runWindowsHistoryDialog();
}

// Action buttons: the index of the button chosen within its notice.
int appUpdateAction(void*, NotificationRecord*, int index)
{
    // Index 0 is the first button noticeActions added (Install); any other index opens the update
    // settings.
    if (index == 0)
        downloadAndRunAppUpdate();
    else
        openUpdateSettings();
    return 1;
}

int pluginUpdatesAction(void*, NotificationRecord*, int index)
{
    if (index == 0)
        startPluginUpdateDownloads();
    else
        openUpdateSettings();
    return 1;
}

int pluginChangesAction(void*, NotificationRecord*, int index)
{
    if (index == 0)
        retryPluginChanges();
    else
        discardPluginChanges();
    return 1;
}

int donationAction(void*, NotificationRecord*, int index)
{
    // The result is whatever the chosen donation call returns.
    return index == 0 ? openDonationPage() : acknowledgeDonation();
}

int pluginBrowserAction(void*, NotificationRecord*, int)
{
    openConfigurationAt(kPluginsPage);
    return 1;
}

int whatsNewAction(void*, NotificationRecord*, int)
{
    return openWhatsNewPage();
}

// The notice stays while a plug-in could not be queued, listing only those:
// its Remove is the way to try again.
int outdatedPluginsAction(void*, NotificationRecord*, int)
{
    // Returns 1 when no outdated plug-in is left after removal. Otherwise it posts the notice
    // again for those that remain and returns 0.
    removeOutdatedPlugins();
    if (outdatedPluginCount() == 0)
        return 1;
    postOutdatedPluginsNotice();
    return 0;
}

// Fills slot count and returns count + 1, so nested calls add buttons in order: the inner call
// fills slot 0 and the outer call slot 1. noticeActions adds at most two buttons.
int addAction(NotificationAction* actions, int count, const char* label, NotificationActionCallback callback)
{
    actions[count].label = label;
    actions[count].callback = callback;
    actions[count].context = nullptr;
    return count + 1;
}

}

int noticeActions(int kind, NotificationAction* actions)
{
    switch (kind) {
    case kNoticeDonation:
        return addAction(actions, addAction(actions, 0, "Donate", donationAction), "I already donated", donationAction);
    case kNoticeAppUpdate:
        return addAction(actions, addAction(actions, 0, "Install", appUpdateAction), "Configure", appUpdateAction);
    case kNoticePluginUpdates:
        return addAction(actions, addAction(actions, 0, "Update all", pluginUpdatesAction), "Configure",
                         pluginUpdatesAction);
    // Labels follow whether the last plug-in change failed: Retry and Discard after a failure,
    // Resume and Cancel otherwise.
    case kNoticePluginChanges: {
        const bool failed = lastPluginChangeFailed();
        return addAction(actions, addAction(actions, 0, failed ? "Retry" : "Resume", pluginChangesAction),
                         failed ? "Discard" : "Cancel", pluginChangesAction);
    }
    case kNoticeIncompatiblePlugins:
        return addAction(actions, 0, "Open Plugin Browser", pluginBrowserAction);
    case kNoticeUpdated:
        return addAction(actions, 0, "See New Features", whatsNewAction);
    case kNoticeOutdatedPlugins:
        return addAction(actions, 0, "Remove", outdatedPluginsAction);
    default:
        return 0;
    }
}

// Whether the notice closes comes from the kind's closesOnClick, not from what the click did.
// Kinds with no case here only get that answer.
bool onNoticeClicked(int kind)
{
    switch (kind) {
    case kNoticeWindowsHistory:
        openWindowsHistoryNotice();
        break;
    case kNoticeHotkeyConflict:
        resolveHotkeyConflict();
        break;
    case kNoticeSensitiveContent:
        openSensitiveContentDialog();
        break;
    case kNoticeFilteringDisabled:
        openConfigurationAt(kSecurityPage);
        break;
    case kNoticeAppUpdate:
    case kNoticePluginUpdates:
        openConfigurationAt(kUpdatesPage);
        break;
    case kNoticeIncompatiblePlugins:
        openConfigurationAt(kPluginsPage);
        break;
    default:
        break;
    }
    return noticeKindInfo(kind).closesOnClick;
}

// Dismissal acknowledges the two update kinds and forgets the What's New notice. For every kind,
// the flush timer is set again.
void onNoticeDismissed(int kind)
{
    if (kind == kNoticeAppUpdate)
        acknowledgeAppUpdate();
    else if (kind == kNoticePluginUpdates)
        acknowledgePluginUpdates();
    else if (kind == kNoticeUpdated)
        forgetWhatsNewNotice();
    setNoticeTimer(kNoticeFlushTimer, kNoticeFlushDelayMs);
}

// Kinds not listed count as relevant.
bool isNoticeRelevant(int kind)
{
    switch (kind) {
    case kNoticeWindowsHistory:
        return g_settings.historynotice_dontask == 0 && isWindowsClipboardHistoryOn();
    case kNoticeHotkeyConflict:
        return hasUnacknowledgedHotkeyConflict(hotkeyList());
    case kNoticeSensitiveContent:
        return g_sensitivePresent;
    case kNoticeFilteringDisabled:
        return g_settings.ignoresensitive == 0;
    case kNoticeDonation:
        return g_settings.donatedismissed == 0;
    case kNoticeAppUpdate:
        return isAppUpdateAvailable();
    case kNoticePluginUpdates:
        return unnotifiedPluginUpdateCount() > 0;
    case kNoticePluginChanges:
        return hasPendingPluginChanges();
    case kNoticeIncompatiblePlugins:
        return rejectedPluginCount() > 0;
    case kNoticeUpdated:
        return isWhatsNewNoticeDue();
    case kNoticeOutdatedPlugins:
        return outdatedPluginCount() > 0;
    default:
        return true;
    }
}
