#include "clipui/SettingsNeighbours.h"

const char* loadedPluginPath(const char*)
{
    // No plug-in is loaded.
    return nullptr;
}

void readPluginBrowserPlacement(const char*, const char*) {}
void writePluginBrowserPlacement(const char*, const char*) {}
void readAppUpdateSettings(const char*, const char*) {}
void writeAppUpdateSettings(const char*, const char*) {}
void readPluginUpdateSettings(const char*, const char*) {}
void writePluginUpdateSettings(const char*, const char*) {}
void readMigrationState(const char*, const char*) {}
void writeMigrationState(const char*, const char*) {}
void applyInstallIniUpdatePolicy() {}
void initHostMajorVersion() {}
