/*
 * Drives the payload diagnostics registry through an InstalledDiagnostics fixture and checks the
 * snapshot that counts() returns after each call. Several tests compare counts().version before
 * and after a call, so an unchanged version means the call counted nothing. Reference, payload and
 * holder records are created by calls that return a record id and are removed by that id; a second
 * removal of the same id returns false. Counters and byte totals clamp at UINT64_MAX instead of
 * wrapping. PayloadDiagnosticsTicket registers a holder only while a registry is installed, and
 * releases it when moved over, dropped or destroyed.
 */
#include "entries/DiagnosticsFixture.h"
#include "entries/diagnostics/PayloadDiagnostics.h"
#include "entries/diagnostics/PayloadDiagnosticsTicket.h"

#include <gtest/gtest.h>

namespace {

ContentRequest request(uint32_t purpose, uint32_t surface)
{
    return makeContentRequest(purpose, surface);
}

// Passes the generation id, and the same counted size in both size arguments, with every other
// argument fixed, so tests vary only what the peak and the record order depend on; returns the new
// record id.
uint64_t registerRef(PayloadDiagnostics& registry, uint64_t generationId, uint64_t countedSize)
{
    return registry.registerReference(request(1, 4), 7, 1, 0, 0, generationId, countedSize, countedSize, false,
                                      false);
}

} // namespace

TEST(PayloadDiagnostics, CellCountsOnlyInsideItsTable)
{
    InstalledDiagnostics diagnostics;
    PayloadDiagnostics& registry = diagnostics.registry();

    struct Case
    {
        uint32_t purpose, surface, status, reason;
    };
    // Each case puts one index out of range (purpose 11, surface 13, status 5); the unchanged
    // version shows the whole call is ignored, not just the bad column.
    for (const Case& c : {Case{11, 0, 0, 0}, Case{0, 13, 0, 0}, Case{0, 0, 5, 0}}) {
        const uint64_t before = diagnostics.counts().version;
        registry.countCell(request(c.purpose, c.surface), c.status, c.reason);
        EXPECT_EQ(diagnostics.counts().version, before) << c.purpose << "/" << c.surface << "/" << c.status;
    }

    // Reason 6 is out of the reason table, but the call still counts: total and byStatus[2] both
    // reach 2, while byReason sums to 1, from reason 1 alone.
    registry.countCell(request(3, 2), 2, 6);
    registry.countCell(request(3, 2), 2, 1);
    const PayloadRequestCell& cell = diagnostics.counts().cells[3][2];
    EXPECT_EQ(cell.total, 2u);
    EXPECT_EQ(cell.byStatus[2], 2u);
    EXPECT_EQ(cell.byReason[1], 1u);
    uint64_t reasons = 0;
    for (uint64_t count : cell.byReason)
        reasons += count;
    EXPECT_EQ(reasons, 1u);
}

TEST(PayloadDiagnostics, OnlyPurposeTenRequestsAreCountedBySurface)
{
    InstalledDiagnostics diagnostics;
    const uint64_t before = diagnostics.counts().version;
    // Purpose 9 is not counted at all, and purpose 10 with surface 13 is out of the surface table,
    // so neither bumps the version; purpose 10 with surface 3 bumps it by exactly one.
    diagnostics.registry().countRequest(request(9, 3));
    diagnostics.registry().countRequest(request(10, 13));
    EXPECT_EQ(diagnostics.counts().version, before);

    diagnostics.registry().countRequest(request(10, 3));
    EXPECT_EQ(diagnostics.counts().unspecifiedPurposeRequests[3], 1u);
    EXPECT_EQ(diagnostics.counts().version, before + 1);
}

TEST(PayloadDiagnostics, ReloadsCountPerPurposeAndFailuresByLoadStatus)
{
    InstalledDiagnostics diagnostics;
    PayloadDiagnostics& registry = diagnostics.registry();
    // Bytes come only from the successful reload (400), while time sums over every attempt (30 +
    // 20 + 5 = 55). loadFailures is indexed by the status of failed reloads only, so the success's
    // status 5 leaves its slot at 0.
    registry.countReload(request(2, 0), true, 5, 400, 30);
    registry.countReload(request(2, 0), false, 3, 0, 20);
    registry.countReload(request(2, 0), false, 9, 0, 5);

    const PayloadDiagnosticsCounts counts = diagnostics.counts();
    EXPECT_EQ(counts.reloads[2].attempts, 3u);
    EXPECT_EQ(counts.reloads[2].loaded, 1u);
    EXPECT_EQ(counts.reloads[2].failed, 2u);
    EXPECT_EQ(counts.reloads[2].bytesLoaded, 400u);
    EXPECT_EQ(counts.reloads[2].micros, 55u);
    EXPECT_EQ(counts.loadFailures[3], 1u);
    EXPECT_EQ(counts.loadFailures[5], 0u);
}

TEST(PayloadDiagnostics, ReferencedBytesPeakTakesEachGenerationOnceAtItsLargest)
{
    InstalledDiagnostics diagnostics;
    PayloadDiagnostics& registry = diagnostics.registry();
    // Generation 1 contributes its largest reference, 300, not 100 + 300, so the peak is 300 + 50
    // = 350; once generation 2 grows to 500 it becomes 300 + 500 = 800.
    const uint64_t a = registerRef(registry, 1, 100);
    registerRef(registry, 1, 300);
    registerRef(registry, 2, 50);
    EXPECT_EQ(diagnostics.counts().referencedBytesPeak, 350u);
    EXPECT_EQ(diagnostics.counts().references.live, 3u);

    // Dropping references never lowers the peak; growing a generation raises it.
    EXPECT_TRUE(registry.unregisterReference(a));
    EXPECT_FALSE(registry.unregisterReference(a));
    registry.updateReferencedBytes(2, 500);
    const PayloadDiagnosticsCounts counts = diagnostics.counts();
    EXPECT_EQ(counts.referencedBytesPeak, 800u);
    EXPECT_EQ(counts.references.created, 3u);
    EXPECT_EQ(counts.references.released, 1u);
    EXPECT_EQ(counts.references.live, 2u);
    EXPECT_EQ(counts.references.peak, 3u);
}

TEST(PayloadDiagnostics, RecordsKeepTheirOrderWhenOneIsRemoved)
{
    InstalledDiagnostics diagnostics;
    PayloadDiagnostics& registry = diagnostics.registry();
    const uint64_t first = registerRef(registry, 1, 1);
    const uint64_t second = registerRef(registry, 2, 1);
    const uint64_t third = registerRef(registry, 3, 1);
    // In a fresh registry ids start at 1 and rise by one per registration.
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_TRUE(registry.unregisterReference(second));
    // Removing the middle record leaves the other two in registration order.
    const std::vector<PayloadReferenceRecord> records = registry.referenceRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, first);
    EXPECT_EQ(records[1].id, third);
}

TEST(PayloadDiagnostics, PayloadBytesNeverDropBelowZero)
{
    InstalledDiagnostics diagnostics;
    PayloadDiagnostics& registry = diagnostics.registry();
    // The last argument is the payload's byte count, as the growth test confirms with its 10 + 5 +
    // 5 = 20 live bytes.
    const uint64_t huge = registry.addPayload(1, 0, 0, 1, UINT64_MAX);
    const uint64_t small = registry.addPayload(1, 0, 0, 10, 10);
    // Growing small by 5 on top of UINT64_MAX saturates, so the live total stays at UINT64_MAX.
    EXPECT_TRUE(registry.growPayload(small, 5, 5));
    EXPECT_EQ(diagnostics.counts().livePayloadBytes, UINT64_MAX);

    // The saturated total lost the small record's bytes; removing both must
    // stop at 0 instead of wrapping.
    EXPECT_TRUE(registry.removePayload(huge, 1, false));
    EXPECT_EQ(diagnostics.counts().livePayloadBytes, 0u);
    // The second argument is tallied in removalReasons and the flag in evictions; removing an id
    // twice, or growing one already removed, returns false.
    EXPECT_TRUE(registry.removePayload(small, 2, true));
    EXPECT_FALSE(registry.removePayload(small, 2, true));

    const PayloadDiagnosticsCounts counts = diagnostics.counts();
    EXPECT_EQ(counts.livePayloadBytes, 0u);
    EXPECT_EQ(counts.livePayloadBytesPeak, UINT64_MAX);
    EXPECT_EQ(counts.removalReasons[1], 1u);
    EXPECT_EQ(counts.removalReasons[2], 1u);
    EXPECT_EQ(counts.evictions, 1u);
    EXPECT_EQ(counts.payloads.live, 0u);
    EXPECT_FALSE(registry.growPayload(small, 1, 1));
}

TEST(PayloadDiagnostics, PayloadRecordKeepsItsGrowth)
{
    InstalledDiagnostics diagnostics;
    PayloadDiagnostics& registry = diagnostics.registry();
    const uint64_t id = registry.addPayload(42, 3, 4, 100, 10);
    // Each growth adds its size and its bytes: grownSize 20 + 20 = 40, grownBytes 5 + 5 = 10,
    // growCount 2, and live bytes 10 + 5 + 5 = 20.
    EXPECT_TRUE(registry.growPayload(id, 20, 5));
    EXPECT_TRUE(registry.growPayload(id, 20, 5));
    const std::vector<PayloadRecord> records = registry.payloadRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].owner, 42u);
    EXPECT_EQ(records[0].kind, 3u);
    EXPECT_EQ(records[0].subKind, 4u);
    EXPECT_EQ(records[0].grownSize, 40u);
    EXPECT_EQ(records[0].grownBytes, 10u);
    EXPECT_EQ(records[0].growCount, 2u);
    EXPECT_EQ(records[0].grown, 1);
    EXPECT_EQ(diagnostics.counts().livePayloadBytes, 20u);
}

TEST(PayloadDiagnostics, CountersSaturate)
{
    InstalledDiagnostics diagnostics;
    // releasedBytes stays at UINT64_MAX while the release count still rises to 2.
    diagnostics.registry().countRelease(UINT64_MAX);
    diagnostics.registry().countRelease(1);
    EXPECT_EQ(diagnostics.counts().releasedBytes, UINT64_MAX);
    EXPECT_EQ(diagnostics.counts().releases, 2u);

    uint64_t counter = UINT64_MAX;
    saturatingAdd(counter, 1);
    EXPECT_EQ(counter, UINT64_MAX);
}

TEST(PayloadDiagnostics, RecordsCarryTheClockTime)
{
    // With this clock the reference record is stamped 1010 and the holder record, created next,
    // 1020.
    SteppingClock clock(10);
    InstalledDiagnostics diagnostics(&clock);
    registerRef(diagnostics.registry(), 1, 1);
    diagnostics.registry().registerHolder(request(9, 10), 25);
    ASSERT_EQ(diagnostics.registry().referenceRecords().size(), 1u);
    EXPECT_EQ(diagnostics.registry().referenceRecords()[0].time, 1010u);
    ASSERT_EQ(diagnostics.registry().holderRecords().size(), 1u);
    EXPECT_EQ(diagnostics.registry().holderRecords()[0].time, 1020u);
    EXPECT_EQ(diagnostics.registry().holderRecords()[0].value, 25u);
}

TEST(PayloadDiagnosticsTicket, MovesItsRegistrationAndDropsOnDestruction)
{
    InstalledDiagnostics diagnostics;
    {
        // A moved-from ticket is left empty, with kind None and record id 0, while the live holder
        // count stays at 1.
        PayloadDiagnosticsTicket holder = PayloadDiagnosticsTicket::registerHolder(request(9, 10), 3);
        EXPECT_EQ(holder.kind(), PayloadDiagnosticsTicket::Holder);
        PayloadDiagnosticsTicket moved(std::move(holder));
        EXPECT_EQ(holder.kind(), PayloadDiagnosticsTicket::None);
        EXPECT_EQ(holder.recordId(), 0u);
        EXPECT_EQ(diagnostics.counts().holders.live, 1u);

        // Move assignment drops the target's own registration first.
        PayloadDiagnosticsTicket other = PayloadDiagnosticsTicket::registerHolder(request(9, 10), 4);
        // other's own holder (value 4) is released before it takes moved's, so live falls from 2
        // to 1 and released rises to 1; leaving the scope destroys other, which releases the last
        // one.
        other = std::move(moved);
        EXPECT_EQ(diagnostics.counts().holders.live, 1u);
        EXPECT_EQ(diagnostics.counts().holders.released, 1u);
    }
    EXPECT_EQ(diagnostics.counts().holders.live, 0u);
    EXPECT_EQ(diagnostics.counts().holders.released, 2u);
}

TEST(PayloadDiagnosticsTicket, WithoutRegistryTicketsAreEmptyAndDropsDoNothing)
{
    // No registry is installed here, so registration yields an empty ticket.
    PayloadDiagnosticsTicket ticket = PayloadDiagnosticsTicket::registerHolder(request(9, 10), 1);
    EXPECT_EQ(ticket.kind(), PayloadDiagnosticsTicket::None);

    PayloadDiagnosticsTicket kept;
    {
        InstalledDiagnostics diagnostics;
        // kept outlives the fixture that installed the registry it registered with.
        kept = PayloadDiagnosticsTicket::registerHolder(request(9, 10), 1);
        EXPECT_EQ(kept.kind(), PayloadDiagnosticsTicket::Holder);
    }
    // The registry was withdrawn and destroyed: the drop only clears.
    kept.drop();
    EXPECT_EQ(kept.kind(), PayloadDiagnosticsTicket::None);
    EXPECT_EQ(kept.recordId(), 0u);
}
