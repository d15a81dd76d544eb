/*
 * Drives one progress notice through its life over the global notification manager. The test shows
 * the notice with a Cancel action, runs that action as the popup's button would, updates the
 * notice, strips its actions and closes it. Once the manager is deleted, showing a notice answers
 * 0.
 */
#include "clipui/ShellNotifications.h"
#include "clipui/ShellProgressNotices.h"
#include "wnd/notify/NotificationManager.h"

#include <gtest/gtest.h>

TEST(ShellProgressNotices, AJobNoticeShowsItsProgressCancelsAndLosesItsCancelAtTheEnd)
{
    createNotificationManager();
    ASSERT_NE(g_notificationManager, nullptr);
    bool cancelled = false;
    // The callback gets back the context given here, the address of cancelled, so running the
    // action is seen through that flag.
    const int id = showShellProgressNotice(
        "Clipboard export", "Preparing", -1, [](void* context) { *static_cast<bool*>(context) = true; }, &cancelled);
    // Notice ids start at 1000, so 0 can mark a failure.
    ASSERT_GE(id, 1000);
    NotificationRecord* record = g_notificationManager->find(static_cast<uint32_t>(id));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, static_cast<uint32_t>(kNotificationProgress));
    ASSERT_EQ(record->actionCount, 1);
    EXPECT_STREQ(record->actions[0].label.getValue(), "Cancel");
    // The popup's button runs the action; the job sees the flag.
    record->actions[0].callback(record->actions[0].context, record, 0);
    EXPECT_TRUE(cancelled);

    updateShellProgressNotice(id, "Export cancelled", 100);
    // Clearing the actions leaves the text and the record in place, so only the Cancel button
    // goes.
    clearShellProgressNoticeActions(id);
    EXPECT_EQ(record->actionCount, 0);
    EXPECT_STREQ(record->text.getValue(), "Export cancelled");
    // A second notice gets an id of its own while the first still exists.
    EXPECT_NE(showShellProgressNotice("Clipboard import", "Reading", 0, nullptr, nullptr), id);

    closeShellNotice(id);
    EXPECT_FALSE(g_notificationManager->exists(static_cast<uint32_t>(id)));
    deleteNotificationManager();
    // With no manager, showing a notice fails with id 0.
    EXPECT_EQ(showShellProgressNotice("Clipboard import", "Reading", 0, nullptr, nullptr), 0);
}
