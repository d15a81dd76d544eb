/*
 * Gives the shell's notification popups a look built from the current theme and settings, through
 * a callback installed at start and removed at shutdown.
 */
#include "startup/ShellNotificationLook.h"

#include "clipui/MainSettings.h"
#include "theme/CurrentTheme.h"
#include "wnd/notify/NotificationLook.h"

namespace {

// Built from the current theme and settings each time it is called.
NotificationLook shellNotificationLook()
{
    NotificationLook look;
    look.variant = currentThemeVariant();
    look.screenReader = g_settings.notif_screenreader != 0;
    look.iconChoice = g_settings.icon;
    return look;
}

}

void installShellNotificationLook()
{
    setNotificationLookSource(shellNotificationLook);
}

void removeShellNotificationLook()
{
    setNotificationLookSource(nullptr);
}
