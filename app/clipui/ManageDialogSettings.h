#pragma once

// What the Search & Manage window keeps between its openings, in memory for
// the whole run and in the main section of the settings file. It rides along
// with the shell's settings load and save; the window (app/dialogs/manage)
// reads and changes it while it is open. UI thread only.

// Bits of searchFlags: the TextMatchFlags of the history search.
struct ManageDialogSettings
{
    // The share of the width the history list gets, in percent.
    int splitPercent = 75;
    bool previewFull = false;
    // TextMatchRegex is never saved and is cleared at each opening.
    int searchFlags = 0;
    // The window's last placement; width and height 0: none saved.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool positionKnown = false;
};

extern ManageDialogSettings g_manageDialogSettings;

void loadManageDialogSettings(const char* settingsFile, const char* section);
void saveManageDialogSettings(const char* settingsFile, const char* section);
// Writes the keys at once through a settings edit session; nothing happens
// when none can be opened (the next settings save writes them).
void saveManageDialogSettingsNow();
