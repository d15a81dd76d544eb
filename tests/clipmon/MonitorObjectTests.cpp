/*
 * Tests the ClipboardMonitor object's own life cycle. It covers what creating and starting it
 * prepares, how it reads a debug setting from the scratch settings file, how the program reacts
 * when its hidden listener window is destroyed, and what destruction and the deferred save do. The
 * fixture does not start the monitor in SetUp, so each test chooses when to create and start it.
 */
#include "api/application/api_application.h"
#include "clipmon/HistorySnapshotData.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/clipmon/MonitorFixture.h"

#include <string>

namespace {

class MonitorObjectTest : public MonitorTest
{
protected:
    MonitorObjectTest() { m_startInSetUp = false; }

    void writeDebugSetting(const char* value)
    {
        // This overwrites the settings file with only a debug section; the clamping test recreates
        // and starts the monitor after each write so the new value is read.
        ASSERT_TRUE(writeTestFile(m_folder.file("quibo.ini"), std::string("[debug]\r\nbundleStepDelayMs=") + value + "\r\n"));
    }
};

}

TEST_F(MonitorObjectTest, ConstructionPreparesTheHiddenListenerWindow)
{
    startMonitor();
    // Starting the monitor sweeps the transient folder once.
    EXPECT_EQ(m_services.sweeps, 1);
    HWND window = m_monitor->listenerWindow();
    ASSERT_NE(window, nullptr);
    char className[64] = {};
    GetClassNameA(window, className, sizeof(className));
    EXPECT_STREQ(className, "QUIBO_MON_CLASS");
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetWindowLongPtrA(window, GWL_STYLE) & WS_POPUP, static_cast<LONG_PTR>(WS_POPUP));
    // The window's user data holds the monitor pointer, which ties the window to its object.
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(m_monitor.get()));
}

TEST_F(MonitorObjectTest, WhatTheClipboardHeldBeforeTheStartIsCapturedAtTheStart)
{
    m_monitor = std::make_unique<ClipboardMonitor>();
    ASSERT_NE(m_writer.writeText("there before the start"), 0u);
    // Before startListening, the write and pumping add no entry.
    pump(100);
    EXPECT_EQ(m_monitor->entryCount(), 0);
    m_monitor->startListening();
    ASSERT_EQ(m_monitor->entryCount(), 1);
    EXPECT_EQ(entryText(0), "there before the start");
    EXPECT_EQ(m_monitor->currentEntry().get(), m_monitor->entryAt(0));
    // The foreground window says nothing about content copied before.
    EXPECT_TRUE(m_monitor->entryAt(0)->title.isEmpty());
}

TEST_F(MonitorObjectTest, TheBundleStepDelayIsClampedToTwoSeconds)
{
    const struct
    {
        const char* value;
        int delay;
    } cases[] = {{"-5", 0}, {"5000", 2000}, {"40", 40}, {"none", 0}};
    for (const auto& c : cases) {
        writeDebugSetting(c.value);
        m_monitor = std::make_unique<ClipboardMonitor>();
        m_monitor->startListening();
        EXPECT_EQ(m_monitor->bundleStepDelayMs(), c.delay) << c.value;
        m_monitor.reset();
    }
}

TEST_F(MonitorObjectTest, ADestroyedListenerEndsTheProgramUnlessTheMonitorDestroyedIt)
{
    startMonitor();
    // When the monitor destroys its own window, no quit is requested.
    m_monitor.reset();
    pump(250);
    EXPECT_EQ(KORRIN_API_APP->quitRequested(), 0);

    startMonitor();
    SendMessageA(m_monitor->listenerWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(KORRIN_API_APP->quitRequested(), 0);
    // Closing the window from outside requests a quit, but only once messages are pumped, not
    // during SendMessageA.
    EXPECT_TRUE(pumpUntil([] { return KORRIN_API_APP->quitRequested() != 0; }, 2000));
    // Cancelling the quit keeps the request from reaching later tests.
    KORRIN_API_APP->cancelQuit();
}

TEST_F(MonitorObjectTest, DestructionSavesStopsTheSoundAndReportsOpenSnapshots)
{
    startMonitor();
    m_monitor->insertEntryOwned(new ClipboardEntry("left open"), 0, true);
    const HistorySnapshotHandle snapshot = m_monitor->openHistorySnapshot(makeContentRequest(1, 1));
    ASSERT_NE(snapshot.second, nullptr);
    // The weak pointer shows whether the entry outlives the monitor without keeping it alive.
    std::weak_ptr<ClipboardEntry> watched = m_monitor->sharedEntryFor(m_monitor->entryAt(0));
    const int saves = m_services.saves;
    {
        CapturedAssertions assertions;
        m_monitor.reset();
        // Destroying the monitor with a snapshot still open fires this assertion, which is
        // captured here instead of failing the test.
        EXPECT_TRUE(assertions.fired("m_openSnapshots.getNumItems() == 0"));
    }
    EXPECT_EQ(m_services.saves, saves + 1);
    EXPECT_EQ(m_services.soundStops, 1);
    // The snapshot still holds the entry the monitor let go of.
    EXPECT_FALSE(watched.expired());
    // With the monitor gone, the snapshot is deleted through the free function, which drops the
    // last reference to the entry.
    deleteHistorySnapshotData(snapshot.second);
    EXPECT_TRUE(watched.expired());
}

TEST_F(MonitorObjectTest, TheDeferredSaveWaitsForARunningBundleJob)
{
    startMonitor();
    m_monitor->setJobBusy(true);
    const int saves = m_services.saves;
    m_monitor->insertEntryOwned(new ClipboardEntry("dirty"), 0, true);
    ASSERT_TRUE(m_monitor->isDirty());
    // While the job is busy, 1800 ms of pumping brings no save; once it clears, the save comes
    // within 2 seconds and the dirty flag is cleared.
    pump(1800);
    EXPECT_EQ(m_services.saves, saves);
    m_monitor->setJobBusy(false);
    EXPECT_TRUE(pumpUntil([&] { return m_services.saves > saves; }, 2000));
    EXPECT_FALSE(m_monitor->isDirty());
}
