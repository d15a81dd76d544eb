#include "clipui/SettingsNeighbours.h"

const char* loadedPluginPath(const char*)
{
    // No plug-in is loaded.
    return nullptr;
}

void readPluginBrowserPlacement(const char*, const char*) {}
void writePluginBrowserPlacement(const char*, const char*) {}
void readMigrationState(const char*, const char*) {}
void writeMigrationState(const char*, const char*) {}
void initHostMajorVersion() {}
