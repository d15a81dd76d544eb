#include "cliphost/DestroyedOnEntry.h"
#include "cliphost/SnapshotFixture.h"
#include "clipmon/CaptureFacetSessions.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/WaitUntil.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The phases of one announced entry, as the UI thread moves through them.
enum Phase
{
    NoSession = 0,
    EntryAtItsIndex = 1,
    EntryMovedAway = 2,
    SessionClosed = 3,
};

using FacetStagingStressTest = SnapshotTest;

// A plug-in's thread stages formats in a loop while the UI thread announces
// entries, then inserts, moves and removes entries so that each announced
// entry leaves index 0. Every add that starts after the entry moved away is
// refused, an entry that moved away never gains a format, and an entry whose
// last holder was the session goes on the UI thread.
TEST_F(FacetStagingStressTest, AWorkerStagesWhileTheHistoryChanges)
{
    constexpr int kRounds = 60;
    // The UI thread goes on after this many adds of a phase, while the
    // worker may make up to twice as many: the rest race with the change.
    // Fewer than 32 formats in all keep every session's update open.
    constexpr int kAddsPerPhase = 3;
    CaptureFacetSessions* sessions = captureFacetSessions();
    ASSERT_NE(sessions, nullptr) << "the host installs its sessions";
    QuiboHostI* hostObject = &host();

    std::atomic<int> phase{NoSession};
    // The phase the worker last added in and its adds in it, in one word so
    // that the UI thread reads both at once.
    std::atomic<long long> phaseAdds{-1LL << 32};
    std::atomic<int> staleAccepted{0};
    std::atomic<int> staged{0};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        const char data[] = "data";
        int i = 0;
        int lastPhase = -1;
        int inPhase = 0;
        while (!stop) {
            const int before = phase.load();
            if (before != lastPhase) {
                lastPhase = before;
                inPhase = 0;
            }
            if (inPhase >= 2 * kAddsPerPhase) {
                Sleep(0);
                continue;
            }
            ++inPhase;
            int key = 0;
            const std::string name = "Stress " + std::to_string(i++ % 8);
            const char* text = name.c_str();
            const void* bytes = data;
            int length = 4;
            int result = -7;
            void* params[] = {&key, &text, &bytes, &length};
            hostObject->dispatch(QuiboHost::FACET_ADD_FORMAT, &result, params, 4);
            if (result == 0)
                ++staged;
            // An add that ran wholly after its entry moved away, and before
            // the next entry was announced, must have been refused.
            if (before % 4 == EntryMovedAway && phase.load() == before && result != -1)
                ++staleAccepted;
            phaseAdds = (static_cast<long long>(before) << 32) | inPhase;
        }
    });
    // Counted by phase: the worker may make all its adds of a new phase
    // before this thread gets to count, and then makes no more.
    auto letTheWorkerAdd = [&] {
        const long long wanted = static_cast<long long>(phase.load()) << 32;
        return waitUntil(
            [&] {
                const long long seen = phaseAdds.load();
                return (seen & ~0xFFFFFFFFLL) == wanted && (seen & 0xFFFFFFFFLL) >= kAddsPerPhase;
            },
            30000);
    };

    std::vector<std::atomic<DWORD>> destroyedOn(kRounds);
    std::vector<bool> removed(kRounds, false);
    for (int round = 0; round < kRounds; ++round) {
        ClipboardEntry* announced = m_monitor->insertEntryOwned(
            new DestroyedOnEntry(("announced " + std::to_string(round)).c_str(), &destroyedOn[round]), 0, true);
        ASSERT_NE(announced, nullptr);
        ASSERT_TRUE(sessions->beginCaptureFacetSession(announced, 0));
        phase = round * 4 + EntryAtItsIndex;
        ASSERT_TRUE(letTheWorkerAdd());

        switch (round % 4) {
        case 0:
            m_monitor->insertEntryOwned(new ClipboardEntry("newer"), 0, true);
            break;
        case 1:
            m_monitor->insertEntryOwned(new ClipboardEntry("below"), 1, true);
            m_monitor->moveEntry(0, 2);
            break;
        case 2:
            m_monitor->removeEntry(announced);
            removed[round] = true;
            break;
        default:
            m_monitor->insertEntryOwned(new ClipboardEntry("other"), 1, true);
            m_monitor->moveEntryToTop(1, true);
            break;
        }
        ASSERT_NE(m_monitor->entryAt(0), announced);
        phase = round * 4 + EntryMovedAway;
        ASSERT_TRUE(letTheWorkerAdd());

        EXPECT_EQ(probe().host(QuiboHost::FACET_FINISH, 7, 0, 0), -1) << "round " << round;
        sessions->endCaptureFacetSession();
        phase = round * 4 + SessionClosed;
        if (!removed[round]) {
            EXPECT_EQ(announced->facetCount(), 0) << "round " << round;
        }
        // Keeps the history short; the entries left go on this thread too.
        if (m_monitor->entryCount() > 20)
            m_monitor->removeAllEntries();
    }
    stop = true;
    worker.join();
    m_monitor->removeAllEntries();

    EXPECT_EQ(staleAccepted.load(), 0);
    EXPECT_GT(staged.load(), 0) << "the worker's adds went through while the entries stood at their index";
    for (int round = 0; round < kRounds; ++round)
        EXPECT_EQ(destroyedOn[round].load(), GetCurrentThreadId()) << "round " << round;
    EXPECT_EQ(host().facetSessions().bytesInUse(), 0u);
}

}
