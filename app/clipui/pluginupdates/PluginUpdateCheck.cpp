#include "clipui/pluginupdates/PluginUpdateCheck.h"

#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"

// Plug-ins are not checked for updates yet: only the timer is set.

int startPluginUpdateCheck(int)
{
    return 0;
}

bool isPluginUpdateCheckRunning()
{
    return false;
}

void schedulePluginUpdateCheck()
{
    if (g_hwnd != nullptr)
        SetTimer(g_hwnd, kPluginUpdateTimer, kUpdateCheckTimerMs, nullptr);
}

void onPluginUpdateTimer() {}
void onPluginUpdateCheckDone(WPARAM, LPARAM) {}

int pluginUpdateResultCount()
{
    return 0;
}

const PluginUpdateResult* pluginUpdateResults()
{
    return nullptr;
}

void clearPluginUpdateResults() {}

int unnotifiedPluginUpdateCount()
{
    return 0;
}

void acknowledgePluginUpdates() {}
void reshowPluginUpdateNotice() {}

std::string moduleNameFromFileName(const char*)
{
    return {};
}

bool buildLatestUrl(const char*, const char*, bool, char*, size_t)
{
    return false;
}

bool isLegacyProductUpdateUrl(const char*)
{
    return false;
}

bool installedPluginVersion(const char*, std::string*)
{
    return false;
}
