/*
 * Checks when the monitor plays the configured copy sound, counting the sound names the test
 * services record as texts are copied onto the real clipboard. A copy in the quiet period right
 * after the start plays nothing. After that, each step of the table adds a sound only when a new
 * entry is added or an older one is promoted. Held-back sensitive text, a change a plug-in
 * declines and a refresh of the current entry add none.
 */
#include "fixtures/clipmon/MonitorFixture.h"
#include "fixtures/clipmon/TestMonitors.h"

#include <string>
#include <vector>

namespace {

using CopySoundTest = MonitorTest;

}

TEST_F(CopySoundTest, PlaysOnlyForAnEntryAddedOutsideTheQuietPeriodAfterTheStart)
{
    captureSettings().playWavCopy = 1;
    captureSettings().wavCopy = "copy.wav";
    copyText("right after the start");
    EXPECT_TRUE(m_services.sounds.empty()) << "the capture of the start-up is not the user's copy";
    // Waits past the quiet period that follows the start, so the later copies can play.
    pump(550);

    struct Step
    {
        const char* what;
        std::string text;
        bool declined;
        bool sound;
    };
    const Step steps[] = {
        {"a new entry", "a while later", false, true},
        {"sensitive text held back", "password=hunter2", false, false},
        {"a change a plug-in declined", "declined words", true, false},
        {"an older entry promoted", "right after the start", false, true},
        {"the current entry refreshed", "right after the start", false, false},
    };
    size_t expected = 0;
    for (const Step& step : steps) {
        // Each step registers its own plug-in monitor for that copy, set to decline only in the
        // declining step.
        RegisteredMonitor plugin;
        plugin.monitor.declines = step.declined;
        copyText(step.text);
        expected += step.sound ? 1 : 0;
        EXPECT_EQ(m_services.sounds.size(), expected) << step.what;
    }
    EXPECT_EQ(m_services.sounds.back(), "copy.wav");

    captureSettings().playWavCopy = 0;
    copyText("with the sound off");
    EXPECT_EQ(m_services.sounds.size(), expected);
    // Three entries remain: the start-up text, "a while later" and the sound-off text. The
    // promoted and refreshed copies reuse an entry, and the held-back and declined changes add
    // none.
    EXPECT_EQ(m_monitor->entryCount(), 3);
}
