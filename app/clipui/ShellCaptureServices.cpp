#include "clipui/ShellCaptureServices.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipmon/HistoryCleanup.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/ProgramObjects.h"
#include "clipui/ShellNeighbours.h"
#include "clipui/ShellProgressNotices.h"
#include "configsection/ConfigStore.h"
#include "datafolder/SettingsFilePaths.h"

namespace {

CaptureServices& builtIn()
{
    return builtInCaptureServices();
}

}

void ShellCaptureServices::setSensitiveContentPresent(bool present)
{
    builtIn().setSensitiveContentPresent(present);
}

void ShellCaptureServices::closeNotice(int noticeId)
{
    closeShellNotice(noticeId);
}

int ShellCaptureServices::showProgressNotice(const char* title, const char* text, int percent, ProgressCancel cancel,
                                             void* context)
{
    return showShellProgressNotice(title, text, percent, cancel, context);
}

void ShellCaptureServices::updateProgressNotice(int noticeId, const char* text, int percent)
{
    updateShellProgressNotice(noticeId, text, percent);
}

void ShellCaptureServices::clearProgressNoticeActions(int noticeId)
{
    clearShellProgressNoticeActions(noticeId);
}

void ShellCaptureServices::refreshTrayIcon()
{
    builtIn().refreshTrayIcon();
}

void ShellCaptureServices::playSoundFile(const char* file)
{
    builtIn().playSoundFile(file);
}

void ShellCaptureServices::stopSoundPlayback()
{
    builtIn().stopSoundPlayback();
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
