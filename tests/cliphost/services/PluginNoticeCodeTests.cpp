/*
 * Drives the host's plug-in notification calls through probe().host and checks what the
 * notification manager and its popups do with them. Before it creates the manager, the fixture
 * swaps in a recording timer sink and a quiet-time query that always answers false. It restores
 * both only after the manager is gone, so no real flush timer runs and each test flushes the
 * waiting queue itself. The plug-in callbacks are free functions that cast their context back to a
 * NoticeCalls record, log what they heard and return its answer. Clicks are posted as mouse
 * messages to the popup window and then dispatched by pumping this thread's queue.
 */
#include "cliphost/HostTestFixture.h"
#include "cliphost/QuiboHost.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/notices/NoticeTimers.h"
#include "clipui/notices/Notices.h"
#include "clipui/notices/QuietTime.h"
#include "wnd/notify/NotificationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using H = QuiboHost;

using PluginNoticeCallbackForTest = int (*)(void*, int);

// What the plug-in's callbacks heard.
struct NoticeCalls
{
    // Each click logs the context the callback got beside the notification id, so a test can check
    // that both arrived unchanged.
    std::vector<std::pair<void*, int>> clicks;
    std::vector<std::pair<void*, int>> cancels;
    // Each entry is {id, action index}, the pair pluginAction receives.
    std::vector<std::vector<int>> actions;
    // Returned by all three callbacks; the click test sets 1 and then sees the popup closed.
    int answer = 0;
};

// Casts the context back to the NoticeCalls it was registered with, so that record must outlive
// the notification.
int pluginClicked(void* context, int id)
{
    auto* calls = static_cast<NoticeCalls*>(context);
    calls->clicks.emplace_back(context, id);
    return calls->answer;
}

int pluginCancelled(void* context, int id)
{
    auto* calls = static_cast<NoticeCalls*>(context);
    calls->cancels.emplace_back(context, id);
    return calls->answer;
}

int pluginAction(void* context, int id, int index)
{
    auto* calls = static_cast<NoticeCalls*>(context);
    // Unlike clicks and cancels, the context is not kept here, only the id and the slot index.
    calls->actions.push_back({id, index});
    return calls->answer;
}

// Drains every message waiting on this thread, so posted input and anything it triggers are
// handled before the test checks state.
void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// A left click at a client point of the popup, as the mouse gives it.
void clickAt(HWND window, POINT point)
{
    SetCursorPos(0, 0);
    // The point goes in lParam as client coordinates; nothing happens until pumpMessages
    // dispatches both messages to the popup's window procedure.
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    pumpMessages();
}

POINT centreOf(const RECT& rect)
{
    // Integer midpoint, e.g. {10, 40, 90, 60} gives {50, 50}, so a click lands inside an action
    // button's rect.
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The shell's notice timers, recorded instead of run: the test flushes the
// queue itself, as the main window's flush timer would.
class PluginNoticeTimers : public NoticeTimerSink
{
public:
    void set(UINT_PTR id, UINT delayMs) override
    {
        // Only the flush timer is tracked; any other timer id is ignored.
        if (id == kNoticeFlushTimer)
            flushDelay = static_cast<int>(delayMs);
    }
    void kill(UINT_PTR id) override
    {
        if (id == kNoticeFlushTimer)
            flushDelay = -1;
    }

    // -1 while the flush timer is not armed, otherwise the last delay asked for in milliseconds.
    int flushDelay = -1;
};

// Installed for the whole fixture so the quiet-time check always answers no.
bool neverQuietTime()
{
    return false;
}

class PluginNoticeTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // Both hooks go in before the manager is created and are restored only after it is
        // deleted, so the manager never sees the earlier ones during a test.
        m_previousTimers = setNoticeTimerSink(&timers);
        m_previousQuietTime = setQuietTimeQuery(neverQuietTime);
        createNotificationManager();
        ASSERT_NE(g_notificationManager, nullptr);
    }
    void TearDown() override
    {
        // The waiting queue is cleared before the manager goes, so no queued notice carries into
        // the next test.
        clearNoticeQueue();
        deleteNotificationManager();
        setQuietTimeQuery(m_previousQuietTime);
        setNoticeTimerSink(m_previousTimers);
        HostTest::TearDown();
    }

    NotificationManager& manager() { return *g_notificationManager; }

    // The second argument to host seeds the result, so -1 stays if nothing is written; a null
    // calls registers no click callback and no context.
    int showEx(const char* title, const char* text, int severity, NoticeCalls* calls)
    {
        // Passed through a typed variable so the argument is an HWND rather than a bare null
        // literal.
        HWND owner = nullptr;
        return probe().host(H::NOTIFY_SHOW_EX, -1, title, text, severity,
                            calls != nullptr ? &pluginClicked : nullptr, static_cast<void*>(calls), owner);
    }
    int showProgress(const char* title, const char* text, int percent, NoticeCalls* calls)
    {
        // Progress always registers pluginCancelled; the last test passes a null callback directly
        // to see Cancel without one.
        return probe().host(H::NOTIFY_SHOW_PROGRESS, -1, title, text, percent, &pluginCancelled,
                            static_cast<void*>(calls));
    }
    int addAction(int id, const char* label, NoticeCalls* calls)
    {
        return probe().host(H::NOTIFY_ADD_ACTION, -1, id, label, &pluginAction, static_cast<void*>(calls));
    }
    void close(int id) { probe().host(H::NOTIFY_CLOSE, 0, id); }
    // The live record of a notification with a popup, checked for what it
    // shows; null when it is not on screen.
    NotificationRecord* shownRecord(int id, const char* title, const char* text, uint32_t severity)
    {
        // Null too when the record exists but has no popup, so the field checks run only for a
        // notice actually on screen.
        NotificationRecord* record = manager().find(static_cast<uint32_t>(id));
        if (record == nullptr || record->popup == nullptr)
            return nullptr;
        EXPECT_STREQ(record->title.getValue(), title);
        EXPECT_STREQ(record->text.getValue(), text);
        EXPECT_EQ(record->severity, severity);
        return record;
    }
    // Three plain notifications of the plug-in fill the screen.
    std::vector<int> fillScreen()
    {
        std::vector<int> ids;
        for (const char* title : {"One", "Two", "Three"})
            ids.push_back(showEx(title, "on screen", 0, nullptr));
        // Three plain notices are the limit the later tests rely on: a fourth gets an id but is
        // queued.
        EXPECT_TRUE(manager().isFull());
        return ids;
    }
    bool queued(int id)
    {
        // The two null arguments leave only the returned id to compare.
        for (int i = 0; i < queuedNoticeCount(); ++i) {
            if (queuedNoticeAt(i, nullptr, nullptr) == static_cast<uint32_t>(id))
                return true;
        }
        return false;
    }

    PluginNoticeTimers timers;

private:
    NoticeTimerSink* m_previousTimers = nullptr;
    QuietTimeQuery m_previousQuietTime = nullptr;
};

TEST_F(PluginNoticeTest, AClickReachesThePluginWithItsContextAndId)
{
    // 440 has no result: the caller's variable keeps its value.
    EXPECT_EQ(probe().host(H::NOTIFY_SHOW, 12345, "Plain", "No callback"), 12345);

    NoticeCalls calls;
    calls.answer = 1;
    const int id = showEx("Probe", "Click me", 2, &calls);
    ASSERT_GT(id, 0);
    NotificationRecord* record = shownRecord(id, "Probe", "Click me", 2);
    ASSERT_NE(record, nullptr);

    clickAt(record->popup->window(), POINT{30, 30});
    // One click reaches the callback exactly once, with the registered context and the id showEx
    // returned.
    ASSERT_EQ(calls.clicks.size(), 1u);
    EXPECT_EQ(calls.clicks[0].first, &calls);
    EXPECT_EQ(calls.clicks[0].second, id);
    // Its non-zero answer closed the popup.
    pumpMessages();
    EXPECT_FALSE(manager().exists(static_cast<uint32_t>(id)));
}

TEST_F(PluginNoticeTest, EachNotificationHasItsOwnIdAndCloseTakesOnlyThePluginsOwn)
{
    NoticeCalls calls;
    const int first = showEx("One", "1", 0, &calls);
    const int second = showEx("Two", "2", 7, nullptr);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    // A severity outside 0 to 3 shows as information.
    EXPECT_EQ(manager().find(static_cast<uint32_t>(second))->severity, 0u);

    // The program's own notice of kind 3 is not the plug-in's to close.
    postNotice(3, "Program", "notice");
    ASSERT_TRUE(manager().exists(3));
    probe().host(H::NOTIFY_CLOSE, 0, 3);
    EXPECT_TRUE(manager().exists(3));

    probe().host(H::NOTIFY_CLOSE, 0, first);
    EXPECT_FALSE(manager().exists(static_cast<uint32_t>(first)));
    EXPECT_TRUE(manager().exists(static_cast<uint32_t>(second)));
    // A fourth plain notification while three show waits for room.
    manager().close(3);
    // With second still open, Three and Four make three on screen, so Five is given an id but
    // waits in the queue.
    showEx("Three", "3", 0, nullptr);
    showEx("Four", "4", 0, nullptr);
    const int fifth = showEx("Five", "5", 0, nullptr);
    EXPECT_GT(fifth, 0);
    EXPECT_FALSE(manager().exists(static_cast<uint32_t>(fifth)));
    EXPECT_TRUE(queued(fifth));
}

TEST_F(PluginNoticeTest, ANoticeRefusedByAFullScreenWaitsAndShowsWhenRoomFrees)
{
    const std::vector<int> onScreen = fillScreen();
    NoticeCalls calls;
    calls.answer = 1;
    const int waiting = showEx("Waiting", "queued", 1, &calls);
    ASSERT_GT(waiting, 0);
    for (int id : onScreen)
        EXPECT_NE(waiting, id);
    EXPECT_FALSE(manager().exists(static_cast<uint32_t>(waiting)));
    EXPECT_TRUE(queued(waiting));
    // Queueing arms the flush timer at 1000 ms; a flush that finds no room re-arms it at 2000 ms,
    // and an emptied queue kills it.
    EXPECT_EQ(timers.flushDelay, 1000);
    // A progress notification never waits for room.
    NoticeCalls progressCalls;
    // Empty text and -1 percent; it is shown at once although three plain notices fill the screen.
    const int progress = showProgress("Copying", "", -1, &progressCalls);
    ASSERT_GT(progress, 0);
    EXPECT_NE(progress, waiting);
    EXPECT_TRUE(manager().exists(static_cast<uint32_t>(progress)));

    // Still full: the flush passes it over and tries again later.
    flushNoticeQueue();
    EXPECT_TRUE(queued(waiting));
    EXPECT_EQ(timers.flushDelay, 2000);

    close(onScreen[0]);
    // Closing one plain notice makes room, so this flush shows the waiting one and empties the
    // queue.
    flushNoticeQueue();
    EXPECT_FALSE(queued(waiting));
    EXPECT_EQ(timers.flushDelay, -1);
    NotificationRecord* record = shownRecord(waiting, "Waiting", "queued", 1);
    ASSERT_NE(record, nullptr);

    // Shown later, it still answers to the id the plug-in was given, once.
    clickAt(record->popup->window(), POINT{30, 30});
    pumpMessages();
    ASSERT_EQ(calls.clicks.size(), 1u);
    EXPECT_EQ(calls.clicks[0], std::make_pair(static_cast<void*>(&calls), waiting));
    EXPECT_FALSE(manager().exists(static_cast<uint32_t>(waiting)));
    // The waiting notice's click did not reach the progress notice shown beside it.
    EXPECT_TRUE(progressCalls.cancels.empty());
}

TEST_F(PluginNoticeTest, CloseDropsAQueuedNoticeSoThatItNeverShows)
{
    const std::vector<int> onScreen = fillScreen();
    NoticeCalls dropped;
    NoticeCalls kept;
    const int first = showEx("Dropped", "never shown", 0, &dropped);
    const int second = showEx("Kept", "shown later", 0, &kept);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);

    // Closing a queued id removes it from the queue; the notice queued after it keeps its place.
    close(first);
    EXPECT_FALSE(queued(first));
    EXPECT_TRUE(queued(second));
    // The ended notice takes no updates or actions; closing it again is
    // harmless.
    probe().host(H::NOTIFY_UPDATE_PROGRESS, 0, first, "text", 10);
    EXPECT_EQ(addAction(first, "Open", &dropped), 0);
    close(first);

    // The program's own queued notification is not the plug-in's to drop.
    g_noticeDialogDepth = 1;
    const uint32_t program = showNotification("Program", "queued", 0, nullptr, nullptr, nullptr);
    g_noticeDialogDepth = 0;
    ASSERT_NE(program, 0u);
    close(static_cast<int>(program));
    EXPECT_TRUE(queued(static_cast<int>(program)));
    // The program drops its own queued notice so that the final flush sees only the plug-in's.
    closeNotice(program);

    for (int id : onScreen)
        close(id);
    // With every plug-in notice on screen closed, this flush shows Kept, the only one left
    // waiting.
    flushNoticeQueue();
    EXPECT_EQ(queuedNoticeCount(), 0);
    EXPECT_FALSE(manager().exists(static_cast<uint32_t>(first)));
    ASSERT_TRUE(manager().exists(static_cast<uint32_t>(second)));
    EXPECT_STREQ(manager().find(static_cast<uint32_t>(second))->title.getValue(), "Kept");
    // A new notice never takes the id of the dropped one.
    const int later = showEx("Later", "text", 0, nullptr);
    EXPECT_NE(later, first);
    EXPECT_NE(later, second);
    EXPECT_TRUE(dropped.clicks.empty());
}

TEST_F(PluginNoticeTest, BeyondEightWaitingNoticesOneIsRefused)
{
    fillScreen();
    std::vector<int> waiting;
    // Eight plain notices fill the queue; their ids are kept for the checks below.
    for (int i = 0; i < 8; ++i)
        waiting.push_back(showEx("Waiting", std::to_string(i).c_str(), 0, nullptr));
    for (int id : waiting)
        EXPECT_TRUE(id > 0 && queued(id));
    // The ninth is refused with 0 and the queue stays at eight.
    EXPECT_EQ(showEx("Ninth", "refused", 0, nullptr), 0);
    EXPECT_EQ(queuedNoticeCount(), 8);
    // Closing the ninth's would-be id closes nothing.
    close(0);
    EXPECT_EQ(queuedNoticeCount(), 8);
}

TEST_F(PluginNoticeTest, ProgressCarriesCancelAndAtMostTwoActions)
{
    NoticeCalls calls;
    const int id = showProgress("Copying", "1 of 3", 30, &calls);
    ASSERT_GT(id, 0);
    NotificationRecord* record = manager().find(static_cast<uint32_t>(id));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, static_cast<uint32_t>(kNotificationProgress));
    // A progress notice starts with one action, its Cancel, before the plug-in adds any.
    ASSERT_EQ(record->actionCount, 1);
    EXPECT_STREQ(record->actions[0].label.getValue(), "Cancel");

    probe().host(H::NOTIFY_UPDATE_PROGRESS, 0, id, "2 of 3", 60);
    EXPECT_STREQ(record->text.getValue(), "2 of 3");
    // Without a text only the percent moves.
    probe().host(H::NOTIFY_UPDATE_PROGRESS, 0, id, static_cast<const char*>(nullptr), 70);
    EXPECT_STREQ(record->text.getValue(), "2 of 3");

    // Cancel plus Pause makes two, the most a notice holds, so Skip is refused with 0.
    EXPECT_EQ(addAction(id, "Pause", &calls), 1);
    EXPECT_EQ(addAction(id, "Skip", &calls), 0);
    ASSERT_EQ(record->actionCount, 2);

    NotificationPopup* popup = record->popup.get();
    // Buttons are clicked at the centre of their rects from the popup geometry; slot 0 is Cancel
    // and reaches pluginCancelled.
    clickAt(popup->window(), centreOf(popup->geometry().actions[0]));
    ASSERT_EQ(calls.cancels.size(), 1u);
    EXPECT_EQ(calls.cancels[0], std::make_pair(static_cast<void*>(&calls), id));
    clickAt(popup->window(), centreOf(popup->geometry().actions[1]));
    // The action callback gets the slot index, 1 for Pause.
    EXPECT_EQ(calls.actions, (std::vector<std::vector<int>>{{id, 1}}));

    // Clearing removes Cancel too, so two plug-in actions fit; Stop then sits in slot 1 and
    // reports index 1.
    probe().host(H::NOTIFY_CLEAR_ACTIONS, 0, id);
    EXPECT_EQ(record->actionCount, 0);
    EXPECT_EQ(addAction(id, "Skip", &calls), 1);
    EXPECT_EQ(addAction(id, "Stop", &calls), 1);
    EXPECT_EQ(addAction(id, "Retry", &calls), 0);
    clickAt(popup->window(), centreOf(popup->geometry().actions[1]));
    EXPECT_EQ(calls.actions, (std::vector<std::vector<int>>{{id, 1}, {id, 1}}));

    // Actions belong to progress notifications only.
    const int plain = showEx("Plain", "text", 0, nullptr);
    // A plain notice refuses any action with 0.
    EXPECT_EQ(addAction(plain, "Open", &calls), 0);
}

TEST_F(PluginNoticeTest, WithoutTheManagerNothingShows)
{
    // With no manager both show calls answer 0; the manager is recreated so TearDown has one to
    // delete.
    deleteNotificationManager();
    EXPECT_EQ(showEx("None", "x", 0, nullptr), 0);
    NoticeCalls calls;
    EXPECT_EQ(showProgress("None", "x", -1, &calls), 0);
    createNotificationManager();
}

}

namespace {

TEST_F(PluginNoticeTest, CancelWithoutACallbackClosesTheProgress)
{
    const char* title = "Scanning";
    const char* text = "";
    int marquee = -1;
    PluginNoticeCallbackForTest none = nullptr;
    void* context = nullptr;
    // A null callback and context still get a Cancel action, and clicking it closes the notice
    // with nothing to call.
    const int id = probe().host(H::NOTIFY_SHOW_PROGRESS, -1, title, text, marquee, none, context);
    ASSERT_GT(id, 0);
    NotificationRecord* record = manager().find(static_cast<uint32_t>(id));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->actionCount, 1);
    EXPECT_STREQ(record->actions[0].label.getValue(), "Cancel");
    NotificationPopup* popup = record->popup.get();
    clickAt(popup->window(), centreOf(popup->geometry().actions[0]));
    pumpMessages();
    EXPECT_FALSE(manager().exists(static_cast<uint32_t>(id)));
}

}
