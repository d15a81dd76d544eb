/*
 * Sends the capture's questions and announcements to every registered clipboard-monitor service.
 * Each call goes through dispatch with a code, an array of parameter addresses and their count.
 * askMonitors walks the enumerator and releases each monitor after its call. A monitor declines
 * when it handles the code (dispatch returns 1) and leaves result at 0. The first decliner that
 * gives a non-empty name or reason supplies the decline details. Each public question only packs
 * its arguments into the parameter array.
 */
#include "clipmon/MonitorPlugins.h"

#include "clipmon/svc_QuiboClipboardMonitor.h"

const char kDefaultDeclineReason[] = "A clipboard monitor plugin declined this clipboard.";

namespace {

// Asks the decliner who it is, unless an earlier decliner of this capture
// has already answered.
void askDeclineInfo(svc_QuiboClipboardMonitor* monitor, MonitorDecline& decline, bool& answered)
{
    if (answered)
        return;
    // Both buffers start zero-filled. params passes the address of each buffer pointer and of each
    // size, not the buffers themselves.
    char name[svc_QuiboClipboardMonitor::kDeclineNameSize] = {};
    char reason[svc_QuiboClipboardMonitor::kDeclineReasonSize] = {};
    char* nameBuffer = name;
    char* reasonBuffer = reason;
    int nameSize = sizeof(name);
    int reasonSize = sizeof(reason);
    void* params[] = {&nameBuffer, &nameSize, &reasonBuffer, &reasonSize};
    int result = 0;
    // If dispatch does not return 1, this decliner gives no answer, and a later decliner may still
    // supply the details.
    if (monitor->dispatch(svc_QuiboClipboardMonitor::DECLINE_INFO, &result, params, 4) != 1)
        return;
    // A plug-in may fill a buffer to its brim: never read past it.
    name[sizeof(name) - 1] = '\0';
    reason[sizeof(reason) - 1] = '\0';
    // If both the name and the reason are empty, this counts as no answer, so a later decliner is
    // asked in turn.
    if (name[0] == '\0' && reason[0] == '\0')
        return;
    decline.plugin = name;
    decline.reason = reason;
    answered = true;
}

// Sends code with params to every monitor; a monitor that handles it with
// result 0 declines.
bool askMonitors(int code, void** params, int count, MonitorDecline& decline)
{
    MonitorDecline found;
    bool answered = false;
    svc_QuiboClipboardMonitor_Enum monitors;
    while (svc_QuiboClipboardMonitor* monitor = monitors.getNext(1)) {
        // result starts at 1, so a monitor that handles the code without writing result does not
        // decline.
        int result = 1;
        if (monitor->dispatch(code, &result, params, count) == 1 && result == 0) {
            found.declined = true;
            askDeclineInfo(monitor, found, answered);
        }
        // Each monitor is released after its call, whether or not it declined.
        monitors.release(monitor);
    }
    if (!found.declined)
        return true;
    // A decline without a reason falls back to the standard text.
    if (found.reason.isEmpty())
        found.reason = kDefaultDeclineReason;
    // The caller's decline is written only when a monitor declined; otherwise it is left
    // untouched.
    decline = found;
    return false;
}

}

bool askMonitorsAboutText(const char* text, bool force, MonitorDecline& decline)
{
    void* params[] = {&text};
    // With force set, every monitor is still asked and the decline is still filled in, but the
    // capture goes ahead.
    return askMonitors(svc_QuiboClipboardMonitor::ASK_TEXT, params, 1, decline) || force;
}

bool askMonitorsAboutBitmap(HBITMAP bitmap, MonitorDecline& decline)
{
    void* params[] = {&bitmap};
    return askMonitors(svc_QuiboClipboardMonitor::ASK_BITMAP, params, 1, decline);
}

bool askMonitorsAboutDib(const void* lockedDib, MonitorDecline& decline)
{
    void* params[] = {&lockedDib};
    return askMonitors(svc_QuiboClipboardMonitor::ASK_DIB, params, 1, decline);
}

bool askMonitorsAboutFileList(HDROP drop, MonitorDecline& decline)
{
    void* params[] = {&drop};
    return askMonitors(svc_QuiboClipboardMonitor::ASK_FILE_LIST, params, 1, decline);
}

bool askMonitorsAboutFormat(const char* formatName, MonitorDecline& decline)
{
    void* params[] = {&formatName};
    return askMonitors(svc_QuiboClipboardMonitor::ASK_FORMAT, params, 1, decline);
}

bool askMonitorsAboutFormatData(const char* formatName, int byteSize, MonitorDecline& decline)
{
    void* params[] = {&formatName, &byteSize};
    return askMonitors(svc_QuiboClipboardMonitor::ASK_FORMAT_DATA, params, 2, decline);
}

void notifyNotRecorded(int reason)
{
    svc_QuiboClipboardMonitor_Enum monitors;
    while (svc_QuiboClipboardMonitor* monitor = monitors.getNext(1)) {
        void* params[] = {&reason};
        int result = 0;
        // The result of the notification is ignored.
        monitor->dispatch(svc_QuiboClipboardMonitor::NOT_RECORDED, &result, params, 1);
        monitors.release(monitor);
    }
}

void announceEntryToMonitors(int entryType, const char* text, EntryAnnouncementScope* scope)
{
    svc_QuiboClipboardMonitor_Enum monitors;
    while (svc_QuiboClipboardMonitor* monitor = monitors.getNext(1)) {
        // The scope brackets the call to each monitor separately.
        if (scope != nullptr)
            scope->beforeMonitor();
        // The index is always sent as 0.
        int index = 0;
        void* params[] = {&index, &entryType, &text};
        int result = 1;
        monitor->dispatch(svc_QuiboClipboardMonitor::ENTRY_ADDED, &result, params, 3);
        if (scope != nullptr)
            scope->afterMonitor();
        monitors.release(monitor);
    }
}
