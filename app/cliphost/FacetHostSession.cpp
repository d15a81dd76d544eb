/*
 * Keeps the facet sessions through which plug-ins stage extra formats for an entry: a stack of
 * capture sessions and at most one pending-add session, all guarded by one mutex. An opener
 * creates a session with its update. beginAdd claims it (busy) and reserves bytes against the
 * shared budget. endAdd, finishSession or discardSession then end the claim, charging, returning
 * or dropping those bytes. Each session may carry a payload-diagnostics record, which
 * releaseCharge removes with a reason. Closers that meet a claimed session wait on the condition
 * variable until the claim ends.
 */
#include "cliphost/FacetHostSession.h"

#include "entries/classes/ClipboardEntry.h"
#include "entries/diagnostics/PayloadDiagnostics.h"

#include <utility>

FacetHostSession::~FacetHostSession()
{
    closeAll();
}

// bytes is checked first, so kFacetSessionBudget - bytes cannot wrap. With 100 MiB in use, a 20
// MiB add fits (100 <= 108) and a 30 MiB add does not (100 > 98).
bool FacetHostSession::fitsBudget(uint64_t bytes) const
{
    return bytes <= kFacetSessionBudget && m_bytesInUse <= kFacetSessionBudget - bytes;
}

// 0 is never returned: when the counter wraps to 0, the next value, 1, is taken instead.
uint64_t FacetHostSession::takeSerial()
{
    uint64_t serial = m_nextSerial++;
    if (serial == 0)
        serial = m_nextSerial++;
    return serial;
}

// Removes the session's diagnostics record, if any, with the given reason, and gives back its
// charged bytes, clamping at 0 instead of underflowing. The reserved bytes of an add are not
// touched here.
void FacetHostSession::releaseCharge(FacetSession& session, uint32_t reason, bool flag)
{
    if (session.recordId != 0) {
        const uint64_t id = session.recordId;
        withPayloadDiagnostics([&](PayloadDiagnostics& diagnostics) { diagnostics.removePayload(id, reason, flag); });
        session.recordId = 0;
    }
    m_bytesInUse = m_bytesInUse > session.charged ? m_bytesInUse - session.charged : 0;
    session.charged = 0;
}

// Counts itself in m_closersWaiting while waiting. The wait releases the mutex, so the claiming
// thread can reach endAdd, finishSession or discardSession, each of which notifies m_changed.
void FacetHostSession::waitWhileBusy(std::unique_lock<std::mutex>& lock, const FacetSession& session)
{
    if (!session.busy)
        return;
    ++m_closersWaiting;
    m_changed.wait(lock, [&session] { return !session.busy; });
    --m_closersWaiting;
}

bool FacetHostSession::beginCaptureSession(std::shared_ptr<ClipboardEntry> entry, uint32_t index,
                                           std::unique_ptr<FacetUpdate> update, bool stale)
{
    std::shared_ptr<FacetSession> session;
    // The allocation happens before the lock; on failure the update passed in is freed on return.
    try {
        session = std::make_shared<FacetSession>();
    } catch (...) {
        return false;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_closed)
        return false;
    session->kind = FacetSessionKind::Capture;
    session->serial = takeSerial();
    session->key = index;
    session->entry = std::move(entry);
    session->update = std::move(update);
    session->stale = stale;
    // A failed push leaves the stack as it was; the session and the update go on return.
    try {
        m_captureStack.push_back(session);
    } catch (...) {
        return false;
    }
    const uint64_t serial = session->serial;
    // A capture session starts with no charge; its record opens at zero bytes and grows with each
    // add that goes through.
    withPayloadDiagnostics([&](PayloadDiagnostics& diagnostics) {
        session->recordId = diagnostics.addPayload(serial, kCaptureSessionRecordOwner, index, 0, 0);
    });
    return true;
}

void FacetHostSession::endCaptureSession()
{
    std::shared_ptr<FacetSession> closing;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_captureStack.empty())
            return;
        // Taken off the stack first, so that no add claims it again while
        // this waits for the one in progress.
        closing = std::move(m_captureStack.back());
        m_captureStack.pop_back();
        // The wait comes after the pop, so no new beginAdd can find the session. An add already
        // holding it finishes and charges before releaseCharge returns those bytes.
        waitWhileBusy(lock, *closing);
        releaseCharge(*closing, FacetRecordCaptureClosed, closing->hasData);
    }
    // Let go outside the mutex: the entry may go with it.
    closing.reset();
}

int FacetHostSession::beginPendingAddSession(std::shared_ptr<ClipboardEntry> entry, std::unique_ptr<FacetUpdate> update,
                                             uint64_t payloadSize, uint64_t budget)
{
    if (!entry || !update)
        return -1;
    std::shared_ptr<FacetSession> session;
    try {
        session = std::make_shared<FacetSession>();
    } catch (...) {
        return -1;
    }
    std::shared_ptr<FacetSession> replaced;
    int key = -1;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // A claimed pending session is never replaced; the new entry is refused instead.
        if (m_closed || (m_pending && m_pending->busy))
            return -1;
        // An unclaimed earlier pending session is dropped even if the new one is then refused for
        // budget or keys. Its charge is also returned before the budget check, so those bytes
        // count as room.
        if (m_pending) {
            releaseCharge(*m_pending, FacetRecordPendingReplaced, m_pending->hasData);
            replaced = std::move(m_pending);
        }
        if (!fitsBudget(budget)) {
            withPayloadDiagnostics(
                [](PayloadDiagnostics& diagnostics) { diagnostics.countRemovalReason(FacetRecordOverBudget); });
        } else if (m_nextKey >= 1 && m_nextKey <= kLastPendingAddKey) {
            key = static_cast<int>(m_nextKey++);
            session->kind = FacetSessionKind::PendingAdd;
            session->serial = takeSerial();
            session->key = static_cast<uint32_t>(key);
            session->entry = std::move(entry);
            session->update = std::move(update);
            // A pending add is charged its whole estimated budget at once. Its record opens with
            // both the payload size and that budget.
            session->charged = budget;
            m_bytesInUse += budget;
            const uint64_t serial = session->serial;
            withPayloadDiagnostics([&](PayloadDiagnostics& diagnostics) {
                session->recordId =
                    diagnostics.addPayload(serial, kPendingAddRecordOwner, static_cast<uint32_t>(key), payloadSize, budget);
            });
            m_pending = std::move(session);
        }
    }
    // The replaced session, or the refused entry, goes outside the mutex.
    replaced.reset();
    session.reset();
    entry.reset();
    return key;
}

// Only the newest capture session can be found. When it holds the key, the pending session is not
// consulted, even if the newest has lost its update. A session without an update (finished or
// discarded) is never returned.
std::shared_ptr<FacetSession> FacetHostSession::findSession(uint32_t key) const
{
    if (!m_captureStack.empty()) {
        const std::shared_ptr<FacetSession>& newest = m_captureStack.back();
        if (newest->key == key)
            return newest->update ? newest : nullptr;
    }
    if (m_pending && m_pending->key == key && m_pending->update)
        return m_pending;
    return nullptr;
}

std::shared_ptr<FacetSession> FacetHostSession::beginAdd(int key, uint64_t bytes, bool* stale)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_closed)
        return nullptr;
    std::shared_ptr<FacetSession> session = findSession(static_cast<uint32_t>(key));
    if (!session || session->busy || !session->entry || !session->update)
        return nullptr;
    // The bytes are checked before the claim, so a refused add leaves the session unclaimed and
    // only counts the over-budget reason.
    if (!fitsBudget(bytes)) {
        withPayloadDiagnostics(
            [](PayloadDiagnostics& diagnostics) { diagnostics.countRemovalReason(FacetRecordOverBudget); });
        return nullptr;
    }
    // busy makes other beginAdd calls on this session fail and makes closers wait; the bytes sit
    // in reserved until the claim ends.
    session->busy = true;
    session->reserved = bytes;
    m_bytesInUse += bytes;
    if (stale != nullptr)
        *stale = session->stale;
    return session;
}

void FacetHostSession::endAdd(std::shared_ptr<FacetSession>&& session, bool ok)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    std::shared_ptr<FacetSession> held = std::move(session);
    if (!held || !held->busy)
        return;
    // The store (or the closer waiting for this claim) still holds the
    // session while it is busy, so this reference is never the last.
    FacetSession* claimed = held.get();
    held.reset();
    if (ok) {
        // On success the reservation, already counted in m_bytesInUse, moves into charged, and the
        // record grows by the same bytes. On failure it is taken back out of m_bytesInUse.
        claimed->charged += claimed->reserved;
        claimed->hasData = true;
        const uint64_t id = claimed->recordId;
        const uint64_t bytes = claimed->reserved;
        if (id != 0)
            withPayloadDiagnostics([&](PayloadDiagnostics& diagnostics) { diagnostics.growPayload(id, bytes, bytes); });
    } else {
        m_bytesInUse = m_bytesInUse > claimed->reserved ? m_bytesInUse - claimed->reserved : 0;
    }
    claimed->reserved = 0;
    claimed->busy = false;
    m_changed.notify_all();
}

void FacetHostSession::finishSession(std::shared_ptr<FacetSession>&& session, bool committed)
{
    std::shared_ptr<FacetSession> held = std::move(session);
    std::shared_ptr<FacetSession> removed;
    std::unique_ptr<FacetUpdate> update;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!held || !held->busy)
            return;
        // The whole charge goes, with committed or failed as the reason. A capture session stays
        // on the stack without its update, so findSession no longer returns it, while a pending
        // session leaves the store.
        releaseCharge(*held, committed ? FacetRecordCommitted : FacetRecordFinishFailed, held->hasData);
        update = std::move(held->update);
        held->busy = false;
        if (m_pending == held)
            removed = std::move(m_pending);
        m_changed.notify_all();
    }
    // The update, the removed pending session and the caller's reference are let go after the
    // mutex, in that order.
    update.reset();
    removed.reset();
    held.reset();
}

void FacetHostSession::discardSession(std::shared_ptr<FacetSession>&& session)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    std::shared_ptr<FacetSession> held = std::move(session);
    // Only a claimed capture session is handled here; anything else returns at once.
    if (!held || !held->busy || held->kind != FacetSessionKind::Capture)
        return;
    FacetSession* claimed = held.get();
    held.reset();
    // Only this add's reservation comes back; bytes charged by earlier adds stay until the session
    // is closed.
    m_bytesInUse = m_bytesInUse > claimed->reserved ? m_bytesInUse - claimed->reserved : 0;
    claimed->reserved = 0;
    // Possibly on a plug-in's thread: the update is parked, not freed, so
    // that its records are let go with the session on the UI thread.
    claimed->discarded = std::move(claimed->update);
    claimed->busy = false;
    m_changed.notify_all();
}

void FacetHostSession::markStaleSessions(const HistoryList& history)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const std::shared_ptr<FacetSession>& session : m_captureStack) {
        // A session is stale when its key lies past the history's end or a different entry stands
        // there. Staleness is only ever set here, never cleared.
        const bool standsThere = session->key < history.size() && history[session->key] == session->entry;
        if (!standsThere)
            session->stale = true;
    }
}

void FacetHostSession::closeAll()
{
    std::shared_ptr<FacetSession> pending;
    std::vector<std::shared_ptr<FacetSession>> captures;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A second call returns at once, so the destructor does nothing after an explicit
        // closeAll.
        if (m_closed)
            return;
        // Set before waiting, so no session opens and no beginAdd claims while the closer waits.
        m_closed = true;
        if (m_pending)
            waitWhileBusy(lock, *m_pending);
        for (const std::shared_ptr<FacetSession>& session : m_captureStack)
            waitWhileBusy(lock, *session);
        if (m_pending) {
            releaseCharge(*m_pending, FacetRecordStoreClosed, m_pending->hasData);
            pending = std::move(m_pending);
        }
        for (const std::shared_ptr<FacetSession>& session : m_captureStack)
            releaseCharge(*session, FacetRecordStoreClosed, session->hasData);
        captures.swap(m_captureStack);
        m_bytesInUse = 0;
    }
    pending.reset();
    captures.clear();
}

uint64_t FacetHostSession::bytesInUse() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_bytesInUse;
}

int FacetHostSession::captureSessionCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<int>(m_captureStack.size());
}

bool FacetHostSession::hasPendingSession() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_pending != nullptr;
}

bool FacetHostSession::closed() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_closed;
}

int FacetHostSession::closersWaiting() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_closersWaiting;
}
