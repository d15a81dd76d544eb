#pragma once

// Reads every key of the main settings section into g_settings, with the
// compiled-in defaults for absent keys and the clamps of the loader, runs
// the settings migrations on the way, and hands the other owners and the
// plug-in configuration pages the same file and section. section null or
// empty means "quibo"; file null means the routed settings file.
void loadSettings(const char* section, const char* file);

// Writes every key of g_settings into the section of the file (the same
// defaults), then the keys of the other owners.
void saveSettings(const char* section, const char* file);

// The file the settings live in for the current routing.
const char* routedSettingsFile();
