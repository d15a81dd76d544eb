#pragma once

#include "clipui/MainSettings.h"

// What the configuration dialog's pages edit while it is open: a copy of
// the settings taken at opening, which OK and Apply write back and Cancel
// drops. Pages change only this copy and then call markConfigChanged().
// UI thread only.
struct ConfigWorkingCopy
{
    // Every key of the main section the pages edit, among others they
    // leave alone (the frame copies back only the edited ones).
    MainSettings settings;
    // The autostart mode shown on the General page (0, 1 or 2), as queried
    // at opening and as the last Apply left it in force.
    int autostartMode = 0;
    // "icon" when the dialog opened or was last applied, so that Apply
    // tells the tray whether the image changed.
    int iconAtOpening = 29;
    // The update settings (their own sections' keys).
    int appupdate_enabled = 1;
    int appupdate_getbetas = 0;
    int appupdate_notifyfeatures = 1;
    int pluginupdate_enabled = 1;
    // "multiuser" (the data folder's own setting, not a MainSettings key).
    int multiuser = 0;
};

// The open dialog's working copy; meaningful only while the dialog is open.
ConfigWorkingCopy& configWorkingCopy();

// Takes a fresh copy of the settings, the update settings and the autostart
// mode in force, as the dialog opens.
void takeConfigWorkingCopy();
