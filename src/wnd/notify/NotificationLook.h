#pragma once

#include <cstdint>

// What a notification popup takes from the program's settings, which the
// window library cannot read itself: the shell installs a source at start-up.
// Without one popups are light, not for screen readers, with the default
// icon.
struct NotificationLook
{
    // The colour variant of the theme (1 light, 2 dark).
    int variant = 1;
    // notif_screenreader: popups become application windows holding their
    // text in a focused read-only field.
    bool screenReader = false;
    // The "icon" setting, 0 to 29.
    int iconChoice = 29;
};

using NotificationLookSource = NotificationLook (*)();

// Null puts the defaults back.
void setNotificationLookSource(NotificationLookSource source);
NotificationLook currentNotificationLook();

// Icon resources of the program. The 30 choices of the "icon" setting from
// kFirstChoiceIcon on; an out-of-range choice takes the default.
inline constexpr int kFirstChoiceIcon = 119;
inline constexpr int kIconChoiceCount = 30;
inline constexpr int kDefaultIconChoice = 29;
// Drawn instead of a severity badge for severities 4 and 5.
inline constexpr int kBadgeIconSeverity4 = 216;
inline constexpr int kBadgeIconSeverity5 = 224;

int programIconResource(int iconChoice);
