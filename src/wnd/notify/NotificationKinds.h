#pragma once

#include <cstdint>

// How a notification behaves when its display time runs out.
enum NotificationKind : uint32_t
{
    // Closes.
    kNotificationPlain = 0,
    // Folds into the summary badge until it is brought back.
    kNotificationCollapsible = 1,
    // Never expires; shows a progress bar and has no close button.
    kNotificationProgress = 2,
};

// What the badge over the popup's icon says. Any value not named here is
// information.
enum NotificationSeverity : uint32_t
{
    kSeverityInformation = 0,
    kSeverityWarning = 1,
    kSeveritySevereWarning = 2,
    kSeverityError = 3,
    // Icon badges: the icon resources kBadgeIconSeverity4 and 5.
    kSeverityIconBadge4 = 4,
    kSeverityIconBadge5 = 5,
};
