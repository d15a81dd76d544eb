#pragma once

// The settings of the program's and the plug-ins' update checks, keys of the
// main section "quibo" read and written with the rest of it. They are kept
// here, in the shell, because its settings loader and saver carry them; the
// configuration dialog's Updates page edits them and the checks read them.
// UI thread only.

// "appupdate_enabled" (default 1): automatic checks of the program.
bool isAppUpdateCheckEnabled();
void setAppUpdateCheckEnabled(int enabled);
// "appupdate_getbetas" (default 0): the beta channel is asked first.
int getAppUpdateBetas();
void setAppUpdateBetas(int betas);
// "appupdate_notifyfeatures" (default 1): the "updated" notice offers the
// new features.
bool isNotifyFeaturesEnabled();
void setNotifyFeaturesEnabled(int enabled);
// "appupdate_lastcheck" (default 0): the time of the last completed check,
// seconds since 1970.
int appUpdateLastCheck();
void setAppUpdateLastCheck(int seconds);

// "pluginupdate_enabled" (default 1) and "pluginupdate_lastcheck" (default
// 0), the same for the plug-ins.
bool isPluginUpdateCheckEnabled();
void setPluginUpdateCheckEnabled(int enabled);
int pluginUpdateLastCheck();
void setPluginUpdateLastCheck(int seconds);

// The shell's loader and saver: an INI file and a section. A key missing
// from the file keeps the value held.
void readAppUpdateSettings(const char* settingsFile, const char* section);
void writeAppUpdateSettings(const char* settingsFile, const char* section);
void readPluginUpdateSettings(const char* settingsFile, const char* section);
void writePluginUpdateSettings(const char* settingsFile, const char* section);

// First run only: "appupdate_enabled" of the section "quibo" of
// "install.ini" beside the program, written by the installer, replaces the
// setting when it holds 0 or 1.
void applyInstallIniUpdatePolicy();

// Back to the compiled-in defaults.
void resetUpdateSettings();
