/*
 * Tests the notice queue against a live main window. Notices show at once unless a notice dialog
 * or the sensitive dialog is open, the screen is full, or quiet time holds them; held notices wait
 * in a queue. A flush timer empties that queue, and the recorded timer sink reports the timer's
 * delay instead of running it. Each test sets globals such as g_noticeDialogDepth, s_quiet or
 * g_settings, then calls postNotice, showNotification, flushNoticeQueue, or sends WM_TIMER to
 * g_hwnd. It then checks the queue count, the records in g_notificationManager and the recorded
 * delays. The fixture starts the UI first, since every test here needs the notification manager.
 */
#include "NoticeTestSupport.h"

#include "clipui/MainSettings.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/Notices.h"

#include <string>

namespace {

class NoticeQueue : public ShellNoticeTest
{
protected:
    void SetUp() override
    {
        ShellNoticeTest::SetUp();
        // Each test needs the notification manager, so the assertion ends the test early if
        // starting the UI left none.
        startUi();
        ASSERT_NE(g_notificationManager, nullptr);
    }

    // Passes null for the title so only the text is fetched, then copies it out as a std::string.
    static std::string queuedText(int index)
    {
        String text;
        queuedNoticeAt(index, nullptr, &text);
        return text.getValueSafe();
    }
};

// One row of the kind table: the severity the kind shows with, whether it stays until dismissed,
// its queue priority and whether a click closes it.
struct KindCase
{
    int kind;
    uint32_t severity;
    bool stays;
    int priority;
    bool closesOnClick;
};

} // namespace

TEST_F(NoticeQueue, KindsBehaveAsTheirRowSays)
{
    // The priority equals the kind for kinds 1, 3, 4, 5, 6 and 42, while the others fall to 1 or
    // 3. For example, kind 7 is severity 0, stays, has priority 1 and ignores a click.
    const KindCase cases[] = {
        {1, 0, false, 1, true},   {3, 1, false, 3, true},  {4, 1, true, 4, false},  {5, 2, true, 5, false},
        {6, 2, true, 6, false},   {7, 0, true, 1, false},  {8, 4, false, 1, true},  {9, 0, true, 3, false},
        {10, 0, true, 3, false},  {11, 0, true, 3, false}, {12, 3, false, 1, true}, {13, 1, false, 1, true},
        {14, 1, true, 1, true},   {15, 5, true, 1, false}, {16, 1, true, 1, false}, {42, 0, false, 42, true},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const NoticeKindInfo info = noticeKindInfo(c.kind);
        EXPECT_EQ(info.severity, c.severity);
        EXPECT_EQ(info.staysUntilDismissed, c.stays);
        // noticePriority takes a notification id, so the kind is passed as an unsigned id.
        EXPECT_EQ(noticePriority(static_cast<uint32_t>(c.kind)), c.priority);
        EXPECT_EQ(info.closesOnClick, c.closesOnClick);
    }
    // Records made by showNotification, whose ids start at kFirstNotificationId, rank at priority
    // 2.
    EXPECT_EQ(noticePriority(kFirstNotificationId), 2);

    // Kinds whose click does nothing else answer only whether they close; a
    // dismissal asks the queue to flush.
    for (int kind : {1, 7, 8, 11, 12, 13, 15, 16, 42}) {
        SCOPED_TRACE(kind);
        // Forgets earlier timers so the flush timer checked below can only come from this kind's
        // dismissal.
        timers.running.clear();
        EXPECT_EQ(onNoticeClicked(kind), noticeKindInfo(kind).closesOnClick);
        onNoticeDismissed(kind);
        // A dismissal frees room, so the flush is armed for one second later.
        EXPECT_EQ(timers.delay(kNoticeFlushTimer), 1000);
    }
}

TEST_F(NoticeQueue, ANoticeShowsAtOnceWithItsKindAndActions)
{
    // Nothing holds notices back yet, so the record appears in the manager without waiting in the
    // queue.
    postNotice(kNoticeRecovered, "Recovered", "three");
    NotificationRecord* plain = g_notificationManager->find(kNoticeRecovered);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->kind, static_cast<uint32_t>(kNotificationPlain));
    EXPECT_EQ(plain->severity, 0u);

    // The action label is built from the kind, not from the posted text "Open".
    postNotice(kNoticeIncompatiblePlugins, "1 plugin", "Open");
    NotificationRecord* staying = g_notificationManager->find(kNoticeIncompatiblePlugins);
    ASSERT_NE(staying, nullptr);
    EXPECT_EQ(staying->kind, static_cast<uint32_t>(kNotificationCollapsible));
    ASSERT_EQ(staying->actionCount, 1);
    EXPECT_STREQ(staying->actions[0].label.getValue(), "Open Plugin Browser");
    EXPECT_EQ(queuedNoticeCount(), 0);
}

TEST_F(NoticeQueue, AKindPostedTwiceWhileADialogIsOpenWaitsOnceWithTheSecondText)
{
    // A depth of one stands for one open notice dialog, which makes every post wait in the queue.
    g_noticeDialogDepth = 1;
    postNotice(kNoticeSensitiveContent, "first", "first text");
    postNotice(kNoticeSensitiveContent, "second", "second text");
    // The second post of the same kind replaces the waiting entry instead of adding one, so its
    // title and text win.
    ASSERT_EQ(queuedNoticeCount(), 1);
    String title;
    EXPECT_EQ(queuedNoticeAt(0, &title, nullptr), static_cast<uint32_t>(kNoticeSensitiveContent));
    EXPECT_STREQ(title.getValue(), "second");
    EXPECT_EQ(queuedText(0), "second text");
    // Queuing a notice arms the flush one second out, yet nothing reaches the screen.
    EXPECT_EQ(timers.delay(kNoticeFlushTimer), 1000);
    EXPECT_FALSE(g_notificationManager->exists(kNoticeSensitiveContent));

    // While the dialog stays open the flush only waits.
    SendMessageW(g_hwnd, WM_TIMER, kNoticeFlushTimer, 0);
    EXPECT_EQ(queuedNoticeCount(), 1);
    // A flush that finds the dialog still open keeps the entry and re-arms itself at the
    // two-second retry delay.
    EXPECT_EQ(timers.delay(kNoticeFlushTimer), 2000);
}

TEST_F(NoticeQueue, NinePlainNoticesWhileTheSensitiveDialogIsOpenKeepEight)
{
    // An open sensitive dialog also holds notices, but without raising g_noticeDialogDepth.
    g_sensitiveDialogOpen = true;
    for (int i = 0; i < 9; ++i)
        postNotice(kNoticeRecovered, "Recovered", std::to_string(i).c_str());
    // The queue caps at eight. Index 7 holding "7" shows the first eight posts kept in order and
    // the ninth, "8", dropped.
    ASSERT_EQ(queuedNoticeCount(), 8);
    EXPECT_EQ(queuedText(7), "7");
    // showNotification records count against the same eight.
    EXPECT_EQ(showNotification("plug-in", "text", 1, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(g_nextNotificationId, kFirstNotificationId);
}

TEST_F(NoticeQueue, AFullScreenHoldsPlainNoticesButShowsAnUpdateOfALiveOne)
{
    // Three notices fill the screen, as isFull confirms.
    for (int kind : {20, 21, 22})
        postNotice(kind, "on screen", "first");
    ASSERT_TRUE(g_notificationManager->isFull());

    g_noticeDialogDepth = 1;
    for (int kind : {23, 24, 25})
        postNotice(kind, "waiting", "queued");
    // An update to kind 21, already on screen, also waits while the dialog is open, which makes
    // four queued entries.
    postNotice(21, "on screen", "updated");
    ASSERT_EQ(queuedNoticeCount(), 4);
    g_noticeDialogDepth = 0;

    // With the dialog closed the flush applies the update to the live notice even on a full
    // screen, while 23 to 25 keep waiting and the flush retries in two seconds.
    SendMessageW(g_hwnd, WM_TIMER, kNoticeFlushTimer, 0);
    EXPECT_EQ(liveNoticeText(21), "updated");
    EXPECT_EQ(queuedNoticeCount(), 3);
    for (int kind : {23, 24, 25})
        EXPECT_FALSE(g_notificationManager->exists(static_cast<uint32_t>(kind)));
    EXPECT_EQ(timers.delay(kNoticeFlushTimer), 2000);

    // Once room is made the highest priority goes first.
    g_notificationManager->close(20);
    SendMessageW(g_hwnd, WM_TIMER, kNoticeFlushTimer, 0);
    EXPECT_TRUE(g_notificationManager->exists(25));
    EXPECT_EQ(queuedNoticeCount(), 2);
}

TEST_F(NoticeQueue, ANoticeThatCannotShowIsRetriedAfterTwoSeconds)
{
    NotificationManager* manager = g_notificationManager;
    // Without a manager nothing can show, so the post lands in the queue.
    g_notificationManager = nullptr;
    postNotice(kNoticeCorrupt, "Clipboard history damaged", "2 entries");
    EXPECT_EQ(queuedNoticeCount(), 1);
    // showNotification reports failure as id 0 when there is no manager.
    EXPECT_EQ(showNotification("title", "text", 0, nullptr, nullptr, nullptr), 0u);

    // A flush with no manager keeps the entry and re-arms at the two-second retry.
    flushNoticeQueue();
    EXPECT_EQ(queuedNoticeCount(), 1);
    EXPECT_EQ(timers.delay(kNoticeFlushTimer), 2000);

    g_notificationManager = manager;
    // Once the manager is back, the timer shows the entry, empties the queue and kills the flush
    // timer, which then reads -1.
    SendMessageW(g_hwnd, WM_TIMER, kNoticeFlushTimer, 0);
    EXPECT_EQ(liveNoticeText(kNoticeCorrupt), "2 entries");
    EXPECT_EQ(queuedNoticeCount(), 0);
    EXPECT_EQ(timers.delay(kNoticeFlushTimer), -1);
}

TEST_F(NoticeQueue, AQueuedNoticeThatNoLongerAppliesIsDroppedAtTheFlush)
{
    // The filtering-disabled notice applies only while ignoresensitive is 0. Turning it on before
    // the flush makes the queued notice stale, so the flush drops it and still shows the plain
    // one.
    g_settings.ignoresensitive = 0;
    g_noticeDialogDepth = 1;
    postNotice(kNoticeFilteringDisabled, "Sensitive content filtering is disabled", "text");
    postNotice(kNoticeRecovered, "Recovered", "kept");
    g_settings.ignoresensitive = 1;
    g_noticeDialogDepth = 0;

    flushNoticeQueue();
    EXPECT_FALSE(g_notificationManager->exists(kNoticeFilteringDisabled));
    EXPECT_EQ(liveNoticeText(kNoticeRecovered), "kept");
    EXPECT_EQ(queuedNoticeCount(), 0);
}

TEST_F(NoticeQueue, QuietTimeHoldsNoticesBackButNotSevereOnes)
{
    // In quiet time a notice that is raised again later is not kept. Its bit is cleared from
    // g_noticeRaised, g_quietWaiting is set, and the quiet timer polls every three seconds.
    s_quiet = true;
    g_noticeRaised = kRaisedFilteringDisabled | kRaisedWindowsHistory;
    postNotice(kNoticeWindowsHistory, "Windows clipboard history is also enabled", "text");
    EXPECT_FALSE(g_notificationManager->exists(kNoticeWindowsHistory));
    EXPECT_EQ(queuedNoticeCount(), 0);
    // Raised again once quiet time ends.
    EXPECT_EQ(g_noticeRaised, static_cast<uint32_t>(kRaisedFilteringDisabled));
    EXPECT_TRUE(g_quietWaiting);
    EXPECT_EQ(timers.delay(kQuietWaitTimer), 3000);
    // Plug-in notifications are refused with id 0 during quiet time.
    EXPECT_EQ(showNotification("plug-in", "text", 1, nullptr, nullptr, nullptr), 0u);

    // A severe notice skips the quiet-time hold and shows at once.
    postNotice(kNoticeSensitiveContent, "Sensitive content detected", "severe");
    EXPECT_EQ(liveNoticeText(kNoticeSensitiveContent), "severe");

    // With "respect_focus" off nothing waits.
    g_settings.respect_focus = 0;
    postNotice(kNoticeRecovered, "Recovered", "shown");
    EXPECT_EQ(liveNoticeText(kNoticeRecovered), "shown");
}

TEST_F(NoticeQueue, NoticesThatWouldNotComeAgainWaitOutQuietTime)
{
    // Corrupt and not-loaded notices are raised only once, so quiet time queues them instead of
    // dropping them.
    s_quiet = true;
    postNotice(kNoticeCorrupt, "Clipboard history damaged", "1 entry");
    postNotice(kNoticeNotLoaded, "Clipboard history load failure", "2 entries");
    EXPECT_FALSE(g_notificationManager->exists(kNoticeCorrupt));
    EXPECT_EQ(queuedNoticeCount(), 2);
    EXPECT_EQ(timers.delay(kQuietWaitTimer), 3000);

    // While still quiet, neither a flush nor the quiet timer releases them, and the quiet timer
    // re-arms at three seconds.
    flushNoticeQueue();
    SendMessageW(g_hwnd, WM_TIMER, kQuietWaitTimer, 0);
    EXPECT_EQ(queuedNoticeCount(), 2);
    EXPECT_EQ(timers.delay(kQuietWaitTimer), 3000);

    // When quiet time ends, the next quiet tick clears g_quietWaiting, kills its timer and shows
    // both held notices.
    s_quiet = false;
    SendMessageW(g_hwnd, WM_TIMER, kQuietWaitTimer, 0);
    EXPECT_FALSE(g_quietWaiting);
    EXPECT_EQ(timers.delay(kQuietWaitTimer), -1);
    EXPECT_EQ(liveNoticeText(kNoticeCorrupt), "1 entry");
    EXPECT_EQ(liveNoticeText(kNoticeNotLoaded), "2 entries");
    EXPECT_EQ(queuedNoticeCount(), 0);
}

TEST_F(NoticeQueue, NotificationsTakeIdsFromAThousandAndCloseByIdInTheQueueToo)
{
    // A severity of 7 still yields a plain record with severity 0, while severity 2 below yields a
    // collapsible one. Ids count up by one from kFirstNotificationId.
    const uint32_t first = showNotification("first", "text", 7, nullptr, nullptr, nullptr);
    EXPECT_EQ(first, kFirstNotificationId);
    NotificationRecord* record = g_notificationManager->find(first);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->severity, 0u);
    EXPECT_EQ(record->kind, static_cast<uint32_t>(kNotificationPlain));
    // A null text is accepted.
    const uint32_t severe = showNotification("severe", nullptr, 2, nullptr, nullptr, nullptr);
    EXPECT_EQ(severe, kFirstNotificationId + 1);
    EXPECT_EQ(g_notificationManager->find(severe)->kind, static_cast<uint32_t>(kNotificationCollapsible));

    g_noticeDialogDepth = 1;
    // A queued showNotification still hands out an id, and closeNotice with that id removes the
    // entry from the queue, leaving only the posted notice.
    const uint32_t queued = showNotification("queued", "text", 1, nullptr, nullptr, nullptr);
    postNotice(kNoticeRecovered, "Recovered", "text");
    EXPECT_EQ(queuedNoticeCount(), 2);
    closeNotice(queued);
    EXPECT_EQ(queuedNoticeCount(), 1);
    // closeNotice on a shown id closes the live record.
    closeNotice(first);
    EXPECT_FALSE(g_notificationManager->exists(first));
}

TEST_F(NoticeQueue, TheEndOfTheShellForgetsQueuedNoticesAndStopsTheTimers)
{
    g_noticeDialogDepth = 1;
    // stopUi empties the queue and clears the hotkey-conflict bit of the queued notice. It leaves
    // the Windows history bit, which nothing posted, and kills both timers.
    g_noticeRaised = kRaisedHotkeyConflict | kRaisedWindowsHistory;
    postNotice(kNoticeHotkeyConflict, "Hotkey conflict detected", "text");
    s_quiet = true;
    postNotice(kNoticeCorrupt, "damaged", "text");
    ASSERT_EQ(timers.delay(kQuietWaitTimer), 3000);

    stopUi();
    EXPECT_EQ(queuedNoticeCount(), 0);
    EXPECT_EQ(g_noticeRaised, static_cast<uint32_t>(kRaisedWindowsHistory));
    EXPECT_EQ(timers.delay(kNoticeFlushTimer), -1);
    EXPECT_EQ(timers.delay(kQuietWaitTimer), -1);
}

TEST_F(NoticeQueue, ProgressNotificationsRunWithACancelAction)
{
    // A progress notification comes with one Cancel action, and its id comes from the same counter
    // as other notifications.
    const uint32_t id = showProgressNotification("Exporting", "Starting", -1, [](void*, NotificationRecord*, int) { return 1; },
                                                 nullptr);
    ASSERT_GE(id, kFirstNotificationId);
    NotificationRecord* record = g_notificationManager->find(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, static_cast<uint32_t>(kNotificationProgress));
    ASSERT_EQ(record->actionCount, 1);
    EXPECT_STREQ(record->actions[0].label.getValue(), "Cancel");
    // Updating replaces the text. Actions can be added and then all cleared.
    updateProgressNotification(id, "Half", 50);
    EXPECT_STREQ(g_notificationManager->find(id)->text.getValue(), "Half");
    EXPECT_TRUE(addProgressNotificationAction(id, "Open", [](void*, NotificationRecord*, int) { return 1; }, nullptr));
    EXPECT_EQ(g_notificationManager->find(id)->actionCount, 2);
    clearProgressNotificationActions(id);
    EXPECT_EQ(g_notificationManager->find(id)->actionCount, 0);

    // The history's jobs reach them through the capture services, with a
    // Cancel of their own that goes with the button.
    bool cancelled = false;
    // The services' notice takes the next id after the one above. Its Cancel action forwards to
    // the job's callback with the job's context.
    const int job = services.showProgressNotice(
        "Importing", "Reading", 10, [](void* context) { *static_cast<bool*>(context) = true; }, &cancelled);
    ASSERT_EQ(job, static_cast<int>(id + 1));
    NotificationRecord* jobRecord = g_notificationManager->find(static_cast<uint32_t>(job));
    ASSERT_EQ(jobRecord->actionCount, 1);
    // The action returns 0 after calling the job's cancel, which sets the flag through its
    // context.
    EXPECT_EQ(jobRecord->actions[0].callback(jobRecord->actions[0].context, jobRecord, 0), 0);
    EXPECT_TRUE(cancelled);
    services.updateProgressNotice(job, "Done", 100);
    EXPECT_STREQ(jobRecord->text.getValue(), "Done");
    services.clearProgressNoticeActions(job);
    EXPECT_EQ(jobRecord->actionCount, 0);
    // Without a cancel callback the services add no action.
    const int plain = services.showProgressNotice("Exporting", "Writing", -1, nullptr, nullptr);
    ASSERT_NE(plain, 0);
    EXPECT_EQ(g_notificationManager->find(static_cast<uint32_t>(plain))->actionCount, 0);
    // closeNotice through the services closes both records.
    services.closeNotice(job);
    services.closeNotice(plain);
    EXPECT_FALSE(g_notificationManager->exists(static_cast<uint32_t>(job)));
    EXPECT_FALSE(g_notificationManager->exists(static_cast<uint32_t>(plain)));
}
