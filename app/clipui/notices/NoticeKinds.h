#pragma once

#include <cstdint>

// The kinds of notices the program raises. The number is both the kind and
// the notification id of its popup; ids of other notifications start at
// kFirstNotificationId, so the two never meet.
enum NoticeKind : int
{
    kNoticeRecovered = 1,
    kNoticeWindowsHistory = 3,
    kNoticeHotkeyConflict = 4,
    kNoticeSensitiveContent = 5,
    kNoticeFilteringDisabled = 6,
    kNoticeDonation = 7,
    kNoticeThanks = 8,
    kNoticeAppUpdate = 9,
    kNoticePluginUpdates = 10,
    kNoticePluginChanges = 11,
    kNoticeCorrupt = 12,
    kNoticeNotLoaded = 13,
    kNoticeIncompatiblePlugins = 14,
    kNoticeUpdated = 15,
    kNoticeOutdatedPlugins = 16,
};

inline constexpr uint32_t kFirstNotificationId = 1000;

// Notices raised once and not again until their bit is cleared.
enum NoticeRaisedBit : uint32_t
{
    kRaisedFilteringDisabled = 1,
    kRaisedHotkeyConflict = 2,
    kRaisedWindowsHistory = 4,
    kRaisedIncompatiblePlugins = 8,
};

// How a notice of one kind behaves.
struct NoticeKindInfo
{
    uint32_t severity = 0;
    bool staysUntilDismissed = false;
    // The queue shows the highest first.
    int priority = 0;
    bool closesOnClick = true;
    // Its NoticeRaisedBit, 0 for none.
    uint32_t raisedBit = 0;
};

// The kind's row; a kind without a row has severity 0, does not stay, has
// its own number as priority and closes on click. Severity 2 always stays.
NoticeKindInfo noticeKindInfo(int kind);
// The queue priority of a kind or of a notification id (2 from
// kFirstNotificationId on).
int noticePriority(uint32_t kindOrId);
// Held back in quiet time, a notice of one of these kinds is raised again
// once quiet time ends.
bool isReraisedAfterQuietTime(int kind);
