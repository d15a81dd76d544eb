/*
 * Holds the update-check settings in one file-local struct whose member initialisers are the
 * defaults; resetUpdateSettings restores them by assigning a fresh struct. The setters and readers
 * pass on/off values through asFlag, while the two last-check times are stored as given. The
 * program's keys and the plug-ins' keys are read and written by separate pairs. Each reader opens
 * the INI file and passes the held value as the default, so a missing key changes nothing.
 * applyInstallIniUpdatePolicy can override only the program's enabled flag.
 */
#include "clipui/updates/UpdateSettings.h"

#include "base/IniFile.h"
#include "base/PathText.h"
#include "base/SystemFolders.h"
#include "base/string/String.h"

namespace {

struct UpdateSettings
{
    // The initialisers are the compiled-in defaults that resetUpdateSettings brings back.
    int appupdate_enabled = 1;
    int appupdate_getbetas = 0;
    int appupdate_notifyfeatures = 1;
    int appupdate_lastcheck = 0;
    int pluginupdate_enabled = 1;
    int pluginupdate_lastcheck = 0;
};

UpdateSettings g_updateSettings;

// Folds any nonzero value to 1: 5 and -1 both become 1, and 0 stays 0.
int asFlag(int value)
{
    return value != 0 ? 1 : 0;
}

}

bool isAppUpdateCheckEnabled()
{
    return g_updateSettings.appupdate_enabled != 0;
}

void setAppUpdateCheckEnabled(int enabled)
{
    g_updateSettings.appupdate_enabled = asFlag(enabled);
}

int getAppUpdateBetas()
{
    return g_updateSettings.appupdate_getbetas;
}

void setAppUpdateBetas(int betas)
{
    g_updateSettings.appupdate_getbetas = asFlag(betas);
}

bool isNotifyFeaturesEnabled()
{
    return g_updateSettings.appupdate_notifyfeatures != 0;
}

void setNotifyFeaturesEnabled(int enabled)
{
    g_updateSettings.appupdate_notifyfeatures = asFlag(enabled);
}

int appUpdateLastCheck()
{
    return g_updateSettings.appupdate_lastcheck;
}

void setAppUpdateLastCheck(int seconds)
{
    g_updateSettings.appupdate_lastcheck = seconds;
}

bool isPluginUpdateCheckEnabled()
{
    return g_updateSettings.pluginupdate_enabled != 0;
}

void setPluginUpdateCheckEnabled(int enabled)
{
    g_updateSettings.pluginupdate_enabled = asFlag(enabled);
}

int pluginUpdateLastCheck()
{
    return g_updateSettings.pluginupdate_lastcheck;
}

void setPluginUpdateLastCheck(int seconds)
{
    g_updateSettings.pluginupdate_lastcheck = seconds;
}

void readAppUpdateSettings(const char* settingsFile, const char* section)
{
    const IniFile ini(settingsFile);
    UpdateSettings& s = g_updateSettings;
    s.appupdate_enabled = asFlag(ini.getInt(section, "appupdate_enabled", s.appupdate_enabled));
    s.appupdate_getbetas = asFlag(ini.getInt(section, "appupdate_getbetas", s.appupdate_getbetas));
    s.appupdate_notifyfeatures = asFlag(ini.getInt(section, "appupdate_notifyfeatures", s.appupdate_notifyfeatures));
    // The time is stored raw, not folded, so that 0 still means never checked.
    s.appupdate_lastcheck = ini.getInt(section, "appupdate_lastcheck", s.appupdate_lastcheck);
}

void writeAppUpdateSettings(const char* settingsFile, const char* section)
{
    const IniFile ini(settingsFile);
    const UpdateSettings& s = g_updateSettings;
    ini.setInt(section, "appupdate_enabled", s.appupdate_enabled);
    ini.setInt(section, "appupdate_getbetas", s.appupdate_getbetas);
    ini.setInt(section, "appupdate_notifyfeatures", s.appupdate_notifyfeatures);
    ini.setInt(section, "appupdate_lastcheck", s.appupdate_lastcheck);
}

void readPluginUpdateSettings(const char* settingsFile, const char* section)
{
    const IniFile ini(settingsFile);
    UpdateSettings& s = g_updateSettings;
    s.pluginupdate_enabled = asFlag(ini.getInt(section, "pluginupdate_enabled", s.pluginupdate_enabled));
    s.pluginupdate_lastcheck = ini.getInt(section, "pluginupdate_lastcheck", s.pluginupdate_lastcheck);
}

void writePluginUpdateSettings(const char* settingsFile, const char* section)
{
    const IniFile ini(settingsFile);
    const UpdateSettings& s = g_updateSettings;
    ini.setInt(section, "pluginupdate_enabled", s.pluginupdate_enabled);
    ini.setInt(section, "pluginupdate_lastcheck", s.pluginupdate_lastcheck);
}

void applyInstallIniUpdatePolicy()
{
    String program;
    // Without the program's own path, the setting is left as it is.
    if (!getModulePath(nullptr, program))
        return;
    // install.ini is looked for in the folder that holds the program file.
    const String installIni = joinPath(parentPath(program.getValue()).getValue(), "install.ini");
    // -1 marks a missing key. Any value other than 0 or 1, such as 2, leaves the setting
    // unchanged.
    const int policy = IniFile(installIni.getValue()).getInt("quibo", "appupdate_enabled", -1);
    if (policy == 0 || policy == 1)
        g_updateSettings.appupdate_enabled = policy;
}

void resetUpdateSettings()
{
    g_updateSettings = UpdateSettings();
}
