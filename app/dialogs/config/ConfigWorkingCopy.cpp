/*
 * Keeps the one working copy the configuration pages edit, and fills it at dialog opening. It
 * reads from the live settings, the settings-file routing, the autostart mode in force and the
 * update switches.
 */
#include "ConfigWorkingCopy.h"

#include "autostart/AutostartEntries.h"
#include "clipui/updates/UpdateSettings.h"
#include "datafolder/SettingsFilePaths.h"

namespace {
ConfigWorkingCopy g_workingCopy;
}

ConfigWorkingCopy& configWorkingCopy()
{
    return g_workingCopy;
}

void takeConfigWorkingCopy()
{
    ConfigWorkingCopy& copy = g_workingCopy;
    copy.settings = g_settings;
    // Lets Apply tell whether the tray icon changed since the last value applied.
    copy.iconAtOpening = g_settings.icon;
    copy.multiuser = g_multiuser;
    copy.autostartMode = static_cast<int>(queryAutostartMode());
    copy.appupdate_enabled = isAppUpdateCheckEnabled() ? 1 : 0;
    copy.appupdate_getbetas = getAppUpdateBetas();
    copy.appupdate_notifyfeatures = isNotifyFeaturesEnabled() ? 1 : 0;
    copy.pluginupdate_enabled = isPluginUpdateCheckEnabled() ? 1 : 0;
}
