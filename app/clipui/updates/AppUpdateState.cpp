/*
 * Holds the single AppUpdateState for this run. publishAppUpdateState replaces it whole, so
 * callers copy it, change fields and publish it back.
 */
#include "clipui/updates/AppUpdateState.h"

namespace {

AppUpdateState g_appUpdateState;

}

const AppUpdateState& appUpdateState()
{
    return g_appUpdateState;
}

void publishAppUpdateState(const AppUpdateState& state)
{
    g_appUpdateState = state;
}

bool isAppUpdateAvailable()
{
    return g_appUpdateState.updateAvailable;
}

bool isAppUpdateCheckRunning()
{
    return g_appUpdateState.checkRunning;
}

const char* availableAppVersion()
{
    return g_appUpdateState.availableVersion.getValueSafe();
}
