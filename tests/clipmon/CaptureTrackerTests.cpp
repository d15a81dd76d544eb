/*
 * Tests CaptureTracker and captureRetryDelay. The tracker takes a capture begun at one clipboard
 * sequence number, holds its entry id as pending, and makes it current only when end sees the same
 * number. The retry delay follows a fixed schedule, with jitter from a random value on the later
 * steps.
 */
#include "clipmon/CaptureRetry.h"
#include "clipmon/CaptureTracker.h"

#include <gtest/gtest.h>

TEST(CaptureTrackerTest, OnlyACaptureDuringWhichTheClipboardStoodStillBecomesCurrent)
{
    CaptureTracker tracker;
    tracker.begin(10);
    tracker.setEntry(7);
    // Begin and end both happen at 10 with entry 7 set, so the pending capture becomes current and
    // pending is cleared.
    tracker.end(10);
    EXPECT_TRUE(tracker.current().valid);
    EXPECT_EQ(tracker.current().entryId, 7u);
    EXPECT_EQ(tracker.current().sequence, 10u);
    EXPECT_FALSE(tracker.pending().valid);

    // The clipboard changed while the capture ran.
    tracker.begin(11);
    tracker.setEntry(8);
    // End at 12 differs from the begin at 11, so entry 8 is discarded and current stays invalid.
    tracker.end(12);
    EXPECT_FALSE(tracker.current().valid);

    // A capture that made no entry.
    tracker.begin(13);
    tracker.end(13);
    EXPECT_FALSE(tracker.current().valid);

    // setEntry without a running capture does nothing.
    tracker.setEntry(9);
    tracker.end(13);
    EXPECT_FALSE(tracker.current().valid);
}

TEST(CaptureTrackerTest, SetCurrentForgetAndReset)
{
    CaptureTracker tracker;
    tracker.begin(5);
    // setCurrent drops the running capture; an entry id of 0, as at sequence 21, leaves current
    // invalid.
    tracker.setCurrent(3, 20);
    EXPECT_FALSE(tracker.pending().valid);
    EXPECT_TRUE(tracker.current().valid);
    tracker.setCurrent(0, 21);
    EXPECT_FALSE(tracker.current().valid);

    tracker.setCurrent(3, 22);
    // forget clears current only on a matching id: 4 leaves entry 3 in place, while 3 clears it.
    tracker.forget(4);
    EXPECT_TRUE(tracker.current().valid);
    tracker.forget(3);
    EXPECT_FALSE(tracker.current().valid);

    // Forgetting the pending entry keeps the capture running without it.
    tracker.begin(30);
    tracker.setEntry(6);
    tracker.forget(6);
    EXPECT_TRUE(tracker.pending().valid);
    EXPECT_EQ(tracker.pending().entryId, 0u);
    tracker.end(30);
    EXPECT_FALSE(tracker.current().valid);

    tracker.setCurrent(3, 40);
    tracker.reset();
    EXPECT_FALSE(tracker.current().valid);
    EXPECT_FALSE(tracker.pending().valid);
}

TEST(CaptureRetryTest, DelaysGrowAndLateStepsAreSpreadWithinAQuarter)
{
    const int early[] = {30, 60, 100, 150, 200, 500};
    for (int step = 0; step < 6; ++step) {
        EXPECT_EQ(captureRetryDelay(step, 0), early[step]);
        EXPECT_EQ(captureRetryDelay(step, 0xFFFFFFFFu), early[step]);
    }
    const int late[] = {1000, 2000, 4000, 8000, 8000, 8000};
    for (int step = 6; step < 12; ++step) {
        const int d = late[step - 6];
        // A random value of 0 gives the low edge of the band and d/2 gives the high edge; for step
        // 6, where d is 1000, these are 750 and 1250.
        EXPECT_EQ(captureRetryDelay(step, 0), d - d / 4) << step;
        EXPECT_EQ(captureRetryDelay(step, static_cast<uint32_t>(d / 2)), d + d / 4) << step;
        for (uint32_t r : {1u, 77u, 123456789u, 0xFFFFFFFFu}) {
            const int delay = captureRetryDelay(step, r);
            EXPECT_GE(delay, d - d / 4) << step;
            EXPECT_LE(delay, d + d / 4) << step;
        }
    }
    // Step 11 uses the 8000 cap: 0 gives 6000 and 4000 gives 10000.
    EXPECT_EQ(captureRetryDelay(11, 0), 6000);
    EXPECT_EQ(captureRetryDelay(11, 4000), 10000);
    // Steps past 11 and negative steps yield -1.
    EXPECT_EQ(captureRetryDelay(12, 0), -1);
    EXPECT_EQ(captureRetryDelay(-1, 0), -1);
}
