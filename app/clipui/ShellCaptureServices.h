#pragma once

#include "clipmon/CaptureServices.h"

#include <cstdint>
#include <map>
#include <memory>

struct NotificationRecord;

// The program's capture services: the main window owns the history's
// message boxes (shown through the start-up's message box sink), the silent
// save writes the history index of the program's
// ClipboardMonitor into the routed settings file, settings are read from the
// configuration store, the session-only folder is swept for real, sounds
// are played by the shell's sound playback, and notices and the tray icon
// are the shell's.
class ShellCaptureServices : public CaptureServices
{
public:
    void setSensitiveContentPresent(bool present) override;
    void closeNotice(int noticeId) override;
    void showNotification(const char* title, const char* text, int severity) override;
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

private:
    // The Cancel of a job's progress notice, kept by notice id while the
    // popup can still call it.
    struct ProgressCancelSlot
    {
        ProgressCancel cancel;
        void* context;
    };
    static int runProgressCancel(void* context, NotificationRecord* record, int index);

    std::map<uint32_t, std::unique_ptr<ProgressCancelSlot>> m_progressCancels;
};
