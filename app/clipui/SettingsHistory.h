#pragma once

// What the settings load and save need of the history (ClipboardMonitor's
// index in the settings file). Installed once the history exists; without
// one, no history is loaded and a save leaves the stored index as it is.
class SettingsHistory
{
public:
    virtual ~SettingsHistory() = default;
    // Loads the history from the index in section of iniPath; both null is
    // the start-up load from the settings file's main section.
    virtual void loadHistory(const char* section, const char* iniPath) = 0;
    // Writes the index into section of iniPath; false when an entry folder
    // could not be saved (the index is written all the same).
    virtual bool saveHistoryIndex(const char* section, const char* iniPath) = 0;
};

void setSettingsHistory(SettingsHistory* history);
SettingsHistory* settingsHistory();
