/*
 * Tracks whether sensitive content is on the clipboard and drives the notice about it.
 * setSensitiveContentPresent records each change, refreshes the tray, posts or closes the notice
 * and rearms a reminder timer. The timer's handler repeats the notice every configured number of
 * minutes while the content stays and no sensitive dialog is open.
 */
#include "clipui/notices/Notices.h"

#include "clipui/MainSettings.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/NoticeTimers.h"
#include "clipui/tray/TrayState.h"

bool g_sensitivePresent = false;

namespace {

constexpr UINT kMinuteMs = 60000;

}

void setSensitiveContentPresent(bool present)
{
    // Calling again with the same state does nothing, so the notice and the timer are not posted
    // again.
    if (present == g_sensitivePresent)
        return;
    g_sensitivePresent = present;
    refreshTrayState();
    if (present)
        postNotice(kNoticeSensitiveContent, "Sensitive content detected",
                   "Quibo will not save this clipboard to its history. Other applications can still read it. Click "
                   "here for more information.");
    else
        closeNotice(kNoticeSensitiveContent);
    rearmSensitiveReminderTimer();
}

void rearmSensitiveReminderTimer()
{
    killNoticeTimer(kSensitiveReminderTimer);
    // An interval of 0 or less leaves the timer off; an interval of 5 gives 5 * 60000 = 300000 ms.
    if (g_sensitivePresent && g_settings.sensitiveremindinterval > 0)
        setNoticeTimer(kSensitiveReminderTimer, static_cast<UINT>(g_settings.sensitiveremindinterval) * kMinuteMs);
}

void onSensitiveReminderTimer()
{
    if (!g_sensitivePresent || g_sensitiveDialogOpen)
        return;
    postNotice(kNoticeSensitiveContent, "Clipboard still contains sensitive content",
               "Sensitive content is still on the system clipboard. Copy something else or clear it. Click here for "
               "options.");
}
