/*
 * Shows and updates progress notifications, taking ids from the same counter as showNotification.
 * Each call does nothing when the notification manager is null.
 */
#include "clipui/notices/Notices.h"

uint32_t showProgressNotification(const char* title, const char* text, int percent, NotificationActionCallback cancel,
                                  void* context)
{
    if (g_notificationManager == nullptr)
        return 0;
    const uint32_t id = g_nextNotificationId++;
    // A negative percent turns on the marquee and passes 0 as the percent, so -1 gives a marquee
    // at 0.
    const bool marquee = percent < 0;
    if (g_notificationManager->showProgress(id, title != nullptr ? title : "", text != nullptr ? text : "",
                                            marquee ? 0 : percent, marquee, "Cancel", cancel, context) != 0)
        return id;
    // A failed show gives its id back only if no later id has been taken since.
    if (g_nextNotificationId == id + 1)
        g_nextNotificationId = id;
    return 0;
}

void updateProgressNotification(uint32_t id, const char* text, int percent)
{
    if (g_notificationManager != nullptr)
        g_notificationManager->updateProgress(id, text, percent < 0 ? 0 : percent, percent < 0);
}

bool addProgressNotificationAction(uint32_t id, const char* label, NotificationActionCallback handler, void* context)
{
    if (g_notificationManager == nullptr)
        return false;
    NotificationAction action;
    action.label = label != nullptr ? label : "";
    action.callback = handler;
    action.context = context;
    // appendAction's result is returned unchanged; the header allows at most two actions per
    // notification.
    return g_notificationManager->appendAction(id, action);
}

void clearProgressNotificationActions(uint32_t id)
{
    if (g_notificationManager != nullptr)
        g_notificationManager->setActions(id, nullptr, 0);
}
