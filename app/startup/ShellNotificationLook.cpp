#include "startup/ShellNotificationLook.h"

#include "clipui/MainSettings.h"
#include "clipui/ShellMenuAppearance.h"
#include "theme/CurrentTheme.h"
#include "wnd/notify/NotificationLook.h"

namespace {

NotificationLook shellNotificationLook()
{
    NotificationLook look;
    look.variant = currentThemeVariant();
    look.screenReader = g_settings.notif_screenreader != 0;
    look.iconChoice = g_settings.icon;
    return look;
}

// The shell's own menus (the tray's) take the resolved theme: modes 1 to 3
// as they are, anything else the modern look; dark or light; spacious
// unless "menucompact".
MenuAppearance shellMenuLook()
{
    const ResolvedTheme theme = resolveCurrentTheme();
    MenuAppearance appearance;
    appearance.themeMode = theme.mode >= 1 && theme.mode <= 3 ? static_cast<uint32_t>(theme.mode) : 0;
    appearance.variant = theme.variant == 2 ? 2 : 1;
    appearance.spacious = g_settings.menucompact == 0;
    return appearance;
}

}

void installShellNotificationLook()
{
    setNotificationLookSource(shellNotificationLook);
    setShellMenuAppearanceSource(shellMenuLook);
}

void removeShellNotificationLook()
{
    setNotificationLookSource(nullptr);
    setShellMenuAppearanceSource(nullptr);
}
