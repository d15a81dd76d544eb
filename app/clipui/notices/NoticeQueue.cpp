/*
 * Shows notices and notifications through the notification manager, or keeps them as PendingNotice
 * records when a notice dialog is open, the queue is not empty, quiet time holds them back or the
 * manager refuses them. postNotice and showNotification show a record at once only when the queue
 * is empty, so order is kept. Every other record goes through queueRecord, which arms the flush
 * timer. flushNoticeQueue then repeatedly takes the best candidate and either shows it, drops it,
 * or puts it back at the front and schedules a retry. Quiet time arms a single quiet-wait timer,
 * whose handler re-raises the dropped notices and flushes the queue.
 */
#include "clipui/notices/Notices.h"

#include "clipui/MainSettings.h"
#include "clipui/ShellNeighbours.h"
#include "clipui/about/WhatsNewNotice.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/notices/NoticeActions.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/NoticeNeighbours.h"
#include "clipui/notices/NoticeTimers.h"
#include "clipui/updates/AppUpdateCheck.h"
#include "clipui/notices/QuietTime.h"

#include <memory>
#include <new>
#include <vector>

NotificationManager* g_notificationManager = nullptr;
// Holds the NoticeRaisedBit bits of notices already raised. forgetRaised clears a bit so that its
// kind can be raised again.
uint32_t g_noticeRaised = 0;
bool g_quietWaiting = false;
// While this is nonzero, or the sensitive-content dialog is open, nothing is shown and flushing
// stops.
int g_noticeDialogDepth = 0;
bool g_sensitiveDialogOpen = false;
// Ids are handed out upward from 1000 and shared with progress notifications. A failed show gives
// its id back only if no later id has been taken since.
uint32_t g_nextNotificationId = kFirstNotificationId;

namespace {

constexpr UINT kRetryDelayMs = 2000;
constexpr UINT kQuietWaitMs = 3000;
// Records of kinds below 3 and other notifications beyond this many are
// dropped; later kinds replace their queued twin instead.
constexpr size_t kMaxQueuedPlain = 8;

// hasCallback marks a showNotification record, whose severity and callbacks come from the caller.
// A kind record looks up both from the kind table when it is shown.
struct PendingNotice
{
    uint32_t kindOrId = 0;
    String title;
    String text;
    bool hasCallback = false;
    uint32_t severity = 0;
    NotificationClickCallback click = nullptr;
    NotificationCloseCallback dismiss = nullptr;
    void* context = nullptr;
};

std::vector<std::unique_ptr<PendingNotice>> g_noticeQueue;

bool noticeDialogOpen()
{
    return g_noticeDialogDepth != 0 || g_sensitiveDialogOpen;
}

uint32_t recordSeverity(const PendingNotice& record)
{
    return record.hasCallback ? record.severity : noticeKindInfo(static_cast<int>(record.kindOrId)).severity;
}

bool recordStays(const PendingNotice& record)
{
    if (record.hasCallback)
        return record.severity == 2;
    return noticeKindInfo(static_cast<int>(record.kindOrId)).staysUntilDismissed;
}

int clickForwarder(void* context, NotificationRecord*)
{
    // The context holds the kind itself as an integer and is cast back here; it points to no
    // memory.
    return onNoticeClicked(static_cast<int>(reinterpret_cast<intptr_t>(context))) ? 1 : 0;
}

int dismissForwarder(void* context, NotificationRecord*)
{
    onNoticeDismissed(static_cast<int>(reinterpret_cast<intptr_t>(context)));
    return 0;
}

bool relevanceForwarder(uint32_t id, int)
{
    // Notification ids are always relevant; only kinds are asked.
    return id >= kFirstNotificationId || isNoticeRelevant(static_cast<int>(id));
}

bool showRecord(const PendingNotice& record)
{
    if (g_notificationManager == nullptr)
        return false;
    // Notices that stay become collapsible popups; all others become plain ones.
    const uint32_t kind = recordStays(record) ? kNotificationCollapsible : kNotificationPlain;
    if (record.hasCallback)
        return g_notificationManager->addOrUpdate(record.kindOrId, record.title.getValueSafe(),
                                                  record.text.getValueSafe(), record.severity, kind, record.click,
                                                  record.dismiss, record.context, nullptr, 0) != 0;
    // A kind record gets its actions from noticeActions. Its clicks and dismissal are forwarded
    // with the kind as the context.
    NotificationAction actions[kMaxNotificationActions];
    const int actionCount = noticeActions(static_cast<int>(record.kindOrId), actions);
    return g_notificationManager->addOrUpdate(record.kindOrId, record.title.getValueSafe(), record.text.getValueSafe(),
                                              recordSeverity(record), kind, clickForwarder, dismissForwarder,
                                              reinterpret_cast<void*>(static_cast<intptr_t>(record.kindOrId)),
                                              actions, actionCount) != 0;
}

void startQuietWait()
{
    // Only one wait runs at a time, and notices held back later share it.
    if (g_quietWaiting)
        return;
    g_quietWaiting = true;
    setNoticeTimer(kQuietWaitTimer, kQuietWaitMs);
}

// Held back by quiet time, a kind that is raised again later is dropped
// (its bit cleared so that it comes again); any other kind would be lost, so
// it waits in the queue until quiet time ends.
bool dropsInQuietTime(uint32_t kindOrId)
{
    return kindOrId >= kFirstNotificationId || isReraisedAfterQuietTime(static_cast<int>(kindOrId));
}

void forgetRaised(int kind)
{
    // For a kind whose raisedBit is 0, this clears nothing.
    g_noticeRaised &= ~noticeKindInfo(kind).raisedBit;
}

void queueRecord(std::unique_ptr<PendingNotice> record)
{
    // A kind from 3 on replaces the title and text of its queued twin, which keeps its place, and
    // is not held to the cap. Kinds below 3 and notification ids are dropped once 8 records are
    // queued. For example, with 8 records queued, kNoticeRecovered (1) is dropped, while a second
    // kNoticeDonation replaces the first.
    if (!record->hasCallback && record->kindOrId >= 3) {
        for (auto& queued : g_noticeQueue) {
            if (!queued->hasCallback && queued->kindOrId == record->kindOrId) {
                queued->title = record->title;
                queued->text = record->text;
                // The flush timer is rearmed even on a replacement, which pushes the flush back by
                // kNoticeFlushDelayMs.
                setNoticeTimer(kNoticeFlushTimer, kNoticeFlushDelayMs);
                return;
            }
        }
    } else if (g_noticeQueue.size() >= kMaxQueuedPlain) {
        return;
    }
    g_noticeQueue.push_back(std::move(record));
    setNoticeTimer(kNoticeFlushTimer, kNoticeFlushDelayMs);
}

// The record the flush shows next: the highest priority, the earliest on
// ties, passing over what cannot show now.
int bestCandidate(bool full)
{
    int best = -1;
    int bestPriority = 0;
    for (size_t i = 0; i < g_noticeQueue.size(); ++i) {
        const PendingNotice& record = *g_noticeQueue[i];
        // Records that quiet time would hold back and that cannot be re-raised are passed over and
        // stay queued. Re-raisable ones remain candidates, so the flush can drop them.
        if (!dropsInQuietTime(record.kindOrId) && heldBackByQuietTime(recordSeverity(record)))
            continue;
        // When the screen is full, a record that does not stay is a candidate only if its popup
        // already exists. Records that stay are tried anyway.
        if (!recordStays(record) && full && !g_notificationManager->exists(record.kindOrId))
            continue;
        const int priority = noticePriority(record.kindOrId);
        // The strict comparison keeps the earliest of equal priorities; for priorities 1, 3, 3 it
        // picks index 1.
        if (best < 0 || priority > bestPriority) {
            best = static_cast<int>(i);
            bestPriority = priority;
        }
    }
    return best;
}

}

void createNotificationManager()
{
    // With nothrow, a failed allocation leaves the pointer null, and the functions here check for
    // null before using it.
    g_notificationManager = new (std::nothrow) NotificationManager(relevanceForwarder, noticePlacement);
}

void deleteNotificationManager()
{
    delete g_notificationManager;
    g_notificationManager = nullptr;
}

void postNotice(int kind, const char* title, const char* text)
{
    auto record = std::make_unique<PendingNotice>();
    record->kindOrId = static_cast<uint32_t>(kind);
    record->title = title != nullptr ? title : "";
    record->text = text != nullptr ? text : "";
    // The quiet-time check comes first. Kinds that are raised again later are dropped with their
    // bit cleared, and all other kinds wait in the queue; either way the quiet-wait timer starts.
    if (heldBackByQuietTime(noticeKindInfo(kind).severity)) {
        startQuietWait();
        if (dropsInQuietTime(record->kindOrId)) {
            forgetRaised(kind);
            return;
        }
        queueRecord(std::move(record));
        return;
    }
    // The notice is shown at once only when nothing is queued, so it never overtakes older ones.
    // If the show fails, it is queued.
    if (!noticeDialogOpen() && g_noticeQueue.empty() && showRecord(*record))
        return;
    queueRecord(std::move(record));
}

uint32_t showNotification(const char* title, const char* text, uint32_t severity, NotificationClickCallback click,
                          NotificationCloseCallback dismiss, void* context)
{
    if (g_notificationManager == nullptr)
        return 0;
    auto record = std::make_unique<PendingNotice>();
    record->kindOrId = g_nextNotificationId++;
    record->title = title != nullptr ? title : "";
    record->text = text != nullptr ? text : "";
    record->hasCallback = true;
    // A severity above 3 becomes 0, so 7 gives 0.
    record->severity = severity > 3 ? 0 : severity;
    record->click = click;
    record->dismiss = dismiss;
    record->context = context;
    const uint32_t id = record->kindOrId;
    // The id is given back only when it was the last one handed out. For example, after id 1004
    // was taken the counter is 1005, and giving back resets it to 1004.
    const auto giveBack = [id] {
        if (g_nextNotificationId == id + 1)
            g_nextNotificationId = id;
        return 0u;
    };
    // Unlike kinds, a held-back notification is neither queued nor waited for; the caller gets 0.
    if (heldBackByQuietTime(record->severity))
        return giveBack();
    if (!noticeDialogOpen() && g_noticeQueue.empty() && showRecord(*record))
        return id;
    // The cap is checked here because queueRecord would drop the record silently while this
    // function still returned an id.
    if (g_noticeQueue.size() >= kMaxQueuedPlain)
        return giveBack();
    queueRecord(std::move(record));
    return id;
}

void closeNotice(uint32_t kindOrId)
{
    // Only the first match is removed. The popup is closed whether or not the record was queued.
    for (auto it = g_noticeQueue.begin(); it != g_noticeQueue.end(); ++it) {
        if ((*it)->kindOrId == kindOrId) {
            g_noticeQueue.erase(it);
            break;
        }
    }
    if (g_notificationManager != nullptr)
        g_notificationManager->close(kindOrId);
}

void flushNoticeQueue()
{
    // The timer is killed first so that it fires once per arming. Each path that returns while
    // records remain rearms it.
    killNoticeTimer(kNoticeFlushTimer);
    if (g_noticeQueue.empty())
        return;
    // The loop stops as soon as a dialog opens, including one opened by a notice shown in the
    // loop.
    while (!noticeDialogOpen()) {
        const bool full = g_notificationManager != nullptr && g_notificationManager->isFull();
        const int best = bestCandidate(full);
        if (best < 0)
            break;
        std::unique_ptr<PendingNotice> record = std::move(g_noticeQueue[static_cast<size_t>(best)]);
        g_noticeQueue.erase(g_noticeQueue.begin() + best);
        const bool isKind = !record->hasCallback;
        const int kind = static_cast<int>(record->kindOrId);
        // A kind that no longer applies is discarded and not re-raised.
        if (isKind && !isNoticeRelevant(kind)) {
            // No longer applies.
        } else if (heldBackByQuietTime(recordSeverity(*record))) {
            // Only re-raisable records can be held back here, because bestCandidate skipped the
            // others. They are dropped, and a kind's bit is cleared so that it comes again after
            // the wait.
            if (isKind)
                forgetRaised(kind);
            startQuietWait();
        } else if (!showRecord(*record)) {
            // A record the manager refuses goes back to the front, and the flush retries after 2
            // seconds instead of looping.
            g_noticeQueue.insert(g_noticeQueue.begin(), std::move(record));
            setNoticeTimer(kNoticeFlushTimer, kRetryDelayMs);
            return;
        }
        if (g_noticeQueue.empty())
            return;
    }
    setNoticeTimer(kNoticeFlushTimer, kRetryDelayMs);
}

void onQuietWaitTimer()
{
    // While focus is respected and quiet time lasts, the timer is left running and fires again
    // after 3 seconds.
    if (g_settings.respect_focus != 0 && isQuietTime())
        return;
    killNoticeTimer(kQuietWaitTimer);
    g_quietWaiting = false;
    // These calls re-post the notices dropped in quiet time, which works because their raised bits
    // were cleared. The flush then shows the notices that waited in the queue.
    postStartupWarnings();
    postUpdatedNotice();
    reshowAppUpdateNotice();
    reshowPluginUpdateNotice();
    // The notices that waited out the quiet time in the queue.
    flushNoticeQueue();
}

void clearNoticeQueue()
{
    // Queued kinds that were never shown get their bits cleared, so that they can be raised again
    // later.
    for (const auto& record : g_noticeQueue) {
        if (!record->hasCallback)
            forgetRaised(static_cast<int>(record->kindOrId));
    }
    g_noticeQueue.clear();
    killNoticeTimer(kNoticeFlushTimer);
    killNoticeTimer(kQuietWaitTimer);
    g_quietWaiting = false;
    killNoticeTimer(kSensitiveReminderTimer);
}

int queuedNoticeCount()
{
    return static_cast<int>(g_noticeQueue.size());
}

uint32_t queuedNoticeAt(int index, String* title, String* text)
{
    // An index out of range returns 0, which is neither a kind nor an id, and the outputs are left
    // untouched.
    if (index < 0 || index >= queuedNoticeCount())
        return 0;
    const PendingNotice& record = *g_noticeQueue[static_cast<size_t>(index)];
    if (title != nullptr)
        *title = record.title;
    if (text != nullptr)
        *text = record.text;
    return record.kindOrId;
}
