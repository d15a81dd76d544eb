/*
 * Passes the settings history calls on to the global clipboard monitor when one exists.
 */
#include "startup/MonitorSettingsHistory.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipui/ProgramObjects.h"

void MonitorSettingsHistory::loadHistory(const char* section, const char* iniPath)
{
    if (g_clipboardMonitor != nullptr)
        g_clipboardMonitor->loadHistory(false, section, iniPath);
}

bool MonitorSettingsHistory::saveHistoryIndex(const char* section, const char* iniPath)
{
    // With no monitor there is nothing to save, so the save counts as a success.
    return g_clipboardMonitor == nullptr || g_clipboardMonitor->saveHistoryIndex(section, iniPath);
}
