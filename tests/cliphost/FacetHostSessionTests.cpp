#include "cliphost/DestroyedOnEntry.h"
#include "cliphost/FacetHostSession.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/diagnostics/PayloadDiagnostics.h"
#include "fixtures/WaitUntil.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

class FacetHostSessionTest : public testing::Test
{
protected:
    void SetUp() override { setPayloadDiagnostics(&m_diagnostics); }
    void TearDown() override
    {
        m_store.closeAll();
        setPayloadDiagnostics(nullptr);
    }

    static std::shared_ptr<ClipboardEntry> entry(const char* text)
    {
        return std::make_shared<ClipboardEntry>(text);
    }
    bool openCapture(const std::shared_ptr<ClipboardEntry>& target, uint32_t index = 0, bool stale = false)
    {
        return m_store.beginCaptureSession(target, index, target ? target->beginFacetUpdate() : nullptr, stale);
    }
    int openPending(const std::shared_ptr<ClipboardEntry>& target, uint64_t budget)
    {
        return m_store.beginPendingAddSession(target, target->beginFacetUpdate(), budget, budget);
    }
    // A whole add of bytes through the store, as code 530 makes it.
    bool add(int key, uint64_t bytes)
    {
        std::shared_ptr<FacetSession> session = m_store.beginAdd(key, bytes);
        if (!session)
            return false;
        m_store.endAdd(std::move(session), true);
        return true;
    }
    uint64_t removals(uint32_t reason) { return m_diagnostics.counts().removalReasons[reason]; }
    size_t liveRecords() { return m_diagnostics.payloadRecords().size(); }

    PayloadDiagnostics m_diagnostics;
    FacetHostSession m_store;
};

// The budget bounds what all sessions together pin: one add or estimate of
// at most 128 MiB, and never more than 128 MiB in use.
TEST_F(FacetHostSessionTest, TheBudgetBoundsEveryAddAndAllSessionsTogether)
{
    const std::shared_ptr<ClipboardEntry> captured = entry("captured");
    ASSERT_TRUE(openCapture(captured));
    EXPECT_FALSE(add(0, kFacetSessionBudget + 1));
    EXPECT_EQ(removals(FacetRecordOverBudget), 1u);

    const int key = openPending(entry("pending"), 0x7000000);
    ASSERT_GE(key, 1);
    EXPECT_EQ(m_store.bytesInUse(), 0x7000000u);
    EXPECT_FALSE(add(0, 0x1000001));
    EXPECT_TRUE(add(0, 0x1000000)) << "exactly what is left";
    EXPECT_EQ(m_store.bytesInUse(), kFacetSessionBudget);
    EXPECT_FALSE(add(0, 1));
    EXPECT_FALSE(add(key, 0x10)) << "the pending add's own estimate counts too";
    EXPECT_EQ(removals(FacetRecordOverBudget), 4u);

    // Closing the capture session returns what its adds charged.
    m_store.endCaptureSession();
    EXPECT_EQ(m_store.bytesInUse(), 0x7000000u);
    EXPECT_EQ(removals(FacetRecordCaptureClosed), 1u);
    EXPECT_EQ(openPending(entry("too large"), kFacetSessionBudget + 1), -1);
    EXPECT_FALSE(m_store.hasPendingSession()) << "the refused add still replaced the one before";
    EXPECT_EQ(removals(FacetRecordPendingReplaced), 1u);
    EXPECT_EQ(m_store.bytesInUse(), 0u);
}

// Only the newest capture session is found by its key, else the pending
// add's session; a capture session that finished hides the pending one.
TEST_F(FacetHostSessionTest, AKeyFindsTheNewestCaptureSessionElseThePendingOne)
{
    const int key = openPending(entry("pending"), 10);
    ASSERT_EQ(key, 1);
    ASSERT_TRUE(openCapture(entry("older"), 5));
    ASSERT_TRUE(openCapture(entry("newest"), 0));
    EXPECT_TRUE(add(0, 1));
    EXPECT_FALSE(add(5, 1)) << "older capture sessions are never found";
    EXPECT_TRUE(add(key, 1)) << "the newest capture session has another key";
    m_store.endCaptureSession();
    EXPECT_TRUE(add(5, 1)) << "the older one is the newest now";
    m_store.endCaptureSession();

    // A capture session with the pending add's key hides it, also once it
    // has finished.
    ASSERT_TRUE(openCapture(entry("same key"), static_cast<uint32_t>(key)));
    std::shared_ptr<FacetSession> finishing = m_store.beginAdd(key, 0);
    ASSERT_TRUE(finishing);
    EXPECT_EQ(finishing->kind, FacetSessionKind::Capture);
    EXPECT_FALSE(m_store.beginAdd(key, 0)) << "a claimed session is not waited for";
    m_store.finishSession(std::move(finishing), true);
    EXPECT_EQ(removals(FacetRecordCommitted), 1u);
    EXPECT_FALSE(add(key, 1));
    m_store.endCaptureSession();
    EXPECT_TRUE(add(key, 1));
    EXPECT_FALSE(add(-1, 1));
    ASSERT_TRUE(openCapture(nullptr, 0));
    EXPECT_FALSE(add(0, 1)) << "no entry was listed";
}

TEST_F(FacetHostSessionTest, APendingAddReplacesTheOneBeforeUnlessItIsClaimed)
{
    const int first = openPending(entry("first"), 100);
    const int second = openPending(entry("second"), 200);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(add(first, 1));
    EXPECT_EQ(m_store.bytesInUse(), 200u);
    EXPECT_EQ(liveRecords(), 1u);

    std::shared_ptr<FacetSession> claim = m_store.beginAdd(second, 1);
    ASSERT_TRUE(claim);
    EXPECT_EQ(openPending(entry("third"), 300), -1) << "the claimed one stays";
    m_store.endAdd(std::move(claim), false);
    EXPECT_EQ(m_store.bytesInUse(), 200u) << "a failed add returns what it reserved";

    std::shared_ptr<FacetSession> finishing = m_store.beginAdd(second, 0);
    m_store.finishSession(std::move(finishing), false);
    EXPECT_FALSE(m_store.hasPendingSession());
    EXPECT_EQ(m_store.bytesInUse(), 0u);
    EXPECT_EQ(removals(FacetRecordFinishFailed), 1u);
    EXPECT_EQ(openPending(entry("fourth"), 1), 3);
}

// A capture session whose entry left its index stays stale even when the
// entry comes back: a plug-in's thread cannot tell which way it went.
TEST_F(FacetHostSessionTest, TheHistoryMarksSessionsWhoseEntryMovedAway)
{
    const std::shared_ptr<ClipboardEntry> announced = entry("announced");
    const std::shared_ptr<ClipboardEntry> other = entry("other");
    ASSERT_TRUE(openCapture(announced));
    bool stale = true;
    std::shared_ptr<FacetSession> session = m_store.beginAdd(0, 1, &stale);
    ASSERT_TRUE(session);
    EXPECT_FALSE(stale);
    m_store.endAdd(std::move(session), true);

    m_store.markStaleSessions({announced, other});
    session = m_store.beginAdd(0, 1, &stale);
    EXPECT_FALSE(stale);
    m_store.endAdd(std::move(session), true);

    m_store.markStaleSessions({other, announced});
    m_store.markStaleSessions({announced, other});
    session = m_store.beginAdd(0, 1, &stale);
    ASSERT_TRUE(session);
    EXPECT_TRUE(stale);
    m_store.discardSession(std::move(session));
    EXPECT_FALSE(m_store.beginAdd(0, 1)) << "discarded";
    EXPECT_EQ(m_store.bytesInUse(), 2u) << "what went through stays charged until the session closes";
    m_store.endCaptureSession();
    EXPECT_EQ(m_store.bytesInUse(), 0u);
}

// A closer waits for the add in progress: it returns only after the add
// ended, and the last reference to the session, its entry and its update
// is then the closer's, on this thread.
TEST_F(FacetHostSessionTest, ClosingWaitsForAnAddInProgressAndTheEntryGoesOnThisThread)
{
    for (bool closeAll : {false, true}) {
        SCOPED_TRACE(closeAll ? "closeAll" : "endCaptureSession");
        FacetHostSession store;
        std::atomic<DWORD> destroyedOn{0};
        std::shared_ptr<ClipboardEntry> announced = std::make_shared<DestroyedOnEntry>("announced", &destroyedOn);
        ASSERT_TRUE(store.beginCaptureSession(announced, 0, announced->beginFacetUpdate(), false));
        announced.reset();

        std::atomic<bool> claimed{false};
        std::atomic<bool> goOn{false};
        std::atomic<bool> added{false};
        std::thread worker([&] {
            std::shared_ptr<FacetSession> session = store.beginAdd(0, 3);
            claimed = session != nullptr;
            while (!goOn)
                Sleep(1);
            if (session) {
                added = stageFacetInUpdate(*session->update, "HTML Format", "<p>", 3);
                store.endAdd(std::move(session), added);
            }
        });
        ASSERT_TRUE(waitUntil([&] { return claimed.load(); }, 10000));
        std::thread releaser([&] {
            waitUntil([&] { return store.closersWaiting() == 1; }, 10000);
            goOn = true;
        });
        if (closeAll)
            store.closeAll();
        else
            store.endCaptureSession();
        EXPECT_TRUE(added) << "the closer returned before the add ended";
        worker.join();
        releaser.join();
        EXPECT_EQ(destroyedOn.load(), GetCurrentThreadId());
        EXPECT_EQ(store.bytesInUse(), 0u);
        EXPECT_EQ(store.captureSessionCount(), 0);
    }
    EXPECT_EQ(removals(FacetRecordCaptureClosed), 1u);
    EXPECT_EQ(removals(FacetRecordStoreClosed), 1u);
}

TEST_F(FacetHostSessionTest, AClosedStoreOpensAndFindsNothing)
{
    ASSERT_TRUE(openCapture(entry("captured")));
    const int key = openPending(entry("pending"), 5);
    ASSERT_TRUE(add(0, 7));
    EXPECT_EQ(liveRecords(), 2u);
    m_store.closeAll();
    EXPECT_TRUE(m_store.closed());
    EXPECT_EQ(m_store.bytesInUse(), 0u);
    EXPECT_EQ(liveRecords(), 0u);
    EXPECT_EQ(removals(FacetRecordStoreClosed), 2u);
    EXPECT_FALSE(add(key, 1));
    EXPECT_FALSE(openCapture(entry("later")));
    EXPECT_EQ(openPending(entry("later"), 1), -1);
    m_store.endCaptureSession();
    m_store.closeAll();
}

}
