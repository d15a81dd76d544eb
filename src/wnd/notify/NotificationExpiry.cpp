/*
 * Runs the display-time expiry of notifications. Each active record has a deadline on a pausable
 * tick clock, and a single window timer is armed for the earliest deadline. Hovering a popup or
 * the summary badge pauses the clock and stops the timer; the last leave gives every active
 * notification at least a grace period. When a deadline passes, a collapsible notification folds
 * into a badge that shows the most serious collapsed severity, and any other kind gets its close
 * callback and is purged. reexpand brings the collapsed ones back, and work that would delete
 * records during a callback is deferred through m_busy.
 */
#include "wnd/notify/NotificationManager.h"

#include <algorithm>
#include <climits>

namespace {

class SystemNotificationClock : public NotificationClock
{
public:
    // This clock is used whenever setClock has installed none.
    DWORD ticks() override { return GetTickCount(); }
};

SystemNotificationClock g_systemNotificationClock;

constexpr int kDefaultDisplayMs = 5000;
// A notification the pointer leaves is left at least this long to read.
constexpr int32_t kHoverGraceMs = 1500;
// The expiry waits this long for a callback on the stack to return.
constexpr int kBusyRetryMs = 500;

// Ticks wrap after 49.7 days: a difference read as signed keeps a deadline
// in the future across the wrap.
int32_t remainingMs(DWORD deadline, DWORD now)
{
    // For example, a deadline of 0x00000010 with now at 0xFFFFFFF0 gives 32, not a huge unsigned
    // value.
    return static_cast<int32_t>(deadline - now);
}

bool isActive(const NotificationRecord& record)
{
    return !record.closed && !record.collapsed && record.popup != nullptr;
}

bool canExpire(const NotificationRecord& record)
{
    // Progress notifications stay until they are closed, so they never arm the timer.
    return isActive(record) && record.kind != kNotificationProgress;
}

// The summary badge shows the most serious of the collapsed notifications.
int severityRank(uint32_t severity)
{
    switch (severity) {
    case kSeverityError:
        return 4;
    case kSeveritySevereWarning:
        return 3;
    case kSeverityWarning:
        return 2;
    case kSeverityIconBadge5:
        return 1;
    default:
        return 0;
    }
}

}

int notificationDisplayMs(bool queried, UINT seconds)
{
    if (!queried || seconds == 0)
        return kDefaultDisplayMs;
    // Beyond this a deadline would read as past.
    constexpr UINT kLongestSeconds = INT_MAX / 1000;
    // For example, 7 seconds gives 7000 ms; the cap INT_MAX / 1000 keeps the product within int.
    return static_cast<int>(std::min(seconds, kLongestSeconds) * 1000);
}

int systemNotificationDisplayMs()
{
    ULONG seconds = 0;
    const bool queried = SystemParametersInfoW(SPI_GETMESSAGEDURATION, 0, &seconds, 0) != FALSE;
    return notificationDisplayMs(queried, seconds);
}

void NotificationManager::setClock(NotificationClock* clock)
{
    m_clock = clock;
}

DWORD NotificationManager::clockTicks()
{
    return (m_clock != nullptr ? m_clock : &g_systemNotificationClock)->ticks();
}

DWORD NotificationManager::now()
{
    // Paused time is subtracted, including a pause still running, so deadlines measured on now()
    // stand still while the pointer is over a popup.
    const DWORD ticks = clockTicks();
    DWORD paused = m_pausedTotal;
    if (m_paused)
        paused += ticks - m_pauseStart;
    return ticks - paused;
}

DWORD NotificationManager::displayDeadline()
{
    return now() + static_cast<DWORD>(systemNotificationDisplayMs());
}

void NotificationManager::onHover(bool entered)
{
    if (m_shuttingDown)
        return;
    if (entered) {
        // Only the first of nested enters starts a pause. The raw clock is read here because now()
        // subtracts the pause.
        if (++m_hoverCount == 1 && !m_paused) {
            m_pauseStart = clockTicks();
            m_paused = true;
            killExpiryTimer();
        }
        return;
    }
    // A leave with a count of zero is ignored; only the last matching leave resumes the clock.
    if (m_hoverCount == 0 || --m_hoverCount > 0)
        return;
    if (m_paused) {
        const DWORD ticks = clockTicks();
        m_pausedTotal += ticks - m_pauseStart;
        m_paused = false;
    }
    const DWORD current = now();
    for (const auto& record : m_records) {
        // For example, with a grace of 1500 ms, a deadline 200 ms away or already past becomes now
        // + 1500, while one 3000 ms away is kept.
        if (isActive(*record) && std::max(remainingMs(record->deadline, current), 0) < kHoverGraceMs)
            record->deadline = current + kHoverGraceMs;
    }
    scheduleExpiry();
}

void NotificationManager::setExpiryTimer(int delayMs)
{
    SetTimer(m_window, kNotifyExpiryTimer, static_cast<UINT>(delayMs), nullptr);
    m_timerDelay = delayMs;
}

void NotificationManager::killExpiryTimer()
{
    KillTimer(m_window, kNotifyExpiryTimer);
    m_timerDelay = -1;
}

void NotificationManager::scheduleExpiry()
{
    killExpiryTimer();
    // While hovered or empty no timer runs; the end of the hover reschedules.
    if (m_hoverCount > 0 || m_records.empty())
        return;
    const DWORD current = now();
    bool found = false;
    int32_t earliest = 0;
    for (const auto& record : m_records) {
        if (!canExpire(*record))
            continue;
        const int32_t remaining = remainingMs(record->deadline, current);
        if (!found || remaining < earliest)
            earliest = remaining;
        found = true;
    }
    if (found)
        setExpiryTimer(std::max(earliest, 0));
}

void NotificationManager::onExpiryTimer()
{
    // While a callback is on the stack, expiry retries after kBusyRetryMs rather than close
    // records under that callback.
    if (m_busy > 0) {
        setExpiryTimer(kBusyRetryMs);
        return;
    }
    killExpiryTimer();
    const DWORD current = now();
    // By index: a close callback may add notifications.
    for (size_t i = 0; i < m_records.size(); ++i) {
        NotificationRecord* record = m_records[i].get();
        if (!canExpire(*record) || remainingMs(record->deadline, current) > 0)
            continue;
        // The popup is released first, so the record stops counting as active whatever the
        // callback does.
        std::unique_ptr<NotificationPopup> popup = std::move(record->popup);
        popup.reset();
        if (record->kind == kNotificationCollapsible) {
            record->collapsed = true;
            continue;
        }
        beginCallback();
        if (record->close != nullptr)
            record->close(record->context, record);
        endCallback();
        record->closed = true;
    }
    // The order is: badge from the new collapsed set, closed records removed, stack laid out, then
    // the next timer.
    updateSummary();
    purgeClosed();
    layout();
    scheduleExpiry();
}

void NotificationManager::updateSummary()
{
    const NotificationRecord* shown = nullptr;
    for (const auto& record : m_records) {
        // The strict comparison keeps the earliest record among equal ranks; unnamed severities
        // rank with information, at 0.
        if (record->collapsed && !record->closed &&
            (shown == nullptr || severityRank(record->severity) > severityRank(shown->severity)))
            shown = record.get();
    }
    if (shown == nullptr) {
        m_summary.reset();
        return;
    }
    if (m_summary != nullptr)
        m_summary->setContent("", "", shown->severity);
    else
        m_summary = std::make_unique<NotificationPopup>("", "", shown->severity, summaryClick, nullptr, summaryHover,
                                                        this);
}

int NotificationManager::summaryClick(void* context)
{
    // Posted: the badge is deleted by the re-expansion, not under its own
    // click.
    static_cast<NotificationManager*>(context)->post(kNotifyReexpandMessage);
    return 0;
}

void NotificationManager::summaryHover(void* context, bool entered)
{
    static_cast<NotificationManager*>(context)->onHover(entered);
}

void NotificationManager::reexpand()
{
    // This work is deferred while a callback runs; endCallback posts the message when the last
    // callback returns.
    if (m_busy > 0) {
        m_deferredReexpand = true;
        return;
    }
    for (size_t i = 0; i < m_records.size(); ++i) {
        NotificationRecord* record = m_records[i].get();
        if (!record->collapsed || record->closed)
            continue;
        // The relevance callback gets the record's id and its index in the list; a record it
        // rejects is closed instead of shown.
        if (m_relevance != nullptr && !m_relevance(record->id, static_cast<int>(i))) {
            record->closed = true;
            continue;
        }
        record->collapsed = false;
        record->popup = createPopup(record);
        showActions(record);
        record->deadline = displayDeadline();
    }
    purgeClosed();
    m_summary.reset();
    layout();
    scheduleExpiry();
}

void NotificationManager::purgeClosed()
{
    if (m_busy > 0) {
        m_deferredPurge = true;
        return;
    }
    // Walking from the end keeps the indexes not yet visited valid across each erase.
    for (size_t i = m_records.size(); i-- > 0;) {
        if (!m_records[i]->closed)
            continue;
        // Out of the list before it goes: a popup that goes under the
        // pointer reports the hover's end, which walks the list.
        std::unique_ptr<NotificationRecord> doomed = std::move(m_records[i]);
        m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(i));
        doomed.reset();
    }
}
