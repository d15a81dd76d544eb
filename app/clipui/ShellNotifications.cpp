#include "clipui/ShellNotifications.h"

#include "base/DebugOutput.h"
#include "wnd/notify/NotificationManager.h"

#include <new>

NotificationManager* g_notificationManager = nullptr;

void createNotificationManager()
{
    g_notificationManager = new (std::nothrow) NotificationManager();
}

void deleteNotificationManager()
{
    delete g_notificationManager;
    g_notificationManager = nullptr;
}

void postNotice(int kind, const char* title, const char* text)
{
    if (g_notificationManager != nullptr &&
        g_notificationManager->addOrUpdate(static_cast<uint32_t>(kind), title, text, kSeverityInformation,
                                           kNotificationPlain, nullptr, nullptr, nullptr, nullptr, 0) != 0)
        return;
    DebugString("Quibo: notice %d not shown: %s - %s", kind, safeCStr(title), safeCStr(text));
}
