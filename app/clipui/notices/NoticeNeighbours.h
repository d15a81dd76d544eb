#pragma once

// The rejected and outdated plug-ins and their "Remove".
#include "clipui/plugins/StartupPluginChecks.h"

// What the notices call of the plug-in and update management. The queued
// plug-in changes are retried through a restart and discarded through
// their cancelling. The plug-in update notice's calls are
// pluginupdates/PluginUpdateCheck.h's and PluginUpdateSequence.h's (the
// program's own update is updates/AppUpdateCheck.h's and
// updates/AppUpdateState.h's).
#include "clipui/pluginupdates/PluginUpdateCheck.h"
#include "clipui/pluginupdates/PluginUpdateSequence.h"

bool lastPluginChangeFailed();
void retryPluginChanges();
void discardPluginChanges();
