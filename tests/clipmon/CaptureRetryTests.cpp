/*
 * Tests the monitor's capture retry schedule with a DrivenMonitor, whose timers are armed and
 * fired by hand. armed gives a timer's delay or -1, and fire runs the timer and returns the delay
 * then armed. A DelayedSource owns the clipboard with text announced for delayed rendering from a
 * window on the writer thread. It renders the text only once the test sets g_mayRender. The tests
 * check the delays between attempts, the cap on attempts, when no retry is armed, and that
 * sensitivePresent grows only when an attempt really reads the clipboard.
 */
#include "clipmon/DrivenMonitor.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/MessageOnlyWindow.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using RetryScheduleTest = DrivenMonitorTest;

constexpr int kRetryTimer = DrivenMonitor::kCaptureRetryTimer;

// A program that announces text for delayed rendering and renders it only
// once it is told it may, from its own thread.
std::atomic<bool> g_mayRender{false};
// Both are atomics because the window procedure runs on the writer thread while the test thread
// sets and reads them.
std::atomic<int> g_renderRequests{0};

LRESULT CALLBACK delayedSourceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RENDERFORMAT) {
        ++g_renderRequests;
        // Only text is rendered, and only once allowed; every other request is counted and left
        // empty.
        if (wParam == CF_UNICODETEXT && g_mayRender) {
            setClipItem(textItem("rendered late"));
        }
        return 0;
    }
    // Answered without rendering, so destroying the source leaves the text unrendered.
    if (message == WM_RENDERALLFORMATS)
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// The delayed source's window on the writer thread, for the life of a test.
class DelayedSource
{
public:
    explicit DelayedSource(ClipboardWriter& writer) : m_writer(writer)
    {
        // Reset for each source so that counts and permission from an earlier test do not carry
        // over.
        g_mayRender = false;
        g_renderRequests = 0;
        // Created through run on the writer thread and destroyed there too, since a window belongs
        // to the thread that made it and the render messages arrive on that thread.
        m_writer.run([this](HWND) { m_window = createMessageOnlyWindow(L"QuiboDelayedSource", delayedSourceProc); });
    }
    ~DelayedSource()
    {
        m_writer.run([this](HWND) { DestroyWindow(m_window); });
    }

    // Owns the clipboard with text announced and not rendered, beside the
    // given formats with their data.
    void announce(UINT withFormat = 0)
    {
        m_writer.run([this, withFormat](HWND) {
            OpenClipboard(m_window);
            EmptyClipboard();
            // A null handle announces CF_UNICODETEXT for delayed rendering, so each read sends
            // WM_RENDERFORMAT to the source.
            SetClipboardData(CF_UNICODETEXT, nullptr);
            if (withFormat != 0) {
                // Four zero bytes are enough for a marker format such as the privacy marker one
                // row passes in.
                HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 4);
                std::memset(GlobalLock(memory), 0, 4);
                GlobalUnlock(memory);
                SetClipboardData(withFormat, memory);
            }
            CloseClipboard();
        });
    }

private:
    ClipboardWriter& m_writer;
    HWND m_window = nullptr;
};

}

TEST_F(RetryScheduleTest, ASourceThatRendersLateIsCapturedOnTheAttemptAfterItRenders)
{
    DelayedSource source(m_writer);
    source.announce();
    ASSERT_TRUE(waitForCaptures(1));
    EXPECT_EQ(m_monitor->entryCount(), 0);
    EXPECT_GT(g_renderRequests.load(), 0) << "the capture asked the source for its text";

    // Every attempt that still finds the text missing asks again after the
    // next, longer delay; the late ones are spread by up to a quarter.
    const int early[] = {30, 60, 100, 150, 200, 500};
    // The first capture found the text missing and armed the retry at 30 ms.
    EXPECT_EQ(m_driven->armed(kRetryTimer), early[0]);
    const size_t captures = m_services.sensitivePresent.size();
    // Steps 1 to 5 fire the exact delays; the next fire gives the first spread delay, 1000 ms
    // within a quarter either way, so 750 to 1250.
    for (int step = 1; step < 6; ++step)
        EXPECT_EQ(m_driven->fire(kRetryTimer), early[step]) << step;
    const int late = m_driven->fire(kRetryTimer);
    EXPECT_GE(late, 750);
    EXPECT_LE(late, 1250);
    EXPECT_EQ(m_services.sensitivePresent.size(), captures) << "a probe that finds nothing records nothing";
    EXPECT_EQ(m_monitor->entryCount(), 0);

    g_mayRender = true;
    // With rendering now allowed, this attempt reads the text, adds the entry and arms nothing
    // further.
    EXPECT_EQ(m_driven->fire(kRetryTimer), -1) << "the capture succeeded; no further attempt";
    EXPECT_EQ(m_services.sensitivePresent.size(), captures + 1);
    ASSERT_EQ(m_monitor->entryCount(), 1);
    EXPECT_EQ(entryText(0), "rendered late");
}

TEST_F(RetryScheduleTest, AChangeBetweenTwoAttemptsEndsTheRetriesOfTheOldOne)
{
    DelayedSource source(m_writer);
    source.announce();
    ASSERT_TRUE(waitForCaptures(1));
    ASSERT_EQ(m_driven->armed(kRetryTimer), 30);

    // The change arrives; its notice waits in the queue behind the timer.
    m_writer.writeText("the newer change");
    const size_t captures = m_services.sensitivePresent.size();
    g_mayRender = true;
    // The retry fires before the new change's notice is handled, and it must not read the
    // clipboard again for the old change.
    EXPECT_EQ(m_driven->fire(kRetryTimer), -1);
    EXPECT_EQ(m_services.sensitivePresent.size(), captures) << "the old change is not looked at again";

    ASSERT_TRUE(waitForCaptures(1));
    EXPECT_EQ(texts(), std::vector<std::string>{"the newer change"});
    EXPECT_EQ(m_driven->armed(kRetryTimer), -1);
}

TEST_F(RetryScheduleTest, TwelveAttemptsAtMostThenTheScheduleEnds)
{
    // Nominal delays: the first six are exact, and from step 6 on the delay may vary by a quarter
    // of d, e.g. 1500 to 2500 for 2000.
    const int nominal[] = {30, 60, 100, 150, 200, 500, 1000, 2000, 4000, 8000, 8000, 8000};
    int total = 0;
    for (int step = 0; step < 12; ++step) {
        m_monitor->scheduleCaptureRetry(true);
        const int delay = m_driven->armed(kRetryTimer);
        const int d = nominal[step];
        EXPECT_GE(delay, d - (step >= 6 ? d / 4 : 0)) << step;
        EXPECT_LE(delay, d + (step >= 6 ? d / 4 : 0)) << step;
        // The nominal delays sum to 1040 over the first six, plus 1000 + 2000 + 4000, plus 3 ×
        // 8000, which gives 32040 ms.
        total += d;
        // Killed after each check, so the next call arms afresh rather than finding the timer
        // already set.
        m_driven->killTimer(kRetryTimer);
    }
    EXPECT_EQ(total, 32040);
    m_monitor->scheduleCaptureRetry(true);
    EXPECT_EQ(m_driven->armed(kRetryTimer), -1) << "the thirteenth attempt is not made";
    // The schedule starts over for the next change.
    m_monitor->scheduleCaptureRetry(true);
    EXPECT_EQ(m_driven->armed(kRetryTimer), 30);
}

TEST_F(RetryScheduleTest, OnlyMissingDataOfAnotherProgramsRecordableChangeIsWaitedFor)
{
    DelayedSource source(m_writer);
    const struct
    {
        const char* what;
        UINT marker;
        bool textOff;
        bool ownWindow;
        // Only the first row, another program's text with nothing else blocking it, arms a retry.
        bool retried;
    } cases[] = {
        {"text another program renders late", 0, false, false, true},
        {"the same with a privacy marker", registeredFormat("Clipboard Viewer Ignore"), false, false, false},
        {"the same with text switched off", 0, true, false, false},
        {"text the monitor's own window announced", 0, false, true, false},
    };
    for (const auto& c : cases) {
        copyText(std::string("before: ") + c.what);
        // Set before the announce so the capture sees text switched off; it is reset at the end of
        // the row.
        captureSettings().noTextEntries = c.textOff ? 1 : 0;
        const size_t before = m_services.sensitivePresent.size();
        // The monitor's own listener window announces the text itself, with no render source
        // behind it.
        if (c.ownWindow) {
            HWND own = m_monitor->listenerWindow();
            ASSERT_TRUE(OpenClipboard(own));
            EmptyClipboard();
            SetClipboardData(CF_UNICODETEXT, nullptr);
            CloseClipboard();
        } else {
            source.announce(c.marker);
        }
        // Waits for the capture of the announcement, which adds to sensitivePresent even when
        // nothing is recorded.
        ASSERT_TRUE(pumpUntil([&] { return m_services.sensitivePresent.size() > before; }, 5000)) << c.what;
        EXPECT_EQ(m_driven->armed(kRetryTimer), c.retried ? 30 : -1) << c.what;
        EXPECT_FALSE(m_monitor->currentEntry()) << c.what;
        captureSettings().noTextEntries = 0;
    }
}

TEST_F(RetryScheduleTest, ARetryEndsWhenTheMonitorMayNoLongerLook)
{
    DelayedSource source(m_writer);
    const struct
    {
        const char* what;
        std::function<void(ClipboardMonitor&, bool)> set;
    } cases[] = {
        {"a bundle job runs", [](ClipboardMonitor& monitor, bool on) { monitor.setJobBusy(on); }},
        {"monitoring was paused", [](ClipboardMonitor&, bool on) { captureSettings().enabled = on ? 0 : 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        copyText(std::string("before: ") + c.what);
        const size_t before = m_services.sensitivePresent.size();
        source.announce();
        ASSERT_TRUE(pumpUntil([&] { return m_services.sensitivePresent.size() > before; }, 5000));
        ASSERT_EQ(m_driven->armed(kRetryTimer), 30);

        // The blocking condition goes on after the retry is armed and rendering is then allowed,
        // so any read would succeed; fire must still arm nothing and read nothing.
        c.set(*m_monitor, true);
        g_mayRender = true;
        const size_t captures = m_services.sensitivePresent.size();
        EXPECT_EQ(m_driven->fire(kRetryTimer), -1);
        EXPECT_EQ(m_services.sensitivePresent.size(), captures) << "nothing was read";
        EXPECT_FALSE(m_monitor->currentEntry());
        // Both conditions are reset so that the next row starts from a monitor free to look.
        c.set(*m_monitor, false);
        g_mayRender = false;
    }
}
