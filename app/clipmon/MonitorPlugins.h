#pragma once

#include "base/string/String.h"

#include <windows.h>

// The questions and announcements the capture sends to the clipboard-monitor
// plug-ins. Every monitor is asked, also after one has declined.

// Who declined a capture and why (the display name and reason the first
// decliner that answered code 100 gave; the reason defaults to a standard
// text).
struct MonitorDecline
{
    bool declined = false;
    String plugin;
    String reason;
};

// True when no monitor declined, or when force is set (the decline is then
// only reported in decline).
bool askMonitorsAboutText(const char* text, bool force, MonitorDecline& decline);
bool askMonitorsAboutBitmap(HBITMAP bitmap, MonitorDecline& decline);
bool askMonitorsAboutDib(const void* lockedDib, MonitorDecline& decline);
bool askMonitorsAboutFileList(HDROP drop, MonitorDecline& decline);
bool askMonitorsAboutFormat(const char* formatName, MonitorDecline& decline);
bool askMonitorsAboutFormatData(const char* formatName, int byteSize, MonitorDecline& decline);

// A change was kept out for sensitive content (1) or a privacy marker (2).
void notifyNotRecorded(int reason);

// Called around the announcement to each monitor, so that the plug-in host
// can let that monitor add formats to the entry.
class EntryAnnouncementScope
{
public:
    virtual ~EntryAnnouncementScope() = default;
    virtual void beforeMonitor() = 0;
    virtual void afterMonitor() = 0;
};

// Code 90 to every monitor: an entry of this type was added, promoted or
// refreshed; text is that of a text entry, else null.
void announceEntryToMonitors(int entryType, const char* text, EntryAnnouncementScope* scope);

// "A clipboard monitor plugin declined this clipboard."
extern const char kDefaultDeclineReason[];
