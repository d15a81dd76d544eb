/*
 * Keeps the notification-area icon in step with the settings and the clipboard. loadTrayIconImages
 * fills a fixed table of 16 x 16 icons, which trayIconImage hands out by the "icon" setting.
 * refreshTrayIcon creates or deletes the single TrayIcon held in g_trayIcon according to
 * "systray", then sets its badge through refreshTrayState and its tip through trayTipText. The tip
 * is chosen in this order: paused, then the monitor's current entry, then an inspection of the
 * live clipboard.
 */
#include "clipui/tray/TrayState.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipui/HistoryItemLabel.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/ProgramObjects.h"
#include "clipui/notices/Notices.h"
#include "clipui/tray/TrayIcon.h"
#include "entries/classes/ClipboardEntry.h"
#include "liveclipboard/LiveCaptureResult.h"

#include <new>

TrayIcon* g_trayIcon = nullptr;

namespace {

constexpr int kTrayIconCount = 30;
constexpr int kFirstTrayIconResource = 119;
constexpr UINT kTrayIconId = 0;

// Indexed by the "icon" setting; a null slot is one that was never loaded or failed to load.
HICON g_trayIconImages[kTrayIconCount] = {};

String labelOf(ClipboardEntry* entry)
{
    String label;
    historyItemLabelUncut(entry, label);
    return label;
}

String liveClipboardTip()
{
    // With no clipboard formats, or no monitor to inspect the clipboard, the tip reads as empty.
    if (CountClipboardFormats() == 0 || g_clipboardMonitor == nullptr)
        return String("<empty>");
    LiveCaptureResult result;
    g_clipboardMonitor->inspectLiveClipboard(result);
    if (result.state == LiveEmpty)
        return String("<empty>");
    // Content kept out for privacy is never shown, not even in a tip.
    if (result.state == LiveNotRecorded && (result.sensitive || result.sourceMarked))
        return String("<clipboard not recorded>");
    // An entry from the inspection shows its uncut label; content that is neither empty nor kept
    // out, and yields no entry, is reported as unsupported.
    if (result.entry != nullptr)
        return labelOf(result.entry.get());
    return String("<unsupported clipboard>");
}

}

void loadTrayIconImages()
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    for (int i = 0; i < kTrayIconCount; ++i) {
        // Only null slots are loaded, so a second call reloads nothing and creates no extra
        // handles; a slot whose load failed stays null and is tried again on the next call.
        if (g_trayIconImages[i] == nullptr)
            g_trayIconImages[i] = static_cast<HICON>(
                LoadImageW(module, MAKEINTRESOURCEW(kFirstTrayIconResource + i), IMAGE_ICON, 16, 16, 0));
    }
}

void destroyTrayIconImages()
{
    for (HICON& image : g_trayIconImages) {
        if (image != nullptr)
            DestroyIcon(image);
        // Every slot is cleared after destruction, so a later loadTrayIconImages fills the table
        // again.
        image = nullptr;
    }
}

HICON trayIconImage(int choice)
{
    // A choice out of range, such as -1 or 30, gives a null image.
    return choice >= 0 && choice < kTrayIconCount ? g_trayIconImages[choice] : nullptr;
}

void deleteTrayIcon()
{
    delete g_trayIcon;
    // Cleared so that refreshTrayIcon creates a new icon on its next call.
    g_trayIcon = nullptr;
}

UINT taskbarCreatedMessage()
{
    // A function-local static, so the message is registered on the first call only; 0 means
    // registration failed, which allowTaskbarCreated checks.
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

void allowTaskbarCreated(HWND window)
{
    if (window != nullptr && taskbarCreatedMessage() != 0)
        ChangeWindowMessageFilterEx(window, taskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
}

void onTaskbarCreated()
{
    if (g_trayIcon == nullptr) {
        // With no icon, the settings decide: refreshTrayIcon creates one only when "systray" is
        // on.
        refreshTrayIcon(false);
        return;
    }
    g_trayIcon->addAgain();
}

String trayTipText()
{
    if (g_settings.enabled == 0)
        return String("<monitoring is paused>");
    if (g_clipboardMonitor != nullptr) {
        // The monitor's current entry takes precedence over inspecting the live clipboard.
        if (const std::shared_ptr<ClipboardEntry> current = g_clipboardMonitor->currentEntry())
            return labelOf(current.get());
    }
    return liveClipboardTip();
}

void refreshTrayIcon(bool recreate)
{
    // With recreate, the old icon is deleted first, so the branch below builds a new one when
    // "systray" is on.
    if (recreate)
        deleteTrayIcon();
    if (g_settings.systray == 0)
        deleteTrayIcon();
    else if (g_trayIcon == nullptr && g_hwnd != nullptr)
        g_trayIcon = new (std::nothrow) TrayIcon(g_hwnd, kTrayIconId, MSG_TRAY, trayIconImage(g_settings.icon));
    refreshTrayState();
    if (g_trayIcon != nullptr)
        g_trayIcon->setTip(trayTipText().getValue());
}

void refreshTrayState()
{
    if (g_trayIcon == nullptr)
        return;
    // Paused takes precedence over sensitive: with monitoring off and sensitive content present,
    // the badge is paused.
    int badge = kTrayBadgeNone;
    if (g_settings.enabled == 0)
        badge = kTrayBadgePaused;
    else if (g_sensitivePresent)
        badge = kTrayBadgeSensitive;
    g_trayIcon->setBadge(badge);
}
