/*
 * Passes the former-name lookup straight to the start-up plug-in checks.
 */
#include "clipui/SettingsNeighbours.h"

#include "clipui/plugins/StartupPluginChecks.h"

const char* loadedPluginPath(const char* formerName)
{
    return moduleClaimingFormerName(formerName);
}
