#include "clipui/ShellCaptureServices.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipmon/HistoryCleanup.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/ProgramObjects.h"
#include "clipui/ShellNeighbours.h"
#include "clipui/about/SoundPlayback.h"
#include "clipui/notices/Notices.h"
#include "clipui/tray/TrayState.h"
#include "configsection/ConfigStore.h"
#include "datafolder/SettingsFilePaths.h"

void ShellCaptureServices::setSensitiveContentPresent(bool present)
{
    ::setSensitiveContentPresent(present);
}

void ShellCaptureServices::closeNotice(int noticeId)
{
    ::closeNotice(static_cast<uint32_t>(noticeId));
}

void ShellCaptureServices::showNotification(const char* title, const char* text, int severity)
{
    ::showNotification(title, text, static_cast<uint32_t>(severity), nullptr, nullptr, nullptr);
}

uint32_t ShellCaptureServices::showProgressNotification(const char* title, const char* text, int percent,
                                                        NotificationActionCallback cancel, void* context)
{
    return ::showProgressNotification(title, text, percent, cancel, context);
}

void ShellCaptureServices::updateProgressNotification(uint32_t id, const char* text, int percent)
{
    ::updateProgressNotification(id, text, percent);
}

void ShellCaptureServices::refreshTrayIcon()
{
    ::refreshTrayIcon(false);
}

void ShellCaptureServices::playSoundFile(const char* file)
{
    ::playSoundFile(file, true, false);
}

void ShellCaptureServices::stopSoundPlayback()
{
    ::stopSoundPlayback();
}

HWND ShellCaptureServices::mainWindow()
{
    return g_hwnd;
}

HWND ShellCaptureServices::manageWindow()
{
    return manageDialogWindow();
}

bool ShellCaptureServices::menuOpen()
{
    return g_menuDepth > 0;
}

int ShellCaptureServices::messageBox(HWND owner, const char* text, const char* caption, unsigned style)
{
    return showMessageBox(owner, text, caption, style);
}

void ShellCaptureServices::saveHistorySilently()
{
    if (g_clipboardMonitor != nullptr)
        g_clipboardMonitor->saveHistory(false);
}

void ShellCaptureServices::sweepTransientFolder()
{
    ::sweepTransientFolder();
}

const char* ShellCaptureServices::historySettingsFile()
{
    return getSettingsFilePath(-1);
}

int ShellCaptureServices::readSettingInt(const char* section, const char* key, int def)
{
    return readConfigInt(section, key, def);
}
