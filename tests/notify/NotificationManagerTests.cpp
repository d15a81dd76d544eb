/*
 * Tests the popup notification manager through a manual clock, fixed placement and relevance
 * callbacks, and records what each popup's callbacks receive. It covers how many popups and
 * records are allowed, deadlines under hovering and tick wraparound, collapsible notifications
 * that fold into a summary badge and come back, reentrant closes and timers, the geometry of the
 * stack, and the single text a screen reader is given for each change. Expiry never runs on its
 * own: each test advances the clock and then sends the expiry timer message by hand.
 */
#include "wnd/Dpi.h"
#include "wnd/notify/NotificationManager.h"
#include "wnd/notify/NotificationStack.h"

#include "NotifyFixtures.h"
#include "fixtures/GreySquare.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The work area and corner are globals so testPlacement can hand them to the manager. SetUp
// restores them before every test.
RECT g_workArea = {40, 30, 1240, 990};
int g_corner = kCornerBottomRight;

void testPlacement(RECT* workArea, int* corner)
{
    *workArea = g_workArea;
    *corner = g_corner;
}

bool g_relevant = true;
std::vector<uint32_t> g_relevanceAsked;

bool testRelevance(uint32_t id, int)
{
    // Every id asked about is recorded, so tests can check which notifications the badge
    // re-examined and in what order.
    g_relevanceAsked.push_back(id);
    return g_relevant;
}

// What the callbacks of a notification saw.
struct Calls
{
    int clicks = 0;
    int clickResult = 0;
    std::vector<NotificationRecord*> closedRecords;
    std::vector<uint32_t> closedIds;
    std::vector<int> actions;
    int actionResult = 0;
    // Run inside a callback.
    void (*during)(Calls& calls, NotificationRecord* record) = nullptr;
    NotificationManager* manager = nullptr;
    ManualClock* clock = nullptr;
    bool sawPopupWindow = false;
    // The -2 default tells "never set" apart from the -1 the manager reports when it is not
    // waiting.
    int timerDelayInside = -2;
    bool existedInside = false;
};

int onClick(void* context, NotificationRecord* record)
{
    auto* calls = static_cast<Calls*>(context);
    ++calls->clicks;
    if (calls->during != nullptr)
        calls->during(*calls, record);
    return calls->clickResult;
}

int onClose(void* context, NotificationRecord* record)
{
    auto* calls = static_cast<Calls*>(context);
    calls->closedRecords.push_back(record);
    calls->closedIds.push_back(record->id);
    return 0;
}

int onAction(void* context, NotificationRecord* record, int index)
{
    auto* calls = static_cast<Calls*>(context);
    calls->actions.push_back(index);
    if (calls->during != nullptr)
        calls->during(*calls, record);
    return calls->actionResult;
}

class NotificationManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_workArea = {40, 30, 1240, 990};
        g_corner = kCornerBottomRight;
        g_relevant = true;
        g_relevanceAsked.clear();
        // Notifications here expire by the test's clock, which stops while
        // the pointer rests on a popup.
        movePointerAway();
        manager.setClock(&clock);
        calls.manager = &manager;
        calls.clock = &clock;
    }

    void TearDown() override { pumpWaitingMessages(); }

    int plain(uint32_t id, uint32_t severity = kSeverityInformation)
    {
        return manager.addOrUpdate(id, "Title", "Text", severity, kNotificationPlain, onClick, onClose, &calls,
                                   nullptr, 0);
    }

    int collapsible(uint32_t id, uint32_t severity = kSeverityInformation, const char* title = "Title")
    {
        return manager.addOrUpdate(id, title, "Text", severity, kNotificationCollapsible, onClick, onClose, &calls,
                                   nullptr, 0);
    }

    // The timer fires: the manager finds what expired by its clock.
    void fireExpiryTimer() { SendMessageW(manager.messageWindow(), WM_TIMER, kNotifyExpiryTimer, 0); }

    void expireAll()
    {
        // Advancing by one full display time makes every notification posted at the current time
        // due.
        clock.advance(static_cast<DWORD>(display));
        fireExpiryTimer();
    }

    HWND popupOf(uint32_t id)
    {
        NotificationRecord* record = manager.find(id);
        // Collapsed records have no popup, so this returns null for them just as it does for
        // unknown ids.
        return record != nullptr && record->popup != nullptr ? record->popup->window() : nullptr;
    }

    NotificationPopup* popupObject(uint32_t id)
    {
        NotificationRecord* record = manager.find(id);
        return record != nullptr ? record->popup.get() : nullptr;
    }

    ManualClock clock;
    // The manager is built with the test's relevance and placement callbacks. Member order ensures
    // clock and calls are constructed before it.
    NotificationManager manager{testRelevance, testPlacement};
    Calls calls;
    const int display = systemNotificationDisplayMs();
};

TEST(NotificationDisplayTime, ComesFromTheMessageDuration)
{
    struct DurationCase
    {
        const char* name;
        bool queried;
        UINT seconds;
        int ms;
    };
    // A failed query falls back to 5000 ms whatever the seconds say, and values below five seconds
    // are raised to it. For example, 12 seconds gives 12000 ms, while 4000000 seconds would be 4e9
    // ms, past a signed 32-bit int, so it is limited to 2147483000.
    const DurationCase cases[] = {
        {"the query failed (Wine)", false, 9, 5000},
        {"0 seconds", true, 0, 5000},
        {"5 seconds", true, 5, 5000},
        {"12 seconds", true, 12, 12000},
        {"beyond what a signed deadline holds", true, 4000000, 2147483000},
    };
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(notificationDisplayMs(c.queried, c.seconds), c.ms);
    }
}

TEST_F(NotificationManagerTest, AFourthPlainNotificationIsRefusedWhileThreeShow)
{
    EXPECT_EQ(plain(1), 1);
    EXPECT_EQ(plain(2), 1);
    EXPECT_FALSE(manager.isFull());
    EXPECT_EQ(plain(3), 1);
    // Three visible plain popups make the manager full, and a fourth plain add then returns 0 and
    // creates no record.
    EXPECT_TRUE(manager.isFull());
    EXPECT_EQ(plain(4), 0);
    EXPECT_FALSE(manager.exists(4));
    // Updating a shown one is no new notification.
    EXPECT_EQ(manager.addOrUpdate(2, "New", "Text", 0, kNotificationPlain, nullptr, nullptr, nullptr, nullptr, 0), 1);
    EXPECT_EQ(collapsible(5), 1);
    EXPECT_EQ(manager.showProgress(6, "Copying", "", 10, false, nullptr, nullptr, nullptr), 1);

    manager.close(1);
    EXPECT_FALSE(manager.isFull());
    EXPECT_EQ(plain(4), 1);
}

TEST_F(NotificationManagerTest, The65thRecordIsRefused)
{
    // Record ids 1 to kMaxNotificationRecords are taken by progress notifications, which never
    // expire.
    for (uint32_t id = 1; id <= kMaxNotificationRecords; ++id)
        ASSERT_EQ(manager.showProgress(id, "Copying", "", 0, false, nullptr, nullptr, nullptr), 1) << id;
    EXPECT_EQ(manager.showProgress(65, "Copying", "", 0, false, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(collapsible(66), 0);
    // Freeing one record makes room for exactly the add that was refused.
    manager.close(3);
    EXPECT_EQ(collapsible(66), 1);
}

TEST_F(NotificationManagerTest, HoveringFreezesEveryDeadlineAndLeavingGivesAtLeast1500Ms)
{
    ASSERT_EQ(plain(1), 1);
    ASSERT_EQ(plain(2), 1);
    // Both deadlines are 200 ms away when the pointer enters.
    clock.advance(static_cast<DWORD>(display - 200));
    HWND first = popupOf(1);
    hoverOver(first, POINT{30, 30});
    // While hovering, no timer is pending and now() stays fixed, so a minute passing expires
    // nothing.
    EXPECT_EQ(manager.expiryTimerDelay(), -1);
    const DWORD frozen = manager.now();
    clock.advance(60000);
    EXPECT_EQ(manager.now(), frozen);
    fireExpiryTimer();
    EXPECT_TRUE(manager.exists(1));
    EXPECT_TRUE(manager.exists(2));

    SendMessageW(first, WM_MOUSELEAVE, 0, 0);
    // On leaving, the 200 ms that were left are raised to 1500. Both popups go at the same moment,
    // which shows the minimum applies to every deadline.
    EXPECT_EQ(manager.expiryTimerDelay(), 1500);
    clock.advance(1499);
    fireExpiryTimer();
    EXPECT_TRUE(manager.exists(1));
    clock.advance(1);
    fireExpiryTimer();
    EXPECT_FALSE(manager.exists(1));
    EXPECT_FALSE(manager.exists(2));
}

TEST_F(NotificationManagerTest, DeadlinesSurviveTheTickCountWrapping)
{
    // The clock starts 1000 ticks below the 32-bit wrap, so with a display time over 1000 ms the
    // deadline falls after zero. Comparing by unsigned difference still finds it exactly.
    ManualClock nearWrap(0xFFFFFFFFu - 1000);
    manager.setClock(&nearWrap);
    ASSERT_EQ(plain(1), 1);
    nearWrap.advance(static_cast<DWORD>(display - 1));
    fireExpiryTimer();
    EXPECT_TRUE(manager.exists(1));
    EXPECT_EQ(manager.expiryTimerDelay(), 1);
    nearWrap.advance(1);
    fireExpiryTimer();
    EXPECT_FALSE(manager.exists(1));
}

TEST_F(NotificationManagerTest, AnExpiredCollapsibleLeavesABadgeThatBringsItBack)
{
    ASSERT_EQ(collapsible(7, kSeveritySevereWarning), 1);
    expireAll();
    ASSERT_TRUE(manager.exists(7));
    NotificationRecord* record = manager.find(7);
    EXPECT_TRUE(record->collapsed);
    EXPECT_EQ(record->popup, nullptr);
    // Expiry collapses the record instead of closing it, so no close callback runs and the record
    // stays findable without a popup.
    EXPECT_TRUE(calls.closedIds.empty());
    NotificationPopup* summary = manager.summaryPopup();
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isSummary());
    EXPECT_EQ(summary->severity(), kSeveritySevereWarning);
    EXPECT_TRUE(IsWindowVisible(summary->window()));

    postClick(summary->window(), POINT{10, 10});
    EXPECT_EQ(manager.summaryPopup(), nullptr);
    // Clicking the badge asks relevance once for each collapsed id and reopens the ones that are
    // still relevant.
    EXPECT_EQ(g_relevanceAsked, std::vector<uint32_t>{7});
    EXPECT_FALSE(record->collapsed);
    ASSERT_NE(popupOf(7), nullptr);
    EXPECT_TRUE(IsWindowVisible(popupOf(7)));
    // A full display time again.
    clock.advance(static_cast<DWORD>(display - 1));
    fireExpiryTimer();
    EXPECT_FALSE(record->collapsed);
    clock.advance(1);
    fireExpiryTimer();
    EXPECT_TRUE(record->collapsed);
}

TEST_F(NotificationManagerTest, TheBadgeBringsBackOnlyWhatStillMatters)
{
    ASSERT_EQ(collapsible(7), 1);
    ASSERT_EQ(collapsible(8), 1);
    expireAll();
    g_relevant = false;
    postClick(manager.summaryPopup()->window(), POINT{10, 10});
    // When no collapsed notification is still relevant, all of them are removed silently and the
    // badge closes without any close callback.
    EXPECT_EQ(g_relevanceAsked, (std::vector<uint32_t>{7, 8}));
    EXPECT_FALSE(manager.exists(7));
    EXPECT_FALSE(manager.exists(8));
    EXPECT_EQ(manager.summaryPopup(), nullptr);
    EXPECT_TRUE(calls.closedIds.empty());
}

TEST_F(NotificationManagerTest, TheBadgeShowsTheHighestRankedSeverity)
{
    struct RankCase
    {
        const char* name;
        std::vector<uint32_t> severities;
        uint32_t shown;
    };
    const RankCase cases[] = {
        {"error first", {0, 5, 1, 2, 3}, kSeverityError},
        {"then the severe warning", {5, 2, 1}, kSeveritySevereWarning},
        {"then the warning", {0, 1, 5}, kSeverityWarning},
        {"then icon badge 5", {4, 5, 0}, kSeverityIconBadge5},
        {"the rest tie: the first wins", {4, 0, 9}, kSeverityIconBadge4},
        {"the rest tie, in another order", {9, 4}, 9},
    };
    // Ids keep counting across cases so that no case reuses an id from an earlier one.
    uint32_t id = 100;
    for (const RankCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t severity : c.severities)
            ASSERT_EQ(collapsible(++id, severity), 1);
        expireAll();
        ASSERT_NE(manager.summaryPopup(), nullptr);
        EXPECT_EQ(manager.summaryPopup()->severity(), c.shown);
        // Marking everything irrelevant before the click clears the collapsed records, so each
        // case starts with no badge.
        g_relevant = false;
        postClick(manager.summaryPopup()->window(), POINT{10, 10});
        g_relevant = true;
        ASSERT_EQ(manager.summaryPopup(), nullptr);
    }
}

TEST_F(NotificationManagerTest, AddOrUpdateOfACollapsedIdBringsBackAllCollapsed)
{
    ASSERT_EQ(collapsible(1), 1);
    ASSERT_EQ(collapsible(2), 1);
    expireAll();
    ASSERT_NE(manager.summaryPopup(), nullptr);
    // Updating one collapsed id reopens every collapsed notification and removes the badge. The
    // update's title and severity apply to the reopened popup.
    EXPECT_EQ(collapsible(1, kSeverityError, "Updated"), 1);
    EXPECT_EQ(manager.summaryPopup(), nullptr);
    for (uint32_t id : {1u, 2u}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(manager.exists(id));
        EXPECT_FALSE(manager.find(id)->collapsed);
        EXPECT_NE(popupOf(id), nullptr);
    }
    EXPECT_STREQ(manager.find(1)->title.getValue(), "Updated");
    EXPECT_EQ(popupObject(1)->severity(), kSeverityError);
}

TEST_F(NotificationManagerTest, ANewCollapsibleBringsBackTheCollapsedOnes)
{
    ASSERT_EQ(collapsible(1), 1);
    expireAll();
    // A plain add leaves the collapsed record folded, while a new collapsible one reopens it.
    ASSERT_EQ(plain(2), 1);
    EXPECT_TRUE(manager.find(1)->collapsed);
    ASSERT_EQ(collapsible(3), 1);
    EXPECT_FALSE(manager.find(1)->collapsed);
    EXPECT_EQ(manager.summaryPopup(), nullptr);
}

TEST_F(NotificationManagerTest, UpdatingAShownNotificationRestartsItsDisplayTime)
{
    ASSERT_EQ(plain(1), 1);
    clock.advance(static_cast<DWORD>(display - 10));
    HWND window = popupOf(1);
    ASSERT_EQ(manager.addOrUpdate(1, "New title", "New text", kSeverityWarning, kNotificationPlain, onClick, onClose,
                                  &calls, nullptr, 0),
              1);
    // The update reuses the same window and resets the deadline to a full display time from the
    // moment of the update.
    EXPECT_EQ(popupOf(1), window);
    EXPECT_EQ(popupObject(1)->severity(), kSeverityWarning);
    clock.advance(static_cast<DWORD>(display - 1));
    fireExpiryTimer();
    EXPECT_TRUE(manager.exists(1));
    clock.advance(1);
    fireExpiryTimer();
    EXPECT_FALSE(manager.exists(1));
}

TEST_F(NotificationManagerTest, CloseRunsNoCloseCallback)
{
    ASSERT_EQ(plain(1), 1);
    HWND window = popupOf(1);
    manager.close(1);
    EXPECT_FALSE(manager.exists(1));
    // The window is hidden at once but destroyed only after messages are pumped, and closing by id
    // runs no close callback.
    EXPECT_FALSE(IsWindowVisible(window));
    pumpWaitingMessages();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(calls.closedIds.empty());
    // An unknown id changes nothing.
    manager.close(99);
    EXPECT_TRUE(calls.closedIds.empty());
}

TEST_F(NotificationManagerTest, TheCloseCallbackGetsTheRecordOnDismissalAndOnExpiry)
{
    ASSERT_EQ(plain(1), 1);
    ASSERT_EQ(plain(2), 1);
    NotificationRecord* first = manager.find(1);
    NotificationRecord* second = manager.find(2);
    NotificationPopup* popup = popupObject(1);
    // A click on the close button is a dismissal, so the close callback gets the same record
    // pointer the manager held.
    postClick(popup->window(), rectCentre(popup->geometry().closeButton));
    ASSERT_EQ(calls.closedRecords.size(), 1u);
    EXPECT_EQ(calls.closedRecords[0], first);
    EXPECT_EQ(calls.closedIds[0], 1u);
    EXPECT_FALSE(manager.exists(1));

    // Expiry of a plain popup also reports through the close callback.
    expireAll();
    ASSERT_EQ(calls.closedRecords.size(), 2u);
    EXPECT_EQ(calls.closedRecords[1], second);
    EXPECT_EQ(calls.closedIds[1], 2u);
}

TEST_F(NotificationManagerTest, ATimerDuringACallbackComesBackAfter500Ms)
{
    ASSERT_EQ(plain(1), 1);
    // Inside the click callback the clock jumps past the deadline and the timer fires, yet the
    // record survives and the timer is rescheduled 500 ms later.
    calls.during = [](Calls& inside, NotificationRecord*) {
        inside.clock->advance(60000);
        SendMessageW(inside.manager->messageWindow(), WM_TIMER, kNotifyExpiryTimer, 0);
        inside.timerDelayInside = inside.manager->expiryTimerDelay();
        inside.existedInside = inside.manager->exists(1);
    };
    postClick(popupOf(1), POINT{30, 30});
    EXPECT_EQ(calls.clicks, 1);
    EXPECT_EQ(calls.timerDelayInside, 500);
    EXPECT_TRUE(calls.existedInside);
    EXPECT_TRUE(calls.closedIds.empty());
    // Once the callback has returned, the next timer expires the notification and the close
    // callback runs.
    fireExpiryTimer();
    EXPECT_FALSE(manager.exists(1));
    EXPECT_EQ(calls.closedIds, std::vector<uint32_t>{1});
}

TEST_F(NotificationManagerTest, ClosingFromItsOwnActionDeletesOnlyAfterTheCallbackReturns)
{
    NotificationAction stop;
    stop.label = "Stop";
    stop.callback = onAction;
    stop.context = &calls;
    ASSERT_EQ(manager.showProgress(5, "Copying", "3 of 9", 30, false, "Stop", onAction, &calls), 1);
    // The action closes its own notification. Lookup fails at once, but the popup window has to
    // stay alive until the callback returns.
    calls.during = [](Calls& inside, NotificationRecord* record) {
        inside.manager->close(5);
        inside.sawPopupWindow = record->popup != nullptr && IsWindow(record->popup->window());
        inside.existedInside = inside.manager->exists(5);
    };
    calls.actionResult = 1;
    NotificationPopup* popup = popupObject(5);
    HWND window = popup->window();
    postClick(window, rectCentre(popup->geometry().actions[0]));
    EXPECT_EQ(calls.actions, std::vector<int>{0});
    EXPECT_TRUE(calls.sawPopupWindow);
    EXPECT_FALSE(calls.existedInside);
    // Closed by id: dismissing it afterwards runs no close callback.
    EXPECT_TRUE(calls.closedIds.empty());
    // The window is destroyed only after pumping, and no close callback runs because the close was
    // by id.
    pumpWaitingMessages();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(manager.find(5), nullptr);
}

TEST_F(NotificationManagerTest, ProgressNeverExpiresAndTakesUpToTwoActions)
{
    ASSERT_EQ(manager.showProgress(5, "Copying", "1 of 9", 10, false, nullptr, onAction, &calls), 1);
    NotificationRecord* record = manager.find(5);
    // A callback with no label gives a single action called "Cancel".
    ASSERT_EQ(record->actionCount, 1);
    EXPECT_STREQ(record->actions[0].label.getValue(), "Cancel");
    // A second call for the id changes nothing.
    EXPECT_EQ(manager.showProgress(5, "Other", "", 50, false, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(record->title.getValue(), "Copying");

    clock.advance(10 * 60 * 1000);
    fireExpiryTimer();
    EXPECT_TRUE(manager.exists(5));
    // Ten minutes pass, and the progress notification neither expires nor schedules a timer.
    EXPECT_EQ(manager.expiryTimerDelay(), -1);
    // It has no close button: its place is body.
    NotificationPopup* popup = popupObject(5);
    // The point 26 pixels in from the top-right corner is the close button on other popups. Here a
    // click there dismisses nothing.
    postClick(popup->window(), POINT{popup->width() - 26, 26});
    EXPECT_TRUE(manager.exists(5));
    EXPECT_TRUE(calls.closedIds.empty());

    NotificationAction more;
    more.label = "Pause";
    more.callback = onAction;
    more.context = &calls;
    // The second append fails because two actions is the limit. setActions with none clears them,
    // and an unknown id refuses the append.
    EXPECT_TRUE(manager.appendAction(5, more));
    EXPECT_FALSE(manager.appendAction(5, more));
    EXPECT_EQ(record->actionCount, 2);
    EXPECT_TRUE(manager.setActions(5, nullptr, 0));
    EXPECT_EQ(record->actionCount, 0);
    EXPECT_FALSE(manager.appendAction(99, more));

    const int height = popupObject(5)->height();
    // Text long enough to wrap makes the popup taller when the progress is updated.
    manager.updateProgress(5, "A text long enough to need a second line in the popup, or even a third one.", 60,
                           false);
    EXPECT_GT(popupObject(5)->height(), height);
    EXPECT_STREQ(record->text.getValue(),
                 "A text long enough to need a second line in the popup, or even a third one.");
}

TEST_F(NotificationManagerTest, PopupsStackFromEachCornerAt96Dpi)
{
    // The margins below are in 96-dpi pixels, so any other dpi skips this test.
    if (screenDpi() != 96)
        GTEST_SKIP() << "the margins are checked at 96 dpi";
    struct CornerCase
    {
        const char* name;
        int corner;
        bool bottom;
        bool right;
    };
    const CornerCase cases[] = {
        {"bottom right", kCornerBottomRight, true, true},
        {"bottom left", kCornerBottomLeft, true, false},
        {"top right", kCornerTopRight, false, true},
        {"top left", kCornerTopLeft, false, false},
    };
    uint32_t id = 10;
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_corner = c.corner;
        const uint32_t folded = ++id;
        const uint32_t older = ++id;
        const uint32_t newer = ++id;
        // Each corner gets a folded badge followed by two plain popups, so the whole stack order
        // can be measured.
        ASSERT_EQ(collapsible(folded), 1);
        expireAll();
        ASSERT_EQ(plain(older), 1);
        ASSERT_EQ(plain(newer), 1);
        const RECT badge = windowRect(manager.summaryPopup()->window());
        const RECT nearest = windowRect(popupOf(newer));
        const RECT farthest = windowRect(popupOf(older));
        EXPECT_EQ(badge.right - badge.left, 60);
        EXPECT_EQ(badge.bottom - badge.top, 60);
        EXPECT_EQ(nearest.right - nearest.left, 360);
        if (c.right) {
            // Every window is 12 pixels in from the work area edge on the corner's side.
            EXPECT_EQ(badge.right, g_workArea.right - 12);
            EXPECT_EQ(nearest.right, g_workArea.right - 12);
            EXPECT_EQ(farthest.right, g_workArea.right - 12);
        } else {
            EXPECT_EQ(badge.left, g_workArea.left + 12);
            EXPECT_EQ(nearest.left, g_workArea.left + 12);
            EXPECT_EQ(farthest.left, g_workArea.left + 12);
        }
        if (c.bottom) {
            EXPECT_EQ(badge.bottom, g_workArea.bottom - 12);
            // From the corner outward come the badge, the newer popup and then the older one, each
            // separated by 8 pixels.
            EXPECT_EQ(nearest.bottom, badge.top - 8);
            EXPECT_EQ(farthest.bottom, nearest.top - 8);
        } else {
            EXPECT_EQ(badge.top, g_workArea.top + 12);
            EXPECT_EQ(nearest.top, badge.bottom + 8);
            EXPECT_EQ(farthest.top, nearest.bottom + 8);
        }
        manager.close(folded);
        manager.close(older);
        manager.close(newer);
        pumpWaitingMessages();
    }
}

TEST_F(NotificationManagerTest, APopupClosedUnderThePointerEndsTheHover)
{
    ASSERT_EQ(plain(1), 1);
    ASSERT_EQ(plain(2), 1);
    hoverOver(popupOf(1), POINT{30, 30});
    const DWORD frozen = manager.now();
    clock.advance(1000);
    ASSERT_EQ(manager.now(), frozen);
    manager.close(1);
    // The clock runs again, and so does the timer for notification 2.
    EXPECT_EQ(manager.expiryTimerDelay(), display);
    clock.advance(1000);
    EXPECT_EQ(manager.now(), frozen + 1000);
    clock.advance(static_cast<DWORD>(display));
    fireExpiryTimer();
    EXPECT_FALSE(manager.exists(2));
}

TEST_F(NotificationManagerTest, AClickedBadgeUnderThePointerEndsTheHover)
{
    ASSERT_EQ(collapsible(1), 1);
    expireAll();
    HWND badge = manager.summaryPopup()->window();
    hoverOver(badge, POINT{10, 10});
    const DWORD frozen = manager.now();
    // The clicked badge disappears while the pointer is on it, so now() has to advance again.
    postClick(badge, POINT{10, 10});
    ASSERT_EQ(manager.summaryPopup(), nullptr);
    clock.advance(1000);
    EXPECT_EQ(manager.now(), frozen + 1000);
    EXPECT_GE(manager.expiryTimerDelay(), 0);
    clock.advance(static_cast<DWORD>(display));
    fireExpiryTimer();
    // The reopened notification then expires normally and collapses again.
    EXPECT_TRUE(manager.find(1)->collapsed);
}

TEST(NotificationManager, DeletingItClosesEveryPopupWithoutCallbacks)
{
    Calls calls;
    ManualClock clock;
    HWND popup = nullptr;
    HWND badge = nullptr;
    // The first notification must expire into the badge.
    movePointerAway();
    {
        // No relevance or placement callbacks are given, which other tests in this file show falls
        // back to the primary work area.
        NotificationManager manager;
        manager.setClock(&clock);
        ASSERT_EQ(manager.addOrUpdate(1, "Title", "Text", 0, kNotificationCollapsible, onClick, onClose, &calls,
                                      nullptr, 0),
                  1);
        clock.advance(static_cast<DWORD>(systemNotificationDisplayMs()));
        SendMessageW(manager.messageWindow(), WM_TIMER, kNotifyExpiryTimer, 0);
        ASSERT_EQ(manager.addOrUpdate(2, "Title", "Text", 0, kNotificationPlain, onClick, onClose, &calls, nullptr, 0),
                  1);
        popup = manager.find(2)->popup->window();
        badge = manager.summaryPopup()->window();
        // The manager is destroyed while the pointer rests on a popup. Both windows must be gone
        // afterwards, and no close callback may run.
        hoverOver(popup, POINT{30, 30});
    }
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(IsWindow(badge));
    EXPECT_TRUE(calls.closedIds.empty());
    pumpWaitingMessages();
}

// Every text a popup of this thread carried while on screen, as a screen
// reader can read it: its window text when it appears and each text it is
// given while it shows. Texts of popups not shown yet are nobody's to read.
class ShownPopupTexts
{
public:
    ShownPopupTexts()
    {
        // The hook procedures get no context pointer, so the current instance is kept in a static.
        // Only one instance can exist at a time.
        s_current = this;
        // Both hooks are limited to this thread and see sent messages: one before the window
        // procedure and one after it returns.
        m_before = SetWindowsHookExW(WH_CALLWNDPROC, beforeMessage, nullptr, GetCurrentThreadId());
        m_after = SetWindowsHookExW(WH_CALLWNDPROCRET, afterMessage, nullptr, GetCurrentThreadId());
    }
    ~ShownPopupTexts()
    {
        UnhookWindowsHookEx(m_before);
        UnhookWindowsHookEx(m_after);
        s_current = nullptr;
    }
    ShownPopupTexts(const ShownPopupTexts&) = delete;
    ShownPopupTexts& operator=(const ShownPopupTexts&) = delete;

    bool hooked() const { return m_before != nullptr && m_after != nullptr; }
    std::vector<std::wstring> texts;

private:
    static bool isPopup(HWND window)
    {
        wchar_t name[32] = {};
        GetClassNameW(window, name, 32);
        // The window's class name is what identifies a popup.
        return std::wstring(name) == L"QUIBO_NOTIFY_CLASS";
    }

    static LRESULT CALLBACK beforeMessage(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // A WM_SETTEXT is recorded only while the popup is visible, because text set before it
        // appears is never read out.
        if (code == HC_ACTION && sent->message == WM_SETTEXT && isPopup(sent->hwnd) && IsWindowVisible(sent->hwnd))
            s_current->texts.emplace_back(reinterpret_cast<const wchar_t*>(sent->lParam));
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static LRESULT CALLBACK afterMessage(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        // When a popup is shown, its current text is read after the move completes, which catches
        // whatever text it appears with.
        if (code == HC_ACTION && sent->message == WM_WINDOWPOSCHANGED && isPopup(sent->hwnd) &&
            (reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags & SWP_SHOWWINDOW) != 0) {
            wchar_t text[512] = {};
            GetWindowTextW(sent->hwnd, text, 512);
            s_current->texts.emplace_back(text);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static ShownPopupTexts* s_current;
    HHOOK m_before = nullptr;
    HHOOK m_after = nullptr;
};

ShownPopupTexts* ShownPopupTexts::s_current = nullptr;

TEST_F(NotificationManagerTest, AScreenReaderReadsOnlyWholeNotifications)
{
    NotificationLook look;
    look.screenReader = true;
    const ScopedLook scopedLook(look);
    ShownPopupTexts shown;
    ASSERT_TRUE(shown.hooked());
    // The two actions are given here so the third step can replace Cancel on the existing record.
    const NotificationAction retry[2] = {{"Retry", onAction, &calls}, {"Discard", onAction, &calls}};
    // Screen-reader popups are slow to come and go under Wine: the steps
    // share one.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::vector<std::wstring> read;
    };
    // Each step changes one notification and must produce exactly one complete text: title, text,
    // percent and action labels joined into one string.
    const Step steps[] = {
        {"a new notification with a progress bar and an action",
         [&] { manager.showProgress(5, "Copying", "1 of 9", 10, false, nullptr, onAction, &calls); },
         {L"Copying. 1 of 9. 10 percent. Actions: Cancel"}},
        {"new text and a new percent",
         [&] { manager.updateProgress(5, "2 of 9", 20, false); },
         {L"Copying. 2 of 9. 20 percent. Actions: Cancel"}},
        {"a new title, text and actions",
         [&] {
             manager.addOrUpdate(5, "Stopped", "Disk full.", 0, kNotificationProgress, nullptr, nullptr, nullptr, retry,
                                 2);
         },
         {L"Stopped. Disk full. 20 percent. Actions: Retry, Discard"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        shown.texts.clear();
        step.change();
        pumpWaitingMessages();
        // A single entry per step shows that no half-updated text was read between the separate
        // field changes.
        EXPECT_EQ(shown.texts, step.read);
    }
}

TEST(NotificationManager, WithoutPlacementTheStackGoesToThePrimaryWorkArea)
{
    RECT work = {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    NotificationManager manager;
    ASSERT_EQ(manager.addOrUpdate(1, "Title", "Text", 0, kNotificationPlain, nullptr, nullptr, nullptr, nullptr, 0), 1);
    const RECT shown = windowRect(manager.find(1)->popup->window());
    // The 12-pixel margin is scaled to the screen dpi, so this check holds at any dpi.
    const int margin = scaleForDpi(12, screenDpi());
    EXPECT_EQ(shown.right, work.right - margin);
    EXPECT_EQ(shown.bottom, work.bottom - margin);
}

}
