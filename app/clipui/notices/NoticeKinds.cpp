/*
 * Maps each notice kind to its behaviour through a fixed table that is searched linearly.
 * noticePriority builds on noticeKindInfo, but notification ids skip the table and get a flat
 * priority instead.
 */
#include "clipui/notices/NoticeKinds.h"

namespace {

struct KindRow
{
    int kind;
    NoticeKindInfo info;
};

// The fields in each row are, in order: severity, staysUntilDismissed, priority, closesOnClick and
// raisedBit. Both severity-2 rows already say they stay; the override in noticeKindInfo keeps that
// true even for a row that said false.
constexpr KindRow kKindRows[] = {
    {kNoticeRecovered, {0, false, 1, true, 0}},
    {kNoticeWindowsHistory, {1, false, 3, true, kRaisedWindowsHistory}},
    {kNoticeHotkeyConflict, {1, true, 4, false, kRaisedHotkeyConflict}},
    {kNoticeSensitiveContent, {2, true, 5, false, 0}},
    {kNoticeFilteringDisabled, {2, true, 6, false, kRaisedFilteringDisabled}},
    {kNoticeDonation, {0, true, 1, false, 0}},
    {kNoticeThanks, {4, false, 1, true, 0}},
    {kNoticeAppUpdate, {0, true, 3, false, 0}},
    {kNoticePluginUpdates, {0, true, 3, false, 0}},
    {kNoticePluginChanges, {0, true, 3, false, 0}},
    {kNoticeCorrupt, {3, false, 1, true, 0}},
    {kNoticeNotLoaded, {1, false, 1, true, 0}},
    {kNoticeIncompatiblePlugins, {1, true, 1, true, kRaisedIncompatiblePlugins}},
    {kNoticeUpdated, {5, true, 1, false, 0}},
    {kNoticeOutdatedPlugins, {1, true, 1, false, 0}},
};

}

NoticeKindInfo noticeKindInfo(int kind)
{
    NoticeKindInfo info;
    // A kind without a row keeps the defaults but takes its own number as its priority, so kind 2
    // gets priority 2.
    info.priority = kind;
    for (const KindRow& row : kKindRows) {
        if (row.kind == kind) {
            info = row.info;
            break;
        }
    }
    if (info.severity == 2)
        info.staysUntilDismissed = true;
    return info;
}

int noticePriority(uint32_t kindOrId)
{
    // Ids from 1000 on never reach the table. For example, id 1003 gets priority 2, which ranks it
    // above the kinds of priority 1 and below those of priority 3 and up.
    if (kindOrId >= kFirstNotificationId)
        return 2;
    return noticeKindInfo(static_cast<int>(kindOrId)).priority;
}

bool isReraisedAfterQuietTime(int kind)
{
    switch (kind) {
    case kNoticeWindowsHistory:
    case kNoticeHotkeyConflict:
    case kNoticeFilteringDisabled:
    case kNoticeAppUpdate:
    case kNoticePluginUpdates:
    case kNoticeIncompatiblePlugins:
    case kNoticeUpdated:
        return true;
    default:
        return false;
    }
}
