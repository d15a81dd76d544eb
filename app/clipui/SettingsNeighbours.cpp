#include "clipui/SettingsNeighbours.h"

#include "clipui/plugins/StartupPluginChecks.h"

const char* loadedPluginPath(const char* formerName)
{
    return moduleClaimingFormerName(formerName);
}

void readPluginBrowserPlacement(const char*, const char*) {}
void writePluginBrowserPlacement(const char*, const char*) {}
void readMigrationState(const char*, const char*) {}
void writeMigrationState(const char*, const char*) {}
void initHostMajorVersion() {}
