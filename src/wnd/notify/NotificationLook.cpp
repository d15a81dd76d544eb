/*
 * Holds the installed look source and maps the icon setting to a program icon resource. Without a
 * source, the look is NotificationLook's defaults.
 */
#include "wnd/notify/NotificationLook.h"

namespace {

NotificationLookSource g_lookSource = nullptr;

}

void setNotificationLookSource(NotificationLookSource source)
{
    g_lookSource = source;
}

NotificationLook currentNotificationLook()
{
    return g_lookSource != nullptr ? g_lookSource() : NotificationLook{};
}

int programIconResource(int iconChoice)
{
    if (iconChoice < 0 || iconChoice >= kIconChoiceCount)
        iconChoice = kDefaultIconChoice;
    // For example, choice 3 gives resource 122, while choice 30 or -1 takes the default choice.
    return kFirstChoiceIcon + iconChoice;
}
