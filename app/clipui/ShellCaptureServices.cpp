/*
 * Adapts the capture-services interface to the shell, mostly forwarding to global functions and
 * casting int notice ids to uint32_t. A progress notice with a Cancel gets a heap slot holding the
 * callback and its context, kept in m_progressCancels under the notice id. The popup hands that
 * slot to runProgressCancel as its context. The slot lives until closeNotice or
 * clearProgressNoticeActions erases it, each only after the shell has dropped the notice or its
 * button.
 */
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

#include <new>

void ShellCaptureServices::setSensitiveContentPresent(bool present)
{
    ::setSensitiveContentPresent(present);
}

void ShellCaptureServices::closeNotice(int noticeId)
{
    ::closeNotice(static_cast<uint32_t>(noticeId));
    // Erasing an id with no slot does nothing.
    m_progressCancels.erase(static_cast<uint32_t>(noticeId));
}

void ShellCaptureServices::showNotification(const char* title, const char* text, int severity)
{
    ::showNotification(title, text, static_cast<uint32_t>(severity), nullptr, nullptr, nullptr);
}

int ShellCaptureServices::showProgressNotice(const char* title, const char* text, int percent, ProgressCancel cancel,
                                             void* context)
{
    // The slot is allocated without throwing; a null slot with a non-null cancel means allocation
    // failed.
    std::unique_ptr<ProgressCancelSlot> slot;
    if (cancel != nullptr)
        slot.reset(new (std::nothrow) ProgressCancelSlot{cancel, context});
    // No notice is shown rather than one whose Cancel could not be kept.
    if (cancel != nullptr && slot == nullptr)
        return 0;
    // The raw pointer stays valid after the move into the map, since only ownership moves, not the
    // slot.
    const uint32_t id = ::showProgressNotification(title, text, percent, slot != nullptr ? runProgressCancel : nullptr,
                                                   slot.get());
    // Zero means no notice; the slot is freed as it leaves scope.
    if (id == 0)
        return 0;
    if (slot != nullptr)
        m_progressCancels[id] = std::move(slot);
    return static_cast<int>(id);
}

void ShellCaptureServices::updateProgressNotice(int noticeId, const char* text, int percent)
{
    // Zero is the id showProgressNotice returns on failure, so there is nothing to update.
    if (noticeId != 0)
        ::updateProgressNotification(static_cast<uint32_t>(noticeId), text, percent);
}

void ShellCaptureServices::clearProgressNoticeActions(int noticeId)
{
    if (noticeId == 0)
        return;
    // The popup loses its button first, so the slot is never called after it
    // went.
    ::clearProgressNotificationActions(static_cast<uint32_t>(noticeId));
    m_progressCancels.erase(static_cast<uint32_t>(noticeId));
}

int ShellCaptureServices::runProgressCancel(void* context, NotificationRecord*, int)
{
    const auto* slot = static_cast<const ProgressCancelSlot*>(context);
    slot->cancel(slot->context);
    // The job shows how it ended in the same popup.
    return 0;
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
    // Any positive nesting depth counts as an open menu.
    return g_menuDepth > 0;
}

int ShellCaptureServices::messageBox(HWND owner, const char* text, const char* caption, unsigned style)
{
    return showMessageBox(owner, text, caption, style);
}

void ShellCaptureServices::saveHistorySilently()
{
    // Skipped while no monitor exists.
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
