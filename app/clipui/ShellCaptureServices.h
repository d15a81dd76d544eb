#pragma once

#include "clipmon/CaptureServices.h"

// The program's capture services: the main window owns the history's
// message boxes (shown through the start-up's message box sink), the silent
// save writes the history index of the program's
// ClipboardMonitor into the routed settings file, settings are read from the
// configuration store, and the session-only folder is swept for real. What the
// shell does not have yet (notices, the tray icon, the Search & Manage
// window) is passed on to the built-in services.
class ShellCaptureServices : public CaptureServices
{
public:
    void setSensitiveContentPresent(bool present) override;
    void closeNotice(int noticeId) override;
    int showProgressNotice(const char* title, const char* text, int percent, ProgressCancel cancel,
                           void* context) override;
    void updateProgressNotice(int noticeId, const char* text, int percent) override;
    void clearProgressNoticeActions(int noticeId) override;
    void refreshTrayIcon() override;
    void playSoundFile(const char* file) override;
    void stopSoundPlayback() override;
    HWND mainWindow() override;
    HWND manageWindow() override;
    bool menuOpen() override;
    int messageBox(HWND owner, const char* text, const char* caption, unsigned style) override;
    void saveHistorySilently() override;
    void sweepTransientFolder() override;
    const char* historySettingsFile() override;
    int readSettingInt(const char* section, const char* key, int def) override;
};
