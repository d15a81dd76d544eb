#pragma once

#include "clipui/SettingsHistory.h"

// The settings load and save reach the history of the program's
// ClipboardMonitor through this.
class MonitorSettingsHistory : public SettingsHistory
{
public:
    void loadHistory(const char* section, const char* iniPath) override;
    bool saveHistoryIndex(const char* section, const char* iniPath) override;
};
