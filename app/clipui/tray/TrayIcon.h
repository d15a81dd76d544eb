#pragma once

#include "base/string/String.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <vector>

// The badge over the tray icon.
enum TrayBadge : int
{
    kTrayBadgeNone = 0,
    // Sensitive text is left on the clipboard: a red dot.
    kTrayBadgeSensitive = 1,
    // Monitoring is switched off: an amber dot with a pause sign.
    kTrayBadgePaused = 2,
};

// Every call to the notification area goes through this, so that tests see
// what was added, modified and deleted (Wine shows nothing one could read
// back). Returns what Shell_NotifyIconW returns.
using ShellNotifyIconCall = BOOL (*)(DWORD message, NOTIFYICONDATAW* data);
// Null puts Shell_NotifyIconW back; returns the call installed before.
ShellNotifyIconCall setShellNotifyIconCall(ShellNotifyIconCall call);

// The one notification-area icon of a window: it adds the icon, keeps its
// tooltip and badge, and removes it again when destroyed. The base icon
// belongs to the caller; the badged one to this object.
class TrayIcon
{
public:
    // Adds the icon with an empty tip and no badge.
    TrayIcon(HWND window, UINT id, UINT callbackMessage, HICON icon);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Whether the last add succeeded.
    bool added() const { return m_added; }
    // Adds the icon once more as it stands, tip and badge included: a
    // restarted shell has forgotten every icon, and a failed first add (the
    // shell not yet running at logon) gets its second chance here.
    void addAgain();
    // More than 64 characters become the first 61 and "...".
    void setTip(const char* text);
    void setBadge(int badge);

    const String& tip() const { return m_tip; }
    int badge() const { return m_badge; }
    // The icon shown: the badged one, or the base icon.
    HICON shownIcon() const { return m_badged != nullptr ? m_badged : m_icon; }

private:
    void fill(NOTIFYICONDATAW& data, UINT flags) const;

    HWND m_window;
    UINT m_id;
    UINT m_callbackMessage;
    HICON m_icon;
    HICON m_badged = nullptr;
    int m_badge = kTrayBadgeNone;
    String m_tip;
    bool m_added = false;
};

// Adds the icon with its message, icon and tip, then asks for the
// notification-area behaviour of version 3; the add's result.
bool TrayIconAdd(NOTIFYICONDATAW& data);

// The badge drawn into 32-bit top-down pixels (0xAARRGGBB) of an icon of
// width by height: a disc at the bottom right, a white ring around a red or
// amber fill, and for kTrayBadgePaused a pause sign.
void drawTrayBadge(uint32_t* pixels, int width, int height, int badge);
// The icon with the badge over it; null on any failure. Without alpha in the
// colour pixels the mask decides what is transparent.
HICON composeBadgedIcon(HICON base, int badge);
// The 32-bit top-down pixels of an icon (alpha as stored); empty on failure.
std::vector<uint32_t> iconPixels(HICON icon, int* width, int* height);
