#pragma once

#include "entries/facets/FacetUpdate.h"
#include "liveclipboard/HistoryList.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class ClipboardEntry;

// What all facet sessions together may pin in staged bytes at any time, and
// what one add or one pending add's estimate may ask: 128 MiB.
inline constexpr uint64_t kFacetSessionBudget = 0x8000000;
// Pending-add keys run from 1 to this; the store hands out no more after.
inline constexpr uint32_t kLastPendingAddKey = 0x7FFFFFFF;

enum class FacetSessionKind : uint32_t
{
    // Opened around one clipboard-monitor plug-in's announcement of an
    // entry; keyed by the history index the plug-in was told.
    Capture = 0,
    // Opened by a plug-in's add with extra formats; keyed by the key it was
    // given. The entry joins the history when the plug-in commits.
    PendingAdd = 1,
};

// Why a session's live record leaves the payload diagnostics.
enum FacetRecordRemoval : uint32_t
{
    FacetRecordCommitted = 0,
    FacetRecordFinishFailed = 1,
    FacetRecordCaptureClosed = 2,
    FacetRecordPendingReplaced = 3,
    // Counted only: an add or a pending add over the budget.
    FacetRecordOverBudget = 4,
    FacetRecordStoreClosed = 5,
};

// Owner kinds of the sessions' live records in the payload diagnostics.
inline constexpr uint32_t kCaptureSessionRecordOwner = 2;
inline constexpr uint32_t kPendingAddRecordOwner = 10;

// One facet session. kind, serial, key and entry never change. The update
// is the staged formats; whoever claimed the session (busy) alone touches
// it, on whatever thread, and only the claim's holder or the store drop it.
// The other fields belong to the store and are read and written under its
// mutex only.
//
// A session is created, and destroyed, on the UI thread: its entry, its
// update and their facet states are let go where the entry lives.
struct FacetSession
{
    FacetSessionKind kind = FacetSessionKind::Capture;
    uint64_t serial = 0;
    uint32_t key = 0;
    // Empty when the history did not list the announced entry.
    std::shared_ptr<ClipboardEntry> entry;
    // Null once finished or discarded.
    std::unique_ptr<FacetUpdate> update;

    // Bytes of the adds that went through (a pending add: its whole budget
    // from the start), and of the add in progress.
    uint64_t charged = 0;
    uint64_t reserved = 0;
    // An add went through.
    bool hasData = false;
    // The live record in the payload diagnostics, 0 without one.
    uint64_t recordId = 0;
    // Claimed by an add or a finish: no other add starts, and closers wait.
    bool busy = false;
    // A capture session whose entry no longer stands at its key, as the
    // history last told; a plug-in's thread may not add to it any more.
    bool stale = false;
    // An update a plug-in's thread discarded: kept, untouched, until the
    // session goes on the UI thread.
    std::unique_ptr<FacetUpdate> discarded;
};

// The facet session store: the one structure of the plug-in host that other
// threads may use. Plug-ins stage formats from any thread (codes 530 and
// 1040) while the UI thread opens and closes sessions, commits (code 540)
// and changes the history. One mutex guards every session's store fields;
// it is held for the whole of each operation and never while plug-in code
// runs. A claimed session is never waited for by another add, which fails
// instead, but closers wait on the condition variable until the claim ends.
//
// The openers, the closers and finishSession run on the UI thread; beginAdd,
// endAdd and discardSession on any thread.
class FacetHostSession
{
public:
    FacetHostSession() = default;
    // Closes every session (closeAll).
    ~FacetHostSession();
    FacetHostSession(const FacetHostSession&) = delete;
    FacetHostSession& operator=(const FacetHostSession&) = delete;

    // Pushes a capture session for the entry at index (stale when it does
    // not stand there); false, with the update dropped, once closed.
    bool beginCaptureSession(std::shared_ptr<ClipboardEntry> entry, uint32_t index, std::unique_ptr<FacetUpdate> update,
                             bool stale);
    // Closes the newest capture session, after waiting for an add to it in
    // progress; its uncommitted formats go with it.
    void endCaptureSession();
    // The pending-add session of a new entry, replacing the one before
    // (unless that one is claimed); its key, or -1 when refused (closed,
    // claimed, over the budget, keys exhausted, no entry or update).
    int beginPendingAddSession(std::shared_ptr<ClipboardEntry> entry, std::unique_ptr<FacetUpdate> update,
                               uint64_t payloadSize, uint64_t budget);

    // Claims the session of key for an add of bytes (0 for a finish): the
    // newest capture session when it has the key, else the pending one; null
    // when there is none with an update, it is claimed, or the bytes do not
    // fit the budget. stale, when given, receives whether the history has
    // since moved the session's entry away.
    std::shared_ptr<FacetSession> beginAdd(int key, uint64_t bytes, bool* stale = nullptr);
    // Ends an add's claim: what it reserved is charged (ok) or returned.
    // The caller's reference is taken and let go here, before the claim ends,
    // so that the last reference is never a plug-in thread's.
    void endAdd(std::shared_ptr<FacetSession>&& session, bool ok);
    // Ends a finish's claim: the charge goes, with the staged formats, and a
    // pending session leaves the store. UI thread.
    void finishSession(std::shared_ptr<FacetSession>&& session, bool committed);
    // Ends an add's claim on a capture session that no longer fits its
    // entry: the reservation is returned and the staged formats are dropped.
    void discardSession(std::shared_ptr<FacetSession>&& session);

    // Marks the capture sessions whose entry no longer stands at their key
    // in the history as it now is. UI thread.
    void markStaleSessions(const HistoryList& history);

    // For good: waits for every add in progress, then drops every session
    // and its charge; nothing opens or is found afterwards. UI thread.
    void closeAll();

    uint64_t bytesInUse() const;
    int captureSessionCount() const;
    bool hasPendingSession() const;
    bool closed() const;
    // Closers waiting for an add to end, for tests that must know a closer
    // is waiting before they let the add go on.
    int closersWaiting() const;

private:
    // With the mutex held.
    std::shared_ptr<FacetSession> findSession(uint32_t key) const;
    void releaseCharge(FacetSession& session, uint32_t reason, bool flag);
    bool fitsBudget(uint64_t bytes) const;
    uint64_t takeSerial();
    void waitWhileBusy(std::unique_lock<std::mutex>& lock, const FacetSession& session);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::shared_ptr<FacetSession> m_pending;
    std::vector<std::shared_ptr<FacetSession>> m_captureStack;
    uint64_t m_nextSerial = 1;
    uint32_t m_nextKey = 1;
    uint64_t m_bytesInUse = 0;
    bool m_closed = false;
    int m_closersWaiting = 0;
};
