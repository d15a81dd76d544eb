#include "clipui/ShellNeighbours.h"

#include "base/DebugOutput.h"
#include "base/Directories.h"
#include "base/FileOperations.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/ManageWindowHost.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/about/WhatsNewNotice.h"
#include "clipui/notices/Notices.h"
#include "clipui/updates/AppUpdateCheck.h"
#include "configsection/ConfigStore.h"

void runManageDialog(HWND parent)
{
    manageWindowHost().run(parent);
}

HWND manageDialogWindow()
{
    return manageWindowHost().window();
}

void ensurePluginFolder(const char* folder)
{
    if (!isDirectory(folder))
        createDirectory(folder, nullptr);
}

bool isPluginFolderWritable(const char* folder)
{
    const String probe = StringFromPieces(folder, "\\.quibo_write_probe.tmp");
    const HANDLE file = fileCreate(probe.getValue(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

void stopAppUpdateTimer()
{
    if (g_hwnd != nullptr)
        KillTimer(g_hwnd, kAppUpdateTimer);
}

void stopPluginUpdateTimer()
{
    if (g_hwnd != nullptr)
        KillTimer(g_hwnd, kPluginUpdateTimer);
}

